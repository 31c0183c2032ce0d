#pragma once

// The provenance text of a completed flight: the model and its equations, the drag, the recovery,
// the atmosphere, the masses and what the flight leaves out.

#include "flight/after_flight_checks.h"

#include <QString>

namespace thlm {

QString flightBasisText(const AfterFlightContext& context, const FlightResult& result);

}  // namespace thlm
