// The flow pictures of the Flight section's documentation capture, drawn as a user sees them: the
// body flow on the Aerodynamics card, the CFD panel and its 3-D view after the controls a user
// would touch, the frames the video commands draw, the two run dialogs, the flow with the motor's
// jet and the sweep's table charts. The 3-D solves
// run here on the GUI thread on the capture's small mesh with short iteration limits, so that the
// capture stays a matter of seconds; the pictures show the flows as far as they got.
#include "app/window/main_window.h"

#include "aero3d/flight_instants.h"
#include "aero3d/flight_run.h"
#include "aero3d/flow_result.h"
#include "aero3d/scene.h"
#include "aero3d/scene_legend.h"
#include "aero3d/sweep.h"
#include "aero3d/video/flight_frame.h"
#include "aero3d/viewer/aero3d_view.h"
#include "aero3d/viewer/cfd_panel.h"
#include "aero3d/viewer/flow_view_bar.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flight/body3d_texts.h"
#include "pages/flight/capture_steps.h"
#include "pages/flight/flight_capture_3d.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/flight_results_page.h"
#include "pages/flight/run_frame_status.h"
#include "pages/flight/vehicle_flow_results.h"
#include "platform/drawing_picture.h"
#include "project/units.h"
#include "ui/widget_picture.h"
#include "vehicle/atmosphere.h"
#include "vehicle/vehicle_build.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace thlm {

namespace {

// Iteration limits of the capture's runs, jet (each of its two orders) and sweep on its small mesh:
// the runs and the jet take their shape without converging; most sweep points converge, so the
// table charts have points.
constexpr int kCaptureRunIterations = 150;
constexpr int kCaptureJetIterations = 300;
constexpr int kCaptureSweepIterations = 300;

void deliverPostedEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, 0);
}

// The field chooser a user sees: the panel's list, or its 3-D view bar's while the 3-D view is
// shown (the view then follows its bar, not the hidden list).
QComboBox* shownFieldChooser(CfdPanel& panel)
{
    if (panel.view3d() && !panel.view3d()->isHidden() && panel.flowViewBar())
        return panel.flowViewBar()->fieldChooser();
    return panel.fieldChooser();
}

void selectField(CfdPanel& panel, int fieldData)
{
    if (QComboBox* fields = shownFieldChooser(panel)) {
        const int index = fields->findData(fieldData);
        if (index >= 0)
            fields->setCurrentIndex(index);
    }
}

// The panel list's first field (the Mach number), wherever it is chosen.
void selectFirstField(CfdPanel& panel)
{
    if (QComboBox* fields = panel.fieldChooser(); fields && fields->count() > 0)
        selectField(panel, fields->itemData(0).toInt());
}

// The first combo box under the panel that offers the text, picked as a user picks it.
void selectComboText(CfdPanel& panel, const QString& text)
{
    for (QComboBox* combo : panel.findChildren<QComboBox*>()) {
        const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0)
            continue;
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
        return;
    }
}

void setBoxes(CfdPanel& panel, const QString& text, bool checked, bool lastOnly = false)
{
    QCheckBox* last = nullptr;
    for (QCheckBox* box : panel.findChildren<QCheckBox*>())
        if (box->text() == text) {
            last = box;
            if (!lastOnly)
                box->setChecked(checked);
        }
    if (lastOnly && last)
        last->setChecked(checked);
}

void setToolButtons(CfdPanel& panel, const QString& text, bool checked)
{
    for (QToolButton* button : panel.findChildren<QToolButton*>())
        if (button->text() == text)
            button->setChecked(checked);
}

// The card that holds the panel, laid out afresh first: when the 3-D view swaps in for the 2-D
// picture or the summary grows, the panel's place is only settled by the next layout passes, up
// to the window (a scroll area sizes its page on a posted request), so they run before the grab.
void savePanel(CfdPanel& panel, CaptureRun& run, const QString& name)
{
    QWidget* holder = panel.parentWidget() ? panel.parentWidget() : &panel;
    for (int pass = 0; pass < 2; ++pass) {
        deliverPostedEvents();
        for (QWidget* w = &panel; w; w = w->parentWidget())
            if (QLayout* layout = w->layout()) {
                layout->invalidate();
                layout->activate();
            }
    }
    deliverPostedEvents();
    QImage image = neededPicture(widgetPicture(*holder));
    if (panel.view2d() && !panel.view2d()->isHidden()) {
        // The 2-D picture may be a surface that a widget grab does not see: its own picture on top.
        FlowfieldView* view = panel.view2d();
        const QImage picture = neededPicture(view->snapshotImage(view->width(), view->height(), false));
        QPainter painter(&image);
        painter.drawImage(QRectF(view->mapTo(holder, QPoint(0, 0)), QSizeF(view->size())), picture);
    }
    run.save(image, name);
}

aero3d::ViewOptions viewOptionsOf(const CfdPanel& panel)
{
    return panel.view3d() ? panel.view3d()->options() : aero3d::ViewOptions{};
}

void captureFlow3dPictures(MainWindow& w, CaptureRun& run)
{
    if (!w.flightPages || !w.flightPages->cfdPanel || !w.flightPages->flows.body3dMesh ||
        !w.flightPages->flows.body3dResult)
        return;
    FlightPages& f = *w.flightPages;
    CfdPanel& panel = *f.cfdPanel;
    VehicleFlowResults& held = f.flows;
    const std::shared_ptr<const aero3d::Mesh> mesh = held.body3dMesh;
    aero3d::FlowSettings settings = held.body3dFlowSettings;
    const bool si = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
    const FlightResult& flight = w.lastResult.flight;

    // The page the card is on (the studio's Advanced setup), as a user has it in front of them: a
    // hidden card is not laid out afresh when its 3-D view swaps in, and its loads table would lie
    // over the view's controls.
    w.showStudioAdvancedSetup();
    deliverPostedEvents();

    // The present solve in the 3-D view: pressure with the cross-section, then Mach, then a look
    // from the side along the wake over the free-stream page.
    w.showBody3d();
    selectField(panel, 15);
    panel.setShow3d(true);
    setBoxes(panel, QStringLiteral("Cross section"), true);
    savePanel(panel, run, QStringLiteral("_flight_cfd_3d_view.png"));
    selectFirstField(panel);
    savePanel(panel, run, QStringLiteral("_flight_cfd_3d_view_mach.png"));
    selectComboText(panel, QStringLiteral("Side-on, with the wake"));
    selectComboText(panel, QStringLiteral("Sheets wide"));
    setBoxes(panel, QStringLiteral("Free-stream page"), true, true);
    savePanel(panel, run, QStringLiteral("_flight_cfd_3d_look.png"));

    if (const std::shared_ptr<const aero3d::FlightRun> single = w.singleSolveRun())
        run.save(aero3d::renderFlightFrame(*single, 0, QSize(1080, 1920), viewOptionsOf(panel),
                                           aero3d::VideoOverlay::NoOverlay, si, true),
                 QStringLiteral("_flight_video_frame_nose_up.png"));
    setBoxes(panel, QStringLiteral("Free-stream page"), false, true);
    selectComboText(panel, QStringLiteral("Sheets near the body"));
    selectComboText(panel, QStringLiteral("Three-quarter"));
    deliverPostedEvents();

    // Through the flight: four instants from rail exit, each from the free stream.
    aero3d::FlowSettings runSettings = settings;
    runSettings.maxIterations = kCaptureRunIterations;
    aero3d::RunOptions options;
    const double start = flight.rail_exit_time_s > 0.0 ? flight.rail_exit_time_s : flight.liftoff_time_s;
    const std::vector<aero3d::FlightInstant> instants =
        aero3d::flightInstants(flight, w.solvedProject.flight.launchAltitudeM, 4, start, 1e9, 0.3);
    const aero3d::FlightRun through = aero3d::solveFlightRun(mesh, runSettings, instants, flight, {}, options);
    run.check(through.ok, QStringLiteral("the 3-D run through the flight: ") + through.message);
    if (through.ok) {
        held.flightRunSolvedKey = w.flightRunKey();
        panel.siUnits = si;
        auto shown = std::make_shared<const aero3d::FlightRun>(through);
        panel.setRun3d(shown);
        panel.setRunFrame(1);
        showRunFrameStatus(panel);
        savePanel(panel, run, QStringLiteral("_flight_cfd_through_flight.png"));
        run.save(aero3d::renderFlightFrame(*shown, 1, QSize(1920, 1080), viewOptionsOf(panel),
                                           aero3d::VideoOverlay::NoOverlay, si, false),
                 QStringLiteral("_flight_video_frame.png"));
        int count = 120, iterations = 0;
        double from = start, to = aero3d::flightSpan(flight, start, 1e9).endS, slowest = 0.3;
        bool live = false;
        QImage dialog;
        w.flightRunDialog(count, from, to, slowest, iterations, int(mesh->cells.size()), live, &dialog);
        run.save(dialog, QStringLiteral("_flight_run_dialog.png"));
        panel.clearRun3d();
        panel.setStatus(w.body3dStatusText());
    }

    // The start-up: 1.2 body lengths of flow over six frames.
    const aero3d::FlightRun startUp = aero3d::solveStartUpRun(mesh, settings, 1.2, 6, 2, 30, {}, options);
    run.check(startUp.ok, QStringLiteral("the 3-D start-up run: ") + startUp.message);
    if (startUp.ok) {
        auto shown = std::make_shared<const aero3d::FlightRun>(startUp);
        panel.siUnits = si;
        panel.setRun3d(shown);
        panel.setRunFrame(2);
        showRunFrameStatus(panel);
        savePanel(panel, run, QStringLiteral("_flight_cfd_start_up.png"));
        run.save(aero3d::renderFlightFrame(*shown, 2, QSize(1920, 1080), viewOptionsOf(panel),
                                           aero3d::VideoOverlay::NoOverlay, si, false),
                 QStringLiteral("_start_up_video_frame.png"));
        double lengths = 3.0;
        int frames = 120, steps = 2, inner = 30;
        bool fromSolved = false, live = false;
        QImage dialog;
        w.startUpDialog(lengths, frames, steps, inner, mesh->bodyLength,
                        aero3d::freeStreamSpeedMS(2.0, settings.temperatureK), int(mesh->cells.size()), fromSolved,
                        QStringLiteral("Mach 2.00, \u03b1 4.0\u00b0, converged"), live, &dialog);
        run.save(dialog, QStringLiteral("_start_up_dialog.png"));
        panel.clearRun3d();
        panel.setStatus(w.body3dStatusText());
    }

    // The motor's jet: the same solve on the mesh with the nozzle opening, seen from behind the base.
    if (f.aeroMotorJetCheck) {
        f.aeroMotorJetCheck->setChecked(true);
        aero3d::MeshSettings jetSetup;
        aero3d::FlowSettings::Jet jet;
        QString error;
        if (!w.body3dSetup(false, -1.0, jetSetup, jet, error)) {
            std::fprintf(stderr, "capture: no jet (%s)\n", error.toLocal8Bit().constData());
        } else {
            // The capture's own small mesh, opened at the nozzle exit as the card's setup opens it.
            aero3d::MeshSettings jetMesh = held.body3dMeshSettings;
            jetMesh.nozzleExitRadiusM = jetSetup.nozzleExitRadiusM;
            jetMesh.sting = jetSetup.sting;
            jetMesh.wakeRadialCells = std::max(jetMesh.wakeRadialCells, jetSetup.wakeRadialCells);
            // Finer around the jet, as the panel offers it.
            jetMesh.wakeColumns = static_cast<qint32>(std::lround(jetMesh.wakeColumns * 2.5));
            jetMesh.wakeRadialCells *= 2;
            // Second order, as the sting's solve beside it, from a first-order start: from the free
            // stream the second-order march of the jet's edge does not hold together at the base of
            // so small a mesh, and a first-order flow alone carries that scheme's larger body lift
            // (at Mach 2 and 4° on this mesh 37 % more normal force than the second order's, with a
            // pitching moment of the other sign), which would read as the jet's doing.
            const VehicleBuild build = buildVehicle(w.solvedProject);
            std::vector<VehicleFinPlaced> fins(build.geometry.fins.begin(), build.geometry.fins.end());
            auto opened = std::make_shared<const aero3d::Mesh>(aero3d::buildMesh(held.body3dProfile, fins, jetMesh));
            aero3d::FlowSettings jetSettings = settings;
            jetSettings.jet = jet;
            jetSettings.secondOrder = false;
            jetSettings.maxIterations = kCaptureJetIterations;
            aero3d::FlowResult flow;
            if (opened->ok)
                flow = aero3d::solveFlow(*opened, jetSettings);
            if (opened->ok && flow.ok) {
                jetSettings.secondOrder = true;
                jetSettings.firstOrderIterations = 0;
                jetSettings.initialState = flow.cellStates;
                jetSettings.initialExhaustFraction = flow.exhaustFraction;
                flow = aero3d::solveFlow(*opened, jetSettings);
            }
            const bool solved = opened->ok && flow.ok;
            run.check(solved, QStringLiteral("the 3-D flow with the motor's jet: ") +
                                  (opened->ok ? flow.message : opened->message));
            if (solved) {
                // Made the window's present 3-D solve, as the card's command makes it.
                held.body3dMesh = opened;
                held.body3dResult = std::make_shared<const aero3d::FlowResult>(std::move(flow));
                held.body3dMeshSettings = jetMesh;
                held.body3dSolvedKey = w.body3dKey();
                w.showBody3d();
                panel.setShow3d(true);
                if (aero3d::View* view = panel.view3d()) {
                    aero3d::ViewOptions look = view->options();
                    look.yawDeg = 20.0;
                    look.pitchDeg = 12.0;
                    look.distance = 0.55;
                    look.target = 0.95;
                    view->setOptions(look);
                }
                setBoxes(panel, QStringLiteral("Cross section"), false);
                savePanel(panel, run, QStringLiteral("_flight_cfd_jet.png"));
                selectField(panel, 12);
                savePanel(panel, run, QStringLiteral("_flight_cfd_jet_exhaust.png"));
                selectFirstField(panel);
            }
        }
        f.aeroMotorJetCheck->setChecked(false);
    }
    panel.setShow3d(false);

    // The Mach and angle sweep on the first mesh, kept as the sweep command keeps it.
    aero3d::FlowSettings sweepSettings = settings;
    sweepSettings.maxIterations = kCaptureSweepIterations;
    aero3d::SweepResult sweep = aero3d::solveSweep(*mesh, sweepSettings, {0.6, 0.9, 1.2, 2.0}, {2.0, 6.0}, {}, 0.002);
    run.check(sweep.ok, QStringLiteral("the Mach and angle sweep: ") + sweep.message);
    if (sweep.ok) {
        held.aeroSweep = std::move(sweep);
        held.aeroTableFromProject = VehicleAeroTable{};
        held.aeroSweepMomentReferenceM = settings.momentReferenceXM;
        held.aeroSweepModel = 0;
        held.aeroSweepCells = int(mesh->cells.size());
        held.aeroSweepSolvedKey = w.body3dSweepKey();
        w.updateAeroTableCharts();
        selectFirstField(panel);
        savePanel(panel, run, QStringLiteral("_flight_cfd_3d_sweep.png"));
    }
}

// One picture of the 3-D flow held, at the field given, with its key.
QImage flow3dPicture(const aero3d::Scene& scene, FlowfieldField field)
{
    aero3d::ViewOptions options;
    options.field = field;
    double lo = 0.0, hi = 1.0;
    QColor text;
    QImage image = neededPicture(scene.render(QSize(1600, 900), options, &lo, &hi, &text, nullptr, 1));
    aero3d::LegendInput legend;
    legend.lo = lo;
    legend.hi = hi;
    legend.text = text;
    aero3d::paintSceneLegend(image, scene, options, legend, nullptr);
    return image;
}

}  // namespace

// The body flow at Mach 2 on the card's own default mesh, with the Aerodynamics card, its loads and
// its panel; then (the solid capture only) the panel showing the pressure with its mesh and
// settings open, and a 3-D flow at Mach 2 and 4° on a small mesh, so the capture stays short,
// pictured by field.
void captureVehicleFlows(MainWindow& w, CaptureRun& run, bool solid)
{
    FlightPages& f = *w.flightPages;
    // Each capture starts from the panel as a new project shows it, not from where the capture
    // before it on this window left it (the pressure coefficient, with its cells drawn).
    if (f.cfdPanel) {
        f.cfdPanel->setShow3d(false);
        setBoxes(*f.cfdPanel, QStringLiteral("Mesh"), false);
        setToolButtons(*f.cfdPanel, QStringLiteral("Advanced"), false);
        selectFirstField(*f.cfdPanel);
    }
    const VehicleBuild build = buildVehicle(w.solvedProject);
    auto picture = std::make_shared<BodyFlowPicture>();
    picture->profile = bodyProfileOf(build.geometry, 200);
    picture->mesh = bodyMesh(picture->profile, BodyMeshSettings{});
    BodyFlowSettings settings;
    settings.mach = 2.0;
    const AtmosphereState air = standardAtmosphere(w.solvedProject.flight.launchAltitudeM);
    settings.pressure = air.pressurePa;
    settings.temperature = air.temperatureK;
    picture->mach = 2.0;
    picture->result = solveBodyFlow(picture->mesh, picture->profile, settings);
    run.check(picture->result.ok && picture->result.converged,
              QStringLiteral("the body flow at Mach 2: ") + picture->result.message);
    if (picture->result.ok) {
        f.flows.bodyFlowSolvedKey = w.bodyFlowKey();
        f.flows.cfdDragMach = {2.0};
        f.flows.cfdDragCd = {picture->result.pressureDrag};
        w.showBodyFlow(picture);
    }
    deliverPostedEvents();
    if (f.cfdPanel && f.cfdPanel->view2d()) {
        QString ignored;
        bool outOfMemory = false;
        const QString file = run.prefix + QStringLiteral("_body_flow.png");
        const bool written = f.cfdPanel->view2d()->exportPng(run.folder.filePath(file), ignored, 1600, 700, false, &outOfMemory);
        if (outOfMemory)
            throw std::bad_alloc();
        run.saved(written, file);
    }
    captureFlightTab(w, run, QStringLiteral("_flight_aero"), QStringLiteral("Flight results"));
    if (w.flightResults && w.flightResults->loadsTable && w.flightResults->loadsTable->parentWidget())
        run.save(widgetPicture(*w.flightResults->loadsTable->parentWidget()), QStringLiteral("_flight_loads.png"));
    w.showStudioAdvancedSetup();
    deliverPostedEvents();
    run.save(widgetPicture(w), QStringLiteral("_cfd_vehicle.png"));
    if (f.aeroCard)
        run.save(widgetPicture(*f.aeroCard), QStringLiteral("_cfd_vehicle_full.png"));
    if (f.cfdPanel)
        run.save(f.cfdPanel->grabWithView(), QStringLiteral("_flight_cfd_panel.png"));
    if (!solid || !f.cfdPanel)
        return;

    // The pressure on the body with the cells and the panel's settings open, then the card as the
    // 3-D solve wants it: inviscid at 4°, the coarse mesh, the settings closed.
    CfdPanel& panel = *f.cfdPanel;
    selectField(panel, 15);
    setBoxes(panel, QStringLiteral("Mesh"), true);
    setToolButtons(panel, QStringLiteral("Advanced"), true);
    deliverPostedEvents();
    run.save(panel.grabWithView(), QStringLiteral("_flight_cfd_panel_cp.png"));
    if (f.aeroModelCombo)
        f.aeroModelCombo->setCurrentIndex(1);
    if (f.aeroAngleSpin)
        f.aeroAngleSpin->setValue(4.0);
    for (QComboBox* combo : panel.findChildren<QComboBox*>())
        if (combo->count() > 0 && combo->itemText(0) == QLatin1String("Coarse"))
            combo->setCurrentIndex(0);
    setToolButtons(panel, QStringLiteral("Advanced"), false);
    selectFirstField(panel);
    setBoxes(panel, QStringLiteral("Mesh"), false);

    aero3d::MeshSettings mesh = body3dPresetMeshSettings(0.25, false);
    mesh.sting = true;
    // The card set as a user sets it for this solve, so that its pictures show the boxes that made it.
    const Body3dRequest request{2.0, 4.0, 0};
    if (f.aeroModelCombo)
        f.aeroModelCombo->setCurrentIndex(request.model + 1);
    if (f.aeroMachSpin)
        f.aeroMachSpin->setValue(request.mach);
    if (f.aeroAngleSpin)
        f.aeroAngleSpin->setValue(request.alphaDeg);
    QString error;
    bool solved = false;
    {
        MainWindow::FlowSolveGuard guard(w, QStringLiteral("a 3-D flow solve"));
        solved = guard.held && w.solveBody3dAt(request, &mesh, 600, false, error);
    }
    run.check(solved && f.flows.body3dResult && f.flows.body3dMesh, QStringLiteral("the 3-D flow at Mach 2: ") + error);
    if (!solved || !f.flows.body3dResult || !f.flows.body3dMesh)
        return;
    const aero3d::Scene scene(f.flows.body3dMesh, *f.flows.body3dResult);
    run.check(scene.ok, QStringLiteral("the 3-D flow's scene"));
    if (!scene.ok)
        return;
    run.save(flow3dPicture(scene, FlowfieldField::Mach), QStringLiteral("_flight_cfd_3d_mach.png"));
    run.save(flow3dPicture(scene, FlowfieldField::PressureCoefficient), QStringLiteral("_flight_cfd_3d_cp.png"));
    captureFlow3dPictures(w, run);
}


}  // namespace thlm
