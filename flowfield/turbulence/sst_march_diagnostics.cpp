/*
 * Turns the records and fields left by a finished k-omega SST march into the numbers, status texts
 * and warnings of the solver result. Both entry points work through the shared solve context and
 * return at once unless SST was the model marched. writeSstConvergence has to run first: it sets
 * the final residuals that writeSstEddyViscosityFields quotes in its own text, and a peak
 * viscosity ratio that the second function may only raise. The clamp report takes one of three
 * routes: device totals, a GPU march without totals, or the last CPU step.
 */
#include "flowfield/turbulence/sst_march_diagnostics.h"

#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_solve_context.h"
#include "flowfield/mesh/flowfield_numbers.h"
#include "flowfield/turbulence/turbulence_diagnostics.h"
#include "flowfield/turbulence/turbulence_sst.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {

namespace {

// Both the active flag and the recorded model must agree. rec.model is tested before it is read
// through, so a context without a recorded model gives false.
bool sstMarched(const EulerSolveContext& ctx)
{
    const MarchTurbulenceRecords& rec = ctx.turbulenceRecords;
    return ctx.sstActive && rec.model && rec.model->model == FlowfieldTurbulenceModel::KOmegaSst;
}

// The zero defaults are what an empty field reports.
struct Stats {
    double min = 0.0, max = 0.0, mean = 0.0;
};

// An empty vector returns before the infinite seeds are set and before the division by its size.
// The mean is a plain average over cells, not weighted by volume: 1, 2 and 6 give min 1, max 6 and
// mean 3. A NaN entry fails both comparisons and so shows up in the mean only.
Stats statsOf(const std::vector<double>& v)
{
    Stats s;
    if (v.empty())
        return s;
    s.min = std::numeric_limits<double>::infinity();
    s.max = -std::numeric_limits<double>::infinity();
    double sum = 0.0;
    for (double x : v) {
        s.min = std::min(s.min, x);
        s.max = std::max(s.max, x);
        sum += x;
    }
    s.mean = sum / static_cast<double>(v.size());
    return s;
}

}  // namespace

void writeSstConvergence(EulerSolveContext& ctx)
{
    if (!sstMarched(ctx))
        return;
    EulerSolverResult& r = ctx.result;
    EulerResidualHistory& h = r.residualHistory;
    const MarchTurbulenceRecords& rec = ctx.turbulenceRecords;
    const double tol = ctx.settings.tolerance;
    // A march that ended before its first turbulence step counts as not run, although the rest of
    // this report is still filled in.
    r.sstRan = rec.steps > 0;
    h.rawFinalL2.turbulenceK = rec.rms[0];
    h.rawFinalL2.turbulenceOmega = rec.rms[1];
    // Both histories need an entry, since front() and back() on an empty one are undefined.
    // Otherwise the initial and final residuals keep the values they had.
    r.sstConvergenceReported = !h.kResidualHistory.empty() && !h.omegaResidualHistory.empty();
    if (r.sstConvergenceReported) {
        r.kInitialResidual = h.kResidualHistory.front();
        r.omegaInitialResidual = h.omegaResidualHistory.front();
        r.kFinalResidual = h.kResidualHistory.back();
        r.omegaFinalResidual = h.omegaResidualHistory.back();
    }
    // The flag in bestFirst covers the pair, so bestSecond is read only when it is set. Without a
    // recorded best, the final residual takes its place.
    r.kBestResidual = rec.bestFirst.set ? rec.bestFirst.value : r.kFinalResidual;
    r.omegaBestResidual = rec.bestFirst.set ? rec.bestSecond : r.omegaFinalResidual;
    r.sstConvergenceTol = tol;
    // Both equations have to pass, and strictly: with a tolerance of 1e-6, k at 5e-7 and omega at
    // 2e-6 is not converged, nor is a residual equal to the tolerance.
    r.sstConverged = r.sstConvergenceReported && std::isfinite(r.kFinalResidual) && std::isfinite(r.omegaFinalResidual)
                     && r.kFinalResidual < tol && r.omegaFinalResidual < tol;
    r.sstConvergenceStatus =
        r.sstConverged
            ? QStringLiteral("k-omega SST reached tolerance (k residual %1, omega residual %2 < %3).")
                  .arg(sciText(r.kFinalResidual), sciText(r.omegaFinalResidual), sciText(tol))
            : QStringLiteral("k-omega SST not converged (k residual %1, omega residual %2, tol %3).")
                  .arg(sciText(r.kFinalResidual), sciText(r.omegaFinalResidual), sciText(tol));
    // The resident SST march tests its mean flow on the raw residual whatever was asked for.
    if (r.gpuResidentMarchUsed && ctx.settings.convergenceMetric == EulerConvergenceMetric::StateScaledUpdate) {
        const QString note = QStringLiteral(
            "Metal GPU SST: the state-scaled-update convergence measure was requested but is not evaluated on the GPU "
            "march (the CPU update-norm reference is not SST-coupled); the SST mean-flow convergence test used the GPU "
            "raw-RHS residual. Run on the CPU backend for the state-scaled-update measure.");
        // Appended, so the status text must already have been assigned above. The same note goes
        // to the warnings, so a reader of either sees which measure the verdict rests on.
        r.sstConvergenceStatus += QLatin1Char(' ') + note;
        appendEulerWarning(r, note, false);
    }

    // These counts cover the whole march while the CPU route counts one step, so the two are not
    // comparable. sstClampCountsSource tells a reader which kind is stored.
    if (r.gpuResidentMarchUsed && rec.gpuClampTotals) {
        // The resident march's counters, drained after every batch into 64-bit totals.
        const std::int64_t cells = static_cast<std::int64_t>(ctx.march.cells);
        r.sstClampCountsAvailable = true;
        r.sstClampCountsSource = QStringLiteral("gpu-march-total");
        r.kClampedCells = rec.kClampedCells;
        r.omegaClampedCells = rec.omegaClampedCells;
        r.sstF1Min = rec.last.minF1;
        r.sstF1Max = rec.last.maxF1;
        r.sstF2Min = rec.last.minF2;
        r.sstF2Max = rec.last.maxF2;
        r.sstEddyViscosityLimiterActive = rec.last.limiterActive;
        // A larger peak already stored in the result is kept here, whereas the CPU route
        // overwrites it.
        r.maxTurbulentViscosityRatio = std::max(r.maxTurbulentViscosityRatio, rec.last.maxEddyViscosityRatio);
        r.sstMaxTurbulentViscosityRatio = std::max(r.sstMaxTurbulentViscosityRatio, rec.last.maxEddyViscosityRatio);
        // Events of all steps are set against the cells of one mesh, so a cell clamped in several
        // steps counts several times. With 10000 cells the limit is 100, and 101 events are
        // significant.
        r.sstClampingSignificant = turbulenceClampingSignificant(cells, rec.kClampedCells + rec.omegaClampedCells);
        // Compares batch size times cells with the largest signed 32-bit value, in double so that
        // the product itself cannot overflow an integer. A batch size of 1000 on 3 million cells
        // gives 3e9 and adds the note. A batch size below one counts as one.
        const bool mayUnderCount = static_cast<double>(std::max(r.gpuResidentBatchSize, 1)) * static_cast<double>(cells)
                                   > 2147483647.0;
        r.sstClampStatus =
            QStringLiteral("GPU SST march: %1 k-clamp + %2 omega-clamp events over the march (device atomic counters "
                           "drained per batch into a 64-bit total) across %3 cells%4.%5")
                .arg(rec.kClampedCells)
                .arg(rec.omegaClampedCells)
                .arg(cells)
                .arg(r.sstClampingSignificant ? QStringLiteral(" — significant; inspect mesh/convergence") : QString(),
                     mayUnderCount ? QStringLiteral(" NOTE: at this extreme cell count a single GPU batch's clamp "
                                                    "events can exceed the 32-bit device counter between drains, so "
                                                    "the 64-bit total may under-count — treat it as a lower bound.")
                                   : QString());
        // A total that may be only a lower bound is worth a warning even when its share looks
        // small.
        if (r.sstClampingSignificant || mayUnderCount)
            appendEulerWarning(r, r.sstClampStatus, false);
        return;
    }
    // Only the availability flag and the text are written on this route. The counts, the F1 and F2
    // ranges and the viscosity ratios stay as they were, so a reader must test the flag first.
    if (r.gpuResidentMarchUsed) {
        // Without the device's totals there are no counts to report.
        r.sstClampCountsAvailable = false;
        r.sstClampStatus = QStringLiteral(
            "k-omega SST clamp/invalid counts could not be read back from the GPU march; the same floor/ceiling/finite "
            "guards run on the GPU (field agreement with the CPU checked by the app's own tests). Run on the CPU for "
            "per-step clamp counts.");
        return;
    }
    const MarchTurbulenceStep& last = rec.last;
    const std::int64_t cells = static_cast<std::int64_t>(ctx.march.cells);
    r.sstClampCountsAvailable = true;
    r.sstClampCountsSource = QStringLiteral("cpu-last-step");
    r.kClampedCells = last.kClampedCells;
    r.omegaClampedCells = last.omegaClampedCells;
    r.sstF1Min = last.minF1;
    r.sstF1Max = last.maxF1;
    r.sstF2Min = last.minF2;
    r.sstF2Max = last.maxF2;
    r.sstEddyViscosityLimiterActive = last.limiterActive;
    r.maxTurbulentViscosityRatio = last.maxEddyViscosityRatio;
    r.sstMaxTurbulentViscosityRatio = last.maxEddyViscosityRatio;
    // Invalid cells count here as well. With 5000 cells the limit is 50, so 20 floored, 20 clamped
    // and 11 invalid make 51 and are significant.
    r.sstClampingSignificant =
        turbulenceClampingSignificant(cells, last.kClampedCells + last.omegaClampedCells + last.invalidCells);
    r.sstClampStatus = QStringLiteral("Last SST step: %1 k-floored, %2 omega-clamped, %3 invalid of %4 cells%5.")
                           .arg(last.kClampedCells)
                           .arg(last.omegaClampedCells)
                           .arg(last.invalidCells)
                           .arg(cells)
                           .arg(r.sstClampingSignificant ? QStringLiteral(" — significant; inspect mesh/convergence")
                                                         : QString());
    if (r.sstClampingSignificant)
        appendEulerWarning(r, r.sstClampStatus, false);
}

// Derives the ratio, the effective viscosity and the statistics from one mu_t array computed anew
// from the final W, k and omega, so that the exported fields all belong to the same state.
void writeSstEddyViscosityFields(EulerSolveContext& ctx)
{
    if (!sstMarched(ctx))
        return;
    EulerSolverResult& r = ctx.result;
    const EulerMarchState& m = ctx.march;
    const MarchTurbulenceFields& f = ctx.turbulence;
    const SstConstants c;
    const std::size_t n = m.W.size();
    const double R = ctx.settings.gasConstantJKgK;
    // If no turbulence step was taken this stays zero, and the effective viscosity exported below
    // is the laminar one.
    std::vector<double> mut(n, 0.0);
    if (ctx.turbulenceRecords.steps > 0)
        recomputeSstExportMuT(ctx.mesh, ctx.connectivity, m.W, ctx.settings, R, m.areaPlanar, m.cellRadius,
                              f.wallDistance, f.k, f.omega, mut);
    // Sized by the flow state, not by the turbulence fields. Where those are shorter or empty, the
    // cells keep k = 0 and omega at its floor, and the exports still match the cell count.
    std::vector<double> k(n, 0.0), omega(n, c.omegaFloor);
    r.eddyViscosityField.assign(n, 0.0);
    r.viscosityRatioField.assign(n, 0.0);
    r.effectiveViscosityField.assign(n, 0.0);
    double maxRatio = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i < f.k.size())
            k[i] = std::max(f.k[i], 0.0);
        if (i < f.omega.size())
            omega[i] = std::max(f.omega[i], c.omegaFloor);
        const double mu = ctx.settings.transport.viscosity(eulerCellTemperature(m.W[i], R));
        const double t = std::max(mut[i], 0.0);
        r.eddyViscosityField[i] = t;
        // A laminar viscosity of 2e-5 with mu_t of 6e-4 gives a ratio of 30 and an effective
        // viscosity of 6.2e-4. Without laminar viscosity the ratio is 0 instead of a division by
        // zero.
        r.viscosityRatioField[i] = mu > 0.0 ? t / mu : 0.0;
        r.effectiveViscosityField[i] = mu + t;
        maxRatio = std::max(maxRatio, r.viscosityRatioField[i]);
    }
    // Has to come before k and omega are moved into the result, which leaves the local vectors
    // with unspecified contents.
    const Stats ks = statsOf(k), ws = statsOf(omega), ts = statsOf(r.eddyViscosityField);
    r.minK = ks.min;
    r.maxK = ks.max;
    r.meanK = ks.mean;
    r.minOmega = ws.min;
    r.maxOmega = ws.max;
    r.meanOmega = ws.mean;
    r.sstMinTurbulentViscosityPaS = ts.min;
    r.sstMaxTurbulentViscosityPaS = ts.max;
    r.sstMeanTurbulentViscosityPaS = ts.mean;
    r.kField = std::move(k);
    r.omegaField = std::move(omega);
    r.maxTurbulentViscosityRatio = std::max(r.maxTurbulentViscosityRatio, maxRatio);
    r.sstMaxTurbulentViscosityRatio = std::max(r.sstMaxTurbulentViscosityRatio, maxRatio);
    // A cell held at the cap can land just below it after the division by mu, so one part in 1e9
    // is allowed: for a cap of 1e5, 99999.9999 already counts. Only the final state is tested, not
    // the peak kept from the march.
    const bool capped = maxRatio >= 0.999999999 * c.ratioCap;
    r.eddyViscosityStatus =
        QStringLiteral("k-omega SST turbulent viscosity active (max mu_t/mu %1, k residual %2, omega residual %3).")
            .arg(fixedText(maxRatio, 1), sciText(r.kFinalResidual), sciText(r.omegaFinalResidual));
    if (capped)
        appendEulerWarning(r,
                           QStringLiteral("k-omega SST turbulent viscosity ratio hit the safety cap (%1) in at least one "
                                          "cell; inspect the mesh and convergence before using wall loads.")
                               .arg(generalText(c.ratioCap, 2)),
                           false);
    // A flag set earlier is never cleared here.
    r.viscosityRatioCapped = r.viscosityRatioCapped || capped;
    r.turbulencePreviewAvailable = true;
}

}  // namespace thlm
