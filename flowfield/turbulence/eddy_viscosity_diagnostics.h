#pragma once

// The algebraic eddy-viscosity preview of a finished march: the per-cell fields from the final
// state and the texts that say what they are (and are not). Internal to the solver.

#include "flowfield/euler/euler_parallel.h"

namespace thlm {

struct EulerSolveContext;

// Runs only when the algebraic preview was the requested model.
void writeAlgebraicEddyViscosityPreview(EulerSolveContext& ctx, EulerFanOut& fan);

}  // namespace thlm
