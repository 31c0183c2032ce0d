/*
 * Turns a project file into a launch film. The options are read first, then the engine is solved,
 * the flight is made into a scene, the motor's launch flow is added when asked for, and the scene
 * goes to the exporter. A stage that fails ends the run there with its own message and exit code
 * 2. The two progress printers are handed to the flow solver and the exporter as callbacks, and
 * they answer true so that the work goes on.
 */
#include "app/cli/launch_video_mode.h"

#include "app/modekit/cli_options.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/cli/transient_mp4_options.h"
#include "app/cli/video_tool_failure.h"
#include "engine/engine_solve_or_refusal.h"
#include "pages/flight/launch_scene.h"
#include "pages/flight/launch_video.h"
#include "project/project_data.h"
#include "project/project_json.h"
#include "smallflow/launch_flow.h"
#include "vehicle/vehicle_layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <memory>

namespace thlm {

namespace {

const QString kTag = QStringLiteral("[launch-video] ");

// Returns the exit code itself, so that a failing step can report and leave in one statement. The
// RESULT line closes the printed text.
int refuse(const QString& text)
{
    printText(kTag + QStringLiteral("ERROR: ") + text + QStringLiteral("\nRESULT: ERROR\n"));
    // Said on standard error too, where a script looks for failures.
    printFailureReason(text);
    return 2;
}

}  // namespace

bool printLaunchFlowProgress(int index, int count, const QString& text)
{
    // The free text goes in last: chained arg() calls search the whole string again, so a percent
    // mark in it could otherwise be taken for a place to fill.
    printText(QStringLiteral("  [flow %1/%2] %3\n").arg(index).arg(count).arg(text));
    return true;
}

bool printLaunchFrameProgress(int index, int count)
{
    // With 150 frames this prints at 60, 120 and 150. The second test gives the closing line when
    // the count is not a multiple of 60; with 120 frames the last one still prints once.
    if (index % 60 == 0 || index == count)
        printText(QStringLiteral("  [frame %1/%2]\n").arg(index).arg(count));
    return true;
}

int runLaunchVideoMode(const CliContext& context)
{
    const QStringList& a = context.arguments;
    QString common;
    const TransientMp4CommonOptions o = readTransientMp4CommonOptions(a, common);
    // These options belong to the whole video tool, so their error carries that tool's tag and not
    // this mode's.
    if (!common.isEmpty()) {
        printText(QStringLiteral("[flowfield-transient-mp4] ERROR: ") + common + QStringLiteral("\nRESULT: ERROR\n"));
        return 2;
    }
    // 1-2. The project.
    QFile file(o.project);
    // A missing name and a file that cannot be opened get the same answer; the name is tested
    // first, so an empty one is not opened.
    if (o.project.isEmpty() || !file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("needs --project <solid or hybrid project with a flight>"));
    // A saved file keeps the project body under "project"; where no such object is found, the root
    // itself is taken as the body.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    ProjectData project = projectFromJson(
        root.value(QStringLiteral("project")).isObject() ? root.value(QStringLiteral("project")).toObject() : root);

    // The options of steps 6 and 7 are all read before anything long starts, so a bad value is
    // reported at once.
    QString error;
    // The default of 0 means a film without the launch flow. The other flow options are then not
    // read at all, so a bad value in one of them goes unreported.
    const int instants = int(parseRangedOption(a, error, QStringLiteral("--launch-flow"), std::int64_t(0), 0, 2000));
    LaunchFlowSettings flow;
    if (instants >= 1) {
        flow.burnInstants = instants;
        flow.ignitionInstants =
            int(parseRangedOption(a, error, QStringLiteral("--ignition-frames"), std::int64_t(10), 0, 2000));
        flow.backend = transientMp4VideoBackend(o.backend);
        // A cell count below 1 stands for "not given" and leaves the default of LaunchFlowSettings
        // in place; the two tests below work alike.
        if (o.radialCells >= 1)
            flow.nozzleRadialCells = o.radialCells;
        if (o.axialCells >= 1)
            flow.nozzleAxialCells = o.axialCells;
        if (o.plumeAxialCells >= 1)
            flow.plumeAxialCells = o.plumeAxialCells;
        flow.portAxialCells = int(parseRangedOption(a, error, QStringLiteral("--port-axial"), std::int64_t(160), 20, 4000));
        flow.portRadialCells = int(parseRangedOption(a, error, QStringLiteral("--port-radial"), std::int64_t(32), 6, 1000));
    }
    LaunchVideoSettings video;
    video.width = o.width;
    video.height = o.height;
    video.fps = o.fps;
    // A relative --out is taken from the working directory; the exporter itself wants it absolute.
    video.outputPath = o.out.isEmpty() ? QString() : QFileInfo(o.out).absoluteFilePath();
    video.framesDir = optionValue(a, QStringLiteral("--frame-dir"), QString());
    // The last of the options that share one error text, which is why that text is tested only
    // after this read.
    video.durationS = parseRangedOption(a, error, QStringLiteral("--seconds"), 20.0, 2.0, 600.0);
    if (!error.isEmpty())
        return refuse(error);

    // 3. The vehicle laid out around the motor.
    if (hasOption(a, QStringLiteral("--lay-out-vehicle"))) {
        // The layout needs a solved motor, so the engine is solved here on the project as read.
        // The new vehicle changes the project, and the solve below is made again so that the
        // flight belongs to that vehicle.
        const VehicleLayoutResult layout = layOutVehicleAroundMotor(project, solveEngineOrRefusal(project), -1.0);
        if (!layout.ok)
            return refuse(layout.summary);
        project.flight.vehicle = layout.vehicle;
    }
    // 4-5. The flight and its replay.
    const EngineSolveResult result = solveEngineOrRefusal(project);
    LaunchScene scene = launchSceneFor(project, result);
    if (!scene.ok)
        return refuse(scene.message);
    printText(kTag + QStringLiteral("apogee %1 m, burnout %2 s, landing %3 s\n")
                         .arg(defaultNumber(result.flight.apogee_m))
                         .arg(defaultNumber(result.flight.burnout_time_s))
                         .arg(defaultNumber(result.flight.landing_time_s)));
    // 6. The motor's launch flow.
    if (instants >= 1) {
        // The flow is checked before it is attached, so the scene holds either a finished flow or
        // none.
        auto solvedFlow = std::make_shared<LaunchFlow>(solveLaunchFlow(project, result, flow, printLaunchFlowProgress));
        if (!solvedFlow->ok)
            return refuse(videoToolFailureText(solvedFlow->message, solvedFlow->outOfMemory, context.mode));
        printText(kTag + QStringLiteral("flow: %1 instants, nozzle and plume converged %2, port %3/%4\n")
                             .arg(solvedFlow->instants.size())
                             .arg(solvedFlow->nozzleConverged)
                             .arg(solvedFlow->portsConverged)
                             .arg(solvedFlow->portsSolved));
        // The pointer is empty after the move, so the summary above has to be printed first.
        scene.launchFlow = std::move(solvedFlow);
    }
    // 9-10. The film.
    const LaunchVideoResult made = exportLaunchVideo(scene, video, printLaunchFrameProgress);
    if (!made.ok) {  // a film that could not be written: a full disk, a file-size limit, memory that ran out
        // The code is kept instead of returned at once, so that the encoder's words can follow the
        // reason.
        const int code = refuse(videoToolFailureText(made.error, made.outOfMemory, context.mode));
        // The encoder's own words for it, where its sentence leaves them out, on standard error after it.
        if (!made.failureReason.isEmpty())
            printFailureReason(kTag + made.failureReason);
        return code;
    }
    // The note comes before the closing line, which keeps RESULT last for whoever reads the
    // output.
    if (!made.note.isEmpty())
        printText(kTag + QStringLiteral("NOTE: ") + made.note + QLatin1Char('\n'));
    printText(kTag + QStringLiteral("%1  %2 frames\nRESULT: DONE\n").arg(made.path).arg(made.frames));
    return 0;
}

}  // namespace thlm
