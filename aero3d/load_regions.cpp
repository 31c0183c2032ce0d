#include "aero3d/load_regions.h"

namespace thlm::aero3d {

LoadRegions loadRegionsOf(const FlowResult& result, double noseEndM, double finLeadingEdgeM, double momentReferenceXM)
{
    LoadRegions out;
    const double pInf = result.referencePressurePa;
    for (const WallSample& s : result.wallSamples) {
        // The face's force on the wall, E·A of the solver's loads, for the whole vehicle.
        const double dp = s.pressurePa - pInf;
        const double fx = 2.0 * (dp * s.normal.x + s.shearPa.x) * s.areaM2;
        const double fy = 2.0 * (dp * s.normal.y + s.shearPa.y) * s.areaM2;
        RegionLoad* region = &out.base;
        if (s.part >= 2)
            region = &out.fins;
        else if (s.part == 0)
            region = s.centre.x < noseEndM ? &out.nose : s.centre.x < finLeadingEdgeM ? &out.tubeAhead : &out.besideFins;
        const double moment = (momentReferenceXM - s.centre.x) * fy + s.centre.y * fx;
        for (RegionLoad* r : {region, &out.total}) {
            r->normalForceN += fy;
            r->axialForceN += fx;
            r->momentNm += moment;
        }
    }
    return out;
}

}  // namespace thlm::aero3d
