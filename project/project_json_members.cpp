/*
 * Ties each flat JSON key to one field of the project record through a constant table of function
 * pointers. Templates instantiated with a chain of member pointers supply a writer and a reader
 * for a row, and small builder functions pack the pair into a FlatMember, so both directions reach
 * the same field. Callers either walk the table with flatMembers or pick one row with
 * findFlatMember, then call the row's write or read on their own project. The index behind
 * findFlatMember is built on the first lookup, so no set-up call is needed.
 */
#include "project/project_json_members.h"

#include "project/json_member_readers.h"
#include "project/project_data.h"

#include <QHash>

namespace thlm {

namespace {

// The field at the end of a chain of member pointers: (project.*a).*b ...
template <auto... Path>
auto& field(ProjectData& project) { return (project .* ... .* Path); }
// Chosen when the project is const, which gives the writers a read-only reference. With two
// pointers, &P::massBudget and &B::safetyFactor, the fold yields project.massBudget.safetyFactor.
template <auto... Path>
const auto& field(const ProjectData& project) { return (project .* ... .* Path); }

// The field's type selects the QJsonValue constructor, so text, numbers and flags share this one
// writer. A scoped enumeration has no such constructor and must go through writeKey.
template <auto... Path>
QJsonValue writeValue(const ProjectData& project) { return QJsonValue(field<Path...>(project)); }

// Key is a function such as solveModeKey, and the text it returns converts to a JSON string. A
// field holding a value outside its enumeration is therefore written as the fallback's key.
template <auto Key, auto... Path>
QJsonValue writeKey(const ProjectData& project) { return Key(field<Path...>(project)); }

template <auto... Path>
bool readText(ProjectData& project, const QJsonValue& value)
{
    // Tested before converting, because toString() yields a null string for other JSON types and
    // would wipe the field.
    if (!value.isString())
        return false;
    field<Path...>(project) = value.toString();
    return true;
}

template <auto... Path>
bool readNumber(ProjectData& project, const QJsonValue& value)
{
    // JSON has a single number type, so 5 and 5.0 both pass while the text "5" does not. The range
    // is not checked here: a negative pressure is stored and the read still returns true.
    if (!value.isDouble())
        return false;
    field<Path...>(project) = value.toDouble();
    return true;
}

// A whole value within the signed 32-bit range; a fraction keeps the field.
template <auto... Path>
bool readWhole(ProjectData& project, const QJsonValue& value)
{
    return jsonWholeInt32(value, field<Path...>(project));
}

template <auto... Path>
bool readFlag(ProjectData& project, const QJsonValue& value)
{
    // The numbers 0 and 1 and the text "true" are not JSON booleans, so they leave the flag as it
    // was.
    if (!value.isBool())
        return false;
    field<Path...>(project) = value.toBool();
    return true;
}

// Text that is no key of the enumeration gives its fallback, which is the field's default.
template <auto FromKey, auto... Path>
bool readKey(ProjectData& project, const QJsonValue& value)
{
    if (!value.isString())
        return false;
    // Unknown text overwrites the field and still counts as read. For example "Conical" with a
    // capital C matches no nozzle contour key, so the field becomes Bell, even if it held Conical
    // before, and the caller gets true.
    field<Path...>(project) = FromKey(value.toString());
    return true;
}

// Plays the FromKey part for the one enumeration in the table whose key functions have no reader.
// Its literal must stay equal to the key that nozzleFlowModeKey writes, or a saved equilibrium
// choice would come back as Frozen.
NozzleFlowMode nozzleFlowModeFromText(const QString& text)
{
    return text == QLatin1String("equilibrium_estimate") ? NozzleFlowMode::EquilibriumEstimate
                                                          : NozzleFlowMode::Frozen;
}

// One Path feeds both instantiations, so a row cannot write one field and read another. The
// addresses of the two functions are constants, which lets the whole table be constexpr.
template <auto... Path>
constexpr FlatMember text(const char* key, bool validationKey = true)
{
    return {key, &writeValue<Path...>, &readText<Path...>, validationKey};
}
template <auto... Path>
constexpr FlatMember number(const char* key, bool validationKey = true)
{
    return {key, &writeValue<Path...>, &readNumber<Path...>, validationKey};
}
// Has no validationKey parameter: a whole-number row is open to the validation reader. A body-only
// one would need the parameter added, as in number.
template <auto... Path>
constexpr FlatMember whole(const char* key)
{
    return {key, &writeValue<Path...>, &readWhole<Path...>, true};
}
template <auto... Path>
constexpr FlatMember flag(const char* key, bool validationKey = true)
{
    return {key, &writeValue<Path...>, &readFlag<Path...>, validationKey};
}
// Key and FromKey must belong to the field's own enumeration. Scoped enumerations do not convert
// into each other, so a row that mixes two of them fails to compile.
template <auto Key, auto FromKey, auto... Path>
constexpr FlatMember key(const char* name)
{
    return {name, &writeKey<Key, Path...>, &readKey<FromKey, Path...>, true};
}

using P = ProjectData;
using B = MassBudgetInputs;
// Passed as validationKey, where a bare false in a row would not show its meaning.
constexpr bool kBodyOnly = false;

// The compiler checks that a row's helper suits its field's type, but not that the key text names
// the right field, so compare the two when adding a row. Changing a key stops projects stored
// under the old one from matching. A dotted key such as "massBudget.safetyFactor" is one plain
// string in this table; the nesting is expressed only by the two member pointers.
constexpr FlatMember kFlatMembers[] = {
    text<&P::projectName>("projectName"),
    text<&P::customer>("customer", kBodyOnly),
    text<&P::notes>("notes"),
    key<solveModeKey, solveModeFromKey, &P::solveMode>("solveMode"),
    number<&P::coupledRelaxationFactor>("coupledRelaxationFactor"),
    whole<&P::coupledMaxIterations>("coupledMaxIterations"),
    key<sizingModeKey, sizingModeFromKey, &P::sizingMode>("sizingMode"),
    text<&P::oxidizer>("oxidizer"),
    text<&P::fuel>("fuel"),
    number<&P::oxidizerInletTempK>("oxidizerInletTempK"),
    number<&P::fuelInletTempK>("fuelInletTempK"),
    number<&P::mixtureRatio>("mixtureRatio"),
    number<&P::chamberPressurePa>("chamberPressurePa"),
    number<&P::ambientPressurePa>("ambientPressurePa"),
    number<&P::expansionRatio>("expansionRatio"),
    key<thermoModelSelectionKey, thermoModelSelectionFromKey, &P::thermoModelSelection>(
        "thermoModelSelection"),
    key<nozzleFlowModeKey, nozzleFlowModeFromText, &P::nozzleFlowMode>("nozzleFlowMode"),
    number<&P::combustionEfficiency>("combustionEfficiency"),
    number<&P::nozzleEfficiency>("nozzleEfficiency"),
    number<&P::feedTankPressurePa>("feedTankPressurePa"),
    number<&P::injectorPressureDropFraction>("injectorPressureDropFraction"),
    number<&P::lineLossFraction>("lineLossFraction"),
    number<&P::valveLossFraction>("valveLossFraction"),
    number<&P::tankMarginFraction>("tankMarginFraction"),
    key<vacuumExpansionStrategyKey, vacuumExpansionStrategyFromKey, &P::vacuumExpansionStrategy>(
        "vacuumExpansionStrategy"),
    number<&P::vacuumMaxExpansionRatio>("vacuumMaxExpansionRatio"),
    number<&P::vacuumMaxExitDiameterM>("vacuumMaxExitDiameterM"),
    number<&P::vacuumMaxNozzleLengthM>("vacuumMaxNozzleLengthM"),
    number<&P::vacuumMinExitPressurePa>("vacuumMinExitPressurePa"),
    number<&P::vacuumDesignExpansionRatio>("vacuumDesignExpansionRatio"),
    key<coupledThermoFidelityKey, coupledThermoFidelityFromKey, &P::coupledThermoFidelity>(
        "coupledThermoFidelity"),
    key<feedBoundaryModeKey, feedBoundaryModeFromKey, &P::feedBoundaryMode>("feedBoundaryMode"),
    number<&P::oxidizerInjectorDpFraction>("oxidizerInjectorDpFraction"),
    number<&P::fuelInjectorDpFraction>("fuelInjectorDpFraction"),
    number<&P::oxidizerInjectorInletPressurePa>("oxidizerInjectorInletPressurePa"),
    number<&P::fuelInjectorInletPressurePa>("fuelInjectorInletPressurePa"),
    number<&P::feedSupplyPressurePa>("feedSupplyPressurePa"),
    number<&P::feedSupplyLineLossFraction>("feedSupplyLineLossFraction"),
    number<&P::feedSupplyValveLossFraction>("feedSupplyValveLossFraction"),
    number<&P::characteristicLengthM>("characteristicLengthM"),
    number<&P::contractionRatio>("contractionRatio"),
    number<&P::chamberLengthToDiameter>("chamberLengthToDiameter"),
    key<nozzleContourTypeKey, nozzleContourTypeFromKey, &P::nozzleContourType>("nozzleContourType"),
    number<&P::convergingAngleDeg>("convergingAngleDeg"),
    number<&P::nozzleHalfAngleDeg>("nozzleHalfAngleDeg"),
    number<&P::bellExitAngleDeg>("bellExitAngleDeg"),
    number<&P::bellLengthFraction>("bellLengthFraction"),
    flag<&P::regenCoolingEnabled>("regenCoolingEnabled"),
    text<&P::regenCoolantSource>("regenCoolantSource"),
    text<&P::wallMaterial>("wallMaterial"),
    number<&P::hotWallThicknessM>("hotWallThicknessM"),
    number<&P::channelWidthM>("channelWidthM"),
    number<&P::channelDepthM>("channelDepthM"),
    number<&P::landWidthM>("landWidthM"),
    number<&P::jacketThicknessM>("jacketThicknessM"),
    whole<&P::channelCount>("channelCount"),
    number<&P::coolantInletTempK>("coolantInletTempK"),
    flag<&P::filmCoolingEnabled>("filmCoolingEnabled"),
    number<&P::filmCoolingFuelFraction>("filmCoolingFuelFraction"),
    number<&P::filmCoolingInletTempK>("filmCoolingInletTempK"),
    number<&P::dischargeCoefficient>("dischargeCoefficient"),
    number<&P::oxidizerDischargeCoefficient>("oxidizerDischargeCoefficient"),
    number<&P::fuelDischargeCoefficient>("fuelDischargeCoefficient"),
    number<&P::injectorFaceDiameterM>("injectorFaceDiameterM"),
    key<injectorPatternKey, injectorPatternFromKey, &P::injectorPattern>("injectorPattern"),
    whole<&P::oxidizerOrificeCount>("oxidizerOrificeCount"),
    whole<&P::fuelOrificeCount>("fuelOrificeCount"),
    number<&P::oxidizerOrificeDiameterM>("oxidizerOrificeDiameterM"),
    number<&P::fuelOrificeDiameterM>("fuelOrificeDiameterM"),
    number<&P::oxidizerJetAngleDeg>("oxidizerJetAngleDeg"),
    number<&P::fuelJetAngleDeg>("fuelJetAngleDeg"),
    number<&P::impingementDistanceM>("impingementDistanceM"),
    number<&P::injectorLengthToDiameter>("injectorLengthToDiameter"),
    number<&P::targetThrustN>("targetThrustN"),
    number<&P::knownTotalMassFlowKgS>("knownTotalMassFlowKgS"),
    number<&P::knownThroatDiameterM>("knownThroatDiameterM"),
    text<&P::massBudget, &B::tankMaterial>("massBudget.tankMaterial", kBodyOnly),
    flag<&P::massBudget, &B::tankSpherical>("massBudget.tankSpherical", kBodyOnly),
    number<&P::massBudget, &B::safetyFactor>("massBudget.safetyFactor", kBodyOnly),
    number<&P::massBudget, &B::fittingFactor>("massBudget.fittingFactor", kBodyOnly),
    number<&P::massBudget, &B::engineRegressionMultiplier>("massBudget.engineRegressionMultiplier",
                                                          kBodyOnly),
    number<&P::massBudget, &B::feedHardwareFraction>("massBudget.feedHardwareFraction", kBodyOnly),
    number<&P::massBudget, &B::massMarginFraction>("massBudget.massMarginFraction", kBodyOnly),
    key<feedSystemTypeKey, feedSystemTypeFromKey, &P::feedSystemType>("feedSystemType"),
    number<&P::burnDurationS>("burnDurationS"),
    number<&P::blowdownUllageFraction>("blowdownUllageFraction"),
    number<&P::blowdownPolytropicIndex>("blowdownPolytropicIndex"),
    text<&P::blowdownPressurantGas>("blowdownPressurantGas"),
    number<&P::blowdownUllageTempK>("blowdownUllageTempK"),
    text<&P::regulatedPressurantGas>("regulatedPressurantGas"),
    number<&P::regulatedBottlePressPa>("regulatedBottlePressPa"),
    number<&P::regulatedBottleTempK>("regulatedBottleTempK"),
    number<&P::regulatedUllageFraction>("regulatedUllageFraction"),
    text<&P::pumpFedCycle>("pumpFedCycle"),
    number<&P::pumpInletPressPa>("pumpInletPressPa"),
    number<&P::turbopumpEfficiency>("turbopumpEfficiency"),
};

// Adding or removing a row stops the build until this number is changed, and the count in the
// header's comment has to follow. A repeated key or a swapped field goes unnoticed here.
static_assert(std::size(kFlatMembers) == 96);

}  // namespace

// The span refers to the table itself, which lives as long as the program, so callers may keep it
// or pointers to its rows.
std::span<const FlatMember> flatMembers() { return kFlatMembers; }

const FlatMember* findFlatMember(const QString& key)
{
    // Initialized once, on the first call, which C++ guarantees even when several threads arrive
    // together; after that it is only read.
    static const QHash<QString, const FlatMember*> byKey = [] {
        QHash<QString, const FlatMember*> hash;
        // Iterates by reference because the address of each row is stored; a copy would leave
        // pointers to a dead loop variable. If two rows had the same key, insert would replace the
        // earlier one and the later row would win.
        for (const FlatMember& member : kFlatMembers)
            hash.insert(QLatin1String(member.key), &member);
        return hash;
    }();
    // The null default is what tells a caller that the key is not a flat member; "projectname",
    // for instance, is not "projectName".
    return byKey.value(key, nullptr);
}

}  // namespace thlm
