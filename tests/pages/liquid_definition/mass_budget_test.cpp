// The liquid mass budget against its closed forms: thin-walled spheres, the engine regression and
// the roll-up, for each feed architecture, and the assumptions that give no budget.

#include "pages/liquid_definition/mass_budget.h"
#include "pages/liquid_definition/mass_budget_page.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// A regulated system with one 0.1 m³ tank at 2 MPa and nothing else but the engine.
struct Case {
    ProjectData project;
    EngineSolveResult result;
    PressurizationResult pressurization;

    Case()
    {
        project.feedSystemType = FeedSystemType::Regulated;
        result.feedSystem.requiredTankPressurePa = 2.0e6;
        result.performance.thrustN = 440.0;
        // A budget is given only when this flag is true; otherwise it comes back invalid with zero
        // masses, and the checks on tank and engine mass would have nothing to compare.
        pressurization.computed = true;
        // Only the oxidizer tank gets a volume. The fuel tank and the bottle have none here, so a
        // test that needs them sets their volumes itself.
        pressurization.oxidizerTankVolumeM3 = 0.1;
    }
    // Recomputes from the three current inputs on each call and stores nothing, so a test can
    // change one field and ask again.
    MassBudgetResult budget() const { return computeMassBudget(project, result, pressurization); }
};

// k j V 1.5 rho P / (sigma / SF)
double sphereKg(double k, double j, double v, double rho, double p, double sigma, double sf)
{
    // The allowable stress is sigma / sf, so the mass grows in proportion to the safety factor.
    // For the default case, 1.2 * 0.1 * 1.5 * 2840 * 2.0e6 is 1.0224e9 and 455.0e6 / 1.5 is
    // 3.0333e8, which gives 3.3705 kg.
    return k * j * v * 1.5 * rho * p / (sigma / sf);
}

TEST(MassBudget, TanksAreThinWalledSpheresOfTheChosenMaterialAndShape)
{
    Case c;
    // The plain number is checked beside the formula, so a mistake made both in sphereKg() and in
    // the budget would still show.
    EXPECT_NEAR(c.budget().oxidizer_tank_mass_kg, 3.3705, 5e-5);
    EXPECT_NEAR(c.budget().oxidizer_tank_mass_kg, sphereKg(1.0, 1.2, 0.1, 2840.0, 2.0e6, 455.0e6, 1.5), 1e-12);
    // Without a tank volume the mass is exactly zero, so no tolerance is needed.
    EXPECT_EQ(c.budget().fuel_tank_mass_kg, 0.0);

    // A tank that is not spherical takes the shape factor k = 1.2 in place of 1.0, which gives
    // about 4.045 kg for the same volume and pressure.
    c.project.massBudget.tankSpherical = false;
    EXPECT_NEAR(c.budget().oxidizer_tank_mass_kg, 1.2 * 3.3705, 1e-4);

    c.project.massBudget.tankSpherical = true;
    struct Material {
        const char* key;
        double rho;
        double sigma;
    };
    // The last entry is a key with no material of its own: it must give the al2219 density and
    // strength, not a zero mass or an invalid budget.
    for (const Material& m :
         {Material{"Ti6Al4V", 4430.0, 950.0e6}, Material{"SS316L", 7900.0, 558.0e6}, Material{"CFRP", 1600.0, 1200.0e6},
          Material{"al2219", 2840.0, 455.0e6}, Material{"unobtainium", 2840.0, 455.0e6}}) {
        c.project.massBudget.tankMaterial = QString::fromLatin1(m.key);
        EXPECT_NEAR(c.budget().oxidizer_tank_mass_kg, sphereKg(1.0, 1.2, 0.1, m.rho, 2.0e6, m.sigma, 1.5), 1e-12)
            << m.key;
    }
}

TEST(MassBudget, EngineMassFollowsTheThrustRegressionWithItsFloor)
{
    Case c;
    // The regression is 10.4 * (thrust in kN)^0.8 kg, with the thrust held at 0.01 kN or more. At
    // 440 N that is 10.4 * 0.5185 = 5.393 kg; at zero thrust the floor gives 10.4 * 0.0251 =
    // 0.2612 kg, so the engine never drops to no mass here.
    for (const auto& [thrustN, kg] : {std::pair{440.0, 5.393}, std::pair{20500.0, 116.53}, std::pair{0.0, 0.2612}}) {
        c.result.performance.thrustN = thrustN;
        // The tolerance is relative, 0.05 % of the expected mass, because the listed values are
        // rounded and span from 0.26 to 116.5 kg.
        EXPECT_NEAR(c.budget().engine_mass_kg, kg, 5e-4 * kg) << thrustN;
        EXPECT_NEAR(c.budget().engine_mass_kg, 10.4 * std::pow(std::max(thrustN / 1000.0, 0.01), 0.8), 1e-12);
    }
    c.project.massBudget.engineRegressionMultiplier = 2.0;
    c.result.performance.thrustN = 440.0;
    EXPECT_NEAR(c.budget().engine_mass_kg, 2.0 * 10.4 * std::pow(0.44, 0.8), 1e-12);
    // Feed hardware is a fraction of the engine mass after the multiplier, so doubling the
    // regression doubles this mass too.
    EXPECT_NEAR(c.budget().feed_hardware_mass_kg, 0.25 * c.budget().engine_mass_kg, 1e-12);
}

TEST(MassBudget, ArchitectureSetsTheDesignPressureThePressurantAndTheBottle)
{
    Case c;
    // The inputs of all three architectures are filled at once with different values, so reading
    // the wrong one for a feed type gives a wrong mass instead of passing by chance.
    c.pressurization.startTankPressurePa = 5.0e6;
    c.pressurization.blowdownPressurantMassKg = 1.5;
    c.pressurization.bottlePressurantMassKg = 2.5;
    c.pressurization.bottleVolumeM3 = 0.02;
    c.project.pumpInletPressPa = 3.0e5;
    c.project.regulatedBottlePressPa = 30.0e6;
    // Tank mass is linear in pressure, so the mass at 1 Pa, scaled by each design pressure, gives
    // the expected value.
    const double perPascal = sphereKg(1.0, 1.2, 0.1, 2840.0, 1.0, 455.0e6, 1.5);

    c.project.feedSystemType = FeedSystemType::Regulated;
    MassBudgetResult b = c.budget();
    // A regulated tank is sized by the required tank pressure, 2.0e6 Pa from Case, while its
    // bottle is sized by the bottle pressure with the same material and factors: about 10.11 kg
    // for 0.02 m³ at 30 MPa.
    EXPECT_NEAR(b.oxidizer_tank_mass_kg, perPascal * 2.0e6, 1e-9);
    EXPECT_EQ(b.pressurant_mass_kg, 2.5);
    EXPECT_NEAR(b.bottle_mass_kg, sphereKg(1.0, 1.2, 0.02, 2840.0, 30.0e6, 455.0e6, 1.5), 1e-9);

    c.project.feedSystemType = FeedSystemType::Blowdown;
    b = c.budget();
    // A blowdown tank must hold its starting pressure, 5.0e6 Pa, so it weighs 2.5 times the
    // regulated one. The gas sits in the tank itself, so there is no bottle mass even though a
    // bottle volume is set.
    EXPECT_NEAR(b.oxidizer_tank_mass_kg, perPascal * 5.0e6, 1e-9);
    EXPECT_EQ(b.pressurant_mass_kg, 1.5);
    EXPECT_EQ(b.bottle_mass_kg, 0.0);

    c.project.feedSystemType = FeedSystemType::PumpFed;
    b = c.budget();
    // Pump-fed tanks see only the pump inlet pressure, and neither pressurant mass is counted
    // although both are set.
    EXPECT_NEAR(b.oxidizer_tank_mass_kg, perPascal * 3.0e5, 1e-9);
    EXPECT_EQ(b.pressurant_mass_kg, 0.0);
    EXPECT_EQ(b.bottle_mass_kg, 0.0);

    // A regulated bottle too weak to hold a volume has no mass, but its loaded gas still counts.
    c.project.feedSystemType = FeedSystemType::Regulated;
    c.pressurization.bottleVolumeM3 = 0.0;
    b = c.budget();
    EXPECT_EQ(b.bottle_mass_kg, 0.0);
    EXPECT_EQ(b.pressurant_mass_kg, 2.5);
}

TEST(MassBudget, RollUpAddsTheMarginToTheDryMassAndThePropellantToTheWet)
{
    Case c;
    c.pressurization.oxidizerMassKg = 60.0;
    c.pressurization.fuelMassKg = 40.0;
    c.pressurization.propellantMassKg = 100.0;
    c.pressurization.fuelTankVolumeM3 = 0.05;
    c.pressurization.bottlePressurantMassKg = 0.7;
    c.pressurization.bottleVolumeM3 = 0.01;
    c.project.regulatedBottlePressPa = 25.0e6;
    const MassBudgetResult b = c.budget();
    ASSERT_TRUE(b.valid);
    // Structure means tanks and bottle only; the gas, engine and feed hardware join it in the dry
    // mass before margin.
    EXPECT_NEAR(b.structure_mass_kg, b.oxidizer_tank_mass_kg + b.fuel_tank_mass_kg + b.bottle_mass_kg, 1e-12);
    EXPECT_NEAR(b.dry_mass_excl_margin_kg,
                b.structure_mass_kg + b.pressurant_mass_kg + b.engine_mass_kg + b.feed_hardware_mass_kg, 1e-12);
    EXPECT_NEAR(b.margin_mass_kg, 0.1 * b.dry_mass_excl_margin_kg, 1e-12);
    // The difference between wet and dry is the propellant alone, so the pressurant has to stay on
    // the dry side.
    EXPECT_NEAR(b.wet_mass_kg - b.dry_mass_kg, 100.0, 1e-9);
    EXPECT_NEAR(b.propellant_mass_fraction, 100.0 / b.wet_mass_kg, 1e-12);
    EXPECT_NEAR(b.mass_ratio, b.wet_mass_kg / b.dry_mass_kg, 1e-12);

    // Rows 0 to 8 are the parts of the wet mass: their shares add up to 100 %.
    const double parts = b.oxidizer_mass_kg + b.fuel_mass_kg + b.pressurant_mass_kg + b.oxidizer_tank_mass_kg +
                         b.fuel_tank_mass_kg + b.bottle_mass_kg + b.engine_mass_kg + b.feed_hardware_mass_kg +
                         b.margin_mass_kg;
    EXPECT_NEAR(parts, b.wet_mass_kg, 1e-9);
    const auto cells = massBreakdownCells(b, FeedSystemType::Regulated);
    double shown = 0.0;
    for (int row = 0; row < 9; ++row)
        shown += QString(cells[size_t(row)].share).remove(QLatin1Char('%')).toDouble();
    // Each share is printed with one decimal and can be off by up to 0.05, so nine rows can miss
    // 100 by at most 0.45.
    EXPECT_NEAR(shown, 100.0, 9 * 0.05);
    EXPECT_EQ(cells[11].share, QStringLiteral("100.0%"));
}

TEST(MassBudget, NoBudgetWithoutPressurizationOrFromFactorsThatGiveNoPhysicalMass)
{
    Case c;
    c.pressurization.computed = false;
    const MassBudgetResult none = c.budget();
    EXPECT_FALSE(none.valid);
    EXPECT_EQ(none.wet_mass_kg, 0.0);
    EXPECT_EQ(none.engine_mass_kg, 0.0);

    // NaN compares false with every number, so a check written only as "zero or less" would let it
    // through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Bad {
        void (*set)(MassBudgetInputs&, double);
        double value;
        const char* named;
    };
    const Bad bad[] = {
        {[](MassBudgetInputs& m, double v) { m.safetyFactor = v; }, 0.0, "safety factor"},
        {[](MassBudgetInputs& m, double v) { m.safetyFactor = v; }, -1.5, "safety factor"},
        {[](MassBudgetInputs& m, double v) { m.safetyFactor = v; }, nan, "safety factor"},
        {[](MassBudgetInputs& m, double v) { m.fittingFactor = v; }, 0.0, "fitting factor"},
        {[](MassBudgetInputs& m, double v) { m.engineRegressionMultiplier = v; }, -0.5, "engine mass multiplier"},
        {[](MassBudgetInputs& m, double v) { m.feedHardwareFraction = v; }, -0.1, "feed hardware fraction"},
        {[](MassBudgetInputs& m, double v) { m.massMarginFraction = v; }, -0.2, "mass margin"},
    };
    for (const Bad& b : bad) {
        // A fresh Case for each entry keeps one bad factor from hiding the next. Its
        // pressurization is computed, so the refusal can come only from the factor.
        Case broken;
        b.set(broken.project.massBudget, b.value);
        EXPECT_FALSE(broken.budget().valid) << b.named;
        EXPECT_TRUE(massBudgetInputProblem(broken.project.massBudget).contains(QLatin1String(b.named))) << b.named;
    }
    // Zero margin, feed hardware and multiplier are allowed.
    c.pressurization.computed = true;
    c.project.massBudget.massMarginFraction = 0.0;
    c.project.massBudget.feedHardwareFraction = 0.0;
    c.project.massBudget.engineRegressionMultiplier = 0.0;
    EXPECT_TRUE(c.budget().valid);
    EXPECT_TRUE(massBudgetInputProblem(c.project.massBudget).isEmpty());
}

TEST(MassBudget, BreakdownTextsFollowTheRowRules)
{
    MassBudgetResult b;
    b.valid = true;
    b.oxidizer_mass_kg = 60.0;
    b.fuel_mass_kg = 40.0;
    b.bottle_mass_kg = 3.0;
    b.wet_mass_kg = 200.0;
    const auto regulated = massBreakdownCells(b, FeedSystemType::Regulated);
    EXPECT_EQ(regulated[0].mass, QStringLiteral("60.00 kg"));
    EXPECT_EQ(regulated[0].share, QStringLiteral("30.0%"));
    // A zero mass still prints as a number, but its share becomes a dash instead of 0.0%.
    EXPECT_EQ(regulated[2].mass, QStringLiteral("0.00 kg"));
    EXPECT_EQ(regulated[2].share, QStringLiteral("\u2014"));
    EXPECT_EQ(regulated[5].mass, QStringLiteral("3.00 kg"));
    const auto pumpFed = massBreakdownCells(b, FeedSystemType::PumpFed);
    // The feed type decides here, not the value: the bottle mass is still 3.0, yet a pump-fed
    // system shows a dash for it.
    EXPECT_EQ(pumpFed[5].mass, QStringLiteral("\u2014"));
    EXPECT_EQ(pumpFed[5].share, QStringLiteral("\u2014"));
    b.wet_mass_kg = 0.0;
    // With no wet mass there is nothing to divide by, so even the 60 kg row shows "--" as its
    // share.
    EXPECT_EQ(massBreakdownCells(b, FeedSystemType::Regulated)[0].share, QStringLiteral("--"));
    const MassBudgetBars bars = massBudgetBars(b);
    // Parts without mass get no bar. The wet mass is zero at this point, which shows that the bars
    // do not depend on it.
    EXPECT_EQ(bars.labels, (QList<QString>{"Ox Prop", "Fuel Prop", "Press Bottle"}));
}

} // namespace
} // namespace thlm
