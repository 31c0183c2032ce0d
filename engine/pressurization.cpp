/*
 * Turns a solved engine's mass flows and burn time into propellant masses and volumes, then sizes
 * the tanks and pressurization for one of three feed types. The public function at the end checks
 * its inputs, computes the shared quantities and hands one result by reference to the function for
 * the chosen feed type. These functions divide by densities and use volumes without checking them
 * again, so they rely on those earlier checks. The computed flag is set last, after the chosen
 * function has filled its fields.
 */
#include "engine/pressurization.h"

#include "engine/propellant_reference.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Specific gas constants in J/(kg·K), used in the form m = pV / (RT).
constexpr double kHeliumGasConstant = 2077.1;
constexpr double kNitrogenGasConstant = 296.8;
constexpr double kReferenceTemperatureK = 293.15;

double pressurantGasConstant(const QString& gas)
{
    // Every name other than He is treated as nitrogen. The regulated model takes gamma from
    // idealGasProperties instead, so another pressurant would have to be added in both places.
    return gas.compare(QLatin1String("He"), Qt::CaseInsensitive) == 0 ? kHeliumGasConstant
                                                                       : kNitrogenGasConstant;
}

double floorTemperature(double temperatureK)
{
    // Values of 100 K or less, and NaN, are replaced by the reference temperature and not raised
    // to 100 K. This keeps an unset zero out of the divisors.
    return temperatureK > 100.0 ? temperatureK : kReferenceTemperatureK;
}

PressurizationResult refusal(const char* text)
{
    PressurizationResult result;
    result.warningText = QString::fromUtf8(text);
    return result;
}

// Works backwards from the end of the burn: the solved thrust, chamber pressure and required tank
// pressure are taken as the final state, and the starting state follows from how far the ullage
// gas expands.
void blowdown(const ProjectData& project, const PerformanceResult& performance,
              const FeedSystemResult& feed, double oxidizerVolumeM3, double fuelVolumeM3,
              PressurizationResult& result)
{
    // The upper limit keeps 1 - ullage well away from zero, and the lower one bounds the pressure
    // ratio. An index of 1 is isothermal expansion, and 1.67 is about adiabatic for a monatomic
    // gas.
    const double ullage = std::clamp(project.blowdownUllageFraction, 0.05, 0.5);
    const double index = std::clamp(project.blowdownPolytropicIndex, 1.0, 1.67);
    const double ullageTemperatureK = floorTemperature(project.blowdownUllageTempK);
    const double r = pressurantGasConstant(project.blowdownPressurantGas);

    // The fraction refers to the whole tank, not to the propellant. At 0.25, 0.03 m³ of propellant
    // needs a 0.04 m³ tank with 0.01 m³ of ullage.
    result.oxidizerTankVolumeM3 = oxidizerVolumeM3 / (1.0 - ullage);
    result.fuelTankVolumeM3 = fuelVolumeM3 / (1.0 - ullage);
    result.oxidizerUllageVolumeM3 = ullage * oxidizerVolumeM3 / (1.0 - ullage);
    result.fuelUllageVolumeM3 = ullage * fuelVolumeM3 / (1.0 - ullage);
    const double ullageVolumeM3 = result.oxidizerUllageVolumeM3 + result.fuelUllageVolumeM3;

    result.endTankPressurePa = feed.requiredTankPressurePa;
    // The gas grows from the ullage volume to the full tank, so the pressure ratio is
    // ullage^-index. Both tanks use the same fraction, so one ratio serves both. A fraction of
    // 0.25 with index 1 gives exactly 4, which does not yet trigger the warning below.
    result.startTankPressurePa = feed.requiredTankPressurePa / std::pow(ullage, index);
    // start / end, written so that a zero end pressure still gives the ratio.
    result.blowdownRatio = 1.0 / std::pow(ullage, index);
    result.blowdownPressurantMassKg =
        ullageVolumeM3 * result.startTankPressurePa / (ullageTemperatureK * r);
    result.startThrustN = result.blowdownRatio * performance.thrustN;
    result.endThrustN = performance.thrustN;

    // Chamber pressure follows the tank pressure in proportion; the harmonic mean over equal steps
    // of expelled propellant is the time average when the flow is proportional to chamber pressure.
    const double propellantVolumeM3 = oxidizerVolumeM3 + fuelVolumeM3;
    const double pc = project.chamberPressurePa;
    // This ratio is held constant over the burn. A chamber pressure that is not positive falls
    // back to 1, making chamber and tank pressure equal.
    const double tankToChamber = pc > 0.0 ? feed.requiredTankPressurePa / pc : 1.0;
    double inverseSum = 0.0;
    constexpr int kSteps = 400;
    // Both end points are included, giving kSteps + 1 samples, which is why the average below uses
    // that count. With ullage 0.25, index 1 and a final 1 MPa, pressure falls from 4 to 1 MPa and
    // the average is 1 / 0.625 = 1.6 MPa, below the 2.5 MPa midpoint because more time is spent at
    // low pressure.
    for (int i = 0; i <= kSteps; ++i) {
        const double expelled = static_cast<double>(i) / kSteps;
        const double chamberPa =
            result.startTankPressurePa *
            std::pow(ullageVolumeM3 / (ullageVolumeM3 + expelled * propellantVolumeM3), index) /
            tankToChamber;
        inverseSum += 1.0 / std::max(chamberPa, 1.0);
    }
    result.averageChamberPressurePa = (kSteps + 1) / inverseSum;

    if (result.blowdownRatio > 4.0)
        result.warningText = QStringLiteral(
            "Blowdown ratio > 4 — thrust varies significantly over burn. Consider increasing "
            "ullage fraction.");
    result.modelNote = QStringLiteral(
        "Blowdown model: ideal-gas polytropic expansion. No real-gas correction, no transient, no "
        "pressurant solubility. BOB/EOB pressures are bookends only.");
}

void regulated(const ProjectData& project, const PerformanceResult& performance,
               const FeedSystemResult& feed, double oxidizerVolumeM3, double fuelVolumeM3,
               PressurizationResult& result)
{
    // The fill fraction stays between 0.85 and 0.99: an ullage of 0 gives 0.99, 0.03 gives 0.97
    // and 0.3 is capped to give 0.85.
    const double fill = project.regulatedUllageFraction < 0.01
                            ? 0.99
                            : 1.0 - std::min(project.regulatedUllageFraction, 0.15);
    result.oxidizerTankVolumeM3 = oxidizerVolumeM3 / fill;
    result.fuelTankVolumeM3 = fuelVolumeM3 / fill;

    // Taking the higher pressure means the gas is sized for at least what the feed system
    // requires.
    const double tankPa = std::max(project.feedTankPressurePa, feed.requiredTankPressurePa);
    const double bottlePa = project.regulatedBottlePressPa;
    const double bottleTemperatureK = floorTemperature(project.regulatedBottleTempK);
    const double r = pressurantGasConstant(project.regulatedPressurantGas);
    const double gamma = idealGasProperties(project.regulatedPressurantGas).gamma;

    // Adiabatic delivery into the emptied propellant volume.
    result.pressurantDeliveredMassKg =
        (oxidizerVolumeM3 + fuelVolumeM3) * tankPa * gamma / (bottleTemperatureK * r);
    // The bottle can only give up gas until it falls to tank pressure, so the difference sets its
    // volume. The 1000 Pa margin avoids a division by zero or a huge bottle.
    if (bottlePa - tankPa > 1000.0)
        result.bottleVolumeM3 =
            bottleTemperatureK * r * result.pressurantDeliveredMassKg / (bottlePa - tankPa);
    // Includes the gas left behind in the bottle. At 30 MPa bottle and 3 MPa tank pressure the
    // load is the delivered mass divided by 0.9. With no bottle sized, the delivered mass alone is
    // reported.
    result.bottlePressurantMassKg = result.bottleVolumeM3 > 0.0
                                        ? bottlePa * result.bottleVolumeM3 / (r * bottleTemperatureK)
                                        : result.pressurantDeliveredMassKg;

    result.startThrustN = performance.thrustN;
    result.endThrustN = performance.thrustN;
    result.averageChamberPressurePa = project.chamberPressurePa;
    result.blowdownRatio = 1.0;
    if (bottlePa <= tankPa)
        result.warningText =
            QStringLiteral("Pressurant bottle pressure must exceed regulated tank pressure.");
    result.modelNote = QStringLiteral(
        "Regulated pressurant model: ideal-gas mass balance (Sutton §7.5), ADIABATIC delivery (γ "
        "factor) with bottle-residual collapse factor 1/(1−P_tank/P_bottle). No regulator droop, no "
        "transient, He real-gas Z correction neglected (< 1% at typical storage pressures).");
}

void pumpFed(const ProjectData& project, const PerformanceResult& performance,
             const FeedSystemResult& feed, double oxidizerVolumeM3, double fuelVolumeM3,
             PressurizationResult& result)
{
    result.oxidizerTankVolumeM3 = 1.03 * oxidizerVolumeM3;
    result.fuelTankVolumeM3 = 1.03 * fuelVolumeM3;

    // Without a solved inlet pressure it is rebuilt from the chamber: 5 MPa with a drop fraction
    // of 0.2 gives 6 MPa.
    const double injectorInletPa =
        feed.injectorInletPressurePa > 0.0
            ? feed.injectorInletPressurePa
            : project.chamberPressurePa * (1.0 + project.injectorPressureDropFraction);
    const double risePa = injectorInletPa - project.pumpInletPressPa;
    if (risePa > 0.0) {
        const double efficiency = std::clamp(project.turbopumpEfficiency, 0.1, 0.99);
        // Volume flow times pressure rise over efficiency, with the same rise for both
        // propellants. For 0.003 m³/s in total, 5.6 MPa and 0.7 this gives 24 kW. When the rise is
        // not positive, no power is written.
        result.pumpPowerW = (performance.oxidizerMassFlowKgS / feed.oxidizerDensityKgM3 +
                             performance.fuelMassFlowKgS / feed.fuelDensityKgM3) *
                            risePa / efficiency;
    }

    // The cycle name selects only the note; the numbers are the same for each cycle.
    if (project.pumpFedCycle == QLatin1String("StagedCombustion"))
        result.modelNote = QStringLiteral(
            "Pump-side preliminary closure only — preburner/turbine cycle not solved. Pump power "
            "estimate is based on injector-inlet discharge pressure minus tank inlet pressure. "
            "Staged combustion full-cycle analysis (preburner split, turbine power balance, coupled "
            "chamber/preburner thermochemistry) is not available in this release.");
    else
        result.modelNote =
            QStringLiteral("Pump-fed %1 cycle — pump shaft power estimate only. ΔP = P_inj (%2 MPa) "
                           "− P_inlet (%3 MPa). No turbine work, GG split, or detailed cycle "
                           "closure modelled.")
                .arg(project.pumpFedCycle, QString::number(injectorInletPa / 1e6, 'f', 3),
                     QString::number(project.pumpInletPressPa / 1e6, 'f', 3));

    result.startThrustN = performance.thrustN;
    result.endThrustN = performance.thrustN;
    result.averageChamberPressurePa = project.chamberPressurePa;
    result.blowdownRatio = 1.0;
}

}  // namespace

PressurizationResult computePressurizationResult(const ProjectData& project,
                                                 const PerformanceResult& performance,
                                                 const FeedSystemResult& feed)
{
    // Comparisons are written so that values that are not numbers refuse as well.
    if (!(performance.totalMassFlowKgS > 0.0) || !(project.burnDurationS > 0.0))
        return refusal("Solve the engine first, then set burn duration on the Pressurization tab.");
    if (!(feed.oxidizerDensityKgM3 > 1.0))
        return refusal(
            "Pressurization not calculated: oxidizer storage density unavailable. Check that the "
            "oxidizer is a known propellant with tabulated density.");
    if (!(feed.fuelDensityKgM3 > 1.0))
        return refusal(
            "Pressurization not calculated: fuel storage density unavailable. Check that the fuel "
            "is a known propellant with tabulated density.");

    PressurizationResult result;
    const double burnS = project.burnDurationS;
    // The solved flows are taken as constant over the burn, whichever feed type follows.
    result.oxidizerMassKg = burnS * performance.oxidizerMassFlowKgS;
    result.fuelMassKg = burnS * performance.fuelMassFlowKgS;
    result.propellantMassKg = result.oxidizerMassKg + result.fuelMassKg;
    const double oxidizerVolumeM3 = result.oxidizerMassKg / feed.oxidizerDensityKgM3;
    const double fuelVolumeM3 = result.fuelMassKg / feed.fuelDensityKgM3;

    switch (project.feedSystemType) {
    case FeedSystemType::Blowdown:
        blowdown(project, performance, feed, oxidizerVolumeM3, fuelVolumeM3, result);
        break;
    case FeedSystemType::Regulated:
        regulated(project, performance, feed, oxidizerVolumeM3, fuelVolumeM3, result);
        break;
    // Any other enumerator value is handled as pump-fed.
    case FeedSystemType::PumpFed:
    default:
        pumpFed(project, performance, feed, oxidizerVolumeM3, fuelVolumeM3, result);
        break;
    }
    // A computed result may still carry a warning text, so callers must use this flag, not the
    // text, to detect a refusal.
    result.computed = true;
    return result;
}

}  // namespace thlm
