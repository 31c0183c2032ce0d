#pragma once

// The motor's nozzle flow source at one point of its burn, shared by the burn video and the
// launch flow.

#include "flowfield/mesh/flow_source.h"

namespace thlm {

struct ProjectData;
struct EngineSolveResult;

// The flow source of a solid or hybrid solve moved to burn point `point`; false when the motor
// has no such point.
bool motorFlowSourceAt(const ProjectData& project, const EngineSolveResult& result, int point, FlowSource& source);

}  // namespace thlm
