#pragma once

// solveFlow with the way its phases are spread over threads given: the solver's own worker group,
// or a reference that starts threads for every phase. Both give the same numbers bit for bit.

#include "aero3d/flow_result.h"
#include "aero3d/worker_group.h"

#include <functional>
#include <memory>

namespace thlm::aero3d {

// Makes the fan-out for n threads; returns null when its workers could not be started, and throws
// std::bad_alloc when that was for want of memory.
using FanoutMaker = std::function<std::unique_ptr<Fanout>(int threads)>;

FlowResult solveFlowWith(const Mesh& mesh, const FlowSettings& settings, const FanoutMaker& makeFanout);

// The solver's own: a worker group made once for the solve.
std::unique_ptr<Fanout> workerGroupFor(int threads, const ThreadStarter& start = {});

}  // namespace thlm::aero3d

namespace thlm::aero3d {

// The residual of every cell for the settings' start state after one face-flux phase, first or
// second order: what the march would correct in its first iteration.
std::vector<std::array<double, 5>> startResiduals(const Mesh& mesh, const FlowSettings& settings, bool secondOrder);

}  // namespace thlm::aero3d
