#include "pages/solid/one_shot_worker.h"

#include <QEventLoop>
#include <QLabel>
#include <QThread>

namespace thlm {

QProgressDialog* makeWorkerProgressDialog(QWidget* parent, const QString& title, const QString& label, int maximum)
{
    auto* dialog = new QProgressDialog(parent);
    // The workers' lines grow long (a convergence reason, a file name): a dialog that widened to
    // each one would run off a 1280 px screen with its Cancel button. The line wraps instead, in a
    // width that does not jump from one report to the next.
    auto* text = new QLabel(label);
    text->setWordWrap(true);
    dialog->setLabel(text);
    dialog->setCancelButtonText(QStringLiteral("Cancel"));
    dialog->setRange(0, maximum);
    dialog->setMinimumWidth(kWorkerProgressWidth);
    dialog->setMaximumWidth(kWorkerProgressWidth);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setValue(0);
    return dialog;
}

bool runOneShotWorker(const std::function<void()>& work, std::size_t stackBytes)
{
    QThread* thread = QThread::create(work);
    thread->setStackSize(uint(stackBytes));
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // A thread that could not be created is neither running nor finished, and would never send
    // finished: the loop would wait for ever.
    const bool started = thread->isRunning() || thread->isFinished();
    if (started)
        loop.exec();
    thread->wait();
    delete thread;
    return started;
}

WorkerProgress::WorkerProgress(QProgressDialog* dialog) : dialog_(dialog)
{
    if (dialog)
        QObject::connect(dialog, &QProgressDialog::canceled, dialog,
                         [this]() { cancel_.store(true, std::memory_order_release); });
}

bool WorkerProgress::report(const std::function<void(QProgressDialog&)>& update, bool last)
{
    const auto now = std::chrono::steady_clock::now();
    if (last || !posted_ || now - lastPost_ >= std::chrono::milliseconds(50)) {
        posted_ = true;
        lastPost_ = now;
        if (QProgressDialog* dialog = dialog_.data())
            QMetaObject::invokeMethod(
                dialog, [dialog, update]() { update(*dialog); }, Qt::QueuedConnection);
    }
    return !cancelled();
}

} // namespace thlm
