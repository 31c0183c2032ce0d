#pragma once

// One k-omega SST step on the CPU and the same step on a resident GPU context from one state,
// compared cell by cell. Without a device the CPU half still runs and gpuRan stays false.

#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_mesh.h"

#include <vector>

namespace thlm {

struct SstGpuParity {
    bool gpuRan = false;
    bool compared = false;
    // max |GPU − CPU| / max(max |CPU|, 1e-30) of the new k, the new ω and μ_t.
    double kRelDiff = 0.0;
    double omegaRelDiff = 0.0;
    double muTRelDiff = 0.0;
    double cpuMaxDeltaK = 0.0;
    double cpuMaxDeltaOmega = 0.0;
    double cpuMaxMuT = 0.0;
    double gpuMaxMuT = 0.0;
};

SstGpuParity sstGpuParityCheck_testHook(const FlowfieldMesh& mesh, const std::vector<EulerConservedState>& U,
                                        const std::vector<double>& k, const std::vector<double>& omega,
                                        const EulerSolverSettings& settings);

}  // namespace thlm
