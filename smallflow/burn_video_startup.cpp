/*
 * Runs the time-accurate start-up flow from still ambient gas and hands its saved states to the
 * video. The steady solver's settings supply the physics, and the transient settings fix the time
 * step and how often a state is saved. The outcome is a stop, an error with its reason, or ok with
 * states, times and names, so callers should look at stopped and ok before using the cells.
 */
#include "smallflow/burn_video_startup.h"

#include "flowfield/transient/transient_march.h"

namespace thlm {

BurnVideoStartUp solveBurnVideoStartUp(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                       const EulerSolverSettings& steady, int frames, double durationS,
                                       const std::function<bool(double, long long)>& report)
{
    BurnVideoStartUp out;
    TransientSolveSettings t;
    t.timeStepMode = TransientTimeStepMode::CflLimited;
    t.targetCfl = 0.5;
    t.fixedDtS = 0.0;
    t.initialConditionMode = TransientInitialConditionMode::ColdStartAmbient;
    t.finalTimeS = durationS;
    t.maxPhysicalSteps = 0;
    // A duration of 0.02 s over 100 frames saves every 0.0002 s; the cap of 104 leaves a little
    // room above the requested count.
    t.frameIntervalS = durationS / frames;
    t.saveEveryN = 1;
    t.maxSavedFrames = frames + 4;
    // Once a report says stop, every later step says so too.
    bool stop = false;
    const TransientStepCallback onStep = [&](const TransientStepRecord& step) {
        // Reports at steps 4999, 9999 and so on. Without a report function, nothing here can stop
        // the solve.
        if (!stop && report && step.physicalStep % 5000 == 4999)
            stop = !report(step.physicalTimeS, static_cast<long long>(step.physicalStep));
        return !stop;
    };
    const TransientSolveResult r = solveEulerTransient(mesh, reference, steady, t, onStep, {});
    // Checked before the result's own flags, so that a stop the caller asked for is not reported
    // as a failure.
    if (stop) {
        out.stopped = true;
        return out;
    }
    if (!r.valid || r.blockedBeforeLaunch || r.canceled || r.diverged || r.frames.empty()) {
        QString why = r.blockedBeforeLaunch ? r.eligibility.message : r.failureReason;
        if (why.isEmpty())
            why = r.status;
        out.error = QStringLiteral("The start-up solve did not complete: ") + why;
        out.outOfMemory = r.outOfMemory;
        return out;
    }
    // States and times are added in pairs, so one index serves both lists.
    for (const TransientFrame& f : r.frames) {
        out.cells.push_back(f.state);
        out.times.push_back(f.physicalTimeS);
    }
    out.gamma = r.gamma > 0.0 ? r.gamma : steady.gamma;
    // A turbulence model takes precedence over the viscous flag in the name.
    out.model = steady.turbulenceModel != FlowfieldTurbulenceModel::None ? flowfieldTurbulenceModelName(steady.turbulenceModel)
                : steady.viscous                                        ? QStringLiteral("laminar")
                                                                        : QStringLiteral("inviscid");
    out.backend = r.backend.usedName.isEmpty() ? eulerExecutionBackendName(r.backendUsed) : r.backend.usedName;
    out.ok = true;
    return out;
}

}  // namespace thlm
