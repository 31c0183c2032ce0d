// The burn video: its choice of instants and Mach scale on small curves with known answers, its
// worker count, a whole small video of the KNSB rocket checked against the burn curve and read back
// with ffprobe, its progress lines, the start-up frames, a frames table and a frame that cannot be
// written, the hybrid's nozzle-only video, the tighter continuation that only an unconverged solve
// gets, and a stop, a Cancel or a refusal at every stage, after which no worker is left running.

#include "smallflow/burn_video.h"

#include "export/video/flowfield_mp4.h"
#include "project/solve_result.h"
#include "smallflow/burn_video_parts.h"
#include "flowfield/euler/euler_solver_result.h"
#include "tests/smallflow/solved_motor_cases.h"
#include "tests/support/write_failures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>

namespace thlm {
namespace {

struct Curve {
    ProjectData project;
    EngineSolveResult result;
};

Curve curveOf(std::vector<double> t, std::vector<double> p, std::vector<int> phase)
{
    Curve c;
    c.project.engineType = EngineType::Solid;
    c.project.ambientPressurePa = 1e5;
    c.result.burn.valid = true;
    c.result.burn.curve.timeS = std::move(t);
    c.result.burn.curve.chamberPressurePa = std::move(p);
    c.result.solid.grainBurn.curve.phase = std::move(phase);
    return c;
}

TEST(BurnVideoInstants, EdgeCasesOfTheChoice)
{
    const std::vector<double> p5(5, 2e6);
    const struct {
        const char* what;
        Curve curve;
        int frames;
        int ignition;
        std::vector<int> points;
        int firstBurn;
    } cases[] = {
        {"evenly in time", curveOf({0, 1, 2, 3, 4}, p5, {0, 0, 0, 0, 0}), 3, 0, {0, 2, 4}, 0},
        {"a halfway target takes the later point", curveOf({0, 1, 3, 4}, {2e6, 2e6, 2e6, 2e6}, {0, 0, 0, 0}), 3, 0, {0, 2, 3}, 0},
        {"more frames than points: one instant per point", curveOf({0, 1, 2, 3, 4}, p5, {0, 0, 0, 0, 0}), 20, 0, {0, 1, 2, 3, 4}, 0},
        {"a phase list of another length is the whole curve", curveOf({0, 1, 2, 3, 4}, p5, {1, 1}), 2, 5, {0, 4}, 0},
        {"no ignition instants when the span starts at 0", curveOf({0, 1, 2, 3, 4}, p5, {0, 0, 0, 0, 2}), 2, 5, {0, 3}, 0},
        {"the end moves back to the last burning pressure", curveOf({0, 1, 2, 3, 4}, {2e6, 2e6, 2e6, 1e6, 0}, {0, 0, 0, 0, 0}), 2, 0, {0, 3}, 0},
        // Threshold max(2·1e5, 1e5) first met at point 1; targets 5e5·8^(k/4) fall nearest to 1, 1, 2, 2.
        {"ignition in equal log-pressure steps, repeats dropped",
         curveOf({0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6}, {1e5, 5e5, 2e6, 4e6, 4e6, 4e6, 4e6}, {1, 1, 1, 0, 0, 0, 0}), 2, 4,
         {1, 2, 3, 6}, 2},
    };
    for (const auto& c : cases) {
        QString refusal;
        const BurnVideoInstants got = burnVideoInstants(c.curve.project, c.curve.result, c.frames, c.ignition, refusal);
        EXPECT_TRUE(refusal.isEmpty()) << c.what;
        EXPECT_EQ(got.points, c.points) << c.what;
        EXPECT_EQ(got.firstBurn, c.firstBurn) << c.what;
    }
    // Every point but the last in ignition: no steady span.
    QString refusal;
    const Curve ignitionOnly = curveOf({0, 1, 2, 3}, {1e6, 2e6, 2e6, 2e6}, {1, 1, 1, 0});
    EXPECT_TRUE(burnVideoInstants(ignitionOnly.project, ignitionOnly.result, 5, 0, refusal).points.empty());
    EXPECT_EQ(refusal, QStringLiteral("The burn curve has no burning points."));
}

TEST(BurnVideoClosedForms, MachScaleTopAndWorkerCount)
{
    const struct {
        double given, largest, top;
    } tops[] = {{1.0, 2.1, 2.5}, {0.0, 0.4, 1.5}, {1.2, 3.7, 1.2}, {0.0, 2.0, 2.0}, {-3.0, 2.6, 3.0}};
    for (const auto& c : tops)
        EXPECT_DOUBLE_EQ(burnVideoMachScaleTop(c.given, c.largest), c.top) << c.given << " " << c.largest;
    const struct {
        int threads;
        unsigned hardware;
        int instants, workers;
    } pools[] = {{0, 8, 90, 6}, {0, 2, 90, 1}, {0, 3, 90, 1}, {4, 2, 90, 4}, {4, 8, 2, 2}, {0, 8, 0, 1}, {-1, 16, 90, 14}};
    for (const auto& c : pools)
        EXPECT_EQ(burnVideoPortWorkerCount(c.threads, c.hardware, c.instants), c.workers);
}

// Only a solve still valid but not converged after the instant's own continuations, its inflow and
// outflow more than 1 % apart, is continued at a tighter tolerance: a converged solve keeps its own,
// whatever its imbalance.
TEST(BurnVideoChamber, OnlyAnUnconvergedSolveIsContinuedAtATighterTolerance)
{
    const auto solve = [](bool valid, bool converged, double imbalance, size_t cells) {
        EulerSolverResult r;
        r.valid = valid;
        r.converged = converged;
        r.convergedWithPreliminaryImbalance = !converged;
        r.massImbalanceFraction = imbalance;
        r.cellStates.resize(cells);
        return r;
    };
    const struct {
        const char* what;
        EulerSolverResult result;
        bool unsettled;
    } cases[] = {
        {"converged, 5 % apart", solve(true, true, 0.05, 12), false},
        {"converged, 0.5 % apart", solve(true, true, 0.005, 12), false},
        {"not converged, 5 % apart", solve(true, false, 0.05, 12), true},
        {"not converged, no imbalance known", solve(true, false, std::nan(""), 12), true},
        {"not converged, 1 % apart", solve(true, false, 0.01, 12), false},
        {"not valid", solve(false, false, 0.05, 12), false},
        {"cells not the mesh's", solve(true, false, 0.05, 11), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(burnVideoChamberUnsettled(c.result, 12), c.unsettled) << c.what;
    // A converged solve 5 % apart comes back as it went in, with no iteration added.
    FlowfieldMesh mesh;
    mesh.cells.resize(12);
    EulerSolverResult converged = solve(true, true, 0.05, 12);
    converged.residualHistory.iterations = 1846;
    int iterations = 1846;
    const bool stopped = false;
    EXPECT_EQ(settleBurnVideoChamber(mesh, FlowfieldSolution(), EulerSolverSettings(), converged, iterations, stopped), 0);
    EXPECT_EQ(iterations, 1846);
    EXPECT_TRUE(converged.converged);
    EXPECT_EQ(converged.residualHistory.iterations, 1846);
}

// A small video: 3 instants, a coarse nozzle with its plume and a coarse port.
BurnVideoSettings smallVideo(const QString& folder)
{
    BurnVideoSettings s;
    s.frames = 3;
    s.quickAxialCells = 16;
    s.quickRadialCells = 6;
    s.quickPlumeCells = 12;
    s.quickPlumeLengthDe = 3.0;
    s.quickPlumeRadiusDe = 2.0;
    s.quickBackend = int(EulerExecutionBackend::SerialCpu);
    s.quickMaxIterations = 20000;
    s.portAxialCells = 24;
    s.portRadialCells = 6;
    s.portMaxIterations = 4000;
    s.width = 640;
    s.height = 360;
    s.fps = 10;
    s.outputPath = folder + QStringLiteral("/burn.mp4");
    s.frameDir = folder + QStringLiteral("/frames");
    return s;
}

QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString sidecarValue(const QString& path, const QString& key)
{
    for (const QString& line : linesOf(path))
        for (const QString& separator : {QStringLiteral(": "), QStringLiteral("=")})
            if (line.startsWith(key + separator))
                return line.mid(key.size() + separator.size()).trimmed();
    return {};
}

// (frames, seconds) as ffprobe reads them from the file; (-1, -1) without ffprobe.
std::pair<int, double> probe(const QString& path)
{
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty())
        return {-1, -1.0};
    QProcess p;
    p.start(ffprobe, {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                      "stream=nb_read_frames:format=duration", "-of", "default=noprint_wrappers=1", path});
    p.waitForFinished(30000);
    int frames = -1;
    double seconds = -1.0;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("nb_read_frames=")))
            frames = line.mid(15).toInt();
        if (line.startsWith(QStringLiteral("duration=")))
            seconds = line.mid(9).toDouble();
    }
    return {frames, seconds};
}

TEST(BurnVideoExport, SolidVideoMatchesItsBurnCurveAndFiles)
{
    if (!flowfieldMp4EncoderAvailable())
        GTEST_SKIP() << "no video encoder here";
    const test::SolvedMotor& k = test::solvedKnsbRocket();
    QTemporaryDir dir;
    const BurnVideoSettings s = smallVideo(dir.path());
    struct Step {
        int done, total;
        QString text;
    };
    std::vector<Step> steps;
    std::atomic<int> running{0};
    const BurnVideoResult r = exportBurnVideoWithLimits(k.project, k.result, s, [&](int done, int total, const QString& text) {
        steps.push_back({done, total, text});
        return true;
    }, FlowWorkerLimits{-1, &running});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(running.load(), 0);
    const int n = int(r.frames.size());
    ASSERT_EQ(n, 3);
    // The notice is for the metadata file alone: the unconverged solves (this small video caps the
    // port's iterations) are told by their frames and their flags in the frames table.
    EXPECT_TRUE(r.notice.isEmpty()) << r.notice.toStdString();
    // The progress out of 2N: a line after each instant's solve, the ports as their count moves,
    // then a line after each frame drawn, and nothing else.
    ASSERT_GE(steps.size(), size_t(2 * n + 1));
    for (const Step& step : steps)
        EXPECT_EQ(step.total, 2 * n) << step.text.toStdString();
    size_t at = 0;
    for (int i = 0; i < n; ++i, ++at) {
        const BurnVideoFrame& f = r.frames[size_t(i)];
        const QString solved = QStringLiteral("nozzle and plume t = %1 s  Pc %2 MPa  %3 iterations  %4  %5 s   ports ")
                                   .arg(f.timeS, 0, 'f', 3)
                                   .arg(f.chamberPressurePa / 1e6, 0, 'f', 3)
                                   .arg(f.nozzlePlumeIterations)
                                   .arg(f.nozzlePlumeReason)
                                   .arg(f.nozzlePlumeSeconds, 0, 'f', 1);
        EXPECT_EQ(steps[at].done, i + 1);
        EXPECT_TRUE(steps[at].text.startsWith(solved)) << steps[at].text.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("   ports [0-3]/3$")).match(steps[at].text).hasMatch())
            << steps[at].text.toStdString();
    }
    int lastPorts = -1;
    for (; at < steps.size() && steps[at].text.startsWith(QStringLiteral("ports ")); ++at) {
        const int done = steps[at].text.section(QLatin1Char(' '), 1).section(QLatin1Char('/'), 0, 0).toInt();
        EXPECT_EQ(steps[at].text, QStringLiteral("ports %1/3").arg(done));
        EXPECT_EQ(steps[at].done, n);
        EXPECT_GT(done, lastPorts) << "a line only when the count moved";
        lastPorts = done;
    }
    EXPECT_EQ(lastPorts, n);
    ASSERT_EQ(steps.size(), at + size_t(n));
    for (int f = 1; f <= n; ++f, ++at) {
        EXPECT_EQ(steps[at].text, QStringLiteral("rendered frame %1 of %2").arg(f).arg(n));
        EXPECT_EQ(steps[at].done, n + f);
    }
    EXPECT_GT(r.nozzlePlumeCells, 0);
    EXPECT_GT(r.portCells, 0);
    EXPECT_EQ(r.nozzlePlumeModel, QStringLiteral("inviscid Euler"));
    EXPECT_GE(r.machScaleTop, 1.5);

    // The frames table: three comment lines, the header and one row per instant, each row's time,
    // chamber pressure and thrust the burn curve's at the instant's point.
    const QStringList lines = linesOf(s.outputPath + QStringLiteral(".frames.csv"));
    ASSERT_EQ(lines.size(), 4 + n);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("# pixels_per_m ")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(", image 640x360")));
    EXPECT_EQ(lines[1], QStringLiteral("# nozzle_and_plume_model inviscid Euler, backend ") + r.backend);
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("frame,phase,time_s,")));
    const BurnCurve& curve = k.result.burn.curve;
    const double caseRadius = 0.5 * k.project.solid.segments.first().outerDiameterM;
    const double coreRadius = 0.5 * k.project.solid.segments.first().coreDiameterM;
    EXPECT_NEAR(lines[2].section(QStringLiteral("case_radius_m "), 1).section(QLatin1Char(','), 0, 0).toDouble(), caseRadius,
                1e-5 * caseRadius);
    for (int i = 0; i < n; ++i) {
        const QStringList v = lines[4 + i].split(QLatin1Char(','));
        ASSERT_EQ(v.size(), 12);
        const BurnVideoFrame& f = r.frames[size_t(i)];
        const size_t point = size_t(f.instant);
        EXPECT_EQ(v[0].toInt(), i + 1);
        EXPECT_EQ(v[1], QStringLiteral("burn"));
        EXPECT_NEAR(v[2].toDouble(), curve.timeS[point], 1e-5 * std::max(1.0, curve.timeS[point]));
        EXPECT_NEAR(v[3].toDouble() / curve.chamberPressurePa[point], 1.0, 1e-5);
        EXPECT_NEAR(v[4].toDouble() / curve.thrustAmbientN[point], 1.0, 1e-5);
        // A solved port flow: the gas slows nowhere on its way down the bore, so the head end is
        // the highest pressure and the port's end is subsonic; its web is the grain's, and the bore
        // has widened by it. An instant without a port flow holds 0 in all of these.
        const double web = k.result.solid.grainBurn.curve.webM[point];
        if (f.portSolved) {
            EXPECT_GT(v[7].toDouble(), v[8].toDouble()) << i;
            EXPECT_GT(v[9].toDouble(), 0.0) << i;
            EXPECT_LT(v[9].toDouble(), 1.0) << i;
            EXPECT_NEAR(v[10].toDouble(), web, 1e-6 * std::max(web, 1e-3)) << i;
            EXPECT_NEAR(v[11].toDouble(), coreRadius + web, 1e-6 * caseRadius) << i;
        } else {
            EXPECT_EQ(v[6], QStringLiteral("0")) << i;
            EXPECT_EQ(v.mid(7), (QStringList{"0", "0", "0", "0", "0"})) << i;
        }
    }
    // The last instant is burnout: the bore has reached the case, so it has no port flow.
    EXPECT_FALSE(r.frames.back().portSolved);
    // The frames stay in the given folder; the MP4 holds N frames over N / fps.
    EXPECT_TRUE(QFileInfo::exists(s.frameDir + QStringLiteral("/frame_00003.png")));
    EXPECT_EQ(sidecarValue(r.metadataPath, QStringLiteral("frames")), QStringLiteral("3"));
    EXPECT_EQ(sidecarValue(r.metadataPath, QStringLiteral("motor")), QStringLiteral("solid"));
    const auto [frames, seconds] = probe(r.videoPath);
    if (frames >= 0) {
        EXPECT_EQ(frames, n);
        EXPECT_NEAR(seconds, double(n) / s.fps, 0.5 / s.fps);
    }
}

TEST(BurnVideoExport, StartUpFramesComeFirst)
{
    if (!flowfieldMp4EncoderAvailable())
        GTEST_SKIP() << "no video encoder here";
    const test::SolvedMotor& k = test::solvedKnsbRocket();
    QTemporaryDir dir;
    BurnVideoSettings s = smallVideo(dir.path());
    s.frames = 2;
    s.solvePort = false;
    s.startUpFrames = 2;
    s.startUpDurationS = 1e-4;
    std::vector<std::pair<int, QString>> rendered;
    const BurnVideoResult r = exportBurnVideo(k.project, k.result, s, [&](int done, int total, const QString& text) {
        EXPECT_EQ(total, 4) << text.toStdString();
        if (text.startsWith(QStringLiteral("rendered ")))
            rendered.push_back({done, text});
        return true;
    });
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_GE(r.startUpFrames, 2);
    // A start-up frame counts as the first burn instant's frame: N + 1 of 2N, as the first burn frame.
    const int all = r.startUpFrames + 2;
    ASSERT_EQ(rendered.size(), size_t(all));
    for (int f = 1; f <= all; ++f) {
        const int record = std::max(f - r.startUpFrames, 1);
        EXPECT_EQ(rendered[size_t(f - 1)], std::make_pair(2 + record, QStringLiteral("rendered frame %1 of %2").arg(f).arg(all)));
    }
    EXPECT_TRUE(r.startUpText.startsWith(QStringLiteral("%1 frames over 0.1 ms, inviscid, ").arg(r.startUpFrames)))
        << r.startUpText.toStdString();
    const int total = r.startUpFrames + int(r.frames.size());
    const QStringList lines = linesOf(s.outputPath + QStringLiteral(".frames.csv"));
    ASSERT_EQ(lines.size(), 4 + total);
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("1,startup,")));
    EXPECT_TRUE(lines[4 + r.startUpFrames].startsWith(QStringLiteral("%1,burn,").arg(r.startUpFrames + 1)));
    // Without a port flow every port column is 0, start-up rows and burn rows alike.
    for (int row = 4; row < lines.size(); ++row)
        EXPECT_EQ(lines[row].split(QLatin1Char(',')).mid(6), (QStringList{"0", "0", "0", "0", "0", "0"}))
            << lines[row].toStdString();
    EXPECT_FALSE(sidecarValue(r.metadataPath, QStringLiteral("startup")).isEmpty());
    const auto [frames, seconds] = probe(r.videoPath);
    if (frames >= 0) {
        EXPECT_EQ(frames, total);
        EXPECT_NEAR(seconds, double(total) / s.fps, 0.5 / s.fps);
    }
}

// The rows of a video with a port flow: start-up rows carry the first burn instant's port values,
// no burnt web and its bore; an ignition instant and a refused one hold 0 in every port column.
TEST(BurnVideoTable, StartUpRowsCarryTheFirstBurnInstantsPortAndRowsWithoutOneHoldZero)
{
    QTemporaryDir dir;
    MotorOutline outline;
    outline.caseRadius = 0.03;
    BurnVideoTable table;
    table.outline = &outline;
    table.startUpTimes = {0.001, 0.002};
    table.firstBurn = 1;
    table.firstBurnPortRadius = 0.0135;
    table.webs = {0.0, 0.001, 0.0};
    table.portRadii = {0.0, 0.0135, 0.0};
    std::vector<BurnVideoFrame> frames(3);
    frames[0] = {.instant = 2, .timeS = 0.05, .chamberPressurePa = 1e6, .thrustN = 100.0, .nozzlePlumeConverged = true};
    frames[1] = {.instant = 5, .timeS = 0.2, .chamberPressurePa = 3e6, .thrustN = 250.0, .nozzlePlumeConverged = true,
                 .portSolved = true, .portConverged = true, .headEndPa = 3.1e6, .portExitMach = 0.25, .aftEndPa = 3e6};
    frames[2] = {.instant = 40, .timeS = 1.5, .chamberPressurePa = 2e6, .thrustN = 150.0};
    const QString path = dir.filePath(QStringLiteral("t.mp4.frames.csv"));
    ASSERT_TRUE(writeBurnVideoTable(path, table, frames));
    const QStringList lines = linesOf(path);
    ASSERT_EQ(lines.size(), 4 + 5);
    EXPECT_EQ(lines[3], QStringLiteral("frame,phase,time_s,chamber_pressure_pa,thrust_n,nozzle_plume_converged,port_converged,"
                                       "head_end_pa,aft_end_pa,port_exit_mach,web_m,port_radius_m"));
    EXPECT_EQ(lines.mid(4), (QStringList{"1,startup,0.001,3e+06,250,0,1,3.1e+06,3e+06,0.25,0,0.0135",
                                         "2,startup,0.002,3e+06,250,0,1,3.1e+06,3e+06,0.25,0,0.0135",
                                         "3,burn,0.05,1e+06,100,1,0,0,0,0,0,0",
                                         "4,burn,0.2,3e+06,250,1,1,3.1e+06,3e+06,0.25,0.001,0.0135",
                                         "5,burn,1.5,2e+06,150,0,0,0,0,0,0,0"}));
}

TEST(BurnVideoExport, AFramesTableThatCannotBeWrittenIsANotice)
{
    if (!flowfieldMp4EncoderAvailable())
        GTEST_SKIP() << "no video encoder here";
    const test::SolvedMotor& k = test::solvedKnsbRocket();
    QTemporaryDir dir;
    BurnVideoSettings s = smallVideo(dir.path());
    s.frames = 2;
    s.plume = false;  // the port's mesh stands for the nozzle: no nozzle-and-plume solve
    // A folder where the table would go: the file cannot be made.
    ASSERT_TRUE(QDir().mkpath(s.outputPath + QStringLiteral(".frames.csv")));
    const BurnVideoResult r = exportBurnVideo(k.project, k.result, s, {});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.notice, QStringLiteral("The video is written, but its frames table could not be."));
    EXPECT_EQ(r.nozzlePlumeCells, 0);
    EXPECT_TRUE(sidecarValue(r.metadataPath, QStringLiteral("nozzle_plume_cells")).isEmpty());
    EXPECT_FALSE(sidecarValue(r.metadataPath, QStringLiteral("port_cells")).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(r.videoPath));
}

// A table that cannot be written leaves the earlier one as it was, for the earlier video that stays
// when the encoding then fails too; once a new video is in place, the earlier table goes.
TEST(BurnVideoTable, ATableThatCannotBeWrittenKeepsTheEarlierOneUntilANewVideoIsInPlace)
{
    test::FailingFolder folder(test::WriteFailure::FileSizeLimit);
    if (!folder.skipReason().isEmpty())
        GTEST_SKIP() << folder.skipReason().toStdString();
    const QString path = folder.path(QStringLiteral("burn.mp4.frames.csv"));
    ASSERT_TRUE(test::writeBytesTo(path, "# another video's table\n"));
    MotorOutline outline;
    BurnVideoTable table;
    table.outline = &outline;
    std::vector<BurnVideoFrame> frames(2);
    folder.arm();
    const bool written = writeBurnVideoTable(path, table, frames);
    folder.disarm();
    EXPECT_FALSE(written);
    EXPECT_EQ(linesOf(path), QStringList{QStringLiteral("# another video's table")});
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("burn.mp4.frames.csv")});
    removeEarlierBurnVideoTable(path);
    EXPECT_FALSE(QFileInfo::exists(path));
    // A folder at the path is no table of an earlier video.
    ASSERT_TRUE(QDir().mkpath(path));
    removeEarlierBurnVideoTable(path);
    EXPECT_TRUE(QFileInfo(path).isDir());
    ASSERT_TRUE(QDir().rmdir(path));
    // Written, it replaces the earlier one.
    ASSERT_TRUE(test::writeBytesTo(path, "# another video's table\n"));
    ASSERT_TRUE(writeBurnVideoTable(path, table, frames));
    EXPECT_EQ(linesOf(path).size(), 4 + 2);
}

// A frame that cannot be saved ends the video with the frame's path; the system's words for it are
// kept beside the error for a caller that reports them.
TEST(BurnVideoExport, AFrameThatCannotBeSavedNamesItsPath)
{
    if (!flowfieldMp4EncoderAvailable())
        GTEST_SKIP() << "no video encoder here";
    const test::SolvedMotor& k = test::solvedKnsbRocket();
    QTemporaryDir dir;
    BurnVideoSettings s = smallVideo(dir.path());
    s.frames = 2;
    s.plume = false;
    // A folder where the second frame would go: its picture cannot be put there.
    const QString frame = s.frameDir + QStringLiteral("/frame_00002.png");
    ASSERT_TRUE(QDir().mkpath(frame));
    const BurnVideoResult r = exportBurnVideo(k.project, k.result, s, {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("A frame could not be saved: ") + frame);
    EXPECT_EQ(r.failureReason, QStringLiteral("Could not write %1: it is a folder, not a file.").arg(frame));
    EXPECT_TRUE(QFileInfo::exists(s.frameDir + QStringLiteral("/frame_00001.png")));
}

// A Cancel asked for inside a solve ends it there, through the solver's own callback, with no
// progress line: the video stops before its first instant's solve has ended. While the ports are
// awaited it ends their solves at the next poll, after the one line of their count.
TEST(BurnVideoExport, ACancelEndsTheSolveUnderWayWithNoLineOfItsOwn)
{
    if (!flowfieldMp4EncoderAvailable())
        GTEST_SKIP() << "no video encoder here";
    const test::SolvedMotor& k = test::solvedKnsbRocket();
    QTemporaryDir dir;
    const struct {
        const char* stage;
        std::function<void(BurnVideoSettings&)> change;
        QStringList lines;
    } cases[] = {
        {"inside a nozzle-and-plume solve that cannot converge",
         [](BurnVideoSettings& s) {
             s.quickTolerance = 1e-12;
             s.quickMaxIterations = 200000;
         },
         {}},
        {"waiting for the ports",
         [](BurnVideoSettings& s) {
             s.plume = false;
             s.threads = 1;
             s.portAxialCells = 100;
             s.portRadialCells = 20;
             s.portMaxIterations = 200000;
         },
         {QStringLiteral("ports 0/3")}},
    };
    for (const auto& c : cases) {
        BurnVideoSettings s = smallVideo(dir.path());
        c.change(s);
        int asked = 0;
        s.cancelled = [&asked] { return ++asked > 3; };
        QStringList lines;
        std::atomic<int> running{0};
        const BurnVideoResult r = exportBurnVideoWithLimits(k.project, k.result, s, [&](int, int, const QString& text) {
            lines << text;
            return true;
        }, FlowWorkerLimits{-1, &running});
        EXPECT_FALSE(r.ok) << c.stage;
        EXPECT_EQ(r.error, QStringLiteral("Stopped.")) << c.stage;
        EXPECT_EQ(asked, 4) << c.stage;
        EXPECT_EQ(lines, c.lines) << c.stage;
        EXPECT_EQ(running.load(), 0) << c.stage;
    }
}

// The frames table is written once every frame is drawn, before the encoding, and stays when the
// encoding then fails, beside the earlier film that failure leaves at the output path. A video
// stopped or failed before its last frame is drawn writes none: an earlier film and table stay as
// they were.
TEST(BurnVideoExport, TheFramesTableIsWrittenOnceEveryFrameIsDrawn)
{
    if (!flowfieldMp4EncoderAvailable())
        GTEST_SKIP() << "no video encoder here";
    const test::SolvedMotor& k = test::solvedKnsbRocket();
    const QByteArray earlierFilm = "an earlier film";
    const QByteArray earlierTable = "# an earlier video's table\n";
    enum class Upset { FolderAtTheOutput, FirstFrameSpoiledAfterTheLast, CancelAfterTheFirstFrame, LastFrameUnsavable };
    const struct {
        const char* stage;
        Upset upset;
        const char* error;  // the start of the error
        bool table;         // a table of this video stands at the table's path
    } cases[] = {
        {"the encoder refuses a folder at the output path", Upset::FolderAtTheOutput, "Encoding failed: ", true},
        {"the first frame cannot be read back for the encoding", Upset::FirstFrameSpoiledAfterTheLast,
         "Encoding failed: MP4 encode failed: The first frame could not be read (", true},
        {"a cancel after the first frame", Upset::CancelAfterTheFirstFrame, "Stopped.", false},
        {"the last frame cannot be saved", Upset::LastFrameUnsavable, "A frame could not be saved: ", false},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        BurnVideoSettings s = smallVideo(dir.path());
        s.frames = 2;
        s.plume = false;
        const QString tablePath = s.outputPath + QStringLiteral(".frames.csv");
        const bool earlier = c.upset != Upset::FolderAtTheOutput;
        if (earlier) {
            ASSERT_TRUE(test::writeBytesTo(s.outputPath, earlierFilm));
            ASSERT_TRUE(test::writeBytesTo(tablePath, earlierTable));
        } else {
            ASSERT_TRUE(QDir().mkpath(s.outputPath));
        }
        if (c.upset == Upset::LastFrameUnsavable)
            ASSERT_TRUE(QDir().mkpath(s.frameDir + QStringLiteral("/frame_00002.png")));
        const BurnVideoResult r = exportBurnVideo(k.project, k.result, s, [&](int done, int total, const QString& text) {
            if (!text.startsWith(QStringLiteral("rendered frame ")))
                return true;
            if (c.upset == Upset::CancelAfterTheFirstFrame)
                return false;
            // Every frame is drawn: the encoding that follows cannot read the first back.
            if (c.upset == Upset::FirstFrameSpoiledAfterTheLast && done == total)
                EXPECT_TRUE(test::writeBytesTo(s.frameDir + QStringLiteral("/frame_00001.png"), "not a picture"));
            return true;
        });
        EXPECT_FALSE(r.ok) << c.stage;
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.error))) << c.stage << ": " << r.error.toStdString();
        if (earlier)
            EXPECT_EQ(test::fileBytesOf(s.outputPath), earlierFilm) << c.stage;
        else
            EXPECT_TRUE(QFileInfo(s.outputPath).isDir()) << c.stage;
        if (!c.table) {
            EXPECT_EQ(test::fileBytesOf(tablePath), earlierTable) << c.stage;
            continue;
        }
        // This video's table: the header lines and one row per instant, each at its point of the
        // burn curve.
        const QStringList lines = linesOf(tablePath);
        ASSERT_EQ(lines.size(), 4 + int(r.frames.size())) << c.stage;
        ASSERT_EQ(r.frames.size(), size_t(2)) << c.stage;
        EXPECT_TRUE(lines[3].startsWith(QStringLiteral("frame,phase,time_s,"))) << c.stage;
        const BurnCurve& curve = k.result.burn.curve;
        for (size_t i = 0; i < r.frames.size(); ++i) {
            const QStringList v = lines[4 + int(i)].split(QLatin1Char(','));
            ASSERT_EQ(v.size(), 12) << c.stage;
            const size_t point = size_t(r.frames[i].instant);
            EXPECT_EQ(v[0].toInt(), int(i) + 1) << c.stage;
            EXPECT_NEAR(v[2].toDouble(), curve.timeS[point], 1e-5 * std::max(1.0, curve.timeS[point])) << c.stage;
            EXPECT_NEAR(v[3].toDouble() / curve.chamberPressurePa[point], 1.0, 1e-5) << c.stage;
        }
    }
}

TEST(BurnVideoExport, HybridMakesANozzleOnlyVideo)
{
    if (!flowfieldMp4EncoderAvailable())
        GTEST_SKIP() << "no video encoder here";
    const test::SolvedMotor& h = test::solvedNitrousHybrid();
    QTemporaryDir dir;
    BurnVideoSettings s = smallVideo(dir.path());
    s.frames = 2;
    s.plume = false;
    const BurnVideoResult r = exportBurnVideo(h.project, h.result, s, {});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.portCells, 0);
    EXPECT_GT(r.nozzlePlumeCells, 0);
    EXPECT_EQ(sidecarValue(r.metadataPath, QStringLiteral("motor")), QStringLiteral("hybrid"));
    EXPECT_TRUE(sidecarValue(r.metadataPath, QStringLiteral("port_cells")).isEmpty());
}

// A stop or a refusal at each stage returns with every started worker joined; port workers refused
// their stacks, or whose memory runs out as they solve, are memory that ran out, said as such, and
// only those refusals are.
TEST(BurnVideoExport, EveryStopAndRefusalJoinsAllWorkers)
{
    if (!flowfieldMp4EncoderAvailable())
        GTEST_SKIP() << "no video encoder here";
    const test::SolvedMotor& k = test::solvedKnsbRocket();
    QTemporaryDir dir;
    const struct {
        const char* stage;
        std::function<void(BurnVideoSettings&)> change;
        int startable;
        const char* stopAt;  // a part of the progress text that answers false; null: never
        const char* error;   // the start of the error
        bool refusedTheirMemory = false;
        bool workersRunOutOfMemory = false;
    } cases[] = {
        {"a nozzle-and-plume instant", {}, -1, "nozzle and plume t = ", "Stopped."},
        {"waiting for the ports",
         [](BurnVideoSettings& s) {
             s.threads = 1;
             s.portAxialCells = 100;
             s.portRadialCells = 20;
             s.portMaxIterations = 20000;
         },
         -1, "ports ", "Stopped."},
        {"the start-up", [](BurnVideoSettings& s) { s.startUpFrames = 2; }, -1, "start-up t = ", "Stopped."},
        {"the frames", {}, -1, "rendered frame ", "Stopped."},
        {"no port worker can start", {}, 0, nullptr, "The flow workers could not be started."},
        {"no port worker has a stack", {}, 0, nullptr,
         "The flow workers could not be started: the memory this process may use ran out.", true},
        {"the second port worker has no stack", [](BurnVideoSettings& s) { s.threads = 2; }, 1, nullptr,
         "The flow workers could not be started: the memory this process may use ran out.", true},
        {"the port workers' memory runs out", {}, -1, nullptr,
         "A flow worker stopped: the memory this process may use ran out.", false, true},
        {"the memory rule", [](BurnVideoSettings& s) { s.startUpFrames = 2000000; }, -1, nullptr, "The video would keep "},
    };
    for (const auto& c : cases) {
        BurnVideoSettings s = smallVideo(dir.path());
        if (c.change)
            c.change(s);
        std::atomic<int> running{0};
        bool reached = c.stopAt == nullptr;
        const BurnVideoResult r = exportBurnVideoWithLimits(k.project, k.result, s, [&](int, int, const QString& text) {
            if (c.stopAt && text.contains(QString::fromUtf8(c.stopAt))) {
                reached = true;
                return false;
            }
            return true;
        }, FlowWorkerLimits{c.startable, &running, c.refusedTheirMemory, c.workersRunOutOfMemory});
        EXPECT_TRUE(reached) << c.stage;
        EXPECT_FALSE(r.ok) << c.stage;
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.error))) << c.stage << ": " << r.error.toStdString();
        EXPECT_EQ(r.outOfMemory, c.refusedTheirMemory || c.workersRunOutOfMemory) << c.stage;
        EXPECT_EQ(running.load(), 0) << c.stage;
    }
}

} // namespace
} // namespace thlm
