#pragma once

// The flight result as the JSON object the solve result nests under "flight": snake_case keys with
// their units; the events, maxima, loads and curve only for a solved flight.

#include "project/flight_result.h"

#include <QJsonObject>

namespace thlm {

QJsonObject flightResultToJson(const FlightResult& result);

}  // namespace thlm
