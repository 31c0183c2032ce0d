// The Flight page's 3-D runs: the flow through the solved flight (one steady solve at each of a
// series of instants) and the start-up flow (one time-accurate solve from an impulsive start or
// from the present 3-D solve), each under the flow-solve guard with its estimate, memory guard and
// optional live video, handed to the CFD panel to play.
#include "app/window/main_window.h"

#include "aero3d/flight_instants.h"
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

void MainWindow::solveFlightRunFromUi()
{
    FlowSolveGuard guard(*this, QStringLiteral("a 3-D run through the flight"));
    if (!guard.held || !flightPages)
        return;
    const auto warn = [this](const QString& title, const QString& text) {
        if (flowWarningHook)
            flowWarningHook(title, text);
        else
            QMessageBox::warning(this, title, text);
    };
    const FlightResult& flight = lastResult.flight;
    if (!hasResult || resultsStale || !runVehicleDescribed(solvedProject.flight.vehicle) || !flight.solved) {
        setStatus(QStringLiteral("Solve with a vehicle built from parts and a flight before solving the flow through "
                                 "the flight."));
        return;
    }
    const VehicleBuild build = buildVehicle(solvedProject);
    if (!build.ok) {
        setStatus(QStringLiteral("The vehicle does not build: ") + QStringList(build.errors).join(QLatin1Char(' ')));
        return;
    }
    FlightPages& f = *flightPages;
    const int row = f.aeroModelCombo ? f.aeroModelCombo->currentIndex() : 0;
    const RunMesh made = makeRunMesh(
        build, row, 0.0,
        [this](bool viscous, double t, aero3d::MeshSettings& m, aero3d::FlowSettings::Jet& j, QString& e) {
            return body3dSetup(viscous, t, m, j, e);
        },
        warn);
    if (!made.ok)
        return;
    const int cells = int(made.mesh->cells.size());

    int instantCount = 120;
    double from = flight.rail_exit_time_s > 0.0 ? flight.rail_exit_time_s : flight.liftoff_time_s;
    double to = aero3d::flightSpan(flight, from, 1e9).endS;
    double slowestMach = 0.3;
    int iterations = 0;
    bool live = false;
    if (!flightRunDialog(instantCount, from, to, slowestMach, iterations, cells, live, nullptr))
        return;

    std::vector<aero3d::FlightInstant> instants = aero3d::flightInstants(
        flight, solvedProject.flight.launchAltitudeM, instantCount, from, to, slowestMach);
    QString note;
    if (made.mesh->nozzleExitRadius > 0.0) {
        if (flight.staged)
            note = QStringLiteral("Two stages: the jet is left out (the mesh is of the whole stack, the motor of the "
                                  "booster).");
        else
            aero3d::addMotorJet(instants, lastResult, note);
    }
    if (instants.empty()) {
        const QString text = QStringLiteral("No instant from %1 to %2 s is flown at Mach %3 or faster.")
                                 .arg(from, 0, 'f', 2)
                                 .arg(to, 0, 'f', 2)
                                 .arg(slowestMach, 0, 'f', 2);
        if (flowWarningHook)
            flowWarningHook(QStringLiteral("Not solved"), text);
        else
            QMessageBox::information(this, QStringLiteral("Not solved"), text);
        return;
    }
    const int n = int(instants.size());

    int keepEvery = 1;
    std::unique_ptr<aero3d::LiveVideo> video;
    if (live) {
        aero3d::FlightRun prototype;
        prototype.ok = false;
        prototype.kind = aero3d::RunKind::Flight;
        prototype.mesh = made.mesh;
        prototype.model = aero3d::FlowModel(made.model);
        prototype.iterationsFromBefore = iterations;
        flightTrackFor(flight.curve.time_s, flight.curve.altitude_m, flight.liftoff_time_s, instants.back().timeS,
                       prototype.flightTimeS, prototype.flightAltitudeM);
        if (!prepareLiveVideo(std::move(prototype), n, video, keepEvery))
            return;
    }
    if (!runFitsInMemory(aero3d::runMemoryBytes(std::size_t(cells), runGuardFrames(n, keepEvery)),
                         QStringLiteral("This run")))
        return;

    aero3d::RunOptions options;
    options.iterationsFromBefore = iterations;
    options.pictureEvery = keepEvery;
    aero3d::LiveVideo* videoPtr = video.get();
    if (videoPtr)
        options.onFrame = [videoPtr](int index, const aero3d::FlightFrame& frame) { videoPtr->add(index, frame); };

    aero3d::FlowSettings settings;
    settings.model = aero3d::FlowModel(made.model);
    const CfdPanel* panel = f.cfdPanel;
    settings.maxIterations = panel ? panel->maxIterations() : settings.maxIterations;
    settings.tolerance = std::max(panel ? panel->tolerance() : settings.tolerance, 1e-6);
    settings.cfl = std::min(panel ? panel->cfl() : settings.cfl, 10.0);

    auto holder = std::make_shared<aero3d::FlightRun>();
    const std::vector<aero3d::FlightInstant>& shownInstants = instants;
    QString failure;
    const bool ran = runFlowWorker(
        this,
        FlowWorkerDialog{QStringLiteral("Through the flight"),
                         QStringLiteral("Solving the 3-D flow at %1 instants (%2 cells)\u2026").arg(n).arg(cells), n},
        [&](const FlowWorkerProgress& progress) {
            const aero3d::RunProgress report = [&](int i, int count, int iteration, double rms) {
                const aero3d::FlightInstant& at = shownInstants[std::size_t(std::clamp(i, 0, n - 1))];
                return progress.post(i, QStringLiteral("Instant %1 of %2: %3 s, Mach %4. Iteration %5, update RMS %6")
                                            .arg(i + 1)
                                            .arg(count)
                                            .arg(at.timeS, 0, 'f', 2)
                                            .arg(at.mach, 0, 'f', 2)
                                            .arg(iteration)
                                            .arg(QString::number(rms, 'g', 2)));
            };
            *holder = aero3d::solveFlightRun(made.mesh, settings, instants, flight, report, options);
        },
        QStringLiteral("The 3-D flow could not be solved"), failure, &runningFlowSolveCancel);
    if (!ran) {
        *holder = aero3d::FlightRun{};
        holder->message = failure;
    }
    if (!holder->ok) {
        setStatus(QStringLiteral("Through the flight not solved: ") + holder->message);
        return;
    }
    f.flows.flightRunSolvedKey = flightRunKey();
    std::shared_ptr<const aero3d::FlightRun> run = holder;
    if (panel) {
        f.cfdPanel->siUnits = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
        f.cfdPanel->setRun3d(run);
        showRunFrameStatus(*f.cfdPanel);
    }
    setStatus(QStringLiteral("Through the flight: ") + run->message +
              (note.isEmpty() ? QString() : QStringLiteral(" ") + note));
    if (video)
        finishLiveVideo(*video, *run);
}

bool MainWindow::flightRunDialog(int& instants, double& from, double& to, double& slowestMach, int& iterations,
                                 int cells, bool& liveVideo, QImage* picture)
{
    if (!flightPages)
        return false;
    const FlightResult& flight = lastResult.flight;
    const double last = flight.curve.time_s.empty() ? 1.0 : std::max(flight.curve.time_s.back(), 1.0);
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Through the flight"));
    auto* form = new QFormLayout(&dialog);
    auto* count = new QSpinBox;
    count->setRange(2, 5000);
    count->setValue(instants);
    count->setToolTip(QStringLiteral("Instants evenly spaced in time over the span; one steady 3-D solve each."));
    const auto timeBox = [last](double value, const QString& tip) {
        auto* box = new QDoubleSpinBox;
        box->setRange(0.0, last);
        box->setDecimals(2);
        box->setSingleStep(0.5);
        box->setSuffix(QStringLiteral(" s"));
        box->setValue(value);
        box->setToolTip(tip);
        return box;
    };
    QDoubleSpinBox* fromBox = timeBox(from, QStringLiteral("From this time after ignition (rail exit by default)."));
    QDoubleSpinBox* toBox = timeBox(
        to, QStringLiteral("To this time; no later than apogee, or separation with two stages (the mesh is of the "
                           "whole stack)."));
    auto* slowest = new QDoubleSpinBox;
    slowest->setRange(0.1, 3.0);
    slowest->setDecimals(2);
    slowest->setSingleStep(0.05);
    slowest->setValue(slowestMach);
    slowest->setToolTip(QStringLiteral("Instants slower than this are left out. The solver is compressible, without "
                                       "low-Mach preconditioning: the slower the flow, the more iterations it takes."));
    auto* start = new QComboBox;
    start->addItem(QStringLiteral("The free stream, each solved to the tolerance"), 0);
    start->addItem(QStringLiteral("The instant before, a set number of iterations"), 1);
    start->setCurrentIndex(iterations > 0 ? 1 : 0);
    start->setToolTip(QStringLiteral(
        "The free stream: each instant converged on its own (use this for forces). The instant before: each instant "
        "after the first starts from the flow of the one before (and its exhaust) and gets the iterations below, for "
        "a video with many close instants. The flow then lags the flight: with instants 10 ms apart and 300 "
        "iterations, C_N was up to twice the converged value (validation case 227); with 1,500 iterations it "
        "converges, no faster than from the free stream. Each frame says whether it converged. An instant more than "
        "two body lengths of flight after the one before is solved from the free stream to the tolerance."));
    auto* iterationBox = new QSpinBox;
    iterationBox->setRange(101, 20000);
    iterationBox->setValue(iterations >= 1 ? iterations : 220);
    iterationBox->setEnabled(start->currentIndex() == 1);
    iterationBox->setToolTip(QStringLiteral("Iterations for each instant after the first (the first is solved from "
                                            "the free stream with the iteration limit set under Advanced)."));
    auto* liveCheck = new QCheckBox(QStringLiteral("Make the video while it solves"));
    liveCheck->setChecked(liveVideo);
    liveCheck->setToolTip(QStringLiteral("Each instant drawn into the video as it is solved, and only some pictures "
                                         "kept for playing back: for meshes too large to keep a picture of every "
                                         "instant in memory."));
    auto* estimate = new QLabel;
    estimate->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Solve"));
    form->addRow(QStringLiteral("Instants"), count);
    form->addRow(QStringLiteral("From"), fromBox);
    form->addRow(QStringLiteral("To"), toBox);
    form->addRow(QStringLiteral("Slowest Mach number"), slowest);
    form->addRow(QStringLiteral("Start each instant from"), start);
    form->addRow(QStringLiteral("Iterations an instant"), iterationBox);
    form->addRow(liveCheck);
    form->addRow(estimate);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    const CfdPanel* panel = flightPages->cfdPanel;
    const int limit = panel ? panel->maxIterations() : aero3d::FlowSettings{}.maxIterations;
    const int present = flightPages->flows.body3dResult ? flightPages->flows.body3dResult->iterations : 0;
    const auto refresh = [=, this]() {
        const aero3d::FlightSpan span = aero3d::flightSpan(lastResult.flight, fromBox->value(), toBox->value());
        const bool before = start->currentData().toInt() == 1;
        const int perLater = flightRunIterationsPerLater(before, iterationBox->value(), present, limit);
        const double total = flightRunIterations(count->value(), perLater, limit);
        double bytes = 0.0;
        const QString cost = runEstimateText(static_cast<unsigned long>(std::max(cells, 0)), count->value(), total,
                                             bytes);
        estimate->setText(QStringLiteral("%1 cells (the mesh set under Advanced). %2 to %3 s%4. %5")
                              .arg(cells)
                              .arg(span.startS, 0, 'f', 2)
                              .arg(span.endS, 0, 'f', 2)
                              .arg(span.endLabel.isEmpty() ? QString() : QStringLiteral(", ends at ") + span.endLabel)
                              .arg(cost));
    };
    refresh();
    connect(start, &QComboBox::currentIndexChanged, &dialog, [=]() {
        iterationBox->setEnabled(start->currentData().toInt() == 1);
        refresh();
    });
    connect(fromBox, &QDoubleSpinBox::valueChanged, &dialog, refresh);
    connect(toBox, &QDoubleSpinBox::valueChanged, &dialog, refresh);
    connect(count, &QSpinBox::valueChanged, &dialog, refresh);
    connect(iterationBox, &QSpinBox::valueChanged, &dialog, refresh);

    if (picture) {
        dialog.adjustSize();
        *picture = widgetPicture(dialog);
        return false;
    }
    const bool accepted = runDialogHook ? runDialogHook(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return false;
    instants = count->value();
    from = fromBox->value();
    to = toBox->value();
    slowestMach = slowest->value();
    iterations = start->currentData().toInt() == 1 ? iterationBox->value() : 0;
    liveVideo = liveCheck->isChecked();
    return true;
}

}  // namespace thlm
