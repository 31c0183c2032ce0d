// The shell's self-test modes, run as a developer runs them: from the source folder (where the
// validation cases are) or from the build folder (where the examples are copied).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Starts the application binary as a child process, reduces its standard output to lines and
// compares the printed check lines and result line with what each self-test mode should say. The
// tests share no state: each call of runMode gets its own temporary home, so runs do not see each
// other's settings. A ModeRun carries the exit code and the output lines to the test, and
// checkLines then narrows the lines to the checks where position or count matters. Files that a
// run writes for a test go to a folder the test owns, so they are still there once the process has
// ended.
struct ModeRun {
    int exitCode = -1;
    QStringList lines;
};

// Runs one mode to its end and returns what it printed on standard output. Standard error is not
// collected, so a failing expectation can show only the standard output lines.
ModeRun runMode(const QStringList& args, const QString& workingDirectory, const QList<QPair<QString, QString>>& extra = {})
{
    // Declared before the process, so it is destroyed after it: the child's home folder is removed
    // only when the process object is gone. The user's own settings and data folders are neither
    // read through these variables nor written.
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    // The offscreen platform lets the modes build their windows on a machine with no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Inserted last, so a name given here replaces the value set above or inherited from the
    // test's environment.
    for (const auto& [name, value] : extra)
        env.insert(name, value);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(THLM_APP_BINARY), args);
    // The project self-test flies every example; a sanitizer build on a loaded machine takes minutes.
    process.waitForFinished(600000);
    // Dropping empty parts also drops the one after the final newline, so the last entry is the
    // last printed line with text in it, which the tests read as the result line.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)};
}

// Keeps the check lines in the order they were printed and leaves out headings, details and the
// result line. An index into the returned list is therefore a check's position in the run, not its
// line in the output.
QStringList checkLines(const QStringList& lines)
{
    QStringList checks;
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("  [PASS] ")) || line.startsWith(QStringLiteral("  [FAIL] ")))
            checks << line;
    return checks;
}

// The exit code is not compared, because the run may end either way: what is fixed is which checks
// may fail and that the result line agrees with them.
TEST(ShellSelfTestModes, ProjectIoFromTheSourceFolderFailsOnlyWhatWaitsForOtherPages)
{
    const ModeRun run = runMode({QStringLiteral("--project-io-selftest")}, QStringLiteral(THLM_SOURCE_DIR));
    ASSERT_FALSE(run.lines.isEmpty());
    EXPECT_EQ(run.lines.front(), QStringLiteral("[project-io-selftest]"));
    const QStringList checks = checkLines(run.lines);
    // Stops the test here if the list is short, since the code below reads index 34 and the six
    // entries from 34 to 39: 34 + 6 = 40.
    ASSERT_GE(checks.size(), 40) << run.lines.join(QLatin1Char('\n')).toStdString();
    // The 34 project-file checks, then the window's: round trips of the cases and examples.
    EXPECT_EQ(checks.mid(0, 34).filter(QStringLiteral("[PASS]")).size(), 34) << checks.mid(0, 34).join('\n').toStdString();
    // Counting from zero, index 34 is the 35th check, the first after the 34 project-file checks.
    // Adding or removing a project-file check moves it, and the numbers here must move with it.
    EXPECT_TRUE(checks[34].startsWith(QStringLiteral("  [PASS] round trip: "))) << checks[34].toStdString();
    EXPECT_TRUE(checks[34].endsWith(QStringLiteral(" projects found (run from the build or source folder)")));
    for (const QString& line : checks.mid(34, 6))
        EXPECT_TRUE(line.startsWith(QStringLiteral("  [PASS] "))) << line.toStdString();
    // A failure is accepted only if its line carries this reason; a check that fails for another
    // reason fails the test.
    for (const QString& line : checks.filter(QStringLiteral("  [FAIL] ")))
        EXPECT_TRUE(line.contains(QStringLiteral(" \u2014 not built yet: needs "))) << line.toStdString();
    // The expected result follows from the printed checks, so a run with one failed line must end
    // in FAIL and a run with none in PASS.
    EXPECT_EQ(run.lines.back(), checks.filter(QStringLiteral("  [FAIL] ")).isEmpty() ? QStringLiteral("RESULT: PASS")
                                                                                     : QStringLiteral("RESULT: FAIL"));
}

// The labels must be present, passed and in this order. They are compared as whole lines, so a
// reworded label or a detail added after it counts as missing.
TEST(ShellSelfTestModes, ProjectIoNamesEachFlownMotorAndKeepsItsReportsInTheEvidenceFolder)
{
    QTemporaryDir evidenceFolder;
    const ModeRun run = runMode({QStringLiteral("--project-io-selftest")}, QStringLiteral(THLM_SOURCE_DIR),
                                {{QStringLiteral("KVR_REPORT_EVIDENCE_DIR"), evidenceFolder.path()}});
    const QStringList checks = checkLines(run.lines);
    const QString all = run.lines.join(QLatin1Char('\n'));
    // Which motor each solve flew, and how the results and reports name it.
    const char* const labels[] = {
        "motor identity: the chooser gives AeroTech M1350W, Cesaroni J360 and AeroTech I218R, with their sources",
        "motor identity, one stage: the solved snapshot flies the M1350W file chosen, not the designed motor",
        "motor identity, one stage: the flight burned the M1350W curve (its loaded mass and burn time)",
        "motor identity, one stage: the PDF is written from the solved snapshot",
        "motor identity, one stage: the report names the M1350W as the flight motor, the designed motor as not flown",
        "motor identity, motor only: a flight motor file kept with no flight asked for leaves the designed motor as the "
        "report's motor",
        "motor identity, motor only: the PDF is written",
        "motor identity, two stages: the booster flies the J360 file and the sustainer the I218R file",
        "motor identity, two stages: each stage burned its own curve (booster burnout, sustainer burn time)",
        "motor identity, two stages: the PDF is written from the solved snapshot",
        "motor identity, two stages: the report names the booster's J360 file and the sustainer's I218R file",
        "motor identity, two stages: the mass list names the booster's motor and the sustainer's",
        "motor identity, two stages: Define's cards name the booster's motor and the sustainer's, as Flight does",
        "motor identity, two stages, designed booster: the booster burns the designed motor, the sustainer the I218R",
        "motor identity, two stages, designed booster: the report names it as the booster's, the I218R the sustainer's",
        "motor identity, two stages, designed booster: the PDF is written",
        "motor identity, long names: the longest catalog names are named in full and the PDF is written",
        "motor identity, long names: the synthetic motor file reads",
        "motor identity, long names: a long motor-file name is named in full and the PDF is written",
    };
    // Starts below every valid index, so a first label found at index 0 is accepted.
    qsizetype previous = -1;
    for (const char* label : labels) {
        // A label that is absent, or present only as a failure, gives -1, which is never greater
        // than previous.
        const qsizetype at = checks.indexOf(QStringLiteral("  [PASS] ") + QString::fromUtf8(label));
        EXPECT_GT(at, previous) << label << "\n" << all.toStdString();
        // Keeps the highest position reached when a label is missing. With positions 40, -1, 42
        // only the second label fails, and the third is still held against 40 and not against -1.
        previous = std::max(previous, at);
    }
    // The staged report's motor lines, as the mode prints them.
    EXPECT_TRUE(run.lines.contains(QStringLiteral("  report: Booster: Cesaroni Technology J360 (motor file) | Sustainer: "
                                                  "AeroTech I218R (motor file)")))
        << all.toStdString();
    const QDir evidence(evidenceFolder.path());
    for (const char* pdf : {"one_stage_m1350w.pdf", "motor_only_flight_file_kept.pdf", "two_stages_j360_i218r.pdf",
                            "two_stages_designed_booster_i218r.pdf", "two_stages_long_catalog_names.pdf",
                            "two_stages_long_file_name.pdf"}) {
        QFile file(evidence.filePath(QString::fromLatin1(pdf)));
        // The run has ended by now, so each report must already be in the folder. The first one
        // that cannot be opened ends the test.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << pdf;
        // The five bytes that start a PDF file show that a document was written and not an empty
        // file; the contents are not looked at.
        EXPECT_EQ(file.read(5), QByteArray("%PDF-")) << pdf;
    }
}

TEST(ShellSelfTestModes, ProjectIoFliesEachStageToItsOwnRecoveryAndKeepsTheStagesThroughAFile)
{
    QTemporaryDir evidence;
    const ModeRun run = runMode({QStringLiteral("--project-io-selftest")}, QStringLiteral(THLM_SOURCE_DIR),
                                {{QStringLiteral("KVR_REPORT_EVIDENCE_DIR"), evidence.path()}});
    const QStringList checks = checkLines(run.lines);
    const QString all = run.lines.join(QLatin1Char('\n'));
    // Here only the presence of each passed line counts, not its order among the others.
    for (const char* label : {"stage recovery: the screen keeps the booster's drogue, main and main height and the sustainer's",
                              "stage recovery: each stage's main opens at its own height, after its own apogee",
                              "stage recovery: the PDF is written from the solved snapshot",
                              "vehicle: an unnamed section that narrows is shown and kept as a boattail",
                              "motor identity, two stages: save and reopen keep each stage's motor file and source"})
        EXPECT_TRUE(checks.contains(QStringLiteral("  [PASS] ") + QString::fromUtf8(label))) << label << "\n" << all.toStdString();
    // The recovery PDF stays in the evidence folder when one is named.
    EXPECT_TRUE(QFileInfo(QDir(evidence.path()).filePath(QStringLiteral("two_stages_recovery.pdf"))).size() > 0);
}

TEST(ShellSelfTestModes, ProjectIoWithoutValidationCasesFindsOnlyTheThreeExamples)
{
    // A new empty folder as working directory has no validation cases in it, so checks that need a
    // case file must fail with that reason.
    QTemporaryDir elsewhere;
    const ModeRun run = runMode({QStringLiteral("--project-io-selftest")}, elsewhere.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.lines.contains(QStringLiteral("  [FAIL] round trip: 3 projects found (run from the build or source folder)")))
        << run.lines.join(QLatin1Char('\n')).toStdString();
    // The one-stage motor-identity checks fly the built-in example; the two-stage ones need the case
    // file and say so.
    const QStringList checks = checkLines(run.lines);
    EXPECT_TRUE(checks.contains(QStringLiteral("  [PASS] motor identity, one stage: the report names the M1350W as the "
                                               "flight motor, the designed motor as not flown")));
    // The failed line is the check's usual label followed by the file it needs in parentheses, so
    // the two wordings must be changed together.
    EXPECT_TRUE(checks.contains(QStringLiteral("  [FAIL] motor identity, two stages: the booster flies the J360 file and "
                                               "the sustainer the I218R file (validation_cases/149_flight_two_stages.json "
                                               "is needed, run from the build or source folder)")));
    EXPECT_EQ(run.lines.back(), QStringLiteral("RESULT: FAIL"));
}

TEST(ShellSelfTestModes, NewProjectFromTheBuildFolderPassesWithAndWithoutPictures)
{
    // The first run gets no folder and the second gets one, and the totals in the result lines are
    // compared exactly: a new check in this mode changes both numbers.
    ModeRun run = runMode({QStringLiteral("--new-project-selftest")}, QStringLiteral(THLM_BUILD_DIR));
    EXPECT_EQ(run.exitCode, 0) << run.lines.join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(run.lines.isEmpty());
    EXPECT_EQ(run.lines.back(), QStringLiteral("RESULT: PASS (13 passed, 0 failed)"));

    QTemporaryDir pictures;
    run = runMode({QStringLiteral("--new-project-selftest"), pictures.path()}, QStringLiteral(THLM_BUILD_DIR));
    EXPECT_EQ(run.exitCode, 0) << run.lines.join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(run.lines.isEmpty());
    EXPECT_EQ(run.lines.back(), QStringLiteral("RESULT: PASS (18 passed, 0 failed)"));
    // The five pictures match the rise from 13 checks to 18 when a folder is given.
    EXPECT_EQ(QDir(pictures.path()).entryList({QStringLiteral("new_0*.png")}, QDir::Files).size(), 5);
}

TEST(ShellSelfTestModes, ThemeIdentityAndUpdateCheckPassEveryCheck)
{
    for (const char* mode : {"--theme-selftest", "--build-identity-selftest", "--update-check-selftest"}) {
        SCOPED_TRACE(mode);
        const ModeRun run = runMode({QString::fromLatin1(mode)}, QStringLiteral(THLM_BUILD_DIR));
        EXPECT_EQ(run.exitCode, 0) << run.lines.join(QLatin1Char('\n')).toStdString();
        // The search is case-sensitive and covers every line, so it catches a failed check and a
        // failed result line alike, but not a summary that says "0 failed".
        EXPECT_TRUE(run.lines.filter(QStringLiteral("FAIL")).isEmpty()) << run.lines.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
