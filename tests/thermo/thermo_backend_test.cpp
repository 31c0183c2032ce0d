// The thermo backend's table and screening paths, its choice of source and its texts.
#include "thermo/thermo_backend.h"

#include "thermo/nozzle_performance.h"
#include "thermo/table_point.h"
#include "chem/cea_tables.h"
#include "chem/nozzle_relations.h"
#include "chem/table_interpolation.h"
#include "project/project_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace thlm {
namespace {

// Standard gravity in m/s², which turns c* · Cf into Isp in seconds. It has to agree with the
// backend's own value, since the Isp checks made with EXPECT_DOUBLE_EQ leave room for rounding
// only.
constexpr double kG = 9.80665;

ProjectData project(const QString& oxidizer, const QString& fuel, ThermoModelSelection selection)
{
    // Pressures, O/F, area ratio, efficiencies and nozzle flow mode stay at the ProjectData
    // defaults. Tests that leave them so compare two evaluations, read values back from the
    // project or check texts, and do not assume a default number.
    ProjectData p;
    p.oxidizer = oxidizer;
    p.fuel = fuel;
    p.thermoModelSelection = selection;
    return p;
}

bool hasWarningStartingWith(const ThermoState& state, const QString& start)
{
    // The search ignores the order of the warnings and the text after the prefix. Tests for which
    // the position matters index the list or use front() and back().
    for (const QString& w : state.warnings) {
        if (w.startsWith(start))
            return true;
    }
    return false;
}

ThermoState evaluate(const ProjectData& p)
{
    // Each call builds a new backend, so two evaluations in one test cannot share state through
    // the backend object.
    return EmbeddedCeaThermoBackend().evaluate(p);
}

TEST(ThermoBackendScreening, CorrelationAtTwoMegapascals)
{
    ProjectData p = project("Unobtainium", "Nothing", ThermoModelSelection::EnhancedFallback);
    p.chamberPressurePa = 2e6;
    p.mixtureRatio = 2.5;
    p.expansionRatio = 10;
    p.ambientPressurePa = 101325;
    p.nozzleFlowMode = NozzleFlowMode::Frozen;
    const ThermoState s = evaluate(p);
    EXPECT_EQ(s.mode, ThermoBackendMode::FallbackCorrelation);
    EXPECT_FALSE(s.embeddedTable);
    EXPECT_NEAR(s.cStarIdealMS, 1530.41, 0.01);
    // Combustion efficiency scales only c*. The ideal value stays beside it because the ideal
    // relations below hold for that one alone.
    EXPECT_DOUBLE_EQ(s.cStarMS, s.cStarIdealMS * p.combustionEfficiency);
    // The temperatures checked in these tests fit 3040 K plus 140 K for each unit of O/F above 1:
    // 3040 + 140 · 1.5 = 3250 K here.
    EXPECT_EQ(s.chamberTemperatureK, 3250.0);
    EXPECT_NEAR(s.gasConstantJKgK, 303.105, 0.001);
    // Molecular weight and gas constant are tied by the universal constant: 8314.46/303.105 =
    // 27.431 kg/kmol.
    EXPECT_NEAR(s.molecularWeightKgKmol, 27.431, 0.001);
    EXPECT_NEAR(s.exitPressurePa, 25075, 1.0);
    // 25075 Pa is 0.247 of the 101325 Pa ambient, below the 0.4 at which expansionClassFor begins
    // to report likely separation.
    EXPECT_EQ(s.expansionClass, QStringLiteral("separated_likely"));
    EXPECT_TRUE(hasWarningStartingWith(s, "Exit pressure is far below current ambient pressure."));
    // The gas constant makes the ideal c* relation hold: c* = sqrt(gamma R Tc) / (gamma (2/(gamma+1))^((gamma+1)/(2(gamma-1)))).
    const double gamma = 1.2;
    // Run backwards, this relation gives the gas constant from c* and temperature: 1530.41² · 1.2
    // · (1/1.1)^11 / 3250 = 303.1 J/(kg K). A change to either correlation that leaves the gas
    // constant behind breaks this check.
    const double cstar = std::sqrt(gamma * s.gasConstantJKgK * s.chamberTemperatureK)
        / (gamma * std::pow(2.0 / (gamma + 1.0), (gamma + 1.0) / (2.0 * (gamma - 1.0))));
    EXPECT_NEAR(cstar, s.cStarIdealMS, 1e-9);
    EXPECT_EQ(s.source, QStringLiteral("Screening correlation \u2014 no embedded CEA data for Unobtainium + Nothing. "
                                       "Baseline frozen-flow nozzle assumption. Not chemistry-resolved; not "
                                       "suitable for final design."));
    // The correlation knows only bulk gas properties, so transport data and species must be
    // reported as absent rather than filled with zeros that look like results.
    EXPECT_FALSE(s.chamber.hasTransport);
    EXPECT_TRUE(s.chamber.species.empty());
    EXPECT_FALSE(s.compositionAvailable);
}

TEST(ThermoBackendScreening, PressureAndMixtureRatioTerms)
{
    ProjectData p = project("X", "Y", ThermoModelSelection::EnhancedFallback);
    // The lambda changes the captured project, but it sets both inputs on every call, so the order
    // of the checks does not matter.
    const auto at = [&](double pc, double ratio) {
        p.chamberPressurePa = pc;
        p.mixtureRatio = ratio;
        return evaluate(p);
    };
    // The pressure term is flat at 1520 m/s up to 1 MPa and stops growing at 20 MPa, so 50 MPa
    // gives the same c*.
    EXPECT_EQ(at(0.5e6, 2).cStarIdealMS, 1520.0);
    EXPECT_NEAR(at(1e6, 2).cStarIdealMS, 1520.0, 1e-9);  // continuous at 1 MPa
    EXPECT_EQ(at(50e6, 2).cStarIdealMS, at(20e6, 2).cStarIdealMS);
    EXPECT_EQ(at(2e6, 0.5).chamberTemperatureK, 3040.0);
    EXPECT_EQ(at(2e6, 1.0).chamberTemperatureK, 3040.0);  // continuous at O/F 1
    // The mixture term is capped: 3390 K is 350 K above the floor, which a slope of 140 K per unit
    // reaches at O/F 3.5, so O/F 6 adds nothing more.
    EXPECT_EQ(at(2e6, 6.0).chamberTemperatureK, 3390.0);
}

TEST(ThermoBackendNozzle, ExpansionClassBoundaries)
{
    // Each limit belongs to the class nearer to optimum: exactly 1.1 and 0.95 of ambient are near
    // optimum, and exactly 0.4 is still overexpanded. One pascal past a limit changes the class.
    const double pa = 101325;
    EXPECT_EQ(expansionClassFor(1.1 * pa, pa), "near_optimum");
    EXPECT_EQ(expansionClassFor(1.1 * pa + 1, pa), "underexpanded");
    EXPECT_EQ(expansionClassFor(0.4 * pa, pa), "overexpanded");
    EXPECT_EQ(expansionClassFor(0.4 * pa - 1, pa), "separated_likely");
    EXPECT_EQ(expansionClassFor(0.95 * pa, pa), "near_optimum");
    EXPECT_EQ(expansionClassFor(0.95 * pa - 1, pa), "overexpanded");
    // In vacuum there is no ambient pressure to divide by, so a positive exit pressure, even 1 Pa,
    // counts as underexpanded.
    EXPECT_EQ(expansionClassFor(1.0, 0.0), "underexpanded");
}

TEST(ThermoBackendNozzle, AreaRatioBelowMinimumIsRaised)
{
    // Both sources have to apply the same floor of 1.01. The results are compared exactly because
    // the ratio must be raised before anything is computed from it; an area ratio below 1 has no
    // supersonic solution.
    for (ThermoModelSelection selection : {ThermoModelSelection::EnhancedFallback, ThermoModelSelection::TabulatedCea}) {
        ProjectData p = project("LOX", "RP-1", selection);
        p.expansionRatio = 1.01;
        const ThermoState reference = evaluate(p);
        for (double eps : {1.0, 0.0, -3.0}) {
            p.expansionRatio = eps;
            const ThermoState s = evaluate(p);
            EXPECT_EQ(s.cfVacIdeal, reference.cfVacIdeal);
            EXPECT_EQ(s.exitMach, reference.exitMach);
            EXPECT_EQ(s.cfAmbientIdeal, reference.cfAmbientIdeal);
        }
    }
}

TEST(ThermoBackendTable, LoxRp1NodeWithConstantGammaNozzle)
{
    ProjectData p = project("LOX", "RP-1", ThermoModelSelection::TabulatedCea);
    p.mixtureRatio = 2.77;
    p.chamberPressurePa = 6.895e6;
    p.expansionRatio = 8;
    p.ambientPressurePa = 0;
    const ThermoState s = evaluate(p);
    EXPECT_EQ(s.mode, ThermoBackendMode::TabulatedCea);
    EXPECT_TRUE(s.embeddedTable);
    // This O/F and pressure are a node of the table, so interpolation has to return the stored
    // numbers unchanged, and exact comparison is valid. Moving either input off the node would
    // call for tolerances.
    EXPECT_EQ(s.cStarIdealMS, 1781.1);
    EXPECT_EQ(s.chamberTemperatureK, 3697.5);
    EXPECT_EQ(s.gamma, 1.1341);
    EXPECT_EQ(s.molecularWeightKgKmol, 24.041);
    EXPECT_NEAR(s.gasConstantJKgK, 8314.46261815324 / 24.041, 1e-12);
    EXPECT_EQ(s.chamber.cpJKgK, 2004.0);
    EXPECT_EQ(s.chamber.viscosityPaS, 1.142e-04);
    EXPECT_EQ(s.chamber.prandtl, 0.655);
    // Conductivity is derived from the other three properties through the Prandtl number: 2004 ·
    // 1.142e-4 / 0.655 = 0.3494 W/(m K).
    EXPECT_NEAR(s.chamber.conductivityWMK, 2004.0 * 1.142e-04 / 0.655, 1e-12);
    EXPECT_TRUE(s.chamber.hasTransport && s.throat.hasTransport && s.exit.hasTransport);
    // Throat and exit of an ideal gas: 2Tc/(gamma+1), and the exit speed from the energy balance.
    EXPECT_NEAR(s.throat.temperatureK, 2 * 3697.5 / 2.1341, 1e-9);
    EXPECT_EQ(s.throat.mach, 1.0);
    const double gamma = s.gamma, r = s.gasConstantJKgK;
    // The exit speed found from the temperature drop must agree with the one the backend reports,
    // which ties exit pressure ratio, gamma and gas constant to each other.
    const double energy = std::sqrt(2 * gamma / (gamma - 1) * r * s.chamberTemperatureK
                                    * (1 - std::pow(s.exitPressureRatio, (gamma - 1) / gamma)));
    EXPECT_NEAR(s.exitVelocityMS, energy, 1e-6 * energy);
    // Viscosity away from the chamber is scaled from the chamber value with temperature to the
    // power 0.7.
    EXPECT_NEAR(s.exit.viscosityPaS, 1.142e-04 * std::pow(s.exit.temperatureK / 3697.5, 0.7), 1e-15);
    EXPECT_EQ(s.expansionClass, "underexpanded");
    // Delivered values.
    EXPECT_DOUBLE_EQ(s.cfVac, s.cfVacIdeal * p.nozzleEfficiency);
    // Nozzle efficiency enters through Cf and combustion efficiency through c*, so delivered Isp
    // carries each of them once.
    EXPECT_DOUBLE_EQ(s.ispVacS, s.cfVac * s.cStarMS / kG);
    EXPECT_DOUBLE_EQ(s.effectiveExhaustVelocityMS, s.ispVacS * kG);
    // The sea-level coefficient uses 101325 Pa even though this project's ambient is zero. The
    // term taken off is 101325/6.895e6 · 8 = 0.1176.
    EXPECT_DOUBLE_EQ(s.cfSeaLevelIdeal, s.cfVacIdeal - 101325 / 6.895e6 * 8);
    EXPECT_EQ(s.source,
              QStringLiteral("Embedded tabulated CEA source \u2014 LOX + RP-1. ") + ceaTableSource("LOX", "RP-1")
                  + QStringLiteral(". Frozen-flow nozzle, infinite-area combustor assumption."));
    // 6.895 MPa is on the last row: the fringe warning.
    EXPECT_TRUE(hasWarningStartingWith(s, "Requested O/F = 2.77 and Pc = 6.895 MPa fall in the outer grid interval "
                                          "of the embedded CEA table for LOX + RP-1"));
}

TEST(ThermoBackendTable, CeilingClampOnFrozenFlow)
{
    // The chamber's equilibrium gamma held through a large nozzle overshoots the tabulated
    // shifting-equilibrium Isp, which no ideal nozzle can exceed.
    ProjectData p = project("LOX", "RP-1", ThermoModelSelection::TabulatedCea);
    p.mixtureRatio = 2.6;
    p.chamberPressurePa = 6.895e6;
    p.nozzleFlowMode = NozzleFlowMode::Frozen;
    const CeaPoint point = interpolateCea(*ceaTable("LOX", "RP-1"), 2.6, 6.895e6);
    // Ratio of the constant-gamma ideal Isp to the tabulated ceiling at one area ratio; above 1
    // the constant-gamma nozzle claims more than equilibrium flow can give. 8 and 40 are the area
    // ratios at which the table holds Isp.
    const auto overshoot = [&](double eps) {
        return thrustCoefficientVac(eps, point.chamberGamma) * point.cStarMS / kG
            / equilibriumIspVacCeilingS(point, eps, 8, 40);
    };
    p.expansionRatio = 40;
    ASSERT_GT(overshoot(40), 1.0005);
    const ThermoState s = evaluate(p);
    // At area ratio 40 the ceiling is the table's upper Isp value itself, with no interpolation in
    // area ratio.
    const double ceiling = point.ispVacAtHighS;
    // The clamp lowers Cf and leaves c* alone, so their product lands on the ceiling. The
    // efficiencies are applied after it, and the delivered Isp is the ceiling times both.
    EXPECT_NEAR(s.cStarIdealMS * s.cfVacIdeal / kG, ceiling, 1e-9);
    EXPECT_NEAR(s.ispVacS, ceiling * p.combustionEfficiency * p.nozzleEfficiency, 1e-9);
    EXPECT_NEAR(s.cfVac, s.cfVacIdeal * p.nozzleEfficiency, 1e-15);
    EXPECT_EQ(s.warnings.back(),
              QStringLiteral("Embedded CEA source: constant-\u03b3 ideal Cf gave vacuum Isp = %1 s, which exceeds the "
                             "NASA CEA shifting-equilibrium ceiling (%2 s) for LOX/RP-1 at \u03b5 = 40.0 \u2014 "
                             "physically impossible for an ideal (\u03b7=1) nozzle. Clamped ideal Cf/Isp to the "
                             "equilibrium bound. For chemistry-resolved high-\u03b5 performance select chemical "
                             "equilibrium.")
                  .arg(overshoot(40) * ceiling, 0, 'f', 1)
                  .arg(ceiling, 0, 'f', 1));
    // Where the overshoot is within 0.05 % the constant-gamma value stands.
    double low = 8, high = 40;
    ASSERT_LT(overshoot(low), 1.0);
    // The bracket holds the crossing, since the overshoot is below 1 at area ratio 8 and above
    // 1.0005 at 40. Sixty halvings narrow it to rounding level, and low ends just under an
    // overshoot of 1.00025, in the middle of the allowed band.
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (low + high);
        (overshoot(mid) < 1.00025 ? low : high) = mid;
    }
    p.expansionRatio = low;
    ASSERT_GT(overshoot(low), 1.0);
    ASSERT_LT(overshoot(low), 1.0005);
    const ThermoState within = evaluate(p);
    // Exact equality shows that the clamp did not run at all: scaling to the ceiling would lower
    // Cf by about 0.025 %.
    EXPECT_EQ(within.cfVacIdeal, thrustCoefficientVac(low, point.chamberGamma));
    EXPECT_FALSE(hasWarningStartingWith(within, "Embedded CEA source: constant-"));
}

// Below the smaller tabulated area ratio the ceiling is extrapolated and is no bound: fuel-rich
// LOX/RP-1 at 0.35 MPa and O/F 1.2 has a NASA CEA2 shifting Isp of 215.82 s at area ratio 2,
// the constant-gamma nozzle gives 215.89 s, and the extrapolated ceiling only 204.2 s.
TEST(ThermoBackendTable, NoClampOnTheExtrapolatedCeiling)
{
    ProjectData p = project("LOX", "RP-1", ThermoModelSelection::TabulatedCea);
    p.mixtureRatio = 1.2;
    p.chamberPressurePa = 0.35e6;
    p.expansionRatio = 2;
    p.nozzleFlowMode = NozzleFlowMode::Frozen;
    const CeaPoint point = interpolateCea(*ceaTable("LOX", "RP-1"), 1.2, 0.35e6);
    // Area ratio 2 lies below the tabulated 8. 215.89/204.2 is about 1.057, far past the 0.05 %
    // allowance, so only a check on the area ratio range keeps the clamp from acting.
    EXPECT_NEAR(equilibriumIspVacCeilingS(point, 2, 8, 40), 204.2, 0.1);
    const ThermoState s = evaluate(p);
    // The tolerance is 0.1 %, about 0.22 s. The constant-gamma result differs by 0.07 s and
    // passes, while a clamped one would be more than 11 s too low.
    EXPECT_NEAR(s.cStarIdealMS * s.cfVacIdeal / kG, 215.82, 0.001 * 215.82);
    EXPECT_FALSE(hasWarningStartingWith(s, "Embedded CEA source: constant-"));
}

TEST(ThermoBackendTable, EquilibriumEstimateMeetsTheTabulatedIsp)
{
    ProjectData p = project("N2O4", "MMH", ThermoModelSelection::TabulatedCea);
    p.mixtureRatio = 1.65;
    p.chamberPressurePa = 2e6;
    p.expansionRatio = 20;
    p.nozzleFlowMode = NozzleFlowMode::EquilibriumEstimate;
    const ThermoState s = evaluate(p);
    EXPECT_EQ(s.nozzleFlowMode, NozzleFlowMode::EquilibriumEstimate);
    const double ceiling = projectIspVacCeilingS(p);
    // Area ratio 20 lies between the tabulated 8 and 40. In this mode the ideal Cf is set so that
    // the ideal Isp equals the ceiling, which is why no clamp warning may appear below.
    EXPECT_NEAR(s.cStarIdealMS * s.cfVacIdeal / kG, ceiling, 1e-9);
    EXPECT_TRUE(hasWarningStartingWith(s, "Equilibrium-expansion estimate applied: "));
    EXPECT_TRUE(s.source.contains(" Nozzle: equilibrium-expansion estimate ("));
    EXPECT_TRUE(s.warnings.back().contains("(tabulated NASA CEA shifting-equilibrium Isp_vac ceiling)"));
    EXPECT_FALSE(hasWarningStartingWith(s, "Embedded CEA source: constant-"));
}

TEST(ThermoBackendTable, NitrousFeedReadsBetweenEnthalpyLevels)
{
    ProjectData p = project("N2O", "Ethanol", ThermoModelSelection::TabulatedCea);
    p.mixtureRatio = 4.1;
    p.chamberPressurePa = 2e6;
    p.oxidizerInletTempK = 250;
    const ThermoState s = evaluate(p);
    // The offset is negative because the saturated liquid at 250 K holds less enthalpy than the
    // gas at 298.15 K on which the table's N2O card is based.
    const double offset = nitrousOxideFeedOffsetJKg(250);
    EXPECT_NEAR(offset, -351769, 1.0);
    const CeaPoint point = interpolateCeaAtOxidizerEnthalpy(oxidizerEnthalpyLevels(ceaTable("N2O", "Ethanol")), 4.1,
                                                            2e6, offset);
    EXPECT_EQ(s.cStarIdealMS, point.cStarMS);
    // The colder feed brings less energy into the chamber, so c* has to fall below the value read
    // without the offset.
    EXPECT_LT(s.cStarIdealMS, interpolateCea(*ceaTable("N2O", "Ethanol"), 4.1, 2e6).cStarMS);
    EXPECT_TRUE(s.source.contains(" Nitrous oxide enters as the saturated liquid at 250.00 K, 351.8 kJ/kg below the "
                                  "table's N2O card (the gas at 298.15 K; Lemmon and Span equation of state); the "
                                  "table is read between oxidizer enthalpy levels 100 kJ/kg apart there."));
    // 320 K is above the 307 K limit of the property table, so no offset can be found. The solve
    // goes on with the plain table value and says so in its first warning.
    p.oxidizerInletTempK = 320;
    const ThermoState warm = evaluate(p);
    EXPECT_EQ(warm.cStarIdealMS, interpolateCea(*ceaTable("N2O", "Ethanol"), 4.1, 2e6).cStarMS);
    EXPECT_TRUE(hasWarningStartingWith(warm, "NITROUS OXIDE TEMPERATURE OUTSIDE THE PROPERTY TABLE \u2014 the oxidizer "
                                             "inlet temperature 320.00 K is outside 183 K to 307 K"));
    EXPECT_TRUE(warm.warnings.front().contains("the thermochemistry takes the table's N2O card"));
}

TEST(ThermoBackendChoice, EnhancedFallbackAlwaysScreens)
{
    // LOX/RP-1 has a table, as other tests here show, but this selection takes priority over it.
    const ThermoState s = evaluate(project("LOX", "RP-1", ThermoModelSelection::EnhancedFallback));
    EXPECT_EQ(s.mode, ThermoBackendMode::FallbackCorrelation);
    EXPECT_TRUE(hasWarningStartingWith(s, "No embedded CEA data found for LOX + RP-1."));
    EXPECT_FALSE(s.source.contains("Auto"));
}

TEST(ThermoBackendChoice, TabulatedRequestWithoutTable)
{
    const ThermoState s = evaluate(project("LOX", "HTPB", ThermoModelSelection::TabulatedCea));
    EXPECT_EQ(s.mode, ThermoBackendMode::FallbackCorrelation);
    // The size is asserted first because the two lines below index the list. The order is fixed
    // too: the unmet request comes before the general note on the screening correlation.
    ASSERT_GE(s.warnings.size(), 2u);
    EXPECT_EQ(s.warnings[0], "Tabulated CEA source was requested, but no embedded table was available for LOX + "
                             "HTPB. Solver used the screening correlation.");
    EXPECT_EQ(s.warnings[1], "No embedded CEA data found for LOX + HTPB. Performance uses a screening correlation; "
                             "O/F trade studies remain approximate rather than chemistry-resolved. Select chemical "
                             "equilibrium as the thermochemistry source for chemistry-resolved results.");
}

TEST(ThermoBackendScreening, EquilibriumEstimateHeuristic)
{
    ProjectData p = project("X", "Y", ThermoModelSelection::EnhancedFallback);
    p.expansionRatio = 10;
    p.nozzleFlowMode = NozzleFlowMode::Frozen;
    const ThermoState frozen = evaluate(p);
    p.nozzleFlowMode = NozzleFlowMode::EquilibriumEstimate;
    const ThermoState estimate = evaluate(p);
    // Without a table the gain depends on area ratio alone and levels off at 1.8 %. At ratio 10 it
    // is 0.018 · (1 − exp(−1.35)) = 0.01333, printed as +1.33%.
    const double factor = 1 + 0.018 * (1 - std::exp(-0.15 * 9));
    EXPECT_NEAR(factor, 1.0133, 1e-4);
    EXPECT_NEAR(estimate.cfVacIdeal, frozen.cfVacIdeal * factor, 1e-12);
    // The factor multiplies the whole ambient and sea-level coefficients, pressure term included,
    // and not just the vacuum part. c* is unaffected, so Isp grows by the same factor.
    EXPECT_NEAR(estimate.cfAmbientIdeal, frozen.cfAmbientIdeal * factor, 1e-12);
    EXPECT_NEAR(estimate.cfSeaLevelIdeal, frozen.cfSeaLevelIdeal * factor, 1e-12);
    EXPECT_NEAR(estimate.ispVacS, frozen.ispVacS * factor, 1e-9);
    EXPECT_EQ(estimate.warnings.back(),
              QStringLiteral("Equilibrium-expansion estimate applied: +1.33% Cf for X / Y at \u03b5 = 10.0 (screening "
                             "equilibrium/frozen heuristic (no embedded table)). Select chemical equilibrium for a "
                             "solve at the exact conditions."));
    EXPECT_TRUE(estimate.source.endsWith(QStringLiteral(" Nozzle: equilibrium-expansion estimate (+1.33% Cf at \u03b5 = 10.0).")));
}

TEST(ThermoBackendNozzle, SevereOverExpansionWarning)
{
    ProjectData p = project("X", "Y", ThermoModelSelection::EnhancedFallback);
    p.chamberPressurePa = 0.3e6;
    // Ambient pressure takes Pa/Pc · ε off Cf. At 0.3 MPa and area ratio 60 that is 0.2 for each
    // 1000 Pa, enough to drive the ambient coefficient negative, and the assertion confirms it
    // before the text is checked.
    p.expansionRatio = 60;
    const ThermoState s = evaluate(p);
    ASSERT_LT(s.cfAmbient, 0.0);
    EXPECT_TRUE(hasWarningStartingWith(
        s, QStringLiteral("Nozzle is severely over-expanded at ambient conditions: Cf_amb = %1. Vacuum values remain "
                          "the authoritative thrust basis.")
               .arg(s.cfAmbient, 0, 'f', 3)));
}

// The table path words the severe over-expansion warning for a sea-level nozzle of its own; a
// request well inside the grid carries no fringe warning.
TEST(ThermoBackendTable, SevereOverExpansionAndNoFringeInside)
{
    ProjectData p = project("LOX", "RP-1", ThermoModelSelection::TabulatedCea);
    p.mixtureRatio = 2.77;
    p.chamberPressurePa = 1e6;
    p.expansionRatio = 80;
    p.ambientPressurePa = 101325;
    p.nozzleFlowMode = NozzleFlowMode::Frozen;
    const ThermoState s = evaluate(p);
    ASSERT_EQ(s.mode, ThermoBackendMode::TabulatedCea);
    // The pressure term is 101325/1e6 · 80 = 8.1, far more than the vacuum Cf of such a nozzle, so
    // the coefficient must be negative for the warning to be due.
    ASSERT_LT(s.cfAmbient, 0.0);
    EXPECT_TRUE(hasWarningStartingWith(
        s, QStringLiteral("Nozzle is severely over-expanded at ambient conditions: Cf_amb = %1. Sea-level flow "
                          "separation is expected; vacuum values remain authoritative.")
               .arg(s.cfAmbient, 0, 'f', 3)));
    EXPECT_EQ(s.expansionClass, "separated_likely");
    EXPECT_TRUE(hasWarningStartingWith(s, "Exit pressure is far below current ambient pressure."));
    EXPECT_FALSE(hasWarningStartingWith(s, "Requested O/F"));
}

TEST(ThermoBackend, ModeKeys)
{
    EXPECT_EQ(thermoBackendModeToString(ThermoBackendMode::TabulatedCea), "tabulated_cea");
    EXPECT_EQ(thermoBackendModeToString(ThermoBackendMode::FallbackCorrelation), "fallback_correlation");
    EXPECT_EQ(thermoBackendModeToString(ThermoBackendMode::ChemicalEquilibrium), "chemical_equilibrium");
    // A value that matches none of the modes gives the key of the screening correlation, so a
    // caller still gets a known key and not an empty string.
    EXPECT_EQ(thermoBackendModeToString(static_cast<ThermoBackendMode>(5)), "fallback_correlation");
}

}  // namespace
}  // namespace thlm
