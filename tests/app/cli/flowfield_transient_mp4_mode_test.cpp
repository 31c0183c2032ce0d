// The transient video tool: its option refusals before any solve, the mesh, frame-limit, output
// name and time-scale rules, the file checks, and one small run to two checked videos.

#include "app/cli/flowfield_transient_mp4_mode.h"
#include "app/cli/transient_mp4_options.h"
#include "app/cli/transient_mp4_render.h"

#include "tests/app/stdout_capture.h"

#include "export/video/mp4_inspection.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

// Drives the transient video mode inside the test process with its standard output captured, and
// calls its option, mesh, naming and rendering helpers directly. Wrong options are tried first,
// through the whole mode, since they end before any solve and cost little. The helper tests then
// pin the rules with plain numbers, and a last small run goes from options through the solve to
// video files that are opened and inspected. The mode's own switch is put in front of the
// arguments here, so tests pass just the options they are about.
test::CapturedRun runMode(QStringList args)
{
    args.prepend(QStringLiteral("--flowfield-transient-mp4"));
    return test::captureStdout([&] { return runFlowfieldTransientMp4Mode(CliContext{args, {}, {}}); });
}

TEST(FlowfieldTransientMp4Mode, BadOptionsAreRefusedWithTheirLineAndExit2)
{
    QTemporaryDir dir;
    const QString solid = dir.filePath(QStringLiteral("solid.json"));
    const QString array = dir.filePath(QStringLiteral("array.json"));
    const QString bare = dir.filePath(QStringLiteral("bare.json"));
    // The three files fail at successive stages: the array is JSON but no object, the bare one is
    // an object without a known project field, and the solid one is a recognised project of an
    // engine type this mode does not take.
    for (const auto& [path, body] : {std::pair{solid, QByteArray(R"({"engineType":"solid","chamberPressurePa":5e6})")},
                                     std::pair{array, QByteArray("[1,2]")}, std::pair{bare, QByteArray(R"({"name":"x"})")}}) {
        // The file object lives for one pass of the loop, so its destructor flushes and closes the
        // file before the mode reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }
    // In the second case the height is reported although --fps 0 comes first on the command line.
    // The --ranges cases cover limits in the wrong order, an empty field, swapped separators, an
    // unknown field and a limit that is no number.
    const struct {
        QStringList args;
        QString line;
    } cases[] = {
        {{"--width", "300"}, "invalid --width '300' (need 320..4096)"},
        {{"--fps", "0", "--height", "9999"}, "invalid --height '9999' (need 240..2304)"},
        {{"--turb", "kepsilon"}, "unknown --turb 'kepsilon'"},
        {{"--pacing", "slow"}, "unknown --pacing 'slow' (expected: calibrated | presentation)"},
        {{"--backend", "cuda"}, "unknown --backend 'cuda' (expected: cpu | metal | auto)"},
        {{"--fields", "mach,heat"},
         "unknown field 'heat' (expected: mach | pressure | temperature | density | velocity | densitygradient | "
         "vorticity | radialvelocity)"},
        {{"--colormaps", "jet"},
         "unknown colormap 'jet' (expected: turbo | viridis | rainbow | bluered | grayscale | blues | plumefire | "
         "shockxray | aeroviridis | blueorange | vorticityneon | rs25plume)"},
        {{"--ranges", "mach=5:1"}, "invalid --ranges entry 'mach=5:1' (expected field=lo:hi)"},
        {{"--ranges", "=0:1"}, "invalid --ranges entry '=0:1' (expected field=lo:hi)"},
        {{"--ranges", "mach:0=1"}, "invalid --ranges entry 'mach:0=1' (expected field=lo:hi)"},
        {{"--ranges", "x=0:1"}, "invalid --ranges entry 'x=0:1' (expected field=lo:hi)"},
        {{"--ranges", "mach=a:1"}, "invalid --ranges entry 'mach=a:1' (expected field=lo:hi)"},
        {{"--project", dir.filePath(QStringLiteral("missing.json"))},
         "cannot open --project '" + dir.filePath(QStringLiteral("missing.json")) + "'"},
        {{"--project", array}, "--project is not valid JSON (the document is not an object)"},
        {{"--project", bare}, "--project '" + bare + "' has no recognizable project fields."},
        {{"--project", solid}, "--project is a solid project; this mode supports liquid engines only in this build."},
    };
    for (const auto& c : cases) {
        const test::CapturedRun run = runMode(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString();
        // The whole output is compared, so a banner or progress line printed ahead of a refusal
        // would fail the test.
        EXPECT_EQ(run.output, "[flowfield-transient-mp4] ERROR: " + c.line + "\nRESULT: ERROR\n")
            << run.output.toStdString();
    }
    // --burn-frames hands the run to the burn video, which reads and refuses its own options.
    const test::CapturedRun burn = runMode({"--burn-frames"});
    EXPECT_EQ(burn.exitCode, 2);
    EXPECT_TRUE(burn.output.startsWith("[burn-video] ERROR: invalid --burn-frames")) << burn.output.toStdString();
}

TEST(FlowfieldTransientMp4Options, DefaultsAndEvenFrameSize)
{
    QString error;
    const TransientMp4CommonOptions o = readTransientMp4CommonOptions({"--width", "1281", "--height", "721"}, error);
    EXPECT_TRUE(error.isEmpty());
    // Odd sizes go down to the next even number, 1281 to 1280 and 721 to 720, not up.
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.fps, 24);
    EXPECT_DOUBLE_EQ(o.finalTimeS, 1e-4);
    EXPECT_TRUE(o.out.endsWith(QStringLiteral("/flowfield_transient_mp4.mp4")));
    TransientMp4Lists lists;
    // Only a range is given, so the field and colormap lists show their defaults: naming mach in
    // --ranges is not what selects it.
    ASSERT_TRUE(readTransientMp4Lists({"--ranges", "mach=0:5"}, o, lists, error));
    ASSERT_EQ(lists.fields.size(), 1);
    EXPECT_EQ(lists.fields[0].first, QStringLiteral("mach"));
    ASSERT_EQ(lists.colormaps.size(), 1);
    // The default colormap carries an empty name, the same form the output name test passes with a
    // count of 1 to get no colormap suffix.
    EXPECT_TRUE(lists.colormaps[0].first.isEmpty());
    EXPECT_EQ(lists.colormaps[0].second, FlowfieldColormap::Turbo);
    EXPECT_EQ(lists.ranges.value(QStringLiteral("mach")), (std::pair<double, double>{0.0, 5.0}));
    EXPECT_EQ(lists.backend, EulerExecutionBackend::SerialCpu);
}

TEST(FlowfieldTransientMp4Options, MeshCountsAndFrameLimits)
{
    const struct {
        QStringList args;
        int radial;
        int axial;
        int frames;
    } cases[] = {
        {{}, 36, 90, 200},
        {{"--cells", "1000"}, 20, 50, 200},
        {{"--cells", "1000", "--radial", "10"}, 10, 50, 200},
        {{"--cells", "4000"}, 40, 100, 200},
        {{"--frame-interval", "1e-5"}, 36, 90, 14},
        {{"--frame-interval", "1e-5", "--steps", "50"}, 36, 90, 104},
        {{"--frame-interval", "1e-9", "--final-time", "1"}, 36, 90, 2000},
    };
    for (const auto& c : cases) {
        QString error;
        const TransientMp4CommonOptions o = readTransientMp4CommonOptions(c.args, error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const FlowfieldMeshSettings s = transientMp4MeshSettings(o);
        EXPECT_EQ(s.radialCells, c.radial) << c.args.join(' ').toStdString();
        EXPECT_EQ(s.axialCells, c.axial) << c.args.join(' ').toStdString();
        EXPECT_FALSE(s.includePlume);
        // With a frame interval the limit follows the run: 1e-4 s at 1e-5 s is 10 intervals, and
        // 14 are allowed. Asking for 50 steps raises that to 104, and a billion intervals stop at
        // the cap of 2000. Without an interval it is 200.
        EXPECT_EQ(transientMp4FrameLimit(o), c.frames) << c.args.join(' ').toStdString();
    }
    QString error;
    // A distance behind the exit is enough to switch the plume on and allow the upstream boundary
    // to move; the plume length of 6 comes without being asked for.
    const FlowfieldMeshSettings plume = transientMp4MeshSettings(readTransientMp4CommonOptions({"--behind", "1.5"}, error));
    EXPECT_TRUE(plume.includePlume);
    EXPECT_TRUE(plume.allowUpstreamBoundaryExtension);
    EXPECT_DOUBLE_EQ(plume.upstreamBoundaryOffsetExitDiam, 1.5);
    EXPECT_DOUBLE_EQ(plume.plumeLengthExitDiam, 6.0);
}

TEST(FlowfieldTransientMp4Options, OutputNamesFollowTheFieldAndColormapLists)
{
    QStringList names;
    // The numbers are the lengths of the two lists. A name enters the file name only when its list
    // has more than one entry, which keeps several videos of one run from overwriting each other.
    for (const char* field : {"mach", "pressure"})
        for (const char* colormap : {"turbo", "viridis"})
            names << transientMp4OutputPath(QStringLiteral("/x/run.mp4"), QString::fromLatin1(field), 2,
                                            QString::fromLatin1(colormap), 2);
    EXPECT_EQ(names, (QStringList{"/x/run_mach_turbo.mp4", "/x/run_mach_viridis.mp4", "/x/run_pressure_turbo.mp4",
                                  "/x/run_pressure_viridis.mp4"}));
    EXPECT_EQ(transientMp4OutputPath("/x/run.mp4", "mach", 1, "viridis", 2), QStringLiteral("/x/run_viridis.mp4"));
    // A path without the .mp4 ending gets it, after the suffixes.
    EXPECT_EQ(transientMp4OutputPath("/x/run", "mach", 2, QString(), 1), QStringLiteral("/x/run_mach.mp4"));
    EXPECT_EQ(transientMp4OutputPath("/x/run.mp4", "mach", 1, QString(), 1), QStringLiteral("/x/run.mp4"));
}

TEST(FlowfieldTransientMp4Render, TimeScaleAndFileChecks)
{
    // Without a requested scale the simulated span is spread over eight seconds of video: 2e-4 / 8
    // = 2.5e-5.
    EXPECT_DOUBLE_EQ(transientMp4TimeScale({0.0, 1e-4, 2e-4}, 0.0), 2.5e-5);
    // One frame, or two at the same time, has no span to divide, so a fixed 0.001 is used.
    EXPECT_DOUBLE_EQ(transientMp4TimeScale({0.0}, 0.0), 0.001);
    EXPECT_DOUBLE_EQ(transientMp4TimeScale({1e-4, 1e-4}, 0.0), 0.001);
    // A requested scale wins over the derived one, which would be 1.0 / 8 = 0.125 here.
    EXPECT_DOUBLE_EQ(transientMp4TimeScale({0.0, 1.0}, 0.5), 0.5);
    EXPECT_TRUE(transientMp4DurationMatches(0.9, 1.0));
    EXPECT_FALSE(transientMp4DurationMatches(0.9, 0.5));
    // Two zero durations agree but are still refused, so an empty video cannot pass as a match.
    EXPECT_FALSE(transientMp4DurationMatches(0.0, 0.0));
    // The tolerance is one-sided: one frame more than the expected 30 is accepted, one fewer is
    // not. With the last argument true, even a single frame passes against 30.
    for (const auto& [file, pass] : {std::pair{29, false}, {30, true}, {31, true}, {32, false}})
        EXPECT_EQ(transientMp4FramesMatch(file, 30, false), pass) << file;
    EXPECT_TRUE(transientMp4FramesMatch(1, 30, true));
}

TEST(FlowfieldTransientMp4Render, ProvenancePairsInTheirOrder)
{
    TransientMp4Context c;
    c.projectPath = QStringLiteral("/a/b/engine.json");
    c.cellCount = 1000;
    // Pressure gets both a log scale and a manual range, while mach gets neither, so the same
    // context serves both cases below.
    c.logFields.insert(QStringLiteral("pressure"));
    c.ranges.insert(QStringLiteral("pressure"), {1e3, 2.5e5});
    c.result.finalPhysicalTimeS = 1e-4;
    c.result.initialConditionLabel = QStringLiteral("cold start");
    const auto pairs = transientMp4ProvenancePairs(c, QStringLiteral("pressure"), FlowfieldColormap::Viridis);
    QStringList keys;
    for (const auto& p : pairs)
        keys << p.first;
    // The order is part of the contract, and the checks by index below depend on it.
    EXPECT_EQ(keys, (QStringList{"engine", "model", "cells", "backend_requested", "backend_used", "gpu_resident_march",
                                 "final_physical_time_s", "initial_condition", "field", "colormap", "scale",
                                 "manual_range", "validation_status"}));
    EXPECT_EQ(pairs[0].second, QStringLiteral("engine.json"));
    EXPECT_EQ(pairs[6].second, QStringLiteral("1.000000e-04"));
    EXPECT_EQ(pairs[7].second, QStringLiteral("cold start"));
    EXPECT_EQ(pairs[10].second, QStringLiteral("log"));
    EXPECT_EQ(pairs[11].second, QStringLiteral("1000..250000"));
    // The manual_range pair is left out when the field has no range, which takes the count from 13
    // to 12.
    EXPECT_EQ(transientMp4ProvenancePairs(c, QStringLiteral("mach"), FlowfieldColormap::Turbo).size(), 12);
}

TEST(FlowfieldTransientMp4Mode, ASmallRunWritesTwoCheckedVideosWithSidecars)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("run.mp4"));
    // The frame size is the smallest the options accept, and six steps on 1000 cells keep the
    // solve short. Two fields with the one default colormap give names that differ by field only.
    const test::CapturedRun run = runMode({"--cells", "1000", "--steps", "6", "--fields", "mach,pressure", "--width",
                                           "320", "--height", "240", "--pacing", "presentation", "--out", out});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.endsWith(QStringLiteral("  RESULT: DONE\n"))) << run.output.toStdString();
    for (const char* name : {"run_mach.mp4", "run_pressure.mp4"}) {
        // The files are read back from disk, so the test does not rest on what the tool prints
        // about them.
        const Mp4Inspection file = inspectMp4(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.ok) << name << " " << file.error.toStdString();
        EXPECT_EQ(file.width, 320);
        EXPECT_EQ(file.height, 240);
        EXPECT_GE(file.sampleCount, 7);  // the initial frame and six steps
    }
    // The phrase has to appear once for each of the two videos; a missing one means that a field
    // was not reported as good.
    EXPECT_EQ(run.output.count(QStringLiteral("field OK")), 2);
}

}  // namespace
}  // namespace thlm
