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

// Where the body's pressure drag comes from: a viscous 3-D table's axial force where the table
// answers and the Mach number is not below it, else the body's pressure-drag table within its Mach
// range, else the build-up of nose, shoulders and boattails.
enum class BodyDragSource { AeroTable, BodyTable, BuildUp };

BodyDragSource bodyDragSourceAt(const VehicleGeometry& geometry, double mach, double alphaRad);

// `reynolds` is based on the vehicle length; `jetAreaM2` is the part of the base the motor's jet
// fills (0 with the motor off); `alphaRad` is used only for the 3-D table.
DragBuildUp vehicleDrag(const VehicleGeometry& geometry, double mach, double reynolds, double jetAreaM2,
                        double alphaRad);

// vehicleDrag with the body's pressure drag taken from `source` whatever the state; past that
// source's range its nearest edge stands in. For a flight step that must keep one source up to the
// instant the source changes; everything else asks vehicleDrag.
DragBuildUp vehicleDragFrom(const VehicleGeometry& geometry, double mach, double reynolds, double jetAreaM2,
                            double alphaRad, BodyDragSource source);

// The stagnation pressure ratio q_stag/q of the free stream, and the base pressure coefficient.
double stagnationRatio(double mach);
double baseDragCoefficient(double mach);

}  // namespace thlm
