#pragma once

// Look-ups in the 3-D CFD aerodynamic table of a vehicle: bilinear in Mach number and angle of
// attack, zero normal force at zero angle, and the pitch damping moved to the centre of gravity.

#include "project/vehicle_inputs.h"

namespace thlm {

struct AeroTablePoint {
    double cn = 0.0;
    double xcpM = 0.0;
    double caBody = 0.0;  // 0 when the table has none
    bool hasCaBody = false;
    bool belowTableMach = false;  // the first Mach row stood in for a lower Mach number
};

// False, with nothing written, outside the table's Mach range above, for a negative Mach number
// or an angle beyond the last one, and for an unusable table.
bool aeroTableAt(const VehicleAeroTable& table, double mach, double alphaRad, AeroTablePoint& point);

// The damping derivatives about cgM per q d / (2 V); cnq may be null. False without a damping
// pair, a usable table or a positive reference length.
bool aeroTableDampingAt(const VehicleAeroTable& table, double mach, double cgM, double referenceLengthM, double& cmq,
                        double* cnq);

}  // namespace thlm
