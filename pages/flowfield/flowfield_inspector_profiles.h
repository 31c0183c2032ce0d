#pragma once

// The two series of the page's inspector profile plot: the quasi-1D reference of the shown field
// along the nozzle and the 2-D field's values in the column of cells next to the axis.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_field.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"

#include <QPointF>

#include <vector>

namespace thlm {

// A marched result on a valid mesh, one state per cell, with a usable gas model.
bool flowfieldUsableSteadyField(const FlowfieldMesh& mesh, const EulerSolverResult& result);

// One point per station for the fields a station carries (Mach, p, T, rho, velocity, area ratio);
// none for the others. Points that are not finite are dropped.
std::vector<QPointF> flowfieldReferenceProfile(const FlowfieldSolution& solution, FlowfieldField field);

// The near-axis cell of every axial column of a single structured block; empty for area ratio,
// a multiblock mesh or an unusable field. Cells with a non-physical state are skipped.
std::vector<QPointF> flowfieldCenterlineProfile(const FlowfieldMesh& mesh, const EulerSolverResult& result,
                                                FlowfieldField field);

}  // namespace thlm
