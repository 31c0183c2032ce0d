#pragma once

// The resident GPU state of one march: its kernels and device buffers, created once and driven by
// batches of pseudo-time iterations. Without a device no context can be created: creation returns
// null and every operation on a null context refuses, which sends the caller to its CPU path. This
// backend builds inviscid and laminar viscous contexts of either order, and Spalart-Allmaras and
// k-omega SST ones for the steady and the time-accurate march.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_state.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace thlm {

struct FlowfieldMetalFluxContext;  // opaque

struct FlowfieldMetalFluxStepResult {
    bool valid = false;
    bool usedGpu = false;  // the GPU evaluation completed; residual and spectralSum hold its values
    QString message;
    std::vector<EulerConservedState> residual;
    std::vector<double> spectralSum;
    double maxAbsError = 0.0;
    double maxRelError = 0.0;
    double rmsRelError = 0.0;
    double gpuMs = 0.0;
    double cpuMs = 0.0;
};

// Null when no device is usable, for an unsupported configuration, or when any table or buffer
// cannot be made. `mode` non-zero marks a time-accurate context. A second-order context needs the
// structured layout (axialCells × radialCells = cells, axial-station-major) and its single-precision
// geometry: `reconDist` 4 floats per cell, `faceReconT` 2 per connectivity face.
FlowfieldMetalFluxContext* flowfieldMetalCreateFluxContext(const EulerConnectivity& connectivity, int cells,
                                                           const EulerSolverSettings& settings, int axialCells,
                                                           int radialCells, int mode, const float* reconDist,
                                                           const float* faceReconT, const float* faceViscousGeometry);
// The same with the geometry as arrays whose sizes are checked first (null on a mismatch): the
// second-order arrays (required for second order, else unused) and the viscous face geometry
// (ex, er, 1/d per connectivity face; empty for no face-normal correction).
FlowfieldMetalFluxContext* flowfieldMetalCreateFluxContextWithGeometry(const EulerConnectivity& connectivity, int cells,
                                                                       const EulerSolverSettings& settings,
                                                                       int axialCells, int radialCells,
                                                                       const std::vector<float>& reconDist,
                                                                       const std::vector<float>& faceReconT,
                                                                       const std::vector<float>& faceViscGeom,
                                                                       bool transient);
void flowfieldMetalDestroyFluxContext(FlowfieldMetalFluxContext* context);
std::uint64_t flowfieldMetalResidentContextBytes(const FlowfieldMetalFluxContext* context);

bool flowfieldMetalResidentSetAreaPlanar(FlowfieldMetalFluxContext* context, const std::vector<double>& areaPlanar,
                                         const std::vector<double>& cellRadius);
bool flowfieldMetalResidentUploadU(FlowfieldMetalFluxContext* context, const std::vector<EulerConservedState>& u);
bool flowfieldMetalResidentDownloadU(FlowfieldMetalFluxContext* context, std::vector<EulerConservedState>& u);
bool flowfieldMetalResidentMarchBatch(FlowfieldMetalFluxContext* context, double cfl, int iterations,
                                      double& densitySum, double& momentumSum, double& energySum, double* nuTildeSum);
// One resident right-hand-side evaluation of the resident state (the state is unchanged).
bool flowfieldMetalResidentFlux(FlowfieldMetalFluxContext* context);
// One explicit pseudo-time update from the current right-hand side; refuses a cflEff that is not
// finite and positive.
bool flowfieldMetalResidentUpdate(FlowfieldMetalFluxContext* context, double cflEff);
// Sums of squares of the current right-hand side (density, both momenta, energy).
bool flowfieldMetalResidentResidual(FlowfieldMetalFluxContext* context, double& densitySum, double& momentumSum,
                                    double& energySum);
// Spalart-Allmaras contexts: the wall distances and ν̃ field the march starts from (both one per
// cell; the clamp counters restart at 0), and the resident ν̃ with the clamp counts since then.
bool flowfieldMetalResidentSetTurbulence(FlowfieldMetalFluxContext* context, const std::vector<double>& wallDistance,
                                         const std::vector<double>& nuTilde);
bool flowfieldMetalResidentDownloadNuTilde(FlowfieldMetalFluxContext* context, std::vector<double>& nuTilde,
                                           std::uint64_t* lowClamps, std::uint64_t* highClamps);
bool flowfieldMetalResidentDownloadRhs(FlowfieldMetalFluxContext* context, std::vector<EulerConservedState>& rhs);

// How many reduction groups `entries` values need in groups of `groupSize`: 300 in 256 give 2.
int flowfieldMetalReductionGroupCount(int entries, int groupSize);

// The right-hand side of `u` on the GPU and, with `compare`, the double CPU reference and their
// differences (component-scaled). The flux-context check of the solvers. An SA context takes its
// eddy viscosity from `nuTilde` (else the field last set), which it uploads as the resident field.
FlowfieldMetalFluxStepResult flowfieldMetalFluxContextStep(FlowfieldMetalFluxContext* context,
                                                           const std::vector<EulerConservedState>& u, bool compare,
                                                           const std::vector<double>& nuTilde,
                                                           const std::vector<double>& second);

// The inviscid face fluxes alone (interior and boundary faces, first or second order as the context
// is built) of `u` on the GPU, whatever physics the context carries; with `compare`, the double CPU
// reference of the same fluxes and their differences. The CPU march's flux acceleration.
FlowfieldMetalFluxStepResult flowfieldMetalInviscidFluxStep(FlowfieldMetalFluxContext* context,
                                                             const std::vector<EulerConservedState>& u, bool compare);

}  // namespace thlm
