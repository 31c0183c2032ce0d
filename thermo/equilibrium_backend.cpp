// The built-in chemical equilibrium path of the thermo backend: propellant cards into the rocket
// performance, and its stations into a ThermoState.
#include "thermo/thermo_backend.h"

#include "thermo/nozzle_performance.h"
#include "thermo/table_point.h"
#include "chem/propellant_cards.h"
#include "chem/rocket_performance.h"
#include "project/project_data.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// The NASA data's molar gas constant, as the rocket performance uses it.
constexpr double kNasaGasConstant = 8314.51;

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Matches the two accepted spellings regardless of case and surrounding blanks. The answer decides
// whether the oxidizer takes the feed offset or the gas inlet temperature.
bool isNitrousOxideName(const QString& name)
{
    const QString trimmed = name.trimmed();
    return trimmed.compare(QLatin1String("N2O"), Qt::CaseInsensitive) == 0
        || trimmed.compare(QLatin1String("Nitrous Oxide"), Qt::CaseInsensitive) == 0;
}

// Puts a single-gas card at the inlet temperature when its NASA fits reach it; condensed cards,
// mixtures and records without fits keep their own temperatures.
void applyGasInletTemperature(chem::PropellantCard& card, double temperatureK, std::vector<QString>& warnings)
{
    // A mixture has no single species whose temperature range could be tested, so it is left alone
    // without a warning.
    if (card.components.size() != 1)
        return;
    chem::ReactantComponent& component = card.components.front();
    const chem::Species* species = component.species;
    // Phase 0 is the gas phase here; a condensed species keeps its card temperature, also
    // silently.
    if (!species || species->phase != 0 || species->fits.empty())
        return;
    // Takes the lowest limit from the first fit and the highest from the last, which relies on the
    // fits being stored in rising temperature order.
    const double low = species->fits.front().tLowK;
    const double high = species->fits.back().tHighK;
    // Both limits are inclusive. A non-finite temperature fails the test and ends in the warning
    // below, with the card unchanged.
    if (std::isfinite(temperatureK) && temperatureK >= low && temperatureK <= high) {
        component.temperatureK = temperatureK;
        // The description is rewritten together with the temperature because it is later quoted in
        // the result's source text.
        card.description = QStringLiteral("%1 at %2 K").arg(species->name, fixed(temperatureK, 2));
        return;
    }
    warnings.push_back(QStringLiteral("GAS INLET TEMPERATURE OUTSIDE NASA'S DATA \u2014 %1 enters at %2 K, outside "
                                      "the %3 K to %4 K of its thermodynamic fit; the chemistry takes it at "
                                      "298.15 K.")
                           .arg(card.name, fixed(temperatureK, 2), fixed(low, 0), fixed(high, 0)));
}

// Converts one station of the rocket solution into the backend's form. pc only scales the pressure
// ratio, and frozen selects which of the two sets of heat capacity, conductivity and Prandtl
// number is reported.
ThermoStation thermoStationFromRocket(const chem::RocketStation& s, double pc, bool frozen)
{
    const chem::TransportProperties& t = s.transport;
    ThermoStation station;
    station.pressurePa = s.pressurePa;
    station.pressureRatio = s.pressurePa / pc;
    station.temperatureK = s.temperatureK;
    station.gamma = s.gamma;
    station.molecularWeightKgKmol = s.molecularWeight;
    station.mach = s.mach;
    // Specific gas constant from J/(kmol K) over kg/kmol: a molecular weight of 25 gives about
    // 332.6 J/(kg K). The lower bound prevents a division by zero.
    station.gasConstantJKgK = kNasaGasConstant / std::max(s.molecularWeight, 1e-12);
    station.hasTransport = t.valid;
    station.viscosityPaS = t.viscosityPaS;
    station.conductivityWMK = frozen ? t.conductivityFrozenWMK : t.conductivityEquilibriumWMK;
    station.prandtl = frozen ? t.prandtlFrozen : t.prandtlEquilibrium;
    // Valid transport data supplies the heat capacity as well, so it comes from the same record as
    // the conductivity and Prandtl number. Otherwise the thermodynamic value stands in, and
    // hasTransport tells readers that the transport fields are not valid.
    if (t.valid)
        station.cpJKgK = frozen ? t.cpFrozenJKgK : t.cpEquilibriumJKgK;
    else
        station.cpJKgK = frozen ? s.cpFrozenJKgK : s.cpEquilibriumJKgK;
    station.species.reserve(s.composition.size());
    for (const chem::SpeciesFraction& fraction : s.composition) {
        station.species.push_back({fraction.name, fraction.moleFraction, fraction.massFraction,
                                   fraction.condensed ? QStringLiteral("condensed") : QStringLiteral("gas")});
    }
    return station;
}

}  // namespace

// Resolves both cards, sets the inlet conditions, runs the rocket solution and derives the
// coefficients from it. On failure it returns false with error set and leaves state untouched; on
// success it replaces state but keeps the warnings already in it.
bool evaluateEquilibriumBackend(const ProjectData& project, ThermoState& state, QString& error)
{
    chem::PropellantCard oxidizer = chem::oxidizerCard(project.oxidizer);
    if (!oxidizer.ok) {
        error = oxidizer.error;
        return false;
    }
    chem::PropellantCard fuel = chem::fuelCard(project.fuel);
    if (!fuel.ok) {
        error = fuel.error;
        return false;
    }

    // A nitrous-oxide feed enters through its enthalpy offset below, not its card temperature.
    const bool nitrous = isNitrousOxideName(project.oxidizer);
    // Collected apart from the solver's warnings because they arise before it runs but are listed
    // after its own.
    std::vector<QString> inletWarnings;
    // Using both the gas temperature and the enthalpy offset would count the inlet condition twice
    // for nitrous oxide.
    if (!nitrous)
        applyGasInletTemperature(oxidizer, project.oxidizerInletTempK, inletWarnings);
    applyGasInletTemperature(fuel, project.fuelInletTempK, inletWarnings);

    const bool equilibriumNozzle = project.nozzleFlowMode == NozzleFlowMode::EquilibriumEstimate;
    chem::RocketInput input;
    input.oxidizer = oxidizer.components;
    input.fuel = fuel.components;
    input.mixtureRatio = project.mixtureRatio;
    input.chamberPressurePa = project.chamberPressurePa;
    // Keeps the exit slightly beyond the throat: a requested ratio of 1.0 is solved as 1.01. The
    // limited value is read back below as eps, so the thrust coefficients refer to the nozzle that
    // was solved.
    input.areaRatio = project.expansionRatio < 1.01 ? 1.01 : project.expansionRatio;
    input.frozen = !equilibriumNozzle;
    input.oxidizerEnthalpyOffsetJKg = 0.0;
    input.computeTransport = true;
    // Frozen flow reads only the frozen conductivity, heat capacity and Prandtl number.
    input.reactingTransport = equilibriumNozzle;

    QString nitrousNote;
    if (nitrous) {
        const double offset = nitrousOxideFeedOffsetJKg(project.oxidizerInletTempK);
        // A non-finite offset signals a temperature outside the table. It is not an error: the
        // offset stays zero, the solution goes on and the warning tells the user.
        if (!std::isfinite(offset)) {
            inletWarnings.push_back(
                QStringLiteral("NITROUS OXIDE TEMPERATURE OUTSIDE THE PROPERTY TABLE \u2014 the oxidizer inlet "
                               "temperature %1 K is outside 183 K to 307 K, where liquid nitrous oxide is "
                               "tabulated; the chemistry takes NASA's N2O gas at 298.15 K, which overstates c* "
                               "by 1 to 2 % for a liquid feed.")
                    .arg(fixed(project.oxidizerInletTempK, 2)));
        } else {
            // The offset is negative for a liquid lying below the reference gas, so the note flips
            // the sign: -500000 J/kg reads as 500.0 kJ/kg below.
            input.oxidizerEnthalpyOffsetJKg = offset;
            nitrousNote = QStringLiteral(" Nitrous oxide enters as the saturated liquid at %1 K, %2 kJ/kg below "
                                         "NASA's N2O gas at 298.15 K (Lemmon and Span equation of state).")
                              .arg(fixed(project.oxidizerInletTempK, 2), fixed(-offset / 1000.0, 1));
        }
    }

    const chem::RocketResult rocket = chem::rocketPerformance(input);
    if (!rocket.ok) {
        error = rocket.error;
        return false;
    }

    const double pc = project.chamberPressurePa;
    const double pa = project.ambientPressurePa;
    const double eps = input.areaRatio;
    // Built in a separate object, so a state the caller already holds is not half overwritten.
    ThermoState result;
    result.mode = ThermoBackendMode::ChemicalEquilibrium;
    result.nozzleFlowMode = project.nozzleFlowMode;
    result.embeddedTable = false;
    result.cStarIdealMS = rocket.cStarMS;
    // Combustion efficiency scales only the delivered value; an ideal 1500 m/s at 0.95 gives 1425
    // m/s, while cStarIdealMS keeps 1500.
    result.cStarMS = rocket.cStarMS * project.combustionEfficiency;
    result.chamberTemperatureK = rocket.chamber.temperatureK;
    result.gamma = rocket.chamber.gamma;
    result.molecularWeightKgKmol = rocket.chamber.molecularWeight;
    result.gasConstantJKgK = kNasaGasConstant / std::max(result.molecularWeightKgKmol, 1e-12);
    result.exitMach = rocket.exit.mach;
    result.exitPressurePa = rocket.exit.pressurePa;
    result.exitPressureRatio = rocket.exit.pressurePa / pc;
    result.cfVacIdeal = rocket.thrustCoefficientVacuum;
    // Ambient pressure acts on the exit area, which takes (pa / pc) times eps off the vacuum
    // coefficient. With pc at 2 MPa, pa at 100 kPa and eps 4 the loss is 0.2.
    result.cfAmbientIdeal = result.cfVacIdeal - (pa / pc) * eps;
    // The same correction at fixed sea-level pressure, whatever ambient pressure the project sets.
    result.cfSeaLevelIdeal = result.cfVacIdeal - (kSeaLevelPressurePa / pc) * eps;
    result.expansionExitPressurePa = rocket.exit.pressurePa;
    result.expansionClass = expansionClassFor(rocket.exit.pressurePa, pa);
    // All three stations share the same frozen flag, so their heat capacities and Prandtl numbers
    // can be compared along the nozzle.
    result.chamber = thermoStationFromRocket(rocket.chamber, pc, input.frozen);
    result.throat = thermoStationFromRocket(rocket.throat, pc, input.frozen);
    result.exit = thermoStationFromRocket(rocket.exit, pc, input.frozen);
    // Placed after the ideal coefficients, stations and expansion class so that they are filled in
    // when it works on result.
    applyDeliveredPerformance(result, project);
    result.compositionAvailable = true;
    result.compositionBasis = QStringLiteral("mole+mass");
    result.compositionFlow = equilibriumNozzle ? QStringLiteral("equilibrium") : QStringLiteral("frozen");
    result.compositionNote.clear();

    result.source = QStringLiteral("Built-in chemical equilibrium (NASA RP-1311 method; NASA thermodynamic and "
                                   "transport data, NASA CEA 3.3.4) \u2014 %1 / %2: %3; %4. Infinite-area "
                                   "combustor, %5 nozzle flow.")
                        .arg(project.oxidizer, project.fuel, oxidizer.description, fuel.description,
                             equilibriumNozzle ? QStringLiteral("shifting-equilibrium")
                                               : QStringLiteral("frozen-composition"));
    // Each note brings or gets its own leading blank, so an absent note leaves no gap in the
    // sentence.
    result.source += nitrousNote;
    if (!oxidizer.note.isEmpty())
        result.source += QLatin1Char(' ') + oxidizer.note;
    if (!fuel.note.isEmpty())
        result.source += QLatin1Char(' ') + fuel.note;

    // Must be copied before state is replaced below. The order is the caller's warnings, the
    // solver's, the inlet ones and last the nozzle ones; a state that is reused therefore carries
    // its earlier warnings along.
    result.warnings = state.warnings;
    for (const QString& warning : rocket.warnings)
        result.warnings.push_back(warning);
    result.warnings.insert(result.warnings.end(), inletWarnings.begin(), inletWarnings.end());
    addNozzleWarnings(result, false);
    state = std::move(result);
    return true;
}

}  // namespace thlm
