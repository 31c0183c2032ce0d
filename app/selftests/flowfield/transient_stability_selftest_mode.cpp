// --flowfield-transient-stability-selftest: the step controller and the first-bad-cell diagnostics
// of the time-accurate march.
#include "app/selftests/flowfield/transient_march_selftest_modes.h"

#include "app/selftests/flowfield/transient_selftest_runs.h"
#include "app/selftests/selftest_report.h"
#include "project/memory_outcome.h"

#include "flowfield/transient/transient_initial_state.h"
#include "flowfield/transient/transient_march.h"

#include <algorithm>
#include <cmath>

namespace thlm {

// Marches one selftest case several times and checks what the transient solver reports about its
// own time steps, both when a run blows up and when it holds. The runs share the mesh, the
// reference field and the inviscid settings of that case, and the fixed steps of the first two are
// multiples of one inviscid stable-dt estimate. A hugely oversized inviscid step comes first, then
// a milder SST one, two CFL-limited runs and a longer run on the Auto backend. A failed check does
// not stop the sequence; the shared ok flag settles the RESULT line and the exit code at the end.
int runTransientStabilitySelftestMode(const CliContext&)
{
    printText(QStringLiteral("[flowfield-transient-stability-selftest] (Stage-1 step controller + Stage-0\n  first-bad-cell "
                             "diagnostics; positivity retry/rollback; honest CFL)\n"));
    bool ok = true;
    const TransientSelftestCase c = transientSelftestCase();
    const FlowfieldSolution& field = c.study.reference;
    const EulerSolverSettings& sInv = c.inviscid;
    const EulerSolverSettings sSst = transientModelSettings(sInv, c.study.result, FlowfieldTurbulenceModel::KOmegaSst);
    // Unit for the fixed steps below: r1 takes 1000 times this value and r2 takes 8 times. An
    // estimate of 0 would make both steps 0, hence the check on its sign.
    const double dtInv = transientStableDtEstimate(c.mesh, field, sInv, 0.5);

    reportCheck(ok, QStringLiteral("mesh + valid SST transport"),
                c.mesh.valid && !c.mesh.cells.empty() && sSst.transport.valid);
    reportCheck(ok, QStringLiteral("inviscid stable-dt estimate positive + finite"), dtInv > 0.0 && std::isfinite(dtInv));

    const TransientSolveResult r1 = runStabilityTransient(c.mesh, field, sInv, 1000.0 * dtInv);
    reportCheck(ok, QStringLiteral("1000x inviscid fixed dt diverges cleanly (not valid, firstBadStep > 0)"),
                r1.diverged && !r1.valid && r1.firstBadStep >= 1);
    reportCheck(ok, QStringLiteral("divergence localizes the first bad cell (index/region/mechanism)"),
                r1.firstBadCell >= 0 && !r1.firstBadCellRegion.isEmpty() && !r1.firstBadCellMechanism.isEmpty());
    // isfinite is false for NaN and for infinity, so any finite number fails here, including a 0
    // written as a placeholder.
    reportCheck(ok, QStringLiteral("undefined T/Mach for a non-physical bad cell are NaN (not serialized as 0)"),
                !std::isfinite(r1.firstBadCellMach) && !std::isfinite(r1.firstBadCellTemperatureK));
    reportCheck(ok, QStringLiteral("CFL-instability failure reports CFL at the smallest attempted dt (not 0)"),
                r1.maxCflObserved > 0.0 && std::isfinite(r1.maxCflObserved));
    reportCheck(ok, QStringLiteral("failure reason names CFL + too large honestly"),
                r1.failureReason.contains(QLatin1String("CFL"), Qt::CaseInsensitive)
                    && r1.failureReason.contains(QLatin1String("too large"), Qt::CaseInsensitive));
    // The region is taken from the result and not spelled out here, so the check holds wherever
    // the bad cell lies. The isEmpty test is needed because a QString contains the empty string.
    reportCheck(ok, QStringLiteral("failure reason carries the localized region (no hard-coded location)"),
                !r1.firstBadCellRegion.isEmpty() && r1.failureReason.contains(r1.firstBadCellRegion));
    reportCheck(ok, QStringLiteral("retry count bounded (worst <= 8 reductions; never over-counts)"),
                r1.worstStepRetries >= 0 && r1.worstStepRetries <= 8);
    reportCheck(ok, QStringLiteral("diverged run actually engaged the retry controller (retries > 0)"),
                r1.stepRetriesTotal > 0);
    reportCheck(ok, QStringLiteral("diverged run does NOT also claim 'stable transient with safeguards'"),
                noneClaimsStableTransient(r1.warnings));
    // any_of is false on an empty range, so this also fails when no history was recorded.
    reportCheck(ok, QStringLiteral("failure step retained in step history (a finite=false record is present)"),
                std::any_of(r1.stepHistory.begin(), r1.stepHistory.end(),
                            [](const TransientStepRecord& s) { return !s.physical; }));

    const TransientSolveResult r2 = runStabilityTransient(c.mesh, field, sSst, 8.0 * dtInv);
    // Both outcomes are accepted at 8x. A diverged run must give cell, step and mechanism; a
    // surviving one must be valid with a positive CFL. A run that is neither diverged nor valid
    // fails.
    const bool r2Consistent = r2.diverged ? r2.firstBadCell >= 0 && r2.firstBadStep >= 1 && !r2.firstBadCellMechanism.isEmpty()
                                          : r2.valid && r2.stepRetriesTotal >= 0 && r2.maxCflObserved > 0.0;
    reportCheck(ok, QStringLiteral("8x SST fixed dt: self-consistent (localized failure or honest valid)"), r2Consistent);
    // A retried step adds at least one retry to the total: three steps retried 1, 2 and 1 times
    // give 4 against 3.
    reportCheck(ok, QStringLiteral("step-controller counters consistent (retries >= stepsWithRetry >= 0)"),
                r2.stepRetriesTotal >= r2.stepsWithRetry && r2.stepsWithRetry >= 0 && r2.worstStepRetries >= 0);

    // The band has a floor as well as a ceiling, so a run that crept along far below its target
    // fails too: 0.50 passes, 0.44 and 0.52 do not.
    auto pinned = [](const TransientSolveResult& r) {
        return r.valid && !r.diverged && r.maxCflObserved >= 0.45 && r.maxCflObserved <= 0.51;
    };
    const TransientSolveResult r3 = runCflLimitedTransient(c.mesh, field, sInv);
    reportCheck(ok, QStringLiteral("CFL-limited inviscid valid + maxCfl honest (pinned near target: 0.45..0.51)"), pinned(r3));
    const TransientSolveResult r4 = runCflLimitedTransient(c.mesh, field, sSst);
    reportCheck(ok, QStringLiteral("CFL-limited SST valid + maxCfl honest (pinned near target: 0.45..0.51)"), pinned(r4));

    EulerSolverSettings sAuto = sSst;
    sAuto.backend = EulerExecutionBackend::Auto;
    TransientSolveSettings t5;
    t5.timeStepMode = TransientTimeStepMode::FixedDt;
    t5.fixedDtS = transientStableDtEstimate(c.mesh, field, sAuto, 0.9);
    t5.initialConditionMode = TransientInitialConditionMode::ColdStartAmbient;
    // To reach the 2e-4 s asked for below within 400 steps, the accepted steps must average at
    // least 5e-7 s.
    t5.maxPhysicalSteps = 400;
    // The save interval equals the step limit because the checks on r5 read run-level values and
    // no frames.
    t5.saveEveryN = 400;
    t5.maxSavedFrames = 2;
    t5.recordStepHistory = true;
    const TransientSolveResult r5 = unlessOutOfMemory(solveEulerTransient(c.mesh, field, sAuto, t5, {}, {}));
    reportCheck(ok,
                QStringLiteral("GUI-default Auto SST transient runs on Serial CPU (verified reference), not explicit Metal"),
                r5.backendUsed == EulerExecutionBackend::SerialCpu && !r5.gpuResidentMarchUsed
                    && r5.backend.requestedName.contains(QLatin1String("Auto")) && !r5.backend.fallbackReason.isEmpty());
    // A negative firstBadStep means no bad step was found; the diverged run above must report 1 or
    // more.
    reportCheck(ok,
                QStringLiteral("GUI-default Auto SST transient marches through the throat window (t >= 2e-4) and stays "
                               "physical with safeguards (no divergence)"),
                r5.valid && !r5.diverged && r5.firstBadStep < 0 && r5.finalPhysicalTimeS >= 2e-4);

    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 2;
}

}  // namespace thlm
