#pragma once

// The spent booster of a two-stage flight, flown alone from separation to the ground as a point
// mass of constant mass: nose first (its open forward end first) while stable, tumbling once its
// margin falls to zero or when unstable from separation, slowed by a drogue from its apogee and a
// main at a height, or one parachute from its apogee.

#include "flight/flight_state.h"
#include "project/flight_inputs.h"
#include "project/flight_result.h"
#include "vehicle/vehicle_build.h"

#include <QString>

namespace thlm {

struct BoosterFall {
    double massKg = 0.0;
    double cgFromJointM = 0.0;  // stations of the booster geometry run from the stage joint
    double tumbleDragAreaM2 = 0.0;
    double drogueDragAreaM2 = 0.0;
    double mainDragAreaM2 = 0.0;
    double mainDeployAltitudeM = 0.0;  // above the site; 0: none
    bool tumblingFromSeparation = false;
    FlightState separationState{};
    double separationTimeS = 0.0;
    double dragScale = 1.0;
};

// Writes the result's booster member and may append a warning; nothing else of the result changes.
void flyBooster(const FlightInputs& inputs, const VehicleGeometry& geometry, const BoosterFall& fall,
                FlightResult& result);

// ", drogue from its apogee, then its main" and the like; empty when the booster has no canopy.
QString boosterRecoveryPhrase(const FlightResult& result);

}  // namespace thlm
