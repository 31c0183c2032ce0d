#pragma once

// A plain-language account of the boundary conditions a steady solve applied: one entry per
// boundary kind with its pressure, temperature and velocity treatment, how to read it, and a
// warning where the domain makes the boundary questionable. Depends on the mesh, the faces, the
// settings and the physics, never on the solved field.

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"

#include <array>
#include <vector>

namespace thlm {

// Inlet, Outlet, Farfield (only when a Farfield face exists), Axis, Wall.
std::vector<EulerBoundaryConditionSummaryEntry> buildBoundaryConditionSummary(
    const FlowfieldMesh& mesh, const std::vector<EulerFace>& faces, const EulerSolverSettings& settings,
    bool viscousActive, FlowfieldTurbulenceModel turbulenceModelUsed, bool eddyCoupledToMomentum);

// Appends one entry with the label's name and its face count (counts indexed by label value).
void appendBoundaryConditionEntry(const std::array<int, 6>& counts, std::vector<EulerBoundaryConditionSummaryEntry>& list,
                                  FlowfieldBoundaryLabel label, const QString& type, const QString& pressure,
                                  const QString& temperature, const QString& velocity, const QString& note,
                                  const QString& warning, bool openBoundary, bool wallLike, bool nearPlumeRisk);

}  // namespace thlm
