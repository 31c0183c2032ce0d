#pragma once

// The keys and the wheel a user moves tabs with, sent as Qt delivers them: a key to the widget
// that has it, from where Qt passes it on to the enclosing tab widget, and a wheel over the
// current tab of a bar; and a word typed into a list, which searches its rows.

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>
#include <QThread>
#include <QWheelEvent>

#include <limits>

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

// A word typed quickly into an item view: one keyboard search, as the view runs it for the
// letters a user types in a row. The first letter starts a new search however recently the last
// one ended (a pause longer than the interval, which is 0 for it), so that the word does not
// depend on the time between two calls.
inline void typeWord(QAbstractItemView* view, const QString& word)
{
    const int interval = QApplication::keyboardInputInterval();
    for (qsizetype i = 0; i < word.size(); ++i) {
        QApplication::setKeyboardInputInterval(i == 0 ? 0 : std::numeric_limits<int>::max());
        if (i == 0)
            QThread::msleep(2);
        const QString letter = word.mid(i, 1);
        const int key = letter.toUpper().at(0).unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, letter);
        QApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, letter);
        QApplication::sendEvent(view, &release);
    }
    QApplication::setKeyboardInputInterval(interval);
}

} // namespace thlm::test
