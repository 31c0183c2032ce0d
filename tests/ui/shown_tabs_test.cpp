/*
 * Checks that a QTabWidget under keepCurrentTabShown keeps a shown tab in front, however the
 * current tab is changed. sixTabs builds the widget with some tabs hidden, and each case then
 * makes one move by shortcut, arrow key, wheel or code and compares the index reached. Two further
 * tests cover hiding the tab in front and choosing a tab by its title. Tab titles equal their
 * indexes, so a title names the position directly.
 */
#include "ui/shown_tabs.h"

#include "tests/support/tab_input.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace thlm;
using namespace thlm::test;

namespace {

// Six tabs "0" to "5", each page holding a line edit, shown, with `hidden` taken out of the bar.
std::unique_ptr<QTabWidget> sixTabs(std::initializer_list<int> hidden)
{
    auto tabs = std::make_unique<QTabWidget>();
    for (int i = 0; i < 6; ++i) {
        auto* page = new QWidget;
        (new QVBoxLayout(page))->addWidget(new QLineEdit);
        tabs->addTab(page, QString::number(i));
    }
    // In force before the first tab is hidden. Tab 0 is in front at this point, so a case that
    // hides it already needs another tab brought forward.
    keepCurrentTabShown(tabs.get());
    for (int i : hidden)
        setTabShown(tabs.get(), i, false);
    tabs->resize(600, 200);
    tabs->show();
    // The pending show and layout events run here, so keys and wheel turns meet a tab bar that has
    // its final geometry.
    QApplication::processEvents();
    return tabs;
}

QLineEdit* fieldInFront(QTabWidget& t) { return t.currentWidget()->findChild<QLineEdit*>(); }

// The start has to be a shown tab. The move gets the widget itself, so named helpers and lambdas
// fit alike.
struct MoveCase {
    const char* name;
    std::initializer_list<int> hidden;
    int start;
    std::function<void(QTabWidget&)> move;
    int expected;
};

// Sent to the tab bar and not to the field, where a line edit would take the arrow to move its
// cursor.
void right(QTabWidget& t) { pressKey(t.tabBar(), Qt::Key_Right); }
void left(QTabWidget& t) { pressKey(t.tabBar(), Qt::Key_Left); }
void wheelDown(QTabWidget& t) { turnWheel(t.tabBar(), true); }
void wheelUp(QTabWidget& t) { turnWheel(t.tabBar(), false); }

} // namespace

TEST(ShownTabs, EveryMoveOntoAHiddenTabEndsOnAShownOne)
{
    // Shortcuts go round the ends while arrows and wheel stop there: with 4 and 5 hidden, Ctrl+Tab
    // from 3 leads to 0 but Right stays on 3. A jump by code does not search for a neighbour: onto
    // hidden tab 4 it leaves 3 in front.
    const MoveCase cases[] = {
        {"Ctrl+Tab steps over two hidden tabs", {2, 3}, 1, [](QTabWidget& t) { ctrlTab(fieldInFront(t)); }, 4},
        {"Ctrl+Shift+Tab steps back over them", {2, 3}, 4, [](QTabWidget& t) { ctrlShiftTab(fieldInFront(t)); }, 1},
        {"Ctrl+Tab from the last shown tab goes round to the first", {4, 5}, 3,
         [](QTabWidget& t) { ctrlTab(fieldInFront(t)); }, 0},
        {"Ctrl+Shift+Tab from the first shown tab goes round to the last", {0, 5}, 1,
         [](QTabWidget& t) { ctrlShiftTab(fieldInFront(t)); }, 4},
        {"Right steps over a hidden tab", {3}, 2, right, 4},
        {"Left steps back over it", {3}, 4, left, 2},
        {"Right on the last shown tab stays, where hidden tabs follow", {4, 5}, 3, right, 3},
        {"Left on the first shown tab stays, where hidden tabs lead", {0, 1}, 2, left, 2},
        {"the wheel down steps over a hidden tab", {3}, 2, wheelDown, 4},
        {"the wheel down on the last shown tab stays", {4, 5}, 3, wheelDown, 3},
        {"the wheel up on the first shown tab stays", {0, 1}, 2, wheelUp, 2},
        {"a jump by code onto a hidden tab stays where it was", {4}, 3, [](QTabWidget& t) { t.setCurrentIndex(4); }, 3},
        {"a jump by code onto a shown tab goes there", {4}, 1, [](QTabWidget& t) { t.setCurrentIndex(5); }, 5},
        {"a tab shown again is a step again", {3}, 2,
         [](QTabWidget& t) {
             setTabShown(&t, 3, true);
             right(t);
         },
         3},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto tabs = sixTabs(c.hidden);
        tabs->setCurrentIndex(c.start);
        // Without the right start, a move that did nothing could still end on the expected tab.
        ASSERT_EQ(tabs->currentIndex(), c.start);
        c.move(*tabs);
        EXPECT_EQ(tabs->currentIndex(), c.expected);
    }
}

TEST(ShownTabs, HidingTheTabInFrontPutsAShownOneThereAndLeavesThePageAsItWas)
{
    // With 5 hidden, tab 4 is the last one shown, so its successor has to be found among the lower
    // indexes.
    auto tabs = sixTabs({5});
    tabs->setCurrentIndex(4);
    // Kept as a pointer because the page is checked again after its tab has been hidden and shown.
    QWidget* page = tabs->widget(4);
    page->setEnabled(false);  // the page's own state, which showing its tab again must not undo
    setTabShown(tabs.get(), 4, false);
    // Which tab takes over is left open; it only has to be a shown one.
    EXPECT_TRUE(tabIsShown(tabs.get(), tabs->currentIndex())) << tabs->currentIndex();
    setTabShown(tabs.get(), 4, true);
    EXPECT_TRUE(tabIsShown(tabs.get(), 4));
    // Hiding a tab must not borrow the page's enabled flag, or showing it again would switch the
    // page on.
    EXPECT_FALSE(page->isEnabled());
    EXPECT_TRUE(tabs->widget(3)->isEnabled());
}

TEST(ShownTabs, SelectingByTitleLeavesAHiddenTabBehind)
{
    auto tabs = sixTabs({4});
    tabs->setCurrentIndex(1);
    // The title exists but its tab is hidden, so the call has no effect. The call for "5" then
    // shows that a title does select a tab when it is shown.
    selectShownTab(tabs.get(), QStringLiteral("4"));
    EXPECT_EQ(tabs->currentIndex(), 1);
    selectShownTab(tabs.get(), QStringLiteral("5"));
    EXPECT_EQ(tabs->currentIndex(), 5);
}
