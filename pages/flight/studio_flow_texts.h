#pragma once

// What the Vehicle Studio shows of one solved 3-D flow: the headline with the conditions, the model
// and the convergence, the result lines (free stream, mesh, coefficients and what the model leaves
// out), the conditions solved at, the convergence history and the tolerance.

#include "pages/flight/vehicle_flow_results.h"
#include "studio/studio_tunnel.h"

#include <QString>

#include <limits>
#include <utility>
#include <vector>

namespace thlm {

namespace aero3d {
struct FlowResult;
}

struct StudioFlowFacts {
    Body3dRequest request;          // the conditions the flow was solved at
    long long cells = 0;
    bool sting = false;             // the mesh has a sting behind the base
    double momentReferenceM = 0.0;  // the centre of gravity at lift-off, from the nose tip
    std::vector<std::pair<int, double>> history;
    double tolerance = std::numeric_limits<double>::quiet_NaN();  // not a number when unknown
};

// "Mach %1, %2°, %3: %4 after %5 iterations".
QString studioFlowHeadline(const Body3dRequest& request, bool converged, int iterations);
studio::TunnelResult studioTunnelResult(const aero3d::FlowResult& result, const StudioFlowFacts& facts);

}  // namespace thlm
