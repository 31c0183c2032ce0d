// The steps every motor Solve shares, whatever the motor: solving and flying under a wait cursor,
// keeping the result with the inputs it came from, and bringing the user to it.
#include "app/window/main_window.h"

#include "flight/flight_solve.h"
#include "project/units.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QTabWidget>

namespace thlm {

void MainWindow::runMotorSolve(EngineSolveResult (*solveMotor)(const ProjectData&))
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rememberPreviousSolve();
    lastResult = solveMotor(project);
    ++motorSolveCount;
    ++solveCount;
    solveFlight(project, lastResult);
    QApplication::restoreOverrideCursor();
}

void MainWindow::keepMotorSolve()
{
    hasResult = true;
    solvedProject = project;
    resultsStale = false;
    lastSolveKey.clear();
    if (reviewStaleBanner)
        reviewStaleBanner->hide();
    updateExportButtonsForStale();
}

void MainWindow::presentMotorSolve(const QString& motorStatus)
{
    // The header says what the last action was: this solve, not the open before it.
    if (headerStatusLabel)
        headerStatusLabel->setText((lastResult.summary.convergence.converged ? QStringLiteral("Solved at ")
                                                                              : QStringLiteral("Solve did not complete at ")) +
                                   clockStamp());
    updateFlowfieldUi();
    showMotorSolveState();
    updateSolveButtonText();
    // A flight on a motor file is what the user asked to see; otherwise the motor's own results.
    const bool fileFlight = project.flight.motorSource == FlightMotorSource::File && lastResult.flight.attempted;
    setStatus(fileFlight ? motorFileFlightStatus() : motorStatus);
    noteKeptResultsAfterSolve();
    if (mainTabs) {
        const QString tab = fileFlight ? QStringLiteral("Flight") : QStringLiteral("Review");
        for (int i = 0; i < mainTabs->count(); ++i)
            if (mainTabs->tabText(i) == tab) {
                mainTabs->setCurrentIndex(i);
                break;
            }
    }
    updateStateRow();
}

} // namespace thlm
