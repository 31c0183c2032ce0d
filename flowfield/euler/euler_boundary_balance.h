#pragma once

// What a finished steady field says at its boundaries: the mass flow through each boundary kind,
// the use of the characteristic open-boundary treatment, the mass imbalance with its severity and
// texts, the outlet-backflow regime, the diagnosis of a failed plume balance with its remedies, the
// control-volume integrals over the outlet plane (thrust, Isp, Cf), the wall pressure samples of the
// separation screen, the flowfield extrema and the throat Mach number.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"

#include <vector>

namespace thlm {

// Density, pressure and Mach extremes over the physical cells.
void computeEulerFlowfieldExtrema(EulerSolverResult& result, const std::vector<EulerPrimitiveState>& w, double gamma);

// Boundary mass flows, exit-plane integrals, separation screen and the mass-balance verdicts.
// `massHoldEngaged` and `updateNormFirstMetIteration` of the result are read for the hold warning.
void integrateEulerBoundaries(EulerSolverResult& result, const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                              const EulerConnectivity& connectivity, const std::vector<EulerPrimitiveState>& w,
                              const EulerSolverSettings& settings);

// |u|/a of the cell whose centroid is nearest the mesh's throat position.
double eulerThroatMach(const FlowfieldMesh& mesh, const std::vector<EulerConservedState>& states, double gamma);

}  // namespace thlm
