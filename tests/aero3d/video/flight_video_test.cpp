/*
 * Takes runs all the way to a video and reads the results back from the disk. There are two
 * routes: exportFlightVideo draws a finished run that still has its pictures, and LiveVideo is
 * handed the frames while the run solves and is closed with finish. Both leave an MP4, a sidecar
 * text and, when asked, numbered PNG frames, which the tests check with inspectMp4, sidecarLines
 * and QImage. Tests that must encode are skipped where there is no encoder. The solved start-up is
 * computed once and shared as a constant; the other runs and folders belong to their test.
 */
#include "aero3d/flight_instants.h"
#include "aero3d/video/flight_video.h"
#include "aero3d/video/flight_video_metadata.h"
#include "aero3d/video/live_video.h"
#include "export/video/flowfield_mp4.h"
#include "export/video/mp4_inspection.h"
#include "tests/support/memory_limits.h"
#include "project/flight_result.h"

#include "video_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>


using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

namespace {

// A start-up solved for a few steps on the least mesh with a sting: three real frames in a second.
const FlightRun& solvedStartUp()
{
    // Solved at the first call and kept for the life of the process, so the tests that use it pay
    // for one solution. It is const because a change made by one test would reach the next.
    static const FlightRun run = [] {
        MeshSettings s = leastSettings();
        s.sting = true;
        const auto mesh = std::make_shared<const Mesh>(buildMesh(coneCylinder(0.2, 0.3, 0.5), {}, s));
        FlowSettings flow;
        flow.threads = 2;
        return solveStartUpRun(mesh, flow, 0.5, 3, 2, 2, {}, RunOptions{});
    }();
    return run;
}

// A flight to Mach 2 at 10 s and back, three instants of it solved briefly on the least mesh.
FlightRun solvedFlight()
{
    FlightResult f;
    // 21 samples, one per second. The Mach number rises by 0.2 a second to 2.0 at k = 10 and falls
    // back to 0 at k = 20; the airspeed follows the same triangle up to 680 m/s. Altitude and
    // angle of attack keep growing.
    for (int k = 0; k <= 20; ++k) {
        f.curve.time_s.push_back(k);
        f.curve.mach.push_back(k <= 10 ? 0.2 * k : 0.2 * (20 - k));
        f.curve.altitude_m.push_back(50.0 * k);
        f.curve.angle_of_attack_deg.push_back(0.1 * k);
        f.curve.airspeed_m_s.push_back(68.0 * (k <= 10 ? k : 20 - k));
        f.curve.thrust_n.push_back(0.0);
    }
    f.apogee_time_s = 20.0;
    f.vehicle.cg_liftoff_m = 0.6;
    MeshSettings s = leastSettings();
    s.sting = true;
    const auto mesh = std::make_shared<const Mesh>(buildMesh(coneCylinder(0.2, 0.3, 0.5), {}, s));
    FlowSettings flow;
    // The solver is cut off early, so an instant may or may not converge; a test on this run has
    // to read convergedFrames and not expect a fixed number.
    flow.maxIterations = 101;
    flow.threads = 2;
    // Three instants between 6 s and 14 s, which lie evenly about the peak at 10 s: the Mach
    // number is 1.2 at both ends. The same span comes back in the sidecar as flight_span_s.
    return solveFlightRun(mesh, flow, flightInstants(f, 0.0, 3, 6.0, 14.0, 1.0), f, {}, RunOptions{});
}

// Both sides are above the 64 pixels to which smaller ones are raised, so the MP4 reports 160 x 96
// unchanged.
FlightVideoSettings smallVideo(const QString& output)
{
    FlightVideoSettings v;
    v.outputPath = output;
    v.width = 160;
    v.height = 96;
    v.framesPerSecond = 10;
    return v;
}

// A file that cannot be opened gives an empty list. A search in it then returns -1, so the
// callers' checks for an index of at least 0 fail rather than pass unnoticed.
QStringList sidecarLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// Returns the first match. A key that is absent gives a text of its own, so that it cannot be
// confused with a key whose value is empty.
QString valueOf(const FlowfieldMp4Metadata& pairs, const QString& key)
{
    for (const auto& p : pairs)
        if (p.first == key)
            return p.second;
    return QStringLiteral("<missing>");
}

// Keeps the order and any repeated key, so comparing with a literal list checks the sequence as
// well as the presence of the keys.
QStringList keysOf(const FlowfieldMp4Metadata& pairs)
{
    QStringList keys;
    for (const auto& p : pairs)
        keys << p.first;
    return keys;
}

}  // namespace

TEST(Aero3dFlightVideo, RefusalsInTheirOrder)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("v.mp4"));
    FlightRun notOk = syntheticRun(RunKind::Flight, 2);
    notOk.ok = false;
    FlightRun empty = syntheticRun(RunKind::Flight, 0);
    FlightRun oneDropped = syntheticRun(RunKind::Flight, 3);
    // Losing one picture in the middle is enough for a refusal, although the run is ok and its
    // other frames could be drawn.
    oneDropped.frames[1].scene.reset();
    const FlightRun good = syntheticRun(RunKind::Flight, 2);
    FlightVideoSettings huge = smallVideo(out);
    huge.width = 9000;
    // An ordinary file will stand where a folder is needed. No folder can be created below it
    // whatever rights the user has, which a write-protected folder would not ensure.
    QFile blocker(dir.filePath(QStringLiteral("a_file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FlightVideoSettings blocked = smallVideo(out);
    blocked.frameDirectory = dir.filePath(QStringLiteral("a_file/frames"));
    const struct {
        const FlightRun* run;
        FlightVideoSettings settings;
        const char* error;
    } cases[] = {
        {&notOk, smallVideo(out), "No solution to make the video from."},
        {&empty, smallVideo(out), "No solution to make the video from."},
        {&oneDropped, smallVideo(out),
         "This run kept the pictures of some frames only (a large mesh): its video is made while it solves."},
        {&good, smallVideo(QString()), "No output file."},
        {&good, huge, "The video size 9000 x 96 pixels is too large; each side can be at most 8192 pixels."},
    };
    // These refusals are expected with or without an encoder, so the loop stands outside the check
    // for one.
    for (const auto& c : cases) {
        const FlightVideoResult r = exportFlightVideo(*c.run, c.settings, {});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QString::fromUtf8(c.error));
    }
    // The frame folder is a matter for machines that can encode; elsewhere no particular message
    // is expected for this run.
    if (flowfieldMp4EncoderAvailable()) {
        const FlightVideoResult r = exportFlightVideo(good, blocked, {});
        EXPECT_EQ(r.error, QStringLiteral("The frame directory could not be created: %1.").arg(blocked.frameDirectory));
    }
    // All the cases with an output path share this one, so a single look at the end shows that
    // none of them left a file.
    EXPECT_FALSE(QFileInfo::exists(out));
}

// Under an address-space or a data limit (ulimit -v, -d) that leaves no room for a worker's stack,
// a video none of whose workers could start says it was the memory that ran out, where it said only
// that its threads did not start; with the room back it is made. In a process of its own, whose
// limits it lowers once the video libraries are loaded.
TEST(Aero3dFlightVideoDeathTest, WorkersRefusedTheirStacksAreMemoryThatRanOut)
{
    THLM_SKIP_WHERE_NO_MEMORY_LIMIT_HOLDS();
    if (!flowfieldMp4EncoderAvailable())
        GTEST_SKIP() << "no video encoder here";
    // In this style the child starts the test program afresh and runs this test up to EXPECT_EXIT.
    // It does not inherit a fork of a process with running threads, and the limits it lowers do
    // not reach the other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        QTemporaryDir dir;
        const FlightRun run = syntheticRun(RunKind::Flight, 2);
        FlightVideoSettings settings = smallVideo(dir.filePath(QStringLiteral("v.mp4")));
        settings.frameDirectory = dir.filePath(QStringLiteral("frames"));
        // Exit code 2 marks a failed preparation; as anything but 0 it fails the test. The folder
        // is made here, while there is still room, so the export under the limit finds it in
        // place.
        if (!flowfieldMp4EncoderAvailable() || !QDir().mkpath(settings.frameDirectory))
            std::exit(2);
        // The C library keeps the stacks of finished threads for new ones, which then need no
        // memory: threads that hold them while the limits are low take them out of its reach.
        std::atomic<bool> release{false};
        // wait(false) blocks as long as the flag is false, so all 64 threads keep their stacks
        // until the release. That is well above the 8 workers an export uses at most.
        std::vector<std::thread> holders;
        for (int k = 0; k < 64; ++k)
            holders.emplace_back([&release] { release.wait(false); });
        for (const test::MemoryLimit& limit : test::kMemoryLimits) {
            // The result is new for each limit, so the message of the first cannot stand in for
            // that of the second. The limit holds for the call inside the lambda; the result is
            // judged once there is room again.
            FlightVideoResult r;
            // Room for the export's small allocations, not for one worker's stack.
            test::withRoomUnderLimit(limit, threadStackBytes() / 2, [&] { r = exportFlightVideo(run, settings, {}); });
            if (r.ok || r.error != QStringLiteral("The video could not start its worker threads: the memory this "
                                                  "process may use ran out.")) {
                std::fprintf(stderr, "%s: %s\n", limit.held, qPrintable(r.error));
                // std::exit does not destroy local objects. The holders may therefore still be
                // blocked here; destroying a std::thread that can be joined would end the process
                // through std::terminate.
                std::exit(1);
            }
        }
        // The flag is set before the notice. A waiter looks at the value again when it wakes, so a
        // notice sent first could let it go back to sleep for good, and the join below would never
        // return.
        release.store(true);
        release.notify_all();
        for (std::thread& holder : holders)
            holder.join();
        // The same run and settings succeed once the room is back, so the refusals came from the
        // limits and left nothing behind that stops a later export.
        const FlightVideoResult roomy = exportFlightVideo(run, settings, {});
        if (!roomy.ok) {
            std::fprintf(stderr, "with room: %s\n", qPrintable(roomy.error));
            std::exit(1);
        }
        std::fprintf(stderr, "said as memory\n");
        std::exit(0);
    };
    // Both conditions must hold: exit code 0 and the text on the child's standard error. The text
    // shows that the lambda reached its end and that the process did not simply leave early with
    // 0.
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "said as memory");
}

TEST(Aero3dFlightVideo, WorkersLeaveTwoThreadsAndUseAtMostEight)
{
    // The count is the hardware threads less two, held between 1 and 8: 4 gives 2, 10 gives 8, and
    // 64 is cut to 8. Zero is what std::thread::hardware_concurrency returns when the number is
    // not known, and it must still give one worker.
    const struct {
        unsigned hardware;
        int workers;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {8, 6}, {10, 8}, {64, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(flightVideoWorkerCount(c.hardware), c.workers) << c.hardware;
    // The index counts from 0 and the file name from 1, padded to five digits, so index 41 is
    // frame_00042.
    EXPECT_EQ(frameFilePath(QStringLiteral("/x"), 0), QStringLiteral("/x/frame_00001.png"));
    EXPECT_EQ(frameFilePath(QStringLiteral("/x"), 41), QStringLiteral("/x/frame_00042.png"));
}

TEST(Aero3dFlightVideo, SolvedStartUpBecomesACheckedMp4WithItsSidecar)
{
    if (!flowfieldMp4EncoderAvailable())
        GTEST_SKIP() << "no video encoder here";
    const FlightRun& run = solvedStartUp();
    ASSERT_TRUE(run.ok) << run.message.toStdString();
    ASSERT_EQ(run.frames.size(), 3u);
    QTemporaryDir dir;
    FlightVideoSettings settings = smallVideo(dir.filePath(QStringLiteral("start.mp4")));
    settings.frameDirectory = dir.filePath(QStringLiteral("frames"));
    settings.width = 32;  // raised to 64
    settings.height = 32;
    int calls = 0;
    // Returning true lets the export go on; false would stop it. The total has to be the number of
    // video frames, which for a start-up is one for each solved frame.
    const FlightVideoResult r = exportFlightVideo(run, settings, [&calls](int done, int total) {
        ++calls;
        EXPECT_LE(done, total);
        EXPECT_EQ(total, 3);
        return true;
    });
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.frames, 3);
    EXPECT_TRUE(r.note.isEmpty());
    const Mp4Inspection mp4 = inspectMp4(r.videoPath);
    ASSERT_TRUE(mp4.ok) << mp4.error.toStdString();
    EXPECT_EQ(mp4.sampleCount, 3);
    EXPECT_EQ(mp4.width, 64);
    EXPECT_EQ(mp4.height, 64);
    EXPECT_NEAR(mp4.durationS, 0.3, 0.02);  // three frames at 10 per second
    // Index 2 is the third and last frame, and it has the raised size as well. Index 3 must have
    // no file: nothing is drawn beyond the run's frames.
    EXPECT_EQ(QImage(frameFilePath(settings.frameDirectory, 2)).size(), QSize(64, 64));
    EXPECT_FALSE(QFileInfo::exists(frameFilePath(settings.frameDirectory, 3)));
    // The automatic range covers every frame's.
    double low = 0.0, high = 0.0;
    // The range the export reports must be exactly the one flightRunRange finds with the same
    // view, because one range colours the whole video.
    ASSERT_TRUE(flightRunRange(run, settings.view, low, high));
    EXPECT_EQ(r.rangeLow, low);
    EXPECT_EQ(r.rangeHigh, high);

    const QStringList lines = sidecarLines(r.metadataPath);
    const auto at = [&lines](const QString& line) { return lines.indexOf(line); };
    EXPECT_GE(at(QStringLiteral("model=3-D inviscid Euler")), 0);
    EXPECT_GE(at(QStringLiteral("cells=%1").arg(run.mesh->cells.size())), 0);
    EXPECT_GE(at(QStringLiteral("instants=3")), 0);
    EXPECT_GE(at(QStringLiteral("start=impulsive: the free stream everywhere at t = 0")), 0);
    EXPECT_GE(at(QStringLiteral("frames_solved=3 of 3 asked")), 0);
    EXPECT_GE(at(QStringLiteral("colour_range_basis=the lowest 2nd and highest 98th percentile over every frame")), 0);
    // The column header of the frame table comes after the descriptive lines. A missing header
    // would have the index -1 and fail both comparisons, since the lines compared with were found
    // above.
    const int manifest = static_cast<int>(at(QStringLiteral("manifest_columns=video_frame,physical_time_s")));
    EXPECT_GT(manifest, static_cast<int>(at(QStringLiteral("instants=3"))));
    EXPECT_GT(manifest, static_cast<int>(at(QStringLiteral("model=3-D inviscid Euler"))));
}

TEST(Aero3dFlightVideo, SolvedFlightOfThreeInstantsBecomesAVideo)
{
    if (!flowfieldMp4EncoderAvailable())
        GTEST_SKIP() << "no video encoder here";
    const FlightRun run = solvedFlight();
    ASSERT_TRUE(run.ok) << run.message.toStdString();
    ASSERT_EQ(run.frames.size(), 3u);
    ASSERT_GE(run.flightTimeS.size(), 2u);  // the altitude chart has its curve
    QTemporaryDir dir;
    FlightVideoSettings settings = smallVideo(dir.filePath(QStringLiteral("flight.mp4")));
    // Neither the short overlay nor the other units may change the length or the size of the
    // video.
    settings.overlay = VideoOverlay::MachLine;
    settings.siUnits = false;
    const FlightVideoResult r = exportFlightVideo(run, settings, {});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const Mp4Inspection mp4 = inspectMp4(r.videoPath);
    ASSERT_TRUE(mp4.ok) << mp4.error.toStdString();
    EXPECT_EQ(mp4.sampleCount, 3);
    EXPECT_EQ(mp4.width, 160);
    EXPECT_EQ(mp4.height, 96);
    EXPECT_NEAR(mp4.durationS, 0.3, 0.02);
    const QStringList lines = sidecarLines(r.metadataPath);
    // The expected count comes from the run itself, since the few iterations do not fix how many
    // instants converge.
    EXPECT_GE(lines.indexOf(QStringLiteral("instants_converged=%1").arg(run.convergedFrames)), 0);
    EXPECT_GE(lines.indexOf(QStringLiteral("start=each instant from the free stream")), 0);
    EXPECT_GE(lines.indexOf(QStringLiteral("flight_span_s=6..14")), 0);
    EXPECT_GE(lines.indexOf(QStringLiteral("frames_solved=3 of 3 asked")), 0);
}

TEST(Aero3dFlightVideo, EveryWorkerDrawsTheSharedSceneAsOneThreadWould)
{
    if (!flowfieldMp4EncoderAvailable())
        GTEST_SKIP() << "no video encoder here";
    // A steady run: every video frame draws run frame 0, so the workers render one scene at once.
    const FlightRun run = syntheticRun(RunKind::Steady, 1);
    QTemporaryDir dir;
    FlightVideoSettings settings = smallVideo(dir.filePath(QStringLiteral("steady.mp4")));
    settings.frameDirectory = dir.filePath(QStringLiteral("frames"));
    settings.steadyFrames = 12;
    // The rate is limited to 120 per second, so 12 frames last 12 / 120 = 0.1 s; at 240 it would
    // be half of that.
    settings.framesPerSecond = 240;  // encoded at 120
    const FlightVideoResult r = exportFlightVideo(run, settings, {});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.frames, 12);
    const Mp4Inspection mp4 = inspectMp4(r.videoPath);
    ASSERT_TRUE(mp4.ok);
    EXPECT_EQ(mp4.sampleCount, 12);
    EXPECT_NEAR(mp4.durationS, 0.1, 0.01);
    // The export settles the automatic range once and draws every frame with it. The reference has
    // to be drawn with the range it reported, as a fixed one, for the colours to agree to the
    // pixel.
    ViewOptions fixed = settings.view;
    fixed.autoRange = false;
    fixed.rangeMin = r.rangeLow;
    fixed.rangeMax = r.rangeHigh;
    const QImage expected = renderFlightFrame(run, 0, QSize(160, 96), fixed, VideoOverlay::Full, true, false);
    // PNG loses nothing, so the files can be compared exactly with a picture drawn here by one
    // thread. A worker that disturbed another while both read the scene would show in some frame.
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(samePixels(QImage(frameFilePath(settings.frameDirectory, i)), expected)) << i;
    EXPECT_GE(sidecarLines(r.metadataPath).indexOf(QStringLiteral("frames=12")), 0);

    // No steady frames asked for still makes a video of one frame.
    settings.steadyFrames = 0;
    settings.frameDirectory.clear();
    // The output path is the same as before, so this export has to replace the video of 12 frames;
    // if the old one stayed, the sample count below would be 12.
    const FlightVideoResult one = exportFlightVideo(run, settings, {});
    ASSERT_TRUE(one.ok) << one.error.toStdString();
    EXPECT_EQ(one.frames, 1);
    EXPECT_EQ(inspectMp4(one.videoPath).sampleCount, 1);
}

TEST(Aero3dFlightVideo, StopAndUnwritableFramesLeaveNoVideo)
{
    if (!flowfieldMp4EncoderAvailable())
        GTEST_SKIP() << "no video encoder here";
    QTemporaryDir dir;
    const FlightRun steady = syntheticRun(RunKind::Steady, 1);
    FlightVideoSettings settings = smallVideo(dir.filePath(QStringLiteral("stopped.mp4")));
    settings.frameDirectory = dir.filePath(QStringLiteral("stopped"));
    settings.width = 640;
    settings.height = 360;
    // So many large frames that the stop, asked for at the first progress call, comes long before
    // the last one is drawn.
    settings.steadyFrames = 2000;
    FlightVideoResult r = exportFlightVideo(steady, settings, [](int, int) { return false; });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("Stopped."));
    EXPECT_FALSE(QFileInfo::exists(settings.outputPath));
    // Some frames may already be on the disk when the stop is noticed, so the number of files is
    // bounded and not expected to be zero.
    EXPECT_LT(QDir(settings.frameDirectory).entryList(QDir::Files).size(), 2000);

    // A frame whose file cannot be written (a folder stands in its place) stops every worker.
    settings = smallVideo(dir.filePath(QStringLiteral("unwritable.mp4")));
    settings.frameDirectory = dir.filePath(QStringLiteral("unwritable"));
    // The index 1 is the second frame, so the failure comes in the middle of a run whose other
    // frames could be saved.
    ASSERT_TRUE(QDir().mkpath(frameFilePath(settings.frameDirectory, 1)));
    r = exportFlightVideo(syntheticRun(RunKind::Flight, 3), settings, {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("A frame could not be written to %1.").arg(settings.frameDirectory));
    EXPECT_FALSE(QFileInfo::exists(settings.outputPath));

    // An output folder that cannot exist fails the encoding and leaves no file.
    QFile blocker(dir.filePath(QStringLiteral("a_file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    settings = smallVideo(dir.filePath(QStringLiteral("a_file/v.mp4")));
    r = exportFlightVideo(syntheticRun(RunKind::Flight, 2), settings, {});
    EXPECT_FALSE(r.ok);
    // The words in between come from the failed encoding and can differ from one system to
    // another, so only the start and the closing stop are checked.
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Encoding failed: "))) << r.error.toStdString();
    EXPECT_TRUE(r.error.endsWith(QLatin1Char('.'))) << r.error.toStdString();
}

TEST(Aero3dFlightVideoMetadata, PairsOfEachKindOfRun)
{
    FlightVideoSettings settings;
    ViewOptions view;
    view.rangeMin = -0.25;
    view.rangeMax = 0.5;
    view.field = FlowfieldField::ExhaustFraction;

    FlightRun flight = syntheticRun(RunKind::Flight, 3, true);
    flight.asked = 10;
    flight.stopped = true;
    flight.iterationsFromBefore = 40;
    flight.frames[1].converged = false;
    // The count is a field of its own beside the flags of the frames. Both are set, because the
    // instants_converged line and the frames_not_converged line have to agree.
    flight.convergedFrames = 2;
    FlowfieldMp4Metadata pairs = flightVideoMetadata(flight, settings, view, 3, QStringLiteral("basis"));
    // The list is compared in order. A flight has the span of its instants here and no time step,
    // no step count and no camera, the last because the camera does not move yet.
    EXPECT_EQ(keysOf(pairs), (QStringList{"model", "cells", "instants", "instants_converged", "start", "flight_span_s",
                                          "frames_solved", "frames_not_converged", "field", "colour_range",
                                          "colour_range_basis", "validation_status"}));
    EXPECT_EQ(valueOf(pairs, "instants_converged"), QStringLiteral("2"));
    EXPECT_EQ(valueOf(pairs, "start"),
              QStringLiteral("each instant from the instant before, 40 iterations (the first from the free stream)"));
    EXPECT_EQ(valueOf(pairs, "flight_span_s"), QStringLiteral("1..3"));
    // The three frames in the run are set against the ten asked for, and the stopped flag adds the
    // remark in brackets.
    EXPECT_EQ(valueOf(pairs, "frames_solved"), QStringLiteral("3 of 10 asked (stopped before the end)"));
    EXPECT_EQ(valueOf(pairs, "frames_not_converged"), QStringLiteral("1"));
    EXPECT_EQ(valueOf(pairs, "field"), QStringLiteral("Exhaust mass fraction"));
    EXPECT_EQ(valueOf(pairs, "colour_range"), QStringLiteral("-0.25..0.5"));

    // All converged: "none"; a nozzle exit adds the jet's and, inviscid, the base's lines.
    FlightRun startUp = syntheticRun(RunKind::StartUp, 2);
    // The run holds its mesh through a pointer to const, so the nozzle is given to a copy, which
    // then takes the place of the shared mesh.
    auto nozzle = std::make_shared<Mesh>(*startUp.mesh);
    nozzle->nozzleExitRadius = 0.01;
    startUp.mesh = nozzle;
    startUp.fromSolvedFlow = true;
    startUp.solvedFlowConverged = false;
    // 3.333...e-6 s has no short decimal form, which shows that the value is written with six
    // significant digits.
    startUp.timeStepS = 1.0 / 3.0 * 1e-5;
    settings.movingCamera = true;
    settings.endCamera.yawDeg = 90.0;
    settings.endCamera.pitchDeg = 0.0;
    settings.endCamera.distance = 2.0;
    view.field = FlowfieldField::Mach;
    pairs = flightVideoMetadata(startUp, settings, view, 2, QStringLiteral("basis"));
    // Compared with the flight, the moving camera, the time step, the relaxed steps and the
    // nozzle's two entries come in, and the convergence entries are replaced by those for relaxed
    // steps.
    EXPECT_EQ(keysOf(pairs), (QStringList{"model", "cells", "instants", "frames_all_steps_relaxed", "camera", "start",
                                          "time_step_s", "steps_relaxed", "mach", "alpha_deg", "time_span_s",
                                          "frames_solved", "frames_not_relaxed", "motor_jet", "base", "field",
                                          "colour_range", "colour_range_basis", "validation_status"}));
    // The first number of each pair is the view's own camera, left at its defaults here, and the
    // second is the end camera set above.
    EXPECT_EQ(valueOf(pairs, "camera"),
              QStringLiteral("moving: azimuth 35 to 90 deg, elevation 18 to 0 deg, distance 1.45 to 2 body lengths"));
    EXPECT_EQ(valueOf(pairs, "start"), QStringLiteral("from the solved steady flow at the same condition (NOT CONVERGED)"));
    EXPECT_EQ(valueOf(pairs, "time_step_s"), QStringLiteral("3.33333e-06"));
    EXPECT_EQ(valueOf(pairs, "steps_relaxed"), QStringLiteral("8 of 8"));
    EXPECT_EQ(valueOf(pairs, "frames_not_relaxed"), QStringLiteral("none"));
    EXPECT_EQ(valueOf(pairs, "field"), flowfieldFieldLabel(FlowfieldField::Mach));
    EXPECT_EQ(valueOf(pairs, "validation_status"),
              QStringLiteral("preliminary; time-accurate, dual time stepping with second-order backward differences, "
                             "from the solved steady flow"));
    // With a viscous model the base entry has to go, although the nozzle exit is still there.
    startUp.model = FlowModel::Laminar;
    EXPECT_EQ(valueOf(flightVideoMetadata(startUp, settings, view, 2, {}), "base"), QStringLiteral("<missing>"));

    // One steady solution: N frames at i / rate, the rate limited to 1 ... 120.
    const FlightRun steady = syntheticRun(RunKind::Steady, 1);
    settings.movingCamera = false;
    settings.framesPerSecond = 30;
    pairs = flightVideoMetadata(steady, settings, view, 90, {});
    EXPECT_EQ(valueOf(pairs, "frames"), QStringLiteral("90"));
    EXPECT_EQ(valueOf(pairs, "solution_converged"), QStringLiteral("1"));
    EXPECT_EQ(valueOf(pairs, "start"), QStringLiteral("one steady solution, drawn with the camera moving"));
    EXPECT_EQ(valueOf(pairs, "validation_status"), QStringLiteral("preliminary; one steady solution"));
    // A steady run has a single solution without a course in time, so frame i is placed at i / 30
    // s; the last of the 90 is at 89 / 30, about 2.97 s.
    const std::vector<double> times = flightVideoFrameTimes(steady, settings, 90);
    ASSERT_EQ(times.size(), 90u);
    EXPECT_EQ(times[0], 0.0);
    EXPECT_DOUBLE_EQ(times[1], 1.0 / 30.0);
    EXPECT_DOUBLE_EQ(times[89], 89.0 / 30.0);
    EXPECT_EQ(flightVideoPlaybackFps(240), 120);
    // The lower limit of 1 also keeps a rate of zero from becoming a divisor in the frame times.
    EXPECT_EQ(flightVideoPlaybackFps(0), 1);
    // For a flight the times are those of the solved frames, and the rate of 30 in the settings
    // plays no part.
    EXPECT_EQ(flightVideoFrameTimes(flight, settings, 3), (std::vector<double>{1.0, 2.0, 3.0}));
}

TEST(Aero3dLiveVideo, DrawsEveryFrameWhileTheRunKeepsFew)
{
    if (!flowfieldMp4EncoderAvailable())
        GTEST_SKIP() << "no video encoder here";
    const FlightRun& solved = solvedStartUp();
    ASSERT_TRUE(solved.ok);
    QTemporaryDir dir;
    FlightVideoSettings settings = smallVideo(dir.filePath(QStringLiteral("live.mp4")));
    settings.frameDirectory = dir.filePath(QStringLiteral("frames"));
    // What is known before the first frame is solved: the kind of run and its mesh. The finished
    // run is handed over later, in finish.
    FlightRun before;
    before.kind = RunKind::StartUp;
    before.mesh = solved.mesh;
    LiveVideo live(settings, before, 3);
    ASSERT_TRUE(live.error().isEmpty()) << live.error().toStdString();
    RunOptions options;
    options.pictureEvery = 100;  // the run keeps the first and the last picture only
    // The lambda holds a reference, so the video has to outlive the solving. It does: the solver
    // returns before live goes out of scope.
    options.onFrame = [&live](int index, const FlightFrame& frame) { live.add(index, frame); };
    FlowSettings flow;
    flow.threads = 2;
    // The same mesh, flow settings and numbers as in solvedStartUp, so that the shared solution
    // can serve as the reference for the colour range below.
    const FlightRun run = solveStartUpRun(solved.mesh, flow, 0.5, 3, 2, 2, {}, options);
    ASSERT_TRUE(run.ok);
    // The middle picture is gone from the finished run, yet it was there when onFrame was called.
    // Hence the live video has three frames while the export of the same run is refused.
    EXPECT_FALSE(run.frames[1].scene);
    EXPECT_EQ(exportFlightVideo(run, settings, {}).error,
              QStringLiteral("This run kept the pictures of some frames only (a large mesh): its video is made while it solves."));
    EXPECT_EQ(live.framesWritten(), 3);
    const FlightVideoResult r = live.finish(run);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.frames, 3);
    const Mp4Inspection mp4 = inspectMp4(r.videoPath);
    ASSERT_TRUE(mp4.ok);
    EXPECT_EQ(mp4.sampleCount, 3);
    EXPECT_EQ(mp4.width, 160);
    EXPECT_EQ(mp4.height, 96);
    double low = 0.0, high = 0.0;
    // Frames are drawn as they are solved, so the range of later ones is not known yet; the first
    // frame's has to serve for all. The exact comparison needs the solver to repeat itself with
    // the same settings.
    ASSERT_TRUE(solved.frames[0].scene->valueRange(settings.view, low, high));
    EXPECT_EQ(r.rangeLow, low);  // the first frame's range, held for the whole video
    EXPECT_EQ(r.rangeHigh, high);
    EXPECT_GE(sidecarLines(r.metadataPath)
                  .indexOf(QStringLiteral("colour_range_basis=the first frame's 2nd to 98th percentile, held for the "
                                          "whole video")),
              0);
}

TEST(Aero3dLiveVideo, ErrorsAndFramesWithoutPictures)
{
    QTemporaryDir dir;
    // The error is there as soon as the object is made, and finish repeats it. This stands before
    // the check for an encoder, so it holds on machines without one too.
    LiveVideo noOutput(smallVideo(QString()), FlightRun{}, 3);
    EXPECT_EQ(noOutput.error(), QStringLiteral("No output file."));
    EXPECT_EQ(noOutput.finish(FlightRun{}).error, QStringLiteral("No output file."));
    if (!flowfieldMp4EncoderAvailable())
        GTEST_SKIP() << "no video encoder here";

    const FlightRun run = syntheticRun(RunKind::Flight, 3);
    LiveVideo nothing(smallVideo(dir.filePath(QStringLiteral("none.mp4"))), FlightRun{}, 3);
    // A copy, so that the run keeps the picture of its first frame for the second half of the
    // test.
    FlightFrame dropped = run.frames[0];
    dropped.scene.reset();
    nothing.add(0, dropped);  // no picture: ignored
    EXPECT_EQ(nothing.framesWritten(), 0);
    EXPECT_EQ(nothing.finish(run).error, QStringLiteral("No frame was solved."));

    // A save that fails is reported rather than a video of fewer frames than were solved.
    FlightVideoSettings settings = smallVideo(dir.filePath(QStringLiteral("broken.mp4")));
    settings.frameDirectory = dir.filePath(QStringLiteral("broken"));
    ASSERT_TRUE(QDir().mkpath(frameFilePath(settings.frameDirectory, 1)));
    LiveVideo broken(settings, run, 3);
    for (int k = 0; k < 3; ++k)
        broken.add(k, run.frames[static_cast<size_t>(k)]);
    // Frame 0 is saved, frame 1 meets the folder in its place, and frame 2 is no longer counted
    // after the failure. The caller can go on adding frames; the error comes out in finish.
    EXPECT_EQ(broken.framesWritten(), 1);
    const FlightVideoResult r = broken.finish(run);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("A frame could not be written to %1.").arg(settings.frameDirectory));
    EXPECT_FALSE(QFileInfo::exists(settings.outputPath));
}

TEST(Aero3dLiveVideo, PictureIntervalKeepsAQuarterOfTheMemory)
{
    // This is 16 x 2^30 bytes, so a quarter is 4294967296, about 4.29e9 bytes.
    const double memory = 17179869184.0;
    const struct {
        std::size_t cells;
        int frames;
        double memory;
        int interval;
    } cases[] = {
        {2000000, 120, memory, 2},  // 6.24e9 bytes against a quarter of 1.72e10
        {1000000, 120, memory, 1},
        {2000000, 120, 0.0, 1},     // memory unknown
        {0, 120, memory, 1},        // no mesh
        {20000000, 120, memory, 15},
        {200000000, 3, memory, 3},  // never more than the frames: the first and the last keep theirs
    };
    // The interval is the pictures' memory over that quarter, rounded up. 6.24e9 bytes for
    // 2,000,000 x 120 cells is 26 bytes per cell and frame. The first row gives 6.24 / 4.29 =
    // 1.45, so 2; half the cells fit, so 1. Ten times the cells give 14.5, so 15. The last row
    // gives 15.6 / 4.29 = 3.6, so 4, which is cut to its 3 frames. Without a mesh or a known
    // memory the answer is 1, which keeps all the pictures.
    for (const auto& c : cases)
        EXPECT_EQ(liveVideoPictureInterval(c.cells, c.frames, c.memory), c.interval) << c.cells << " " << c.frames;
}
