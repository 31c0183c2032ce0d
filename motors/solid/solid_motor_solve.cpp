/*
 * Solves a solid motor from its inputs to a result with performance, geometry, warnings and a text
 * on its sources. The inputs are tested together so that one run can report several faults; then
 * c*, the grain model and the steady pressure at web 0 are found, two nozzle limits are tested,
 * and the march integrates the burn. Performance figures are taken at the pressure peak of the
 * curve. A refusal goes through setSolveAborted and returns the result as it stands, and
 * solveSolidMotor turns an exception from the solve into an aborted result too.
 */
#include "motors/solid/solid_motor_solve.h"

#include "chem/nozzle_relations.h"
#include "motors/solid/burn_rate_law.h"
#include "motors/solid/motor_case_check.h"
#include "motors/solid/motor_texts.h"
#include "motors/solid/solid_burn_march.h"
#include "motors/solid/solid_flow_instant.h"
#include "project/project_data.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <numbers>
#include <system_error>

namespace thlm {
namespace {

constexpr double kPi = std::numbers::pi;
// Goes before each input error, both in refuseInputs and where an unknown propellant is reported
// together with the errors found so far.
const QString kInputPrefix = QStringLiteral("SOLVE ABORTED — SOLID INPUT: ");

// Six significant digits with trailing zeros dropped: 0.05 stays 0.05 and 1234567 becomes
// 1.23457e+06.
QString plain(double value)
{
    return QString::number(value, 'g', 6);
}

// NaN and both infinities give false, so one call covers the range and the validity of an input.
bool positiveFinite(double value)
{
    return std::isfinite(value) && value > 0.0;
}

// Stores the errors twice: bare in solid.errors, and with the prefix as warnings through
// setSolveAborted. It does not stop the solve itself, so the caller must return straight after it.
void refuseInputs(EngineSolveResult& result, const QList<QString>& errors)
{
    result.solid.errors = errors;
    QList<QString> messages;
    for (const QString& error : errors)
        messages << kInputPrefix + error;
    setSolveAborted(result, QStringLiteral("invalid_input"), messages);
}

// Appends a fault and goes on, so the user sees them together; only an empty list ends it early. A
// test that compares two values is skipped when one of them is bad, which avoids a second message
// for the same cause.
void checkSegments(const QList<SolidGrainSegment>& segments, QList<QString>& errors)
{
    if (segments.isEmpty()) {
        errors << QStringLiteral("solid.grain.segments: at least one grain segment is required");
        return;
    }
    // Wide enough that many large counts cannot overflow the sum.
    long long totalCount = 0;
    for (qsizetype k = 0; k < segments.size(); ++k) {
        const SolidGrainSegment& s = segments[k];
        const QString prefix = QStringLiteral("solid.grain.segments[%1]").arg(k);
        const bool outerValid = positiveFinite(s.outerDiameterM);
        if (!outerValid)
            errors << QStringLiteral("%1.outerDiameterM: must be a finite number > 0 m (got %2)").arg(prefix, plain(s.outerDiameterM));
        // Zero is allowed here because it marks a grain without a port; the test further down
        // decides whether that is a usable end burner.
        const bool coreValid = std::isfinite(s.coreDiameterM) && s.coreDiameterM >= 0.0;
        if (!coreValid) {
            errors << QStringLiteral("%1.coreDiameterM: must be a finite number >= 0 m (got %2)").arg(prefix, plain(s.coreDiameterM));
        } else if (outerValid) {
            // The port shape is tested only with both diameters usable, so checkSolidPortShape can
            // count on 0 <= core < outer.
            if (s.outerDiameterM > s.coreDiameterM)
                checkSolidPortShape(s, prefix, errors);
            else
                errors << QStringLiteral("%1.coreDiameterM: %2 m must be below the outer diameter %3 m")
                              .arg(prefix, plain(s.coreDiameterM), plain(s.outerDiameterM));
        }
        if (!positiveFinite(s.lengthM))
            errors << QStringLiteral("%1.lengthM: must be a finite number > 0 m (got %2)").arg(prefix, plain(s.lengthM));
        if (s.count < 1)
            errors << QStringLiteral("%1.count: must be a whole number >= 1 (got %2)").arg(prefix).arg(s.count);
        // Takes circular ports only. The end burner's conditions form one rule with one message,
        // and the else branch keeps the message about a missing burning surface from being added
        // to it.
        if (coreValid && s.coreDiameterM == 0.0 && s.port == SolidPortKind::Circular) {
            if (k != 0 || s.count != 1 || s.coreBurning || s.forwardEndBurning || !s.aftEndBurning)
                errors << QStringLiteral("%1: a segment with no port (coreDiameterM 0) is an end burner. It must be the "
                                         "first segment, have count 1, and burn on its aft face only (coreBurning "
                                         "false, forwardEndBurning false, aftEndBurning true); otherwise gas has no "
                                         "path to the nozzle").arg(prefix);
        } else if (!s.coreBurning && !s.forwardEndBurning && !s.aftEndBurning) {
            errors << QStringLiteral("%1: no burning surface (the core and both end faces are inhibited)").arg(prefix);
        }
        // Negative counts add nothing, so 1200 and -300 still give 1200 and are refused for the
        // total as well as for the sign.
        totalCount += std::max(0, static_cast<int>(s.count));
    }
    // The limit is on grains, the sum of the counts, and not on list entries: a single entry with
    // count 1001 is refused.
    if (totalCount > 1000)
        errors << QStringLiteral("solid.grain.segments: the counts add up to %1 segments; this build accepts at most %2")
                      .arg(totalCount).arg(1000);
}

// The tests do not depend on each other, so several bad values give several messages. The angle
// limits matter later, because the geometry block divides by the tangents of both angles, and an
// angle of 0 would make a length infinite.
void checkNozzle(const SolidMotorInputs& in, double ambient, QList<QString>& errors)
{
    // Exactly 1 is accepted and means no loss. Zero is not, since an efficiency of 0 would leave
    // no c* to divide by. NaN fails the first test.
    auto efficiencyBad = [](double v) { return !std::isfinite(v) || !(v > 0.0) || v > 1.0; };
    if (!positiveFinite(in.throatDiameterM))
        errors << QStringLiteral("solid.throatDiameterM: must be a finite number > 0 m (got %1)").arg(plain(in.throatDiameterM));
    if (!std::isfinite(in.expansionRatio) || !(in.expansionRatio > 1.0))
        errors << QStringLiteral("solid.expansionRatio: must be a finite number > 1, exit area over throat area (got %1)")
                      .arg(plain(in.expansionRatio));
    if (efficiencyBad(in.cStarEfficiency))
        errors << QStringLiteral("solid.cStarEfficiency: must be above 0 and not above 1 (got %1)").arg(plain(in.cStarEfficiency));
    if (efficiencyBad(in.nozzleEfficiency))
        errors << QStringLiteral("solid.nozzleEfficiency: must be above 0 and not above 1 (got %1)").arg(plain(in.nozzleEfficiency));
    // Zero is accepted and means vacuum; both minimum chamber pressures from nozzleRelations are
    // then 0.
    if (!std::isfinite(ambient) || ambient < 0.0)
        errors << QStringLiteral("ambientPressurePa: must be a finite number >= 0 Pa (got %1)").arg(plain(ambient));
    if (!std::isfinite(in.nozzleHalfAngleDeg) || in.nozzleHalfAngleDeg < 1.0 || in.nozzleHalfAngleDeg > 45.0)
        errors << QStringLiteral("solid.nozzleHalfAngleDeg: must be from 1 to 45 degrees (got %1)").arg(plain(in.nozzleHalfAngleDeg));
    if (!std::isfinite(in.hardwareMassKg) || in.hardwareMassKg < 0.0)
        errors << QStringLiteral("solid.hardwareMassKg: must be a finite number >= 0 kg (got %1)").arg(plain(in.hardwareMassKg));
    if (!std::isfinite(in.convergingAngleDeg) || in.convergingAngleDeg < 5.0 || in.convergingAngleDeg > 80.0)
        errors << QStringLiteral("solid.convergingAngleDeg: must be from 5 to 80 degrees (got %1)").arg(plain(in.convergingAngleDeg));
}

// A described case whose bore is narrower than the largest grain cannot hold it: the motor so
// described does not exist, so its burn is not reported as solved.
void checkGrainFitsCase(const SolidMotorInputs& in, QList<QString>& errors)
{
    const MotorCaseInputs& c = in.motorCase;
    // A bore of 0 asks for the grain's outer diameter and so cannot be too small. Other unusable
    // bores also pass here, as this function tests the fit alone.
    if (!motorCaseDescribed(c) || !(std::isfinite(c.innerDiameterM) && c.innerDiameterM > 0.0))
        return;
    double largest = 0.0;
    // Non-finite diameters are skipped because checkSegments reports them; an infinite one would
    // otherwise add a misleading message here. A grain exactly as wide as the bore fits.
    for (const SolidGrainSegment& s : in.segments)
        if (std::isfinite(s.outerDiameterM))
            largest = std::max(largest, s.outerDiameterM);
    if (largest > c.innerDiameterM)
        errors << QStringLiteral("solid.case.innerDiameterM: %1 m is smaller than the grain's outer diameter %2 m; the "
                                 "grain must fit inside the case (0 takes the grain's outer diameter)")
                      .arg(plain(c.innerDiameterM), plain(largest));
}

QString basisText(BurnRateCoefficientBasis basis)
{
    switch (basis) {
    case BurnRateCoefficientBasis::MSPa: return QStringLiteral("r in m/s, p in Pa");
    case BurnRateCoefficientBasis::MmSMpa: return QStringLiteral("r in mm/s, p in MPa");
    case BurnRateCoefficientBasis::InSPsi: return QStringLiteral("r in in/s, p in psi");
    default: break;
    }
    return QStringLiteral("unit basis not given");
}

QString mpaCompact(double pressurePa)
{
    return compactNumberText(pressurePa / 1e6) + QStringLiteral(" MPa");
}

QString propellantEntryText(const SolidPropellant& p)
{
    if (!p.builtInId.trimmed().isEmpty())
        return QStringLiteral("built-in entry %1").arg(p.builtInId);
    return QStringLiteral("user-defined entry: values and sources as entered by the user; KVR has not checked them "
                          "against the sources");
}

// Chooses between one short phrase and a fuller text; a single non-circular port is enough for the
// second. Circular entries are then left out of the list, since the opening clause covers them.
// Entry numbers start at 1 here, whereas the error messages index segments from 0.
QString grainText(const SolidGrainModel& grain)
{
    bool anyOther = false;
    int cells = 0;
    for (const SolidGrainEntry& e : grain.entries) {
        if (e.segment->port != SolidPortKind::Circular)
            anyOther = true;
        // The grid size is read from the first table met and quoted once for the whole grain.
        if (e.portTable && cells == 0)
            cells = e.portTable->gridCells;
    }
    if (!anyOther)
        return QStringLiteral("cylindrical, closed-form burnback");
    QStringList items;
    for (size_t k = 0; k < grain.entries.size(); ++k) {
        const SolidGrainEntry& e = grain.entries[k];
        const SolidGrainSegment& s = *e.segment;
        if (s.port == SolidPortKind::Circular)
            continue;
        const QString head = QStringLiteral("segment entry %1, %2: ").arg(k + 1).arg(solidPortDescription(s));
        if (!e.portTable) {
            items << head + QStringLiteral("core inhibited, port area constant");
            continue;
        }
        const SolidPortTable& t = *e.portTable;
        // For a port whose slots run through, the line leaves out the case contact web and the
        // sliver share and gives only the end web and the closure.
        if (solidPortSlotsThrough(s))
            items << head + QStringLiteral("%1 table nodes to web %2 mm, closure %3")
                                .arg(t.webM.size()).arg(plain(t.endWebM * 1000.0), plain(t.closure));
        else
            items << head + QStringLiteral("%1 table nodes to web %2 mm, front reaches the case at web %3 mm, sliver %4 % "
                                           "of the cross-section, closure %5")
                                .arg(t.webM.size())
                                .arg(plain(t.endWebM * 1000.0), plain(t.contactWebM * 1000.0),
                                     plain(t.sliverFraction() * 100.0), plain(t.closure));
    }
    return QStringLiteral("circular ports in closed form; other ports by cross-section burnback: distance to the port on "
                          "a grid of %1 cells across the case radius, burning front traced by marching squares, "
                          "perimeter linear between table nodes and scaled by 1/(1 + closure) so the burn consumes the "
                          "cross-section exactly; %2").arg(cells).arg(items.join(QStringLiteral("; ")));
}

// Nozzle figures that depend on the area ratio, gamma and ambient pressure alone, so they are
// worked out once and hold for the whole burn. The two minima are chamber pressures. The exit and
// subsonic ratios are fractions of chamber pressure, while shockRatio is the pressure rise across
// a normal shock.
struct NozzleRelations {
    double exitMach = 0.0;
    double cfVac = 0.0;
    double exitPressureRatio = 0.0;
    double shockRatio = 0.0;
    double attachedMinPa = 0.0;
    double subsonicPressureRatio = 0.0;
    double chokedMinPa = 0.0;
};

NozzleRelations nozzleRelations(double epsilon, double gamma, double ambient)
{
    NozzleRelations n;
    n.exitMach = exitMach(epsilon, gamma);
    n.cfVac = thrustCoefficientVac(epsilon, gamma);
    // Isentropic static pressure at the exit over chamber pressure. Gamma 1.2 and exit Mach 3 give
    // 1.9^-6, about 0.0213.
    n.exitPressureRatio = std::pow(1.0 + 0.5 * (gamma - 1.0) * n.exitMach * n.exitMach, -gamma / (gamma - 1.0));
    // Static pressure jump over a normal shock at the exit plane. For gamma 1.2 and Mach 3 it is 1
    // + 2.4/2.2·8, about 9.73.
    n.shockRatio = 1.0 + 2.0 * gamma / (gamma + 1.0) * (n.exitMach * n.exitMach - 1.0);
    // No shock enters the nozzle while the pressure behind an exit shock is at least ambient. With
    // the two example figures above the product is about 0.207, so 100 kPa outside needs about 484
    // kPa in the chamber.
    n.attachedMinPa = ambient / (n.shockRatio * n.exitPressureRatio);
    // The same area ratio also has a subsonic solution. Its exit pressure is the highest ambient
    // at which the throat still reaches Mach 1, so dividing ambient by this ratio gives the lowest
    // chamber pressure with a choked throat.
    const double subsonic = subsonicMachFromAreaRatio(epsilon, gamma);
    n.subsonicPressureRatio = std::pow(1.0 + 0.5 * (gamma - 1.0) * subsonic * subsonic, -gamma / (gamma - 1.0));
    n.chokedMinPa = ambient / n.subsonicPressureRatio;
    return n;
}

// Runs its stages in a fixed order, the later ones relying on the checks before them, and returns
// the partly filled result as soon as one fails. The fidelity is Invalid from the start and is
// raised only after the march has succeeded, so an early return cannot pass for a solved motor.
// Exceptions are left to solveSolidMotor.
EngineSolveResult solveChecked(const ProjectData& project)
{
    EngineSolveResult result;
    SolidMotorResult& solid = result.solid;
    const SolidMotorInputs& in = project.solid;
    const double ambient = project.ambientPressurePa;
    result.summary.engineType = EngineType::Solid;
    result.summary.fidelity = ResultFidelity::Invalid;
    solid.computed = true;
    solid.operatingPoint.cstarEfficiency = in.cStarEfficiency;
    solid.operatingPoint.nozzleEfficiency = in.nozzleEfficiency;
    solid.operatingPoint.ambientPressurePa = ambient;

    // Starts from the problems recorded with the inputs, so a motor that already carries one is
    // refused even when the values pass the checks below.
    QList<QString> errors = in.problems;
    checkSegments(in.segments, errors);
    checkNozzle(in, ambient, errors);
    checkGrainFitsCase(in, errors);

    // Propellant.
    const QString builtInId = in.propellant.builtInId.trimmed();
    // A copy, because a known built-in id replaces the whole entry: values the project holds
    // beside the id give way to the library's.
    SolidPropellant propellant = in.propellant;
    if (!builtInId.isEmpty()) {
        const SolidPropellant* found = findBuiltInSolidPropellant(builtInId);
        // Returns with its own code before the propellant checks, because there are no library
        // values to test. The errors found so far are still listed after it, and the message names
        // the ids to choose from.
        if (!found) {
            QStringList ids;
            for (const SolidPropellant& p : builtInSolidPropellants())
                ids << p.builtInId;
            solid.errors = errors;
            QList<QString> messages;
            messages << QStringLiteral("SOLVE ABORTED — UNKNOWN SOLID PROPELLANT: builtInId \"%1\" is not in the "
                                       "built-in solid propellant library (this build has: %2). Choose one of those, or "
                                       "enter the propellant as a user-defined entry with a source for every value.")
                            .arg(builtInId, ids.join(QStringLiteral(", ")));
            for (const QString& error : errors)
                messages << kInputPrefix + error;
            setSolveAborted(result, QStringLiteral("unknown_propellant"), messages);
            return result;
        }
        propellant = *found;
    }
    solid.propellant = propellant;
    QList<QString> propellantWarnings;
    checkSolidPropellant(propellant, QStringLiteral("solid.propellant"), errors, propellantWarnings);
    const double gamma = propellant.gamma;
    const double epsilon = in.expansionRatio;
    // The limit is computed only from a usable gamma and a finite ratio. A ratio equal to the
    // limit is refused too, which keeps the exit Mach number below 80.
    if (solidGammaUsable(gamma) && std::isfinite(epsilon)) {
        const double limit = isentropicAreaRatio(80.0, gamma);
        if (epsilon >= limit)
            errors << QStringLiteral("solid.expansionRatio: %1 is at or above %2, the area ratio at exit Mach %3 for gamma "
                                     "%4, the highest the exit-state solver covers")
                          .arg(plain(epsilon), plain(limit)).arg(80).arg(plain(gamma));
    }
    // Added before the refusal below, so a refused motor also shows the warnings about its
    // propellant.
    for (const QString& w : propellantWarnings)
        result.summary.warnings.push_back(w);
    if (!errors.isEmpty()) {
        refuseInputs(result, errors);
        return result;
    }

    // Characteristic velocity.
    const double throatArea = kPi / 4.0 * in.throatDiameterM * in.throatDiameterM;
    double cstarIdeal = propellant.cStarMS;
    // A stored c* that is not above 0 counts as not given, and the ideal value is derived instead.
    // The flag also selects a warning and the wording of the source text later.
    if (!(cstarIdeal > 0.0)) {
        solid.cstarDerived = true;
        cstarIdeal = idealCharacteristicVelocityMS(gamma, propellant.flameTemperatureK, propellant.molecularWeightKgKmole);
    }
    solid.cstarIdealMS = cstarIdeal;
    // The efficiency goes in once, here. The steady-pressure relations, the mass flow and the
    // specific impulses below use this reduced value, so applying it again would count the loss
    // twice. For example, 1500 m/s at 0.95 gives 1425 m/s.
    const double cstar = cstarIdeal * in.cStarEfficiency;
    if (!positiveFinite(cstar)) {
        refuseInputs(result, {QStringLiteral("solid.propellant: c* (%1 m/s %2, times c* efficiency %3) is not a finite "
                                             "number > 0")
                                  .arg(plain(cstarIdeal), solid.cstarDerived ? QStringLiteral("derived") : QStringLiteral("stored"),
                                       plain(in.cStarEfficiency))});
        return result;
    }

    // Grain model.
    const double rho = propellant.densityKgM3;
    // Holds pointers into in.segments and is itself pointed to by the march context, so it must
    // stay in scope until the march and grainText are done.
    SolidGrainModel grain;
    int failedEntry = 0;
    QString failure;
    if (!buildSolidGrainModel(in.segments, rho, grain, failedEntry, failure)) {
        refuseInputs(result, {QStringLiteral("solid.grain.segments[%1]: port burnback not computed: %2").arg(failedEntry).arg(failure)});
        return result;
    }
    double aftRatio = 0.0;
    // The result field keeps its default when no entry has a port, as with a lone end burner.
    if (aftPortToThroatAreaRatio(grain, throatArea, aftRatio))
        solid.grainBurn.aftPortToThroatAreaRatioInitial = aftRatio;
    // Values at web 0 for now. After the march the area and Kn are overwritten with those at peak
    // pressure; knInitial keeps this one.
    solid.burningAreaM2 = grainBurningAreaM2(grain, 0.0);
    solid.kn = solid.burningAreaM2 / throatArea;
    solid.grainBurn.knInitial = solid.kn;

    // Nozzle relations and the operating point at web 0.
    const NozzleRelations nozzle = nozzleRelations(epsilon, gamma, ambient);
    const std::vector<BurnRateRangeSpan> spans = rangeSpans(propellant, rho, cstar);
    const double kn0 = solid.kn;
    std::vector<int> inRange;
    // The candidates go into the result, so the refusals below can list them; inRange goes
    // straight on to initialRangeState.
    solid.rangeCandidates = rangeCandidatesAtKn(propellant, rho, cstar, kn0, inRange);
    RangeState initial;
    const InitialRangeOutcome start = initialRangeState(spans, kn0, solid.rangeCandidates, inRange, initial);
    double p0 = 0.0;
    // Three outcomes end the solve, each with its own code. Only Found and Held go on, and both
    // set p0, which the tests after the switch need.
    switch (start) {
    case InitialRangeOutcome::NoSteadyState:
        setSolveAborted(result, QStringLiteral("no_steady_state_in_ranges"),
                        {QStringLiteral("SOLVE ABORTED — NO STEADY STATE IN THE BURN-RATE RANGES: at Kn = %1 (web 0) the "
                                        "steady pressure each range's law gives lies outside that range (%2). The "
                                        "burn-rate law is never extrapolated outside its sourced ranges.")
                             .arg(plain(kn0), rangeCandidatesText(propellant, solid.rangeCandidates))});
        return result;
    case InitialRangeOutcome::MultipleSteadyStates:
        setSolveAborted(result, QStringLiteral("multiple_steady_states"),
                        {QStringLiteral("SOLVE ABORTED — MORE THAN ONE STEADY STATE: at Kn = %1 (web 0) more than one "
                                        "burn-rate range gives a steady pressure inside its own range (%2). Which one the "
                                        "motor reaches depends on ignition, so none is chosen.")
                             .arg(plain(kn0), rangeCandidatesText(propellant, solid.rangeCandidates))});
        return result;
    // Gas production grows as pressure to the power n and the nozzle flow in proportion to
    // pressure. With n of 1 or more, a small rise is therefore not drained away but feeds itself.
    case InitialRangeOutcome::Unstable: {
        const SolidRangeCandidate& c = solid.rangeCandidates[initial.rangeIndex];
        setSolveAborted(result, QStringLiteral("unstable_steady_state"),
                        {QStringLiteral("SOLVE ABORTED — UNSTABLE STEADY STATE: burnRateRanges[%1] gives a steady pressure "
                                        "of %2 at Kn = %3, but its exponent n = %4 is >= 1, so any pressure disturbance "
                                        "grows. No stable operating point exists.")
                             .arg(initial.rangeIndex)
                             .arg(mpaText(c.lawPressurePa), plain(kn0),
                                  plain(propellant.burnRateRanges[initial.rangeIndex].exponent))});
        return result;
    }
    case InitialRangeOutcome::Found:
        p0 = steadyChamberPressurePa(propellant.burnRateRanges[initial.rangeIndex], kn0, rho, cstar);
        break;
    // The pressure sits on the bound shared by two ranges. rangeIndex names the lower one, so its
    // upper limit is the start pressure.
    case InitialRangeOutcome::Held:
        p0 = propellant.burnRateRanges[initial.rangeIndex].maxPressurePa;
        break;
    }
    // The two tests must stay in this order. The ambient pressure that unchokes the throat is
    // higher than the one that drives a shock into the nozzle, so with the order swapped the shock
    // message would come first and this one would not be reached.
    if (ambient > p0 * nozzle.subsonicPressureRatio) {
        setSolveAborted(result, QStringLiteral("throat_not_choked"),
                        {QStringLiteral("SOLVE ABORTED — NOZZLE THROAT NOT CHOKED: ambient %1 is above %2, the highest "
                                        "ambient pressure at which the throat stays choked for Pc = %3 and expansion "
                                        "ratio %4; the steady-pressure relation assumes a choked throat.")
                             .arg(kpaText(ambient), kpaText(p0 * nozzle.subsonicPressureRatio), mpaText(p0), plain(epsilon))});
        return result;
    }
    // For gamma 1.2 and exit Mach 3 the two ratios multiply to about 0.207, so a 5 MPa chamber
    // stands up to about 1.03 MPa outside. Only the start pressure is tested here; for the rest of
    // the burn the march gets the same limit as attachedFlowMinPressurePa.
    if (ambient > p0 * nozzle.exitPressureRatio * nozzle.shockRatio) {
        setSolveAborted(result, QStringLiteral("shock_in_nozzle"),
                        {QStringLiteral("SOLVE ABORTED — SHOCK INSIDE THE NOZZLE: ambient %1 is above %2, the pressure "
                                        "behind a normal shock at the exit for Pc = %3 and expansion ratio %4. A shock "
                                        "then stands inside the divergent section (in a real nozzle the flow separates "
                                        "earlier); this model computes only the attached supersonic exit state, so no "
                                        "thrust is reported. Use a smaller expansion ratio for this ambient pressure.")
                             .arg(kpaText(ambient), kpaText(p0 * nozzle.exitPressureRatio * nozzle.shockRatio),
                                  mpaText(p0), plain(epsilon))});
        return result;
    }

    // The burn.
    SolidBurnContext context;
    context.throatAreaM2 = throatArea;
    context.expansionRatio = epsilon;
    context.gamma = gamma;
    context.cStarMS = cstar;
    context.densityKgM3 = rho;
    context.ambientPressurePa = ambient;
    context.nozzleEfficiency = in.nozzleEfficiency;
    context.cfVacIdeal = nozzle.cfVac;
    // Already contains the nozzle efficiency. The efficiency and the ideal coefficient are passed
    // as well, so code that uses this value must not multiply by the efficiency again.
    context.cfVacDelivered = in.nozzleEfficiency * nozzle.cfVac;
    context.exitPressureRatio = nozzle.exitPressureRatio;
    context.exitMach = nozzle.exitMach;
    context.attachedFlowMinPressurePa = nozzle.attachedMinPa;
    context.chokedMinPressurePa = nozzle.chokedMinPa;
    context.initialPressurePa = p0;
    context.initialState = initial;
    context.grain = &grain;
    context.spans = spans;
    context.propellant = &propellant;
    for (const SolidGrainEntry& e : grain.entries)
        context.hydraulicDiametersM.push_back(entryInitialHydraulicDiameterM(e));
    context.ignitionAndTailoff = in.ignitionAndTailoff;
    const std::vector<BurnPiece> pieces = burnPieces(grain, spans, propellant, rho, cstar, throatArea, nozzle.attachedMinPa);
    // The march has already written its abort into the result, so nothing is added here.
    if (!runSolidBurnMarch(context, pieces, result))
        return result;

    // Performance at the instant of peak chamber pressure.
    const BurnHistory& burn = result.burn;
    const std::vector<double>& pc = burn.curve.chamberPressurePa;
    // The strict comparison keeps the first of several equal peaks. The march must leave at least
    // one point, and the time, web, rate and area curves must run in step with the pressures,
    // because the same index reads them.
    size_t peak = 0;
    for (size_t k = 1; k < pc.size(); ++k)
        if (pc[k] > pc[peak])
            peak = k;
    const double pPeak = pc[peak];
    const SolidGrainBurnCurve& curve = solid.grainBurn.curve;
    SolidOperatingPoint& op = solid.operatingPoint;
    op.instantTimeS = burn.curve.timeS[peak];
    op.instantWebM = curve.webM[peak];
    op.chamberPressurePa = pPeak;
    op.burnRateMS = curve.burnRateMS[peak];
    op.burnRateRangeIndex = curve.burnRateRangeIndex[peak];
    // Steady pressure follows Kn^(1/(1 - n)), and this is that power: n = 0.35 gives about 1.54,
    // so 1 % more Kn gives about 1.54 % more pressure. With a negative index there is no range
    // whose exponent could be used, and 0 is stored.
    op.pressureSensitivityToKn = op.burnRateRangeIndex >= 0
        ? 1.0 / (1.0 - propellant.burnRateRanges[op.burnRateRangeIndex].exponent) : 0.0;
    solid.burningAreaM2 = curve.burningAreaM2[peak];
    solid.kn = curve.kn[peak];
    std::vector<int> unused;
    // Recomputed at the peak's Kn so that the list agrees with the operating point; the one made
    // at web 0 served the start alone. The function has to be given the last vector, but its
    // content is not needed here.
    solid.rangeCandidates = rangeCandidatesAtKn(propellant, rho, cstar, solid.kn, unused);

    PerformanceResult& perf = result.performance;
    // Takes off the outside pressure on the exit area, epsilon·ambient/pressure, before the nozzle
    // efficiency scales the difference. With cfVac 1.7, area ratio 8, 100 kPa outside and 5 MPa
    // inside it is 1.7 - 0.16 = 1.54, and 0.95 of that is about 1.46.
    perf.cfAmbient = (nozzle.cfVac - epsilon * ambient / pPeak) * in.nozzleEfficiency;
    perf.cfVac = in.nozzleEfficiency * nozzle.cfVac;
    // Plain thrustN is the vacuum thrust; the figure at ambient pressure has its own field. The
    // effective exhaust velocity below is a vacuum value too, as it comes from ispVacS.
    perf.thrustN = perf.cfVac * pPeak * throatArea;
    perf.thrustAmbientN = perf.cfAmbient * pPeak * throatArea;
    perf.ispAmbientS = perf.cfAmbient * cstar / kStandardGravity;
    perf.ispVacS = perf.cfVac * cstar / kStandardGravity;
    perf.cstarMS = cstar;
    perf.totalMassFlowKgS = pPeak * throatArea / cstar;
    perf.exitPressurePa = pPeak * nozzle.exitPressureRatio;
    perf.exitPressureRatio = nozzle.exitPressureRatio;
    perf.effectiveExhaustVelocityMS = perf.ispVacS * kStandardGravity;
    perf.exitMach = nozzle.exitMach;
    // Stored unscaled, whereas the flow stations multiply the flame temperature by the square of
    // the c* efficiency.
    if (propellant.flameTemperatureK > 0.0)
        perf.chamberTemperatureK = propellant.flameTemperatureK;
    SolveSummary& summary = result.summary;
    summary.gamma = gamma;
    if (propellant.molecularWeightKgKmole > 0.0) {
        summary.molecularWeightKgKmol = propellant.molecularWeightKgKmole;
        summary.gasConstantJKgK = kMolarGasConstant / propellant.molecularWeightKgKmole;
    }
    GeometryResult& geo = result.geometry;
    geo.throatDiameterM = in.throatDiameterM;
    geo.throatAreaM2 = throatArea;
    geo.exitAreaM2 = epsilon * throatArea;
    geo.exitDiameterM = in.throatDiameterM * std::sqrt(epsilon);
    geo.expansionRatio = epsilon;
    // The last segment is the aft-most one, next to the nozzle, so its outer diameter stands for
    // the chamber's.
    geo.chamberDiameterM = in.segments.back().outerDiameterM;
    const double dc = geo.chamberDiameterM;
    // Half a chamber diameter of straight length plus the converging cone. For a 0.10 m chamber, a
    // 0.03 m throat and 45 degrees it is 0.05 + 0.035 = 0.085 m. The max drops the cone when the
    // throat is wider than the chamber, where its length would come out negative.
    geo.chamberLengthM = dc / 2.0 + std::max(dc - in.throatDiameterM, 0.0) / 2.0 / std::tan(in.convergingAngleDeg * kPi / 180.0);
    // Straight-sided cone: half the growth in diameter over the tangent of the half angle. From 20
    // mm to 60 mm at 15 degrees that is 20 / 0.268, about 75 mm.
    geo.nozzleLengthM = (geo.exitDiameterM - in.throatDiameterM) / 2.0 / std::tan(in.nozzleHalfAngleDeg * kPi / 180.0);
    geo.convergingAngleDeg = in.convergingAngleDeg;
    result.summary.engineType = EngineType::Solid;
    // Has to come after the performance block and the propellant are filled, because it reads the
    // exit Mach number, gamma and the c* efficiency back from the result.
    setSolidFlowInstant(result, static_cast<int>(peak));
    summary.thermoBackend = QStringLiteral("solid_propellant_entry");
    summary.nozzleFlowModel = QStringLiteral("ideal_constant_gamma");
    summary.fidelity = ResultFidelity::ScreeningCorrelation;
    summary.convergence.converged = true;
    summary.convergence.iterations = 0;
    // A curve that stops before burnout still counts as converged; this reason and a warning tell
    // it apart from a full burn.
    summary.convergence.terminationReason = context.endedEarly ? QStringLiteral("quasi_steady_burn_ended_at_pressure_limit")
                                                               : QStringLiteral("quasi_steady_burn_complete");

    // Warnings.
    auto warn = [&](const QString& text) { summary.warnings.push_back(text); };
    if (solid.cstarDerived)
        warn(QStringLiteral("SOLID c* DERIVED — c* = %1 m/s is the ideal value from gamma, flame temperature and molecular "
                            "mass; the entry gives no c*. The c* efficiency (%2) is applied on top.")
                 .arg(compactNumberText(cstarIdeal), compactNumberText(in.cStarEfficiency)));
    // Tests the lowest exit pressure the march recorded, so a nozzle that is over-expanded for
    // only part of the burn is reported as well.
    if (context.lowestExitPressurePa < ambient)
        warn(QStringLiteral("NOZZLE EXPANSION — exit pressure is below ambient %1 (over-expanded) for about %2 s of the %3 s "
                            "curve; the lowest exit pressure is %4. Ambient thrust uses the attached-flow relation; flow "
                            "separation is not assessed for solid motors in this build.")
                 .arg(kpaText(ambient), compactNumberText(context.overExpandedTimeS), compactNumberText(burn.burnTimeS),
                      kpaText(context.lowestExitPressurePa)));
    if (context.heldRangeIndex >= 0) {
        // The held index names the lower range, and j + 1 exists because a shared bound needs a
        // neighbour above. Both laws are evaluated at the same pressure to show the step between
        // them.
        const int j = context.heldRangeIndex;
        const BurnRateRange& lower = propellant.burnRateRanges[j];
        const BurnRateRange& upper = propellant.burnRateRanges[j + 1];
        warn(QStringLiteral("BURN RATE BETWEEN RANGES — burnRateRanges[%1] and [%2] give different burn rates at their "
                            "shared bound %3 (%4 and %5 mm/s). For part of the burn neither law has a steady state in its "
                            "own range, so the chamber pressure is held at that bound with the burn rate the mass balance "
                            "gives, which lies between the two values. Curve points in that part have "
                            "burn_rate_range_index -1.")
                 .arg(j).arg(j + 1)
                 .arg(mpaText(lower.maxPressurePa), compactNumberText(burnRateMS(lower, lower.maxPressurePa) * 1000.0),
                      compactNumberText(burnRateMS(upper, lower.maxPressurePa) * 1000.0)));
    }
    if (context.endedEarly)
        warn(QStringLiteral("BURN CURVE ENDS BEFORE BURNOUT — %1. The burn-rate law is never extrapolated and a shock inside "
                            "the nozzle is not modelled, so the curve stops there with %2 kg (%3 %) of the propellant not "
                            "burnt. Burn time, impulse and delivered Isp cover the curve only.")
                 .arg(context.curveEnd, compactNumberText(solid.grainBurn.unburntPropellantKg),
                      compactNumberText(solid.grainBurn.unburntPropellantKg * 100.0 / grain.propellantMassKg)));
    const SolidErosiveBurning& erosive = solid.grainBurn.erosiveBurning;
    // A ratio of 1 or less means the correlation adds nothing to the law's rate, so no warning is
    // due. The entry number in the text counts from 1.
    if (erosive.screened && erosive.ratioMax > 1.0)
        warn(QStringLiteral("EROSIVE BURNING — the gas flow along the port at the aft end of grain entry %1 reaches %2 "
                            "kg/(m²·s) at t = %3 s, where Mukunda and Paul's correlation (Combustion and Flame 109, 1997, "
                            "Eq. 12, ±10 %) gives a burn rate %4 times the law's. The burn solve does not include erosive "
                            "burning, so the pressure there is likely higher than shown. A larger port, or a smaller "
                            "port-to-throat flow ratio, lowers it.")
                 .arg(erosive.ratioMaxEntry + 1)
                 .arg(compactNumberText(erosive.massFluxAtMaxKgM2S), compactNumberText(erosive.ratioMaxTimeS),
                      compactNumberText(erosive.ratioMax)));
    const SolidBurnTransients& tr = solid.grainBurn.transients;
    // A note means that part of the transient was not computed. The rest of the solve still
    // stands, so it becomes a warning and not an abort.
    if (!tr.note.isEmpty())
        warn(QStringLiteral("IGNITION AND TAIL-OFF — ") + tr.note
             + QStringLiteral(" The curve starts at the quasi-steady pressure for the part not computed."));
    if (!in.importNote.isEmpty())
        warn(QStringLiteral("IMPORTED MOTOR — ") + in.importNote + QStringLiteral("."));
    if (motorCaseDescribed(in.motorCase)) {
        double largest = 0.0;
        for (const SolidGrainSegment& s : in.segments)
            largest = std::max(largest, s.outerDiameterM);
        // The case is checked against the peak pressure of the finished burn, so this has to wait
        // for the march. Neither a check that could not be made nor a negative margin aborts the
        // solve; both only warn, and a margin of exactly 0 gives no warning.
        solid.caseCheck = checkMotorCase(in.motorCase, largest, burn.peakChamberPressurePa, burn.peakChamberPressureTimeS);
        const MotorCaseResult& cc = solid.caseCheck;
        if (!cc.checked)
            warn(QStringLiteral("CASE NOT CHECKED — ") + QStringList(cc.errors).join(QStringLiteral("; ")) + QStringLiteral("."));
        else if (cc.yieldMargin < 0.0 || cc.ultimateMargin < 0.0)
            warn(QStringLiteral("CASE MARGIN NEGATIVE — equivalent stress (maximum shear) %1 MPa at the peak chamber "
                                "pressure %2 MPa; margin of safety %3 on yield (factor %4), %5 on ultimate (factor %6). This "
                                "case allows a peak chamber pressure of %7 MPa.")
                     .arg(plain(cc.equivalentStressPa * 1e-6), plain(cc.peakChamberPressurePa * 1e-6),
                          QString::number(cc.yieldMargin, 'f', 2), plain(in.motorCase.yieldFactor),
                          QString::number(cc.ultimateMargin, 'f', 2), plain(in.motorCase.ultimateFactor),
                          plain(cc.allowedPeakPressurePa * 1e-6)));
    }

    // Provenance.
    const qsizetype entries = in.segments.size();
    // The markers skip %7. A single arg() call with several strings fills the markers in ascending
    // order, so the seventh argument, the grain text, lands at %8. The single call also keeps a
    // percent marker inside the propellant's name from being replaced by a later argument.
    QString source = QStringLiteral("Solid motor: quasi-steady burn of %1 grain segment entr%2 (%8), %3 curve points, "
                                    "integrated in web distance by 3-point Gauss-Legendre. Performance values are at the "
                                    "instant of peak chamber pressure (t = %4 s); totals are in the burn block. Propellant "
                                    "\"%5\" (%6). ")
                         .arg(QString::number(entries), entries == 1 ? QStringLiteral("y") : QStringLiteral("ies"),
                              QString::number(burn.curve.timeS.size()), plain(op.instantTimeS), propellant.name,
                              propellantEntryText(propellant), grainText(grain));
    QStringList used;
    const qsizetype rangeCount = propellant.burnRateRanges.size();
    // Reads rangesUsed by range index, so the march must leave one flag for each range of the
    // propellant.
    for (qsizetype j = 0; j < rangeCount; ++j) {
        if (!context.rangesUsed[j])
            continue;
        const BurnRateRange& r = propellant.burnRateRanges[j];
        // The two numbers go in first and the strings together in one last call, so a percent
        // marker in the entry's free-text source is left alone.
        used << QStringLiteral("burnRateRanges[%1] of %2, %3 to %4, a = %5 (%6), n = %7; source: %8")
                    .arg(j).arg(rangeCount)
                    .arg(mpaCompact(r.minPressurePa), mpaCompact(r.maxPressurePa), plain(r.coefficient),
                         basisText(r.coefficientBasis), plain(r.exponent), withoutFinalPeriod(r.source));
    }
    if (context.heldRangeIndex >= 0)
        used << QStringLiteral("pressure held on a shared range bound for part of the burn (see the warning)");
    source += QStringLiteral("Burn rate: %1. ").arg(used.join(QStringLiteral(". ")));
    const QString cstarText = solid.cstarDerived
        ? QStringLiteral("derived ideal %1 m/s from gamma, flame temperature and molecular mass [RPE9 Ch. 3]").arg(plain(cstarIdeal))
        : QStringLiteral("stored %1 m/s; source: %2").arg(plain(cstarIdeal), withoutFinalPeriod(propellant.cStarSource));
    source += QStringLiteral("Density %1 kg/m³; source: %2. c*: %3; c* efficiency %4. Gamma %5; source: %6. Nozzle: ideal "
                             "constant-gamma Cf [RPE9 Eq. 3-30] × nozzle efficiency %7. ")
                  .arg(plain(rho), withoutFinalPeriod(propellant.densitySource), cstarText, plain(in.cStarEfficiency),
                       plain(gamma), withoutFinalPeriod(propellant.gammaSource), plain(in.nozzleEfficiency));
    // One computed part is enough to choose the first set of assumptions. The second set says
    // outright that ignition, filling and tail-off are left out, which would then be untrue.
    const bool transients = tr.ignitionComputed || tr.tailoffComputed;
    if (transients) {
        // This text and the tail-off text end with their own space. The format string can
        // therefore join them directly, and a part that was not computed leaves no gap.
        const QString ignitionText = tr.ignitionComputed
            ? QStringLiteral("the chamber fills from %1 with the whole burning surface lit and reaches the quasi-steady "
                             "pressure in %2 ms, burning %3 mm of web (free volume %4 L at web 0). ")
                  .arg(mpaText(tr.ignitionStartPressurePa), plain(tr.ignitionTimeS * 1000.0), plain(tr.ignitionWebM * 1000.0),
                       plain(tr.freeVolumeInitialM3 * 1000.0))
            : QString();
        const QString tailoffText = tr.tailoffComputed
            ? QStringLiteral("After burnout the case (%1 L) blows down to %2 in %3 ms. ")
                  .arg(plain(tr.caseVolumeM3 * 1000.0), mpaText(tr.tailoffEndPressurePa), plain(tr.tailoffTimeS * 1000.0))
            : QString();
        source += QStringLiteral("Ignition and tail-off, 0-D (solid_transient, [RPE9] Ch. 12 mass balance with the gas stored "
                                 "in the free volume kept, the gas filling the volume freed by burnt propellant neglected as "
                                 "in the quasi-steady burn; isentropic blowdown through the choked throat, [RPE9] Ch. 3): "
                                 "%1%2Igniter, flame spread and erosive burning are not modelled. Ambient thrust is computed "
                                 "only above %3, where the nozzle flow stays attached; transient points below it show 0. ")
                      .arg(ignitionText, tailoffText, mpaText(nozzle.attachedMinPa));
        source += QStringLiteral("Assumptions: all burning surfaces ignite at t = 0; uniform chamber pressure along the grain; "
                                 "gas filling the volume freed by burnt propellant neglected; burn rate depends on pressure "
                                 "only (no erosive burning, no grain-temperature effect); outer grain surface bonded to the "
                                 "case; one gamma (two-phase losses only through the efficiencies). Delivered Isp is total "
                                 "impulse over burnt propellant weight and includes the ignition and tail-off but no sliver "
                                 "loss.");
    } else {
        source += QStringLiteral("Assumptions: all burning surfaces ignite at t = 0; no ignition transient, chamber filling or "
                                 "tail-off (thrust drops to zero at burnout); uniform chamber pressure along the grain; gas "
                                 "stored in the volume freed by burnt propellant neglected; burn rate depends on pressure "
                                 "only (no erosive burning, no grain-temperature effect); outer grain surface bonded to the "
                                 "case; one gamma (two-phase losses only through the efficiencies); attached nozzle flow. "
                                 "Delivered Isp is total impulse over burnt propellant weight and includes no ignition, "
                                 "tail-off or sliver loss.");
    }
    if (erosive.screened)
        source += QStringLiteral(" Erosive burning screened, not modelled: Mukunda and Paul, Combustion and Flame 109 (1997) "
                                 "224-236, Eq. 12, at the aft end of each port, with gas viscosity %1 Pa·s (source: %2) and "
                                 "d0 the port's initial diameter (for a non-circular port its hydraulic diameter 4A/P, an "
                                 "extension of the paper's circular ports); highest r/r0 %3.")
                      .arg(plain(propellant.gasViscosityPaS), withoutFinalPeriod(propellant.gasViscositySource),
                           plain(erosive.ratioMax));
    else
        source += QStringLiteral(" Erosive burning not screened: the propellant entry gives no gas viscosity.");
    // The basis of the stress check is quoted only when the check was carried out; a described
    // case that could not be checked has its warning above instead.
    if (solid.caseCheck.checked)
        source += QStringLiteral(" ") + motorCaseBasis(in.motorCase, solid.caseCheck);
    summary.source = source;
    return result;
}

} // namespace

// Appends to the warnings already there and leaves fields outside the summary untouched, so
// figures worked out before the abort stay in the result. Readers must therefore go by the
// fidelity and the converged flag. The code goes to terminationReason, and the messages go to the
// warnings.
void setSolveAborted(EngineSolveResult& result, const QString& code, const QList<QString>& messages)
{
    result.summary.fidelity = ResultFidelity::Invalid;
    result.summary.convergence.converged = false;
    result.summary.convergence.iterations = 0;
    result.summary.convergence.terminationReason = code;
    for (const QString& message : messages)
        result.summary.warnings.push_back(message);
}

EngineSolveResult solveSolidMotor(const ProjectData& project)
{
    // Builds a fresh result, because the one solveChecked was filling is lost when an exception
    // leaves it. The engine type and the computed flag are set again so that the caller still gets
    // a result marked as a solid motor.
    const auto failed = [](const QString& why, bool outOfMemory) {
        EngineSolveResult result;
        result.summary.engineType = EngineType::Solid;
        result.solid.computed = true;
        result.outOfMemory = outOfMemory;
        setSolveAborted(result, QStringLiteral("solve_failed"),
                        {QStringLiteral("SOLVE ABORTED — SOLID SOLVE FAILED: %1; nothing was computed.").arg(why)});
        return result;
    };
    // The two specific handlers must come before std::exception, from which bad_alloc and
    // system_error both derive. Behind it they would not be reached, and outOfMemory would stay
    // false.
    try {
        return solveChecked(project);
    } catch (const std::bad_alloc& error) {
        return failed(QString::fromLocal8Bit(error.what()), true);
    } catch (const std::system_error& error) {
        // A worker of the burnback grid that could not start: the system had no stack for it. The
        // solve starts no other thread, and its one mutex is never locked twice.
        return failed(QStringLiteral("a worker thread could not start (%1)").arg(QString::fromLocal8Bit(error.what())),
                      true);
    } catch (const std::exception& error) {
        return failed(QString::fromLocal8Bit(error.what()), false);
    } catch (...) {
        return failed(QStringLiteral("an unexpected error"), false);
    }
}

} // namespace thlm
