// The GPU-resident time-accurate march on the Sod strip: it follows the Serial CPU march to float
// round-off, rolls back an injected bad step once, and blocks before launch when the device budget
// or the resident operations are missing.
#include "tests/flowfield/transient/transient_test_cases.h"

#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/transient/transient_march.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

struct SodCase {
    FlowfieldMesh mesh = test::sodStripMesh(40);
    EulerSolverSettings settings = test::sodSettings(mesh);
    TransientSolveSettings transient = test::warmCfl(0.5, 1.0, 12);
};

TEST(MetalTransientMarch, FollowsTheSerialCpuMarch)
{
    if (!flowfieldMetalBackendInfo().available)
        GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";
    SodCase c;
    c.settings.backend = EulerExecutionBackend::SerialCpu;
    const TransientSolveResult cpu = solveEulerTransient(c.mesh, {}, c.settings, c.transient, {}, {});
    ASSERT_TRUE(cpu.valid) << cpu.status.toStdString();
    c.settings.backend = EulerExecutionBackend::MetalGpu;
    const TransientSolveResult gpu =
        solveEulerTransientResident(c.mesh, {}, c.settings, c.transient, {}, {}, flowfieldMetalResidentOps());
    ASSERT_TRUE(gpu.valid) << gpu.status.toStdString();
    EXPECT_TRUE(gpu.gpuResidentMarchUsed);
    EXPECT_TRUE(gpu.gpuStartCheckPassed);
    // Float32 cancellation of the large wall pressure forces far off the axis sets this figure.
    EXPECT_LE(gpu.gpuStartCheckError, 0.01);
    EXPECT_EQ(gpu.gpuStepsAccepted, 12);
    EXPECT_EQ(gpu.backendUsed, EulerExecutionBackend::MetalGpu);
    EXPECT_EQ(gpu.backend.actual, QStringLiteral("Metal GPU transient (whole march)"));
    EXPECT_TRUE(gpu.gpuVerificationStatus.startsWith(
        QStringLiteral("Metal transient start check passed: first-order inviscid flux max relative error ")));
    EXPECT_TRUE(gpu.gpuVerificationStatus.endsWith(
        QStringLiteral(" The Metal GPU advanced 12 physical step(s); per-step CPU downloads verified physicality/frame "
                       "state.")));
    ASSERT_EQ(gpu.physicalStepsCompleted, cpu.physicalStepsCompleted);
    EXPECT_NEAR(gpu.finalPhysicalTimeS / cpu.finalPhysicalTimeS, 1.0, 1e-4);
    ASSERT_FALSE(gpu.frames.empty());
    const auto& a = gpu.frames.back().state;
    const auto& b = cpu.frames.back().state;
    ASSERT_EQ(a.size(), b.size());
    double worst = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        worst = std::max(worst, std::fabs(a[i].rho - b[i].rho) / b[i].rho);
        worst = std::max(worst, std::fabs(a[i].rhoE - b[i].rhoE) / b[i].rhoE);
    }
    EXPECT_LT(worst, 1e-4);
}

TEST(MetalTransientMarch, InjectedFaultRollsBackOnce)
{
    if (!flowfieldMetalBackendInfo().available)
        GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";
    SodCase c;
    c.settings.backend = EulerExecutionBackend::MetalGpu;
    c.transient.maxPhysicalSteps = 3;
    c.transient.testInjectGpuFault = true;
    c.transient.testInjectGpuFaultStep = 1;
    const TransientSolveResult r =
        solveEulerTransientResident(c.mesh, {}, c.settings, c.transient, {}, {}, flowfieldMetalResidentOps());
    ASSERT_TRUE(r.valid) << r.status.toStdString();
    EXPECT_EQ(r.stepRetriesTotal, 1);
    EXPECT_EQ(r.stepsWithRetry, 1);
    EXPECT_EQ(r.gpuStepsAccepted, 3);
}

TEST(MetalTransientMarch, BlocksBeforeLaunchWithoutABudgetOrResidentOperations)
{
    if (!flowfieldMetalBackendInfo().available)
        GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";
    SodCase c;
    c.settings.backend = EulerExecutionBackend::MetalGpu;
    c.transient.testForceGpuBudgetTrip = true;
    const TransientSolveResult tripped =
        solveEulerTransientResident(c.mesh, {}, c.settings, c.transient, {}, {}, flowfieldMetalResidentOps());
    const QString reason = QStringLiteral(
        "GPU transient march cannot run: a forced device-memory budget guard (test) tripped. Explicit Metal was "
        "requested, so the transient solve is BLOCKED before launch (not downgraded to the Serial CPU path).");
    EXPECT_FALSE(tripped.valid);
    EXPECT_TRUE(tripped.blockedBeforeLaunch);
    EXPECT_TRUE(tripped.status.startsWith(QStringLiteral("Transient solve blocked before launch: ") + reason))
        << tripped.status.toStdString();
    EXPECT_EQ(tripped.backend.actual, QStringLiteral("None (solve not started)"));

    c.transient.testForceGpuBudgetTrip = false;
    const TransientSolveResult plain = solveEulerTransient(c.mesh, {}, c.settings, c.transient, {}, {});
    EXPECT_TRUE(plain.blockedBeforeLaunch);
    EXPECT_TRUE(plain.failureReason.startsWith(
        QStringLiteral("Metal transient requested but CPU fallback used: GPU flux context could not be created.")))
        << plain.failureReason.toStdString();
}

}  // namespace
}  // namespace thlm
