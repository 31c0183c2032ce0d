#pragma once

// The solve-quality guidance card: how good the last steady 2-D solve is numerically (GOOD,
// MARGINAL or FAILED from the shared quality badge), why, at most three next steps taken from the
// solver's own suggestions, and the adequacy of the mesh and of the plume domain.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"

#include <QString>
#include <vector>

namespace thlm {

// One rich-text string; reads no state. The flags are read first, in this order: transient
// playback, no result, stale.
QString buildFlowfieldGuidanceHtml(const EulerSolverResult& result, const FlowfieldMesh& mesh, bool hasResult, bool stale,
                                   bool transientPlayback);

// The next steps of the card: up to three suggestions that are not blank, kept as stored; else the
// setup recommendation; else, for a badge level of 1, the "proceed" step; else none.
std::vector<QString> guidanceNextSteps(const EulerSolverResult& result, int badgeLevel);

}  // namespace thlm
