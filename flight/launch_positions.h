#pragma once

// Where a solved flight lands and tops out, as the launch replay places them: distances from the
// pad, positions in the replay's plane (downrange, seen from the side) and the landing label, for
// readers that have no window, such as the validation suite.

#include "project/solve_result.h"

#include <QString>

namespace thlm {

struct LaunchPositions {
    bool valid = false;            // the flight flew a path to replay
    double landsFromPadM = 0.0;    // ground distance of the landing point from the pad
    double landingInPlaneM = 0.0;  // downrange of the landing point
    double apogeeInPlaneM = 0.0;   // downrange of the apogee
};

// Not valid when the result holds no flown path of at least two samples.
LaunchPositions launchPositionsFor(const EngineSolveResult& result);

// "Lands %1 m from the pad" below a kilometre (whole metres), else "Lands %1 km from the pad" with
// two decimals; empty for positions that are not valid.
QString launchLandingLabel(const LaunchPositions& positions);

}  // namespace thlm
