// The steady-solver study modes of the executable, run as a user would run them.
#include "tests/app/app_process.h"
#include "tests/support/write_failures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

using thlm::test::runTool;

// Splits a tool's output into its printed lines. Dropping empty parts removes the piece after the
// final newline, so back() is the last line printed; blank lines vanish too, so comparisons made
// through this helper do not see them.
QStringList lines(const QByteArray& out)
{
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(LargeSolveLadderMode, BadArgumentsStopBeforeAnySolve)
{
    struct Case {
        QStringList args;
        const char* message;
    };
    const QString mode = QStringLiteral("--flowfield-large-solve-ladder");
    // The list entries are checked from the left: "500,abc" is refused for 500, while in "2000,
    // abc" the 2000 passes and abc is named without its leading space. The numeric cases sit just
    // outside their ranges, 0.4 under 0.5 and 30.5 over 30, and --tol 1 shows that the upper end
    // is excluded. A nan compares false with both bounds, so a check that only asks "below or
    // above" would let it through.
    const Case cases[] = {
        {{mode, QStringLiteral("--tol"), QStringLiteral("1e-5")}, "--tol only applies with --converge"},
        {{mode, QStringLiteral("--cells"), QStringLiteral("500,abc")}, "invalid --cells entry '500' (need 1000..2e8)"},
        {{mode, QStringLiteral("--cells"), QStringLiteral("2000, abc")}, "invalid --cells entry 'abc' (need 1000..2e8)"},
        {{mode, QStringLiteral("--iters"), QStringLiteral("--json")},
         "option --iters expects a value but got the flag '--json'"},
        {{mode, QStringLiteral("--iters")}, "option --iters requires a value"},
        {{mode, QStringLiteral("--converge"), QStringLiteral("--tol"), QStringLiteral("1")}, "invalid --tol '1' (need 0..1)"},
        {{mode, QStringLiteral("--turb"), QStringLiteral("euler")}, "unknown --turb 'euler' (expected: laminar | sa | sst)"},
        // A plume domain of 1e20 exit diameters is no domain: refused here, not failed later as a mass balance.
        {{mode, QStringLiteral("--plume-len"), QStringLiteral("1e20")}, "invalid --plume-len '1e20' (need 0.5..30)"},
        {{mode, QStringLiteral("--plume-len"), QStringLiteral("0.4")}, "invalid --plume-len '0.4' (need 0.5..30)"},
        {{mode, QStringLiteral("--plume-rad"), QStringLiteral("30.5")}, "invalid --plume-rad '30.5' (need 1..30)"},
        {{mode, QStringLiteral("--plume-rad"), QStringLiteral("nan")}, "invalid --plume-rad 'nan' (need 1..30)"},
    };
    for (const Case& c : cases) {
        const thlm::test::ToolRun run = runTool(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        // The whole output is compared, so a single progress line printed before the refusal fails
        // the test.
        EXPECT_EQ(lines(run.out),
                  QStringList({QStringLiteral("[flowfield-large-solve-ladder] ERROR: ") + QString::fromUtf8(c.message),
                               QStringLiteral("RESULT: ERROR (bad arguments)")}));
    }
}

// A 1000-cell rung at aspect 20: radial round(sqrt(50)) = 7 raised to 8, axial 125.
TEST(LargeSolveLadderMode, SmallRungRunsAndWritesJson)
{
    QTemporaryDir dir;
    const QString json = dir.filePath(QStringLiteral("ladder.json"));
    const thlm::test::ToolRun run =
        runTool({QStringLiteral("--flowfield-large-solve-ladder"), QStringLiteral("--cells"), QStringLiteral("1000"),
                 QStringLiteral("--aspect"), QStringLiteral("20"), QStringLiteral("--iters"), QStringLiteral("5"),
                 QStringLiteral("--json"), json});
    // Five iterations without --converge only show that the rung ran, which is why the report's
    // status is "ran" and the last line says DONE.
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("  target 1000  125x8  cells="));
    EXPECT_TRUE(run.out.endsWith("RESULT: DONE\n"));
    QFile file(json);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject doc = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(doc.value(QStringLiteral("harness")).toString(), QStringLiteral("flowfield-large-solve-ladder"));
    // If the array is empty, at(0) gives an undefined value and then an empty object, so a report
    // without rungs fails the checks below instead of crashing the test.
    const QJsonObject rung = doc.value(QStringLiteral("rungs")).toArray().at(0).toObject();
    EXPECT_EQ(rung.value(QStringLiteral("status")).toString(), QStringLiteral("ran"));
    EXPECT_EQ(rung.value(QStringLiteral("iterations")).toInt(), 5);
    EXPECT_GT(doc.value(QStringLiteral("largest_ran_cells")).toDouble(), 0.0);

    // The mode does not create missing folders for its report. Exit 2 is also the code for bad
    // arguments, so the result line is what tells the two apart.
    const thlm::test::ToolRun missing =
        runTool({QStringLiteral("--flowfield-large-solve-ladder"), QStringLiteral("--cells"), QStringLiteral("1000"),
                 QStringLiteral("--iters"), QStringLiteral("2"), QStringLiteral("--json"),
                 dir.filePath(QStringLiteral("no/such/folder/out.json"))});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.out.contains("  JSON write FAILED: "));
    EXPECT_TRUE(missing.out.endsWith("RESULT: ERROR (JSON write failed)\n"));
}

// The parameter is one way for a write to fail; the fixture itself holds no state, and each test
// builds its own folder from GetParam().
class LadderJsonFailure : public ::testing::TestWithParam<thlm::test::WriteFailure> {};

// A report that cannot be written whole is a failed run ("JSON write FAILED", exit 2), never
// "JSON written" over an empty file, and the earlier report stays.
TEST_P(LadderJsonFailure, KeepsTheEarlierReport)
{
    thlm::test::FailingFolder folder(GetParam());
    // A kind of failure that cannot be produced where the tests run is skipped with its reason,
    // before anything is written.
    if (!folder.skipReason().isEmpty())
        GTEST_SKIP() << folder.skipReason().toStdString();
    const QString json = folder.path(QStringLiteral("ladder.json"));
    const QByteArray earlier = "{\"harness\": \"an earlier run\"}\n";
    // The earlier report has to be in place before arm(), since from then on writes in the folder
    // are meant to fail. The ASSERT matters: without this file the comparison at the end would
    // prove nothing.
    ASSERT_TRUE(thlm::test::writeBytesTo(json, earlier));
    folder.arm();
    const thlm::test::ToolRun run =
        runTool({QStringLiteral("--flowfield-large-solve-ladder"), QStringLiteral("--cells"), QStringLiteral("1000"),
                 QStringLiteral("--iters"), QStringLiteral("2"), QStringLiteral("--json"), json});
    folder.disarm();
    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("  JSON write FAILED: " + json.toUtf8())) << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith("RESULT: ERROR (JSON write failed)\n"));
    EXPECT_FALSE(run.err.isEmpty()) << "the reason is said on standard error";
    EXPECT_EQ(thlm::test::fileBytesOf(json), earlier);
    // The report is the only entry left, so a temporary file from the failed write would be caught
    // here.
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("ladder.json")});
}

// One test per listed failure. The generator's names must be unique and made of letters, digits
// and underscores, or GoogleTest rejects them.
INSTANTIATE_TEST_SUITE_P(LargeSolveLadderMode, LadderJsonFailure, ::testing::ValuesIn(thlm::test::kAllWriteFailures),
                         [](const auto& info) { return thlm::test::writeFailureTestName(info.param); });

// A device at the report's path is written to, never replaced (as root a rename over /dev/full
// would put a regular file where the device was).
TEST(LargeSolveLadderMode, AReportToADeviceIsWrittenToIt)
{
    // /dev/full opens normally and fails each write with "no space left", so the error shows up
    // only when the bytes are written out, not at open.
    if (!QFileInfo(QStringLiteral("/dev/full")).exists())
        GTEST_SKIP() << "no /dev/full on this system";
    const thlm::test::ToolRun run =
        runTool({QStringLiteral("--flowfield-large-solve-ladder"), QStringLiteral("--cells"), QStringLiteral("1000"),
                 QStringLiteral("--iters"), QStringLiteral("2"), QStringLiteral("--json"), QStringLiteral("/dev/full")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.contains("  JSON write FAILED: /dev/full\n")) << run.out.toStdString();
    // Both checks are needed: a device replaced by a rename would now be a regular file, and a
    // removed one would no longer exist.
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());
    EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/full")).exists());
}

TEST(LargeSolveLadderMode, SolidProjectIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("solid.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"engineType":"solid","chamberPressurePa":5e6})");
    // The tool is another process, so the buffered bytes must reach the file before it starts.
    file.close();
    const thlm::test::ToolRun run =
        runTool({QStringLiteral("--flowfield-large-solve-ladder"), QStringLiteral("--project"), path});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.contains("ERROR: --project is a solid project; this mode supports liquid engines only in this "
                                 "build."));
}

TEST(FlowfieldVtkSelftestMode, PassesWithTheTurbulenceRowSkipped)
{
    const thlm::test::ToolRun run = runTool({QStringLiteral("--flowfield-vtk-selftest")});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QStringList l = lines(run.out);
    EXPECT_EQ(l.front(), QStringLiteral("[flowfield-vtk-selftest]"));
    // The count is exact: adding or removing a row in the self-test means changing this number as
    // well.
    EXPECT_EQ(l.filter(QStringLiteral("  [PASS] ")).size(), 22);
    EXPECT_TRUE(l.filter(QStringLiteral("  [SKIP] ")).isEmpty());
    EXPECT_EQ(l.back(), QStringLiteral("RESULT: PASS"));
}

// Without a GPU device the convergence self-test verifies the CPU runs and ends SKIPPED with exit 3.
TEST(FlowfieldSelftestModes, ConvergenceSelftestEndsSkippedWithoutADevice)
{
    // Without a device whatever device the test's own environment allows.
    thlm::test::ToolRunSetup noDevice;
    noDevice.unset = {QStringLiteral("THLM_OPENCL_DEVICE")};
    const thlm::test::ToolRun run = runTool({QStringLiteral("--flowfield-convergence-selftest")}, {}, noDevice);
    // Exit 3 keeps a skipped run apart from a pass (0) and from an error (2).
    EXPECT_EQ(run.exitCode, 3) << run.out.toStdString();
    const QStringList l = lines(run.out);
    ASSERT_FALSE(l.isEmpty());
    // A skip must not hide a failed CPU row, and the y+ row is looked for by name to show that the
    // CPU part really ran.
    EXPECT_TRUE(l.filter(QStringLiteral("[FAIL]")).isEmpty()) << run.out.toStdString();
    EXPECT_FALSE(l.filter(QStringLiteral("[PASS] viscous converged run exposes y+")).isEmpty());
    EXPECT_TRUE(l.back().startsWith(QStringLiteral("RESULT: SKIPPED (CPU convergence verified")));
}

// The viscous self-test passes on the CPU; the rows that need the PDF report or the picture widget
// say so.
TEST(FlowfieldSelftestModes, ViscousSelftestPasses)
{
    const thlm::test::ToolRun run = runTool({QStringLiteral("--viscous-selftest")});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QStringList l = lines(run.out);
    // front() and back() must not be called on an empty list, so a run that printed nothing stops
    // here.
    ASSERT_FALSE(l.isEmpty());
    EXPECT_EQ(l.front(), QStringLiteral("[viscous-selftest] (Phase 4.1: laminar transport model)"));
    // Checked apart from the result line, so a PASS printed over a failed row is still caught.
    EXPECT_TRUE(l.filter(QStringLiteral("[FAIL]")).isEmpty()) << run.out.toStdString();
    EXPECT_EQ(l.back(), QStringLiteral("RESULT: PASS"));
}

// The quick self-tests end in PASS with no failed row.
TEST(FlowfieldSelftestModes, QuickModesPass)
{
    for (const char* mode : {"--flowfield-preflight-selftest", "--flowfield-vorticity-selftest",
                             "--flowfield-radial-velocity-selftest"}) {
        const thlm::test::ToolRun run = runTool({QString::fromUtf8(mode)});
        EXPECT_EQ(run.exitCode, 0) << mode << "\n" << run.out.toStdString();
        const QStringList l = lines(run.out);
        // An ASSERT leaves the whole test, so a mode that prints nothing also keeps the modes
        // after it from running; the EXPECT checks let the loop go on.
        ASSERT_FALSE(l.isEmpty()) << mode;
        EXPECT_TRUE(l.filter(QStringLiteral("[FAIL]")).isEmpty()) << mode;
        EXPECT_EQ(l.back(), QStringLiteral("RESULT: PASS")) << mode;
    }
}

// With both plume options the laminar mode is chosen: its header comes first. The full laminar run
// takes long, so the process is stopped once the header is read.
TEST(PlumeSelftestMode, ViscousRequestWins)
{
    // Serves as home and runtime folder, so the run does not touch the user's own. It is declared
    // before the process and therefore destroyed after it, once the process has ended.
    QTemporaryDir home;
    // QProcess is used directly because runTool reports an exit code, which would mean waiting for
    // the full run.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    process.setProcessEnvironment(env);
    // In the mode table --plume-euler-selftest stands before --plume-viscous-selftest, so the
    // look-up picks the Euler entry for this line. The laminar header can then only come from that
    // entry's run looking at the arguments for the viscous option.
    process.start(QStringLiteral(THLM_APP_BINARY),
                  {QStringLiteral("--plume-euler-selftest"), QStringLiteral("--plume-viscous-selftest")});
    ASSERT_TRUE(process.waitForStarted());
    QByteArray first;
    // Output may arrive in pieces, so they are joined until a newline is there. The 30 seconds
    // apply to each wait, not to the loop; on a timeout or an early exit the loop ends and the
    // check below fails, showing what was read.
    while (!first.contains('\n') && process.waitForReadyRead(30000))
        first += process.readAllStandardOutput();
    process.kill();
    // Gives the killed process up to 10 seconds to be collected. Its exit code says nothing after
    // a kill and is not checked.
    process.waitForFinished(10000);
    EXPECT_TRUE(first.startsWith("[plume-viscous-selftest] (Milestone G3)\n")) << first.toStdString();
}

}  // namespace
