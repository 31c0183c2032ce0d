/*
 * Checks the apogee and landing statistics of a set of flights against scatters whose answers can
 * be worked out by hand. The tests fill the flights of a FlightDispersionResult, and
 * summariseDispersion writes the mean, spread and ellipse back into that same object, so it must
 * run before a statistic is read. Degenerate covariances go straight to landingEllipse, which
 * takes the variances without any flights. Positions are metres east and north of an origin, and
 * bearings run clockwise from north.
 */
#include "flight/dispersion_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace thlm {
namespace {

// The solved flag must be set here, as a default-constructed flight counts as not landed and would
// be left out of the sums.
DispersionFlight landed(double apogeeM, double eastM, double northM)
{
    DispersionFlight f;
    f.solved = true;
    f.apogeeM = apogeeM;
    f.landingDownrangeM = eastM;
    f.landingCrossrangeM = northM;
    return f;
}

// Four landings (±a, 0), (0, ±b) turned by phi counter-clockwise from east, about (cx, cy): their
// sample covariance (divisor 3) has the eigenvalues 2a²/3 and 2b²/3, the major axis along phi.
FlightDispersionResult crossScatter(double a, double b, double phiDeg, double cx, double cy)
{
    const double phi = phiDeg * std::numbers::pi / 180.0;
    const double c = std::cos(phi), s = std::sin(phi);
    FlightDispersionResult r;
    // Points in opposite pairs cancel, so the mean is (cx, cy) whatever the turn.
    for (const auto& [x, y] : {std::pair{a, 0.0}, {-a, 0.0}, {0.0, b}, {0.0, -b}})
        r.flights.push_back(landed(1000.0, cx + c * x - s * y, cy + s * x + c * y));
    return r;
}

TEST(DispersionStatistics, TurnedScatterGivesItsClosedFormAxesAndBearing)
{
    struct Case {
        double a, b, phiDeg, bearingDeg;
    };
    // A major axis at phi from east points at the bearing 90° − phi, folded into [0, 180).
    const Case cases[] = {
        {30, 10, 0, 90}, {30, 10, 30, 60}, {30, 10, 45, 45}, {30, 10, 60, 30},
        {30, 10, 90, 0}, {30, 10, 120, 150}, {30, 10, -45, 135}, {10, 30, 0, 0},
    };
    // The last case has b longer than a, so its major axis lies 90° on from phi: 90° from east,
    // hence bearing 0.
    for (const Case& k : cases) {
        FlightDispersionResult r = crossScatter(k.a, k.b, k.phiDeg, 120.0, -45.0);
        summariseDispersion(r);
        SCOPED_TRACE(k.phiDeg);
        ASSERT_TRUE(r.ok);
        EXPECT_NEAR(r.landingMeanEastM, 120.0, 1e-12);
        EXPECT_NEAR(r.landingMeanNorthM, -45.0, 1e-12);
        const double big = std::max(k.a, k.b), small = std::min(k.a, k.b);
        // For a = 30 the variance along the axis is 2·900/3 = 600 m², a deviation of 24.49 m and a
        // semi-axis of about 59.96 m.
        EXPECT_NEAR(r.ellipseMajorM, kEllipse95Factor * std::sqrt(2 * big * big / 3), 1e-9);
        EXPECT_NEAR(r.ellipseMinorM, kEllipse95Factor * std::sqrt(2 * small * small / 3), 1e-7);
        // The axis at phi = 90 sits on the fold: a bearing just under 180 would name nearly the
        // same line but fail here.
        EXPECT_NEAR(r.ellipseMajorBearingDeg, k.bearingDeg, 1e-9);
        EXPECT_GE(r.ellipseMajorBearingDeg, 0.0);
        EXPECT_LT(r.ellipseMajorBearingDeg, 180.0);
        // The trace is invariant under the turn.
        EXPECT_NEAR(r.landingVarianceEastM2 + r.landingVarianceNorthM2, 2 * (k.a * k.a + k.b * k.b) / 3, 1e-9);
    }
}

TEST(DispersionStatistics, TheFactorIsTheNinetyFivePercentPointInTwoDimensions)
{
    // For two independent standard normals the chance of lying beyond radius k is exp(−k²/2);
    // setting it to 0.05 gives k ≈ 2.4477.
    EXPECT_DOUBLE_EQ(kEllipse95Factor, std::sqrt(-2.0 * std::log(0.05)));
}

TEST(DispersionStatistics, DegenerateScattersTakeTheLargerVariancesAxis)
{
    struct Case {
        const char* name;
        double sxx, sxy, syy, bearingDeg, minorM;
    };
    // The circle and the single point have no axis of their own; the tie goes to east, bearing 90.
    const Case cases[] = {
        {"on the downrange axis", 4.0, 0.0, 0.0, 90.0, 0.0},
        {"on the crossrange axis", 0.0, 0.0, 4.0, 0.0, 0.0},
        {"a circle", 4.0, 0.0, 4.0, 90.0, 2 * kEllipse95Factor},
        {"a single point", 0.0, 0.0, 0.0, 90.0, 0.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const LandingEllipse e = landingEllipse(k.sxx, k.sxy, k.syy);
        EXPECT_EQ(e.majorBearingDeg, k.bearingDeg);
        EXPECT_NEAR(e.minorM, k.minorM, 1e-12);
    }
}

TEST(DispersionStatistics, LandingsOnTheDownrangeAxis)
{
    FlightDispersionResult r;
    for (double east : {10.0, 20.0, 35.0, 55.0})
        r.flights.push_back(landed(500.0, east, 0.0));
    summariseDispersion(r);
    ASSERT_TRUE(r.ok);
    // Identical north values leave deviations of exactly zero, so these comparisons need no
    // tolerance.
    EXPECT_EQ(r.landingVarianceNorthM2, 0.0);
    EXPECT_EQ(r.landingCovarianceM2, 0.0);
    EXPECT_EQ(r.ellipseMinorM, 0.0);
    EXPECT_EQ(r.ellipseMajorBearingDeg, 90.0);
    // Measured from the origin, not from the mean landing at 30 m east.
    EXPECT_EQ(r.farthestLandingM, 55.0);
    EXPECT_EQ(r.apogeeStdM, 0.0);
}

TEST(DispersionStatistics, OnlySolvedFlightsCountWithSampleDivisors)
{
    FlightDispersionResult r;
    r.flights = {landed(100, 3, 4), landed(200, 0, 0), landed(300, 0, 0), DispersionFlight{}};
    // Counted by mistake, this height would upset the mean, the deviation and the maximum at once.
    r.flights.back().apogeeM = 1e6;  // not solved: left out
    summariseDispersion(r);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.solvedCount, 3);
    EXPECT_EQ(r.apogeeMeanM, 200.0);
    EXPECT_EQ(r.apogeeStdM, 100.0);  // √((100² + 0 + 100²) / 2)
    EXPECT_EQ(r.apogeeMinM, 100.0);
    EXPECT_EQ(r.apogeeMaxM, 300.0);
    EXPECT_EQ(r.farthestLandingM, 5.0);
    EXPECT_DOUBLE_EQ(r.landingVarianceEastM2, (4.0 + 1.0 + 1.0) / 2.0);  // east mean 1
}

TEST(DispersionStatistics, FewerThanTwoLandedKeepsWhatTheFirstPassFound)
{
    FlightDispersionResult one;
    one.flights = {DispersionFlight{}, landed(250, 6, 8), DispersionFlight{}};
    summariseDispersion(one);
    EXPECT_FALSE(one.ok);
    EXPECT_EQ(one.error, QStringLiteral("Fewer than two of the flights landed."));
    // Count, extremes and farthest landing are filled in even though the summary fails, while the
    // mean stays 0 instead of 250.
    EXPECT_EQ(one.solvedCount, 1);
    EXPECT_EQ(one.apogeeMinM, 250.0);
    EXPECT_EQ(one.apogeeMaxM, 250.0);
    EXPECT_EQ(one.farthestLandingM, 10.0);
    EXPECT_EQ(one.apogeeMeanM, 0.0);

    FlightDispersionResult none;
    none.flights.resize(5);
    summariseDispersion(none);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.solvedCount, 0);
    // With no landing the extremes keep the infinities that any real height would replace, so ok
    // must be checked before they are used.
    EXPECT_EQ(none.apogeeMinM, std::numeric_limits<double>::infinity());
    EXPECT_EQ(none.apogeeMaxM, -std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace thlm
