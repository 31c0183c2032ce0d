/*
 * Builds the project's vehicle once and feeds its geometry to the drag and stability models, then
 * gathers both into one point. A vehicle that does not build gives the default point, with ok
 * false.
 */
#include "vehicle/build_up_aero.h"

#include "vehicle/vehicle_build.h"
#include "vehicle/vehicle_drag.h"
#include "vehicle/vehicle_stability.h"

namespace thlm {

BuildUpAeroPoint buildUpAeroAt(const ProjectData& project, double mach, double reynoldsPerMetre)
{
    BuildUpAeroPoint point;
    const VehicleBuild build = buildVehicle(project);
    if (!build.ok)
        return point;
    const VehicleGeometry& g = build.geometry;
    // A 2 m vehicle at 1e7 per metre runs at a Reynolds number of 2e7.
    const DragBuildUp drag = vehicleDrag(g, mach, reynoldsPerMetre * g.lengthM, 0.0, 0.0);
    const VehicleStability stability = vehicleStability(g, mach, 0.0);
    point.ok = true;
    // From the nose: 1.5 m on a 2 m vehicle is 75.
    point.cpPercentLength = 100.0 * stability.cpM / g.lengthM;
    point.cnAlpha = stability.cnAlpha;
    point.totalCd = drag.totalCd;
    point.cdWithoutBase = drag.totalCd - drag.baseCd;
    point.baseCd = drag.baseCd;
    point.frictionCd = drag.frictionCd;
    point.bodyPressureCd = drag.bodyPressureCd;
    point.finPressureCd = drag.finPressureCd;
    return point;
}

}  // namespace thlm
