#include "flight/flight_load_case.h"

namespace thlm {

// Until the vehicle's loads can be computed the result keeps its reset, not valid loads.
void chooseLoadCase(const AfterFlightContext&, FlightResult&) {}

}  // namespace thlm
