#include "engine/engine_solve.h"

#include "engine/liquid_solver.h"
#include "project/project_data.h"
#include "project/vehicle_flight_result.h"

// The motor models join the build as their folders land; until then their projects are refused.
#if __has_include("motors/solid/solid_motor_solve.h")
#include "motors/solid/solid_motor_solve.h"
#define THLM_HAVE_SOLID_MOTOR 1
#endif
#if __has_include("motors/hybrid/hybrid_motor_solve.h")
#include "motors/hybrid/hybrid_motor_solve.h"
#define THLM_HAVE_HYBRID_MOTOR 1
#endif

namespace thlm {

namespace {

EngineSolveResult unavailableMotorModel(const ProjectData& project, const char* kind)
{
    EngineSolveResult result;
    result.summary.engineType = project.engineType;
    result.summary.fidelity = ResultFidelity::Invalid;
    result.summary.convergence.terminationReason = QStringLiteral("engine_type_not_available");
    result.summary.warnings.push_back(
        QStringLiteral("SOLVE ABORTED — %1 MOTOR MODEL NOT AVAILABLE IN THIS BUILD: nothing was computed; the liquid "
                       "solver was not run in its place.")
            .arg(QLatin1String(kind)));
    return result;
}

EngineSolveResult solveMotor(const ProjectData& project)
{
    if (project.engineType == EngineType::Hybrid) {
#ifdef THLM_HAVE_HYBRID_MOTOR
        return solveHybridMotor(project);
#else
        return unavailableMotorModel(project, "HYBRID");
#endif
    }
    if (project.projectPurpose == ProjectPurpose::VehicleFlight)
        return vehicleFlightResult(project);
#ifdef THLM_HAVE_SOLID_MOTOR
    return solveSolidMotor(project);
#else
    return unavailableMotorModel(project, "SOLID");
#endif
}

}  // namespace

EngineSolveResult solveEngine(const ProjectData& project, const std::vector<CustomPropellant>* customPropellants,
                              const CoupledHooks* hooks)
{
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
        // Flying the motor joins here once the flight simulation is part of the build.
        return solveMotor(project);
    }
    if (project.solveMode == SolveMode::CoupledSteadyState)
        return CoupledSolver().solve(project, customPropellants, hooks);
    return Solver().solve(project, customPropellants);
}

}  // namespace thlm
