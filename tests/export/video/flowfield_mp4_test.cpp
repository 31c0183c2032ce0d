// Pacing, the checked encode and its sidecar, read back independently by ffprobe.
#include "export/video/flowfield_mp4.h"
#include "export/video/mp4_sidecar.h"

#include "tests/export/video/video_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

using namespace thlm;
using namespace thlm::test;

namespace {

// The scale is physical seconds per second of video: with 1e-3, a physical gap of 0.002 s is shown
// for 2 s. Fields not set here keep their defaults.
FlowfieldMp4Settings pacing(int fps, FlowfieldMp4Pacing mode, double timeScale)
{
    FlowfieldMp4Settings settings;
    settings.playbackFps = fps;
    settings.pacing = mode;
    settings.timeScale = timeScale;
    return settings;
}

// Multiplying instead of adding up keeps rounding from accumulating. The last time is (count - 1)
// * step, so 121 times at 0.008 / 120 span 8 ms over 120 gaps.
std::vector<double> evenTimes(int count, double step)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i)
        times.push_back(i * step);
    return times;
}

const auto kPresentation = FlowfieldMp4Pacing::PresentationFps;
const auto kCalibrated = FlowfieldMp4Pacing::TimeCalibrated;

// The final newline is checked and then cut off; otherwise split would add an empty last entry,
// and lines.last() in the tests would no longer be the last manifest row.
QStringList sidecarLines(const QString& path)
{
    QString text = QString::fromUtf8(fileBytes(path));
    EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
    text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// Must run in a process of its own, as in EXPECT_EXIT: the file size limit holds for the whole
// process, and an unprivileged process cannot raise a hard limit again once it is lowered. The
// 4096 bytes written have to exceed limitBytes for the failure to occur.
[[noreturn]] void writeSidecarUnderLimit(const QString& path, qint64 limitBytes)
{
    // By default SIGXFSZ ends the process at the limit. Ignored, it lets the write return an
    // error, which is the path under test.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{rlim_t(limitBytes), rlim_t(limitBytes)};
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool written = writeSidecarFile(path, QByteArray(4096, 'n'));
    // Hidden files are listed too, so a partly written temporary file with a leading dot would be
    // noticed.
    const QStringList left = QFileInfo(path).dir().entryList(QDir::Files | QDir::Hidden);
    std::fprintf(stderr, "written %d, left: %s\n", int(written), left.join(QLatin1Char(' ')).toUtf8().constData());
    // Exit code 0 needs all three: the write reported failure, nothing is at the path, and the
    // folder holds no file. _Exit skips static destructors and exit handlers.
    std::_Exit(!written && !QFileInfo::exists(path) && left.isEmpty() ? 0 : 1);
}

// Rendered frames and the video share one temporary folder, fresh for each test and removed with
// the fixture.
class FlowfieldMp4 : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
};

// Presentation pacing lasts frames / fps. Calibrated pacing adds up each gap divided by the time
// scale, with 1/120 s as the least, and then shows the last frame for 1/fps because no gap follows
// it.
TEST(FlowfieldMp4Pacing, ExpectedDurations)
{
    struct Case { const char* name; int frames; std::vector<double> times; FlowfieldMp4Settings settings; double seconds; };
    // Two traces: "backwards gap" has gaps of -1 and 1.5 at scale 1, so the first is raised to
    // 1/120 s, the second stays 1.5 s, and the last frame adds 1/10 s. "Fewer times than frames"
    // counts just the two frames that have a time: one gap of 1 s plus 1/2 s. A shared time leaves
    // three gaps of zero, each raised to 1/120 s.
    const Case cases[] = {
        {"5 at 24 fps", 5, {0, 1e-5, 2e-5, 3e-5, 4e-5}, pacing(24, kPresentation, 0), 5.0 / 24.0},
        {"120 at 30 fps", 120, evenTimes(120, 6.667e-5), pacing(30, kPresentation, 0), 4.0},
        {"121 over 8 ms", 121, evenTimes(121, 0.008 / 120), pacing(24, kCalibrated, 1e-3), 120.0 / 15.0 + 1.0 / 24.0},
        {"tiny gaps floored", 5, {0, 0.002, 0.002001, 0.002002, 0.002003}, pacing(24, kCalibrated, 1e-3),
         2.0 + 3.0 / 120.0 + 1.0 / 24.0},
        {"one shared time", 4, {1, 1, 1, 1}, pacing(24, kCalibrated, 1e-3), 3.0 / 120.0 + 1.0 / 24.0},
        {"backwards gap", 3, {0, -1, 0.5}, pacing(10, kCalibrated, 1.0), 1.0 / 120.0 + 1.5 + 0.1},
        {"no time scale is presentation", 3, {0, 1, 2}, pacing(10, kCalibrated, 0), 0.3},
        {"fps 0 counts as 1", 3, {0, 1, 2}, pacing(0, kPresentation, 0), 3.0},
        {"fps -5 counts as 1", 2, {0, 1}, pacing(-5, kPresentation, 0), 2.0},
        {"fewer times than frames", 5, {0, 1}, pacing(2, kCalibrated, 1.0), 1.0 + 0.5},
        {"times but no frames", 0, {0, 1}, pacing(24, kPresentation, 0), 0.0},
        {"frames but no times", 3, {}, pacing(24, kCalibrated, 1.0), 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(flowfieldMp4ExpectedDurationSeconds(c.frames, c.times, c.settings), c.seconds, 1e-9) << c.name;
    // The same two durations as plain decimals, so the check doesn't rest on the table's formulas
    // alone: 5 / 24 = 0.208333, and 8 + 1 / 24 = 8.041667. The tolerance is half a unit of the
    // last digit.
    EXPECT_NEAR(flowfieldMp4ExpectedDurationSeconds(5, {0, 1e-5, 2e-5, 3e-5, 4e-5}, pacing(24, kPresentation, 0)),
                0.208333, 5e-7);
    EXPECT_NEAR(flowfieldMp4ExpectedDurationSeconds(121, evenTimes(121, 0.008 / 120), pacing(24, kCalibrated, 1e-3)),
                8.041667, 5e-7);
}

TEST(FlowfieldMp4Pacing, NamesAndReadBackTolerance)
{
    EXPECT_EQ(flowfieldMp4PacingName(kCalibrated), QStringLiteral("time-calibrated"));
    EXPECT_EQ(flowfieldMp4PacingName(kPresentation), QStringLiteral("presentation-fps"));
    // A value outside the enum falls back to the presentation name, the one that makes no claim
    // about physical time.
    EXPECT_EQ(flowfieldMp4PacingName(FlowfieldMp4Pacing(7)), QStringLiteral("presentation-fps"));
    struct Case { double checked; std::int64_t frames; double expected; bool matches; };
    // The allowed difference is the larger of 25 % of the expected duration and 0.5 s, limit
    // included. For 8 s that is 2 s, so 10.0 passes and 10.01 does not; for 1 s a quarter would be
    // 0.25 s, so the floor applies and 1.5 passes. The frame count has no tolerance: 4 for 5
    // fails, and so does -1, the value of a count that was not read.
    const Case cases[] = {
        {10.0, 5, 8.0, true},    {10.01, 5, 8.0, false},  // 25 % of 8 s
        {1.5, 5, 1.0, true},     {1.51, 5, 1.0, false},   // 0.5 s floor
        {0.5, 5, 0.0, true},     {0.0, 5, 1.0, false},  {1.0, 4, 1.0, false}, {1.0, -1, 1.0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flowfieldMp4ReadBackMatches(c.checked, c.frames, c.expected, 5), c.matches)
            << c.checked << " s, " << c.frames << " frames, expected " << c.expected;
}

TEST_F(FlowfieldMp4, PresentationClipWithItsSidecar)
{
    const std::vector<QColor> colours(5, QColor(90, 120, 200));
    // The odd size is deliberate input: H.264 with halved colour planes needs even sides, so 63 x
    // 47 is expected to come out as 64 x 48.
    const QList<QString> frames = saveColourFrames(dir.path(), 63, 47, colours);
    // Kept for the comparison after the encode, which must not rewrite the frame files when it
    // evens out their size.
    const QByteArray firstFrame = fileBytes(frames[0]);
    // Nothing in this test creates the "videos" folder, so success also shows that the encode
    // makes it.
    const QString out = path(QStringLiteral("videos/clip.mp4"));
    const std::vector<double> times{0, 1e-5, 2e-5, 3e-5, 4e-5};
    const FlowfieldMp4Result result = flowfieldEncodeTransientMp4(
        dir.path(), 5, times, pacing(24, kPresentation, 0), out, {{QStringLiteral("solver"), QStringLiteral("euler")}});
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.outputPath, out);
    EXPECT_FALSE(result.timeCalibrated);
    EXPECT_EQ(result.frameCount, 5);
    EXPECT_DOUBLE_EQ(result.physicalTimeSpanS, 4e-5);
    EXPECT_DOUBLE_EQ(result.expectedDurationS, 5.0 / 24.0);
    EXPECT_EQ(result.checkedFrameCount, 5);
    EXPECT_NEAR(result.checkedDurationS, 5.0 / 24.0, 2e-3);
    EXPECT_EQ(result.encoder, QStringLiteral("FFmpeg libavcodec (libx264), H.264 64 x 48"));
    EXPECT_EQ(result.fileCheck, QStringLiteral("checked from the file's index: duration 0.21 s, 5 frames"));
    EXPECT_TRUE(result.metadataWritten);
    EXPECT_EQ(result.metadataPath, out + QStringLiteral(".metadata.txt"));
    EXPECT_EQ(fileBytes(frames[0]), firstFrame);

    // ffprobe reads the file apart from the encoder's own check. Its JSON gives the duration and
    // frame count as strings, hence toString() before the comparison.
    const QJsonObject probe = probeVideo(out);
    EXPECT_NEAR(probe.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble(),
                5.0 / 24.0, 2e-3);
    EXPECT_EQ(probe.value(QStringLiteral("streams")).toArray().at(0).toObject().value(QStringLiteral("nb_read_frames")).toString(),
              QStringLiteral("5"));

    // The order is part of the format: the clip's own keys, then the caller's pairs such as
    // solver, then the manifest with frames numbered from 1. The byte count is taken from the file
    // because it may vary with the encoder build.
    const QStringList expected = {
        QStringLiteral("video=clip.mp4"),
        QStringLiteral("output_bytes=%1").arg(QFileInfo(out).size()),
        QStringLiteral("pacing=presentation-fps"),
        QStringLiteral("playback_fps=24"),
        QStringLiteral("pacing_note=PRESENTATION: frames are uniformly spaced at playback_fps regardless of the "
                       "physical time between saved frames. NOT time-calibrated."),
        QStringLiteral("frame_count=5"),
        QStringLiteral("physical_time_span_s=4.000000e-05"),
        QStringLiteral("expected_video_duration_s=2.083333e-01"),
        QStringLiteral("encoder=FFmpeg libavcodec (libx264), H.264 64 x 48"),
        QStringLiteral("file_check=checked from the file's index: duration 0.21 s, 5 frames"),
        QStringLiteral("solver=euler"),
        QStringLiteral("manifest_columns=video_frame,physical_time_s"),
        QStringLiteral("1,0.000000000e+00"),
        QStringLiteral("2,1.000000000e-05"),
        QStringLiteral("3,2.000000000e-05"),
        QStringLiteral("4,3.000000000e-05"),
        QStringLiteral("5,4.000000000e-05"),
    };
    EXPECT_EQ(sidecarLines(result.metadataPath), expected);
}

// At scale 1e-3 the first gap of 0.002 s lasts 2 s. The other gaps of 1e-6 s would last 0.001 s
// and are raised to 1/120 s, and the last frame gets 1/24 s: 2 + 0.025 + 0.041667 = 2.066667 s.
TEST_F(FlowfieldMp4, TimeCalibratedFramesLastTheirScaledGaps)
{
    saveColourFrames(dir.path(), 32, 32, {Qt::red, Qt::green, Qt::blue, Qt::white, Qt::black});
    const QString out = path(QStringLiteral("calibrated.mp4"));
    const std::vector<double> times{0, 0.002, 0.002001, 0.002002, 0.002003};
    const FlowfieldMp4Result result = flowfieldEncodeTransientMp4(dir.path(), 5, times, pacing(24, kCalibrated, 1e-3), out, {});
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.timeCalibrated);
    EXPECT_NEAR(result.expectedDurationS, 2.066667, 5e-7);

    // The total alone could hide durations given to the wrong frames, so each packet is compared
    // with its own gap.
    const QJsonArray packets = probeVideo(out).value(QStringLiteral("packets")).toArray();
    ASSERT_EQ(packets.size(), 5);
    const double durations[] = {2.0, 1.0 / 120, 1.0 / 120, 1.0 / 120, 1.0 / 24};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(packets.at(i).toObject().value(QStringLiteral("duration_time")).toString().toDouble(), durations[i],
                    1.5e-5)
            << i;

    // Positions are fixed. The time scale line exists only for calibrated clips and moves what
    // follows down by one: the expected duration is at index 8 here and at 7 in the presentation
    // clip.
    const QStringList lines = sidecarLines(result.metadataPath);
    EXPECT_EQ(lines.at(2), QStringLiteral("pacing=time-calibrated"));
    EXPECT_EQ(lines.at(3), QStringLiteral("playback_fps=24"));
    EXPECT_EQ(lines.at(4), QStringLiteral("pacing_note=TIME-CALIBRATED: each video frame is displayed for its physical "
                                          "time gap divided by time_scale_s_phys_per_s_video (per-frame durations; "
                                          "minimum displayed duration 0.008333 s)."));
    EXPECT_EQ(lines.at(5), QStringLiteral("time_scale_s_phys_per_s_video=1.000000e-03"));
    EXPECT_EQ(lines.at(8), QStringLiteral("expected_video_duration_s=2.066667e+00"));
    EXPECT_EQ(lines.last(), QStringLiteral("5,2.003000000e-03"));
}

// One frame has no gap, so its physical span is 0 and calibrated pacing has nothing to scale. The
// fps of 0 counts as 1, which makes the clip 1 s long. The downgrade line is put before
// playback_fps, which therefore moves from index 3 to 4.
TEST_F(FlowfieldMp4, SingleFrameFallsBackToPresentationAndSaysSo)
{
    saveColourFrames(dir.path(), 16, 16, {Qt::red});
    const QString out = path(QStringLiteral("one.mp4"));
    const FlowfieldMp4Result result = flowfieldEncodeTransientMp4(dir.path(), 1, {3.0}, pacing(0, kCalibrated, 1e-3), out, {});
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_FALSE(result.timeCalibrated);
    EXPECT_DOUBLE_EQ(result.physicalTimeSpanS, 0.0);
    EXPECT_DOUBLE_EQ(result.expectedDurationS, 1.0);
    const QStringList lines = sidecarLines(result.metadataPath);
    EXPECT_EQ(lines.at(2), QStringLiteral("pacing=presentation-fps"));
    EXPECT_EQ(lines.at(3), QStringLiteral("pacing_downgrade=time-calibrated was requested but the clip's physical time "
                                          "span is not positive (or no time scale was given); encoded as presentation "
                                          "fps instead."));
    EXPECT_EQ(lines.at(4), QStringLiteral("playback_fps=1"));
}

// Each call gets far enough to meet just the refusal it names; the last one passes the argument
// checks and fails in the encoder itself.
TEST_F(FlowfieldMp4, RefusalsLeaveNoFile)
{
    const QString out = path(QStringLiteral("out/clip.mp4"));
    const auto encode = [&](int frames, const std::vector<double>& times, const QString& output) {
        return flowfieldEncodeTransientMp4(dir.path(), frames, times, pacing(24, kPresentation, 0), output, {});
    };
    EXPECT_EQ(encode(0, {}, out).error, QStringLiteral("No rendered frames to encode."));
    EXPECT_EQ(encode(-3, {}, out).error, QStringLiteral("No rendered frames to encode."));
    // A path of nothing but spaces and a tab counts as no path.
    EXPECT_EQ(encode(1, {0}, QStringLiteral("  \t")).error, QStringLiteral("No output path was given for the MP4."));
    // The duration function accepts fewer times than frames, but the encode refuses them, since
    // the manifest needs a time for each frame.
    EXPECT_EQ(encode(3, {0}, out).error,
              QStringLiteral("Internal error: frame-time count (1) does not match rendered frame count (3)."));

    // A plain file where the output folder should be.
    QFile blocker(path(QStringLiteral("blocker")));
    // A path component that is a plain file makes creating the folder fail whatever the user's
    // permissions, unlike a read-only folder, which root could still write to.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(encode(1, {0}, path(QStringLiteral("blocker/sub/clip.mp4"))).error,
              QStringLiteral("The MP4 output directory could not be created: %1").arg(path(QStringLiteral("blocker/sub"))));

    // No frames rendered into the folder.
    const FlowfieldMp4Result unread = encode(2, {0, 1}, out);
    EXPECT_EQ(unread.error, QStringLiteral("MP4 encode failed: The first frame could not be read (%1).")
                                .arg(path(QStringLiteral("frame_00001.png"))));
    EXPECT_FALSE(unread.ok);
    EXPECT_TRUE(unread.encoder.isEmpty());
    EXPECT_FALSE(unread.metadataWritten);
    // -1 marks values that were never read back, so they cannot be taken for a video of zero
    // frames or zero length.
    EXPECT_EQ(unread.checkedFrameCount, -1);
    EXPECT_DOUBLE_EQ(unread.checkedDurationS, -1.0);
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".metadata.txt")));
}

TEST_F(FlowfieldMp4, SidecarThatCannotBeWrittenDoesNotFailTheVideo)
{
    saveColourFrames(dir.path(), 16, 16, {Qt::red, Qt::blue});
    const QString out = path(QStringLiteral("clip.mp4"));
    // A folder at the sidecar's path blocks the write. The video must still count as encoded, with
    // an empty metadataPath, and the folder must be left in place.
    ASSERT_TRUE(QDir().mkpath(out + QStringLiteral(".metadata.txt")));
    const FlowfieldMp4Result result = flowfieldEncodeTransientMp4(dir.path(), 2, {0, 1}, pacing(24, kPresentation, 0), out, {});
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_FALSE(result.metadataWritten);
    EXPECT_TRUE(result.metadataPath.isEmpty());
    EXPECT_TRUE(QFileInfo(out + QStringLiteral(".metadata.txt")).isDir());

    // An earlier sidecar is replaced whole.
    const QString second = path(QStringLiteral("second.mp4"));
    QFile stale(second + QStringLiteral(".metadata.txt"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // Far longer than the new sidecar, so overwriting in place without truncating would leave a
    // tail of this filler.
    stale.write(QByteArray(100000, 'o'));
    stale.close();
    const FlowfieldMp4Result again = flowfieldEncodeTransientMp4(dir.path(), 2, {0, 1}, pacing(24, kPresentation, 0), second, {});
    ASSERT_TRUE(again.metadataWritten);
    EXPECT_TRUE(fileBytes(again.metadataPath).startsWith("video=second.mp4\n"));
    // Looks for eleven of the filler letter in a row, which the sidecar's ordinary text does not
    // contain.
    EXPECT_FALSE(fileBytes(again.metadataPath).contains('o' + QByteArray(10, 'o')));
}

// The threadsafe style starts the binary afresh and runs this body again in the child, so the
// child sets up its own folder and earlier sidecar before the limit takes effect.
TEST_F(FlowfieldMp4, SidecarFailingToWriteLeavesNeitherPartNorEarlierOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A folder apart from the fixture's root, so that the child's listing holds nothing but what
    // the sidecar write leaves.
    QDir().mkpath(path(QStringLiteral("side")));
    const QString sidecar = path(QStringLiteral("side/clip.mp4.metadata.txt"));
    QFile earlier(sidecar);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    // This sidecar describes another video; left behind after a failed write, it would be read as
    // belonging to the new clip.
    earlier.write("video=earlier.mp4\n");
    earlier.close();
    // The limit of 1000 bytes stops the 4096-byte write partway. The empty pattern accepts any
    // output, so the exit code alone decides.
    EXPECT_EXIT(writeSidecarUnderLimit(sidecar, 1000), ::testing::ExitedWithCode(0), "");
}

}  // namespace
