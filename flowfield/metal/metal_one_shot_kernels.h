#pragma once

// Single GPU kernels on host data that always hand back a usable answer: a CPU reference (or CPU
// fallback) in double precision, the GPU's figures when a device ran them, and a message saying what
// happened. Without a device every call returns its CPU answer with usedGpu false and its no-device
// message. The kernels come from the process's program cache and run on its one queue.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_field.h"

#include <QString>

#include <array>
#include <vector>

namespace thlm {

struct FlowfieldMetalPressureFieldResult {
    bool valid = false;
    bool usedGpu = false;
    QString message;
    std::vector<double> pressure;
    double maxAbsError = 0.0;
    double maxRelError = 0.0;
};

struct FlowfieldMetalPrimitiveResult {
    bool valid = false;
    bool usedGpu = false;
    QString message;
    std::vector<double> rho, ux, ur, p;  // always the CPU values
    double maxAbsError = 0.0;
    double maxRelError = 0.0;
    double cpuMs = 0.0;
    double gpuMs = 0.0;
};

struct FlowfieldMetalScalarResult {
    bool valid = false;
    bool fieldSupported = false;
    bool usedGpu = false;
    QString message;
    std::vector<double> values;
    double maxAbsError = 0.0;
    double maxRelError = 0.0;
    double cpuMs = 0.0;
    double gpuMs = 0.0;
};

struct FlowfieldMetalResidualResult {
    bool valid = false;
    bool usedGpu = false;
    QString message;
    std::array<double, 3> sums{};     // continuity, momentum (both components), energy
    std::array<double, 3> cpuSums{};
    double maxRelError = 0.0;
    double cpuMs = 0.0;
    double gpuMs = 0.0;
};

struct FlowfieldMetalFluxPrototypeResult {
    bool valid = false;
    bool usedGpu = false;
    QString message;
    std::vector<double> rhsRho, rhsMomentumX, rhsMomentumR, rhsEnergy, spectralRadius;
    double maxAbsError = 0.0;
    double maxRelError = 0.0;
    double rmsError = 0.0;
    double cpuMs = 0.0;
    double gpuMs = 0.0;
};

FlowfieldMetalPressureFieldResult flowfieldMetalPressureFieldKernel(const std::vector<EulerConservedState>& states,
                                                                    double gamma);
FlowfieldMetalPrimitiveResult flowfieldMetalConservedToPrimitive(const std::vector<EulerConservedState>& states,
                                                                 double gamma);
// Mach, pressure, temperature, density and velocity magnitude; any other field returns no values.
// Safe on the GUI thread: while another thread compiles kernels it returns the CPU values at once.
FlowfieldMetalScalarResult flowfieldMetalScalarField(const std::vector<EulerConservedState>& states, double gamma,
                                                     double gasConstant, FlowfieldField field);
FlowfieldMetalResidualResult flowfieldMetalResidualReduction(const std::vector<EulerConservedState>& residual);
// The interior-face HLL right-hand side; the CPU reference is computed when `reference` is set.
FlowfieldMetalFluxPrototypeResult flowfieldMetalInviscidFluxPrototype(const std::vector<EulerConservedState>& states,
                                                                      const EulerConnectivity& connectivity,
                                                                      double gamma, bool reference);
// The command batches of a relaxation: at least one sweep, at most 64 per batch (130 → 64, 64, 2).
std::vector<int> flowfieldMetalSweepBatches(int sweeps);
// Resizes phi to one zero per cell; true only when the GPU produced the field.
bool flowfieldMetalRelaxPassiveScalar(const EulerConnectivity& connectivity, const std::vector<EulerPrimitiveState>& w,
                                      const std::vector<double>& spectral, double relaxation, int sweeps,
                                      std::vector<float>& phi, QString& text);

}  // namespace thlm
