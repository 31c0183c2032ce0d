// The one 3-D vehicle flow solve of the window and its display on the Aerodynamics card: the
// card's command, the mesh and jet it sets up, the solve on a worker under a progress dialog (or
// on the calling thread for the self-tests), and the loads and wall-pressure chart it shows.
#include "app/window/main_window.h"

#include "aero3d/flight_instants.h"
#include "aero3d/scene.h"
#include "ui/simple_line_chart.h"
#include "pages/flight/body3d_solve_progress.h"
#include "pages/flight/body3d_texts.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/run_estimate.h"
#include "pages/flight/table_height.h"
#include "pages/flight/text_table.h"
#include "aero3d/viewer/cfd_panel.h"
#include "platform/physical_memory.h"
#include "aero3d/run_memory.h"
#include "project/units.h"
#include "studio/vehicle_studio.h"
#include "vehicle/atmosphere.h"
#include "vehicle/vehicle_build.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QMessageBox>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace thlm {

namespace {

constexpr double kPi = 3.14159265358979323846;

// One non-zero or non-empty field is enough to count as described. Comparing with exactly 0.0 asks
// only whether a value was entered, so a tiny or negative diameter passes here and goes on to
// buildVehicle.
bool vehicleDescribed(const VehicleInputs& v)
{
    return v.bodyDiameterM != 0.0 || v.nose.lengthM != 0.0 || !v.body.isEmpty() || !v.fins.isEmpty() ||
           !v.masses.isEmpty();
}

// The model number comes from the end of the shown text, not from the index: 2 for turbulent, 1
// for laminar, and 0 (inviscid) for any other text or a null combo. The comparison is case
// sensitive, so rewording or translating the entries would turn those choices into inviscid solves
// without an error.
int modelOfChooser(const QComboBox* combo)
{
    const QString text = combo ? combo->currentText() : QString();
    if (text.endsWith(QLatin1String("turbulent")))
        return 2;
    if (text.endsWith(QLatin1String("laminar")))
        return 1;
    return 0;
}

// Rounding residue prints as a plain zero: -3e-12 N becomes 0, while 0.002 N is formatted as it
// is. A NaN fails the comparison and so still reaches the text.
QString forceOrZero(double newtons)
{
    return formatForce(std::fabs(newtons) < 1e-9 ? 0.0 : newtons);
}

// The card states the conditions of the flow it shows, whoever asked for the solve (the card, the
// studio, a capture or a self-test). An axisymmetric choice is kept, as the studio keeps it, and a
// value beyond a box's range leaves the box alone (the studio keeps its own value then).
void showSolvedConditions(FlightPages& f, const Body3dRequest& request)
{
    // Index 0 is the axisymmetric entry, so only indexes from 1 up are changed. Model m sits at
    // index m + 1, so turbulent (2) selects index 3. The clamp keeps an odd model number inside
    // the three entries.
    if (f.aeroModelCombo && f.aeroModelCombo->currentIndex() >= 1 && modelOfChooser(f.aeroModelCombo) != request.model)
        f.aeroModelCombo->setCurrentIndex(std::clamp(request.model, 0, 2) + 1);
    // QDoubleSpinBox clamps what it is given, so without the range test a request for Mach 6 in a
    // box that ends at 5 would show Mach 5, a condition that was not solved.
    for (const auto& [box, value] : {std::pair{f.aeroMachSpin, request.mach}, std::pair{f.aeroAngleSpin, request.alphaDeg}})
        if (box && value >= box->minimum() && value <= box->maximum() && box->value() != value)
            box->setValue(value);
}

}  // namespace

// The studio gets the text with its line breaks, flagged as no problem. The status line gets it on
// one line, made from a copy because QString::replace changes the string in place.
void MainWindow::showFlowSolveProgress(const QString& text)
{
    if (flightPages && flightPages->studio)
        flightPages->studio->setSolveStatus(text, false);
    QString line = text;
    setStatus(line.replace(QLatin1Char('\n'), QStringLiteral("; ")));
}

// Fills the mesh settings and jet from the card, and fails only when the jet is switched on but
// cannot be set. A negative timeS takes the jet state and exit radius from motorJet. With timeS of
// zero or more only the exit radius is set, from the solved geometry, and the jet stays at its
// defaults.
bool MainWindow::body3dSetup(bool viscous, double timeS, aero3d::MeshSettings& mesh, aero3d::FlowSettings::Jet& jet,
                             QString& error) const
{
    // The card's CFD panel holds the resolution; without it, the coarse preset.
    const CfdPanel* panel = flightPages ? flightPages->cfdPanel : nullptr;
    mesh = panel ? panel->meshSettings3d(viscous) : body3dPresetMeshSettings(0.5, viscous);
    // Resetting first means a caller's earlier jet cannot survive when the box is unchecked or a
    // later step fails.
    jet = aero3d::FlowSettings::Jet{};
    if (!flightPages || !flightPages->aeroMotorJetCheck || !flightPages->aeroMotorJetCheck->isChecked())
        return true;
    if (project.flight.motorSource == FlightMotorSource::File) {
        error = QStringLiteral("The jet needs a designed motor's nozzle exit state; a motor file gives thrust only.");
        return false;
    }
    // The jet routine works on a copy, so nothing it does to its argument can reach lastResult.
    EngineSolveResult copy = lastResult;
    double exitRadius = 0.0;
    if (timeS < 0.0) {
        if (!aero3d::motorJet(copy, -1.0, jet, exitRadius, error))
            return false;
    } else {
        exitRadius = lastResult.geometry.exitDiameterM / 2.0;
        // Written as a negated test so that a NaN radius is refused along with zero and negative
        // ones.
        if (!(exitRadius > 0.0)) {
            error = QStringLiteral("The nozzle has no exit diameter.");
            return false;
        }
    }
    // From here the mesh is altered for the jet whatever the preset said: it gets the nozzle exit,
    // the real base in place of a sting, and at least 12 radial cells in the wake.
    mesh.nozzleExitRadiusM = exitRadius;
    mesh.sting = false;
    mesh.wakeRadialCells = std::max(mesh.wakeRadialCells, 12);
    // The refinement multiplies after the floor of 12 is applied, so a refined wake has at least
    // 24 radial cells. For example, 20 columns by 8 radial cells becomes 20 by 12 above and then
    // 50 by 24 here.
    if (panel && panel->jetRefinement()) {
        mesh.wakeColumns = static_cast<qint32>(std::lround(mesh.wakeColumns * 2.5));
        mesh.wakeRadialCells *= 2;
    }
    return true;
}

// The caller's error gets the bare text and the studio gets it with a prefix and the problem flag.
// An empty text clears the error and leaves the studio's status alone.
void MainWindow::reportBody3dFailure(QString& error, const QString& text)
{
    error = text;
    if (flightPages && flightPages->studio && !text.isEmpty())
        flightPages->studio->setSolveStatus(QStringLiteral("Not solved: ") + text, true);
}

// Keeps the settings of the flow just stored, so it must run after held.body3dResult is replaced.
// The callbacks are dropped because they can refer to objects that live only as long as the solve,
// and the starting fields because the record needs the settings, not another copy of flow arrays.
// flightPages must not be null.
void MainWindow::rememberBody3dSettings(const aero3d::MeshSettings& mesh, const aero3d::FlowSettings& flow)
{
    VehicleFlowResults& held = flightPages->flows;
    held.body3dMeshSettings = mesh;
    held.body3dFlowSettings = flow;
    held.body3dFlowSettings.onProgress = nullptr;
    held.body3dFlowSettings.onFrame = nullptr;
    held.body3dFlowSettings.initialState.clear();
    held.body3dFlowSettings.initialExhaustFraction.clear();
    held.body3dFlowSettings.initialNuTilde.clear();
    // Storing the result beside the settings ties the two together: once another solve replaces
    // body3dResult, the two differ and the settings can be told to belong to an earlier flow.
    held.body3dSettingsResult = held.body3dResult;
}

// Must also run after the new result is stored, since it tags the history with that result and
// reads its final count. If the last report was at iteration 200 and the solve ended at 230, the
// point (230, final RMS) is appended; if the last report was at 230, nothing is added.
void MainWindow::rememberBody3dHistory(std::vector<std::pair<int, double>> history)
{
    VehicleFlowResults& held = flightPages->flows;
    held.body3dHistory = std::move(history);
    held.body3dHistoryResult = held.body3dResult;
    // The history ends at the result's own count, reported or not.
    if (const auto& result = held.body3dResult)
        if (held.body3dHistory.empty() || held.body3dHistory.back().first < result->iterations)
            held.body3dHistory.emplace_back(result->iterations, result->updateRms);
}

// Runs one solve from checks to display. A null `given` takes mesh, jet and limits from the card;
// otherwise the caller's mesh is used with fixed limits and the test jet. The held flow is
// replaced only after the solver succeeds, so each earlier return leaves the previous flow in
// place. It returns true for an unconverged flow too, and on false `error` holds the reason.
bool MainWindow::solveBody3dAt(const Body3dRequest& request, const aero3d::MeshSettings* given, int maxIterations,
                               bool interactive, QString& error)
{
    // Returns false so that a check can report and leave in one statement.
    const auto fail = [&](const QString& text) {
        reportBody3dFailure(error, text);
        return false;
    };
    // Only an interactive solve warns. The hook takes the place of the message box when it is set,
    // because a modal box would wait for a click.
    const auto warn = [&](const QString& text) {
        if (!interactive)
            return;
        if (flightWarningHook)
            flightWarningHook(QStringLiteral("Aerodynamics not solved"), text);
        else
            QMessageBox::warning(this, QStringLiteral("Aerodynamics not solved"), text);
    };
    // The guard is checked here, not taken: the caller must hold a FlowSolveGuard for the whole
    // call, as solveBody3dFromUi does.
    if (!flowSolveRunning || !flightPages)
        return fail(QStringLiteral("no solve was started (internal: the guard is not held)."));
    // Cleared at the start so that the flag speaks of this attempt alone; a failed mesh or a
    // failed solve sets it again below.
    flightPages->flows.lastBody3dOutOfMemory = false;
    if (!hasResult || resultsStale || !vehicleDescribed(solvedProject.flight.vehicle))
        return fail(QStringLiteral("solve the motor and the flight with a vehicle built from parts first."));
    // The vehicle comes from solvedProject, not from the project being edited, so that the flow
    // belongs to the same vehicle as the motor and flight results it is shown with.
    const VehicleBuild build = buildVehicle(solvedProject);
    if (!build.ok)
        return fail(QStringLiteral("the vehicle does not build: ") + QStringList(build.errors).join(QLatin1Char(' ')));
    const BodyProfile profile = bodyProfileOf(build.geometry, 200);

    aero3d::MeshSettings meshSettings;
    aero3d::FlowSettings::Jet jet;
    // With a given mesh the card is not consulted at all, so its jet check box has no effect on
    // that path.
    if (given) {
        meshSettings = *given;
    } else {
        QString jetError;
        if (!body3dSetup(request.model != 0, -1.0, meshSettings, jet, jetError)) {
            warn(QStringLiteral("The motor's jet cannot be set: ") + jetError);
            return fail(QStringLiteral("the motor's jet cannot be set: ") + jetError);
        }
    }
    // Both keys are taken before the work starts, so the flow is filed under the inputs it was
    // solved for even if something changes while it runs.
    const QString solvedKey = body3dKey();
    const QString bodyKey = bodyFlowKey();

    // The memory guard before anything is allocated: one picture, as a run's frame.
    const aero3d::MeshCounts counts = aero3d::meshCountsFor(meshSettings);
    // The count is raised to at least 0 before the cast, since a negative number turned into
    // std::size_t would become an enormous one.
    if (!runFitsInMemory(aero3d::runMemoryBytes(std::size_t(std::max<long long>(counts.cells, 0)), 1),
                         QStringLiteral("This 3-D solve")))
        return fail(QStringLiteral("the 3-D solve needs more memory than this computer has."));

    const std::unique_ptr<Body3dSolveProgress> progress = openSolveProgress(
        this, interactive, QStringLiteral("Vehicle aerodynamics"), [this](const QString& text) { showFlowSolveProgress(text); });
    setSolveStage(*progress, QStringLiteral("Making the mesh"));
    std::vector<VehicleFinPlaced> fins(build.geometry.fins.begin(), build.geometry.fins.end());
    // The mesh is shared and constant because it outlives this call: it is held with the result
    // and the panel's 3-D scene receives the same pointer.
    auto mesh = std::make_shared<const aero3d::Mesh>(aero3d::buildMesh(profile, fins, meshSettings));
    if (!mesh->ok) {
        // The progress is finished before the warning, so that the message box does not open over
        // a solve that still looks active.
        finishSolveProgress(*progress);
        flightPages->flows.lastBody3dOutOfMemory = mesh->outOfMemory;
        warn(QStringLiteral("The 3-D mesh could not be made: ") + mesh->message);
        return fail(QStringLiteral("the 3-D mesh could not be made: ") + mesh->message);
    }

    aero3d::FlowSettings settings;
    // The clamp keeps the cast inside the three model numbers used here, 0 to 2.
    settings.model = aero3d::FlowModel(std::clamp(request.model, 0, 2));
    settings.mach = request.mach;
    settings.alphaRad = request.alphaDeg * kPi / 180.0;
    const AtmosphereState air = standardAtmosphere(solvedProject.flight.launchAltitudeM);
    settings.pressurePa = air.pressurePa;
    settings.temperatureK = air.temperatureK;
    // Moments are taken about the lift-off centre of gravity, which body3dStatusText names in
    // words; a change here needs a change there.
    settings.momentReferenceXM = lastResult.flight.vehicle.cg_liftoff_m;
    // The card's numerical limits are bounded for the 3-D solver: a tolerance of 1e-8 is loosened
    // to 1e-6 and a CFL of 50 is cut to 10, while 1e-4 and 5 pass through. Without a panel the
    // limits are 20000 iterations, 1e-6 and 10.
    if (!given) {
        const CfdPanel* panel = flightPages->cfdPanel;
        settings.pitchRateRadS = panel ? panel->pitchRateRadS() : 0.0;
        settings.maxIterations = panel ? panel->maxIterations() : 20000;
        settings.tolerance = std::max(panel ? panel->tolerance() : 1e-6, 1e-6);
        settings.cfl = std::min(panel ? panel->cfl() : 10.0, 10.0);
        settings.jet = jet;
    } else {
        // These values do not depend on the panel, so a caller with its own mesh gets the same run
        // whatever the card shows. A maxIterations below 1 means the default of 6000.
        settings.pitchRateRadS = 0.0;
        settings.firstOrderIterations = 50;
        settings.maxIterations = maxIterations >= 1 ? maxIterations : 6000;
        settings.jet = flightPages->flows.testJet;
    }
    const QString stage = QStringLiteral("Solving the flow on %1 cells: Mach %2, %3\u00b0, %4")
                              .arg(QLocale().toString(qlonglong(mesh->cells.size())))
                              .arg(request.mach, 0, 'f', 2)
                              .arg(request.alphaDeg, 0, 'f', 1)
                              .arg(body3dModelName(request.model));
    setSolveIterationLimit(*progress, stage, settings.maxIterations, settings.tolerance);
    // Counts the solves that reach the solver; a refused request or a failed mesh leaves the
    // number as it was.
    ++flightPages->flows.flowSolveSerial;

    // The solver stops only when its callback says so; a Cancel pressed after its last report
    // leaves a solve that ended by itself, which is kept.
    aero3d::FlowResult holder;
    std::vector<std::pair<int, double>> history;
    bool stopped = false;
    Body3dSolveProgress& record = *progress;
    if (interactive) {
        // The pointer refers to a flag inside the progress object, which is destroyed when this
        // method returns, so it must be cleared as soon as the solve ends.
        runningFlowSolveCancel = &record.cancelled;
        stopped = solveFlowWithProgress(record, *mesh, settings, &history, holder);
        runningFlowSolveCancel = nullptr;
    } else {
        // The callback holds references to this method's locals. It goes into a copy so that
        // `settings`, which is stored afterwards, stays free of it.
        aero3d::FlowSettings local = settings;
        // The point is recorded before the stop question is asked, so the iteration at which a
        // solve is cancelled is still in the history. Returning false is what stops the solver,
        // and `stopped` is set in the same step so the two agree.
        local.onProgress = [this, &history, &record, &stopped](int iteration, double rms) {
            history.emplace_back(iteration, rms);
            reportSolveProgress(record, iteration, rms);
            if (flightPages->flows.testKeepSolving && !flightPages->flows.testKeepSolving())
                record.cancelled.store(true);
            stopped = record.cancelled.load();
            return !stopped;
        };
        holder = aero3d::solveFlow(*mesh, local);
    }
    const QString took = formatElapsedMinutesSeconds(record.elapsed.elapsed());
    finishSolveProgress(record);
    const int lastReported = history.empty() ? 0 : history.back().first;
    // A cancelled solve does not go through fail(), whose "Not solved" wording would be wrong for
    // a choice of the user. The partial result in `holder` is simply discarded.
    if (stopped) {
        if (flightPages->studio)
            flightPages->studio->setSolveStatus(
                QStringLiteral("Cancelled at iteration %1 after %2. The flow shown, if any, is the earlier one.")
                    .arg(lastReported)
                    .arg(took),
                true);
        error = QStringLiteral("cancelled.");
        setStatus(QStringLiteral("3-D flow cancelled; the flow shown, if any, is the earlier one."));
        return false;
    }
    if (!holder.ok) {
        flightPages->flows.lastBody3dOutOfMemory = holder.outOfMemory;
        return fail(holder.message + QStringLiteral(" The flow shown, if any, is the earlier one."));
    }

    // The new flow is committed from here on. The result must be stored before the two remember
    // calls, which tag their data with it. `holder` and `history` are empty shells after their
    // moves, so later lines read the held result instead.
    VehicleFlowResults& held = flightPages->flows;
    held.body3dMesh = mesh;
    held.body3dResult = std::make_shared<const aero3d::FlowResult>(std::move(holder));
    held.body3dProfile = profile;
    held.body3dRequest = request;
    rememberBody3dSettings(meshSettings, settings);
    rememberBody3dHistory(std::move(history));
    const aero3d::FlowResult& result = *held.body3dResult;
    // The CFD drag table belongs to the body it was solved for: a 3-D solve of another body must
    // not make an earlier body's table look current.
    if (held.bodyFlowSolvedKey != bodyKey) {
        held.cfdDragMach.clear();
        held.cfdDragCd.clear();
    }
    held.bodyFlowSolvedKey = bodyKey;
    held.body3dSolvedKey = solvedKey;
    showSolvedConditions(*flightPages, request);
    showBody3d();
    const QString outcome = body3dOutcomeText(result.converged, result.iterations, settings.maxIterations,
                                              result.updateRms, settings.tolerance, took);
    // An unconverged flow is kept and shown like any other; the flag only makes the studio present
    // its status as a problem.
    if (flightPages->studio)
        flightPages->studio->setSolveStatus(outcome, !result.converged);
    setStatus(QStringLiteral("3-D aerodynamics: ") + result.message);
    return true;
}

// The guard lives until this method returns and so covers the whole solve, including the dialog.
// If it is not obtained, nothing is started. Missing boxes fall back to Mach 2 and 0 degrees.
void MainWindow::solveBody3dFromUi()
{
    FlowSolveGuard guard(*this, QStringLiteral("a 3-D flow solve"));
    if (!guard.held || !flightPages)
        return;
    const FlightPages& f = *flightPages;
    Body3dRequest request;
    request.mach = f.aeroMachSpin ? f.aeroMachSpin->value() : 2.0;
    request.alphaDeg = f.aeroAngleSpin ? f.aeroAngleSpin->value() : 0.0;
    request.model = modelOfChooser(f.aeroModelCombo);
    QString error;
    if (!solveBody3dAt(request, nullptr, -1, true, error) && !error.isEmpty())
        setStatus(QStringLiteral("Aerodynamics not solved: ") + error);
}

// Describes the held flow from its own request, mesh and result, not from the card's boxes, which
// may have been changed since. The text is empty unless both result and mesh are held.
QString MainWindow::body3dStatusText() const
{
    if (!flightPages || !flightPages->flows.body3dResult || !flightPages->flows.body3dMesh)
        return QString();
    const VehicleFlowResults& held = flightPages->flows;
    const aero3d::FlowResult& r = *held.body3dResult;
    const int model = held.body3dRequest.model;
    // The inviscid wording also says how the base was treated, read from the mesh that was really
    // solved because the panel's settings may differ by now.
    const QString modelText = model == 1   ? QStringLiteral("laminar")
                              : model == 2 ? QStringLiteral("turbulent (Spalart-Allmaras)")
                              : held.body3dMesh->sting ? QStringLiteral("inviscid, with a sting")
                                                       : QStringLiteral("inviscid, the real base");
    // Each arg() fills the lowest-numbered marker left, so the calls must keep this order and no
    // inserted text may contain a percent sign followed by a digit. %6 follows %5 directly, which
    // is why both of its texts begin with a space. A centre of pressure that is not finite prints
    // as a dash.
    QString text =
        QStringLiteral("Mach %1, %2\u00b0, 3-D %3: C_N %4, C_A %5%6, C_m %7 about the centre of gravity at lift-off, "
                       "centre of pressure %8 from the nose. %9 cells; %10 after %11 iterations (update RMS %12).")
            .arg(held.body3dRequest.mach, 0, 'f', 2)
            .arg(held.body3dRequest.alphaDeg, 0, 'f', 1)
            .arg(modelText)
            .arg(r.cn, 0, 'f', 4)
            .arg(r.ca, 0, 'f', 4)
            .arg(model != 0 ? QStringLiteral(" (friction %1)").arg(r.caFriction, 0, 'f', 4)
                            : QStringLiteral(" (pressure only)"))
            .arg(r.cm, 0, 'f', 4)
            .arg(std::isfinite(r.xcpM) ? formatLengthWithUnits(r.xcpM) : QStringLiteral("-"))
            .arg(held.body3dMesh->cells.size())
            .arg(r.converged ? QStringLiteral("converged") : QStringLiteral("NOT CONVERGED"))
            .arg(r.iterations)
            .arg(QString::number(r.updateRms, 'g', 2));
    text += body3dPitchRateText(r.pitchRateRadS);
    // The y+ values describe the wall resolution of a viscous mesh, so an inviscid flow leaves
    // them out.
    if (model != 0)
        text += QStringLiteral(" First-cell y+ %1 on average, %2 at most.").arg(r.yPlusMean, 0, 'f', 0).arg(r.yPlusMax, 0, 'f', 0);
    text += QStringLiteral(" Coefficients on the reference area and diameter; fins as thin plates (their thickness drag "
                           "is not in C_A).");
    text += body3dJetText(r, motorThrustAtFlowInstantN(lastResult));
    if (!r.note.isEmpty())
        text += QLatin1Char(' ') + r.note;
    return text;
}

// Spreads the held flow over the studio, the panel, the load table and the pressure chart, and
// does nothing unless both result and mesh are held.
void MainWindow::showBody3d()
{
    if (!flightPages || !flightPages->flows.body3dResult || !flightPages->flows.body3dMesh)
        return;
    FlightPages& f = *flightPages;
    VehicleFlowResults& held = f.flows;
    const aero3d::FlowResult& r = *held.body3dResult;
    const aero3d::Mesh& mesh = *held.body3dMesh;
    // The studio shows the same flow.
    showStudioFlow();
    // Only one kind of flow is on the card at a time: this drops the axisymmetric picture, and
    // showBodyFlow in turn drops the 3-D result.
    held.bodyFlowPicture.reset();
    // The pitch plane in the 2-D picture and the whole flow for the 3-D view; a flow with the jet
    // opens in 3-D, since the pitch-plane picture holds one gas only.
    if (f.cfdPanel) {
        std::vector<std::pair<double, double>> outline;
        const BodyProfile& profile = held.body3dProfile;
        for (std::size_t i = 0; i < profile.x.size() && i < profile.radius.size(); ++i)
            outline.emplace_back(profile.x[i], profile.radius[i]);
        const int model = held.body3dRequest.model;
        const QString title = model == 1   ? QStringLiteral("3-D with fins, laminar Navier-Stokes")
                              : model == 2 ? QStringLiteral("3-D with fins, turbulent Navier-Stokes (Spalart-Allmaras)")
                                           : QStringLiteral("3-D with fins, inviscid Euler");
        f.cfdPanel->setFlow3d(mesh, r, title, body3dStatusText(), outline);
        f.cfdPanel->setScene3d(held.body3dMesh, r);
        if (r.jetOn)
            f.cfdPanel->setShow3d(true);
    }

    // Loads, one row per part and the vehicle's sums.
    if (f.aeroForceTable) {
        const bool si = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
        const bool viscous = held.body3dRequest.model != 0;
        double n = 0.0, a = 0.0, fr = 0.0, m = 0.0;
        QList<QStringList> rows;
        // With a sting the base is not a real wall of the vehicle, so its part is skipped before
        // the sums as well as in the rows.
        for (const aero3d::PartLoad& part : r.parts) {
            if (mesh.sting && part.name == QLatin1String("base"))
                continue;
            // For a fin part the text after the first space becomes its number: a part named "fins
            // 2" is shown as "Fin set 2".
            QString label = part.name == QLatin1String("body")   ? QStringLiteral("Body")
                            : part.name == QLatin1String("base") ? QStringLiteral("Base")
                                                                 : QStringLiteral("Fin set %1").arg(part.name.section(QLatin1Char(' '), 1));
            rows << QStringList{label, forceOrZero(part.normalForceN), forceOrZero(part.axialForceN),
                                viscous ? forceOrZero(part.frictionAxialN) : QStringLiteral("none (inviscid)"),
                                momentText(si, part.momentNm)};
            // The vehicle row is the sum of the rows listed, so the columns add up to what the
            // table shows.
            n += part.normalForceN;
            a += part.axialForceN;
            fr += part.frictionAxialN;
            m += part.momentNm;
        }
        rows << QStringList{QStringLiteral("Vehicle"), formatForce(n), formatForce(a),
                            viscous ? formatForce(fr) : QStringLiteral("none (inviscid)"), momentText(si, m)};
        fillTextTable(f.aeroForceTable, rows);
        keepTableHeadersWhole(f.aeroForceTable);
        f.aeroForceTable->show();
    }
    // Wall pressure along the pitch plane: the body's wall cells nearest it on each side.
    if (f.bodyPressureChart && r.dynamicPressurePa > 0.0) {
        // Stations are divided by this length. The mesh's own reference length steps in when the
        // flight result has no positive diameter, which avoids a division by zero.
        const double d = lastResult.flight.vehicle.reference_diameter_m > 0.0
                             ? lastResult.flight.vehicle.reference_diameter_m
                             : mesh.referenceLength;
        // For each station the maps hold the smallest distance from the pitch plane so far and the
        // sample that has it. Being ordered by station, they give the curves their points from
        // nose to tail. The pointers lead into the held result, which stays alive throughout this
        // method.
        std::map<long long, std::pair<double, const aero3d::WallSample*>> top, bottom;
        for (const aero3d::WallSample& w : r.wallSamples) {
            if (w.part != aero3d::kTagBody || w.centre.x < 0.0 || w.centre.x > mesh.bodyLength)
                continue;
            // Rounding to whole micrometres gives cells of one ring the same key despite small
            // differences in x: 0.12345671 m and 0.12345669 m both become 123457.
            const long long key = std::llround(w.centre.x * 1e6);
            auto& side = w.centre.y >= 0.0 ? top : bottom;
            // The pitch plane is z = 0, so the smaller |z| wins: of two samples at z = 0.004 and z
            // = -0.001 on one station and side, the second is kept. On a tie the first one stays.
            const double off = std::fabs(w.centre.z);
            auto it = side.find(key);
            if (it == side.end() || off < it->second.first)
                side[key] = {off, &w};
        }
        // Pressure coefficient is the rise over the free stream divided by the dynamic pressure:
        // 130 kPa in a 100 kPa stream with 60 kPa dynamic pressure gives 0.5. The test for a
        // positive dynamic pressure above protects this division.
        const auto series = [&](const auto& side, const QString& name) {
            SimpleChartSeries s;
            s.name = name;
            for (const auto& [key, entry] : side)
                s.points << QPointF(entry.second->centre.x / d,
                                    (entry.second->pressurePa - r.pressurePa) / r.dynamicPressurePa);
            return s;
        };
        f.bodyPressureChart->setAxisTitles(QStringLiteral("Station from the nose tip (calibres)"),
                                           QStringLiteral("Pressure coefficient on the body"));
        f.bodyPressureChart->setSeries({series(top, QStringLiteral("Leeward (top of the pitch plane)")),
                                        series(bottom, QStringLiteral("Windward (bottom)"))});
    }
}

}  // namespace thlm
