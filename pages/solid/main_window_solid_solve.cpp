// The solid Solve command, the sizing from targets, the previous solve's curves and the
// solve-state chip.
#include "app/window/main_window.h"

#include "motors/solid/solid_motor_solve.h"
#include "motors/solid/solid_sizing.h"
#include "aero3d/viewer/cfd_panel.h"
#include "pages/solid/solid_pages.h"
#include "pages/solid/solid_sizing_text.h"
#include "pages/solid/solid_solve_texts.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>

namespace thlm {

void MainWindow::solveSolidCase()
{
    if (project.projectPurpose == ProjectPurpose::VehicleFlight) {
        solveVehicleFlightCase();
        return;
    }
    runMotorSolve(&solveSolidMotor);
    if (solidPortFlowInstant >= 0) {
        solidPortFlowInstant = -1;
        if (solidPages && solidPages->solidPortFlowPanel)
            solidPages->solidPortFlowPanel->clearFlow(
                QStringLiteral("The motor was solved again. Pick an instant above, then solve the port flow."));
    }
    keepMotorSolve();
    updateSolidResultsUi();
    updateFlightResultsUi();
    updateSolidOverview();
    presentMotorSolve(solidSolveStatusText(project, lastResult));
}

void MainWindow::rememberPreviousSolve()
{
    previousSolve = PreviousSolveCurves();
    if (!hasResult || solvedProject.engineType != project.engineType || !lastResult.summary.convergence.converged)
        return;
    const BurnCurve& c = lastResult.burn.curve;
    previousSolve.time = c.timeS;
    previousSolve.thrust = solvedProject.ambientPressurePa > 0.0 ? c.thrustAmbientN : c.thrustVacN;
    previousSolve.chamberPressure = c.chamberPressurePa;
    const FlightResult& flight = lastResult.flight;
    const FlightCurve& curve = flight.curve;
    if (!flight.solved || curve.time_s.empty())
        return;
    for (size_t i = 0; i < curve.time_s.size(); ++i) {
        if (i >= curve.altitude_m.size() || curve.time_s[i] > flight.apogee_time_s)
            break;
        previousSolve.flightTime.push_back(curve.time_s[i]);
        previousSolve.flightAltitude.push_back(curve.altitude_m[i]);
    }
}

void MainWindow::showMotorSolveState()
{
    if (!solveStatePill)
        return;
    const MotorSolveState state = motorSolveState(project, solvedProject, hasResult, lastResult);
    solveStatePill->setText(state.text);
    solveStatePill->setStyleSheet(themedPill(state.tone));
    solveStatePill->setToolTip(state.toolTip);
}

void MainWindow::sizeSolidFromTargets()
{
    if (!readProjectFromUiChecked(QStringLiteral("Size motor")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SolidSizingResult result = sizeSolidMotor(project);
    QApplication::restoreOverrideCursor();
    QLabel* label = solidPages->solidSizingLabel;
    label->setText(result.message);
    if (!result.ok) {
        setStatus(QStringLiteral("Sizing did not produce a motor. The reason is under the targets."));
        return;
    }
    project.solid = result.inputs;
    applySolidToUi();
    label->setText(solidSizingSummary(result));
    markCaseDirty();
    solveCase();
}

} // namespace thlm
