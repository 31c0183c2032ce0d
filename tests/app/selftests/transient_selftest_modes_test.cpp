// The transient self-tests called as mode functions: every check passes, with or without a Metal
// device (an OpenCL one when THLM_OPENCL_DEVICE=cpu allows PoCL).
#include "app/selftests/flowfield/transient_selftest_modes.h"

#include "tests/app/stdout_capture.h"

#include "flowfield/euler/metal_device_info.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(TransientSelftestModes, LadderSelftestPassesItsThirteenChecks)
{
    const test::CapturedRun run = test::captureStdout([] { return runTransientLadderSelftestMode(CliContext{}); });
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), QStringLiteral("[flowfield-transient-ladder-selftest]"));
    EXPECT_EQ(lines.filter(QStringLiteral("  [PASS] ")).size(), 13);
    EXPECT_TRUE(lines.filter(QStringLiteral("[FAIL]")).isEmpty()) << run.output.toStdString();
    EXPECT_EQ(lines.back(), QStringLiteral("RESULT: PASS"));
}

TEST(TransientSelftestModes, FoundationSelftestPassesWithAndWithoutADevice)
{
    const bool device = flowfieldMetalBackendInfo().available;
    const test::CapturedRun run = test::captureStdout([] { return runTransientFoundationSelftestMode(CliContext{}); });
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), QStringLiteral("[flowfield-transient-selftest] (Pass 1: eligibility gate, BC profiles,"));
    // 76 labels: 70 print on a machine without a Metal device, 73 with one (its resident-march rows
    // in place of the blocked ones).
    EXPECT_EQ(lines.filter(QStringLiteral("  [PASS] ")).size(), device ? 73 : 70);
    EXPECT_TRUE(lines.filter(QStringLiteral("[FAIL]")).isEmpty()) << run.output.toStdString();
    EXPECT_EQ(lines.contains(QStringLiteral("  [PASS] explicit Metal transient backend blocked without device")), !device);
    EXPECT_EQ(lines.contains(QStringLiteral("  [PASS] explicit Metal transient runs resident GPU when available")), device);
    EXPECT_EQ(lines.back(), QStringLiteral("RESULT: PASS"));
}

}  // namespace
}  // namespace thlm
