#pragma once

// The start check of a turbulent GPU-resident time-accurate march: one step of the initial state
// on the CPU (coupled right-hand side, forward Euler at 0.4 of the stable step, the turbulence
// update) and the same step on the device, compared field by field against the CPU's own scales.
// The device state is left advanced: the caller uploads the start state again.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/transient/transient_initial_state.h"

#include <cstdint>
#include <vector>

namespace thlm {

struct FlowfieldGpuResidentOps;
struct FlowfieldMetalFluxContext;

struct TransientGpuStartCheck {
    bool referenceFormed = false;  // the CPU step could be formed
    bool gpuStepRan = false;       // every device call of the step succeeded
    double dt = 0.0;               // the step both sides took
    double error = 0.0;            // the largest field-scale difference (NaN when not comparable)
};

// Largest difference over the cells of each field, divided by that field's largest CPU magnitude
// (at least 1e-30): density and energy by their own, both momenta by max |ρ| · aMax. Each pair of
// `turbulence` (CPU, device) adds its own scaled difference. NaN when any size differs.
struct TransientFieldPair {
    const std::vector<double>* cpu = nullptr;
    const std::vector<double>* device = nullptr;
};
double transientFieldScaleError(const std::vector<EulerConservedState>& cpu,
                                const std::vector<EulerConservedState>& device, double soundSpeedMax,
                                const std::vector<TransientFieldPair>& turbulence);

// 0.4 · min V/λ over the cells with finite positive λ and V; 0 when there is none.
double transientStartCheckDt(const std::vector<double>& volume, const std::vector<double>& lambda);

// The Spalart-Allmaras check on a context that holds the geometry, wall distances, U and ν̃.
TransientGpuStartCheck checkTransientSaStartOnGpu(const FlowfieldMesh& mesh, const EulerConnectivity& connectivity,
                                                  const std::vector<EulerConservedState>& U,
                                                  const std::vector<double>& nuTilde,
                                                  const EulerSolverSettings& settings,
                                                  const TransientCellGeometry& geometry,
                                                  const std::vector<double>& wallDistance,
                                                  const FlowfieldGpuResidentOps& ops,
                                                  FlowfieldMetalFluxContext* context);

// The k-omega SST check on a context that holds the geometry, wall distances, U, k and ω; `wallCell`
// marks the cells that own a wall face.
TransientGpuStartCheck checkTransientSstStartOnGpu(const FlowfieldMesh& mesh, const EulerConnectivity& connectivity,
                                                   const std::vector<EulerConservedState>& U,
                                                   const std::vector<double>& k, const std::vector<double>& omega,
                                                   const EulerSolverSettings& settings,
                                                   const TransientCellGeometry& geometry,
                                                   const std::vector<double>& wallDistance,
                                                   const std::vector<std::uint8_t>& wallCell,
                                                   const FlowfieldGpuResidentOps& ops,
                                                   FlowfieldMetalFluxContext* context);

}  // namespace thlm
