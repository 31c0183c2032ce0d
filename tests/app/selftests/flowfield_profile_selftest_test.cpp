// The profile self-test called as the mode function: eleven passing checks on a solved nozzle.
#include "app/selftests/flowfield/flowfield_profile_selftest.h"

#include "tests/app/stdout_capture.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(FlowfieldProfileSelftest, ElevenChecksPass)
{
    const test::CapturedRun run = test::captureStdout([] {
        return runFlowfieldProfileSelftest(CliContext{{QStringLiteral("--flowfield-profile-selftest")}, {}, {}});
    });
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.startsWith(QStringLiteral("[flowfield-profile-selftest]\n")));
    EXPECT_EQ(run.output.count(QStringLiteral("  [PASS] ")), 11) << run.output.toStdString();
    EXPECT_TRUE(run.output.endsWith(QStringLiteral("RESULT: PASS\n")));
}

}  // namespace
}  // namespace thlm
