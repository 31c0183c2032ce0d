#pragma once

// What the resident steady march needs of the CPU's k-omega SST step: the step at CFL 0 on a state
// (its residual sums, closure ranges and eddy viscosity, leaving the march's fields alone) and the
// residual sums of right-hand sides read back from the device, summed as the CPU step sums them.

#include "flowfield/euler/euler_solve_context.h"
#include "flowfield/turbulence/march_turbulence.h"

#include <vector>

namespace thlm {

MarchTurbulenceStep residentSstProbe(const EulerSolveContext& ctx, const std::vector<EulerConservedState>& U,
                                     std::vector<double>& muT);

// The Spalart-Allmaras step at CFL 0 on a state: its ν̃ residual sum, the CPU march's first, leaving
// the march's field alone.
MarchTurbulenceStep residentSaProbe(const EulerSolveContext& ctx, const std::vector<EulerConservedState>& U);

// [0] Σ kRhs², [1] Σ ωRhs² without the wall cells, whose ω is imposed after every update.
void residentSstResidualSums(const EulerSolveContext& ctx, const std::vector<double>& kRhs,
                             const std::vector<double>& omegaRhs, double sums[2]);

}  // namespace thlm
