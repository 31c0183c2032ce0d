#pragma once

// The mesh-trust card: whether the answer of a 2-D solve moved when only the mesh changed, from the
// captured mesh levels' report. Its wording says everywhere that it is not validation.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/mesh_trust.h"

#include <QString>
#include <vector>

namespace thlm {

// One rich-text string; reads no state and is never refused, also for a report without levels.
QString buildFlowfieldMeshTrustHtml(const MeshTrustReport& report);

// The badge colour of a class; grey for indeterminate, unavailable and any other value.
QString meshTrustClassColour(MeshTrustClass trustClass);

// Records a captured level: it replaces, in place, a level of the same cell count, else it is
// appended. The list holds one level per mesh size; the report sorts them, so order is cosmetic.
void captureMeshTrustLevel(std::vector<MeshTrustLevel>& levels, MeshTrustLevel level);

// The label of a captured level: "240x64 (15360 cells)" from the solved mesh.
QString meshTrustCaptureLabel(const FlowfieldMesh& mesh);

// Why the displayed result cannot be captured as a level, or empty when it can: it must be a
// marched 2-D Euler field, and a steady one.
QString meshTrustCaptureRefusal(bool viewShowsEulerField, const EulerSolverResult& result, bool transientAvailable);

}  // namespace thlm
