#pragma once

#include "project/project_data.h"
#include "project/solve_result.h"

namespace thlm {

// The engine solve behind the launch and burn videos. A solve that throws (only a liquid one does,
// on inputs it refuses) leaves an empty result: no burn curve and no flight, which the burn video's
// exporter and the launch scene each refuse in their own words. Memory that ran out is let through,
// so that the run ends in the video tool's memory form, as it does wherever else the tool runs out.
EngineSolveResult solveForVideoTool(const ProjectData& project);

} // namespace thlm
