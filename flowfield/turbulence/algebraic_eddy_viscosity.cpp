/*
 * Turns velocity gradients, wall distance and laminar viscosity into a mixing-length eddy
 * viscosity for each cell. Both public functions call evaluateCell on independent cells inside
 * parallelForCells; they differ in what they do with its result. The coupling variant writes only
 * the capped viscosity and counts the cells it set to zero, while the display variant also fills
 * the ratio and effective viscosity and reports the peak ratio. The input vectors must stay alive
 * and unchanged until the call returns.
 */
#include "flowfield/turbulence/algebraic_eddy_viscosity.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace thlm {

namespace {

struct CellEvaluation {
    bool evaluated = false;
    double mu = 0.0;
    double mut = 0.0;  // ρ·ℓ²·S, unclamped
};

// Sets mu before the validity test, so a caller can still read the laminar viscosity when
// evaluated is false.
CellEvaluation evaluateCell(const AlgebraicEddyInputs& in, int c)
{
    CellEvaluation out;
    const EulerPrimitiveState& w = (*in.W)[static_cast<std::size_t>(c)];
    out.mu = in.transport->viscosity(eulerCellTemperature(w, in.gasConstant));
    const std::size_t distances = in.wallDistances ? in.wallDistances->size() : 0;
    // The negated comparisons also reject NaN, which a plain <= 0 test would let through. A
    // missing or short wall-distance array counts as unevaluated rather than being read out of
    // range.
    if (!(out.mu > 0.0) || !(w.rho > 0.0) || static_cast<std::size_t>(c) >= distances)
        return out;
    out.evaluated = true;
    double ell = kAlgebraicVonKarman * std::max((*in.wallDistances)[static_cast<std::size_t>(c)], 0.0);
    if (in.mixingLengthCap > 0.0 && in.mixingLengthCap < ell)
        ell = in.mixingLengthCap;
    const Vec2& gx = (*in.gradUx)[static_cast<std::size_t>(c)];
    const Vec2& gr = (*in.gradUr)[static_cast<std::size_t>(c)];
    const double r = (*in.cellRadius)[static_cast<std::size_t>(c)];
    // On the axis ur / r is 0/0; since ur goes to zero linearly there, its limit is the radial
    // gradient of ur, which is used instead.
    const double hoop = r > 1e-9 ? w.ur / r : gr.r;
    const double shear = 0.5 * (gx.r + gr.x);
    // In pure shear with gx.r = 100 and all else 0, shear is 50 and s2 is 4 · 2500 = 10000, so the
    // strain rate comes out as 100, the gradient itself.
    const double s2 = 2.0 * (gx.x * gx.x + gr.r * gr.r + hoop * hoop) + 4.0 * shear * shear;
    out.mut = w.rho * ell * ell * std::sqrt(std::max(s2, 0.0));
    return out;
}

// False for negative values, infinities and NaN, because NaN fails both comparisons.
bool zeroOrPositiveFinite(double v)
{
    return v == 0.0 || (v > 0.0 && std::isfinite(v));
}

}  // namespace

std::int64_t algebraicEddyViscosity(const AlgebraicEddyInputs& in, std::vector<double>& mut, EulerFanOut& fan)
{
    const int n = static_cast<int>(in.W->size());
    mut.assign(static_cast<std::size_t>(n), 0.0);
    // One atomic total rather than a per-chunk array: this runs every iteration and an integer sum
    // does not depend on the order the chunks add in.
    std::atomic<std::int64_t> total{0};
    fan.parallelForCells(n, [&](int, int first, int last) {
        std::int64_t fallbacks = 0;
        for (int c = first; c < last; ++c) {
            const CellEvaluation e = evaluateCell(in, c);
            // NaN from the gradients or the wall distance passes through evaluateCell into mut and
            // is caught here; the cell keeps the 0 from assign.
            if (!e.evaluated || !zeroOrPositiveFinite(e.mut)) {
                ++fallbacks;
                continue;
            }
            mut[static_cast<std::size_t>(c)] = std::min(e.mut, kAlgebraicViscosityRatioCap * e.mu);
        }
        // Added once per chunk, so the threads do not contend for the atomic in the cell loop.
        total.fetch_add(fallbacks, std::memory_order_relaxed);
    });
    return total.load(std::memory_order_relaxed);
}

AlgebraicEddyField algebraicEddyViscosityField(const AlgebraicEddyInputs& in, EulerFanOut& fan)
{
    const int n = static_cast<int>(in.W->size());
    AlgebraicEddyField f;
    f.eddyViscosity.assign(static_cast<std::size_t>(n), 0.0);
    f.viscosityRatio.assign(static_cast<std::size_t>(n), 0.0);
    f.effectiveViscosity.assign(static_cast<std::size_t>(n), 0.0);
    const std::size_t chunks = static_cast<std::size_t>(std::max(fan.threads(), 1));
    std::vector<double> maxima(chunks, 0.0);
    // Chars rather than vector<bool>, whose packed bits would make writes from neighbouring chunks
    // a data race. The chunk index k must stay below this size.
    std::vector<char> cappedChunks(chunks, 0);
    fan.parallelForCells(n, [&](int k, int first, int last) {
        for (int c = first; c < last; ++c) {
            const CellEvaluation e = evaluateCell(in, c);
            const std::size_t i = static_cast<std::size_t>(c);
            if (!e.evaluated) {
                f.effectiveViscosity[i] = e.mu;
                continue;
            }
            double mut = zeroOrPositiveFinite(e.mut) ? e.mut : 0.0;
            double ratio = mut / e.mu;
            if (!zeroOrPositiveFinite(ratio)) {
                ratio = 0.0;
            } else if (ratio > kAlgebraicViscosityRatioCap) {
                ratio = kAlgebraicViscosityRatioCap;
                // Lowers the viscosity together with the ratio so the stored fields agree: mu =
                // 2e-5 limits mut to 2.
                mut = kAlgebraicViscosityRatioCap * e.mu;
                cappedChunks[static_cast<std::size_t>(k)] = 1;
            }
            f.eddyViscosity[i] = mut;
            f.viscosityRatio[i] = ratio;
            f.effectiveViscosity[i] = e.mu + mut;
            maxima[static_cast<std::size_t>(k)] = std::max(maxima[static_cast<std::size_t>(k)], ratio);
        }
    });
    for (std::size_t k = 0; k < chunks; ++k) {
        f.maxRatio = std::max(f.maxRatio, maxima[k]);
        f.capped = f.capped || cappedChunks[k] != 0;
    }
    return f;
}

}  // namespace thlm
