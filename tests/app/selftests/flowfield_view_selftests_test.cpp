#include "app/selftests/flowfield/flowfield_view_selftests.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(FlowfieldViewSelftests, ColormapModePassesOnTheStopTables)
{
    testing::internal::CaptureStdout();
    const int code = runFlowfieldColormapSelftestMode(CliContext{});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("RESULT: PASS"), std::string::npos);
    EXPECT_EQ(out.find("[FAIL]"), std::string::npos) << out;
}

TEST(FlowfieldViewSelftests, TransientViewerModeSkipsUntilTheMarchExists)
{
    testing::internal::CaptureStdout();
    const int code = runFlowfieldTransientViewerSelftestMode(CliContext{});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 3);
    EXPECT_NE(out.find("[SKIP]"), std::string::npos);
    EXPECT_NE(out.find("needs the transient march"), std::string::npos);
}

}  // namespace
}  // namespace thlm
