// A kept wind-tunnel study solved again from its record alone: the recorded vehicle built around
// the present motor, the recorded mesh and flow settings, and the new coefficients set beside the
// recorded ones. Nothing of the present vehicle, the flow shown or the record changes.
#include "app/window/main_window.h"

#include "aero3d/flow_result.h"
#include "identity/build_identity.h"
#include "pages/flight/body3d_solve_progress.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/kept_study_again.h"
#include "pages/flight/kept_study_window.h"
#include "platform/physical_memory.h"
#include "smallflow/body_flow.h"
#include "studio/vehicle_studio.h"
#include "vehicle/vehicle_build.h"

#include <QMessageBox>


namespace thlm {

bool MainWindow::solveStudioStudyAgain(int index, QString* reason)
{
    return solveKeptStudyAgain(*this, index, true, nullptr, reason);
}

bool solveKeptStudyAgain(MainWindow& w, int index, bool interactive, aero3d::FlowResult* out, QString* error)
{
    const auto refuse = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    MainWindow::FlowSolveGuard guard(w, QStringLiteral("a kept solve being solved again"));
    if (!guard.held)
        return refuse(QStringLiteral("another flow solve is running."));
    if (!w.flightPages)
        return refuse(QStringLiteral("there is no such kept solve."));
    const QList<WindTunnelStudy>& studies = w.project.flight.windTunnelStudies;
    if (index < 0 || index >= studies.size())
        return refuse(QStringLiteral("there is no such kept solve."));
    const WindTunnelStudy study = studies[index];
    ProjectData copy = w.project;
    w.readFlightInputs(copy.flight);

    // A project file may carry any counts: they are held to the mesh's least values and to what
    // this computer can hold before anything is built.
    const QString problem = keptStudySolveProblem(study, double(physicalMemoryBytes()));
    if (!problem.isEmpty())
        return refuse(problem);

    copy.flight.vehicle = study.vehicle;
    const VehicleBuild build = buildVehicle(copy);
    if (!build.ok)
        return refuse(QStringLiteral("the recorded vehicle does not build around the present motor: ")
                      + QStringList(build.errors).join(QLatin1Char(' ')));
    const BodyProfile profile = bodyProfileOf(build.geometry, 200);
    const std::vector<VehicleFinPlaced> fins(build.geometry.fins.begin(), build.geometry.fins.end());
    const aero3d::Mesh mesh = aero3d::buildMesh(profile, fins, keptStudyMeshSettings(study));
    if (!mesh.ok)
        return refuse(QStringLiteral("the recorded mesh could not be made: ") + mesh.message);
    const qint64 cells = qint64(mesh.cells.size());
    if (cells != study.cells)
        return refuse(QStringLiteral("the mesh made from the record has %1 cells, the record %2: it is not the same mesh.")
                          .arg(cells)
                          .arg(study.cells));

    const aero3d::FlowSettings settings = keptStudyFlowSettings(study);
    ++w.flightPages->flows.flowSolveSerial;
    studio::VehicleStudio* page = w.flightPages->studio;
    const QString title = QStringLiteral("Kept solve, solved again");
    const QString stage = QStringLiteral("Solving the kept flow again on %1 cells, from its record").arg(cells);
    aero3d::FlowResult result;
    bool cancelled = false;
    if (interactive) {
        const std::unique_ptr<Body3dSolveProgress> progress =
            openSolveProgress(&w, true, title, [&w](const QString& text) { w.showFlowSolveProgress(text); });
        setSolveIterationLimit(*progress, stage, settings.maxIterations, settings.tolerance);
        w.runningFlowSolveCancel = &progress->cancelled;
        cancelled = solveFlowWithProgress(*progress, mesh, settings, nullptr, result);
        w.runningFlowSolveCancel = nullptr;
        finishSolveProgress(*progress);
    } else {
        aero3d::FlowSettings local = settings;
        // The self-tests may stop a solve on the calling thread after some reports.
        local.onProgress = [&](int, double) {
            if (w.flightPages->flows.testKeepSolving && !w.flightPages->flows.testKeepSolving())
                cancelled = true;
            return !cancelled;
        };
        result = aero3d::solveFlow(mesh, local);
    }
    if (cancelled) {
        if (page)
            page->setSolveStatus(QStringLiteral("Solving the kept flow again was cancelled; nothing was changed."), true);
        return refuse(QStringLiteral("cancelled."));
    }
    if (!result.ok)
        return refuse(QStringLiteral("the flow was not solved: ") + result.message);
    if (page)
        page->setSolveStatus(QStringLiteral("Kept solve solved again: %1 after %2 iterations. The flow shown is unchanged.")
                                 .arg(result.converged ? QStringLiteral("converged") : QStringLiteral("NOT CONVERGED"))
                                 .arg(result.iterations),
                             !result.converged);
    const QString comparison = keptStudyAgainText(study, result, buildGitCommit());
    if (out)
        *out = std::move(result);
    if (interactive) {
        if (w.flowWarningHook)
            w.flowWarningHook(title, comparison);
        else
            QMessageBox::information(&w, title, comparison);
    }
    return true;
}

}  // namespace thlm
