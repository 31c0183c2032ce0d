#pragma once

// The mission-control card: the one-glance verdict on the last steady 2-D solve (can its numbers
// be used, what domain they describe, what they say about vacuum and sea-level performance, and
// what to do next), worded from the shared quality badge.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"

#include <QString>

namespace thlm {

// One rich-text string; reads no state. The flags are read first, in this order: transient
// playback, no result, stale. The mesh is part of the callers' contract and is not read.
QString buildFlowfieldMissionControlHtml(const EulerSolverResult& result, const FlowfieldMesh& mesh, bool hasResult,
                                         bool stale, bool transientPlayback);

// "%1 kN" in fixed 2 from 1000 N in magnitude, else "%1 N" in fixed 0; "—" when not finite.
QString missionControlThrustText(double thrustN);

}  // namespace thlm
