#pragma once

// The equations of motion of a flight. The quick vehicle is a point mass that, off the rail, points
// into the air it meets; the built vehicle is a rigid body turning in pitch and yaw (not in roll)
// with a normal force at its centre of pressure and pitch damping, and a point mass again under a
// parachute. On the rail both move along the rail. Axes: x east, y north, z up from the foot of
// the rail; velocities over the ground, the wind subtracted where the air matters.

#include "flight/flight_model.h"
#include "project/flight_result.h"
#include "vehicle/vehicle_drag.h"

#include <optional>

namespace thlm {

// Forces and accelerations at a state. `holding` is true while the vehicle has not lifted off;
// pitch dynamics apply with the model's pitchDynamics set, off the rail and with no parachute.
void flightStateAt(const FlightModel& model, const FlightState& state, BurnPoint burn, bool onRail, bool holding,
                   double timeS, double parachuteAreaM2, FlightSample& out);

// The rate of change of the state given the sample flightStateAt made of it.
FlightState flightStateRate(const FlightModel& model, const FlightState& state, const FlightSample& sample,
                            bool onRail, double parachuteAreaM2);

// Where the aerodynamics of an evaluation come from. Each source answers only within its range (a
// 3-D CFD table within its Mach numbers and angles, the body's pressure-drag table within its Mach
// numbers), so a force steps where the flight crosses an edge.
struct FlightAeroSources {
    bool normalFromTable = false;   // normal force and centre of pressure from the 3-D CFD table
    bool dampingFromTable = false;  // pitch damping from the 3-D CFD table
    BodyDragSource bodyDrag = BodyDragSource::BuildUp;
    bool operator==(const FlightAeroSources&) const = default;
};

// The sources the state itself calls for.
FlightAeroSources flightAeroSourcesAt(const FlightModel& model, const FlightState& state, bool onRail,
                                      double parachuteAreaM2);

// flightStateAt and flightStateRate in one, for the integrator: the same rates, without working out
// the attitude and angle of attack that only a recorded sample shows. With `held` the aerodynamics
// come from those sources whatever the state, each past its range giving its nearest edge: the
// integrator holds one set of sources over a step, which ends where they change, so that the rates
// it steps are smooth.
FlightState flightRatesAt(const FlightModel& model, const FlightState& state, BurnPoint burn, bool onRail,
                          bool holding, double timeS, double parachuteAreaM2, const FlightAeroSources* held = nullptr);

// The burn point at a time inside interval [T(i-1), T(i)] of the curve, interpolated linearly;
// `interval` is i, from 1.
BurnPoint burnPointInInterval(const BurnCurve& curve, size_t interval, double timeS);

// The burn point after burnout: no thrust, the curve's whole consumption.
BurnPoint burnPointAfterBurnout(const BurnCurve& curve);

// The flags a flight carries from phase to phase.
struct FlightRunFlags {
    bool onRail = false;
    bool liftedOff = false;
    bool ascending = true;
    bool aboveTable = false;
    // The aerodynamic sources the integrator holds over its steps; none lets every evaluation choose.
    std::optional<FlightAeroSources> heldSources;
};

struct FlightSampleContext {
    const FlightModel* model = nullptr;
    FlightRunFlags* flags = nullptr;
    FlightResult* result = nullptr;
};

// Appends one point to the result's curve and keeps the ascent maxima.
void recordFlightSample(FlightSampleContext& context, const FlightState& state, BurnPoint burn, double timeS,
                        double parachuteAreaM2);

// The static margin of a coasting body with a fixed centre of gravity (the booster's): the
// stability build-up of `geometry` at the Mach number flown and zero angle; -1 without a positive
// normal-force slope.
double marginAtState(const VehicleGeometry& geometry, const FlightModel& model, double timeS, double cgM,
                     const FlightState& state);

}  // namespace thlm
