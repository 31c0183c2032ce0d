#pragma once

// The range checks of a vehicle's inputs, in their fixed order, each naming its input by its
// dotted path below "flight.vehicle".

#include "project/vehicle_inputs.h"

#include <QList>
#include <QString>

namespace thlm {

// The largest sizes a vehicle's inputs may have. Far beyond them the flight breaks: the wind's drag
// on the vehicle at rest outgrows its thrust, so that it never lifts off while its thrust is many
// times its weight. In the example flights (4 m/s of wind on a rail 3 degrees from vertical) that
// comes first from a fin thickness of some 780 km, a boattail of some 126 m across and a quick
// vehicle of some 390 m across; each bound is a tenth of that or less.
inline constexpr double kLargestVehicleLengthM = 75000.0;
inline constexpr double kLargestVehicleDiameterM = 12.0;
inline constexpr double kLargestQuickVehicleDiameterM = 35.0;

// What breaks beyond the bounds, as the refusals say it.
QString vehicleSizeBoundReason();

// Appends every range problem of the vehicle to errors.
void checkVehicleInputs(const VehicleInputs& vehicle, QList<QString>& errors);

}  // namespace thlm
