#pragma once

// Which motor a flight flies, and with which masses: the flight's motor file, or the converged
// hybrid or solid motor of the solve result. A source that cannot be flown gives the refusal the
// flight ends with.

#include "project/burn_history.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <QList>
#include <QString>

namespace thlm {

struct FlightMotor {
    bool ok = false;
    QString terminationReason;  // the refusal when not ok
    QList<QString> errors;
    QList<QString> warnings;
    bool fromFile = false;
    BurnHistory burn;
    double hardwareMassKg = 0.0;
    double propellantOnBoardKg = 0.0;
    double nozzleEfficiency = 1.0;
    double exitAreaM2 = 0.0;
};

// `builtVehicle` tells whether a built vehicle flies (for the pressurant warning).
FlightMotor flightMotorOf(const ProjectData& project, const EngineSolveResult& result, bool builtVehicle);

// A copy of the burn shifted to start at ignitionTimeS, with the motor waiting full from startTimeS
// when it lights later than that.
BurnHistory shiftedBurn(const BurnHistory& burn, double ignitionTimeS, double startTimeS);

}  // namespace thlm
