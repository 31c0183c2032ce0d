/*
 * Starts the background solves of a launch flow: port flows split over several workers, and the
 * air flows on one more. Meshes and lists that a worker shares are prepared on the calling thread
 * before it starts; after that each worker writes only its own entries and raises a shared counter
 * when an entry is finished. Both functions return true when there is nothing to solve and false
 * only when a thread was refused, which leaves the caller to join those already running.
 */
#include "smallflow/launch_flow_workers.h"

#include "engine/engine_profile.h"
#include "platform/processor_count.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "smallflow/port_flow.h"
#include "vehicle/atmosphere.h"
#include "vehicle/vehicle_build.h"

#include <array>

namespace thlm {

namespace {

// The order is density, axial momentum, radial momentum, energy. No cells give an empty start.
std::vector<std::array<double, 4>> asStart(const std::vector<EulerCellState>& cells)
{
    std::vector<std::array<double, 4>> start;
    start.reserve(cells.size());
    for (const EulerCellState& c : cells)
        start.push_back({c.rho, c.rhoUx, c.rhoUr, c.rhoE});
    return start;
}

}  // namespace

bool startLaunchPortWorkers(const ProjectData& project, const EngineSolveResult& solve, const LaunchFlowSettings& settings,
                            LaunchFlow& flow, LaunchFlowWorkerState& shared, FlowWorkers& workers)
{
    if (!flow.solid)
        return true;
    const int n = int(flow.instants.size());
    // The bore is widest at the last instant, but a curve without a computed tail-off ends where the
    // bore reaches the case, which has no port flow: the latest instant that has one decides. Without
    // any, no worker is started.
    PortFlowInstant widest;
    // Searches backwards and stops at the first instant with a port flow, which widest then keeps.
    for (int i = n - 1; i >= 0 && !widest.ok; --i)
        widest = portFlowInstant(project, solve, flow.instants[size_t(i)].burnPoint);
    if (!widest.ok)
        return true;
    // Being set also tells the caller that port counts will come in.
    flow.portThroatX = portContour(widest.geometry).chamberLengthM;

    const int count = launchPortWorkerCount(usableProcessorCount(), n);
    for (int l = 0; l < count; ++l) {
        // Contiguous slices that differ by at most one instant: 10 instants on 4 workers split at
        // 0, 2, 5, 7 and 10. There are no more workers than instants, so no slice is empty.
        const int first = l * n / count;
        const int end = (l + 1) * n / count;
        // The slice bounds are copied because they end with this loop pass; the rest is held by
        // reference and must outlive the join.
        const bool started = workers.start([&, first, end] {
            // Private to the worker, so the first instant of each slice starts without an earlier
            // field.
            std::vector<EulerCellState> previous;
            for (int i = first; i < end; ++i) {
                if (workers.stopRequested())
                    return;
                LaunchFlowInstant& instant = flow.instants[size_t(i)];
                const PortFlowInstant problem = portFlowInstant(project, solve, instant.burnPoint);
                if (problem.ok) {
                    instant.portFlowMesh = portMesh(problem.geometry, settings.portAxialCells, settings.portRadialCells);
                    // Without a port problem, a valid mesh or a good solve the instant keeps
                    // portSolved false and is still counted below.
                    if (instant.portFlowMesh.valid) {
                        PortFlowSettings s = problem.settings;
                        s.maxIterations = 30000;
                        s.initialState = asStart(previous);
                        PortFlowResult r = solvePortFlow(instant.portFlowMesh, s);
                        if (r.ok) {
                            instant.portSolved = true;
                            instant.portConverged = r.converged;
                            instant.portGamma = s.gamma;
                            instant.portMassFlow = s.massFlow;
                            // Copied for the instant, then moved to start the next one. After a
                            // failed solve, previous still holds the last good field.
                            instant.portCells = r.cells;
                            previous = std::move(r.cells);
                        }
                    }
                }
                // Comes after the instant's fields are written, since the calling thread takes the
                // count as work finished.
                shared.portsDone.fetch_add(1);
            }
        });
        if (!started)
            return false;
    }
    return true;
}

bool startLaunchAirWorker(const ProjectData& project, const EngineSolveResult& solve, const LaunchFlowSettings& settings,
                          LaunchFlow& flow, LaunchFlowWorkerState& shared, FlowWorkers& workers)
{
    const FlightResult& flight = solve.flight;
    // No air flows asked for, no vehicle or no solved flight is not a failure: airFlows stays
    // empty and the caller waits for none.
    if (settings.airMachs <= 0 || vehicleIsEmpty(project.flight.vehicle) || !flight.solved || !(flight.max_mach > 0.0))
        return true;
    const VehicleBuild vehicle = buildVehicle(project);
    if (!vehicle.ok)
        return true;
    flow.bodyProfile = bodyProfileOf(vehicle.geometry, 200);
    flow.airMesh = bodyMesh(flow.bodyProfile, settings.airMeshSettings);
    if (!flow.airMesh.valid)
        return true;
    // The list is filled before the thread starts, because the worker holds references into it
    // that a later push_back could invalidate.
    for (double mach : launchAirMachs(settings.airMachs, flight.max_mach)) {
        LaunchAirFlow air;
        air.mach = mach;
        flow.airFlows.push_back(air);
    }
    // One atmosphere, that of the launch site, serves all the Mach numbers; it is a local, so the
    // worker takes a copy.
    const AtmosphereState site = standardAtmosphere(project.flight.launchAltitudeM);
    return workers.start([&, site] {
        std::vector<EulerCellState> previous;
        for (LaunchAirFlow& air : flow.airFlows) {
            if (workers.stopRequested())
                return;
            BodyFlowSettings s;
            s.mach = air.mach;
            s.pressure = site.pressurePa;
            s.temperature = site.temperatureK;
            s.maxIterations = 20000;
            s.tolerance = 1e-6;
            s.maxCfl = 20.0;
            s.freezeLimiterBelow = 1e-4;
            s.initialState = previous;
            // Hands the stop flag to the solver, so a stop need not wait for the check between two
            // flows.
            s.progress = [&](int, double) { return !workers.stopRequested(); };
            BodyFlowResult r = solveBodyFlow(flow.airMesh, flow.bodyProfile, s);
            // A failed flow keeps its empty cells, by which later code knows to pass over it.
            if (r.ok) {
                air.converged = r.converged;
                air.freeStreamPressure = r.freeStreamPressure;
                air.dynamicPressure = r.dynamicPressure;
                // Only this worker writes it, and the calling thread reads it after the join.
                shared.airGamma = r.gamma;
                air.cells = r.cells;
                previous = std::move(r.cells);
            }
            shared.airDone.fetch_add(1);
        }
    });
}

}  // namespace thlm
