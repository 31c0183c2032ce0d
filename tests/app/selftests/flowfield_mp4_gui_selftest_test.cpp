#include "app/selftests/flowfield/flowfield_mp4_gui_selftest.h"

#include <gtest/gtest.h>

#include <string>

namespace thlm {
namespace {

TEST(FlowfieldMp4GuiSelftest, WritesTheVideoAndRefusesAPathBelowAFile)
{
    testing::internal::CaptureStdout();
    const int code = runFlowfieldMp4GuiSelftestMode(CliContext{});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(out.rfind("[flowfield-mp4-gui-selftest]\n", 0), 0u) << out;
    EXPECT_NE(out.find("    (test: transientActive=1 frames="), std::string::npos) << out;
    EXPECT_NE(out.find("    (test: post-export status=\"Transient MP4 saved to gui_button.mp4"), std::string::npos) << out;
    EXPECT_NE(out.find("    (test: post-export status=\"MP4 export could not be completed: "), std::string::npos) << out;
    EXPECT_EQ(out.find("[FAIL]"), std::string::npos) << out;
    EXPECT_NE(out.find("RESULT: PASS"), std::string::npos) << out;
}

}  // namespace
}  // namespace thlm
