#include "app/selftests/flowfield/flowfield_studio_selftests.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

struct ModeRun {
    int code;
    std::string out;
};

ModeRun runMode(int (*mode)(const CliContext&))
{
    testing::internal::CaptureStdout();
    const int code = mode(CliContext{});
    return {code, testing::internal::GetCapturedStdout()};
}

TEST(FlowfieldStudioSelftests, PresetsAndPlaybackModesPass)
{
    for (auto* mode : {&runFlowfieldPresetsSelftestMode, &runFlowfieldPlaybackSelftestMode}) {
        const ModeRun run = runMode(mode);
        EXPECT_EQ(run.code, 0) << run.out;
        EXPECT_NE(run.out.find("RESULT: PASS"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("[FAIL]"), std::string::npos) << run.out;
    }
}

TEST(FlowfieldStudioSelftests, UiSmokeModePassesOnARealWindow)
{
    const ModeRun run = runMode(&runFlowfieldUiSmokeSelftestMode);
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("[flowfield-ui-smoke-selftest]"), std::string::npos);
    EXPECT_NE(run.out.find("RESULT: PASS"), std::string::npos) << run.out;
    // The window is made active first, so the focused-wheel check runs instead of being skipped.
    EXPECT_NE(run.out.find("[PASS] wheel on a FOCUSED spin box still changes its value"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("[SKIP]"), std::string::npos) << run.out;
}

TEST(FlowfieldStudioSelftests, BareAmpersandScan)
{
    QStringList offenders;
    collectBareAmpersandLabels(offenders, QStringLiteral("Mesh && Preflight"), QStringLiteral("button"));
    collectBareAmpersandLabels(offenders, QStringLiteral("&Open"), QStringLiteral("action"));
    collectBareAmpersandLabels(offenders, QStringLiteral("Save&Close"), QStringLiteral("action"));
    EXPECT_TRUE(offenders.isEmpty());
    collectBareAmpersandLabels(offenders, QStringLiteral("Fit & Fill"), QStringLiteral("button"));
    ASSERT_EQ(offenders.size(), 1);
    EXPECT_EQ(offenders[0], QStringLiteral("button: \"Fit & Fill\""));
}

}  // namespace
}  // namespace thlm
