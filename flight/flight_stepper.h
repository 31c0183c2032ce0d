#pragma once

// Integration of a flight: classical fourth-order Runge-Kutta, every step checked against two half
// steps and split in two, recursively, until they agree; events (rail exit, apogee, deployment,
// landing) located inside the step in which they occur by bisection of the step, re-integrating
// from its start each time. The step never grows: each call starts from the step its caller asks
// for.

#include "flight/flight_equations.h"

#include <functional>

namespace thlm {

// Maps a time and a state to the rates of the 12 state components.
using FlightDerivative = std::function<FlightState(double timeS, const FlightState& state)>;
// True once the event has happened.
using FlightPredicate = std::function<bool(const FlightState& state)>;

inline constexpr double kStepRelativeTolerance = 1e-9;
inline constexpr double kStepScaleFloor = 0.001;
inline constexpr double kRichardsonDivisor = 15.0;
inline constexpr int kDeepestHalving = 24;
inline constexpr int kEventBisections = 60;
inline constexpr int kSourceCrossingsPerStep = 32;
inline constexpr double kCoastOutputStepS = 0.05;
inline constexpr double kDescentOutputStepS = 0.25;
inline constexpr double kPhaseTimeLimitS = 7200.0;
inline constexpr size_t kPhaseSampleLimit = 60000;

// One classical step; an empty derivative throws std::bad_function_call.
FlightState rk4Step(const FlightDerivative& derivative, const FlightState& state, double timeS, double stepS);

// One step of stepS checked against two half steps; accepted with the Richardson correction, the
// axis renormalised and any roll removed, else split in two down to depth 24. False when a piece
// cannot be made accurate enough. `stats`, when given, counts the depth of each accepted piece.
bool rk4StepHalving(const FlightDerivative& derivative, const FlightState& state, int depth, double timeS,
                    double stepS, FlightState& out, FlightIntegrationStats* stats = nullptr);

// The phase a flight is in: where it is now and what it carries from step to step.
struct FlightPhaseContext {
    double timeS = 0.0;
    FlightState state{};
    const FlightModel* model = nullptr;
    FlightRunFlags* flags = nullptr;
    FlightResult* result = nullptr;
    bool railExitStored = false;
    FlightState railExitState{};  // the state leaving the rail, for the after-flight margins
    BurnPoint coastBurn;  // the motor after burnout, for the phases flown by flyPhaseUntil
    double parachuteAreaM2 = 0.0;  // the canopy flown under, for the aerodynamic sources
    // The samples of the powered flight, one per burn-curve point: bounded by the curve, they are
    // not counted against the curve-length limit of the phases after it.
    size_t poweredSamples = 0;
};

// Integrates from the current time to endTimeS, locating the rail exit inside the step when the
// vehicle leaves the rail in it, and each instant where an aerodynamic source changes (a 3-D CFD
// table's edge, a pressure-drag table's Mach range): the sources are held over a step and change
// only at such an instant, where the current time and state move. The caller takes endTimeS and
// `out` as current.
bool advanceFlightTo(FlightPhaseContext& phase, const FlightDerivative& derivative, double endTimeS,
                     FlightState& out);

// The last state before the event inside the step [t0, t0 + h], and its offset from t0.
void locateEvent(const FlightDerivative& derivative, const FlightState& start, const FlightPredicate& happened,
                 double t0, double stepS, FlightState& located, double& offsetS, FlightIntegrationStats* stats);

// Flies with the parachute drag area until the predicate holds, recording a sample every output
// step and at the located event. False past the phase limits or when a step fails.
bool flyPhaseUntil(FlightPhaseContext& phase, const FlightPredicate& happened, double parachuteAreaM2,
                   double outputStepS);

// The derivative of a phase after burnout: the motor spent, not holding, the given canopy area.
FlightDerivative phaseDerivative(const FlightModel& model, const FlightRunFlags& flags, BurnPoint coastBurn,
                                 double parachuteAreaM2);

}  // namespace thlm
