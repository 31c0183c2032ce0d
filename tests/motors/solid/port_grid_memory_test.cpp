// A burn-back grid whose memory runs out, or whose worker threads the system will not start, says
// nothing of the port: the table and the fronts throw it on, nothing is cached for it, and the solid
// solve ends as memory that ran out, never as input refused.
#include "motors/solid/port_grid.h"
#include "motors/solid/port_table.h"
#include "motors/solid/solid_motor_solve.h"
#include "platform/address_space_limit.h"
#include "project/project_data.h"
#include "tests/support/memory_limits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <system_error>

namespace thlm {
namespace {

// The solid example's grain with its bore moved off the axis: a moon port, whose grid spans the
// half disc (some two million distances, 16 MB, at the table's 1000 cells).
SolidGrainSegment moonSegment()
{
    SolidGrainSegment s;
    s.port = SolidPortKind::Moon;
    s.outerDiameterM = 0.05;
    s.coreDiameterM = 0.02;
    s.coreOffsetM = 0.004;
    s.lengthM = 0.085;
    s.count = 2;
    return s;
}

ProjectData moonProject()
{
    ProjectData project;
    project.engineType = EngineType::Solid;
    project.solid = exampleSolidMotorInputs();
    project.solid.segments = {moonSegment()};
    return project;
}

enum class Thrown { Nothing, Memory, Thread, Other };

Thrown thrownBy(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::bad_alloc&) {
        return Thrown::Memory;
    } catch (const std::system_error&) {
        return Thrown::Thread;
    } catch (...) {
        return Thrown::Other;
    }
    return Thrown::Nothing;
}

// The room under a limit that leaves the grid's memory out, and the room that holds the grid but
// not the stack of its first worker thread.
struct Squeeze {
    const char* name;
    std::uint64_t roomBytes;
    Thrown expected;
};

std::vector<Squeeze> squeezes()
{
    std::uint64_t gridBytes = 0;
    {
        const PortDistanceGrid grid = fillPortDistanceGrid(buildPortShape(moonSegment()), kSolidPortTableCells);
        gridBytes = grid.values.size() * sizeof(double);
    }
    return {{"no room for the grid", 1 << 20, Thrown::Memory},
            {"no room for a worker's stack", gridBytes + threadStackBytes() / 2, Thrown::Thread}};
}

void failUnless(bool passed, const test::MemoryLimit& limit, const Squeeze& squeeze, const char* what)
{
    if (!passed) {
        std::fprintf(stderr, "under %s with %s: %s\n", limit.held, squeeze.name, what);
        std::exit(1);
    }
}

// The grid's workers run only where the process may use two processors or more.
bool gridStartsWorkers()
{
    return portGridThreadCount() >= 2;
}

// In a process of its own, whose limits it lowers and whose cache no earlier table fills.
TEST(SolidPortTableDeathTest, MemoryOrAWorkerTheGridCannotHaveIsThrownAndNeverKept)
{
    THLM_SKIP_WHERE_NO_MEMORY_LIMIT_HOLDS();
    if (!gridStartsWorkers())
        GTEST_SKIP() << "one processor: the grid starts no worker thread";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        test::allocateAsUnderALimit();
        const SolidGrainSegment moon = moonSegment();
        for (const Squeeze& squeeze : squeezes())
            for (const test::MemoryLimit& limit : test::kMemoryLimits) {
                Thrown table = Thrown::Nothing, cached = Thrown::Nothing, fronts = Thrown::Nothing;
                test::withRoomUnderLimit(limit, squeeze.roomBytes, [&] {
                    table = thrownBy([&] { (void)computeSolidPortTable(moon, kSolidPortTableCells); });
                    cached = thrownBy([&] { (void)solidPortTable(moon); });
                    fronts = thrownBy([&] { (void)solidPortFronts(moon, {0.002, 0.004}, kSolidPortTableCells); });
                });
                failUnless(table == squeeze.expected, limit, squeeze, "the table did not throw it");
                failUnless(cached == squeeze.expected, limit, squeeze, "the cached table did not throw it");
                failUnless(fronts == squeeze.expected, limit, squeeze, "the fronts did not throw it");
            }
        // With room again the port burns back: no failure was kept for it.
        const std::shared_ptr<const SolidPortTable> table = solidPortTable(moon);
        if (!table->message.isEmpty() || table->webM.size() < 2) {
            std::fprintf(stderr, "with room: %s\n", qPrintable(table->message));
            std::exit(1);
        }
        std::fprintf(stderr, "thrown and not kept\n");
        std::exit(0);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "thrown and not kept");
}

// The solve of a motor whose grid ran out ends as memory (its result's outOfMemory, its sentence
// the solve's failure), never as the input refusal the grid's port would have had.
TEST(SolidMotorSolveDeathTest, AGridThatRanOutIsTheSolvesMemoryNeverItsInput)
{
    THLM_SKIP_WHERE_NO_MEMORY_LIMIT_HOLDS();
    if (!gridStartsWorkers())
        GTEST_SKIP() << "one processor: the grid starts no worker thread";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        test::allocateAsUnderALimit();
        const ProjectData project = moonProject();
        const QString memory = QStringLiteral("SOLVE ABORTED — SOLID SOLVE FAILED: std::bad_alloc; nothing was computed.");
        const QString thread = QStringLiteral("SOLVE ABORTED — SOLID SOLVE FAILED: a worker thread could not start (");
        for (const Squeeze& squeeze : squeezes())
            for (const test::MemoryLimit& limit : test::kMemoryLimits) {
                EngineSolveResult result;
                Thrown thrown = Thrown::Nothing;
                test::withRoomUnderLimit(limit, squeeze.roomBytes,
                                         [&] { thrown = thrownBy([&] { result = solveSolidMotor(project); }); });
                failUnless(thrown == Thrown::Nothing, limit, squeeze, "the solve threw");
                failUnless(result.outOfMemory, limit, squeeze, "the result does not say the memory ran out");
                failUnless(result.summary.convergence.terminationReason == QStringLiteral("solve_failed"), limit,
                           squeeze, "the solve did not end as failed");
                failUnless(result.solid.errors.isEmpty(), limit, squeeze, "the solve listed input errors");
                const std::vector<QString>& warnings = result.summary.warnings;
                failUnless(warnings.size() == 1, limit, squeeze, "the solve gave other warnings");
                failUnless(squeeze.expected == Thrown::Memory ? warnings.front() == memory
                                                              : warnings.front().startsWith(thread),
                           limit, squeeze, qPrintable(warnings.front()));
            }
        // With room the same motor solves.
        const EngineSolveResult solved = solveSolidMotor(project);
        if (!solved.summary.convergence.converged || solved.outOfMemory) {
            std::fprintf(stderr, "with room: not solved\n");
            std::exit(1);
        }
        std::fprintf(stderr, "ended as memory\n");
        std::exit(0);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "ended as memory");
}

// A port that is really wrong is still refused as input, with its sentence, and not as memory.
TEST(SolidMotorSolve, AMoonWhoseBoreLeavesTheGrainIsStillRefusedAsInput)
{
    ProjectData project = moonProject();
    project.solid.segments[0].coreOffsetM = 0.016;
    const EngineSolveResult result = solveSolidMotor(project);
    EXPECT_FALSE(result.outOfMemory);
    EXPECT_EQ(result.summary.convergence.terminationReason, QStringLiteral("invalid_input"));
    ASSERT_FALSE(result.summary.warnings.empty());
    EXPECT_EQ(result.summary.warnings.front(),
              QStringLiteral("SOLVE ABORTED — SOLID INPUT: solid.grain.segments[0].coreOffsetM: the bore (offset 16 mm "
                             "plus radius 10 mm) must lie inside the grain's outer radius 25 mm"));
}

} // namespace
} // namespace thlm
