/*
 * Checks the geometry, labels and colours of the report's bar and point charts without reading a
 * whole report. Bars and ticks come from plain functions, so most tests compare pixel heights and
 * texts directly, and a few render the image and look at its size or at single pixels. A value's
 * height is its share of the scale, and the scale comes from the largest finite value, with a
 * lower bound for tiny ones. Non-finite input must neither spoil that scale nor stop the drawing.
 */
#include "export/reports/engine_report_charts.h"
#include "project/mass_budget_result.h"
#include "project/solve_result.h"
#include "tests/export/reports/report_test_support.h"

#include <QImage>

#include <gtest/gtest.h>

#include <limits>

namespace thlm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(MassBudgetChart, ScaleHasAFloorAndTicksFollowIt)
{
    MassBudgetResult small;
    small.valid = true;
    small.oxidizer_mass_kg = 0.05;
    // A largest mass of 0.05 kg would give a top tick of 0.05, but the scale does not go below
    // 0.10, which is why the bar fills only half of the plot.
    const QList<QString> smallTicks = massBudgetChartTicks(small);
    ASSERT_EQ(smallTicks.size(), 5);
    EXPECT_EQ(smallTicks.last(), QStringLiteral("0.10"));
    const std::vector<ReportChartBar> bars = massBudgetChartBars(small);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].height, 245);  // half the 490 px plot height
    EXPECT_EQ(bars[0].valueText, QStringLiteral("0.05 kg"));

    MassBudgetResult two;
    two.engine_mass_kg = 2.0;
    two.fuel_mass_kg = 1e-7;  // at or below 1e-6 kg: no bar
    EXPECT_EQ(massBudgetChartTicks(two),
              (QList<QString>{QStringLiteral("0.00"), QStringLiteral("0.50"), QStringLiteral("1.00"), QStringLiteral("1.50"),
                              QStringLiteral("2.00")}));
    EXPECT_EQ(massBudgetChartBars(two).size(), 1u);
    // A budget without masses gives neither bars nor ticks, so callers must expect empty lists.
    EXPECT_TRUE(massBudgetChartBars(MassBudgetResult{}).empty());
    EXPECT_TRUE(massBudgetChartTicks(MassBudgetResult{}).isEmpty());
}

// A value that is not finite draws no bar, shows "--" and leaves the scale to the others.
TEST(MassBudgetChart, NonFiniteValuesDrawNoBar)
{
    MassBudgetResult budget;
    budget.oxidizer_mass_kg = kInf;
    budget.fuel_mass_kg = kNaN;
    budget.engine_mass_kg = 4.0;
    const std::vector<ReportChartBar> bars = massBudgetChartBars(budget);
    // Unlike a mass that is too small, a non-finite one keeps its place, so the order stays
    // oxidizer, fuel, engine.
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].height, 0);
    EXPECT_EQ(bars[0].valueText, QStringLiteral("--"));
    EXPECT_EQ(bars[1].height, 0);
    EXPECT_EQ(bars[2].height, 490);
    EXPECT_EQ(massBudgetChartTicks(budget).last(), QStringLiteral("4.00"));
    const QImage image = renderMassBudgetChart(budget);
    EXPECT_EQ(image.size(), QSize(1400, 760));
}

// The budget's masses are kilograms whatever the unit system: the bars, their values and the
// ticks of 2 kg of engine and 1 lb (0.45359237 kg) of fuel read the same in SI and US customary.
TEST(MassBudgetChart, KilogramsInEitherUnitSystem)
{
    for (const bool si : {true, false}) {
        SCOPED_TRACE(si ? "SI" : "US customary");
        // The scope needs a name: it then lasts to the end of the loop pass, whereas an unnamed
        // temporary would end at once.
        test::UnitSystemScope units(si);
        MassBudgetResult budget;
        budget.engine_mass_kg = 2.0;
        budget.fuel_mass_kg = 0.45359237;
        const std::vector<ReportChartBar> bars = massBudgetChartBars(budget);
        ASSERT_EQ(bars.size(), 2u);
        EXPECT_EQ(bars[0].valueText, QStringLiteral("0.45 kg"));
        EXPECT_EQ(bars[1].valueText, QStringLiteral("2.00 kg"));
        EXPECT_EQ(massBudgetChartTicks(budget).last(), QStringLiteral("2.00"));
        EXPECT_EQ(bars[1].height, 490);
        // The height is cut down to whole pixels, not rounded: 0.2268 × 490 = 111.1 gives 111.
        EXPECT_EQ(bars[0].height, int(0.45359237 / 2.0 * 490.0));
    }
}

TEST(StreamComparisonChart, TwoInjectorStreams)
{
    const QColor colour(0x11, 0x11, 0x11);
    const std::vector<ReportChartBar> bars =
        streamComparisonChartBars({QStringLiteral("Oxidizer"), QStringLiteral("Fuel")}, {12.3, 5.0}, colour);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].left, 120);
    // The plot runs from x = 120 to 1240. Two bars with a 90 px gap get (1120 − 90) / 2 = 515 px
    // each, so the second starts at 120 + 515 + 90 = 725.
    EXPECT_EQ(bars[1].left, 725);
    EXPECT_EQ(bars[0].width, 515);
    EXPECT_EQ(bars[0].valueText, QStringLiteral("12.3"));
    EXPECT_EQ(bars[1].valueText, QStringLiteral("5.0"));
    EXPECT_EQ(bars[0].height, 500);
    EXPECT_EQ(bars[1].height, 203);  // 5.0 / 12.3 × 500 = 203.25

    const std::vector<ReportChartBar> zero = streamComparisonChartBars({}, {0.0, 0.0}, colour);
    EXPECT_EQ(zero[0].height, 0);
    EXPECT_EQ(zero[0].valueText, QStringLiteral("0.00"));
    // With nothing above zero the scale falls back to 1, which avoids dividing by zero.
    EXPECT_EQ(streamComparisonChartTicks({0.0, 0.0}).last(), QStringLiteral("1.00"));

    // Three values without any labels: the label list may be shorter than the values.
    const std::vector<ReportChartBar> bad = streamComparisonChartBars({}, {kNaN, 2.0, -kInf}, colour);
    EXPECT_EQ(bad[0].height, 0);
    EXPECT_EQ(bad[0].valueText, QStringLiteral("--"));
    EXPECT_EQ(bad[1].height, 500);
    EXPECT_EQ(bad[2].height, 0);

    // The drawn bars stand where the geometry says, in the chart colour.
    const QImage image = renderStreamComparisonChart(QStringLiteral("Flow"), {QStringLiteral("Oxidizer"), QStringLiteral("Fuel")},
                                                     {12.3, 5.0}, QStringLiteral("g/s per hole"), colour);
    // x = 377 and 982 are the middles of the two bars. The second is only 203 px high, so it
    // covers y = 500 but leaves y = 300 white.
    EXPECT_EQ(image.pixelColor(377, 400), colour);
    EXPECT_EQ(image.pixelColor(982, 500), colour);
    EXPECT_EQ(image.pixelColor(982, 300), QColor(Qt::white));
}

TEST(ThermalZoneChart, PointsSpreadOverThePlot)
{
    EXPECT_DOUBLE_EQ(thermalZonePointX(0, 3), 120.0);
    EXPECT_DOUBLE_EQ(thermalZonePointX(1, 3), 680.0);
    EXPECT_DOUBLE_EQ(thermalZonePointX(2, 3), 1240.0);
    // A single point has no spacing to share out (count − 1 is zero), so it stands at the left
    // edge.
    EXPECT_DOUBLE_EQ(thermalZonePointX(0, 1), 120.0);

    EngineSolveResult result;
    result.thermal.chamberZone.heatFluxWM2 = kNaN;
    // Finite but enormous, so it passes a finiteness test and still has to be drawn beside NaN and
    // infinity.
    result.thermal.throatZone.heatFluxWM2 = -1e300;
    result.thermal.nozzleZone.heatFluxWM2 = kInf;
    const QImage image = renderThermalZoneChart(result, QStringLiteral("Heat"), thermalZoneHeatFluxMW,
                                                QStringLiteral("MW"), QColor(0x00, 0x6A, 0xD0));
    EXPECT_EQ(image.size(), QSize(1400, 760));
}

}  // namespace
}  // namespace thlm
