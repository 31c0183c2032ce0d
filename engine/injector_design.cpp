/*
 * Sizes both injector streams of a liquid engine and judges the outcome. designInjector looks up
 * each propellant's properties, takes or sizes each side's total orifice area, and passes both to
 * designSide for hole size, velocity and Reynolds number. Those side results feed the momentum
 * ratio, the pattern's spray angles and element count, and the layout on the face; the warnings
 * are judged last, from the finished figures. The summary carries state between runs, so its
 * property sources are overwritten and its old injector warnings are found by their text and
 * removed. injectorFaceOverfilledSentence is a separate question put to the finished result.
 */
#include "engine/injector_design.h"

#include "project/units.h"

#include "engine/propellant_reference.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace thlm {
namespace {

// Lower bound for divisors: a zero area, viscosity, momentum or pressure then gives a huge but
// finite quotient instead of a division by zero.
constexpr double kFloor = 1e-12;
constexpr double kDegToRad = std::numbers::pi / 180.0;

// A NaN or negative own value fails the test as well, so the common value stands in for it too.
double firstPositive(double own, double common)
{
    return own > 0.0 ? own : common;
}

// Total orifice area that passes the flow at the stream's pressure drop, from the flow through one
// square metre.
double sizedOrificeArea(const QString& propellant, const PropellantReferenceProperties& properties,
                        double cd, double massFlowKgS, double inletPa, double chamberPa,
                        double temperatureK)
{
    // With an area of 1.0 m² the mass flow returned is also the flux in kg/(m² s), with the
    // discharge coefficient already included.
    const double fluxKgM2S =
        orificeMassFlow(propellant, properties, cd, 1.0, inletPa, chamberPa, temperatureK).massFlowKgS;
    // Relies on flow growing in proportion to area. At a flux of 20000 kg/(m² s), 2 kg/s needs 2 /
    // 20000 = 1e-4 m².
    return massFlowKgS / std::max(fluxKgM2S, kFloor);
}

// Derives one stream's figures from a total area that is already settled, entered or sized. The
// discharge coefficient is only recorded here; it has had its effect if the area was sized from
// the flow.
InjectorSide designSide(const PropellantReferenceProperties& properties, int orificeCount,
                        double massFlowKgS, double areaM2, double dropPa, double chamberPa, double cd)
{
    InjectorSide side;
    const double density = properties.densityKgM3;
    side.densityKgM3 = density;
    side.volumetricFlowM3S = massFlowKgS / density;
    side.orificeCount = orificeCount;
    side.totalOrificeAreaM2 = areaM2;
    // A count below 2 is treated as one hole carrying the whole area, which keeps a count of 0 out
    // of the division below.
    const int holes = orificeCount >= 2 ? orificeCount : 1;
    // Diameter of a circle with one hole's share of the area: 1e-4 m² over 4 holes is 2.5e-5 m²
    // each, so about 5.64 mm.
    side.orificeDiameterM = std::sqrt(4.0 * (areaM2 / holes) / std::numbers::pi);
    // Mean velocity from continuity over the full orifice area: 2 kg/s through 1e-4 m² at 1000
    // kg/m³ gives 20 m/s.
    side.injectionVelocityMS = massFlowKgS / std::max(areaM2 * density, kFloor);
    // Uses the diameter of a single hole, so for the same total area and velocity more holes mean
    // a lower Reynolds number.
    side.reynoldsNumber = side.orificeDiameterM * density * side.injectionVelocityMS /
                          std::max(properties.viscosityPaS, kFloor);
    side.pressureDropPa = dropPa;
    side.massFlowPerElementKgS = orificeCount >= 1 ? massFlowKgS / orificeCount : 0.0;
    side.pressureDropFraction = dropPa / std::max(chamberPa, kFloor);
    side.cdUsed = cd;
    return side;
}

double degrees(double radians)
{
    return radians / kDegToRad;
}

// Matches by phrase, so each warning pushed by designInjector must contain one of the markers. A
// reworded warning without its marker would survive the cleanup and pile up on every run. The
// markers are decoded as UTF-8 because one contains Δ.
bool isInjectorWarning(const QString& warning)
{
    return std::any_of(kInjectorWarningMarkers.begin(), kInjectorWarningMarkers.end(),
                       [&](const char* marker) { return warning.contains(QString::fromUtf8(marker)); });
}

}  // namespace

// Works in a fixed order: properties, areas, sides, momentum and pattern, face layout, then
// warnings, each step reading the results of earlier ones. The mass flows are taken as given and
// are not recomputed, even when an orifice area is entered.
InjectorResult designInjector(const ProjectData& project, const InjectorDesignInputs& inputs,
                              SolveSummary& summary,
                              const std::vector<CustomPropellant>* customPropellants)
{
    // A drop that is not a number is as unusable as a negative one.
    if (!(inputs.oxidizerDpPa > 0.0) || !(inputs.fuelDpPa > 0.0))
        throw std::runtime_error("Injector inlet pressure must exceed chamber pressure.");

    // The properties are looked up at each stream's own inlet pressure and temperature, the same
    // state that sizes the orifices below.
    const PropellantReferenceProperties oxidizer = referencePropellantProperties(
        project.oxidizer, customPropellants, inputs.oxidizerInletPressurePa, project.oxidizerInletTempK);
    const PropellantReferenceProperties fuel = referencePropellantProperties(
        project.fuel, customPropellants, inputs.fuelInletPressurePa, project.fuelInletTempK);
    summary.oxidizerDensitySource = oxidizer.densitySource;
    summary.fuelDensitySource = fuel.densitySource;
    summary.oxidizerViscositySource = oxidizer.viscositySource;
    summary.fuelViscositySource = fuel.viscositySource;

    const double pc = inputs.chamberPressurePa;
    const double cdOx = firstPositive(project.oxidizerDischargeCoefficient, project.dischargeCoefficient);
    const double cdFuel = firstPositive(project.fuelDischargeCoefficient, project.dischargeCoefficient);
    // An entered area wins; otherwise the area is the one that passes the required flow. The
    // sizing works from inlet and chamber pressure, whereas the drop reported for the side is the
    // separate Dp input.
    const double areaOx = inputs.oxidizerOrificeAreaM2 > 0.0
                              ? inputs.oxidizerOrificeAreaM2
                              : sizedOrificeArea(project.oxidizer, oxidizer, cdOx,
                                                 inputs.oxidizerMassFlowKgS,
                                                 inputs.oxidizerInletPressurePa, pc,
                                                 project.oxidizerInletTempK);
    const double areaFuel = inputs.fuelOrificeAreaM2 > 0.0
                                ? inputs.fuelOrificeAreaM2
                                : sizedOrificeArea(project.fuel, fuel, cdFuel, inputs.fuelMassFlowKgS,
                                                   inputs.fuelInletPressurePa, pc,
                                                   project.fuelInletTempK);

    InjectorResult result;
    // The single nominal figure takes the oxidizer's coefficient; the fuel's own one is kept in
    // fuelCd.
    result.nominalCd = cdOx;
    result.oxidizerCd = cdOx;
    result.fuelCd = cdFuel;
    result.pattern = injectorPatternKey(project.injectorPattern);

    const int nOx = project.oxidizerOrificeCount;
    const int nFuel = project.fuelOrificeCount;
    result.oxidizer =
        designSide(oxidizer, nOx, inputs.oxidizerMassFlowKgS, areaOx, inputs.oxidizerDpPa, pc, cdOx);
    result.fuel = designSide(fuel, nFuel, inputs.fuelMassFlowKgS, areaFuel, inputs.fuelDpPa, pc, cdFuel);

    // Mass flow times velocity is the jet's momentum flux in newtons: 2 kg/s at 20 m/s gives 40 N,
    // and 1 kg/s of fuel at 40 m/s matches it, for a ratio of 1.
    const double momentumOx = inputs.oxidizerMassFlowKgS * result.oxidizer.injectionVelocityMS;
    const double momentumFuel = inputs.fuelMassFlowKgS * result.fuel.injectionVelocityMS;
    result.momentumRatio = momentumOx / std::max(momentumFuel, kFloor);

    const double angleOx = project.oxidizerJetAngleDeg * kDegToRad;
    const double angleFuel = project.fuelJetAngleDeg * kDegToRad;
    // The floor keeps the second argument of atan2 positive, so the angles below stay within 90
    // degrees of the axis.
    const double axial =
        std::max(momentumOx * std::cos(angleOx) + momentumFuel * std::cos(angleFuel), kFloor);
    const bool showerhead = project.injectorPattern == InjectorPattern::Showerhead;
    // For a triplet, the outer stream's sideways momentum over the total axial momentum gives a
    // half-angle, which is doubled. With 40 N of oxidizer at 30 degrees and 40 N of fuel at 0,
    // atan(20 / 74.64) is 15 degrees, so the included angle is 30.
    switch (project.injectorPattern) {
    case InjectorPattern::OxFuelOxTriplet:
        result.estimatedSprayIncludedAngleDeg =
            2.0 * degrees(std::atan2(momentumOx * std::sin(angleOx), axial));
        // One fuel hole goes with two oxidizer holes, and the integer division drops an odd one: 4
        // fuel and 7 oxidizer holes make min(4, 3) = 3 elements.
        result.elementCount = std::min(nFuel, nOx / 2);
        break;
    case InjectorPattern::FuelOxFuelTriplet:
        result.estimatedSprayIncludedAngleDeg =
            2.0 * degrees(std::atan2(momentumFuel * std::sin(angleFuel), axial));
        result.elementCount = std::min(nFuel / 2, nOx);
        break;
    case InjectorPattern::Showerhead:
        // Every hole is its own element. The conversion comes before the addition, so two large
        // counts cannot overflow an int. No spray angle is set, as the pattern has no impinging
        // jets.
        result.elementCount = static_cast<double>(nOx) + nFuel;
        break;
    case InjectorPattern::UnlikeDoublet:
    default:
        // Positive when the oxidizer's sideways momentum is the larger, negative when the fuel's
        // is, and 0 when they balance. The included angle is purely geometric: jets at 30 and 30
        // degrees give 60.
        result.sprayDeflectionDeg = degrees(std::atan2(
            momentumOx * std::sin(angleOx) - momentumFuel * std::sin(angleFuel), axial));
        result.estimatedSprayIncludedAngleDeg = project.oxidizerJetAngleDeg + project.fuelJetAngleDeg;
        result.elementCount = std::min(nFuel, nOx);
        break;
    }

    // An entered face diameter comes first, then 90% of the chamber's. If neither is positive it
    // stays 0 and the layout below is skipped.
    double faceDiameter = 0.0;
    if (project.injectorFaceDiameterM > 0.0)
        faceDiameter = project.injectorFaceDiameterM;
    else if (inputs.chamberDiameterM > 0.0)
        faceDiameter = 0.9 * inputs.chamberDiameterM;
    result.faceDiameterM = faceDiameter;
    if (nOx >= 1 && nFuel >= 1 && faceDiameter > 0.0) {
        // Share of the round face taken up by holes: 2e-4 m² in total on a 0.1 m face of 7.854e-3
        // m² is about 2.5%.
        result.facePackingFraction =
            (areaOx + areaFuel) / std::max(faceDiameter * faceDiameter * std::numbers::pi / 4.0, kFloor);
        // Elements sit on a circle of 0.8 face diameters, holes of each stream on one of 0.75.
        // Truncated in floating point: a showerhead's two counts together can exceed an int.
        const double elements = std::trunc(result.elementCount);
        // Arc length per element: 8 elements on a 0.1 m face are 0.8 × 0.1 × π / 8, about 31 mm
        // apart. The lower bound of 1 covers a pattern with no complete element, such as a triplet
        // with one outer hole.
        result.elementPitchM = 0.8 * faceDiameter * std::numbers::pi / std::max(elements, 1.0);
        // A ligament is the metal left between neighbouring holes, so it needs at least two. With
        // 20 holes of 5 mm on a 0.1 m face the spacing is 11.8 mm and the ligament 6.8 mm;
        // overlapping holes are held at 0.
        if (nOx >= 2)
            result.oxLigamentM = std::max(
                0.75 * faceDiameter * std::numbers::pi / nOx - result.oxidizer.orificeDiameterM, 0.0);
        if (nFuel >= 2)
            result.fuelLigamentM = std::max(
                0.75 * faceDiameter * std::numbers::pi / nFuel - result.fuel.orificeDiameterM, 0.0);
    }

    // The cleanup must come before the first push, or it would delete this run's own warnings.
    // Warnings from other sources stay unless they contain a marker phrase.
    auto& warnings = summary.warnings;
    warnings.erase(std::remove_if(warnings.begin(), warnings.end(), isInjectorWarning), warnings.end());

    if (result.oxidizer.reynoldsNumber < 2000.0 || result.fuel.reynoldsNumber < 2000.0)
        warnings.push_back(QStringLiteral(
            "One or more injector streams are below the fully turbulent Reynolds number range (Re < "
            "2000); discharge coefficient will deviate from the assumed Cd."));
    // A showerhead is left out because its jets do not impinge on each other, so their balance
    // does not steer the spray.
    if (!showerhead && (result.momentumRatio < 0.7 || result.momentumRatio > 1.3))
        warnings.push_back(QStringLiteral(
            "Injector momentum ratio is materially off unity; spray symmetry and element mixing "
            "will shift."));
    if (project.injectorLengthToDiameter < 3.0 || project.injectorLengthToDiameter > 8.0)
        warnings.push_back(QStringLiteral(
            "Injector orifice L/D is outside the typical 3–8 range for clean, well-developed jet "
            "formation."));
    if (result.oxLigamentM > 0.0 && result.oxLigamentM < 1.5 * result.oxidizer.orificeDiameterM)
        warnings.push_back(QStringLiteral(
            "Oxidizer orifice ligament is less than 1.5× hole diameter; structural integrity of the "
            "injector face should be verified."));
    if (result.fuelLigamentM > 0.0 && result.fuelLigamentM < 1.5 * result.fuel.orificeDiameterM)
        warnings.push_back(QStringLiteral(
            "Fuel orifice ligament is less than 1.5× hole diameter; structural integrity of the "
            "injector face should be verified."));
    if (result.facePackingFraction > 0.55)
        warnings.push_back(QStringLiteral("Face packing fraction (%1%) is high; verify face "
                                          "structural integrity and review orifice density.")
                               .arg(result.facePackingFraction * 100.0, 0, 'f', 1));
    if (std::abs(cdOx - cdFuel) > 0.05)
        warnings.push_back(QStringLiteral(
            "Oxidizer and fuel Cd values differ by more than 0.05; verify this is intentional and "
            "not an input error."));
    // The lower side is tested first and at most one of the two messages is written: sides at 10%
    // and 40% give just the low-drop warning, with 10.0%.
    const double smallestDrop =
        std::min(result.oxidizer.pressureDropFraction, result.fuel.pressureDropFraction);
    const double largestDrop =
        std::max(result.oxidizer.pressureDropFraction, result.fuel.pressureDropFraction);
    if (smallestDrop > 0.0 && smallestDrop < 0.15)
        warnings.push_back(
            QStringLiteral("Injector ΔP/Pc = %1% — below the 15% threshold (Sutton RPE §6.9). Low "
                           "injector pressure drop can couple the feed system to combustion "
                           "acoustics and reduce stability margins. Consider increasing injection "
                           "drop or reviewing feed impedance.")
                .arg(smallestDrop * 100.0, 0, 'f', 1));
    else if (largestDrop > 0.30)
        warnings.push_back(
            QStringLiteral("Injector ΔP/Pc = %1% — above the typical 15–25% range (Sutton RPE "
                           "§6.9). Stability margin is adequate, but feed system pressure "
                           "requirement is elevated. Verify tank pressure and line sizing.")
                .arg(largestDrop * 100.0, 0, 'f', 1));
    return result;
}

// A face exactly full (1.0) still passes, and so does a NaN. designInjector only warns about high
// packing, so a caller has to ask here to refuse the result; a fraction of 1.25 is reported as
// 125.0%.
QString injectorFaceOverfilledSentence(const InjectorResult& injector)
{
    if (!(injector.facePackingFraction > 1.0))
        return QString();
    return QStringLiteral("SOLVE ABORTED — INJECTOR FACE OVERFILLED: the orifices need %1% of the injector face's "
                          "area (face diameter %2), more than the whole face, so no injector can pass this flow. "
                          "Lower the chamber pressure or the flow, or give the injector a larger face.")
        .arg(injector.facePackingFraction * 100.0, 0, 'f', 1)
        .arg(formatLengthWithUnits(injector.faceDiameterM));
}

}  // namespace thlm
