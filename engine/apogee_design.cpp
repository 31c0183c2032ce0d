/*
 * Searches for the motor impulse whose simulated flight reaches a wanted apogee. Once the request
 * passes its checks, a first trial runs at the project's own impulse target; steps by a constant
 * factor then enclose the apogee between two flown trials, and bisection narrows that interval.
 * Each flight goes through apogeeTrialAt, which works on a fresh copy of the project and raises
 * the trial count in the shared state, so success and failure can both report the motors tried. A
 * failed trial at any stage ends the search with a message.
 */
#include "engine/apogee_design.h"

#include "engine/engine_solve.h"
#include "motors/hybrid/hybrid_sizing.h"
#include "motors/solid/motor_texts.h"
#include "motors/solid/solid_sizing.h"
#include "project/memory_outcome.h"
#include "vehicle/vehicle_layout.h"

#include <cmath>

namespace thlm {

namespace {

constexpr double kLowestApogeeM = 50.0;
constexpr double kHighestApogeeM = 80000.0;
// Relative to the apogee wanted: 3000 m is met by a flight within 6 m of it.
constexpr double kTolerance = 0.002;
constexpr double kStartImpulseNs = 500.0;
constexpr double kBracketFactor = 1.6;
// Twenty-four steps of 1.6 span a factor of about 79228 from the starting impulse.
constexpr int kBracketTrials = 24;
constexpr int kBisectionTrials = 40;
// Relative width of the impulse interval at which bisection stops. A bracket 1.6 wide gets there
// after 16 halvings, as ln 1.6 / 65536 is about 7.2e-6, well before kBisectionTrials runs out.
constexpr double kBracketClosed = 1e-5;

QString metres(double value) { return QString::number(value, 'f', 0); }
// Six significant digits: 79228.16 shows as 79228.2.
QString shortest(double value) { return QString::number(value, 'g', 6); }

bool above0(double value) { return value > 0.0; }  // false for NaN

double burnTimeTarget(const ProjectData& project)
{
    return project.engineType == EngineType::Solid ? project.solid.sizing.burnTimeS
                                                   : project.hybrid.sizing.burnTimeS;
}

// Returns the reason the design cannot start, or an empty string to go ahead. The engine type is
// settled first because burnTimeTarget reads the hybrid inputs for anything that is not solid.
QString refusal(const ProjectData& project, double apogeeM, double payloadKg)
{
    if (project.engineType != EngineType::Solid && project.engineType != EngineType::Hybrid)
        return QStringLiteral("Design for apogee works on a solid or hybrid project.");
    if (project.flight.motorSource == FlightMotorSource::File)
        return QStringLiteral("Design for apogee sizes this project's motor; the flight is on a motor file. Fly the "
                              "project's motor, or choose a motor file with the impulse wanted.");
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(apogeeM >= kLowestApogeeM && apogeeM <= kHighestApogeeM))
        return QStringLiteral("The apogee wanted must be from 50 m to 80 km above the launch site.");
    if (!(payloadKg >= 0.0) || std::isinf(payloadKg))
        return QStringLiteral("The payload mass must be 0 or more.");
    // A hybrid's thrust is found by dividing the impulse by this time, so zero must not get past
    // here.
    if (!above0(burnTimeTarget(project)))
        return QStringLiteral("Fill in the motor's sizing targets in Define > Motor first (burn time, pressure, grain "
                              "diameter). The impulse is what this changes.");
    return {};
}

// A hybrid's impulse is derived: 1000 N for 3 s gives 3000 N·s. A product or target that is zero,
// negative or NaN falls back to kStartImpulseNs, because the search multiplies and divides and
// could never leave zero.
double startImpulse(const ProjectData& project)
{
    const double impulse = project.engineType == EngineType::Solid
                               ? project.solid.sizing.totalImpulseNs
                               : project.hybrid.sizing.burnTimeS * project.hybrid.sizing.thrustN;
    return above0(impulse) ? impulse : kStartImpulseNs;
}

ApogeeTrial failedTrial(QString message)
{
    ApogeeTrial trial;
    trial.message = std::move(message);
    return trial;
}

// The motor of the copy sized for the impulse; false with the sizing's text when it refuses.
bool sizeMotorFor(ProjectData& copy, double impulseNs, QString& error)
{
    if (copy.engineType == EngineType::Solid) {
        copy.solid.sizing.totalImpulseNs = impulseNs;
        const SolidSizingResult sized = sizeSolidMotor(copy);
        // A sizing or solve whose memory ran out says nothing of the impulse tried.
        endWhereMemoryRanOut(sized);
        if (!sized.ok) {
            error = sized.message;
            return false;
        }
        // The sizing's inputs replace the whole solid section, so the target is written again to
        // keep the stored impulse equal to the one tried.
        copy.solid = sized.inputs;
        copy.solid.sizing.totalImpulseNs = impulseNs;
        return true;
    }
    // The burn time stays fixed and the thrust carries the change: 4800 N·s over 3 s asks for 1600
    // N.
    copy.hybrid.sizing.thrustN = impulseNs / copy.hybrid.sizing.burnTimeS;
    const HybridSizingResult sized = sizeHybridMotor(copy);
    if (!sized.ok) {
        error = sized.message;
        return false;
    }
    copy.hybrid = sized.inputs;
    // Uses the burn time now held in the sized inputs, so thrust times burn time still gives the
    // impulse tried.
    copy.hybrid.sizing.thrustN = impulseNs / copy.hybrid.sizing.burnTimeS;
    return true;
}

double miss(const ApogeeTrial& trial, double apogeeM) { return std::fabs(trial.apogeeM - apogeeM); }

// The count is 0 when the request was refused before any trial.
ApogeeDesignResult failed(const ApogeeDesignState& state, QString message)
{
    ApogeeDesignResult result;
    result.motorsTried = state.trials;
    result.message = std::move(message);
    return result;
}

ApogeeDesignResult succeeded(const ApogeeDesignState& state, const ApogeeTrial& best, double impulseNs,
                             double apogeeWantedM)
{
    ApogeeDesignResult result;
    result.ok = true;
    result.project = best.project;
    result.apogeeM = best.apogeeM;
    result.impulseNs = impulseNs;
    result.motorsTried = state.trials;
    result.message =
        QStringLiteral("Motor sized for %1 N·s, vehicle laid out around it: apogee %2 m (asked for %3 m), %4 motors "
                       "tried. Motor hardware mass was kept as entered; check it for the new size. Vehicle masses "
                       "other than the payload are placeholders.")
            .arg(shortest(impulseNs), metres(best.apogeeM), metres(apogeeWantedM), QString::number(state.trials));
    return result;
}

}  // namespace

// Solves twice: once for the motor, whose result the layout needs, and once with the vehicle in
// place to get the apogee. The count goes up before anything can fail, so failed trials are
// included.
ApogeeTrial apogeeTrialAt(ApogeeDesignState& state, double impulseNs)
{
    ++state.trials;
    ProjectData copy = state.project;
    // The project's own vehicle is cleared before the first solve so that it does not carry over
    // into the trial. The layout fills in the vehicle later; the three plain numbers are not set
    // again here.
    copy.flight.vehicle = VehicleInputs{};
    copy.flight.vehicleMassKg = 0.0;
    copy.flight.bodyDiameterM = 0.0;
    copy.flight.dragCoefficient = 0.0;

    QString sizingError;
    if (!sizeMotorFor(copy, impulseNs, sizingError))
        return failedTrial(sizingError);

    const EngineSolveResult motor = solveEngine(copy, nullptr, nullptr);
    endWhereMemoryRanOut(motor);
    if (!motor.summary.convergence.converged || !motor.burn.valid)
        return failedTrial(QStringLiteral("The motor sized for this impulse did not solve."));

    const VehicleLayoutResult layout = layOutVehicleAroundMotor(copy, motor, state.payloadKg);
    if (!layout.ok)
        return failedTrial(layout.summary);
    copy.flight.vehicle = layout.vehicle;

    const EngineSolveResult flown = solveEngine(copy, nullptr, nullptr);
    endWhereMemoryRanOut(flown);
    if (!flown.flight.solved) {
        QString reason = flown.flight.termination_reason;
        return failedTrial(
            QStringLiteral("The vehicle around this motor was not flown (%1).").arg(reason.replace(u'_', u' ')));
    }
    ApogeeTrial trial;
    trial.ok = true;
    trial.project = std::move(copy);
    trial.apogeeM = flown.flight.apogee_m;
    return trial;
}

ApogeeDesignResult designForApogee(const ProjectData& project, double apogeeM, double payloadKg)
{
    ApogeeDesignState state{project, payloadKg, 0};
    if (QString why = refusal(project, apogeeM, payloadKg); !why.isEmpty())
        return failed(state, why);

    const double tolerance = kTolerance * apogeeM;
    const double start = startImpulse(project);
    const ApogeeTrial first = apogeeTrialAt(state, start);
    if (!first.ok)
        return failed(state, first.message);
    if (miss(first, apogeeM) <= tolerance)
        return succeeded(state, first, start, apogeeM);

    // Bracketing by a constant factor, up when the first flight falls short.
    const bool up = first.apogeeM < apogeeM;
    // Both ends start at the first flight. Climbing from 500 N·s, a target first reached at 1280
    // leaves 800 as the lower end and 1280 as the upper.
    ApogeeTrial lower = first;
    ApogeeTrial upper = first;
    double lowerImpulse = start;
    double upperImpulse = start;
    double last = start;
    double lastApogee = first.apogeeM;
    bool bracketed = false;
    for (int k = 0; k < kBracketTrials && !bracketed; ++k) {
        const double c = up ? last * kBracketFactor : last / kBracketFactor;
        ApogeeTrial next = apogeeTrialAt(state, c);
        // Here last and lastApogee still describe the latest motor that flew, which is what the
        // message sets against the impulse that failed.
        if (!next.ok)
            return failed(state, QStringLiteral("%1 m is out of reach with these sizing targets: at %2 N·s the vehicle "
                                                "reaches %3 m, and at %4 N·s the motor does not size (%5)")
                                     .arg(metres(apogeeM), shortest(last), metres(lastApogee), shortest(c),
                                          withoutFinalPeriod(next.message)));
        const double reached = next.apogeeM;
        // The end reached in the previous step becomes the near end, so the bracket stays one
        // factor wide however many steps were taken.
        if (up) {
            lower = std::move(upper);
            lowerImpulse = upperImpulse;
            upper = std::move(next);
            upperImpulse = c;
            bracketed = reached >= apogeeM;
        } else {
            upper = std::move(lower);
            upperImpulse = lowerImpulse;
            lower = std::move(next);
            lowerImpulse = c;
            bracketed = reached <= apogeeM;
        }
        if (!bracketed) {
            last = c;
            lastApogee = reached;
        }
    }
    if (!bracketed)
        return failed(state, QStringLiteral("%1 m was not bracketed within a factor of %2 of the present impulse target.")
                                 .arg(metres(apogeeM), shortest(std::pow(kBracketFactor, kBracketTrials))));

    // Bisection on the geometric mean, keeping the closest trial; the upper one wins a tie.
    const bool upperCloser = miss(upper, apogeeM) <= miss(lower, apogeeM);
    // One of the two trials is moved from here, so neither may be read below; the search goes on
    // with the plain impulses.
    ApogeeTrial best = upperCloser ? std::move(upper) : std::move(lower);
    double bestImpulse = upperCloser ? upperImpulse : lowerImpulse;
    double lo = lowerImpulse;
    double hi = upperImpulse;
    for (int k = 0; k < kBisectionTrials; ++k) {
        // A closed interval also ends the search, with the closest trial found; the success
        // message gives the apogee reached beside the one asked for.
        if (miss(best, apogeeM) <= tolerance || hi / lo - 1.0 < kBracketClosed)
            break;
        // Halves the ratio on a log scale: 800 and 1280 give about 1011.9, a factor of 1.265 from
        // either end.
        const double v = std::sqrt(lo * hi);
        ApogeeTrial next = apogeeTrialAt(state, v);
        if (!next.ok)
            return failed(state, QStringLiteral("The motor does not size at %1 N·s (%2)")
                                     .arg(shortest(v), withoutFinalPeriod(next.message)));
        // Taken before next may be moved into best.
        const bool below = next.apogeeM < apogeeM;
        if (miss(next, apogeeM) < miss(best, apogeeM)) {
            best = std::move(next);
            bestImpulse = v;
        }
        // Choosing the half this way relies on the apogee rising with impulse inside the bracket.
        if (below)
            lo = v;
        else
            hi = v;
    }
    return succeeded(state, best, bestImpulse, apogeeM);
}

}  // namespace thlm
