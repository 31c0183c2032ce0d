/*
 * Checks the decision whether the present solve may be kept as a record. keepBlockReason() takes
 * the project's state and the solve result, and returns an empty text if keeping is allowed or
 * else a single reason. The cases start from a state that is allowed and break one or two
 * conditions, so they fix the order of the rules as well as their texts.
 */
#include "pages/compare/keep_rules.h"

#include "project/solve_result.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

// The motor part converges in either case. With false the flight counts as not attempted, not as
// attempted and failed.
EngineSolveResult converged(bool flightSolved)
{
    EngineSolveResult r;
    r.summary.convergence.converged = true;
    r.flight.attempted = flightSolved;
    r.flight.solved = flightSolved;
    return r;
}

// The present engine type and purpose come first, those of the solve last. The two pairs must
// agree for keeping to be allowed.
KeepState solvedSolid()
{
    return {EngineType::Solid, ProjectPurpose::MotorDesign, true, false, EngineType::Solid, ProjectPurpose::MotorDesign};
}

TEST(KeepBlockReason, TheFirstRuleThatAppliesGivesTheReason)
{
    EXPECT_EQ(keepBlockReason(solvedSolid(), converged(true)), QString());

    KeepState liquid = solvedSolid();
    liquid.engineType = EngineType::Liquid;
    // A second broken rule: the engine type must still give the reason.
    liquid.hasResult = false;
    EXPECT_EQ(keepBlockReason(liquid, converged(true)),
              QStringLiteral("Kept results are for solid and hybrid motors; a liquid engine is not kept here."));

    KeepState none = solvedSolid();
    none.hasResult = false;
    none.resultsStale = true;
    EXPECT_EQ(keepBlockReason(none, converged(true)), QStringLiteral("Nothing is solved: solve, then keep."));

    KeepState stale = solvedSolid();
    stale.resultsStale = true;
    // Stale inputs are reported before a mismatch of engine type.
    stale.solvedEngineType = EngineType::Hybrid;
    EXPECT_EQ(keepBlockReason(stale, converged(true)),
              QStringLiteral("Inputs changed since the solve: solve again, then keep."));

    EngineSolveResult unconverged = converged(true);
    unconverged.summary.convergence.converged = false;
    EXPECT_EQ(keepBlockReason(solvedSolid(), unconverged),
              QStringLiteral("The motor solve did not converge: there is no result to keep."));
}

// A current result of another kind of project must not be kept with this project's inputs.
TEST(KeepBlockReason, ASolveOfAnotherKindOfProjectIsNeverKept)
{
    const QString other = QStringLiteral("The solve shown is of another kind of project: solve again, then keep.");
    KeepState engine = solvedSolid();
    engine.solvedEngineType = EngineType::Hybrid;
    EXPECT_EQ(keepBlockReason(engine, converged(true)), other);
    KeepState purpose = solvedSolid();
    purpose.solvedPurpose = ProjectPurpose::VehicleFlight;
    EXPECT_EQ(keepBlockReason(purpose, converged(true)), other);
    KeepState vehicle = solvedSolid();
    vehicle.purpose = ProjectPurpose::VehicleFlight;
    EXPECT_EQ(keepBlockReason(vehicle, converged(true)), other);
    vehicle.solvedPurpose = ProjectPurpose::VehicleFlight;
    EXPECT_EQ(keepBlockReason(vehicle, converged(true)), QString());
    // For a vehicle flight a converged motor solve is not enough: the flight itself must be
    // solved.
    EXPECT_EQ(keepBlockReason(vehicle, converged(false)),
              QStringLiteral("The flight did not solve: there is no result to keep."));
}

}  // namespace
}  // namespace thlm
