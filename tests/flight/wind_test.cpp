// The wind at a height: components, quadrant bearings, layers and the surface below them.
#include "flight/wind.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace thlm;

namespace {

// Speeds are in m/s and bearings in degrees the wind blows from. A layer is written as height,
// speed, bearing, so {1000, 10, 90} is 10 m/s from the east at 1000 m.
FlightInputs windOf(double surfaceSpeed, double surfaceBearing, QList<WindAloftLayer> layers = {})
{
    FlightInputs in;
    in.windSpeedMS = surfaceSpeed;
    in.windDirectionDeg = surfaceBearing;
    in.windAloft = layers;
    return in;
}

// A NaN bearing marks a layer that has none of its own.
constexpr double kNoDirection = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(Wind, VectorsAtHeights)
{
    struct Case {
        const char* name;
        FlightInputs inputs;
        double height;
        double east;
        double north;
    };
    // Interpolation works on components: calm ground and -10 m/s east at 1000 m give -5 at 500 m.
    // Without its own bearing a layer keeps 270, so 5 and 15 m/s average to 10.
    const Case cases[] = {
        {"surface wind from the west, on the ground", windOf(5, 270), 0.0, 5.0, 0.0},
        {"surface wind from the west, high up", windOf(5, 270), 3000.0, 5.0, 0.0},
        {"from the north blows south", windOf(4, 0), 100.0, -0.0, -4.0},
        {"360 is 0", windOf(4, 360), 100.0, -0.0, -4.0},
        {"-90 is 270", windOf(4, -90), 100.0, 4.0, 0.0},
        {"half way to a layer from the east", windOf(0, 270, {{1000, 10, 90}}), 500.0, -5.0, 0.0},
        {"above the highest layer", windOf(0, 270, {{1000, 10, 90}}), 2000.0, -10.0, 0.0},
        {"a layer without a direction takes the surface's", windOf(5, 270, {{1000, 15, kNoDirection}}), 500.0, 10.0,
         0.0},
        {"a negative speed blows the other way", windOf(0, 270, {{1000, -10, 90}}), 1000.0, 10.0, 0.0},
        {"below ground the surface wind, layers or not", windOf(5, 270, {{1000, 10, 90}}), -50.0, 5.0, 0.0},
        {"NaN height is the surface wind", windOf(5, 270, {{1000, 10, 90}}), std::nan(""), 5.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindVector w = windVectorAt(c.inputs, c.height);
        EXPECT_EQ(w.eastMS, c.east);
        EXPECT_EQ(w.northMS, c.north);
        // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign of the east component needs its own
        // check.
        EXPECT_EQ(std::signbit(w.eastMS), std::signbit(c.east));
        // The prepared profile has to give exactly the same numbers as the raw inputs, hence no
        // tolerance.
        const WindVector p = windVectorAt(windProfileOf(c.inputs), c.height);
        EXPECT_EQ(p.eastMS, w.eastMS);
        EXPECT_EQ(p.northMS, w.northMS);
    }
}

TEST(Wind, OffQuadrantBearingAndTwoLayers)
{
    // 10 m/s from 30°: towards 210°, so east -5 and north -5·√3.
    const WindVector w = windVectorAt(windOf(10, 30), 0.0);
    EXPECT_NEAR(w.eastMS, -5.0, 1e-12);
    EXPECT_NEAR(w.northMS, -5.0 * std::sqrt(3.0), 1e-12);
    // Between two layers the components are linear in height.
    const FlightInputs in = windOf(0, 270, {{300, 9, 270}, {1200, 18, 270}});
    // 750 m is midway between the layers, (9 + 18) / 2 = 13.5; 150 m is midway between the calm
    // ground and 9 m/s, which gives 4.5.
    EXPECT_DOUBLE_EQ(windVectorAt(in, 750).eastMS, 13.5);
    EXPECT_DOUBLE_EQ(windVectorAt(in, 150).eastMS, 4.5);
}

TEST(Wind, GivenOnlyByANonZeroSpeed)
{
    // Bearings alone do not count as wind, and a negative speed does, as the -1 in the second
    // layer of the next check shows.
    EXPECT_FALSE(windGiven(windOf(0, 123, {{100, 0, 45}, {200, 0, 90}})));
    EXPECT_TRUE(windGiven(windOf(0, 270, {{100, 0, 45}, {200, -1, 90}})));
    EXPECT_TRUE(windGiven(windOf(0.5, 270)));
}
