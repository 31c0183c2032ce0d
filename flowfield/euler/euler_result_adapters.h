#pragma once

// What the ambient study and the mesh-trust report take from a marched steady result: the nozzle
// exit-plane inputs of the off-design study, the study over the default altitude ladder, and one
// captured mesh-trust level with its quantities of interest.

#include "flowfield/mesh/ambient_study.h"
#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/mesh_trust.h"

#include <QString>

#include <vector>

namespace thlm {

// The exit-plane integrals of a nozzle-only result (valid) or the default record when the result
// holds none at the nozzle exit.
AmbientStudyInputs eulerAmbientStudyInputs(const EulerSolverResult& result);

// Sea level, 1, 2, 5, 10, 20, 30 and 50 km at their standard-atmosphere pressures, then vacuum;
// empty when the result has no nozzle-exit integrals.
std::vector<AmbientStudyRow> eulerAmbientAltitudeStudy(const EulerSolverResult& result);

// The level of one solve; the caller sets its source key.
MeshTrustLevel eulerMeshTrustLevel(const EulerSolverResult& result, const FlowfieldMesh& mesh, const QString& label,
                                   bool stale);

}  // namespace thlm
