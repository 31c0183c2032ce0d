#pragma once

// The flight's hot path: the vehicle's mass properties and aerodynamic coefficients at one state,
// with no allocation.
//
// The flight evaluates its equations of motion several times per step, each time asking the mass
// state, the stability and the drag of the built vehicle. The list functions (vehicleMassAt,
// vehicleStability) also hand back their mass points, grain pieces and stability pieces, which
// allocates; the functions here return only the numbers the equations need. They run the same code
// in the same order of operations, so every number is bit-identical to the list functions' (a test
// holds them to that).
//
// Use:
//   VehicleEvaluator evaluator = prepareVehicleEvaluator(build, motor);  // once per flight
//   VehicleEvaluation e = evaluateVehicle(evaluator, t, mach, alpha, reynolds, jetArea);
//
// The evaluator keeps pointers to the build and the motor solve, which must outlive it and must
// not change while it is used; it owns the scratch space the solid grain's burn-back needs, sized
// when prepared. One evaluator serves one thread: give each worker its own (copying one is fine).

#include "project/solve_result.h"
#include "vehicle/vehicle_build.h"
#include "vehicle/vehicle_drag.h"

#include <vector>

namespace thlm {

// One propellant piece as the burn-back leaves it: its extent, radii and volume.
struct GrainPieceVolume {
    double startM = 0.0;
    double endM = 0.0;
    double outerRadiusM = 0.0;
    double coreRadiusM = 0.0;
    double volumeM3 = 0.0;
};

// The structure's mass and first moment: the part of every mass state that the burn leaves alone.
struct VehicleStructureSums {
    double massKg = 0.0;
    double momentKgM = 0.0;
};
VehicleStructureSums vehicleStructureSums(const VehicleBuild& build);

struct VehicleEvaluator {
    const VehicleBuild* build = nullptr;
    const EngineSolveResult* motor = nullptr;
    VehicleStructureSums structure;        // summed once when prepared
    std::vector<GrainPieceVolume> pieces;  // scratch, reserved for every grain piece of the build
    size_t curveHint = 0;                  // where the last time fell on the burn curve
};

// The mass properties of vehicleMassAt, bit for bit.
struct VehicleMassProperties {
    double massKg = 0.0;
    double cgM = 0.0;
    double pitchInertiaKgM2 = 0.0;
    double propellantMassKg = 0.0;
    double liquidHeightM = 0.0;
};

// The stability totals of vehicleStability, bit for bit.
struct VehicleStabilityTotals {
    double cnAlpha = 0.0;
    double cpM = 0.0;
};

struct VehicleEvaluation {
    double cnAlpha = 0.0;   // per radian
    double cpM = 0.0;       // station of the centre of pressure
    double totalCd = 0.0;   // vehicleDrag's totalCd
    double massKg = 0.0;
    double cgM = 0.0;
    double pitchInertiaKgM2 = 0.0;
};

VehicleEvaluator prepareVehicleEvaluator(const VehicleBuild& build, const EngineSolveResult& motor);

VehicleMassProperties evaluateVehicleMass(VehicleEvaluator& evaluator, double timeS);
VehicleStabilityTotals evaluateVehicleStability(const VehicleGeometry& geometry, double mach, double alphaRad);

// The mass state at timeS, the stability at (mach, alphaRad) and the drag at (mach, reynolds,
// jetAreaM2, alphaRad).
VehicleEvaluation evaluateVehicle(VehicleEvaluator& evaluator, double timeS, double mach, double alphaRad,
                                  double reynolds, double jetAreaM2);

}  // namespace thlm
