#include "flight/dispersion_draws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

TEST(DispersionDraws, SplitMix64FromStateOneAndItsUniformNumbers)
{
    // The published first output of SplitMix64 seeded with 1.
    EXPECT_EQ(splitMix64Output(1), 0x910a2dec89025cc1ull);
    EXPECT_NEAR(unitFromBits(splitMix64Output(1)), 0.566561575172281, 1e-15);
    // The bottom of the 53-bit grid stays above 0, so ln u is finite.
    EXPECT_EQ(unitFromBits(0), 0x1.0p-54);
}

TEST(DispersionDraws, FlightZeroTakesThreeBoxMullerPairsInOrder)
{
    // Unit spreads (100 % for the scales) show the standard normal numbers themselves.
    DispersionSpreads s;
    s.windSpeedMS = 1;
    s.windDirectionDeg = 1;
    s.thrustPercent = 100;
    s.dragPercent = 100;
    s.massPercent = 100;
    s.railAngleDeg = 1;
    const std::vector<DispersionFlight> flights = drawDispersionFlights(s, 1.0, 2);
    ASSERT_EQ(flights.size(), 2u);
    const DispersionFlight& f = flights[0];
    EXPECT_NEAR(f.windSpeedChangeMS, -0.0282497, 5e-7);
    EXPECT_NEAR(f.windDirectionChangeDeg, -1.0656176, 5e-7);
    EXPECT_NEAR(f.thrustMultiplier - 1.0, -0.2279195, 5e-7);
    EXPECT_NEAR(f.dragMultiplier - 1.0, 0.0830942, 5e-7);
    EXPECT_NEAR(f.massChangeKg, 0.1030910, 5e-7);
    EXPECT_NEAR(f.railAngleChangeDeg, -1.2696620, 5e-7);
    // Flight 1 starts at the seventh output.
    const NormalPair seventh = boxMullerPair(splitMix64Output(7), splitMix64Output(8));
    EXPECT_EQ(flights[1].windSpeedChangeMS, seventh.cosine);
    EXPECT_EQ(flights[1].windDirectionChangeDeg, seventh.sine);
    // The outcome members wait at their defaults.
    EXPECT_FALSE(f.solved);
    EXPECT_EQ(f.apogeeM, 0.0);
}

TEST(DispersionDraws, ADrawDependsOnItsIndexAloneAndScalesWithItsSpread)
{
    DispersionSpreads s;
    s.thrustPercent = 5;
    s.massPercent = 2;
    const std::vector<DispersionFlight> few = drawDispersionFlights(s, 0.8, 3);
    const std::vector<DispersionFlight> many = drawDispersionFlights(s, 0.8, 2000);
    for (size_t i = 0; i < few.size(); ++i) {
        EXPECT_EQ(few[i].thrustMultiplier, many[i].thrustMultiplier);
        EXPECT_EQ(few[i].massChangeKg, many[i].massChangeKg);
    }
    // The mass change is a share of the lift-off mass.
    const std::vector<DispersionFlight> heavier = drawDispersionFlights(s, 1.6, 3);
    EXPECT_DOUBLE_EQ(heavier[2].massChangeKg, 2.0 * few[2].massChangeKg);
}

TEST(DispersionDraws, OnlyTheDragSpreadLeavesEveryOtherChangeNeutral)
{
    DispersionSpreads s;
    s.dragPercent = 5;
    s.thrustPercent = std::numeric_limits<double>::quiet_NaN();  // no spread either
    for (const DispersionFlight& f : drawDispersionFlights(s, 0.8, 2000)) {
        EXPECT_EQ(f.windSpeedChangeMS, 0.0);
        EXPECT_FALSE(std::signbit(f.windSpeedChangeMS));
        EXPECT_EQ(f.windDirectionChangeDeg, 0.0);
        EXPECT_EQ(f.thrustMultiplier, 1.0);
        EXPECT_EQ(f.massChangeKg, 0.0);
        EXPECT_EQ(f.railAngleChangeDeg, 0.0);
        EXPECT_NE(f.dragMultiplier, 1.0);
    }
}

TEST(DispersionDraws, TwoThousandDrawsFollowTheNormalDistribution)
{
    // Sample moments of 2000 draws against a standard normal: the mean within 4 standard errors
    // (4/√2000 ≈ 0.089), the variance within 4 of its standard errors (4·√(2/1999) ≈ 0.127),
    // the two members of one pair uncorrelated, and about 95.45 % within two sigma.
    DispersionSpreads s;
    s.windSpeedMS = 1;
    s.windDirectionDeg = 1;
    const std::vector<DispersionFlight> flights = drawDispersionFlights(s, 1.0, 2000);
    double sumA = 0, sumB = 0, sumAA = 0, sumBB = 0, sumAB = 0;
    int withinTwo = 0;
    for (const DispersionFlight& f : flights) {
        const double a = f.windSpeedChangeMS, b = f.windDirectionChangeDeg;
        sumA += a;
        sumB += b;
        sumAA += a * a;
        sumBB += b * b;
        sumAB += a * b;
        withinTwo += std::fabs(a) < 2.0;
    }
    const double n = double(flights.size());
    EXPECT_NEAR(sumA / n, 0.0, 0.089);
    EXPECT_NEAR(sumB / n, 0.0, 0.089);
    EXPECT_NEAR(sumAA / n, 1.0, 0.127);
    EXPECT_NEAR(sumBB / n, 1.0, 0.127);
    EXPECT_NEAR(sumAB / n, 0.0, 0.089);
    EXPECT_NEAR(withinTwo / n, 0.9545, 4 * std::sqrt(0.9545 * 0.0455 / n));
}

}  // namespace
}  // namespace thlm
