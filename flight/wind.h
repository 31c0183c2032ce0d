#pragma once

// The wind of a flight: a horizontal air velocity that depends on height only, from the surface
// wind and the winds aloft of the flight inputs.

#include "project/flight_inputs.h"

#include <vector>

namespace thlm {

struct WindVector {
    double eastMS = 0.0;   // the air's velocity, pointing where the air goes
    double northMS = 0.0;
};

// The wind at a height above the launch site: the surface wind at or below the ground, east and
// north components linear in height between the layers, the highest layer's above it. Layers are
// taken in stored order; the flight's input checks make sure they rise.
WindVector windVectorAt(const FlightInputs& inputs, double heightM);

// True when the surface wind or any layer has a speed other than 0.
bool windGiven(const FlightInputs& inputs);

// The same wind with every layer's vector worked out once, for the flight's many evaluations; it
// gives windVectorAt's numbers bit for bit.
struct WindProfile {
    WindVector surface;
    std::vector<double> heightsM;
    std::vector<WindVector> layers;
};

WindProfile windProfileOf(const FlightInputs& inputs);
WindVector windVectorAt(const WindProfile& profile, double heightM);

}  // namespace thlm
