/*
 * Chooses the solver for a project by its engine type and returns that solver's result. Motor
 * results also go through the flight solve before they are returned, while liquid results come
 * straight from the first-pass or coupled solver.
 */
#include "engine/engine_solve.h"

#include "engine/liquid_solver.h"
#include "flight/flight_solve.h"
#include "motors/hybrid/hybrid_motor_solve.h"
#include "motors/solid/solid_motor_solve.h"
#include "project/project_data.h"
#include "project/vehicle_flight_result.h"

namespace thlm {

namespace {

// The hybrid test comes first, so the project purpose matters only for solid motors.
EngineSolveResult solveMotor(const ProjectData& project)
{
    if (project.engineType == EngineType::Hybrid)
        return solveHybridMotor(project);
    if (project.projectPurpose == ProjectPurpose::VehicleFlight)
        return vehicleFlightResult(project);
    return solveSolidMotor(project);
}

}  // namespace

EngineSolveResult solveEngine(const ProjectData& project, const std::vector<CustomPropellant>* customPropellants,
                              const CoupledHooks* hooks)
{
    // Must stay ahead of the other branches: the code after them treats whatever is left as
    // liquid, so an unrecognized type would otherwise reach a liquid solver.
    if (project.engineType == EngineType::Unrecognized) {
        EngineSolveResult result;
        result.summary.engineType = EngineType::Unrecognized;
        result.summary.fidelity = ResultFidelity::Invalid;
        result.summary.convergence.converged = false;
        result.summary.convergence.terminationReason = QStringLiteral("unknown_engine_type");
        result.summary.warnings.push_back(
            QStringLiteral("SOLVE ABORTED — UNRECOGNIZED ENGINE TYPE: engineType is %1; it must be exactly \"liquid\", "
                           "\"solid\" or \"hybrid\". Nothing was solved; the liquid solver was not run in its place.")
                .arg(engineTypeAsReadText(project)));
        return result;
    }
    if (project.engineType == EngineType::Hybrid || project.engineType == EngineType::Solid) {
        EngineSolveResult result = solveMotor(project);
        // Flight works on the finished motor result, so it has to follow the motor solve.
        solveFlight(project, result);
        return result;
    }
    if (project.solveMode == SolveMode::CoupledSteadyState)
        return CoupledSolver().solve(project, customPropellants, hooks);
    return Solver().solve(project, customPropellants);
}

}  // namespace thlm
