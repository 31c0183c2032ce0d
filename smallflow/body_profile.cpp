/*
 * Samples a vehicle's outline, section by section, into the stations, radii and section joints
 * that the body mesh is laid out from.
 */
#include "smallflow/body_flow.h"

#include "vehicle/vehicle_build.h"

#include <algorithm>

namespace thlm {

BodyProfile bodyProfileOf(const VehicleGeometry& geometry, int count)
{
    BodyProfile profile;
    profile.length = geometry.lengthM;
    profile.referenceArea = geometry.referenceAreaM2;
    const int n = std::max(count, 2);
    for (qsizetype k = 0; k < geometry.sections.size(); ++k) {
        const VehicleSection& section = geometry.sections[k];
        // Quadratic spacing crowds a nose's stations toward its tip.
        for (int j = k == 0 ? 0 : 1; j <= n; ++j) {
            // With n = 4 a nose is sampled at 0, 1/16, 1/4, 9/16 and 1 of its length. Later
            // sections skip j = 0, the previous section's end.
            const double t = double(j) / n;
            const double x = section.stationM + section.lengthM * (section.isNose ? t * t : t);
            profile.x.push_back(x);
            profile.radius.push_back(vehicleRadiusAt(geometry, x));
        }
        if (k > 0)
            profile.joints.push_back(section.stationM);
    }
    return profile;
}

} // namespace thlm
