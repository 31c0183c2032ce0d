#pragma once

// A solved flow's wall loads split along the body: the nose, the tube from the nose's end to the
// fins' leading edge, the body beside the fins, the fins and the base. Slender-body theory puts the
// body's lift on the nose and on the body beside the fins (the fins' lift carried onto it); the tube
// between carries none, so what a solve puts there is the mesh's error.

#include "aero3d/flow_result.h"

namespace thlm::aero3d {

struct RegionLoad {
    double normalForceN = 0.0;
    double axialForceN = 0.0;
    double momentNm = 0.0;  // about the moment station given
};

struct LoadRegions {
    RegionLoad nose;        // body wall ahead of the nose's end
    RegionLoad tubeAhead;   // body wall from the nose's end to the fins' leading edge
    RegionLoad besideFins;  // body wall from the fins' leading edge to the base
    RegionLoad fins;
    RegionLoad base;
    RegionLoad total;
};

// From the result's wall samples (both halves of the vehicle). A face belongs to the region that
// holds its centre; without fins, pass the station where they would start.
LoadRegions loadRegionsOf(const FlowResult& result, double noseEndM, double finLeadingEdgeM, double momentReferenceXM);

}  // namespace thlm::aero3d
