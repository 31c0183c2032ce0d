#pragma once

// The range checks of a single-stage flight's inputs, in their fixed order; every failed check adds
// one sentence naming its input by its dotted path. A built vehicle is built here, and its own
// errors follow the first check.

#include "project/project_data.h"
#include "vehicle/vehicle_build.h"

#include <QList>
#include <QString>

namespace thlm {

// Appends every problem to errors. `build` receives the vehicle build when the vehicle is built.
void checkFlightInputs(const ProjectData& project, QList<QString>& errors, VehicleBuild& build);

}  // namespace thlm
