#pragma once

// One perturbation of a flight. The studies scale the thrust and the drag and add mass; the
// two-stage flight stops the stack at separation and starts the sustainer from the stack's state.
// The neutral value flies the project as it is.

#include "flight/flight_state.h"

namespace thlm {

struct FlightVariation {
    double thrustScale = 1.0;  // the whole curve scaled: impulse and thrust together, same burn time
    double dragScale = 1.0;    // whichever source gives the drag coefficient
    double addedMassKg = 0.0;  // on the lift-off mass; centre of gravity and inertia unchanged
    double separationTimeS = -1.0;  // above 0: fly the stack and stop there for separation
    bool startFromState = false;    // start from startState at startTimeS instead of the pad
    FlightState startState{};
    double startTimeS = 0.0;
    double motorIgnitionTimeS = 0.0;  // with startFromState: when this motor's curve begins
    bool singleStage = false;         // fly as one stage even with the second stage enabled
};

}  // namespace thlm
