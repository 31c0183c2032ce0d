#pragma once

// The solve of a case's project, which every action that needs a motor or a flight calls.

#include "project/project_data.h"
#include "project/solve_result.h"

namespace thlm {

// solveEngine with no custom propellants and no coupled-solve hooks. A liquid solve that refuses
// its input by throwing gives an unsolved result carrying the reason as a warning, so the case's
// checks read that result instead of stopping the suite. Memory that ran out is no refusal: it
// ends the suite as such.
EngineSolveResult solveValidationProject(const ProjectData& project);

}  // namespace thlm
