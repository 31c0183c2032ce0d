// The time-accurate march on small cases: its stop conditions, frame cadence and caps, the step
// controller's rollback and exhaustion, cancellation, and bit-for-bit repeatability.

#include "flowfield/transient/transient_march.h"
#include "flowfield/euler/metal_device_info.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/transient/transient_diagnostics.h"
#include "flowfield/transient/transient_initial_state.h"
#include "tests/flowfield/transient/transient_test_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace thlm {
namespace {

// Gas at rest in a walled box off the axis: it stays at rest at any dt, so every step is accepted
// and only the bookkeeping is under test.
struct RestBox {
    FlowfieldMesh mesh = test::rectangleMesh(4, 2, 0.0, 0.04, 0.1, 0.12, test::closedLabels());
    EulerSolverSettings settings = test::transientAirSettings();
};

TransientSolveSettings fixedDt(double dt, double finalTime, int steps)
{
    TransientSolveSettings t;
    t.fixedDtS = dt;
    t.finalTimeS = finalTime;
    t.maxPhysicalSteps = steps;
    return t;
}

std::vector<std::int64_t> frameSteps(const TransientSolveResult& r)
{
    std::vector<std::int64_t> steps;
    for (const TransientFrame& f : r.frames)
        steps.push_back(f.physicalStep);
    return steps;
}

TEST(TransientMarch, StopConditionsAndFrameCadence)
{
    const RestBox box;
    {
        // A final time of 1e-3 s at dt 3e-4 s: three full steps and a last one of 1e-4 s.
        const TransientSolveResult r = solveEulerTransient(box.mesh, {}, box.settings, fixedDt(3e-4, 1e-3, 0), {}, {});
        ASSERT_TRUE(r.valid) << r.status.toStdString();
        EXPECT_EQ(r.physicalStepsCompleted, 4);
        EXPECT_EQ(r.finalPhysicalTimeS, 1e-3);
        ASSERT_FALSE(r.stepHistory.empty());
        EXPECT_NEAR(r.stepHistory.back().dtS, 1e-4, 1e-15);
        EXPECT_NEAR(r.minDtUsedS, 1e-4, 1e-15);
        EXPECT_EQ(r.maxDtUsedS, 3e-4);
        EXPECT_EQ(r.status, QStringLiteral("Transient march completed: 4 physical step(s) to t = 1.0000e-03 s, 5 frame(s) "
                                           "saved (save every 1 step(s))."));
    }
    {
        TransientSolveSettings t = fixedDt(1e-6, 0.0, 10);
        t.saveEveryN = 3;
        const TransientSolveResult r = solveEulerTransient(box.mesh, {}, box.settings, t, {}, {});
        EXPECT_EQ(frameSteps(r), (std::vector<std::int64_t>{0, 3, 6, 9, 10}));
        EXPECT_FALSE(r.storageTruncated);
        EXPECT_TRUE(r.frameZeroIsInitialState);
        for (std::size_t i = 0; i < r.frames.size(); ++i)
            EXPECT_EQ(r.frames[i].frameIndex, static_cast<int>(i));
    }
    {
        TransientSolveSettings t = fixedDt(1e-6, 0.0, 10);
        t.maxSavedFrames = 2;
        const TransientSolveResult r = solveEulerTransient(box.mesh, {}, box.settings, t, {}, {});
        EXPECT_EQ(frameSteps(r), (std::vector<std::int64_t>{0, 1}));
        EXPECT_TRUE(r.storageTruncated);
        EXPECT_EQ(r.storageNote, QStringLiteral("Saved-frame cap (2) reached; later frames were not stored. Increase "
                                                "save-every-N or the cap."));
        EXPECT_EQ(r.savedFrameCount, 2);
    }
    {
        // Physical-time cadence: a frame each 2.5 dt, one frame per long step.
        TransientSolveSettings t = fixedDt(1e-6, 0.0, 10);
        t.frameIntervalS = 2.5e-6;
        const TransientSolveResult r = solveEulerTransient(box.mesh, {}, box.settings, t, {}, {});
        EXPECT_EQ(frameSteps(r), (std::vector<std::int64_t>{0, 3, 5, 8, 10}));
        EXPECT_TRUE(r.status.endsWith(QStringLiteral("(frame every 2.50e-06 s of physical time).")));
    }
}

TEST(TransientMarch, CallbackCancelsAfterTheStep)
{
    const RestBox box;
    int calls = 0;
    const TransientSolveResult r = solveEulerTransient(box.mesh, {}, box.settings, fixedDt(1e-6, 0.0, 50),
                                                       [&](const TransientStepRecord& rec) {
                                                           ++calls;
                                                           EXPECT_EQ(rec.physicalStep, 1);
                                                           EXPECT_TRUE(rec.physical);
                                                           return false;
                                                       },
                                                       {});
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(r.valid);
    EXPECT_TRUE(r.canceled);
    EXPECT_FALSE(r.diverged);
    EXPECT_EQ(r.physicalStepsCompleted, 1);
    EXPECT_EQ(r.status, QStringLiteral("Transient march canceled after 1 physical step(s) (t = 1.0000e-06 s, 2 frame(s) "
                                       "saved)."));
}

// Memory that runs out while the march steps gives the run up as memory, never as a divergence (a
// physics reason): it is not valid, keeps the frames saved so far, and the frame sequence's sidecar
// says how it ended. An allocation refused in the third step's callback, which runs inside the
// march, stands for one refused by the march itself.
TEST(TransientMarch, MemoryThatRunsOutIsNoDivergence)
{
    const RestBox box;
    const TransientSolveResult r = solveEulerTransient(box.mesh, {}, box.settings, fixedDt(1e-6, 0.0, 50),
                                                       [](const TransientStepRecord& rec) {
                                                           if (rec.physicalStep == 3)
                                                               throw std::bad_alloc();
                                                           return true;
                                                       },
                                                       {});
    EXPECT_FALSE(r.valid);
    EXPECT_TRUE(r.outOfMemory);
    EXPECT_FALSE(r.diverged);
    EXPECT_FALSE(r.canceled);
    EXPECT_EQ(r.firstBadStep, -1);
    const QString sentence = QStringLiteral("Transient march ran out of memory after 3 physical step(s); the frames "
                                            "saved so far are kept.");
    EXPECT_EQ(r.failureReason, sentence);
    EXPECT_EQ(r.status, sentence);
    EXPECT_EQ(frameSteps(r), (std::vector<std::int64_t>{0, 1, 2, 3}));
    const QString sidecar = transientFrameSequenceMetadataText(r, QStringLiteral("Mach number"), 0, 3, 1, 30, 64, 64,
                                                               false, 0.0, 0.0, false, {}, {0, 1, 2, 3});
    EXPECT_TRUE(sidecar.contains(
        QStringLiteral("\nrun_status=stopped after step 3: the memory this process may use ran out\n")))
        << sidecar.toStdString();
}

TEST(TransientMarch, BlockedRunsSayWhyAndNeverMarch)
{
    const RestBox box;
    EulerSolverSettings s = box.settings;
    s.backend = EulerExecutionBackend::MetalGpu;
    TransientSolveResult r = solveEulerTransient(box.mesh, {}, s, fixedDt(1e-6, 0.0, 5), {}, {});
    EXPECT_FALSE(r.valid);
    EXPECT_TRUE(r.blockedBeforeLaunch);
    EXPECT_EQ(r.eligibility.reason, TransientBlockReason::UnsupportedExecutionPath);
    EXPECT_EQ(r.backend.actual, QStringLiteral("None (solve not started)"));
    // Without a device the request is refused for want of one; with a device, for want of the GPU
    // layer's operations, which this caller does not hand in. Either way nothing runs on the CPU.
    const bool device = flowfieldMetalBackendInfo().available;
    EXPECT_TRUE(r.status.startsWith(QStringLiteral("Transient solve blocked before launch: ")));
    if (!device)
        EXPECT_TRUE(r.status.contains(QStringLiteral("Metal GPU transient was requested"))) << r.status.toStdString();
    else
        EXPECT_TRUE(r.status.endsWith(QStringLiteral("nothing ran on the CPU."))) << r.status.toStdString();
    EXPECT_TRUE(r.frames.empty());
    EXPECT_TRUE(transientGpuResidencyRowText(r).startsWith(QStringLiteral("not run")));

    // An initial-condition value outside the enumeration passes the check and fails in the builder.
    TransientSolveSettings t = fixedDt(1e-6, 0.0, 5);
    t.initialConditionMode = static_cast<TransientInitialConditionMode>(9);
    r = solveEulerTransient(box.mesh, {}, box.settings, t, {}, {});
    EXPECT_TRUE(r.blockedBeforeLaunch);
    EXPECT_EQ(r.eligibility.reason, TransientBlockReason::UnsupportedInitialCondition);
    EXPECT_EQ(r.status, QStringLiteral("Transient initialization blocked: Unknown transient initial-condition mode."));

    // Auto marches on the CPU and says so.
    s.backend = EulerExecutionBackend::Auto;
    r = solveEulerTransient(box.mesh, {}, s, fixedDt(1e-6, 0.0, 1), {}, {});
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.backendUsed, EulerExecutionBackend::SerialCpu);
    EXPECT_EQ(r.backend.actual, QStringLiteral("Serial CPU"));
    const QString autoNote = device ? QStringLiteral("Auto uses the Serial CPU reference path for transient.")
                                    : QStringLiteral("Auto resolved to Serial CPU for transient (no GPU device).");
    EXPECT_TRUE(std::any_of(r.warnings.begin(), r.warnings.end(),
                            [&autoNote](const QString& w) { return w.startsWith(autoNote); }));
}

// The largest dt whose single update from the Sod state is physical, by bisection on the public
// right-hand side.
double sodPhysicalDtLimit(const FlowfieldMesh& mesh, const EulerSolverSettings& s)
{
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    const TransientCellGeometry g = transientCellGeometry(mesh);
    std::vector<EulerPrimitiveState> W;
    for (const EulerConservedState& u : s.initialState)
        W.push_back(conservedToPrimitive(u, s.gamma));
    std::vector<EulerConservedState> rhs;
    std::vector<double> lambda;
    assembleTransientInviscidRhs(conn.faces, W, g.areaPlanar, s, s.gamma, rhs, lambda);
    auto physicalAt = [&](double dt) {
        for (std::size_t i = 0; i < W.size(); ++i) {
            EulerConservedState u = s.initialState[i];
            const double f = dt / g.volume[i];
            u.rho += f * rhs[i].rho;
            u.rhoUx += f * rhs[i].rhoUx;
            u.rhoUr += f * rhs[i].rhoUr;
            u.rhoE += f * rhs[i].rhoE;
            if (!eulerStatePhysical(conservedToPrimitive(u, s.gamma)))
                return false;
        }
        return true;
    };
    double lo = 0.0, hi = 1.0;
    while (physicalAt(hi))
        hi *= 2.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (physicalAt(mid) ? lo : hi) = mid;
    }
    return lo;
}

TEST(TransientMarch, RollbackHalvesTheStepUntilItIsPhysical)
{
    const FlowfieldMesh mesh = test::sodStripMesh(40);
    const EulerSolverSettings s = test::sodSettings(mesh);
    const double limit = sodPhysicalDtLimit(mesh, s);
    TransientSolveSettings t = fixedDt(3.0 * limit, 0.0, 1);
    t.initialConditionMode = TransientInitialConditionMode::WarmStartPreviousSteady;
    const TransientSolveResult r = solveEulerTransient(mesh, {}, s, t, {}, {});
    ASSERT_TRUE(r.valid) << r.status.toStdString();
    EXPECT_EQ(r.stepRetriesTotal, 2);
    EXPECT_EQ(r.stepsWithRetry, 1);
    EXPECT_EQ(r.worstStepRetries, 2);
    EXPECT_EQ(r.stepHistory.back().dtS, 3.0 * limit / 4.0);
    EXPECT_EQ(r.stepHistory.back().retriesThisStep, 2);
    EXPECT_TRUE(std::any_of(r.warnings.begin(), r.warnings.end(), [](const QString& w) {
        return w.startsWith(QStringLiteral("Transient step controller engaged: 1 physical step(s) required dt reduction"));
    }));

    // Far beyond the limit even dt0/256 fails: nine tries, then the run fails with the failure
    // record last in the history and the frames kept.
    t = fixedDt(1000.0 * limit, 0.0, 3);
    t.initialConditionMode = TransientInitialConditionMode::WarmStartPreviousSteady;
    const TransientSolveResult f = solveEulerTransient(mesh, {}, s, t, {}, {});
    EXPECT_FALSE(f.valid);
    EXPECT_TRUE(f.diverged);
    EXPECT_EQ(f.firstBadStep, 1);
    EXPECT_EQ(f.worstStepRetries, 8);
    EXPECT_EQ(f.physicalStepsCompleted, 0);
    ASSERT_FALSE(f.stepHistory.empty());
    EXPECT_FALSE(f.stepHistory.back().physical);
    EXPECT_EQ(f.stepHistory.back().physicalStep, 1);
    EXPECT_EQ(f.stepHistory.back().dtS, 1000.0 * limit / 256.0);
    EXPECT_EQ(f.frames.size(), 1u);
    EXPECT_GE(f.firstBadCell, 0);
    EXPECT_TRUE(f.failureReason.contains(QStringLiteral("after 8 dt reduction(s)")));
    EXPECT_TRUE(f.failureReason.startsWith(QStringLiteral("Transient CFL instability: the time step is too large")));
    EXPECT_EQ(f.status, f.failureReason);
}

TEST(TransientMarch, CancelBetweenRollbackTriesEndsAfterTheLastAcceptedStep)
{
    const FlowfieldMesh mesh = test::sodStripMesh(40);
    const EulerSolverSettings s = test::sodSettings(mesh);
    const double limit = sodPhysicalDtLimit(mesh, s);
    TransientSolveSettings t = fixedDt(3.0 * limit, 0.0, 5);
    t.initialConditionMode = TransientInitialConditionMode::WarmStartPreviousSteady;
    int queries = 0;
    const TransientSolveResult r = solveEulerTransient(mesh, {}, s, t, {}, {}, [&]() { return ++queries >= 1; });
    EXPECT_TRUE(r.valid);
    EXPECT_TRUE(r.canceled);
    EXPECT_EQ(r.physicalStepsCompleted, 0);
    EXPECT_EQ(queries, 1);
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(std::memcmp(r.frames[0].state.data(), s.initialState.data(), s.initialState.size() * sizeof(EulerConservedState)), 0);
}

TEST(TransientMarch, RepeatedRunsAreBitIdentical)
{
    const FlowfieldMesh mesh = test::sodStripMesh(60);
    const EulerSolverSettings s = test::sodSettings(mesh);
    TransientSolveSettings t = test::warmCfl(0.6, 0.0, 40);
    t.saveEveryN = 7;
    const TransientSolveResult a = solveEulerTransient(mesh, {}, s, t, {}, {});
    const TransientSolveResult b = solveEulerTransient(mesh, {}, s, t, {}, {});
    ASSERT_TRUE(a.valid);
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        ASSERT_EQ(a.frames[i].state.size(), b.frames[i].state.size());
        EXPECT_EQ(std::memcmp(a.frames[i].state.data(), b.frames[i].state.data(),
                              a.frames[i].state.size() * sizeof(EulerConservedState)),
                  0);
        EXPECT_EQ(a.frames[i].dtS, b.frames[i].dtS);
    }
    ASSERT_EQ(a.stepHistory.size(), b.stepHistory.size());
    for (std::size_t i = 0; i < a.stepHistory.size(); ++i) {
        EXPECT_EQ(a.stepHistory[i].dtS, b.stepHistory[i].dtS);
        EXPECT_EQ(std::memcmp(&a.stepHistory[i].domainMass, &b.stepHistory[i].domainMass, sizeof(double)), 0);
    }
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.warnings, b.warnings);
    // The CFL-limited dt hits the target exactly.
    for (const TransientStepRecord& rec : a.stepHistory)
        EXPECT_NEAR(rec.maxCfl, 0.6, 1e-12);
}

}  // namespace
}  // namespace thlm
