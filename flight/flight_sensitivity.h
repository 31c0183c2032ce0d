#pragma once

// Five fixed changes of a solved flight, one at a time, each re-flown on the baseline's motor:
// how far each moves the apogee, the highest speed and the landing distance. Wind and rail angle
// are changed only when the flight has a rail. Runs on the calling thread.

#include "project/project_data.h"
#include "project/solve_result.h"

#include <QString>

#include <vector>

namespace thlm {

struct FlightSensitivityRow {
    QString key;    // "mass", "drag", "thrust", "wind" or "angle"
    QString label;
    bool solved = false;
    QString message;  // when not solved: the re-flight's first error, or its termination code
    double apogeeChangeM = 0.0;
    double maxVelocityChangeMS = 0.0;
    double landingDistanceChangeM = 0.0;  // from the pad
};

struct FlightSensitivityResult {
    bool ok = false;
    QString error;
    std::vector<FlightSensitivityRow> rows;
};

// Neither argument is changed.
FlightSensitivityResult flightSensitivity(const ProjectData& project, const EngineSolveResult& baseline);

}  // namespace thlm
