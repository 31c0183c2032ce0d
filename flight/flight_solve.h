#pragma once

// The flight of a project's vehicle on its motor: the solved solid or hybrid motor of the solve
// result, or the flight's motor file. Checks the inputs, builds and analyses a built vehicle, flies
// pad, rail, powered flight, coast, apogee, drogue and main to landing (or stops the stack for
// separation), and writes everything into the solve result's flight member, which it replaces
// whole. Failures are the result's termination code and errors; nothing is thrown. Pure: flights
// may run on several threads, each on its own project and solve result.

#include "flight/flight_model.h"
#include "flight/flight_variation.h"
#include "project/project_data.h"
#include "project/solve_result.h"

namespace thlm {

void solveFlight(const ProjectData& project, EngineSolveResult& result);
void solveFlight(const ProjectData& project, EngineSolveResult& result, const FlightVariation& variation);

// The same, counting the integration's work into stats (benchmarks and tests of the controller).
void solveFlight(const ProjectData& project, EngineSolveResult& result, const FlightVariation& variation,
                 FlightIntegrationStats& stats);

}  // namespace thlm
