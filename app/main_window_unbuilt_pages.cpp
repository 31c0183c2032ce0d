// What the page groups that are not in this build do for the shell: nothing where they only show
// something, the least that keeps the shell's paths whole where they compute something. A page
// group that lands deletes its section here and defines these methods in its own
// pages/<group>/main_window_*.cpp (the linker names any it forgot).
#include "app/main_window.h"

#include "app/flight_texts.h"
#include "engine/engine_solve.h"
#include "motors/hybrid/hybrid_motor_solve.h"
#include "motors/solid/solid_motor_solve.h"
#include "project/solve_key.h"
#include "project/vehicle_flight_result.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QLabel>
#include <QTabWidget>
#include <QUuid>

#include <stdexcept>

namespace thlm {

// ---- Solid motor pages (pages/solid) -----------------------------------------------------------
void MainWindow::applySolidToUi() {}
void MainWindow::readSolidFromUi() {}
void MainWindow::updateSolidResultsUi() {}
void MainWindow::updateSolidOverview() {}
void MainWindow::updateSolidPortFlowState() {}
void MainWindow::rememberPreviousSolve() {}
void MainWindow::showMotorSolveState() {}

void MainWindow::solveSolidCase()
{
    if (project.projectPurpose == ProjectPurpose::VehicleFlight) {
        solveVehicleFlightCase();
        return;
    }
    lastSolveKey.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lastResult = solveSolidMotor(project);
    flyProject(project, lastResult);
    QApplication::restoreOverrideCursor();
    ++motorSolveCount;
    solvedProject = project;
    hasResult = true;
    clearResultsStale();
    lastSolveKey = solveKeyText(solvedProject);
    updateSolidResultsUi();
    updateSolidOverview();
    setStatus(lastResult.summary.convergence.converged ? QStringLiteral("Solved the solid motor at ") + clockStamp()
                                   : QStringLiteral("The solid motor did not solve (see Review)."));
    noteKeptResultsAfterSolve();
    updateStateRow();
}

// ---- Hybrid motor pages (pages/hybrid) ---------------------------------------------------------
void MainWindow::applyHybridToUi() {}
void MainWindow::readHybridFromUi() {}
void MainWindow::updateHybridResultsUi() {}

void MainWindow::solveHybridCase()
{
    lastSolveKey.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lastResult = solveHybridMotor(project);
    flyProject(project, lastResult);
    QApplication::restoreOverrideCursor();
    ++motorSolveCount;
    solvedProject = project;
    hasResult = true;
    clearResultsStale();
    lastSolveKey = solveKeyText(solvedProject);
    updateHybridResultsUi();
    setStatus(lastResult.summary.convergence.converged ? QStringLiteral("Solved the hybrid motor at ") + clockStamp()
                                   : QStringLiteral("The hybrid motor did not solve (see Review)."));
    noteKeptResultsAfterSolve();
    updateStateRow();
}

// ---- Flight pages (pages/flight) ---------------------------------------------------------------
void MainWindow::applyFlightToUi() {}
void MainWindow::readFlightFromUi() {}
void MainWindow::readFlightInputs(FlightInputs&) const {}
void MainWindow::updateFlightResultsUi() {}
void MainWindow::syncFlightModeUi() {}
QString MainWindow::flightFliesText() const { return QString(); }
// Without the vehicle builder no vehicle can be laid out: the vehicle stays as it is.
void MainWindow::layOutVehicleFromUi() {}

void MainWindow::useMotorFile(const MotorFileData& file, bool sustainer)
{
    readFlightFromUi();
    if (sustainer) {
        project.flight.stage2.motor = file;
    } else {
        project.flight.motorFile = file;
        project.flight.motorSource = FlightMotorSource::File;
    }
    applyFlightToUi();
    markCaseDirty();
    markResultsStale();
}

void MainWindow::showVehicleStudio()
{
    showMainSection(QStringLiteral("Flight"), -1);
    if (flightTabs)
        for (int i = 0; i < flightTabs->count(); ++i)
            if (flightTabs->tabText(i) == QLatin1String("Vehicle Studio"))
                flightTabs->setCurrentIndex(i);
}

// ---- Flowfield Studio, diagnostics and the vehicle flow pages ---------------------------------
void MainWindow::updateFlowfieldUi() {}
void MainWindow::markFlowResultsStale() {}
void MainWindow::clearVehicleFlowResults() {}

// ---- Kept results and Compare (pages/compare) --------------------------------------------------
void MainWindow::updateKeepButtons() {}

void MainWindow::noteKeptResultsAfterSolve()
{
    if (!project.keptResults.isEmpty() && statusLabel)
        statusLabel->setText(statusLabel->text() + QStringLiteral(" Compare with a kept result on the Compare tab."));
}

bool MainWindow::keepPresentResult(const QString& name, QString* message)
{
    if (!hasResult || resultsStale) {
        if (message)
            *message = QStringLiteral("Solve first: only a present, current result can be kept.");
        return false;
    }
    KeptResult kept;
    kept.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    kept.name = name;
    kept.keptAtUtc = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    kept.engineType = solvedProject.projectPurpose == ProjectPurpose::VehicleFlight
                          ? QStringLiteral("vehicle_flight")
                          : (solvedProject.engineType == EngineType::Hybrid ? QStringLiteral("hybrid")
                                                                            : QStringLiteral("solid"));
    kept.solveKey = solveKeyHash(solvedProject);
    project.keptResults.append(kept);
    presentKeptResultId = kept.id;
    projectModified = true;
    updateWindowTitle();
    if (message)
        *message = QStringLiteral("Kept \"%1\".").arg(name);
    return true;
}

} // namespace thlm
