#pragma once

// Runs a command-line mode function in-process with its standard output sent to a temporary file,
// for the modes whose texts the tests read back.

#include <QString>
#include <QTemporaryFile>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace thlm::test {

struct CapturedRun {
    int exitCode = 0;
    QString output;
};

inline CapturedRun captureStdout(const std::function<int()>& mode)
{
    CapturedRun run;
    QTemporaryFile capture;
    if (!capture.open())
        return run;
    std::fflush(stdout);
    const int saved = dup(fileno(stdout));
    dup2(capture.handle(), fileno(stdout));
    run.exitCode = mode();
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    capture.seek(0);
    run.output = QString::fromUtf8(capture.readAll());
    return run;
}

}  // namespace thlm::test
