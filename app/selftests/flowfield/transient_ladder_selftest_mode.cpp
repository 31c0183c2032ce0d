// --flowfield-transient-ladder-selftest: the solver paths the transient ladder exercises at scale,
// on a 60 x 24 nozzle mesh of the default engine.
#include "app/selftests/flowfield/transient_selftest_modes.h"

#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/selftest_report.h"
#include "project/memory_outcome.h"

#include "flowfield/euler/euler_solver.h"
#include "flowfield/transient/transient_march.h"
#include "flowfield/turbulence/viscous_transport.h"

#include <cmath>

namespace thlm {
namespace {

// A result counts as sound only when it is valid, was not refused at launch and did not diverge.
// The checks add their own step or frame counts on top.
bool sound(const TransientSolveResult& r)
{
    return r.valid && !r.blockedBeforeLaunch && !r.diverged;
}

// Both the refusal flag and the exact reason must match, so a run refused for some other cause
// still fails its check.
bool blockedWith(const TransientSolveResult& r, TransientBlockReason reason)
{
    return r.blockedBeforeLaunch && r.eligibility.reason == reason;
}

}  // namespace

// Every check runs even after an earlier one fails, and all of them share one flag. The exit code
// is 0 on PASS and 1 on FAIL, not the 2 that the GPU modes use.
int runTransientLadderSelftestMode(const CliContext&)
{
    printText(QStringLiteral("[flowfield-transient-ladder-selftest]\n"));
    bool ok = true;
    const ProjectData project;
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(project);
    const FlowfieldMesh mesh = unlessOutOfMemory(flowfieldStudyMesh(study, 60, 24));
    reportCheck(ok, QStringLiteral("selftest mesh valid"), mesh.valid && !mesh.cells.empty());

    // These inviscid Serial CPU settings are the common base. Each later case copies them and
    // changes only what it tests, so keep them free of case-specific values.
    EulerSolverSettings s = eulerSettingsFromQuasi1D(study.reference);
    s.ambientPressurePa = project.ambientPressurePa;
    s.ambientTemperatureK = 288.15;
    s.backend = EulerExecutionBackend::SerialCpu;
    TransientSolveSettings base;
    base.timeStepMode = TransientTimeStepMode::CflLimited;
    base.targetCfl = 0.5;
    base.maxPhysicalSteps = 30;
    base.saveEveryN = 10;
    base.maxSavedFrames = 6;
    base.saveInitialFrame = true;
    // Mesh and reference stay fixed here, so two runs can differ only in their solver and
    // time-step settings.
    auto run = [&](const EulerSolverSettings& settings, const TransientSolveSettings& t) {
        return unlessOutOfMemory(solveEulerTransient(mesh, study.reference, settings, t, {}, {}));
    };

    // This run is also the baseline for later checks: its final time sets the frame interval, and
    // its recorded interval must be zero.
    const TransientSolveResult a = run(s, base);
    reportCheck(ok, QStringLiteral("inviscid transient rung runs STABLE (not blocked, not diverged)"),
                sound(a) && a.physicalStepsCompleted == 30 && a.minDtUsedS > 0.0 && std::isfinite(a.maxDtUsedS)
                    && a.savedFrameCount >= 1);

    // The refusal must come before any work: zero steps and zero frames show that no inviscid
    // march ran in its place. The check also looks for the word "laminar" in the message, so
    // rewording that text can fail it.
    EulerSolverSettings laminar = s;
    laminar.viscous = true;
    laminar.transport = buildViscousTransportModel(study.result, 0.66);
    const TransientSolveResult b = run(laminar, base);
    reportCheck(ok,
                QStringLiteral("laminar viscous transient is BLOCKED with the not-implemented reason (no silent inviscid "
                               "substitution)"),
                blockedWith(b, TransientBlockReason::PlannedNotAvailable)
                    && b.eligibility.message.contains(QStringLiteral("laminar"), Qt::CaseInsensitive)
                    && b.physicalStepsCompleted == 0 && b.savedFrameCount == 0);

    EulerSolverSettings steady = s;
    steady.maxIterations = 20000;
    steady.tolerance = 0.001;
    steady.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
    const EulerSolverResult seed = unlessOutOfMemory(solveEuler(mesh, study.reference, steady));
    // The warm start needs one state per mesh cell. The flag is tested again after the transient,
    // so a bad seed fails both checks.
    const bool seedOk = seed.valid && seed.cellStates.size() == mesh.cells.size();
    reportCheck(ok, QStringLiteral("warm-start steady seed is valid"), seedOk);
    EulerSolverSettings warm = s;
    warm.initialState = seed.cellStates;
    TransientSolveSettings warmT = base;
    warmT.initialConditionMode = TransientInitialConditionMode::WarmStartPreviousSteady;
    const TransientSolveResult c = run(warm, warmT);
    reportCheck(ok, QStringLiteral("warm-start transient runs and discloses the warm start"),
                seedOk && sound(c) && c.warmStartUsed
                    && c.initialConditionMode == TransientInitialConditionMode::WarmStartPreviousSteady);

    // Three states cannot fill a 60 x 24 mesh. The warm-start settings are those of the passing
    // case, which leaves the state count as the cause of the refusal.
    EulerSolverSettings wrong = s;
    wrong.initialState.assign(3, EulerConservedState{});
    const TransientSolveResult d = run(wrong, warmT);
    reportCheck(ok, QStringLiteral("wrong-sized warm-start state is BLOCKED (UnsupportedInitialCondition)"),
                blockedWith(d, TransientBlockReason::UnsupportedInitialCondition));

    // A zero step is the boundary case of the fixed-step mode.
    TransientSolveSettings zeroDt = base;
    zeroDt.timeStepMode = TransientTimeStepMode::FixedDt;
    zeroDt.fixedDtS = 0.0;
    reportCheck(ok, QStringLiteral("fixed dt <= 0 is BLOCKED (InvalidTimeStep)"),
                blockedWith(run(s, zeroDt), TransientBlockReason::InvalidTimeStepOrStop));

    // A quarter of the baseline's 30-step duration is about 7.5 average steps. Saving at every
    // step with a cap of 50 leaves the interval as the limit on frames: storing all 30 steps plus
    // the initial frame would give 31, over the allowed 30.
    const double interval = 0.25 * a.finalPhysicalTimeS;
    TransientSolveSettings cadence = base;
    cadence.saveEveryN = 1;
    cadence.maxSavedFrames = 50;
    cadence.frameIntervalS = interval;
    const TransientSolveResult f = run(s, cadence);
    reportCheck(ok, QStringLiteral("physical-interval cadence: run is stable and stored interval frames"),
                sound(f) && f.savedFrameCount >= 3 && f.savedFrameCount <= 30);
    bool increasing = true, spaced = true;
    for (std::size_t i = 1; i < f.frames.size(); ++i) {
        increasing = increasing && f.frames[i].physicalTimeS > f.frames[i - 1].physicalTimeS
                     && f.frames[i].physicalStep != f.frames[i - 1].physicalStep;
        // The last pair is exempt from the spacing rule, though not from the ordering rule,
        // because a closing frame may fall short of a full interval. Other gaps may be one largest
        // step short: with equal steps and an interval of 7.5 steps, at least about 6.5.
        if (i + 1 < f.frames.size())
            spaced = spaced && f.frames[i].physicalTimeS - f.frames[i - 1].physicalTimeS
                                   >= 0.999 * interval - f.maxDtUsedS;
    }
    reportCheck(ok, QStringLiteral("physical-interval cadence: timestamps strictly increase, steps unique"), increasing);
    reportCheck(ok, QStringLiteral("physical-interval cadence: stored frames spaced >= the interval less one step"), spaced);
    // Exact comparison is intended, since the setting should be recorded unchanged.
    reportCheck(ok, QStringLiteral("physical-interval cadence: provenance records the interval used"),
                f.savePhysicalTimeIntervalS == interval);
    reportCheck(ok, QStringLiteral("step-count cadence runs record interval-used == 0 (provenance distinguishes)"),
                a.savePhysicalTimeIntervalS == 0.0);
    // The time-step settings are the baseline's valid ones, so only the negative interval can
    // cause this refusal, which shares its reason with the zero step.
    TransientSolveSettings negative = base;
    negative.frameIntervalS = -1e-6;
    reportCheck(ok, QStringLiteral("negative frame-cadence interval is BLOCKED (InvalidTimeStep)"),
                blockedWith(run(s, negative), TransientBlockReason::InvalidTimeStepOrStop));

    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 1;
}

}  // namespace thlm
