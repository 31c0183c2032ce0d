// The Flight page's start-up run: the 3-D flow followed in time at the card's Mach number and
// angle, from an impulsive start or from the present 3-D solve, under the flow-solve guard with its
// estimate, memory guard and optional live video, handed to the CFD panel to play.
#include "app/window/main_window.h"

#include "aero3d/flight_run.h"
#include "aero3d/run_memory.h"
#include "aero3d/video/live_video.h"
#include "aero3d/viewer/cfd_panel.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/flow_worker.h"
#include "pages/flight/run3d_setup.h"
#include "pages/flight/run3d_texts.h"
#include "pages/flight/run_frame_status.h"
#include "pages/flight/run_estimate.h"
#include "pages/flight/vehicle_flow_results.h"
#include "ui/widget_picture.h"
#include "vehicle/atmosphere.h"
#include "vehicle/vehicle_build.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// Everything the run needs is settled in order before any solving: a mesh built from the solved
// project, flow settings read from the page and the solved site, the dialog's choices, then the
// optional video and the memory check. Each stage can end the attempt early, leaving the flow
// results as they were. The solve fills a shared run through a worker, and only a successful run
// is keyed and shown. The dialog is a separate method that edits its caller's defaults in place
// and can also draw itself without being opened.
constexpr double kPi = 3.14159265358979323846;

}  // namespace

void MainWindow::solveStartUpFromUi()
{
    // The guard lives until the method returns, so its hold covers the dialog and the worker as
    // well as the solve. When it is not held, nothing else may start.
    FlowSolveGuard guard(*this, QStringLiteral("a 3-D start-up run"));
    if (!guard.held || !flightPages)
        return;
    // With a hook set, warnings go to it and no message box opens, so a run without a user is not
    // blocked by a modal window.
    const auto warn = [this](const QString& title, const QString& text) {
        if (flowWarningHook)
            flowWarningHook(title, text);
        else
            QMessageBox::warning(this, title, text);
    };
    // The rest reads solvedProject and lastResult, not the inputs being edited. This check must
    // come first: the centre of gravity and launch altitude used below belong to this vehicle only
    // while the results are present and not stale.
    if (!hasResult || resultsStale || !runVehicleDescribed(solvedProject.flight.vehicle)) {
        setStatus(QStringLiteral("Solve with a vehicle built from parts before solving its start-up flow."));
        return;
    }
    const VehicleBuild build = buildVehicle(solvedProject);
    if (!build.ok) {
        setStatus(QStringLiteral("The vehicle does not build: ") + QStringList(build.errors).join(QLatin1Char(' ')));
        return;
    }
    FlightPages& f = *flightPages;
    const int row = f.aeroModelCombo ? f.aeroModelCombo->currentIndex() : 0;
    // The mesh is made before the dialog opens because the dialog needs its cell count and body
    // length for the timing and cost text. Its settings and the jet come through body3dSetup.
    const RunMesh made = makeRunMesh(
        build, row, -1.0,
        [this](bool viscous, double t, aero3d::MeshSettings& m, aero3d::FlowSettings::Jet& j, QString& e) {
            return body3dSetup(viscous, t, m, j, e);
        },
        warn);
    if (!made.ok)
        return;

    aero3d::FlowSettings settings;
    settings.model = aero3d::FlowModel(made.model);
    // A missing spin box leaves the default Mach number in place, while a missing angle box means
    // zero angle. The page holds degrees and the settings take radians: 4 degrees becomes about
    // 0.0698.
    settings.mach = f.aeroMachSpin ? f.aeroMachSpin->value() : settings.mach;
    settings.alphaRad = (f.aeroAngleSpin ? f.aeroAngleSpin->value() : 0.0) * kPi / 180.0;
    const AtmosphereState air = standardAtmosphere(solvedProject.flight.launchAltitudeM);
    settings.pressurePa = air.pressurePa;
    settings.temperatureK = air.temperatureK;
    settings.momentReferenceXM = lastResult.flight.vehicle.cg_liftoff_m;
    const CfdPanel* panel = f.cfdPanel;
    // The panel's CFL number is capped for this run: 25 becomes 10, while 5 stays 5.
    settings.cfl = std::min(panel ? panel->cfl() : settings.cfl, 10.0);
    settings.jet = made.jet;

    // The present 3-D solve is offered only when it is of this vehicle, this jet and this air, at rest in pitch.
    const VehicleFlowResults& held = f.flows;
    // The order matters: the pointers are tested before anything reads through them. Pressure and
    // temperature are compared exactly, so a held solve is offered only when its air equals the
    // values just computed. Mach number, angle and model are not compared, because choosing that
    // solve takes them over from it.
    const bool offer = held.body3dMesh && held.body3dResult && held.body3dResult->ok &&
                       held.body3dSolvedKey == body3dKey() && held.body3dResult->jetOn == made.jet.on &&
                       held.body3dResult->pitchRateRadS == 0.0 && held.body3dResult->pressurePa == settings.pressurePa &&
                       held.body3dResult->temperatureK == settings.temperatureK;
    // The label doubles as the signal to the dialog: left empty, the choice of starting from the
    // solve is not listed.
    QString solvedLabel;
    if (offer)
        solvedLabel = QStringLiteral("Mach %1, \u03b1 %2\u00b0, %3 cells, %4")
                          .arg(held.body3dRequest.mach, 0, 'f', 2)
                          .arg(held.body3dRequest.alphaDeg, 0, 'f', 1)
                          .arg(held.body3dMesh->cells.size())
                          .arg(held.body3dResult->converged ? QStringLiteral("converged")
                                                            : QStringLiteral("NOT CONVERGED"));

    // These are the values the dialog opens with, and it overwrites them on acceptance. A burning
    // jet starts with the larger inner limit, 80 in place of 30.
    double bodyLengths = 3.0;
    int frames = 120;
    int stepsPerFrame = 2;
    int inner = made.jet.on ? 80 : 30;
    bool fromSolved = false;
    bool live = false;
    const double speed = aero3d::freeStreamSpeedMS(settings.mach, settings.temperatureK);
    if (!startUpDialog(bodyLengths, frames, stepsPerFrame, inner, made.mesh->bodyLength, speed,
                       int(made.mesh->cells.size()), fromSolved, solvedLabel, live, nullptr))
        return;

    std::shared_ptr<const aero3d::Mesh> mesh = made.mesh;
    aero3d::RunOptions options;
    // A solved flow belongs to its own mesh, so mesh, Mach number, angle and model are all
    // replaced together; mixing them with the card's would start the run from a flow of another
    // case. Pressure, temperature and jet state need no replacing, having matched in the offer.
    // The clamp keeps the stored model number within 0 to 2 before the cast.
    if (offer && fromSolved) {
        mesh = held.body3dMesh;
        settings.mach = held.body3dRequest.mach;
        settings.alphaRad = held.body3dRequest.alphaDeg * kPi / 180.0;
        settings.model = aero3d::FlowModel(std::clamp(held.body3dRequest.model, 0, 2));
        options.startFrom = held.body3dResult;
    }
    // Counted after the choice of start, since the held mesh may differ in size from the one just
    // made. The memory check and the progress label then describe the mesh that is run.
    const int cells = int(mesh->cells.size());

    int keepEvery = 1;
    std::unique_ptr<aero3d::LiveVideo> video;
    if (live) {
        aero3d::FlightRun prototype;
        prototype.ok = false;
        prototype.kind = aero3d::RunKind::StartUp;
        prototype.mesh = mesh;
        prototype.model = settings.model;
        // The time the free stream takes to pass one body length: 2 m at 400 m/s gives 0.005 s.
        // The floor on the speed keeps the division finite at Mach zero.
        prototype.bodyTimeS = mesh->bodyLength / std::max(aero3d::freeStreamSpeedMS(settings.mach, settings.temperatureK), 1e-9);
        prototype.fromSolvedFlow = options.startFrom != nullptr;
        if (!prepareLiveVideo(std::move(prototype), frames, video, keepEvery))
            return;
    }
    // This has to follow the video set-up, which can change keepEvery, the spacing of the kept
    // pictures the memory figure depends on.
    if (!runFitsInMemory(aero3d::runMemoryBytes(std::size_t(cells), runGuardFrames(frames, keepEvery)),
                         QStringLiteral("This start-up")))
        return;
    options.iterationsFromBefore = 0;
    options.pictureEvery = keepEvery;
    aero3d::LiveVideo* videoPtr = video.get();
    // The callback borrows the video through a plain pointer. The unique_ptr stays in this method,
    // so the video outlives the solve that calls it.
    if (videoPtr)
        options.onFrame = [videoPtr](int index, const aero3d::FlightFrame& frame) { videoPtr->add(index, frame); };

    auto holder = std::make_shared<aero3d::FlightRun>();
    QString failure;
    const QString label = QStringLiteral("Solving the start-up at Mach %1, %2\u00b0 (%3 cells)\u2026")
                              .arg(settings.mach, 0, 'f', 2)
                              .arg(settings.alphaRad * 180.0 / kPi, 0, 'f', 1)
                              .arg(cells);
    const bool ran = runFlowWorker(
        this, FlowWorkerDialog{QStringLiteral("Start-up"), label, frames},
        [&](const FlowWorkerProgress& progress) {
            // The solver's frame index counts from zero and is shown from one: index 0 of 120
            // reads "Frame 1 of 120". The minimum stops a final report at index 120 from reading
            // 121. The result of the post is handed back to the solver.
            const aero3d::RunProgress report = [&](int i, int n, int iteration, double) {
                return progress.post(
                    i, QStringLiteral("Frame %1 of %2, iteration %3").arg(std::min(i + 1, n)).arg(n).arg(iteration));
            };
            *holder = aero3d::solveStartUpRun(mesh, settings, bodyLengths, frames, stepsPerFrame, inner, report,
                                              options);
        },
        QStringLiteral("The 3-D flow could not be solved"), failure, &runningFlowSolveCancel);
    // A fresh run replaces whatever the worker had written before failing, so no partial frames
    // are carried on, and the failure text reaches the status line by the same path as a solver's
    // own message.
    if (!ran) {
        *holder = aero3d::FlightRun{};
        holder->message = failure;
    }
    if (!holder->ok) {
        setStatus(QStringLiteral("Start-up not solved: ") + holder->message);
        return;
    }
    // The key is recorded only once the run has succeeded, so a failed or cancelled attempt leaves
    // the earlier key and the panel's run untouched.
    f.flows.flightRunSolvedKey = flightRunKey();
    std::shared_ptr<const aero3d::FlightRun> run = holder;
    if (f.cfdPanel) {
        f.cfdPanel->siUnits = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
        f.cfdPanel->setRun3d(run);
        showRunFrameStatus(*f.cfdPanel);
    }
    setStatus(QStringLiteral("Start-up: ") + run->message);
    if (video)
        finishLiveVideo(*video, *run);
}

// The reference arguments carry the opening values in and the choices out, and are written only
// when the user accepts. A false return therefore means they are unchanged, whether the dialog was
// cancelled or only drawn into the picture.
bool MainWindow::startUpDialog(double& bodyLengths, int& frames, int& stepsPerFrame, int& innerIterations,
                               double bodyLengthM, double freeStreamSpeedMS, int cells, bool& fromSolvedFlow,
                               const QString& solvedFlowLabel, bool& liveVideo, QImage* picture)
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Start-up"));
    auto* form = new QFormLayout(&dialog);
    auto* start = new QComboBox;
    // Each entry carries a number, 0 for impulsive and 1 for the solved flow, and the choice is
    // read back from that number, not from the entry's position or text.
    start->addItem(QStringLiteral("An impulsive start (the vehicle placed in the free stream at t = 0)"), 0);
    if (!solvedFlowLabel.isEmpty()) {
        start->addItem(QStringLiteral("The 3-D solve shown: ") + solvedFlowLabel, 1);
        if (fromSolvedFlow)
            start->setCurrentIndex(1);
        start->setToolTip(QStringLiteral("From the solved flow, the clock starts at the steady state, not at an "
                                         "impulsive start: what moves is what does not settle (the jet's edge). It "
                                         "runs on that solve's mesh, Mach number, angle and model."));
    } else {
        start->setToolTip(QStringLiteral("Solve the 3-D flow (Solve 3-D) to start from it instead: the flow already "
                                         "settled around the vehicle, for the motion that stays, such as the jet's "
                                         "edge."));
    }
    auto* lengths = new QDoubleSpinBox;
    // Qt holds a value within the range set before it, so an opening value outside these limits is
    // moved to the nearest one.
    lengths->setRange(0.2, 50.0);
    lengths->setDecimals(1);
    lengths->setSingleStep(0.5);
    lengths->setValue(bodyLengths);
    lengths->setToolTip(QStringLiteral("How long to follow the flow, in body lengths travelled by the free stream "
                                       "(body length over free-stream speed each). A supersonic flow settles in one "
                                       "or two; a subsonic one takes longer."));
    auto* frameBox = new QSpinBox;
    frameBox->setRange(2, 600);
    frameBox->setValue(frames);
    auto* steps = new QSpinBox;
    steps->setRange(1, 50);
    steps->setValue(stepsPerFrame);
    steps->setToolTip(QStringLiteral("Time steps between frames. More steps: a smaller time step, more accurate in "
                                     "time, slower."));
    auto* innerBox = new QSpinBox;
    innerBox->setRange(5, 200);
    innerBox->setValue(innerIterations);
    innerBox->setToolTip(QStringLiteral("The most relaxation iterations a time step takes. A step ends sooner when "
                                        "its update has fallen a hundredfold or below the tolerance; the steps that "
                                        "ran out are counted and shown."));
    auto* liveCheck = new QCheckBox(QStringLiteral("Make the video while it solves"));
    liveCheck->setChecked(liveVideo);
    liveCheck->setToolTip(QStringLiteral("Each frame drawn into the video as it is solved, and only some pictures "
                                         "kept for playing back: for meshes too large to keep a picture of every "
                                         "frame in memory."));
    auto* estimate = new QLabel;
    estimate->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Solve"));
    form->addRow(QStringLiteral("Start from"), start);
    form->addRow(QStringLiteral("Body lengths of travel"), lengths);
    form->addRow(QStringLiteral("Frames"), frameBox);
    form->addRow(QStringLiteral("Time steps a frame"), steps);
    form->addRow(QStringLiteral("Inner iterations at most"), innerBox);
    form->addRow(liveCheck);
    form->addRow(estimate);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    // The widget pointers and plain numbers are captured by copy, as the connections keep their
    // own copies of this function. The cost is an upper bound: 120 frames of 2 steps with 30 inner
    // iterations count as 7200 iterations, though steps may end sooner.
    const auto refresh = [=, this]() {
        const int stepCount = frameBox->value() * steps->value();
        double bytes = 0.0;
        // A negative cell count would wrap to a huge number in the unsigned cast, so it is raised
        // to zero first.
        const QString cost =
            runEstimateText(static_cast<unsigned long>(std::max(cells, 0)), frameBox->value(),
                            double(stepCount) * double(innerBox->value()), bytes);
        estimate->setText(startUpTimingText(cells, bodyLengthM, freeStreamSpeedMS, lengths->value(), frameBox->value(),
                                            steps->value()) +
                          QStringLiteral(" %1 (time at most: every step to its inner limit)").arg(cost));
    };
    // The opening values were set before the signals were connected, so the text needs this first
    // call to be filled.
    refresh();
    connect(lengths, &QDoubleSpinBox::valueChanged, &dialog, refresh);
    connect(frameBox, &QSpinBox::valueChanged, &dialog, refresh);
    connect(steps, &QSpinBox::valueChanged, &dialog, refresh);
    connect(innerBox, &QSpinBox::valueChanged, &dialog, refresh);

    // The dialog has not been shown at this point, so it is sized to its contents before being
    // drawn. It is never opened on this path.
    if (picture) {
        dialog.adjustSize();
        *picture = widgetPicture(dialog);
        return false;
    }
    // A hook, when set, decides the outcome in place of the modal loop, and its true counts as
    // acceptance.
    const bool accepted = runDialogHook ? runDialogHook(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return false;
    bodyLengths = lengths->value();
    frames = frameBox->value();
    stepsPerFrame = steps->value();
    innerIterations = innerBox->value();
    fromSolvedFlow = start->currentData().toInt() == 1;
    liveVideo = liveCheck->isChecked();
    return true;
}

}  // namespace thlm
