// The hybrid Solve command: solve and fly the motor, keep the result with the inputs it came from,
// refresh every page that shows it and bring the user to it.
#include "app/main_window.h"

#include "flight/flight_solve.h"
#include "motors/hybrid/hybrid_motor_solve.h"
#include "pages/hybrid/hybrid_review_texts.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QTabWidget>

namespace thlm {

void MainWindow::solveHybridCase()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rememberPreviousSolve();
    lastResult = solveHybridMotor(project);
    ++motorSolveCount;
    ++solveCount;
    solveFlight(project, lastResult);
    QApplication::restoreOverrideCursor();
    hasResult = true;
    solvedProject = project;
    resultsStale = false;
    lastSolveKey.clear();
    if (reviewStaleBanner)
        reviewStaleBanner->hide();
    updateExportButtonsForStale();
    updateHybridResultsUi();
    updateFlightResultsUi();
    updateHybridOverview();
    updateFlowfieldUi();
    showMotorSolveState();
    updateSolveButtonText();
    const bool fileFlight = project.flight.motorSource == FlightMotorSource::File && lastResult.flight.attempted;
    setStatus(fileFlight ? motorFileFlightStatus() : hybridSolveStatusText(project, lastResult));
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
