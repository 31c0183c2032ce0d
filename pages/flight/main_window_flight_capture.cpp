// The documentation captures of the Flight section: a vehicle laid out around the motor just
// solved, the Flight pages in several states, a motor file, two stages, the build drawings, a
// dispersion study, the reports, the three-number vehicle and a design for 2,000 m, with the body
// flow and the 3-D flows of the vehicle (main_window_flight_capture3d.cpp).
#include "app/window/main_window.h"

#include "ui/page_building.h"
#include "engine/apogee_design.h"
#include "export/reports/hybrid_report.h"
#include "export/reports/solid_report.h"
#include "flight/flight_dispersion.h"
#include "motors/files/motor_file_reader.h"
#include "pages/flight/capture_steps.h"
#include "pages/flight/design_tool_texts.h"
#include "pages/flight/flight_capture_3d.h"
#include "pages/flight/dispersion_view.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/launch_view.h"
#include "pages/flight/vehicle_view.h"
#include "project/memory_outcome.h"
#include "smallflow/launch_flow.h"
#include "ui/widget_picture.h"
#include "vehicle/build_drawing.h"
#include "vehicle/vehicle_build.h"
#include "vehicle/vehicle_layout.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>

#include <cmath>

namespace thlm {

namespace {

// The synthetic motor the capture flies as a motor file: not a real motor.
const char kCaptureTestMotor[] =
    "; synthetic test motor for the interface capture, not a real motor\n"
    "TEST-H240 38 240 P 0.20 0.42 TEST\n"
    " 0.05 300\n"
    " 0.40 260\n"
    " 0.90 220\n"
    " 1.10 60\n"
    " 1.20 0\n"
    ";\n";

// A null receiver and type 0 stand for all objects and all event types, so pending layout and
// update requests are handled at once. Unlike processEvents, this does not fetch new input from
// the window system, so a stray click cannot change the page in the middle of a capture.
void deliverPostedEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, 0);
}

// Selects by the stored key, so it does not depend on the wording of the labels. An unknown key
// gives index -1 and leaves the choice as it was. If the index does change, the combo box's own
// handler runs as it would for a user.
void selectComboData(QComboBox* combo, const QString& data)
{
    if (!combo)
        return;
    const int index = combo->findData(data);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

// Solve as the page's button does: read the pages, then the solid or the hybrid solve.
void captureSolve(MainWindow& w)
{
    // The pages are read back into the project before the solve. A change made directly to
    // w.project must therefore go through applyFlightToUi first, or the old contents of the page
    // would overwrite it here.
    w.readProjectFromUi();
    w.solveMotorForCapture();
}

// Flies a two-stage variant of the current project, takes its pictures and puts the single-stage
// project back. The last solve is part of the restoration: the steps that follow read lastResult
// and not just the project.
void captureTwoStageFlight(MainWindow& w, CaptureRun& run, const MotorFileData& sustainerMotor)
{
    // A full copy, taken before anything changes, because solving reads the pages back into
    // w.project.
    const ProjectData saved = w.project;
    w.project.flight = twoStageCaptureInputs(w.project.flight, sustainerMotor);
    w.applyFlightToUi();
    captureSolve(w);
    // A reference into lastResult, not a copy. It must not be relied on after the solve at the
    // end, which fills lastResult with the single-stage flight.
    const FlightResult& fl = w.lastResult.flight;
    run.check(fl.solved && fl.staged, QStringLiteral("the two-stage flight with its separation"));
    captureFlightTab(w, run, QStringLiteral("_flight_two_stages"), QStringLiteral("Flight results"));
    run.noteFlight(QStringLiteral("_flight_two_stages.png"), fl);
    // The times used below come from the flight, so an unsolved one has no pictures to offer.
    if (w.flightPages->launchView && fl.solved) {
        LaunchView& view = *w.flightPages->launchView;
        const QSize size(1600, 900);
        view.resize(size);
        view.setTime(fl.apogee_time_s);
        view.fitFlight();
        run.save(view.renderToImage(size), QStringLiteral("_launch_two_stages_whole.png"));
        view.setTime(fl.burnout_time_s * 0.5);
        view.showVehicle(1.25);
        run.save(view.renderToImage(size), QStringLiteral("_launch_two_stages_stack.png"));
        // Half-way through the sustainer's burn: ignition at 3 s and burnout at 5 s would give 4
        // s.
        view.setTime((fl.sustainer_ignition_time_s + fl.sustainer_burnout_time_s) * 0.5);
        view.showVehicle(1.25);
        run.save(view.renderToImage(size), QStringLiteral("_launch_two_stages_sustainer.png"));
    }
    w.project = saved;
    w.applyFlightToUi();
    captureSolve(w);
}

// Flies the flight with the dispersion inputs, runs the study, and saves its tab, its plot and a
// report before restoring the earlier inputs.
void captureDispersion(MainWindow& w, CaptureRun& run)
{
    const FlightInputs saved = w.project.flight;
    w.project.flight = dispersionCaptureInputs(w.project.flight);
    w.applyFlightToUi();
    captureSolve(w);
    // The study is run directly and its result stored in lastResult by hand, so the page knows
    // nothing of it until updateDispersionUi is called below. It works from solvedProject, the
    // inputs that belong to this result.
    w.lastResult.flight.dispersion = flightDispersion(w.solvedProject, w.lastResult);
    // A run whose memory ran out is no finding of the capture: it ends as memory.
    endWhereMemoryRanOut(w.lastResult.flight.dispersion);
    run.check(w.lastResult.flight.dispersion.ok,
              QStringLiteral("the dispersion study (%1)").arg(w.lastResult.flight.dispersion.error));
    w.updateDispersionUi();
    deliverPostedEvents();
    captureFlightTab(w, run, QStringLiteral("_flight_dispersion"), QStringLiteral("Dispersion"));
    if (w.flightPages->dispersionView)
        run.save(w.flightPages->dispersionView->renderToImage(QSize(1400, 1000)), QStringLiteral("_dispersion.png"));
    QString error;
    const QString file = run.prefix + QStringLiteral("_dispersion_report.pdf");
    // The report has to be written before the solve at the end, since it takes the study from
    // lastResult.
    run.saved(exportSolidPdfReport(run.folder.filePath(file), w.solvedProject, w.lastResult,
                                   uiAssetPath(QStringLiteral("kvr-logo-app.png")), error),
              file);
    w.project.flight = saved;
    w.applyFlightToUi();
    captureSolve(w);
}

}  // namespace

// Saves the window with the named tab in front and, if the tab is a scroll area, its whole content
// too. The name "_flight_liftoff" gives "_flight_liftoff.png" and "_flight_liftoff_full.png". Tabs
// are found by their visible text; if none matches, the current tab stays and is what gets
// pictured, so renaming a tab means changing the calls.
void captureFlightTab(MainWindow& w, CaptureRun& run, const QString& name, const QString& tabText)
{
    QTabWidget* flightTabs = w.flightTabs;
    w.showMainSection(QStringLiteral("Flight"), -1);
    if (flightTabs)
        for (int i = 0; i < flightTabs->count(); ++i)
            if (flightTabs->tabText(i) == tabText)
                flightTabs->setCurrentIndex(i);
    // Switching tabs posts layout requests. They have to be handled before the picture is taken,
    // or it could show the old sizes.
    deliverPostedEvents();
    run.save(widgetPicture(w), name + QStringLiteral(".png"));
    if (auto* area = flightTabs ? qobject_cast<QScrollArea*>(flightTabs->currentWidget()) : nullptr) {
        if (QWidget* inner = area->widget())
            run.save(widgetPicture(*inner), name + QStringLiteral("_full.png"));
    }
}

// Runs the steps in a fixed order, each starting from the project and result the one before it
// left behind. A failed check does not stop the run; the outcome is returned at the end. Only a
// missing Flight page ends it at once.
bool MainWindow::captureFlightPages(const QString& outputDir, const QString& prefix)
{
    if (!flightPages || !flightTabs) {
        qWarning("ui-capture: failed: the Flight tab has not been built.");
        return false;
    }
    FlightPages& f = *flightPages;
    CaptureRun run(outputDir, prefix);
    const bool solid = prefix == QLatin1String("solid");

    // 2. A launch site with a rail, wind and two canopies.
    FlightInputs inputs;
    // The inputs start from a default FlightInputs, so whatever flight the project held before,
    // vehicle and motor file included, is replaced.
    inputs.launchAltitudeM = 300.0;
    inputs.railLengthM = 3.0;
    inputs.parachuteDiameterM = 1.0;
    inputs.parachuteDragCoefficient = 1.5;
    inputs.drogueDiameterM = 0.3;
    inputs.drogueDragCoefficient = 1.5;
    inputs.mainDeployAltitudeM = 150.0;
    inputs.windSpeedMS = 4.0;
    project.flight = inputs;
    applyFlightToUi();
    captureSolve(*this);

    // 3, 4. The vehicle laid out around the motor, with rail buttons and a motor tube.
    const VehicleLayoutResult layout = layOutVehicleAroundMotor(project, lastResult, -1.0);
    // The layout needs a solved motor, which is why the project was solved once without a vehicle.
    // If it fails, the remaining steps still run on the vehicle the project has.
    run.check(layout.ok, QStringLiteral("the vehicle laid out around the motor"));
    if (layout.ok)
        project.flight.vehicle = layout.vehicle;
    VehicleInputs& v = project.flight.vehicle;
    v.launchGuides.kind = LaunchGuideKind::Button;
    v.launchGuides.count = 2;
    // These three describe lugs. Buttons are described by width and height, so the lug sizes are
    // cleared.
    v.launchGuides.outerDiameterM = v.launchGuides.innerDiameterM = v.launchGuides.lengthM = 0.0;
    v.launchGuides.widthM = 0.0095;
    v.launchGuides.heightM = 0.008;
    // The tube wall and the motor tube serve the build drawings of step 12 and do not affect the
    // flight.
    v.tubeWallThicknessM = 0.0015;
    v.motorTubeOuterDiameterM = captureMotorTubeDiameterM(v.bodyDiameterM);
    applyFlightToUi();
    captureSolve(*this);

    // 5, 6. The layout's note; the vehicle tables, then lift-off.
    if (f.vehicleToolNote) {
        // The layout was called directly and not through its button, so the note has to be filled
        // in and shown here.
        f.vehicleToolNote->setText(layoutSummaryText(layout));
        f.vehicleToolNote->show();
    }
    setVehicleTablesOpen(true);
    captureFlightTab(*this, run, QStringLiteral("_flight_vehicle"), QStringLiteral("Launch and recovery"));
    setVehicleTablesOpen(false);
    // The same solved vehicle in Vehicle Studio.
    syncStudioFromProject();
    captureFlightTab(*this, run, QStringLiteral("_flight_studio"), QStringLiteral("Vehicle Studio"));
    captureFlightTab(*this, run, QStringLiteral("_flight_liftoff"), QStringLiteral("Flight results"));
    run.noteFlight(QStringLiteral("_flight_liftoff.png"), lastResult.flight);

    // 7. Burning and coasting.
    if (f.vehicleTimeSlider)
        f.vehicleTimeSlider->setValue(83);
    deliverPostedEvents();
    captureFlightTab(*this, run, QStringLiteral("_flight_burning"), QStringLiteral("Flight results"));
    if (f.vehicleView) {
        run.save(f.vehicleView->renderToImage(QSize(2400, 640)), QStringLiteral("_vehicle_burning.png"));
        if (f.vehicleTimeSlider)
            f.vehicleTimeSlider->setValue(500);
        deliverPostedEvents();
        run.save(f.vehicleView->renderToImage(QSize(2400, 640)), QStringLiteral("_vehicle_coasting.png"));
    }

    // 8. A motor file, the commercial motors and two stages (the solid capture only).
    if (solid) {
        // The text comes from the constant above, so no file is needed on disk; the type and the
        // file name are passed along as they would be for a real one.
        QStringList problems;
        const std::vector<MotorFileData> motors = readMotorFile(QString::fromLatin1(kCaptureTestMotor), QStringLiteral("eng"),
                                                                QStringLiteral("capture_test.eng"), problems);
        run.check(!motors.empty(), QStringLiteral("the synthetic test motor read"));
        if (!motors.empty()) {
            project.flight.motorFile = motors.front();
            project.flight.motorSource = FlightMotorSource::File;
            applyFlightToUi();
            captureSolve(*this);
            if (f.vehicleTimeSlider)
                f.vehicleTimeSlider->setValue(83);
            deliverPostedEvents();
            captureFlightTab(*this, run, QStringLiteral("_flight_motor_file"), QStringLiteral("Flight results"));
            run.noteFlight(QStringLiteral("_flight_motor_file.png"), lastResult.flight);
            run.check(lastResult.flight.solved, QStringLiteral("the flight on the motor file"));
            run.check(captureCommercialMotorPages(outputDir, prefix), QStringLiteral("the commercial motor pages"));
            // Back to the project's own motor, followed by a new solve, because the steps below
            // use its result. The motor file itself stays in the project and is just not selected.
            project.flight.motorSource = FlightMotorSource::Project;
            applyFlightToUi();
            captureSolve(*this);
            const VehicleInputs& vehicle = project.flight.vehicle;
            // The two-stage variant is tried on a body of exactly one section with at least one
            // fin set. Other layouts skip it without a failed check.
            if (vehicle.body.size() == 1 && !vehicle.fins.isEmpty())
                captureTwoStageFlight(*this, run, motors.front());
        }
    }

    // 9, 10. The launch replay.
    if (f.launchView && lastResult.flight.solved) {
        LaunchView& view = *f.launchView;
        const FlightResult& fl = lastResult.flight;
        view.resize(1600, 900);
        const QSize size(1600, 900);
        view.setTime(fl.apogee_time_s);
        view.fitFlight();
        run.save(view.renderToImage(size), QStringLiteral("_launch_whole.png"));
        view.setTime(fl.burnout_time_s * 0.5);
        view.showVehicle(4.0);
        run.save(view.renderToImage(size), QStringLiteral("_launch_vehicle.png"));
        view.showVehicle(1.25);
        run.save(view.renderToImage(size), QStringLiteral("_launch_section.png"));
        view.showMotor();
        run.save(view.renderToImage(size), QStringLiteral("_launch_motor.png"));
        // Three tenths of the way down in time. With apogee at 8 s and landing at 58 s this is 8 +
        // 0.3 * 50 = 23 s.
        view.setTime(fl.apogee_time_s + 0.3 * (fl.landing_time_s - fl.apogee_time_s));
        view.showVehicle(14.0);
        run.save(view.renderToImage(size), QStringLiteral("_launch_descent.png"));
        // The motor's launch flow on the lighter capture settings, drawn in and behind the vehicle.
        if (solvedProject.flight.motorSource != FlightMotorSource::File &&
            lastResult.summary.engineType != EngineType::Liquid) {
            // This flow is solved for the project's own motor, so a flight on a motor file or with
            // a liquid engine does not get here. The result is const and shared, as both the page
            // and the scene hold on to it. A hook can supply other settings.
            auto flow = std::make_shared<const LaunchFlow>(
                solveLaunchFlow(solvedProject, lastResult,
                                f.captureLaunchFlowHook ? f.captureLaunchFlowHook() : launchFlowCaptureSettings(), {}));
            run.check(flow->ok, QStringLiteral("the motor's launch flow: ") + flow->message);
            if (flow->ok) {
                f.flows.launchFlow = flow;
                f.flows.launchFlowSolvedKey = launchFlowKey();
                // The scene is copied, given the flow and set again, so the rest of it stays as it
                // was.
                LaunchScene scene = view.scene();
                scene.launchFlow = flow;
                view.setScene(scene);
                // Half the time of the last flow instant, so a last instant at 1.8 s gives 0.9 s.
                // Without instants, half the burn time is used.
                view.setTime(flow->instants.empty() ? fl.burnout_time_s * 0.5 : flow->instants.back().time * 0.5);
                view.showMotor();
                run.save(view.renderToImage(size), QStringLiteral("_launch_motor_flow.png"));
                view.showVehicle(1.25);
                run.save(view.renderToImage(size), QStringLiteral("_launch_section_flow.png"));
                view.showVehicle(4.0);
                run.save(view.renderToImage(size), QStringLiteral("_launch_vehicle_flow.png"));
            }
        }
    }
    // 11. The body flow and the 3-D pictures, drawn by the 3-D scene's own renderer.
    if (lastResult.flight.vehicle.valid && buildVehicle(solvedProject).ok)
        captureVehicleFlows(*this, run, solid);

    // 12. The build drawings.
    const VehicleBuild build = buildVehicle(project);
    if (build.ok) {
        QString error;
        const QString file = run.prefix + QStringLiteral("_build_drawings.dxf");
        run.saved(writeBuildDrawingDxf(run.folder.filePath(file), vehicleBuildDrawing(project.flight.vehicle, build.geometry),
                                       error),
                  file);
    } else {
        // Recorded as a failure, but the remaining steps still run.
        run.check(false, QStringLiteral("the vehicle builds for its drawings"));
    }

    // 13. The dispersion study.
    if (solid)
        captureDispersion(*this, run);

    // 14. The flight report.
    if (f.vehicleTimeSlider)
        f.vehicleTimeSlider->setValue(0);
    const bool reportFlightSolved = lastResult.flight.solved;
    const bool reportFlightAnalysed = lastResult.flight.vehicle.valid;
    run.check(reportFlightSolved && reportFlightAnalysed, QStringLiteral("the reported flight flown on a built vehicle"));
    {
        QString error;
        const QString file = run.prefix + QStringLiteral("_flight_report.pdf");
        const QString path = run.folder.filePath(file);
        const QString logo = uiAssetPath(QStringLiteral("kvr-logo-app.png"));
        // Anything but a solid motor goes to the hybrid report. Both use solvedProject, which
        // matches lastResult.
        const bool written = project.engineType == EngineType::Solid
                                 ? exportSolidPdfReport(path, solvedProject, lastResult, logo, error)
                                 : exportHybridPdfReport(path, solvedProject, lastResult, logo, error);
        // An error text is put after the file name in brackets, so the log line says why the
        // report was not written.
        run.saved(written, file + (error.isEmpty() ? QString() : QStringLiteral(" (") + error + QStringLiteral(")")));
    }

    // 15. The vehicle as three numbers.
    const VehicleResult analysed = lastResult.flight.vehicle;
    // The analysed vehicle was copied above because the next solve replaces lastResult. Changing
    // the combo box runs the page's mode handler, so the page switches as it would for a user.
    selectComboData(f.vehicleModeCombo, QStringLiteral("quick"));
    const CaptureQuickFields quick = captureQuickVehicleFields(analysed.structure_mass_kg, analysed.reference_diameter_m);
    if (f.vehicleMassEdit)
        f.vehicleMassEdit->setText(quick.mass);
    if (f.vehicleDiameterEdit)
        f.vehicleDiameterEdit->setText(quick.diameter);
    if (f.vehicleDragCoefficientEdit)
        f.vehicleDragCoefficientEdit->setText(QStringLiteral("0.5"));
    captureSolve(*this);
    captureFlightTab(*this, run, QStringLiteral("_flight_three_numbers"), QStringLiteral("Launch and recovery"));
    run.noteFlight(QStringLiteral("_flight_three_numbers.png"), lastResult.flight);
    // Three things must hold: the flight solved, it used no analysed parts, and the built vehicle
    // was kept. The next step depends on the last of these when it switches back to "built".
    run.check(lastResult.flight.solved && !lastResult.flight.vehicle.valid && !vehicleIsEmpty(keptBuiltVehicle),
              QStringLiteral("the three-number vehicle flown with the built one kept"));

    // 16. Designed for 2,000 m.
    selectComboData(f.vehicleModeCombo, QStringLiteral("built"));
    captureSolve(*this);
    run.check(lastResult.flight.vehicle.valid, QStringLiteral("the built vehicle flown again"));
    const CaptureDesignFields asked = captureDesignFields();
    // Called before the design and again after it has been applied, so the picture shows the
    // requested values even if applying the project rewrote the fields.
    auto fillDesignFields = [&] {
        if (f.apogeeTargetEdit)
            f.apogeeTargetEdit->setText(asked.apogee);
        if (f.payloadEdit)
            f.payloadEdit->setText(asked.payload);
    };
    fillDesignFields();
    const ApogeeDesignResult design = designForApogee(project, 2000.0, 0.5);
    if (design.ok) {
        // The designed project replaces the whole project, motor included, and goes to the pages
        // before the solve reads them back.
        project = design.project;
        applyProjectToUi();
        captureSolve(*this);
        fillDesignFields();
    }
    if (f.vehicleToolNote) {
        f.vehicleToolNote->setText(apogeeDesignSummaryText(design, 2000.0));
        f.vehicleToolNote->show();
    }
    captureFlightTab(*this, run, QStringLiteral("_flight_designed"), QStringLiteral("Flight results"));
    run.noteFlight(QStringLiteral("_flight_designed.png"), lastResult.flight);
    run.check(design.ok, QStringLiteral("the design for a 2000 m apogee"));
    // Tests the flight from the full solve, not the figure the design reports. 1985 m passes with
    // a difference of 15 m, while exactly 2020 m fails because the limit is exclusive.
    run.check(std::fabs(lastResult.flight.apogee_m - 2000.0) < 20.0,
              QStringLiteral("the designed apogee within 20 m of 2000 m"));
    return run.ok;
}

}  // namespace thlm
