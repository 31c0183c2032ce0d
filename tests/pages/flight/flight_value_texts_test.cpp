// Value texts of the Flight pages in both unit systems, against hand-worked conversions.
#include "flight/pictures/flight_value_texts.h"

#include "project/flight_inputs.h"
#include "project/units.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(FlightValueTexts, LengthsHeightsAndMarginsInBothSystems)
{
    struct Case {
        EngineeringUnitSystem system;
        QString (*format)(double);
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {EngineeringUnitSystem::Si, lengthText, 0.1234, "123.4 mm"},
        // 1 in is 25.4 mm exactly.
        {EngineeringUnitSystem::UsCustomary, lengthText, 0.0254, "1.000 in"},
        {EngineeringUnitSystem::Si, markerStationText, 0.6126, "613 mm"},
        {EngineeringUnitSystem::UsCustomary, markerStationText, 0.5, "19.69 in"},
        {EngineeringUnitSystem::Si, heightText, 424.26406871, "424.3 m"},
        // 1 ft is 0.3048 m exactly.
        {EngineeringUnitSystem::UsCustomary, heightText, 304.8, "1000.0 ft"},
        {EngineeringUnitSystem::Si, calibreText, 1.5, "1.50 cal"},
        {EngineeringUnitSystem::Si, calibreText, 2.0, "2.00 cal"},
        {EngineeringUnitSystem::Si, calibreText, -0.126, "-0.13 cal"},
        {EngineeringUnitSystem::Si, heightText, kNaN, "--"},
        {EngineeringUnitSystem::UsCustomary, lengthText, kInf, "--"},
        {EngineeringUnitSystem::Si, calibreText, -kInf, "--"},
    };
    for (const Case& c : cases) {
        UnitSystemScope units(c.system);
        EXPECT_EQ(c.format(c.value), QString::fromUtf8(c.expected)) << c.value;
    }
}

TEST(FlightValueTexts, DistanceAndBearingFromThePad)
{
    UnitSystemScope units(EngineeringUnitSystem::Si);
    FlightInputs calm;
    calm.windSpeedMS = 0.0;
    FlightInputs westerly;  // wind from 270°, so it blows toward the east
    westerly.windSpeedMS = 4.0;
    westerly.windDirectionDeg = 270.0;
    struct Case {
        const FlightInputs* inputs;
        double east;
        double north;
        const char* expected;
    };
    const Case cases[] = {
        // √(300² + 300²) = 424.26 m, south-east.
        {&calm, 300.0, -300.0, "424.3 m toward 135°"},
        {&calm, 100.0, 0.0, "100.0 m toward 090°"},
        // atan2(-0.2, 100) is 359.885°, which rounds to 360 and wraps.
        {&calm, -0.2, 100.0, "100.0 m toward 000°"},
        {&calm, 0.0, -50.0, "50.0 m toward 180°"},
        {&calm, 0.03, 0.03, "0.0 m"},
        {&westerly, 100.0, 0.0, "100.0 m toward 090° (downwind)"},
        {&westerly, -100.0, 0.0, "100.0 m toward 270° (upwind)"},
        {&westerly, 0.0, 100.0, "100.0 m toward 000°"},
        // 4° off the wind line is still downwind; 6° is not.
        {&westerly, 100.0 * std::sin(94.0 * M_PI / 180.0), 100.0 * std::cos(94.0 * M_PI / 180.0),
         "100.0 m toward 094° (downwind)"},
        {&westerly, 100.0 * std::sin(96.0 * M_PI / 180.0), 100.0 * std::cos(96.0 * M_PI / 180.0),
         "100.0 m toward 096°"},
        {&calm, kNaN, 10.0, "--"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(padDistanceText(*c.inputs, c.east, c.north), QString::fromUtf8(c.expected)) << c.east << ", " << c.north;

    UnitSystemScope us(EngineeringUnitSystem::UsCustomary);
    EXPECT_EQ(padDistanceText(calm, 304.8, 0.0), QString::fromUtf8("1000.0 ft toward 090°"));
}

TEST(FlightValueTexts, EllipseAxisBearings)
{
    const std::pair<double, const char*> cases[] = {
        {30.4, "030°–210°"}, {179.6, "000°–180°"}, {0.0, "000°–180°"}, {90.5, "091°–271°"}, {-45.0, "135°–315°"},
    };
    for (const auto& [bearing, expected] : cases)
        EXPECT_EQ(ellipseAxisText(bearing), QString::fromUtf8(expected)) << bearing;
    EXPECT_EQ(compassDegreesText(359.6), QStringLiteral("000"));
    EXPECT_EQ(compassDegreesText(45.0), QStringLiteral("045"));
}

TEST(FlightValueTexts, MachChartLimit)
{
    const std::pair<double, double> cases[] = {
        {0.5, 1.2}, {0.0, 1.2}, {0.96, 1.2}, {1.3, 1.7}, {2.0, 2.5}, {kNaN, 1.2},
    };
    for (const auto& [maxMach, limit] : cases)
        EXPECT_NEAR(flightMachChartLimit(maxMach), limit, 1e-12) << maxMach;
}

TEST(FlightValueTexts, LoadsChartUnits)
{
    {
        UnitSystemScope units(EngineeringUnitSystem::UsCustomary);
        const LoadsChartUnits u = loadsChartUnits();
        EXPECT_NEAR(0.5 * u.stationScale, 19.685, 5e-4);  // 0.5 m / 0.0254 m
        EXPECT_NEAR(100.0 * u.forceScale, 22.48, 5e-3);   // 1 lbf = 4.4482216 N
        EXPECT_NEAR(10.0 * u.momentScale, 7.3756, 5e-5);  // 1 lbf·ft = 1.3558179 N·m
        EXPECT_EQ(u.stationUnit, QStringLiteral("in"));
        EXPECT_EQ(u.momentUnit, QString::fromUtf8("lbf·ft"));
    }
    UnitSystemScope units(EngineeringUnitSystem::Si);
    const LoadsChartUnits u = loadsChartUnits();
    EXPECT_DOUBLE_EQ(0.5 * u.stationScale, 500.0);
    EXPECT_DOUBLE_EQ(u.forceScale, 1.0);
    EXPECT_DOUBLE_EQ(u.momentScale, 1.0);
}

}  // namespace
}  // namespace thlm
