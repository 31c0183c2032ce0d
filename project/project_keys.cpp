/*
 * Converts the project's enumerations to and from their stored text keys. Most of the work is done
 * by two templates, keyOf and valueOf, which search a small constant table per enumeration and
 * fall back to its first row on a miss; the public functions only choose the table. The engine
 * type is handled differently: a miss becomes Unrecognized, and the JSON value that caused it is
 * kept in the project so that a message can describe it later.
 */
#include "project/project_keys.h"

#include "project/project_data.h"

#include <QLatin1String>

#include <cstddef>

namespace thlm {

namespace {

// One row pairs an enumerator with its key. The key points at a string literal, so rows own no
// memory and the tables can be constexpr.
template <typename E>
struct KeyEntry {
    E value;
    const char* key;
};

// Every table lists its fallback first. Where a value has a second, read-only key, the written key
// comes before it, so the value-to-key search finds the written one.
template <typename E, std::size_t N>
QString keyOf(const KeyEntry<E> (&table)[N], E value)
{
    // Stops at the first matching row, so the order of two rows with the same value decides which
    // key is written.
    for (const auto& entry : table) {
        if (entry.value == value)
            return QLatin1String(entry.key);
    }
    // Reached for a number cast to the enumeration that names no enumerator, and also for a new
    // enumerator that was given no row: it would be saved silently as the fallback.
    return QLatin1String(table[0].key);
}

// Taking the array by reference keeps its length N, and an array has at least one element, so
// table[0] exists for the fallback.
template <typename E, std::size_t N>
E valueOf(const KeyEntry<E> (&table)[N], const QString& key)
{
    for (const auto& entry : table) {
        if (key == QLatin1String(entry.key))
            return entry.value;
    }
    // A miss looks the same to the caller as the fallback's own key; code that must tell them
    // apart has to compare the text itself.
    return table[0].value;
}

// FirstPass is what unknown text becomes, so a new mode belongs after it.
constexpr KeyEntry<SolveMode> solveModes[] = {
    {SolveMode::FirstPass, "first_pass"},
    {SolveMode::CoupledSteadyState, "coupled_steady_state"},
    {SolveMode::TargetDriven, "target_driven"},
};

constexpr KeyEntry<SizingMode> sizingModes[] = {
    {SizingMode::TargetThrust, "target_thrust"},
    {SizingMode::TotalMassFlow, "total_mass_flow"},
    {SizingMode::InjectorGeometry, "injector_geometry"},
    {SizingMode::ThroatDiameter, "throat_diameter"},
    {SizingMode::FeedTankPressure, "feed_tank_pressure"},
};

// ChemicalEquilibrium has two rows. A project holding "rocketcea_external" reads as
// ChemicalEquilibrium and is saved again as "chemical_equilibrium"; with the two rows swapped, the
// retired key would be written instead.
constexpr KeyEntry<ThermoModelSelection> thermoModelSelections[] = {
    {ThermoModelSelection::Auto, "auto"},
    {ThermoModelSelection::TabulatedCea, "tabulated_cea"},
    {ThermoModelSelection::EnhancedFallback, "enhanced_fallback"},
    {ThermoModelSelection::ChemicalEquilibrium, "chemical_equilibrium"},
    {ThermoModelSelection::ChemicalEquilibrium, "rocketcea_external"},
};

// Used for writing only. The reader, nozzleFlowModeFromText, compares with its own literal, so a
// changed key or an added mode has to be made in both places.
constexpr KeyEntry<NozzleFlowMode> nozzleFlowModes[] = {
    {NozzleFlowMode::Frozen, "frozen"},
    {NozzleFlowMode::EquilibriumEstimate, "equilibrium_estimate"},
};

constexpr KeyEntry<VacuumExpansionStrategy> vacuumExpansionStrategies[] = {
    {VacuumExpansionStrategy::MaxExpansionRatio, "max_expansion_ratio"},
    {VacuumExpansionStrategy::MaxExitDiameter, "max_exit_diameter"},
    {VacuumExpansionStrategy::MaxNozzleLength, "max_nozzle_length"},
    {VacuumExpansionStrategy::MinExitPressure, "min_exit_pressure"},
    {VacuumExpansionStrategy::UserSpecifiedEps, "user_specified_eps"},
};

constexpr KeyEntry<CoupledThermoFidelity> coupledThermoFidelities[] = {
    {CoupledThermoFidelity::HighFidelityEquilibrium, "high_fidelity_equilibrium"},
    {CoupledThermoFidelity::FastApproximate, "fast_approximate"},
    {CoupledThermoFidelity::EmbeddedTable, "embedded_table"},
};

constexpr KeyEntry<FeedBoundaryMode> feedBoundaryModes[] = {
    {FeedBoundaryMode::FixedInjectorDpFraction, "fixed_injector_dp_fraction"},
    {FeedBoundaryMode::FixedInjectorInletPressure, "fixed_injector_inlet_pressure"},
    {FeedBoundaryMode::FixedSupplyWithEstimatedLosses, "fixed_supply_with_estimated_losses"},
};

// The first row, not the enumerator numbered 0, is the fallback: Bell is 1 and Conical is 0.
// Sorting the rows by number would turn unknown text into Conical.
constexpr KeyEntry<NozzleContourType> nozzleContourTypes[] = {
    {NozzleContourType::Bell, "bell"},
    {NozzleContourType::Conical, "conical"},
    {NozzleContourType::Tic, "tic"},
};

constexpr KeyEntry<InjectorPattern> injectorPatterns[] = {
    {InjectorPattern::UnlikeDoublet, "unlike_doublet"},
    {InjectorPattern::OxFuelOxTriplet, "ox_fuel_ox_triplet"},
    {InjectorPattern::FuelOxFuelTriplet, "fuel_ox_fuel_triplet"},
    {InjectorPattern::Showerhead, "showerhead"},
};

// Regulated comes first although Blowdown is numbered 0, so here too the order of rows must not
// follow the numbers.
constexpr KeyEntry<FeedSystemType> feedSystemTypes[] = {
    {FeedSystemType::Regulated, "regulated"},
    {FeedSystemType::Blowdown, "blowdown"},
    {FeedSystemType::PumpFed, "pump_fed"},
};

}  // namespace

// The enumeration type is deduced from both the table and the argument, so passing another
// enumeration's table here does not compile.
QString solveModeKey(SolveMode mode) { return keyOf(solveModes, mode); }
SolveMode solveModeFromKey(const QString& key) { return valueOf(solveModes, key); }

QString sizingModeKey(SizingMode mode) { return keyOf(sizingModes, mode); }
SizingMode sizingModeFromKey(const QString& key) { return valueOf(sizingModes, key); }

QString thermoModelSelectionKey(ThermoModelSelection selection)
{
    return keyOf(thermoModelSelections, selection);
}
ThermoModelSelection thermoModelSelectionFromKey(const QString& key)
{
    return valueOf(thermoModelSelections, key);
}

// Has no counterpart built on valueOf; reading is left to the caller.
QString nozzleFlowModeKey(NozzleFlowMode mode) { return keyOf(nozzleFlowModes, mode); }

QString vacuumExpansionStrategyKey(VacuumExpansionStrategy strategy)
{
    return keyOf(vacuumExpansionStrategies, strategy);
}
VacuumExpansionStrategy vacuumExpansionStrategyFromKey(const QString& key)
{
    return valueOf(vacuumExpansionStrategies, key);
}

QString coupledThermoFidelityKey(CoupledThermoFidelity fidelity)
{
    return keyOf(coupledThermoFidelities, fidelity);
}
CoupledThermoFidelity coupledThermoFidelityFromKey(const QString& key)
{
    return valueOf(coupledThermoFidelities, key);
}

QString feedBoundaryModeKey(FeedBoundaryMode mode) { return keyOf(feedBoundaryModes, mode); }
FeedBoundaryMode feedBoundaryModeFromKey(const QString& key) { return valueOf(feedBoundaryModes, key); }

QString nozzleContourTypeKey(NozzleContourType type) { return keyOf(nozzleContourTypes, type); }
NozzleContourType nozzleContourTypeFromKey(const QString& key)
{
    return valueOf(nozzleContourTypes, key);
}

QString injectorPatternKey(InjectorPattern pattern) { return keyOf(injectorPatterns, pattern); }
InjectorPattern injectorPatternFromKey(const QString& key) { return valueOf(injectorPatterns, key); }

QString feedSystemTypeKey(FeedSystemType type) { return keyOf(feedSystemTypes, type); }
FeedSystemType feedSystemTypeFromKey(const QString& key) { return valueOf(feedSystemTypes, key); }

// Compares directly instead of using valueOf, whose fallback would turn a misspelt type into a
// valid one: "Solid" with a capital S gives Unrecognized, not Liquid.
EngineType engineTypeFromJsonValue(const QJsonValue& value)
{
    if (!value.isString())
        return EngineType::Unrecognized;
    const QString text = value.toString();
    if (text == QLatin1String("liquid"))
        return EngineType::Liquid;
    if (text == QLatin1String("solid"))
        return EngineType::Solid;
    if (text == QLatin1String("hybrid"))
        return EngineType::Hybrid;
    return EngineType::Unrecognized;
}

void applyEngineTypeJson(ProjectData& project, const QJsonValue& value)
{
    // Must be set before the next statement, which tests it to decide whether to keep the value.
    // "solid" gives Solid and an undefined engineTypeAsRead; the number 1 gives Unrecognized and
    // keeps 1, since numbers are not taken as enumerator values.
    project.engineType = engineTypeFromJsonValue(value);
    project.engineTypeAsRead =
        project.engineType == EngineType::Unrecognized ? value : QJsonValue(QJsonValue::Undefined);
}

QString engineTypeAsReadText(const ProjectData& project)
{
    const QJsonValue& value = project.engineTypeAsRead;
    // Each QJsonValue type has its own case and there is no default, so compilers that check
    // switches over enumerations can point out a missing one.
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a true/false value");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        // The quotes make stray spaces visible, as in " liquid".
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    // Undefined is held after a recognized type was applied, and also when the value applied was
    // itself undefined, as QJsonObject gives for an absent key. Both end at "not given".
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("not given");
}

}  // namespace thlm
