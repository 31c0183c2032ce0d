#pragma once

// The operations of a resident GPU march that the solvers call, as a table the device layer above
// them fills (flowfield/metal/metal_resident_ops.h). The solvers cannot link the device layer, so a
// caller that wants a resident march hands the table in (solveEulerTransientResident,
// solveEulerResident); without it
// an explicit GPU request finds no resident context. The table is a constant: no state.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_state.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace thlm {

struct EulerSolverSettings;
struct FlowfieldMetalFluxContext;  // opaque here
struct FlowfieldGpuTransientOps;

// One device evaluation beside the CPU march: the inviscid right-hand side and spectral sums of a
// state, or a one-shot check kernel, with its differences from the CPU when it compared.
struct FlowfieldGpuAssistOutcome {
    bool ran = false;  // the device produced its answer
    QString message;   // why it did not, or what ran
    std::vector<EulerConservedState> residual;  // flux step: per cell
    std::vector<double> spectralSum;            // flux step: per cell
    double maxAbsError = 0.0;
    double maxRelError = 0.0;
    double rmsRelError = 0.0;
    double gpuMs = 0.0;
    double cpuMs = 0.0;
};

struct FlowfieldGpuResidentOps {
    // A first-order context; `transient` marks a time-accurate one. Null when none can be made.
    FlowfieldMetalFluxContext* (*create)(const EulerConnectivity& connectivity, int cells,
                                         const EulerSolverSettings& settings, bool transient) = nullptr;
    // A context with its geometry in single precision: for second order the structured layout, 4
    // spacings per cell and 2 distances per connectivity face; for viscous terms the face-normal
    // correction (ex, er, 1/d per connectivity face, or empty). Null when none can be made.
    FlowfieldMetalFluxContext* (*createWithGeometry)(const EulerConnectivity& connectivity, int cells,
                                                     const EulerSolverSettings& settings, int axialCells,
                                                     int radialCells, const std::vector<float>& reconDist,
                                                     const std::vector<float>& faceReconT,
                                                     const std::vector<float>& faceViscGeom, bool transient) = nullptr;
    void (*destroy)(FlowfieldMetalFluxContext* context) = nullptr;
    bool (*setGeometry)(FlowfieldMetalFluxContext* context, const std::vector<double>& areaPlanar,
                        const std::vector<double>& cellRadius) = nullptr;
    bool (*setVolume)(FlowfieldMetalFluxContext* context, const std::vector<double>& volume) = nullptr;
    bool (*uploadU)(FlowfieldMetalFluxContext* context, const std::vector<EulerConservedState>& u) = nullptr;
    bool (*downloadU)(FlowfieldMetalFluxContext* context, std::vector<EulerConservedState>& u) = nullptr;
    // The flux-context check with its CPU reference: true when the GPU ran; the largest
    // component-relative difference and the check's sentence come back either way.
    bool (*checkFlux)(FlowfieldMetalFluxContext* context, const std::vector<EulerConservedState>& u,
                      double& maxRelError, QString& message) = nullptr;
    bool (*flux)(FlowfieldMetalFluxContext* context) = nullptr;
    bool (*stableDt)(FlowfieldMetalFluxContext* context, double cfl, double& dt) = nullptr;
    bool (*diagnostics)(FlowfieldMetalFluxContext* context, double dt, double& maxCfl, double& rmsDensityRate) = nullptr;
    bool (*physicalUpdate)(FlowfieldMetalFluxContext* context, double dt) = nullptr;
    // The turbulence side of a time-accurate march (flowfield/transient/transient_gpu_ops.h); null
    // when the device carries only the inviscid march.
    const FlowfieldGpuTransientOps* transient = nullptr;
    // The steady march: the same flux check with the field RMS of the differences, and a batch of
    // `iterations` local-time-step iterations at one CFL returning the raw density, momentum and
    // energy residual sums of its last iteration.
    bool (*checkFluxErrors)(FlowfieldMetalFluxContext* context, const std::vector<EulerConservedState>& u,
                            double& maxRelError, double& rmsRelError, QString& message) = nullptr;
    bool (*marchBatch)(FlowfieldMetalFluxContext* context, double cfl, int iterations, double& densitySum,
                       double& momentumSum, double& energySum) = nullptr;
    // Spalart-Allmaras: the wall distances and ν̃ the march starts from; the batch that also returns
    // the ν̃ right-hand side's sum of squares of its last iteration; the resident ν̃ with the clamp
    // counts since the start.
    bool (*setTurbulence)(FlowfieldMetalFluxContext* context, const std::vector<double>& wallDistance,
                          const std::vector<double>& nuTilde) = nullptr;
    bool (*marchBatchTurbulent)(FlowfieldMetalFluxContext* context, double cfl, int iterations, double& densitySum,
                                double& momentumSum, double& energySum, double& turbulenceSum) = nullptr;
    bool (*downloadNuTilde)(FlowfieldMetalFluxContext* context, std::vector<double>& nuTilde,
                            std::uint64_t* lowClamps, std::uint64_t* highClamps) = nullptr;
    // The raw density, momentum and energy residual sums of the resident state as it stands (one
    // right-hand-side evaluation; the state is unchanged).
    bool (*residualSums)(FlowfieldMetalFluxContext* context, double& densitySum, double& momentumSum,
                         double& energySum) = nullptr;
    // k-omega SST: the wall distances, k and ω the march starts from; the resident k and ω with the
    // clamp counts of every step so far; the k and ω right-hand sides of the last step.
    bool (*setSst)(FlowfieldMetalFluxContext* context, const std::vector<double>& wallDistance,
                   const std::vector<double>& k, const std::vector<double>& omega) = nullptr;
    bool (*downloadSst)(FlowfieldMetalFluxContext* context, std::vector<double>& k, std::vector<double>& omega,
                        std::uint64_t& kClamps, std::uint64_t& omegaClamps) = nullptr;
    bool (*downloadSstRhs)(FlowfieldMetalFluxContext* context, std::vector<double>& kRhs,
                           std::vector<double>& omegaRhs) = nullptr;
    // The mean-flow march's step batch: made ready once (false: plain batches only), a batch that
    // saves its start state and returns 3 residual sums per step (density, momentum, energy), and
    // the way back to that start state.
    bool (*prepareStepBatch)(FlowfieldMetalFluxContext* context) = nullptr;
    bool (*marchStepBatch)(FlowfieldMetalFluxContext* context, double cfl, int iterations,
                           std::vector<double>& stepSums) = nullptr;
    bool (*rewindStepBatch)(FlowfieldMetalFluxContext* context) = nullptr;
    // The CPU march's use of the device. The inviscid face fluxes of a state through a context (of
    // any physics: only its inviscid kernels run), compared with the CPU's when `compare` is set.
    void (*inviscidFluxStep)(FlowfieldMetalFluxContext* context, const std::vector<EulerConservedState>& u,
                             bool compare, FlowfieldGpuAssistOutcome& out) = nullptr;
    // The one-shot checks, each against its own CPU computation; their values are never used.
    void (*conversionCheck)(const std::vector<EulerConservedState>& u, double gamma,
                            FlowfieldGpuAssistOutcome& out) = nullptr;
    void (*reductionCheck)(const std::vector<EulerConservedState>& residual, FlowfieldGpuAssistOutcome& out) = nullptr;
    void (*fluxCheck)(const std::vector<EulerConservedState>& u, const EulerConnectivity& connectivity, double gamma,
                      FlowfieldGpuAssistOutcome& out) = nullptr;
    // The passive exhaust scalar's sweeps repeated on the device from phi = 0; true with one value
    // per cell, else false with a text that begins "passive scalar GPU: ".
    bool (*relaxPassiveScalar)(const EulerConnectivity& connectivity, const std::vector<EulerPrimitiveState>& w,
                               const std::vector<double>& spectral, double relaxation, int sweeps,
                               std::vector<float>& phi, QString& text) = nullptr;
};

}  // namespace thlm
