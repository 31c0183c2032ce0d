// The closing rows of the steady diagnostics table: solve timing and the picture's renderer, the
// execution path with the Spalart-Allmaras account, the backend choice and GPU checks, and the
// final residuals.
#include "pages/flowfield_status/diagnostics_workspace.h"

#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield_status/status_card_html.h"

#include <cmath>

namespace thlm {
namespace {

using Rows = QList<QStringList>;
// Shared placeholder for a value that does not exist, so that a row keeps its place in the table
// instead of vanishing.
const QString kMissing = QStringLiteral("--");
// Held once because saRows and the refusal branch of executionRows must show the same caveat.
const QString kSaValidation = QStringLiteral("not externally validated — engineering comparison only");

// Labels are decoded as UTF-8, and each row is exactly two strings: label, then value.
void add(Rows& rows, const char* label, const QString& value)
{
    rows.append(QStringList{QString::fromUtf8(label), value});
}

QString orMissing(const QString& text)
{
    return text.isEmpty() ? kMissing : text;
}

// A time of zero, below zero or NaN counts as not measured, and the caller says what that means
// for its row.
QString msIfPositive(double ms, const QString& otherwise)
{
    return ms > 0.0 ? formatMilliseconds(ms) : otherwise;
}

// Four digits for a finite value; NaN and infinity give the placeholder.
QString general4(double value)
{
    return std::isfinite(value) ? generalText(value, 4) : kMissing;
}

// Reads the renderer's diagnostics once, so the rows made from them describe the same frame. The
// cache rebuild counters are asked of the view directly.
void rendererRows(const FlowfieldView& view, Rows& rows)
{
    const FlowfieldRendererDiagnostics d = view.rendererDiagnostics();
    add(rows, "Renderer", orMissing(d.rendererName));
    add(rows, "Renderer GPU-backed", d.glCompositing ? QStringLiteral("yes") : QStringLiteral("no"));
    // The layer's size is printed only while the cached layer is valid.
    add(rows, "Cached display layer", d.rasterCached ? QStringLiteral("valid — %1 x %2 px").arg(d.layerWidth).arg(d.layerHeight)
                                                     : QStringLiteral("pending"));
    add(rows, "Scalar display layer",
        d.rasterCached ? QStringLiteral("retained (rebuilt last frame: %1)").arg(d.rasterRebuilt ? QStringLiteral("yes") : QStringLiteral("no"))
                       : QStringLiteral("pending"));
    // Here no positive build time is read as the scalar layer having been reused, unlike the other
    // timings, which just become missing.
    add(rows, "Viewer scalar build time", msIfPositive(d.rasterBuildMs, QStringLiteral("-- (reused)")));
    add(rows, "Viewer composite time", msIfPositive(d.compositeMs, kMissing));
    add(rows, "Viewer overlay draw time", msIfPositive(d.overlayMs, kMissing));
    add(rows, "Viewer frame time (last)", msIfPositive(d.totalMs, kMissing));
    // Passing the four strings to one arg call fills all the placeholders in a single pass.
    add(rows, "Viewer cache rebuilds (scalar/streamline/trace/vector)",
        QStringLiteral("%1 / %2 / %3 / %4")
            .arg(QString::number(view.scalarLayerRebuilds()), QString::number(view.streamlineCacheRebuilds()),
                 QString::number(view.traceCacheRebuilds()), QString::number(view.vectorCacheRebuilds())));
    add(rows, "Viewer data displayed", QStringLiteral("%1 scalars / %2 cells").arg(d.scalarValueCount).arg(d.cellsDrawn));
    if (!d.compositionNote.isEmpty())
        add(rows, "Renderer note", d.compositionNote);
}

// Spalart-Allmaras account of a usable result, reached when the model was requested or used. The
// wording turns on didNotRun: the identity, coupling and wall rows are shown either way, the
// solution rows only after a run.
void saRows(const EulerSolverResult& r, Rows& rows)
{
    // True only for a request that ended with another model. A run that used the model has
    // didNotRun false, whatever was requested.
    const bool didNotRun = r.turbulenceModelRequested == FlowfieldTurbulenceModel::SpalartAllmaras &&
                           r.turbulenceModelUsed != FlowfieldTurbulenceModel::SpalartAllmaras;
    add(rows, "Turbulence: physics / model / status",
        QStringLiteral("RANS / Spalart-Allmaras-based (nu_tilde, SA-noft2) / preliminary %1")
            .arg(didNotRun ? QStringLiteral("— did not run") : QStringLiteral("— ran")));
    // The stored description wins; the fixed sentence stands in only when the solver left it
    // empty.
    add(rows, "SA coupling", r.saEnergyCoupling.isEmpty() ? QStringLiteral("momentum active; energy limited (Pr_t=0.90)") : r.saEnergyCoupling);
    add(rows, "SA wall treatment / Pr_t",
        QStringLiteral("%1 / Pr_t=0.90").arg(r.wallTreatment.isEmpty() ? QStringLiteral("wall-resolved no-slip") : r.wallTreatment));
    // A valid field with no status reads "valid"; an invalid one keeps its status after the
    // prefix, because that text carries the reason.
    add(rows, "SA wall-distance field",
        r.wallDistanceValid ? (r.wallDistanceStatus.isEmpty() ? QStringLiteral("valid") : r.wallDistanceStatus)
                            : QStringLiteral("INVALID — ") + r.wallDistanceStatus);
    // Without a run these fields describe no Spalart-Allmaras solution, so the rows are omitted
    // rather than filled with defaults.
    if (!didNotRun) {
        add(rows, "SA max mu_t / mu", generalText(r.maxTurbulentViscosityRatio, 4));
        add(rows, "SA residual (final / best)", QStringLiteral("%1 / %2").arg(expText(r.saFinalResidual, 2), expText(r.saBestResidual, 2)));
        add(rows, "SA turbulence convergence", r.saConverged ? QStringLiteral("converged (nu_tilde residual < tol)")
                                                             : QStringLiteral("NOT converged — turbulent viscosity/wall loads preliminary"));
        // Clip counts are shown only when they were read back. Otherwise a sentence replaces them,
        // since printing zeros would claim that no cell was clipped.
        add(rows, "SA clipping (last step)",
            r.saClampCountsAvailable ? QStringLiteral("low %1 / high %2 / invalid %3%4")
                                           .arg(QString::number(r.saClampedLowCells), QString::number(r.saClampedHighCells),
                                                QString::number(r.saInvalidCellsDetected),
                                                r.saClampingSignificant ? QStringLiteral(" (significant)") : QString())
                                     : QStringLiteral("not read back on GPU march (clamps applied identically)"));
    }
    // The reason is told only when the model was refused, and only if one was recorded.
    if (didNotRun && !r.turbulenceFallbackReason.isEmpty())
        add(rows, "SA execution note", r.turbulenceFallbackReason);
    add(rows, "SA execution path", r.gpuResidentMarchUsed ? QStringLiteral("Metal GPU") : QStringLiteral("Serial CPU"));
    add(rows, "SA validation status", kSaValidation);
}

// Takes two kinds of record. With usable set, r is the solved field and the full account is
// written; without it, r may be the displayed record of a refused run, and only the refusal is
// read from it.
void executionRows(const EulerSolverResult& r, bool usable, bool profiled, Rows& rows)
{
    // Tested in order: a whole march on the GPU overrides the profile, and the profile's backend
    // is read only when a profile exists.
    add(rows, "Execution path (actual solve)", usable && r.gpuResidentMarchUsed ? QStringLiteral("Metal GPU (whole march)")
                                               : !profiled                     ? QStringLiteral("Serial CPU")
                                                                               : r.profile.executedBackend);
    const EulerExecutionSummary& e = r.executionSummary;
    const bool saRequested = r.turbulenceModelRequested == FlowfieldTurbulenceModel::SpalartAllmaras;
    const bool saUsed = r.turbulenceModelUsed == FlowfieldTurbulenceModel::SpalartAllmaras;
    if (usable) {
        // An empty actual backend means the summary was not filled, so the selected one is not
        // shown alone.
        add(rows, "Execution decision",
            e.actualBackend.isEmpty() ? kMissing : QStringLiteral("%1 selected / %2 actual").arg(e.selectedBackend, e.actualBackend));
        add(rows, "Execution order / physics", QStringLiteral("%1 / %2").arg(orMissing(e.solverOrder), orMissing(e.physicsModel)));
        // The reference station falls back to "solved thermo", and the status is appended with its
        // dash only when present, so no dangling separator is left.
        if (r.viscousUsed)
            add(rows, "Laminar transport model",
                QStringLiteral("power-law viscosity, k=mu*Cp/Pr; reference %1%2")
                    .arg(r.viscousTransportReferenceStation.isEmpty() ? QStringLiteral("solved thermo") : r.viscousTransportReferenceStation,
                         r.viscousTransportStatus.isEmpty() ? QString() : QStringLiteral(" — ") + r.viscousTransportStatus));
        add(rows, "Execution turbulence model", orMissing(e.turbulenceModel));
        // Requested or used: a refused request still gets its rows here, and so does a run that
        // used the model without the request being recorded.
        if (saRequested || saUsed)
            saRows(r, rows);
        // The solver's own wording takes precedence; the plain flag is consulted only when that
        // text is empty.
        add(rows, "GPU solver eligibility", !e.gpuEligibility.isEmpty() ? e.gpuEligibility
                                            : e.gpuEligible            ? QStringLiteral("eligible")
                                                                       : QStringLiteral("not eligible"));
        if (!e.unsupportedFeatureReason.isEmpty())
            add(rows, "Unsupported GPU feature", e.unsupportedFeatureReason);
        // Ends the account of a usable result, so the refusal rows below cannot repeat what saRows
        // has already written.
        return;
    }
    // No usable field, but the record says that Spalart-Allmaras was asked for and not used: the
    // user still learns why.
    if (saRequested && !saUsed) {
        add(rows, "Turbulence: physics / model / status",
            QStringLiteral("RANS / Spalart-Allmaras-based (nu_tilde, SA-noft2) / preliminary — did not run"));
        if (!r.wallDistanceStatus.isEmpty())
            add(rows, "SA wall-distance field", r.wallDistanceValid ? QStringLiteral("valid") : QStringLiteral("INVALID — ") + r.wallDistanceStatus);
        if (!r.turbulenceFallbackReason.isEmpty())
            add(rows, "SA execution note", r.turbulenceFallbackReason);
        add(rows, "SA validation status", kSaValidation);
    }
}

// Picks the sentence by which checks apply to the run. The SST case must come first: it also
// satisfies the next condition, which would print state and residual errors from checks that do
// not cover that model.
QString gpuVerificationError(const EulerSolverResult& r)
{
    if (r.gpuResidentMarchUsed && r.sstRan)
        return QStringLiteral("start check: flux max rel %1; the periodic and final checks do not cover k-omega SST")
            .arg(expText(r.inviscidFluxMaxRelError, 2));
    // Any one sign of GPU work is enough: a resident march, at least one completed check, or flux
    // acceleration.
    if (r.gpuResidentMarchUsed || r.gpuChecksDone > 0 || r.gpuInviscidAccelerationUsed)
        return QStringLiteral("state max rel %1 / max abs %2; residual max rel %3")
            .arg(expText(r.gpuStateMaxRelError, 2), expText(r.gpuStateMaxAbsError, 2), expText(r.gpuResidualMaxRelError, 2));
    return QStringLiteral("n/a — no GPU verification ran");
}

// Writes the requested and chosen backend, the GPU load to expect and the checks made. The leading
// rows always appear, masked when there is no usable result; the detailed ones are added only with
// one.
void gpuRows(const EulerSolverResult& r, bool usable, Rows& rows)
{
    // The lambda masks the value, but its argument is evaluated beforehand, so each expression
    // must be readable on a default-constructed result too.
    const auto row = [&](const char* label, const QString& value) { add(rows, label, usable ? value : kMissing); };
    row("Requested execution path", eulerExecutionBackendName(r.backendRequested));
    row("Expected fastest path", eulerExecutionBackendName(r.backendExpectedFastest));
    row("Execution selection", orMissing(r.backendSelectionStatus));
    row("Execution note", orMissing(r.backendFallbackReason));
    row("GPU solve kernels used", r.gpuSolveKernelsUsed ? QStringLiteral("yes") : QStringLiteral("no"));
    // A GPU monitor of the desktop shows the load; the sentence names none that this platform lacks.
    row("GPU utilization expected (solve)",
        r.gpuResidentMarchUsed          ? QStringLiteral("sustained — the whole finite-volume march ran on the GPU; a GPU monitor shows GPU usage")
        : r.gpuInviscidAccelerationUsed ? QStringLiteral("moderate — GPU computes the supported interior+boundary flux terms each iteration")
        : r.gpuSolveKernelsUsed         ? QStringLiteral("low — GPU runs verification kernels only; the finite-volume march is on CPU")
                                        : QStringLiteral("near 0% — solver runs on CPU"));
    // From here a row is left out when it has nothing to tell, instead of being shown as missing.
    if (usable) {
        // Each shadow check needs both its flag and a text; a status without a run is not
        // presented as a check.
        if (r.conversionShadowRan && !r.conversionShadowStatus.isEmpty())
            add(rows, "GPU conversion check", r.conversionShadowStatus);
        if (r.reductionShadowRan && !r.reductionShadowStatus.isEmpty())
            add(rows, "GPU residual check", r.reductionShadowStatus);
        // Kernels used for verification alone do not count as the GPU being in use.
        const bool gpuInUse = r.gpuResidentMarchUsed || r.gpuInviscidAccelerationUsed;
        // A run that asked for another backend and stayed off the GPU skips this block. If the GPU
        // was used after all, the rows appear whatever the request was.
        if (r.backendRequested == EulerExecutionBackend::Auto || r.backendRequested == EulerExecutionBackend::MetalGpu || gpuInUse) {
            add(rows, "Metal acceleration active",
                r.gpuResidentMarchUsed
                    ? QStringLiteral("yes — whole march on the GPU (flux, update, primitives, residual): inviscid and laminar viscous at "
                                     "first or second order; k-omega SST and SA-noft2 at first order only (a second-order SA or SST "
                                     "request runs on the CPU); a viscous algebraic eddy-viscosity (coupled or not) runs on the CPU, "
                                     "only the inviscid algebraic preview runs on the GPU")
                : r.gpuInviscidAccelerationUsed ? QStringLiteral("yes — flux acceleration")
                                                : QStringLiteral("no"));
            // This text is constant and reads nothing from the result, so a change in what the GPU
            // solver supports has to be repeated here and in the row above.
            add(rows, "Supported Metal mode",
                QStringLiteral(
                    "INVISCID (first or second order) and LAMINAR VISCOUS interior and inlet, outlet, wall and farfield boundary fluxes "
                    "on the GPU, with the same distance-aware MUSCL and face-normal-corrected viscous gradients as the CPU, checked "
                    "against the CPU. k-omega SST RANS also runs on the GPU (k, omega and mu_t coupled, FIRST ORDER only), checked "
                    "against the CPU at the start of each run; the periodic and final checks do not cover SST. SA-noft2 RANS also "
                    "runs on the GPU (nu_tilde advanced on the GPU with the face-normal-corrected diffusion flux), checked against the "
                    "CPU at the start of each run (one mean-flow step); the nu_tilde field is always checked for physical values, and "
                    "also compared with the CPU (falling back to the CPU on a mismatch) when periodic and final checks are on. A "
                    "second-order SA or SST request runs on the CPU (GPU RANS is first order only). A viscous algebraic "
                    "eddy-viscosity (coupled or not) runs on the CPU; only the inviscid algebraic preview runs on the GPU "
                    "(post-processing); everything else runs on the CPU"));
            // Without a recorded schedule the sample and download counts are withheld as well.
            // Samples read as done over limit, so 3 of at most 10 appear as "3/10".
            add(rows, "GPU verification mode",
                r.gpuCheckSchedule.isEmpty() ? kMissing
                                             : QStringLiteral("%1; samples %2/%3; downloads %4")
                                                   .arg(r.gpuCheckSchedule, QString::number(r.gpuChecksDone),
                                                        QString::number(r.gpuCheckSampleLimit), QString::number(r.gpuFullFieldDownloads)));
            add(rows, "GPU verification error", gpuVerificationError(r));
            // A count below one gives a bare "0"; the reason is joined only when a fallback
            // happened.
            add(rows, "GPU alternate-path count/reason",
                r.gpuFallbackCount < 1 ? QStringLiteral("0") : QStringLiteral("%1 — %2").arg(QString::number(r.gpuFallbackCount), r.gpuFallbackReason));
        }
        // The prefix marks acceleration that really took part; otherwise the status stands alone,
        // usually to be read as the reason.
        if (!r.gpuInviscidAccelerationStatus.isEmpty())
            add(rows, "Metal acceleration", r.gpuInviscidAccelerationUsed ? QStringLiteral("ACTIVE — ") + r.gpuInviscidAccelerationStatus
                                                                          : r.gpuInviscidAccelerationStatus);
        // Shown only when acceleration was not used. Three outcomes are kept apart: the check did
        // not run, it ran and verified, or it ran and did not pass.
        if (!r.fluxShadowStatus.isEmpty() && !r.gpuInviscidAccelerationUsed)
            add(rows, "GPU flux verification",
                !r.fluxShadowRan ? r.fluxShadowStatus
                : r.fluxShadowVerified ? QStringLiteral("Metal inviscid flux shadow verified — ") + r.fluxShadowStatus
                                       : QStringLiteral("Metal inviscid flux verification did not pass; CPU path used — ") + r.fluxShadowStatus);
    }
    // Asks the backend for its description rather than the result, so it is filled in even before
    // the first solve.
    add(rows, "Metal GPU status", orMissing(flowfieldMetalBackendInfo().description));
}

// Closes the table under two separate gates: throughput and phase timings need a profile,
// residuals and CFL figures need only a usable result. A solve without a profile therefore still
// reports its residuals.
void finalRows(const EulerSolverResult& r, bool usable, bool profiled, Rows& rows)
{
    const EulerSolveProfile& p = r.profile;
    add(rows, "Execution thread count", profiled ? QString::number(p.threadCount) : QStringLiteral("1"));
    add(rows, "Performance mesh cells / faces", profiled ? QStringLiteral("%1 cells / %2 faces").arg(p.cellCount).arg(p.faceCount) : kMissing);
    // These rates count cell or face visits over iterations, as their units say, not the size of
    // the mesh.
    add(rows, "Performance cells/sec", profiled ? formatPositiveWithUnit(p.cellIterationsPerSecond, QStringLiteral("cell-iters/s")) : kMissing);
    add(rows, "Performance faces/sec", profiled ? formatPositiveWithUnit(p.faceIterationsPerSecond, QStringLiteral("face-iters/s")) : kMissing);
    // The phase timings are dropped as a block without a profile; the rows above stay, with
    // placeholders.
    if (profiled) {
        add(rows, "Profile mesh generation", formatMilliseconds(p.meshGenerationMs));
        add(rows, "Profile solve initialization", formatMilliseconds(p.solveInitializationMs));
        add(rows, "Profile primitive/conserved", formatMilliseconds(p.primitiveConversionMs));
        add(rows, "Profile gradient reconstruction", formatMilliseconds(p.gradientReconstructionMs));
        add(rows, "Profile face flux loop", formatMilliseconds(p.faceFluxLoopMs));
        add(rows, "Profile viscous flux / gradient", formatMilliseconds(p.viscousFluxMs));
        add(rows, "Profile RHS accumulation", formatMilliseconds(p.rhsAccumulationMs));
        add(rows, "Profile residual calculation", formatMilliseconds(p.residualCalculationMs));
        add(rows, "Profile wall outputs", formatMilliseconds(p.wallOutputMs));
        add(rows, "Profile turbulence preview/coupling", formatMilliseconds(p.turbulenceCouplingMs));
        add(rows, "Profile visualization extraction", formatMilliseconds(p.visualizationExtractionMs));
    }
    const EulerResidualHistory& h = r.residualHistory;
    // Same masking as in gpuRows: the row keeps its place, and its value is still computed from r
    // before being replaced.
    const auto row = [&](const char* label, const QString& value) { add(rows, label, usable ? value : kMissing); };
    row("Euler final density residual", general4(h.finalDensity));
    // Best value, then the iteration where it occurred. The best may lie well before the final
    // one, which is why both rows exist.
    row("Euler best density residual", QStringLiteral("%1 @ %2").arg(general4(r.bestDensity), QString::number(r.bestDensityIteration)));
    row("Euler final total residual", general4(h.finalTotal));
    row("Euler best total residual", QStringLiteral("%1 @ %2").arg(general4(r.bestTotal), QString::number(r.bestTotalIteration)));
    row("Euler CFL at stop / min / max",
        QStringLiteral("%1 / %2 / %3").arg(fixedText(r.cflStop, 3), fixedText(r.cflMin, 3), fixedText(r.cflMax, 3)));
    row("Euler CFL backoffs", QString::number(r.residualSpikeBackoffs));
    row("Euler final momentum residual", general4(h.finalMomentum));
    row("Euler final energy residual", general4(h.finalEnergy));
    row("Euler non-physical cells", QString::number(r.nonPhysicalCells));
    row("Euler throat Mach", general4(r.throatMach));
    // A constant row, independent of any result.
    add(rows, "Unsupported Level 4 quantities", QStringLiteral("Not exposed"));
}

}  // namespace

// Appends to the caller's rows without clearing them, in a fixed order: totals, renderer,
// execution, GPU, final figures. One choice of r and two flags, usable and profiled, decide for
// all the helpers what may be shown.
void appendPerformanceRows(const FlowfieldDiagnosticsInputs& in, const FlowfieldDiagnosticsFlags& f, QList<QStringList>& rows)
{
    static const EulerSolverResult none;  // immutable: read while no usable result exists
    const bool usable = f.eulerFieldUsable;
    // The result pointer is dereferenced as soon as the flag is set, so eulerFieldUsable must
    // imply a non-null in.result. Otherwise r refers to the static default, which the helpers can
    // read without null tests.
    const EulerSolverResult& r = usable ? *in.result : none;
    // A profile counts only together with a usable result, so profiled implies usable in every
    // helper.
    const bool profiled = usable && r.profile.available;
    add(rows, "Performance total solve time", profiled ? formatMilliseconds(r.profile.totalSolveMs) : kMissing);
    add(rows, "Performance avg time / iteration", profiled ? formatMilliseconds(r.profile.averageIterationMs) : kMissing);
    add(rows, "Performance bottleneck", profiled ? orMissing(r.profile.bottleneck) : kMissing);
    // The renderer rows depend on the view alone, and appear before any solve if there is one.
    if (in.view)
        rendererRows(*in.view, rows);
    // Without a usable result the Spalart-Allmaras refusal is still told from the displayed record.
    executionRows(usable ? r : (in.result ? *in.result : none), usable, profiled, rows);
    gpuRows(r, usable, rows);
    finalRows(r, usable, profiled, rows);
}

}  // namespace thlm
