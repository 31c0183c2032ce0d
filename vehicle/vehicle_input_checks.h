#pragma once

// The range checks of a vehicle's inputs, in their fixed order, each naming its input by its
// dotted path below "flight.vehicle".

#include "project/vehicle_inputs.h"

#include <QList>
#include <QString>

namespace thlm {

// The largest sizes a vehicle's inputs may have; a larger one is taken for a mistake in the input.
// They do not keep a vehicle clear of the wind's drag at rest: within them a wide one in a strong
// wind can be held on its rail (a quick vehicle of some 27 m across, in 30 m/s on the solid
// example's rail), and its flight then ends in no lift-off that names the drag.
inline constexpr double kLargestVehicleLengthM = 75000.0;
inline constexpr double kLargestVehicleDiameterM = 12.0;
inline constexpr double kLargestQuickVehicleDiameterM = 35.0;

// Why a size beyond its bound is refused, as the refusals say it.
QString vehicleSizeBoundReason();

// Appends every range problem of the vehicle to errors.
void checkVehicleInputs(const VehicleInputs& vehicle, QList<QString>& errors);

}  // namespace thlm
