#pragma once

// The summary of a dispersion run over its solved flights, taken in index order so that it
// repeats exactly: apogee mean, spread and range, the landing points' mean and sample covariance,
// and the ellipse that holds 95 % of the landings.

#include "project/flight_result.h"

namespace thlm {

// √(−2 ln 0.05): the semi-axis factor of the 95 % ellipse of a two-dimensional normal distribution.
inline constexpr double kEllipse95Factor = 2.4477468306808166;

// Fills the statistics of `result` from its `flights`; ok, or the error "Fewer than two of the
// flights landed." with the counts and extremes of the first pass.
void summariseDispersion(FlightDispersionResult& result);

// The axes of the landing ellipse from a covariance matrix (sxx, sxy, syy): semi-axes in metres
// and the major axis as a bearing in [0, 180) from north toward east.
struct LandingEllipse {
    double majorM = 0.0;
    double minorM = 0.0;
    double majorBearingDeg = 0.0;
};
LandingEllipse landingEllipse(double sxx, double sxy, double syy);

}  // namespace thlm
