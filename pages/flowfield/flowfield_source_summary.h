#pragma once

// The quasi-1D source summary of the Flowfield Studio page: where the reference field came from,
// how its stations are anchored, its gas and mass flow, the preview mesh and every warning once.

#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "project/solve_result.h"

#include <QString>

namespace thlm {

// Plain text, trimmed, in the engineering unit system of the moment. A field that is not ready
// (not valid, or without stations) gives only its own warnings.
QString flowfieldSourceSummaryText(const FlowfieldSolution& solution, const EngineSolveResult& engine,
                                   const FlowfieldMesh& previewMesh);

}  // namespace thlm
