/*
 * Sizes a liquid engine in one forward run: feed pressure, propellant flows, combustion gas,
 * geometry, injector, performance, cooling and nozzle screens, each step reading what the earlier
 * ones stored. The sizing basis picks the route to the flow: the fixed bases derive it from
 * thrust, total flow or throat, while the two orifice bases derive both flows from the injector
 * holes and so replace the O/F. Problems leave by two ways: a refusal returns a result marked
 * invalid with a sentence among its warnings, and impossible pressures or flows throw
 * std::runtime_error. The helpers before the solve each fill or judge one part of the result.
 */
#include "engine/liquid_solver.h"

#include "thermo/thermo_backend.h"
#include "chem/cea_tables.h"
#include "engine/feed_system.h"
#include "engine/liquid_input_checks.h"
#include "engine/injector_design.h"
#include "engine/nozzle_screens.h"
#include "engine/pressurization.h"
#include "engine/propellant_reference.h"
#include "engine/regen_cooling.h"
#include "project/project_data.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>

namespace thlm {

namespace {

constexpr double kPi = std::numbers::pi;
// Upper bound on passes of the orifice closure; reaching it yields a warning and the last pass's
// flows, not a refusal.
constexpr int kClosurePasses = 20;
// Relative change between two passes, so 1e-5 means 0.001 %; both the O/F and the total flow must
// fall below it.
constexpr double kClosureTolerance = 1e-5;

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString general(double value, int digits)
{
    return QString::number(value, 'g', digits);
}

// max(value, floor), taking the floor for a NaN value as well.
double atLeast(double value, double floor)
{
    return value > floor ? value : floor;
}

// Inverse of circleDiameter: a diameter of 0.1 m gives 0.007854 m², which converts back to 0.1 m.
double circleArea(double diameter)
{
    return kPi / 4.0 * diameter * diameter;
}

// A negative or NaN area gives NaN here, which then spreads to the lengths derived from the
// diameter.
double circleDiameter(double area)
{
    return std::sqrt(4.0 * area / kPi);
}

// Defined by exclusion, so a mode the enum gains later counts as fixed until it is listed here;
// the switch in solve then gives it zero flow, which ends in the non-physical flow exception.
bool isFixedBasis(SizingMode mode)
{
    return mode != SizingMode::InjectorGeometry && mode != SizingMode::FeedTankPressure;
}

// Meant for projects the liquid solve turns away: Liquid itself would fall into the default and be
// called unrecognized.
QString engineTypeWord(EngineType type)
{
    switch (type) {
    case EngineType::Solid: return QStringLiteral("SOLID");
    case EngineType::Hybrid: return QStringLiteral("HYBRID");
    default: return QStringLiteral("UNRECOGNIZED ENGINE TYPE");
    }
}

// Sets only the verdict and its machine-readable reason. The caller adds the sentence for the user
// and returns at once, because copyThermo writes the fidelity too and would replace Invalid if it
// ran afterwards.
void refuse(EngineSolveResult& result, const char* terminationReason)
{
    result.summary.fidelity = ResultFidelity::Invalid;
    result.summary.convergence.terminationReason = QLatin1String(terminationReason);
}

// The embedded table answers an O/F beyond its grid with the value at its edge, which belongs to
// another mixture. When the table is what the thermochemistry came from (chemical equilibrium was
// not selected, or could not run at this O/F), such an O/F has no computed state: the sentence
// that refuses it, or nothing.
QString tableRangeProblem(const ProjectData& working, const ThermoState& thermo, bool orificeImplied)
{
    // Only a state that came from the table can be an edge value; one from another source was
    // computed at the O/F asked for and passes whatever the grid covers.
    if (thermo.mode != ThermoBackendMode::TabulatedCea)
        return {};
    const CeaTable* table = ceaTable(working.oxidizer, working.fuel);
    if (!table || table->rows.empty() || table->rows.front().points.empty())
        return {};
    const auto points = table->rows.front().points;
    // The limits are the first and last points of the first row, which relies on the points being
    // sorted by rising O/F and on the rows sharing one O/F range.
    const double low = points.front().mixtureRatio;
    const double high = points.back().mixtureRatio;
    const double ratio = working.mixtureRatio;
    // Both edges belong to the range: on a grid from 1 to 8, an O/F of 8 passes and 8.1 is
    // refused. A NaN fails both comparisons and is refused as well.
    if (ratio >= low && ratio <= high)
        return {};
    // Auto counts as having asked for equilibrium, so for it the sentence says that equilibrium
    // could not be computed, not that it was left unselected.
    const bool equilibriumAsked = working.thermoModelSelection == ThermoModelSelection::Auto ||
                                  working.thermoModelSelection == ThermoModelSelection::ChemicalEquilibrium;
    // The values go into one multi-argument arg call, which fills the places in a single pass, so
    // a propellant name that contains a percent sign and a digit is not taken for a place marker.
    // The orifice wording needs a second comma after the number, hence the suffix on the ratio.
    return QStringLiteral("%1 %2 is outside %3–%4, the range in which the thermochemistry of %5 + %6 can be computed "
                          "here: %7, and the embedded table covers only that range.")
        .arg(orificeImplied ? QStringLiteral("The O/F the injector orifices imply,") : QStringLiteral("Mixture ratio (O/F)"),
             QString::number(ratio, 'g', 6) + (orificeImplied ? QStringLiteral(",") : QString()),
             QString::number(low, 'g', 6), QString::number(high, 'g', 6), working.oxidizer, working.fuel,
             equilibriumAsked ? QStringLiteral("chemical equilibrium could not be computed at this O/F")
                              : QStringLiteral("chemical equilibrium was not selected"));
}

// A half-angle small enough to pass the input checks can still make the nozzle's length
// (De - Dt) / (2 tan alpha) overflow; such a nozzle cannot be laid out.
QString nozzleLengthProblem(const ProjectData& project, const GeometryResult& geometry)
{
    // Tests the finished length and not the angle, so an infinite or NaN diameter is caught here
    // too, although the sentence speaks of the angle.
    if (std::isfinite(geometry.nozzleLengthM))
        return {};
    return QStringLiteral("Conical / start half-angle α of %1 degrees is too small for this nozzle: its length "
                          "(De − Dt) / (2·tan α) is not a finite number.")
        .arg(QString::number(project.nozzleHalfAngleDeg, 'g', 6));
}

QString unknownPropellantSentence(const char* role, const QString& name)
{
    return QStringLiteral("SOLVE ABORTED — UNKNOWN %1: \"%2\" is not in the built-in propellant database and no "
                          "matching custom entry was found. No reference values have entered any physics "
                          "computation. Correct the propellant name or add it as a custom entry.")
        .arg(QLatin1String(role), name);
}

// Changes only the shape of the data: values keep their units and nothing is checked, which is
// left to checkStations once the three stations are in the summary.
EngineStationState stationFromThermo(const ThermoStation& s, const char* name)
{
    EngineStationState out;
    out.name = QLatin1String(name);
    out.pressurePa = s.pressurePa;
    out.pressureRatioToChamber = s.pressureRatio;
    out.temperatureK = s.temperatureK;
    out.gamma = s.gamma;
    out.molecularWeightKgKmol = s.molecularWeightKgKmol;
    out.gasConstantJKgK = s.gasConstantJKgK;
    out.mach = s.mach;
    out.specificHeatJKgK = s.cpJKgK;
    out.viscosityPaS = s.viscosityPaS;
    out.thermalConductivityWMK = s.conductivityWMK;
    out.prandtl = s.prandtl;
    out.hasTransportProperties = s.hasTransport;
    out.species.reserve(s.species.size());
    // The braces fill the species record by position, so the order name, mole fraction, mass
    // fraction, phase must follow the record's declaration; the two fractions could otherwise be
    // swapped without a compile error.
    for (const ThermoSpecies& sp : s.species)
        out.species.push_back({sp.name, sp.moleFraction, sp.massFraction, sp.phase});
    return out;
}

// What the state says of its composition. The assumption is the nozzle chemistry of the species
// ("equilibrium" or "frozen"), which reports print as a label; a state without species states
// none and says why instead.
void copyChemistryTexts(const ThermoState& thermo, SolveSummary& summary)
{
    // The note is passed on even when a composition exists, so the reason field can hold text
    // beside a valid species list; it is not a sign that species are absent.
    if (thermo.compositionAvailable) {
        summary.chemistryAssumption = thermo.compositionFlow;
        summary.speciesUnavailableReason = thermo.compositionNote;
    } else {
        // Cleared explicitly so that no nozzle-chemistry label is printed for a state that has no
        // species.
        summary.chemistryAssumption.clear();
        summary.speciesUnavailableReason =
            thermo.compositionNote.isEmpty()
                ? QStringLiteral("Species composition is computed only by the chemical equilibrium source; %1 gives "
                                 "mixture properties without species fractions.")
                      .arg(thermoBackendModeToString(thermo.mode))
                : thermo.compositionNote;
    }
}

// Moves the gas state into the summary that later steps read: designInjector and
// computeThermalResult receive it, and the nozzle screens take their gamma from it. It therefore
// has to run before them.
void copyThermo(const ThermoState& thermo, SolveSummary& summary)
{
    summary.thermoBackend = thermoBackendModeToString(thermo.mode);
    // Every flow mode other than EquilibriumEstimate is reported as frozen, including one added
    // later.
    summary.nozzleFlowModel = thermo.nozzleFlowMode == NozzleFlowMode::EquilibriumEstimate
                                  ? QStringLiteral("equilibrium_estimate")
                                  : QStringLiteral("frozen");
    summary.gamma = thermo.gamma;
    summary.molecularWeightKgKmol = thermo.molecularWeightKgKmol;
    summary.gasConstantJKgK = thermo.gasConstantJKgK;
    // Derived from the backend text, so thermoBackend must already be set above. This replaces
    // whatever fidelity the summary held.
    summary.fidelity = resultFidelityFromBackendText(summary.thermoBackend);
    summary.chamber = stationFromThermo(thermo.chamber, "Chamber");
    summary.throat = stationFromThermo(thermo.throat, "Throat");
    summary.exit = stationFromThermo(thermo.exit, "Exit");
    copyChemistryTexts(thermo, summary);
}

// Reports bad stations without stopping the solve: each failing one adds a warning and keeps its
// values. Must follow copyThermo, which fills the three stations.
void checkStations(SolveSummary& summary)
{
    const EngineStationState* stations[] = {&summary.chamber, &summary.throat, &summary.exit};
    for (const EngineStationState* station : stations) {
        // The address comparison tells the check which station is the throat, so the loop has to
        // hand out pointers into the summary and not copies.
        const StationStateCheck check = validateStationState(*station, station == &summary.throat);
        if (check.ok)
            continue;
        summary.warnings.push_back(
            QStringLiteral("STATION-STATE VALIDATION — %1 gas state failed (%2). This station will be marked "
                           "unavailable in CFD/export rather than presented as a zero/default value. Check the "
                           "thermochemistry source output.")
                .arg(station->name, check.failure));
    }
}

void appendIfNotEmpty(std::vector<QString>& warnings, const QString& text)
{
    if (!text.isEmpty())
        warnings.push_back(text);
}

// Flows through the fixed injector orifices at the feed's inlet pressure, which does not change
// between passes; the O/F they imply replaces the working project's.
struct OrificeClosure {
    double oxidizerFlowKgS = 0.0;
    double fuelFlowKgS = 0.0;
    // Areas are totals over the orifices of one side, geometric and without the discharge
    // coefficient, which enters separately in the flow call.
    double oxidizerAreaM2 = 0.0;
    double fuelAreaM2 = 0.0;
};

// Computes each side's flow from its orifices and the drop from inlet to chamber pressure, and
// takes their quotient as the O/F. Only working.mixtureRatio is changed; the caller evaluates the
// thermochemistry with it afterwards. The loop does not read that O/F back, and nothing it passes
// to the flow calls changes between passes, so the second pass serves to confirm the first.
// Density and viscosity sources and the convergence record go into the summary.
OrificeClosure closeOrificeMixtureRatio(const ProjectData& project, ProjectData& working, double inletPressurePa,
                                        const std::vector<CustomPropellant>* customPropellants,
                                        SolveSummary& summary)
{
    const double pc = project.chamberPressurePa;
    OrificeClosure closure;
    // One orifice's area times the count: 20 orifices of 1 mm give 20 × 7.854e-7 = 1.571e-5 m².
    closure.oxidizerAreaM2 = circleArea(project.oxidizerOrificeDiameterM) * project.oxidizerOrificeCount;
    closure.fuelAreaM2 = circleArea(project.fuelOrificeDiameterM) * project.fuelOrificeCount;
    // A side's own coefficient wins when it is positive; zero, negative or NaN means that none was
    // given, and the shared coefficient applies.
    const double cdOx =
        project.oxidizerDischargeCoefficient > 0.0 ? project.oxidizerDischargeCoefficient : project.dischargeCoefficient;
    const double cdFuel =
        project.fuelDischargeCoefficient > 0.0 ? project.fuelDischargeCoefficient : project.dischargeCoefficient;

    SolveConvergence& conv = summary.convergence;
    double previousRatio = 0.0;
    double previousFlow = 0.0;
    for (int pass = 1; pass <= kClosurePasses; ++pass) {
        conv.iterations = pass;
        // Written as a negated comparison so that a NaN pressure throws as well. Under
        // FeedTankPressure the solve has already refused this case with a sentence, so the
        // exception is met under InjectorGeometry.
        if (!(inletPressurePa - pc > 0.0))
            throw std::runtime_error("Injector inlet pressure must exceed chamber pressure.");
        // Properties are taken at the inlet pressure and the side's inlet temperature, the state
        // upstream of the orifice, and not at chamber pressure.
        const PropellantReferenceProperties ox =
            referencePropellantProperties(project.oxidizer, customPropellants, inletPressurePa, project.oxidizerInletTempK);
        const PropellantReferenceProperties fuel =
            referencePropellantProperties(project.fuel, customPropellants, inletPressurePa, project.fuelInletTempK);
        summary.oxidizerDensitySource = ox.densitySource;
        summary.fuelDensitySource = fuel.densitySource;
        summary.oxidizerViscositySource = ox.viscositySource;
        summary.fuelViscositySource = fuel.viscositySource;

        closure.oxidizerFlowKgS = orificeMassFlow(project.oxidizer, ox, cdOx, closure.oxidizerAreaM2, inletPressurePa,
                                                  pc, project.oxidizerInletTempK)
                                      .massFlowKgS;
        closure.fuelFlowKgS = orificeMassFlow(project.fuel, fuel, cdFuel, closure.fuelAreaM2, inletPressurePa, pc,
                                              project.fuelInletTempK)
                                  .massFlowKgS;
        // The floor keeps a zero fuel flow from dividing by zero: 0.5 kg/s of oxidizer alone gives
        // an O/F of 5e11, finite but absurd, which the later checks can still examine.
        const double ratio = closure.oxidizerFlowKgS / atLeast(closure.fuelFlowKgS, 1e-12);
        const double flow = closure.oxidizerFlowKgS + closure.fuelFlowKgS;
        // Both residuals start at 1, far above the tolerance, because the first pass has nothing
        // to compare with. Convergence therefore takes at least two passes.
        double ratioResidual = 1.0;
        double flowResidual = 1.0;
        if (previousFlow > 0.0) {
            // Relative to the new ratio, whereas the flow residual is relative to the previous
            // flow. A step from 2.50 to 2.51 would give 0.01 / 2.51 = 0.004, still 400 times the
            // tolerance.
            ratioResidual = std::abs(ratio - previousRatio) / atLeast(ratio, 1e-12);
            flowResidual = std::abs(flow - previousFlow) / atLeast(previousFlow, 1e-12);
        }
        // Stored on every pass, so the warning after the loop and the source text in solve show
        // the residuals of the last pass.
        conv.ofResidual = ratioResidual;
        conv.massFlowResidual = flowResidual;
        // Chamber pressure is an input that the closure holds fixed, so it has no residual.
        conv.pcResidual = 0.0;
        working.mixtureRatio = ratio;
        previousRatio = ratio;
        previousFlow = flow;
        if (ratioResidual < kClosureTolerance && flowResidual < kClosureTolerance) {
            conv.converged = true;
            conv.terminationReason = QStringLiteral("converged");
            return closure;
        }
    }
    // Not a failure of the solve: the last pass's flows are returned and used, and the warning
    // carries the residuals as percentages.
    conv.converged = false;
    conv.terminationReason = QStringLiteral("max_iterations");
    summary.warnings.push_back(
        QStringLiteral("Iterative O/F closure reached the maximum iteration limit (%1) with a final O/F residual of "
                       "%2% and a final mass-flow residual of %3%; the results may carry a residual inconsistency.")
            .arg(kClosurePasses)
            .arg(general(conv.ofResidual * 100.0, 4), general(conv.massFlowResidual * 100.0, 4)));
    return closure;
}

// Derives each dimension from the throat area, so an error there scales the whole engine. The flow
// and characteristic velocity must be those of the final gas state. The caller checks the
// resulting nozzle length with nozzleLengthProblem before using the geometry.
GeometryResult sizeGeometry(const ProjectData& project, double massFlowKgS, double cstarMS)
{
    GeometryResult g;
    // The known throat is an input of the throat-diameter basis only; every other basis sizes the
    // throat from the flow it solved.
    const bool knownThroat = project.sizingMode == SizingMode::ThroatDiameter && project.knownThroatDiameterM > 0.0;
    // Throat area from the definition of characteristic velocity, A = mdot · c* / pc: 10 kg/s at
    // 1700 m/s and 5 MPa give 0.0034 m², a diameter of 65.8 mm. For a known throat the solve used
    // the same relation the other way round to find the flow.
    g.throatAreaM2 = knownThroat ? circleArea(project.knownThroatDiameterM)
                                 : massFlowKgS * cstarMS / project.chamberPressurePa;
    g.throatDiameterM = circleDiameter(g.throatAreaM2);
    g.throatBlendRadiusM = g.throatDiameterM / 2.0;
    g.exitAreaM2 = g.throatAreaM2 * project.expansionRatio;
    g.exitDiameterM = circleDiameter(g.exitAreaM2);
    g.expansionRatio = project.expansionRatio;
    g.chamberAreaM2 = g.throatAreaM2 * project.contractionRatio;
    g.chamberDiameterM = circleDiameter(g.chamberAreaM2);
    // The longer of two demands: the length that gives the characteristic length its volume, and a
    // minimum slenderness. With L* = 1 m and a contraction ratio of 4 the first is 0.25 m; a 0.132
    // m chamber with a length-to-diameter of 1.5 asks for 0.197 m, so 0.25 m is kept. The floor
    // prevents division by a vanishing area.
    g.chamberLengthM = std::max(project.characteristicLengthM * g.throatAreaM2 / atLeast(g.chamberAreaM2, 1e-9),
                                g.chamberDiameterM * project.chamberLengthToDiameter);
    // Length of a straight cone from throat to exit, also the reference that the bell contours
    // shorten. For a 65.8 mm throat, an expansion ratio of 16 and 15 degrees, the exit is 263 mm
    // wide and the cone is 0.197 / 0.536 = 0.368 m long.
    const double coneLength =
        (g.exitDiameterM - g.throatDiameterM) / (2.0 * std::tan(project.nozzleHalfAngleDeg * kPi / 180.0));
    switch (project.nozzleContourType) {
    case NozzleContourType::Conical:
        g.contourType = QStringLiteral("Conical");
        g.nozzleLengthM = coneLength;
        // A cone's wall keeps its half-angle up to the exit, so the bell exit angle is ignored
        // here.
        g.exitWallAngleDeg = project.nozzleHalfAngleDeg;
        break;
    case NozzleContourType::Tic:
        g.contourType = QStringLiteral("TIC (Truncated Ideal Contour)");
        // The bell fraction scales the cone length: 0.8 of a 0.368 m cone is 0.295 m.
        g.nozzleLengthM = coneLength * project.bellLengthFraction;
        g.exitWallAngleDeg = project.bellExitAngleDeg;
        break;
    // A contour type without a case of its own is laid out and labelled as a Rao bell.
    default:
        g.contourType = QStringLiteral("Rao Bell");
        g.nozzleLengthM = coneLength * project.bellLengthFraction;
        g.exitWallAngleDeg = project.bellExitAngleDeg;
        break;
    }
    g.convergingAngleDeg = project.convergingAngleDeg;
    return g;
}

// Copies the per-unit-flow figures of the gas state and scales the impulses to thrust by the flow.
// The mixture ratio is passed in because under the orifice bases the solved value differs from the
// project's.
PerformanceResult performanceFrom(const ThermoState& thermo, double massFlowKgS, double oxidizerFlowKgS,
                                  double fuelFlowKgS, double mixtureRatio)
{
    PerformanceResult p;
    p.ispVacS = thermo.ispVacS;
    p.ispAmbientS = thermo.ispAmbientS;
    p.ispSeaLevelS = thermo.ispSeaLevelS;
    p.cstarMS = thermo.cStarMS;
    p.cfVac = thermo.cfVac;
    p.cfAmbient = thermo.cfAmbient;
    p.cfSeaLevel = thermo.cfSeaLevel;
    p.chamberTemperatureK = thermo.chamberTemperatureK;
    p.exitVelocityMS = thermo.exitVelocityMS;
    p.effectiveExhaustVelocityMS = thermo.effectiveExhaustVelocityMS;
    p.exitMach = thermo.exitMach;
    p.exitPressurePa = thermo.exitPressurePa;
    p.exitPressureRatio = thermo.exitPressureRatio;
    // A nozzle is ideally expanded where the ambient pressure equals its exit pressure.
    p.optimumAmbientPressurePa = thermo.exitPressurePa;
    p.nozzleRegime = thermo.expansionClass;
    // The unqualified thrust is the vacuum one: 300 s at 10 kg/s gives about 29.4 kN. The
    // target-thrust basis divides by the same vacuum impulse, so this returns the target.
    p.thrustN = thermo.ispVacS * massFlowKgS * kStandardGravity;
    p.thrustAmbientN = thermo.ispAmbientS * massFlowKgS * kStandardGravity;
    p.thrustSeaLevelN = thermo.ispSeaLevelS * massFlowKgS * kStandardGravity;
    p.totalMassFlowKgS = massFlowKgS;
    p.oxidizerMassFlowKgS = oxidizerFlowKgS;
    p.fuelMassFlowKgS = fuelFlowKgS;
    p.effectiveMixtureRatio = mixtureRatio;
    return p;
}

}  // namespace

// Classifies the coolant drop by its share of the supply pressure and returns an empty string when
// there is nothing to say, which appendIfNotEmpty then drops.
QString coolantPressureDropWarning(const ThermalResult& thermal, double supplyPressurePa)
{
    const double drop = thermal.coolantPressureDropPa;
    // Without a valid regenerative result, or with a zero, negative or NaN pressure, there is no
    // meaningful ratio. The negated comparisons are what catch NaN.
    if (!thermal.valid || !thermal.regenEnabled || !(drop > 0.0) || !(supplyPressurePa > 0.0))
        return {};
    const double ratio = drop / supplyPressurePa;
    // Equality already counts as infeasible, since a drop equal to the supply leaves nothing for
    // the injector. A 6 MPa drop on a 5 MPa supply gives 1.20 and lands here.
    if (ratio >= 1.0)
        return QStringLiteral("HARD — REGEN COOLANT ΔP NOT FEASIBLE: coolant pressure drop (%1 MPa) exceeds the "
                              "available feed supply pressure (%2 MPa); ratio ΔP/P_supply = %3. The regenerative "
                              "circuit cannot be fed at this design point — raise supply pressure, enlarge cooling "
                              "channels, or reduce coolant flow.")
            .arg(fixed(drop / 1e6, 3), fixed(supplyPressurePa / 1e6, 3), fixed(ratio, 2));
    // Strictly above one half: 3 MPa of 5 MPa gives 0.60 and a caution, while 2.5 MPa of 5 MPa
    // passes in silence.
    if (ratio > 0.5)
        return QStringLiteral("CAUTION — regen coolant ΔP is %1% of the available feed supply pressure (%2 MPa of %3 "
                              "MPa); limited margin remains for the injector ΔP. Verify the feed-system sizing.")
            .arg(fixed(ratio * 100.0, 0), fixed(drop / 1e6, 3), fixed(supplyPressurePa / 1e6, 3));
    return {};
}

// The reference for coolantPressureDropWarning: the pump inlet pressure for a pump-fed project,
// and for any other feed type the required tank pressure from the feed closure, which must have
// run with the solved flows.
double coolantSupplyPressurePa(const ProjectData& project, const FeedSystemResult& feed)
{
    return project.feedSystemType == FeedSystemType::PumpFed ? project.pumpInletPressPa : feed.requiredTankPressurePa;
}

// A function-local static is built on the first call, once even with concurrent callers, and lives
// until the program ends, so the returned reference may be kept.
const ThermoBackend& liquidThermoBackend()
{
    static const EmbeddedCeaThermoBackend backend;
    return backend;
}

// Runs the chain once, without feeding the sized engine back into the flow. The project is not
// modified, and validateInputs is not called here, so a caller wanting those checks runs them
// first. A refused result holds only what was filled before the refusal; later sections keep their
// defaults.
EngineSolveResult Solver::solve(const ProjectData& project, const std::vector<CustomPropellant>* customPropellants) const
{
    EngineSolveResult result;
    // These references point into result, so each early return carries the warnings and
    // convergence data written so far.
    SolveSummary& summary = result.summary;
    SolveConvergence& conv = summary.convergence;
    std::vector<QString>& warnings = summary.warnings;
    summary.engineType = project.engineType;

    if (project.engineType != EngineType::Liquid) {
        refuse(result, "engine_type_not_available");
        warnings.push_back(QStringLiteral("SOLVE ABORTED — LIQUID SOLVER CALLED ON A %1 PROJECT: nothing was computed.")
                               .arg(engineTypeWord(project.engineType)));
        return result;
    }

    summary.solveMode = SolveMode::FirstPass;
    summary.mode = sizingModeKey(project.sizingMode);

    // Only the found flag is used, at a nominal 100 kPa. Both sides are looked up before refusing,
    // so two wrong names are reported together.
    const bool oxidizerFound =
        referencePropellantProperties(project.oxidizer, customPropellants, 100000.0, project.oxidizerInletTempK).found;
    const bool fuelFound =
        referencePropellantProperties(project.fuel, customPropellants, 100000.0, project.fuelInletTempK).found;
    if (!oxidizerFound)
        warnings.push_back(unknownPropellantSentence("OXIDIZER", project.oxidizer));
    if (!fuelFound)
        warnings.push_back(unknownPropellantSentence("FUEL", project.fuel));
    if (!oxidizerFound || !fuelFound) {
        refuse(result, "unknown_propellant");
        return result;
    }

    // Differs from the project only in its mixture ratio, which the orifice closure overwrites.
    // Steps that need the solved O/F take this copy.
    ProjectData working = project;
    const double pc = project.chamberPressurePa;
    // The flows are not known yet, so the feed is first closed at zero flow to get the injector
    // inlet pressure that drives the orifice closure. It is closed again below with the real
    // flows.
    const FeedSystemResult feedAtNoFlow = closeFeedSystem(project, customPropellants, 0.0, 0.0);
    const double inletPressurePa = feedAtNoFlow.injectorInletPressurePa;

    const SizingMode basis = project.sizingMode;
    // The negation also refuses a NaN inlet pressure. The check comes before the closure, which
    // would throw for the same condition instead of explaining it.
    if (basis == SizingMode::FeedTankPressure && !(inletPressurePa > pc)) {
        warnings.push_back(QStringLiteral("SOLVE ABORTED — Feed tank pressure (%1 kPa) insufficient: injector inlet "
                                          "pressure (%2 kPa) ≤ chamber pressure (%3 kPa) after subtracting line and "
                                          "valve losses. Increase the tank pressure or reduce the loss fractions.")
                               .arg(fixed(project.feedTankPressurePa / 1000.0, 1), fixed(inletPressurePa / 1000.0, 1),
                                    fixed(pc / 1000.0, 1)));
        refuse(result, "feed_pressure_insufficient");
        return result;
    }

    double massFlow = 0.0;
    double oxidizerFlow = 0.0;
    double fuelFlow = 0.0;
    OrificeClosure closure;
    // Under the fixed bases the working project is the project itself, so the state the flow is
    // sized on is also the engine's; the backend is a pure function of the project.
    std::optional<ThermoState> fixedBasisThermo;
    if (isFixedBasis(basis)) {
        const ThermoState& sizingThermo = fixedBasisThermo.emplace(liquidThermoBackend().evaluate(project));
        switch (basis) {
        case SizingMode::TargetThrust:
            // Thrust over vacuum exhaust velocity. The floor avoids dividing by zero when the
            // impulse is missing; the flow it gives is meaningless, but the thermochemistry check
            // below refuses that state before anything is sized.
            massFlow = project.targetThrustN / atLeast(sizingThermo.ispVacS * kStandardGravity, 1.0);
            break;
        case SizingMode::TotalMassFlow: massFlow = project.knownTotalMassFlowKgS; break;
        case SizingMode::ThroatDiameter:
            massFlow = pc * circleArea(project.knownThroatDiameterM) / atLeast(sizingThermo.cStarMS, 1.0);
            break;
        // Zero flow for a mode without a rule here, which the flow check below turns into an
        // exception.
        default: massFlow = 0.0; break;
        }
        // Splits the total by O/F: 10 kg/s at 2.5 gives 10 / 3.5 = 2.857 kg/s of fuel and 7.143 of
        // oxidizer. Taking the oxidizer as the remainder keeps the two sides consistent with the
        // total.
        fuelFlow = massFlow / (project.mixtureRatio + 1.0);
        oxidizerFlow = massFlow - fuelFlow;
        conv.converged = true;
        conv.iterations = 1;
        conv.ofResidual = 0.0;
        conv.pcResidual = 0.0;
        conv.massFlowResidual = 0.0;
        // Nothing was iterated, so the zero residuals and the single iteration are set by hand and
        // this reason tells them from a real convergence.
        conv.terminationReason = QStringLiteral("fixed_mode");
    } else {
        closure = closeOrificeMixtureRatio(project, working, inletPressurePa, customPropellants, summary);
        oxidizerFlow = closure.oxidizerFlowKgS;
        fuelFlow = closure.fuelFlowKgS;
        massFlow = oxidizerFlow + fuelFlow;
        // Relative to the O/F the user asked for: 2.6 implied against 2.5 is 0.04, reported as 4.0
        // %. Differences up to 1 % go unmentioned, though the implied value is still the one used.
        const double deviation =
            std::abs(working.mixtureRatio - project.mixtureRatio) / atLeast(project.mixtureRatio, 1e-12);
        if (deviation > 0.01)
            warnings.push_back(QStringLiteral("%1 mode: orifice areas imply O/F = %2 (target O/F = %3, Δ = %4%). All "
                                              "performance, geometry, feed, thermal, and report values use the "
                                              "geometry-implied O/F = %2.")
                                   .arg(basis == SizingMode::InjectorGeometry ? QStringLiteral("InjectorGeometry")
                                                                              : QStringLiteral("FeedTankPressure"),
                                        fixed(working.mixtureRatio, 3), fixed(project.mixtureRatio, 3),
                                        fixed(deviation * 100.0, 1)));
        if (basis == SizingMode::FeedTankPressure && feedAtNoFlow.tankPressureMarginPa < 0.0)
            warnings.push_back(QStringLiteral("FeedTankPressure: the specified tank pressure is below the estimated "
                                              "requirement for the design injector ΔP fraction. Design Pc is not "
                                              "achievable at full throttle."));
    }

    // A total flow that is not a finite positive number, or a negative side flow (from NaN, infinite
    // or negative inputs), admits no engine.
    if (!(massFlow > 0.0) || !std::isfinite(massFlow) || !(oxidizerFlow >= 0.0) || !(fuelFlow >= 0.0)
        || !std::isfinite(oxidizerFlow) || !std::isfinite(fuelFlow))
        throw std::runtime_error("Total mass flow solved to a non-physical value.");

    const FeedSystemResult feed = closeFeedSystem(project, customPropellants, oxidizerFlow, fuelFlow);

    // Moves the state out of the optional, which must not be read afterwards. Under the orifice
    // bases no state exists yet, so it is evaluated here on the working project, after the closure
    // has set the O/F.
    const ThermoState thermo = fixedBasisThermo ? std::move(*fixedBasisThermo) : liquidThermoBackend().evaluate(working);
    // Without a characteristic velocity and a vacuum impulse there is nothing to size the engine on
    // (a combustion efficiency of 0 gives that); such a state is no result.
    if (!(thermo.cStarMS > 0.0) || !(thermo.ispVacS > 0.0) || !std::isfinite(thermo.cStarMS)
        || !std::isfinite(thermo.ispVacS)) {
        warnings.push_back(QStringLiteral("SOLVE ABORTED — THERMOCHEMISTRY UNAVAILABLE: the thermochemistry gave no "
                                          "positive characteristic velocity and vacuum specific impulse at this "
                                          "operating point (%1). Nothing was sized.")
                               .arg(thermo.source.isEmpty() ? QStringLiteral("no reason was given") : thermo.source));
        refuse(result, "thermo_unavailable");
        return result;
    }
    // Has to wait for the evaluation, because only the returned mode tells whether the table
    // supplied the state.
    if (const QString problem = tableRangeProblem(working, thermo, !isFixedBasis(basis)); !problem.isEmpty()) {
        warnings.push_back(inputErrorsSentence({problem}));
        refuse(result, "invalid_input");
        return result;
    }
    GeometryResult geometry = sizeGeometry(project, massFlow, thermo.cStarMS);
    if (const QString problem = nozzleLengthProblem(project, geometry); !problem.isEmpty()) {
        warnings.push_back(inputErrorsSentence({problem}));
        refuse(result, "invalid_input");
        return result;
    }
    // Placed after the refusals above, so none of those results carries station data from a state
    // that was rejected.
    copyThermo(thermo, summary);
    checkStations(summary);

    if (isFixedBasis(basis))
        summary.source = thermo.source
                         + QStringLiteral(" [One-pass solver: Pc and O/F are fixed user inputs; feed ΔP closure is not "
                                          "iterated back to Pc. Suitable for preliminary sizing.]");
    else
        summary.source = thermo.source
                         + QStringLiteral(" [First-pass injector-geometry O/F closure: %1 iteration(s), %2 — O/F "
                                          "residual = %3%, mdot residual = %4%.]")
                               .arg(conv.iterations)
                               .arg(conv.converged ? QStringLiteral("converged") : QStringLiteral("did not converge"),
                                    general(conv.ofResidual * 100.0, 3), general(conv.massFlowResidual * 100.0, 3));

    for (const QString& w : thermo.warnings)
        warnings.push_back(w);
    appendIfNotEmpty(warnings, feed.feedWarning);
    appendIfNotEmpty(warnings, feed.oxidizerPath.warning);
    appendIfNotEmpty(warnings, feed.fuelPath.warning);
    appendIfNotEmpty(warnings, feed.pressurantPath.warning);

    // The local geometry is moved from here on; later steps read result.geometry.
    result.geometry = std::move(geometry);

    InjectorDesignInputs injector;
    injector.oxidizerMassFlowKgS = oxidizerFlow;
    injector.fuelMassFlowKgS = fuelFlow;
    injector.chamberPressurePa = pc;
    injector.chamberDiameterM = result.geometry.chamberDiameterM;
    injector.oxidizerInletPressurePa = feed.injectorInletPressurePa;
    injector.fuelInletPressurePa = feed.injectorInletPressurePa;
    // Both sides are fed at one inlet pressure, so they share one drop, here from the feed closed
    // with the solved flows.
    injector.oxidizerDpPa = feed.injectorInletPressurePa - pc;
    injector.fuelDpPa = feed.injectorInletPressurePa - pc;
    // Existing orifice areas are handed over only when the holes were the input; under the fixed
    // bases these fields keep their defaults.
    if (!isFixedBasis(basis)) {
        injector.oxidizerOrificeAreaM2 = closure.oxidizerAreaM2;
        injector.fuelOrificeAreaM2 = closure.fuelAreaM2;
    }
    // Receives the working project, so the injector is designed at the O/F the engine really runs
    // at.
    result.injector = designInjector(working, injector, summary, customPropellants);
    if (const QString overfilled = injectorFaceOverfilledSentence(result.injector); !overfilled.isEmpty()) {
        // First, so that the reason read from the result is this one.
        warnings.insert(warnings.begin(), overfilled);
        refuse(result, "injector_face_overfilled");
        return result;
    }

    // From here the order matters: the thermal step reads performance, geometry and feed, and the
    // coolant warning and the nozzle screens read what those steps stored.
    result.performance = performanceFrom(thermo, massFlow, oxidizerFlow, fuelFlow, working.mixtureRatio);
    result.feedSystem = feed;
    result.thermal = computeThermalResult(project, result.performance, result.geometry, result.feedSystem, summary,
                                          customPropellants);

    // One gamma, chosen from the exit station's and the overall value, serves both the expansion
    // and the separation screen, so the two judge the same gas.
    const double gamma = screenGamma(summary.exit.gamma, summary.gamma);
    result.expansionDiagnostics = diagnoseNozzleExpansion(pc, project.ambientPressurePa, result.performance.exitPressurePa,
                                                          project.expansionRatio, result.performance.exitMach, gamma);
    if (!result.expansionDiagnostics.warning.isEmpty())
        warnings.push_back(QStringLiteral("NOZZLE EXPANSION — ") + result.expansionDiagnostics.warning);

    appendIfNotEmpty(warnings, coolantPressureDropWarning(result.thermal, coolantSupplyPressurePa(project, feed)));
    result.pressurization = computePressurizationResult(project, result.performance, result.feedSystem);
    result.separation = screenNozzleSeparation(result.performance.exitPressurePa, project.ambientPressurePa, pc,
                                               project.expansionRatio, result.geometry.throatDiameterM, gamma);
    return result;
}

}  // namespace thlm
