/*
 * Computes the two pressure transients around a hybrid burn: the chamber filling before it and the
 * blowdown after it. fillHybridChamber integrates the state with chamber pressure as an extra
 * unknown until it meets the quasi-steady pressure, then leaves that time and state in ctx.t and
 * ctx.y for the march to start from. runHybridTailoff works from the last evaluation of the
 * finished burn, so ctx.evaluations must not be empty by then. Both report through
 * ctx.result.hybrid.transients, and a failure becomes a note there.
 */
#include "motors/hybrid/hybrid_burn_context.h"

#include "motors/solid/motor_texts.h"
#include "motors/solid/solid_transient.h"
#include "project/sentence_join.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace thlm {

namespace {

struct FillingRecord {
    double timeS = 0.0;
    HybridState state{};
    MotorEvaluation e;
};

// Equality counts as attached, matching the test on tail-off samples; an invalid evaluation counts
// as not attached.
bool attached(const MotorEvaluation& e)
{
    return e.valid && e.chamberPressurePa > 0.0 &&
           e.chamberPressurePa >= e.shockFreeChamberPressurePa;
}

// Fills the chamber; returns the failure text, or nothing on success with records filled.
std::optional<QString> fill(HybridBurnContext& ctx, const Motor& filling,
                            std::vector<FillingRecord>& records, double& attachTimeS,
                            double& attachImpulseNS)
{
    const Motor& motor = ctx.motor;
    const double pc0 = ctx.e0.chamberPressurePa;
    HybridState state = ctx.initialState;
    state[8] = ctx.result.hybrid.transients.ignitionStartPressurePa;
    // Recorded before any check, so records.back() is valid in the loop below.
    records.push_back({0.0, state, evaluate(filling, state, ctx.liquidDraw)});
    // The negated comparison also rejects a NaN pressure.
    if (!(state[8] < pc0))
        return QStringLiteral("the starting pressure %1 is not below the quasi-steady pressure %2")
            .arg(mpaText(state[8]), mpaText(pc0));

    const double gamma0 = ctx.e0.thermo.chamberGamma;
    const double bigGamma = chokedFlowFunction(gamma0);
    // Time constant of a choked chamber, V / (At·c*·Γ²). It needs freeVolumeInitialM3, which the
    // caller sets first. With steps of a hundredth of it and the limit of 100 time constants, the
    // loop runs about 10,000 steps at most.
    const double tau = ctx.result.hybrid.transients.freeVolumeInitialM3 /
                       (motor.throatAreaM2 * motor.cStarEfficiency * ctx.e0.thermo.cStarMS *
                        bigGamma * bigGamma);
    const double h = tau / 100.0;
    if (!(std::isfinite(h) && h > 0.0))
        return QStringLiteral("the filling integration did not converge");
    double t = 0.0;
    double previousGap = std::numeric_limits<double>::infinity();
    for (;;) {
        const MotorEvaluation q = evaluate(motor, state, ctx.liquidDraw);
        if (!q.valid)
            return QStringLiteral("no quasi-steady pressure at the state reached");
        const double gap = (q.chamberPressurePa - state[8]) / q.chamberPressurePa;
        // The second test catches a gap that levels off because the quasi-steady pressure itself
        // moves: within 1 %, and closing by no more than 1e-7 per step. The infinite starting
        // value of previousGap keeps it from firing on the first pass. A pressure above the
        // quasi-steady one gives a negative gap and also ends the loop.
        if (gap <= 1e-4 || (gap <= 0.01 && previousGap - gap <= 1e-7))
            break;
        if (t + h >= ctx.in.burnTimeS)
            return QStringLiteral(
                "the chamber does not reach the quasi-steady pressure before the oxidizer stops");
        if (t > 100.0 * tau)
            return QStringLiteral(
                "the chamber pressure does not settle within 100 filling time constants");
        HybridState next;
        if (!hybridStepWithHalving(filling, state, records.back().e, ctx.liquidDraw, next, h))
            return QStringLiteral("the filling integration did not converge");
        const MotorEvaluation e = evaluate(filling, next, ctx.liquidDraw);
        switch (classifyHybridInstant(filling, e, ctx.liquidDraw)) {
        case HybridStopReason::None:
            break;
        case HybridStopReason::BurnThrough:
            return QStringLiteral("the grain burns through during the ignition");
        case HybridStopReason::MixtureRatioLimit:
            return QStringLiteral("at %1 the O/F (%2) is outside the thermochemistry table")
                .arg(mpaText(e.chamberPressurePa), QString::number(e.mixtureRatio, 'g', 6));
        case HybridStopReason::LiquidRunsOut:
            return QStringLiteral("the tank runs out of liquid during the ignition");
        default:
            return QStringLiteral("the tank state leaves the property table during the ignition");
        }
        t += h;
        // The state and its record advance together, so records.back().e is the evaluation at
        // state when the next step begins.
        state = next;
        records.push_back({t, state, e});
        previousGap = gap;
    }

    const QString notFound = QStringLiteral("the instant the nozzle flow attaches was not found");
    std::size_t first = 0;
    while (first < records.size() && !attached(records[first].e))
        ++first;
    if (first == 0) {
        attachTimeS = 0.0;
        attachImpulseNS = 0.0;
    } else if (first == records.size()) {
        // The flow never attached, so the whole filling counts as unattached and adds nothing to
        // the ambient impulse.
        if (!records.back().e.valid)
            return notFound;
        attachTimeS = records.back().timeS;
        attachImpulseNS = records.back().state[1];
    } else {
        const FillingRecord& before = records[first - 1];
        const double dt = records[first].timeS - before.timeS;
        double lo = 0.0;
        double hi = 1.0;
        attachImpulseNS = records[first].state[1];
        // Bisects the fraction of the step at which the flow attaches. Each trial restarts from
        // the record before, so errors do not add up; hi stays on the attached side, and
        // attachImpulseNS follows it. If the flow attaches at 0.3 of the step, the first trial at
        // 0.5 lowers hi and the next at 0.25 raises lo.
        for (int pass = 0; pass < 60; ++pass) {
            const double f = 0.5 * (lo + hi);
            HybridState trial;
            if (!hybridStepWithHalving(filling, before.state, before.e, ctx.liquidDraw, trial, f * dt))
                return notFound;
            const MotorEvaluation e = evaluate(filling, trial, ctx.liquidDraw);
            if (!e.valid)
                return notFound;
            if (attached(e)) {
                hi = f;
                attachImpulseNS = trial[1];
            } else {
                lo = f;
            }
        }
        attachTimeS = before.timeS + hi * dt;
    }
    return std::nullopt;
}

}  // namespace

void fillHybridChamber(HybridBurnContext& ctx)
{
    HybridTransients& tr = ctx.result.hybrid.transients;
    const Motor& motor = ctx.motor;
    const double r0 = ctx.initialState[0];
    tr.freeVolumeInitialM3 =
        std::numbers::pi * r0 * r0 * motor.grainLengthM + motor.prePostChamberVolumeM3;
    tr.ignitionStartPressurePa = chokingChamberPressurePa(ctx.ambientPa(), motor.expansionRatio,
                                                          ctx.e0.thermo.chamberGamma);
    Motor filling = motor;
    // Only this copy takes the pressure from the state; ctx.motor stays as it was, since fill also
    // needs it for the quasi-steady pressure to aim at.
    filling.chamberPressureIsState = true;
    std::vector<FillingRecord> records;
    double attachTimeS = 0.0;
    double attachImpulseNS = 0.0;
    if (const auto failure = fill(ctx, filling, records, attachTimeS, attachImpulseNS)) {
        tr.note = QStringLiteral("Ignition not computed: ") + *failure + QLatin1Char('.');
        // Without a filling the march starts at time zero from the unfilled initial state, and the
        // partial records are dropped.
        ctx.t = 0.0;
        ctx.y = ctx.initialState;
        return;
    }

    const FillingRecord& last = records.back();
    HybridState y = last.state;
    // Ambient impulse is the vacuum impulse gained since attachment less the back-pressure force
    // times the time since. With 105 N·s in total, 5 of it before attachment, and 20 N over 0.5 s,
    // it is 100 - 10 = 90 N·s.
    y[2] = (y[1] - attachImpulseNS) - motor.throatAreaM2 * motor.nozzleEfficiency *
                                          motor.expansionRatio * ctx.ambientPa() *
                                          (last.timeS - attachTimeS);
    ctx.t = last.timeS;
    ctx.y = y;
    tr.ignitionComputed = true;
    tr.ignitionTimeS = last.timeS;

    const double pMin = motor.tableChamberPressureMinPa;
    const double target = 0.9 * ctx.e0.chamberPressurePa;
    bool risen = false;
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        const double t0 = records[i].timeS;
        const double t1 = records[i + 1].timeS;
        const double p0 = records[i].state[8];
        const double p1 = records[i + 1].state[8];
        // A step ending below the table counts whole; one that crosses its lower limit counts by
        // linear interpolation. Going from 1 to 3 MPa with the limit at 2 MPa, half the step is
        // added.
        if (p1 < pMin)
            tr.ignitionBelowTableS += t1 - t0;
        else if (p0 < pMin)
            tr.ignitionBelowTableS += (t1 - t0) * (pMin - p0) / (p1 - p0);
        if (!risen && p0 < target && p1 >= target) {
            tr.ignitionRise90S = t0 + (t1 - t0) * (target - p0) / (p1 - p0);
            risen = true;
        } else if (!risen && p0 >= target) {
            // Reached only when the first record already starts at or above the target, as a later
            // crossing is caught by the branch above.
            tr.ignitionRise90S = t0;
            risen = true;
        }
    }

    // About 120 samples of the filling; its last record is the march's first sample.
    const std::size_t n = records.size();
    if (n >= 2) {
        // This is (n - 1) / 120 rounded up, for the n - 1 records before the last. With n = 1000
        // the stride is 9, which gives 111 samples. The n >= 2 guard keeps the unsigned n - 2 from
        // wrapping.
        const std::size_t stride = std::max<std::size_t>(1, (n + 118) / 120);
        for (std::size_t i = 0; i <= n - 2; i += stride)
            ctx.recordBurning(records[i].state, records[i].e, records[i].timeS, 1);
    }
    ctx.ignitionSamples = static_cast<int>(ctx.burningPhases.size());
}

void runHybridTailoff(HybridBurnContext& ctx)
{
    HybridTransients& tr = ctx.result.hybrid.transients;
    const Motor& motor = ctx.motor;
    const MotorEvaluation& last = ctx.evaluations.back();
    const double rEnd = last.portRadiusM;
    const double volume =
        std::numbers::pi * rEnd * rEnd * motor.grainLengthM + motor.prePostChamberVolumeM3;
    tr.freeVolumeFinalM3 = volume;
    // Set before the early returns, so a burn without a tail-off still has its burn time.
    ctx.burnTimeS = ctx.endTimeS;
    if (ctx.reason != HybridStopReason::None) {
        tr.note = joinedSentences(tr.note, QStringLiteral("Tail-off not computed: the curve ends at t = %1 s, before "
                                                          "the oxidizer stops.")
                                               .arg(QString::number(ctx.endTimeS, 'g', 6)));
        return;
    }
    const double pc = last.chamberPressurePa;
    const double gamma = last.thermo.chamberGamma;
    const double cstar = motor.cStarEfficiency * last.thermo.cStarMS;
    const double cf = last.thrustCoefficientVac;
    const double at = motor.throatAreaM2;
    const double eta = motor.nozzleEfficiency;
    const double pa = ctx.ambientPa();
    const double eps = motor.expansionRatio;
    const double pAttached = last.shockFreeChamberPressurePa;
    // The blowdown stops where the nozzle would unchoke, or at 1 % of the starting pressure if
    // that is higher.
    const double pEnd = std::max(chokingChamberPressurePa(pa, eps, gamma), 0.01 * pc);
    if (pc <= pEnd)
        return;
    const BlowdownResult curve = blowdown(pc, volume, gamma, cstar, at, pEnd, 80);
    const double duration = curve.durationS;
    const double k = blowdownRate(gamma, cstar, at, volume);
    ctx.tailoffImpulseVacNS = cf * eta * at * blowdownPressureIntegralPaS(pc, gamma, k, duration);
    // Ambient thrust counts only while the flow is attached, so the integral is cut at the
    // attachment limit, at the end pressure or at the duration, whichever comes first. If the flow
    // is already detached at pc, no ambient impulse is set.
    if (pAttached < pc) {
        const double tAttached =
            std::min(blowdownTimeS(pc, gamma, k, std::max(pAttached, pEnd)), duration);
        ctx.tailoffImpulseAmbientNS =
            eta * at * (cf * blowdownPressureIntegralPaS(pc, gamma, k, tAttached) - tAttached * pa * eps);
    }
    for (std::size_t i = 1; i < curve.samples.size(); ++i) {
        const TransientSample& s = curve.samples[i];
        const double p = s.chamberPressurePa;
        // Same thrust as in the integral above, written per unit pressure. With cf = 1.5, eps = 5,
        // pa = 0.1 MPa and p = 1 MPa, the coefficient falls from 1.5 to 1.0.
        const double ambient = p >= pAttached ? at * p * eta * (cf - pa * eps / p) : 0.0;
        ctx.recorder.recordTailoffSample(ctx.y, rEnd, 2, ctx.endTimeS + s.timeS, p, cf * eta * p * at,
                                         ambient, s.nozzleMassFlowKgS);
    }
    tr.tailoffComputed = true;
    tr.tailoffTimeS = duration;
    tr.tailoffEndPressurePa = pEnd;
    ctx.burnTimeS = ctx.endTimeS + duration;
}

}  // namespace thlm
