#pragma once

// What is kept of a solved body flow to show it: the mesh, the body, the result of one Mach number
// and that Mach number. Made once and shared read-only between the window and its pages.

#include "flowfield/mesh/flowfield_mesh.h"
#include "smallflow/body_flow.h"

namespace thlm {

struct BodyFlowPicture {
    FlowfieldMesh mesh;
    BodyProfile profile;
    BodyFlowResult result;
    double mach = 0.0;
};

// The picture of a sweep shown for the page's Mach number: the solved (ok) result nearest to it,
// the earlier on a tie. Without a solved result the picture holds the default result.
BodyFlowPicture bodyFlowPictureOf(const FlowfieldMesh& mesh, const BodyProfile& profile, const BodyFlowSweepResult& sweep,
                                  double pageMach);

} // namespace thlm
