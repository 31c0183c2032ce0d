/*
 * Solves each example's motor, hybrid or solid by its engine type, and builds its vehicle on first
 * use. Function-local statics keep the results, so later callers share one read-only copy and must
 * copy before changing it.
 */
#include "solved_examples.h"

#include "motors/hybrid/hybrid_motor_solve.h"
#include "motors/solid/solid_motor_solve.h"
#include "test_projects.h"

namespace thlm::test {

namespace {

SolvedExample solve(const char* example)
{
    SolvedExample s;
    s.project = exampleProject(example);
    s.motor = s.project.engineType == EngineType::Hybrid ? solveHybridMotor(s.project) : solveSolidMotor(s.project);
    s.build = buildVehicle(s.project);
    return s;
}

}  // namespace

const SolvedExample& solvedKnsb()
{
    static const SolvedExample s = solve("solid_rocket_knsb.json");
    return s;
}

const SolvedExample& solvedNitrous()
{
    static const SolvedExample s = solve("hybrid_rocket_nitrous.json");
    return s;
}

}  // namespace thlm::test
