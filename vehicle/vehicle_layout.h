#pragma once

// A complete first vehicle around the project's motor (its own solved solid or hybrid motor, or
// the flight's motor file): a body a quarter wider than the motor, a tangent-ogive nose, one tube
// of the motor's length plus a number of calibres, one set of three fins sized for 1.5 calibres at
// lift-off, placeholder masses, and a hybrid's tank. The project is not changed.

#include "project/project_data.h"
#include "project/solve_result.h"

#include <QString>

namespace thlm {

struct VehicleLayoutResult {
    bool ok = false;
    VehicleInputs vehicle;
    double marginCal = 0.0;
    bool marginReached = false;      // the fins reached 1.5 calibres
    bool tankLengthGuessed = false;  // a hybrid's tank length was guessed and written
    QString summary;                 // the layout sentence or the refusal
};

// A negative payload asks for one derived from the skin mass.
VehicleLayoutResult layOutVehicleAroundMotor(const ProjectData& project, const EngineSolveResult& motor,
                                             double payloadKg);

}  // namespace thlm
