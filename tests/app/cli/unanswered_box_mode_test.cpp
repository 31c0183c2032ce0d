// A page driven into a box inside a mode: nobody can answer it there, so the mode chain closes it,
// the check that was running fails with the box's title and text, and the mode ends. A box that no
// check takes fails the mode at its end, in the mode's own form.

#include "app/cli/cli_modes.h"

#include "app/selftests/window_selftest_report.h"
#include "app/window/main_window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace {

using thlm::CliContext;
using thlm::CliFailureForm;
using thlm::CliMode;

struct BothStreams {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the mode through the chain, as the program does, with both standard streams in files.
BothStreams runThroughTheChain(const CliMode& mode, const CliContext& context)
{
    BothStreams run;
    QTemporaryFile out;
    QTemporaryFile err;
    if (!out.open() || !err.open())
        return run;
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = dup(fileno(stdout));
    const int savedErr = dup(fileno(stderr));
    dup2(out.handle(), fileno(stdout));
    dup2(err.handle(), fileno(stderr));
    run.exitCode = thlm::runCliMode(mode, context);
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, fileno(stdout));
    dup2(savedErr, fileno(stderr));
    close(savedOut);
    close(savedErr);
    out.seek(0);
    err.seek(0);
    run.out = QString::fromUtf8(out.readAll());
    run.err = QString::fromUtf8(err.readAll());
    return run;
}

// The Flight page imports a motor file: from a path that is not there its warning box says it could
// not be opened; with no path given, its file dialog is the box.
void importAMotorFile(thlm::MainWindow& window, const QString& path)
{
    window.importFileDialogHook = nullptr;
    if (!path.isEmpty())
        window.importFileDialogHook = [path](const QString&, const QString&, const QString&) { return path; };
    window.importMotorFileFromUi(false);
}

struct Case {
    const char* name;
    CliFailureForm form;
    bool fileDialog;        // the file dialog is the box, not the warning after it
    bool checkAfterTheBox;  // the mode reports a check once the page returns
    int exitCode;
    QString outLine;  // a line standard output holds, empty for none
    QString errLine;  // a line standard error holds
};

TEST(UnansweredBoxMode, APageDrivenIntoABoxInsideAModeEndsTheModeWithTheBoxsText)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("missing.eng"));
    const QString warning = QStringLiteral("a box nobody could answer was closed: \u201cImport motor file\u201d: Could not open ") + missing;
    const QString fileDialog = QStringLiteral("a box nobody could answer was closed: \u201cImport motor file\u201d: (a file dialog)");
    const QString check = QStringLiteral("  [FAIL] import: the page refuses the file \u2014 ");
    const Case cases[] = {
        {"the check that was running fails", CliFailureForm::DriverResultLine, false, true, 1, check + warning, check + warning},
        {"a file dialog fails it alike", CliFailureForm::DriverResultLine, true, true, 1, check + fileDialog, check + fileDialog},
        {"a box after the last check fails the mode", CliFailureForm::ResultLine, false, false, 2,
         QStringLiteral("  [FAIL] --box-mode \u2014 ") + warning, QStringLiteral("  [FAIL] --box-mode \u2014 ") + warning},
        {"a mode without checks says it in a sentence", CliFailureForm::Sentence, false, false, 1, QString(),
         QStringLiteral("--box-mode failed: ") + warning + QLatin1Char('.')},
    };
    QDir().mkpath(folder.filePath(QStringLiteral("data")));
    // One window for every run: each mode drives its Flight page.
    thlm::MainWindow window(folder.filePath(QStringLiteral("data/projects.sqlite3")));
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliMode mode{QStringLiteral("--box-mode"),
                           [&c, &missing, &window](const CliContext&) {
                               thlm::WindowSelftestChecks checks;
                               importAMotorFile(window, c.fileDialog ? QString() : missing);
                               if (!c.checkAfterTheBox)
                                   return 0;
                               checks.report(QStringLiteral("import: the page refuses the file"), true);
                               return checks.finish();
                           },
                           6, false, c.form};
        const BothStreams run = runThroughTheChain(mode, CliContext{});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
        const QStringList out = run.out.split(QLatin1Char('\n'));
        if (c.outLine.isEmpty())
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        else
            EXPECT_TRUE(out.contains(c.outLine)) << run.out.toStdString();
        EXPECT_TRUE(run.err.split(QLatin1Char('\n')).contains(c.errLine)) << run.err.toStdString();
        if (c.checkAfterTheBox)
            EXPECT_TRUE(out.contains(QStringLiteral("RESULT: FAIL (0 passed, 1 failed)"))) << run.out.toStdString();
    }
}

}  // namespace
