#include "ui/focused_wheel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <memory>

using namespace thlm;

namespace {

// One notch of a real mouse wheel: a spontaneous event, so that Qt applies the control's focus
// policy before any filter sees it, as it does for a wheel that comes from the window system.
void wheelOnce(QWidget* target)
{
    const QPointF local(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}

// A scrolling page with a spin box and a combo box near its top, shown and active.
struct ScrollingPage {
    QObject owner;
    QScrollArea area;
    QSpinBox* spin = nullptr;
    QComboBox* combo = nullptr;

    ScrollingPage()
    {
        installFocusedWheelRule(&owner);
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        spin = new QSpinBox;
        spin->setRange(0, 200);
        spin->setValue(40);
        combo = new QComboBox;
        combo->addItems({QStringLiteral("40"), QStringLiteral("64"), QStringLiteral("128")});
        layout->addWidget(spin);
        layout->addWidget(combo);
        layout->addStretch(1);
        page->setMinimumHeight(3000);
        area.setWidget(page);
        area.resize(300, 200);
        area.show();
        QApplication::setActiveWindow(&area);
        (void)QTest::qWaitForWindowActive(&area);
        area.setFocus();
        QApplication::processEvents();
    }
};

} // namespace

TEST(FocusedWheel, ScrollingPastAControlScrollsThePageAndLeavesTheSetting)
{
    ScrollingPage p;
    wheelOnce(p.combo);
    EXPECT_EQ(p.combo->currentIndex(), 0);
    EXPECT_FALSE(p.combo->hasFocus());
    const int afterCombo = p.area.verticalScrollBar()->value();
    EXPECT_GT(afterCombo, 0);  // the page scrolled instead

    p.area.verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    wheelOnce(p.spin);
    EXPECT_EQ(p.spin->value(), 40);
    EXPECT_FALSE(p.spin->hasFocus());
    EXPECT_GT(p.area.verticalScrollBar()->value(), 0);

    const int before = p.area.verticalScrollBar()->value();
    wheelOnce(p.area.verticalScrollBar());
    EXPECT_GT(p.area.verticalScrollBar()->value(), before);  // a scroll bar still scrolls
}

TEST(FocusedWheel, AFocusedControlTakesTheWheelAsAnEdit)
{
    ScrollingPage p;
    p.spin->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(p.spin->hasFocus());
    wheelOnce(p.spin);
    EXPECT_EQ(p.spin->value(), 39);
    EXPECT_EQ(p.area.verticalScrollBar()->value(), 0);

    p.combo->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    wheelOnce(p.combo);
    EXPECT_EQ(p.combo->currentIndex(), 1);
}

TEST(FocusedWheel, OutsideAScrollAreaAnUnfocusedControlIgnoresTheWheel)
{
    QObject owner;
    installFocusedWheelRule(&owner);
    QSpinBox spin;
    spin.setRange(0, 100);
    spin.setValue(50);
    spin.show();
    QApplication::setActiveWindow(&spin);
    (void)QTest::qWaitForWindowActive(&spin);
    spin.clearFocus();
    QApplication::processEvents();
    wheelOnce(&spin);
    EXPECT_EQ(spin.value(), 50);
}
