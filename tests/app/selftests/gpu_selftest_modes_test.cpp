// The GPU backend's self-tests called as mode functions. Their full runs march meshes far above the
// CI size on the device, so here they run only in their no-device form, which must claim nothing.
#include "app/selftests/flowfield/gpu_selftest_modes.h"

#include "flowfield/euler/metal_device_info.h"
#include "tests/app/stdout_capture.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(GpuSelftestModes, ExtremeParityWithoutADeviceSkipsAndClaimsNoParity)
{
    const FlowfieldMetalBackendInfo device = flowfieldMetalBackendInfo();
    if (device.available)
        GTEST_SKIP() << "the ~729k-cell parity run is a command-line check, not a CI test";
    const test::CapturedRun run = test::captureStdout([] { return runFlowfieldExtremeParitySelftestMode(CliContext{}); });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList({QStringLiteral("[flowfield-extreme-parity-selftest] (~729k-cell Extreme mesh: CPU<->GPU "
                                          "field-scale parity of the resident march)"),
                           QStringLiteral("  Metal device: ") + device.description,
                           QStringLiteral("  [SKIP] No Metal device on this machine: ") + device.description,
                           QStringLiteral("Extreme-size CPU<->GPU parity is NOT claimed. Run with an OpenCL device "
                                          "(THLM_OPENCL_DEVICE=cpu allows a CPU device)."),
                           QStringLiteral("RESULT: SKIP (no Metal device)")}));
}

TEST(GpuSelftestModes, LargeSolveLadderWithoutADeviceEndsSkippedAfterItsCpuChecks)
{
    if (flowfieldMetalBackendInfo().available)
        GTEST_SKIP() << "the Spalart-Allmaras row needs the device's SA kernels";
    const test::CapturedRun run =
        test::captureStdout([] { return runFlowfieldLargeSolveLadderSelftestMode(CliContext{}); });
    EXPECT_EQ(run.exitCode, 3) << run.output.toStdString();
    const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), QStringLiteral("[flowfield-large-solve-ladder-selftest]"));
    // The three rungs at the sizes the targets give.
    const QStringList rungs = lines.filter(QStringLiteral("    rung target="));
    ASSERT_EQ(rungs.size(), 3);
    EXPECT_TRUE(rungs[0].contains(QStringLiteral("cells=20025 "))) << rungs[0].toStdString();  // 225 x 89
    EXPECT_TRUE(rungs[1].contains(QStringLiteral("cells=80013 "))) << rungs[1].toStdString();  // 447 x 179
    EXPECT_TRUE(rungs[2].contains(QStringLiteral("cells=200081 "))) << rungs[2].toStdString();  // 707 x 283
    EXPECT_EQ(lines.filter(QStringLiteral("  [PASS] ")).size(), 7) << run.output.toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("[FAIL]")).isEmpty()) << run.output.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("  [PASS] SA steady on a non-Metal machine runs on CPU (no device, honest)")));
    EXPECT_EQ(lines.back(), QStringLiteral("RESULT: SKIPPED (no Metal device; over-budget refusal gate NOT exercised)"));
}

// Without a device only the three estimate checks run, and the mode ends SKIPPED with code 3;
// with one (PoCL in CI) all the budget-guard rows run on the 1,536-cell study mesh.
TEST(GpuSelftestModes, GpuMemoryChecksTheEstimateAndSkipsTheGuardWithoutADevice)
{
    const bool device = flowfieldMetalBackendInfo().available;
    const test::CapturedRun run = test::captureStdout([] { return runFlowfieldGpuMemorySelftestMode(CliContext{}); });
    const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(),
              QStringLiteral("[flowfield-gpu-memory-selftest] (resident-GPU working-set estimate + budget guard)"));
    if (!device) {
        EXPECT_EQ(run.exitCode, 3) << run.output.toStdString();
        ASSERT_EQ(lines.size(), 6) << run.output.toStdString();
        EXPECT_EQ(lines.filter(QStringLiteral("  [PASS] ")).size(), 3);
        EXPECT_EQ(lines[4], QStringLiteral("  [SKIP] no Metal device — device budget query, estimate-vs-actual "
                                           "allocation, and the solve-level steady/transient budget-guard assertions "
                                           "did NOT run (only the device-independent estimate arithmetic above was "
                                           "verified)"));
        EXPECT_EQ(lines.back(), QStringLiteral("RESULT: SKIPPED (no Metal device; budget-guard behavior NOT exercised)"));
        return;
    }
    // Every context the estimate is checked against is made, k-omega SST's included.
    EXPECT_TRUE(lines.filter(QStringLiteral("  [FAIL] ")).isEmpty()) << run.output.toStdString();
    EXPECT_TRUE(lines.contains(
        QStringLiteral("  [PASS] SST+viscous estimate matches the ACTUAL allocated working set within 15%")))
        << run.output.toStdString();
    EXPECT_EQ(lines.back(), QStringLiteral("RESULT: PASS")) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0);
}

// The tracer checks need no device; with one the Metal-requested solve must also march resident.
TEST(GpuSelftestModes, PassiveScalarPassesOnEveryMachine)
{
    const bool device = flowfieldMetalBackendInfo().available;
    const test::CapturedRun run = test::captureStdout([] { return runFlowfieldPassiveScalarSelftestMode(CliContext{}); });
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), QStringLiteral("[flowfield-passive-scalar-selftest] (passive exhaust/air tracer; CPU ref + "
                                            "resident-Metal GPU parity)"));
    EXPECT_EQ(lines.filter(QStringLiteral("  [PASS] ")).size(), device ? 8 : 7) << run.output.toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("[FAIL]")).isEmpty()) << run.output.toStdString();
    EXPECT_EQ(lines.back(), QStringLiteral("RESULT: PASS"));
}

}  // namespace
}  // namespace thlm
