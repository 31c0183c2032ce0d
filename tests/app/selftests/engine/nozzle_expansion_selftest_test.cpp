// The nozzle-expansion self-test against the isentropic closed form, and its report lines.
#include "app/selftests/engine/nozzle_expansion_selftest.h"

#include "app/selftests/selftest_report.h"
#include "engine/engine_solve.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace thlm {
namespace {

// Exit-to-throat area ratio of an isentropic nozzle expanding to the pressure ratio pe / pc.
double isentropicAreaRatio(double gamma, double pressureRatio)
{
    const double g = gamma;
    const double throat = std::pow(2.0 / (g + 1.0), 1.0 / (g - 1.0)) * std::pow(pressureRatio, -1.0 / g);
    return throat / std::sqrt((g + 1.0) / (g - 1.0) * (1.0 - std::pow(pressureRatio, (g - 1.0) / g)));
}

TEST(NozzleExpansionSelftest, ClosedFormAreaRatioReferenceValue)
{
    // pe / pc = 101,325 / 7,000,000 at gamma 1.263 gives Ae/At = 7.96 (tabulated isentropic flow).
    EXPECT_NEAR(101325.0 / 7.0e6, 0.014475, 5e-7);
    EXPECT_NEAR(isentropicAreaRatio(1.263, 101325.0 / 7.0e6), 7.96, 0.005);
}

// The matched ratio is the isentropic one for the exit gas of the solve it comes from (case A; its
// exit state, as --solve reports it, has gamma near 1.26, where the closed form gives 7.96).
TEST(NozzleExpansionSelftest, MatchedRatioIsTheIsentropicOneAtTheExitGamma)
{
    ProjectData caseA = nozzleExpansionBaseProject();
    const NozzleExpansionCase a = nozzleExpansionCases(0.0)[0];
    caseA.ambientPressurePa = a.ambientPressurePa;
    caseA.expansionRatio = a.expansionRatio;
    const EngineSolveResult solved = solveEngine(caseA, nullptr, nullptr);
    const double gamma = solved.summary.exit.gamma;
    ASSERT_GT(gamma, 1.1);
    ASSERT_LT(gamma, 1.4);
    const ExpansionDiagnostics& d = solved.expansionDiagnostics;
    ASSERT_TRUE(d.matchedExpansionAvailable);
    const double expected = isentropicAreaRatio(gamma, 101325.0 / 7.0e6);
    EXPECT_NEAR(d.matchedExpansionRatio / expected, 1.0, 0.01) << "gamma " << gamma << " eps " << d.matchedExpansionRatio;
}

TEST(NozzleExpansionSelftest, CasesSpanMatchedUnderAndOverExpansion)
{
    const double eps = 8.0;
    const auto cases = nozzleExpansionCases(eps);
    const char names[] = {'A', 'B', 'C', 'D', 'E'};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cases[i].name, names[i]);
    EXPECT_EQ(cases[0].expansionRatio, 10.0);
    EXPECT_EQ(cases[1].expansionRatio, eps);
    EXPECT_EQ(cases[2].expansionRatio, 0.35 * eps);
    EXPECT_EQ(cases[3].expansionRatio, 2.5 * eps);
    EXPECT_EQ(cases[4].expansionRatio, 80.0);
    EXPECT_EQ(cases[4].ambientPressurePa, 0.0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cases[i].ambientPressurePa, 101325.0);
    // Under-expansion never asks for a nozzle smaller than 1.2.
    EXPECT_EQ(nozzleExpansionCases(2.0)[2].expansionRatio, 1.2);
}

TEST(NozzleExpansionSelftest, SixUnbracketedLinesWithDetailsAndNoResultLine)
{
    testing::internal::CaptureStdout();
    const int code = runNozzleExpansionSelftestMode(CliContext{});
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_EQ(code, 0) << out.toStdString();
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7) << out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("[nozzle-expansion-selftest]"));
    const char* labels[] = {"final-state matched epsilon diagnostic valid", "near-ideal classification",
                            "geometry epsilon matches diagnostic", "underexpanded classification",
                            "overexpanded classification", "vacuum is bounded/no finite match"};
    const char* details[] = {"eps=", "class=near_ideal Pe/Pa=", "geom=", "class=underexpanded Pe/Pa=",
                             "class=", "class=vacuum_unbounded De/Dt="};
    for (int i = 0; i < 6; ++i) {
        const QString prefix = QStringLiteral("  PASS ") + QString::fromLatin1(labels[i]) + QStringLiteral(" \u2014 ");
        EXPECT_TRUE(lines[i + 1].startsWith(prefix + QString::fromLatin1(details[i]))) << lines[i + 1].toStdString();
    }
    // The decimals of the details: eps with three, Pe/Pa with four, the geometry with six.
    EXPECT_TRUE(lines[1].contains(QRegularExpression(QStringLiteral("eps=\\d+\\.\\d{3}$"))));
    EXPECT_TRUE(lines[2].contains(QRegularExpression(QStringLiteral("Pe/Pa=\\d\\.\\d{4}$"))));
    EXPECT_TRUE(lines[3].contains(QRegularExpression(QStringLiteral("geom=\\d+\\.\\d{6} diag=\\d+\\.\\d{6}$"))));
    EXPECT_TRUE(lines[6].contains(QRegularExpression(QStringLiteral("De/Dt=\\d+\\.\\d{3}$"))));
    EXPECT_FALSE(out.contains(QStringLiteral("RESULT")));
}

TEST(SelftestReport, DetailedCheckLineAndFlag)
{
    bool ok = true;
    testing::internal::CaptureStdout();
    reportCheckWithDetail(ok, "first", true, QString());
    reportCheckWithDetail(ok, "second", false, QStringLiteral("x=1.000"));
    reportCheckWithDetail(ok, "third", true, QStringLiteral("y"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "  PASS first\n  FAIL second \xE2\x80\x94 x=1.000\n  PASS third \xE2\x80\x94 y\n");
    EXPECT_FALSE(ok);  // a later pass does not set it again
}

} // namespace
} // namespace thlm
