#pragma once

// The real executable run as a script runs it: a fresh home folder, the offscreen platform, the
// given bytes on standard input.

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace thlm::test {

struct AppProcessRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline AppProcessRun runAppProcess(const QStringList& args, const QByteArray& input = {})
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
    process.waitForFinished(120000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

}  // namespace thlm::test
