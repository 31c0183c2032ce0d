/*
 * Turns a propellant's pressure ranges into spans of Kn, the ratio of burning area to throat area,
 * and follows which range's burn-rate law is in force as Kn changes. rangeSpans converts the
 * pressure bounds once. rangeCandidatesAtKn and initialRangeState then choose the starting state,
 * trackRange moves it as Kn changes, and steadyStateAtKn reads pressure and burn rate from it. The
 * state depends on the path taken, so trackRange has to be given the state left by the previous
 * step. burnPieces cuts the web where Kn turns around or reaches a limit, using the same spans.
 */
#include "motors/solid/solid_range_model.h"

#include "motors/solid/burn_rate_law.h"
#include "motors/solid/motor_texts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

// The Kn at which range j is in steady state at pressure p.
double knAtPressure(const BurnRateRange& range, double densityKgM3, double cStarMS, double pressurePa)
{
    // Steady state balances the gas generated against the throat flow: p = Kn · density · c* ·
    // rate, with rate = coefficient · (p / pressureUnit)^n in the basis units. Solved for Kn, the
    // pressure is left with the power 1 − n. With n = 0.5, four times the pressure needs twice the
    // Kn; with n = 1 the pressure drops out and each pressure gives the same Kn.
    double rateUnit, pressureUnit;
    burnRateBasisUnits(range.coefficientBasis, rateUnit, pressureUnit);
    return pressureUnit * std::pow(pressurePa / pressureUnit, 1.0 - range.exponent)
        / (cStarMS * densityKgM3 * range.coefficient * rateUnit);
}

QString mpaCompact(double pressurePa)
{
    return compactNumberText(pressurePa / 1e6) + QStringLiteral(" MPa");
}

} // namespace

std::vector<BurnRateRangeSpan> rangeSpans(const SolidPropellant& propellant, double densityKgM3, double cStarMS)
{
    const QList<BurnRateRange>& ranges = propellant.burnRateRanges;
    std::vector<BurnRateRangeSpan> spans;
    for (qsizetype j = 0; j < ranges.size(); ++j) {
        const BurnRateRange& r = ranges[j];
        const double low = knAtPressure(r, densityKgM3, cStarMS, r.minPressurePa);
        const double high = knAtPressure(r, densityKgM3, cStarMS, r.maxPressurePa);
        BurnRateRangeSpan span;
        // Above an exponent of 1, Kn falls as pressure rises, so the minimum pressure gives the
        // larger Kn and the two ends have to be ordered.
        span.knLow = std::min(low, high);
        span.knHigh = std::max(low, high);
        span.stable = r.exponent < 1.0;
        // The exact comparison is deliberate: a gap or an overlap between the pressure bounds
        // leaves no single shared pressure to hold at.
        span.continuesToNext = j + 1 < ranges.size() && ranges[j + 1].minPressurePa == r.maxPressurePa;
        spans.push_back(span);
    }
    return spans;
}

SteadyState steadyStateAtKn(const SolidPropellant& propellant, double densityKgM3, double cStarMS,
                            const RangeState& state, double kn)
{
    const BurnRateRange& range = propellant.burnRateRanges[state.rangeIndex];
    SteadyState s;
    // On a held bound the pressure is fixed, so the burn rate comes from the mass balance and not
    // from a law. It lies between the rates the two neighbouring laws give at that pressure, and
    // falls as Kn rises.
    if (state.held) {
        s.pressurePa = range.maxPressurePa;
        s.burnRateMS = s.pressurePa / (kn * densityKgM3 * cStarMS);
        return s;
    }
    s.pressurePa = steadyChamberPressurePa(range, kn, densityKgM3, cStarMS);
    s.burnRateMS = burnRateMS(range, s.pressurePa);
    return s;
}

namespace {

bool pressureInRange(const QList<BurnRateRange>& ranges, qsizetype j, double p)
{
    const BurnRateRange& r = ranges[j];
    if (!std::isfinite(p) || !(p >= r.minPressurePa))
        return false;
    if (p < r.maxPressurePa)
        return true;
    // The maximum belongs to this range only if it is the last one or the next starts higher. This
    // keeps a shared bound from counting in two ranges and looking like two steady states.
    const bool topOwnsBound = j + 1 == ranges.size() || ranges[j + 1].minPressurePa > r.maxPressurePa;
    return p == r.maxPressurePa && topOwnsBound;
}

} // namespace

int rangeHoldingPressure(const SolidPropellant& propellant, double pressurePa)
{
    // Where ranges overlap, the first one in list order wins.
    for (qsizetype j = 0; j < propellant.burnRateRanges.size(); ++j)
        if (pressureInRange(propellant.burnRateRanges, j, pressurePa))
            return static_cast<int>(j);
    return -1;
}

// Evaluates each law at this Kn, even where the pressure falls outside the law's own bounds, so
// that a refusal can show what was tried. Candidates stay in range order, one per range, because
// initialRangeState indexes them by range index. Earlier contents of inRange are discarded.
std::vector<SolidRangeCandidate> rangeCandidatesAtKn(const SolidPropellant& propellant, double densityKgM3,
                                                     double cStarMS, double kn, std::vector<int>& inRange)
{
    inRange.clear();
    std::vector<SolidRangeCandidate> candidates;
    const QList<BurnRateRange>& ranges = propellant.burnRateRanges;
    for (qsizetype j = 0; j < ranges.size(); ++j) {
        SolidRangeCandidate c;
        c.rangeIndex = static_cast<int>(j);
        c.lawPressurePa = steadyChamberPressurePa(ranges[j], kn, densityKgM3, cStarMS);
        c.stable = ranges[j].exponent < 1.0;
        c.inRange = pressureInRange(ranges, j, c.lawPressurePa);
        if (c.inRange)
            inRange.push_back(c.rangeIndex);
        candidates.push_back(c);
    }
    return candidates;
}

QString rangeCandidatesText(const SolidPropellant& propellant, const std::vector<SolidRangeCandidate>& candidates)
{
    QStringList items;
    for (const SolidRangeCandidate& c : candidates) {
        const BurnRateRange& r = propellant.burnRateRanges[c.rangeIndex];
        QString law;
        if (std::isfinite(c.lawPressurePa))
            law = mpaCompact(c.lawPressurePa);
        else if (r.exponent == 1.0)
            law = QStringLiteral("no steady pressure (n = 1)");
        else
            law = QStringLiteral("no finite pressure above 0 (the power overflows or underflows)");
        items << QStringLiteral("burnRateRanges[%1] %2 to %3: law gives %4")
                     .arg(c.rangeIndex).arg(mpaCompact(r.minPressurePa), mpaCompact(r.maxPressurePa), law);
    }
    return items.join(QStringLiteral("; "));
}

// Picks the state at the initial Kn from the lists made by rangeCandidatesAtKn for that same Kn.
// One range in steady state is taken, though Unstable is returned if its exponent is 1 or more.
// Several are refused, since nothing here tells which one the motor would settle in. On
// MultipleSteadyStates and NoSteadyState the caller's state is left untouched.
InitialRangeOutcome initialRangeState(const std::vector<BurnRateRangeSpan>& spans, double kn0,
                                      const std::vector<SolidRangeCandidate>& candidates,
                                      const std::vector<int>& inRange, RangeState& state)
{
    if (inRange.size() == 1) {
        state = {inRange.front(), false};
        return candidates[inRange.front()].stable ? InitialRangeOutcome::Found : InitialRangeOutcome::Unstable;
    }
    if (inRange.size() > 1)
        return InitialRangeOutcome::MultipleSteadyStates;
    // With no law in range, Kn may lie between the spans of two adjoining stable ranges, and the
    // pressure then sits on their shared bound. For spans 100–200 and 250–400, a Kn of 220 holds
    // at the first range's maximum.
    int held = -1;
    for (size_t j = 0; j + 1 < spans.size(); ++j)
        if (spans[j].continuesToNext && spans[j].stable && spans[j + 1].stable && kn0 > spans[j].knHigh
            && kn0 < spans[j + 1].knLow)
            held = static_cast<int>(j);
    if (held < 0)
        return InitialRangeOutcome::NoSteadyState;
    state = {held, true};
    return InitialRangeOutcome::Held;
}

// Moves the state one step at a time until it agrees with Kn. For spans 100–200 and 250–400,
// starting in range 0, Kn 220 gives held, 260 gives range 1, back to 230 gives range 0 held, and
// 190 releases it. If the spans overlap instead, say 100–200 and 180–400, Kn 190 stays in
// whichever range was already in force. On RisesAbove or FallsBelow the state keeps the last range
// reached.
RangeStepOutcome trackRange(const std::vector<BurnRateRangeSpan>& spans, RangeState& state, double kn)
{
    const int m = static_cast<int>(spans.size());
    // Each range can be free or held, which makes 2m states; the pass limit guarantees that the
    // loop ends.
    for (int pass = 0; pass < 2 * m + 2; ++pass) {
        const int i = state.rangeIndex;
        const BurnRateRangeSpan& span = spans[i];
        if (state.held) {
            if (i + 1 < m && kn >= spans[i + 1].knLow) {
                state = {i + 1, false};
                continue;
            }
            if (kn <= span.knHigh) {
                state.held = false;
                continue;
            }
            return RangeStepOutcome::InRange;
        }
        if (kn > span.knHigh) {
            if (i == m - 1 || !span.continuesToNext)
                return RangeStepOutcome::RisesAbove;
            if (kn >= spans[i + 1].knLow)
                state = {i + 1, false};
            else
                state.held = true;
            continue;
        }
        if (kn < span.knLow) {
            if (i == 0 || !spans[i - 1].continuesToNext)
                return RangeStepOutcome::FallsBelow;
            // Falling out of the bottom of a range can land in the gap below it, so the lower
            // range is entered held when Kn is still above its span.
            state = {i - 1, kn > spans[i - 1].knHigh};
            continue;
        }
        return span.stable ? RangeStepOutcome::InRange : RangeStepOutcome::Unstable;
    }
    return RangeStepOutcome::InRange;
}

// Splits each web interval at the peak or trough of its burning area and where Kn reaches a span
// end or the attached-flow limit. Apart from cuts dropped for lying within the tolerance, Kn
// therefore runs one way inside a piece and meets those values only at its ends. The pieces of an
// interval join without gaps.
std::vector<BurnPiece> burnPieces(const SolidGrainModel& model, const std::vector<BurnRateRangeSpan>& spans,
                                  const SolidPropellant& propellant, double densityKgM3, double cStarMS,
                                  double throatAreaM2, double attachedFlowMinPressurePa)
{
    std::vector<double> special;
    for (const BurnRateRangeSpan& span : spans)
        for (double k : {span.knLow, span.knHigh})
            if (std::isfinite(k) && k > 0.0)
                special.push_back(k);
    if (attachedFlowMinPressurePa > 0.0) {
        for (qsizetype j = 0; j < propellant.burnRateRanges.size(); ++j) {
            const BurnRateRange& r = propellant.burnRateRanges[j];
            if (r.exponent < 1.0 && attachedFlowMinPressurePa >= r.minPressurePa
                && attachedFlowMinPressurePa <= r.maxPressurePa)
                special.push_back(knAtPressure(r, densityKgM3, cStarMS, attachedFlowMinPressurePa));
        }
    }
    std::vector<BurnPiece> pieces;
    const double tolerance = model.webToleranceM;
    for (size_t i = 0; i < model.nodesM.size(); ++i) {
        // Each node is the end of its interval, and the first interval starts at zero web. The
        // polynomials take the total web burned, not the distance from a, so their roots compare
        // directly with a and b.
        const double a = (i == 0) ? 0.0 : model.nodesM[i - 1];
        const double b = model.nodesM[i];
        const BurningAreaPolynomial& p = model.intervals[i];
        std::vector<double> cuts;
        auto consider = [&](double x) {
            if (std::isfinite(x) && x > a + tolerance && x < b - tolerance)
                cuts.push_back(x);
        };
        if (p.c2 != 0.0)
            consider(-p.c1 / (2.0 * p.c2));
        for (double K : special) {
            const double c0 = p.c0 - K * throatAreaM2;
            if (p.c2 != 0.0) {
                const double discriminant = p.c1 * p.c1 - 4.0 * p.c2 * c0;
                if (discriminant < 0.0)
                    continue;
                // Giving the root the sign of c1 avoids subtracting nearly equal numbers; the
                // second root follows from the product c0 / c2. For x² − 3x + 2, q is 2 and the
                // roots are 2 / 1 = 2 and 2 / 2 = 1. When q is 0 both roots are 0, and the
                // division is skipped.
                const double q = -(p.c1 + (p.c1 >= 0.0 ? 1.0 : -1.0) * std::sqrt(discriminant)) / 2.0;
                consider(q / p.c2);
                if (q != 0.0)
                    consider(c0 / q);
            } else if (p.c1 != 0.0) {
                consider(-c0 / p.c1);
            }
        }
        std::sort(cuts.begin(), cuts.end());
        double start = a;
        for (double x : cuts) {
            // Cuts closer together than the tolerance are merged into the first, so no sliver
            // pieces arise.
            if (x - start > tolerance) {
                pieces.push_back({start, x, static_cast<int>(i)});
                start = x;
            }
        }
        pieces.push_back({start, b, static_cast<int>(i)});
    }
    return pieces;
}

} // namespace thlm
