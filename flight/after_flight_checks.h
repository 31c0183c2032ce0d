#pragma once

// What a completed flight ("landed" or "stopped_for_separation") gets from its recorded curve: for
// a built vehicle the fin flutter check, the margin along the curve, the load case and the margins
// at rail exit with the warnings they raise; for every vehicle the atmosphere-table and
// no-parachute warnings; then the provenance text.

#include "flight/flight_model.h"
#include "flight/flight_motor.h"
#include "project/flight_result.h"
#include "project/project_data.h"
#include "vehicle/vehicle_build.h"

namespace thlm {

struct AfterFlightContext {
    const ProjectData* project = nullptr;
    const FlightModel* model = nullptr;
    const VehicleBuild* build = nullptr;  // null for the quick vehicle
    const FlightMotor* motor = nullptr;
    bool railExitStored = false;
    FlightState railExitState{};
    bool aboveAtmosphereTable = false;
    bool stackFlight = false;  // stopped for separation
    double vehicleMassKg = 0.0;
};

void runAfterFlightChecks(const AfterFlightContext& context, FlightResult& result);

// The flutter speed of a trapezoidal fin set by NACA TN 4197, eq. 18, in air of speed of sound a
// and pressure p. Where there is no air there is no flutter: +infinity for p not above 0.
double finFlutterSpeed(const VehicleFinSet& fins, double speedOfSoundMS, double pressurePa);

// The static margin at a flight time, Mach number and angle of attack, with the centre of gravity
// and centre of pressure it was formed from.
struct StabilityMarginPoint {
    double marginCal = 0.0;
    double cgM = 0.0;
    double cpM = 0.0;
};
StabilityMarginPoint stabilityMarginAt(const FlightModel& model, double timeS, double mach, double alphaRad);

}  // namespace thlm
