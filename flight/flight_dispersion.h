#pragma once

// The Monte Carlo dispersion of a solved flight: 2 to 2,000 copies of the flight, each with its
// own drawn wind, thrust, drag, mass and rail angle, flown on worker threads against the motor of
// the baseline solve; the spread of the apogee and of the landing points with the 95 % landing
// ellipse. The draws are made before any thread starts and the statistics are taken in flight
// order after every worker has joined, so a run repeats exactly on any number of threads.

#include "flight/flight_variation.h"
#include "project/flight_result.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <functional>
#include <thread>

namespace thlm {

// Called on a worker thread after each finished flight with (finished so far, flights); several
// workers call it at once. Returning false stops the run.
using DispersionProgress = std::function<bool(int, int)>;

// Blocks until every worker has finished. Neither argument is changed; an empty progress is not
// called. Failures and refusals are the result's error; memory that ran out in a flight or in the
// progress stops the run and is the result's `outOfMemory`.
FlightDispersionResult flightDispersion(const ProjectData& project, const EngineSolveResult& baseline,
                                        const DispersionProgress& progress = {});

// How a run is flown, for the tests and benchmarks: the number of workers (0: the hardware's
// concurrency), how a worker thread is started and how one flight is flown. The public entry uses
// the defaults: std::thread and solveFlight.
struct DispersionRunOptions {
    using FlyFlight = std::function<void(int index, const ProjectData&, EngineSolveResult&, const FlightVariation&)>;
    int workers = 0;
    std::function<std::thread(std::function<void()>)> startThread;
    FlyFlight flyFlight;
};

FlightDispersionResult flightDispersion(const ProjectData& project, const EngineSolveResult& baseline,
                                        const DispersionProgress& progress, const DispersionRunOptions& options);

// The workers a run of `flights` flights starts when `requested` are asked for (0: the hardware's
// concurrency): never more than the flights, and 1 when that is below 2.
int dispersionWorkerCount(int flights, int requested);

// The project a drawn flight flies: the wind speed raised to 0 when negative, directions turned
// and wrapped into [0, 360), layer speeds changed unclamped, the launch angle clamped to ±30°.
ProjectData dispersedProject(const ProjectData& project, const DispersionFlight& draw);

// The variation a drawn flight flies: its thrust multiplier, its drag multiplier raised to 0 when
// negative and its added mass.
FlightVariation dispersedVariation(const DispersionFlight& draw);

}  // namespace thlm
