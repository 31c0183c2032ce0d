#pragma once

// The two-stage flight: the project split at its stage joint, the stack flown to the booster's
// burnout plus the separation delay, the sustainer flown on from the stack's state there, the spent
// booster flown to the ground, all merged into the one flight result of the solve result.

#include "flight/flight_model.h"
#include "flight/flight_variation.h"
#include "project/project_data.h"
#include "project/solve_result.h"

namespace thlm {

// Writes the result's flight member only; nothing is thrown.
void solveStagedFlight(const ProjectData& project, EngineSolveResult& result, const FlightVariation& variation);
void solveStagedFlight(const ProjectData& project, EngineSolveResult& result, const FlightVariation& variation,
                       FlightIntegrationStats& stats);

}  // namespace thlm
