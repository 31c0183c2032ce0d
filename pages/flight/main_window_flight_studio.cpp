// Hosting of the Vehicle Studio page on the Flight tab: its hooks, taking a studio edit over into
// the project, bringing the studio in step with the project and the results, and the kept
// wind-tunnel solves. The studio's solve goes through the window's one 3-D solve path.
#include "app/window/main_window.h"

#include "platform/physical_memory.h"
#include "pages/flight/flight_pages.h"
#include "project/flight_inputs.h"
#include "studio/kept_study.h"
#include "studio/vehicle_studio.h"

#include <QComboBox>
#include <QTabWidget>

namespace thlm {

namespace {

const QString kLiquidText = QStringLiteral("Vehicle Studio is for solid and hybrid projects: a liquid engine has no "
                                           "vehicle here.");
const QString kQuickText = QStringLiteral(
    "This flight flies three numbers (mass, diameter and drag coefficient), not a vehicle built from parts.\n"
    "Choose \"Built from parts\" on Launch and recovery to edit the vehicle here.");
const QString kEmptyText = QStringLiteral(
    "No vehicle yet.\nLay one out around the motor on Launch and recovery (Lay out around motor), or enter its nose "
    "and a body section under Vehicle parts as a table there; it can then be edited here.");

}  // namespace

QWidget* MainWindow::buildVehicleStudioPage()
{
    FlightPages& f = *flightPages;
    auto* page = new studio::VehicleStudio;
    f.studio = page;
    f.studioPage = page;
    page->onEdited = [this](const ProjectData& edited, const QString& text) { applyStudioEdit(edited, text); };
    page->onSolve = [this](const studio::TunnelRequest& request) { solveStudioFlow(request); };
    page->onRestoreStudy = [this](int index) {
        QString reason;
        if (!restoreStudioStudy(index, &reason) && !reason.isEmpty() && flightPages->studio)
            flightPages->studio->setSolveStatus(QStringLiteral("Not put back: ") + reason, true);
    };
    page->onSolveStudyAgain = [this](int index) {
        QString reason;
        if (!solveStudioStudyAgain(index, &reason) && !reason.isEmpty() && flightPages->studio)
            flightPages->studio->setSolveStatus(QStringLiteral("Not solved again: ") + reason, true);
    };
    page->onKeepStudy = [this]() {
        QString reason;
        if (keepStudioStudy(&reason, QString()))
            flightPages->studio->setSolveStatus(QStringLiteral("Kept in the project."), false);
        else if (flightPages->studio)
            flightPages->studio->setSolveStatus(QStringLiteral("Not kept: ") + reason, true);
    };
    page->onCompare = [this]() { showCompare(1); };
    page->meshSettings = [](bool /*viscous*/) { return studio::defaultTunnelMeshSettings(); };
    if (f.aeroCard)
        page->setAdvancedSetup(f.aeroCard);
    return page;
}

studio::VehicleStudio* MainWindow::testStudio() const
{
    return flightPages ? flightPages->studio : nullptr;
}

void MainWindow::applyStudioEdit(const ProjectData& edited, const QString& text)
{
    FlightPages& f = *flightPages;
    if (f.applyingStudioEdit || !f.studio)
        return;
    f.applyingStudioEdit = true;
    project.flight.vehicle = edited.flight.vehicle;
    project.flight.stage2.sustainerBodySections = edited.flight.stage2.sustainerBodySections;
    applyFlightToUi();
    readFlightInputs(project.flight);
    f.studio->settleVehicle(project.flight.vehicle, project.flight.stage2.sustainerBodySections);
    f.applyingStudioEdit = false;
    updateVehicleView();
    markCaseDirty();
    markResultsStale();
    showStudioStudies();
    updateStateRow();
    if (!text.isEmpty())
        setStatus(text);
}

void MainWindow::syncStudioFromProject()
{
    FlightPages& f = *flightPages;
    if (!f.studio || f.applyingStudioEdit)
        return;
    FlightInputs shown = project.flight;
    readFlightInputs(shown);
    const bool built = !f.vehicleModeCombo || f.vehicleModeCombo->currentData().toString() == QLatin1String("built");
    if (project.engineType == EngineType::Liquid) {
        f.studio->setUnavailable(kLiquidText);
    } else if (!built) {
        f.studio->setUnavailable(kQuickText);
    } else if (vehicleIsEmpty(shown.vehicle)) {
        f.studio->setUnavailable(kEmptyText);
    } else {
        ProjectData current = project;
        current.flight = shown;
        const bool keepHistory = f.studioGeneration == projectGeneration && f.studio->showsProject();
        f.studio->setProject(current, keepHistory);
        f.studioGeneration = projectGeneration;
    }
    f.studio->setFlightFliesText(flightFliesText());
    showStudioStudies();
    syncStudioFromResults();
}

void MainWindow::syncStudioFromResults()
{
    FlightPages& f = *flightPages;
    if (!f.studio || !f.studio->showsProject())
        return;
    const VehicleResult& v = lastResult.flight.vehicle;
    const bool solved = hasResult && !resultsStale && lastResult.flight.attempted && v.valid;
    f.studio->setAnalysis(solved, v.cg_liftoff_m, v.cp_station_m,
                          solved ? QStringLiteral("Stability margin %1 cal at lift-off").arg(v.margin_liftoff_cal, 0, 'f', 2)
                                 : QString());
}

void MainWindow::solveStudioFlow(const studio::TunnelRequest& request)
{
    FlightPages& f = *flightPages;
    if (!f.studio)
        return;
    // The studio's solve is one of the window's vehicle flow solves: one guard, one solve path.
    FlowSolveGuard guard(*this, QStringLiteral("a 3-D flow solve"));
    if (!guard.held)
        return;
    Body3dRequest body;
    body.mach = request.mach;
    body.alphaDeg = request.alphaDeg;
    body.model = request.model == 1 || request.model == 2 ? request.model : 0;
    QString error;
    if (!solveBody3dAt(body, nullptr, -1, true, error) && !error.isEmpty() && error != QLatin1String("cancelled."))
        setStatus(QStringLiteral("The flow was not solved: ") + error);
}

void MainWindow::showStudioStudies()
{
    FlightPages& f = *flightPages;
    if (!f.studio)
        return;
    QList<QString> lines;
    std::vector<bool> restorable;
    for (const WindTunnelStudy& study : project.flight.windTunnelStudies) {
        lines << studio::keptStudyLine(study);
        restorable.push_back(studio::keptStudyRecreatable(study));
    }
    f.studio->setSavedStudies(lines, restorable);
}

bool MainWindow::restoreStudioStudy(int index, QString* reason)
{
    FlightPages& f = *flightPages;
    const QList<WindTunnelStudy>& studies = project.flight.windTunnelStudies;
    if (!f.studio || index < 0 || index >= studies.size()) {
        if (reason)
            *reason = QStringLiteral("that kept solve is no longer in the project.");
        return false;
    }
    const WindTunnelStudy& study = studies[index];
    if (!studio::keptStudyRecreatable(study)) {
        if (reason)
            *reason = QStringLiteral("this kept solve did not record its vehicle.");
        return false;
    }
    if (f.studio->isSolving()) {
        if (reason)
            *reason = QStringLiteral("a flow solve is running: wait for it to end.");
        return false;
    }
    f.studio->replaceVehicle(study.vehicle, QStringLiteral("Put back the vehicle of a kept solve"));
    studio::TunnelRequest request;
    request.mach = study.mach;
    request.alphaDeg = study.alphaDeg;
    request.model = study.model == QLatin1String("laminar") ? 1 : study.model == QLatin1String("turbulent") ? 2 : 0;
    f.studio->setTunnelRequest(request);
    return true;
}

bool MainWindow::solveStudioStudyAgain(int index, QString* reason)
{
    const QList<WindTunnelStudy>& studies = project.flight.windTunnelStudies;
    if (index < 0 || index >= studies.size()) {
        if (reason)
            *reason = QStringLiteral("that kept solve is no longer in the project.");
        return false;
    }
    // A project file may carry any counts: they are checked before anything is meshed.
    const QString problem = studio::keptStudySolveProblem(studies[index], physicalMemoryBytes());
    if (reason)
        *reason = problem.isEmpty() ? studio::tunnelSolverNeedsText() : problem;
    return false;
}

void MainWindow::showVehicleStudio()
{
    showMainSection(QStringLiteral("Flight"), -1);
    for (int i = 0; flightTabs && i < flightTabs->count(); ++i)
        if (flightTabs->tabText(i) == QLatin1String("Vehicle Studio"))
            flightTabs->setCurrentIndex(i);
    syncStudioFromProject();
}

void MainWindow::showStudioAdvancedSetup()
{
    showVehicleStudio();
    if (flightPages->studio)
        flightPages->studio->setMode(studio::VehicleStudio::AdvancedSetup);
}

} // namespace thlm
