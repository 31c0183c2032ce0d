/*
 * Ties a QListWidget to a QTabWidget with linkSectionList and checks that both agree on the
 * section in front after every kind of move. Each case builds a fresh SectionPage, hides some
 * sections, starts on a shown one, makes a single move through the list, the tabs or the keyboard,
 * and then compares both widgets with one expected index. That works because row i and tab i stand
 * for the same section. A move that would land on a hidden section must either step on to a shown
 * one or return to where it began.
 */
#include "ui/section_list.h"

#include "tests/support/tab_input.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

using namespace thlm;
using namespace thlm::test;

namespace {

// Four sections "A" to "D", each holding a line edit, beside the list that names them, as a
// composite page lays them out: the tab bar hidden, the list the only way shown to move.
struct SectionPage {
    QWidget root;
    // Both widgets start without a parent and pass to root when the constructor adds them to its
    // layout, so root deletes them.
    QListWidget* list = new QListWidget;
    QTabWidget* sections = new QTabWidget;

    explicit SectionPage(std::initializer_list<int> hidden)
    {
        auto* row = new QHBoxLayout(&root);
        row->addWidget(list);
        row->addWidget(sections, 1);
        for (const char* name : {"A", "B", "C", "D"}) {
            auto* page = new QWidget;
            (new QVBoxLayout(page))->addWidget(new QLineEdit);
            sections->addTab(page, QString::fromLatin1(name));
            // Tab and row are added in the same pass, which keeps their indexes equal; everything
            // below relies on that.
            list->addItem(QString::fromLatin1(name));
        }
        sections->tabBar()->hide();
        // Linked once both sides are filled and before any section is hidden, so that the hiding
        // already acts on a linked pair.
        linkSectionList(list, sections);
        for (int i : hidden)
            setSectionShown(list, sections, i, false);
        root.resize(600, 300);
        // Shown and laid out before any case runs, because keys such as PageDown depend on the
        // list's visible geometry.
        root.show();
        QApplication::processEvents();
    }
    // Looked up at every call, because the field changes with the section. A key sent to it
    // reaches the tab widget from inside, as it would while someone is typing.
    QLineEdit* fieldInFront() const { return sections->currentWidget()->findChild<QLineEdit*>(); }
};

struct SectionMove {
    const char* name;
    std::initializer_list<int> hidden;
    // Must be a section that is not hidden, or the assertion before the move fails.
    int start;
    std::function<void(SectionPage&)> move;
    // One number serves as tab index and as row.
    int expected;
};

} // namespace

// Whatever moves the section, the one in front is shown and its row, shown, is the one selected.
TEST(SectionList, TheRowFollowsTheSectionInFrontAndNeitherReachesAHiddenOne)
{
    // Ctrl+Tab goes round the ends and skips what is hidden: with 1 and 2 hidden, 0 leads to 3,
    // and from 3 with nothing hidden it leads to 0. Up and Down skip as well, so with 2 hidden
    // Down from 1 gives 3. End, Home, paging, typed names and jumps by code name a target instead,
    // and when that is hidden the section in front stays.
    const SectionMove cases[] = {
        {"a row shows its section", {}, 0, [](SectionPage& p) { p.list->setCurrentRow(3); }, 3},
        {"a section put in front by code selects its row", {}, 0, [](SectionPage& p) { p.sections->setCurrentIndex(2); }, 2},
        {"Ctrl+Tab goes round the shown sections", {}, 3, [](SectionPage& p) { ctrlTab(p.fieldInFront()); }, 0},
        {"Ctrl+Tab steps over hidden sections", {1, 2}, 0, [](SectionPage& p) { ctrlTab(p.fieldInFront()); }, 3},
        {"Ctrl+Shift+Tab steps back over them", {1, 2}, 3, [](SectionPage& p) { ctrlShiftTab(p.fieldInFront()); }, 0},
        {"Ctrl+Tab and Ctrl+Shift+Tab with one section shown stay on it", {1, 2, 3}, 0,
         [](SectionPage& p) {
             // Repeated in both directions, so that a move which goes wrong only after an earlier
             // one has been turned back shows up too.
             for (int i = 0; i < 4; ++i) {
                 ctrlTab(p.fieldInFront());
                 ctrlShiftTab(p.fieldInFront());
             }
         },
         0},
        {"a hidden section called by index stays behind", {3}, 1, [](SectionPage& p) { p.sections->setCurrentIndex(3); }, 1},
        {"a hidden row chosen by code goes back to the section in front", {3}, 1,
         [](SectionPage& p) { p.list->setCurrentRow(3); }, 1},
        {"no row chosen goes back to the section in front", {}, 2, [](SectionPage& p) { p.list->setCurrentRow(-1); }, 2},
        {"the section in front, hidden, gives way to a shown one", {}, 3,
         [](SectionPage& p) { setSectionShown(p.list, p.sections, 3, false); }, 2},
        // The list's own keys and its keyboard search meet hidden rows too.
        {"End onto a hidden last row goes back to the section in front", {3}, 1,
         [](SectionPage& p) { pressKey(p.list, Qt::Key_End); }, 1},
        {"End with only the first section shown stays on it", {1, 2, 3}, 0,
         [](SectionPage& p) { pressKey(p.list, Qt::Key_End); }, 0},
        {"Home onto a hidden first row goes back", {0}, 2, [](SectionPage& p) { pressKey(p.list, Qt::Key_Home); }, 2},
        {"Down steps over a hidden row", {2}, 1, [](SectionPage& p) { pressKey(p.list, Qt::Key_Down); }, 3},
        {"Up steps over a hidden row", {2}, 3, [](SectionPage& p) { pressKey(p.list, Qt::Key_Up); }, 1},
        {"PageDown towards hidden rows goes back", {1, 2, 3}, 0,
         [](SectionPage& p) { pressKey(p.list, Qt::Key_PageDown); }, 0},
        {"PageUp towards hidden rows goes back", {0, 1, 2}, 3, [](SectionPage& p) { pressKey(p.list, Qt::Key_PageUp); }, 3},
        {"End with every row shown reaches the last", {}, 0, [](SectionPage& p) { pressKey(p.list, Qt::Key_End); }, 3},
        {"a shown section's name typed shows it", {}, 0, [](SectionPage& p) { typeWord(p.list, QStringLiteral("c")); }, 2},
        {"a hidden section's name typed goes back", {2}, 0,
         [](SectionPage& p) { typeWord(p.list, QStringLiteral("c")); }, 0},
        {"a section shown again can be chosen", {2}, 0,
         [](SectionPage& p) {
             // The section has to be shown before its row is chosen; the other way round the
             // choice would be turned back to section 0.
             setSectionShown(p.list, p.sections, 2, true);
             p.list->setCurrentRow(2);
         },
         2},
    };
    for (const SectionMove& c : cases) {
        SCOPED_TRACE(c.name);
        SectionPage page(c.hidden);
        // The start is set through the list, so reaching it already needs the link from row to
        // section.
        page.list->setCurrentRow(c.start);
        ASSERT_EQ(page.sections->currentIndex(), c.start);
        c.move(page);
        EXPECT_EQ(page.sections->currentIndex(), c.expected);
        EXPECT_EQ(page.list->currentRow(), c.expected);
        // A list keeps its current row and its selection apart, and turning a move back could
        // restore one without the other, so both are checked.
        ASSERT_EQ(page.list->selectedItems().size(), 1);
        EXPECT_EQ(page.list->row(page.list->selectedItems().first()), c.expected);
        EXPECT_FALSE(page.list->item(c.expected)->isHidden());
    }
}
