// The launch video tool: its refusals before anything is solved, the flight it reports against the
// --solve result of the same project, and one short film read back.
#include "app/cli/flowfield_transient_mp4_mode.h"
#include "app/cli/launch_video_mode.h"

#include "tests/app/stdout_capture.h"

#include "engine/engine_solve.h"
#include "export/video/flowfield_mp4.h"
#include "export/video/mp4_inspection.h"
#include "project/project_json.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

// The second prepend lands in front, so the mode sees --flowfield-transient-mp4, then
// --launch-video, then the case's own options. The launch film is thus reached through the
// transient video mode's entry point, in this process, with its standard output captured beside
// its exit code.
test::CapturedRun runMode(QStringList args)
{
    args.prepend(QStringLiteral("--launch-video"));
    args.prepend(QStringLiteral("--flowfield-transient-mp4"));
    return test::captureStdout([&] { return runFlowfieldTransientMp4Mode(CliContext{args, {}, {}}); });
}

// The path comes back even when the file could not be opened, so a failed write shows up only in
// the mode that reads it. The QFile closes as it goes out of scope, which flushes the text before
// a caller uses the path.
QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& text)
{
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

// The example comes from the Qt resources built into the test binary. If it cannot be opened the
// body is empty, and the tests that need a flight fail on it.
QByteArray knsbProject()
{
    QFile file(QStringLiteral(":/examples/solid_rocket_knsb.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(LaunchVideoMode, RefusalsEndWithOneErrorLineAndExit2)
{
    QTemporaryDir dir;
    const QString knsb = writeFile(dir, "knsb.json", knsbProject());
    const QString liquid = writeFile(dir, "liquid.json", R"({"engineType":"liquid"})");
    const struct {
        QStringList args;
        QString line;
    } cases[] = {
        {{}, "[launch-video] ERROR: needs --project <solid or hybrid project with a flight>"},
        {{"--project", dir.filePath("missing.json")},
         "[launch-video] ERROR: needs --project <solid or hybrid project with a flight>"},
        {{"--project", knsb, "--launch-flow", "2001"}, "[launch-video] ERROR: invalid --launch-flow '2001' (need 0..2000)"},
        {{"--project", knsb, "--seconds", "1"}, "[launch-video] ERROR: invalid --seconds '1' (need 2..600)"},
        {{"--project", knsb, "--seconds", "long"}, "[launch-video] ERROR: invalid --seconds 'long' (need 2..600)"},
        {{"--project", knsb, "--launch-flow", "4", "--port-axial", "10"},
         "[launch-video] ERROR: invalid --port-axial '10' (need 20..4000)"},
        {{"--project", liquid}, "[launch-video] ERROR: Solve a flight to see the launch."},
    };
    for (const auto& c : cases) {
        const test::CapturedRun run = runMode(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString();
        // The whole output is compared, so a refusal that came after a report or frame line would
        // fail here.
        EXPECT_EQ(run.output, c.line + "\nRESULT: ERROR\n") << run.output.toStdString();
    }
    // A film the export refuses ends as every refusal does, after the flight's report line: here its
    // frame folder cannot be made under a file.
    if (flowfieldMp4EncoderAvailable(nullptr)) {
        // knsb.json is a regular file, so no folder can be created at knsb.json/frames, whatever
        // rights the test runs with.
        const QString frames = knsb + QStringLiteral("/frames");
        const test::CapturedRun unwritten = runMode({"--project", knsb, "--out", dir.filePath("l.mp4"), "--frame-dir", frames});
        EXPECT_EQ(unwritten.exitCode, 2);
        EXPECT_TRUE(unwritten.output.startsWith("[launch-video] apogee ")) << unwritten.output.toStdString();
        EXPECT_TRUE(unwritten.output.endsWith(
            "\n[launch-video] ERROR: The frame directory could not be created.\nRESULT: ERROR\n"))
            << unwritten.output.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath("l.mp4")));
    }
    // The common options are checked first, with the video tool's own line.
    const test::CapturedRun narrow = runMode({"--project", knsb, "--width", "100"});
    EXPECT_EQ(narrow.exitCode, 2);
    EXPECT_TRUE(narrow.output.startsWith("[flowfield-transient-mp4] ERROR: invalid --width")) << narrow.output.toStdString();
}

TEST(LaunchVideoMode, FramePrinterWritesEverySixtiethAndTheLast)
{
    const test::CapturedRun run = test::captureStdout([] {
        // Of 130 frames, 60 and 120 are multiples of 60; 130 is not, so its line can come only
        // from being the last.
        for (int i = 1; i <= 130; ++i)
            printLaunchFrameProgress(i, 130);
        return 0;
    });
    EXPECT_EQ(run.output, "  [frame 60/130]\n  [frame 120/130]\n  [frame 130/130]\n");
}

TEST(LaunchVideoMode, ARelativeOutputIsWrittenBesideTheWorkingDirectoryAndTheFlightMatchesTheSolve)
{
    QString reason;
    if (!flowfieldMp4EncoderAvailable(&reason))
        GTEST_SKIP() << reason.toStdString();
    QTemporaryDir dir;
    const QString knsb = writeFile(dir, "knsb.json", knsbProject());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const test::CapturedRun run =
        runMode({"--project", knsb, "--out", "l.mp4", "--seconds", "2", "--width", "320", "--height", "240"});
    // The working directory belongs to the whole process, so it is restored before any assertion
    // can leave the test; later tests would otherwise run in a folder that QTemporaryDir has
    // deleted.
    QDir::setCurrent(before);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.endsWith("  48 frames\nRESULT: DONE\n")) << run.output.toStdString();
    const Mp4Inspection video = inspectMp4(dir.filePath(QStringLiteral("l.mp4")));
    EXPECT_TRUE(video.ok) << video.error.toStdString();
    // Two seconds of film in 48 samples is 24 frames a second.
    EXPECT_EQ(video.sampleCount, 48);
    // The report line is the flight of the project as --solve flies it.
    const ProjectData project = projectFromJson(QJsonDocument::fromJson(knsbProject()).object());
    const EngineSolveResult solved = solveEngine(project, nullptr, nullptr);
    // QString::number keeps six significant digits by default, so 1234.567 reads 1234.57, and the
    // flights are compared to that precision.
    const QString line = QStringLiteral("[launch-video] apogee %1 m, burnout %2 s, landing %3 s\n")
                             .arg(QString::number(solved.flight.apogee_m), QString::number(solved.flight.burnout_time_s),
                                  QString::number(solved.flight.landing_time_s));
    EXPECT_TRUE(run.output.startsWith(line)) << run.output.toStdString();
}

}  // namespace
}  // namespace thlm
