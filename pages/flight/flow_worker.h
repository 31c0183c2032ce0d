#pragma once

// The one-shot worker of the vehicle flow commands: the job runs on its own thread with a large
// stack while the GUI thread waits in a local event loop under an application-modal progress
// dialog with Cancel, shown once the job has outlasted a short grace. Progress reaches the dialog only through queued calls; the cancel flag is
// the only value both threads touch.

#include <QString>

#include <atomic>
#include <functional>

class QObject;
class QWidget;

namespace thlm {

// The stack of every flow worker: the 3-D march recurses through deep call chains.
inline constexpr unsigned kFlowWorkerStackBytes = 64u * 1024u * 1024u;

// How long the GUI thread waits for the job before it shows the progress dialog and its Cancel.
inline constexpr int kFlowWorkerDialogGraceMs = 100;

struct FlowWorkerDialog {
    QString title;
    QString label;
    int maximum = 0;
};

// What the dialog shows: its value, label and maximum (a maximum below 0 leaves it as it is), and
// whether it still offers Cancel.
using FlowWorkerShow = std::function<void(int value, const QString& label, int maximum, bool cancellable)>;

// Handed to the job on the worker thread. post() queues a dialog update (value, label, and the
// maximum when it is 0 or more) to the GUI thread and returns false once Cancel was pressed.
class FlowWorkerProgress {
public:
    FlowWorkerProgress(QObject* receiver, const FlowWorkerShow& show, const std::atomic<bool>& cancel)
        : receiver(receiver), show(show), cancel(cancel)
    {
    }
    bool post(int value, const QString& label, int maximum = -1) const;
    // For the last stage of a job, which cannot be stopped (encoding a video): the update as post()
    // queues it, and the dialog no longer offers Cancel. Returns whether Cancel was pressed before.
    bool postLastStage(int value, const QString& label, int maximum = -1) const;
    bool cancelled() const { return cancel.load(); }

private:
    QObject* receiver;
    const FlowWorkerShow& show;
    const std::atomic<bool>& cancel;
};

// Runs `job` on a one-shot worker with the flow stack and returns once it has ended and been
// joined. The GUI thread first waits plainly for up to `graceMs`; a job still running then gets
// `waiting` called once, and the GUI thread waits on in a local event loop (ended by the thread's
// finished signal) so that dialogs, timers and queued progress keep running. False with `reason`
// (lower case, no full stop) when the job threw or the thread could not start; `outOfMemory`, when
// given, says whether that was memory that ran out (a thread the job could not start included).
bool runOnFlowThread(const std::function<void()>& job, int graceMs, const std::function<void()>& waiting,
                     QString& reason, bool* outOfMemory = nullptr);

// Runs `job` on a worker and returns once it has ended and been joined. The job writes its own
// result holder (on the caller's stack). A job that throws, or a thread that cannot start, makes
// the return false with `failure` a sentence: `failurePrefix` + ": " + the reason. `cancelOut`,
// when given, points at the cancel flag while the job runs (Quit uses it) and is reset after.
bool runFlowWorker(QWidget* parent, const FlowWorkerDialog& dialog,
                   const std::function<void(const FlowWorkerProgress&)>& job, const QString& failurePrefix,
                   QString& failure, std::atomic<bool>** cancelOut = nullptr);

}  // namespace thlm
