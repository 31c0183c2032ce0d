#pragma once

#include <vector>

namespace thlm {

// The curves of the solve before the present one, SI units, drawn grey as "Previous solve" on the
// motor Review charts and the Flight results. All empty when there is no such solve.
struct PreviousSolveCurves {
    std::vector<double> time;             // s, one per burn-curve point
    std::vector<double> thrust;           // N
    std::vector<double> chamberPressure;  // Pa
    std::vector<double> flightTime;       // s, one per flight point up to apogee
    std::vector<double> flightAltitude;   // m
};

} // namespace thlm
