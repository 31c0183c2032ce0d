// Hosting of the Vehicle Studio page on the Flight tab: its hooks, taking a studio edit over into
// the project, bringing the studio in step with the project and the results, and the kept
// wind-tunnel solves. The studio's solve goes through the window's one 3-D solve path.
#include "app/window/main_window.h"

#include "aero3d/scene.h"
#include "aero3d/viewer/cfd_panel.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/kept_study_again.h"
#include "pages/flight/studio_flow_texts.h"
#include "project/flight_inputs.h"
#include "project/units.h"
#include "studio/kept_study.h"
#include "studio/vehicle_studio.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QTabWidget>

#include <memory>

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

// The studio's wind-tunnel conditions and the vehicle CFD card's hold one Mach number, angle and
// model: a change on either side is copied to the other. The card's first model, the axisymmetric
// body flow, has no studio model and is kept when the studio's model changes. The flag, shared by
// the two copies, stops the loop that each copy's own change signals would start.
void linkStudioConditionsToCard(MainWindow& window, studio::VehicleStudio& page)
{
    FlightPages& f = *window.flightPages;
    QDoubleSpinBox* mach = f.aeroMachSpin;
    QDoubleSpinBox* angle = f.aeroAngleSpin;
    QComboBox* model = f.aeroModelCombo;
    if (!mach || !angle || !model)
        return;
    auto syncing = std::make_shared<bool>(false);
    const auto cardToStudio = [&window, &page, mach, angle, model, syncing] {
        if (*syncing)
            return;
        *syncing = true;
        studio::TunnelRequest request = page.tunnelRequest();
        request.mach = mach->value();
        request.alphaDeg = angle->value();
        if (model->currentIndex() >= 1)
            request.model = model->currentIndex() - 1;
        page.setTunnelRequest(request);
        *syncing = false;
        window.updateStateRow();
    };
    page.onTunnelRequestChanged = [&window, mach, angle, model, syncing](const studio::TunnelRequest& request) {
        if (*syncing)
            return;
        *syncing = true;
        mach->setValue(request.mach);
        angle->setValue(request.alphaDeg);
        if (model->currentIndex() >= 1)
            model->setCurrentIndex(request.model < 0 ? 1 : request.model <= 1 ? request.model + 1 : 3);
        *syncing = false;
        window.updateStateRow();
    };
    QObject::connect(mach, &QDoubleSpinBox::valueChanged, &page, cardToStudio);
    QObject::connect(angle, &QDoubleSpinBox::valueChanged, &page, cardToStudio);
    QObject::connect(model, &QComboBox::currentIndexChanged, &page, cardToStudio);
    page.onTunnelRequestChanged(page.tunnelRequest());
}

}  // namespace

QWidget* MainWindow::buildVehicleStudioPage()
{
    FlightPages& f = *flightPages;
    auto* page = new studio::VehicleStudio;
    f.studio = page;
    f.studioPage = page;
    page->onEdit = [this](const ProjectData& edited, const QString& text) { applyStudioEdit(edited, text); };
    page->onSolveFlow = [this](const studio::TunnelRequest& request) { solveStudioFlow(request); };
    // Refusals reach the status line and the page's flow card alike.
    const auto report = [this](const QString& text, bool problem) {
        setStatus(text);
        if (flightPages->studio)
            flightPages->studio->setSolveStatus(text, problem);
    };
    page->onRestoreStudy = [this, report](int index) {
        QString reason;
        if (!restoreStudioStudy(index, &reason) && !reason.isEmpty())
            report(QStringLiteral("Not put back: ") + reason, true);
    };
    page->onSolveStudyAgain = [this, report](int index) {
        QString reason;
        // A cancelled solve has said so on the page already.
        if (!solveStudioStudyAgain(index, &reason) && !reason.isEmpty()
            && reason != QLatin1String("cancelled."))
            report(QStringLiteral("Not solved again: ") + reason, true);
    };
    page->onKeepFlow = [this, report]() {
        QString reason;
        if (keepStudioStudy(&reason, QString()))
            report(QStringLiteral("Kept in the project: the solve's conditions, convergence and coefficients. Save the "
                                  "project to keep them on disk."),
                   false);
        else
            report(QStringLiteral("Not kept: ") + reason, true);
    };
    page->onCompareStudies = [this]() { showCompare(1); };
    // The mesh check meshes what the solve would: the vehicle CFD card's settings.
    page->meshSettingsFor = [this](bool viscous) {
        return flightPages && flightPages->cfdPanel ? flightPages->cfdPanel->meshSettings3d(viscous)
                                                    : aero3d::MeshSettings{};
    };
    if (f.aeroCard)
        page->setAdvancedSetup(f.aeroCard);
    linkStudioConditionsToCard(*this, *page);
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
    // What the Flight page shows and has not been read yet goes into the project first, so that
    // putting the edited vehicle on the page loses none of it.
    readFlightFromUi();
    project.flight.vehicle = edited.flight.vehicle;
    project.flight.stage2.sustainerBodySections = edited.flight.stage2.sustainerBodySections;
    applyFlightToUi();
    // The vehicle as the page reads it back, after its own unit conversions.
    FlightInputs shown = project.flight;
    readFlightInputs(shown);
    project.flight.vehicle = shown.vehicle;
    project.flight.stage2.sustainerBodySections = shown.stage2.sustainerBodySections;
    f.studio->settleVehicle(project.flight.vehicle, project.flight.stage2.sustainerBodySections);
    f.applyingStudioEdit = false;
    updateVehicleView();
    markCaseDirty();
    // Back at the inputs of the result held (an undo to the solved design): the results, the
    // flows solved with them included, are current again.
    if (!restoreResultsIfInputsMatch())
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
                          solved ? QStringLiteral("Solved: margin at lift-off %1 cal, centre of gravity at %2")
                                       .arg(v.margin_liftoff_cal, 0, 'f', 2)
                                       .arg(formatLengthWithUnits(v.cg_liftoff_m))
                                 : QString());
    // The flow shown keeps its numbers; its mark says whether they still belong to the inputs.
    if (f.flows.body3dResult) {
        if (resultsStale)
            f.studio->setFlowStale(true, QStringLiteral("An input has changed since this flow was solved."));
        else if (body3dKey() == f.flows.body3dSolvedKey)
            f.studio->setFlowStale(false, QString());
        else
            f.studio->setFlowStale(true, QStringLiteral("The vehicle, the site or the centre of gravity has changed since "
                                                        "this flow was solved."));
    } else if (f.studio->showsFlow()) {
        f.studio->clearFlow();
    }
}

void MainWindow::solveStudioFlow(const studio::TunnelRequest& request)
{
    // The studio's solve is one of the window's vehicle flow solves: one guard, one solve path.
    FlowSolveGuard guard(*this, QStringLiteral("a 3-D flow solve"));
    if (!guard.held)
        return;
    FlightPages& f = *flightPages;
    if (!f.studio || !f.aeroMachSpin || !f.aeroModelCombo)
        return;
    Body3dRequest body;
    body.mach = request.mach;
    body.alphaDeg = request.alphaDeg;
    body.model = request.model == 1 || request.model == 2 ? request.model : 0;
    // A flow needs the motor and the flight it belongs to: without a fresh solve of them, they are
    // solved first, as the Flight page's Solve does.
    if (!hasResult || resultsStale) {
        showFlowSolveProgress(QStringLiteral("Solving the motor and the flight"));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        nestedMotorSolveAllowed = true;
        solveFromFlightPage();
        nestedMotorSolveAllowed = false;
        showVehicleStudio();
        if (!hasResult || resultsStale) {
            if (f.studio)
                f.studio->setSolveStatus(QStringLiteral("Not solved: the motor and the flight must solve first."), true);
            setStatus(QStringLiteral("The flow was not solved: the motor and the flight must solve first."));
            return;
        }
    }
    QString error;
    if (!solveBody3dAt(body, nullptr, -1, true, error) && !error.isEmpty() && error != QLatin1String("cancelled."))
        setStatus(QStringLiteral("The flow was not solved: ") + error);
}

void MainWindow::showStudioFlow()
{
    FlightPages& f = *flightPages;
    VehicleFlowResults& held = f.flows;
    if (!f.studio || !held.body3dResult || !held.body3dMesh)
        return;
    const bool settingsBelong = held.body3dSettingsResult == held.body3dResult;
    StudioFlowFacts facts;
    facts.request = held.body3dRequest;
    facts.cells = static_cast<long long>(held.body3dMesh->cells.size());
    facts.sting = held.body3dMesh->sting;
    facts.momentReferenceM =
        settingsBelong ? held.body3dFlowSettings.momentReferenceXM : lastResult.flight.vehicle.cg_liftoff_m;
    if (held.body3dHistoryResult == held.body3dResult)
        facts.history = held.body3dHistory;
    if (settingsBelong)
        facts.tolerance = held.body3dFlowSettings.tolerance;
    f.studio->setFlow(std::make_shared<const aero3d::Scene>(held.body3dMesh, *held.body3dResult),
                      studioTunnelResult(*held.body3dResult, facts));
    syncStudioFromResults();
    updateStateRow();
}

void MainWindow::showStudioStudies()
{
    FlightPages& f = *flightPages;
    if (!f.studio || !f.studio->showsProject())
        return;
    const QString present = vehicleShapeKey(f.studio->document().vehicle());
    QList<QString> lines;
    std::vector<bool> recreatable;
    for (const WindTunnelStudy& study : project.flight.windTunnelStudies) {
        lines << studio::keptStudyLine(study, present);
        recreatable.push_back(studio::keptStudyRecreatable(study));
    }
    f.studio->setSavedStudies(lines, recreatable);
}

bool MainWindow::restoreStudioStudy(int index, QString* reason)
{
    const auto refuse = [reason](const QString& text) {
        if (reason)
            *reason = text;
        return false;
    };
    FlightPages& f = *flightPages;
    const QList<WindTunnelStudy>& studies = project.flight.windTunnelStudies;
    if (!f.studio || index < 0 || index >= studies.size() || !f.studio->showsProject())
        return refuse(QStringLiteral("there is no such kept solve."));
    const WindTunnelStudy study = studies[index];
    if (!study.vehicleRecorded)
        return refuse(QStringLiteral("this record was kept without its vehicle."));
    if (f.studio->isSolving())
        return refuse(QStringLiteral("A flow is being solved: the vehicle cannot be edited until it ends."));
    if (!f.studio->replaceVehicle(study.vehicle, QStringLiteral("Vehicle put back from a kept solve")))
        return refuse(QStringLiteral("the present vehicle is already the recorded one."));
    // One undo step of the studio, and an edit of the project like any other.
    const studio::Document& document = f.studio->document();
    applyStudioEdit(document.project, document.lastMessage);
    syncStudioFromProject();
    f.studio->setTunnelRequest(studio::TunnelRequest{study.mach, study.alphaDeg, keptStudyModelIndex(study.model)});
    return true;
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
    // Laid out before anyone pictures it.
    QCoreApplication::sendPostedEvents(nullptr, 0);
}

} // namespace thlm
