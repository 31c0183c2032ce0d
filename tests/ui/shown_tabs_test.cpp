#include "ui/shown_tabs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace thlm;

namespace {

void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

// Six tabs "0" to "5", each page holding a line edit, shown, with `hidden` taken out of the bar.
std::unique_ptr<QTabWidget> sixTabs(std::initializer_list<int> hidden)
{
    auto tabs = std::make_unique<QTabWidget>();
    for (int i = 0; i < 6; ++i) {
        auto* page = new QWidget;
        (new QVBoxLayout(page))->addWidget(new QLineEdit);
        tabs->addTab(page, QString::number(i));
    }
    for (int i : hidden)
        tabs->setTabVisible(i, false);
    keepCurrentTabShown(tabs.get());
    tabs->resize(600, 200);
    tabs->show();
    QApplication::processEvents();
    return tabs;
}

struct MoveCase {
    const char* name;
    std::initializer_list<int> hidden;
    int start;
    std::function<void(QTabWidget&)> move;
    int expected;
};

void ctrlTab(QTabWidget& t) { pressKey(t.currentWidget()->findChild<QLineEdit*>(), Qt::Key_Tab, Qt::ControlModifier); }
void ctrlShiftTab(QTabWidget& t)
{
    pressKey(t.currentWidget()->findChild<QLineEdit*>(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
}

} // namespace

TEST(ShownTabs, EveryMoveOntoAHiddenTabEndsOnAShownOne)
{
    const MoveCase cases[] = {
        {"Ctrl+Tab steps over two hidden tabs", {2, 3}, 1, ctrlTab, 4},
        {"Ctrl+Shift+Tab steps back over them", {2, 3}, 4, ctrlShiftTab, 1},
        {"Ctrl+Tab from the last shown tab goes round to the first", {4, 5}, 3, ctrlTab, 0},
        {"Ctrl+Shift+Tab from the first shown tab goes round to the last", {0, 5}, 1, ctrlShiftTab, 4},
        {"the arrow key on the bar steps over a hidden tab",
         {3},
         2,
         [](QTabWidget& t) { pressKey(t.tabBar(), Qt::Key_Right, Qt::NoModifier); },
         4},
        {"a jump by code onto a hidden tab stays where it was", {4}, 1, [](QTabWidget& t) { t.setCurrentIndex(4); }, 1},
        {"a jump by code onto a shown tab goes there", {4}, 1, [](QTabWidget& t) { t.setCurrentIndex(5); }, 5},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto tabs = sixTabs(c.hidden);
        tabs->setCurrentIndex(c.start);
        ASSERT_EQ(tabs->currentIndex(), c.start);
        c.move(*tabs);
        EXPECT_EQ(tabs->currentIndex(), c.expected);
    }
}
