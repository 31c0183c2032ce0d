#pragma once

// The source fingerprint of one flowfield solve: the canonical text of every input that defines the
// solved case except the mesh resolution. Two solves that differ only in their cell counts get the
// same key; anything else that changes the case gives another. The full text, compared for
// equality; not a hash.

#include <QString>

namespace thlm {

struct ProjectData;
struct FlowfieldMeshSettings;
struct EulerSolverResult;
struct EulerSolverSettings;

// Compact JSON with sorted keys. The four arguments describe one solve: the result obtained with
// these settings on a mesh made from these mesh settings for this project.
QString meshTrustSourceKey(const ProjectData& project, const FlowfieldMeshSettings& meshSettings,
                           const EulerSolverResult& result, const EulerSolverSettings& settings);

}  // namespace thlm
