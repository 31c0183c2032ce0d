// The Spalart-Allmaras verdicts of a finished march: how far the ν̃ equation converged, how often
// its guards clamped, and the eddy-viscosity fields of the final state.

#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_solve_context.h"
#include "flowfield/mesh/flowfield_numbers.h"
#include "flowfield/turbulence/turbulence_diagnostics.h"
#include "flowfield/turbulence/turbulence_sa.h"

#include <algorithm>
#include <cmath>

namespace thlm {

// Judges convergence from the residual history and the recorded best, then adds the clamp counts
// where the CPU has them. The final turbulence residual is read from the history, so it must be
// stored there before this call.
void writeSaConvergence(EulerSolveContext& ctx)
{
    if (!ctx.saActive)
        return;
    EulerSolverResult& r = ctx.result;
    const EulerResidualHistory& h = r.residualHistory;
    const MarchTurbulenceRecords& rec = ctx.turbulenceRecords;
    const std::vector<double>& nu = h.nuTildeResidualHistory;
    r.saConvergenceReported = !nu.empty();
    r.saInitialResidual = nu.empty() ? 0.0 : nu.front();
    r.saFinalResidual = h.finalTurbulence;
    // Without a recorded best, the final residual stands in and the iteration below is 0.
    r.saBestResidual = rec.bestFirst.set ? rec.bestFirst.value : r.saFinalResidual;
    // The shift by one reports stored iteration 0 as 1, which leaves 0 free to mean that no best
    // was recorded.
    r.saBestResidualIteration = rec.bestFirst.set ? rec.bestFirst.iteration + 1 : 0;
    r.saConvergenceTol = ctx.settings.tolerance;
    // The comparison is strict, so a residual equal to the tolerance is not converged. An empty
    // history also prevents a default residual from passing as converged.
    r.saConverged = r.saConvergenceReported && std::isfinite(r.saFinalResidual)
                    && r.saFinalResidual < r.saConvergenceTol;
    r.saConvergenceStatus =
        r.saConverged ? QStringLiteral("SA turbulence equation reached tolerance (nu_tilde residual %1 < %2).")
                            .arg(sciText(r.saFinalResidual), sciText(r.saConvergenceTol))
                      : QStringLiteral("SA turbulence equation not converged (nu_tilde residual %1, tol %2).")
                            .arg(sciText(r.saFinalResidual), sciText(r.saConvergenceTol));
    // The resident GPU march keeps its clamp counters on the device; the CPU's last-step records
    // were never filled, so there are no per-step counts to state.
    if (r.gpuResidentMarchUsed) {
        // The flag separates unknown counts from true zeros, since the counters below are set to 0
        // either way. The last-step ratio and corrected-face count are left untouched on this
        // path.
        r.saClampCountsAvailable = false;
        r.saClampedLowCells = r.saClampedHighCells = r.saInvalidCellsDetected = 0;
        r.saClampingSignificant = false;
        r.saClampStatus = QStringLiteral("SA clamp/invalid counts are not read back from the GPU march; the same "
                                         "floor/ceiling/finite guards are applied on the GPU (field checked against the "
                                         "CPU). Run on the CPU for per-step clamp counts.");
        return;
    }
    // The CPU march steps the model itself, so the counts of its last step are at hand.
    const std::int64_t n = ctx.march.cells;
    r.saClampCountsAvailable = true;
    // These come from rec.last alone, not from the totals that advanceMarchTurbulence accumulates,
    // so clamping confined to early iterations does not show here.
    r.saClampedLowCells = rec.last.lowClampedCells;
    r.saClampedHighCells = rec.last.highClampedCells;
    r.saInvalidCellsDetected = rec.last.invalidCells;
    r.saMaxViscosityRatioLastStep = rec.last.maxEddyViscosityRatio;
    r.saDiffusionFacesCorrected = rec.last.correctedFaces;
    // The three counts are summed before the test: 3 low, 1 high and 2 invalid are judged as 6
    // affected cells out of n.
    r.saClampingSignificant = turbulenceClampingSignificant(
        n, r.saClampedLowCells + r.saClampedHighCells + r.saInvalidCellsDetected);
    r.saClampStatus = QStringLiteral("Last SA step: %1 low-clamped, %2 high-clamped, %3 invalid of %4 cells%5.")
                          .arg(r.saClampedLowCells)
                          .arg(r.saClampedHighCells)
                          .arg(r.saInvalidCellsDetected)
                          .arg(n)
                          .arg(r.saClampingSignificant ? QStringLiteral(" — significant; inspect mesh/convergence")
                                                       : QString());
    if (r.saClampingSignificant)
        appendEulerWarning(r, r.saClampStatus, false);
}

// Recomputes viscosity cell by cell from the final flow state and the final nuTilde instead of
// copying the march's eddy-viscosity array, so the published fields all describe one state.
// Minimum, maximum and mean are gathered in the same pass. The convergence text uses the final
// turbulence residual, which must be set beforehand.
void writeRansEddyViscosityFields(EulerSolveContext& ctx)
{
    if (!ctx.saActive || !ctx.turbulenceRecords.model)
        return;
    EulerSolverResult& r = ctx.result;
    const EulerMarchState& m = ctx.march;
    const EulerSolverSettings& s = ctx.settings;
    const std::vector<double>& field = ctx.turbulence.nuTilde;
    const std::size_t n = m.W.size();
    r.eddyViscosityField.assign(n, 0.0);
    r.viscosityRatioField.assign(n, 0.0);
    r.effectiveViscosityField.assign(n, 0.0);
    r.nuTildeField.assign(n, 0.0);
    double nuMin = 0.0, nuMax = 0.0, nuSum = 0.0, mutMin = 0.0, mutMax = 0.0, mutSum = 0.0, ratioMax = 0.0;
    bool capped = false;
    for (std::size_t i = 0; i < n; ++i) {
        const EulerPrimitiveState& w = m.W[i];
        const double T = eulerCellTemperature(w, s.gasConstantJKgK);
        const double mu = s.transport.viscosity(T);
        // Negative values are raised to 0, and cells beyond the end of the model field count as 0,
        // so the loop can cover the whole flow state.
        const double nt = i < field.size() ? std::max(field[i], 0.0) : 0.0;
        const double mut = flowfieldSaTurbulentViscosity(w.rho, mu, nt);
        // A cell without positive laminar viscosity gets ratio 0 instead of a division by zero.
        const double ratio = mu > 0.0 ? mut / mu : 0.0;
        r.nuTildeField[i] = nt;
        r.eddyViscosityField[i] = mut;
        r.viscosityRatioField[i] = ratio;
        r.effectiveViscosityField[i] = mu + mut;
        // Set slightly under 1e5 because a viscosity limited to 1e5 · mu can divide back to a hair
        // less through rounding; an exact comparison could miss such a cell.
        capped = capped || ratio >= 99999.9999;
        ratioMax = std::max(ratioMax, ratio);
        // The minimum is seeded from the first cell. Starting from 0 would pin it there, as nt is
        // not negative: for 2e-5 and 3e-5 the result must be 2e-5. The maximum can start from 0
        // for the same reason.
        nuMin = i == 0 ? nt : std::min(nuMin, nt);
        nuMax = std::max(nuMax, nt);
        mutMin = i == 0 ? mut : std::min(mutMin, mut);
        mutMax = std::max(mutMax, mut);
        nuSum += nt;
        mutSum += mut;
    }
    // With no cells the sums are 0, and dividing by 1 gives means of 0 instead of NaN.
    const double count = n > 0 ? static_cast<double>(n) : 1.0;
    r.minNuTilde = nuMin;
    r.maxNuTilde = nuMax;
    r.meanNuTilde = nuSum / count;
    r.minTurbulentViscosityPaS = mutMin;
    r.maxTurbulentViscosityPaS = mutMax;
    r.meanTurbulentViscosityPaS = mutSum / count;
    // Merged with the value already in the result, so a higher ratio recorded earlier is kept; the
    // capped flag below is likewise only ever raised. The status text quotes ratioMax, the peak of
    // this final state alone.
    r.maxTurbulentViscosityRatio = std::max(r.maxTurbulentViscosityRatio, ratioMax);
    r.viscosityRatioCapped = r.viscosityRatioCapped || capped;
    r.turbulencePreviewAvailable = true;
    r.turbulentViscosityActive = true;
    r.eddyViscosityStatus = QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2) turbulent viscosity active (max mu_t/mu "
                                           "%1, nu_tilde residual %2).")
                                .arg(fixedText(ratioMax, 1), sciText(r.residualHistory.finalTurbulence));
    // Tests the local flag rather than the merged one, so the warning speaks only for cells found
    // at the cap in this pass.
    if (capped)
        appendEulerWarning(r,
                           QStringLiteral("Spalart-Allmaras turbulent viscosity ratio hit the safety cap (%1) in at least "
                                          "one cell; inspect the mesh and convergence before using wall loads.")
                               .arg(generalText(1e5, 2)),
                           false);
}

}  // namespace thlm
