// A mesh or a steady march that memory ran out for says so in its record, apart from every other
// refusal, so that a caller can end in its memory failure instead of judging an empty field.
#include "tests/flowfield/euler/euler_solve_cases.h"

#include "flowfield/euler/euler_solver.h"
#include "tests/support/memory_limits.h"


#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>


namespace thlm {
namespace {

// Fails the child with what was wrong.
void require(bool ok, const char* limit, const char* what, const QString& status)
{
    if (ok)
        return;
    std::fprintf(stderr, "%s: %s (%s)\n", limit, what, qPrintable(status));
    std::exit(1);
}

}  // namespace

// Under an address-space or a data limit (ulimit -v, -d) that leaves a few MB beside what the
// process holds, a 120,000-cell mesh is not built and the march of one already built cannot have
// its working memory: both say it was memory. With the room back the same march runs, and a solve
// refused for another reason is not memory. In a process of its own, whose limits it may lower.
TEST(EulerMemoryDeathTest, AMeshOrMarchThatMemoryRanOutForSaysSo)
{
    THLM_SKIP_WHERE_NO_MEMORY_LIMIT_HOLDS();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        const test::ConicalCase c = test::conicalCase(4.0, 1.25, 400, 300);
        require(c.mesh.valid && !c.mesh.outOfMemory, "no limit", "the mesh was not built", c.mesh.statusText);
        EulerSolverSettings s = c.settings;
        s.backend = EulerExecutionBackend::SerialCpu;
        s.maxIterations = 2;
        FlowfieldMeshSettings meshSettings;
        meshSettings.axialCells = 400;
        meshSettings.radialCells = 300;
        for (const test::MemoryLimit& limit : test::kMemoryLimits) {
            FlowfieldMesh mesh;
            EulerSolverResult r;
            test::withRoomUnderLimit(limit, 8 << 20, [&] {
                mesh = generateAxisymmetricMesh(c.spec, c.profile, meshSettings);
                r = solveEuler(c.mesh, c.reference, s);
            });
            require(!mesh.valid && mesh.outOfMemory && mesh.cells.empty(), limit.held, "the mesh", mesh.statusText);
            require(!r.valid && r.outOfMemory && r.cellStates.empty()
                        && r.status.startsWith(QStringLiteral("The steady march could not allocate its working memory")),
                    limit.held, "the march", r.status);
        }
        const EulerSolverResult roomy = solveEuler(c.mesh, c.reference, s);
        require(roomy.valid && !roomy.outOfMemory, "with room", "the march", roomy.status);
        const EulerSolverResult refused = solveEuler(FlowfieldMesh{}, c.reference, s);
        require(!refused.valid && !refused.outOfMemory, "an invalid mesh", "the refusal", refused.status);
        std::fprintf(stderr, "said as memory\n");
        std::exit(0);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "said as memory");
}

}  // namespace thlm
