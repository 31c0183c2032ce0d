/*
 * Samples the flowfield colormaps at chosen values and compares the packed colours, then checks
 * the names, the diverging flags and the stop tables behind them. Enum values outside the
 * catalogue are cast in on purpose, because the lookups must answer for them too. The table test
 * matters to the sampling tests: interpolation relies on stops that run from 0 to 1 in rising
 * order.
 */
#include "flowfield/mesh/flowfield_colormaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// One sample and its expected colour, packed as 0xRRGGBB. The colormap is a plain int so that
// values outside the enum can be listed.
struct ColourCase {
    int colormap;
    double value;
    bool reversed;
    int rgb;
};

// Closed forms from the stop tables: halves round away from zero, NaN gives the last stop.
TEST(FlowfieldColormaps, SampleMatchesStopTables)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Values beyond the range clamp: -3 gives the first stop and 7 the last. Reversing swaps the
    // ends for 0.0 but leaves NaN on the same colour. Colormap 12 at 0 gives the colour of
    // colormap 5.
    const ColourCase cases[] = {
        {0, 0.0, false, 0x30123b},   {0, 0.0, true, 0x7a0403},  {0, 0.1, false, 0x395e9b},
        {0, -3.0, false, 0x30123b},  {0, 7.0, false, 0x7a0403}, {0, nan, false, 0x7a0403},
        {0, nan, true, 0x7a0403},    {4, 0.5, false, 0x868686}, {5, 0.0, false, 0xdeebf7},
        {12, 0.0, false, 0xdeebf7},  {-1, 1.0, false, 0x08519c}, {3, 0.5, false, 0xdddddd},
        {2, 0.125, false, 0x0080ff}, {6, 1.0, false, 0xfff6c8},
    };
    for (const ColourCase& c : cases)
        EXPECT_EQ(flowfieldColormapSampleRgb(static_cast<FlowfieldColormap>(c.colormap), c.value, c.reversed), c.rgb)
            << "colormap " << c.colormap << " at " << c.value << (c.reversed ? " reversed" : "");
}

TEST(FlowfieldColormaps, NamesAndDivergingFlags)
{
    EXPECT_EQ(flowfieldColormapName(FlowfieldColormap::Rs25Plume), QStringLiteral("RS-25 Plume (presentation)"));
    EXPECT_EQ(flowfieldColormapName(static_cast<FlowfieldColormap>(12)), QStringLiteral("Turbo (high-contrast)"));
    EXPECT_EQ(flowfieldColormapName(static_cast<FlowfieldColormap>(-1)), QStringLiteral("Turbo (high-contrast)"));
    // The range runs past the catalogue on both sides, so the fallback must report as not
    // diverging.
    for (int k = -1; k <= 12; ++k)
        EXPECT_EQ(flowfieldColormapIsDiverging(static_cast<FlowfieldColormap>(k)), k == 3 || k == 9) << k;
}

TEST(FlowfieldColormaps, TablesAreWellFormed)
{
    for (int k = 0; k < kFlowfieldColormapCount; ++k) {
        int count = 0;
        const FlowfieldColorStop* stops = flowfieldColormapStops(static_cast<FlowfieldColormap>(k), count);
        // Asserted before the table is indexed, since stops[count - 1] needs a positive count.
        ASSERT_GE(count, 2) << k;
        ASSERT_LE(count, 6) << k;
        EXPECT_EQ(stops[0].position, 0.0) << k;
        EXPECT_EQ(stops[count - 1].position, 1.0) << k;
        // Two equal positions would leave an interval of zero width to interpolate over.
        for (int s = 1; s < count; ++s)
            EXPECT_LT(stops[s - 1].position, stops[s].position) << k;
        // Every sample is a valid opaque colour.
        for (int i = 0; i <= 100; ++i) {
            const QColor c = flowfieldColormapColor(static_cast<FlowfieldColormap>(k), false, i / 100.0);
            EXPECT_TRUE(c.isValid());
            EXPECT_EQ(c.alpha(), 255);
        }
    }
}

// With one stop there is no interval to interpolate in, so any value has to return that stop's
// colour.
TEST(FlowfieldColormaps, SingleStopGivesItsColour)
{
    const FlowfieldColorStop one[] = {{0.0, 10, 20, 30}};
    EXPECT_EQ(sampleColormapStops(one, 1, 0.7), QColor(10, 20, 30));
}

}  // namespace
}  // namespace thlm
