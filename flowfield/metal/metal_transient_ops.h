#pragma once

// The time-accurate operations of a resident context: the CFL-limited step from the spectral radii
// of the last resident flux, the step's largest local CFL and RMS density rate, and the forward-Euler
// update in physical time. All need the cell volumes (flowfieldMetalResidentSetCellVolume).

#include "flowfield/metal/metal_flux_context.h"

namespace thlm {

// dt = cfl · min over cells of V / spectral sum (cells with finite positive values only). dt is 0
// on every refusal; false also when the product overflows or underflows.
bool flowfieldMetalResidentTransientStableDt(FlowfieldMetalFluxContext* context, double cfl, double& dt);
// Largest dt·s/V and sqrt(mean (r_rho/V)²) of the last flux for a candidate dt (V floored at 1e-30).
bool flowfieldMetalResidentTransientDiagnostics(FlowfieldMetalFluxContext* context, double dt, double& maxCfl,
                                                double& rmsDensityRate);
// U += rhs · dt / max(V, 1e-30); refuses a dt that is not finite and positive.
bool flowfieldMetalResidentTransientUpdate(FlowfieldMetalFluxContext* context, double dt);

}  // namespace thlm
