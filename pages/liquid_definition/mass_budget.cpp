/*
 * Estimates the dry and wet mass of the vehicle from the last solve, the pressurization result and
 * the user's mass inputs. Tanks and the gas bottle are weighed as thin-walled pressure vessels of
 * one chosen material, and the engine by a power law of thrust. The inputs are checked first, and
 * a failed check yields a budget that is not marked valid. The sums then build on one another:
 * structure, dry mass, margin, wet mass and the two ratios. Nothing is kept between calls.
 */
#include "pages/liquid_definition/mass_budget.h"

#include "project/project_data.h"
#include "project/solve_result.h"

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

struct MaterialRow {
    const char* key;
    TankMaterial material;
};

// Each row gives density in kg/m3, then ultimate strength in Pa. The first row is also the
// fallback for unknown keys, so moving it changes the default material.
constexpr MaterialRow kMaterials[] = {
    {"Al2219", {2840.0, 455.0e6}},
    {"Ti6Al4V", {4430.0, 950.0e6}},
    {"SS316L", {7900.0, 558.0e6}},
    {"CFRP", {1600.0, 1200.0e6}},
};

// A thin-walled sphere of volume V at pressure P in a material of density rho and allowable
// stress sigma weighs 1.5 rho P V / sigma; k is the shape factor and j the fitting factor.
double vesselMassKg(double k, double j, double volumeM3, double densityKgM3, double pressurePa, double allowablePa)
{
    // Example with k and j of 1: 0.1 m3 at 3 MPa in Al2219 with a safety factor of 1.5 gives 0.1 *
    // 1.5 * 2840 * 3 / 303.3, about 4.2 kg. The allowable stress must not be zero.
    return k * j * volumeM3 * 1.5 * densityKgM3 * pressurePa / allowablePa;
}

} // namespace

// Compares keys exactly, including case; a key that matches no row gets the first material rather
// than an error.
TankMaterial tankMaterial(const QString& key)
{
    for (const MaterialRow& row : kMaterials)
        if (key == QLatin1String(row.key))
            return row.material;
    return kMaterials[0].material;
}

// Returns the first problem found, or an empty string when all inputs can be used.
// computeMassBudget applies the same check, so the text shown and the refusal agree.
QString massBudgetInputProblem(const MassBudgetInputs& inputs)
{
    // The isfinite test is needed for infinity, which would pass a plain comparison with 0.
    const auto positive = [](double v) { return std::isfinite(v) && v > 0.0; };
    const auto notNegative = [](double v) { return std::isfinite(v) && v >= 0.0; };
    if (!positive(inputs.safetyFactor))
        return QStringLiteral("Mass budget not calculated: the safety factor (SF) must be a number above 0.");
    if (!positive(inputs.fittingFactor))
        return QStringLiteral("Mass budget not calculated: the fitting factor (j) must be a number above 0.");
    // Zero is allowed here because it just removes the engine mass, whereas the safety factor
    // above is a divisor and must stay above 0.
    if (!notNegative(inputs.engineRegressionMultiplier))
        return QStringLiteral("Mass budget not calculated: the engine mass multiplier must be a number of 0 or more.");
    if (!notNegative(inputs.feedHardwareFraction))
        return QStringLiteral("Mass budget not calculated: the feed hardware fraction must be a number of 0 or more.");
    if (!notNegative(inputs.massMarginFraction))
        return QStringLiteral("Mass budget not calculated: the mass margin must be a number of 0 % or more.");
    return QString();
}

MassBudgetResult computeMassBudget(const ProjectData& project, const EngineSolveResult& result,
                                   const PressurizationResult& pressurization)
{
    MassBudgetResult budget;
    const MassBudgetInputs& inputs = project.massBudget;
    if (!pressurization.computed || !massBudgetInputProblem(inputs).isEmpty())
        return budget;
    budget.valid = true;
    const TankMaterial material = tankMaterial(inputs.tankMaterial);
    // A tank that is not spherical is taken as 1.2 times as heavy as a sphere of the same volume
    // and pressure.
    const double k = inputs.tankSpherical ? 1.0 : 1.2;
    const double j = inputs.fittingFactor;

    budget.oxidizer_mass_kg = pressurization.oxidizerMassKg;
    budget.fuel_mass_kg = pressurization.fuelMassKg;
    budget.propellant_mass_kg = pressurization.propellantMassKg;

    // The solved tank pressure is the starting value and stays in force for regulated systems.
    // Blowdown takes the pressure at the start of the burn, since it falls as the tanks empty.
    // Pump-fed tanks only have to hold the pump inlet pressure.
    double designPressurePa = result.feedSystem.requiredTankPressurePa;
    switch (project.feedSystemType) {
    case FeedSystemType::Blowdown:
        budget.pressurant_mass_kg = pressurization.blowdownPressurantMassKg;
        designPressurePa = pressurization.startTankPressurePa;
        break;
    case FeedSystemType::Regulated: budget.pressurant_mass_kg = pressurization.bottlePressurantMassKg; break;
    case FeedSystemType::PumpFed: designPressurePa = project.pumpInletPressPa; break;
    default: break;
    }

    // A higher safety factor lowers the allowable stress and so raises each vessel mass in
    // proportion: 455 MPa at a factor of 1.5 leaves 303.3 MPa.
    const double allowablePa = material.ultimateStrengthPa / inputs.safetyFactor;
    budget.oxidizer_tank_mass_kg =
        vesselMassKg(k, j, pressurization.oxidizerTankVolumeM3, material.densityKgM3, designPressurePa, allowablePa);
    budget.fuel_tank_mass_kg =
        vesselMassKg(k, j, pressurization.fuelTankVolumeM3, material.densityKgM3, designPressurePa, allowablePa);
    // The bottle is sized by its own storage pressure, not the tank pressure, but shares the
    // tanks' material, shape factor and allowable stress.
    if (project.feedSystemType == FeedSystemType::Regulated && pressurization.bottleVolumeM3 > 0.0)
        budget.bottle_mass_kg = vesselMassKg(k, j, pressurization.bottleVolumeM3, material.densityKgM3,
                                             project.regulatedBottlePressPa, allowablePa);
    budget.structure_mass_kg = budget.oxidizer_tank_mass_kg + budget.fuel_tank_mass_kg + budget.bottle_mass_kg;

    // Thrust enters in kN: 10 kN with a multiplier of 1 gives 10.4 * 10^0.8, about 65.6 kg. The
    // floor of 0.01 kN keeps a negative thrust out of pow, which would return NaN for it.
    budget.engine_mass_kg =
        inputs.engineRegressionMultiplier * 10.4 * std::pow(std::max(result.performance.thrustN / 1000.0, 0.01), 0.8);
    budget.feed_hardware_mass_kg = inputs.feedHardwareFraction * budget.engine_mass_kg;

    // The pressurant gas stays aboard: it counts as dry mass.
    budget.dry_mass_excl_margin_kg =
        budget.structure_mass_kg + budget.pressurant_mass_kg + budget.engine_mass_kg + budget.feed_hardware_mass_kg;
    // The margin is taken on the dry mass alone. With 100 kg before margin, a fraction of 0.1 and
    // 400 kg of propellant, the dry mass is 110 kg, the wet mass 510 kg, the propellant fraction
    // 0.784 and the mass ratio 4.64.
    budget.margin_mass_kg = inputs.massMarginFraction * budget.dry_mass_excl_margin_kg;
    budget.dry_mass_kg = budget.dry_mass_excl_margin_kg + budget.margin_mass_kg;
    budget.wet_mass_kg = budget.propellant_mass_kg + budget.dry_mass_kg;
    // The thresholds avoid division by a mass near zero; the fallbacks of 0 and 1 are the values
    // of a vehicle without propellant.
    budget.propellant_mass_fraction = budget.wet_mass_kg > 1e-9 ? budget.propellant_mass_kg / budget.wet_mass_kg : 0.0;
    budget.mass_ratio = budget.dry_mass_kg > 1e-9 ? budget.wet_mass_kg / budget.dry_mass_kg : 1.0;
    return budget;
}

} // namespace thlm
