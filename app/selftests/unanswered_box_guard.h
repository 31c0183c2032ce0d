#pragma once

// A mode runs with nobody at the screen: a box that waits for its answer (a message box, a
// question, a file or input dialog, a menu) would wait for ever. While a guard stands, each such
// box is closed as soon as it waits, with the answer its Escape key gives, and its title and text
// are kept: the check that was running takes them as its failure (failIfBoxesWereClosed), and
// what no check took fails the mode when it ends. A dialog the code shows and closes itself while
// it works (a progress dialog) is left open, and so is every box while the mode answers its own
// (leaveBoxesTo).

#include <QObject>
#include <QPointer>
#include <QString>

class QEvent;
class QWidget;

namespace thlm {

class UnansweredBoxGuard : public QObject {
public:
    // Watches the application's windows from now on; without an application it watches nothing.
    UnansweredBoxGuard();
    ~UnansweredBoxGuard() override;
    UnansweredBoxGuard(const UnansweredBoxGuard&) = delete;
    UnansweredBoxGuard& operator=(const UnansweredBoxGuard&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeIfWaitedOn(const QPointer<QWidget>& box, int loopLevelWhenShown);
};

// The boxes closed since the last call, each "a box nobody could answer was closed: “<title>”:
// <text>", joined by "; "; empty when none was.
QString takeClosedBoxes();

// A check during which a box was closed fails, with the boxes after its detail.
void failIfBoxesWereClosed(bool& pass, QString& detail);

// While `answerer` lives, the mode answers its boxes itself and the guard leaves them to it.
void leaveBoxesTo(QObject& answerer);

} // namespace thlm
