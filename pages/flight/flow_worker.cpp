#include "pages/flight/flow_worker.h"

#include "platform/thread_stack_room.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <system_error>

namespace thlm {

namespace {

void queueShow(QObject* receiver, const FlowWorkerShow& show, int value, const QString& label, int maximum,
               bool cancellable)
{
    if (!receiver)
        return;
    // The functor runs later on the GUI thread; it is dropped with the receiver if that goes first.
    const FlowWorkerShow* target = &show;
    QMetaObject::invokeMethod(
        receiver, [target, value, label, maximum, cancellable]() { (*target)(value, label, maximum, cancellable); },
        Qt::QueuedConnection);
}

QString whatOf(const std::exception& error)
{
    const QString what = QString::fromLocal8Bit(error.what());
    return what.isEmpty() ? QStringLiteral("an unexpected error") : what;
}

}  // namespace

bool FlowWorkerProgress::post(int value, const QString& label, int maximum) const
{
    queueShow(receiver, show, value, label, maximum, true);
    return !cancel.load();
}

bool FlowWorkerProgress::postLastStage(int value, const QString& label, int maximum) const
{
    const bool goOn = !cancel.load();
    queueShow(receiver, show, value, label, maximum, false);
    return goOn;
}

bool runOnFlowThread(const std::function<void()>& job, int graceMs, const std::function<void()>& waiting,
                     QString& reason, bool* outOfMemory)
{
    reason.clear();
    if (outOfMemory)
        *outOfMemory = false;
    QString thrown;
    bool memory = false;
    QEventLoop loop;
    std::unique_ptr<QThread> thread;
    bool started = false;
    try {
        thread.reset(QThread::create([&job, &thrown, &memory]() {
            try {
                job();
            } catch (const std::bad_alloc&) {
                memory = true;
                thrown = QStringLiteral("there was not enough memory for it");
            } catch (const std::system_error& error) {
                // A thread the job could not start is memory (its stack) here, as in the solvers,
                // never the job's own reason.
                memory = threadCouldNotStart(error);
                thrown = memory ? QStringLiteral("there was not enough memory for it") : whatOf(error);
            } catch (const std::exception& error) {
                thrown = whatOf(error);
            } catch (...) {
                thrown = QStringLiteral("an unexpected error");
            }
        }));
        thread->setStackSize(kFlowWorkerStackBytes);
        QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        thread->start(QThread::InheritPriority);
        // A thread that could not be created is neither running nor finished, and never ends the loop.
        started = thread->isRunning() || thread->isFinished();
    } catch (const std::bad_alloc&) {
        // The thread's own record and the job's copy are all that is allocated here; Qt's thread
        // start says its failure in `started`, never by throwing.
        memory = true;
        thrown = QStringLiteral("there was not enough memory to start it");
    }
    if (started) {
        if (!thread->wait(QDeadlineTimer(std::max(graceMs, 0)))) {
            if (waiting)
                waiting();
            loop.exec();
            thread->wait();
        }
    } else if (thrown.isEmpty()) {
        thrown = QStringLiteral("the worker thread could not be started");
    }
    thread.reset();
    reason = thrown;
    if (outOfMemory)
        *outOfMemory = memory;
    return thrown.isEmpty();
}

bool runFlowWorker(QWidget* parent, const FlowWorkerDialog& settings,
                   const std::function<void(const FlowWorkerProgress&)>& job, const QString& failurePrefix,
                   QString& failure, std::atomic<bool>** cancelOut)
{
    failure.clear();
    // The dialog is made only when the job outlasts the grace; until then the latest update is kept
    // for it. The receiver of the updates goes before the state and the dialog it writes to.
    std::unique_ptr<QProgressDialog> dialog;
    int shownValue = 0;
    int shownMaximum = settings.maximum;
    QString shownLabel = settings.label;
    bool shownCancellable = true;
    const FlowWorkerShow show = [&](int value, const QString& label, int maximum, bool cancellable) {
        shownValue = value;
        shownLabel = label;
        if (maximum >= 0)
            shownMaximum = maximum;
        const bool dropCancel = shownCancellable && !cancellable;
        if (!cancellable)
            shownCancellable = false;
        if (dialog) {
            if (maximum >= 0)
                dialog->setMaximum(maximum);
            dialog->setValue(value);
            dialog->setLabelText(label);
            if (dropCancel)
                dialog->setCancelButton(nullptr);
        }
    };
    QObject receiver;
    std::atomic<bool> cancel{false};
    if (cancelOut)
        *cancelOut = &cancel;

    const FlowWorkerProgress progress(&receiver, show, cancel);
    // A job that ends within the grace never puts a dialog on the screen: showing one costs more
    // than most short jobs, and a dialog that flashes for a few milliseconds tells nobody anything.
    const auto showDialog = [&]() {
        dialog = std::make_unique<QProgressDialog>(
            shownLabel, shownCancellable ? QStringLiteral("Cancel") : QString(), 0, shownMaximum, parent);
        dialog->setWindowTitle(settings.title);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setMinimumDuration(0);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->setValue(shownValue);
        QObject::connect(dialog.get(), &QProgressDialog::canceled, dialog.get(), [&cancel]() { cancel.store(true); });
        dialog->show();
    };
    QString thrown;
    runOnFlowThread([&job, &progress]() { job(progress); }, kFlowWorkerDialogGraceMs, showDialog, thrown);
    if (dialog)
        dialog->close();
    if (cancelOut)
        *cancelOut = nullptr;
    if (!thrown.isEmpty()) {
        failure = failurePrefix + QStringLiteral(": ") + thrown + (thrown.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
        return false;
    }
    return true;
}

}  // namespace thlm
