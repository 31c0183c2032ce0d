#pragma once

// The vehicle summary of a flight: geometry figures, the masses at lift-off and burnout, the
// low-speed normal-force build-up, the static margins and a Mach sweep of centre of pressure,
// normal-force slope and drag, with the provenance text of the methods.

#include "project/solve_result.h"
#include "project/vehicle_result.h"
#include "vehicle/vehicle_build.h"

#include <QJsonObject>
#include <QString>

namespace thlm {

// Resets out, then fills it from a valid build; an invalid build leaves the default record with
// valid false. launchAltitudeM is the site's altitude above sea level: the sweep's air.
void analyseVehicle(const VehicleBuild& build, const EngineSolveResult& motor, double launchAltitudeM,
                    VehicleResult& out);

// The result JSON's "vehicle" object; non-finite sweep entries are written as null.
QJsonObject vehicleResultToJson(const VehicleResult& result);

// The caveat the fin-sizing pages show beside a vehicle of several fin sets.
QString severalFinSetsCaveat();

}  // namespace thlm
