/*
 * Runs the launch replay's flow solves and gathers them into one LaunchFlow. The burn instants are
 * chosen first and one nozzle mesh is built; then port and air workers start in the background
 * while the calling thread solves nozzle and plume instant by instant, each solve beginning from
 * the field before it. Workers write straight into the LaunchFlow through references, so its lists
 * must not be resized, moved or summarised until they are joined. Counters in the shared state
 * tell the calling thread how far they are. The totals, the Mach scale and the air pressure range
 * are worked out last, from the joined results.
 */
#include "smallflow/launch_flow.h"

#include "engine/engine_profile.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/mesh/flow_source.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "smallflow/flow_pictures.h"
#include "smallflow/launch_flow_workers.h"
#include "smallflow/motor_flow_source.h"
#include "vehicle/atmosphere.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <thread>

namespace thlm {

namespace {

// Moves the caller's flow out with whatever it holds so far, so workers writing into it must be
// joined before this is called.
LaunchFlow failed(LaunchFlow& flow, const QString& message)
{
    flow.ok = false;
    flow.message = message;
    return std::move(flow);
}

// The flight's altitude at time t, linear between samples and clamped to the ends.
double flightAltitudeAt(const FlightCurve& curve, double t)
{
    const std::vector<double>& ts = curve.time_s;
    const std::vector<double>& hs = curve.altitude_m;
    // Lists that are empty or of unequal length cannot be paired, and count as altitude 0.
    if (ts.size() != hs.size() || ts.empty())
        return 0.0;
    if (t <= ts.front())
        return hs.front();
    if (t >= ts.back())
        return hs.back();
    // The first sample later than t; the two clamps above keep j between 1 and the last index.
    // With samples at 0, 2 and 4 s, t = 3 gives j = 2 and f = 0.5, halfway between the second and
    // third altitudes.
    const size_t j = size_t(std::upper_bound(ts.begin(), ts.end(), t) - ts.begin());
    const double span = ts[j] - ts[j - 1];
    const double f = span > 0.0 ? (t - ts[j - 1]) / span : 0.0;
    return hs[j - 1] + f * (hs[j] - hs[j - 1]);
}

QString converged(bool yes) { return yes ? QStringLiteral("converged") : QStringLiteral("not converged"); }

// |p − p∞|/q∞ near the body of the fastest air flow whose field is whole; 0 when none is.
double airCpRangeOf(const LaunchFlow& flow)
{
    const double length = flow.bodyProfile.length;
    for (auto it = flow.airFlows.rbegin(); it != flow.airFlows.rend(); ++it) {
        // A failed solve leaves its cells empty, and a field must match the mesh cell for cell to
        // be read by index. The negated test also rejects a dynamic pressure that is NaN.
        if (it->cells.empty() || it->cells.size() != flow.airMesh.cells.size() || !(it->dynamicPressure > 0.0))
            continue;
        std::vector<double> values;
        for (size_t c = 0; c < it->cells.size(); ++c) {
            const FlowfieldMeshCell& cell = flow.airMesh.cells[c];
            // Only cells close to the body count: for a 2 m body, x from -0.2 to 2.2 m and r up to
            // 0.6 m.
            if (cell.x < -0.1 * length || cell.x > 1.1 * length || cell.r > 0.3 * length)
                continue;
            const double p = conservedToPrimitive(it->cells[c], flow.airGamma).p;
            values.push_back(std::abs(p - it->freeStreamPressure) / it->dynamicPressure);
        }
        // The box depends on the mesh and body alone, which the air flows share, so a slower flow
        // would find no cells either.
        if (values.empty())
            return 0.0;
        std::sort(values.begin(), values.end());
        // The 98th percentile rather than the maximum, so a few extreme cells do not stretch the
        // range: of 11 sorted values it takes index 9, the second largest. The floor of 0.001
        // keeps the range above zero in a nearly undisturbed field.
        return std::max(values[size_t(0.98 * double(values.size() - 1))], 0.001);
    }
    return 0.0;
}

}  // namespace

LaunchFlow solveLaunchFlow(const ProjectData& project, const EngineSolveResult& solve, const LaunchFlowSettings& settings,
                           const LaunchFlowProgress& progress)
{
    // Default limits put no cap on thread starts and attach no running counter.
    return solveLaunchFlowWithLimits(project, solve, settings, progress, FlowWorkerLimits{});
}

// Each exit after the workers have started joins them before the flow is moved or returned. A
// nozzle field that is valid but not converged is kept and merely counted as such; an invalid one
// ends the whole call. Failed port or air solves do not end it, they leave their own entry
// unsolved.
LaunchFlow solveLaunchFlowWithLimits(const ProjectData& project, const EngineSolveResult& solve, const LaunchFlowSettings& settings,
                           const LaunchFlowProgress& progress, const FlowWorkerLimits& limits)
{
    LaunchFlow flow;
    QString refusal;
    const std::vector<LaunchInstantChoice> choices = launchFlowInstants(project, solve, settings, refusal);
    if (choices.empty())
        return failed(flow, refusal);
    flow.solid = project.engineType == EngineType::Solid;

    const FlightResult& flight = solve.flight;
    // Interpolation needs at least two samples. Without them each instant falls back to the
    // project's ambient pressure.
    const bool flightUsable = flight.solved && flight.curve.time_s.size() >= 2;
    const double site = project.flight.launchAltitudeM;
    const BurnCurve& curve = solve.burn.curve;
    for (const LaunchInstantChoice& c : choices) {
        LaunchFlowInstant instant;
        instant.burnPoint = c.point;
        instant.ignition = c.ignition;
        instant.time = curve.timeS[size_t(c.point)];
        // Flight altitudes are added to the site's before the atmosphere is looked up: 500 m up
        // from a 1200 m site reads the air at 1700 m.
        instant.ambientPressure = flightUsable
                                      ? standardAtmosphere(site + flightAltitudeAt(flight.curve, instant.time)).pressurePa
                                      : project.ambientPressurePa;
        flow.instants.push_back(std::move(instant));
    }
    const int n = int(flow.instants.size());

    // The nozzle contour and the one mesh of every instant, from the first instant.
    FlowSource source;
    // Later instants take only their flow state from the motor; contour, profile and mesh stay
    // those of the first. That keeps the cell count equal, so one instant's cells can start the
    // next.
    if (!motorFlowSourceAt(project, solve, flow.instants.front().burnPoint, source))
        return failed(flow, QStringLiteral("The motor's flow state could not be set."));
    const EngineProfile profile = buildEngineProfile(source.contour);
    const FlowfieldInputCheck check = validateFlowfieldInputs(source, profile);
    if (!check.ok)
        return failed(flow, QStringLiteral("The nozzle cannot be meshed: ") + check.message);
    FlowfieldMeshSettings meshSettings;
    meshSettings.presetName = QStringLiteral("Custom");
    meshSettings.includePlume = true;
    meshSettings.axialCells = settings.nozzleAxialCells;
    meshSettings.radialCells = settings.nozzleRadialCells;
    meshSettings.plumeAxialCells = settings.plumeAxialCells;
    meshSettings.plumeLengthExitDiam = settings.plumeLength;
    meshSettings.plumeRadiusExitDiam = settings.farfieldRadius;
    // The mesh is built once with the project's ambient pressure; the pressure of each instant
    // goes into the solver settings instead.
    meshSettings.ambientPressurePa = project.ambientPressurePa;
    meshSettings.ambientTemperatureK = 288.15;
    flow.nozzleMesh = generateAxisymmetricMesh(source.contour, profile, meshSettings);
    if (!flow.nozzleMesh.valid)
        return failed(flow, QStringLiteral("The mesh is not valid: ") + flow.nozzleMesh.statusText);
    // Chamber and nozzle lie end to end along x: 0.30 m of chamber and 0.10 m of nozzle put the
    // throat at 0.30 and the exit at 0.40.
    flow.throatX = source.contour.chamberLengthM;
    flow.exitX = flow.throatX + source.contour.nozzleLengthM;

    // The workers fill the port fields of the instants and the air records; both lists keep their
    // size until every worker is joined.
    LaunchFlowWorkerState shared;
    // Declared after flow and shared, so its destructor, which stops and joins, runs while both
    // still exist.
    FlowWorkers workers(limits);
    // The air worker is not tried once a port worker has been refused. Both calls return true when
    // there is simply nothing to start.
    if (!startLaunchPortWorkers(project, solve, settings, flow, shared, workers) ||
        !startLaunchAirWorker(project, solve, settings, flow, shared, workers)) {
        // Port workers that did start are still writing into flow, so they are joined before
        // failed() moves it.
        workers.stopAndJoin();
        flow.outOfMemory = workers.ranOutOfMemory();
        return failed(flow, QString::fromUtf8(workers.startFailureText()));
    }
    // The throat position stays 0 when no port worker was started. The target must then be 0, as
    // portsDone would not move and the polling below would not end.
    const int portTarget = flow.solid && flow.portThroatX > 0.0 ? n : 0;
    const int airCount = int(flow.airFlows.size());
    // Joins first, because failed() moves the lists the workers write to.
    const auto stopped = [&] {
        workers.stopAndJoin();
        return failed(flow, QStringLiteral("Stopped."));
    };

    // The nozzle and plume, one instant after another, each from the one before.
    std::vector<EulerCellState> start;
    // One maximum over converged fields and one over the rest as well, so the colour scale can
    // ignore unconverged peaks when it has a converged field to go by.
    double largestConverged = 0.0;
    double largest = 0.0;
    for (int k = 0; k < n; ++k) {
        LaunchFlowInstant& instant = flow.instants[size_t(k)];
        FlowSource here;
        if (!motorFlowSourceAt(project, solve, instant.burnPoint, here)) {
            workers.stopAndJoin();
            return failed(flow, QStringLiteral("The motor's flow state could not be moved along the burn."));
        }
        FlowfieldVisualizationSettings view;
        view.resolution = 160;
        // The one-dimensional solution for this instant's motor state supplies both the solver's
        // settings and its reference; the ambient values set below replace the ones it brought.
        const FlowfieldSolution reference = generateQuasi1DFlowfield(here, profile, view);
        EulerSolverSettings s = eulerSettingsFromQuasi1D(reference);
        s.ambientPressurePa = instant.ambientPressure;
        s.ambientTemperatureK =
            flightUsable ? standardAtmosphere(site + flightAltitudeAt(flight.curve, instant.time)).temperatureK : 288.15;
        s.cfl = 0.5;
        s.adaptiveCfl = false;
        s.startCfl = 0.1;
        s.cflRampIterations = 200;
        s.maxIterations = 300000;
        s.tolerance = 1e-4;
        s.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
        s.backend = settings.backend;
        s.stagnationPolicy = EulerStagnationPolicy::StopEarly;
        s.meshAwareStagnationFloor = true;
        // Empty at the first instant, afterwards the cells of the instant before.
        s.initialState = start;
        EulerSolverResult r = solveEuler(flow.nozzleMesh, reference, s);
        const size_t cells = flow.nozzleMesh.cells.size();
        // An unconverged solve goes on from its own last field: up to three more times at the
        // first instant, which has no earlier field to start from, and once at the others. With
        // 300000 iterations a solve that allows 1.2 million and 600000. An invalid result is not
        // used as a start.
        for (int again = k == 0 ? 3 : 1; again > 0 && r.valid && !r.converged && r.cellStates.size() == cells; --again) {
            s.initialState = r.cellStates;
            r = solveEuler(flow.nozzleMesh, reference, s);
        }
        if (!r.valid || r.cellStates.size() != cells) {
            workers.stopAndJoin();
            flow.outOfMemory = r.outOfMemory;
            return failed(flow, QStringLiteral("The nozzle-and-plume solve failed at t = %1 s: %2")
                                    .arg(instant.time, 0, 'f', 3)
                                    .arg(r.status));
        }
        // Copied, since the same cells are moved into start further down.
        instant.nozzleCells = r.cellStates;
        instant.nozzleConverged = r.converged;
        if (r.converged)
            ++flow.nozzleConverged;
        // Overwritten at each instant, so the last one's gamma remains.
        flow.nozzleGamma = r.gamma;
        const double mach = flowPictureMachMaximum(instant.nozzleCells, r.gamma);
        largest = std::max(largest, mach);
        if (r.converged)
            largestConverged = std::max(largestConverged, mach);
        // Passed on even when unconverged; the next instant still starts from it.
        start = std::move(r.cellStates);
        if (progress) {
            const QString text = QStringLiteral("t = %1 s, ambient %2 kPa, %3; ports %4 of %5; air %6 of %7")
                                     .arg(instant.time, 0, 'f', 3)
                                     .arg(instant.ambientPressure / 1000.0, 0, 'f', 1)
                                     .arg(converged(instant.nozzleConverged))
                                     .arg(flow.solid ? shared.portsDone.load() : 0)
                                     .arg(flow.solid ? n : 0)
                                     .arg(shared.airDone.load())
                                     .arg(airCount);
            // Returning false here ends the call between two nozzle solves, not within one.
            if (!progress(k + 1, n, text))
                return stopped();
        }
    }

    // The workers finish their lists while the calling thread polls.
    if (workers.anyStarted()) {
        // The counters also advance for solves that failed, so a failed port or air flow does not
        // hold this loop up.
        while (shared.portsDone.load() < portTarget || shared.airDone.load() < airCount) {
            // A worker whose memory ran out leaves its instants or Mach numbers unfinished.
            if (workers.workerRanOutOfMemory()) {
                // Tested before sleeping again, because the counts such a worker still owed will
                // not arrive.
                workers.stopAndJoin();
                flow.outOfMemory = true;
                return failed(flow, QString::fromUtf8(FlowWorkers::workerMemoryFailureText()));
            }
            // Polling at this interval keeps the progress callback on the calling thread and lets
            // a stop request through while only workers are busy.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (progress && !progress(n, n, QStringLiteral("ports %1 of %2; air %3 of %4")
                                                  .arg(shared.portsDone.load())
                                                  .arg(n)
                                                  .arg(shared.airDone.load())
                                                  .arg(airCount)))
                return stopped();
        }
        // The counts are complete, so this waits only for threads about to return, and the stop
        // flag stays down. The port and air fields may be read from here on.
        workers.join();
    }

    for (const LaunchFlowInstant& instant : flow.instants) {
        if (!instant.portSolved)
            continue;
        ++flow.portsSolved;
        // Port fields enter the same maxima as the nozzle fields, so one Mach scale covers both.
        const double mach = flowPictureMachMaximum(instant.portCells, instant.portGamma);
        largest = std::max(largest, mach);
        if (instant.portConverged) {
            ++flow.portsConverged;
            largestConverged = std::max(largestConverged, mach);
        }
    }
    // Read after the join because the air worker writes it, and copied before airCpRangeOf, which
    // turns cells into pressures with flow.airGamma.
    flow.airGamma = shared.airGamma;
    flow.machScaleMax = launchMachScaleMax(largestConverged, largest);
    flow.airCpRange = airCpRangeOf(flow);
    flow.ok = true;
    return flow;
}

}  // namespace thlm
