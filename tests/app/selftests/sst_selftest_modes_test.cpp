// The two k-omega SST self-test modes of the executable, run as a user would run them.
#include "tests/app/app_process.h"

#include <gtest/gtest.h>

namespace {

using thlm::test::runTool;

// Runs each mode through runTool and compares its printed lines with fixed text, so the wording
// and the number of checks are part of what is tested. Empty lines are dropped here, which makes
// the last entry the result line even though the output ends in a newline.
QStringList lines(const QByteArray& out)
{
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(SstSelftestModes, CpuSelftestPassesEveryCheck)
{
    const thlm::test::ToolRun run = runTool({QStringLiteral("--sst-selftest")});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QStringList l = lines(run.out);
    // Guards front and back below, which need at least one line.
    ASSERT_FALSE(l.isEmpty());
    EXPECT_EQ(l.front(), QStringLiteral("[sst-selftest] (Menter k-omega SST closure + one-step transport, CPU reference)"));
    // An exact count: a check that silently stops running fails the test even when all the others
    // pass.
    EXPECT_EQ(l.filter(QStringLiteral("  [PASS] ")).size(), 32);
    EXPECT_TRUE(l.filter(QStringLiteral("[FAIL]")).isEmpty()) << run.out.toStdString();
    EXPECT_EQ(l.back(), QStringLiteral("RESULT: PASS"));
}

TEST(SstSelftestModes, GpuSelftestWithoutADeviceSkips)
{
    // Without a device whatever device the test's own environment allows.
    thlm::test::ToolRunSetup noDevice;
    // Removes the variable from the child's environment, so a CPU device allowed on the test
    // machine cannot turn the skip into a real run.
    noDevice.unset = {QStringLiteral("THLM_OPENCL_DEVICE")};
    const thlm::test::ToolRun run = runTool({QStringLiteral("--sst-gpu-selftest")}, {}, noDevice);
    EXPECT_EQ(run.exitCode, 0);
    // The whole output is compared, so an extra, missing or reordered line fails. The skip must
    // also exit with 0, as a passing run does.
    EXPECT_EQ(lines(run.out),
              QStringList({QStringLiteral("[sst-gpu-selftest] (k-omega SST on resident Metal: real kernel execution,"),
                           QStringLiteral("  k/omega/mu_t advanced on-device, CPU<->GPU one-step parity)"),
                           QStringLiteral("  [SKIP] No Metal device on this machine: Metal GPU unavailable on this "
                                          "system: no Metal device was reported. Serial CPU fallback is used."),
                           QStringLiteral("  GPU SST execution is NOT claimed. Run with an OpenCL device "
                                          "(THLM_OPENCL_DEVICE=cpu allows a CPU device) to verify."),
                           QStringLiteral("RESULT: SKIP (no Metal device)")}));
}

}  // namespace
