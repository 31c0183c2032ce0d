/*
 * Gathers one flight state's six numbers from the mass, stability and drag functions, with the
 * work that does not depend on the state done beforehand.
 */
#include "vehicle/vehicle_evaluation.h"

namespace thlm {

VehicleEvaluator prepareVehicleEvaluator(const VehicleBuild& build, const EngineSolveResult& motor)
{
    VehicleEvaluator evaluator;
    evaluator.build = &build;
    evaluator.motor = &motor;
    evaluator.structure = vehicleStructureSums(build);
    // Reserved here so that filling the scratch during the flight need not allocate.
    evaluator.pieces.reserve(size_t(build.grainPieces.size()));
    return evaluator;
}

VehicleEvaluation evaluateVehicle(VehicleEvaluator& evaluator, double timeS, double mach, double alphaRad,
                                  double reynolds, double jetAreaM2)
{
    const VehicleGeometry& geometry = evaluator.build->geometry;
    const VehicleMassProperties mass = evaluateVehicleMass(evaluator, timeS);
    const VehicleStabilityTotals stability = evaluateVehicleStability(geometry, mach, alphaRad);
    const DragBuildUp drag = vehicleDrag(geometry, mach, reynolds, jetAreaM2, alphaRad);
    // The values fill VehicleEvaluation by position, so their order must follow its members.
    return {stability.cnAlpha, stability.cpM, drag.totalCd, mass.massKg, mass.cgM, mass.pitchInertiaKgM2};
}

}  // namespace thlm
