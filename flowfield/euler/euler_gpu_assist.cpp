// The device's part in a CPU march with the Metal backend in force: the inviscid face fluxes of an
// iteration computed on the GPU (flux acceleration, compared with the CPU every 64th iteration), and
// three one-shot kernels run now and then beside the CPU and compared with it, whose values are
// never used. Any failure only switches its part off; the march goes on on the CPU.

#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_solve_context.h"
#include "flowfield/mesh/flowfield_numbers.h"

#include <algorithm>

namespace thlm {
namespace {

// The cap counts runs that produced a comparison. At one run per 256 iterations, a march counted
// from 0 makes its sixteenth run at iteration 3840 and none after it.
constexpr int kCheckRuns = 16;      // conversion and reduction checks
constexpr int kFluxCheckRuns = 12;  // inviscid flux check
constexpr double kConversionTolerance = 2e-5;
constexpr double kReductionTolerance = 0.01;
constexpr double kFluxCheckTolerance = 0.01;

// The reduction kernel takes a vector of conserved states, so the four residual components are
// repacked by position: the values are residuals, not a flow state. The copy covers every cell,
// which is why the caller builds it only after its own gates have passed.
std::vector<EulerConservedState> residualStates(const EulerMarchState& m)
{
    std::vector<EulerConservedState> r(m.R.size());
    for (std::size_t c = 0; c < m.R.size(); ++c)
        r[c] = {m.R[c].rho, m.R[c].mx, m.R[c].mr, m.R[c].e};
    return r;
}

}  // namespace

// Decides once, before the iterations, which device parts may run. It reads whether the resident
// march opened a context, so that attempt must be over by now. The functions below only ever clear
// these flags, so a part switched off stays off until the next call here.
void prepareEulerGpuAssist(EulerSolveContext& ctx)
{
    EulerGpuAssist& a = ctx.gpuAssist;
    // The reset comes before the early return, so no flag or failure mark of an earlier solve
    // survives into one without the device.
    a = EulerGpuAssist{};
    // Largest relative error the flux acceleration may show on a compared iteration: 0.01 for
    // first-order inviscid, 0.05 for second-order inviscid or first-order viscous, 0.1 for
    // second-order viscous.
    a.fluxTolerance = ctx.viscousActive ? (ctx.secondOrder ? 0.1 : 0.05) : (ctx.secondOrder ? 0.05 : 0.01);
    // After the device-memory budget refused the GPU march the backend is Serial CPU: nothing here.
    const FlowfieldGpuResidentOps* ops = ctx.residentOps;
    // The flags are set only past this test, and the functions that read them use the table of
    // operations without testing it for null again.
    if (!(ctx.metalChosen && ctx.device.available) || ops == nullptr)
        return;
    a.conversionCheck = ops->conversionCheck != nullptr;
    a.reductionCheck = ops->reductionCheck != nullptr;
    // The flux check stands in for the acceleration's own comparisons where the resident march
    // opened no context.
    a.fluxCheck = !ctx.residentContextMade && ops->fluxCheck != nullptr;
    // The fluxes come only through the context a resident march opened and did not take over
    // with; a case the resident march could not take opens none of its own and has the checks only.
    a.acceleration = !ctx.sstActive && ops->inviscidFluxStep != nullptr && ctx.gpuContext.context != nullptr;
}

// Runs the device's conversion of the current states beside the CPU's and records how far they
// differ. The march state is only read from here, so the outcome can change the diagnostics and
// the flag but not the solution.
void runGpuConversionCheck(EulerSolveContext& ctx, int i)
{
    EulerGpuAssist& a = ctx.gpuAssist;
    EulerSolverResult& r = ctx.result;
    if (!a.conversionCheck || i % 256 != 0 || r.conversionShadowRuns >= kCheckRuns)
        return;
    FlowfieldGpuAssistOutcome out;
    ctx.residentOps->conversionCheck(ctx.march.U, ctx.march.gamma, out);
    // A kernel that did not run is not counted and not tried again. Its message becomes the
    // status, which the summary written after the march then keeps; an empty message leaves the
    // status for that summary to fill.
    if (!out.ran) {
        if (r.conversionShadowStatus.isEmpty())
            r.conversionShadowStatus = out.message;
        a.conversionCheck = false;
        return;
    }
    r.conversionShadowRan = true;
    r.gpuSolveKernelsUsed = true;
    ++r.conversionShadowRuns;
    // Errors are kept as the worst over all runs while times are summed, so the final sentence
    // describes the whole march and not its last check.
    r.conversionShadowMaxAbsError = std::max(r.conversionShadowMaxAbsError, out.maxAbsError);
    r.conversionShadowMaxRelError = std::max(r.conversionShadowMaxRelError, out.maxRelError);
    r.conversionShadowGpuMs += out.gpuMs;
    r.conversionShadowCpuMs += out.cpuMs;
    // The run is already counted and its errors stored here, so the summary still reports the
    // value that ended the check. An error equal to the tolerance passes.
    if (out.maxRelError > kConversionTolerance) {
        const QString text = QStringLiteral("GPU conserved->primitive verification shadow exceeded tolerance (max relative "
                                            "error %1 > %2). The GPU conversion was NOT used; CPU float64 values are "
                                            "authoritative. Verification check only — the solve is unaffected.")
                                 .arg(sciText(out.maxRelError, 2), sciText(kConversionTolerance, 2));
        appendEulerWarning(r, text, false);
        a.conversionCheck = false;
    }
}

// On true, the device's face fluxes and spectral sums have been added to the residual and to the
// spectral array. On false both are untouched, so the caller can compute the same fluxes on the
// CPU in the same iteration. The values are added and not assigned, so whatever the arrays held
// before stays in the sum.
bool addGpuInviscidFluxes(EulerSolveContext& ctx, int i)
{
    EulerGpuAssist& a = ctx.gpuAssist;
    if (!a.acceleration)
        return false;
    EulerSolverResult& r = ctx.result;
    EulerMarchState& m = ctx.march;
    // Only multiples of 64 are compared. The 63 iterations between two comparisons use the
    // device's fluxes on the strength of the last one.
    const bool compare = i % 64 == 0;
    FlowfieldGpuAssistOutcome out;
    ctx.residentOps->inviscidFluxStep(ctx.gpuContext.context, m.U, compare, out);
    const std::size_t n = static_cast<std::size_t>(m.cells);
    // Both arrays must match the cell count before the loop below indexes them. A result of
    // another size is treated like a kernel that did not run.
    const bool sized = out.ran && out.residual.size() == n && out.spectralSum.size() == n;
    // With a tolerance of 0.05, an error of 0.03 at iteration 128 is accepted and 0.06 is refused
    // before anything is added; at iteration 129 the error is not looked at. A NaN error fails the
    // comparison and is refused too.
    if (sized && (!compare || out.maxRelError <= a.fluxTolerance)) {
        for (std::size_t c = 0; c < n; ++c) {
            m.R[c].rho += out.residual[c].rho;
            m.R[c].mx += out.residual[c].rhoUx;
            m.R[c].mr += out.residual[c].rhoUr;
            m.R[c].e += out.residual[c].rhoE;
            m.spec[c] += out.spectralSum[c];
        }
        r.gpuInviscidAccelerationUsed = true;
        r.gpuSolveKernelsUsed = true;
        ++r.gpuInviscidAccelerationIterations;
        r.gpuInviscidAccelerationMs += out.gpuMs;
        if (compare) {
            r.inviscidFluxMaxAbsError = std::max(r.inviscidFluxMaxAbsError, out.maxAbsError);
            r.inviscidFluxMaxRelError = std::max(r.inviscidFluxMaxRelError, out.maxRelError);
        }
        return true;
    }
    QString text;
    // A correctly sized result gets here only from a compared iteration over the tolerance, so the
    // size flag alone tells a mismatch from a kernel failure.
    if (sized)
        text = eulerGpuFallbackText(QStringLiteral("inviscid flux comparison exceeded tolerance (max rel error %1 > %2) at "
                                           "iteration %3.")
                                .arg(sciText(out.maxRelError, 2), sciText(a.fluxTolerance, 2))
                                .arg(i));
    else
        text = eulerGpuFallbackText(out.message.isEmpty() ? QStringLiteral("GPU flux kernel unavailable.") : out.message);
    if (r.gpuInviscidAccelerationStatus.isEmpty())
        r.gpuInviscidAccelerationStatus = text;
    appendEulerWarning(r, text, false);
    // Off for the rest of the march. The iterations already accelerated stay in the field and in
    // the counters, so the used flag remains set and the final texts still report them.
    a.acceleration = false;
    return false;
}

// Compares the device's reduction of the residual with the CPU's. It reads the march's residual
// array, so it belongs after that array is complete for the iteration.
void runGpuReductionCheck(EulerSolveContext& ctx, int i)
{
    EulerGpuAssist& a = ctx.gpuAssist;
    EulerSolverResult& r = ctx.result;
    if (!a.reductionCheck || i % 256 != 0 || r.reductionShadowRuns >= kCheckRuns)
        return;
    FlowfieldGpuAssistOutcome out;
    ctx.residentOps->reductionCheck(residualStates(ctx.march), out);
    if (!out.ran) {
        if (r.reductionShadowStatus.isEmpty())
            r.reductionShadowStatus = out.message;
        a.reductionCheck = false;
        return;
    }
    r.reductionShadowRan = true;
    r.gpuSolveKernelsUsed = true;
    ++r.reductionShadowRuns;
    r.reductionShadowMaxRelError = std::max(r.reductionShadowMaxRelError, out.maxRelError);
    r.reductionShadowGpuMs += out.gpuMs;
    r.reductionShadowCpuMs += out.cpuMs;
    if (out.maxRelError > kReductionTolerance) {
        const QString text = QStringLiteral("GPU residual-reduction verification shadow exceeded tolerance (max relative "
                                            "error %1 > %2). The CPU float64 reduction is authoritative for convergence; "
                                            "the GPU value was not used. Verification only — solve unaffected.")
                                 .arg(sciText(out.maxRelError, 2), sciText(kReductionTolerance, 2));
        appendEulerWarning(r, text, false);
        a.reductionCheck = false;
    }
}

// Checks the device's face fluxes where no resident context was opened.
void runGpuFluxCheck(EulerSolveContext& ctx, int i, double densityResidual)
{
    EulerGpuAssist& a = ctx.gpuAssist;
    EulerSolverResult& r = ctx.result;
    // The flux comparison is sampled only while the density residual is above 0.01. The negated
    // form also skips a NaN residual. A march counted from 0 that stays above the threshold takes
    // its twelfth and last sample at iteration 1408.
    if (!a.fluxCheck || !(densityResidual > 0.01) || i % 128 != 0 || r.fluxShadowSamples >= kFluxCheckRuns)
        return;
    FlowfieldGpuAssistOutcome out;
    ctx.residentOps->fluxCheck(ctx.march.U, ctx.connectivity, ctx.march.gamma, out);
    if (!out.ran) {
        if (r.fluxShadowStatus.isEmpty())
            r.fluxShadowStatus = out.message;
        a.fluxCheck = false;
        return;
    }
    r.fluxShadowRan = true;
    r.gpuSolveKernelsUsed = true;
    ++r.fluxShadowSamples;
    // These two maxima are the same fields the acceleration's comparisons write to.
    r.inviscidFluxMaxAbsError = std::max(r.inviscidFluxMaxAbsError, out.maxAbsError);
    r.inviscidFluxMaxRelError = std::max(r.inviscidFluxMaxRelError, out.maxRelError);
    // This is the largest of the per-sample RMS errors, not an RMS over all samples.
    r.inviscidFluxRmsRelError = std::max(r.inviscidFluxRmsRelError, out.rmsRelError);
    r.fluxShadowGpuMs += out.gpuMs;
    r.fluxShadowCpuMs += out.cpuMs;
    if (out.maxRelError > kFluxCheckTolerance) {
        const QString text = QStringLiteral("Metal inviscid flux shadow exceeded tolerance (max relative error %1 > %2 at "
                                            "residual %3). CPU float64 RHS is authoritative; the GPU flux was not used. "
                                            "Verification only — the solve is unaffected.")
                                 .arg(sciText(out.maxRelError, 2), sciText(kFluxCheckTolerance, 2),
                                      sciText(densityResidual, 2));
        appendEulerWarning(r, text, false);
        // Kept apart from the enabling flag, which is also cleared when the kernel does not run.
        // The summary needs to know that a comparison failed, not merely that checking stopped.
        a.fluxCheckFailed = true;
        a.fluxCheck = false;
    }
}

}  // namespace thlm
