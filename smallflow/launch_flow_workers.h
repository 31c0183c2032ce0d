#pragma once

// The launch flow's workers: the pool that solves the port flow of every instant and the one worker
// that solves the air over the body at each Mach number. They share only the counters and the
// stop flag; each writes its own instants' port fields or the air records.

#include "smallflow/flow_workers.h"
#include "smallflow/launch_flow.h"

#include <atomic>

namespace thlm {

struct LaunchFlowWorkerState {
    std::atomic<int> portsDone{0};
    std::atomic<int> airDone{0};
    double airGamma = 1.4;  // written by the air worker, read after the join
};

// Sets portThroatX and starts the pool for a solid motor with a port flow at its last instant;
// false when a worker could not be started.
bool startLaunchPortWorkers(const ProjectData& project, const EngineSolveResult& solve, const LaunchFlowSettings& settings,
                            LaunchFlow& flow, LaunchFlowWorkerState& shared, FlowWorkers& workers);
// Builds the body, its mesh and the air records when the flight allows, and starts their worker;
// false when it could not be started.
bool startLaunchAirWorker(const ProjectData& project, const EngineSolveResult& solve, const LaunchFlowSettings& settings,
                          LaunchFlow& flow, LaunchFlowWorkerState& shared, FlowWorkers& workers);

}  // namespace thlm
