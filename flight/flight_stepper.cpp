/*
 * Steps the flight state through time with fourth-order Runge-Kutta, comparing each whole step
 * with two half steps and splitting it until they agree. flyPhaseUntil drives a phase: it builds
 * the rate function, asks advanceFlightTo for one output step at a time, tests for the ending
 * event and records samples. advanceFlightTo breaks a step where the rates jump, at the rail's end
 * or a change of aerodynamic sources. The phase context carries time and state between them, and
 * the rate function reads the run flags through a pointer, so a flag changed between steps changes
 * the rates that follow.
 */
#include "flight/flight_stepper.h"

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

FlightState plus(const FlightState& y, double h, const FlightState& k)
{
    FlightState out;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = y[i] + h * k[i];
    return out;
}

// Projects the position on the rail direction, so the origin is the zero point and the result is a
// length only if railDirection is a unit vector.
double distanceAlongRail(const FlightModel& model, const FlightState& state)
{
    return dot(positionOf(state), model.railDirection);
}

bool railEndReached(const FlightModel& model, const FlightState& state)
{
    return distanceAlongRail(model, state) >= model.railLengthM;
}

// The classical step from y whose rate k1 at t is known.
FlightState rk4StepFrom(const FlightDerivative& f, const FlightState& y, const FlightState& k1, double t, double h)
{
    const FlightState k2 = f(t + h / 2.0, plus(y, h / 2.0, k1));
    const FlightState k3 = f(t + h / 2.0, plus(y, h / 2.0, k2));
    const FlightState k4 = f(t + h, plus(y, h, k3));
    FlightState out;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = y[i] + h / 6.0 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
    return out;
}

// One checked step. The whole step and the first half step start with the same rate, and a step
// split in two hands its half step to its first half as that half's whole step: the numbers are
// those of computing every step afresh, with fewer evaluations.
bool halvingStep(const FlightDerivative& f, const FlightState& y, const FlightState& k1, const FlightState* knownWhole,
                 int depth, double t, double h, FlightState& out, FlightIntegrationStats* stats)
{
    // The budget is tested once per attempt, before its evaluations, so it can be overrun by part
    // of an attempt. On this and every other false return, out is left unwritten.
    if (stats && stats->evaluations >= stats->evaluationBudget) {
        stats->budgetSpent = true;
        return false;
    }
    const FlightState whole = knownWhole ? *knownWhole : rk4StepFrom(f, y, k1, t, h);
    const FlightState middle = rk4StepFrom(f, y, k1, t, h / 2.0);
    const FlightState halves = rk4Step(f, middle, t + h / 2.0, h / 2.0);
    bool accepted = true;
    for (size_t i = 0; i < whole.size() && accepted; ++i) {
        // The floor keeps a component near zero, such as a sideways velocity in still air, from
        // demanding an impossibly small difference.
        const double scale = std::max(std::fabs(halves[i]), kStepScaleFloor);
        // Written as "within" so that a NaN anywhere rejects the step.
        accepted = std::fabs(halves[i] - whole[i]) <= kStepRelativeTolerance * scale;
    }
    if (accepted) {
        FlightState corrected;
        // Both results approximate the same state, so their difference estimates the error left in
        // the halves; adding a fraction of it cancels the leading error term.
        for (size_t i = 0; i < corrected.size(); ++i)
            corrected[i] = halves[i] + (halves[i] - whole[i]) / kRichardsonDivisor;
        Vec3 axis = axisOf(corrected);
        const double squared = dot(axis, axis);
        axis = squared > 0.0 ? (1.0 / std::sqrt(squared)) * axis : Vec3{0.0, 0.0, 1.0};
        setAxis(corrected, axis);
        // Only the spin across the axis is kept. With axis (0, 0, 1), an omega of (0.1, 0, 2)
        // becomes (0.1, 0, 0). The axis must be made unit length first, or the projection would
        // remove the wrong amount.
        const Vec3 omega = omegaOf(corrected);
        setOmega(corrected, omega - dot(axis, omega) * axis);
        out = corrected;
        if (stats)
            ++stats->acceptedAtDepth[size_t(depth)];
        return true;
    }
    if (depth >= kDeepestHalving) {
        // Counted only here, at the deepest level; the callers above pass the false on without
        // counting it again.
        if (stats)
            ++stats->failedSteps;
        return false;
    }
    FlightState first;
    if (!halvingStep(f, y, k1, &middle, depth + 1, t, h / 2.0, first, stats))
        return false;
    // The first half ends in a corrected state that differs from middle, so the second half needs
    // a fresh rate and has no whole step to reuse.
    return halvingStep(f, first, f(t + h / 2.0, first), nullptr, depth + 1, t + h / 2.0, h / 2.0, out, stats);
}

}  // namespace

FlightState rk4Step(const FlightDerivative& f, const FlightState& y, double t, double h)
{
    return rk4StepFrom(f, y, f(t, y), t, h);
}

bool rk4StepHalving(const FlightDerivative& f, const FlightState& y, int depth, double t, double h,
                    FlightState& out, FlightIntegrationStats* stats)
{
    return halvingStep(f, y, f(t, y), nullptr, depth, t, h, out, stats);
}

// On success out is the state at t1, but phase.timeS and phase.state have moved only as far as the
// last break inside the step; the caller must store the end itself. On failure the phase may
// already stand at such a break.
bool advanceFlightTo(FlightPhaseContext& phase, const FlightDerivative& f, double t1, FlightState& out)
{
    const FlightModel& model = *phase.model;
    FlightRunFlags& flags = *phase.flags;
    FlightIntegrationStats* stats = model.stats;
    const auto sourcesAt = [&](const FlightState& y) {
        return flightAeroSourcesAt(model, y, flags.onRail, phase.parachuteAreaM2);
    };
    for (int crossings = 0;; ++crossings) {
        const double t0 = phase.timeS;
        const FlightState y0 = phase.state;
        if (crossings > kSourceCrossingsPerStep) {
            // Sources that change back and forth without end: let every evaluation choose.
            flags.heldSources.reset();
            return rk4StepHalving(f, y0, 0, t0, t1 - t0, out, stats);
        }
        // Holding one set of sources for the whole step keeps the rates smooth across its
        // evaluations, which the step comparison relies on.
        if (!flags.heldSources)
            flags.heldSources = sourcesAt(y0);
        FlightState y1;
        if (!rk4StepHalving(f, y0, 0, t0, t1 - t0, y1, stats))
            return false;
        if (flags.onRail && railEndReached(model, y1)) {
            double lower = 0.0;
            double upper = 1.0;
            FlightState lastOnRail = y0;
            // Every trial restarts from y0, and lastOnRail always belongs to lower. If the end
            // lies at 0.3 of the step, 0.5 is off, 0.25 is on and 0.375 is off, leaving 0.25 so
            // far. A failed trial counts as off the rail, which moves the search earlier.
            for (int k = 0; k < kEventBisections; ++k) {
                const double f_ = (lower + upper) / 2.0;
                FlightState trial;
                if (rk4StepHalving(f, y0, 0, t0, (t1 - t0) * f_, trial, stats) && !railEndReached(model, trial)) {
                    lastOnRail = trial;
                    lower = f_;
                } else {
                    upper = f_;
                }
            }
            const double exitTime = t0 + (t1 - t0) * lower;
            phase.timeS = exitTime;
            phase.state = lastOnRail;
            phase.railExitState = lastOnRail;
            phase.railExitStored = true;
            phase.result->rail_exit_time_s = exitTime;
            phase.result->rail_exit_velocity_m_s = norm(velocityOf(lastOnRail));
            phase.flags->onRail = false;
            // Off the rail the normal force and the damping have sources of their own.
            flags.heldSources.reset();
            continue;
        }
        if (sourcesAt(y1) == *flags.heldSources) {
            out = y1;
            return true;
        }
        // A source changes inside the step: its rates step there, which no step split in halves can
        // follow. Find the instant by bisection, the sources held, and go on from just past it
        // with the sources found there.
        double lower = 0.0;
        double upper = 1.0;
        // Unlike the rail search, this keeps the state on the far side, so that the new sources
        // can be read from it. For a change at 0.6, the trials 0.5, 0.75 and 0.625 leave after at
        // 0.625. A failed trial narrows the range but leaves after and afterFraction as a matching
        // pair.
        FlightState after = y1;
        double afterFraction = 1.0;
        for (int k = 0; k < kEventBisections; ++k) {
            const double middle = (lower + upper) / 2.0;
            FlightState trial;
            const bool stepped = rk4StepHalving(f, y0, 0, t0, (t1 - t0) * middle, trial, stats);
            if (stepped && sourcesAt(trial) == *flags.heldSources) {
                lower = middle;
            } else {
                upper = middle;
                if (stepped) {
                    after = trial;
                    afterFraction = middle;
                }
            }
        }
        phase.timeS = t0 + (t1 - t0) * afterFraction;
        phase.state = after;
        flags.heldSources = sourcesAt(after);
        if (stats)
            ++stats->sourceCrossings;
    }
}

// Gives the last state found before the event and its offset from t0. If no trial qualifies, these
// stay at start and 0.
void locateEvent(const FlightDerivative& f, const FlightState& start, const FlightPredicate& happened, double t0,
                 double h, FlightState& located, double& offsetS, FlightIntegrationStats* stats)
{
    located = start;
    double lower = 0.0;
    double upper = 1.0;
    for (int k = 0; k < kEventBisections; ++k) {
        const double fraction = (lower + upper) / 2.0;
        FlightState trial;
        if (rk4StepHalving(f, start, 0, t0, h * fraction, trial, stats) && !happened(trial)) {
            located = trial;
            lower = fraction;
        } else {
            upper = fraction;
        }
    }
    offsetS = h * lower;
}

// The returned function keeps pointers to model and flags, so both must outlive it; the burn point
// and parachute area are copied and stay fixed.
FlightDerivative phaseDerivative(const FlightModel& model, const FlightRunFlags& flags, BurnPoint coastBurn,
                                 double parachuteAreaM2)
{
    const FlightModel* m = &model;
    const FlightRunFlags* runFlags = &flags;
    return [m, runFlags, coastBurn, parachuteAreaM2](double t, const FlightState& y) {
        return flightRatesAt(*m, y, coastBurn, runFlags->onRail, false, t, parachuteAreaM2,
                             runFlags->heldSources ? &*runFlags->heldSources : nullptr);
    };
}

// Returns true with the phase just before the event, and false when a step fails or the time or
// sample limit is passed.
bool flyPhaseUntil(FlightPhaseContext& phase, const FlightPredicate& happened, double area, double step)
{
    // The source choice in advanceFlightTo reads this area, so it must match the one given to the
    // rate function. Sources held from an earlier phase are dropped for the same reason.
    phase.parachuteAreaM2 = area;
    phase.flags->heldSources.reset();
    const FlightDerivative f = phaseDerivative(*phase.model, *phase.flags, phase.coastBurn, area);
    FlightSampleContext sampler{phase.model, phase.flags, phase.result};
    if (phase.timeS > kPhaseTimeLimitS)
        return false;
    for (;;) {
        // The min stops the unsigned subtraction from wrapping when the curve is shorter than
        // poweredSamples: 300 samples against 500 gives 0.
        if (phase.result->curve.time_s.size() - std::min(phase.poweredSamples, phase.result->curve.time_s.size()) >
            kPhaseSampleLimit)
            return false;
        FlightState next;
        // Saved because advanceFlightTo can move phase.timeS. From 2.0 with a step of 0.1 and a
        // break at 2.04, 0.06 is left to search, and an event-free step must end at 2.1, not 2.14.
        const double stepStart = phase.timeS;
        if (!advanceFlightTo(phase, f, stepStart + step, next))
            return false;
        if (happened(next)) {
            // The rail exit may have moved the current time into the step; bisect what is left.
            FlightState located;
            double offset = 0.0;
            locateEvent(f, phase.state, happened, phase.timeS, stepStart + step - phase.timeS, located, offset,
                        phase.model->stats);
            phase.timeS += offset;
            phase.state = located;
            recordFlightSample(sampler, phase.state, phase.coastBurn, phase.timeS, area);
            return true;
        }
        phase.timeS = stepStart + step;
        phase.state = next;
        recordFlightSample(sampler, phase.state, phase.coastBurn, phase.timeS, area);
        if (phase.timeS > kPhaseTimeLimitS)
            return false;
    }
}

}  // namespace thlm
