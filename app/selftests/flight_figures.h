#pragma once

// Whether a flight result has figures for a self-test's info line to print. A flight that was not
// flown (refused, not asked for, or not run at all) holds zeros and -1 markers that no trajectory
// gave; a line that printed them would read as a flight.

#include "project/flight_result.h"

#include <QString>

namespace thlm {

// Empty when the flight was flown; otherwise why it holds no figures: its errors, its termination
// reason, or that no flight was run for the result.
QString unflownReason(const FlightResult& flight);

} // namespace thlm
