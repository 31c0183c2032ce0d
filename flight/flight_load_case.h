#pragma once

// The load case of a built vehicle's flight: the loads along the vehicle at the sample of the
// ascent with the largest bending moment.

#include "flight/after_flight_checks.h"

namespace thlm {

void chooseLoadCase(const AfterFlightContext& context, FlightResult& result);

}  // namespace thlm
