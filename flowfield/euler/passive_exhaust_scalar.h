#pragma once

// The exhaust mass fraction phi in [0, 1] carried by a marched flow: 1 for gas that entered through
// the chamber inlet, 0 for ambient gas from the farfield. Found by relaxing the steady convection of
// rho·phi on the frozen final state with Jacobi sweeps; it does not act back on the flow.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_state.h"

#include <QString>

#include <vector>

namespace thlm {

struct PassiveScalarOutcome {
    std::vector<double> phi;  // one per cell; empty for an empty field
    bool converged = false;   // of the CPU relaxation
    QString status;
};

struct FlowfieldGpuResidentOps;

// `useGpu` asks the device, through the device layer's `ops`, to repeat the sweeps; its field
// replaces the CPU one only when it agrees within 0.005 everywhere. Without a device (or `ops`) the
// CPU field stands and the text says why.
PassiveScalarOutcome relaxPassiveExhaustScalar(const EulerConnectivity& connectivity,
                                               const std::vector<EulerPrimitiveState>& w,
                                               const EulerSolverSettings& settings, const FlowfieldGpuResidentOps* ops,
                                               bool useGpu);

}  // namespace thlm
