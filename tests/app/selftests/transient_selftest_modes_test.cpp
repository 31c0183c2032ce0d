// The transient self-tests called as mode functions: every check passes on a machine without a
// Metal device.
#include "app/selftests/flowfield/transient_selftest_modes.h"

#include "tests/app/stdout_capture.h"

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

TEST(TransientSelftestModes, FoundationSelftestPassesWithoutADevice)
{
    const test::CapturedRun run = test::captureStdout([] { return runTransientFoundationSelftestMode(CliContext{}); });
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), QStringLiteral("[flowfield-transient-selftest] (Pass 1: eligibility gate, BC profiles,"));
    // 76 labels, of which 70 print on a machine without a Metal device.
    EXPECT_EQ(lines.filter(QStringLiteral("  [PASS] ")).size(), 70);
    EXPECT_TRUE(lines.filter(QStringLiteral("[FAIL]")).isEmpty()) << run.output.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("  [PASS] explicit Metal transient backend blocked without device")));
    EXPECT_EQ(lines.back(), QStringLiteral("RESULT: PASS"));
}

}  // namespace
}  // namespace thlm
