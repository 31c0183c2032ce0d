/*
 * Marches a solid grain's burn forward in web distance instead of time: at each web the burning
 * area over the throat area gives Kn, and Kn with the current burn-rate range gives a quasi-steady
 * pressure and rate. runSolidBurnMarch drives it: an optional ignition, the pieces in order, an
 * optional tailoff, then the totals. The context carries the running time, impulses, discharged
 * mass and port ratio from step to step, while the result receives the rows. The history and grain
 * curves are filled in pairs, so one index means the same instant in both. An abort clears the
 * curves and returns false; a burn that stops early after some rows still returns true.
 */
#include "motors/solid/solid_burn_march.h"

#include "motors/solid/burn_rate_law.h"
#include "motors/solid/motor_texts.h"
#include "motors/solid/solid_motor_solve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace thlm {
namespace {

// Marks a value that does not apply, such as the erosive ratio of an unscreened point or the burn
// rate at a pressure that no range holds. Consumers have to test for it: finishTotals skips
// non-finite fluxes.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Six significant digits for messages, so 0.0123456789 reads 0.0123457.
QString plain(double value)
{
    return QString::number(value, 'g', 6);
}

// NaN already fails the comparison; the finite test is there for infinity, which would pass it.
bool positiveFinite(double value)
{
    return std::isfinite(value) && value > 0.0;
}

// Drops the rows and burnout times gathered so far before setting the abort, so a failed solve
// leaves no partial curve behind.
void abortSolidBurn(EngineSolveResult& result, const QString& code, const QString& message)
{
    result.burn = BurnHistory();
    result.solid.grainBurn.curve = SolidGrainBurnCurve();
    result.solid.grainBurn.burnoutTimesS.clear();
    setSolveAborted(result, code, {message});
}

// The area polynomial belongs to one interval, so x must lie in the interval passed. An area of
// 0.5 m² over a throat of 0.002 m² gives Kn = 250.
double knAt(const SolidBurnContext& c, int interval, double x)
{
    return c.grain->intervals[interval].at(x) / c.throatAreaM2;
}

// Kn alone does not settle the pressure: the state says which burn-rate range applies, so it must
// already have been tracked to the piece being evaluated.
SteadyState steadyAt(const SolidBurnContext& c, const RangeState& state, double kn)
{
    return steadyStateAtKn(*c.propellant, c.densityKgM3, c.cStarMS, state, kn);
}

// Grows the six columns together. Each call is paired with one to appendCurveRow, which keeps both
// curves the same length.
void appendHistoryRow(BurnHistory& burn, double t, double p, double vac, double amb, double flow, double mass)
{
    burn.curve.timeS.push_back(t);
    burn.curve.chamberPressurePa.push_back(p);
    burn.curve.thrustVacN.push_back(vac);
    burn.curve.thrustAmbientN.push_back(amb);
    burn.curve.massFlowKgS.push_back(flow);
    burn.curve.propellantMassKg.push_back(mass);
}

// Phase is 0 for the quasi-steady burn, 1 for ignition and 2 for tailoff. A range of -1 means that
// the state is held or that no range applies.
void appendCurveRow(SolidGrainBurnCurve& curve, double web, double area, double kn, double rate, int range,
                    double flux, double erosive, int phase)
{
    curve.webM.push_back(web);
    curve.burningAreaM2.push_back(area);
    curve.kn.push_back(kn);
    curve.burnRateMS.push_back(rate);
    curve.burnRateRangeIndex.push_back(range);
    curve.portMassFluxKgM2S.push_back(flux);
    curve.erosiveRatio.push_back(erosive);
    curve.phase.push_back(phase);
}

// One quasi-steady point at web x, with the port-flow and erosive-burning screens.
void appendBurnPoint(SolidBurnContext& c, EngineSolveResult& result, int interval, const RangeState& state, double x)
{
    // The row is stamped with c.timeS, so the caller must advance the time to web x before
    // calling.
    const SolidGrainModel& grain = *c.grain;
    const double area = grain.intervals[interval].at(x);
    const double kn = area / c.throatAreaM2;
    const SteadyState s = steadyAt(c, state, kn);
    const double p = s.pressurePa, r = s.burnRateMS;

    // Entries are walked in order while upstream collects the burning area ahead of the current
    // one. Areas can stand in for mass flows here, because one burn rate applies to the whole
    // grain at this point.
    double pointRatio = 0.0;
    double upstream = 0.0;
    int erosiveEntry = -1;
    double erosiveRatio = kNaN;
    double erosiveFlux = 0.0;
    for (size_t k = 0; k < grain.entries.size(); ++k) {
        if (!entryBurnsIn(grain, k, interval))
            continue;
        const SolidGrainEntry& entry = grain.entries[k];
        const SolidGrainSegment& seg = *entry.segment;
        const double oneGrain = entryAreaPolynomial(entry, x).at(x);
        const double portArea = entryPortAreaM2(entry, x);
        if (portArea > 0.0) {
            // Each burning end face shortens the grain by the web burnt: 0.2 m with two such faces
            // is 0.18 m long at a web of 0.01 m.
            const double length = seg.lengthM - entry.endFaces * x;
            double core = 0.0;
            if (entry.portTable)
                core = entry.portTable->perimeterAt(x) * length;
            else if (seg.port == SolidPortKind::Circular && seg.coreBurning)
                core = std::numbers::pi * (seg.coreDiameterM + 2.0 * x) * length;
            // The flow is taken at the aft end of the entry's last grain: the entries ahead, the
            // other count - 1 grains, then this grain's core and forward face. Its aft face is
            // left out, as that gas does not pass through the port.
            const double forward = seg.forwardEndBurning ? entry.caseAreaM2 - portArea : 0.0;
            const double flowing = upstream + (seg.count - 1) * oneGrain + core + forward;
            // Port mass flux over throat mass flux: the share of the total flow times throat area
            // over port area. With 80% of the flow in a port twice as large as the throat it is
            // 0.8 * 0.5 = 0.4. At 1 the port would choke. A zero burning area makes the ratio
            // non-finite, which the next test drops.
            const double ratio = (flowing / area) * (c.throatAreaM2 / portArea);
            if (std::isfinite(ratio))
                pointRatio = std::max(pointRatio, ratio);
            const double d0 = c.hydraulicDiametersM[k];
            if (c.erosiveScreen && d0 > 0.0 && r > 0.0 && std::isfinite(ratio)) {
                const double rho = c.densityKgM3;
                const double mu = c.propellant->gasViscosityPaS;
                // p / c* is the mass flux at the throat, so multiplying it by the ratio gives the
                // flux in the port.
                const double flux = p * ratio / c.cStarMS;
                const double reynolds = rho * r * d0 / mu;
                const double g = (flux / (rho * r)) * std::pow(reynolds / 1000.0, -0.125);
                // The subtracted constant is 35 to the power 0.8, so the ratio leaves 1 without a
                // jump at the threshold; change the two numbers together. For g = 50 the power is
                // about 22.87, which gives about 1.13.
                const double eta = g > 35.0 ? 1.0 + 0.023 * (std::pow(g, 0.8) - 17.189151347155786) : 1.0;
                // The ratio starts as NaN and any comparison with it is false, so the first
                // screened entry has to be let in by the index test.
                if (erosiveEntry < 0 || eta > erosiveRatio) {
                    erosiveEntry = static_cast<int>(k);
                    erosiveRatio = eta;
                    erosiveFlux = flux;
                }
            }
        }
        // Added after the entry's own check, and also for entries with no open port, since their
        // gas still flows through the ports that follow.
        upstream += seg.count * oneGrain;
    }
    // A maximum over the whole burn, not this point alone; the march reads it after each point and
    // stops once it reaches 1.
    c.maxPortToThroatRatio = std::max(c.maxPortToThroatRatio, pointRatio);

    appendHistoryRow(result.burn, c.timeS, p, vacuumThrustN(c, p), ambientThrustN(c, p), p * c.throatAreaM2 / c.cStarMS,
                     propellantLeftKg(grain, interval, x));
    SolidGrainBurn& gb = result.solid.grainBurn;
    appendCurveRow(gb.curve, x, area, kn, r, state.held ? -1 : state.rangeIndex,
                   pointRatio > 0.0 ? p * pointRatio / c.cStarMS : kNaN, erosiveRatio, 0);
    // The strict comparison keeps the earliest time at which the largest ratio occurs.
    if (erosiveEntry >= 0 && erosiveRatio > gb.erosiveBurning.ratioMax) {
        gb.erosiveBurning.ratioMax = erosiveRatio;
        gb.erosiveBurning.ratioMaxTimeS = c.timeS;
        gb.erosiveBurning.ratioMaxEntry = erosiveEntry;
        gb.erosiveBurning.massFluxAtMaxKgM2S = erosiveFlux;
    }
    c.lowestExitPressurePa = std::min(c.lowestExitPressurePa, p * c.exitPressureRatio);
}

// Adds an ignition (1) or tailoff (2) sample without the port screens, hence the NaN flux and
// erosive ratio. Ambient thrust is put at 0 below the attached-flow pressure, where its formula
// does not hold. In tailoff the web stays at its maximum, no propellant is left and the range
// repeats that of the row before.
void appendTransientPoint(SolidBurnContext& c, EngineSolveResult& result, const TransientSample& sample, int phase,
                          double area)
{
    const double p = sample.chamberPressurePa;
    const double ambient = p >= c.attachedFlowMinPressurePa ? ambientThrustN(c, p) : 0.0;
    const double mass = phase == 1 ? propellantLeftKg(*c.grain, -1, sample.webBurnedM) : 0.0;
    appendHistoryRow(result.burn, sample.timeS, p, vacuumThrustN(c, p), ambient, sample.nozzleMassFlowKgS, mass);
    SolidGrainBurnCurve& curve = result.solid.grainBurn.curve;
    const int previousRange = curve.burnRateRangeIndex.empty() ? -1 : curve.burnRateRangeIndex.back();
    const int range = phase == 1 ? rangeHoldingPressure(*c.propellant, p) : previousRange;
    appendCurveRow(curve, phase == 1 ? sample.webBurnedM : c.grain->maxWebM, area, area / c.throatAreaM2,
                   sample.burnRateMS, range, kNaN, kNaN, phase);
}

// The chamber filling ahead of the quasi-steady burn; trims the pieces it has burnt through.
void runIgnition(SolidBurnContext& c, EngineSolveResult& result, std::vector<BurnPiece>& pieces)
{
    const SolidGrainModel& grain = *c.grain;
    SolidBurnTransients& tr = result.solid.grainBurn.transients;
    tr.caseVolumeM3 = grain.caseVolumeM3;
    tr.freeVolumeInitialM3 = grainFreeVolumeM3(grain, 0.0);
    double lowest = std::numeric_limits<double>::infinity();
    for (const BurnRateRange& r : c.propellant->burnRateRanges)
        lowest = std::min(lowest, r.minPressurePa);
    // Ignition needs a pressure that a range covers and at which the throat is choked. With ranges
    // from 0.5 and 2 MPa and choking from 0.18 MPa it starts at 0.5 MPa.
    const double start = std::max(lowest, c.chokedMinPressurePa);
    tr.ignitionStartPressurePa = start;
    // Written as a negated comparison so that a NaN pressure also ends here. Each early return
    // leaves c and the pieces untouched, so the march then runs as if no ignition had been asked
    // for.
    if (!(c.initialPressurePa > start)) {
        tr.note = QStringLiteral("Ignition not computed: the starting pressure %1 is not below the steady pressure %2.")
                      .arg(mpaText(start), mpaText(c.initialPressurePa));
        return;
    }
    if (!(tr.freeVolumeInitialM3 > 0.0)) {
        tr.note = QStringLiteral("Ignition not computed: the grain leaves no free volume at web 0.");
        return;
    }
    IgnitionModel model;
    model.gamma = c.gamma;
    model.characteristicVelocityMS = c.cStarMS;
    model.throatAreaM2 = c.throatAreaM2;
    model.propellantDensityKgM3 = c.densityKgM3;
    model.startPressurePa = start;
    model.reachedTolerance = 1e-4;
    model.stallTolerance = 0.01;
    // The callbacks hold references to c and the grain, so the model must not outlive this call.
    model.burningAreaM2 = [&](double x) { return grainBurningAreaM2(grain, x); };
    model.freeVolumeM3 = [&](double x) { return grainFreeVolumeM3(grain, x); };
    model.propellantBurnRateMS = [&](double p) {
        const int j = rangeHoldingPressure(*c.propellant, p);
        return j < 0 ? kNaN : burnRateMS(c.propellant->burnRateRanges[j], p);
    };
    model.steadyPressurePa = [&](double x) {
        // Each query tracks a fresh copy of the initial state, so the answer depends on x alone
        // and c.state is left for the march. A held state sits at the upper pressure limit of its
        // range.
        RangeState state = c.initialState;
        const double kn = grainBurningAreaM2(grain, x) / c.throatAreaM2;
        if (trackRange(c.spans, state, kn) != RangeStepOutcome::InRange)
            return kNaN;
        const BurnRateRange& range = c.propellant->burnRateRanges[state.rangeIndex];
        return state.held ? range.maxPressurePa : steadyChamberPressurePa(range, kn, c.densityKgM3, c.cStarMS);
    };
    const IgnitionResult ignition = integrateIgnition(model);
    // Nothing has been added to c yet, so a refused ignition can be dropped whole. One that
    // reaches the first burnout web, less the tolerance, is refused too.
    QString reason;
    if (!ignition.reached)
        reason = ignition.message;
    else if (!grain.burnoutWebsM.empty() && ignition.webBurnedM >= grain.burnoutWebsM.front() - grain.webToleranceM)
        reason = QStringLiteral("the ignition burns past the first burnout");
    if (!reason.isEmpty()) {
        tr.note = QStringLiteral("Ignition not computed: ") + reason + QStringLiteral(".");
        return;
    }
    const std::vector<TransientSample>& samples = ignition.samples;
    if (samples.size() >= 2) {
        // The impulses are summed by the trapezoidal rule over all samples, ahead of the thinning
        // further down, so the row count of the curve does not affect them.
        auto ambient = [&](double p) { return p < c.attachedFlowMinPressurePa ? 0.0 : ambientThrustN(c, p); };
        for (size_t k = 1; k < samples.size(); ++k) {
            const double dt = samples[k].timeS - samples[k - 1].timeS;
            const double p0 = samples[k - 1].chamberPressurePa, p1 = samples[k].chamberPressurePa;
            c.impulseVacNS += 0.5 * dt * (vacuumThrustN(c, p0) + vacuumThrustN(c, p1));
            c.impulseAmbientNS += 0.5 * dt * (ambient(p0) + ambient(p1));
        }
        // Time to 90% of the initial steady pressure, interpolated between samples. For 5 MPa the
        // target is 4.5 MPa; samples of 4.4 MPa at 0.020 s and 4.6 MPa at 0.022 s give 0.021 s.
        // The clamp covers a first sample already above the target, which gives that sample's
        // time.
        const double target = 0.9 * c.initialPressurePa;
        for (size_t k = 1; k < samples.size(); ++k) {
            if (samples[k].chamberPressurePa >= target) {
                const TransientSample& a = samples[k - 1];
                const TransientSample& b = samples[k];
                const double f = (b.chamberPressurePa > a.chamberPressurePa)
                    ? (target - a.chamberPressurePa) / (b.chamberPressurePa - a.chamberPressurePa) : 1.0;
                tr.ignitionRise90S = a.timeS + std::clamp(f, 0.0, 1.0) * (b.timeS - a.timeS);
                break;
            }
        }
        // Thins the rows to fewer than 240: 1201 samples give a stride of 10 and 120 rows. The
        // final sample is left out, as the march starts at the web where the ignition ends.
        const size_t stride = std::max<size_t>(1, (samples.size() - 1) / 120);
        for (size_t k = 0; k + 1 < samples.size(); k += stride)
            appendTransientPoint(c, result, samples[k], 1, grainBurningAreaM2(grain, samples[k].webBurnedM));
    }
    // Assigned, not added: ignition comes first, and the march continues from these values.
    c.dischargedMassKg = ignition.nozzleMassKg;
    c.timeS = ignition.timeS;
    tr.ignitionComputed = true;
    tr.ignitionTimeS = ignition.timeS;
    tr.ignitionWebM = ignition.webBurnedM;
    // Pieces that ended during ignition go, and the first remaining one starts where ignition
    // stopped. One piece is kept whatever its end, so front() stays valid; the list must not come
    // in empty.
    while (pieces.size() > 1 && pieces.front().endWebM <= ignition.webBurnedM + grain.webToleranceM)
        pieces.erase(pieces.begin());
    pieces.front().startWebM = std::max(pieces.front().startWebM, ignition.webBurnedM);
}

// Empties the case volume through the throat after burnout. The start pressure is read from the
// last history row, so this has to run before the closing zero row is appended.
void runTailoff(SolidBurnContext& c, EngineSolveResult& result)
{
    const double pEnd = result.burn.curve.chamberPressurePa.back();
    // The blowdown stops where the throat unchokes or at 1% of the starting pressure, whichever is
    // higher: from 3 MPa with choking down to 0.18 MPa it stops at 0.18, not 0.03.
    const double pStop = std::max(c.chokedMinPressurePa, 0.01 * pEnd);
    const double volume = c.grain->caseVolumeM3;
    if (!(pEnd > pStop) || !(volume > 0.0))
        return;
    const BlowdownResult bd = blowdown(pEnd, volume, c.gamma, c.cStarMS, c.throatAreaM2, pStop, 80);
    const double k = blowdownRate(c.gamma, c.cStarMS, c.throatAreaM2, volume);
    const double integral = blowdownPressureIntegralPaS(pEnd, c.gamma, k, bd.durationS);
    // Ambient thrust counts only until the flow detaches, or until the blowdown ends if that is
    // sooner. The sum is ambientThrustN integrated over that time: the pressure term uses the
    // pressure integral, and the back-pressure term is constant.
    if (pEnd > c.attachedFlowMinPressurePa) {
        const double attached = std::min(blowdownTimeS(pEnd, c.gamma, k, std::max(c.attachedFlowMinPressurePa, pStop)),
                                         bd.durationS);
        c.impulseAmbientNS += c.nozzleEfficiency * c.throatAreaM2
            * (c.cfVacIdeal * blowdownPressureIntegralPaS(pEnd, c.gamma, k, attached)
               - attached * c.expansionRatio * c.ambientPressurePa);
    }
    // Blowdown times count from burnout, so they are shifted by c.timeS, which must not be
    // advanced until after this loop. Sample 0 is skipped because the curve already has a row at
    // burnout.
    for (size_t s = 1; s < bd.samples.size(); ++s) {
        TransientSample sample = bd.samples[s];
        sample.timeS += c.timeS;
        appendTransientPoint(c, result, sample, 2, 0.0);
    }
    c.timeS += bd.durationS;
    SolidBurnTransients& tr = result.solid.grainBurn.transients;
    tr.tailoffComputed = true;
    tr.tailoffTimeS = bd.durationS;
    tr.tailoffEndPressurePa = pStop;
    c.dischargedMassKg += bd.massExpelledKg;
    c.impulseVacNS += c.cfVacDelivered * c.throatAreaM2 * integral;
}

// Turns the running sums into totals and scans the finished curves for maxima, so it runs after
// the last row is appended. Time and burnt mass are divisors and must be above 0. After an early
// end, the unburnt mass must be set first.
void finishTotals(SolidBurnContext& c, EngineSolveResult& result)
{
    BurnHistory& burn = result.burn;
    SolidGrainBurn& gb = result.solid.grainBurn;
    const double t = c.timeS;
    burn.valid = true;
    burn.burnTimeS = t;
    burn.totalImpulseVacNS = c.impulseVacNS;
    burn.totalImpulseAmbientNS = c.impulseAmbientNS;
    burn.averageThrustVacN = c.impulseVacNS / t;
    burn.averageThrustAmbientN = c.impulseAmbientNS / t;
    const double burnt = c.grain->propellantMassKg - gb.unburntPropellantKg;
    burn.deliveredIspVacS = c.impulseVacNS / (burnt * kStandardGravity);
    burn.deliveredIspAmbientS = c.impulseAmbientNS / (burnt * kStandardGravity);
    burn.propellantMassKg = c.grain->propellantMassKg;
    // The motor class goes by the impulse at ambient pressure, or by the vacuum impulse when the
    // ambient pressure is 0.
    const double counted = c.ambientPressurePa > 0.0 ? c.impulseAmbientNS : c.impulseVacNS;
    burn.motorClass = motorClassLetter(counted);
    burn.motorDesignation = motorDesignation(counted, counted / t);
    // Mass balance as a fraction of the full load, from two separate routes: 9.99 kg through the
    // nozzle against 10 kg burnt of a 10 kg load gives -0.001.
    gb.propellantMassResidual = (c.dischargedMassKg - burnt) / c.grain->propellantMassKg;
    gb.maxPortToThroatMassFluxRatio = c.maxPortToThroatRatio;
    gb.knMax = 0.0;
    for (double kn : gb.curve.kn)
        gb.knMax = std::max(gb.knMax, kn);
    gb.maxPortMassFluxKgM2S = 0.0;
    for (double flux : gb.curve.portMassFluxKgM2S)
        if (std::isfinite(flux))
            gb.maxPortMassFluxKgM2S = std::max(gb.maxPortMassFluxKgM2S, flux);
    const std::vector<double>& pc = burn.curve.chamberPressurePa;
    // Strictly greater, so a flat peak is dated at its first row.
    size_t peak = 0;
    for (size_t k = 1; k < pc.size(); ++k)
        if (pc[k] > pc[peak])
            peak = k;
    if (!pc.empty()) {
        burn.peakChamberPressurePa = pc[peak];
        burn.peakChamberPressureTimeS = burn.curve.timeS[peak];
    }
}

} // namespace

// Proportional to pressure, which is why the tailoff can take its vacuum impulse straight from the
// pressure integral.
double vacuumThrustN(const SolidBurnContext& c, double p)
{
    return c.cfVacDelivered * p * c.throatAreaM2;
}

// Divides by p, so p must not be 0; the ignition and tailoff code uses 0 thrust below the
// attached-flow pressure instead of calling this. With a throat of 0.001 m², efficiency 1, ideal
// coefficient 1.6, expansion ratio 8 and 0.1 MPa ambient, 5 MPa gives 5000 * (1.6 - 0.16) = 7200
// N.
double ambientThrustN(const SolidBurnContext& c, double p)
{
    return c.throatAreaM2 * p * c.nozzleEfficiency * (c.cfVacIdeal - c.expansionRatio * c.ambientPressurePa / p);
}

// Three-point Gauss-Legendre rule for the time integral of dx / r; the impulses and mass reuse the
// same time weights. For a step from 0 to 2 mm the nodes are about 0.225, 1 and 1.775 mm. The ends
// are not evaluated, so an area that reaches zero exactly at b does not divide by zero.
WebStepSums gaussLegendreWebStep(const SolidBurnContext& c, int interval, const RangeState& state, double a, double b)
{
    static const double kOffset = std::sqrt(3.0 / 5.0);
    const double h = 0.5 * (b - a), m = 0.5 * (a + b);
    const double nodes[3] = {m - kOffset * h, m, m + kOffset * h};
    const double weights[3] = {5.0 / 9.0 * h, 8.0 / 9.0 * h, 5.0 / 9.0 * h};
    WebStepSums sums;
    for (int q = 0; q < 3; ++q) {
        const SteadyState s = steadyAt(c, state, knAt(c, interval, nodes[q]));
        const double dt = weights[q] / s.burnRateMS;
        sums.timeS += dt;
        sums.impulseVacNS += dt * vacuumThrustN(c, s.pressurePa);
        sums.impulseAmbientNS += dt * ambientThrustN(c, s.pressurePa);
        sums.nozzleMassKg += dt * s.pressurePa * c.throatAreaM2 / c.cStarMS;
    }
    return sums;
}

// Adaptive integration from a to b: one rule over the step is compared with two over its halves,
// and the step is split until they agree. The left half recurses and the right half continues in
// the loop, so the recursion is at most 30 deep. On false, sums may hold part of the step and must
// be discarded.
bool integrateWebStep(const SolidBurnContext& c, int interval, const RangeState& state, int depth, int& budget,
                      WebStepSums& sums, double a, double b)
{
    for (;;) {
        const int halvings = std::max(0, 30 - depth);
        const double g = 0.5 * (a + b);
        const WebStepSums whole = gaussLegendreWebStep(c, interval, state, a, b);
        const WebStepSums left = gaussLegendreWebStep(c, interval, state, a, g);
        const WebStepSums right = gaussLegendreWebStep(c, interval, state, g, b);
        // The budget is shared by all the halves of one step, and each pass costs three rules.
        // Starting from 4000, 1333 passes can succeed; the next finds 1 left and fails even if it
        // would have converged.
        const int before = budget;
        budget -= 3;
        const double halves = left.timeS + right.timeS;
        if (!std::isfinite(halves) || before < 4)
            return false;
        // Convergence is judged on time alone, and the finer pair of halves is what gets added.
        if (std::fabs(whole.timeS - halves) <= 1e-11 * std::fabs(halves)) {
            for (const WebStepSums* part : {&left, &right}) {
                sums.timeS += part->timeS;
                sums.impulseVacNS += part->impulseVacNS;
                sums.impulseAmbientNS += part->impulseAmbientNS;
                sums.nozzleMassKg += part->nozzleMassKg;
            }
            return true;
        }
        if (halvings == 0)
            return false;
        if (!integrateWebStep(c, interval, state, depth + 1, budget, sums, a, g))
            return false;
        // Continues with the right half at the depth the left half had, so both get the same
        // number of further halvings.
        a = g;
        ++depth;
    }
}

// The pieces must be in burning order and are taken by value, because ignition trims them. A true
// return can still mean a burn cut short: c.endedEarly and c.curveEnd then say so.
bool runSolidBurnMarch(SolidBurnContext& c, std::vector<BurnPiece> pieces, EngineSolveResult& result)
{
    const SolidGrainModel& grain = *c.grain;
    SolidGrainBurn& gb = result.solid.grainBurn;
    // State, ranges used and lowest exit pressure are reset here, but the time and impulse sums
    // are not; they must come in at their starting values.
    c.state = c.initialState;
    c.rangesUsed.assign(c.propellant->burnRateRanges.size(), false);
    c.lowestExitPressurePa = std::numeric_limits<double>::infinity();
    if (c.ignitionAndTailoff)
        runIgnition(c, result, pieces);
    // The erosive screen needs a Reynolds number, and so a gas viscosity.
    c.erosiveScreen = c.propellant->gasViscosityPaS > 0.0;
    gb.erosiveBurning.screened = c.erosiveScreen;
    if (!c.erosiveScreen)
        gb.erosiveBurning.note = QStringLiteral("Not screened: the propellant entry gives no gas viscosity.");

    bool reachedEnd = false;
    for (size_t pieceIndex = 0; pieceIndex < pieces.size(); ++pieceIndex) {
        const BurnPiece& piece = pieces[pieceIndex];
        const double a = piece.startWebM, b = piece.endWebM;
        const int i = piece.interval;
        // The range is chosen once, from Kn at mid-web, and used for the whole piece, so a piece
        // must not run across a change of range. The middle also keeps clear of the limits at its
        // ends.
        const double knMid = knAt(c, i, 0.5 * (a + b));
        const RangeStepOutcome outcome = trackRange(c.spans, c.state, knMid);
        const QString location = QStringLiteral("web %1 mm, t = %2 s")
                                     .arg(compactNumberText(a * 1000.0), compactNumberText(c.timeS));
        QString endReason, endCode;
        if (outcome == RangeStepOutcome::Unstable) {
            abortSolidBurn(result, QStringLiteral("unstable_steady_state"),
                           QStringLiteral("SOLVE ABORTED — UNSTABLE STEADY STATE: from %1 the burn reaches "
                                          "burnRateRanges[%2], whose exponent n = %3 is >= 1, so any pressure "
                                          "disturbance grows. No stable operating point exists there.")
                               .arg(location).arg(c.state.rangeIndex)
                               .arg(plain(c.propellant->burnRateRanges[c.state.rangeIndex].exponent)));
            return false;
        }
        if (outcome == RangeStepOutcome::RisesAbove) {
            const int j = c.state.rangeIndex;
            abortSolidBurn(result, QStringLiteral("no_steady_state_in_ranges"),
                           QStringLiteral("SOLVE ABORTED — CHAMBER PRESSURE RISES ABOVE THE BURN-RATE RANGES: from %1 "
                                          "the burning area gives Kn = %2, above %3, the highest Kn with a steady "
                                          "state in burnRateRanges[%4] (up to %5), and no range continues from that "
                                          "pressure. The burn-rate law is never extrapolated, so the peak pressure of "
                                          "this grain is not known. Lower Kn (a larger throat or less burning area), "
                                          "or use burn-rate data that covers the pressure.")
                               .arg(location, plain(knMid), plain(c.spans[j].knHigh)).arg(j)
                               .arg(compactNumberText(c.propellant->burnRateRanges[j].maxPressurePa / 1e6)
                                    + QStringLiteral(" MPa")));
            return false;
        }
        // Falling out of the ranges or losing attached flow is not yet a failure: the reason is
        // kept, and the rows gathered so far decide below between an early end and an abort.
        if (outcome == RangeStepOutcome::FallsBelow) {
            endReason = QStringLiteral("chamber pressure falls below %1, the lowest pressure the burn-rate ranges cover")
                            .arg(mpaText(c.propellant->burnRateRanges[c.state.rangeIndex].minPressurePa));
            endCode = QStringLiteral("no_steady_state_in_ranges");
        } else {
            const SteadyState mid = steadyAt(c, c.state, knMid);
            if (!positiveFinite(mid.pressurePa) || !positiveFinite(mid.burnRateMS)) {
                abortSolidBurn(result, QStringLiteral("no_steady_state_in_ranges"),
                               QStringLiteral("SOLVE ABORTED — NO STEADY STATE: from %1 (Kn = %2) the burn-rate law "
                                              "gives no finite pressure and burn rate above 0.")
                                   .arg(location, plain(knMid)));
                return false;
            }
            if (mid.pressurePa < c.attachedFlowMinPressurePa) {
                endReason = QStringLiteral("chamber pressure falls below %1, the lowest at which nozzle flow stays "
                                           "attached at ambient %2 (below it a shock stands inside the nozzle)")
                                .arg(mpaText(c.attachedFlowMinPressurePa), kpaText(c.ambientPressurePa));
                endCode = QStringLiteral("shock_in_nozzle");
            }
        }
        if (!endReason.isEmpty()) {
            // With more than one row there is a curve worth keeping: the propellant left at this
            // web is booked as unburnt and the totals cover the burn so far. The tailoff and the
            // closing zero row are skipped.
            if (result.burn.curve.timeS.size() > 1) {
                gb.webM = a;
                gb.unburntPropellantKg = propellantLeftKg(grain, i, a);
                c.curveEnd = QStringLiteral("at %1 the %2").arg(location, endReason);
                c.endedEarly = true;
                gb.knFinal = gb.curve.kn.back();
                finishTotals(c, result);
                return true;
            }
            abortSolidBurn(result, endCode,
                           QStringLiteral("SOLVE ABORTED — NO BURN CURVE: at %1 the %2, so no part of the burn can be "
                                          "computed.").arg(location, endReason));
            return false;
        }
        if (c.state.held)
            c.heldRangeIndex = c.state.rangeIndex;
        else
            c.rangesUsed[c.state.rangeIndex] = true;

        const double knStart = knAt(c, i, a);
        const SteadyState atStart = steadyAt(c, c.state, knStart);
        const double areaStart = grain.intervals[i].at(a);
        auto differs = [](double u, double v) {
            return std::fabs(u - v) > 1e-9 * std::max(std::fabs(u), std::fabs(v));
        };
        // A piece normally starts where the last row ended, and repeating that point would add
        // nothing. A row is added for the first point, or when area or pressure jumps, which shows
        // as two rows at the same time. The empty test must come first, since back() needs a row.
        if (gb.curve.webM.empty() || differs(areaStart, gb.curve.burningAreaM2.back())
            || differs(atStart.pressurePa, result.burn.curve.chamberPressurePa.back()))
            appendBurnPoint(c, result, i, c.state, a);

        // About 400 steps over the full web, shared out by length and rounded up: a 5.03 mm piece
        // of a 40 mm web takes 51.
        const int steps = std::max(1, static_cast<int>(std::ceil((b - a) * 400.0 / grain.maxWebM)));
        for (int j = 1; j <= steps && c.maxPortToThroatRatio < 1.0; ++j) {
            const double from = a + (b - a) * (j - 1) / steps;
            // The last step ends on b itself, so rounding leaves no gap before the next piece.
            const double to = (j == steps) ? b : a + (b - a) * j / steps;
            WebStepSums sums;
            int budget = 4000;
            if (!integrateWebStep(c, i, c.state, 0, budget, sums, from, to)) {
                abortSolidBurn(result, QStringLiteral("burn_integration_not_converged"),
                               QStringLiteral("SOLVE ABORTED — BURN TIME NOT CONVERGED: between web %1 mm and %2 mm "
                                              "the time integral ∫dx/r does not settle to a relative %3 within %4 "
                                              "halvings of the step. This is what happens when the burning area falls "
                                              "to zero at burnout while the burn-rate law is used down to zero "
                                              "pressure: the quasi-steady burn time is then unbounded or poorly "
                                              "defined. Give the lowest burn-rate range a sourced minimum pressure "
                                              "above 0.")
                                   .arg(plain(from * 1000.0), plain(to * 1000.0), plain(1e-11)).arg(30));
                return false;
            }
            // Has to come before appendBurnPoint, which stamps its row with c.timeS.
            c.timeS += sums.timeS;
            appendBurnPoint(c, result, i, c.state, to);
            c.impulseAmbientNS += sums.impulseAmbientNS;
            c.impulseVacNS += sums.impulseVacNS;
            c.dischargedMassKg += sums.nozzleMassKg;
            // Judged by the pressure at the end of the step and counted for the whole of it.
            if (result.burn.curve.chamberPressurePa.back() * c.exitPressureRatio < c.ambientPressurePa)
                c.overExpandedTimeS += sums.timeS;
        }
        // Also catches a port already choked at the piece's start point, in which case the step
        // loop did not run at all.
        if (c.maxPortToThroatRatio >= 1.0) {
            const double web = gb.curve.webM.empty() ? a : gb.curve.webM.back();
            abortSolidBurn(result, QStringLiteral("port_choked"),
                           QStringLiteral("SOLVE ABORTED — GRAIN PORT CHOKED: at web %1 mm the mass flux through a "
                                          "grain port reaches the throat's (ratio %2). The flow would choke in the "
                                          "port, not the throat, and the uniform-chamber-pressure model does not "
                                          "apply. Enlarge the port or the throat-side flow area, or shorten the grain "
                                          "forward of it.")
                               .arg(plain(web * 1000.0), plain(c.maxPortToThroatRatio)));
            return false;
        }
        const bool last = pieceIndex + 1 == pieces.size();
        // A burnout falls at the end of the last piece, or where the interval changes at a node
        // marked as one. Pieces that split the same interval do not count.
        if (last || (pieces[pieceIndex + 1].interval != i && grain.nodeIsBurnout[i]))
            gb.burnoutTimesS.push_back(c.timeS);
        reachedEnd = last;
    }
    // Taken before the tailoff and closing rows, whose Kn is 0.
    gb.knFinal = gb.curve.kn.empty() ? 0.0 : gb.curve.kn.back();
    if (c.ignitionAndTailoff && reachedEnd)
        runTailoff(c, result);
    gb.webM = grain.maxWebM;
    const bool tailoff = gb.transients.tailoffComputed;
    const int lastRange = gb.curve.burnRateRangeIndex.empty() ? -1 : gb.curve.burnRateRangeIndex.back();
    // Closes both curves with a row of zero pressure, thrust and flow at the final time; the range
    // index is carried over from the row before.
    appendHistoryRow(result.burn, c.timeS, 0.0, 0.0, 0.0, 0.0, 0.0);
    appendCurveRow(gb.curve, grain.maxWebM, 0.0, 0.0, 0.0, lastRange, kNaN, kNaN, tailoff ? 2 : 0);
    finishTotals(c, result);
    return true;
}

} // namespace thlm
