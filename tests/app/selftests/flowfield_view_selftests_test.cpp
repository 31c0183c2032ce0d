#include "app/selftests/flowfield/flowfield_view_selftests.h"

#include <QStringList>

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

TEST(FlowfieldViewSelftests, TransientViewerModeRunsEveryCheck)
{
    testing::internal::CaptureStdout();
    const int code = runFlowfieldTransientViewerSelftestMode(CliContext{});
    const QStringList lines = QString::fromStdString(testing::internal::GetCapturedStdout()).split(QLatin1Char('\n'));
    EXPECT_EQ(code, 0) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines.front(), QStringLiteral("[flowfield-transient-viewer-selftest]"));
    EXPECT_EQ(lines.filter(QStringLiteral("  [PASS] ")).size(), 31);
    EXPECT_TRUE(lines.filter(QStringLiteral("[FAIL]")).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("SKIP")).isEmpty());
    EXPECT_EQ(lines.filter(QStringLiteral("  transient SST frame scalars: maxK=")).size(), 1);
    EXPECT_TRUE(lines.contains(QStringLiteral("RESULT: PASS")));
}

}  // namespace
}  // namespace thlm
