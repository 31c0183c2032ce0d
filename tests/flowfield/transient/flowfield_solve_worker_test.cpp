// The background solve worker called synchronously: its start sample, the refusal paths that end
// with one `finished` and no march, a time-accurate run with one sample per step, and the
// cancellation it forwards to the march.

#include "flowfield/transient/flowfield_solve_worker.h"

#include "engine/engine_profile.h"
#include "engine/liquid_solver.h"
#include "flowfield/mesh/quasi1d_flowfield.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <system_error>

namespace thlm {
namespace {

// The tests record what the worker emits while solve() runs on the calling thread, then check the
// record once it has returned. The connections name no receiver object, so each lambda runs
// directly inside the emit and can cancel the march or throw into it. Most tests start from one
// small engine case and change a single thing, such as the previous state or the moment of the
// cancel. Handlers have to be connected before solve(), because signals sent earlier are not kept.
struct Recorded {
    std::vector<FlowfieldSolveProgress> samples;
    std::vector<FlowfieldSolveOutput> outputs;
};

// Call this once per worker: both connections hold references to the local record and stay in
// place after it returns, so a second solve() on the same worker must not follow.
Recorded runWorker(FlowfieldSolveWorker& worker)
{
    Recorded rec;
    QObject::connect(&worker, &FlowfieldSolveWorker::progress, [&](const FlowfieldSolveProgress& p) { rec.samples.push_back(p); });
    QObject::connect(&worker, &FlowfieldSolveWorker::finished, [&](const FlowfieldSolveOutput& o) { rec.outputs.push_back(o); });
    worker.solve();
    return rec;
}

// The default liquid engine meshed at a coarse resolution, with a short cold-start transient.
FlowfieldSolveRequest coarseRequest()
{
    // The steps follow their inputs: the engine result feeds the profile, both feed the quasi-1D
    // solution, and that solution yields the solver settings.
    FlowfieldSolveRequest r;
    r.engineResult = Solver().solve(r.project, nullptr);
    r.profile = buildEngineProfile(r.project, r.engineResult);
    r.referenceSolution = generateQuasi1DFlowfield(r.project, r.engineResult, r.profile, FlowfieldVisualizationSettings{});
    r.meshSettings.axialCells = 24;
    r.meshSettings.radialCells = 6;
    r.solverSettings = eulerSettingsFromQuasi1D(r.referenceSolution);
    // The ambient values are set after the assignment above, which replaces the whole settings
    // object and would overwrite them.
    r.solverSettings.ambientPressurePa = 101325.0;
    r.solverSettings.ambientTemperatureK = 288.15;
    r.solveKey = QStringLiteral("key-1");
    r.solveMode = FlowfieldSolveMode::Transient;
    r.transientSettings.timeStepMode = TransientTimeStepMode::CflLimited;
    r.transientSettings.targetCfl = 0.5;
    // The step counts expected below rest on this limit: four completed steps, and five samples
    // once the start sample is added.
    r.transientSettings.maxPhysicalSteps = 4;
    return r;
}

// One settings object is changed step by step, so each expectation also depends on the values left
// by the lines before it.
TEST(FlowfieldSolveWorker, StartingCflFollowsTheRamp)
{
    EulerSolverSettings s;
    s.cfl = 0.5;
    s.startCfl = 0.15;
    EXPECT_EQ(flowfieldSolveStartingCfl(s), 0.15);
    s.startCfl = 0.8;
    // A ramp start above the target is held to the target: 0.8 against 0.5 gives 0.5.
    EXPECT_EQ(flowfieldSolveStartingCfl(s), 0.5);
    s.startCfl = 0.0;
    s.cfl = -1.0;
    // Neither value is positive here, so the 0.5 is a fallback and not the earlier target, which
    // is now -1.
    EXPECT_EQ(flowfieldSolveStartingCfl(s), 0.5);
    s.cfl = 0.6;
    s.adaptiveCfl = true;
    // startCfl is still 0, so this 0.15 is derived in the adaptive case and not read from the
    // field. It is therefore compared within rounding, while the values above must match exactly.
    EXPECT_DOUBLE_EQ(flowfieldSolveStartingCfl(s), 0.15);
}

TEST(FlowfieldSolveWorker, InvalidMeshEndsWithoutMarching)
{
    // Project, engine result, profile and mesh settings stay at their defaults, which is enough to
    // make mesh generation fail.
    FlowfieldSolveRequest request;
    request.solveKey = QStringLiteral("k");
    request.solveMode = FlowfieldSolveMode::Transient;
    FlowfieldSolveWorker worker(std::move(request));
    const Recorded rec = runWorker(worker);
    ASSERT_EQ(rec.samples.size(), 1u);
    EXPECT_EQ(rec.samples[0].status, QStringLiteral("Generating mesh"));
    EXPECT_EQ(rec.samples[0].iteration, 0);
    // No flow state exists yet, so the density minimum is NaN and not a number that could pass for
    // a reading. NaN never equals itself, hence isnan.
    EXPECT_TRUE(std::isnan(rec.samples[0].minDensity));
    ASSERT_EQ(rec.outputs.size(), 1u);
    const FlowfieldSolveOutput& o = rec.outputs[0];
    EXPECT_EQ(o.solveKey, QStringLiteral("k"));
    // The request asked for a transient solve, yet the flag stays false because no march began;
    // the refusal is reported through the steady result.
    EXPECT_FALSE(o.transient);
    EXPECT_FALSE(o.result.valid);
    EXPECT_FALSE(o.result.status.isEmpty());
    // The mesh's own text takes precedence, and the fixed sentence stands in only when the mesh
    // gives none.
    EXPECT_EQ(o.result.status, o.mesh.statusText.isEmpty() ? QStringLiteral("Euler mesh generation failed.") : o.mesh.statusText);
    EXPECT_TRUE(o.result.profile.available);
    EXPECT_EQ(o.result.profile.threadCount, 1);
}

TEST(FlowfieldSolveWorker, TransientRunSendsOneSamplePerStepAndHonoursCancel)
{
    {
        FlowfieldSolveWorker worker(coarseRequest());
        const Recorded rec = runWorker(worker);
        ASSERT_EQ(rec.outputs.size(), 1u);
        const FlowfieldSolveOutput& o = rec.outputs[0];
        // The mesh is asserted first, so that a meshing failure stops the test with its own text
        // and not with a list of wrong step counts.
        ASSERT_TRUE(o.mesh.valid) << o.mesh.statusText.toStdString();
        EXPECT_TRUE(o.transient);
        ASSERT_TRUE(o.transientResult.valid) << o.transientResult.status.toStdString();
        EXPECT_EQ(o.transientResult.physicalStepsCompleted, 4);
        EXPECT_FALSE(o.result.valid);  // the steady result keeps its default
        ASSERT_EQ(rec.samples.size(), 5u);
        // Sample 0 is the start sample, sent before the march. From 1 on the index equals the
        // physical step, so a skipped or doubled step shows up as a mismatch.
        for (std::size_t i = 1; i < rec.samples.size(); ++i) {
            EXPECT_TRUE(rec.samples[i].transient);
            EXPECT_EQ(rec.samples[i].status, QStringLiteral("Marching"));
            EXPECT_EQ(rec.samples[i].physicalStep, static_cast<std::int64_t>(i));
            EXPECT_GT(rec.samples[i].domainMass, 0.0);
        }
    }
    {
        // Cancel during the march: the sample says so and the run ends after that step.
        FlowfieldSolveWorker worker(coarseRequest());
        // The record is wired by hand because this progress handler must also call the worker.
        Recorded rec;
        QObject::connect(&worker, &FlowfieldSolveWorker::progress, [&](const FlowfieldSolveProgress& p) {
            rec.samples.push_back(p);
            // The start sample is let through, so that the request falls within the march and not
            // before it, which is the case tested below.
            if (p.transient)
                worker.requestCancel();
        });
        QObject::connect(&worker, &FlowfieldSolveWorker::finished, [&](const FlowfieldSolveOutput& o) { rec.outputs.push_back(o); });
        worker.solve();
        ASSERT_EQ(rec.outputs.size(), 1u);
        EXPECT_TRUE(rec.outputs[0].transientResult.canceled);
        // The request is made from the first step's sample, and one more step still completes
        // before the run stops: 2 of the 4 allowed.
        EXPECT_EQ(rec.outputs[0].transientResult.physicalStepsCompleted, 2);
        EXPECT_EQ(rec.samples.back().status, QStringLiteral("Cancel requested"));
    }
    {
        // Cancel before marching: the mesh is made, nothing marches.
        FlowfieldSolveWorker worker(coarseRequest());
        // A request made before solve() has to survive its start, so solve() must not clear the
        // flag on entry.
        worker.requestCancel();
        const Recorded rec = runWorker(worker);
        ASSERT_EQ(rec.outputs.size(), 1u);
        EXPECT_FALSE(rec.outputs[0].transient);
        EXPECT_EQ(rec.outputs[0].result.status, QStringLiteral("Flowfield solve canceled before marching."));
        EXPECT_EQ(rec.outputs[0].result.convergenceReason, EulerConvergenceReason::CanceledByUser);
        EXPECT_TRUE(rec.outputs[0].mesh.valid);
    }
}

TEST(FlowfieldSolveWorker, WarmStartTakesThePreviousState)
{
    // The wrong size is what makes the hand-over visible: the refusal can only end in "received
    // 3." if the three states assigned here reached the march.
    FlowfieldSolveRequest request = coarseRequest();
    request.transientSettings.initialConditionMode = TransientInitialConditionMode::WarmStartPreviousSteady;
    request.previousState.assign(3, EulerConservedState{1.0, 0.0, 0.0, 2.5e5});  // wrong size: the march refuses
    FlowfieldSolveWorker worker(std::move(request));
    const Recorded rec = runWorker(worker);
    ASSERT_EQ(rec.outputs.size(), 1u);
    const TransientSolveResult& r = rec.outputs[0].transientResult;
    EXPECT_TRUE(r.blockedBeforeLaunch);
    EXPECT_TRUE(r.failureReason.endsWith(QStringLiteral("received 3.")));
}

// What escapes the run fails it with one `finished`, and only memory that ran out or a thread the
// system would not start says memory: a progress sample refused as it is sent (its queued copy
// allocates) stands for any step of the run that throws.
TEST(FlowfieldSolveWorker, AFailureThatEscapesTheRunSaysMemoryOnlyWhereMemoryRanOut)
{
    // An empty status means that the exact text is not compared, since the wording of system
    // errors differs between platforms; the common prefix is still checked.
    struct Case {
        const char* name;
        std::function<void()> failure;
        bool outOfMemory;
        QString status;
    };
    // The thrown int is no std::exception, so only a catch-all handler can turn it into the
    // unknown-error text.
    const Case cases[] = {
        {"an allocation failed", [] { throw std::bad_alloc(); }, true, QStringLiteral("Flowfield solve failed: std::bad_alloc")},
        {"a thread did not start",
         [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "start"); }, true,
         QString()},
        {"a file operation failed",
         [] {
             // filesystem_error derives from system_error and carries the same code as the thread
             // case above, so the type must be told apart before the code is trusted to mean
             // memory.
             throw std::filesystem::filesystem_error("frames", std::make_error_code(std::errc::resource_unavailable_try_again));
         },
         false, QString()},
        {"the solver refused", [] { throw std::runtime_error("No flow."); }, false, QStringLiteral("Flowfield solve failed: No flow.")},
        {"something else", [] { throw 7; }, false, QStringLiteral("Flowfield solve failed with an unknown error.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowfieldSolveWorker worker(coarseRequest());
        Recorded rec;
        // The exception leaves through the emit into solve(), which has to catch it and still send
        // its one output.
        QObject::connect(&worker, &FlowfieldSolveWorker::progress, [&](const FlowfieldSolveProgress&) { c.failure(); });
        QObject::connect(&worker, &FlowfieldSolveWorker::finished, [&](const FlowfieldSolveOutput& o) { rec.outputs.push_back(o); });
        worker.solve();
        ASSERT_EQ(rec.outputs.size(), 1u);
        const FlowfieldSolveOutput& o = rec.outputs[0];
        EXPECT_FALSE(o.result.valid);
        EXPECT_EQ(o.result.outOfMemory, c.outOfMemory);
        // The helper, given the whole output, must agree with the flag stored in the steady
        // result.
        EXPECT_EQ(flowfieldSolveRanOutOfMemory(o), c.outOfMemory);
        if (!c.status.isEmpty())
            EXPECT_EQ(o.result.status, c.status);
        EXPECT_TRUE(o.result.status.startsWith(QStringLiteral("Flowfield solve failed"))) << o.result.status.toStdString();
    }
}

}  // namespace
}  // namespace thlm
