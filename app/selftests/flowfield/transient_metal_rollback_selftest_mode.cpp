// --flowfield-transient-metal-rollback-selftest: the positivity rollback controller of the resident
// time-accurate march.
#include "app/selftests/flowfield/transient_gpu_selftest_modes.h"

#include "app/selftests/flowfield/transient_selftest_runs.h"
#include "app/selftests/flowfield/selftest_device.h"
#include "app/selftests/selftest_report.h"
#include "project/memory_outcome.h"

#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/transient/transient_march.h"

#include <algorithm>

namespace thlm {
namespace {

QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// Every saved frame finite with positive density and pressure.
bool physicalFrames(const TransientSolveResult& r)
{
    // An empty frame list also passes here, because all_of is true for no elements. The clean and
    // forced runs are therefore judged on their valid flag and counters as well.
    return std::all_of(r.frames.begin(), r.frames.end(),
                       [](const TransientFrame& f) { return f.finite && f.minDensity > 0.0 && f.minPressure > 0.0; });
}

// A short CFL-limited cold start for the CPU probe and the three device runs. The save interval
// equals the step budget, so coldRun(40, 4) asks for a frame at step 40. Callers may change the
// returned copy, as the overshoot run does with its step mode.
TransientSolveSettings coldRun(int steps, int frameCap)
{
    TransientSolveSettings t;
    t.initialConditionMode = TransientInitialConditionMode::ColdStartAmbient;
    t.timeStepMode = TransientTimeStepMode::CflLimited;
    t.targetCfl = 0.3;
    t.maxPhysicalSteps = steps;
    t.saveEveryN = steps;
    t.maxSavedFrames = frameCap;
    return t;
}

}  // namespace

// A CPU probe first supplies a workable time step, then three resident runs test the controller:
// one undisturbed, one with an injected fault and one with a far too large fixed step. The result
// is 0 for a pass or a skip and 2 for a failure.
int runTransientMetalRollbackSelftestMode(const CliContext&)
{
    printText(QStringLiteral("[flowfield-transient-metal-rollback-selftest] (resident-Metal transient positivity\n  "
                             "rollback/retry controller: save -> trial -> validate -> on bad re-upload + halve dt + retry "
                             "-> accept or honest fail)\n"));
    const FlowfieldMetalBackendInfo info = selftestMetalBackendInfo();
    // A skip returns the same exit code as a pass, so the printed SKIP line is what tells the two
    // apart.
    if (!info.available) {
        printText(QStringLiteral("  [SKIP] No Metal device: ") + info.description + QLatin1Char('\n'));
        printText(QStringLiteral("  Metal transient rollback is NOT claimed without a device. Run with an OpenCL device "
                                 "(THLM_OPENCL_DEVICE=cpu allows a CPU device).\n"));
        printText(QStringLiteral("RESULT: SKIP (no Metal device)\n"));
        return 0;
    }
    printText(QStringLiteral("  Metal device: ") + info.deviceName + QLatin1Char('\n'));
    bool ok = true;
    // The checks share one ok flag by reference. A failed check does not stop the run, apart from
    // the probe below, and the flag settles the exit code at the end.
    auto check = [&ok](const char* label, bool pass) { reportCheck(ok, QString::fromUtf8(label), pass); };

    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    const FlowfieldMesh mesh = unlessOutOfMemory(flowfieldStudyMesh(study, 32, 12));
    EulerSolverSettings s0 = eulerSettingsFromQuasi1D(study.reference);
    s0.ambientPressurePa = study.project.ambientPressurePa;
    s0.ambientTemperatureK = 288.15;
    EulerSolverSettings cpu = transientModelSettings(s0, study.result, FlowfieldTurbulenceModel::KOmegaSst);
    cpu.backend = EulerExecutionBackend::SerialCpu;
    // Copied after the model, transport and ambient values are set, so the two settings differ in
    // the backend alone. A later change to cpu would not reach this copy.
    EulerSolverSettings metal = cpu;
    metal.backend = EulerExecutionBackend::MetalGpu;
    check("mesh + transport valid", mesh.valid && !mesh.cells.empty() && cpu.transport.valid);

    // The smallest step this serial run used becomes the yardstick for the overshoot run below.
    const TransientSolveResult probe =
        unlessOutOfMemory(solveEulerTransient(mesh, study.reference, cpu, coldRun(20, 2), {}, {}));
    const bool probed = probe.valid && probe.minDtUsedS > 0.0;
    check("CPU probe produced a positive dt", probed);
    // Without a positive probe step the overshoot step would be scaled from zero or from an
    // invalid run, so the test ends here.
    if (!probed) {
        printText(QStringLiteral("RESULT: FAIL\n"));
        return 2;
    }
    // The mesh, reference field and settings are held fixed, so the device runs differ in their
    // time settings alone.
    auto runMetal = [&](const TransientSolveSettings& t) {
        return unlessOutOfMemory(
            solveEulerTransientResident(mesh, study.reference, metal, t, {}, {}, flowfieldMetalResidentOps()));
    };

    TransientSolveSettings cleanSettings = coldRun(40, 4);
    cleanSettings.recordStepHistory = true;
    const TransientSolveResult clean = runMetal(cleanSettings);
    printText(QStringLiteral("  clean: valid=%1 diverged=%2 resident=%3 ctrlActive=%4 steps=%5 retries=%6\n")
                  .arg(flag(clean.valid), flag(clean.diverged), flag(clean.gpuResidentMarchUsed),
                       flag(clean.rollbackControllerActive))
                  .arg(clean.physicalStepsCompleted)
                  .arg(clean.stepRetriesTotal));
    check("clean Metal SST transient: valid, not diverged, resident GPU, rollback controller active",
          clean.valid && !clean.diverged && clean.gpuResidentMarchUsed && clean.rollbackControllerActive
              && clean.physicalStepsCompleted >= 1);
    // Zero retries matter for the next run too: they show that retries counted there come from the
    // injected fault and not from the ordinary march.
    check("clean Metal SST transient: zero rollback retries + all committed frames physical",
          clean.stepRetriesTotal == 0 && physicalFrames(clean));

    // Apart from the step budget and the fault, these settings match the clean run. The fault is
    // set for step 2 of 6, which leaves room to show that the march goes on after recovery.
    TransientSolveSettings forcedSettings = coldRun(6, 4);
    forcedSettings.recordStepHistory = true;
    forcedSettings.testInjectGpuFault = true;
    forcedSettings.testInjectGpuFaultStep = 2;
    const TransientSolveResult forced = runMetal(forcedSettings);
    printText(QStringLiteral("  forced: valid=%1 diverged=%2 resident=%3 retriesTotal=%4 stepsWithRetry=%5 worst=%6 "
                             "steps=%7\n")
                  .arg(flag(forced.valid), flag(forced.diverged), flag(forced.gpuResidentMarchUsed))
                  .arg(forced.stepRetriesTotal)
                  .arg(forced.stepsWithRetry)
                  .arg(forced.worstStepRetries)
                  .arg(forced.physicalStepsCompleted));
    check("forced Metal rollback: poisoned step rejected + rolled back then recovered (valid, not diverged)",
          forced.valid && !forced.diverged && forced.gpuResidentMarchUsed && forced.rollbackControllerActive);
    // The lower bound shows that the rollback really happened and the upper bound that it ended: a
    // worst count of 0 or of 9 fails.
    check("forced Metal rollback: retry/rollback counters are real (>0) and bounded (worst in [1,8])",
          forced.stepRetriesTotal > 0 && forced.stepsWithRetry > 0 && forced.worstStepRetries >= 1
              && forced.worstStepRetries <= 8);
    check("forced Metal rollback: no corrupt/non-physical committed frame (rollback left no bad frame)",
          physicalFrames(forced));

    TransientSolveSettings overshootSettings = coldRun(12, 4);
    overshootSettings.timeStepMode = TransientTimeStepMode::FixedDt;
    // With a probe step of 2e-8 s this gives 2e-4 s. Eight halvings would divide it by 256 and
    // still leave about 39 times the probe step, so the checks below accept a clean failure as
    // well as a recovery.
    overshootSettings.fixedDtS = 1e4 * probe.minDtUsedS;
    const TransientSolveResult over = runMetal(overshootSettings);
    printText(QStringLiteral("  overshoot: valid=%1 diverged=%2 retriesTotal=%3 firstBadStep=%4 reason='%5'\n")
                  .arg(flag(over.valid), flag(over.diverged))
                  .arg(over.stepRetriesTotal)
                  .arg(over.firstBadStep)
                  .arg(over.failureReason.left(48)));
    const bool survived = over.valid && !over.diverged && physicalFrames(over);
    // Cell indices start at 0, so 0 is a real cell and the test is >= 0, whereas the step must be
    // at least 1.
    const bool honest = over.diverged && over.firstBadStep >= 1 && !over.failureReason.isEmpty() && over.firstBadCell >= 0;
    check("fixed-dt overshoot: NO silent divergence — valid+physical OR honest diverged-with-diagnostics",
          over.rollbackControllerActive && (survived || honest));
    // A run that survives without a single retry fails here, since the controller would then have
    // had nothing to do.
    check("fixed-dt overshoot: the controller engaged (rollback retries on overshoot, or an honest fail)",
          over.stepRetriesTotal > 0 || (over.rollbackControllerActive && honest));
    // Written as an implication: a run that did not end in an honest failure passes, and one that
    // did must also name the region and the controller.
    check("fixed-dt overshoot: an honest failure names the Metal controller + localizes the cell",
          !honest || (!over.firstBadCellRegion.isEmpty()
                      && over.failureReason.contains(QLatin1String("Metal transient"), Qt::CaseInsensitive)));

    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
