/*
 * Handles projects that fly a vehicle on a motor file instead of designing a motor. A new project
 * is set up first, then a motor is chosen, and a vehicle is laid out around it if that motor has a
 * curve. solveVehicleFlightCase then stores its result in the same members as a motor solve, so
 * the stale tracking and state row work unchanged. syncVehicleFlightUi fits tabs, sections and
 * export buttons to the project's purpose.
 */
#include "app/window/main_window.h"

#include "app/window/flight_texts.h"
#include "project/motor_file_data.h"
#include "project/vehicle_flight_result.h"
#include "ui/section_list.h"
#include "ui/shown_tabs.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace thlm {

// Replaces the current project without asking about unsaved work, so callers must have settled
// that first, as newVehicleProject does.
void MainWindow::startVehicleProject()
{
    ProjectData fresh;
    fresh.projectName = QStringLiteral("Vehicle project");
    fresh.engineType = EngineType::Solid;
    fresh.projectPurpose = ProjectPurpose::VehicleFlight;
    fresh.flight.motorSource = FlightMotorSource::File;
    project = fresh;
    // Dropped before clearResultsStale, which refreshes the button and the row: they must already
    // see that there is no result.
    hasResult = false;
    lastSolveKey.clear();
    clearResultsStale();
    currentFilePath.clear();
    noteProjectReplaced();
    applyProjectToUi();
    // Reset after the widgets are filled, so whatever that step may have marked does not leave a
    // new project looking modified.
    projectModified = false;
    clearRecoveryCopy();
    updateWindowTitle();
    clearResultPresentation();
    if (headerStatusLabel)
        headerStatusLabel->setText(QStringLiteral("Started a vehicle project at ") + clockStamp());
    showMotorSolveState();
    updateSolveButtonText();
    refreshInputWarnings();
    showMainSection(QStringLiteral("Flight"), -1);
    selectShownTab(flightTabs, QStringLiteral("Launch and recovery"));
    // Comes last because updateStateRow, reached through updateSolveButtonText, may write its own
    // notice to the status line.
    setStatus(QStringLiteral("New vehicle project: no motor is designed. Choose a motor file (Browse commercial motors "
                             "or Import .eng or .rse)."));
}

void MainWindow::newVehicleProject()
{
    if (!maybeSaveBeforeClose())
        return;
    startVehicleProjectWithMotorChooser();
}

void MainWindow::startVehicleProjectWithMotorChooser()
{
    startVehicleProject();
    browseCommercialMotorsFromUi(false);
    afterVehicleMotorChosen();
}

// Continues after the chooser whether or not a motor was picked: the test is the curve in the
// project's motor file, so a cancelled choice ends with a hint and no layout.
void MainWindow::afterVehicleMotorChosen()
{
    if (!motorFileHasCurve(project.flight.motorFile)) {
        updateStateRow();
        setStatus(QStringLiteral("New vehicle flight project, no motor chosen: choose one on Flight > Launch and recovery "
                                 "(Browse commercial motors or Import .eng or .rse)."));
        return;
    }
    layOutVehicleFromUi();
    const QString name = motorFileDisplayName(project.flight.motorFile);
    showVehicleStudio();
    updateStateRow();
    // Checks the outcome rather than assuming it, since the layout can leave the vehicle empty for
    // the chosen motor.
    if (vehicleIsEmpty(project.flight.vehicle))
        setStatus(QStringLiteral("%1 chosen; no vehicle could be laid out around it (see Launch and recovery).").arg(name));
    else
        setStatus(QStringLiteral("A vehicle was laid out around %1. Edit it in Vehicle Studio, set Launch and recovery, "
                                 "then Solve flight.")
                      .arg(name));
}

void MainWindow::solveVehicleFlightCase()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Must run before lastResult is overwritten, while the previous solve is still there to
    // remember.
    rememberPreviousSolve();
    lastResult = vehicleFlightResult(project);
    // engineSolveOutcome compares this counter with its value before the step to tell whether a
    // result was stored.
    ++solveCount;
    flyProject(project, lastResult);
    QApplication::restoreOverrideCursor();
    if (solidPortFlowInstant >= 0)
        solidPortFlowInstant = -1;
    hasResult = true;
    // Together with the emptied lastSolveKey this sets up restoreResultsIfInputsMatch: with no
    // stored key, it builds the solved key from this copy.
    solvedProject = project;
    resultsStale = false;
    lastSolveKey.clear();
    if (reviewStaleBanner)
        reviewStaleBanner->hide();
    updateExportButtonsForStale();
    updateSolidResultsUi();
    updateFlightResultsUi();
    updateSolidOverview();
    updateFlowfieldUi();
    showMotorSolveState();
    updateSolveButtonText();

    const MotorFileData& file = project.flight.motorFile;
    const FlightResult& flight = lastResult.flight;
    // The motor file is checked before the flight, so a missing or faulty file is named as the
    // cause even if the flight reports errors of its own.
    if (!motorFileHasCurve(file) || !motorFileProblems(file).isEmpty()) {
        setStatus(QStringLiteral("Flight not solved: choose a motor file (Flight > Launch and recovery)."));
    } else if (flight.attempted && flight.solved) {
        setStatus(QStringLiteral("Flight on the motor file %1 solved: apogee %2.")
                      .arg(motorFileDisplayName(file), apogeeText(flight.apogee_m)));
    } else {
        // The first error is preferred, then the termination reason of an attempted flight; the
        // default text remains when neither applies.
        QString reason = QStringLiteral("no vehicle is defined");
        if (!flight.errors.isEmpty())
            reason = flight.errors.first();
        else if (flight.attempted)
            reason = QString(flight.termination_reason).replace(QLatin1Char('_'), QLatin1Char(' '));
        setStatus(QStringLiteral("Flight not solved: %1.").arg(reason));
    }
    noteKeptResultsAfterSolve();
    showMainSection(QStringLiteral("Flight"), -1);
}

void MainWindow::syncVehicleFlightUi()
{
    const bool v = project.projectPurpose == ProjectPurpose::VehicleFlight;
    if (mainTabs) {
        // Qt puts a shown neighbour in front as soon as it hides the page there, so the page the
        // user was on is the one to ask about.
        const int pageBefore = mainTabs->currentIndex();
        // A vehicle project shows exactly Define, Flight and Compare. Otherwise only Home, Review
        // and Motor CFD are shown again, and every other tab keeps its present state, since its
        // visibility may be decided elsewhere.
        for (int i = 0; i < mainTabs->count(); ++i) {
            const QString title = mainTabs->tabText(i);
            if (v)
                setTabShown(mainTabs, i, title == QLatin1String("Define") || title == QLatin1String("Flight") ||
                                             title == QLatin1String("Compare"));
            else if (title == QLatin1String("Home") || title == QLatin1String("Review") ||
                     title == QLatin1String("Motor CFD"))
                setTabShown(mainTabs, i, true);
        }
        // If the user was on Review, which has just been hidden, Flight is selected; if they were
        // on Compare, this step leaves the selection alone.
        if (v && !tabIsShown(mainTabs, pageBefore))
            selectShownTab(mainTabs, QStringLiteral("Flight"));
    }
    if (defineSectionList) {
        // Starts at 1 because row 0 stays available in both kinds of project, which is also why it
        // can be selected below.
        for (int row = 1; row < defineSectionList->count(); ++row)
            setSectionShown(defineSectionList, defineTabs, row, !v);
        if (v) {
            defineSectionList->setCurrentRow(0);
            if (defineTabs)
                defineTabs->setCurrentIndex(0);
        }
    }
    if (v && defineMotorCard)
        defineMotorCard->hide();
    const QString tooltip = v ? QStringLiteral("This export describes a designed motor; this project has none (a vehicle "
                                               "flown on a motor file). Vehicle drawings are on Flight > Launch and recovery.")
                              : QString();
    for (QPushButton* button : {exportPdfButton, exportDxfButton, exportPngsButton}) {
        if (!button)
            continue;
        button->setEnabled(!v);
        button->setToolTip(tooltip);
    }
    if (homeStartCommercialButton)
        homeStartCommercialButton->setVisible(true);
    showMotorSolveState();
    updateSolveButtonText();
}

// Sets a 1.5 m rail and a 0.9 m parachute with a drag coefficient of 1.5. The page is read first
// so that its other entries survive when the project is written back.
void MainWindow::applyExampleLaunchAndRecovery()
{
    readFlightFromUi();
    project.flight.railLengthM = 1.5;
    project.flight.parachuteDiameterM = 0.9;
    project.flight.parachuteDragCoefficient = 1.5;
    applyFlightToUi();
    // Marked explicitly, because fields filled by code do not emit textEdited and the watchers
    // would miss the change.
    markCaseDirty();
    markResultsStale();
}

// Follows the same path as a chosen motor but takes the file directly, so no chooser has to be
// answered.
void MainWindow::testUseMotorFileAndLayOut(const MotorFileData& file)
{
    useMotorFile(file, false);
    afterVehicleMotorChosen();
}

} // namespace thlm
