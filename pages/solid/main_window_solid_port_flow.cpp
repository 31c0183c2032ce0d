// The port flow of a solved solid motor at the burn instant: solved on a worker thread under a
// progress dialog with Cancel, shown in the port-flow panel, and marked when it no longer applies.
#include "app/window/main_window.h"

#include "ui/motor_ui_texts.h"
#include "aero3d/viewer/cfd_panel.h"
#include "pages/solid/one_shot_worker.h"
#include "pages/solid/solid_pages.h"
#include "ui/solve_progress_share.h"
#include "project/units.h"

#include <QSlider>

#include <algorithm>
#include <cmath>
#include <memory>

namespace thlm {

// Solves the gas flow in the port at the burn instant chosen on the slider, and later marks it
// when it no longer fits the motor or the slider. The solved motor and the slider point give an
// instant, its geometry is meshed, and a worker thread runs the solver while a dialog shows
// progress. solidPortFlowInstant ties the two methods together: it holds the slider point of the
// flow on show, or -1 when there is none. After the opening check, a step that fails sets it to -1
// and puts the reason in the panel.
void MainWindow::solveSolidPortFlowFromUi()
{
    SolidPages& sp = *solidPages;
    CfdPanel* panel = sp.solidPortFlowPanel;
    // A stale result is refused too, since its flow would belong to inputs that are no longer on
    // screen. A flow already in the panel is left alone.
    if (!hasResult || resultsStale || lastResult.summary.engineType != EngineType::Solid ||
        !lastResult.summary.convergence.converged) {
        setStatus(QStringLiteral("Solve the motor before solving its port flow."));
        return;
    }
    // Read once, so the finished flow is filed under the point it was solved for, whatever the
    // slider shows by then.
    const int point = sp.solidInstantSlider->value();
    const PortFlowInstant instant = portFlowInstant(solvedProject, lastResult, point);
    if (!instant.ok) {
        solidPortFlowInstant = -1;
        panel->clearFlow(QStringLiteral("Not solved: ") + instant.message);
        return;
    }
    const FlowfieldMesh mesh = sp.workers.portMesher(instant.geometry, panel->portAxialCells(), panel->portRadialCells());
    if (!mesh.valid) {
        solidPortFlowInstant = -1;
        panel->clearFlow(QStringLiteral("The port could not be meshed: ") + mesh.statusText);
        return;
    }
    // The instant supplies the physical settings; the panel overrides the iteration limit,
    // tolerance and CFL number.
    PortFlowSettings settings = instant.settings;
    settings.maxIterations = panel->maxIterations();
    settings.tolerance = panel->tolerance();
    settings.maxCfl = panel->cfl();

    std::unique_ptr<QProgressDialog> dialog(makeWorkerProgressDialog(
        this, QStringLiteral("Port flow"), QStringLiteral("Solving the port flow\u2026"), settings.maxIterations));
    WorkerProgress progress(dialog.get());
    // The bar shows how far the update has fallen toward the tolerance, or the iterations against
    // the limit when those are further; never less than before.
    const int limit = settings.maxIterations;
    const double tolerance = settings.tolerance;
    double firstRms = 0.0;
    // Called by the solver with each progress report. The first positive update becomes the
    // baseline for measuring the fall toward the tolerance. The value and label are copied into
    // the inner function, so it does not depend on this call's locals, and the result of report()
    // goes back to the solver.
    settings.progress = [&progress, &firstRms, limit, tolerance](int iteration, double rms) {
        if (!(firstRms > 0.0) && rms > 0.0)
            firstRms = rms;
        // The share is scaled to the dialog's range: with a limit of 2000, a share of 0.25 sets
        // the bar to 500. The update can rise again between iterations, hence the max() with the
        // present value below.
        const int value = int(std::lround(limit * steadySolveProgressShare(iteration, limit, firstRms, rms, tolerance)));
        const QString label = QStringLiteral("Iteration %1, update RMS %2").arg(iteration).arg(QString::number(rms, 'g', 2));
        return progress.report([value, label](QProgressDialog& d) {
            d.setValue(std::max(d.value(), value));
            d.setLabelText(label);
        });
    };
    dialog->show();
    sp.dialogs.progressShown(*dialog);
    PortFlowResult result;
    const auto solver = sp.workers.portFlowSolver;
    // The mesh, settings and result are captured by reference, so these locals must outlive the
    // worker's run. The solver is captured as a copy.
    const bool started =
        runOneShotWorker([&result, &mesh, &settings, solver]() { result = solver(mesh, settings); }, sp.workers.stackBytes);
    dialog->close();
    // The progress object was built on this raw pointer, so nothing may report through it from
    // here on.
    dialog.reset();
    if (!started) {
        // Starts from a fresh result, with a message that the failure texts at the end can show.
        result = PortFlowResult();
        result.message = QStringLiteral("the worker thread could not be started.");
    }
    // ok and converged are separate: a flow that ended without converging is still shown, but its
    // text says NOT CONVERGED.
    if (result.ok) {
        const QString detail =
            QStringLiteral("t = %1: head-end pressure %2 (the burn curve gives %3), highest Mach in the port %4, outlet "
                           "mass flow %5 of %6 injected. %7 cells; %8 after %9 iterations (update RMS %10).")
                .arg(motorui::secondsText(instant.time), formatPressure(result.headEndPressure),
                     formatPressure(instant.chamberPressure), QString::number(result.portMaxMach, 'f', 3),
                     formatMassFlow(result.outletMassFlow), formatMassFlow(result.injectedMassFlow))
                .arg(mesh.cells.size())
                .arg(result.converged ? QStringLiteral("converged") : QStringLiteral("NOT CONVERGED"))
                .arg(result.iterations)
                .arg(QString::number(result.update, 'g', 2));
        const std::vector<std::pair<double, double>> wall = CfdPanel::outerWall(mesh);
        panel->setFlow(mesh, result.cells, settings.gamma, settings.gasConstant, result.converged,
                       QStringLiteral("Port and nozzle, axisymmetric inviscid Euler with wall injection"), detail, wall, 0.0,
                       0.0);
        panel->setWallSeeds(wall, settings.grainLength, 14);
        // Records the flow on show, which lets updateSolidPortFlowState compare it with the
        // slider.
        solidPortFlowInstant = point;
        setStatus(QStringLiteral("Port flow solved at t = ") + motorui::secondsText(instant.time) + QLatin1Char('.'));
        return;
    }
    solidPortFlowInstant = -1;
    panel->clearFlow(QStringLiteral("Not solved: ") + result.message);
    setStatus(QStringLiteral("Port flow not solved: ") + result.message);
}

// Does nothing when no flow is on show, so the reason for a failed solve stays readable in the
// panel. A missing result or another engine type clears the flow, while stale inputs or a moved
// slider merely mark it. With a flow solved at point 40, moving to 41 marks it and returning to 40
// removes the mark, unless the results are stale, which is tested first.
void MainWindow::updateSolidPortFlowState()
{
    if (!solidPages || !solidPages->solidPortFlowPanel || solidPortFlowInstant < 0)
        return;
    CfdPanel* panel = solidPages->solidPortFlowPanel;
    if (!hasResult || lastResult.summary.engineType != EngineType::Solid) {
        solidPortFlowInstant = -1;
        panel->clearFlow(QStringLiteral("Pick an instant above, then solve the port flow."));
    } else if (resultsStale) {
        panel->setStale(true, QStringLiteral("An input changed after the motor was solved. Solve the motor, then the port flow."));
    } else if (solidPages->solidInstantSlider->value() == solidPortFlowInstant) {
        panel->setStale(false, QString());
    } else {
        panel->setStale(true, QStringLiteral("This flow is of another burn instant. Solve the port flow at this one."));
    }
}

} // namespace thlm
