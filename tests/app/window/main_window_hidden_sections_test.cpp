// Inside the pages too, every way a user moves between sections, in every kind of project, ends on
// a section the kind shows, with the sidebar's row on it: a vehicle-flight project's hidden Motor
// section held the engine-type buttons, and pressing Liquid there left a vehicle-flight project
// that no shown control could make solid again.

#include "pages/liquid_review/liquid_review_pages.h"
#include "tests/app/window/kind_windows.h"
#include "tests/support/tab_input.h"
#include "ui/shown_tabs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

#include <functional>
#include <string>
#include <vector>

using namespace thlm;
using namespace thlm::test;

// A sidebar list and the pages it names, a tab widget's or a stack's.
struct SidebarSections {
    const char* name;
    QListWidget* list = nullptr;
    QTabWidget* tabs = nullptr;
    QStackedWidget* stack = nullptr;
    int current() const { return tabs ? tabs->currentIndex() : stack->currentIndex(); }
};

namespace {

// The stack of as many pages as the list has rows, beside the list in its page.
QStackedWidget* stackBeside(QListWidget* list)
{
    for (QWidget* w = list->parentWidget(); w; w = w->parentWidget())
        for (auto* stack : w->findChildren<QStackedWidget*>(Qt::FindDirectChildrenOnly))
            if (stack->count() == list->count())
                return stack;
    return nullptr;
}

QListWidget* listBeside(QTabWidget* tabs)
{
    for (auto* list : tabs->parentWidget()->findChildren<QListWidget*>())
        if (list->count() == tabs->count() && list->item(0)->text() == tabs->tabText(0))
            return list;
    return nullptr;
}

// Define's and Systems' section lists, and the liquid Review's.
std::vector<SidebarSections> sectionLists(MainWindow& w)
{
    return {{"Define", w.defineSectionList, w.defineTabs, nullptr},
            {"Systems", listBeside(w.systemsTabs), w.systemsTabs, nullptr},
            {"Review", w.liquidReview->sectionList, nullptr, stackBeside(w.liquidReview->sectionList)}};
}

QTabWidget* nearestTabs(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p))
            return tabs;
    return nullptr;
}

// A field of the page that the key reaches `tabs` from, as the user's focus would be: the first
// line edit on it whose nearest tab widget is `tabs`, or the page itself.
QWidget* fieldOn(QTabWidget* tabs, QWidget* page)
{
    for (auto* edit : page->findChildren<QLineEdit*>())
        if (nearestTabs(edit) == tabs)
            return edit;
    return page;
}

QString describe(const QTabWidget* tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles.join(QLatin1Char('/'));
}

void clickRow(QListWidget* list, int row)
{
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QWidget* viewport = list->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

} // namespace

class HiddenSections : public KindWindowTest {
protected:
    void SetUp() override
    {
        KindWindowTest::SetUp();
        startKind(*window, GetParam().kind);
        allTabs = window->findChildren<QTabWidget*>();
        lists = sectionLists(*window);
        for (const SidebarSections& s : lists)
            ASSERT_TRUE(s.list && (s.tabs || s.stack)) << s.name;
    }

    // In front: a shown page, on every tab widget a shown tab, beside every section list the
    // section its one selected, shown row names; and a vehicle flown on a motor file is solid.
    void expectOnlyShownInFront() const
    {
        const MainWindow& w = *window;
        EXPECT_TRUE(GetParam().shownPages.contains(currentPage(w))) << qPrintable(currentPage(w));
        for (const QTabWidget* tabs : allTabs)
            EXPECT_TRUE(tabs->count() == 0 || tabIsShown(tabs, tabs->currentIndex()))
                << qPrintable(describe(tabs)) << " shows " << qPrintable(tabs->tabText(tabs->currentIndex()));
        for (const SidebarSections& s : lists) {
            const int row = s.list->currentRow();
            EXPECT_EQ(row, s.current()) << s.name;
            const QList<QListWidgetItem*> selected = s.list->selectedItems();
            EXPECT_TRUE(selected.size() == 1 && s.list->row(selected.first()) == row) << s.name << " selects no row";
            EXPECT_TRUE(row >= 0 && !s.list->item(row)->isHidden()) << s.name << " row " << row;
        }
        if (GetParam().kind == MainWindow::VehicleFlight) {
            EXPECT_EQ(w.project.engineType, EngineType::Solid);
            EXPECT_EQ(w.project.projectPurpose, ProjectPurpose::VehicleFlight);
            EXPECT_EQ(w.testVisibleDefinePages(), QStringList{QStringLiteral("Program")});
        }
    }

    QList<QTabWidget*> allTabs;
    std::vector<SidebarSections> lists;
};

// One test a kind: the window is most of its time.
TEST_P(HiddenSections, EveryMoveBetweenSectionsEndsOnAShownOne)
{
    const KindCase& c = GetParam();
    expectOnlyShownInFront();

    // Ctrl+Tab and Ctrl+Shift+Tab from a field of every shown section of every tab widget, and
    // the arrow keys and the wheel on every bar that is shown.
    for (const QString& page : c.shownPages) {
        goTo(*window, page);
        QWidget* pageWidget = window->mainTabs->currentWidget();
        QList<QTabWidget*> inner = pageWidget->findChildren<QTabWidget*>();
        inner.prepend(window->mainTabs);  // a field on the page itself steps the main tabs
        for (QTabWidget* tabs : inner) {
            for (int section = 0; section < tabs->count(); ++section) {
                if (!tabIsShown(tabs, section))
                    continue;
                // The main bar's own keys and wheel are the shown-pages test's.
                const bool barShown = !tabs->tabBar()->isHidden() && tabs != window->mainTabs;
                QTabBar* bar = tabs->tabBar();
                const struct {
                    std::string name;
                    bool onTheBar;
                    std::function<void()> run;
                } moves[] = {
                    {"Ctrl+Tab", false, [&]() { ctrlTab(fieldOn(tabs, tabs->widget(section))); }},
                    {"Ctrl+Shift+Tab", false, [&]() { ctrlShiftTab(fieldOn(tabs, tabs->widget(section))); }},
                    {"Right", true, [bar]() { pressKey(bar, Qt::Key_Right); }},
                    {"Left", true, [bar]() { pressKey(bar, Qt::Key_Left); }},
                    {"wheel down", true, [bar]() { turnWheel(bar, true); }},
                    {"wheel up", true, [bar]() { turnWheel(bar, false); }},
                };
                for (const auto& move : moves) {
                    if (move.onTheBar && !barShown)
                        continue;
                    SCOPED_TRACE(move.name + " on " + describe(tabs).toStdString() + " at " +
                                 tabs->tabText(section).toStdString() + " on " + page.toStdString());
                    goTo(*window, page);
                    tabs->setCurrentIndex(section);
                    move.run();
                    expectOnlyShownInFront();
                }
            }
        }
    }

    // Every row of every section list, clicked, or chosen by code where it is hidden.
    for (const SidebarSections& s : lists) {
        if (!c.shownPages.contains(QString::fromLatin1(s.name)))
            continue;
        for (int row = 0; row < s.list->count(); ++row) {
            SCOPED_TRACE(std::string(s.name) + " row " + std::to_string(row));
            goTo(*window, QString::fromLatin1(s.name));
            QApplication::processEvents();  // the list laid out, as the user sees it
            // A hidden row cannot be clicked; code that chooses it meets the same guard.
            if (s.list->item(row)->isHidden()) {
                s.list->setCurrentRow(row);
            } else {
                clickRow(s.list, row);
                EXPECT_EQ(s.current(), row);
            }
            expectOnlyShownInFront();
        }
    }

    // Every key of every section list, and every row's title typed into it (the list's own
    // search), from every shown row reached by a click, as the user's hand would go.
    for (const SidebarSections& s : lists) {
        if (!c.shownPages.contains(QString::fromLatin1(s.name)))
            continue;
        std::vector<std::pair<std::string, std::function<void()>>> keys;
        for (const auto& [name, key] : {std::pair{"Up", Qt::Key_Up}, {"Down", Qt::Key_Down}, {"Home", Qt::Key_Home},
                                        {"End", Qt::Key_End}, {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown}})
            keys.emplace_back(name, [list = s.list, key = key]() { pressKey(list, key); });
        for (int row = 0; row < s.list->count(); ++row) {
            const QString title = s.list->item(row)->text();
            for (const QString& typed : {title.left(1).toLower(), title.toLower()})
                keys.emplace_back("\"" + typed.toStdString() + "\" typed", [list = s.list, typed]() { typeWord(list, typed); });
        }
        goTo(*window, QString::fromLatin1(s.name));
        QApplication::processEvents();  // the list laid out, as the user sees it
        for (int from = 0; from < s.list->count(); ++from) {
            if (s.list->item(from)->isHidden())
                continue;
            for (const auto& [name, press] : keys) {
                SCOPED_TRACE(name + " in " + s.name + " from row " + std::to_string(from));
                clickRow(s.list, from);
                ASSERT_EQ(s.current(), from);
                press();
                expectOnlyShownInFront();
            }
        }
        // A shown section's whole title typed brings it to the front, from another shown row where
        // there is one.
        for (int row = 0; row < s.list->count(); ++row) {
            if (s.list->item(row)->isHidden())
                continue;
            SCOPED_TRACE(s.list->item(row)->text().toStdString() + " typed in " + s.name);
            int from = row;
            for (int other = 0; other < s.list->count(); ++other)
                if (other != row && !s.list->item(other)->isHidden())
                    from = other;
            clickRow(s.list, from);
            typeWord(s.list, s.list->item(row)->text().toLower());
            EXPECT_EQ(s.current(), row);
            expectOnlyShownInFront();
        }
    }

    // Every entry, chip and button that opens a page or a section, from every shown Define section.
    for (int section = 0; section < window->defineTabs->count(); ++section) {
        if (!tabIsShown(window->defineTabs, section))
            continue;
        for (const Move& move : pageMoves()) {
            SCOPED_TRACE(move.name + " from Define section " + std::to_string(section));
            goTo(*window, QStringLiteral("Define"));
            window->defineTabs->setCurrentIndex(section);
            move.run(*window);
            expectOnlyShownInFront();
        }
    }

    // Window > Show Hardware stays enabled and brings Define to the front at the Grain or Hardware
    // section, or, in a vehicle-flight project, which has none, at the section shown.
    QMenu* windowMenu = menuNamed(*window, "&Window");
    ASSERT_NE(windowMenu, nullptr);
    for (const QString& start : c.shownPages) {
        SCOPED_TRACE("Show Hardware from " + start.toStdString());
        goTo(*window, start);
        emit windowMenu->aboutToShow();
        ASSERT_EQ(windowMenu->actions()[0]->text(), QStringLiteral("Show Hardware"));
        EXPECT_TRUE(windowMenu->actions()[0]->isEnabled());
        windowMenu->actions()[0]->trigger();
        EXPECT_EQ(currentPage(*window), QStringLiteral("Define"));
        EXPECT_EQ(window->defineTabs->currentIndex(), c.kind == MainWindow::VehicleFlight ? 0 : 3);
        expectOnlyShownInFront();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, HiddenSections, ::testing::ValuesIn(projectKinds()),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });
