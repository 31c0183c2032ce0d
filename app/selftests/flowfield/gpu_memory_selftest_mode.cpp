// --flowfield-gpu-memory-selftest: the resident-GPU working-set estimate (its arithmetic, its
// agreement with what real resident contexts allocate) and the budget guard built on it, which must
// keep an over-budget mesh off the device and leave no result field or JSON key claiming the GPU.
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/flowfield/gpu_selftest_modes.h"
#include "app/selftests/flowfield/selftest_device.h"
#include "app/selftests/selftest_report.h"
#include "project/memory_outcome.h"

#include "engine/engine_profile.h"
#include "export/transient_result_json.h"
#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_flux_context.h"
#include "flowfield/transient/transient_march.h"
#include "flowfield/turbulence/viscous_transport.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace thlm {
namespace {

// Megabytes (2^20 bytes) in the default number format.
QString mb(std::uint64_t bytes)
{
    // Dividing as a double keeps the fraction, so 1572864 bytes print as 1.5. The default number
    // format keeps six significant digits, so these strings are for the log only and the checks
    // compare the raw byte counts.
    return QString::number(static_cast<double>(bytes) / 1048576.0);
}

QString flag(bool b)
{
    // Booleans are printed as 1 or 0 so that the log lines keep a compact key=value form.
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

QString quoted(const QString& s)
{
    // The quotes make an empty reason visible in the log as a pair of quotes. Quotes inside the
    // text are not escaped, so the result is for reading, not for parsing.
    return QLatin1Char('"') + s + QLatin1Char('"');
}

double relativeError(std::uint64_t estimate, std::uint64_t actual)
{
    // The error is measured against the actual size and has no sign: estimates of 110 and 90
    // against an actual 100 both give 0.10. The floor of 1.0 on the divisor prevents a division by
    // zero, but it also makes 0 against 0 a perfect match, which is why the callers also require
    // the actual size to be above zero.
    const double a = static_cast<double>(actual);
    return std::fabs(static_cast<double>(estimate) - a) / std::max(a, 1.0);
}

// Result of one trial allocation. The made flag separates a context that could not be created from
// one that was created but reports zero bytes, so that the two cases fail different checks.
struct ContextBytes {
    bool made = false;
    std::uint64_t actual = 0;
};

// Creates a real resident context, reads its allocated size and destroys it again, without
// marching anything. First-order callers pass 0 for both grid dimensions and null for both
// reconstruction arrays; the second-order caller supplies all four.
ContextBytes measureContext(const EulerConnectivity& conn, int cells, const EulerSolverSettings& s, int axial,
                            int radial, const float* reconDist, const float* faceReconT)
{
    ContextBytes out;
    FlowfieldMetalFluxContext* c =
        flowfieldMetalCreateFluxContext(conn, cells, s, axial, radial, 0, reconDist, faceReconT, nullptr);
    // A failed creation returns with made still false and nothing to destroy. Each caller turns
    // that into a failed check, so a cross-check that could not run is never passed over in
    // silence.
    if (c == nullptr)
        return out;
    out.made = true;
    // The size has to be read before the destroy call, since the handle is dead afterwards.
    // Destroying here means that the plain, SST, Spalart-Allmaras and second-order contexts never
    // exist side by side, which keeps their memory from adding up on the device.
    out.actual = flowfieldMetalResidentContextBytes(c);
    flowfieldMetalDestroyFluxContext(c);
    return out;
}

}  // namespace

// Runs from cheap to costly: estimate arithmetic first, then device limits, real allocations and
// finally whole solves with a forced over-budget condition. Returns 0 on pass, 2 on any failed
// check, and 3 only when there is no device and the arithmetic checks held.
int runFlowfieldGpuMemorySelftestMode(const CliContext&)
{
    bool ok = true;
    // The lambda captures ok by reference and hands it to reportCheck with every result. A failed
    // check does not stop the run; the verdict is read from ok at the no-device exit and at the
    // end.
    auto check = [&ok](const char* label, bool pass) { reportCheck(ok, QString::fromUtf8(label), pass); };
    printText(QStringLiteral("[flowfield-gpu-memory-selftest] (resident-GPU working-set estimate + budget guard)\n"));

    // 1-3. The estimate alone.
    const std::uint64_t plain1k = flowfieldMetalEstimateResidentBytes(1000, 2200, false, false, false, false);
    // The four flags are, in order, second-order, SST, Spalart-Allmaras and viscous, which is how
    // the layout checks and the real contexts further down pair them up. Cells and faces are
    // doubled together, so the ratio stays at 2.2 faces per cell and only the size of the mesh
    // changes.
    const std::uint64_t plain2k = flowfieldMetalEstimateResidentBytes(2000, 4400, false, false, false, false);
    check("estimate is positive and scales with cell count", plain1k > 0 && plain2k > plain1k);
    // Each variant uses the same 1000 cells and 2200 faces as the plain baseline, so growth can
    // only come from the flags. The two turbulence variants also set the viscous flag, as their
    // real contexts do later.
    check("estimate grows with SST + viscous and with second-order modes",
          flowfieldMetalEstimateResidentBytes(1000, 2200, false, true, false, true) > plain1k
              && flowfieldMetalEstimateResidentBytes(1000, 2200, true, false, false, false) > plain1k
              && flowfieldMetalEstimateResidentBytes(1000, 2200, false, false, true, true) > plain1k);
    // The second call turns every flag on, so it also proves that no option adds a fixed cost that
    // would survive at zero cells and zero faces.
    check("estimate is exactly 0 for an empty mesh (matches the documented API contract)",
          flowfieldMetalEstimateResidentBytes(0, 0, false, false, false, false) == 0
              && flowfieldMetalEstimateResidentBytes(0, 0, true, true, true, true) == 0);

    // This single query supplies both limits and the device type for the rest of the run.
    // Everything above it works without a device.
    const FlowfieldMetalBackendInfo device = selftestMetalBackendInfo();
    if (!device.available) {
        printText(QStringLiteral("  [SKIP] no Metal device — device budget query, estimate-vs-actual allocation, and the "
                                 "solve-level steady/transient budget-guard assertions did NOT run (only the "
                                 "device-independent estimate arithmetic above was verified)\n"));
        // A skip is reported only if the arithmetic checks passed. A failure there takes
        // precedence and returns 2, so a machine without a device can still reveal a broken
        // estimate. Code 3 lets a caller tell a partial run from a full pass.
        if (ok) {
            const QString skipped = QStringLiteral("RESULT: SKIPPED (no Metal device; budget-guard behavior NOT exercised)\n");
            printText(skipped);
            printFailureReason(skipped);
            return 3;
        }
        printText(QStringLiteral("RESULT: FAIL\n"));
        return 2;
    }

    // 4. The device's limits.
    printText(QStringLiteral("  device: %1  recMaxWorkingSet=%2 MB  maxBuffer=%3 MB\n")
                  .arg(device.deviceName, mb(device.recommendedWorkingSetBytes), mb(device.maxBufferBytes)));
    check("device per-buffer cap query is sane (maxBufferLength > 0; the working-set budget may be reported unknown, "
          "which the guard treats as permissive)",
          device.maxBufferBytes > 0);
    // A working-set size of 0 means unknown, not zero capacity. The guard lets every mesh through
    // in that case, so the over-budget probe below would fail for no good reason and has to be
    // skipped.
    const bool budgetKnown = device.recommendedWorkingSetBytes > 0;
    if (!budgetKnown)
        printText(QStringLiteral("  [NOTE] recommendedMaxWorkingSetSize reported unknown (0): the 90%-working-set probes "
                                 "are skipped (guard is permissive there); per-buffer-cap coverage still runs\n"));

    // 5. The liquid reference case.
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    FlowfieldMeshSettings meshSettings;
    // A small mesh is enough, because the later solves force the over-budget condition instead of
    // reaching it by size. The same mesh also serves the real allocations, so it should stay cheap
    // to build and to hold.
    meshSettings.axialCells = 64;
    meshSettings.radialCells = 24;
    const FlowfieldMesh mesh = unlessOutOfMemory(
        generateAxisymmetricMesh(study.project, study.result, study.profile, meshSettings));
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    const EulerSolverSettings base = eulerSettingsFromQuasi1D(study.reference);
    // The counts come from the finished mesh and connectivity, not from the 64 by 24 request, so
    // the estimate and the real context are given exactly the same sizes.
    const int cells = static_cast<int>(mesh.cells.size());
    const int faces = static_cast<int>(conn.faces.size());

    // 6. Plain context.
    const ContextBytes plainContext = measureContext(conn, cells, base, 0, 0, nullptr, nullptr);
    check("resident context created for the estimate-vs-actual cross-check", plainContext.made);
    if (plainContext.made) {
        // The viscous flag is taken from the settings that built the context. A fixed value here
        // would make the comparison drift if the reference settings changed.
        const std::uint64_t estimate =
            flowfieldMetalEstimateResidentBytes(cells, faces, false, false, false, base.viscous);
        const double err = relativeError(estimate, plainContext.actual);
        // The three-argument call fills %1 to %3 in one pass, and each later call fills the lowest
        // marker left, so cells land in %4 and faces in %5. Reordering the calls would swap the
        // printed values.
        printText(QStringLiteral("  estimate=%1 MB  actual=%2 MB  relErr=%3 (%4 cells, %5 faces)\n")
                      .arg(mb(estimate), mb(plainContext.actual), QString::number(err))
                      .arg(cells)
                      .arg(faces));
        // The 15% tolerance leaves room for allocations that the estimate does not model exactly.
        // The test on the actual size rejects a context that reports no bytes, which the relative
        // error alone could let through.
        check("pre-flight estimate matches the ACTUAL allocated working set within 15%",
              err < 0.15 && plainContext.actual > 0);
    }

    // 7, 8. The working-set guard.
    if (budgetKnown) {
        std::uint64_t estimate = 0, budget = 0;
        QString reason;
        // The guard writes the estimate, the budget and the reason through its last three
        // arguments. A mesh that fits must leave the reason empty, so both outputs are checked: a
        // reason next to a positive answer would contradict it.
        const bool within =
            flowfieldMetalResidentMemoryWithinBudget(728640, 1500000, false, true, false, true, estimate, budget, reason);
        check("realistic ~729k SST mesh is WITHIN the device budget (no false guard)", within && reason.isEmpty());
        printText(QStringLiteral("  ~729k SST working-set estimate=%1 MB of %2 MB budget\n").arg(mb(estimate), mb(budget)));
        // The average cost per cell is taken from a million-cell SST mesh, so it already includes
        // the share of 2.2 faces per cell and the integer division loses little.
        std::uint64_t perCell =
            flowfieldMetalEstimateResidentBytes(1000000, 2200000, false, true, false, true) / 1000000;
        // Keeps the division on the next line from dividing by zero if the estimate ever came out
        // below one byte per cell.
        perCell = std::max<std::uint64_t>(perCell, 1);
        // Aims at about twice the budget. With a budget of 8000000000 bytes and 400 bytes per
        // cell, 20000000 cells would fit and the probe asks for 40000000. The cap of 2000000000
        // keeps the later cast to int below 2147483647.
        const std::uint64_t probeCells = std::min<std::uint64_t>(2 * (budget / perCell), 2000000000);
        // Two faces per cell is slightly less than the 2.2 used for the average, so the probe
        // costs a little less per cell than assumed. Doubling the cell count more than covers that
        // difference.
        const std::uint64_t probeFaces = std::min<std::uint64_t>(2 * probeCells, 2000000000);
        std::uint64_t overEstimate = 0, overBudget = 0;
        QString overReason;
        const bool overWithin = flowfieldMetalResidentMemoryWithinBudget(
            static_cast<int>(probeCells), static_cast<int>(probeFaces), false, true, false, true, overEstimate,
            overBudget, overReason);
        // The cell count is filled in first and the three strings follow in one call. Strings
        // inserted together are not searched again for markers, so a percent sign in the reason
        // text cannot disturb the line.
        printText(QStringLiteral("  over-budget probe: %1 cells -> estimate=%2 MB, within=%3 reason=%4\n")
                      .arg(probeCells)
                      .arg(mb(overEstimate), flag(overWithin), quoted(overReason)));
        // Matches fragments of the reason text, so rewording the guard's message means updating
        // this check too. Either limit may be the one named, because a mesh this large can also
        // exceed the size allowed for a single buffer.
        check("a mesh exceeding the device budget is GUARDED (within=false) with a DISPOSITION-NEUTRAL reason (states "
              "the budget problem; does NOT assert a CPU fallback — the caller picks the disposition, so the transient "
              "BLOCK path is not falsely labeled a CPU run)",
              !overWithin && !overReason.isEmpty()
                  && (overReason.contains(QLatin1String("working set")) || overReason.contains(QLatin1String("buffer")))
                  && overReason.contains(QLatin1String("cannot run")) && !overReason.contains(QLatin1String("Serial CPU")));
    }

    // 9. The per-buffer cap.
    constexpr std::uint64_t kIntCeilingBytes = 16ull * 2147483647ull;
    // The probe needs one cell more than the cap holds at 16 bytes each, and that count must fit
    // in an int. At a cap of 34359738352 bytes it would be 2147483648, one too many; a cap one
    // byte smaller gives 2147483647, which still fits. Hence the comparison includes equality.
    if (device.maxBufferBytes >= kIntCeilingBytes) {
        printText(QStringLiteral("  [NOTE] per-buffer-cap branch not directly probed: maxBufferLength (%1 MB) needs > "
                                 "INT_MAX cells (at 16 B/cell) to exceed, so it is unreachable under the int mesh-index "
                                 "ceiling on this device\n")
                      .arg(mb(device.maxBufferBytes)));
    } else {
        // The smallest count that passes the cap. For a cap of 1073741824 bytes this gives
        // 67108865 cells, whose 16-byte entries take 1073741840 bytes, just 16 over. This needs no
        // known working-set budget, so it also runs where the previous block was skipped.
        const std::uint64_t probeCells = device.maxBufferBytes / 16 + 1;
        std::uint64_t estimate = 0, budget = 0;
        QString reason;
        const bool within = flowfieldMetalResidentMemoryWithinBudget(static_cast<int>(probeCells), 0, false, false,
                                                                     false, false, estimate, budget, reason);
        printText(QStringLiteral("  per-buffer-cap probe: %1 cells (16 B/cell = %2 MB) -> within=%3 reason=%4\n")
                      .arg(probeCells)
                      .arg(mb(probeCells * 16), flag(within), quoted(reason)));
        // Zero faces and no options leave the per-cell buffers as the only possible cause. The
        // reason must not mention the working set, so this passes only if the per-buffer limit is
        // the one reported, even where the total is over budget as well.
        check("the PER-BUFFER cap branch fires when the largest single GPU buffer exceeds maxBufferLength — distinct "
              "from the working-set guard; the reason names the per-buffer cap and (disposition-neutral) does NOT "
              "assert a CPU fallback",
              !within && reason.contains(QLatin1String("per-buffer cap"))
                  && reason.contains(QLatin1String("largest single GPU buffer"))
                  && reason.contains(QLatin1String("cannot run")) && !reason.contains(QLatin1String("Serial CPU"))
                  && !reason.contains(QLatin1String("working set")));
    }

    // 10-13. Turbulent contexts.
    const ViscousTransportModel transport = buildViscousTransportModel(study.result, 0.66);
    // Starts from a fresh copy of the base settings on each call, so the SST and Spalart-Allmaras
    // contexts differ only in the model and neither alters the base that later sections copy.
    auto turbulentSettings = [&](FlowfieldTurbulenceModel model) {
        EulerSolverSettings s = base;
        s.turbulenceModel = model;
        s.viscous = true;
        s.transport = transport;
        return s;
    };
    const ContextBytes sstContext =
        measureContext(conn, cells, turbulentSettings(FlowfieldTurbulenceModel::KOmegaSst), 0, 0, nullptr, nullptr);
    if (sstContext.made) {
        const std::uint64_t estimate = flowfieldMetalEstimateResidentBytes(cells, faces, false, true, false, true);
        const double err = relativeError(estimate, sstContext.actual);
        printText(QStringLiteral("  SST+viscous estimate=%1 MB actual=%2 MB relErr=%3\n")
                      .arg(mb(estimate), mb(sstContext.actual), QString::number(err)));
        check("SST+viscous estimate matches the ACTUAL allocated working set within 15%",
              sstContext.actual > 0 && err < 0.15);
    } else {
        // Records a failure under its own label, so a missing context is not mistaken for a poor
        // estimate.
        check("SST+viscous resident context created for the estimate cross-check", false);
    }
    const ContextBytes saContext = measureContext(
        conn, cells, turbulentSettings(FlowfieldTurbulenceModel::SpalartAllmaras), 0, 0, nullptr, nullptr);
    if (saContext.made) {
        const std::uint64_t estimate = flowfieldMetalEstimateResidentBytes(cells, faces, false, false, true, true);
        const double err = relativeError(estimate, saContext.actual);
        printText(QStringLiteral("  SA+viscous estimate=%1 MB actual=%2 MB relErr=%3\n")
                      .arg(mb(estimate), mb(saContext.actual), QString::number(err)));
        check("SA+viscous estimate matches the ACTUAL allocated working set within 15%",
              saContext.actual > 0 && err < 0.15);
    } else {
        check("SA+viscous resident context created for the estimate cross-check", false);
    }

    // 14, 15. The layout deltas.
    const std::uint64_t saDelta = flowfieldMetalEstimateResidentBytes(50000, 110000, false, false, true, true)
                                  - flowfieldMetalEstimateResidentBytes(50000, 110000, false, false, false, true);
    printText(QStringLiteral("  SA estimate delta over laminar-viscous=%1 B  expected=%2 B\n").arg(saDelta).arg(1400000));
    // An exact test of the layout: 50000 cells times 7 floats times 4 bytes is 1400000. Both
    // estimates are viscous, so the viscous buffers cancel out. Adding or removing a per-cell
    // buffer for this model must change this number together with the estimate. If the difference
    // were negative, the unsigned result would wrap to a huge value and still fail.
    check("SA estimate delta = 7 floats/cell (mu_t+wall + bSa/bSaOut/bGradSa/bSaSteadyNew)", saDelta == 1400000);
    const std::uint64_t secondDelta = flowfieldMetalEstimateResidentBytes(50000, 110000, true, false, false, false)
                                      - flowfieldMetalEstimateResidentBytes(50000, 110000, false, false, false, false);
    printText(QStringLiteral("  2nd-order estimate delta=%1 B  expected=%2 B\n").arg(secondDelta).arg(3280000));
    // The cells give 50000 times 12 floats times 4 bytes, or 2400000, and the faces give 110000
    // times 2 floats times 4 bytes, or 880000, which together make 3280000. Using both counts
    // catches a buffer that is sized by cells when it should be sized by faces.
    check("second-order estimate delta = 12 floats/cell (bSlope + per-CELL bReconDist) + 2 floats/face (bFaceReconT)",
          secondDelta == 3280000);

    // 16, 17. A real second-order context on uniform reconstruction geometry.
    EulerSolverSettings second = base;
    second.accuracy = EulerAccuracy::SecondOrderMuscl;
    // Four floats per cell here and two per face below, matching the reconstruction buffers
    // counted in the layout check. Constant values will do because the context is only measured,
    // never marched. The count is widened before it sizes the vector.
    const std::vector<float> reconDist(4 * static_cast<std::size_t>(cells), 1.0f);
    const std::vector<float> faceReconT(2 * static_cast<std::size_t>(faces), 0.5f);
    // Unlike the first-order calls, this one passes the real grid dimensions and both arrays. The
    // vectors are locals of this function and outlive the call that reads them.
    const ContextBytes secondContext = measureContext(conn, cells, second, mesh.axialCells, mesh.radialCells,
                                                      reconDist.data(), faceReconT.data());
    if (secondContext.made) {
        const std::uint64_t estimate = flowfieldMetalEstimateResidentBytes(cells, faces, true, false, false, false);
        const double err = relativeError(estimate, secondContext.actual);
        printText(QStringLiteral("  2nd-order estimate=%1 MB actual=%2 MB relErr=%3\n")
                      .arg(mb(estimate), mb(secondContext.actual), QString::number(err)));
        // The tolerance alone could hide a missing buffer that takes up less than 15% of the
        // total. Requiring the estimate to exceed the first-order one for the same mesh shows that
        // the extra buffers are counted at all.
        check("REAL second-order resident context: estimate matches the ACTUAL allocated working set within 15% AND is "
              "strictly larger than the first-order estimate (the 2nd-order buffers — bSlopeI/J + bReconDist + "
              "bFaceReconT — are actually accounted for)",
              err < 0.15 && secondContext.actual > 0
                  && estimate > flowfieldMetalEstimateResidentBytes(cells, faces, false, false, false, false));
    } else {
        check("REAL second-order resident context created for the estimate cross-check", false);
    }

    // 18-23. The steady over-budget solve on an explicit Metal request.
    EulerSolverSettings metal = base;
    metal.backend = EulerExecutionBackend::MetalGpu;
    // Makes the solver treat this small mesh as over budget, so the fallback path can be tested on
    // any device without building a mesh that really exceeds its memory.
    metal.forceGpuBudgetGuard = true;
    const EulerSolverResult steady = unlessOutOfMemory(solveEuler(mesh, study.reference, metal));
    printText(QStringLiteral("  steady over-budget solve: resident=%1 fallbackCount=%2 reason=%3\n")
                  .arg(flag(steady.gpuResidentMarchUsed))
                  .arg(steady.gpuFallbackCount)
                  .arg(quoted(steady.gpuFallbackReason)));
    const EulerExecutionSummary& se = steady.executionSummary;
    // An explicit steady request for the GPU still has to produce a valid result, but on the CPU.
    // The count and both reason strings are checked because they are separate fields, and one
    // could be left out of date while the others are right.
    check("steady over-budget solve falls to CPU with the fallback COUNTED + reason (not silent)",
          steady.valid && !steady.gpuResidentMarchUsed && steady.gpuFallbackCount >= 1
              && steady.gpuFallbackReason.contains(QLatin1String("Serial CPU"))
              && steady.backendFallbackReason.contains(QLatin1String("budget")));
    // The status texts may have been written when the GPU was chosen, before the guard acted. This
    // and the next two checks confirm that each of them was rewritten afterwards.
    check("steady over-budget: execution-path + Auto-selection status are revised to the CPU fallback (no stale 'Metal "
          "selected' same-truth surface)",
          !steady.backendStatus.contains(QLatin1String("whole march"))
              && steady.backendSelectionStatus.contains(QLatin1String("budget")));
    check("steady over-budget: backendDecision reports gpuEligible=false + budget eligibility (JSON/UI gpu_eligible "
          "reads this — no stale 'eligible' claim)",
          !se.gpuEligible && !se.gpuResidentSolve && se.gpuEligibility.contains(QLatin1String("budget")));
    check("steady over-budget: expected-fastest VERIFIED path is revised to Serial CPU (not a stale 'Metal is fastest' "
          "claim for a mesh that cannot run resident Metal)",
          steady.backendExpectedFastest == EulerExecutionBackend::SerialCpu
              && se.expectedFastestBackend.contains(QLatin1String("Serial CPU")));
    printText(QStringLiteral("  steady over-budget shadows: solveKernelsUsed=%1 verificationSamples=%2\n")
                  .arg(flag(steady.gpuSolveKernelsUsed))
                  .arg(steady.gpuChecksDone));
    // Even a march on the CPU could dispatch kernels to compare samples. On a mesh judged too
    // large for the device that work must not happen either, so both the flag and the sample count
    // have to stay at zero.
    check("steady over-budget: ZERO GPU work ran — no verification-shadow kernels dispatched "
          "(gpu_solve_kernels_used=false, verification_samples=0) on a budget-skipped CPU run",
          !steady.gpuSolveKernelsUsed && steady.gpuChecksDone == 0);
    printText(QStringLiteral("  steady over-budget verification mode: %1 maxSamples=%2\n")
                  .arg(quoted(steady.gpuCheckSchedule))
                  .arg(steady.gpuCheckSampleLimit));
    check("steady over-budget: gpuVerificationMode states the skip + quota zeroed (no stale 'start-only; samples 0/N' "
          "UI surface for a run that did zero GPU verification)",
          steady.gpuCheckSchedule.contains(QLatin1String("budget"))
              && !steady.gpuCheckSchedule.contains(QLatin1String("start-only"))
              && !steady.gpuCheckSchedule.contains(QLatin1String("periodic")) && steady.gpuCheckSampleLimit == 0);

    // 24-27. The same on Auto.
    EulerSolverSettings autoSettings = metal;
    // Copied from the explicit request, so the forced guard is still on and only the way the
    // backend is chosen differs.
    autoSettings.backend = EulerExecutionBackend::Auto;
    const EulerSolverResult autoRun = unlessOutOfMemory(solveEuler(mesh, study.reference, autoSettings));
    const EulerExecutionSummary& ae = autoRun.executionSummary;
    printText(QStringLiteral("  AUTO over-budget: resident=%1 fallbackCount=%2 selected=%3 expectedFastest=%4 "
                             "gpuSelected=%5\n")
                  .arg(flag(autoRun.gpuResidentMarchUsed))
                  .arg(autoRun.gpuFallbackCount)
                  .arg(quoted(ae.selectedBackend), quoted(ae.expectedFastestBackend), flag(ae.gpuSelected)));
    if (device.deviceType == FlowfieldGpuDeviceType::Cpu) {
        // Auto moves a march only onto a GPU-type device, so on a CPU device the budget guard is
        // never reached: these rows check that Auto stayed on the CPU and said so instead.
        printText(QStringLiteral("  [NOTE] the OpenCL device is a CPU device: Auto stays on the CPU, so the next three "
                                 "rows check that instead of the budget guard's flip\n"));
        check("AUTO steady on a CPU-type OpenCL device stays on the CPU: not resident, no GPU fallback counted, and the "
              "selection status says why",
              !autoRun.gpuResidentMarchUsed && autoRun.gpuFallbackCount == 0
                  && autoRun.backendSelectionStatus.contains(
                      QLatin1String("Auto stays on the CPU: the OpenCL device is a CPU device")));
        check("AUTO steady on a CPU-type OpenCL device: no 'Metal selected' provenance (gpuSelected=false, selected and "
              "actual backends are not Metal)",
              !ae.gpuSelected && !ae.selectedBackend.contains(QLatin1String("Metal"))
                  && !ae.actualBackend.contains(QLatin1String("Metal")));
        // Either CPU backend is accepted here, because Auto made an ordinary choice and no
        // fallback took place. The other branch is stricter and demands the serial one.
        check("AUTO steady on a CPU-type OpenCL device: marches on an available CPU backend",
              (autoRun.backendUsed == EulerExecutionBackend::SerialCpu
               || autoRun.backendUsed == EulerExecutionBackend::ParallelCpu)
                  && eulerExecutionBackendAvailable(autoRun.backendUsed));
    } else {
        // The fallback count is what proves that the guard acted. Without it, an Auto run that
        // simply preferred the CPU from the start would look the same.
        check("AUTO steady: the forced budget guard actually engaged (Auto had resolved to the resident Metal march, then "
              "flipped to CPU — fallback COUNTED)",
              !autoRun.gpuResidentMarchUsed && autoRun.gpuFallbackCount >= 1
                  && autoRun.gpuFallbackReason.contains(QLatin1String("budget")));
        check("AUTO steady over-budget: NO stale 'Auto selected Metal / Metal is fastest' provenance survives — selected + "
              "expected-fastest + actual all Serial CPU, gpuSelected=false, gpuEligible=false, selection status names the "
              "budget guard",
              autoRun.backendExpectedFastest == EulerExecutionBackend::SerialCpu && !ae.gpuSelected && !ae.gpuEligible
                  && ae.selectedBackend.contains(QLatin1String("Serial CPU")) && !ae.selectedBackend.contains(QLatin1String("Metal"))
                  && ae.expectedFastestBackend.contains(QLatin1String("Serial CPU"))
                  && !ae.actualBackend.contains(QLatin1String("Metal")) && ae.gpuEligibility.contains(QLatin1String("budget"))
                  && autoRun.backendSelectionStatus.contains(QLatin1String("budget")));
        // The availability test is part of the condition: choosing the serial backend says
        // something only if the parallel one could have been chosen instead. A build without the
        // parallel backend therefore fails this check.
        check("AUTO steady over-budget: uses the VERIFIED Serial CPU reference, NOT the experimental Parallel CPU path, even "
              "though Parallel CPU is available (intentional, consistent with every other resident-Metal fallback)",
              autoRun.backendUsed == EulerExecutionBackend::SerialCpu
                  && eulerExecutionBackendAvailable(EulerExecutionBackend::ParallelCpu)
                  && !ae.selectedBackend.contains(QLatin1String("Parallel"))
                  && !ae.expectedFastestBackend.contains(QLatin1String("Parallel")));
    }
    check("AUTO steady over-budget: ZERO GPU verification-shadow work (gpu_solve_kernels_used=false, "
          "verification_samples=0)",
          !autoRun.gpuSolveKernelsUsed && autoRun.gpuChecksDone == 0);

    // 28-31. The transient over-budget run on an explicit Metal request.
    EulerSolverSettings transientSteady = metal;
    // Turns off the steady guard inherited from the copied settings. The transient settings carry
    // their own switch, and leaving both on would not show which of them stopped the run.
    transientSteady.forceGpuBudgetGuard = false;
    transientSteady.ambientPressurePa = study.project.ambientPressurePa;
    transientSteady.ambientTemperatureK = 288.15;
    TransientSolveSettings ts;
    ts.timeStepMode = TransientTimeStepMode::FixedDt;
    ts.fixedDtS = 1e-9;
    ts.targetCfl = 0.5;
    ts.finalTimeS = 0.0;
    // Two steps of 1e-9 s keep the run short if the block ever failed to act, so a regression
    // shows up as a failed check and not as a long march.
    ts.maxPhysicalSteps = 2;
    ts.saveEveryN = 1;
    ts.maxSavedFrames = 200;
    ts.saveInitialFrame = true;
    ts.frameIntervalS = 0.0;
    ts.initialConditionMode = TransientInitialConditionMode::ColdStartAmbient;
    // The transient counterpart of the forced steady guard. The settings object is reused for the
    // SST run below, so that one is refused in the same way.
    ts.testForceGpuBudgetTrip = true;
    const TransientSolveResult blocked =
        unlessOutOfMemory(solveEulerTransient(mesh, study.reference, transientSteady, ts, {}, {}));
    // The result is converted to JSON as well, because the struct and its exported form can
    // disagree. The checks below read from both.
    const QJsonObject bj = transientSolveResultToJson(blocked);
    // Falls back to the general status when no specific reason was stored, so the text checks
    // examine whichever message the result really carries.
    const QString blockMessage = blocked.backend.blockedReason.isEmpty() ? blocked.status : blocked.backend.blockedReason;
    printText(QStringLiteral("  transient over-budget solve: blocked=%1 valid=%2 reason=%3\n")
                  .arg(flag(blocked.blockedBeforeLaunch), flag(blocked.valid), quoted(blockMessage)));
    // Here an explicit request is refused outright, where the steady solve falls back to the CPU.
    // The message must therefore say that it was blocked and must not contain the wording of a
    // fallback.
    check("explicit transient Metal over-budget is BLOCKED before launch with a reason that does NOT falsely claim a "
          "Serial CPU run (requested-vs-actual truth)",
          blocked.blockedBeforeLaunch && !blocked.valid && blockMessage.contains(QLatin1String("budget"))
              && blockMessage.contains(QLatin1String("BLOCKED"))
              && !blockMessage.contains(QLatin1String("Using the Serial CPU reference"))
              && !blockMessage.contains(QLatin1String("fallback used")));
    check("blocked transient backendDecision: gpuEligible=false + gpuEligibility names the budget block (no stale "
          "'explicit Metal opt-in available' claim in JSON/UI)",
          !blocked.backend.gpuPathEngaged && !blocked.backend.gpuResident
              && blockMessage.contains(QLatin1String("budget"))
              && !blockMessage.contains(QLatin1String("can run on the Metal GPU")));
    const QString requested = bj.value(QStringLiteral("backend_requested")).toString();
    const QString used = bj.value(QStringLiteral("backend_used")).toString();
    const QString actual = bj.value(QStringLiteral("backend_actual")).toString();
    printText(QStringLiteral("    blocked JSON backend_requested=%1 backend_used=%2 backend_actual=%3\n")
                  .arg(quoted(requested), quoted(used), quoted(actual)));
    // A missing key reads as an empty string, which does not contain None, so leaving a key out
    // fails this check just as a wrong value does.
    check("blocked transient JSON is internally consistent: backend_requested=Metal, backend_used=None, "
          "backend_actual=None (no Serial-CPU downgrade lie; no false 'Metal ran' claim)",
          requested.contains(QLatin1String("Metal")) && !used.contains(QLatin1String("Serial CPU"))
              && used.contains(QLatin1String("None")) && actual.contains(QLatin1String("None")));
    const QJsonObject turbulence = bj.value(QStringLiteral("turbulence")).toObject();
    const QString requestedModel = turbulence.value(QStringLiteral("requested_model")).toString();
    const QString actualModel = turbulence.value(QStringLiteral("actual_model")).toString();
    const QString turbulenceStatus = turbulence.value(QStringLiteral("status")).toString();
    printText(QStringLiteral("    inviscid blocked turbulence: requested=%1 actual=%2 status=%3\n")
                  .arg(quoted(requestedModel), quoted(actualModel), quoted(turbulenceStatus)));
    // A missing boolean reads as false, so the last condition alone would accept an absent object.
    // Requiring None in both model names is what proves that the turbulence object was really
    // written.
    check("inviscid blocked transient JSON: NO false 'turbulence model requested' status (requested_model=None, "
          "actual_model=None, transported_in_time=false)",
          !turbulenceStatus.contains(QLatin1String("Turbulence model requested"))
              && requestedModel.contains(QLatin1String("None")) && actualModel.contains(QLatin1String("None"))
              && !turbulence.value(QStringLiteral("transported_in_time")).toBool());

    // 32-34. The same with k-omega SST.
    EulerSolverSettings sstSteady = transientSteady;
    // Repeats the blocked run with a turbulence model requested, since the inviscid case has no
    // model claims that could survive the block.
    sstSteady.turbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
    sstSteady.viscous = true;
    sstSteady.transport = transport;
    const TransientSolveResult sst =
        unlessOutOfMemory(solveEulerTransient(mesh, study.reference, sstSteady, ts, {}, {}));
    const QJsonObject sj = transientSolveResultToJson(sst);
    const QJsonObject st = sj.value(QStringLiteral("turbulence")).toObject();
    const QString sstActual = st.value(QStringLiteral("actual_model")).toString();
    const QString physModel = sj.value(QStringLiteral("backend_physics_model")).toString();
    const QString icStatus = st.value(QStringLiteral("initial_condition_status")).toString();
    printText(QStringLiteral("  blocked SST: blocked=%1 actual_model=%2 transported=%3 physModel=%4 ic_status=%5\n")
                  .arg(flag(sst.blockedBeforeLaunch), quoted(sstActual), flag(sst.transportedInTime), quoted(physModel),
                       quoted(icStatus)));
    // Covers the flags in the struct, the JSON flag and the physics label together. A block that
    // resets only some of them would still describe a transport model that never ran.
    check("blocked explicit Metal SST transient: NO transported/coupled claim survives (actual model None, "
          "transported/coupled false, no 'k/omega transport' label, backend_actual None)",
          sst.blockedBeforeLaunch && !sst.valid && !sst.turbulenceActive && !sst.transportedInTime
              && !sst.coupledMomentum && !sst.coupledEnergy && !st.value(QStringLiteral("transported_in_time")).toBool()
              && !physModel.contains(QLatin1String("transport"))
              && sj.value(QStringLiteral("backend_actual")).toString().contains(QLatin1String("None")));
    // Only forbidden wording is tested, so an empty or absent status passes. That suits a field
    // that is expected to be cleared.
    check("blocked explicit Metal SST transient: initial_condition_status does NOT claim the SST initial conditions were "
          "transported (cleared on block; no stale seed text)",
          !icStatus.contains(QLatin1String("transport")) && !icStatus.contains(QLatin1String("each step")));
    const bool wallJson = st.value(QStringLiteral("wall_distance_valid")).toBool();
    printText(QStringLiteral("    blocked SST wall_distance_valid=%1\n").arg(flag(wallJson)));
    // The JSON value also reads as false when its key is absent, so the struct field is tested
    // beside it to give the check a firm basis.
    check("blocked explicit Metal SST transient: wall_distance_valid is false (no model ran, so no valid model-specific "
          "wall-distance diagnostic survives)",
          !wallJson && !sst.wallDistanceValid);

    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    // Only 0 or 2 can be returned here, since the skip code is issued solely by the early exit for
    // a missing device.
    return ok ? 0 : 2;
}

}  // namespace thlm
