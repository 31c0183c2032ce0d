// Every option of the mode table run as a script runs it, with no display and no platform chosen:
// none may reach the window. The chain picks the offscreen platform for a mode by itself, so the
// window's hand-over line never appears and nothing waits for a display or for input.
#include "app/cli/cli_modes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace thlm {
namespace {

const QString kHandOver = QStringLiteral("KVR Thrustloom build:");

struct OptionRun {
    QString option;
    // Output-folder modes write pictures before their first line.
    bool writesFolder = false;
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<QProcess> process;
    QElapsedTimer clock;
    QByteArray out;
    QByteArray err;
    bool ended = false;
};

void start(OptionRun& run)
{
    run.home = std::make_unique<QTemporaryDir>();
    run.process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                             "XDG_CACHE_HOME"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), run.home->path());
    run.process->setProcessEnvironment(env);
    run.process->setWorkingDirectory(QStringLiteral(THLM_BUILD_DIR));
    QStringList arguments{run.option};
    // The capture modes are modes only with their output folder after them.
    if (run.option == QLatin1String("--ui-capture") || run.option == QLatin1String("--studio-capture"))
        arguments << run.home->path() + QStringLiteral("/pictures");
    // The validation suite prints its report only after its 3-D cases, minutes later: given a
    // folder without cases, it answers at once, as the mode it is.
    if (run.option == QLatin1String("--validate-suite"))
        arguments << run.home->path();
    run.process->start(QStringLiteral(THLM_APP_BINARY), arguments);
    run.process->closeWriteChannel();
    run.clock.start();
}

// A mode that has not ended by then has shown it is a mode by its first output line; it is stopped
// there, and the mode table of the tests or the README's command-line checks run it to its end.
// The window's hand-over line is printed only where no mode was found, never after a mode's first
// line, so a short wait loses nothing: the long modes would only spend processors here.
constexpr qint64 kWaitMs = 3000;
// A mode that prints only at its end (a report) gets longer before its silence counts, so that a
// loaded machine does not read slowness as a mode that never started.
constexpr qint64 kQuietWaitMs = 90000;
constexpr int kAtOnce = 4;

TEST(AllOptions, NoModeReachesTheWindow)
{
    std::vector<OptionRun> runs;
    for (const CliMode& mode : cliModeTable()) {
        OptionRun run;
        run.option = mode.option;
        run.writesFolder = mode.needsFollowingArgument;
        runs.push_back(std::move(run));
    }
    std::size_t next = 0;
    std::size_t active = 0;
    std::size_t done = 0;
    while (done < runs.size()) {
        while (active < kAtOnce && next < runs.size()) {
            start(runs[next++]);
            ++active;
        }
        for (std::size_t i = 0; i < next; ++i) {
            OptionRun& run = runs[i];
            if (run.ended)
                continue;
            run.process->waitForFinished(20);
            run.out += run.process->readAllStandardOutput();
            run.err += run.process->readAllStandardError();
            const bool finished = run.process->state() == QProcess::NotRunning;
            const bool spoke = run.writesFolder || run.out.contains('\n');
            if (!finished && run.clock.elapsed() < (spoke ? kWaitMs : kQuietWaitMs))
                continue;
            if (!finished) {
                EXPECT_TRUE(run.writesFolder || run.out.contains('\n')) << run.option.toStdString() << " printed nothing in "
                                                     << kQuietWaitMs << " ms";
                run.process->kill();
                run.process->waitForFinished(5000);
            } else {
                EXPECT_EQ(run.process->exitStatus(), QProcess::NormalExit) << run.option.toStdString() << " crashed";
                const int code = run.process->exitCode();
                // 3 only with a SKIPPED line.
                if (code == 3) {
                    EXPECT_TRUE(run.out.contains("RESULT: SKIPPED (")) << run.option.toStdString();
                }
            }
            EXPECT_FALSE(QString::fromUtf8(run.err).contains(kHandOver))
                << run.option.toStdString() << " reached the window:\n"
                << run.err.toStdString();
            run.ended = true;
            run.process.reset();
            run.home.reset();
            --active;
            ++done;
        }
    }
}

} // namespace
} // namespace thlm
