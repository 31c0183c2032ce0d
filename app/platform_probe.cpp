#include "app/platform_probe.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace thlm {

namespace {

// How long a platform may take to start before it counts as one that does not.
constexpr int kAnswerMilliseconds = 10000;

void fatalEndsTheChild(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtFatalMsg)
        ::_exit(1);
}

[[noreturn]] void probeInThisChild(const QByteArray& entry)
{
    const int nothing = ::open("/dev/null", O_RDWR);
    if (nothing >= 0)
        for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            ::dup2(nothing, stream);
    // A platform that crashes or aborts is one that does not start; the parent's handlers, which
    // would report memory that ran out, are not this child's.
    ::signal(SIGSEGV, SIG_DFL);
    ::signal(SIGABRT, SIG_DFL);
    qInstallMessageHandler(fatalEndsTheChild);
    char program[] = "thrustloom";
    char option[] = "-platform";
    QByteArray name = entry;
    char* arguments[] = {program, option, name.data(), nullptr};
    int count = 3;
    bool screen = false;
    {
        // Made and destroyed whole, so that a platform that took a console or a device gives it back.
        QGuiApplication application(count, arguments);
        screen = QGuiApplication::primaryScreen() != nullptr;
    }
    ::_exit(screen ? 0 : 1);
}

} // namespace

bool platformStartsWithAScreen(const QByteArray& entry)
{
    // Whatever the parent has buffered is written once, by the parent.
    std::fflush(stdout);
    std::fflush(stderr);
    int done[2];
    if (::pipe(done) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(done[0]);
        ::close(done[1]);
        return false;
    }
    if (child == 0) {
        // The pipe's end closes when the child ends, however it ends.
        ::close(done[0]);
        probeInThisChild(entry);
    }
    ::close(done[1]);
    pollfd end{done[0], POLLIN, 0};
    int ended = 0;
    do
        ended = ::poll(&end, 1, kAnswerMilliseconds);
    while (ended < 0 && errno == EINTR);
    ::close(done[0]);
    int status = 0;
    if (ended > 0) {
        if (::waitpid(child, &status, 0) != child)
            return false;
    } else if (::waitpid(child, &status, WNOHANG) != child) {
        // Not ended in time: ended here.
        ::kill(child, SIGKILL);
        if (::waitpid(child, &status, 0) != child)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace thlm
