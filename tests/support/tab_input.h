#pragma once

// The keys and the wheel a user moves tabs with, sent as Qt delivers them: a key to the widget
// that has it, from where Qt passes it on to the enclosing tab widget, and a wheel over the
// current tab of a bar.

#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>
#include <QWheelEvent>

namespace thlm::test {

inline void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

inline void ctrlTab(QWidget* target) { pressKey(target, Qt::Key_Tab, Qt::ControlModifier); }

inline void ctrlShiftTab(QWidget* target) { pressKey(target, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); }

// One notch of a mouse wheel over the current tab, turned down (towards the next tab) or up.
inline void turnWheel(QTabBar* bar, bool down)
{
    const QPointF at(bar->tabRect(bar->currentIndex()).center());
    QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
}

} // namespace thlm::test
