// The GPU-resident k-omega SST time-accurate march on the walled channel: it follows the Serial CPU
// march, says where it ran and where its clamp counts come from, a poisoned step is rolled back with
// k and ω restored, and a step far beyond the stable one fails on the device without counting the
// clamps of its rejected attempts. Skipped without a device.
//
// Tolerances of the march comparison: 20 fixed steps at the CPU's first stable step, each adding
// float32 round-off of a few 1e-7 of the field scale; 1e-3 of the field scale leaves a wide margin.
// The rolled-back step is compared with the CPU's step of half the size at 1e-4 (one step, as in the
// one-step operation test); a k or ω advanced by the rejected attempt as well would miss by the
// whole change of a step, some 1e-2 of the field scale here.
#include "tests/flowfield/metal/transient_sst_cases.h"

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

TransientSolveResult run(const test::SstChannel& c, const TransientSolveSettings& t)
{
    return c.settings.backend == EulerExecutionBackend::MetalGpu
               ? solveEulerTransientResident(c.mesh, {}, c.settings, t, {}, {}, flowfieldMetalResidentOps())
               : solveEulerTransient(c.mesh, {}, c.settings, t, {}, {});
}

double firstStableStep()
{
    TransientSolveSettings probe = test::saFixedSteps(0.0, 1);
    probe.timeStepMode = TransientTimeStepMode::CflLimited;
    probe.targetCfl = 0.4;
    return run(test::SstChannel(EulerExecutionBackend::SerialCpu), probe).minDtUsedS;
}

double largestSoundSpeed(const TransientFrame& f)
{
    double a = 0.0;
    for (const EulerConservedState& u : f.state)
        a = std::max(a, eulerSoundSpeed(conservedToPrimitive(u, 1.4), 1.4));
    return a;
}

double frameError(const TransientFrame& cpu, const TransientFrame& gpu)
{
    return transientFieldScaleError(cpu.state, gpu.state, largestSoundSpeed(cpu), {{&cpu.k, &gpu.k}, {&cpu.omega, &gpu.omega}});
}

TEST(MetalTransientSstMarch, FollowsTheSerialCpuMarch)
{
    REQUIRE_DEVICE();
    const double dt = firstStableStep();
    ASSERT_GT(dt, 0.0);
    const TransientSolveSettings t = test::saFixedSteps(dt, 20);
    const TransientSolveResult cpu = run(test::SstChannel(EulerExecutionBackend::SerialCpu), t);
    const TransientSolveResult gpu = run(test::SstChannel(EulerExecutionBackend::MetalGpu), t);
    ASSERT_TRUE(cpu.valid) << cpu.status.toStdString();
    ASSERT_TRUE(gpu.valid) << gpu.status.toStdString();

    EXPECT_TRUE(gpu.gpuResidentMarchUsed);
    EXPECT_EQ(gpu.gpuStepsAccepted, 20);
    EXPECT_EQ(gpu.backendUsed, EulerExecutionBackend::MetalGpu);
    EXPECT_EQ(gpu.backend.actual, QStringLiteral("Metal GPU transient (whole march)"));
    EXPECT_EQ(gpu.backend.physicsModel, QStringLiteral("transient k-omega SST RANS (laminar viscous + k/omega transport)"));
    EXPECT_LE(gpu.gpuStartCheckError, 0.01);
    EXPECT_TRUE(gpu.gpuVerificationStatus.startsWith(
        QStringLiteral("Metal transient k-omega SST start check passed: one GPU step matched the CPU reference within "
                       "field-scale rel ")))
        << gpu.gpuVerificationStatus.toStdString();
    EXPECT_TRUE(gpu.sstClampCountsComplete);
    EXPECT_EQ(gpu.sstClampCountsSource,
              QStringLiteral("gpu-march-total (device atomics drained into a 64-bit total; includes clamps in "
                             "rolled-back attempts)"));
    EXPECT_EQ(gpu.kClampedTotal + gpu.omegaClampedTotal, cpu.kClampedTotal + cpu.omegaClampedTotal);
    EXPECT_TRUE(gpu.transportedInTime && gpu.coupledMomentum && gpu.coupledEnergy && gpu.sstFieldsPresent);
    EXPECT_GT(gpu.sstMaxMuTRatio, 0.0);
    EXPECT_NEAR(gpu.sstMaxMuTRatio, cpu.sstMaxMuTRatio, 1e-3 * cpu.sstMaxMuTRatio);
    ASSERT_FALSE(gpu.stepHistory.empty());
    for (const TransientStepRecord& rec : gpu.stepHistory)
        EXPECT_TRUE(rec.kClamps == -1 && rec.omegaClamps == -1) << rec.physicalStep;

    ASSERT_EQ(gpu.frames.size(), cpu.frames.size());
    const TransientFrame& start = cpu.frames.front();
    const TransientFrame& a = cpu.frames.back();
    const TransientFrame& b = gpu.frames.back();
    ASSERT_EQ(b.k.size(), a.k.size());
    EXPECT_LT(frameError(a, b), 1e-3);
    // k itself must have moved well beyond the tolerance, or the comparison proves nothing.
    double change = 0.0, scale = 0.0;
    for (std::size_t i = 0; i < a.k.size(); ++i) {
        change = std::max(change, std::fabs(a.k[i] - start.k[i]));
        scale = std::max(scale, std::fabs(a.k[i]));
    }
    EXPECT_GT(change / scale, 1e-2);
}

TEST(MetalTransientSstMarch, PoisonedStepIsRolledBackWithKAndOmegaRestored)
{
    REQUIRE_DEVICE();
    const double dt = firstStableStep();
    ASSERT_GT(dt, 0.0);
    TransientSolveSettings t = test::saFixedSteps(dt, 1);
    t.saveEveryN = 1;
    t.testInjectGpuFault = true;
    t.testInjectGpuFaultStep = 1;
    const TransientSolveResult r = run(test::SstChannel(EulerExecutionBackend::MetalGpu), t);
    ASSERT_TRUE(r.valid) << r.status.toStdString();
    EXPECT_EQ(r.stepRetriesTotal, 1);
    EXPECT_EQ(r.gpuStepsAccepted, 1);
    ASSERT_FALSE(r.stepHistory.empty());
    EXPECT_DOUBLE_EQ(r.stepHistory.front().dtS, 0.5 * dt);
    // The accepted step is the half step from the start state.
    const TransientSolveResult half = run(test::SstChannel(EulerExecutionBackend::SerialCpu), test::saFixedSteps(0.5 * dt, 1));
    ASSERT_TRUE(half.valid);
    ASSERT_FALSE(r.frames.empty());
    ASSERT_FALSE(half.frames.empty());
    EXPECT_LT(frameError(half.frames.back(), r.frames.back()), 1e-4);
}

// Every attempt at a step 1e8 times the stable one goes non-physical: the run fails on the device,
// nothing was transported, and the clamps of the rejected attempts stay out of the totals.
TEST(MetalTransientSstMarch, ExhaustedFirstStepExcludesTheDeviceClamps)
{
    REQUIRE_DEVICE();
    const double dt = firstStableStep();
    ASSERT_GT(dt, 0.0);
    const TransientSolveResult r = run(test::SstChannel(EulerExecutionBackend::MetalGpu), test::saFixedSteps(1e8 * dt, 2));
    EXPECT_FALSE(r.valid);
    EXPECT_FALSE(r.blockedBeforeLaunch);
    EXPECT_EQ(r.gpuStepsAccepted, 0);
    EXPECT_EQ(r.backend.actual, QStringLiteral("Metal GPU transient failed (positivity/rollback exhaustion)"));
    EXPECT_EQ(r.kClampedTotal + r.omegaClampedTotal, 0);
    EXPECT_TRUE(r.sstClampCountsComplete);
    EXPECT_TRUE(r.sstClampCountsSource.startsWith(QStringLiteral("no accepted physical step")))
        << r.sstClampCountsSource.toStdString();
    EXPECT_EQ(r.backend.physicsModel,
              QStringLiteral("transient k-omega SST RANS attempted — NO physical step accepted (nothing transported)"));
}

}  // namespace
}  // namespace thlm
