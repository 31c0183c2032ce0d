// Number and text rules of the reports, checked against values worked out by hand.
#include "export/reports/engine_report_sections.h"
#include "export/reports/motor_flight_pages.h"
#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/ambient_study.h"
#include "export/reports/motor_report_formats.h"
#include "export/reports/report_number_text.h"
#include "export/reports/thermal_zone_selectors.h"
#include "project/liquid_result_blocks.h"
#include "tests/export/reports/report_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace thlm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ReportNumberText, ThrustSwitchesToKilonewtonsFromOneThousandNewtons)
{
    // The unit follows the value before rounding: 999.6 is below 1000 and stays in newtons,
    // although it prints as 1000.
    EXPECT_EQ(reportThrustText(999.6), QStringLiteral("1000 N"));
    EXPECT_EQ(reportThrustText(1000.0), QStringLiteral("1.00 kN"));
    // The switch goes by magnitude, so a negative thrust changes unit as well.
    EXPECT_EQ(reportThrustText(-1500.0), QStringLiteral("-1.50 kN"));
    EXPECT_EQ(reportThrustText(0.4), QStringLiteral("0 N"));
    EXPECT_EQ(reportThrustText(kNaN), QStringLiteral("-- N"));
}

TEST(ReportNumberText, FixedExponentAndGeneralForms)
{
    EXPECT_EQ(reportFixed(1.23456, 3), QStringLiteral("1.235"));
    // A value that rounds to zero loses its minus sign, and so does negative zero on the next
    // line.
    EXPECT_EQ(reportFixed(-0.001, 2), QStringLiteral("0.00"));
    EXPECT_EQ(reportFixed(-0.0, 1), QStringLiteral("0.0"));
    EXPECT_EQ(reportFixed(12345678.9, 1), QStringLiteral("12345678.9"));  // no digit grouping
    EXPECT_EQ(reportExponent(123400.0, 4), QStringLiteral("1.2340e+05"));
    // The 2 counts significant digits here; two decimals would give 0.01.
    EXPECT_EQ(reportGeneral(0.012345, 2), QStringLiteral("0.012"));
    EXPECT_EQ(reportPercent(0.965), QStringLiteral("96.5 %"));
    for (double bad : {kNaN, kInf, -kInf}) {
        EXPECT_EQ(reportFixed(bad, 2), QStringLiteral("--"));
        EXPECT_EQ(reportExponent(bad, 2), QStringLiteral("--"));
        EXPECT_EQ(reportNumberOrNotAvailable(bad, 3), QStringLiteral("Not available"));
    }
    EXPECT_EQ(reportNumberOrNotAvailable(0.123456, 3), QStringLiteral("0.123"));
}

TEST(MotorReportFormats, QuantitiesInBothUnitSystems)
{
    {
        // Each unit system gets its own block, so the first scope has restored the old setting
        // before the second one sets its own.
        test::UnitSystemScope si(true);
        EXPECT_EQ(formatImpulse(1234.56), QStringLiteral("1234.6 N·s"));
        EXPECT_EQ(formatReportMass(1.5), QStringLiteral("1.5000 kg"));
        EXPECT_EQ(formatBurnRate(0.0071), QStringLiteral("7.100 mm/s"));
        EXPECT_EQ(formatOxidizerFlux(350.04), QStringLiteral("350.0 kg/(m²·s)"));
        EXPECT_EQ(formatReportImpulse(10.0), formatImpulse(10.0));
    }
    {
        test::UnitSystemScope us(false);
        // 1234.56 N·s divided by 4.44822 N per lbf is 277.54, shown with one decimal.
        EXPECT_EQ(formatImpulse(1234.56), QStringLiteral("277.5 lbf·s"));
        EXPECT_EQ(formatReportMass(0.45359237), QStringLiteral("1.0000 lb"));
        // 0.0254 m/s is exactly one inch per second. Inches take four decimals where millimetres
        // take three.
        EXPECT_EQ(formatBurnRate(0.0254), QStringLiteral("1.0000 in/s"));
        // 1 lb/(in²·s) = 0.45359237 / 0.0254² kg/(m²·s)
        EXPECT_EQ(formatOxidizerFlux(0.45359237 / (0.0254 * 0.0254)), QStringLiteral("1.0000 lb/(in²·s)"));
        EXPECT_EQ(formatRegressionRate(0.0254), formatBurnRate(0.0254));
    }
}

TEST(MotorReportFormats, SignedMargin)
{
    // Zero carries a plus sign here, unlike the signed distances further down, where it has none.
    EXPECT_EQ(formatSignedMargin(0.0), QStringLiteral("+0.00"));
    EXPECT_EQ(formatSignedMargin(0.25), QStringLiteral("+0.25"));
    EXPECT_EQ(formatSignedMargin(-0.1), QStringLiteral("-0.10"));
    EXPECT_EQ(formatSignedMargin(kNaN), QStringLiteral("--"));
}

TEST(MotorReportFormats, AgainstTargetAndLimit)
{
    const QString v = QStringLiteral("V");
    const QString t = QStringLiteral("T");
    struct Case {
        bool limit;
        double value;
        double target;
        const char* expected;
    };
    // A limit speaks up only when exceeded: 112.5 against 100 is 12.5 % above, while a value equal
    // to the limit gets the plain form. A target always shows its signed deviation, so 98 against
    // 100 gives -2.0 %.
    const Case cases[] = {
        {true, 112.5, 100.0, "V, 12.5 % ABOVE the T limit"},
        {true, 100.0, 100.0, "V (limit T)"},
        {true, 90.0, 100.0, "V (limit T)"},
        {false, 98.0, 100.0, "V (target T, -2.0 %)"},
        {false, 100.0, 100.0, "V (target T, +0.0 %)"},
        {false, 105.0, 100.0, "V (target T, +5.0 %)"},
        // No target to measure against: the value alone, never a division by zero.
        {false, 5.0, 0.0, "V"},
        {true, 5.0, -1.0, "V"},
        {false, 5.0, kNaN, "V"},
        {true, 5.0, kInf, "V"},
        {true, kNaN, 100.0, "V (limit T)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatAgainstTarget(v, t, c.limit, c.value, c.target), QString::fromUtf8(c.expected))
            << c.value << " against " << c.target;
}

TEST(FlightReportTexts, GroundOffsetsAndBearings)
{
    // The offsets come east first, then north, in metres. Bearings run clockwise from north, so
    // 100 m due east is 090°.
    EXPECT_EQ(formatGroundOffset(true, 100.0, 0.0), QStringLiteral("100.0 m toward 090°"));
    // 0.04 m rounds to 0.0, and an offset shown as zero gets no bearing.
    EXPECT_EQ(formatGroundOffset(true, 0.0, 0.04), QStringLiteral("0.0 m"));
    EXPECT_EQ(formatGroundOffset(false, 0.0, 0.0), QStringLiteral("0.0 ft"));
    EXPECT_EQ(formatGroundOffset(true, 10.0, 10.0), QStringLiteral("14.1 m toward 045°"));
    // 30.48 m is 100 ft, and the negative north offset points to 180°.
    EXPECT_EQ(formatGroundOffset(false, 0.0, -30.48), QStringLiteral("100.0 ft toward 180°"));
    // West and north in equal parts is -45° from north, which must be brought into the 0 to 360
    // range as 315°.
    const QString northWest = formatGroundOffset(true, -5.0, 5.0);
    EXPECT_EQ(northWest, QStringLiteral("7.1 m toward 315°"));
    // The bearing is a hair under 360° and rounds up to it; it has to read 000°, not 360°.
    EXPECT_EQ(formatGroundOffset(true, -0.0001, 100.0), QStringLiteral("100.0 m toward 000°"));
    EXPECT_EQ(formatGroundOffset(true, kNaN, 1.0), QStringLiteral("--"));

    EXPECT_EQ(formatSignedDistance(true, 12.34), QStringLiteral("+12.3 m"));
    EXPECT_EQ(formatSignedDistance(true, -12.34), QStringLiteral("-12.3 m"));
    EXPECT_EQ(formatSignedDistance(true, 0.0), QStringLiteral("0.0 m"));

    // An axis has two ends 180° apart, with the smaller bearing written first. 179.6 rounds to
    // 180, which is the same axis as 000°, and 300 folds back to 120.
    EXPECT_EQ(formatLongAxisBearings(179.6), QStringLiteral("000°–180°"));
    EXPECT_EQ(formatLongAxisBearings(45.2), QStringLiteral("045°–225°"));
    EXPECT_EQ(formatLongAxisBearings(300.0), QStringLiteral("120°–300°"));
}

TEST(ThermalZoneSelectors, UnitsFollowTheUnitSystemAtEachCall)
{
    // The zone holds SI values and is not changed between the blocks; only the unit setting
    // differs. 300 K is 540 R (times 1.8), and the pressure drop is one psi in pascals.
    ThermalZone zone;
    zone.heatFluxWM2 = 2.5e6;
    zone.coolantOutTempK = 300.0;
    zone.hotWallTempK = 300.0;
    zone.pressureDropPa = 6894.757293168;
    {
        test::UnitSystemScope si(true);
        EXPECT_DOUBLE_EQ(thermalZoneHeatFluxMW(zone), 2.5);
        EXPECT_DOUBLE_EQ(thermalZoneCoolantOutletTemperature(zone), 300.0);
        EXPECT_DOUBLE_EQ(thermalZoneWallTemperature(zone), 300.0);
        EXPECT_DOUBLE_EQ(thermalZoneCoolantPressureDrop(zone), 6894.757293168e-6);
        EXPECT_EQ(thermalZoneChartSpecs()[1].axisTitle, QStringLiteral("Temperature (K)"));
        EXPECT_EQ(thermalZoneChartSpecs()[2].axisTitle, QStringLiteral("MPa"));
    }
    {
        test::UnitSystemScope us(false);
        // Heat flux stays in MW/m² under US units too, unlike the temperatures and the pressure
        // drop.
        EXPECT_DOUBLE_EQ(thermalZoneHeatFluxMW(zone), 2.5);
        EXPECT_DOUBLE_EQ(thermalZoneCoolantOutletTemperature(zone), 540.0);
        EXPECT_DOUBLE_EQ(thermalZoneWallTemperature(zone), 540.0);
        // Neighbouring doubles just above 1.0 lie about 2.2e-16 apart, so the tolerance leaves
        // room for only a few rounding steps.
        EXPECT_NEAR(thermalZoneCoolantPressureDrop(zone), 1.0, 1e-15);
        const std::vector<ThermalZoneChartSpec> specs = thermalZoneChartSpecs();
        // Stops the test before the indexing below could run past the end of a shorter list.
        ASSERT_EQ(specs.size(), 4u);
        EXPECT_EQ(specs[0].axisTitle, QStringLiteral("Heat flux (MW/m^2)"));
        EXPECT_EQ(specs[1].axisTitle, QStringLiteral("Temperature (R)"));
        EXPECT_EQ(specs[2].axisTitle, QStringLiteral("psi"));
        EXPECT_EQ(specs[3].title, QStringLiteral("Hot-Side Wall Temperature"));
    }
}

TEST(ReportNumberText, AltitudeStudyIspAndSeparationOnset)
{
    AmbientStudyRow row;
    row.ispAvailable = true;
    row.equivalentIspS = 312.4;
    EXPECT_EQ(reportAmbientIspText(row), QStringLiteral("312 s"));
    row.equivalentIspS = kInf;
    // The unit follows whatever text the number gives, so it also stands after "Not available".
    EXPECT_EQ(reportAmbientIspText(row), QStringLiteral("Not available s"));
    // The value is still infinite here, so the flag must decide before the number is looked at.
    row.ispAvailable = false;
    EXPECT_EQ(reportAmbientIspText(row), QStringLiteral("n/a"));
    // The argument is an ambient pressure in pascals: 50000 Pa lies at about 5.57 km in the
    // standard atmosphere. 101325 Pa is standard sea level, so no altitude is named for it.
    EXPECT_EQ(reportSeparationOnsetText(50000.0), QStringLiteral("flagged below ~5.6 km"));
    EXPECT_EQ(reportSeparationOnsetText(101325.0), QStringLiteral("clear down to sea level (no row flagged)"));
}

TEST(ReportNumberText, AFlowfieldResultHoldsContentByAnyOfItsMarks)
{
    EXPECT_FALSE(flowfieldResultHoldsContent(nullptr));
    EulerSolverResult r;
    // A default-constructed result must count as empty, otherwise the marks below would prove
    // nothing.
    EXPECT_FALSE(flowfieldResultHoldsContent(&r));
    // Each entry sets a single field, and the loop applies it to a new result, so every mark has
    // to be enough alone. A status text or one wall station counts even while valid is left at its
    // default.
    const std::function<void(EulerSolverResult&)> marks[] = {
        [](EulerSolverResult& x) { x.valid = true; },
        [](EulerSolverResult& x) { x.marched = true; },
        [](EulerSolverResult& x) { x.status = QStringLiteral("refused"); },
        [](EulerSolverResult& x) { x.yPlusStatus = QStringLiteral("laminar estimate"); },
        [](EulerSolverResult& x) { x.wallStations.push_back({}); },
    };
    for (const auto& mark : marks) {
        EulerSolverResult x;
        mark(x);
        EXPECT_TRUE(flowfieldResultHoldsContent(&x));
    }
}

}  // namespace
}  // namespace thlm
