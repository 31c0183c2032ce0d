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

// The table as the flight's equations of motion take it, with no step at its edges, where the
// integration's step halving cannot settle: the Mach number held within the table's range (the
// first row below it, as aeroTableAt does, and the last row above it), and beyond the last angle
// the last angle's normal force per sin α and its centre of pressure. Gives C_N / sin α (finite at
// α = 0, from the first angle) and the centre of pressure; false only for an unusable table or a
// Mach number that is negative or not a number.
bool aeroTableFlightAt(const VehicleAeroTable& table, double mach, double alphaRad, double& cnPerSinAlpha, double& xcpM);

// The body's pressure drag of a table that has one, held past the table's edges as
// aeroTableFlightAt holds the normal force (the first or last Mach row, the last angle); false
// without that column, for an unusable table or a Mach number that is negative or not a number.
bool aeroTableBodyDragAt(const VehicleAeroTable& table, double mach, double alphaRad, double& caBody);

// The damping derivatives about cgM per q d / (2 V); cnq may be null. False without a damping
// pair, a usable table or a positive reference length.
bool aeroTableDampingAt(const VehicleAeroTable& table, double mach, double cgM, double referenceLengthM, double& cmq,
                        double* cnq);

}  // namespace thlm
