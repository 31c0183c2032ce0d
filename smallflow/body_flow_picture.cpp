/*
 * Picks out of a Mach sweep the one result to show and copies it, with its mesh and body, into a
 * value that no longer needs the sweep.
 */
#include "smallflow/body_flow_picture.h"

#include <cmath>

namespace thlm {

BodyFlowPicture bodyFlowPictureOf(const FlowfieldMesh& mesh, const BodyProfile& profile, const BodyFlowSweepResult& sweep,
                                  double pageMach)
{
    BodyFlowPicture picture;
    picture.mesh = mesh;
    picture.profile = profile;
    int nearest = -1;
    // Results and Mach numbers pair by index, so the shorter list sets the bound.
    for (size_t k = 0; k < sweep.results.size() && k < sweep.machs.size(); ++k) {
        if (!sweep.results[k].ok)
            continue;
        if (nearest < 0 || std::abs(sweep.machs[k] - pageMach) < std::abs(sweep.machs[size_t(nearest)] - pageMach))
            nearest = int(k);
    }
    if (nearest >= 0) {
        picture.result = sweep.results[size_t(nearest)];
        picture.mach = sweep.machs[size_t(nearest)];
    }
    return picture;
}

} // namespace thlm
