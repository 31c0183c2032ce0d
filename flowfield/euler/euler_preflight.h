#pragma once

// A verdict on a planned flowfield solve before the mesh is generated: whether the requested mesh,
// model and backend can run on this machine, with warnings for what will be slow or will not run
// where it was asked to. No meshing and no allocation beyond the texts; the page calls it on every
// settings change.

#include "flowfield/euler/euler_enums.h"
#include "flowfield/mesh/mesh_settings.h"

#include <QString>

#include <cstdint>

namespace thlm {

struct FlowfieldLargeSolvePreflightResult {
    std::int64_t estimatedCells = 0;
    std::int64_t estimatedFaces = 0;  // 2·cells + the boundary edges; 0 without cells
    bool gpuDevicePresent = false;  // without a device the two GPU figures mean nothing
    double gpuMemoryMB = 0.0;
    double gpuBudgetMB = 0.0;
    bool gpuWithinBudget = false;
    double transientFrameStorageMB = 0.0;
    // What the march needs in host memory when it runs on the CPU, and what the machine has.
    double cpuWorkingSetMB = 0.0;
    double machineMemoryMB = 0.0;
    FlowfieldSolveReadiness readiness = FlowfieldSolveReadiness::Refused;
    QString readinessName;
    QString message;
    QString backendNote;
};

// savedFrames below 1 counts as 1.
FlowfieldLargeSolvePreflightResult flowfieldLargeSolvePreflight(const FlowfieldMeshSettings& settings,
                                                                FlowfieldTurbulenceModel model,
                                                                EulerExecutionBackend backend, bool viscous,
                                                                bool secondOrder, bool transient, int savedFrames);

// The same against a given physical memory (bytes, 0 unknown) and hardware thread count.
FlowfieldLargeSolvePreflightResult flowfieldLargeSolvePreflight(const FlowfieldMeshSettings& settings,
                                                                FlowfieldTurbulenceModel model,
                                                                EulerExecutionBackend backend, bool viscous,
                                                                bool secondOrder, bool transient, int savedFrames,
                                                                std::uint64_t physicalBytes, unsigned hardwareThreads);

}  // namespace thlm
