#pragma once

// The transported turbulence model inside the steady CPU march: its initial fields, the step of
// each iteration with its counters and failure warning, and the residuals it adds to the
// histories. Internal to the solver.

namespace thlm {

struct EulerSolveContext;

// Fills the model's fields and the march's eddy viscosity; nothing without a transported model.
void prepareMarchTurbulence(EulerSolveContext& ctx);

// One step at the CFL accepted by the previous iteration. False when the step failed: the
// blocking warning is then in the result.
bool advanceMarchTurbulence(EulerSolveContext& ctx, double cfl);

// Normalises the latest step's residuals, appends them to the histories, updates the model's bests
// and returns the turbulence residual T of the full-convergence test (NaN without a model).
double recordMarchTurbulenceResiduals(EulerSolveContext& ctx, int iteration);

}  // namespace thlm
