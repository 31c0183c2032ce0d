/*
 * Turns a finished hybrid burn into its totals, reading the recorded curve, the evaluations and
 * the final state vector in the shared context, and writing the feed, fuel-burn, burn-history,
 * performance and geometry results. The steps run in a fixed order, because the delivered specific
 * impulse needs the fuel-burn masses and the peak performance needs the peak index found by the
 * statistics. At least one quasi-steady evaluation must exist, since the code reads the last
 * evaluation and the first one after ignition without a test. The evaluations cover burning
 * samples, while the curve columns may run on through the tail-off.
 */
#include "motors/hybrid/hybrid_burn_context.h"

#include "motors/solid/motor_texts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace thlm {

namespace {

constexpr double kG0 = 9.80665;
constexpr double kDegree = std::numbers::pi / 180.0;

// A quotient that reads 0 when there is nothing to divide by (a curve stopped at its start).
double ratioOrZero(double numerator, double denominator)
{
    // The test is also false for a negative or NaN denominator, so those give 0 too.
    return denominator > 0.0 ? numerator / denominator : 0.0;
}

// Handles the tank feeds and the oxygen orifice; with any other feed neither branch runs and the
// feed result stays as it was.
void summarizeFeed(HybridBurnContext& ctx)
{
    HybridMotorResult& h = ctx.result.hybrid;
    HybridFeedResult& feed = h.feed;
    const Motor& motor = ctx.motor;
    // Tail-off samples add to the pressure and time columns but not to the evaluations, so this
    // count keeps the loops below on burning samples.
    const std::size_t burning = ctx.evaluations.size();
    const std::vector<double>& pc = ctx.result.burn.curve.chamberPressurePa;
    const std::vector<double>& time = ctx.result.burn.curve.timeS;
    // The smallest injector pressure drop over the burn, as a fraction of chamber pressure: 5 MPa
    // upstream and 4 MPa in the chamber give 0.25.
    const auto leastDropRatio = [&](auto upstreamAt) {
        double least = 0.0;
        for (std::size_t i = 0; i < burning; ++i) {
            const double ratio = (upstreamAt(i) - pc[i]) / pc[i];
            // The first sample is taken whatever its value; otherwise the starting 0 would win
            // over every positive ratio.
            if (i == 0 || ratio < least)
                least = ratio;
        }
        return least;
    };
    if (motor.nitrousBlowdown || motor.pressurizedLiquid) {
        feed.oxidizerRemainingKg = ctx.y[6];
        if (!feed.curve.tankPressurePa.empty()) {
            feed.tankPressureInitialPa = feed.curve.tankPressurePa.front();
            feed.tankPressureFinalPa = feed.curve.tankPressurePa.back();
        }
        // A mass balance of the tank: what was loaded, less what remains and what the march
        // counted as used. With 10 kg loaded, 2 kg left and 7.99 kg used it is 0.001; a value far
        // from 0 means the integration lost or gained mass.
        feed.tankMassResidual =
            ratioOrZero(feed.oxidizerLoadedKg - feed.oxidizerRemainingKg - ctx.y[4], feed.oxidizerLoadedKg);
        feed.injectorPressureDropRatioMin =
            leastDropRatio([&](std::size_t i) { return feed.curve.tankPressurePa[i]; });
    } else if (motor.oxygenOrifice) {
        const oxygen::Orifice& orifice = *motor.oxygenOrifice;
        feed.supplyDensityKgM3 = orifice.supply.densityKgM3;
        feed.chokedFluxKgM2S = orifice.chokedFluxKgM2S;
        feed.criticalPressurePa = orifice.criticalPressurePa;
        feed.chokedFlowKgS = motor.injectorFlowAreaM2 * orifice.chokedFluxKgM2S;
        feed.enthalpyOffsetJKg = orifice.supply.enthalpyJKg - oxygen::idealGasEnthalpyJKg(298.15);
        const double supply = ctx.in.feed.supplyPressurePa;
        feed.injectorPressureDropRatioMin = leastDropRatio([&](std::size_t) { return supply; });
        // The orifice is unchoked while the chamber is above the critical pressure. An interval
        // with both ends above counts whole; one that crosses counts the part above, taking
        // pressure as linear in time. With a = 1, b = -3 and dt = 0.4 s that part is 1 * 0.4 / 4 =
        // 0.1 s.
        const double pStar = orifice.criticalPressurePa;
        for (std::size_t i = 0; i + 1 < burning; ++i) {
            const double a = pc[i] - pStar;
            const double b = pc[i + 1] - pStar;
            const double dt = time[i + 1] - time[i];
            if (a > 0.0 && b > 0.0)
                feed.unchokedTimeS += dt;
            else if (a > 0.0 || b > 0.0)
                feed.unchokedTimeS += std::max(a, b) * dt / std::abs(b - a);
        }
    }
}

// Takes the burnt fuel from the growth of the port, not from the integrated state, so that the two
// can be compared as a residual.
void summarizeFuelBurn(HybridBurnContext& ctx)
{
    HybridFuelBurn& f = ctx.result.hybrid.fuelBurn;
    const Motor& motor = ctx.motor;
    const MotorEvaluation& last = ctx.evaluations.back();
    const double r0 = ctx.initialState[0];
    const double rEnd = last.portRadiusM;
    // The volume of the ring between the first and last port radius, times density. For 900 kg/m³,
    // a 0.5 m grain and a port radius going from 20 mm to 30 mm this is about 0.707 kg.
    const double burnt =
        motor.fuelDensityKgM3 * std::numbers::pi * motor.grainLengthM * (rEnd * rEnd - r0 * r0);
    f.fuelBurntKg = burnt;
    f.fuelRemainingKg = f.fuelMassKg - burnt;
    f.oxidizerUsedKg = ctx.y[4];
    f.fuelMassResidual = ratioOrZero(ctx.y[3] - burnt, f.fuelMassKg);
    f.mixtureRatioFinal = last.mixtureRatio;
    f.mixtureRatioAverage = ratioOrZero(f.oxidizerUsedKg, burnt);
    f.portDiameterFinalM = 2.0 * rEnd;
    // The last step may end slightly past the outer radius, so a negative web is cut to 0.
    f.webRemainingM = std::max(0.0, motor.grainOuterRadiusM - rEnd);
    // Divides by the end of the quasi-steady curve, not by the burn time, which includes the
    // tail-off.
    f.regressionRateAverageMS = ratioOrZero(rEnd - r0, ctx.endTimeS);
    f.oxidizerFluxFinalKgM2S = last.oxidizerFluxKgM2S;
    f.burnedThrough = ctx.reason == HybridStopReason::BurnThrough;
}

// Must run after summarizeFuelBurn, whose fuel and oxidizer masses give the propellant mass used
// here.
void burnTotals(HybridBurnContext& ctx)
{
    BurnHistory& burn = ctx.result.burn;
    const double fuelFinal = ctx.y[3];
    const double oxidizerFinal = ctx.y[4];
    burn.curve.propellantMassKg.resize(burn.curve.timeS.size());
    // The mass still to be consumed at each sample, so it falls towards 0 and leaves out unused
    // propellant. With finals of 2 kg fuel and 6 kg oxidizer, a sample at 0.5 kg and 1.5 kg reads
    // 6 kg. Both lists need an entry for every time sample.
    for (std::size_t i = 0; i < burn.curve.timeS.size(); ++i)
        burn.curve.propellantMassKg[i] =
            std::max(0.0, (fuelFinal - ctx.fuelBurntKg[i]) + (oxidizerFinal - ctx.oxidizerUsedKg[i]));
    const double T = ctx.burnTimeS;
    burn.valid = true;
    burn.burnTimeS = T;
    // The march integrates impulse in y[1] and y[2]; the tail-off part is held apart and added
    // here, to match a burn time that includes it.
    burn.totalImpulseVacNS = ctx.y[1] + ctx.tailoffImpulseVacNS;
    burn.totalImpulseAmbientNS = ctx.y[2] + ctx.tailoffImpulseAmbientNS;
    burn.averageThrustVacN = ratioOrZero(burn.totalImpulseVacNS, T);
    burn.averageThrustAmbientN = ratioOrZero(burn.totalImpulseAmbientNS, T);
    burn.propellantMassKg = ctx.result.hybrid.fuelBurn.fuelBurntKg +
                            ctx.result.hybrid.fuelBurn.oxidizerUsedKg;
    burn.deliveredIspVacS = ratioOrZero(burn.totalImpulseVacNS, burn.propellantMassKg * kG0);
    burn.deliveredIspAmbientS = ratioOrZero(burn.totalImpulseAmbientNS, burn.propellantMassKg * kG0);
    // The class follows the impulse at ambient pressure, or the vacuum impulse when ambient
    // pressure is 0.
    const double impulse =
        ctx.ambientPa() > 0.0 ? burn.totalImpulseAmbientNS : burn.totalImpulseVacNS;
    burn.motorClass = motorClassLetter(impulse);
    burn.motorDesignation = motorDesignation(impulse, ratioOrZero(impulse, T));
}

// Ranges and durations start at the first quasi-steady sample; the enthalpy offsets further down
// take in the ignition samples as well. Indices into the evaluations also fit the curve columns,
// because burning samples are recorded first.
void statistics(HybridBurnContext& ctx)
{
    const std::vector<MotorEvaluation>& ev = ctx.evaluations;
    const std::vector<double>& time = ctx.result.burn.curve.timeS;
    const std::vector<int>& inRange = ctx.result.hybrid.curve.lawInTestedRange;
    const Motor& motor = ctx.motor;
    const double pa = ctx.ambientPa();
    const std::size_t first = static_cast<std::size_t>(ctx.ignitionSamples);

    std::size_t peak = first;
    double totalFluxMax = 0.0;
    ctx.fluxMaxKgM2S = ctx.e0.oxidizerFluxKgM2S;
    ctx.fluxMinKgM2S = ctx.e0.oxidizerFluxKgM2S;
    ctx.exitPressureMinPa = ev[first].chamberPressurePa * ev[first].exitPressureRatio;
    for (std::size_t i = first; i < ev.size(); ++i) {
        const MotorEvaluation& e = ev[i];
        // The strict comparison keeps the earliest of several equal peaks.
        if (e.chamberPressurePa > ev[peak].chamberPressurePa)
            peak = i;
        totalFluxMax = std::max(totalFluxMax,
                                (e.oxidizerMassFlowKgS + e.fuelMassFlowKgS) / e.portAreaM2);
        ctx.fluxMaxKgM2S = std::max(ctx.fluxMaxKgM2S, e.oxidizerFluxKgM2S);
        ctx.fluxMinKgM2S = std::min(ctx.fluxMinKgM2S, e.oxidizerFluxKgM2S);
        ctx.exitPressureMinPa =
            std::min(ctx.exitPressureMinPa, e.chamberPressurePa * e.exitPressureRatio);
    }
    // The time for which a condition holds, each interval giving half its length to either end
    // that meets it. With 0.1 s steps and the condition true, true, false the sum is 0.1 + 0.05 =
    // 0.15 s. A single sample gives 0.
    const auto halfSum = [&](auto holds) {
        double sum = 0.0;
        for (std::size_t i = first; i + 1 < ev.size(); ++i) {
            const double half = 0.5 * (time[i + 1] - time[i]);
            sum += (holds(i) ? half : 0.0) + (holds(i + 1) ? half : 0.0);
        }
        return sum;
    };
    ctx.cappedTimeS = halfSum([&](std::size_t i) { return ev[i].thrustCoefficientCapped; });
    ctx.overExpandedTimeS = halfSum(
        [&](std::size_t i) { return ev[i].chamberPressurePa * ev[i].exitPressureRatio < pa; });
    ctx.pressureOutsideTableTimeS = halfSum([&](std::size_t i) {
        return ev[i].chamberPressurePa < motor.tableChamberPressureMinPa ||
               ev[i].chamberPressurePa > motor.tableChamberPressureMaxPa;
    });
    ctx.outsideLawTimeS = halfSum([&](std::size_t i) { return inRange[i] == 0; });
    ctx.peakIndex = static_cast<int>(peak);

    HybridMotorResult& h = ctx.result.hybrid;
    h.fuelBurn.totalFluxMaxKgM2S = totalFluxMax;
    h.fuelBurn.timeOutsideLawRangeS = ctx.outsideLawTimeS;
    ctx.result.burn.peakChamberPressurePa = ev[peak].chamberPressurePa;
    ctx.result.burn.peakChamberPressureTimeS = time[peak];
    h.operatingPoint.instantTimeS = time[peak];

    HybridThermoOxidizerState& s = h.thermoOxidizerState;
    s.enthalpyOffsetJKg = ev[peak].enthalpyOffsetJKg;
    s.enthalpyOffsetMinJKg = ev.front().enthalpyOffsetJKg;
    s.enthalpyOffsetMaxJKg = ev.front().enthalpyOffsetJKg;
    for (const MotorEvaluation& e : ev) {
        s.enthalpyOffsetMinJKg = std::min(s.enthalpyOffsetMinJKg, e.enthalpyOffsetJKg);
        s.enthalpyOffsetMaxJKg = std::max(s.enthalpyOffsetMaxJKg, e.enthalpyOffsetJKg);
    }
    const CeaOxidizerLevels& levels = motor.oxidizerLevels;
    // The first and last levels serve as the lower and upper bounds, which relies on them being in
    // rising order. Without levels both bounds are 0, so an offset beyond the small tolerance
    // counts as outside.
    const double lo = levels.count > 0 ? levels.levels[0].oxidizerEnthalpyJKg : 0.0;
    const double hi = levels.count > 0 ? levels.levels[levels.count - 1].oxidizerEnthalpyJKg : 0.0;
    s.outsideTableLevels = s.enthalpyOffsetMinJKg < lo - 1e-6 || s.enthalpyOffsetMaxJKg > hi + 1e-6;
}

// Needs the peak index from statistics. The evaluation holds ideal c* and thrust coefficient, so
// the two efficiencies are applied here.
void performanceAtPeak(HybridBurnContext& ctx)
{
    const MotorEvaluation& e = ctx.evaluations[static_cast<std::size_t>(ctx.peakIndex)];
    const Motor& motor = ctx.motor;
    const HybridMotorInputs& in = ctx.in;
    PerformanceResult& perf = ctx.result.performance;
    const double etaC = motor.cStarEfficiency;
    const double etaN = motor.nozzleEfficiency;
    const double cstar = e.thermo.cStarMS;
    const double cf = e.thrustCoefficientVac;
    perf.thrustN = e.thrustVacN;
    perf.thrustAmbientN = e.thrustAmbientN;
    perf.cstarMS = etaC * cstar;
    perf.cfVac = etaN * cf;
    // Ambient pressure on the exit area lowers the coefficient by pa * expansion ratio / pc: 0.1
    // MPa, a ratio of 6 and 3 MPa take off 0.2. This value already contains the nozzle efficiency,
    // so the ambient specific impulse below does not apply it again.
    perf.cfAmbient = etaN * (cf - ctx.ambientPa() * motor.expansionRatio / e.chamberPressurePa);
    perf.ispVacS = etaC * cstar * etaN * cf / kG0;
    perf.ispAmbientS = etaC * cstar * perf.cfAmbient / kG0;
    perf.effectiveExhaustVelocityMS = perf.ispVacS * kG0;
    perf.oxidizerMassFlowKgS = e.oxidizerMassFlowKgS;
    perf.fuelMassFlowKgS = e.fuelMassFlowKgS;
    perf.totalMassFlowKgS = e.oxidizerMassFlowKgS + e.fuelMassFlowKgS;
    perf.effectiveMixtureRatio = e.mixtureRatio;
    perf.chamberTemperatureK = e.thermo.chamberTemperatureK;
    perf.exitMach = e.exitMach;
    perf.exitPressureRatio = e.exitPressureRatio;
    perf.exitPressurePa = e.chamberPressurePa * e.exitPressureRatio;

    GeometryResult& g = ctx.result.geometry;
    g.throatAreaM2 = motor.throatAreaM2;
    g.throatDiameterM = in.throatDiameterM;
    g.exitAreaM2 = motor.expansionRatio * motor.throatAreaM2;
    g.expansionRatio = motor.expansionRatio;
    g.exitDiameterM = std::sqrt(motor.expansionRatio) * in.throatDiameterM;
    g.chamberDiameterM = in.grainOuterDiameterM;
    g.convergingAngleDeg = in.convergingAngleDeg;
    // The length of a straight cone from throat to exit: 30 mm to 90 mm at a 15 degree half angle
    // gives 30 / tan 15° = 112 mm.
    g.nozzleLengthM =
        (g.exitDiameterM - g.throatDiameterM) / 2.0 / std::tan(in.nozzleHalfAngleDeg * kDegree);
    // Half the grain diameter plus the converging cone, whose length is cut to 0 if the throat is
    // wider than the grain. A 100 mm grain and 30 mm throat at 45 degrees give 50 + 35 = 85 mm.
    g.chamberLengthM = in.grainOuterDiameterM / 2.0 +
                       std::max(0.0, in.grainOuterDiameterM - in.throatDiameterM) / 2.0 /
                           std::tan(in.convergingAngleDeg * kDegree);
}

}  // namespace

void computeHybridBurnTotals(HybridBurnContext& ctx)
{
    if (ctx.reason == HybridStopReason::LiquidDepletion)
        ctx.result.hybrid.feed.liquidDepletionTimeS = ctx.endTimeS;
    summarizeFeed(ctx);
    summarizeFuelBurn(ctx);
    burnTotals(ctx);
    statistics(ctx);
    performanceAtPeak(ctx);
}

}  // namespace thlm
