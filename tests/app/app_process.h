#pragma once

// Runs the built executable as a script would: a fresh home folder, the offscreen platform, the
// given arguments and standard input; returns the exit code and both output streams.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

namespace thlm::test {

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ToolRun runTool(const QStringList& args, const QByteArray& input = {})
{
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(THLM_APP_BINARY), args);
    process.waitForStarted();
    process.write(input);
    process.closeWriteChannel();
    // A loaded machine can slow a long self-test several times over; stay inside the test runner's
    // own five-minute limit so a hung run still fails here with its output.
    process.waitForFinished(240000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

}  // namespace thlm::test
