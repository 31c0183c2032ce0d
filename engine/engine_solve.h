#pragma once

// The one solve that takes a project of any engine type: liquid engines by the first-pass or the
// coupled solve, solid motors by their ballistics (or, for a vehicle-flight project, the motor file
// it flies), hybrid motors by their own model. An unrecognized engine type is refused as data.

#include "engine/coupled_solver.h"
#include "project/custom_propellant.h"
#include "project/solve_result.h"

#include <vector>

namespace thlm {

struct ProjectData;

// The custom propellants and the hooks may be null; the hooks reach only the coupled solve. Liquid
// results are returned unflown. A std::runtime_error of the liquid solves passes to the caller.
EngineSolveResult solveEngine(const ProjectData& project, const std::vector<CustomPropellant>* customPropellants,
                              const CoupledHooks* hooks);

}  // namespace thlm
