// The steady march resident on the device: it reaches the Serial CPU march's converged nozzle flow,
// runs its batches and checks as scheduled, hands a failed check back to the CPU from the last
// confirmed state, and leaves a solve without the device layer's operations on the CPU.
#include "tests/flowfield/euler/euler_solve_cases.h"

#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_resident_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

bool haveDevice()
{
    return flowfieldMetalBackendInfo().available;
}

// A 10:1 conical nozzle, first-order inviscid, explicit Metal GPU at the fixed CFL the GPU march uses.
test::ConicalCase nozzle(int iterations)
{
    test::ConicalCase c = test::conicalCase(10.0, 1.2, 48, 12);
    c.settings.backend = EulerExecutionBackend::MetalGpu;
    c.settings.maxIterations = iterations;
    c.settings.cfl = 0.5;
    c.settings.stagnationPolicy = EulerStagnationPolicy::Disabled;
    return c;
}

double relDiff(double a, double b)
{
    return std::fabs(a - b) / std::max(std::fabs(b), 1e-300);
}

TEST(MetalSteadyResidentMarch, ConvergesToTheSerialCpuNozzleFlow)
{
    if (!haveDevice())
        GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";
    test::ConicalCase c = nozzle(20000);
    c.settings.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
    c.settings.tolerance = 1e-5;
    const EulerSolverResult gpu = solveEulerResident(c.mesh, c.reference, c.settings, flowfieldMetalResidentOps());
    c.settings.backend = EulerExecutionBackend::SerialCpu;
    const EulerSolverResult cpu = solveEuler(c.mesh, c.reference, c.settings);
    ASSERT_TRUE(cpu.valid && cpu.converged) << cpu.status.toStdString();
    ASSERT_TRUE(gpu.valid) << gpu.status.toStdString();
    EXPECT_TRUE(gpu.gpuResidentMarchUsed) << gpu.gpuFallbackReason.toStdString()
                                          << gpu.gpuInviscidAccelerationStatus.toStdString();
    EXPECT_TRUE(gpu.converged) << gpu.status.toStdString();
    EXPECT_EQ(gpu.gpuFallbackCount, 0);
    EXPECT_LE(gpu.inviscidFluxMaxRelError, 0.01);
    EXPECT_EQ(gpu.executionSummary.actualBackend, QStringLiteral("Metal GPU (whole march)"));
    // Both marches settle on the same steady flow: float32 round-off, far inside the 2e-3 gate.
    EXPECT_LE(relDiff(gpu.inletMassFlowKgS, cpu.inletMassFlowKgS), 2e-3);
    EXPECT_LE(relDiff(gpu.outletMassFlowKgS, cpu.outletMassFlowKgS), 2e-3);
    EXPECT_LE(relDiff(gpu.exitPlaneIntegrals.massAvgMach, cpu.exitPlaneIntegrals.massAvgMach), 2e-3);
    EXPECT_LE(relDiff(gpu.quasi1dReference.exitMach2d, cpu.quasi1dReference.exitMach2d), 2e-3);
    EXPECT_LE(relDiff(gpu.quasi1dReference.exitPressure2dPa, cpu.quasi1dReference.exitPressure2dPa), 2e-3);
    // And the flow is the choked nozzle's: first order at this resolution falls a few per cent short
    // of the isentropic choked mass flow, never far.
    const double throatArea = M_PI * 0.25 * c.spec.throatDiameterM * c.spec.throatDiameterM;
    const double choked = test::chokedMassFlow(c.settings.chamberTotalPressurePa, c.settings.chamberTotalTemperatureK,
                                               c.settings.gasConstantJKgK, c.settings.gamma, throatArea);
    EXPECT_LE(relDiff(gpu.inletMassFlowKgS, choked), 0.08);
}

// The residuals are measured against those of the start state on both backends, so one tolerance
// asks the same convergence of both, and the batches keep every step's residual, so the resident
// march stops at the very iteration where the CPU march stops, on the same flow. (Normalised by the
// residual 16 iterations in, it went on for 400 more iterations and ended 1e-3 away.)
TEST(MetalSteadyResidentMarch, AConvergedMarchStopsWhereTheCpuMarchStops)
{
    if (!haveDevice())
        GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";
    test::ConicalCase c = nozzle(20000);
    c.settings.tolerance = 1e-4;
    const EulerSolverResult gpu = solveEulerResident(c.mesh, c.reference, c.settings, flowfieldMetalResidentOps());
    c.settings.backend = EulerExecutionBackend::SerialCpu;
    const EulerSolverResult cpu = solveEuler(c.mesh, c.reference, c.settings);
    ASSERT_TRUE(gpu.gpuResidentMarchUsed && gpu.converged && cpu.converged) << gpu.status.toStdString();
    const EulerResidualHistory& g = gpu.residualHistory;
    const EulerResidualHistory& h = cpu.residualHistory;
    EXPECT_NEAR(g.rawInitialL2.density, h.rawInitialL2.density, 1e-5 * h.rawInitialL2.density);
    // The first batch's entry is the CPU's 16th, to float32 round-off.
    ASSERT_GE(h.densityResidualHistory.size(), 16u);
    EXPECT_NEAR(g.densityResidualHistory.front(), h.densityResidualHistory[15], 1e-4 * h.densityResidualHistory[15]);
    EXPECT_EQ(g.iterations, h.iterations);
    double worst = 0.0;
    for (std::size_t i = 0; i < cpu.cellStates.size(); ++i)
        worst = std::max(worst, relDiff(gpu.cellStates[i].rho, cpu.cellStates[i].rho));
    EXPECT_LE(worst, 1e-5);
}

// A march that stops on a stagnating residual stops where the CPU march does too, inside a batch
// and before that iteration's update, as the CPU march stops: the stop iteration is the CPU's and the
// fields agree to float32 round-off. (Stopped at the end of the batch, a second-order march in its
// limit cycle moves a few 1e-3 in the iterations between.)
TEST(MetalSteadyResidentMarch, AStagnatingMarchStopsWhereTheCpuMarchStops)
{
    if (!haveDevice())
        GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";
    struct Case {
        const char* name;
        EulerAccuracy accuracy;
        int window;
    };
    const Case cases[] = {
        {"first order", EulerAccuracy::FirstOrder, 10},
        {"second order", EulerAccuracy::SecondOrderMuscl, 10},
        {"second order, longer window", EulerAccuracy::SecondOrderMuscl, 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::ConicalCase c = nozzle(3000);
        c.settings.tolerance = 1e-12;
        c.settings.accuracy = k.accuracy;
        c.settings.stagnationPolicy = EulerStagnationPolicy::StopEarly;
        c.settings.stagnationWindow = k.window;
        c.settings.stagnationImprovementFactor = 0.9;
        const EulerSolverResult gpu = solveEulerResident(c.mesh, c.reference, c.settings, flowfieldMetalResidentOps());
        c.settings.backend = EulerExecutionBackend::SerialCpu;
        const EulerSolverResult cpu = solveEuler(c.mesh, c.reference, c.settings);
        ASSERT_TRUE(gpu.gpuResidentMarchUsed) << gpu.gpuFallbackReason.toStdString();
        ASSERT_TRUE(cpu.stoppedByStagnation) << cpu.status.toStdString();
        EXPECT_TRUE(gpu.stoppedByStagnation);
        EXPECT_EQ(gpu.convergenceReason, cpu.convergenceReason);
        EXPECT_EQ(gpu.residualHistory.iterations, cpu.residualHistory.iterations);
        EXPECT_EQ(gpu.residualHistory.iterationHistory.back(), cpu.residualHistory.iterations);
        ASSERT_EQ(gpu.cellStates.size(), cpu.cellStates.size());
        double worst = 0.0;
        for (std::size_t i = 0; i < cpu.cellStates.size(); ++i) {
            worst = std::max(worst, relDiff(gpu.cellStates[i].rho, cpu.cellStates[i].rho));
            worst = std::max(worst, relDiff(gpu.cellStates[i].rhoE, cpu.cellStates[i].rhoE));
        }
        EXPECT_LE(worst, 1e-5);
    }
}

TEST(MetalSteadyResidentMarch, RunsBatchesOfSixteenAndTheScheduledChecks)
{
    if (!haveDevice())
        GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";
    struct Case {
        const char* name;
        int iterations;
        int interval;
        bool finalCheck;
        std::vector<int> batchEnds;
        int checks;
    };
    const Case cases[] = {
        {"start only", 40, 0, false, {16, 32, 40}, 1},
        {"start and final", 40, 0, true, {16, 32, 40}, 2},
        // Interval 16 with four samples: the start check and three periodic checks use them all.
        {"periodic, samples used up", 96, 16, true, {16, 32, 48, 64, 80, 96}, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::ConicalCase c = nozzle(k.iterations);
        c.settings.tolerance = 1e-12;
        c.settings.gpuCheckInterval = k.interval;
        c.settings.gpuFinalCheck = k.finalCheck;
        const EulerSolverResult r = solveEulerResident(c.mesh, c.reference, c.settings, flowfieldMetalResidentOps());
        ASSERT_TRUE(r.gpuResidentMarchUsed) << r.gpuFallbackReason.toStdString();
        EXPECT_EQ(r.residualHistory.iterationHistory, k.batchEnds);
        EXPECT_EQ(r.residualHistory.iterations, k.iterations);
        EXPECT_EQ(r.gpuResidentBatchSize, 16);
        EXPECT_EQ(r.gpuChecksDone, k.checks);
        EXPECT_TRUE(r.gpuChecksAllPhysical);
        EXPECT_LE(r.gpuStateMaxRelError, 0.05);
        EXPECT_TRUE(r.gpuVerificationStatus.startsWith(QStringLiteral("Metal GPU accepted: CPU checks ")))
            << r.gpuVerificationStatus.toStdString();
        EXPECT_TRUE(r.gpuVerificationStatus.contains(QStringLiteral("%1/4 sample(s)").arg(k.checks)))
            << r.gpuVerificationStatus.toStdString();
    }
}

TEST(MetalSteadyResidentMarch, AFailedPeriodicCheckRestartsTheCpuFromTheVerifiedState)
{
    if (!haveDevice())
        GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";
    test::ConicalCase c = nozzle(200);
    c.settings.tolerance = 1e-12;
    c.settings.gpuCheckInterval = 100;
    c.settings.forceGpuCheckFailure = true;
    const EulerSolverResult r = solveEulerResident(c.mesh, c.reference, c.settings, flowfieldMetalResidentOps());
    ASSERT_TRUE(r.valid) << r.status.toStdString();
    EXPECT_FALSE(r.gpuResidentMarchUsed);
    EXPECT_EQ(r.gpuFallbackCount, 1);
    EXPECT_EQ(r.gpuChecksDone, 2);  // start passed, the periodic check at 112 failed
    EXPECT_TRUE(r.gpuFallbackReason.startsWith(
        QStringLiteral("Metal requested but CPU fallback used: GPU GPU periodic verification failed (state max rel")))
        << r.gpuFallbackReason.toStdString();
    EXPECT_TRUE(r.gpuFallbackReason.contains(QStringLiteral("Restarting the CPU from iteration 0,")));
    EXPECT_EQ(r.backendFallbackReason, r.gpuFallbackReason);
    // The CPU march ran the whole cap from the start.
    EXPECT_EQ(r.residualHistory.iterations, 200);
    EXPECT_EQ(r.residualHistory.iterationHistory.front(), 1);
}

TEST(MetalSteadyResidentMarch, ACancelledMarchStillRunsItsFinalCheckAndKeepsTheGpuField)
{
    if (!haveDevice())
        GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";
    test::ConicalCase c = nozzle(400);
    c.settings.tolerance = 1e-12;
    c.settings.gpuFinalCheck = true;
    std::vector<int> reported;
    c.settings.progressCallback = [&reported](int iteration, double, double, double) {
        reported.push_back(iteration);
        return iteration < 32;  // cancel at the end of the second batch
    };
    const EulerSolverResult r = solveEulerResident(c.mesh, c.reference, c.settings, flowfieldMetalResidentOps());
    EXPECT_EQ(reported, (std::vector<int>{16, 32}));
    EXPECT_TRUE(r.gpuResidentMarchUsed) << r.gpuFallbackReason.toStdString();
    EXPECT_EQ(r.residualHistory.iterations, 32);
    EXPECT_EQ(r.gpuChecksDone, 2);  // start and final
    EXPECT_EQ(r.convergenceReason, EulerConvergenceReason::CanceledByUser);
    EXPECT_FALSE(r.converged);
}

// A k-omega SST march resident on the device: k and ω are transported there with the mean flow,
// handed back with the device's clamp totals, and every field ends where the Serial CPU march's
// does (float32 round-off over 160 steps, far inside the 5 % parity gate of the self-tests).
TEST(MetalSteadyResidentMarch, KOmegaSstMarchesResidentAndFollowsTheSerialCpu)
{
    if (!haveDevice())
        GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";
    test::ConicalCase c = nozzle(160);
    c.settings = test::turbulentMarchSettings(c, FlowfieldTurbulenceModel::KOmegaSst, 160, 1e-12);
    c.settings.backend = EulerExecutionBackend::MetalGpu;
    c.settings.stagnationPolicy = EulerStagnationPolicy::Disabled;
    const EulerSolverResult gpu = solveEulerResident(c.mesh, c.reference, c.settings, flowfieldMetalResidentOps());
    c.settings.backend = EulerExecutionBackend::SerialCpu;
    const EulerSolverResult cpu = solveEuler(c.mesh, c.reference, c.settings);
    ASSERT_TRUE(gpu.valid && cpu.valid) << gpu.status.toStdString();
    ASSERT_TRUE(gpu.gpuResidentMarchUsed) << gpu.gpuFallbackReason.toStdString()
                                          << gpu.gpuInviscidAccelerationStatus.toStdString();
    EXPECT_EQ(gpu.turbulenceModelUsed, FlowfieldTurbulenceModel::KOmegaSst);
    EXPECT_EQ(gpu.gpuFallbackCount, 0);
    EXPECT_EQ(gpu.residualHistory.iterations, 160);
    EXPECT_LE(gpu.inviscidFluxRmsRelError, 0.005);
    EXPECT_TRUE(gpu.gpuVerificationStatus.startsWith(QStringLiteral("Metal GPU accepted (k-omega SST)")))
        << gpu.gpuVerificationStatus.toStdString();
    // The clamp counts are the device's totals over the march, the CPU's those of its last step.
    EXPECT_TRUE(gpu.sstClampCountsAvailable);
    EXPECT_EQ(gpu.sstClampCountsSource, QStringLiteral("gpu-march-total"));
    EXPECT_GE(gpu.kClampedCells, cpu.kClampedCells);
    EXPECT_LE(gpu.kClampedCells, 160 * static_cast<std::int64_t>(c.mesh.cells.size()));
    ASSERT_EQ(gpu.cellStates.size(), cpu.cellStates.size());
    ASSERT_EQ(gpu.kField.size(), cpu.kField.size());
    ASSERT_EQ(gpu.omegaField.size(), cpu.omegaField.size());
    double worst = 0.0, kScale = 0.0, kWorst = 0.0, wScale = 0.0, wWorst = 0.0;
    for (std::size_t i = 0; i < cpu.cellStates.size(); ++i) {
        worst = std::max(worst, relDiff(gpu.cellStates[i].rho, cpu.cellStates[i].rho));
        worst = std::max(worst, relDiff(gpu.cellStates[i].rhoE, cpu.cellStates[i].rhoE));
        kScale = std::max(kScale, cpu.kField[i]);
        kWorst = std::max(kWorst, std::fabs(gpu.kField[i] - cpu.kField[i]));
        wScale = std::max(wScale, cpu.omegaField[i]);
        wWorst = std::max(wWorst, std::fabs(gpu.omegaField[i] - cpu.omegaField[i]));
    }
    EXPECT_LE(worst, 1e-3);
    EXPECT_LE(kWorst / kScale, 1e-3);
    EXPECT_LE(wWorst / wScale, 1e-3);
    EXPECT_TRUE(gpu.gpuInviscidAccelerationStatus.startsWith(
        QStringLiteral("Metal GPU, whole march: conserved state, k-omega SST RANS flux/terms")));
    EXPECT_TRUE(gpu.backendStatus.startsWith(QStringLiteral("Execution path: Metal GPU, whole march (flux + update + "
                                                            "primitive + residual; first-order k-omega SST RANS")))
        << gpu.backendStatus.toStdString();
}

// The resident SST march tests its mean flow on the raw residual: a state-scaled-update request is
// reported as not evaluated there, in the SST status and as a warning.
TEST(MetalSteadyResidentMarch, KOmegaSstSaysTheStateScaledUpdateWasNotEvaluated)
{
    if (!haveDevice())
        GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";
    test::ConicalCase c = nozzle(32);
    c.settings = test::turbulentMarchSettings(c, FlowfieldTurbulenceModel::KOmegaSst, 32, 1e-12);
    c.settings.backend = EulerExecutionBackend::MetalGpu;
    c.settings.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
    const EulerSolverResult gpu = solveEulerResident(c.mesh, c.reference, c.settings, flowfieldMetalResidentOps());
    ASSERT_TRUE(gpu.valid && gpu.gpuResidentMarchUsed) << gpu.status.toStdString();
    const QString note = QStringLiteral(
        "Metal GPU SST: the state-scaled-update convergence measure was requested but is not evaluated on the GPU march "
        "(the CPU update-norm reference is not SST-coupled); the SST mean-flow convergence test used the GPU raw-RHS "
        "residual. Run on the CPU backend for the state-scaled-update measure.");
    EXPECT_EQ(gpu.metricUsed, EulerConvergenceMetric::RawRhsL2);
    EXPECT_TRUE(gpu.sstConvergenceStatus.endsWith(QLatin1Char(' ') + note)) << gpu.sstConvergenceStatus.toStdString();
    EXPECT_TRUE(std::any_of(gpu.warnings.begin(), gpu.warnings.end(),
                            [&note](const EulerSolverWarning& w) { return w.message == note && !w.blocking; }));
    c.settings.backend = EulerExecutionBackend::SerialCpu;
    const EulerSolverResult cpu = solveEuler(c.mesh, c.reference, c.settings);
    EXPECT_FALSE(cpu.sstConvergenceStatus.contains(QStringLiteral("Metal GPU SST")));
}

// Second order and laminar viscous terms march resident too, pass every check, and end on the
// Serial CPU march's field to float32 round-off (the state gate is 0.05, the viscous one 0.1).
TEST(MetalSteadyResidentMarch, SecondOrderAndViscousMarchesFollowTheSerialCpu)
{
    if (!haveDevice())
        GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";
    struct Case {
        const char* name;
        EulerAccuracy accuracy;
        bool viscous;
    };
    const Case cases[] = {
        {"second-order inviscid", EulerAccuracy::SecondOrderMuscl, false},
        {"first-order laminar viscous", EulerAccuracy::FirstOrder, true},
        {"second-order laminar viscous", EulerAccuracy::SecondOrderMuscl, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::ConicalCase c = nozzle(320);
        c.settings.tolerance = 1e-12;
        c.settings.accuracy = k.accuracy;
        c.settings.gpuFinalCheck = true;
        c.settings.gpuCheckInterval = 160;
        if (k.viscous) {
            test::useTestTransport(c.settings);
            c.settings.viscous = true;
        }
        const EulerSolverResult gpu = solveEulerResident(c.mesh, c.reference, c.settings, flowfieldMetalResidentOps());
        c.settings.backend = EulerExecutionBackend::SerialCpu;
        const EulerSolverResult cpu = solveEuler(c.mesh, c.reference, c.settings);
        ASSERT_TRUE(gpu.valid && cpu.valid) << gpu.status.toStdString();
        EXPECT_TRUE(gpu.gpuResidentMarchUsed) << gpu.gpuFallbackReason.toStdString()
                                              << gpu.gpuInviscidAccelerationStatus.toStdString();
        EXPECT_EQ(gpu.gpuFallbackCount, 0);
        EXPECT_EQ(gpu.gpuChecksDone, 4);  // start, periodic at 160 and 320, final
        EXPECT_LE(gpu.inviscidFluxMaxRelError, 1e-4);
        EXPECT_LE(gpu.gpuStateMaxRelError, 1e-3);
        ASSERT_EQ(gpu.cellStates.size(), cpu.cellStates.size());
        double worst = 0.0;
        for (std::size_t i = 0; i < cpu.cellStates.size(); ++i) {
            worst = std::max(worst, relDiff(gpu.cellStates[i].rho, cpu.cellStates[i].rho));
            worst = std::max(worst, relDiff(gpu.cellStates[i].rhoE, cpu.cellStates[i].rhoE));
        }
        EXPECT_LE(worst, 1e-3);
    }
}

// A Spalart-Allmaras march resident on the device: ν̃ is transported there, checked with the mean
// flow, handed back with the field, and both end where the Serial CPU march ends. The ν̃ step reads
// the inviscid spectral radii alone, as the CPU march's does: with the viscous ones added ν̃ takes a
// different pseudo-time path and ends 5e-3 of its scale away after 160 steps (the mean flow 1.4e-5),
// where float32 round-off alone leaves a few 1e-7.
TEST(MetalSteadyResidentMarch, SpalartAllmarasMarchesResidentAndFollowsTheSerialCpu)
{
    if (!haveDevice())
        GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";
    test::ConicalCase c = nozzle(160);
    c.settings = test::turbulentMarchSettings(c, FlowfieldTurbulenceModel::SpalartAllmaras, 160, 1e-12);
    c.settings.backend = EulerExecutionBackend::MetalGpu;
    c.settings.stagnationPolicy = EulerStagnationPolicy::Disabled;
    c.settings.gpuCheckInterval = 80;
    c.settings.gpuFinalCheck = true;
    const EulerSolverResult gpu = solveEulerResident(c.mesh, c.reference, c.settings, flowfieldMetalResidentOps());
    c.settings.backend = EulerExecutionBackend::SerialCpu;
    const EulerSolverResult cpu = solveEuler(c.mesh, c.reference, c.settings);
    ASSERT_TRUE(gpu.valid && cpu.valid) << gpu.status.toStdString();
    EXPECT_TRUE(gpu.gpuResidentMarchUsed) << gpu.gpuFallbackReason.toStdString()
                                          << gpu.gpuInviscidAccelerationStatus.toStdString();
    EXPECT_EQ(gpu.turbulenceModelUsed, FlowfieldTurbulenceModel::SpalartAllmaras);
    EXPECT_EQ(gpu.gpuFallbackCount, 0);
    EXPECT_EQ(gpu.gpuChecksDone, 4);  // start, periodic at 80 and 160, final
    EXPECT_LE(gpu.gpuStateMaxRelError, 1e-3);
    EXPECT_EQ(gpu.residualHistory.nuTildeResidualHistory.size(), 10u);  // one per batch
    // The ν̃ residual is normalised by the start state's, as the CPU march's: the first batch's entry
    // is the CPU's 16th, not 1.
    const EulerResidualHistory& gh = gpu.residualHistory;
    const EulerResidualHistory& ch = cpu.residualHistory;
    EXPECT_NEAR(gh.rawInitialL2.turbulence, ch.rawInitialL2.turbulence, 1e-6 * ch.rawInitialL2.turbulence);
    ASSERT_GE(ch.nuTildeResidualHistory.size(), 16u);
    EXPECT_NEAR(gh.nuTildeResidualHistory.front(), ch.nuTildeResidualHistory[15], 1e-3 * ch.nuTildeResidualHistory[15]);
    ASSERT_EQ(gpu.cellStates.size(), cpu.cellStates.size());
    ASSERT_EQ(gpu.nuTildeField.size(), cpu.nuTildeField.size());
    double worst = 0.0, ntScale = 0.0, ntWorst = 0.0;
    for (std::size_t i = 0; i < cpu.cellStates.size(); ++i) {
        worst = std::max(worst, relDiff(gpu.cellStates[i].rho, cpu.cellStates[i].rho));
        worst = std::max(worst, relDiff(gpu.cellStates[i].rhoE, cpu.cellStates[i].rhoE));
        ntScale = std::max(ntScale, std::fabs(cpu.nuTildeField[i]));
        ntWorst = std::max(ntWorst, std::fabs(gpu.nuTildeField[i] - cpu.nuTildeField[i]));
    }
    EXPECT_LE(worst, 5e-6);
    EXPECT_LE(ntWorst / ntScale, 1e-4);
    // The device keeps its clamp counters to itself: no per-step counts are claimed for it.
    EXPECT_FALSE(gpu.saClampCountsAvailable);
    EXPECT_EQ(gpu.saClampStatus,
              QStringLiteral("SA clamp/invalid counts are not read back from the GPU march; the same floor/ceiling/finite "
                             "guards are applied on the GPU (field checked against the CPU). Run on the CPU for per-step "
                             "clamp counts."));
    EXPECT_TRUE(cpu.saClampCountsAvailable);
    EXPECT_TRUE(cpu.saClampStatus.startsWith(QStringLiteral("Last SA step: "))) << cpu.saClampStatus.toStdString();
}

// The state-scaled update measure of a Spalart-Allmaras march is worked out on the CPU from the
// device's state and its present ν̃ (without the ν̃ the probe step cannot run and the march fell back
// to the CPU): the march stays resident, and its measure is the CPU march's at the same iteration.
TEST(MetalSteadyResidentMarch, SpalartAllmarasUnderTheStateScaledUpdateStaysResident)
{
    if (!haveDevice())
        GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";
    test::ConicalCase c = nozzle(160);
    c.settings = test::turbulentMarchSettings(c, FlowfieldTurbulenceModel::SpalartAllmaras, 160, 1e-12);
    c.settings.backend = EulerExecutionBackend::MetalGpu;
    c.settings.stagnationPolicy = EulerStagnationPolicy::Disabled;
    c.settings.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
    const EulerSolverResult gpu = solveEulerResident(c.mesh, c.reference, c.settings, flowfieldMetalResidentOps());
    c.settings.backend = EulerExecutionBackend::SerialCpu;
    const EulerSolverResult cpu = solveEuler(c.mesh, c.reference, c.settings);
    ASSERT_TRUE(gpu.valid && cpu.valid) << gpu.status.toStdString();
    EXPECT_TRUE(gpu.gpuResidentMarchUsed) << gpu.gpuFallbackReason.toStdString();
    EXPECT_EQ(gpu.gpuFallbackCount, 0);
    const std::vector<double>& g = gpu.residualHistory.updateNormHistory;
    const std::vector<double>& h = cpu.residualHistory.updateNormHistory;
    ASSERT_FALSE(g.empty());
    ASSERT_FALSE(h.empty());
    EXPECT_GT(g.back(), 0.0);
    EXPECT_NEAR(g.back(), h.back(), 0.05 * h.back());
}

TEST(MetalSteadyResidentMarch, WithoutTheDeviceOperationsTheSolveStaysOnTheCpu)
{
    test::ConicalCase c = nozzle(20);
    const EulerSolverResult plain = solveEuler(c.mesh, c.reference, c.settings);
    EXPECT_FALSE(plain.gpuResidentMarchUsed);
    EXPECT_EQ(plain.residualHistory.iterations, 20);
    if (!haveDevice()) {
        // No device: the resident entry is the plain solve.
        const EulerSolverResult r = solveEulerResident(c.mesh, c.reference, c.settings, flowfieldMetalResidentOps());
        EXPECT_FALSE(r.gpuResidentMarchUsed);
        EXPECT_EQ(r.backendUsed, EulerExecutionBackend::SerialCpu);
        EXPECT_EQ(r.cellStates.size(), plain.cellStates.size());
        EXPECT_EQ(r.residualHistory.densityResidualHistory, plain.residualHistory.densityResidualHistory);
        return;
    }
    // The device is there but this caller brought no GPU layer: the CPU marched, and the result says so.
    EXPECT_EQ(plain.gpuInviscidAccelerationStatus,
              QStringLiteral("Metal GPU not used: this solve was started without the GPU layer, so it marched on the "
                             "CPU. The CPU path was used."));
    EXPECT_TRUE(plain.backendStatus.contains(QStringLiteral("Metal GPU not used"))) << plain.backendStatus.toStdString();
    EXPECT_FALSE(plain.gpuSolveKernelsUsed);
}

TEST(MetalSteadyResidentMarch, TheBudgetGuardKeepsTheMarchOffTheDevice)
{
    if (!haveDevice())
        GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";
    test::ConicalCase c = nozzle(20);
    c.settings.forceGpuBudgetGuard = true;
    const EulerSolverResult r = solveEulerResident(c.mesh, c.reference, c.settings, flowfieldMetalResidentOps());
    EXPECT_FALSE(r.gpuResidentMarchUsed);
    EXPECT_EQ(r.gpuFallbackCount, 1);
    EXPECT_EQ(r.gpuCheckSchedule, QStringLiteral("none — GPU not used, over the device memory budget (no GPU check ran)"));
    EXPECT_TRUE(r.gpuFallbackReason.contains(QStringLiteral("a forced device-memory budget guard (test) tripped")));
}

}  // namespace
}  // namespace thlm
