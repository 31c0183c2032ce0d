#pragma once

// Long work of the solid pages on a one-shot worker thread while the GUI thread waits in a local
// event loop under an application-modal progress dialog.

#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>

class QWidget;

namespace thlm {

// The progress dialog's fixed width, in which its line wraps.
inline constexpr int kWorkerProgressWidth = 560;

// A progress dialog shown at once, application-modal, that neither closes nor resets itself at its
// maximum, with a "Cancel" button.
QProgressDialog* makeWorkerProgressDialog(QWidget* parent, const QString& title, const QString& label, int maximum);

// Runs `work` on a thread made with QThread::create and a stack of `stackBytes`, and waits for it
// in a local event loop that keeps the dialog live. False, with `work` never run, when the thread
// could not be started.
bool runOneShotWorker(const std::function<void()>& work, std::size_t stackBytes);

// The worker's side of the progress dialog: updates are posted to the GUI thread as queued calls,
// at most 20 a second, and the dialog's Cancel is read through an atomic flag.
class WorkerProgress {
public:
    explicit WorkerProgress(QProgressDialog* dialog);

    // Worker thread: posts `update` unless one was posted less than 50 ms ago (`last` posts
    // anyway); gives false once Cancel was pressed.
    bool report(const std::function<void(QProgressDialog&)>& update, bool last = false);
    bool cancelled() const { return cancel_.load(std::memory_order_acquire); }

private:
    QPointer<QProgressDialog> dialog_;
    std::atomic<bool> cancel_{false};
    std::chrono::steady_clock::time_point lastPost_{};
    bool posted_ = false;
};

} // namespace thlm
