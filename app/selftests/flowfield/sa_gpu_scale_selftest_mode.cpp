// --flowfield-sa-gpu-scale-selftest: the Spalart-Allmaras march resident on the device on a moderate
// mesh (field parity with the Serial CPU) and past one million cells, the forced ν̃ check failures
// that hand the march to the CPU, and the second-order RANS requests that stay on the CPU.
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/flowfield/gpu_turbulence_selftest_modes.h"
#include "app/selftests/flowfield/gpu_turbulence_selftest_support.h"
#include "app/selftests/flowfield/selftest_device.h"
#include "project/memory_outcome.h"
#include "app/selftests/selftest_report.h"

#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_resident_ops.h"

#include <cmath>

namespace thlm {
namespace {

QString yesNo(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

// The sentence that says why the march left the device (or never went there).
QString fallbackReason(const EulerSolverResult& r)
{
    // The device march's own reason wins when both are filled in; the backend reason is used only
    // when that one is empty.
    return r.gpuFallbackReason.isEmpty() ? r.backendFallbackReason : r.gpuFallbackReason;
}

void printRun(const char* label, const EulerSolverResult& r)
{
    printText(QStringLiteral("    %1: residentUsed=%2 reason=\"%3\"\n")
                  .arg(QString::fromUtf8(label), yesNo(r.gpuResidentMarchUsed), fallbackReason(r)));
}

}  // namespace

int runFlowfieldSaGpuScaleSelftestMode(const CliContext&)
{
    bool ok = true;
    auto check = [&](const char* label, bool pass) { reportCheck(ok, QString::fromUtf8(label), pass); };
    printText(QStringLiteral("[flowfield-sa-gpu-scale-selftest] (SA-noft2 steady resident Metal march:\n"
                             "  corrected nu_tilde diffusion, Metal<->CPU field parity, scales past 1M cells)\n"));
    // Throws instead of returning when the driver was withheld for memory, so the skip below is
    // left for machines that have no device.
    const FlowfieldMetalBackendInfo device = selftestMetalBackendInfo();
    if (!device.available) {
        printText(QStringLiteral("  [SKIP] No Metal device: %1\n").arg(device.description));
        printText(QStringLiteral("  SA steady GPU scaling is NOT claimed here. Run with an OpenCL device "
                                 "(THLM_OPENCL_DEVICE=cpu allows a CPU device).\n"));
        const QString skipped = QStringLiteral("RESULT: SKIPPED (no Metal device)\n");
        printText(skipped);
        printFailureReason(skipped);
        // 3 keeps a skip apart from a pass (0) and a failure (2), so a script cannot count it as
        // either.
        return 3;
    }
    printText(QStringLiteral("  Metal device: %1\n").arg(device.deviceName));
    // One case from a default project supplies the reference state and the geometry for every run
    // below, so runs on the same mesh differ only in their settings.
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    const auto sa = FlowfieldTurbulenceModel::SpalartAllmaras;
    const auto metal = EulerExecutionBackend::MetalGpu;
    // Each request for the device goes through this call, including those expected to end on the
    // CPU. What tells them apart afterwards is gpuResidentMarchUsed and the reason text.
    auto gpuRun = [&](const FlowfieldMesh& mesh, const EulerSolverSettings& s) {
        return unlessOutOfMemory(solveEulerResident(mesh, study.reference, s, flowfieldMetalResidentOps()));
    };

    const FlowfieldMesh moderate = unlessOutOfMemory(flowfieldStudyMesh(study, 120, 60));
    const std::size_t n = moderate.cells.size();
    const EulerSolverResult gpu = gpuRun(moderate, gpuTurbulenceMarchSettings(study, sa, metal, 1200));
    // The same mesh, model and march length of 1200 as the device run; only the backend differs,
    // so a gap between the fields comes from the march itself.
    const EulerSolverResult cpu = unlessOutOfMemory(
        solveEuler(moderate, study.reference, gpuTurbulenceMarchSettings(study, sa, EulerExecutionBackend::SerialCpu, 1200)));
    check("moderate-mesh SA: Metal resident march ran on GPU (model = SA-noft2)",
          gpu.valid && gpu.gpuResidentMarchUsed && gpu.turbulenceModelUsed == sa);
    check("moderate-mesh SA: Serial CPU reference ran SA (the CORRECTED production path)",
          cpu.valid && cpu.turbulenceModelUsed == sa);
    // The sizes are settled before fieldRms pairs the two fields cell by cell. When they do not
    // match, both RMS values become 1.0, far above the limits of 1e-4 and 5e-4, and the log shows
    // that too.
    const bool sized = fieldsComparable(gpu, cpu, n) && gpu.nuTildeField.size() == n && cpu.nuTildeField.size() == n;
    const double rmsRho = sized ? fieldRms(primitiveField(gpu, 0), primitiveField(cpu, 0)) : 1.0;
    const double rmsNu = sized ? fieldRms(gpu.nuTildeField, cpu.nuTildeField) : 1.0;
    check("moderate-mesh SA: Metal<->CPU field RMS parity (density < 1e-4, nu_tilde < 5e-4) — the GPU field matches "
          "the CORRECTED CPU production result, not a weakened reference",
          sized && rmsRho < 1e-4 && rmsNu < 5e-4);
    printText(QStringLiteral("    moderate mesh: %1 cells, Metal<->CPU field RMS: rho=%2 nu_tilde=%3\n")
                  .arg(n)
                  .arg(defaultNumber(rmsRho), defaultNumber(rmsNu)));

    // 1450 x 720 asks for 1,044,000 cells, just over the million that the check requires.
    const FlowfieldMesh large = unlessOutOfMemory(flowfieldStudyMesh(study, 1450, 720));
    const std::size_t cells = large.cells.size();
    // A march length of 10 is enough to show that the device takes a mesh this large; nothing here
    // asks for convergence.
    const EulerSolverResult big = gpuRun(large, gpuTurbulenceMarchSettings(study, sa, metal, 10));
    check("large-mesh SA (>1M cells): resident Metal march RAN on GPU",
          cells > 1000000 && big.valid && big.gpuResidentMarchUsed && big.turbulenceModelUsed == sa);
    // A wrong field size fails at once and keeps the loop from indexing past the end. The loop
    // also stops at the first bad cell. The finite test is needed beside the sign test because
    // positive infinity is >= 0.
    bool physical = big.valid && big.nuTildeField.size() == cells;
    for (std::size_t i = 0; physical && i < cells; ++i)
        physical = std::isfinite(big.nuTildeField[i]) && big.nuTildeField[i] >= 0.0;
    check("large-mesh SA: GPU-marched nu_tilde field is physical (finite, >= 0)", physical);
    printText(QStringLiteral("    large mesh: %1 cells, gpuResidentMarchUsed=%2\n").arg(cells).arg(yesNo(big.gpuResidentMarchUsed)));
    if (!big.gpuResidentMarchUsed)
        printText(QStringLiteral("    fallback reason: %1\n").arg(fallbackReason(big)));

    // A check interval of 16 in a march of 128 gives the forced failure a periodic check to show
    // up in well before the end.
    EulerSolverSettings periodic = gpuTurbulenceMarchSettings(study, sa, metal, 128);
    periodic.gpuCheckInterval = 16;
    periodic.forceGpuSaCheckFailure = true;
    const EulerSolverResult forcedPeriodic = gpuRun(moderate, periodic);
    const QString periodicReason = fallbackReason(forcedPeriodic);
    // The solve must still be valid, so the CPU has to finish what the device gave up. The reason
    // must name nu_tilde and must not carry "state max rel", the wording of the mean-flow
    // comparison, or the fallback came from the wrong check.
    check("forced SA nu_tilde PERIODIC-verify mismatch falls back to CPU (nu_tilde reason, not mean-flow)",
          forcedPeriodic.valid && !forcedPeriodic.gpuResidentMarchUsed && forcedPeriodic.gpuFallbackCount >= 1
              && periodicReason.contains(QLatin1String("nu_tilde"))
              && !periodicReason.contains(QLatin1String("state max rel")));
    printRun("forced-mismatch (periodic) fallback", forcedPeriodic);
    // With the interval at 0 and the final check on, the forced failure is left to the check at
    // the end of the march. That is why the reason must contain "final" as well as nu_tilde.
    EulerSolverSettings final = gpuTurbulenceMarchSettings(study, sa, metal, 40);
    final.gpuCheckInterval = 0;
    final.gpuFinalCheck = true;
    final.forceGpuSaCheckFailure = true;
    const EulerSolverResult forcedFinal = gpuRun(moderate, final);
    const QString finalReason = fallbackReason(forcedFinal);
    check("forced SA nu_tilde FINAL-verify mismatch falls back to CPU (final branch exercised)",
          forcedFinal.valid && !forcedFinal.gpuResidentMarchUsed && forcedFinal.gpuFallbackCount >= 1
              && finalReason.contains(QLatin1String("final")) && finalReason.contains(QLatin1String("nu_tilde")));
    printRun("forced-mismatch (final) fallback", forcedFinal);

    // The device is requested on purpose: the request must end as a valid CPU solve whose reason
    // says "first-order", not as an error or a silent switch.
    EulerSolverSettings saSecond = gpuTurbulenceMarchSettings(study, sa, metal, 60);
    saSecond.accuracy = EulerAccuracy::SecondOrderMuscl;
    const EulerSolverResult second = gpuRun(moderate, saSecond);
    check("SA + second-order runs on CPU (resident SA is first-order only, honest reason)",
          second.valid && !second.gpuResidentMarchUsed && fallbackReason(second).contains(QLatin1String("first-order")));
    printRun("SA+second-order", second);
    // Changes only the convergence metric, to show that it does not push the march off the device.
    // The update-norm history must hold at least one sample, since an empty one would mean that
    // the metric was never recorded.
    EulerSolverSettings update = gpuTurbulenceMarchSettings(study, sa, metal, 400);
    update.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
    const EulerSolverResult scaled = gpuRun(moderate, update);
    check("SA resident under StateScaledUpdateRms: runs on GPU + update-norm gate populated (current nu_tilde)",
          scaled.valid && scaled.gpuResidentMarchUsed && scaled.turbulenceModelUsed == sa
              && !scaled.residualHistory.updateNormHistory.empty());
    // The same request with the SST model, so the first-order rule is tested on both turbulence
    // models and not on Spalart-Allmaras alone.
    EulerSolverSettings sstSecond =
        gpuTurbulenceMarchSettings(study, FlowfieldTurbulenceModel::KOmegaSst, metal, 60);
    sstSecond.accuracy = EulerAccuracy::SecondOrderMuscl;
    const EulerSolverResult sst = gpuRun(moderate, sstSecond);
    check("SST + second-order runs on CPU (resident RANS is first-order only, honest reason)",
          sst.valid && !sst.gpuResidentMarchUsed && fallbackReason(sst).contains(QLatin1String("first-order")));
    printRun("SST+second-order", sst);
    // Printed for the log only; the sample count was already tested for being non-empty above.
    printText(QStringLiteral("    StateScaledUpdateRms SA: residentUsed=%1 updateSamples=%2\n")
                  .arg(yesNo(scaled.gpuResidentMarchUsed))
                  .arg(scaled.residualHistory.updateNormHistory.size()));
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
