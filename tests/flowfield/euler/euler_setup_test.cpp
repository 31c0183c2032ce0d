// What solveEuler decides before its first iteration: the blocking checks, the effective march
// parameters, the physics texts and the execution backend.
#include "tests/flowfield/euler/euler_solve_cases.h"
#include "tests/flowfield/euler/euler_test_meshes.h"

#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/turbulence/viscous_transport.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Built once, on the first call, and shared by the tests after that. It is returned as const, so a
// test that needs another mesh or other settings changes a copy.
const test::ConicalCase& smallCase()
{
    static const test::ConicalCase c = test::conicalCase(4.0, 1.25, 24, 8);
    return c;
}

// A few iterations suffice, since these tests look at what is decided before the march. The tight
// tolerance keeps so short a run from ending as converged.
EulerSolverSettings quick(int iterations = 3)
{
    EulerSolverSettings s = smallCase().settings;
    s.maxIterations = iterations;
    s.tolerance = 1e-12;
    return s;
}

// Compares the whole sentence and the blocking flag, so a right text with the wrong severity does
// not count.
bool hasWarning(const EulerSolverResult& r, const QString& text, bool blocking)
{
    for (const EulerSolverWarning& w : r.warnings)
        if (w.message == text && w.blocking == blocking)
            return true;
    return false;
}

// Counts the warnings that contain the text, not its occurrences: a warning that has it twice adds
// one. The tests use it to show that a message came once or not at all.
int countContaining(const EulerSolverResult& r, const QString& part)
{
    int n = 0;
    for (const EulerSolverWarning& w : r.warnings)
        n += w.message.contains(part) ? 1 : 0;
    return n;
}

struct BlockCase {
    const char* name;
    double p0;
    double t0;
};

class EulerSetupTotals : public ::testing::TestWithParam<BlockCase> {};

// The same sentence has to appear as the status and as a blocking warning. The zero face count
// proves how early the solve stopped, while the profile is filled in even for a blocked solve.
TEST_P(EulerSetupTotals, BadChamberTotalsBlockBeforeTheFaces)
{
    EulerSolverSettings s = quick();
    s.chamberTotalPressurePa = GetParam().p0;
    s.chamberTotalTemperatureK = GetParam().t0;
    const EulerSolverResult r = solveEuler(smallCase().mesh, smallCase().reference, s);
    const QString sentence =
        QStringLiteral("Invalid chamber total conditions (P0/T0) for the inlet boundary; Euler solve is blocked.");
    EXPECT_FALSE(r.valid);
    EXPECT_FALSE(r.marched);
    EXPECT_TRUE(r.cellStates.empty());
    EXPECT_EQ(r.status, sentence);
    EXPECT_TRUE(hasWarning(r, sentence, true));
    EXPECT_EQ(r.profile.faceCount, 0);  // the connectivity was never built
    EXPECT_TRUE(r.profile.available);
}

// NaN fails any ordered comparison and infinity passes a bare "greater than zero", so the two need
// a finiteness check besides the sign check. The names become part of the test names, so they hold
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(Cases, EulerSetupTotals,
                         ::testing::Values(BlockCase{"zeroP0", 0.0, 3000.0}, BlockCase{"nanP0", kNaN, 3000.0},
                                           BlockCase{"infiniteT0", 5e6, kInf}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CflCase {
    double requested;
    // The CFL expected in the first iteration, read from the front of the history.
    double used;
    const char* message;
};

class EulerSetupCfl : public ::testing::TestWithParam<CflCase> {};

TEST_P(EulerSetupCfl, OutOfRangeCflIsReplacedWithOneMessage)
{
    // Out-of-range values do not block the solve: it marches with the replacement and adds one
    // non-blocking warning.
    EulerSolverSettings s = quick(2);
    s.cfl = GetParam().requested;
    const EulerSolverResult r = solveEuler(smallCase().mesh, smallCase().reference, s);
    ASSERT_TRUE(r.marched);
    EXPECT_DOUBLE_EQ(r.residualHistory.cflHistory.front(), GetParam().used);
    EXPECT_EQ(countContaining(r, QStringLiteral("Requested CFL")), 1);
    EXPECT_TRUE(hasWarning(r, QString::fromUtf8(GetParam().message), false));
}

// A value above the maximum is clamped to 1.0, whereas a negative one or NaN gives no hint of a
// usable size and falls back to the default 0.5. NaN is not greater than 1 in a comparison, so it
// has to be caught as "not a positive value".
INSTANTIATE_TEST_SUITE_P(
    Cases, EulerSetupCfl,
    ::testing::Values(
        CflCase{2.5, 1.0,
                "Requested CFL 2.5 exceeds the stable maximum for the explicit pseudo-time march; clamped to 1.0."},
        CflCase{-1.0, 0.5, "Requested CFL -1 is not a positive value <= 1; using the default 0.5."},
        CflCase{kNaN, 0.5, "Requested CFL nan is not a positive value <= 1; using the default 0.5."}));

TEST(EulerSetup, EffectiveMarchParameters)
{
    EulerSolverSettings s = quick(2);
    // Zero is no usable tolerance and is replaced with 1e-6. The gate text must quote the value in
    // use, not the requested one.
    s.tolerance = 0.0;
    // A factor of 1 would ask for no improvement at all, so it is brought down to 0.999.
    s.stagnationImprovementFactor = 1.0;
    s.adaptiveCfl = true;
    s.cfl = 0.5;
    const EulerSolverResult r = solveEuler(smallCase().mesh, smallCase().reference, s);
    EXPECT_EQ(r.tolerance, 1e-6);
    EXPECT_TRUE(r.convergenceGateStatus.contains(QStringLiteral("vs tolerance 1.00e-06")));
    EXPECT_EQ(r.stagnationImprovementFactorUsed, 0.999);
    EXPECT_DOUBLE_EQ(r.residualHistory.cflHistory.front(), 0.125);  // adaptive start 0.25·C
    EXPECT_EQ(r.iterationCap, 2);
    // A negative limit becomes 1, so at least one iteration is made.
    s.maxIterations = -5;
    EXPECT_EQ(solveEuler(smallCase().mesh, smallCase().reference, s).iterationCap, 1);
}

TEST(EulerSetup, MeshAwareStagnationFloorRaisesTheWindow)
{
    EulerSolverSettings s = quick(1);
    // Used as given while the mesh-aware floor is off. With it on, the same 100 is raised to 2000
    // for this mesh, and the result records the window in use even though the run makes a single
    // iteration.
    s.stagnationWindow = 100;
    EXPECT_EQ(solveEuler(smallCase().mesh, smallCase().reference, s).stagnationWindowUsed, 100);
    s.meshAwareStagnationFloor = true;
    EXPECT_EQ(solveEuler(smallCase().mesh, smallCase().reference, s).stagnationWindowUsed, 2000);
}

TEST(EulerSetup, CharacteristicOutletFollowsTheOpenDomain)
{
    // The ambient values are set for both solves, so the change of outlet type below comes from
    // the farfield boundary and not from them.
    EulerSolverSettings s = quick(1);
    s.ambientPressurePa = 101325.0;
    s.ambientTemperatureK = 288.15;
    // Nozzle-only: no farfield, so the outlet is the pressure / supersonic outflow.
    EulerSolverResult r = solveEuler(smallCase().mesh, smallCase().reference, s);
    // The outlet is the second entry of the list, so the size is checked before indexing.
    ASSERT_GE(r.boundaryConditions.size(), 2u);
    EXPECT_EQ(r.boundaryConditions[1].type, QStringLiteral("pressure / supersonic outflow"));
    // A farfield top: the characteristic outlet goes with it.
    test::RectangleLabels labels;
    // Just the top edge is relabelled; the other sides keep the labels the helper gives them.
    labels.top = FlowfieldBoundaryLabel::Farfield;
    const FlowfieldMesh box = test::rectangleMesh(20, 8, 0.0, 1.0, 0.0, 0.5, labels);
    FlowfieldSolution q = smallCase().reference;
    r = solveEuler(box, q, s);
    ASSERT_TRUE(r.marched) << r.status.toStdString();
    // The outlet keeps its place at index 1 and the farfield comes next. The top edge is 20 cells
    // long, hence 20 faces.
    ASSERT_EQ(r.boundaryConditions.size(), 5u);
    EXPECT_EQ(r.boundaryConditions[1].type, QStringLiteral("characteristic (Riemann-invariant) outflow"));
    EXPECT_EQ(r.boundaryConditions[2].boundary, QStringLiteral("Farfield"));
    EXPECT_EQ(r.boundaryConditions[2].faceCount, 20);
}

TEST(EulerSetup, SecondOrderIsBlockedOnTheMultiblockDomainOnly)
{
    EulerSolverSettings s = quick(2);
    s.accuracy = EulerAccuracy::SecondOrderMuscl;
    // A copy, because the shared mesh must stay a single block for the other tests.
    FlowfieldMesh mesh = smallCase().mesh;
    EulerSolverResult r = solveEuler(mesh, smallCase().reference, s);
    EXPECT_TRUE(r.marched);
    EXPECT_EQ(r.accuracyUsed, EulerAccuracy::SecondOrderMuscl);
    EXPECT_TRUE(r.sourceModel.contains(QStringLiteral("second-order MUSCL, minmod limiter")));
    // The cells are untouched, so the flag alone turns the accepted request into a blocked one.
    mesh.singleBlock = false;
    r = solveEuler(mesh, smallCase().reference, s);
    EXPECT_FALSE(r.valid);
    EXPECT_TRUE(r.status.startsWith(QStringLiteral("Second-order MUSCL reconstruction is blocked")));
}

// Several requests run in sequence on one settings object, so each step depends on what the
// earlier ones left set.
TEST(EulerSetup, ViscousAndTurbulenceRequests)
{
    EulerSolverSettings s = quick(2);
    // RANS runs viscous whatever the switch says, and needs a transport model.
    s.turbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
    EulerSolverResult r = solveEuler(smallCase().mesh, smallCase().reference, s);
    EXPECT_FALSE(r.valid);
    EXPECT_TRUE(r.status.startsWith(QStringLiteral(
        "Spalart-Allmaras-based RANS (SA-noft2) requested but no valid transport model is available: ")));
    // The requested and the used model are kept apart: a blocked solve reports None as used, and
    // gives its status as the fallback reason.
    EXPECT_EQ(r.turbulenceModelRequested, FlowfieldTurbulenceModel::SpalartAllmaras);
    EXPECT_EQ(r.turbulenceModelUsed, FlowfieldTurbulenceModel::None);
    EXPECT_EQ(r.turbulenceFallbackReason, r.status);
    // The refused request still names itself in the turbulence status.
    EXPECT_EQ(r.turbulenceStatus, QStringLiteral("Turbulence: Spalart-Allmaras-based RANS (SA-noft2) requested but not run "
                                                 "(the solve was blocked before marching)."));

    // A fixed-temperature wall at 0 K is blocked; the adiabatic wall is not judged by it.
    s.turbulenceModel = FlowfieldTurbulenceModel::None;
    s.viscous = true;
    // Gets the request past the transport check, so the next refusal can come from the wall
    // temperature.
    s.transport.valid = true;
    s.transport.status = QStringLiteral("Laminar transport anchored to the solved thermo.");
    // 1 asks for a fixed-temperature wall and 0 for an adiabatic one. The wall temperature is not
    // set in either solve, and it matters just for the first.
    s.wallThermal = 1;
    r = solveEuler(smallCase().mesh, smallCase().reference, s);
    EXPECT_EQ(r.status, QStringLiteral("Fixed-temperature wall requested without a finite positive wall temperature; "
                                       "laminar viscous solve is blocked."));
    s.wallThermal = 0;
    r = solveEuler(smallCase().mesh, smallCase().reference, s);
    EXPECT_TRUE(r.marched) << r.status.toStdString();
    EXPECT_TRUE(r.viscousUsed);
    EXPECT_TRUE(r.viscousGradientMethod.startsWith(QStringLiteral("face-normal-corrected averaged Green-Gauss")));

    // k-epsilon is listed, not solved: the march runs laminar with a note.
    s = quick(2);
    // The fresh settings drop the viscous switch and the transport set above. Unlike the
    // preflight, which refuses this model, the solver runs the case and records why the model was
    // left out.
    s.turbulenceModel = FlowfieldTurbulenceModel::KEpsilon;
    r = solveEuler(smallCase().mesh, smallCase().reference, s);
    EXPECT_TRUE(r.marched);
    EXPECT_EQ(r.turbulenceModelRequested, FlowfieldTurbulenceModel::KEpsilon);
    EXPECT_EQ(r.turbulenceModelUsed, FlowfieldTurbulenceModel::None);
    EXPECT_TRUE(r.turbulenceFallbackReason.startsWith(QStringLiteral("k-epsilon RANS is not solved in this build")));
    EXPECT_TRUE(r.executionSummary.physicsModel.endsWith(QStringLiteral("(unsupported turbulence request was not run)")));
}

TEST(EulerSetup, DegenerateWallDistanceBlocksRans)
{
    // A mesh without wall edges has no wall distances at all.
    test::RectangleLabels labels;
    // With the top made an outlet, no edge of this box is a wall.
    labels.top = FlowfieldBoundaryLabel::Outlet;
    const FlowfieldMesh box = test::rectangleMesh(20, 16, 0.0, 1.0, 0.0, 0.5, labels);
    EulerSolverSettings s = quick(2);
    s.turbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
    // Without a valid transport the solve would be refused for that, and the wall-distance check
    // would not be reached.
    s.transport.valid = true;
    const EulerSolverResult r = solveEuler(box, smallCase().reference, s);
    EXPECT_FALSE(r.valid);
    EXPECT_TRUE(r.status.startsWith(QStringLiteral("k-omega SST RANS requested but the wall treatment is unsupported: ")));
    EXPECT_FALSE(r.wallDistanceValid);
    // The wall-distance status repeats the refusal, so a reader of either field learns the reason.
    EXPECT_EQ(r.wallDistanceStatus, r.status);
}

TEST(EulerBackend, AutoWithoutDeviceRunsParallelWithTheReason)
{
    // The expected texts hold just for a machine without a device, so the test is skipped
    // elsewhere.
    if (flowfieldMetalBackendInfo().available)
        GTEST_SKIP() << "an OpenCL device is present: Auto's no-device answer does not apply";
    EulerSolverSettings s = quick(2);
    s.backend = EulerExecutionBackend::Auto;
    // Eight hardware threads are passed in, so the thread count does not depend on the test
    // machine. The mesh has more cells than that, so the cap by cells does not lower it.
    const EulerSolverResult r = solveEuler(smallCase().mesh, smallCase().reference, s, {8, false});
    const QString device =
        QStringLiteral("Metal GPU unavailable on this system: no Metal device was reported. Serial CPU fallback is used.");
    EXPECT_EQ(r.backendUsed, EulerExecutionBackend::ParallelCpu);
    EXPECT_EQ(r.backendExpectedFastest, EulerExecutionBackend::ParallelCpu);
    // The device's sentence is embedded in the selection status here and stands alone as the
    // fallback reason.
    EXPECT_EQ(r.backendSelectionStatus,
              QStringLiteral("Auto selected Parallel CPU (multi-thread): the Metal GPU march cannot run this case (%1).")
                  .arg(device));
    EXPECT_EQ(r.backendFallbackReason, device);
    EXPECT_EQ(r.profile.threadCount, 8);
    EXPECT_EQ(r.executionSummary.actualBackend, QStringLiteral("Parallel CPU (multi-thread)"));
    EXPECT_FALSE(r.executionSummary.gpuEligible);
}

// The device is looked up once a process, at the first question: asked first with
// THLM_OPENCL_DEVICE=none, this process has none, whatever the environment it was started in.
bool processHasNoDevice()
{
    const char* name = "THLM_OPENCL_DEVICE";
    // Remembered apart from the value, because an unset variable and an empty one both read back
    // as an empty array. Restoring must unset it in the first case.
    const bool wasSet = qEnvironmentVariableIsSet(name);
    const QByteArray before = qgetenv(name);
    qputenv(name, "none");
    // This query has to come while the variable is "none"; its answer stays for the rest of the
    // process, even after the variable is restored.
    const bool none = !flowfieldMetalBackendInfo().available;
    if (wasSet)
        qputenv(name, before);
    else
        qunsetenv(name);
    return none;
}

// Without a device the backend decision's own sentence explains the fallback: no verification
// summary, no "Metal GPU not used" text and no fallback reason of the GPU summaries' making.
TEST(EulerBackend, MetalRequestWithoutADeviceWritesNoGpuText)
{
    // Where another test has already met a device, there is no way back to "none" in this process.
    if (!processHasNoDevice())
        GTEST_SKIP() << "this process looked the device up before the test could ask for none";
    EulerSolverSettings s = quick(2);
    s.backend = EulerExecutionBackend::MetalGpu;
    const EulerSolverResult r = solveEuler(smallCase().mesh, smallCase().reference, s);
    ASSERT_TRUE(r.valid) << r.status.toStdString();
    EXPECT_EQ(r.backendUsed, EulerExecutionBackend::SerialCpu);
    EXPECT_EQ(r.backendFallbackReason, QStringLiteral("Metal GPU unavailable on this system: no Metal device was "
                                                      "reported. Serial CPU fallback is used."));
    // The four GPU texts have to be empty, and a failure prints the one that is not.
    for (const QString* text : {&r.gpuInviscidAccelerationStatus, &r.conversionShadowStatus, &r.reductionShadowStatus,
                                &r.fluxShadowStatus})
        EXPECT_TRUE(text->isEmpty()) << text->toStdString();
    EXPECT_FALSE(r.fluxShadowVerified);
    EXPECT_FALSE(r.backendStatus.contains(QStringLiteral("Metal GPU not used"))) << r.backendStatus.toStdString();
    // The same phrase is looked for among the warnings as well as in the backend status.
    EXPECT_EQ(countContaining(r, QStringLiteral("Metal GPU not used")), 0);
    EXPECT_FALSE(r.gpuSolveKernelsUsed);
}

TEST(EulerBackend, ExplicitRequests)
{
    // One iteration is enough, since the backend, the thread count and the check schedule are
    // settled before the march.
    EulerSolverSettings s = quick(1);
    s.backend = EulerExecutionBackend::MetalGpu;
    // No caller options are given, so the solve has no GPU layer. The march is therefore the
    // serial CPU's with or without a device, and just the explanation differs between the two
    // branches below.
    EulerSolverResult r = solveEuler(smallCase().mesh, smallCase().reference, s);
    EXPECT_EQ(r.backendUsed, EulerExecutionBackend::SerialCpu);
    EXPECT_EQ(r.profile.threadCount, 1);
    EXPECT_EQ(r.gpuCheckSchedule, QStringLiteral("start-only"));
    EXPECT_FALSE(r.gpuSolveKernelsUsed);
    if (!flowfieldMetalBackendInfo().available) {
        EXPECT_TRUE(r.backendFallbackReason.startsWith(QStringLiteral("Metal GPU unavailable on this system")));
        EXPECT_EQ(countContaining(r, QStringLiteral("Metal GPU chosen")), 0);
        EXPECT_TRUE(r.gpuInviscidAccelerationStatus.isEmpty()) << r.gpuInviscidAccelerationStatus.toStdString();
    } else {
        // A device, but a caller without the GPU layer: the march is the CPU's, and says so.
        EXPECT_EQ(countContaining(r, QStringLiteral("Metal GPU chosen")), 1);
        EXPECT_EQ(r.gpuInviscidAccelerationStatus,
                  QStringLiteral("Metal GPU not used: this solve was started without the GPU layer, so it marched on "
                                 "the CPU. The CPU path was used."));
        EXPECT_EQ(r.executionSummary.actualBackend, QStringLiteral("Serial CPU"));
    }

    // Three cells on eight hardware threads: three threads.
    const FlowfieldMesh tiny = test::rectangleMesh(3, 1, 0.0, 1.0, 0.0, 0.5);
    s.backend = EulerExecutionBackend::ParallelCpu;
    // The schedule text follows the requested interval: any check is far beyond a one-iteration
    // CPU run, yet it still reads "periodic".
    s.gpuCheckInterval = 500;
    r = solveEuler(tiny, smallCase().reference, s, {8, false});
    EXPECT_EQ(r.profile.threadCount, 3);
    EXPECT_EQ(r.gpuCheckSchedule, QStringLiteral("periodic"));

    // A value that matches no known backend must not stop the solve; it falls back to the serial
    // CPU and says so in the selection status.
    s.backend = static_cast<EulerExecutionBackend>(7);
    s.gpuCheckInterval = 0;
    // With the interval back at 0, the final check is added to the start-only schedule and not to
    // a periodic one.
    s.gpuFinalCheck = true;
    r = solveEuler(smallCase().mesh, smallCase().reference, s);
    EXPECT_EQ(r.backendUsed, EulerExecutionBackend::SerialCpu);
    EXPECT_TRUE(r.backendSelectionStatus.endsWith(QStringLiteral("Serial CPU was used as the reference path.")));
    EXPECT_EQ(r.gpuCheckSchedule, QStringLiteral("start-only + final"));
}

}  // namespace
}  // namespace thlm
