#pragma once

// Projects the flight tests fly: the example projects compiled into the program, and a quick
// vehicle on a hand-made motor file.

#include "flight/flight_model.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <vector>

namespace thlm::test {

// ":/examples/<fileName>" read with the project reader; the default project when it is missing.
ProjectData exampleProject(const char* fileName);

// A motor file whose curve is the given points, with its masses.
MotorFileData motorFileOf(std::vector<double> timeS, std::vector<double> thrustN, double propellantKg,
                          double loadedKg);

// A quick vehicle of the given mass, diameter and drag coefficient on a motor file, flown straight
// up from a pad at sea level in still air, with no parachute.
ProjectData quickProject(const MotorFileData& motor, double vehicleMassKg, double diameterM, double dragCoefficient);

// The solve result the flight reads for a project: the solid or hybrid motor solved, or nothing
// for a motor file.
EngineSolveResult motorSolveOf(const ProjectData& project);

// A project's flight, flown on its solved motor with no variation, and the integrator's counts.
struct CountedFlight {
    FlightResult flight;
    FlightIntegrationStats stats;
};
CountedFlight flyCounted(const ProjectData& project);

}  // namespace thlm::test
