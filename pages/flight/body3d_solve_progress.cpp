/*
 * Runs one 3-D flow solve on a worker thread while the GUI thread keeps a dialog label and a text
 * sink current. A caller opens the record, sets its stage and iteration limit, solves, then
 * finishes it. Solver reports reach the GUI thread as calls queued on the record's context, and
 * changes there are shown through refreshSolveProgress. Cancel goes the other way, through an
 * atomic flag that the worker reads at the solver's next report.
 */
#include "pages/flight/body3d_solve_progress.h"

#include "aero3d/flow_result.h"
#include "pages/flight/body3d_texts.h"
#include "pages/flight/flow_worker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QProgressDialog>

namespace thlm {

namespace {

constexpr int kRefreshMs = 1000;
constexpr int kDialogMinimumWidth = 440;

void showAndSettle(Body3dSolveProgress& progress)
{
    if (!progress.dialog)
        return;
    progress.dialog->show();
    // Lets the dialog paint before the caller goes on with its work. User input is held back, so a
    // click cannot start something else from inside this call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

// Defined here, where QProgressDialog is a complete type, because the unique_ptr member needs that
// to delete it.
Body3dSolveProgress::Body3dSolveProgress() = default;
Body3dSolveProgress::~Body3dSolveProgress() = default;

std::unique_ptr<Body3dSolveProgress> openSolveProgress(QWidget* window, bool withDialog, const QString& title,
                                                       std::function<void(const QString&)> sink)
{
    auto progress = std::make_unique<Body3dSolveProgress>();
    progress->sink = std::move(sink);
    progress->elapsed.start();
    // Without a dialog the timer never starts, so the sink hears only of stage changes and solver
    // reports.
    if (!withDialog)
        return progress;
    // The handlers below keep this plain pointer. It stays valid when the unique_ptr is handed to
    // the caller, since the record itself does not move.
    Body3dSolveProgress* record = progress.get();
    // Equal minimum and maximum make the bar a busy indicator, as the number of iterations needed
    // is not known beforehand.
    auto dialog = std::make_unique<QProgressDialog>(QString(), QStringLiteral("Cancel"), 0, 0, window);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumWidth(kDialogMinimumWidth);
    // Cancel only asks the solver to stop: the dialog stays up, saying so, until the solver's next
    // report ends the solve (its own cancel would hide it at once).
    QObject::disconnect(dialog.get(), SIGNAL(canceled()), dialog.get(), SLOT(cancel()));
    QObject::connect(dialog.get(), &QProgressDialog::canceled, &record->context, [record]() {
        if (record->finished)
            return;
        record->cancelled.store(true);
        // Shows the cancelling line at once instead of at the next tick.
        refreshSolveProgress(*record);
    });
    progress->dialog = std::move(dialog);
    progress->timer.setInterval(kRefreshMs);
    QObject::connect(&progress->timer, &QTimer::timeout, &record->context, [record]() { refreshSolveProgress(*record); });
    progress->timer.start();
    return progress;
}

void setSolveStage(Body3dSolveProgress& progress, const QString& text)
{
    progress.stage = text;
    refreshSolveProgress(progress);
    showAndSettle(progress);
}

void setSolveIterationLimit(Body3dSolveProgress& progress, const QString& text, int limit, double tolerance)
{
    progress.tolerance = tolerance;
    progress.iterationLimit = limit;
    // The last update RMS is left in place, but the text omits it while the iteration is 0.
    progress.iteration = 0;
    progress.stage = text;
    refreshSolveProgress(progress);
    showAndSettle(progress);
}

void reportSolveProgress(Body3dSolveProgress& progress, int iteration, double updateRms)
{
    // A report queued before the end can still be delivered after it, and is dropped here.
    if (progress.finished)
        return;
    progress.iteration = iteration;
    progress.updateRms = updateRms;
    refreshSolveProgress(progress);
}

void postSolveProgress(Body3dSolveProgress& progress, int iteration, double updateRms)
{
    Body3dSolveProgress* record = &progress;
    QMetaObject::invokeMethod(
        &progress.context, [record, iteration, updateRms]() { reportSolveProgress(*record, iteration, updateRms); },
        Qt::QueuedConnection);
}

void finishSolveProgress(Body3dSolveProgress& progress)
{
    progress.finished = true;
    progress.timer.stop();
    if (progress.dialog) {
        // Closing a QProgressDialog emits canceled, so the handler goes first; otherwise an
        // ordinary end would look like a cancel.
        QObject::disconnect(progress.dialog.get(), &QProgressDialog::canceled, &progress.context, nullptr);
        progress.dialog->close();
    }
}

QString solveProgressText(const Body3dSolveProgress& progress)
{
    return body3dProgressText(progress.stage, progress.iterationLimit, progress.iteration, progress.updateRms,
                              progress.tolerance, progress.elapsed.elapsed(), progress.cancelled.load());
}

void refreshSolveProgress(Body3dSolveProgress& progress)
{
    if (progress.finished)
        return;
    const QString text = solveProgressText(progress);
    if (progress.dialog)
        progress.dialog->setLabelText(text);
    if (progress.sink)
        progress.sink(text);
}

bool solveFlowWithProgress(Body3dSolveProgress& progress, const aero3d::Mesh& mesh, aero3d::FlowSettings settings,
                           std::vector<std::pair<int, double>>* history, aero3d::FlowResult& result)
{
    // Kept apart from the cancelled flag: it is set only when a report has seen the cancel, so a
    // click after the last report does not mark a finished solve as stopped.
    std::atomic<bool> stopped{false};
    settings.onProgress = [&progress, &stopped, history](int iteration, double rms) {
        if (history)
            history->emplace_back(iteration, rms);
        postSolveProgress(progress, iteration, rms);
        if (progress.cancelled.load())
            stopped.store(true);
        // Returning false is what asks the solver to stop. The report has been recorded and posted
        // by then, so the last one is not lost.
        return !stopped.load();
    };
    QString reason;
    bool outOfMemory = false;
    if (!runOnFlowThread([&result, &mesh, &settings]() { result = aero3d::solveFlow(mesh, settings); }, 0, {}, reason,
                         &outOfMemory)) {
        // Starts from a fresh result, so nothing from a failed run is left beside the message.
        result = aero3d::FlowResult{};
        result.message = QStringLiteral("The 3-D flow could not be solved: ") + reason + QLatin1Char('.');
        result.outOfMemory = outOfMemory;
    }
    return stopped.load();
}

}  // namespace thlm
