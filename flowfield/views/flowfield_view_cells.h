#pragma once

// Per-cell readings of a 2-D field shared by the picture's drawing, probes and flow lines.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_field.h"

#include <vector>

namespace thlm {

// The primitive state of a cell when it is physical (density and pressure positive and finite,
// velocities finite); false for a NaN or negative-pressure cell, which every picture leaves neutral.
bool flowfieldPhysicalPrimitive(const EulerConservedState& u, double gamma, EulerPrimitiveState& w);

// The value of a field computed from one cell state: Mach, p, T, rho, |V| and u_r; NaN for every
// other field and for a cell that is not physical.
double flowfieldCellRuleValue(const EulerConservedState& u, double gamma, double gasConstant, FlowfieldField field);

// The per-cell values a result holds for a field not computed from the states, or null.
const std::vector<double>* eulerFieldVector(const EulerSolverResult& result, FlowfieldField field);

}  // namespace thlm
