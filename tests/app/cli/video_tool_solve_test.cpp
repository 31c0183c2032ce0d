// The engine solve behind the launch and burn videos: a refused liquid solve leaves an empty result
// for the tool to refuse in its own words, while memory that runs out leaves the solve as
// std::bad_alloc, which ends the run in the tool's memory form.
#include "app/cli/video_tool_solve.h"

#include "project/project_json.h"
#include "tests/support/memory_limits.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace thlm {
namespace {

// The hybrid example, with a flight: its solve lets memory that ran out through as std::bad_alloc.
ProjectData hybridProject()
{
    QFile file(QStringLiteral(":/examples/hybrid_rocket_nitrous.json"));
    return projectFromJson(QJsonDocument::fromJson(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()).object());
}

TEST(VideoToolSolve, ARefusedSolveIsAnEmptyResultAndAMotorIsFlown)
{
    ProjectData refused;  // a liquid engine asked for no thrust: its solve throws
    refused.targetThrustN = 0.0;
    const EngineSolveResult empty = solveForVideoTool(refused);
    EXPECT_FALSE(empty.burn.valid);
    EXPECT_FALSE(empty.flight.attempted);
    EXPECT_TRUE(empty.summary.warnings.empty());

    const EngineSolveResult flown = solveForVideoTool(hybridProject());
    EXPECT_TRUE(flown.burn.valid);
    EXPECT_TRUE(flown.flight.solved);
}

// Under an address-space or a data limit (ulimit -v, -d) with no room left, the motor solve's
// memory runs out and the failure leaves the helper as memory, never as the empty result of a
// refused solve. In a process of its own, whose limits it may lower.
TEST(VideoToolSolveDeathTest, MemoryThatRanOutIsLetThrough)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no "
                    "address-space or data limit leaves room for";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        const ProjectData project = hybridProject();
        for (const test::MemoryLimit& limit : test::kMemoryLimits) {
            bool ranOut = false;
            test::withRoomUnderLimit(limit, 0, [&] {
                try {
                    (void)solveForVideoTool(project);
                } catch (const std::bad_alloc&) {
                    ranOut = true;
                }
            });
            if (!ranOut) {
                std::fprintf(stderr, "%s: the solve returned a result\n", limit.held);
                std::exit(1);
            }
        }
        std::fprintf(stderr, "let through as memory\n");
        std::exit(0);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "let through as memory");
}

}  // namespace
}  // namespace thlm
