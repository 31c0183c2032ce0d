// The transient throat study: its own option scan and warnings, its header, the verdict of a case
// from its result, the skipped case of an empty mesh, and a short run of the whole mode.

#include "app/cli/transient_throat_study_mode.h"

#include "flowfield/transient/transient_records.h"
#include "tests/app/stdout_capture.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <limits>

namespace thlm {
namespace {

// Puts the mode flag in front of the given items, so args({}) stands for a command line with no
// options at all. The tests of the option reader, of the header and of the whole mode build their
// input here.
QStringList args(std::initializer_list<const char*> items)
{
    QStringList list{QStringLiteral("--flowfield-transient-throat-study")};
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

// Pins the values that apply when nothing is typed. Both turbulence cases run, and a finalTimeS of
// 0.0 means that no end time was set, so the 300 steps are the stop.
TEST(TransientThroatStudyOptions, DefaultsNeedNoWarning)
{
    const ThroatStudyOptions o = readThroatStudyOptions(args({}));
    EXPECT_DOUBLE_EQ(o.cfl, 0.6);
    EXPECT_EQ(o.steps, 300);
    EXPECT_FALSE(o.extreme);
    EXPECT_FALSE(o.fixedDt());
    EXPECT_TRUE(o.runEuler());
    EXPECT_TRUE(o.runSst());
    EXPECT_EQ(o.backend, QStringLiteral("serial"));
    EXPECT_EQ(o.finalTimeS, 0.0);
    EXPECT_TRUE(o.warnings.isEmpty());
}

// Unlike the ladder mode, which refuses bad arguments with exit code 2, this reader keeps going:
// it replaces the bad value, records a warning and returns options that can be run.
TEST(TransientThroatStudyOptions, BadValuesWarnAndFallBack)
{
    const QString cflWarning = QStringLiteral("[warn] --cfl must be a finite value > 0; using 0.6\n");
    const QString finalWarning =
        QStringLiteral("[warn] --final-time needs a finite value > 0 s; ignoring it (using the step-count stop)\n");
    // Rows pair a command line with its complete list of warnings. A step count of 12.5 must fall
    // back to 300 and not be cut to 12, and inf must be refused although it parses as a number.
    // Words are quoted in lower case, so GPU comes back as 'gpu'.
    const struct {
        QStringList arguments;
        QStringList warnings;
    } cases[] = {
        {args({"--cfl", "0"}), {cflWarning}},
        {args({"--cfl", "-1"}), {cflWarning}},
        {args({"--cfl", "fast"}), {cflWarning}},
        {args({"--cfl", "inf"}), {cflWarning}},
        {args({"--steps", "0"}), {QStringLiteral("[warn] --steps must be >= 1; using 300\n")}},
        {args({"--steps", "12.5"}), {QStringLiteral("[warn] --steps must be >= 1; using 300\n")}},
        {args({"--final-time", "nan"}), {finalWarning}},
        {args({"--final-time", "-2"}), {finalWarning}},
        {args({"--mode", "Sometimes"}), {QStringLiteral("[warn] --mode 'sometimes' unknown; using cfl\n")}},
        {args({"--turb", "foo"}), {QStringLiteral("[warn] --turb 'foo' unknown; running both\n")}},
        {args({"--backend", "GPU"}),
         {QStringLiteral("[warn] --backend 'gpu' unknown; using serial (CPU). Valid: serial|cpu|metal|auto.\n")}},
        // The final time is checked where it is met, the rest after the scan in their fixed order.
        {args({"--turb", "x", "--cfl", "0", "--final-time", "0"}),
         {finalWarning, cflWarning, QStringLiteral("[warn] --turb 'x' unknown; running both\n")}},
    };
    for (const auto& c : cases) {
        const ThroatStudyOptions o = readThroatStudyOptions(c.arguments);
        // Comparing whole lists checks the order and the number of warnings too, which the last
        // row with three bad options depends on.
        EXPECT_EQ(o.warnings, c.warnings) << c.arguments.join(QLatin1Char(' ')).toStdString();
        // Whatever was typed, the options left after the fallback must be usable: a positive CFL,
        // at least one step, and the cfl time-step mode, since no row validly asks for fixed.
        EXPECT_GT(o.cfl, 0.0);
        EXPECT_GE(o.steps, 1);
        EXPECT_FALSE(o.fixedDt());
    }
}

// Covers the scan itself: an option without its value, a flag standing where a value is expected,
// letter case and repeated options.
TEST(TransientThroatStudyOptions, ScanRulesOfTheOwnReader)
{
    // A value option as the last argument is ignored.
    EXPECT_DOUBLE_EQ(readThroatStudyOptions(args({"--cfl"})).cfl, 0.6);
    // The value after --turb is --extreme: it is the turbulence word and also switches the mesh on.
    const ThroatStudyOptions swallowed = readThroatStudyOptions(args({"--turb", "--extreme"}));
    // The scan does not skip a word it has already used as a value, so --extreme counts twice. As
    // a turbulence word it is unknown, which is why both the Euler and the SST cases run.
    EXPECT_EQ(swallowed.turb, QStringLiteral("--extreme"));
    EXPECT_TRUE(swallowed.extreme);
    EXPECT_TRUE(swallowed.runEuler() && swallowed.runSst());
    // Upper case words are lowered; the last valid final time wins over a later bad one.
    const ThroatStudyOptions o =
        readThroatStudyOptions(args({"--turb", "SST", "--mode", "FIXED", "--backend", "Cpu", "--final-time", "0.002",
                                     "--final-time", "-1", "--warm-start", "--steps", "6"}));
    EXPECT_FALSE(o.runEuler());
    EXPECT_TRUE(o.runSst());
    EXPECT_TRUE(o.fixedDt());
    EXPECT_EQ(o.backend, QStringLiteral("cpu"));
    // The later --final-time -1 adds a warning but does not clear the 0.002 already accepted. That
    // is also the single warning counted below.
    EXPECT_DOUBLE_EQ(o.finalTimeS, 0.002);
    EXPECT_TRUE(o.warmStart);
    EXPECT_EQ(o.steps, 6);
    EXPECT_EQ(o.warnings.size(), 1);
    // The word none selects the inviscid case alone, the opposite of sst above, which leaves Euler
    // out.
    EXPECT_TRUE(readThroatStudyOptions(args({"--turb", "none"})).runEuler());
    EXPECT_FALSE(readThroatStudyOptions(args({"--turb", "none"})).runSst());
}

// The header is compared as one text, so line breaks, spacing and number format are all fixed by
// it.
TEST(TransientThroatStudyOptions, HeaderShowsTheStopAndTheTypedTurbulenceWord)
{
    EXPECT_EQ(throatStudyHeader(readThroatStudyOptions(args({}))),
              QStringLiteral("[flowfield-transient-throat-study] STAGE-0 transient throat reproduction\n"
                             "  cold start (stepped chamber inlet -> quiescent ambient)\n"
                             "  dt mode = CflLimited (dt recomputed each step)\n"
                             "  target CFL = 0.6, max steps = 300, turb = both\n\n"));
    // An end time replaces the "max steps" part of the last line, and the fixed mode changes the
    // dt line. The unknown word foo is still shown as the turbulence choice, although the reader
    // falls back to running both cases for it.
    EXPECT_EQ(throatStudyHeader(readThroatStudyOptions(args({"--mode", "fixed", "--final-time", "0.002", "--turb", "foo",
                                                             "--warm-start"}))),
              QStringLiteral("[flowfield-transient-throat-study] STAGE-0 transient throat reproduction\n"
                             "  cold start (stepped chamber inlet -> quiescent ambient)\n"
                             "  dt mode = FixedUserDt (suggested dt from the t=0 field, held constant)\n"
                             "  target CFL = 0.6, stop = final time 0.002 s (step cap lifted), turb = foo\n\n"));
}

// Feeds hand-made results to throatStudyVerdict, so every wording can be checked without a solve,
// including those that need a Metal device or a failed readback.
TEST(TransientThroatStudyVerdict, ClassifiesEveryOutcome)
{
    // Builds a result that diverged at a known cell. The mechanism text and the largest CFL are
    // the inputs that vary, because together they decide which kind of failure the verdict names.
    auto diverged = [](const char* mechanism, double maxCfl) {
        TransientSolveResult r;
        r.diverged = true;
        r.firstBadCell = 7;
        r.firstBadCellMechanism = QString::fromUtf8(mechanism);
        r.firstBadCellRegion = QStringLiteral("throat");
        r.maxCflObserved = maxCfl;
        return r;
    };
    TransientSolveResult blocked;
    blocked.blockedBeforeLaunch = true;
    blocked.failureReason = QStringLiteral("No device.");
    // Diverged, but with no bad cell or mechanism filled in, so the verdict has nothing to
    // classify and falls back to the failure reason.
    TransientSolveResult lost;
    lost.diverged = true;
    lost.failureReason = QStringLiteral("gone");
    TransientSolveResult clean;
    clean.valid = true;
    // Copied from clean, so it stays valid and differs just in its counters. The verdict must
    // report the 3 steps that needed a retry, not the 5 retries, and add the clamps up as 2 + 1 =
    // 3.
    TransientSolveResult guarded = clean;
    guarded.stepRetriesTotal = 5;
    guarded.stepsWithRetry = 3;
    guarded.kClampedTotal = 2;
    guarded.omegaClampedTotal = 1;
    guarded.sstClampCountsSource = QStringLiteral("cpu-march-total");
    // The clamp counts could not be read back, so the verdict has to infer activity from the
    // extremes: omega standing at 1e10 and the viscosity ratio at 1e5.
    TransientSolveResult unread = clean;
    unread.sstClampCountsComplete = false;
    unread.maxOmega = 1e10;
    unread.sstMaxMuTRatio = 1e5;
    // The counts are missing here too, but no extreme value hints at clamping. The verdict must
    // then say that the activity is unknown and not claim that there was none.
    TransientSolveResult unknown = clean;
    unknown.sstClampCountsComplete = false;

    // The omega and k rows use CFL 3.0 and 0.2 and get the same verdict, so CFL plays no part
    // there. For pressure and density it does: 3.0 adds CFL to the cause, 0.5 leaves positivity
    // alone. The guarded result appears twice to show that the k/omega part is dropped when the
    // case is not SST.
    const struct {
        TransientSolveResult result;
        bool sst;
        const char* verdict;
    } cases[] = {
        {blocked, false, "BLOCKED before launch: No device."},
        {diverged("non-positive omega", 3.0), true, "FAILED turbulence-source stiffness, throat"},
        {diverged("negative k", 0.2), true, "FAILED turbulence-source stiffness, throat"},
        {diverged("non-positive pressure", 3.0), false, "FAILED CFL/positivity, throat"},
        {diverged("non-positive density", 0.5), false, "FAILED positivity, throat"},
        {lost, false, "DIVERGED: gone"},
        {clean, true, "Stable transient (no safeguard activity)"},
        {guarded, true,
         "STABLE WITH ACTIVE SAFEGUARDS -- positivity sub-stepping (3 steps); k/omega clamps (3; cpu-march-total)"},
        {guarded, false, "STABLE WITH ACTIVE SAFEGUARDS -- positivity sub-stepping (3 steps)"},
        {unread, true,
         "STABLE WITH ACTIVE SAFEGUARDS -- on-device omega-ceiling clamp (resident Metal; k/omega clamp readback failed, "
         "omega at its 1e10 ceiling); mu_t/mu eddy-viscosity limiter at its cap (resident Metal)"},
        {unknown, true,
         "Stable transient -- resident Metal: k/omega clamp activity UNKNOWN (GPU clamp readback failed; floor-type "
         "clamps would not rail omega/mu_t)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(throatStudyVerdict(c.result, c.sst), QString::fromUtf8(c.verdict));
}

// A default-constructed mesh must be caught before any solving starts. The reference solution,
// project and engine result are default-constructed as well, since the skipped case needs nothing
// from them.
TEST(TransientThroatStudyCase, EmptyMeshPrintsOnlyTheSkipLine)
{
    const FlowfieldSolution reference;
    const ProjectData project;
    const EngineSolveResult result;
    const ThroatStudyContext context{reference, project, result, QStringLiteral("serial")};
    const FlowfieldMesh empty;
    for (const bool sst : {false, true}) {
        const test::CapturedRun run = test::captureStdout([&] {
            runThroatStudyCase(context, QStringLiteral("Standard plume"), empty, sst);
            return 0;
        });
        // Matching the full output proves that neither a case heading nor a verdict is printed for
        // a skipped mesh, and that the label follows the sst flag.
        EXPECT_EQ(run.output, sst ? QStringLiteral("  [Standard plume, SST] mesh invalid -- skipped\n\n")
                                  : QStringLiteral("  [Standard plume, Euler] mesh invalid -- skipped\n\n"));
    }
}

// Runs the whole mode with few steps and without SST. Three cases are expected because --extreme
// is not given, and each of them must print its own set of lines.
TEST(TransientThroatStudyMode, ShortInviscidLadderEndsInDone)
{
    const test::CapturedRun run = test::captureStdout([] {
        return runTransientThroatStudyMode(CliContext{args({"--turb", "none", "--steps", "6", "--mode", "fixed"}), {}, {}});
    });
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.output.split(QLatin1Char('\n'));
    EXPECT_TRUE(run.output.endsWith(QStringLiteral("RESULT: DONE\n"))) << run.output.toStdString();
    const QStringList cases = lines.filter(QStringLiteral("  === "));
    // Has to stop the test on a wrong count, because the next lines index the list up to element
    // 2.
    ASSERT_EQ(cases.size(), 3) << run.output.toStdString();
    EXPECT_EQ(cases[0], QStringLiteral("  === rough (default nozzle mesh) [inviscid Euler] ==="));
    EXPECT_EQ(cases[1], QStringLiteral("  === Standard plume [inviscid Euler] ==="));
    EXPECT_EQ(cases[2], QStringLiteral("  === High-fidelity plume [inviscid Euler] ==="));
    // The filter keeps lines that contain the text, so a count of 3 means one such line per case.
    // Here it shows that each case finished all 6 steps.
    EXPECT_EQ(lines.filter(QStringLiteral("    steps=6/6  finalTime=")).size(), 3) << run.output.toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("    mode=FixedUserDt  suggestedDt(@CFL 0.6 on t=0 field)=")).size(), 3);
    // No backend was asked for, so this is the serial default. Requested and used must agree,
    // which shows that no case was moved to another backend.
    EXPECT_EQ(lines.filter(QStringLiteral("    backend: requested=Serial CPU  used=Serial CPU  gpuResidentMarch=no")).size(), 3);
    EXPECT_EQ(lines.filter(QStringLiteral("    => Stable transient (no safeguard activity)")).size(), 3)
        << run.output.toStdString();
}

}  // namespace
}  // namespace thlm
