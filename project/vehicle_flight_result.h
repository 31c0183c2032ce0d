#pragma once

#include "project/solve_result.h"

namespace thlm {

struct ProjectData;

// The result of a project that designs no motor and flies a motor file: a default record that
// carries the project's engine type, the mode "vehicle_flight", the termination "no_motor_designed"
// and copies of the motor files to fly (the sustainer's only when the second stage is enabled).
// Nothing is solved here; the flight simulation flies it. Never fails.
EngineSolveResult vehicleFlightResult(const ProjectData& project);

}  // namespace thlm
