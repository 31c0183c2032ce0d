#pragma once

// The parameters of one flight handed to the equations of motion, the burn point that drives
// them, and what one evaluation of the equations gives. A flight (and the booster's fall) builds
// one FlightModel before it integrates; every evaluation reads it.

#include "flight/flight_state.h"
#include "flight/wind.h"
#include "project/burn_history.h"
#include "project/flight_inputs.h"
#include "project/solve_result.h"
#include "vehicle/vehicle_build.h"
#include "vehicle/vehicle_evaluation.h"

#include <array>
#include <vector>

namespace thlm {

// The derivative evaluations one flight may spend, all its phases, stages and halvings together,
// besides those of its burn curves below. A flight of a sound vehicle takes well under a million
// (a two-stage flight with its descents about 0.3 million); an input no vehicle has (a body 1e17 m
// long, a parachute of kilometres) can make every step halve 24 times and each output step cost
// millions. Past this budget, about two seconds of work, the flight ends as not converged and says
// why.
inline constexpr long long kFlightEvaluationBudget = 8'000'000;
// What each interval of a flown burn curve adds to the budget. The powered flight takes at least
// one checked step per interval (eleven evaluations), so a dense test-stand curve needs work in
// proportion to its length; this allows each interval about three such steps.
inline constexpr long long kFlightEvaluationsPerCurveInterval = 32;

// Counts of one flight's integration: derivative evaluations, and the accepted steps by the depth
// of halving at which they were accepted. The evaluations also meter the flight's work budget.
struct FlightIntegrationStats {
    long long evaluations = 0;
    std::array<long long, 25> acceptedAtDepth{};
    long long failedSteps = 0;  // steps that reached the deepest halving without passing
    long long evaluationBudget = kFlightEvaluationBudget;  // raised by each burn curve flown
    bool budgetSpent = false;   // a step was refused because the evaluations reached the budget
    long long sourceCrossings = 0;  // instants located where an aerodynamic source changed
};

// The stations of the body planform table and its running integral of the body diameter.
inline constexpr int kPlanformIntervals = 4000;

struct FlightModel {
    double launchAltitudeM = 0.0;
    double dragCoefficient = 0.0;  // the quick vehicle's
    double referenceAreaM2 = 0.0;
    const VehicleGeometry* geometry = nullptr;  // null for the quick vehicle
    double mainDragAreaM2 = 0.0;
    double drogueDragAreaM2 = 0.0;
    double tumbleDragAreaM2 = 0.0;  // above 0: replaces the drag coefficient (a tumbling booster)
    double liftoffMassKg = 0.0;
    double nozzleEfficiency = 1.0;
    double nozzleExitAreaM2 = 0.0;
    const FlightInputs* inputs = nullptr;
    WindProfile wind;  // the inputs' wind, worked out once
    double thrustScale = 1.0;
    double dragScale = 1.0;
    Vec3 railDirection{0.0, 0.0, 1.0};
    double railLengthM = 0.0;
    const BurnHistory* burn = nullptr;
    bool pitchDynamics = false;
    const VehicleBuild* build = nullptr;
    const EngineSolveResult* solveResult = nullptr;
    double motorIgnitionTimeS = 0.0;  // the mass state is taken at the flight time less this
    double bodyPlanformAreaM2 = 0.0;
    double bodyPlanformCentroidM = 0.0;
    std::vector<double> stationsM;
    std::vector<double> cumulativePlanformM2;
    // The allocation-free mass state of the build; its scratch space changes on every evaluation.
    VehicleEvaluator* evaluator = nullptr;
    FlightIntegrationStats* stats = nullptr;  // counts evaluations when set
};

// The motor at one instant: vacuum thrust and the propellant consumed since the curve's first point.
struct BurnPoint {
    double thrustVacN = 0.0;
    double consumedKg = 0.0;
};

struct FlightSample {
    double thrustN = 0.0;
    double dragN = 0.0;  // parachutes included
    double massKg = 0.0;
    Vec3 accelerationMS2;
    double axialAccelerationMS2 = 0.0;  // along the direction of flight (the rail on the rail)
    double airspeedMS = 0.0;
    double mach = 0.0;
    double dynamicPressurePa = 0.0;
    double dragCoefficient = 0.0;  // scales applied, parachutes not included
    bool aboveAtmosphereTable = false;
    double angleOfAttackRad = 0.0;
    double attitudeRad = 0.0;
    Vec3 angularAccelerationRadS2;
};

}  // namespace thlm
