/*
 * Runs one transient nozzle flow solve and turns its saved frames into one MP4 per requested field
 * and colormap. Options are read first, and two flags divert the call to other video tools before
 * anything is solved. The remaining path is a straight chain: project, reference study, mesh,
 * steady settings, transient settings, march, render. The steady settings serve the march and,
 * with a warm start, also the seed solve that supplies its initial state. The march runs once and
 * the renders share its result through one context, so extra fields or colormaps add no solving
 * here.
 */
#include "app/cli/flowfield_transient_mp4_mode.h"

#include "app/cli/burn_video_mode.h"
#include "app/cli/launch_video_mode.h"
#include "app/cli/transient_mp4_options.h"
#include "app/cli/transient_mp4_render.h"
#include "app/modekit/cli_name_tables.h"
#include "app/modekit/cli_options.h"
#include "app/modekit/flowfield_study_support.h"
#include "project/memory_outcome.h"

#include "flowfield/euler/euler_solver.h"
#include "flowfield/transient/transient_march.h"
#include "flowfield/turbulence/viscous_transport.h"
#include "project/project_json.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace thlm {
namespace {

std::string num(double value)
{
    std::ostringstream s;
    s << value;
    return s.str();
}

// The flush makes progress lines appear before a long solve starts, even when standard output is a
// pipe and therefore fully buffered.
void print(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

// Returns the exit code 2 itself, so a caller can report and leave in one return statement.
int refuse(const QString& line)
{
    print(line.toStdString() + "\nRESULT: ERROR\n");
    printFailureReason(line);
    return 2;
}

// The project of --project, or the default liquid reference case; false with the refusal line.
bool loadProject(const QString& path, ProjectData& project, QString& error)
{
    // The reset comes before the path test, so an empty path yields a default project whatever the
    // caller passed in.
    project = ProjectData();
    if (path.isEmpty())
        return true;
    const StudyProjectFile file = readLiquidStudyProjectFile(path);
    if (!file.error.isEmpty()) {
        error = QStringLiteral("[flowfield-transient-mp4] ERROR: ") + file.error;
        return false;
    }
    project = file.project;
    return true;
}

}  // namespace

int runFlowfieldTransientMp4Mode(const CliContext& context)
{
    const QStringList& a = context.arguments;
    QString error;
    const TransientMp4CommonOptions o = readTransientMp4CommonOptions(a, error);
    if (!error.isEmpty())
        return refuse(QStringLiteral("[flowfield-transient-mp4] ERROR: ") + error);
    // The common options have already been accepted here, so a bad one is refused for these two
    // tools as well. With both flags present the launch video wins, because it is tested first.
    if (hasOption(a, QStringLiteral("--launch-video")))
        return runLaunchVideoMode(context);
    if (hasOption(a, QStringLiteral("--burn-frames")))
        return runBurnVideoMode(context);

    TransientMp4Lists lists;
    if (!readTransientMp4Lists(a, o, lists, error))
        return refuse(error);
    ProjectData project;
    if (!loadProject(o.project, project, error))
        return refuse(error);

    const FlowfieldStudyCase study = solveFlowfieldStudyCase(project);
    const FlowfieldMeshSettings meshSettings = transientMp4MeshSettings(o);
    if (meshSettings.includePlume)
        print("  domain: plume len=" + num(meshSettings.plumeLengthExitDiam) + "De rad="
              + num(meshSettings.plumeRadiusExitDiam) + "De behind=" + num(meshSettings.upstreamBoundaryOffsetExitDiam)
              + "De  radialCells=" + std::to_string(meshSettings.radialCells) + " axialCells="
              + std::to_string(meshSettings.axialCells) + " plumeAxialCells=" + std::to_string(meshSettings.plumeAxialCells)
              + "\n");
    const FlowfieldMesh mesh = generateAxisymmetricMesh(study.project, study.result, study.profile, meshSettings);
    if (!mesh.valid)
        return refuse(QStringLiteral("[flowfield-transient-mp4] ERROR: mesh invalid: ") + mesh.statusText);
    const int cells = static_cast<int>(mesh.cells.size());

    EulerSolverSettings steady = eulerSettingsFromQuasi1D(study.reference);
    steady.ambientPressurePa = project.ambientPressurePa;
    steady.ambientTemperatureK = 288.15;
    steady.backend = lists.backend;
    // Without a turbulence model this block is skipped and the viscous settings stay as
    // eulerSettingsFromQuasi1D returned them. Model, viscous flag and transport are set together
    // because they describe one choice.
    if (lists.turbulence != FlowfieldTurbulenceModel::None) {
        steady.turbulenceModel = lists.turbulence;
        steady.viscous = true;
        steady.transport = buildViscousTransportModel(study.result, 0.66);
    }

    TransientSolveSettings transient;
    transient.timeStepMode = TransientTimeStepMode::CflLimited;
    transient.targetCfl = 0.5;
    transient.fixedDtS = 0.0;
    transient.initialConditionMode = TransientInitialConditionMode::ColdStartAmbient;
    // A positive step count takes the place of the end time: with 500 steps the final time becomes
    // 0 and the step limit 500, while with 0 steps the requested end time is passed on.
    transient.finalTimeS = o.steps > 0 ? 0.0 : o.finalTimeS;
    transient.maxPhysicalSteps = static_cast<int>(o.steps);
    transient.saveEveryN = 1;
    transient.saveInitialFrame = true;
    // A zero or negative interval leaves the default of the settings in place, and the start line
    // then reports the cadence as every step.
    if (o.frameIntervalS > 0.0)
        transient.frameIntervalS = o.frameIntervalS;
    transient.maxSavedFrames = transientMp4FrameLimit(o);

    std::string start = " cold-start";
    // The seed is a copy of the steady settings, so it solves with the same backend, ambient state
    // and turbulence choice as the march. Only the iteration limit, tolerance and convergence
    // metric differ.
    if (o.warmStart) {
        EulerSolverSettings seed = steady;
        seed.maxIterations = 200000;
        seed.tolerance = 1e-4;
        seed.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
        const EulerSolverResult seeded = unlessOutOfMemory(solveEuler(mesh, study.reference, seed));
        // A stored state must match the mesh cell for cell. If the seed is invalid or its size
        // differs, the run goes on as a cold start and the printed label says so.
        if (seeded.valid && seeded.cellStates.size() == mesh.cells.size()) {
            steady.initialState = seeded.cellStates;
            transient.initialConditionMode = TransientInitialConditionMode::WarmStartPreviousSteady;
            start = " warm-start (seed backend = requested backend)";
        }
    }
    const std::string engine = o.project.isEmpty() ? std::string("default") : QFileInfo(o.project).fileName().toStdString();
    print("[flowfield-transient-mp4] running transient: engine=" + engine + " cells=" + std::to_string(cells)
          + " model=" + o.turb.toStdString() + " backend=" + eulerExecutionBackendName(lists.backend).toStdString()
          + " final_time=" + num(o.finalTimeS) + "s"
          + (o.frameIntervalS > 0.0 ? " frame_interval=" + num(o.frameIntervalS) + "s" : std::string(" cadence=every-step"))
          + start + "\n");

    const TransientSolveResult run = solveEulerTransient(mesh, study.reference, steady, transient, {}, {});
    // A blocked run is an intended outcome, hence exit code 0 although no video is written.
    if (run.blockedBeforeLaunch) {
        print("  transient BLOCKED: " + run.eligibility.message.toStdString() + "\n  RESULT: DONE (blocked; no MP4 by design)\n");
        return 0;
    }
    print("  transient: " + std::string(run.diverged ? "DIVERGED" : run.outOfMemory ? "OUT OF MEMORY" : "ran")
          + " steps=" + std::to_string(run.physicalStepsCompleted) + " final_time=" + num(run.finalPhysicalTimeS) + "s"
          + " frames=" + std::to_string(run.savedFrameCount) + " backend_used="
          + eulerExecutionBackendName(run.backendUsed).toStdString() + (run.gpuResidentMarchUsed ? "/gpu-march" : "/cpu-march")
          + "\n");
    // A march given up for memory is not the run that was asked for: no video of part of it.
    endWhereMemoryRanOut(run);
    // This also covers a diverged march: with saved frames it continues to the renderer, without
    // any it ends here.
    if (run.savedFrameCount < 1 || run.frames.empty()) {
        print("  RESULT: ERROR (no frames to encode)\n");
        printFailureReason(QStringLiteral("[flowfield-transient-mp4] The transient solve saved no frame, so there is nothing to encode."));
        return 2;
    }

    TransientMp4Context c;
    c.width = o.width;
    c.height = o.height;
    c.solution = study.reference;
    c.logFields = lists.logFields;
    c.ranges = lists.ranges;
    c.result = run;
    c.mesh = mesh;
    c.fps = o.fps;
    c.pacing = o.pacing;
    c.timeScale = o.timeScale;
    c.projectPath = o.project;
    c.turb = o.turb;
    c.cellCount = cells;
    c.backendRequested = lists.backend;
    // Keeps the highest code returned by the renders. One failure does not stop the rest: codes 0,
    // 3, 0 end as 3.
    int worst = 0;
    const int fieldCount = static_cast<int>(lists.fields.size());
    const int colormapCount = static_cast<int>(lists.colormaps.size());
    for (const auto& [fieldName, field] : lists.fields) {
        for (const auto& [colormapName, colormap] : lists.colormaps) {
            const QString path = transientMp4OutputPath(o.out, fieldName, fieldCount, colormapName, colormapCount);
            print("[flowfield-transient-mp4] === field " + fieldName.toStdString()
                  + (colormapName.isEmpty() ? std::string() : " colormap " + colormapName.toStdString()) + " -> "
                  + QFileInfo(path).fileName().toStdString() + " ===\n");
            worst = std::max(worst, renderTransientMp4(c, fieldName, field, colormap, path));
        }
    }
    print(std::string("  RESULT: ") + (worst == 0 ? "DONE" : "VALIDATION-FAILED") + "\n");
    return worst;
}

}  // namespace thlm
