// The time-accurate result object: what a refused run still says, finite-only numbers, the keys
// that depend on the model and the mode, and its place in the engine result object.

#include "export/transient_result_json.h"

#include "export/solve_result_json.h"
#include "flowfield/transient/transient_march.h"
#include "tests/flowfield/transient/transient_test_cases.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <limits>

namespace thlm {
namespace {

// A refused request still yields a result with "available" true, so a reader must look at
// "blocked_before_launch" to tell that nothing ran. The requested and the used backend are
// separate keys, and the second must not repeat the first here. The first_bad keys have to be
// absent rather than zero, because step 0 or cell 0 would read as a real location.
TEST(TransientResultJson, BlockedRunSaysNoSolveStarted)
{
    const FlowfieldMesh mesh = test::rectangleMesh(4, 2, 0.0, 0.04, 0.1, 0.12, test::closedLabels());
    EulerSolverSettings s = test::transientAirSettings();
    s.backend = EulerExecutionBackend::MetalGpu;
    TransientSolveSettings t;
    // A fixed step is set instead of a CFL target, so "target_cfl" must be missing below; the
    // CFL-driven run further down expects it to be 0.5.
    t.fixedDtS = 1e-6;
    t.maxPhysicalSteps = 3;
    const QJsonObject o = transientSolveResultToJson(solveEulerTransient(mesh, {}, s, t, {}, {}));
    EXPECT_TRUE(o.value(QStringLiteral("available")).toBool());
    EXPECT_TRUE(o.value(QStringLiteral("blocked_before_launch")).toBool());
    EXPECT_EQ(o.value(QStringLiteral("backend_used")).toString(), QStringLiteral("None (solve not started)"));
    EXPECT_EQ(o.value(QStringLiteral("backend_requested")).toString(), QStringLiteral("Metal GPU"));
    EXPECT_FALSE(o.contains(QStringLiteral("first_bad_step")));
    EXPECT_FALSE(o.contains(QStringLiteral("first_bad_cell")));
    EXPECT_FALSE(o.contains(QStringLiteral("target_cfl")));
}

// JSON has no notation for NaN or infinity, so such a number is expressed by leaving its key out.
// Keys in the list below must be there even for a default-constructed result, which lets a reader
// fetch them without asking first.
TEST(TransientResultJson, EmptyResultKeepsTheUnconditionalKeysAndDropsNonFiniteNumbers)
{
    TransientSolveResult r;
    r.finalPhysicalTimeS = std::numeric_limits<double>::quiet_NaN();
    r.maxCflObserved = std::numeric_limits<double>::infinity();
    const QJsonObject o = transientSolveResultToJson(r);
    EXPECT_FALSE(o.value(QStringLiteral("available")).toBool());
    EXPECT_FALSE(o.contains(QStringLiteral("final_physical_time_s")));
    EXPECT_FALSE(o.contains(QStringLiteral("max_cfl_observed")));
    // EXPECT rather than ASSERT keeps the loop going, so one run names each missing key.
    for (const char* key : {"status", "turbulence", "frames", "boundary_reflection_diagnostics", "warnings",
                            "physical_steps_completed", "saved_frame_count", "backend_actual"})
        EXPECT_TRUE(o.contains(QLatin1String(key))) << key;
    const QJsonObject turbulence = o.value(QStringLiteral("turbulence")).toObject();
    EXPECT_EQ(turbulence.value(QStringLiteral("formulation_status")).toString(), QString());
    EXPECT_FALSE(turbulence.contains(QStringLiteral("max_k")));
    EXPECT_FALSE(turbulence.contains(QStringLiteral("max_nu_tilde")));
}

// Marches five steps for real and compares the JSON with the result it came from, so frame counts
// are taken from r and not written as constants.
TEST(TransientResultJson, MarchedRunWritesItsFramesAndMode)
{
    const FlowfieldMesh mesh = test::sodStripMesh(20);
    const EulerSolverSettings s = test::sodSettings(mesh);
    const TransientSolveResult r = solveEulerTransient(mesh, {}, s, test::warmCfl(0.5, 0.0, 5), {}, {});
    ASSERT_TRUE(r.valid);
    const QJsonObject o = transientSolveResultToJson(r);
    EXPECT_EQ(o.value(QStringLiteral("target_cfl")).toDouble(), 0.5);
    EXPECT_EQ(o.value(QStringLiteral("initial_condition_key")).toString(), QStringLiteral("warm_start_previous_steady"));
    EXPECT_TRUE(o.value(QStringLiteral("warm_start_used")).toBool());
    EXPECT_EQ(o.value(QStringLiteral("backend_used")).toString(), QStringLiteral("Serial CPU"));
    const QJsonArray frames = o.value(QStringLiteral("frames")).toArray();
    ASSERT_EQ(frames.size(), static_cast<int>(r.frames.size()));
    const QJsonObject last = frames.last().toObject();
    // The strip built with 20 has 40 cells, two for each unit of the argument. The physical step
    // of the last frame is 5, the step limit given to warmCfl, which shows that the final state is
    // saved.
    EXPECT_EQ(last.value(QStringLiteral("cell_count")).toInt(), 40);
    EXPECT_EQ(last.value(QStringLiteral("physical_step")).toDouble(), 5.0);
    EXPECT_FALSE(last.contains(QStringLiteral("max_mu_t_pa_s")));
    EXPECT_EQ(o.value(QStringLiteral("saved_frame_count")).toInt(), static_cast<int>(r.frames.size()));
}

// Attachment depends on the pointer, not on what the run holds: a default-constructed run, whose
// JSON says "available" false, is still nested. Leaving out the trailing arguments must give the
// same object as passing null for them.
TEST(TransientResultJson, NestsInTheEngineResultOnlyWhenAttached)
{
    EngineSolveResult engine;
    const TransientSolveResult run;
    const QJsonObject without = solveResultToJson(engine, nullptr, nullptr);
    EXPECT_FALSE(without.contains(QStringLiteral("flowfield_transient")));
    EXPECT_EQ(without, solveResultToJson(engine));
    EXPECT_EQ(solveResultToJson(engine, nullptr), without);
    const QJsonObject with = solveResultToJson(engine, nullptr, &run);
    EXPECT_EQ(with.value(QStringLiteral("flowfield_transient")).toObject(), transientSolveResultToJson(run));
}

}  // namespace
}  // namespace thlm
