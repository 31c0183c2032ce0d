/*
 * Checks the text that burnCurveCsv builds from an engine solve: note lines first, then one header
 * line, then one row per time point. A two-point solid solve is the base, and the other cases
 * empty, shorten or add columns in it to see which column groups appear. Rows are compared as
 * exact text, so the column order and the number format are both fixed here.
 */
#include "motors/files/burn_curve_csv.h"

#include <gtest/gtest.h>

#include <limits>

namespace thlm {
namespace {

EngineSolveResult solidResult()
{
    EngineSolveResult r;
    // c and s are references into r, so filling them fills the result that is returned.
    BurnCurve& c = r.burn.curve;
    c.timeS = {0.0, 0.5};
    c.chamberPressurePa = {101325.0, 4.5e6};
    // The second value has more digits than a row keeps: it is written as 1234.56789012, twelve
    // significant digits.
    c.thrustVacN = {0.0, 1234.5678901234};
    c.thrustAmbientN = {0.0, 1200.0};
    c.massFlowKgS = {0.0, 0.75};
    c.propellantMassKg = {1.0, 0.6};
    SolidGrainBurnCurve& s = r.solid.grainBurn.curve;
    s.webM = {0.0, 0.002};
    s.burningAreaM2 = {0.05, 0.06};
    s.kn = {250, 300};
    s.burnRateMS = {0.004, 0.005};
    s.burnRateRangeIndex = {0, 2};
    s.portMassFluxKgM2S = {std::numeric_limits<double>::quiet_NaN(), 120.0};
    return r;
}

int columns(const QString& line)
{
    // Empty fields count too, since only commas are looked at: "0.5,,1200" gives 3. Commas inside
    // a note line would be counted as well.
    return int(line.count(',')) + 1;
}

TEST(BurnCurveCsv, SolidSolveWritesTwelveColumns)
{
    const QString csv = burnCurveCsv(solidResult(), {"Motor: test, solid", "second note"});
    const QStringList lines = csv.split('\n');
    ASSERT_EQ(lines.size(), 6);  // two notes, header, two rows, the empty part after the last line feed
    EXPECT_EQ(lines[0], "# Motor: test, solid");
    EXPECT_EQ(lines[2], "time_s,thrust_vac_n,thrust_ambient_n,chamber_pressure_pa,mass_flow_kg_s,"
                        "propellant_remaining_kg,web_m,burning_area_m2,kn,burn_rate_m_s,burn_rate_range_index,"
                        "port_mass_flux_kg_m2_s");
    EXPECT_EQ(lines[3], "0,0,0,101325,0,1,0,0.05,250,0.004,0,");  // NaN flux: an empty last field
    EXPECT_EQ(lines[4], "0.5,1234.56789012,1200,4500000,0.75,0.6,0.002,0.06,300,0.005,2,120");
    EXPECT_TRUE(lines[5].isEmpty());
}

TEST(BurnCurveCsv, ShapesOfTheText)
{
    // With no points at all the header still carries the six grain columns; a solve with points
    // but an empty grain curve, as below, drops them.
    EngineSolveResult empty;
    EXPECT_EQ(burnCurveCsv(empty, {}), "time_s,thrust_vac_n,thrust_ambient_n,chamber_pressure_pa,mass_flow_kg_s,"
                                       "propellant_remaining_kg,web_m,burning_area_m2,kn,burn_rate_m_s,"
                                       "burn_rate_range_index,port_mass_flux_kg_m2_s\n");

    EngineSolveResult noSolid = solidResult();
    noSolid.solid.grainBurn.curve = {};
    noSolid.burn.curve.thrustVacN[1] = std::numeric_limits<double>::quiet_NaN();
    const QStringList lines = burnCurveCsv(noSolid, {}).split('\n');
    EXPECT_EQ(columns(lines[0]), 6);
    EXPECT_EQ(lines[2], "0.5,,1200,4500000,0.75,0.6");
    noSolid.burn.curve.massFlowKgS.pop_back();  // a short column has no value at the last point
    EXPECT_EQ(burnCurveCsv(noSolid, {}).split('\n')[2], "0.5,,1200,4500000,,0.6");

    // A note with line breaks stays inside comment lines.
    const QString csv = burnCurveCsv(solidResult(), {"first\nsecond\r\nthird,with comma"});
    EXPECT_TRUE(csv.startsWith("# first\n# second\n# third,with comma\ntime_s,"));
    for (const QString& line : csv.split('\n'))
        EXPECT_TRUE(line.isEmpty() || line.startsWith("# ") || columns(line) == 12) << line.toStdString();
}

TEST(BurnCurveCsv, HybridAndTankGroups)
{
    EngineSolveResult r = solidResult();
    r.solid.grainBurn.curve = {};
    HybridCurve& h = r.hybrid.curve;
    // These eleven columns share the same two values. With the six common columns and the range
    // flag the header has 6 + 11 + 1 = 18 columns.
    for (auto* column : {&h.portDiameterM, &h.oxidizerFluxKgM2S, &h.regressionRateMS, &h.mixtureRatio,
                         &h.oxidizerMassFlowKgS, &h.fuelMassFlowKgS, &h.cstarMs, &h.chamberTemperatureK, &h.gamma,
                         &h.molecularWeightKgKmol, &h.ispVacS})
        *column = {1.5, 2.5};
    h.lawInTestedRange = {1, 0};
    QStringList lines = burnCurveCsv(r, {}).split('\n');
    EXPECT_EQ(columns(lines[0]), 18);
    EXPECT_TRUE(lines[0].endsWith(",isp_vac_s,law_in_tested_range"));
    EXPECT_TRUE(lines[2].endsWith(",2.5,2.5,0"));

    // Tank values add their three columns after the hybrid group, so 18 becomes 21.
    r.hybrid.feed.curve.tankPressurePa = {5e6, 4e6};
    r.hybrid.feed.curve.tankTemperatureK = {290, 280};
    r.hybrid.feed.curve.tankLiquidMassKg = {3, 2};
    lines = burnCurveCsv(r, {}).split('\n');
    EXPECT_EQ(columns(lines[0]), 21);
    EXPECT_TRUE(lines[0].endsWith(",tank_pressure_pa,tank_temperature_k,tank_liquid_mass_kg"));
    EXPECT_TRUE(lines[1].endsWith(",1,5000000,290,3"));
    EXPECT_EQ(columns(lines[2]), 21);
}

}  // namespace
}  // namespace thlm
