// The sweep quantities: the standard atmosphere against published values, the swept values of a
// range, the project field each axis sets and the texts of a solved row in both unit systems.

#include "pages/liquid_review/sweep_study.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

// Checks the functions that turn a sweep's inputs and solve results into values and table texts. A
// range becomes a list of axis values, each value is written into a project field, and a solve
// result becomes row texts, metric values or a refusal sentence. Many of these read one shared
// unit system, which UnitScope sets for a block and puts back to SI at its end. Since it restores
// SI and not the earlier system, scopes follow one another and are not nested.
struct UnitScope {
    explicit UnitScope(EngineeringUnitSystem system) { engineeringUnitSystemStorage() = system; }
    ~UnitScope() { engineeringUnitSystemStorage() = EngineeringUnitSystem::Si; }
};

// Altitudes below sea level are held at the sea-level pressure, as the -1000 m point shows. The
// continuity check at the end allows for the real gradient: over the 0.02 m between its two
// samples the pressure at 11 km changes by about 0.07 Pa, against 0.23 Pa allowed.
TEST(SweepStudy, StandardAtmosphereMatchesThePublishedTable)
{
    // The layer boundaries, and the 1976 standard atmosphere at geopotential 5, 15 and 25 km.
    const std::pair<double, double> points[] = {{-1000.0, 101325.0}, {0.0, 101325.0},     {5000.0, 54019.9},
                                                {11000.0, 22632.04}, {15000.0, 12044.6},  {20000.0, 5474.88},
                                                {25000.0, 2511.02},  {30000.0, 1171.87}};
    for (const auto& [altitude, pressure] : points)
        EXPECT_NEAR(sweepAtmospherePressurePa(altitude), pressure, 2e-4 * pressure) << altitude;
    // The layer boundaries are checked again more tightly, because the relative tolerance above
    // lets 11 km be off by 4.5 Pa.
    EXPECT_NEAR(sweepAtmospherePressurePa(11000.0), 22632.04, 0.01);
    EXPECT_NEAR(sweepAtmospherePressurePa(20000.0), 5474.88, 0.01);
    EXPECT_NEAR(sweepAtmospherePressurePa(30000.0), 1171.87, 0.01);
    // Continuous across both layer boundaries.
    for (double boundary : {11000.0, 20000.0})
        EXPECT_NEAR(sweepAtmospherePressurePa(boundary - 0.01), sweepAtmospherePressurePa(boundary + 0.01),
                    1e-5 * sweepAtmospherePressurePa(boundary));
}

TEST(SweepStudy, RangesIncludeEndWithinAQuarterStepAndStopAtTheCap)
{
    struct Case {
        double start, end, step;
        int cap;
        qsizetype count;
        double last;
        bool truncated;
    };
    // A value may pass End by up to a quarter step. From 0 by 1, End 0.8 still takes 1.0, which is
    // 0.2 steps over, but End 0.7 does not, at 0.3 steps over. The cap keeps the first values: 0
    // to 1000 by 0.1 stops after 2000, at 1999 × 0.1 = 199.9. A reversed range, a step of zero or
    // less, or a NaN gives an empty list that does not count as truncated.
    const Case cases[] = {
        {0.8, 3.0, 0.1, kSweepMaxRows, 23, 3.0, false},
        {0.0, 0.8, 1.0, kSweepMaxRows, 2, 1.0, false},
        {0.0, 0.7, 1.0, kSweepMaxRows, 1, 0.0, false},
        {2.5, 2.5, 0.1, kSweepMaxRows, 1, 2.5, false},
        {0.0, 1000.0, 0.1, kSweepMaxRows, 2000, 199.9, true},
        {0.0, 1.0, 0.3, kContourMaxAxisValues, 4, 0.9, false},
        {1.0, 2.0, 0.25, kContourMaxAxisValues, 5, 2.0, false},
        {0.8, 10.0, 0.1, kContourMaxAxisValues, 40, 4.7, true},
        {0.0, 1.0e9, 1.0e-3, kContourMaxAxisValues, 40, 0.039, true},  // a billion points asked for
        {3.0, 0.8, 0.1, kSweepMaxRows, 0, 0.0, false},
        {0.8, 3.0, 0.0, kSweepMaxRows, 0, 0.0, false},
        {0.8, 3.0, -0.1, kSweepMaxRows, 0, 0.0, false},
        {std::nan(""), 3.0, 0.1, kSweepMaxRows, 0, 0.0, false},
    };
    for (const Case& k : cases) {
        // Starts as the opposite of the expected flag, so a call that never writes it fails the
        // check.
        bool truncated = !k.truncated;
        const QList<double> values = sweepAxisValues(k.start, k.end, k.step, k.cap, &truncated);
        ASSERT_EQ(values.size(), k.count) << k.start << ".." << k.end << " by " << k.step;
        EXPECT_EQ(truncated, k.truncated) << k.start << ".." << k.end << " by " << k.step;
        // An empty list has no first or last value to read.
        if (k.count > 0) {
            EXPECT_EQ(values.front(), k.start);
            // The floor of 1 keeps a usable tolerance when the last value is 0.
            EXPECT_NEAR(values.back(), k.last, 1e-9 * std::max(1.0, k.last));
        }
    }
    // The truncation flag is optional and left out here. Three steps of 0.3 need not give exactly
    // 0.9 in binary, yet the label must read 0.900.
    const QList<double> contour = sweepAxisValues(0.0, 1.0, 0.3, kContourMaxAxisValues);
    EXPECT_EQ(sweepAxisValueText(QStringLiteral("of"), contour[3]), QStringLiteral("0.900"));
}

TEST(SweepStudy, EachAxisSetsItsFieldInTheShownUnits)
{
    struct Case {
        EngineeringUnitSystem system;
        const char* key;
        double x;
        // A pointer to member lets one loop check whichever project field the axis writes.
        double ProjectData::*field;
        double expected;
        const char* text;
    };
    const double psi = 6894.757293168;
    // The pa and alt axes both end in the ambient pressure. An altitude is read in km or ft,
    // converted to metres and put through the standard atmosphere: 36089.24 ft is 11,000 m, hence
    // 22632.04 Pa.
    const Case cases[] = {
        {EngineeringUnitSystem::Si, "of", 1.6, &ProjectData::mixtureRatio, 1.6, "1.600"},
        {EngineeringUnitSystem::Si, "pc", 8.0, &ProjectData::chamberPressurePa, 8.0e6, "8.000"},
        {EngineeringUnitSystem::UsCustomary, "pc", 100.0, &ProjectData::chamberPressurePa, 689475.7293168, "100.000"},
        {EngineeringUnitSystem::Si, "eps", 45.6, &ProjectData::expansionRatio, 45.6, "45.60"},
        {EngineeringUnitSystem::Si, "pa", 0.101325, &ProjectData::ambientPressurePa, 101325.0, "0.101"},
        {EngineeringUnitSystem::UsCustomary, "pa", 14.696, &ProjectData::ambientPressurePa, 14.696 * psi, "14.70"},
        {EngineeringUnitSystem::Si, "alt", 11.0, &ProjectData::ambientPressurePa, 22632.04, "11.0"},
        {EngineeringUnitSystem::UsCustomary, "alt", 36089.24, &ProjectData::ambientPressurePa, 22632.04, "36089"},
        {EngineeringUnitSystem::Si, "alt", -0.5, &ProjectData::ambientPressurePa, 101325.0, "-0.5"},
    };
    for (const Case& k : cases) {
        // Has to come before the calls below, since they read x in the unit system in force.
        UnitScope units(k.system);
        ProjectData p;
        ASSERT_TRUE(setSweepPointValue(p, QString::fromLatin1(k.key), k.x)) << k.key;
        EXPECT_NEAR(p.*k.field, k.expected, 1e-6 * k.expected) << k.key << " " << k.x;
        EXPECT_EQ(sweepAxisValueText(QString::fromLatin1(k.key), k.x), QString::fromLatin1(k.text)) << k.key;
    }
    ProjectData untouched;
    const ProjectData before = untouched;
    // Keys are case-sensitive. An unknown one returns false and leaves the chamber pressure as it
    // was.
    EXPECT_FALSE(setSweepPointValue(untouched, QStringLiteral("PC"), 3.0));
    EXPECT_EQ(untouched.chamberPressurePa, before.chamberPressurePa);
}

TEST(SweepStudy, SolvedRowTextsInBothUnitSystems)
{
    // The inputs are SI values that come out round in US units, so a wrong conversion factor shows
    // at once in the second block.
    EngineSolveResult r;
    r.performance.thrustN = 4448.2216152605;  // 1000 lbf
    r.performance.thrustAmbientN = 4448.2216152605 / 2.0;
    r.performance.ispVacS = 299.613;
    r.performance.ispAmbientS = 250.006;
    r.performance.cstarMS = 304.8;  // 1000 ft/s
    r.performance.cfVac = 1.85555;
    r.performance.chamberTemperatureK = 3000.0;  // 5400 R
    r.performance.totalMassFlowKgS = 0.45359237;  // 1 lb/s
    r.feedSystem.requiredTankPressurePa = 6894757.293168;  // 1000 psi
    r.geometry.throatDiameterM = 0.0254;  // 1 in
    r.performance.exitPressurePa = 101325.0;  // 14.70 psi
    r.performance.nozzleRegime = QStringLiteral("separated_likely");
    {
        UnitScope units(EngineeringUnitSystem::Si);
        // The twelve texts fill the columns after the axis value, so text 9, the throat diameter,
        // belongs under header 10.
        EXPECT_EQ(sweepRowTexts(r), (QStringList{"4448.2", "2224.1", "299.61", "250.01", "304.8", "1.8556", "3000.0",
                                                 "0.4536", "6.895", "25.40", "0.101", "Flow separation likely"}));
        EXPECT_EQ(sweepTableHeaders()[10], QStringLiteral("Dt (mm)"));
        // The metric value keeps full precision, where the table text rounds to 6.895.
        EXPECT_DOUBLE_EQ(sweepMetricValue(r, QStringLiteral("tank_p")), 6.894757293168);
    }
    {
        UnitScope units(EngineeringUnitSystem::UsCustomary);
        EXPECT_EQ(sweepRowTexts(r), (QStringList{"1000.00", "500.00", "299.61", "250.01", "1000.0", "1.8556", "5400.0",
                                                 "1.0000", "1000.00", "1.000", "14.70", "Flow separation likely"}));
        EXPECT_EQ(sweepTableHeaders()[1], QStringLiteral("Thrust vac (lbf)"));
        EXPECT_NEAR(sweepMetricValue(r, QStringLiteral("thrust")), 1000.0, 1e-9);
        EXPECT_NEAR(sweepMetricValue(r, QStringLiteral("tc")), 5400.0, 1e-9);
    }
    // A key that is no metric gives NaN, even though the throat diameter has a column in the
    // table.
    EXPECT_TRUE(std::isnan(sweepMetricValue(r, QStringLiteral("throat"))));
}

TEST(SweepStudy, LabelsAndColumnsOfTheTenMetrics)
{
    UnitScope units(EngineeringUnitSystem::UsCustomary);
    // The third entry is the table column that holds the metric. Column 0 is the axis value, and
    // columns 10 and 12, the throat diameter and the nozzle regime, have no metric.
    const std::tuple<const char*, const char*, int> metrics[] = {
        {"isp_vac", "Isp_vac (s)", 3}, {"isp_amb", "Isp_amb (s)", 4},  {"tc", "Tc (R)", 7},
        {"cstar", "c* (ft/s)", 5},     {"cf_vac", "Cf_vac", 6},        {"thrust", "Thrust (lbf)", 1},
        {"thrust_amb", "Thrust amb (lbf)", 2}, {"mdot", "\u1e41 (lb/s)", 8}, {"tank_p", "Tank P (psi)", 9},
        {"pe", "Pe (psi)", 11}};
    for (const auto& [key, label, column] : metrics) {
        EXPECT_EQ(sweepMetricLabel(QString::fromLatin1(key)), QString::fromUtf8(label));
        EXPECT_EQ(sweepMetricColumn(QString::fromLatin1(key)), column);
    }
    // Unknown keys, including one that differs only in case, give an empty label and column -1.
    for (const char* unknown : {"THRUST", "dt", ""}) {
        EXPECT_TRUE(sweepMetricLabel(QString::fromLatin1(unknown)).isEmpty());
        EXPECT_EQ(sweepMetricColumn(QString::fromLatin1(unknown)), -1);
    }
    EXPECT_EQ(sweepAxisTitle(QStringLiteral("pc")), QStringLiteral("Pc (psi)"));
    EXPECT_EQ(sweepAxisTitle(QStringLiteral("alt")), QStringLiteral("Altitude (ft)"));
    EXPECT_EQ(sweepAxisTitle(QStringLiteral("eps")), QStringLiteral("\u03b5"));
    // Unlike a metric, an unknown axis key falls back to the O/F title.
    EXPECT_EQ(sweepAxisTitle(QStringLiteral("Pc")), QStringLiteral("O/F"));
    EXPECT_EQ(chamberPressureAxisTitle(), QStringLiteral("Chamber Pressure (psi)"));
    EXPECT_EQ(sweepTableHeaders().size(), kSweepColumnCount);
    EXPECT_EQ(nozzleRegimeLabel(QStringLiteral("near_optimum")), QStringLiteral("Near optimum"));
    // A text such as this one comes back unchanged, while the key above is turned into its label.
    EXPECT_EQ(nozzleRegimeLabel(QStringLiteral("Underexpanded")), QStringLiteral("Underexpanded"));
    EXPECT_EQ(nozzleRegimeLabel(QString()), QString());
}

TEST(SweepStudy, ARefusedSolveGivesItsSentence)
{
    EngineSolveResult refused;
    // The refusal is this fidelity together with a warning that holds the sentence;
    // sweepFailureText puts the table's prefix before it.
    refused.summary.fidelity = ResultFidelity::Invalid;
    refused.summary.warnings = {QStringLiteral("SOLVE ABORTED \u2014 unknown propellant.")};
    EXPECT_EQ(sweepFailureText(solveRefusalText(refused)),
              QStringLiteral("solve could not complete: SOLVE ABORTED \u2014 unknown propellant."));
    // A default result counts as not refused, which an empty text signals.
    EXPECT_TRUE(solveRefusalText(EngineSolveResult()).isEmpty());
}

} // namespace
} // namespace thlm
