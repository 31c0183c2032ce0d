// The verification self-test's closed forms against published values, its hand-built strip, and
// the whole mode.
#include "app/selftests/flowfield/shock_tube_exact.h"
#include "app/selftests/flowfield/verification_selftest_mode.h"
#include "app/selftests/flowfield/verification_selftest_parts.h"

#include "tests/app/stdout_capture.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

TEST(ShockTubeExact, SodStarStateMatchesPublishedValues)
{
    const ShockTubeExact e = exactShockTubeSolution();
    EXPECT_NEAR(e.pStar, 0.30313, 1e-5);
    EXPECT_NEAR(e.uStar, 0.92745, 1e-5);
    EXPECT_NEAR(e.rhoStarLeft, 0.42632, 1e-5);
    EXPECT_NEAR(e.rhoStarRight, 0.26557, 1e-5);
    EXPECT_NEAR(0.5 + e.shockSpeed * 0.2, 0.8504, 1e-4);
}

TEST(ShockTubeExact, SampleIsContinuousThroughTheFanAndJumpsAtContactAndShock)
{
    const ShockTubeExact e = exactShockTubeSolution();
    const double aL = std::sqrt(1.4);
    // Fan head and tail join the constant states; the fan keeps the left isentrope p/rho^gamma.
    EXPECT_NEAR(shockTubeDensityAt(e, -aL + 1e-9), 1.0, 1e-6);
    const double aStar = aL * std::pow(e.pStar, 0.4 / 2.8);
    EXPECT_NEAR(shockTubeDensityAt(e, e.uStar - aStar - 1e-9), e.rhoStarLeft, 1e-6);
    for (const double xi : {-1.0, -0.6, -0.2}) {
        const ShockTubeState s = shockTubeStateAt(e, xi);
        EXPECT_NEAR(s.p / std::pow(s.rho, 1.4), 1.0, 1e-9) << xi;
    }
    EXPECT_DOUBLE_EQ(shockTubeDensityAt(e, e.uStar - 1e-9), e.rhoStarLeft);
    EXPECT_DOUBLE_EQ(shockTubeDensityAt(e, e.uStar + 1e-9), e.rhoStarRight);
    EXPECT_DOUBLE_EQ(shockTubeDensityAt(e, e.shockSpeed + 1e-9), 0.125);
}

TEST(NormalShockJump, MachTwoInAirMatchesTheTables)
{
    // Published normal-shock table, gamma 1.4, M1 = 2.
    const NormalShockJump j = normalShockJump(2.0, 1.4);
    EXPECT_NEAR(j.pressureRatio, 4.5, 1e-12);
    EXPECT_NEAR(j.densityRatio, 2.6667, 1e-4);
    EXPECT_NEAR(j.temperatureRatio, 1.6875, 1e-4);
    EXPECT_NEAR(j.downstreamMach, 0.57735, 1e-5);
    // A Mach-1 "shock" is no jump at all.
    const NormalShockJump sonic = normalShockJump(1.0, 1.4);
    EXPECT_NEAR(sonic.pressureRatio, 1.0, 1e-12);
    EXPECT_NEAR(sonic.downstreamMach, 1.0, 1e-12);
}

TEST(VerificationStripMesh, TwoHundredByTwoCellsAtLargeRadius)
{
    const FlowfieldMesh m = verificationStripMesh();
    ASSERT_TRUE(m.valid);
    EXPECT_EQ(m.cells.size(), 400u);
    EXPECT_EQ(m.nodes.size(), 603u);
    EXPECT_EQ(m.boundaryEdges.size(), 404u);
    EXPECT_NEAR(m.cells.front().area, 0.005 * 0.005, 1e-15);
    EXPECT_NEAR(m.nodes.back().x, 1.0, 1e-15);
    EXPECT_NEAR(m.nodes.back().r, 100.01, 1e-12);
}

TEST(CountFrameEntries, CountsOnlyLinesThatStartWithTheFramePrefix)
{
    EXPECT_EQ(countFrameEntries(QString()), 0);
    EXPECT_EQ(countFrameEntries(QStringLiteral("flowfield_frame_00001.png,1\n  flowfield_frame_00002.png,2\n"
                                               "\nFlowfield_frame_00003.png,3\nflowfield_frame_00004.png,4")),
              2);
}

TEST(VerificationSelftestMode, RunsEveryRowAndPasses)
{
    const test::CapturedRun run = test::captureStdout([] { return runFlowfieldVerificationSelftestMode(CliContext{}); });
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), QStringLiteral("[flowfield-verification-selftest] (canonical compressible-flow cases)"));
    EXPECT_EQ(lines.filter(QStringLiteral("  [PASS] ")).size(), 34) << run.output.toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("SKIP")).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("[FAIL]")).isEmpty()) << run.output.toStdString();
    EXPECT_EQ(lines.back(), QStringLiteral("RESULT: PASS"));
}

}  // namespace
}  // namespace thlm
