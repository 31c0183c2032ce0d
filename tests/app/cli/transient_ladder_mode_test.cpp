// The transient ladder called as the mode function: its argument refusals, the time-accurate
// settings of a rung, a small cold-start ladder with its JSON document, and a JSON path in a folder
// that does not exist.

#include "app/cli/transient_ladder_mode.h"

#include "tests/app/stdout_capture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace thlm {
namespace {

using ModeRun = test::CapturedRun;

// Calls the mode function directly, with the arguments in the first member of the context and the
// other two left empty. The exit code and everything printed to standard output come back
// together, so a test can match a refusal by its text as well as by its code.
ModeRun runMode(const QStringList& args)
{
    return test::captureStdout([&] { return runTransientLadderMode(CliContext{args, {}, {}}); });
}

TEST(TransientLadderMode, BadArgumentsStopBeforeAnySolve)
{
    // The mode flag stays first in the list, as on a real command line, and each row's options are
    // appended to it.
    const QStringList mode{QStringLiteral("--flowfield-transient-ladder")};
    // Each row pairs options with the exact message they must produce. The words nan and inf need
    // rows of their own because Qt's number parsing accepts them, so a check for "is a number"
    // would let them through. The last row ends the list right after --steps, which leaves the
    // option without a value.
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"--mode", "fixed"}, "--mode fixed requires --dt <seconds>"},
        {{"--mode", "sometimes"}, "invalid --mode 'sometimes' (expected: cfl | fixed)"},
        {{"--cfl", "1.5"}, "invalid --cfl '1.5' (need 0..1)"},
        {{"--cfl", "nan"}, "invalid --cfl 'nan' (need 0..1)"},
        {{"--dt", "-1e-6"}, "invalid --dt '-1e-6' (need a finite value > 0 s)"},
        {{"--steps", "0"}, "invalid --steps '0' (need 1..1e8)"},
        {{"--final-time", "inf"}, "invalid --final-time 'inf' (need a finite value > 0 s)"},
        {{"--steady-tol", "1"}, "invalid --steady-tol '1' (need 0..1)"},
        {{"--steady-backend", "quantum"}, "invalid --steady-backend 'quantum' (expected: cpu | metal | auto)"},
        {{"--frame-interval", "0"}, "invalid --frame-interval '0' (need a finite value > 0 s)"},
        {{"--aspect", "30"}, "invalid --aspect '30' (need 0.25..20)"},
        {{"--turb", "kepsilon"}, "unknown --turb 'kepsilon' (expected: inviscid | laminar | sa | sst)"},
        {{"--backend", "tpu"}, "unknown --backend 'tpu' (expected: cpu | metal | auto)"},
        {{"--cells", "10"}, "invalid --cells entry '10' (need 1000..2e8)"},
        {{"--steps"}, "option --steps requires a value"},
    };
    for (const auto& c : cases) {
        const ModeRun run = runMode(mode + c.args);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        // The whole output is compared, not a part of it, so a header or a line about a rung
        // printed before the arguments are checked would fail the row.
        EXPECT_EQ(run.output, QStringLiteral("[flowfield-transient-ladder] ERROR: %1\nRESULT: ERROR (bad arguments)\n")
                                  .arg(QString::fromUtf8(c.message)));
    }
    // Words are lower-cased.
    const ModeRun fixedUpper = runMode(mode + QStringList{"--mode", "FIXED", "--dt", "1e-7", "--project", "/nonexistent/p.json"});
    // Exit code 2 is also what a bad argument gives, so the code alone could not show that FIXED
    // was accepted. The missing --mode error and the printed dt line prove that parsing got past
    // the mode word before the project stopped the run.
    EXPECT_FALSE(fixedUpper.output.contains(QStringLiteral("invalid --mode")));
    EXPECT_TRUE(fixedUpper.output.contains(QStringLiteral("dt mode: FixedUserDt (1.00e-07 s)")));
    EXPECT_EQ(fixedUpper.exitCode, 2);  // the project cannot be read
}

TEST(TransientLadderMode, RungSettingsFollowTheStopCondition)
{
    // The last two arguments have the ratio 0.5 / 0.25 = 2, and 4 frames are expected, so there is
    // room beyond the ratio itself.
    TransientSolveSettings t = transientLadderSettings(QStringLiteral("cfl"), 0.5, 0.0, 2000, 0.5, 0.25);
    EXPECT_EQ(t.maxSavedFrames, 4);
    // The 2000 steps passed in must not become a step limit here, because this rung is stopped by
    // its end time.
    EXPECT_EQ(t.maxPhysicalSteps, 0);
    EXPECT_EQ(t.saveEveryN, 1000000);
    EXPECT_EQ(t.timeStepMode, TransientTimeStepMode::CflLimited);
    // The ratio is now 1.0 / 1e-6, about a million, and the frame count must be held at 2000
    // instead of following it.
    t = transientLadderSettings(QStringLiteral("cfl"), 0.5, 0.0, 2000, 1.0, 1e-6);
    EXPECT_EQ(t.maxSavedFrames, 2000);
    // With zero for the last two arguments the step count is the stop: 3 becomes maxPhysicalSteps,
    // every step may be saved, and the 6 frame slots exceed the 3 steps.
    t = transientLadderSettings(QStringLiteral("fixed"), 0.5, 1e-7, 3, 0.0, 0.0);
    EXPECT_EQ(t.saveEveryN, 1);
    EXPECT_EQ(t.maxSavedFrames, 6);
    EXPECT_EQ(t.maxPhysicalSteps, 3);
    EXPECT_EQ(t.fixedDtS, 1e-7);
    EXPECT_EQ(t.timeStepMode, TransientTimeStepMode::FixedDt);
}

// Runs a real march. 1000 is the lowest cell count the mode accepts, which keeps the solve small,
// and no project is given, so the ladder starts from ambient air at rest.
TEST(TransientLadderMode, SmallColdLadderMarchesStablyAndWritesItsDocument)
{
    // The folder and its contents are deleted when this object goes out of scope, so the document
    // has to be read inside the test.
    QTemporaryDir dir;
    const QString json = dir.filePath(QStringLiteral("out.json"));
    const ModeRun run = runMode({QStringLiteral("--flowfield-transient-ladder"), QStringLiteral("--cells"),
                                 QStringLiteral("1000"), QStringLiteral("--steps"), QStringLiteral("40"),
                                 QStringLiteral("--json"), json});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("start: COLD (ambient at rest)")));
    EXPECT_TRUE(run.output.contains(QStringLiteral("STABLE: 40 steps to t=")));
    EXPECT_TRUE(run.output.endsWith(QStringLiteral("RESULT: DONE\n")));
    QFile file(json);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject doc = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(doc.value(QStringLiteral("harness")).toString(), QStringLiteral("flowfield-transient-ladder"));
    const QJsonArray rungs = doc.value(QStringLiteral("rungs")).toArray();
    // Stops the test unless there is exactly one rung, since one --cells entry was given and the
    // checks below read element 0.
    ASSERT_EQ(rungs.size(), 1);
    const QJsonObject rung = rungs[0].toObject();
    EXPECT_EQ(rung.value(QStringLiteral("status")).toString(), QStringLiteral("stable"));
    EXPECT_EQ(rung.value(QStringLiteral("steps_completed")).toDouble(), 40.0);
    EXPECT_EQ(rung.value(QStringLiteral("initial_condition")).toString(), QStringLiteral("cold_start_ambient_external"));
    // With a single stable rung, the largest stable size must be that rung's own cell count. It is
    // compared with the reported count, not with the 1000 requested.
    EXPECT_EQ(doc.value(QStringLiteral("largest_stable_cells")).toDouble(), rung.value(QStringLiteral("cells")).toDouble());

    // The parent folders of this path do not exist, so opening the file for writing fails. Two
    // steps are enough, because the solve is not what is tested here.
    const ModeRun missing = runMode({QStringLiteral("--flowfield-transient-ladder"), QStringLiteral("--cells"),
                                     QStringLiteral("1000"), QStringLiteral("--steps"), QStringLiteral("2"),
                                     QStringLiteral("--json"), dir.filePath(QStringLiteral("no/such/folder/out.json"))});
    // A failed write must change both the exit code and the closing line, even though the run got
    // as far as writing its results.
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.output.contains(QStringLiteral("  JSON write FAILED: ")));
    EXPECT_TRUE(missing.output.endsWith(QStringLiteral("RESULT: ERROR (JSON write failed)\n")));
}

}  // namespace
}  // namespace thlm
