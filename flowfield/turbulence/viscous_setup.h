#pragma once

// The viscous parts of preparing a steady march: the algebraic eddy-viscosity coupling and the
// viscous face geometry, with their provenance texts. Internal to the solver.

namespace thlm {

struct EulerSolveContext;

// Couples the algebraic preview into the momentum flux when asked and possible; says why not.
void prepareEddyViscosityCoupling(EulerSolveContext& ctx);
// Sizes the gradient arrays and builds the face correction geometry of a viscous solve.
void prepareViscousFaceGeometry(EulerSolveContext& ctx);

}  // namespace thlm
