// The self-tests run as a script runs them under a limit: memory that runs out while a fixture is
// built is the mode's memory failure, never a check failed for a physics reason; and a file-size
// limit gives each failed check of the VTK self-test the writer's reason on standard error.
#include "tests/app/app_process.h"
#include "tests/app/child_limits.h"

#include <gtest/gtest.h>

#include <QList>
#include <QRegularExpression>

#include <functional>

#include <unistd.h>


namespace {

using thlm::test::addressSpaceLimitKiB;
using thlm::test::dataLimitKiB;
using thlm::test::kAddressSanitizerBuild;
using thlm::test::plainFileSizeLimit;
using thlm::test::runTool;
using thlm::test::ToolRun;
using thlm::test::ToolRunSetup;

QList<QByteArray> linesStartingWith(const QByteArray& text, const QByteArray& start)
{
    QList<QByteArray> lines;
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith(start))
            lines << line;
    return lines;
}

} // namespace

// The engine solve of these self-tests' fixtures reads the thermochemical data first, which no
// such limit leaves room for: the run ends in the mode's memory failure (the self-tests' result
// line and exit 2, the sentence alone and exit 1 for the nozzle test, which prints no result line),
// with no check failed and none of the reasons an empty engine would give.
TEST(SelftestLimits, MemoryThatRunsOutInAFixtureIsTheModesMemoryFailure)
{
    if (kAddressSanitizerBuild)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no "
                        "address-space or data limit leaves room for";
    struct Mode {
        const char* option;
        int exitCode;
        QByteArray resultLine;          // the end of standard output; empty: none
        QList<QByteArray> emptyEngine;  // what the checks say of an engine that was never solved
    };
    const QList<Mode> modes = {
        {"--euler-selftest", 2, "RESULT: ERROR (out of memory)\n",
         {"Invalid gas model", "Cannot build face connectivity", "throatMach=0"}},
        {"--sst-selftest", 2, "RESULT: ERROR (out of memory)\n", {"test transport model is valid"}},
        {"--viscous-selftest", 2, "RESULT: ERROR (out of memory)\n",
         {"No solved transport properties", "Use a thermochemistry source", "build: valid=0"}},
        {"--nozzle-expansion-selftest", 1, {}, {"solve failed", "bad_alloc"}},
    };
    struct Limit {
        const char* name;
        std::function<void()> inChild;
    };
    const QList<Limit> limits = {
        {"ulimit -v 150000", addressSpaceLimitKiB(150000)},
        {"ulimit -d 102400", dataLimitKiB(102400)},
    };
    for (const Limit& limit : limits) {
        for (const Mode& mode : modes) {
            SCOPED_TRACE(std::string(limit.name) + ", " + mode.option);
            const ToolRun run = runTool({QString::fromLatin1(mode.option)}, {}, ToolRunSetup{{}, {}, limit.inChild});
            EXPECT_EQ(run.exitCode, mode.exitCode) << run.out.toStdString() << run.err.toStdString();
            EXPECT_TRUE(run.err.endsWith(QByteArray(mode.option)
                                         + " stopped: the memory this process may use ran out (an allocation failed).\n"))
                << run.err.toStdString();
            if (mode.resultLine.isEmpty())
                EXPECT_FALSE(run.out.contains("RESULT")) << run.out.toStdString();
            else
                EXPECT_TRUE(run.out.endsWith(mode.resultLine)) << run.out.toStdString();
            EXPECT_EQ(run.out.count("RESULT:"), mode.resultLine.isEmpty() ? 0 : 1) << run.out.toStdString();
            const QByteArray both = run.out + run.err;
            EXPECT_FALSE(both.contains("[FAIL]") || both.contains("  FAIL ")) << both.toStdString();
            for (const QByteArray& reason : mode.emptyEngine)
                EXPECT_FALSE(both.contains(reason)) << reason.toStdString() << " in\n" << both.toStdString();
        }
    }
}

// Under a memory limit the window drivers' checks that needed a solve that gave no result fail
// with that solve's own reason: none shows the figures of the empty result (NaN masses, zero
// efficiencies) or the refusal an earlier check was given. The liquid drivers go on and end in
// their failed result, or in their memory failure where memory runs out again later; the compare
// driver ends in its memory failure.
TEST(SelftestLimits, AWindowCheckWhoseSolveGaveNoResultSaysWhyAndShowsNoneOfItsFigures)
{
    if (kAddressSanitizerBuild)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space at start, which no "
                        "address-space or data limit leaves room for";
    const auto inBuildFolder = [](std::function<void()> limit) {
        return [limit] {
            if (::chdir(THLM_BUILD_DIR) != 0)
                ::_exit(127);
            limit();
        };
    };
    struct Run {
        const char* option;
        const char* limit;
        std::function<void()> inChild;
        QList<QByteArray> neverInAFailure;
    };
    const QList<QByteArray> emptyEngine = {"nan", "eta c* 0,", "eta Cf 0,", "Solve engine first |"};
    const QList<QByteArray> earlierRefusals = {"already kept as \"Baseline A\"", "Inputs changed since the solve",
                                              "update RMS 0", "apogee 0 m"};
    const QList<Run> runs = {
        {"--liquid-definition-selftest", "ulimit -d 102400", dataLimitKiB(102400), emptyEngine},
        {"--liquid-definition-selftest", "ulimit -v 300000", addressSpaceLimitKiB(300000), emptyEngine},
        {"--liquid-review-selftest", "ulimit -v 300000", addressSpaceLimitKiB(300000), emptyEngine},
        {"--compare-selftest", "ulimit -d 102400", inBuildFolder(dataLimitKiB(102400)), earlierRefusals},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(std::string(r.limit) + ", " + r.option);
        const ToolRun run = runTool({QString::fromLatin1(r.option)}, {}, ToolRunSetup{{}, {}, r.inChild});
        const QByteArray all = run.out + "\n" + run.err;
        if (run.out.endsWith("RESULT: ERROR (out of memory)\n")) {
            EXPECT_TRUE(run.err.endsWith(QByteArray(r.option) +
                                         " stopped: the memory this process may use ran out (an allocation failed).\n"))
                << run.err.toStdString();
        } else {
            EXPECT_EQ(run.exitCode, 1) << all.toStdString();
            EXPECT_TRUE(run.out.contains("\nRESULT: ")) << run.out.toStdString();
        }
        const QList<QByteArray> failures = linesStartingWith(run.out, "  [FAIL] ");
        for (const QByteArray& line : failures)
            for (const QByteArray& text : r.neverInAFailure)
                EXPECT_FALSE(line.contains(text)) << text.toStdString() << " in " << line.toStdString();
        // A liquid solve that ran out fails every check that needs it with that reason, never a figure.
        if (run.out.contains("Solve could not be completed: the memory this process may use ran out."))
            for (const QByteArray& line : failures)
                if (line.contains("mass budget:") || line.contains("calibration:") || line.contains("review:"))
                    EXPECT_TRUE(line.contains("gave no result: the memory it needed ran out")) << line.toStdString();
    }
}

// Under a file-size limit the VTK files are not written whole: each failed check keeps its line on
// standard output as it is and says it on standard error too, with the writer's sentence naming
// the file. At 128 KiB the field file fits and its SST counterpart, with two more fields, does
// not; at 16 KiB no file fits.
TEST(SelftestLimits, AVtkSelfTestUnderAFileSizeLimitGivesEachFailedCheckTheWritersReason)
{
    struct Case {
        rlim_t kib;
        QByteArray mustFail;  // one check that fails at this limit
    };
    for (const Case& c : {Case{128, "steady SST VTK emits k/omega cell fields when SST ran (export matches provenance)"},
                          Case{16, "VTK export succeeded"}}) {
        SCOPED_TRACE(c.kib);
        const ToolRun run = runTool({QStringLiteral("--flowfield-vtk-selftest")}, {}, ToolRunSetup{{}, {}, plainFileSizeLimit(c.kib * 1024)});
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.out.endsWith("RESULT: FAIL\n")) << run.out.toStdString();
        const QList<QByteArray> failedOut = linesStartingWith(run.out, "  [FAIL] ");
        const QList<QByteArray> failedErr = linesStartingWith(run.err, "  [FAIL] ");
        EXPECT_TRUE(failedOut.contains("  [FAIL] " + c.mustFail)) << run.out.toStdString();
        ASSERT_EQ(failedErr.size(), failedOut.size()) << run.err.toStdString();
        const QRegularExpression writersSentence(QStringLiteral("^Write error on '[^']+/[a-z_]+\\.vtk': File too large\\.$"));
        for (qsizetype i = 0; i < failedOut.size(); ++i) {
            SCOPED_TRACE(failedOut[i].toStdString());
            EXPECT_FALSE(failedOut[i].contains("File too large"));
            ASSERT_TRUE(failedErr[i].startsWith(failedOut[i] + " \u2014 ")) << failedErr[i].toStdString();
            const QString reason = QString::fromUtf8(failedErr[i].mid(failedOut[i].size() + int(sizeof(" \u2014 ")) - 1));
            EXPECT_TRUE(writersSentence.match(reason).hasMatch()) << reason.toStdString();
        }
    }
}
