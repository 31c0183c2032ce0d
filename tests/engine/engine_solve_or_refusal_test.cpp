// The solve behind the validation cases and the launch and burn videos: a refused liquid solve is
// an unsolved result carrying its sentence, while memory that runs out leaves the solve as
// std::bad_alloc, which ends the run in its memory form.
#include "engine/engine_solve_or_refusal.h"

#include "project/solid_inputs.h"
#include "tests/motors/hybrid/hybrid_test_projects.h"
#include "tests/support/memory_limits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace thlm {
namespace {

TEST(EngineSolveOrRefusal, ARefusedSolveIsAnUnsolvedResultWithItsSentence)
{
    ProjectData refused;  // a liquid engine asked for no thrust: its solve throws
    refused.targetThrustN = 0.0;
    const EngineSolveResult unsolved = solveEngineOrRefusal(refused);
    EXPECT_EQ(unsolved.summary.engineType, EngineType::Liquid);
    EXPECT_EQ(unsolved.summary.fidelity, ResultFidelity::Invalid);
    EXPECT_EQ(unsolved.summary.warnings, std::vector<QString>{QStringLiteral("Total mass flow solved to a non-physical value.")});
    EXPECT_FALSE(unsolved.burn.valid);
    EXPECT_FALSE(unsolved.flight.attempted);

    const EngineSolveResult solved = solveEngineOrRefusal(test::exampleHybridProject());
    EXPECT_TRUE(solved.summary.convergence.converged);
    EXPECT_TRUE(solved.burn.valid);
}

// Under an address-space or a data limit (ulimit -v, -d) with no room left, a motor solve's
// memory runs out and the failure leaves as memory, never as the unsolved result of a refusal: the
// example hybrid motor, whose solve lets std::bad_alloc through, and the example solid motor, whose
// solve tells it in its result. Each in a process of its own, whose limits it may lower and whose
// heap holds no room freed by the other's solve.
TEST(EngineSolveOrRefusalDeathTest, MemoryThatRanOutIsLetThrough)
{
    THLM_SKIP_WHERE_NO_MEMORY_LIMIT_HOLDS();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ProjectData solid;
    solid.engineType = EngineType::Solid;
    solid.solid = exampleSolidMotorInputs();
    for (const ProjectData& project : {test::exampleHybridProject(), solid}) {
        SCOPED_TRACE(project.engineType == EngineType::Solid ? "solid" : "hybrid");
        const auto check = [&project] {
            for (const test::MemoryLimit& limit : test::kMemoryLimits) {
                // What the heap holds free would still serve a small solve: it is taken first.
                if (!test::ranOutWithRoomUnderLimit(limit, 0, 1 << 20, [&] { (void)solveEngineOrRefusal(project); })) {
                    std::fprintf(stderr, "%s: the solve returned a result\n", limit.held);
                    std::exit(1);
                }
            }
            std::fprintf(stderr, "let through as memory\n");
            std::exit(0);
        };
        EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "let through as memory");
    }
}

}  // namespace
}  // namespace thlm
