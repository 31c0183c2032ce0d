#pragma once

// What a finished k-omega SST march reports: how far k and ω converged, how often the step's
// guards clamped, and the eddy-viscosity fields rebuilt from the final state. Internal to the
// solver; nothing happens unless SST was the transported model.

namespace thlm {

struct EulerSolveContext;

// Right after the march: residuals, the convergence verdict and the clamp texts.
void writeSstConvergence(EulerSolveContext& ctx);

// With the final primitives in place: k, ω and μ_t fields, their statistics and texts.
void writeSstEddyViscosityFields(EulerSolveContext& ctx);

}  // namespace thlm
