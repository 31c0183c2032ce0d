// What the GPU did in a Metal-chosen steady solve, in words: one sentence per verification check,
// one for the GPU work that was used, and the execution-path text. Nothing here changes the field.

#include "flowfield/euler/euler_solve_context.h"
#include "flowfield/mesh/flowfield_numbers.h"

namespace thlm {
namespace {

// Fills in the three check sentences after the march. A status that is already set holds the
// message of a kernel that stopped running and is left alone, even if earlier runs of that check
// succeeded.
void writeCheckSummaries(EulerSolveContext& ctx)
{
    EulerSolverResult& r = ctx.result;
    // The sentence gives the run count and worst error whether or not the tolerance was exceeded.
    // An excess is told by the warning appended during the march.
    if (r.conversionShadowStatus.isEmpty())
        r.conversionShadowStatus =
            r.conversionShadowRan
                ? QStringLiteral("GPU conserved->primitive verification shadow ran %1 time(s) during the solve (max "
                                 "relative error vs CPU %2, GPU %3 ms / CPU %4 ms). Verification only — the CPU float64 "
                                 "path stayed authoritative, so the solve result is unchanged.")
                      .arg(r.conversionShadowRuns)
                      .arg(sciText(r.conversionShadowMaxRelError, 2), fixedText(r.conversionShadowGpuMs, 2),
                           fixedText(r.conversionShadowCpuMs, 2))
                : QStringLiteral("GPU conserved->primitive verification shadow did not run (Metal kernel unavailable at "
                                 "run time); the solve used CPU only.");
    if (r.reductionShadowStatus.isEmpty())
        r.reductionShadowStatus =
            r.reductionShadowRan
                ? QStringLiteral("GPU residual partial-reduction verification shadow ran %1 time(s) during the solve "
                                 "(max relative error vs CPU %2, GPU %3 ms / CPU %4 ms). Verification only — the CPU "
                                 "float64 reduction stayed authoritative for the convergence test.")
                      .arg(r.reductionShadowRuns)
                      .arg(sciText(r.reductionShadowMaxRelError, 2), fixedText(r.reductionShadowGpuMs, 2),
                           fixedText(r.reductionShadowCpuMs, 2))
                : QStringLiteral("GPU residual-reduction verification shadow did not run (Metal kernel unavailable at run "
                                 "time); the solve used CPU only.");
    // Set before the early return below, so the flag is right even when the status text is already
    // taken. Three good samples followed by a kernel that did not run give a verified flag beside
    // that kernel's message.
    r.fluxShadowVerified = r.fluxShadowRan && !ctx.gpuAssist.fluxCheckFailed && r.fluxShadowSamples > 0;
    if (!r.fluxShadowStatus.isEmpty())
        return;
    // Three outcomes remain: samples that all passed, a sample over the tolerance, and no sample
    // at all. The last also covers a march whose density residual was never above the sampling
    // threshold at a sampled iteration.
    if (r.fluxShadowVerified)
        r.fluxShadowStatus = QStringLiteral("Metal inviscid flux shadow verified across %1 sample(s): max abs error %2, max "
                                            "rel error %3, RMS %4 (GPU %5 ms / CPU %6 ms). GPU result not used — the CPU "
                                            "float64 RHS stayed authoritative.")
                                 .arg(r.fluxShadowSamples)
                                 .arg(sciText(r.inviscidFluxMaxAbsError, 2), sciText(r.inviscidFluxMaxRelError, 2),
                                      sciText(r.inviscidFluxRmsRelError, 2), fixedText(r.fluxShadowGpuMs, 2),
                                      fixedText(r.fluxShadowCpuMs, 2));
    else if (r.fluxShadowRan)
        r.fluxShadowStatus = QStringLiteral("Metal inviscid flux shadow FAILED comparison (max rel error %1); CPU path "
                                            "used. Verification only — the solve is unaffected.")
                                 .arg(sciText(r.inviscidFluxMaxRelError, 2));
    else
        r.fluxShadowStatus = QStringLiteral("Metal inviscid flux shadow did not run (Metal kernel unavailable at run "
                                            "time, or no substantial-RHS iterations sampled); CPU was used.");
}

// The march ran whole on the device.
void writeResidentWork(EulerSolveContext& ctx)
{
    // The first match wins, so an active turbulence model names the physics whatever the viscous
    // flag says.
    EulerSolverResult& r = ctx.result;
    const QString physics = ctx.saActive        ? QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2)")
                            : ctx.sstActive     ? QStringLiteral("k-omega SST RANS")
                            : ctx.viscousActive ? QStringLiteral("laminar viscous")
                                                : QStringLiteral("inviscid");
    // This text comes from elsewhere and may hold any characters. It goes in with the last group
    // of arguments below, which Qt substitutes in one pass, so a percent sign in it is not taken
    // for a further marker.
    const QString checks =
        r.gpuVerificationStatus.isEmpty() ? QStringLiteral("GPU check status unavailable.") : r.gpuVerificationStatus;
    // Unlike the two other outcomes, this one replaces a status that is already there, since the
    // whole march on the device outweighs any earlier remark about the acceleration.
    r.gpuInviscidAccelerationStatus =
        QStringLiteral("Metal GPU, whole march: conserved state, %1 flux/terms (interior + Inlet/Outlet/Wall boundary "
                       "incl. plume Farfield), primitive conversion, pressure/hoop source, explicit update, and residual "
                       "reduction all on the GPU; state U kept on the GPU (float32), batched %2 iters/command-buffer, "
                       "fixed CFL, start-of-run flux worst-cell rel error %3, %4 ms. %5 Agrees with the CPU to float32 "
                       "precision; convergence is decided on the CPU, which is the reference and automatic alternate "
                       "path.")
            .arg(physics)
            .arg(r.gpuResidentBatchSize)
            .arg(sciText(r.inviscidFluxMaxRelError, 2), fixedText(r.gpuResidentMarchMs, 1), checks);
    // The order and the four fragments below fill one sentence frame. A first-order laminar case
    // reads "first-order laminar viscous internal/plume solve". The first three fragments stand
    // inside that sentence and carry no full stop, while the last is a sentence of its own and
    // brings one.
    const QString order = ctx.secondOrder ? QStringLiteral("second-order") : QStringLiteral("first-order");
    QString model, numerics, checked, tail;
    // The branches follow the same precedence as the physics name above, so both texts always
    // speak of the same model. A change to one selection has to be made in the other as well.
    if (ctx.saActive) {
        model = QStringLiteral("SA-noft2 RANS");
        numerics = QStringLiteral("face-normal-corrected viscous + nu_tilde-diffusion gradients matching the SA kernels");
        // Spalart-Allmaras has the longest wording because its extra cell-by-cell comparison
        // depends on the periodic and final checks being on, while the test for physical values
        // does not.
        checked = QStringLiteral("checked against the CPU at the start of the run (one mean-flow step), with whole-march "
                                 "agreement checked by the app's own tests; the nu_tilde field is always checked for "
                                 "physical values, and also compared cell by cell with the corrected CPU reference "
                                 "(falling back to the CPU on a mismatch) when periodic and final checks are on");
        tail = QStringLiteral("SA-noft2 nu_tilde runs on the GPU with the corrected diffusion flux (first-order only); any "
                              "viscous algebraic eddy-viscosity solve stays CPU-only.");
    } else if (ctx.sstActive) {
        model = QStringLiteral("k-omega SST RANS");
        numerics = QStringLiteral("plain averaged viscous + k/omega gradients matching the SST kernels");
        // The wording differs from the Spalart-Allmaras case on purpose: the periodic and final
        // checks do not cover this model, so the text must not promise them.
        checked = QStringLiteral("checked against the CPU at the start of the run (the periodic and final checks do not "
                                 "cover SST; whole-march agreement is checked by the app's own tests)");
        tail = QStringLiteral("k-omega SST k/omega/mu_t run on the GPU (first-order only); any viscous algebraic "
                              "eddy-viscosity solve stays CPU-only.");
    } else {
        // Laminar and inviscid solves share the remaining fragments, so an inviscid solve also
        // shows the phrase on viscous gradients, which names laminar viscous as the case it
        // applies to.
        model = ctx.viscousActive ? QStringLiteral("laminar viscous") : QStringLiteral("inviscid");
        numerics = QStringLiteral("face-normal-corrected viscous gradients for laminar viscous");
        checked = QStringLiteral("checked against the CPU");
        tail = QStringLiteral("Any viscous algebraic eddy-viscosity solve stays CPU-only (only the inviscid algebraic "
                              "preview runs on the GPU).");
    }
    r.backendStatus = QStringLiteral("Execution path: Metal GPU, whole march (flux + update + primitive + residual; %1 %2 "
                                     "internal/plume solve), using the same numerics as the CPU (distance-aware MUSCL; "
                                     "%3), %4. %5 The CPU is the reference and alternate path.")
                          .arg(order, model, numerics, checked, tail);
}

// The CPU march took its inviscid fluxes from the device.
void writeAcceleratedWork(EulerSolveContext& ctx)
{
    // Describes a march that used the device's fluxes for at least one iteration. If the
    // acceleration was switched off partway, its fallback sentence already fills the status and is
    // kept, so the iteration count written below appears only when the acceleration lasted to the
    // end.
    EulerSolverResult& r = ctx.result;
    if (r.gpuInviscidAccelerationStatus.isEmpty())
        r.gpuInviscidAccelerationStatus =
            QStringLiteral("Metal GPU inviscid interior+boundary flux used for %1 iteration(s) (float32; "
                           "Inlet/Outlet/Wall/Farfield boundaries on GPU); pressure source on CPU (float64), GPU %2 ms, "
                           "max rel error against the CPU %3. Metal inviscid flux acceleration — NOT a full GPU solver; "
                           "the result agrees with the CPU to float32 precision and convergence is decided on the CPU.")
                .arg(r.gpuInviscidAccelerationIterations)
                .arg(fixedText(r.gpuInviscidAccelerationMs, 1), sciText(r.inviscidFluxMaxRelError, 2));
    // Written in both cases, and it names the backend that carried the march, since the device
    // supplied only the fluxes.
    r.backendStatus = QStringLiteral("Execution path: %1 with Metal inviscid flux acceleration (interior + "
                                     "Inlet/Outlet/Wall/Farfield boundary fluxes on GPU, pressure source on CPU). The CPU "
                                     "is the reference and the automatic alternate path.")
                          .arg(eulerExecutionBackendName(ctx.used));
}

// The GPU did none of the march's work.
void writeUnusedGpu(EulerSolveContext& ctx, QString reason)
{
    // A status is already present when the acceleration failed at its first attempt. That sentence
    // tells more than the general one here, so nothing is added, not even the fallback reason. The
    // reason is taken by value because it is trimmed below.
    EulerSolverResult& r = ctx.result;
    if (!r.gpuInviscidAccelerationStatus.isEmpty())
        return;
    if (reason.isEmpty()) {
        r.gpuInviscidAccelerationStatus = QStringLiteral("Metal GPU not used (no eligible iterations); the CPU path was "
                                                         "used.");
        return;
    }
    // The reason is stored before its full stops are removed, so this field keeps the original
    // wording. A reason recorded earlier has priority.
    if (r.backendFallbackReason.isEmpty())
        r.backendFallbackReason = reason;
    // The frame below supplies its own full stop. "Out of memory." is cut to "Out of memory",
    // which avoids two in a row.
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    r.gpuInviscidAccelerationStatus = QStringLiteral("Metal GPU not used: %1. The CPU path was used.").arg(reason);
}

}  // namespace

// To be called once the march has ended, since it reads the final counters, flags and error
// maxima. It writes the check summaries first and then exactly one account of the GPU's work.
void writeEulerGpuTexts(EulerSolveContext& ctx)
{
    EulerSolverResult& r = ctx.result;
    // Without a device the backend decision's own sentence already explains the CPU fallback.
    if (!ctx.device.available || !ctx.metalChosen)
        return;
    // The summaries do not depend on which account follows, so they are written for a resident
    // march and for an unused device as well.
    writeCheckSummaries(ctx);
    // The resident march is tested first, so it is described as a whole even if the acceleration
    // flag is also set. For an unused device the specific reason is preferred to the general one,
    // and if both are empty the text falls back to there having been no eligible iterations.
    if (r.gpuResidentMarchUsed)
        writeResidentWork(ctx);
    else if (r.gpuInviscidAccelerationUsed)
        writeAcceleratedWork(ctx);
    else
        writeUnusedGpu(ctx, ctx.gpuReason.isEmpty() ? ctx.gpuUnusedReason : ctx.gpuReason);
}

}  // namespace thlm
