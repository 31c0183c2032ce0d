// The GPU-resident Spalart-Allmaras time-accurate march on the walled SA channel: it follows the
// Serial CPU march, says where it ran and where its clamp counts come from, rolls a poisoned step
// back, and a step far beyond the stable one fails on the device without counting the clamps of
// its rejected attempts. Skipped without a device.
//
// Tolerances of the march comparison: 20 fixed steps at the CPU's first stable step, each adding
// float32 round-off of a few 1e-7 of the field scale; 1e-3 of the field scale leaves a wide margin.
// ν̃ changes by a few per cent only over the run, so its change is compared too: float32 storage of
// ν̃ (6e-8 of its value) is about 2e-6 of that change, and 1 % of it still fails any wrong term.
#include "tests/flowfield/metal/transient_sa_cases.h"

#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/transient/transient_gpu_start.h"
#include "flowfield/transient/transient_march.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

#define REQUIRE_DEVICE()                                                                                     \
    do {                                                                                                     \
        if (!flowfieldMetalBackendInfo().available)                                                          \
            GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";                 \
    } while (0)

TransientSolveResult run(const test::SaChannel& c, const TransientSolveSettings& t)
{
    return c.settings.backend == EulerExecutionBackend::MetalGpu
               ? solveEulerTransientResident(c.mesh, {}, c.settings, t, {}, {}, flowfieldMetalResidentOps())
               : solveEulerTransient(c.mesh, {}, c.settings, t, {}, {});
}

double firstStableStep(const test::SaChannel& cpu)
{
    TransientSolveSettings probe = test::saFixedSteps(0.0, 1);
    probe.timeStepMode = TransientTimeStepMode::CflLimited;
    probe.targetCfl = 0.4;
    return run(cpu, probe).minDtUsedS;
}

bool hasWarning(const TransientSolveResult& r, const QString& start)
{
    return std::any_of(r.warnings.begin(), r.warnings.end(), [&](const QString& w) { return w.startsWith(start); });
}

TEST(MetalTransientSaMarch, FollowsTheSerialCpuMarch)
{
    REQUIRE_DEVICE();
    const test::SaChannel cpuCase(EulerExecutionBackend::SerialCpu);
    const test::SaChannel gpuCase(EulerExecutionBackend::MetalGpu);
    const double dt = firstStableStep(cpuCase);
    ASSERT_GT(dt, 0.0);
    const TransientSolveSettings t = test::saFixedSteps(dt, 20);
    const TransientSolveResult cpu = run(cpuCase, t);
    const TransientSolveResult gpu = run(gpuCase, t);
    ASSERT_TRUE(cpu.valid) << cpu.status.toStdString();
    ASSERT_TRUE(gpu.valid) << gpu.status.toStdString();

    EXPECT_TRUE(gpu.gpuResidentMarchUsed);
    EXPECT_EQ(gpu.gpuStepsAccepted, 20);
    EXPECT_EQ(gpu.backendUsed, EulerExecutionBackend::MetalGpu);
    EXPECT_EQ(gpu.backend.actual, QStringLiteral("Metal GPU transient (whole march)"));
    EXPECT_EQ(gpu.backend.physicsModel, QStringLiteral("transient SA-noft2 (laminar viscous + Spalart-Allmaras RANS)"));
    EXPECT_LE(gpu.gpuStartCheckError, 0.01);
    EXPECT_TRUE(gpu.gpuVerificationStatus.startsWith(
        QStringLiteral("Metal transient SA-noft2 start check passed: one GPU step matched the CPU reference within "
                       "field-scale rel ")));
    EXPECT_TRUE(hasWarning(gpu, QStringLiteral("Transient SA-noft2 runs on the Metal GPU (float32)")));
    EXPECT_TRUE(gpu.saClampCountsComplete);
    EXPECT_EQ(gpu.saClampCountsSource,
              QStringLiteral("gpu-march-total (device atomics drained into a 64-bit total; includes clamps in "
                             "rolled-back attempts)"));
    EXPECT_TRUE(gpu.transportedInTime && gpu.coupledMomentum && gpu.coupledEnergy);
    EXPECT_GT(gpu.maxNuTilde, 0.0);
    EXPECT_GT(gpu.saMaxMuTRatio, 0.0);
    EXPECT_GT(gpu.saMaxInteriorFaceMuT, 0.0);
    EXPECT_EQ(gpu.saMaxWallFaceMuT, 0.0);
    ASSERT_FALSE(gpu.stepHistory.empty());
    for (const TransientStepRecord& rec : gpu.stepHistory)
        EXPECT_TRUE(rec.saClampsLow == -1 && rec.saClampsHigh == -1) << rec.physicalStep;

    ASSERT_EQ(gpu.frames.size(), cpu.frames.size());
    const TransientFrame& start = cpu.frames.front();
    const TransientFrame& a = cpu.frames.back();
    const TransientFrame& b = gpu.frames.back();
    ASSERT_EQ(b.nuTilde.size(), gpuCase.mesh.cells.size());
    double soundSpeed = 0.0;
    for (const EulerConservedState& u : a.state)
        soundSpeed = std::max(soundSpeed, eulerSoundSpeed(conservedToPrimitive(u, 1.4), 1.4));
    EXPECT_LT(transientFieldScaleError(a.state, b.state, soundSpeed, {{&a.nuTilde, &b.nuTilde}}), 1e-3);
    // ν̃ moves by a few per cent only over these steps: its change itself must match.
    double change = 0.0, miss = 0.0;
    for (std::size_t i = 0; i < a.nuTilde.size(); ++i) {
        change = std::max(change, std::fabs(a.nuTilde[i] - start.nuTilde[i]));
        miss = std::max(miss, std::fabs(b.nuTilde[i] - a.nuTilde[i]));
    }
    ASSERT_GT(change, 0.0);
    EXPECT_LT(miss / change, 1e-2);
}

TEST(MetalTransientSaMarch, PoisonedStepIsRolledBackOnceAndAccepted)
{
    REQUIRE_DEVICE();
    const test::SaChannel c(EulerExecutionBackend::MetalGpu);
    const double dt = firstStableStep(test::SaChannel(EulerExecutionBackend::SerialCpu));
    TransientSolveSettings t = test::saFixedSteps(dt, 3);
    t.saveEveryN = 1;
    t.testInjectGpuFault = true;
    t.testInjectGpuFaultStep = 1;
    const TransientSolveResult r = run(c, t);
    ASSERT_TRUE(r.valid) << r.status.toStdString();
    EXPECT_EQ(r.stepRetriesTotal, 1);
    EXPECT_EQ(r.gpuStepsAccepted, 3);
    ASSERT_FALSE(r.stepHistory.empty());
    EXPECT_DOUBLE_EQ(r.stepHistory.front().dtS, 0.5 * dt);
}

// Every attempt at a step 1e8 times the stable one goes non-physical: the run fails on the device,
// nothing was transported, and the clamps of the rejected attempts stay out of the totals.
TEST(MetalTransientSaMarch, ExhaustedFirstStepExcludesTheDeviceClamps)
{
    REQUIRE_DEVICE();
    const test::SaChannel c(EulerExecutionBackend::MetalGpu);
    const double dt = firstStableStep(test::SaChannel(EulerExecutionBackend::SerialCpu));
    const TransientSolveResult r = run(c, test::saFixedSteps(1e8 * dt, 2));
    EXPECT_FALSE(r.valid);
    EXPECT_FALSE(r.blockedBeforeLaunch);
    EXPECT_EQ(r.gpuStepsAccepted, 0);
    EXPECT_EQ(r.physicalStepsCompleted, 0);
    EXPECT_EQ(r.backendUsed, EulerExecutionBackend::MetalGpu);
    EXPECT_EQ(r.backend.actual, QStringLiteral("Metal GPU transient failed (positivity/rollback exhaustion)"));
    EXPECT_TRUE(r.failureReason.startsWith(QStringLiteral("Metal transient positivity/rollback exhaustion: the GPU step "
                                                          "controller rejected physical step 1")))
        << r.failureReason.toStdString();
    EXPECT_EQ(r.saClampedLowTotal + r.saClampedHighTotal, 0);
    EXPECT_TRUE(r.saClampCountsComplete);
    EXPECT_TRUE(r.saClampCountsSource.startsWith(QStringLiteral("no accepted physical step")))
        << r.saClampCountsSource.toStdString();
    EXPECT_FALSE(r.transportedInTime || r.coupledMomentum || r.coupledEnergy || r.turbulenceActive);
    EXPECT_EQ(r.backend.physicsModel,
              QStringLiteral("transient SA-noft2 attempted — NO physical step accepted (nothing transported)"));
    ASSERT_FALSE(r.stepHistory.empty());
    EXPECT_FALSE(r.stepHistory.back().physical);
    EXPECT_EQ(r.stepHistory.back().saClampsLow, -1);
}

}  // namespace
}  // namespace thlm
