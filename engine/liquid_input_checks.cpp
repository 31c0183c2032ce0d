/*
 * Judges a liquid project's inputs before a solve and turns errors into a refused result.
 * validateInputs sorts out the engine types these checks do not cover, then checkLiquid goes
 * through the fields and appends errors and warnings to one IssueList without stopping at the
 * first problem. hasInputErrors reduces such a list to yes or no, while liquidInputErrorRefusal
 * runs the validation itself and packs the error messages into a result marked invalid. Warnings
 * alone never cause a refusal. The project is only read, so validation may be repeated after each
 * edit.
 */
#include "engine/liquid_input_checks.h"

#include "engine/propellant_reference.h"
#include "project/project_data.h"


namespace thlm {

namespace {

// Keeps a set number of decimals, so 0.5 with 3 becomes "0.500". Several error messages use the
// 'g' format with six digits instead, which shows very small and very large entries legibly.
QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Collects issues in the order the checks run, which is also the order in which a refusal lists
// its errors. The key names the input concerned, and one key may occur more than once. Keys are
// read as Latin-1, so they should stay plain ASCII; the messages may hold any character.
struct IssueList {
    std::vector<InputIssue> issues;
    void error(const char* key, const QString& message) { issues.push_back({QLatin1String(key), message, true}); }
    void warning(const char* key, const QString& message) { issues.push_back({QLatin1String(key), message, false}); }
};

// A value that is not a number fails every range test below, so "x <= 0" is written "!(x > 0)"
// wherever a NaN must be reported rather than pass.
void checkDischargeCoefficient(IssueList& list, const char* key, const QString& side, double cd)
{
    // The error range comes first, so a coefficient gets one issue at most. A value of 1.0 is
    // allowed but draws the warning, being above 0.95; 0.30 and 0.95 themselves pass without one.
    if (!(cd > 0.0) || cd > 1.0)
        list.error(key, side + QStringLiteral(" discharge coefficient must be in the range (0, 1]."));
    else if (cd < 0.3 || cd > 0.95)
        list.warning(key, QStringLiteral("%1 discharge coefficient Cd = %2 is outside the typical 0.30–0.95 range.")
                              .arg(side, fixed(cd, 3)));
}

// Only a gas's density reads its inlet temperature; a liquid's reference values do not.
void checkInletTemperature(IssueList& list, const char* key, const QString& side, const QString& propellant,
                           double temperatureK)
{
    if (!isGasPropellant(propellant))
        return;
    // Both limits are included. A NaN fails the two comparisons and so reaches the warning; it is
    // not an error, and the solve may go ahead.
    if (temperatureK >= 80.0 && temperatureK <= 3000.0)
        return;
    list.warning(key, QStringLiteral("%1 inlet temperature %2 K is outside the valid 80–3000 K range for ideal-gas "
                                     "density. The solver will use 293.15 K instead.")
                          .arg(side, fixed(temperatureK, 1)));
}

// Runs the checks one after another and never returns early, so the user sees all the problems at
// once. Within a chain of else-ifs the error cases stand before the warnings, so a value that is
// refused is not also called unusual. Inputs that matter in one sizing mode only are tested only
// in that mode.
void checkLiquid(IssueList& list, const ProjectData& p, const std::vector<CustomPropellant>* customPropellants)
{
    // The order of the tests matters: the upper limit stands before the 30 MPa warning, so a
    // pressure above both is reported as an error. The comparison with the ambient pressure
    // further down is separate and can add a second issue under the same key: 80 kPa against
    // 101.325 kPa gives the low-pressure warning and an error.
    const double pc = p.chamberPressurePa;
    if (!(pc > 0.0))
        list.error("chamberPressure", QStringLiteral("Chamber pressure must be positive."));
    else if (pc > kHighestChamberPressurePa)
        list.error("chamberPressure", QStringLiteral("Chamber pressure %1 MPa is above %2 MPa: there the combustion gas "
                                                     "would be as dense as a liquid, which the ideal-gas "
                                                     "thermochemistry does not describe.")
                                          .arg(QString::number(pc / 1e6, 'g', 6),
                                               QString::number(kHighestChamberPressurePa / 1e6, 'g', 6)));
    else if (pc < 100000.0)
        list.warning("chamberPressure", QStringLiteral("Chamber pressure %1 kPa is very low (< 100 kPa). Propellant "
                                                       "combustion stability may be inadequate at this pressure.")
                                            .arg(fixed(pc / 1000.0, 1)));
    else if (pc > 3e7)
        list.warning("chamberPressure", QStringLiteral("Chamber pressure %1 MPa is extremely high (> 30 MPa). Verify "
                                                       "wall thickness and material requirements.")
                                            .arg(fixed(pc / 1e6, 1)));

    // The ambient pressure is absolute: 0 is vacuum, and below it the ambient thrust term would
    // add thrust that no surrounding can give.
    const double pa = p.ambientPressurePa;
    // Exactly 0 passes as vacuum; a negative value or a NaN is refused.
    if (!(pa >= 0.0))
        list.error("ambientPressure", QStringLiteral("Ambient pressure must be 0 (vacuum) or above (got %1 Pa).")
                                          .arg(QString::number(pa, 'g', 6)));

    // A chamber that is not above the ambient pressure drives no flow through the nozzle: the
    // sizing would divide by a thrust coefficient that is negative.
    if (pc > 0.0 && pa > 0.0 && !(pc > pa))
        list.error("chamberPressure", QStringLiteral("Chamber pressure %1 kPa must be above the ambient pressure %2 kPa: "
                                                     "a nozzle flows only from the higher pressure.")
                                          .arg(QString::number(pc / 1000.0, 'g', 6), QString::number(pa / 1000.0, 'g', 6)));

    // A ratio of 1 means an exit no larger than the throat, so it is refused along with anything
    // smaller. The largest computable ratio is tested before the 400 warning, for the same reason
    // as with the chamber pressure.
    if (!(p.expansionRatio > 1.0))
        list.error("expansionRatio", QStringLiteral("Expansion ratio must be greater than 1.0."));
    else if (p.expansionRatio > kLargestExpansionRatio)
        list.error("expansionRatio", QStringLiteral("Expansion ratio %1 is above %2, the largest area ratio the nozzle "
                                                    "expansion is computed for.")
                                         .arg(QString::number(p.expansionRatio, 'g', 6),
                                              QString::number(kLargestExpansionRatio, 'g', 6)));
    else if (p.expansionRatio > 400.0)
        list.warning("expansionRatio", QStringLiteral("Expansion ratio %1 is very large (> 400). Verify nozzle length "
                                                      "and area ratio constraints.")
                                           .arg(fixed(p.expansionRatio, 1)));

    // In these two modes the injector's holes are an input and the flows follow from them; in the
    // other modes the flow comes first and the holes are sized to it. The flag decides how severe
    // a bad mixture ratio is, which reason the hole counts give, and whether hole diameters are
    // required.
    const bool geometryDriven = p.sizingMode == SizingMode::InjectorGeometry || p.sizingMode == SizingMode::FeedTankPressure;
    // The same bad value is a warning where the geometry sets the ratio and an error where the
    // ratio itself splits the flow.
    if (!(p.mixtureRatio > 0.0)) {
        if (geometryDriven)
            list.warning("mixtureRatio", QStringLiteral("Target O/F ≤ 0; the actual O/F is geometry-determined in this "
                                                        "mode, but the entered value is non-physical."));
        else
            list.error("mixtureRatio", QStringLiteral("Mixture ratio (O/F) must be positive."));
    }

    // The target belongs to one sizing mode, so a zero left in the field is no error in the
    // others. The total mass flow and the known throat diameter are treated alike.
    if (p.sizingMode == SizingMode::TargetThrust && !(p.targetThrustN > 0.0))
        list.error("targetThrust", QStringLiteral("Target thrust must be positive."));
    if (p.sizingMode == SizingMode::TotalMassFlow && !(p.knownTotalMassFlowKgS > 0.0))
        list.error("totalMassFlow", QStringLiteral("Total mass flow must be positive."));
    // The geometry-driven modes take each side's holes as entered; the others size them from the
    // side's area and its count, so a count below one would give an injector of no or negative holes.
    const QString countNeed = geometryDriven ? QStringLiteral("for geometry-driven modes.")
                                             : QStringLiteral("for the injector's holes to be sized.");
    // The count is required in every mode; only the reason at the end of the sentence changes.
    if (p.oxidizerOrificeCount < 1)
        list.error("oxidizerOrificeCount", QStringLiteral("Oxidizer orifice count must be ≥ 1 ") + countNeed);
    if (p.fuelOrificeCount < 1)
        list.error("fuelOrificeCount", QStringLiteral("Fuel orifice count must be ≥ 1 ") + countNeed);
    // In the other modes the hole diameter is a result, worked out from the sized area and the
    // count, so an empty entry is accepted there.
    if (geometryDriven) {
        if (!(p.oxidizerOrificeDiameterM > 0.0))
            list.error("oxidizerOrificeDiameter",
                       QStringLiteral("Oxidizer orifice diameter must be positive for geometry-driven modes."));
        if (!(p.fuelOrificeDiameterM > 0.0))
            list.error("fuelOrificeDiameter", QStringLiteral("Fuel orifice diameter must be positive for geometry-driven modes."));
    }
    // In this mode the entered fraction supplies the pressure drop that drives the flow through
    // the given holes, so without a positive one there would be no flow to compute.
    if (p.sizingMode == SizingMode::InjectorGeometry && !(p.injectorPressureDropFraction > 0.0))
        list.error("injectorPressureDrop", QStringLiteral("Injector pressure drop fraction must be positive (> 0) for "
                                                          "InjectorGeometry mode."));
    if (p.sizingMode == SizingMode::ThroatDiameter && !(p.knownThroatDiameterM > 0.0))
        list.error("throatDiameter", QStringLiteral("Known throat diameter must be positive."));

    // An efficiency is a fraction, not a percentage: 0.95 passes, while 95 is refused as above 1.
    // The warning converts it for display, so 0.75 reads as 75.0%.
    if (!(p.combustionEfficiency > 0.0) || p.combustionEfficiency > 1.0)
        list.error("combustionEfficiency", QStringLiteral("Combustion efficiency must be in the range (0, 1]."));
    else if (p.combustionEfficiency < 0.8)
        list.warning("combustionEfficiency", QStringLiteral("Combustion efficiency %1% is below 80%; verify this is "
                                                            "intentional.")
                                                 .arg(fixed(p.combustionEfficiency * 100.0, 1)));
    // Built like the combustion efficiency, but the warning starts below 0.85 instead of 0.8.
    if (!(p.nozzleEfficiency > 0.0) || p.nozzleEfficiency > 1.0)
        list.error("nozzleEfficiency", QStringLiteral("Nozzle efficiency must be in the range (0, 1]."));
    else if (p.nozzleEfficiency < 0.85)
        list.warning("nozzleEfficiency", QStringLiteral("Nozzle efficiency %1% is below 85%; verify this is intentional.")
                                             .arg(fixed(p.nozzleEfficiency * 100.0, 1)));

    // Each side's own coefficient is checked, not the shared one. A side left at 0 is therefore an
    // error here, although designInjector would fall back to the shared coefficient for it.
    checkDischargeCoefficient(list, "oxidizerCd", QStringLiteral("Oxidizer"), p.oxidizerDischargeCoefficient);
    checkDischargeCoefficient(list, "fuelCd", QStringLiteral("Fuel"), p.fuelDischargeCoefficient);
    // The design warning the fuel Cd field announces, before a solve (the injector gives the same);
    // a coefficient outside (0, 1] is already an error of its own.
    const auto usableCd = [](double cd) { return cd > 0.0 && cd <= 1.0; };
    // Both coefficients must be usable before they are compared, so a mistyped one does not bring
    // a second message. With 0.80 and 0.70 the difference of 0.10 warns; with 1.20 and 0.70 only
    // the range error appears. The limit of 0.05 is repeated in designInjector and the two have to
    // be changed together.
    if (const double cdDifference = p.oxidizerDischargeCoefficient - p.fuelDischargeCoefficient;
        usableCd(p.oxidizerDischargeCoefficient) && usableCd(p.fuelDischargeCoefficient) &&
        (cdDifference > 0.05 || cdDifference < -0.05))
        list.warning("fuelCd", QStringLiteral("Oxidizer and fuel Cd values differ by more than 0.05; verify this is "
                                              "intentional and not an input error."));

    // A negative loss or margin would lower the pressure demanded of the feed system instead of
    // raising it. These entries only warn, so they do not stop a solve.
    if (p.lineLossFraction < 0.0)
        list.warning("lineLoss", QStringLiteral("Line loss fraction is negative; should be ≥ 0."));
    if (p.valveLossFraction < 0.0)
        list.warning("valveLoss", QStringLiteral("Valve loss fraction is negative; should be ≥ 0."));
    if (p.tankMarginFraction < 0.0)
        list.warning("tankMargin", QStringLiteral("Tank pressure margin fraction is negative; should be ≥ 0."));

    // Judges the entered fraction; designInjector judges the drop each side really gets, with the
    // same 15% limit but a lower upper one, 30% instead of 50%. An entry of 0.12 warns with 12.0%,
    // one of 0.4 passes here, and 0.15 and 0.5 themselves pass.
    const double dpFraction = p.injectorPressureDropFraction;
    if (dpFraction > 0.0 && dpFraction < 0.15)
        list.warning("injectorPressureDrop",
                     QStringLiteral("Injector ΔP/Pc = %1% is below the 15% threshold (Sutton RPE §6.9). Low injection "
                                    "pressure drop can couple the feed system to combustion acoustics and reduce "
                                    "stability margins.")
                         .arg(fixed(dpFraction * 100.0, 1)));
    else if (dpFraction > 0.5)
        list.warning("injectorPressureDrop",
                     QStringLiteral("Injector ΔP/Pc = %1% is very high (above 50%); the feed-system pressure "
                                    "requirement is substantially elevated.")
                         .arg(fixed(dpFraction * 100.0, 1)));

    // The nozzle's length is the cone's (De - Dt) / (2 tan alpha), shortened for a bell or a TIC: an
    // angle of 0 makes it endless and one of 90 degrees or more makes it vanish or run backwards.
    if (!(p.nozzleHalfAngleDeg > 0.0 && p.nozzleHalfAngleDeg < 90.0))
        list.error("nozzleHalfAngle", QStringLiteral("Conical / start half-angle α must be above 0 and below 90 degrees "
                                                     "(got %1).")
                                          .arg(QString::number(p.nozzleHalfAngleDeg, 'g', 6)));

    // L* is the chamber volume divided by the throat area, so a value of 0 or below would leave no
    // chamber volume.
    if (!(p.characteristicLengthM > 0.0))
        list.error("characteristicLength", QStringLiteral("Characteristic chamber length L* must be positive."));
    // A chamber no wider than its throat has no converging section to accelerate the gas to the throat.
    if (!(p.contractionRatio > 1.0))
        list.error("contractionRatio", QStringLiteral("Contraction ratio must be greater than 1 (got %1): the chamber "
                                                      "must be wider than its throat.")
                                           .arg(QString::number(p.contractionRatio, 'g', 6)));
    else if (!(p.contractionRatio >= 1.5 && p.contractionRatio <= 10.0))
        list.warning("contractionRatio", QStringLiteral("Contraction ratio %1 is outside the typical 1.5–10 range.")
                                             .arg(fixed(p.contractionRatio, 2)));

    // The propellant's name goes along because it decides whether the temperature is looked at at
    // all.
    checkInletTemperature(list, "oxidizerInletTemp", QStringLiteral("Oxidizer"), p.oxidizer, p.oxidizerInletTempK);
    checkInletTemperature(list, "fuelInletTemp", QStringLiteral("Fuel"), p.fuel, p.fuelInletTempK);

    // Only the found flag is read, so the fixed 100 kPa and 293.15 K are just a plausible state
    // for the call. Using them instead of the project's own values keeps a bad pressure or
    // temperature entry out of the question of whether the name is known.
    if (!referencePropellantProperties(p.oxidizer, customPropellants, 100000.0, 293.15).found)
        list.error("oxidizer", QStringLiteral("Oxidizer \"%1\" is not in the built-in or custom propellant database. "
                                              "The solve will be aborted — add it as a custom entry to proceed.")
                                   .arg(p.oxidizer));
    if (!referencePropellantProperties(p.fuel, customPropellants, 100000.0, 293.15).found)
        list.error("fuel", QStringLiteral("Fuel \"%1\" is not in the built-in or custom propellant database. The solve "
                                          "will be aborted — add it as a custom entry to proceed.")
                               .arg(p.fuel));
}

}  // namespace

// Returns an empty list when nothing is wrong. For an engine type these checks do not cover, the
// list holds a single error about the type and no field is examined.
std::vector<InputIssue> validateInputs(const ProjectData& project,
                                       const std::vector<CustomPropellant>* customPropellants)
{
    IssueList list;
    // Returns before checkLiquid, whose demands on mixture ratio, orifices and the like would mean
    // nothing for a motor of another type.
    if (project.engineType == EngineType::Solid || project.engineType == EngineType::Hybrid) {
        list.error("engineType", QStringLiteral("These checks are for liquid engines; a solid or hybrid motor is "
                                                "checked by its own solve."));
        return list.issues;
    }
    // The message quotes the type as it was read, so the user can spot a misspelling in the
    // project.
    if (project.engineType == EngineType::Unrecognized) {
        list.error("engineType", QStringLiteral("engineType is %1; it must be exactly \"liquid\", \"solid\" or "
                                                "\"hybrid\". Nothing can be solved.")
                                     .arg(engineTypeAsReadText(project)));
        return list.issues;
    }
    checkLiquid(list, project, customPropellants);
    return list.issues;
}

// Warnings do not count, so a list with warnings alone gives false, as does an empty one.
bool hasInputErrors(const std::vector<InputIssue>& issues)
{
    for (const InputIssue& issue : issues)
        if (issue.isError)
            return true;
    return false;
}

// An empty optional means there is nothing to refuse here, either because the inputs have no
// errors or because the engine type is not handled by this function. It therefore does not by
// itself say that a project can be solved.
std::optional<EngineSolveResult> liquidInputErrorRefusal(const ProjectData& project,
                                                         const std::vector<CustomPropellant>* customPropellants)
{
    // Must stand before the validation: validateInputs reports an error for each of these types,
    // so without this test a solid motor would be refused with the message meant for liquid
    // engines.
    if (project.engineType == EngineType::Solid || project.engineType == EngineType::Hybrid ||
        project.engineType == EngineType::Unrecognized)
        return std::nullopt;
    // Only error messages are gathered; warnings found in the same pass are dropped from the
    // refusal.
    QStringList errors;
    for (const InputIssue& issue : validateInputs(project, customPropellants))
        if (issue.isError)
            errors << issue.message;
    if (errors.isEmpty())
        return std::nullopt;
    // The refusal has the shape of an ordinary result, so it can be handled like one. Invalid
    // fidelity and the invalid_input reason mark it for code, and the sentence for the user
    // travels in the warnings.
    EngineSolveResult refused;
    refused.summary.engineType = project.engineType;
    refused.summary.fidelity = ResultFidelity::Invalid;
    refused.summary.convergence.terminationReason = QStringLiteral("invalid_input");
    refused.summary.warnings.push_back(inputErrorsSentence(errors));
    return refused;
}

// Each message is already a full sentence with its own full stop, so a space is enough to join
// them. A new error message should end the same way, or it will run into the next one.
QString inputErrorsSentence(const QStringList& errors)
{
    return QStringLiteral("SOLVE ABORTED — INPUT ERRORS: %1 Nothing was computed.").arg(errors.join(QLatin1Char(' ')));
}

}  // namespace thlm
