// --validate-suite: the report on standard output, errors on standard error, exit 0, 1 or 2.
#include "app/cli/cli_modes.h"
#include "app/cli/validate_suite_mode.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace thlm {
namespace {

// Runs the validate-suite mode inside the test process on temporary folders of small generated
// cases, and checks exit code, standard output and standard error together. A case written here
// holds one check, whose expected density decides whether it passes: 1.225 does, 2.0 does not. The
// run helper captures both streams around the call, so a test can also show that a stream stayed
// empty. Code 0 stands for a suite that passed, 2 for one with a failed case, and 1 for one that
// could not run.
void writeCase(const QString& folder, const QString& name, double expected)
{
    QFile file(QDir(folder).filePath(name));
    // A failed assertion here returns from this helper alone; the calling test carries on and then
    // fails on its own expectations.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"({"checks": [{"metric": "atmosphere.densityKgM3@0", "expected": %1, "absoluteTolerance": 1e-3}]})")
                   .arg(expected)
                   .toUtf8());
}

// The code starts at -1, which no test here expects.
struct ModeRun {
    int code = -1;
    std::string out;
    std::string err;
};

ModeRun runMode(const QStringList& arguments)
{
    ModeRun run;
    CliContext context;
    context.arguments = arguments;
    // GoogleTest allows one capture per stream at a time, so both are ended below before a test
    // may run the mode again.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    run.code = runValidateSuiteMode(context);
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
}

TEST(ValidateSuiteMode, ExitCodesTellAPassingSuiteFromAFailingOneAndOneThatCouldNotRun)
{
    QTemporaryDir dir;
    writeCase(dir.path(), QStringLiteral("a.json"), 1.225);
    const QStringList args{QStringLiteral("thrustloom"), QStringLiteral("--validate-suite"), dir.path()};
    ModeRun run = runMode(args);
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.err.empty());
    EXPECT_NE(run.out.find("KVR Thrustloom Validation Suite\n"), std::string::npos);
    const std::string tail = "Summary: 1 cases, 1 passed, 0 failed\n";
    // Guards the subtraction below: with output shorter than the tail, the unsigned difference
    // would wrap and substr would throw.
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);

    // Joins a.json in the same folder, so one case of two fails: 2.0 lies 0.775 from 1.225, far
    // beyond the 0.001 tolerance.
    writeCase(dir.path(), QStringLiteral("b.json"), 2.0);
    run = runMode(args);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.out.find("Summary: 2 cases, 1 passed, 1 failed"), std::string::npos);
    // The suite's own failure is said on standard error as well.
    EXPECT_EQ(run.err, "The validation suite failed: 1 of its 2 cases did not pass (the report names them).\n");

    QTemporaryDir empty;
    run = runMode({QStringLiteral("thrustloom"), QStringLiteral("--validate-suite"), empty.path()});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(run.err, ("No validation case JSON files found in: " + empty.path() + "\n").toStdString());
}

TEST(ValidateSuiteMode, ABadCaseFileIsAnErrorWithNothingOnStandardOutput)
{
    QTemporaryDir dir;
    QFile file(QDir(dir.path()).filePath(QStringLiteral("bad.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"checks": [{"metric": "atmosphere.densityKgM3@0"}]})");
    // The file object outlives the run, so it is closed here to put the buffered text on disk
    // before the mode reads it.
    file.close();
    const ModeRun run = runMode({QStringLiteral("thrustloom"), QStringLiteral("--validate-suite"), dir.path()});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.out.empty());
    // Two fragments are sought because the text between them is not pinned.
    EXPECT_NE(run.err.find("Validation check must define a tolerance in "), std::string::npos);
    EXPECT_NE(run.err.find(" for metric atmosphere.densityKgM3@0"), std::string::npos);
}

// With no folder after the option (or an option next), the working directory's validation_cases
// folder is the one read.
TEST(ValidateSuiteMode, WithoutAFolderReadsTheWorkingDirectorysCases)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("validation_cases")));
    writeCase(QDir(dir.path()).filePath(QStringLiteral("validation_cases")), QStringLiteral("a.json"), 1.225);
    // The working directory belongs to the whole process, so it is put back before the results are
    // checked and before the temporary folder is removed.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const ModeRun bare = runMode({QStringLiteral("thrustloom"), QStringLiteral("--validate-suite")});
    const ModeRun optionNext =
        runMode({QStringLiteral("thrustloom"), QStringLiteral("--validate-suite"), QStringLiteral("--offscreen")});
    QDir::setCurrent(before);
    for (const ModeRun& run : {bare, optionNext}) {
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_NE(run.out.find("Summary: 1 cases, 1 passed, 0 failed"), std::string::npos);
    }
}

}  // namespace
}  // namespace thlm
