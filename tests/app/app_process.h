#pragma once

// Runs the built executable as a script would: a fresh home folder, the offscreen platform, the
// given arguments and standard input; returns the exit code (-1 when it was killed) and both
// output streams.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <utility>

namespace thlm::test {

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// How a run departs from the plain one: a home folder of the test's (kept between runs), standard
// output into a file or device (its bytes are then not read back), and a change made in the child
// before the program starts (a file-size limit).
struct ToolRunSetup {
    QString home;
    QString standardOutputFile;
    std::function<void()> inChild;
    // Variables of the test's own environment the run goes without (a device choice, say).
    QStringList unset;
    // Variables the run is given besides (a library to preload, say).
    QList<std::pair<QString, QString>> set;
};

inline ToolRun runTool(const QStringList& args, const QByteArray& input, const ToolRunSetup& setup)
{
    QTemporaryDir scratch;
    const QString home = setup.home.isEmpty() ? scratch.path() : setup.home;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    for (const QString& name : setup.unset)
        env.remove(name);
    for (const auto& [name, value] : setup.set)
        env.insert(name, value);
    process.setProcessEnvironment(env);
    if (!setup.standardOutputFile.isEmpty())
        process.setStandardOutputFile(setup.standardOutputFile);
    if (setup.inChild)
        process.setChildProcessModifier(setup.inChild);
    process.start(QStringLiteral(THLM_APP_BINARY), args);
    process.waitForStarted();
    process.write(input);
    process.closeWriteChannel();
    // A loaded machine can slow a long self-test several times over; stay inside the test runner's
    // own five-minute limit so a hung run still fails here with its output.
    process.waitForFinished(240000);
    const int code = process.exitStatus() == QProcess::CrashExit ? -1 : process.exitCode();
    return {code, process.readAllStandardOutput(), process.readAllStandardError()};
}

inline ToolRun runTool(const QStringList& args, const QByteArray& input = {})
{
    return runTool(args, input, ToolRunSetup{});
}

}  // namespace thlm::test
