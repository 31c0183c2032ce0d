// A CPU march with the Metal backend in force: a case the resident march cannot take marches on
// the CPU alone with the three checks on their schedule beside it; a resident march that fell back
// goes on with the device's fluxes; the texts say which path did what; and the exhaust tracer is
// repeated on the device.
#include "tests/flowfield/euler/euler_solve_cases.h"

#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_resident_ops.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

#define REQUIRE_DEVICE()                                                                                              \
    do {                                                                                                              \
        if (!flowfieldMetalBackendInfo().available)                                                                   \
            GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";                          \
    } while (false)

const test::ConicalCase& nozzle()
{
    static const test::ConicalCase c = test::conicalCase(10.0, 1.2, 48, 12);
    return c;
}

EulerSolverResult solveOn(EulerSolverSettings s, EulerExecutionBackend backend)
{
    s.backend = backend;
    return solveEulerResident(nozzle().mesh, nozzle().reference, s, flowfieldMetalResidentOps());
}

// A second-order RANS request, which the resident march refuses (first order only there).
EulerSolverSettings secondOrderRans(FlowfieldTurbulenceModel model, int iterations)
{
    EulerSolverSettings s = test::turbulentMarchSettings(nozzle(), model, iterations, 1e-12);
    s.accuracy = EulerAccuracy::SecondOrderMuscl;
    s.stagnationPolicy = EulerStagnationPolicy::Disabled;
    return s;
}

double maxRelativeDensityDifference(const EulerSolverResult& a, const EulerSolverResult& b)
{
    if (a.cellStates.size() != b.cellStates.size() || a.cellStates.empty())
        return INFINITY;
    double worst = 0.0;
    for (std::size_t c = 0; c < a.cellStates.size(); ++c)
        worst = std::max(worst, std::fabs(a.cellStates[c].rho - b.cellStates[c].rho) / b.cellStates[c].rho);
    return worst;
}

// A case the resident march cannot take opens no flux context of its own: its CPU march takes no
// device fluxes, so its field is the Serial CPU's to the bit, and only the three checks ran.
TEST(MetalCpuMarchAssist, ANotEligibleSaMarchTakesNoDeviceFluxesAndRunsOnlyTheChecks)
{
    REQUIRE_DEVICE();
    const EulerSolverSettings s = secondOrderRans(FlowfieldTurbulenceModel::SpalartAllmaras, 300);
    const EulerSolverResult gpu = solveOn(s, EulerExecutionBackend::MetalGpu);
    const EulerSolverResult cpu = solveOn(s, EulerExecutionBackend::SerialCpu);
    ASSERT_TRUE(gpu.valid && cpu.valid) << gpu.status.toStdString();
    EXPECT_FALSE(gpu.gpuResidentMarchUsed);
    EXPECT_FALSE(gpu.gpuInviscidAccelerationUsed);
    EXPECT_EQ(gpu.gpuInviscidAccelerationIterations, 0);
    EXPECT_EQ(gpu.gpuInviscidAccelerationMs, 0.0);
    EXPECT_EQ(maxRelativeDensityDifference(gpu, cpu), 0.0);
    EXPECT_EQ(gpu.inletMassFlowKgS, cpu.inletMassFlowKgS);
    EXPECT_EQ(gpu.executionSummary.actualBackend, QStringLiteral("Serial CPU"));
    const QString reason = QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2) on Metal is first-order only; a "
                                          "second-order request runs on the CPU (second-order RANS on the GPU has not "
                                          "been checked against the CPU)");
    EXPECT_EQ(gpu.gpuInviscidAccelerationStatus, QStringLiteral("Metal GPU not used: %1. The CPU path was used.").arg(reason));
    EXPECT_TRUE(gpu.backendStatus.startsWith(QStringLiteral("Execution path: Serial CPU \u2014 Metal GPU requested but "
                                                            "the CPU was used (")))
        << gpu.backendStatus.toStdString();
    for (const EulerSolverWarning& w : gpu.warnings)
        EXPECT_FALSE(w.message.startsWith(QStringLiteral("Metal requested but CPU fallback used"))) << w.message.toStdString();
    // The three checks ran on their schedule (iterations 0 and 256; the flux check every 128th while
    // the residual is substantial) and agreed.
    EXPECT_EQ(gpu.conversionShadowRuns, 2);
    EXPECT_EQ(gpu.reductionShadowRuns, 2);
    EXPECT_GE(gpu.fluxShadowSamples, 1);
    EXPECT_LE(gpu.fluxShadowSamples, 3);
    EXPECT_LE(gpu.conversionShadowMaxRelError, 2e-5);
    EXPECT_LE(gpu.reductionShadowMaxRelError, 0.01);
    EXPECT_TRUE(gpu.fluxShadowVerified);
    EXPECT_TRUE(gpu.conversionShadowStatus.startsWith(
        QStringLiteral("GPU conserved->primitive verification shadow ran 2 time(s) during the solve")));
    EXPECT_TRUE(gpu.reductionShadowStatus.startsWith(
        QStringLiteral("GPU residual partial-reduction verification shadow ran 2 time(s) during the solve")));
    EXPECT_TRUE(gpu.fluxShadowStatus.startsWith(QStringLiteral("Metal inviscid flux shadow verified across")))
        << gpu.fluxShadowStatus.toStdString();
    // The Serial CPU run asked for none of it and says nothing of the GPU.
    EXPECT_FALSE(cpu.gpuSolveKernelsUsed);
    EXPECT_TRUE(cpu.gpuInviscidAccelerationStatus.isEmpty());
    EXPECT_TRUE(cpu.conversionShadowStatus.isEmpty());
}

TEST(MetalCpuMarchAssist, KOmegaSstNeverTakesTheDeviceFluxes)
{
    REQUIRE_DEVICE();
    const EulerSolverResult r =
        solveOn(secondOrderRans(FlowfieldTurbulenceModel::KOmegaSst, 20), EulerExecutionBackend::MetalGpu);
    ASSERT_TRUE(r.valid) << r.status.toStdString();
    EXPECT_FALSE(r.gpuInviscidAccelerationUsed);
    EXPECT_EQ(r.conversionShadowRuns, 1);
    EXPECT_EQ(r.gpuInviscidAccelerationStatus,
              QStringLiteral("Metal GPU not used: k-omega SST RANS on Metal is first-order only; a second-order request "
                             "runs on the CPU (second-order RANS on the GPU has not been checked against the CPU). The "
                             "CPU path was used."));
    EXPECT_EQ(r.executionSummary.actualBackend, QStringLiteral("Serial CPU"));
}

// A resident march whose periodic check is forced to fail restarts on the CPU from the state the
// start check confirmed, and the CPU march takes its fluxes through the context the resident march
// opened; with that context the flux check does not run (the acceleration compares for itself).
TEST(MetalCpuMarchAssist, AFallenBackResidentMarchGoesOnWithTheDeviceFluxes)
{
    REQUIRE_DEVICE();
    EulerSolverSettings s = nozzle().settings;
    s.maxIterations = 64;
    s.cfl = 0.5;
    s.gpuCheckInterval = 16;
    s.forceGpuCheckFailure = true;
    s.stagnationPolicy = EulerStagnationPolicy::Disabled;
    const EulerSolverResult r = solveOn(s, EulerExecutionBackend::MetalGpu);
    ASSERT_TRUE(r.valid) << r.status.toStdString();
    EXPECT_FALSE(r.gpuResidentMarchUsed);
    EXPECT_EQ(r.gpuFallbackCount, 1);
    EXPECT_TRUE(r.gpuInviscidAccelerationUsed);
    EXPECT_EQ(r.gpuInviscidAccelerationIterations, 64);  // the CPU restarts from iteration 0
    EXPECT_FALSE(r.fluxShadowRan);
    // The fallback's text stands; the execution path names the acceleration.
    EXPECT_TRUE(r.gpuInviscidAccelerationStatus.startsWith(
        QStringLiteral("Metal requested but CPU fallback used: GPU GPU periodic verification failed")))
        << r.gpuInviscidAccelerationStatus.toStdString();
    EXPECT_TRUE(r.backendStatus.startsWith(QStringLiteral("Execution path: Serial CPU with Metal inviscid flux "
                                                          "acceleration")));
    s.backend = EulerExecutionBackend::SerialCpu;
    s.forceGpuCheckFailure = false;
    const EulerSolverResult cpu = solveEuler(nozzle().mesh, nozzle().reference, s);
    EXPECT_LT(maxRelativeDensityDifference(r, cpu), 1e-4);
}

// The exhaust tracer on a plume: the device repeats the CPU's sweeps and its field, within 0.005 of
// the CPU's everywhere, is the one kept; it still runs from the inlet's 1 to the farfield's 0.
TEST(MetalCpuMarchAssist, TheExhaustTracerIsRepeatedOnTheDevice)
{
    REQUIRE_DEVICE();
    FlowfieldMeshSettings m;
    m.axialCells = 40;
    m.radialCells = 12;
    m.includePlume = true;
    m.plumeAxialCells = 20;
    const test::ConicalCase& c = nozzle();
    const FlowfieldMesh plume = generateAxisymmetricMesh(c.spec, c.profile, m);
    ASSERT_TRUE(plume.valid);
    EulerSolverSettings s = c.settings;
    s.maxIterations = 400;
    s.passiveScalar = true;
    s.ambientPressurePa = 101325.0;
    s.ambientTemperatureK = 288.15;
    s.backend = EulerExecutionBackend::MetalGpu;
    const EulerSolverResult gpu = solveEulerResident(plume, c.reference, s, flowfieldMetalResidentOps());
    s.backend = EulerExecutionBackend::SerialCpu;
    const EulerSolverResult cpu = solveEuler(plume, c.reference, s);
    ASSERT_TRUE(gpu.passiveScalarAvailable && cpu.passiveScalarAvailable) << gpu.status.toStdString();
    EXPECT_TRUE(gpu.passiveScalarStatus.startsWith(QStringLiteral("Metal GPU: "))) << gpu.passiveScalarStatus.toStdString();
    EXPECT_TRUE(gpu.passiveScalarStatus.contains(QStringLiteral(", checked against the CPU (max |dphi|=")));
    EXPECT_TRUE(cpu.passiveScalarStatus.startsWith(QStringLiteral("CPU reference: ")));
    ASSERT_EQ(gpu.passiveScalarField.size(), cpu.passiveScalarField.size());
    // The two flows differ by float32 round-off; the tracers by no more than the agreement bound.
    double worst = 0.0, lo = 1.0, hi = 0.0;
    for (std::size_t i = 0; i < cpu.passiveScalarField.size(); ++i) {
        worst = std::max(worst, std::fabs(gpu.passiveScalarField[i] - cpu.passiveScalarField[i]));
        lo = std::min(lo, gpu.passiveScalarField[i]);
        hi = std::max(hi, gpu.passiveScalarField[i]);
    }
    EXPECT_LE(worst, 0.005);
    EXPECT_GE(lo, 0.0);
    EXPECT_LE(hi, 1.0);
    EXPECT_GT(hi, 0.9);  // exhaust gas fills the nozzle
    EXPECT_LT(lo, 0.1);  // ambient gas stays at the farfield
}

}  // namespace
}  // namespace thlm
