#pragma once

// The range checks of a vehicle's inputs, in their fixed order, each naming its input by its
// dotted path below "flight.vehicle".

#include "project/vehicle_inputs.h"

#include <QList>
#include <QString>

namespace thlm {

// Appends every range problem of the vehicle to errors.
void checkVehicleInputs(const VehicleInputs& vehicle, QList<QString>& errors);

}  // namespace thlm
