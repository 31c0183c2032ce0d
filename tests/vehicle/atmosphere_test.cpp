/*
 * Compares the atmosphere model with the 1976 standard's table, then checks its joints, its two
 * ends, and gravity and conductivity. The table is laid out in geopotential kilometres while
 * standardAtmosphere takes geometric metres, so layer heights pass through geometric() first.
 */
#include "vehicle/atmosphere.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace thlm;

namespace {

constexpr double kR0 = 6356766.0;

// Geometric altitude of a geopotential one.
double geometric(double hKm)
{
    const double h = hKm * 1000.0;
    // Inverts h = R z / (R + z). A geopotential 11 km becomes about 11019 m, and 84.852 km about
    // 85999.95 m, just under the 86 km top, so the last table row still lies inside the model.
    return kR0 * h / (kR0 - h);
}

void expectRelative(double actual, double expected, double tolerance)
{
    // Pressure falls from 101325 Pa to 0.37 Pa over the table, so one absolute tolerance could not
    // suit every row.
    EXPECT_NEAR(actual, expected, std::abs(expected) * tolerance);
}

}  // namespace

TEST(StandardAtmosphere, MatchesThePublishedTableAtTheLayerBases)
{
    struct Row {
        double hKm, temperatureK, pressurePa, densityKgM3;
    };
    // US Standard Atmosphere 1976, Table I.
    const Row rows[] = {
        {0, 288.15, 101325, 1.2250},          {11, 216.65, 22632.1, 0.36392},
        {20, 216.65, 5474.89, 0.088035},      {32, 228.65, 868.019, 0.013225},
        {47, 270.65, 110.906, 0.0014275},     {51, 270.65, 66.9389, 8.6160e-4},
        {71, 214.65, 3.95642, 6.4211e-5},     {84.852, 186.946, 0.37338, 6.958e-6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hKm);
        const AtmosphereState s = standardAtmosphere(geometric(r.hKm));
        expectRelative(s.temperatureK, r.temperatureK, 1e-5);
        expectRelative(s.pressurePa, r.pressurePa, 1e-5);
        expectRelative(s.densityKgM3, r.densityKgM3, 1e-4);  // the table's density has 5 digits
        EXPECT_FALSE(s.aboveModelTop);
    }
    EXPECT_NEAR(standardAtmosphere(0).speedOfSoundMS, 340.294, 1e-3);
    EXPECT_NEAR(standardAtmosphere(0).viscosityPaS, 1.7894e-5, 1e-8);
}

TEST(StandardAtmosphere, IsContinuousAcrossEveryLayerBase)
{
    for (double hKm : {11.0, 20.0, 32.0, 47.0, 51.0, 71.0}) {
        SCOPED_TRACE(hKm);
        // Pressure really changes by about 3e-10 of itself across these 2 micrometres, which
        // leaves room under the 1e-9 limit while a mismatch between layers would show.
        const AtmosphereState below = standardAtmosphere(geometric(hKm) - 1e-6);
        const AtmosphereState above = standardAtmosphere(geometric(hKm) + 1e-6);
        expectRelative(below.pressurePa, above.pressurePa, 1e-9);
        expectRelative(below.temperatureK, above.temperatureK, 1e-9);
    }
}

TEST(StandardAtmosphere, BelowSeaLevelContinuesAndAboveTheTopIsEmpty)
{
    const AtmosphereState low = standardAtmosphere(-500.0);
    EXPECT_GT(low.temperatureK, 288.15);
    EXPECT_GT(low.densityKgM3, 1.225);

    // The top itself, 86000 m, already counts as above the model. Pressure and density drop to
    // zero there, but temperature holds its last value, so the speed of sound stays near 274 m/s
    // instead of becoming zero.
    for (double z : {86000.0, 120000.0, 1e7}) {
        const AtmosphereState top = standardAtmosphere(z);
        EXPECT_TRUE(top.aboveModelTop);
        EXPECT_EQ(top.pressurePa, 0.0);
        EXPECT_EQ(top.densityKgM3, 0.0);
        EXPECT_EQ(top.temperatureK, 186.946);
        EXPECT_NEAR(top.speedOfSoundMS, std::sqrt(401.87430086589046 * 186.946), 1e-9);
        EXPECT_NEAR(top.viscosityPaS, airViscosityPaS(186.946), 1e-18);
    }
    EXPECT_FALSE(standardAtmosphere(85999.0).aboveModelTop);
}

TEST(StandardAtmosphere, GravityAndConductivity)
{
    EXPECT_EQ(gravityAt(0.0), 9.80665);
    // One Earth radius up doubles the distance from the centre, so inverse-square gravity falls to
    // a quarter.
    EXPECT_NEAR(gravityAt(kR0), 9.80665 / 4.0, 1e-12);
    // Air at 300 K conducts about 0.0263 W/(m K).
    EXPECT_NEAR(airConductivityWmK(300.0), 0.0263, 3e-4);
}
