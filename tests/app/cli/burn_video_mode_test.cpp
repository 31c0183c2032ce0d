// The burn-video branch of the transient video tool called as its mode function: the refusals of
// its options and of its project file, a liquid project refused after its report line, and a small
// BATES video made end to end, its MP4 read back with ffprobe against the sidecar.

#include "app/cli/burn_video_mode.h"

#include "export/video/flowfield_mp4.h"
#include "tests/app/stdout_capture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

test::CapturedRun runMode(const QStringList& args)
{
    const QStringList mode{QStringLiteral("--flowfield-transient-mp4")};
    return test::captureStdout([&] { return runBurnVideoMode(CliContext{mode + args, {}, {}, mode[0]}); });
}

QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& text)
{
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

QByteArray knsbProject()
{
    QFile file(QStringLiteral(":/examples/solid_rocket_knsb.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(BurnVideoMode, RefusalsEndWithOneErrorLine)
{
    QTemporaryDir dir;
    const QString knsb = writeFile(dir, "knsb.json", knsbProject());
    const QString broken = writeFile(dir, "broken.json", "{\"engineType\": \"solid\", ");
    const QString array = writeFile(dir, "array.json", "[1, 2]");
    const struct {
        QStringList args;
        QString line;
    } cases[] = {
        {{"--burn-frames", "1", "--project", knsb}, "[burn-video] ERROR: invalid --burn-frames '1' (need 2..2000)"},
        {{"--burn-frames", "2001", "--project", knsb}, "[burn-video] ERROR: invalid --burn-frames '2001' (need 2..2000)"},
        {{"--burn-frames", "8"}, "[burn-video] ERROR: needs --project <solid or hybrid project>"},
        {{"--burn-frames", "8", "--project", dir.filePath("missing.json")},
         "[burn-video] ERROR: needs --project <solid or hybrid project>"},
        {{"--burn-frames", "8", "--project", broken}, "[burn-video] ERROR: --project is not valid JSON (unterminated object)"},
        {{"--burn-frames", "8", "--project", array}, "[burn-video] ERROR: --project is not valid JSON (not an object)"},
        {{"--burn-frames", "8", "--project", knsb, "--iters", "50"}, "[burn-video] ERROR: invalid --iters '50' (need 100..100000000)"},
        {{"--burn-frames", "8", "--project", knsb, "--port-axial", "10"},
         "[burn-video] ERROR: invalid --port-axial '10' (need 20..4000)"},
        {{"--burn-frames", "8", "--project", knsb, "--plate", "--plate-width", "100"},
         "[burn-video] ERROR: invalid --plate-width '100' (need 320..8192)"},
        {{"--burn-frames", "8", "--project", knsb, "--plate-ink", "not-a-colour"},
         "[burn-video] ERROR: invalid --plate-ink 'not-a-colour' (need a colour name or #rrggbb)"},
        {{"--burn-frames", "8", "--project", knsb, "--width", "300"},
         "[flowfield-transient-mp4] ERROR: invalid --width '300' (need 320..4096)"},
    };
    for (const auto& c : cases) {
        const test::CapturedRun run = runMode(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.line.toStdString();
        EXPECT_EQ(run.output, c.line + QStringLiteral("\nRESULT: ERROR\n"));
    }
}

TEST(BurnVideoMode, LiquidProjectIsRefusedAfterItsReportLine)
{
    QTemporaryDir dir;
    const QString liquid = writeFile(dir, "liquid.json", "{\"engineType\": \"liquid\"}");
    // Without --plate its sizes are not read, so an out-of-range one is not reported.
    const test::CapturedRun run = runMode(
        {"--burn-frames", "4", "--project", liquid, "--out", dir.filePath("v.mp4"), "--plate-width", "100"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.output.startsWith(QStringLiteral("[burn-video] liquid motor, 4 frames, burn ")))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.endsWith(
        QStringLiteral("[burn-video] ERROR: A burn video is made for a solid or hybrid motor.\nRESULT: ERROR\n")));
}

TEST(BurnVideoMode, BatesVideoEndToEnd)
{
    if (!flowfieldMp4EncoderAvailable())
        GTEST_SKIP() << "no video encoder here";
    QTemporaryDir dir;
    const QString knsb = writeFile(dir, "knsb.json", knsbProject());
    const QString out = dir.filePath(QStringLiteral("burn.mp4"));
    const test::CapturedRun run = runMode({"--burn-frames", "3", "--project", knsb, "--out", out, "--port-axial", "24",
                                           "--port-radial", "6", "--port-iters", "3000", "--axial", "16", "--radial", "6",
                                           "--plume-axial", "12", "--iters", "20000", "--width", "641", "--height", "360",
                                           "--colormaps", "Viridis"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.startsWith(QStringLiteral("[burn-video] solid motor, 3 frames, burn "))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("  [6/6] rendered frame 3 of 3\n"))) << run.output.toStdString();
    // Three instants: their solves count to 3 of 6 and their frames on to 6.
    EXPECT_TRUE(run.output.contains(QStringLiteral("  [3/6] nozzle and plume t = "))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("[burn-video] ") + out + QStringLiteral("  cells ")));
    EXPECT_TRUE(run.output.endsWith(QStringLiteral("RESULT: DONE\n")));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral(".frames.csv")));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral(".metadata.txt")));

    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty())
        return;
    QProcess p;
    p.start(ffprobe, {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                      "stream=nb_read_frames,width:format=duration", "-of", "default=noprint_wrappers=1", out});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString probed = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(probed.contains(QStringLiteral("nb_read_frames=3"))) << probed.toStdString();
    EXPECT_TRUE(probed.contains(QStringLiteral("width=640"))) << "the width is rounded down to even";
    // 3 frames at the common option's 24 fps.
    const int at = probed.indexOf(QStringLiteral("duration="));
    ASSERT_GE(at, 0);
    EXPECT_NEAR(probed.mid(at + 9).section(QLatin1Char('\n'), 0, 0).toDouble(), 3.0 / 24.0, 0.02);
}

// A frame that cannot be saved: the error line names the frame's path, and standard error has the
// system's words for it after that line.
TEST(BurnVideoMode, AFrameThatCannotBeSavedSaysWhyOnStandardError)
{
    if (!flowfieldMp4EncoderAvailable())
        GTEST_SKIP() << "no video encoder here";
    QTemporaryDir dir;
    const QString knsb = writeFile(dir, "knsb.json", knsbProject());
    const QString frames = dir.filePath(QStringLiteral("frames"));
    const QString frame = frames + QStringLiteral("/frame_00001.png");
    ASSERT_TRUE(QDir().mkpath(frame));  // a folder where the first frame would go
    testing::internal::CaptureStderr();
    const test::CapturedRun run =
        runMode({"--burn-frames", "2", "--project", knsb, "--out", dir.filePath(QStringLiteral("burn.mp4")), "--no-port",
                 "--axial", "16", "--radial", "6", "--plume-axial", "12", "--iters", "20000", "--frame-dir", frames});
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_EQ(run.exitCode, 2) << run.output.toStdString();
    const QString line = QStringLiteral("[burn-video] ERROR: A frame could not be saved: ") + frame;
    EXPECT_TRUE(run.output.endsWith(line + QStringLiteral("\nRESULT: ERROR\n"))) << run.output.toStdString();
    EXPECT_TRUE(err.endsWith(line + QStringLiteral("\n[burn-video] Could not write ") + frame +
                             QStringLiteral(": it is a folder, not a file.\n")))
        << err.toStdString();
}

}  // namespace
}  // namespace thlm
