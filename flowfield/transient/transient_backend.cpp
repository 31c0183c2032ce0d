/*
 * Decides where a transient run executes and writes the texts and flags that explain the choice. A
 * run resolves its backend first, and fillTransientBackendReport then describes it. The two
 * functions for refused runs go through that same report and overwrite parts of it afterwards, so
 * the fill has to come first. The clamp functions turn step counts into a label saying where a
 * clamp total came from. No state is kept between calls; everything lands in the arguments or the
 * return value.
 */
#include "flowfield/transient/transient_backend.h"

namespace thlm {

// The GPU is used only when it is requested by name and the device is available. Auto resolves to
// the CPU even with a device present, and so does an explicit GPU request without one.
EulerExecutionBackend resolveTransientBackend(EulerExecutionBackend requested, const FlowfieldMetalBackendInfo& device)
{
    return requested == EulerExecutionBackend::MetalGpu && device.available ? EulerExecutionBackend::MetalGpu
                                                                           : EulerExecutionBackend::SerialCpu;
}

QString transientAutoFallbackReason(const FlowfieldMetalBackendInfo& device)
{
    return device.available
               ? QStringLiteral("Auto uses the Serial CPU reference path for transient. The Metal GPU transient (with "
                                "step rollback/retry) can be chosen explicitly; Auto stays on the CPU until the GPU's "
                                "retry speed has been measured. Steady Auto uses Metal.")
               : QStringLiteral("Auto resolved to Serial CPU for transient (no GPU device).");
}

// Resets the report before filling it, so whatever a caller wants to add must be set after this
// returns. `blocked` outranks `gpuResident` in the `actual` text.
void fillTransientBackendReport(EulerBackendReport& r, EulerExecutionBackend requested, EulerExecutionBackend resolved,
                                const FlowfieldMetalBackendInfo& device, bool gpuResident, bool blocked,
                                const QString& reason)
{
    const bool metal = resolved == EulerExecutionBackend::MetalGpu;
    r = EulerBackendReport{};
    r.requestedName = eulerExecutionBackendName(requested);
    r.usedName = eulerExecutionBackendName(resolved);
    r.actual = blocked ? QStringLiteral("None (solve not started)")
                       : (gpuResident ? QStringLiteral("Metal GPU transient (whole march)") : QStringLiteral("Serial CPU"));
    r.referenceName = QStringLiteral("Serial CPU");
    r.integrationLabel = QStringLiteral("First-order forward Euler transient");
    r.physicsModel = QStringLiteral("first-order inviscid transient");
    r.turbulenceModel = QStringLiteral("None (laminar)");
    r.metalDevicePresent = device.available;
    // This case is recognized from the wording of the reason, and the match is case-sensitive.
    // Rewording a reason that contains "CPU-only" would therefore change gpuPathEngaged and the
    // note, not just the message.
    const bool cpuOnly = reason.contains(QStringLiteral("CPU-only"));
    r.gpuPathEngaged = gpuResident && !cpuOnly;
    r.metalChosen = metal;
    r.gpuResident = gpuResident;
    if (cpuOnly)
        r.note = reason;
    else if (device.available)
        r.note = metal ? QStringLiteral("Metal GPU transient chosen: a step that goes non-physical is rolled back and "
                                        "repeated in smaller sub-steps (rollback/retry); the run fails with a reason only "
                                        "if that does not recover")
                       : QStringLiteral("Metal device present, but Auto uses the Serial CPU reference path for transient "
                                        "(the GPU's retry speed has not been measured yet); choosing Metal GPU runs the "
                                        "transient on the GPU.");
    else
        r.note = device.description.isEmpty() ? QStringLiteral("no GPU device") : device.description;
    // A given reason wins. With an empty one, only an Auto request gets a standard explanation; an
    // explicit request leaves the field empty.
    if (!reason.isEmpty())
        r.fallbackReason = reason;
    else if (requested == EulerExecutionBackend::Auto)
        r.fallbackReason = transientAutoFallbackReason(device);
    if (blocked)
        r.blockedReason = reason;
}

// backendRequested and backendUsed must already be set in the result, since the report is built
// from them. The reason is withheld from the fill so that it does not also become the fallback
// reason, and is stored afterwards because the fill resets the field.
void markTransientBackendNotStarted(TransientSolveResult& result, const FlowfieldMetalBackendInfo& device,
                                    const QString& blockedReason)
{
    fillTransientBackendReport(result.backend, result.backendRequested, result.backendUsed, device, false, true, {});
    result.backend.blockedReason = blockedReason;
}

// Turns the result into a refused GPU run. backendUsed names the Metal GPU although nothing ran,
// so the report's usedName shows the backend that was refused while `actual` says that no solve
// started. Each call adds one to gpuFallbackCount.
void blockTransientRunOnGpu(TransientSolveResult& r, const FlowfieldMetalBackendInfo& device, const QString& reason)
{
    r.gpuFallbackCount += 1;
    r.gpuLastFailure = reason;
    r.backendUsed = EulerExecutionBackend::MetalGpu;
    // Passing the reason here stores it as both fallback and blocked reason. The note and model
    // names set further down replace what this writes, so they must stay after it.
    fillTransientBackendReport(r.backend, r.backendRequested, r.backendUsed, device, false, true, reason);
    r.valid = false;
    r.blockedBeforeLaunch = true;
    r.eligibility = {false, TransientBlockReason::UnsupportedExecutionPath, reason};
    r.failureReason = reason;
    // The reason texts say "CPU fallback used" for historical reasons; the run is refused, so the
    // status says plainly that nothing ran on the CPU.
    r.status = QStringLiteral("Transient solve blocked before launch: ") + reason
               + QStringLiteral(" The run was blocked; nothing ran on the CPU.");
    r.backend.actual = QStringLiteral("None (solve not started)");
    r.backend.note = reason;
    // Read from the requested model, which is left untouched, because the actual model is cleared
    // just below.
    const bool turbulent = r.requestedTurbulenceModel == FlowfieldTurbulenceModel::SpalartAllmaras
                           || r.requestedTurbulenceModel == FlowfieldTurbulenceModel::KOmegaSst;
    // Clears everything that would suggest a turbulence model took part, including values already
    // in the result before the refusal.
    r.actualTurbulenceModel = FlowfieldTurbulenceModel::None;
    r.turbulenceActive = r.transportedInTime = r.coupledMomentum = r.coupledEnergy = false;
    r.sstFieldsPresent = false;
    r.turbulenceModelName.clear();
    r.wallDistanceStatus.clear();
    r.turbulenceInitialConditionStatus.clear();
    r.gpuVerificationStatus.clear();
    r.wallDistanceValid = false;
    r.turbulenceStatus = turbulent
                             ? QStringLiteral("Turbulence model requested but the transient solve was blocked before launch "
                                              "(%1) — no turbulence transport ran; nothing was coupled.")
                                   .arg(reason)
                             : QStringLiteral("Transient solve blocked before launch (%1) — laminar run, no turbulence "
                                              "model; no turbulence transport ran.")
                                   .arg(reason);
    r.backend.physicsModel = QStringLiteral("transient — requested model not run (blocked before launch)");
    r.backend.turbulenceModel = QStringLiteral("None (laminar)");
    r.sourceModel = QStringLiteral("Transient solve blocked before launch — no model ran.");
}

QString transientCpuClampSource(std::int64_t acceptedSteps)
{
    return acceptedSteps > 0 ? QStringLiteral("cpu-march-total") : QStringLiteral("no accepted physical step");
}

// Chooses the label by which side had accepted steps and whether the device counter could be read.
// deviceTotal appears only when no GPU step was accepted: 0 GPU steps, 5 CPU steps and a readback
// of 3 give "cpu-march-total (3 GPU rejected-attempt clamp(s) excluded — no accepted GPU step)".
QString transientGpuClampSource(std::int64_t gpuSteps, std::int64_t cpuSteps, bool readback,
                                std::uint64_t deviceTotal)
{
    if (gpuSteps < 1) {
        // A failed readback counts as zero here, so the label then mentions no exclusion.
        const std::uint64_t excluded = readback ? deviceTotal : 0;
        if (cpuSteps < 1)
            return excluded < 1 ? QStringLiteral("no accepted physical step")
                                : QStringLiteral("no accepted physical step (%1 GPU rejected-attempt clamp(s) excluded)")
                                      .arg(excluded);
        return excluded < 1 ? QStringLiteral("cpu-march-total")
                            : QStringLiteral("cpu-march-total (%1 GPU rejected-attempt clamp(s) excluded — no accepted "
                                             "GPU step)")
                                  .arg(excluded);
    }
    // From here on at least one GPU step was accepted, so a failed readback leaves the total
    // incomplete however many CPU steps there were. That is why it is tested before cpuSteps.
    if (!readback)
        return QStringLiteral("cpu-march-total only (GPU device clamp readback failed — totals incomplete)");
    if (cpuSteps < 1)
        return QStringLiteral("gpu-march-total (device atomics drained into a 64-bit total; includes clamps in "
                              "rolled-back attempts)");
    return QStringLiteral("gpu+cpu-march-total (GPU portion from device atomics drained into a 64-bit total; includes "
                          "clamps in rolled-back attempts)");
}

}  // namespace thlm
