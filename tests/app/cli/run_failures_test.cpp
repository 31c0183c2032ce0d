// Runs whose output or store cannot be written, and runs too large for the memory they may use:
// each says so in a sentence, fails with its exit code and leaves what was there before.
#include "tests/app/app_process.h"
#include "tests/app/child_limits.h"
#include "tests/support/working_folder_scope.h"
#include "tests/support/write_failures.h"

#include "export/video/flowfield_mp4.h"
#include "platform/gpu_device_nodes.h"
#include "platform/processor_count.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using thlm::test::addressSpaceLimitKiB;
using thlm::test::dataLimitKiB;
using thlm::test::fileBytesOf;
using thlm::test::kAddressSanitizerBuild;
using thlm::test::plainFileSizeLimit;
using thlm::test::runTool;
using thlm::test::ToolRun;
using thlm::test::ToolRunSetup;
using thlm::test::writeBytesTo;
using thlm::test::writesShortAfter;

QStringList hiddenScratch(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".*.thlm-*")}, QDir::Files | QDir::Hidden);
}

} // namespace

// On a nearly full disk the report's last writes are taken in part: the earlier report stays
// whole, whatever the free space.
TEST(RunFailures, ASmokeTestOnANearlyFullDiskKeepsTheEarlierReport)
{
    QTemporaryDir home;
    const ToolRun first = runTool({QStringLiteral("--smoke-test")}, {}, ToolRunSetup{home.path(), {}, {}});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QString data = home.path() + QStringLiteral("/.thlm_native/");
    const QByteArray pdf = fileBytesOf(data + QStringLiteral("smoke_test_report.pdf"));
    ASSERT_GT(pdf.size(), 20000);
    for (const double fraction : {0.35, 0.6, 0.85, 0.99}) {
        const auto accepted = rlim_t(fraction * double(pdf.size()));
        SCOPED_TRACE(accepted);
        const ToolRun run = runTool({QStringLiteral("--smoke-test")}, {}, ToolRunSetup{home.path(), {}, writesShortAfter(accepted)});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.contains("\npdf_ok=0\n")) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains("The PDF report was not written: The PDF could not be written completely to "))
            << run.err.toStdString();
        EXPECT_EQ(fileBytesOf(data + QStringLiteral("smoke_test_report.pdf")), pdf);
        EXPECT_EQ(hiddenScratch(data), QStringList());
    }
}

// A history store that cannot take the solve fails the run with the store's sentence; a damaged
// store is left as it was.
TEST(RunFailures, ASmokeTestWhoseStoreCannotBeWrittenFails)
{
    QByteArray noise(20000, '\0');
    QRandomGenerator random(7);
    for (char& byte : noise)
        byte = char(random.bounded(256));
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder at the store's path" : "noise at the store's path");
        QTemporaryDir home;
        const QString store = home.path() + QStringLiteral("/.thlm_native/projects.sqlite3");
        if (folder)
            ASSERT_TRUE(QDir().mkpath(store));
        else
            ASSERT_TRUE(QDir().mkpath(QFileInfo(store).path()) && writeBytesTo(store, noise));
        const ToolRun run = runTool({QStringLiteral("--smoke-test")}, {}, ToolRunSetup{home.path(), {}, {}});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.contains("\npdf_ok=1\n")) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains("The solve was not stored in the project history (" + store.toUtf8() + "): "))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.trimmed().endsWith('.')) << run.err.toStdString();
        if (folder)
            EXPECT_TRUE(QFileInfo(store).isDir());
        else
            EXPECT_EQ(fileBytesOf(store), noise);
    }
}

// The durable copy asked for is the run's output: one that cannot be written fails the run.
TEST(RunFailures, AVtkSelfTestWhoseOutputCannotBeWrittenFails)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/field.vtk"));
    const ToolRun run = runTool({QStringLiteral("--flowfield-vtk-selftest"), QStringLiteral("--out"), missing});
    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("(FAILED)\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith("RESULT: ERROR (VTK write failed)\n")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("RESULT: PASS"));
    EXPECT_TRUE(run.err.startsWith("The VTK file was not written: ")) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// A ladder's refused arguments are said on standard error too, and keep their exit code when
// standard output takes nothing.
TEST(RunFailures, ALaddersArgumentErrorReachesStandardErrorAndKeepsItsCode)
{
    if (!QFileInfo(QStringLiteral("/dev/full")).exists())
        GTEST_SKIP() << "no /dev/full on this system";
    for (const char* mode : {"--flowfield-large-solve-ladder", "--flowfield-transient-ladder"}) {
        const ToolRun run = runTool({QString::fromLatin1(mode), QStringLiteral("--cells"), QStringLiteral("12x")}, {},
                                    ToolRunSetup{{}, QStringLiteral("/dev/full"), {}});
        EXPECT_EQ(run.exitCode, 2) << mode << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("ERROR: ") && run.err.contains("12x")) << mode << run.err.toStdString();
    }
}

// Under an address-space limit (ulimit -v) a rung must fit beside what the process already holds
// (its libraries, thread stacks and allocator arenas, which can be most of the limit): one that
// cannot is refused with its sentence before its mesh is made, and the mode says DONE only when a
// rung ran. An allocation failure never ends the mode.
TEST(RunFailures, TheLargeSolveLadderCountsWhatTheProcessHoldsAgainstItsAddressSpaceLimit)
{
    if (kAddressSanitizerBuild)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no "
                        "address-space limit leaves room for";
    // The CPU OpenCL driver's threads are fitted to the room a limit leaves; held at a count of
    // their own here, they take the same share under every limit.
    struct DriverThreads {
        DriverThreads() { qputenv("POCL_MAX_PTHREAD_COUNT", "2"); }
        ~DriverThreads() { qunsetenv("POCL_MAX_PTHREAD_COUNT"); }
    } const driverThreads;
    const auto limitedTo = [](rlim_t mebibytes) { return addressSpaceLimitKiB(mebibytes * 1024); };
    const auto ladder = [&](const char* cells, rlim_t mebibytes) {
        return runTool({QStringLiteral("--flowfield-large-solve-ladder"), QStringLiteral("--cells"), QString::fromLatin1(cells),
                        QStringLiteral("--iters"), QStringLiteral("1"), QStringLiteral("--backend"), QStringLiteral("cpu")},
                       {}, ToolRunSetup{{}, {}, limitedTo(mebibytes)});
    };
    const QRegularExpression refusal(QStringLiteral(
        R"(REFUSED \(memory\): The rung of about \d+ cells needs about (\d+) MB of address space for its mesh, march and )"
        R"(threads, more than the (\d+) MB left of the (\d+) MB this process may map beside what it holds; it was not meshed\.\n)"));

    // What the process holds when its rungs start: the limit less the room left for a rung far too large.
    const ToolRun probe = ladder("2e8", 8192);
    ASSERT_EQ(probe.exitCode, 1) << probe.out.toStdString() << probe.err.toStdString();
    const QRegularExpressionMatch probed = refusal.match(QString::fromUtf8(probe.out));
    ASSERT_TRUE(probed.hasMatch()) << probe.out.toStdString();
    ASSERT_EQ(probed.captured(3).toInt(), 8192);
    const int held = 8192 - probed.captured(2).toInt();
    ASSERT_GT(held, 0);

    // A gibibyte beside it: room for 5e4 cells, never for 2e6 (above 500 bytes a cell).
    const auto limit = rlim_t(held + 1024);
    struct Case {
        const char* cells;
        int exitCode;
        const char* result;
    };
    for (const Case& c : {Case{"5e4,2e6", 0, "RESULT: DONE\n"}, Case{"2e6", 1, "RESULT: NO RUNS\n"}}) {
        SCOPED_TRACE(c.cells);
        const ToolRun run = ladder(c.cells, limit);
        const QString out = QString::fromUtf8(run.out);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(out.endsWith(QLatin1String(c.result))) << run.out.toStdString();
        EXPECT_FALSE(out.contains(QLatin1String("bad_alloc")) || out.contains(QLatin1String("FAILED"))) << run.out.toStdString();
        const QRegularExpressionMatch refused = refusal.match(out);
        ASSERT_TRUE(out.contains(QLatin1String("target 2000000  ")) && refused.hasMatch()) << run.out.toStdString();
        EXPECT_GT(refused.captured(1).toInt(), refused.captured(2).toInt());
        EXPECT_EQ(refused.captured(3).toInt(), int(limit));
        if (c.exitCode == 0) {
            // The figures of the rung that ran count what the process holds, against its limit.
            const QRegularExpressionMatch fits =
                QRegularExpression(QStringLiteral(R"(target 50000 .* mem=(\d+)/(\d+)MB fit )")).match(out);
            ASSERT_TRUE(fits.hasMatch()) << run.out.toStdString();
            EXPECT_GT(fits.captured(1).toInt(), held);
            EXPECT_EQ(fits.captured(2).toInt(), int(limit));
        }
    }
}

// The estimate printed for a rung that runs, against the peak the process reached.
TEST(RunFailures, TheLargeSolveLaddersCpuEstimateHoldsTheRungsPeak)
{
    if (kAddressSanitizerBuild)
        GTEST_SKIP() << "AddressSanitizer's allocator (red zones, quarantine, shadow memory) inflates the peak "
                        "well beyond what the solve itself keeps";
    QTemporaryDir home;
    const QByteArray out = home.filePath(QStringLiteral("out.txt")).toUtf8();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("HOME", home.path().toUtf8().constData(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const int file = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, 1);
        ::execl(THLM_APP_BINARY, THLM_APP_BINARY, "--flowfield-large-solve-ladder", "--cells", "6e5", "--iters", "1",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const QString text = QString::fromUtf8(fileBytesOf(QString::fromUtf8(out)));
    const QRegularExpressionMatch line = QRegularExpression(QStringLiteral(R"(target 600000 .* mem=(\d+)/\d+MB fit )")).match(text);
    ASSERT_TRUE(line.hasMatch()) << out.toStdString() << ": " << text.toStdString();
    const double estimateMb = line.captured(1).toDouble();
    const double peakMb = double(usage.ru_maxrss) / 1024.0;
    EXPECT_GT(estimateMb, 0.85 * peakMb) << "estimate " << estimateMb << " MB, peak " << peakMb << " MB";
    EXPECT_LT(estimateMb, 1.6 * peakMb) << "estimate " << estimateMb << " MB, peak " << peakMb << " MB";
}

namespace {

QByteArray referenceCaseBody()
{
    return fileBytesOf(QStringLiteral(THLM_SOURCE_DIR "/examples/reference_case.json"));
}

QStringList launchVideoArguments(const QString& out, const char* seconds)
{
    return {QStringLiteral("--flowfield-transient-mp4"), QStringLiteral("--launch-video"), QStringLiteral("--project"),
            QStringLiteral(THLM_SOURCE_DIR "/examples/solid_rocket_knsb.json"), QStringLiteral("--out"), out,
            QStringLiteral("--seconds"), QString::fromLatin1(seconds), QStringLiteral("--width"), QStringLiteral("320"),
            QStringLiteral("--height"), QStringLiteral("240")};
}

// The launch video's failure: its reason on standard error and in its error line, then the plain
// result line of the video tools.
void expectLaunchVideoFailureSaid(const ToolRun& run)
{
    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString() << run.err.toStdString();
    const QByteArray reason = run.err.trimmed();
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(reason.endsWith('.') || reason.contains(": ")) << run.err.toStdString();
    EXPECT_TRUE(run.out.endsWith("[launch-video] ERROR: " + reason + "\nRESULT: ERROR\n")) << run.out.toStdString();
}

} // namespace

// Under a file-size limit every writer is told EFBIG by the system, as on a full disk, and says so
// in its own way; none is ended by SIGXFSZ before it can, and the earlier file stays.
TEST(RunFailures, AFileSizeLimitIsReportedByEachWriterAndKeepsTheEarlierFile)
{
    QString encoderMissing;
    const bool encoder = thlm::flowfieldMp4EncoderAvailable(&encoderMissing);
    QTemporaryDir home, dir;
    const QString data = home.path() + QStringLiteral("/.thlm_native/");
    const QString drawing = dir.filePath(QStringLiteral("engine.dxf"));
    const QString film = dir.filePath(QStringLiteral("launch.mp4"));
    struct Writer {
        const char* name;
        QStringList args;    // the earlier file's run
        QStringList again;   // the run under the limit
        QByteArray input;
        QString output;
        std::function<void(const ToolRun&)> said;
    };
    const Writer writers[] = {
        {"smoke test", {QStringLiteral("--smoke-test")}, {QStringLiteral("--smoke-test")}, {},
         data + QStringLiteral("smoke_test_report.pdf"),
         [](const ToolRun& run) {
             EXPECT_EQ(run.exitCode, 1);
             EXPECT_TRUE(run.out.contains("\npdf_ok=0\n")) << run.out.toStdString();
             EXPECT_TRUE(run.err.contains("The PDF report was not written: ")) << run.err.toStdString();
         }},
        {"DXF export", {QStringLiteral("--export-dxf"), drawing}, {QStringLiteral("--export-dxf"), drawing, QStringLiteral("--mm")},
         referenceCaseBody(), drawing,
         [](const ToolRun& run) {
             EXPECT_EQ(run.exitCode, 0);
             const QJsonObject report = QJsonDocument::fromJson(run.out).object();
             EXPECT_FALSE(report.value(QStringLiteral("ok")).toBool(true)) << run.out.toStdString();
             EXPECT_TRUE(report.value(QStringLiteral("error")).toString().contains(QStringLiteral("(File too large)")))
                 << run.out.toStdString();
         }},
        {"launch video", launchVideoArguments(film, "2"), launchVideoArguments(film, "8"), {}, film,
         [](const ToolRun& run) {
             expectLaunchVideoFailureSaid(run);
             // The encoder's refusal ends the export: no frame is drawn up to the film's last.
             if (run.err.contains("refused frame"))
                 EXPECT_FALSE(run.out.contains("[frame 180/") || run.out.contains("[frame 192/")) << run.out.toStdString();
         }},
    };
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        if (QByteArray(writer.name) == "launch video" && !encoder) {
            std::printf("[  SKIP    ] the launch video: %s\n", qUtf8Printable(encoderMissing));
            continue;
        }
        const ToolRun first = runTool(writer.args, writer.input, ToolRunSetup{home.path(), {}, {}});
        ASSERT_EQ(first.exitCode, 0) << first.out.toStdString() << first.err.toStdString();
        const QByteArray earlier = fileBytesOf(writer.output);
        ASSERT_GT(earlier.size(), 1000);
        for (const double share : {0.0, 0.3, 0.9}) {
            SCOPED_TRACE(share);
            const ToolRun run = runTool(writer.again, writer.input,
                                        ToolRunSetup{home.path(), {}, plainFileSizeLimit(rlim_t(share * double(earlier.size())))});
            EXPECT_NE(run.exitCode, -1) << "ended by a signal";
            writer.said(run);
            EXPECT_EQ(fileBytesOf(writer.output), earlier);
            EXPECT_EQ(hiddenScratch(QFileInfo(writer.output).path()), QStringList());
        }
    }
}

// On a full disk the launch video's encoder refuses its first frame: the export ends there, and the
// reason reaches standard error and the error line.
TEST(RunFailures, ALaunchVideoOnAFullDiskSaysWhyAndKeepsTheEarlierFilm)
{
    QString reason;
    if (!thlm::flowfieldMp4EncoderAvailable(&reason))
        GTEST_SKIP() << reason.toStdString();
    thlm::test::FailingFolder folder(thlm::test::WriteFailure::FullDisk, 1024);
    if (!folder.skipReason().isEmpty())
        GTEST_SKIP() << folder.skipReason().toStdString();
    const QString film = folder.path(QStringLiteral("launch.mp4"));
    ASSERT_EQ(runTool(launchVideoArguments(film, "2")).exitCode, 0);
    const QByteArray earlier = fileBytesOf(film);
    ASSERT_GT(earlier.size(), 1000);
    folder.arm();
    const ToolRun run = runTool(launchVideoArguments(film, "8"));
    folder.disarm();
    expectLaunchVideoFailureSaid(run);
    EXPECT_TRUE(run.err.contains("No space left on device")) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("[frame ")) << run.out.toStdString();
    EXPECT_EQ(fileBytesOf(film), earlier);
    EXPECT_EQ(folder.entries(), (QStringList{QStringLiteral("launch.mp4"), QStringLiteral("launch.mp4.metadata.txt")}));
}

// A window self-test whose scratch store cannot be written ends at once with the store's sentence
// and exit 1: a window opened over that store would wait on a start-up warning no one answers.
TEST(RunFailures, AWindowSelfTestWhoseStoreCannotBeWrittenEndsWithTheStoresSentence)
{
    QTemporaryDir pictures;
    const QStringList modes[] = {
        {QStringLiteral("--liquid-definition-selftest")},
        {QStringLiteral("--liquid-review-selftest")},
        {QStringLiteral("--new-project-selftest")},
        {QStringLiteral("--vehicle-first-selftest")},
        {QStringLiteral("--compare-selftest")},
        {QStringLiteral("--project-io-selftest")},
        {QStringLiteral("--flowfield-ui-smoke-selftest")},
        {QStringLiteral("--flowfield-mp4-gui-selftest")},
        {QStringLiteral("--studio-selftest")},
        {QStringLiteral("--ui-capture"), pictures.filePath(QStringLiteral("ui"))},
        {QStringLiteral("--studio-capture"), pictures.filePath(QStringLiteral("studio"))},
    };
    const QRegularExpression sentence(QStringLiteral(R"(The self-test's project store \S+\.sqlite3 could not be written: .+\.\n)"));
    for (const QStringList& mode : modes) {
        SCOPED_TRACE(mode.front().toStdString());
        // No file may grow past 0 bytes: the store cannot take its first page.
        const ToolRun run = runTool(mode, {}, ToolRunSetup{{}, {}, plainFileSizeLimit(0)});
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(sentence.match(QString::fromUtf8(run.out + run.err)).hasMatch()) << run.out.toStdString() << run.err.toStdString();
    }
}

// Under a file-size limit (ulimit -f 100) the liquid window self-tests' pictures are not written:
// each failed check keeps its line on standard output as it is, and says it on standard error too,
// with the writer's reason.
TEST(RunFailures, ALiquidWindowSelfTestSaysEachFailedWriteWithItsReasonOnStandardError)
{
    struct Case {
        const char* mode;
        const char* picture;  // one check that must fail
    };
    for (const Case& c : {Case{"--liquid-definition-selftest", "definition_01_engine.png"},
                          Case{"--liquid-review-selftest", "liquid_01_review_summary.png"}}) {
        SCOPED_TRACE(c.mode);
        QTemporaryDir folder;
        const ToolRun run = runTool({QString::fromLatin1(c.mode), folder.path()}, {},
                                    ToolRunSetup{{}, {}, plainFileSizeLimit(100 * 1024)});
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
        QList<QByteArray> failedOut, failedErr;
        for (const QByteArray& line : run.out.split('\n'))
            if (line.startsWith("  [FAIL] "))
                failedOut << line;
        for (const QByteArray& line : run.err.split('\n'))
            if (line.startsWith("  [FAIL] "))
                failedErr << line;
        EXPECT_TRUE(failedOut.contains(QByteArray("  [FAIL] picture: ") + c.picture)) << run.out.toStdString();
        ASSERT_EQ(failedErr.size(), failedOut.size()) << run.err.toStdString();
        for (qsizetype i = 0; i < failedOut.size(); ++i) {
            EXPECT_FALSE(failedOut[i].contains("File too large")) << failedOut[i].toStdString();
            EXPECT_TRUE(failedErr[i].startsWith(failedOut[i] + " \u2014 ")) << failedErr[i].toStdString();
            EXPECT_TRUE(failedErr[i].endsWith("File too large.")) << failedErr[i].toStdString();
        }
    }
}

namespace {

constexpr char kSmokeTestOutOfMemory[] =
    "--smoke-test stopped: the memory this process may use ran out (an allocation failed).\n";

// The smoke test's files as a run under a memory limit leaves them: each one the run says it wrote
// is the new file, each other one the file from before.
struct SmokeFiles {
    QString data;
    QByteArray pdf;
    QByteArray dxf;

    QString pdfPath() const { return data + QStringLiteral("smoke_test_report.pdf"); }
    QString dxfPath() const { return data + QStringLiteral("smoke_test_geometry.dxf"); }

    void expectAfter(const ToolRun& run)
    {
        EXPECT_NE(run.exitCode, -1) << "ended by a signal: " << run.err.toStdString();
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("terminate called")) << run.err.toStdString();
        if (run.exitCode == 0) {
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        } else {
            // Every line it gave is a sentence.
            for (const QByteArray& line : run.err.trimmed().split('\n'))
                EXPECT_TRUE(line.endsWith('.')) << run.err.toStdString();
            EXPECT_FALSE(run.err.trimmed().isEmpty());
        }
        if (run.out.contains("\npdf_ok=1\n"))
            pdf = fileBytesOf(pdfPath());
        else
            EXPECT_EQ(fileBytesOf(pdfPath()), pdf);
        if (run.out.contains("\ndxf_ok=1 "))
            dxf = fileBytesOf(dxfPath());
        else
            EXPECT_EQ(fileBytesOf(dxfPath()), dxf);
    }
};

} // namespace

// Under an address-space limit (ulimit -v) an allocation that fails is the mode's failure, never an
// abort: the smoke test (which has no failure exit of its own) says so and exits 1, keeping each
// earlier file it did not write again; a JSON tool gives its error object; the validation suite
// its sentence with exit 1.
TEST(RunFailures, MemoryThatRunsOutIsTheModesFailureNeverAnAbort)
{
    if (kAddressSanitizerBuild)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no "
                        "address-space limit leaves room for";
    QTemporaryDir home;
    SmokeFiles files{home.path() + QStringLiteral("/.thlm_native/"), {}, {}};
    const auto smoke = [&home](rlim_t kib) {
        return runTool({QStringLiteral("--smoke-test")}, {}, ToolRunSetup{home.path(), {}, addressSpaceLimitKiB(kib)});
    };
    const ToolRun first = runTool({QStringLiteral("--smoke-test")}, {}, ToolRunSetup{home.path(), {}, {}});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    files.pdf = fileBytesOf(files.pdfPath());
    files.dxf = fileBytesOf(files.dxfPath());
    ASSERT_GT(files.pdf.size(), 20000);

    // The limit of the issue: far below what the program holds once it has started.
    const ToolRun small = smoke(150000);
    EXPECT_EQ(small.exitCode, 1);
    EXPECT_EQ(small.err, QByteArray(kSmokeTestOutOfMemory));
    EXPECT_TRUE(small.out.isEmpty()) << small.out.toStdString();
    files.expectAfter(small);

    // The least limit the run fits in, to a MiB, found by halving; every run on the way, failing at
    // whatever step its memory ran out, keeps to the same rules.
    rlim_t fails = 150000;
    rlim_t fits = 16 * 1024 * 1024;
    const ToolRun roomy = smoke(fits);
    ASSERT_EQ(roomy.exitCode, 0) << roomy.err.toStdString();
    files.expectAfter(roomy);
    while (fits - fails > 1024) {
        const rlim_t mid = fails + (fits - fails) / 2;
        SCOPED_TRACE(mid);
        const ToolRun run = smoke(mid);
        files.expectAfter(run);
        (run.exitCode == 0 ? fits : fails) = mid;
    }
    // Up to a few MiB below it the memory runs out late in the run, past the solve: in the report,
    // or where a thread the report's pictures need cannot be started.
    for (rlim_t below = 512; below <= 12 * 1024; below += 512) {
        SCOPED_TRACE(fits - below);
        files.expectAfter(smoke(fits - below));
    }

    struct Mode {
        QStringList args;
        QByteArray input;
        int exitCode;
        QByteArray out;
        QByteArray err;
    };
    const QByteArray reference = fileBytesOf(QStringLiteral(THLM_SOURCE_DIR "/examples/reference_case.json"));
    const Mode modes[] = {
        {{QStringLiteral("--solve")}, reference, 1, {},
         R"({"ok":false,"error":"--solve stopped: the memory this process may use ran out (an allocation failed)."})" "\n"},
        // A suite that could not run: 1 and its sentence alone, where 2 would be a suite that ran
        // and found failures.
        {{QStringLiteral("--validate-suite")}, {}, 1, {},
         "--validate-suite stopped: the memory this process may use ran out (an allocation failed).\n"},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.args.join(' ').toStdString());
        const ToolRun run = runTool(mode.args, mode.input, ToolRunSetup{{}, {}, addressSpaceLimitKiB(150000)});
        EXPECT_EQ(run.exitCode, mode.exitCode) << run.err.toStdString();
        EXPECT_EQ(run.out, mode.out);
        EXPECT_EQ(run.err, mode.err);
    }

    // The window drivers fail with 1, as their own failures do; the captures, which print no
    // result line, with their sentence alone. (The offscreen platform may add a line of its own
    // before the sentence.)
    QTemporaryDir pictures;
    const Mode drivers[] = {
        {{QStringLiteral("--compare-selftest")}, {}, 1, "\nRESULT: ERROR (out of memory)\n",
         "--compare-selftest stopped: the memory this process may use ran out (an allocation failed).\n"},
        {{QStringLiteral("--ui-capture"), pictures.filePath(QStringLiteral("ui"))}, {}, 1, {},
         "--ui-capture stopped: the memory this process may use ran out (an allocation failed).\n"},
    };
    for (const Mode& mode : drivers) {
        SCOPED_TRACE(mode.args.join(' ').toStdString());
        const ToolRun run = runTool(mode.args, mode.input, ToolRunSetup{{}, {}, addressSpaceLimitKiB(150000)});
        EXPECT_EQ(run.exitCode, mode.exitCode) << run.err.toStdString();
        if (mode.out.isEmpty())
            EXPECT_EQ(run.out, QByteArray());
        else
            EXPECT_TRUE(run.out.endsWith(mode.out)) << run.out.toStdString();
        EXPECT_TRUE(run.err.endsWith(mode.err)) << run.err.toStdString();
    }
}

// Just above the least address space the dynamic loader accepts, the libraries' own start-up code
// (Qt's, the OpenMP runtime's) and the platform plugin are what memory runs out in: each mode still
// ends in its own memory failure, never an abort, and never blames a platform that is there. The
// loader's own edge varies with the build and the system, so it is found here first.
TEST(RunFailures, JustAboveTheLoadersEdgeEachModeEndsInItsMemoryFailure)
{
    if (kAddressSanitizerBuild)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no "
                        "address-space limit leaves room for";
    const auto version = [](rlim_t kib) { return runTool({QStringLiteral("--version")}, {}, ToolRunSetup{{}, {}, addressSpaceLimitKiB(kib)}); };
    // Exit 127 with the loader's line is the loader refusing the program before any of it runs.
    const auto loaderRefused = [](const ToolRun& run) { return run.exitCode == 127 && !run.err.isEmpty(); };
    rlim_t refused = 64 * 1024;
    rlim_t starts = 1024 * 1024;
    ASSERT_TRUE(loaderRefused(version(refused)));
    ASSERT_FALSE(loaderRefused(version(starts)));
    while (starts - refused > 4) {
        const rlim_t mid = refused + (starts - refused) / 2;
        (loaderRefused(version(mid)) ? refused : starts) = mid;
    }

    const QByteArray reference = fileBytesOf(QStringLiteral(THLM_SOURCE_DIR "/examples/reference_case.json"));
    // One quick case: where memory allows, the suite runs it and passes.
    QTemporaryDir cases;
    ASSERT_TRUE(QFile::copy(QStringLiteral(THLM_SOURCE_DIR "/validation_cases/010_solid_bates_closed_forms.json"),
                            cases.filePath(QStringLiteral("010_solid_bates_closed_forms.json"))));
    const QByteArray memory = " stopped: the memory this process may use ran out (an allocation failed).";
    struct Mode {
        QStringList args;
        QByteArray input;
        int failureCode;
        QByteArray failureOut;  // the end of standard output on the memory failure
        QByteArray failureErr;  // a line of standard error on it
    };
    const Mode modes[] = {
        {{QStringLiteral("--version")}, {}, 1, {}, "--version" + memory + "\n"},
        {{QStringLiteral("--solve")}, reference, 1, {}, "{\"ok\":false,\"error\":\"--solve" + memory + "\"}\n"},
        {{QStringLiteral("--flowfield-vtk-selftest")}, {}, 2, "RESULT: ERROR (out of memory)\n", "--flowfield-vtk-selftest" + memory + "\n"},
        // Its folder that could not be opened for want of memory is no folder without cases.
        {{QStringLiteral("--validate-suite"), cases.path()}, {}, 1, {}, "--validate-suite" + memory + "\n"},
    };
    for (const Mode& mode : modes) {
        for (rlim_t kib = starts; kib < starts + 1280; kib += 32) {
            SCOPED_TRACE(std::to_string(kib) + " KiB, " + mode.args.join(' ').toStdString());
            const ToolRun run = runTool(mode.args, mode.input, ToolRunSetup{{}, {}, addressSpaceLimitKiB(kib)});
            EXPECT_NE(run.exitCode, -1) << "ended by a signal: " << run.err.toStdString();
            EXPECT_FALSE(run.err.contains("terminate called")) << run.err.toStdString();
            EXPECT_FALSE(run.err.contains("no Qt platform could be loaded")) << run.err.toStdString();
            if (run.exitCode == 0 || loaderRefused(run))
                continue;
            EXPECT_EQ(run.exitCode, mode.failureCode) << run.err.toStdString();
            EXPECT_TRUE(run.out.endsWith(mode.failureOut)) << run.out.toStdString();
            // Fontconfig, short of memory for its files, may say so in lines of its own.
            EXPECT_TRUE(run.err.startsWith(mode.failureErr) || run.err.contains("\n" + mode.failureErr)) << run.err.toStdString();
        }
    }
}

namespace {

// The small burn video of the tests: three instants on coarse meshes, a second's work.
QStringList smallBurnArguments(const QString& out, const char* width, const char* height,
                               const QString& project = QStringLiteral(THLM_SOURCE_DIR "/examples/solid_rocket_knsb.json"))
{
    return {QStringLiteral("--flowfield-transient-mp4"), QStringLiteral("--burn-frames"), QStringLiteral("3"),
            QStringLiteral("--project"), project,
            QStringLiteral("--out"), out, QStringLiteral("--port-axial"), QStringLiteral("24"),
            QStringLiteral("--port-radial"), QStringLiteral("6"), QStringLiteral("--port-iters"), QStringLiteral("3000"),
            QStringLiteral("--axial"), QStringLiteral("16"), QStringLiteral("--radial"), QStringLiteral("6"),
            QStringLiteral("--plume-axial"), QStringLiteral("12"), QStringLiteral("--iters"), QStringLiteral("20000"),
            QStringLiteral("--width"), QString::fromLatin1(width), QStringLiteral("--height"), QString::fromLatin1(height)};
}

} // namespace

// Under an address-space limit (ulimit -v) a video's memory can run out while the video libraries
// are mapped, while x264 starts (its pictures, its threads' stacks: FFmpeg calls that a generic
// external error) or anywhere else: each is said as memory that ran out, in the mode's memory
// sentence, never as a library to install or an encoder that would not start; and no scratch file
// stays beside the film, whichever way the run ended.
TEST(RunFailures, AVideoWhoseMemoryRunsOutSaysSoAndLeavesNoScratch)
{
    if (kAddressSanitizerBuild)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no "
                        "address-space limit leaves room for";
    QString reason;
    if (!thlm::flowfieldMp4EncoderAvailable(&reason))
        GTEST_SKIP() << reason.toStdString();
    const QByteArray sentence =
        "--flowfield-transient-mp4 stopped: the memory this process may use ran out (an allocation failed).";
    struct Tool {
        const char* tag;
        std::function<QStringList(const QString&)> args;
        std::vector<rlim_t> kib;
    };
    // From the issue's 200 MB, where libavcodec's dependencies cannot be mapped, to 1.6 GB, where
    // x264 cannot start all its threads on a many-core machine.
    const Tool tools[] = {
        {"[launch-video] ",
         [](const QString& out) {
             QStringList args = launchVideoArguments(out, "2");
             args.replace(args.indexOf(QStringLiteral("320")), QStringLiteral("1280"));
             args.replace(args.indexOf(QStringLiteral("240")), QStringLiteral("720"));
             return args;
         },
         {204800, 307200, 600000, 1000000, 1600000}},
        // Not between: there the CPU OpenCL driver the burn video's solves look for may be what
        // cannot start its threads, which is not the video's to say.
        {"[burn-video] ", [](const QString& out) { return smallBurnArguments(out, "1280", "720"); }, {204800, 1600000}},
    };
    for (const Tool& tool : tools) {
        int failed = 0;
        for (const rlim_t kib : tool.kib) {
            SCOPED_TRACE(std::string(tool.tag) + std::to_string(kib));
            QTemporaryDir dir;
            const QString film = dir.filePath(QStringLiteral("v.mp4"));
            const ToolRun run = runTool(tool.args(film), {}, ToolRunSetup{{}, {}, addressSpaceLimitKiB(kib)});
            EXPECT_NE(run.exitCode, -1) << "ended by a signal: " << run.err.toStdString();
            EXPECT_FALSE(run.out.contains("Generic error") || run.out.contains("apt-get") ||
                         run.out.contains("could not be saved") || run.out.contains("did not start"))
                << run.out.toStdString();
            if (run.exitCode == 0) {
                EXPECT_TRUE(run.out.endsWith("RESULT: DONE\n")) << run.out.toStdString();
            } else {
                EXPECT_EQ(run.exitCode, 2) << run.out.toStdString() << run.err.toStdString();
                ++failed;
                // The tool's own error line and nothing else: "<tag>ERROR: ", the sentence, "RESULT: ERROR".
                const QByteArray error = tool.tag + QByteArray("ERROR: ");
                EXPECT_TRUE(run.out.endsWith(error + sentence + "\nRESULT: ERROR\n") ||
                            run.out.endsWith(error + "Encoding failed: " + sentence + "\nRESULT: ERROR\n"))
                    << run.out.toStdString();
                EXPECT_TRUE(run.err.contains(sentence)) << run.err.toStdString();
                EXPECT_FALSE(QFileInfo::exists(film));
            }
            EXPECT_EQ(hiddenScratch(dir.path()), QStringList());
        }
        EXPECT_GE(failed, 1) << tool.tag << ": no limit made the memory run out";
    }
}

// The solid example with its bore off the axis, a moon port: the one solid input whose burn-back
// grid (16 MB, filled by a worker thread per processor, each with its stack) is what runs out first
// under a limit, where the example's own circular port solves.
const QString kMoonPortProject = QStringLiteral(THLM_SOURCE_DIR "/tests/app/cli/fixtures/moon_port_knsb.json");

// Memory that runs out in the moon port's burn-back grid, or a worker of the grid that cannot start
// its stack, is the solve's memory failure, never the port refused as input: `--solve` gives its
// memory error object, and the launch and burn videos end in their memory form rather than telling
// the user to solve the motor or fly it first.
TEST(RunFailures, AMoonPortWhoseGridRunsOutEndsInTheMemoryFormNeverAsRefusedInput)
{
    if (kAddressSanitizerBuild)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no "
                        "address-space limit leaves room for";
    const QByteArray sentence = " stopped: the memory this process may use ran out (an allocation failed).";
    struct Limit {
        const char* name;
        std::function<void()> inChild;
    };
    // The address-space limit leaves the example room to solve and the grid none, even on one
    // processor; the data limit leaves the grid's memory but not its workers' stacks.
    std::vector<Limit> limits{{"ulimit -v 120000", addressSpaceLimitKiB(120000)}};
    if (thlm::usableProcessorCount() >= 2)
        limits.push_back({"ulimit -d 30000", dataLimitKiB(30000)});
    const ToolRun roomy = runTool({QStringLiteral("--solve"), kMoonPortProject});
    ASSERT_EQ(roomy.exitCode, 0) << roomy.err.toStdString();
    ASSERT_TRUE(roomy.out.startsWith("{\"burn\":")) << roomy.out.left(200).toStdString();
    QString reason;
    const bool videos = thlm::flowfieldMp4EncoderAvailable(&reason);
    for (const Limit& limit : limits) {
        SCOPED_TRACE(limit.name);
        const ToolRun example = runTool({QStringLiteral("--solve"), QStringLiteral(THLM_SOURCE_DIR "/examples/solid_rocket_knsb.json")},
                                        {}, ToolRunSetup{{}, {}, limit.inChild});
        EXPECT_EQ(example.exitCode, 0) << "the limit leaves the example no room: " << example.err.toStdString();

        const ToolRun solve = runTool({QStringLiteral("--solve"), kMoonPortProject}, {}, ToolRunSetup{{}, {}, limit.inChild});
        EXPECT_EQ(solve.exitCode, 1) << solve.out.left(300).toStdString();
        EXPECT_EQ(solve.out, QByteArray());
        EXPECT_EQ(solve.err, "{\"ok\":false,\"error\":\"--solve" + sentence + "\"}\n");

        if (!videos)
            continue;
        QTemporaryDir dir;
        const QByteArray video = "--flowfield-transient-mp4" + sentence;
        const struct {
            const char* tag;
            QStringList args;
        } tools[] = {
            {"[launch-video] ",
             {QStringLiteral("--flowfield-transient-mp4"), QStringLiteral("--launch-video"), QStringLiteral("--project"),
              kMoonPortProject, QStringLiteral("--out"), dir.filePath(QStringLiteral("l.mp4")), QStringLiteral("--seconds"),
              QStringLiteral("2"), QStringLiteral("--width"), QStringLiteral("320"), QStringLiteral("--height"),
              QStringLiteral("240")}},
            {"[burn-video] ", smallBurnArguments(dir.filePath(QStringLiteral("b.mp4")), "320", "240", kMoonPortProject)},
        };
        for (const auto& tool : tools) {
            SCOPED_TRACE(tool.tag);
            const ToolRun run = runTool(tool.args, {}, ToolRunSetup{{}, {}, limit.inChild});
            EXPECT_EQ(run.exitCode, 2) << run.out.toStdString() << run.err.toStdString();
            EXPECT_TRUE(run.out.endsWith(tool.tag + QByteArray("ERROR: ") + video + "\nRESULT: ERROR\n"))
                << run.out.toStdString();
            EXPECT_TRUE(run.err.contains(video)) << run.err.toStdString();
            EXPECT_FALSE(run.out.contains("Solve a flight") || run.out.contains("Solve the motor first") ||
                         run.out.contains("SOLID INPUT"))
                << run.out.toStdString();
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
}

// A burn video whose finished film cannot take its output's name (the rename of its scratch file
// refused) says why and names the output, not the scratch file, and leaves no scratch behind: only
// the frames table, written once every frame was drawn, which stays when the encoding fails.
TEST(RunFailures, ABurnVideoWhoseFilmCannotTakeItsNameGivesTheReasonAndTheOutput)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer must be the first library of the process, before any preloaded one";
#endif
    QString reason;
    if (!thlm::flowfieldMp4EncoderAvailable(&reason))
        GTEST_SKIP() << reason.toStdString();
    QTemporaryDir dir;
    const QString film = dir.filePath(QStringLiteral("burn.mp4"));
    const QStringList args = smallBurnArguments(film, "320", "240");
    ToolRunSetup setup;
    setup.set = {{QStringLiteral("LD_PRELOAD"), QStringLiteral(THLM_REFUSED_SCRATCH_RENAME)}};
    const ToolRun run = runTool(args, {}, setup);
    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString() << run.err.toStdString();
    const QByteArray line = "[burn-video] ERROR: Encoding failed: MP4 encode failed: Could not write " + film.toUtf8() +
                            ": Permission denied.\nRESULT: ERROR\n";
    EXPECT_TRUE(run.out.endsWith(line)) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(".part")) << run.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(film));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("burn.mp4.frames.csv")});
}

// A mode that asks for an OpenCL device under an address-space limit runs: the CPU driver starts
// with the threads that fit, or not at all where even one would not, where it would abort the
// process on the first it could not start.
TEST(RunFailures, TheOpenClDriverStartsUnderAnAddressSpaceLimit)
{
    if (kAddressSanitizerBuild)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no "
                        "address-space limit leaves room for";
    for (const rlim_t kib : {rlim_t(400000), rlim_t(700000), rlim_t(1000000)}) {
        SCOPED_TRACE(kib);
        const ToolRun run = runTool({QStringLiteral("--flowfield-vtk-selftest")}, {},
                                    ToolRunSetup{{}, {}, addressSpaceLimitKiB(kib), {QStringLiteral("POCL_MAX_PTHREAD_COUNT")}});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.endsWith("RESULT: PASS\n")) << run.out.right(400).toStdString();
    }
}

namespace {

// The OpenCL device the runs ask for while this lives (runTool passes the test's environment on).
class OpenClDeviceAsked {
public:
    explicit OpenClDeviceAsked(const char* word)
        : before_(qgetenv("THLM_OPENCL_DEVICE")), had_(qEnvironmentVariableIsSet("THLM_OPENCL_DEVICE"))
    {
        qputenv("THLM_OPENCL_DEVICE", word);
    }
    ~OpenClDeviceAsked()
    {
        if (had_)
            qputenv("THLM_OPENCL_DEVICE", before_);
        else
            qunsetenv("THLM_OPENCL_DEVICE");
    }
    OpenClDeviceAsked(const OpenClDeviceAsked&) = delete;
    OpenClDeviceAsked& operator=(const OpenClDeviceAsked&) = delete;

private:
    QByteArray before_;
    bool had_;
};

void expectNoDriverAbort(const ToolRun& run)
{
    EXPECT_NE(run.exitCode, -1) << "ended by a signal: " << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("PTHREAD ERROR") || run.err.contains("Not enough memory to run on this device"))
        << run.err.toStdString();
}

} // namespace

// Where the CPU OpenCL driver cannot start, under a data limit below its least device memory
// (ulimit -d) or with the address space for its libraries but not for its first thread
// (ulimit -v), the device is unavailable and the driver is not asked: a GPU self-test ends in its
// memory failure, a solve runs on the CPU or ends in its memory failure. Where there is room, the
// device is there under the same kinds of limit.
TEST(RunFailures, WhereTheOpenClDriverCannotStartTheDeviceIsUnavailable)
{
    if (kAddressSanitizerBuild)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no "
                        "address-space or data limit leaves room for";
    const OpenClDeviceAsked cpu("cpu");
    const QStringList gpuSelftest{QStringLiteral("--flowfield-gpu-memory-selftest")};
    const QStringList ladder{QStringLiteral("--flowfield-large-solve-ladder"), QStringLiteral("--cells"), QStringLiteral("1e5"),
                             QStringLiteral("--iters"), QStringLiteral("2")};
    struct Limit {
        const char* name;
        std::function<void()> inChild;
    };
    const Limit tooSmall[] = {
        {"ulimit -d 102400", dataLimitKiB(102400)},   {"ulimit -d 131000", dataLimitKiB(131000)},
        {"ulimit -d 400000", dataLimitKiB(400000)},   {"ulimit -v 302000", addressSpaceLimitKiB(302000)},
        {"ulimit -v 305000", addressSpaceLimitKiB(305000)}, {"ulimit -v 307200", addressSpaceLimitKiB(307200)},
        {"ulimit -v 600000", addressSpaceLimitKiB(600000)},
    };
    for (const Limit& limit : tooSmall) {
        SCOPED_TRACE(limit.name);
        const ToolRun selftest = runTool(gpuSelftest, {}, ToolRunSetup{{}, {}, limit.inChild});
        expectNoDriverAbort(selftest);
        EXPECT_EQ(selftest.exitCode, 2) << selftest.out.right(400).toStdString() << selftest.err.toStdString();
        EXPECT_TRUE(selftest.out.endsWith("RESULT: ERROR (out of memory)\n")) << selftest.out.right(400).toStdString();

        const ToolRun solve = runTool(ladder, {}, ToolRunSetup{{}, {}, limit.inChild});
        expectNoDriverAbort(solve);
        if (solve.exitCode == 0) {
            EXPECT_TRUE(solve.out.endsWith("RESULT: DONE\n")) << solve.out.right(400).toStdString();
        } else {
            EXPECT_EQ(solve.exitCode, 2) << solve.err.toStdString();
            EXPECT_EQ(solve.err, QByteArray("--flowfield-large-solve-ladder stopped: the memory this process may use ran out "
                                            "(an allocation failed).\n"));
        }
    }
    const ToolRun roomy = runTool(gpuSelftest, {}, ToolRunSetup{{}, {}, dataLimitKiB(1000000)});
    expectNoDriverAbort(roomy);
    EXPECT_EQ(roomy.exitCode, 0) << roomy.out.right(400).toStdString() << roomy.err.toStdString();
    EXPECT_TRUE(roomy.out.endsWith("RESULT: PASS\n")) << roomy.out.right(400).toStdString();
}

// A GPU self-test whose device was not started for want of memory has no machine without a device
// to skip for: it ends in its memory failure, with no word of a missing device. Asked for no device,
// it still skips as on a machine without one, under the same limits; asked for a GPU alone, it
// skips as well where the machine has no GPU device node, since no driver could offer one there.
TEST(RunFailures, AGpuSelftestWhoseDeviceWasWithheldForMemoryEndsInItsMemoryFormNotASkip)
{
    if (kAddressSanitizerBuild)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no "
                        "address-space or data limit leaves room for";
    struct Mode {
        const char* option;
        int skipExitCode;
        QByteArray skipLine;
    };
    const Mode modes[] = {
        {"--sst-gpu-selftest", 0, "RESULT: SKIP (no Metal device)\n"},
        {"--flowfield-sst-gpu-scale-selftest", 3, "RESULT: SKIPPED (no Metal device)\n"},
        {"--flowfield-gpu-memory-selftest", 3, "RESULT: SKIPPED (no Metal device; budget-guard behavior NOT exercised)\n"},
        {"--flowfield-transient-metal-rollback-selftest", 0, "RESULT: SKIP (no Metal device)\n"},
    };
    struct Limit {
        const char* name;
        std::function<void()> inChild;
    };
    const Limit limits[] = {
        {"ulimit -d 102400", dataLimitKiB(102400)},
        {"ulimit -v 300000", addressSpaceLimitKiB(300000)},
    };
    for (const char* request : {"cpu", "gpu", "none"}) {
        const OpenClDeviceAsked asked(request);
        const bool withheld =
            std::strcmp(request, "cpu") == 0 || (std::strcmp(request, "gpu") == 0 && thlm::gpuDeviceNodePresent());
        for (const Limit& limit : limits) {
            for (const Mode& mode : modes) {
                SCOPED_TRACE(std::string("THLM_OPENCL_DEVICE=") + request + ", " + limit.name + ", " + mode.option);
                const ToolRun run = runTool({QString::fromLatin1(mode.option)}, {}, ToolRunSetup{{}, {}, limit.inChild});
                expectNoDriverAbort(run);
                const QByteArray sentence = QByteArray(mode.option)
                                            + " stopped: the memory this process may use ran out (an allocation failed).\n";
                if (withheld) {
                    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString() << run.err.toStdString();
                    EXPECT_TRUE(run.out.endsWith("\nRESULT: ERROR (out of memory)\n")) << run.out.toStdString();
                    EXPECT_TRUE(run.err.endsWith(sentence)) << run.err.toStdString();
                    EXPECT_FALSE(run.out.contains("Metal device") || run.out.contains("SKIP")) << run.out.toStdString();
                } else {
                    EXPECT_EQ(run.exitCode, mode.skipExitCode) << run.out.toStdString() << run.err.toStdString();
                    EXPECT_TRUE(run.out.endsWith(mode.skipLine)) << run.out.toStdString();
                    EXPECT_FALSE(run.err.contains("ran out")) << run.err.toStdString();
                }
            }
        }
    }
}

// Under a data limit (ulimit -d) a window driver whose window cannot be styled in the memory left
// (Qt's font loading, which does not survive a failed allocation) ends in its memory form, never in
// a crash: each run has a new home, where the fonts are looked up from nothing. The studio
// self-test meets the limit at its first window after its document checks; the comparison
// self-test's window is its first step, met at every limit from its start-up to its styling.
TEST(RunFailures, AWindowDriverShortOfMemoryForItsWindowEndsInItsMemoryFormNeverACrash)
{
    if (kAddressSanitizerBuild)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no "
                        "address-space or data limit leaves room for";
    struct Driver {
        const char* option;
        std::vector<rlim_t> limitsKiB;
    };
    std::vector<rlim_t> sweep;
    for (rlim_t kib = 32 * 1024; kib <= 72 * 1024; kib += 2048)
        sweep.push_back(kib);
    const Driver drivers[] = {
        {"--studio-selftest", std::vector<rlim_t>(10, 102400)},
        {"--compare-selftest", sweep},
    };
    // From the build folder, where the studio self-test finds its example.
    const thlm::WorkingFolderScope build(QStringLiteral(THLM_BUILD_DIR));
    for (const Driver& driver : drivers) {
        const QByteArray sentence =
            QByteArray(driver.option) + " stopped: the memory this process may use ran out (an allocation failed).\n";
        for (const rlim_t kib : driver.limitsKiB) {
            SCOPED_TRACE(std::string(driver.option) + " under ulimit -d " + std::to_string(kib));
            const ToolRun run = runTool({QString::fromLatin1(driver.option)}, {}, ToolRunSetup{{}, {}, dataLimitKiB(kib)});
            EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
            // On a machine of few cores the studio self-test starts fewer threads, and the room that
            // leaves takes it on to its 3-D solve, which refuses the mesh in its own sentence: the
            // checks that needed the flow fail, and the run ends on its own.
            const bool solveRefused = run.out.contains("needs more memory than this machine could give it") &&
                                      run.out.endsWith("\nRESULT: FAIL\n");
            if (solveRefused)
                continue;
            EXPECT_TRUE(run.out.endsWith("\nRESULT: ERROR (out of memory)\n")) << run.out.right(300).toStdString();
            EXPECT_TRUE(run.err.endsWith(sentence)) << run.err.toStdString();
        }
    }
}

// The video self-tests and the large-solve preflight where memory is short: video libraries that
// are there but cannot be mapped, an encoder that cannot start, an OpenCL driver not started for
// want of room are memory that ran out, in the mode's memory failure, never a missing encoder or
// device, let alone a pass; while a library that is there but unusable is still no encoder.
TEST(RunFailures, TheVideoSelftestsAndThePreflightTellMemoryFromAMissingEncoderOrDevice)
{
    if (kAddressSanitizerBuild)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no "
                        "address-space or data limit leaves room for";
    QString reason;
    if (!thlm::flowfieldMp4EncoderAvailable(&reason))
        GTEST_SKIP() << reason.toStdString();
    const QByteArray memory = " stopped: the memory this process may use ran out (an allocation failed).\n";
    struct Limit {
        const char* name;
        std::function<void()> inChild;
        // Too small for the video libraries to be mapped at all; elsewhere the encoder may fit,
        // with as few threads as the machine's cores ask for.
        bool noRoomForTheLibraries;
    };
    const Limit limits[] = {
        {"ulimit -v 150000", addressSpaceLimitKiB(150000), true},
        {"ulimit -v 300000", addressSpaceLimitKiB(300000), false},
        {"ulimit -d 102400", dataLimitKiB(102400), false},
    };
    struct Mode {
        const char* option;
        bool video;
    };
    const Mode modes[] = {
        {"--flowfield-mp4-selftest", true},
        {"--flowfield-mp4-gui-selftest", true},
        // Asked for a CPU device too, which this machine's driver offers: the driver needs far
        // more room than any of these limits leaves.
        {"--flowfield-preflight-selftest", false},
    };
    for (const Limit& limit : limits) {
        for (const Mode& mode : modes) {
            SCOPED_TRACE(std::string(limit.name) + " " + mode.option);
            ToolRunSetup setup{{}, {}, limit.inChild, {QStringLiteral("THLM_OPENCL_DEVICE")}, {}};
            if (!mode.video)
                setup = ToolRunSetup{{}, {}, limit.inChild, {}, {{QStringLiteral("THLM_OPENCL_DEVICE"), QStringLiteral("cpu")}}};
            const ToolRun run = runTool({QString::fromLatin1(mode.option)}, {}, setup);
            EXPECT_NE(run.exitCode, -1) << "ended by a signal: " << run.err.toStdString();
            EXPECT_FALSE(run.out.contains("no encoder") || run.out.contains("no video encoder") ||
                         run.out.contains("no Metal device") || run.out.contains("ran out"))
                << run.out.toStdString();
            if (run.exitCode == 0 && mode.video && !limit.noRoomForTheLibraries) {
                EXPECT_TRUE(run.out.endsWith("RESULT: PASS\n")) << run.out.toStdString();
                continue;
            }
            EXPECT_EQ(run.exitCode, 2) << run.out.toStdString() << run.err.toStdString();
            EXPECT_TRUE(run.out.endsWith("RESULT: ERROR (out of memory)\n")) << run.out.toStdString();
            EXPECT_TRUE(run.err.endsWith(mode.option + memory)) << run.err.toStdString();
        }
    }

    // On one and on three processors the encoders start fewer threads, and with the room that
    // leaves, the wide clip reaches x265, which waited for ever on a frame thread the system refused
    // its stack: each run ends, with its clips made or in its memory failure.
    for (const int processors : {1, 3}) {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < processors)
            continue;
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &pinned);
                ++taken;
            }
        for (const rlim_t kib : {rlim_t(280000), rlim_t(300000), rlim_t(320000), rlim_t(360000)}) {
            SCOPED_TRACE(std::to_string(processors) + " processors, ulimit -v " + std::to_string(kib));
            const auto limited = addressSpaceLimitKiB(kib);
            const auto inChild = [pinned, limited] {
                ::sched_setaffinity(0, sizeof pinned, &pinned);
                limited();
            };
            const ToolRun run = runTool({QStringLiteral("--flowfield-mp4-selftest")}, {}, ToolRunSetup{{}, {}, inChild});
            EXPECT_TRUE((run.exitCode == 0 && run.out.endsWith("RESULT: PASS\n")) ||
                        (run.exitCode == 2 && run.out.endsWith("RESULT: ERROR (out of memory)\n")))
                << run.exitCode << "\n" << run.out.toStdString() << run.err.toStdString();
        }
    }

    // A library that is there but no library at all (a text file found first on the path): no
    // encoder here, as the self-tests have always said it, and nothing of memory. Its name is the
    // one this process loaded, "libavcodec.so.<major>" of the file the loader mapped.
    QString avcodec;
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
        const QRegularExpression soname(QStringLiteral("/(libavcodec\\.so\\.[0-9]+)"));
        const QRegularExpressionMatch found = soname.match(QString::fromUtf8(maps.readAll()));
        ASSERT_TRUE(found.hasMatch());
        avcodec = found.captured(1);
    }
    QTemporaryDir libraries;
    QFile junk(QDir(libraries.path()).filePath(avcodec));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a shared library\n");
    junk.close();
    ToolRunSetup shadowed;
    shadowed.set = {{QStringLiteral("LD_LIBRARY_PATH"), libraries.path()}};
    const ToolRun selftest = runTool({QStringLiteral("--flowfield-mp4-selftest")}, {}, shadowed);
    const QByteArray unusable = "The video library " + avcodec.toUtf8() + " could not be loaded (";
    EXPECT_TRUE(selftest.out.contains("  [PASS] video: no encoder on this platform (" + unusable)) << selftest.out.toStdString();
    const ToolRun gui = runTool({QStringLiteral("--flowfield-mp4-gui-selftest")}, {}, shadowed);
    EXPECT_EQ(gui.exitCode, 1) << gui.err.toStdString();
    EXPECT_TRUE(gui.out.contains("  [FAIL] no video encoder on this machine (" + unusable)) << gui.out.toStdString();
    EXPECT_TRUE(gui.out.endsWith(").)\nRESULT: FAIL\n")) << gui.out.toStdString();
    for (const ToolRun* run : {&selftest, &gui})
        EXPECT_FALSE(run->out.contains("out of memory") || run->out.contains("ran out")) << run->out.toStdString();
}

// A larger memory limit never fails a mode where a smaller one lets it pass: its idle worker
// threads do not each reserve an allocator arena of the address space, and the OpenCL driver
// leaves the run half of what is left.
TEST(RunFailures, ALargerMemoryLimitPassesWhereASmallerOneDoes)
{
    if (kAddressSanitizerBuild)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no "
                        "address-space limit leaves room for";
    struct Limit {
        const char* name;
        std::function<void()> inChild;
    };
    const Limit limits[] = {
        {"ulimit -v 200000", addressSpaceLimitKiB(200000)}, {"ulimit -v 300000", addressSpaceLimitKiB(300000)},
        {"ulimit -v 450000", addressSpaceLimitKiB(450000)}, {"ulimit -d 102400", dataLimitKiB(102400)},
        {"ulimit -d 250000", dataLimitKiB(250000)},
    };
    for (const Limit& limit : limits) {
        SCOPED_TRACE(limit.name);
        // The self-test reads its example projects from the build folder.
        const auto inBuildFolder = [&limit] {
            if (::chdir(THLM_BUILD_DIR) != 0)
                ::_exit(126);
            limit.inChild();
        };
        const ToolRun run = runTool({QStringLiteral("--new-project-selftest")}, {}, ToolRunSetup{{}, {}, inBuildFolder});
        expectNoDriverAbort(run);
        EXPECT_EQ(run.exitCode, 0) << run.out.right(400).toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("RESULT: PASS (")) << run.out.right(400).toStdString();
    }
}

// A mode that fails on its own says why on standard error as well as in its report, and keeps its
// exit code when standard output takes nothing.
TEST(RunFailures, AModeThatFailsOnItsOwnSaysWhyOnStandardErrorToo)
{
    const QString knsb = QStringLiteral(THLM_SOURCE_DIR "/examples/solid_rocket_knsb.json");
    QTemporaryDir dir;
    const QStringList smallBurn{QStringLiteral("--flowfield-transient-mp4"), QStringLiteral("--burn-frames"), QStringLiteral("3"),
                                QStringLiteral("--project"), knsb, QStringLiteral("--out"), dir.filePath(QStringLiteral("burn.mp4")),
                                QStringLiteral("--port-axial"), QStringLiteral("24"), QStringLiteral("--port-radial"), QStringLiteral("6"),
                                QStringLiteral("--port-iters"), QStringLiteral("3000"), QStringLiteral("--axial"), QStringLiteral("16"),
                                QStringLiteral("--radial"), QStringLiteral("6"), QStringLiteral("--plume-axial"), QStringLiteral("12"),
                                QStringLiteral("--iters"), QStringLiteral("20000"), QStringLiteral("--width"), QStringLiteral("641"),
                                QStringLiteral("--height"), QStringLiteral("360")};
    struct Case {
        const char* name;
        QStringList args;
        std::function<void()> inChild;
        QByteArray reason;  // the start of the reason line, on both streams
    };
    const Case cases[] = {
        {"a refused frame count", {QStringLiteral("--flowfield-transient-mp4"), QStringLiteral("--burn-frames"), QStringLiteral("1"),
                                   QStringLiteral("--project"), knsb},
         {}, "[burn-video] ERROR: invalid --burn-frames '1' (need 2..2000)\n"},
        {"a burn video under a file-size limit", smallBurn, plainFileSizeLimit(5 * 1024),
         "[burn-video] ERROR: A frame could not be saved: "},
        {"a refused video size", {QStringLiteral("--flowfield-transient-mp4"), QStringLiteral("--width"), QStringLiteral("300")}, {},
         "[flowfield-transient-mp4] ERROR: invalid --width '300' (need 320..4096)\n"},
        {"a launch video without its project", {QStringLiteral("--flowfield-transient-mp4"), QStringLiteral("--launch-video")}, {},
         "needs --project <solid or hybrid project with a flight>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = runTool(c.args, {}, ToolRunSetup{{}, {}, c.inChild});
        EXPECT_EQ(run.exitCode, 2) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(c.reason)) << run.out.toStdString();
        EXPECT_TRUE(run.out.endsWith("RESULT: ERROR\n")) << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith(c.reason)) << run.err.toStdString();
        if (!QFileInfo(QStringLiteral("/dev/full")).exists())
            continue;
        const ToolRun lost = runTool(c.args, {}, ToolRunSetup{{}, QStringLiteral("/dev/full"), c.inChild});
        EXPECT_EQ(lost.exitCode, 2);
        EXPECT_TRUE(lost.err.startsWith(c.reason)) << lost.err.toStdString();
    }
}
