#pragma once

// The zero-lift drag of a built vehicle as the sum of skin friction, body pressure (nose,
// shoulders and boattails, or the accepted CFD tables), fin edge, launch-guide and base drag.
// Allocates nothing: the flight calls it at every evaluation.

#include "vehicle/vehicle_build.h"

namespace thlm {

struct DragBuildUp {
    double frictionCd = 0.0;
    double bodyPressureCd = 0.0;
    double finPressureCd = 0.0;
    double launchGuideCd = 0.0;
    double baseCd = 0.0;
    double totalCd = 0.0;
    double skinFrictionCf = 0.0;
    bool roughnessLimited = false;  // the roughness-limited coefficient was the larger and was used
};

// `reynolds` is based on the vehicle length; `jetAreaM2` is the part of the base the motor's jet
// fills (0 with the motor off); `alphaRad` is used only for the 3-D table.
DragBuildUp vehicleDrag(const VehicleGeometry& geometry, double mach, double reynolds, double jetAreaM2,
                        double alphaRad);

// The stagnation pressure ratio q_stag/q of the free stream, and the base pressure coefficient.
double stagnationRatio(double mach);
double baseDragCoefficient(double mach);

}  // namespace thlm
