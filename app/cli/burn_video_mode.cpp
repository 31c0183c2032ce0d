/*
 * Turns the command line of a burn video into one export and a printed report. runBurnVideoMode
 * reads the options shared with the transient video tool, loads and solves the project once,
 * gathers the remaining switches with readSettings and passes everything to exportBurnVideo, which
 * reports back through printBurnVideoProgress. Option errors travel in a QString that stays empty
 * while all is well, so it has to be tested before the values read beside it are used. Refusals
 * return 2, a finished video returns 0.
 */
#include "app/cli/burn_video_mode.h"

#include "app/cli/transient_mp4_options.h"
#include "app/cli/video_tool_failure.h"
#include "app/modekit/cli_name_tables.h"
#include "app/modekit/cli_options.h"
#include "app/modekit/flowfield_study_support.h"
#include "engine/engine_solve_or_refusal.h"
#include "flowfield/euler/euler_enums.h"
#include "project/project_data.h"
#include "project/project_json.h"
#include "smallflow/burn_video.h"

#include <QColor>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstdint>

namespace thlm {
namespace {

const QString kTag = QStringLiteral("[burn-video] ");

// Returns the exit code as well as printing, so a caller can end the mode with `return
// refuse(...)`. The sentence goes out twice: with the RESULT line for whoever reads the report,
// and alone through printFailureReason.
int refuse(const QString& text)
{
    printText(kTag + QStringLiteral("ERROR: ") + text + QStringLiteral("\nRESULT: ERROR\n"));
    printFailureReason(kTag + QStringLiteral("ERROR: ") + text);
    return 2;
}

// The comparison is case-sensitive, so the caller lowers the word first. A word that matches none
// of the names gives BlueOrange without an error, the same palette as the default word
// "blueorange".
FlowfieldColormap paletteOf(const QString& word)
{
    if (word == QLatin1String("viridis"))
        return FlowfieldColormap::Viridis;
    if (word == QLatin1String("aeroviridis"))
        return FlowfieldColormap::AeroViridis;
    if (word == QLatin1String("plumefire"))
        return FlowfieldColormap::PlumeFire;
    if (word == QLatin1String("grayscale"))
        return FlowfieldColormap::Grayscale;
    if (word == QLatin1String("turbo"))
        return FlowfieldColormap::Turbo;
    return FlowfieldColormap::BlueOrange;
}

// A colour option applied only when given and not empty; a text no colour reads as is refused.
void readColour(const QStringList& args, const QString& option, QColor& colour, QString& error)
{
    // An absent option and an empty value look the same here, and both leave `colour` as
    // BurnVideoSettings set it.
    const QString text = optionValue(args, option, QString());
    if (text.isEmpty())
        return;
    if (!QColor::isValidColorName(text)) {
        // Both texts go into one arg() call, which fills the places in a single pass: a value such
        // as "%2" typed by the user is printed as it stands.
        error = QStringLiteral("invalid %1 '%2' (need a colour name or #rrggbb)").arg(option, text);
        return;
    }
    colour = QColor::fromString(text);
}

// The settings returned are meant for use only while `error` is still empty. Nothing stops at a
// bad option here; the caller tests `error` once after the whole set is read.
BurnVideoSettings readSettings(const QStringList& a, const TransientMp4CommonOptions& c, int frames, QString& error)
{
    BurnVideoSettings s;
    s.frames = frames;
    s.outputPath = c.out;
    s.width = c.width;
    s.height = c.height;
    s.fps = c.fps;
    s.plume = !hasOption(a, QStringLiteral("--nozzle-only"));
    // Sizes from the common options count only when positive. A cell count below 1, or a length or
    // radius of 0.0, keeps the default that BurnVideoSettings carries.
    if (c.radialCells >= 1)
        s.quickRadialCells = c.radialCells;
    if (c.axialCells >= 1)
        s.quickAxialCells = c.axialCells;
    if (c.plumeAxialCells >= 1)
        s.quickPlumeCells = c.plumeAxialCells;
    if (c.plumeLengthExitDiam > 0.0)
        s.quickPlumeLengthDe = c.plumeLengthExitDiam;
    if (c.plumeRadiusExitDiam > 0.0)
        s.quickPlumeRadiusDe = c.plumeRadiusExitDiam;
    s.quickBackend = int(transientMp4VideoBackend(c.backend));
    s.solvePort = !hasOption(a, QStringLiteral("--no-port"));
    // Whole numbers are parsed as 64-bit and then narrowed. The upper limits are what make the
    // cast lossless: 100000000 here lies well below the int maximum of 2147483647, so a raised
    // limit must stay under that.
    s.quickMaxIterations = int(parseRangedOption(a, error, QStringLiteral("--iters"), std::int64_t(200000), 100, 100000000));
    s.quickTolerance = parseRangedOption(a, error, QStringLiteral("--tol"), 1e-4, 1e-12, 1.0);
    s.startUpFrames = int(parseRangedOption(a, error, QStringLiteral("--startup-frames"), std::int64_t(0), 0, 2000));
    s.ignitionInstants = int(parseRangedOption(a, error, QStringLiteral("--ignition-frames"), std::int64_t(0), 0, 2000));
    s.startUpDurationS = parseRangedOption(a, error, QStringLiteral("--startup-time"), 0.0025, 1e-5, 1.0);
    s.machPower = parseRangedOption(a, error, QStringLiteral("--subsonic-power"), 0.5, 0.2, 1.0);
    s.machScaleTop = parseRangedOption(a, error, QStringLiteral("--mach-top"), 0.0, 0.0, 50.0);
    // The plate sizes are read only together with --plate. They start from the common width and
    // height, so --plate alone keeps the size set above.
    if (hasOption(a, QStringLiteral("--plate"))) {
        s.plainFootage = true;
        s.width = int(parseRangedOption(a, error, QStringLiteral("--plate-width"), std::int64_t(c.width), 320, 8192));
        s.height = int(parseRangedOption(a, error, QStringLiteral("--plate-height"), std::int64_t(c.height), 240, 8192));
    }
    readColour(a, QStringLiteral("--plate-bg"), s.backgroundColor, error);
    readColour(a, QStringLiteral("--plate-ink"), s.lineColor, error);
    s.portAxialCells = int(parseRangedOption(a, error, QStringLiteral("--port-axial"), std::int64_t(200), 20, 4000));
    s.portRadialCells = int(parseRangedOption(a, error, QStringLiteral("--port-radial"), std::int64_t(40), 6, 1000));
    s.portMaxIterations = int(parseRangedOption(a, error, QStringLiteral("--port-iters"), std::int64_t(80000), 500, 10000000));
    s.threads = int(parseRangedOption(a, error, QStringLiteral("--port-threads"), std::int64_t(0), 0, 256));
    // Lowered because paletteOf knows lower-case words only: "Turbo" becomes "turbo" and is found.
    s.palette = paletteOf(optionValue(a, QStringLiteral("--colormaps"), QStringLiteral("blueorange")).toLower());
    s.frameDir = optionValue(a, QStringLiteral("--frame-dir"), QString());
    return s;
}

}  // namespace

bool printBurnVideoProgress(int index, int count, const QString& text)
{
    // The text is put in last. Were it earlier, a "%3" inside it would be taken as a place for a
    // later argument.
    printText(QStringLiteral("  [%1/%2] %3\n").arg(index).arg(count).arg(text));
    return true;
}

int runBurnVideoMode(const CliContext& context)
{
    const QStringList& a = context.arguments;
    QString common;
    // These options belong to the transient video tool, so an error in them is printed under that
    // tool's tag and not under kTag. The exit code is 2 either way.
    const TransientMp4CommonOptions c = readTransientMp4CommonOptions(a, common);
    if (!common.isEmpty()) {
        printText(QStringLiteral("[flowfield-transient-mp4] ERROR: ") + common + QStringLiteral("\nRESULT: ERROR\n"));
        printFailureReason(QStringLiteral("[flowfield-transient-mp4] ERROR: ") + common);
        return 2;
    }

    // 1-2. The frame count and the project, which is solved once.
    QString error;
    const int frames = int(parseRangedOption(a, error, QStringLiteral("--burn-frames"), std::int64_t(90), 2, 2000));
    QFile file(c.project);
    // The tests run left to right: a bad frame count is reported before a missing project, and the
    // file is opened only when a path was given.
    if (!error.isEmpty() || c.project.isEmpty() || !file.open(QIODevice::ReadOnly))
        return refuse(error.isEmpty() ? QStringLiteral("needs --project <solid or hybrid project>") : error);
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    // A valid JSON array parses without error yet holds no project, hence the second test and its
    // own wording.
    if (parse.error != QJsonParseError::NoError || !document.isObject())
        return refuse(QStringLiteral("--project is not valid JSON (") +
                      (parse.error != QJsonParseError::NoError ? parse.errorString() : QStringLiteral("not an object")) +
                      QStringLiteral(")"));
    const QJsonObject root = document.object();
    // Takes a saved file, {"project": {...}}, as well as the bare project body. If "project" is
    // absent or is not an object, the root itself is read as the project.
    const ProjectData project =
        projectFromJson(root.value(QStringLiteral("project")).isObject() ? root.value(QStringLiteral("project")).toObject() : root);
    // This one result serves the whole video: the export takes it, and the line printed before the
    // export takes its burn time.
    const EngineSolveResult result = solveEngineOrRefusal(project);

    // 3-4. The video's settings.
    const BurnVideoSettings settings = readSettings(a, c, frames, error);
    // `error` was empty when the project was opened, so a text found here comes from readSettings.
    if (!error.isEmpty())
        return refuse(error);

    // 5-6. The export.
    printText(kTag + QStringLiteral("%1 motor, %2 frames, burn %3 s, backend %4\n")
                         .arg(engineTypeText(project.engineType))
                         .arg(frames)
                         .arg(defaultNumber(result.burn.burnTimeS))
                         .arg(c.backend));
    const BurnVideoResult video = exportBurnVideo(project, result, settings, printBurnVideoProgress);
    if (!video.ok) {
        const int code = refuse(videoToolFailureText(video.error, video.outOfMemory, context.mode));
        // The system's own words for it, where it gave some, on standard error after the error.
        if (!video.failureReason.isEmpty())
            printFailureReason(kTag + video.failureReason);
        return code;
    }

    // 7. The report.
    QString report;
    // Only instants whose port flow was solved and left a message get a line. Pressures are held
    // in pascals and shown in MPa: 6500000 Pa is printed as 6.5.
    for (const BurnVideoFrame& f : video.frames)
        if (f.portSolved && !f.portMessage.isEmpty())
            report += QStringLiteral("  port t = %1 s  head end %2 MPa (curve %3 MPa)  port exit Mach %4  %5 iterations  %6\n")
                          .arg(defaultNumber(f.timeS))
                          .arg(defaultNumber(f.headEndPa / 1e6))
                          .arg(defaultNumber(f.chamberPressurePa / 1e6))
                          .arg(defaultNumber(f.portExitMach))
                          .arg(f.portIterations)
                          .arg(f.portMessage);
    if (!video.notice.isEmpty())
        report += kTag + QStringLiteral("NOTE: ") + video.notice + QLatin1Char('\n');
    report += kTag + QStringLiteral("%1  cells %2 + port %3  backend %4  converged %5/%6, port %7  Mach scale to %8  %9 s\n")
                         .arg(video.videoPath)
                         .arg(video.nozzlePlumeCells)
                         .arg(video.portCells)
                         .arg(video.backend)
                         .arg(video.nozzlePlumeFramesConverged)
                         .arg(video.frames.size())
                         .arg(video.portFramesConverged)
                         .arg(defaultNumber(video.machScaleTop))
                         .arg(defaultNumber(video.elapsedS));
    // The report is gathered first and printed in one piece, so RESULT: DONE closes the output and
    // appears only after an export that succeeded.
    printText(report + QStringLiteral("RESULT: DONE\n"));
    return 0;
}

}  // namespace thlm
