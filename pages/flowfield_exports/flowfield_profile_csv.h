#pragma once

// Two tables of a solved 2-D field on a structured single-block mesh: the cells along the nozzle
// wall ordered downstream, and the last axial column (the domain outlet plane) ordered outward from
// the axis. The evidence folder and the profile self-test build the same tables.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"

#include <QList>
#include <QStringList>

namespace thlm {

// A valid single-block mesh, a valid marched result, one state per cell.
bool flowfieldProfileEligible(const FlowfieldMesh& mesh, const EulerSolverResult& result);

QStringList flowfieldWallProfileHeaders();
QStringList flowfieldExitProfileHeaders();

// Empty when the pair is not eligible.
QList<QStringList> flowfieldWallProfileRows(const FlowfieldMesh& mesh, const EulerSolverResult& result, bool stale);
QList<QStringList> flowfieldExitProfileRows(const FlowfieldMesh& mesh, const EulerSolverResult& result, bool stale);

}  // namespace thlm
