// The launch video: its frame count, drawing scale, shots and cameras, its refusals, and a short
// film written and read back.
#include "pages/flight/launch_video.h"

#include "export/video/flowfield_mp4.h"
#include "export/video/mp4_inspection.h"
#include "pages/flight/launch_scene.h"
#include "smallflow/launch_flow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

LaunchScene flight()
{
    LaunchScene scene;
    scene.ok = true;
    for (int i = 0; i <= 200; ++i) {
        const double t = 0.1 * i, u = t / 20.0;
        scene.timeS.push_back(t);
        scene.rangeM.push_back(30.0 * u);
        scene.altitudeM.push_back(1600.0 * u * (1.0 - u));
        scene.velocityMS.push_back(400.0 * (1.0 - 2.0 * u));
        scene.airspeedMS.push_back(std::fabs(400.0 * (1.0 - 2.0 * u)));
        scene.mach.push_back(0.3);
        scene.thrustN.push_back(t < 2.0 ? 300.0 : 0.0);
    }
    scene.liftoffTimeS = 0.05;
    scene.burnoutTimeS = 2.0;
    scene.apogeeTimeS = 10.0;
    scene.landingTimeS = 20.0;
    scene.apogeeM = 400.0;
    scene.vehicleLengthM = 1.2;
    scene.bodyDiameterM = 0.1;
    scene.railLengthM = 1.5;
    scene.padOffsetM = {0.0, 0.6};
    scene.outlines.push_back(QPolygonF({QPointF(0, 0), QPointF(0.3, 0.05), QPointF(1.2, 0.05), QPointF(1.2, -0.05),
                                        QPointF(0.3, -0.05)}));
    return scene;
}

TEST(LaunchVideo, FrameCountRoundsHalvesAwayFromZeroAndNeverFallsBelowTwo)
{
    const struct {
        double seconds;
        int fps;
        int frames;
    } cases[] = {{2.25, 10, 23}, {0.0, 30, 2}, {20.0, 24, 480}, {20.0, 30, 600}, {2.5, 15, 38}, {0.01, 24, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(launchVideoFrameCount(c.seconds, c.fps), c.frames) << c.seconds << " s at " << c.fps;
}

TEST(LaunchVideo, FramesAreLaidOutSevenHundredTwentyHigh)
{
    EXPECT_DOUBLE_EQ(launchVideoPixelRatio(1080), 1.5);
    EXPECT_DOUBLE_EQ(launchVideoPixelRatio(720), 1.0);
    EXPECT_DOUBLE_EQ(launchVideoPixelRatio(360), 1.0);
    EXPECT_DOUBLE_EQ(1920 / launchVideoPixelRatio(1080), 1280.0);
}

TEST(LaunchVideo, ShotsSplitTheFilmAndRunTheFlightTimeThroughThem)
{
    const LaunchScene scene = flight();
    const std::vector<LaunchVideoShot> shots = launchVideoShots(scene);
    ASSERT_EQ(shots.size(), 5u);
    const double bounds[] = {0.0, 0.14, 0.40, 0.55, 0.75, 1.0};
    for (std::size_t i = 0; i < shots.size(); ++i) {
        EXPECT_DOUBLE_EQ(shots[i].fromFraction, bounds[i]);
        EXPECT_DOUBLE_EQ(shots[i].toFraction, bounds[i + 1]);
    }
    // Without a launch flow the first shot runs to the later of lift-off and 2 % of the burn.
    EXPECT_DOUBLE_EQ(shots[0].toTimeS, std::max(0.05, 0.04));
    EXPECT_FALSE(shots[0].throughIgnition);
    // No placed motor: the vehicle camera throughout the first three shots.
    EXPECT_EQ(shots[1].cameraFrom, ShotCamera::Vehicle);
    EXPECT_DOUBLE_EQ(launchVideoTimeAt(scene, shots, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(launchVideoTimeAt(scene, shots, 0.40), 1.0);
    EXPECT_DOUBLE_EQ(launchVideoTimeAt(scene, shots, 0.55), 2.0);
    EXPECT_DOUBLE_EQ(launchVideoTimeAt(scene, shots, 0.75), 10.0);
    EXPECT_DOUBLE_EQ(launchVideoTimeAt(scene, shots, 1.0), 20.0);
}

TEST(LaunchVideo, IgnitionInstantsEachTakeTheSameShareOfTheFirstShot)
{
    LaunchScene scene = flight();
    auto flow = std::make_shared<LaunchFlow>();
    flow->ok = true;
    for (double t : {0.001, 0.004, 0.01, 0.3})
        flow->instants.push_back(LaunchFlowInstant{t, 0, t < 0.1});
    scene.launchFlow = flow;
    EXPECT_EQ(launchIgnitionTimes(scene), (std::vector<double>{0.0, 0.001, 0.004, 0.01}));
    const std::vector<LaunchVideoShot> shots = launchVideoShots(scene);
    EXPECT_TRUE(shots[0].throughIgnition);
    EXPECT_DOUBLE_EQ(shots[0].toTimeS, 0.01);
    // Three steps over the first 14 % of the film.
    EXPECT_NEAR(launchVideoTimeAt(scene, shots, 0.14 / 3.0), 0.001, 1e-12);
    EXPECT_NEAR(launchVideoTimeAt(scene, shots, 0.14 * 2.0 / 3.0), 0.004, 1e-12);
    EXPECT_NEAR(launchVideoTimeAt(scene, shots, 0.14 / 6.0), 0.0005, 1e-12);
}

TEST(LaunchVideo, TheWholeFlightCameraFitsTheApogeeAndTheRange)
{
    const LaunchScene scene = flight();
    const LaunchCamera c = videoShotCamera(scene, ShotCamera::WholeFlight, QSizeF(1280, 720), 12.0);
    EXPECT_NEAR(c.pixelsPerMetre, std::min(0.72 * 720 / 400.0, 0.85 * 1280 / 80.0), 1e-12);
    EXPECT_NEAR(c.centreAltitudeM, 200.0, 1e-12);
    // Upright on the pad in a 720 px frame: (720 - 80) / (1.2 + 0.2) / 3.
    const LaunchCamera v = videoShotCamera(scene, ShotCamera::Vehicle, QSizeF(1280, 720), 0.0);
    EXPECT_NEAR(v.pixelsPerMetre, 640.0 / 1.4 / 3.0, 1e-9);
}

TEST(LaunchVideo, RefusalsComeBeforeAnythingIsDrawn)
{
    LaunchVideoSettings settings;
    settings.outputPath = QDir::temp().filePath(QStringLiteral("never.mp4"));
    EXPECT_EQ(exportLaunchVideo(LaunchScene{}, settings, {}).error, QStringLiteral("No flight to show."));
    LaunchScene unsolved;
    unsolved.message = QStringLiteral("Solve a flight to see the launch.");
    EXPECT_EQ(exportLaunchVideo(unsolved, settings, {}).error, unsolved.message);
    for (const QString& path : {QString(), QStringLiteral("relative/l.mp4")}) {
        settings.outputPath = path;
        int calls = 0;
        const LaunchVideoResult r = exportLaunchVideo(flight(), settings, [&calls](int, int) { return ++calls > 0; });
        EXPECT_EQ(r.error, QStringLiteral("The video needs an absolute output path."));
        EXPECT_EQ(calls, 0);
    }
}

TEST(LaunchVideo, StoppingPartWayWritesNoVideoAndAShortFilmPlaysBack)
{
    QString reason;
    if (!flowfieldMp4EncoderAvailable(&reason))
        GTEST_SKIP() << reason.toStdString();
    QTemporaryDir dir;
    LaunchVideoSettings settings;
    settings.width = 320;
    settings.height = 180;
    settings.fps = 20;
    settings.durationS = 1.0;
    settings.outputPath = dir.filePath(QStringLiteral("stopped.mp4"));
    int saved = 0;
    const LaunchVideoResult stopped = exportLaunchVideo(flight(), settings, [&saved](int done, int) {
        saved = done;
        return done < 10;
    });
    EXPECT_EQ(stopped.error, QStringLiteral("Stopped."));
    EXPECT_EQ(saved, 10);
    EXPECT_FALSE(QFileInfo::exists(settings.outputPath));

    settings.outputPath = dir.filePath(QStringLiteral("short.mp4"));
    settings.framesDir = dir.filePath(QStringLiteral("frames"));
    const LaunchVideoResult made = exportLaunchVideo(flight(), settings, {});
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    EXPECT_EQ(made.frames, 20);
    EXPECT_TRUE(QFileInfo::exists(QDir(settings.framesDir).filePath(QStringLiteral("frame_00020.png"))));
    const Mp4Inspection inspection = inspectMp4(made.path);
    EXPECT_TRUE(inspection.ok) << inspection.error.toStdString();
    EXPECT_EQ(inspection.sampleCount, 20);
}

TEST(LaunchVideo, AFilmStoppedAtItsLastFrameOrNotEncodedLeavesWhatWasThere)
{
    QString reason;
    if (!flowfieldMp4EncoderAvailable(&reason))
        GTEST_SKIP() << reason.toStdString();
    QTemporaryDir dir;
    LaunchVideoSettings settings;
    settings.width = 320;
    settings.height = 180;
    settings.fps = 20;
    settings.durationS = 1.0;
    settings.outputPath = dir.filePath(QStringLiteral("l.mp4"));
    const auto writeEarlier = [&]() {
        QFile earlier(settings.outputPath);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier film");
    };
    const auto earlierBytes = [&]() {
        QFile earlier(settings.outputPath);
        return earlier.open(QIODevice::ReadOnly) ? earlier.readAll() : QByteArray();
    };

    // Stopped when the last frame is reported: the frames were all drawn, and still no film is written.
    writeEarlier();
    std::vector<int> reported;
    const LaunchVideoResult stopped = exportLaunchVideo(flight(), settings, [&reported](int done, int total) {
        reported.push_back(done);
        return done < total;
    });
    EXPECT_EQ(stopped.error, QStringLiteral("Stopped."));
    std::vector<int> oneByOne(20);
    for (int i = 0; i < 20; ++i)
        oneByOne[size_t(i)] = i + 1;
    EXPECT_EQ(reported, oneByOne);  // each saved frame once, counted up, and nothing after the stop
    EXPECT_EQ(earlierBytes(), QByteArray("an earlier film"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("l.mp4")});

    // A finished film replaces it.
    const LaunchVideoResult made = exportLaunchVideo(flight(), settings, {});
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    EXPECT_EQ(inspectMp4(settings.outputPath).sampleCount, 20);

    // An output folder that cannot be made: the encoder's sentence, and the film ends there instead
    // of being drawn to its last frame for nothing.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    settings.outputPath = dir.filePath(QStringLiteral("blocker/l.mp4"));
    settings.framesDir = dir.filePath(QStringLiteral("frames"));
    int last = 0;
    const LaunchVideoResult failed = exportLaunchVideo(flight(), settings, [&last](int done, int) {
        last = done;
        return true;
    });
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.error.startsWith(QStringLiteral("Encoding failed: The MP4 output directory could not be created")))
        << failed.error.toStdString();
    EXPECT_LT(last, 20);
    EXPECT_LT(QDir(settings.framesDir).entryList({QStringLiteral("frame_*.png")}, QDir::Files).size(), 20);
}

TEST(LaunchVideo, ProposedFileNamesKeepOnlySafeCharacters)
{
    const struct {
        const char* name;
        const char* stem;
    } cases[] = {{"", "vehicle"}, {"My rocket", "My_rocket"}, {"../../etc/passwd", "_etc_passwd"},
                 {"a  b//c", "a_b_c"}, {"KNSB-38_v2", "KNSB-38_v2"}, {"Fusée", "Fus_e"}};
    for (const auto& c : cases)
        EXPECT_EQ(videoFileStem(QString::fromUtf8(c.name)), QString::fromLatin1(c.stem)) << c.name;
}

}  // namespace
}  // namespace thlm
