#pragma once

// The solve of a project for a caller that reads a refusal from the result: the validation cases
// and the launch and burn videos.

#include "project/project_data.h"
#include "project/solve_result.h"

namespace thlm {

// solveEngine with no custom propellants and no coupled-solve hooks. A liquid solve that refuses
// its input by throwing gives an unsolved result carrying the reason as a warning (no burn curve,
// no flight), which the caller refuses or checks in its own words. Memory that ran out, or a worker
// thread that could not start, is no refusal: it leaves as std::bad_alloc, so that the run ends in
// its memory form.
EngineSolveResult solveEngineOrRefusal(const ProjectData& project);

}  // namespace thlm
