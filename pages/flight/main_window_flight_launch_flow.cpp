// The launch flow command: the motor's flow through the port, nozzle and plume at instants of the
// burn and the air over the body, solved on a worker and handed to the launch replay.
#include "app/window/main_window.h"

#include "pages/flight/flight_pages.h"
#include "pages/flight/flow_worker.h"
#include "pages/flight/launch_view.h"
#include "smallflow/launch_flow.h"

#include <QMessageBox>

#include <memory>

namespace thlm {

// Computes the motor's flow from the last solved motor and flight and hands it to the flight pages
// and the replay. Checks come first and end with a status text; then a worker fills a local holder
// while a dialog shows progress. The flow pages and the replay scene change only after a
// successful solve, so a failed or stopped one leaves the earlier flow in place.
void MainWindow::solveLaunchFlowFromUi()
{
    FlowSolveGuard guard(*this, QStringLiteral("the motor's launch flow"));
    if (!guard.held || !flightPages)
        return;
    const FlightResult& flight = lastResult.flight;
    if (!hasResult || resultsStale || !flight.solved || lastResult.summary.engineType == EngineType::Liquid) {
        setStatus(QStringLiteral("Solve the motor and fly it before solving its flow."));
        return;
    }
    if (solvedProject.flight.motorSource == FlightMotorSource::File) {
        setStatus(QStringLiteral("The flight is on a motor file, which gives no grain or nozzle to solve the flow for."));
        return;
    }
    // Copies keep the solve on one fixed pair of project and result, even if the members change
    // before it ends.
    const ProjectData project = solvedProject;
    const EngineSolveResult result = lastResult;
    const LaunchFlowSettings settings;
    LaunchFlow holder;
    QString failure;
    const bool ran = runFlowWorker(
        this,
        FlowWorkerDialog{QStringLiteral("Launch flow"), QStringLiteral("Solving the motor's flow through the burn\u2026"), 1},
        [&](const FlowWorkerProgress& progress) {
            holder = solveLaunchFlow(project, result, settings, [&progress](int done, int total, const QString& text) {
                return progress.post(done, text, total);
            });
        },
        QStringLiteral("The launch flow could not be solved"), failure, &runningFlowSolveCancel);
    // A failed run is written into the holder, so the branch below handles it together with a
    // solve that reports its own failure.
    if (!ran) {
        holder.ok = false;
        holder.message = failure;
    }
    if (!holder.ok) {
        // A stop is recognised by this exact text; it gets the status line but no warning box.
        if (holder.message != QLatin1String("Stopped.")) {
            if (flightWarningHook)
                flightWarningHook(QStringLiteral("Launch flow not solved"), holder.message);
            else
                QMessageBox::warning(this, QStringLiteral("Launch flow not solved"), holder.message);
        }
        setStatus(QStringLiteral("Launch flow not solved: ") + holder.message);
        return;
    }
    auto flow = std::make_shared<const LaunchFlow>(std::move(holder));
    FlightPages& f = *flightPages;
    f.flows.launchFlow = flow;
    f.flows.launchFlowSolvedKey = launchFlowKey();
    if (f.launchView) {
        // The scene is read, changed in one field and set back whole, so its other contents are
        // kept.
        LaunchScene scene = f.launchView->scene();
        scene.launchFlow = flow;
        f.launchView->setScene(scene);
    }
    // With 4 of 5 ports converged this reads ", port at 4 of 5"; with none solved it is left out.
    const QString port = flow->portsSolved > 0
                             ? QStringLiteral(", port at %1 of %2").arg(flow->portsConverged).arg(flow->portsSolved)
                             : QString();
    setStatus(QStringLiteral("Launch flow solved: %1 instants, nozzle and plume converged at %2%3.")
                  .arg(flow->instants.size())
                  .arg(flow->nozzleConverged)
                  .arg(port));
}

}  // namespace thlm
