#pragma once

// The plume verdicts of a steady solve on an open plume domain: the expansion regime against the
// ambient, the initial spreading of the jet, the size and resolution of the domain, and whether the
// solved centreline shows shock cells the mesh and scheme can resolve. The exit conditions come
// from the quasi-one-dimensional reference, not from the 2-D field.

#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"

#include <vector>

namespace thlm {

// Writes nothing unless the mesh has a Farfield edge, the reference has stations with a usable exit
// and the ambient pressure is positive and finite.
void writeEulerPlumeDiagnostics(EulerSolverResult& result, const FlowfieldMesh& mesh,
                                const FlowfieldSolution& reference, const std::vector<EulerPrimitiveState>& w,
                                const EulerSolverSettings& settings, bool saActive);

}  // namespace thlm
