#pragma once

// The normal-force slope and centre of pressure of a built vehicle by a Barrowman-type build-up:
// slender-body terms for the nose and transitions, body lift at an angle, and the fin sets
// (subsonic, a held Mach-1 value across the transonic gap, supersonic strip theory).

#include "project/vehicle_result.h"
#include "vehicle/vehicle_build.h"

#include <QList>

namespace thlm {

struct VehicleStability {
    double cnAlpha = 0.0;  // per radian, on the reference area
    double cpM = 0.0;      // 0 when cnAlpha is 0
    QList<StabilityPiece> pieces;  // body sections first, in order, then the fin sets
};

VehicleStability vehicleStability(const VehicleGeometry& geometry, double mach, double alphaRad);

}  // namespace thlm
