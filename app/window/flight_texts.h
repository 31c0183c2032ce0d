#pragma once

#include <QString>

namespace thlm {

struct EngineSolveResult;
struct FlightInputs;
struct MotorFileData;
struct ProjectData;

// A motor file that holds a thrust curve.
bool motorFileHasCurve(const MotorFileData& file);
// The flight inputs describe a vehicle: a quick-vehicle number or a built-vehicle part is set.
bool flightDefinesVehicle(const FlightInputs& flight);
// An apogee with one decimal, in metres (" m") in SI or feet (" ft") in US customary units.
QString apogeeText(double apogeeM);
// A whole-number apogee for the Home card, in metres or feet.
QString apogeeCardText(double apogeeM);

// Flies the project's vehicle on the motor of `result` and writes the flight into it; a project
// that defines no vehicle leaves the flight not attempted.
void flyProject(const ProjectData& project, EngineSolveResult& result);

} // namespace thlm
