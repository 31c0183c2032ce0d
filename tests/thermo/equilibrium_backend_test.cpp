// The thermo backend's chemical equilibrium path, its fallbacks and its texts.
#include "thermo/thermo_backend.h"

#include "thermo/table_point.h"
#include "chem/cea_tables.h"
#include "chem/nasa_database.h"
#include "chem/propellant_cards.h"
#include "chem/table_interpolation.h"
#include "project/project_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace thlm {
namespace {

constexpr double kG = 9.80665;

ProjectData project(const QString& oxidizer, const QString& fuel, ThermoModelSelection selection)
{
    ProjectData p;
    p.oxidizer = oxidizer;
    p.fuel = fuel;
    p.thermoModelSelection = selection;
    p.mixtureRatio = 2.6;
    p.chamberPressurePa = 2e6;
    p.expansionRatio = 20;
    return p;
}

ThermoState evaluate(const ProjectData& p)
{
    return EmbeddedCeaThermoBackend().evaluate(p);
}

bool hasWarningStartingWith(const ThermoState& state, const QString& start)
{
    for (const QString& w : state.warnings) {
        if (w.startsWith(start))
            return true;
    }
    return false;
}

TEST(EquilibriumBackend, AutoRunsChemistryForKnownCards)
{
    ProjectData p = project("LOX", "RP-1", ThermoModelSelection::Auto);
    const ThermoState s = evaluate(p);
    ASSERT_EQ(s.mode, ThermoBackendMode::ChemicalEquilibrium);
    EXPECT_FALSE(s.embeddedTable);
    EXPECT_EQ(s.source,
              QStringLiteral("Built-in chemical equilibrium (NASA RP-1311 method; NASA thermodynamic and transport data, "
                             "NASA CEA 3.3.4) \u2014 LOX / RP-1: %1; %2. Infinite-area combustor, frozen-composition "
                             "nozzle flow. Auto-selected chemical equilibrium.")
                  .arg(chem::oxidizerCard("LOX").description, chem::fuelCard("RP-1").description));
    // Close to the table, which was generated from slightly different LOX and RP-1 cards.
    const CeaPoint table = interpolateCea(*ceaTable("LOX", "RP-1"), 2.6, 2e6);
    EXPECT_NEAR(s.chamberTemperatureK / table.chamberTemperatureK, 1.0, 5e-3);
    // A throat frozen at the chamber composition passes less flow per area than a shifting one.
    EXPECT_LT(s.cStarIdealMS, table.cStarMS);
    EXPECT_GT(s.cStarIdealMS, 0.95 * table.cStarMS);
    EXPECT_DOUBLE_EQ(s.cStarMS, s.cStarIdealMS * p.combustionEfficiency);
    EXPECT_NEAR(s.gasConstantJKgK, 8314.51 / s.molecularWeightKgKmol, 1e-12);
    EXPECT_DOUBLE_EQ(s.cfAmbientIdeal, s.cfVacIdeal - 101325.0 / 2e6 * 20);
    EXPECT_DOUBLE_EQ(s.ispVacS, s.cfVacIdeal * p.nozzleEfficiency * s.cStarMS / kG);
    EXPECT_EQ(s.exitPressurePa, s.exit.pressurePa);
    EXPECT_DOUBLE_EQ(s.exitPressureRatio, s.exit.pressurePa / 2e6);
    EXPECT_EQ(s.chamber.pressureRatio, 1.0);
    EXPECT_NEAR(s.throat.mach, 1.0, 1e-4);
    // The exit speed from the station's Mach number and sound speed is the ideal nozzle's
    // vacuum Isp less its pressure term: Isp_vac = u_e + p_e A_e/(m-dot).
    EXPECT_GT(s.exitVelocityMS, 0.0);
    EXPECT_LT(s.exitVelocityMS, s.cfVacIdeal * s.cStarIdealMS);
    EXPECT_TRUE(s.compositionAvailable);
    EXPECT_EQ(s.compositionBasis, "mole+mass");
    EXPECT_EQ(s.compositionFlow, "frozen");
    EXPECT_TRUE(s.compositionNote.isEmpty());
    ASSERT_FALSE(s.chamber.species.empty());
    double moles = 0;
    for (const ThermoSpecies& species : s.chamber.species) {
        moles += species.moleFraction;
        EXPECT_EQ(species.phase, "gas");
    }
    EXPECT_NEAR(moles, 1.0, 1e-3);
    EXPECT_TRUE(s.chamber.hasTransport);
    EXPECT_GT(s.chamber.viscosityPaS, 5e-5);
    EXPECT_LT(s.chamber.viscosityPaS, 2e-4);
}

TEST(EquilibriumBackend, ShiftingNozzleFlow)
{
    ProjectData p = project("N2O4", "MMH", ThermoModelSelection::ChemicalEquilibrium);
    p.mixtureRatio = 1.65;
    p.chamberPressurePa = 6.895e6;
    p.expansionRatio = 40;
    p.nozzleFlowMode = NozzleFlowMode::EquilibriumEstimate;
    const ThermoState s = evaluate(p);
    ASSERT_EQ(s.mode, ThermoBackendMode::ChemicalEquilibrium);
    EXPECT_EQ(s.nozzleFlowMode, NozzleFlowMode::EquilibriumEstimate);
    EXPECT_EQ(s.compositionFlow, "equilibrium");
    EXPECT_TRUE(s.source.contains("Infinite-area combustor, shifting-equilibrium nozzle flow."));
    EXPECT_FALSE(s.source.contains("Auto-selected"));
    // The tabulated NASA CEA2 value of this node: 331.43 s at area ratio 40.
    EXPECT_NEAR(s.cfVacIdeal * s.cStarIdealMS / kG, 331.43, 0.005 * 331.43);
}

TEST(EquilibriumBackend, AreaRatioBelowMinimumIsRaised)
{
    ProjectData p = project("LOX", "RP-1", ThermoModelSelection::ChemicalEquilibrium);
    p.expansionRatio = 1.01;
    const ThermoState reference = evaluate(p);
    ASSERT_EQ(reference.mode, ThermoBackendMode::ChemicalEquilibrium);
    // Each later problem starts its chamber from the answer before, so the same problem agrees
    // within the equilibrium's convergence rather than bit for bit.
    for (double eps : {1.0, 0.0}) {
        p.expansionRatio = eps;
        const ThermoState s = evaluate(p);
        EXPECT_NEAR(s.cfVacIdeal, reference.cfVacIdeal, 1e-9 * reference.cfVacIdeal);
        EXPECT_NEAR(s.exitPressurePa, reference.exitPressurePa, 1e-9 * reference.exitPressurePa);
    }
}

TEST(EquilibriumBackend, FallbacksAndTheirTexts)
{
    // Cards do not know "LPropane"; the tables do.
    const ThermoState table = evaluate(project("LOX", "LPropane", ThermoModelSelection::Auto));
    EXPECT_EQ(table.mode, ThermoBackendMode::TabulatedCea);
    const QString refusal = chem::fuelCard("LPropane").error;
    EXPECT_EQ(refusal, "LPropane is not a fuel the built-in chemistry knows.");
    EXPECT_TRUE(table.source.endsWith(" Auto mode: chemical equilibrium could not run; using the embedded table."));
    EXPECT_EQ(table.warnings.front(), "Thermochemistry source: Auto mode could not run the chemical equilibrium ("
                                          + refusal + "). Results are using the embedded tabulated CEA source.");

    const ThermoState screening = evaluate(project("LOX2", "RP-1", ThermoModelSelection::Auto));
    EXPECT_EQ(screening.mode, ThermoBackendMode::FallbackCorrelation);
    EXPECT_TRUE(screening.source.endsWith(" Auto mode: chemical equilibrium could not run; using screening correlation."));
    EXPECT_EQ(screening.warnings.back(),
              "Thermochemistry source: Auto mode could not run the chemical equilibrium (LOX2 is not an oxidizer the "
              "built-in chemistry knows.). Results are using the screening correlation (not chemistry-resolved).");

    // An explicit equilibrium request falls back to the screening correlation even with a table.
    const ThermoState requested = evaluate(project("LO2X", "RP-1", ThermoModelSelection::ChemicalEquilibrium));
    EXPECT_EQ(requested.mode, ThermoBackendMode::FallbackCorrelation);
    EXPECT_EQ(requested.warnings.back(), "Chemical equilibrium was requested but could not run: LO2X is not an "
                                         "oxidizer the built-in chemistry knows.");
    EXPECT_FALSE(hasWarningStartingWith(requested, "Tabulated CEA source was requested"));
}

TEST(EquilibriumBackend, FailureLeavesTheStateAlone)
{
    ThermoState state;
    state.source = "before";
    state.warnings = {"kept"};
    QString error;
    EXPECT_FALSE(evaluateEquilibriumBackend(project("LOX", "Unobtainium", ThermoModelSelection::Auto), state, error));
    EXPECT_EQ(error, "Unobtainium is not a fuel the built-in chemistry knows.");
    EXPECT_EQ(state.source, "before");
    ASSERT_EQ(state.warnings.size(), 1u);

    // The rocket performance's own refusals come through as the error.
    ProjectData zero = project("LOX", "RP-1", ThermoModelSelection::Auto);
    zero.mixtureRatio = 0;
    EXPECT_FALSE(evaluateEquilibriumBackend(zero, state, error));
    EXPECT_EQ(error, "O/F must be above 0.");

    // Success appends to the warnings already there.
    EXPECT_TRUE(evaluateEquilibriumBackend(project("LOX", "RP-1", ThermoModelSelection::Auto), state, error));
    ASSERT_FALSE(state.warnings.empty());
    EXPECT_EQ(state.warnings.front(), "kept");
    EXPECT_EQ(state.mode, ThermoBackendMode::ChemicalEquilibrium);
}

TEST(EquilibriumBackend, NitrousOxideFeedEnthalpy)
{
    ProjectData p = project("N2O", "Ethanol", ThermoModelSelection::ChemicalEquilibrium);
    p.mixtureRatio = 4.0;
    p.oxidizerInletTempK = 250;
    p.nozzleFlowMode = NozzleFlowMode::EquilibriumEstimate;
    const ThermoState liquid = evaluate(p);
    ASSERT_EQ(liquid.mode, ThermoBackendMode::ChemicalEquilibrium);
    EXPECT_NEAR(nitrousOxideFeedOffsetJKg(250), -351769, 1.0);
    EXPECT_TRUE(liquid.source.contains(" Nitrous oxide enters as the saturated liquid at 250.00 K, 351.8 kJ/kg below "
                                       "NASA's N2O gas at 298.15 K (Lemmon and Span equation of state)."));
    // The card keeps its 298.15 K gas: the feed enters through its enthalpy alone.
    EXPECT_TRUE(liquid.source.contains(": " + chem::oxidizerCard("N2O").description + ";"));
    // The liquid feed's chamber agrees with the tables' nitrous-oxide family at the same enthalpy.
    const CeaPoint table = projectTablePoint(*ceaTable("N2O", "Ethanol"), 4.0, 2e6, 250);
    EXPECT_NEAR(liquid.cStarIdealMS / table.cStarMS, 1.0, 5e-3);

    p.oxidizerInletTempK = 320;
    const ThermoState gas = evaluate(p);
    EXPECT_TRUE(hasWarningStartingWith(gas, "NITROUS OXIDE TEMPERATURE OUTSIDE THE PROPERTY TABLE \u2014 the oxidizer "
                                            "inlet temperature 320.00 K is outside 183 K to 307 K, where liquid nitrous "
                                            "oxide is tabulated; the chemistry takes NASA's N2O gas at 298.15 K"));
    EXPECT_FALSE(gas.source.contains("saturated liquid"));
    EXPECT_GT(gas.cStarIdealMS, liquid.cStarIdealMS * 1.01);

    // Spaces and letter case still name nitrous oxide.
    p.oxidizer = " nitrous oxide ";
    p.oxidizerInletTempK = 250;
    const ThermoState spaced = evaluate(p);
    ASSERT_EQ(spaced.mode, ThermoBackendMode::ChemicalEquilibrium);
    EXPECT_NEAR(spaced.cStarIdealMS, liquid.cStarIdealMS, 1e-9 * liquid.cStarIdealMS);
    EXPECT_TRUE(spaced.source.contains("saturated liquid at 250.00 K"));
}

TEST(EquilibriumBackend, GasInletTemperatures)
{
    ProjectData p = project("GOX", "GH2", ThermoModelSelection::ChemicalEquilibrium);
    p.mixtureRatio = 6;
    p.oxidizerInletTempK = 250;
    p.fuelInletTempK = 20;
    const ThermoState s = evaluate(p);
    ASSERT_EQ(s.mode, ThermoBackendMode::ChemicalEquilibrium);
    const chem::Species* h2 = chem::NasaDatabase::instance().reactant("H2");
    ASSERT_NE(h2, nullptr);
    EXPECT_TRUE(hasWarningStartingWith(
        s, QStringLiteral("GAS INLET TEMPERATURE OUTSIDE NASA'S DATA \u2014 GH2 enters at 20.00 K, outside the %1 K to %2 K "
                          "of its thermodynamic fit; the chemistry takes it at 298.15 K.")
               .arg(h2->fits.front().tLowK, 0, 'f', 0)
               .arg(h2->fits.back().tHighK, 0, 'f', 0)));
    EXPECT_TRUE(s.source.contains("GOX / GH2: O2 at 250.00 K; "));
    // A colder gaseous oxidizer lowers the propellant enthalpy.
    p.oxidizerInletTempK = 298.15;
    EXPECT_GT(evaluate(p).chamberTemperatureK, s.chamberTemperatureK);

    // A liquid fuel keeps its card temperature without a word.
    ProjectData liquid = project("LOX", "RP-1", ThermoModelSelection::ChemicalEquilibrium);
    liquid.fuelInletTempK = 20;
    EXPECT_FALSE(hasWarningStartingWith(evaluate(liquid), "GAS INLET TEMPERATURE"));
}

// The backend and everything it reads are read-only: eight threads at once give the serial
// answers bit for bit.
TEST(EquilibriumBackend, ConcurrentEvaluationsMatchSerial)
{
    std::vector<ProjectData> cases;
    for (ThermoModelSelection selection : {ThermoModelSelection::Auto, ThermoModelSelection::TabulatedCea,
                                           ThermoModelSelection::EnhancedFallback}) {
        for (const auto& [ox, fu] : {std::pair{"LOX", "RP-1"}, std::pair{"N2O", "Ethanol"}, std::pair{"NTO", "MMH"}}) {
            ProjectData p = project(ox, fu, selection);
            p.mixtureRatio = QString(ox) == "N2O" ? 4.0 : 2.0;
            p.oxidizerInletTempK = 260;
            p.nozzleFlowMode = cases.size() % 2 ? NozzleFlowMode::EquilibriumEstimate : NozzleFlowMode::Frozen;
            cases.push_back(p);
        }
    }
    // Chambers start from the earlier answers of their thread: the serial pass, too, runs on a
    // thread with no history, so that every thread makes the same calls in the same order.
    std::vector<ThermoState> serial;
    std::thread([&] {
        for (const ProjectData& p : cases)
            serial.push_back(evaluate(p));
    }).join();

    std::vector<std::vector<ThermoState>> parallel(8);
    std::vector<std::thread> threads;
    for (auto& out : parallel) {
        threads.emplace_back([&cases, &out] {
            for (const ProjectData& p : cases)
                out.push_back(EmbeddedCeaThermoBackend().evaluate(p));
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (const auto& out : parallel) {
        ASSERT_EQ(out.size(), serial.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].mode, serial[i].mode);
            EXPECT_EQ(std::memcmp(&out[i].cStarIdealMS, &serial[i].cStarIdealMS, sizeof(double)), 0);
            EXPECT_EQ(std::memcmp(&out[i].ispVacS, &serial[i].ispVacS, sizeof(double)), 0);
            EXPECT_EQ(std::memcmp(&out[i].exit.temperatureK, &serial[i].exit.temperatureK, sizeof(double)), 0);
            EXPECT_EQ(std::memcmp(&out[i].chamber.viscosityPaS, &serial[i].chamber.viscosityPaS, sizeof(double)), 0);
            EXPECT_EQ(out[i].source, serial[i].source);
            EXPECT_EQ(out[i].warnings, serial[i].warnings);
        }
    }
}

}  // namespace
}  // namespace thlm
