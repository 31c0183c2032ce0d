#include "app/process_environment.h"

#include "platform/process_scratch.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QtGlobal>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <stdlib.h>

namespace thlm {

namespace {

bool named(const char* variable) { return !qEnvironmentVariableIsEmpty(variable); }

// Platforms that draw without a display server (offscreen, minimal, vnc, eglfs, linuxfb, ...)
// always open; X11 and Wayland need theirs named.
bool platformReachable(const QByteArray& entry)
{
    const QByteArray name = entry.split(':').front().trimmed();
    if (name == "xcb")
        return named("DISPLAY");
    if (name.startsWith("wayland"))
        return named("WAYLAND_DISPLAY");
    return !name.isEmpty();
}

QtMessageHandler& previousHandler()
{
    // Qt's message handler is one per process; this keeps the handler to hand messages on to.
    static QtMessageHandler handler = nullptr;
    return handler;
}

void noDisplayHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", kNoDisplaySentence);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (QtMessageHandler previous = previousHandler())
        previous(type, context, message);
}

} // namespace

PrivateRuntimeFolder::PrivateRuntimeFolder()
{
    if (named("XDG_RUNTIME_DIR"))
        return;
    // Named with this process's marker, so that the next run removes it if this one is killed.
    QByteArray pattern = QFile::encodeName(scratchFolderTemplate(QStringLiteral("runtime")));
    // mkdtemp makes the folder with mode 0700, owned by this user, under a name no one else holds.
    if (!mkdtemp(pattern.data()))
        return;
    path = pattern;
    qputenv("XDG_RUNTIME_DIR", path);
}

PrivateRuntimeFolder::~PrivateRuntimeFolder()
{
    if (path.isEmpty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(path.toStdString()), ignored);
}

bool windowPlatformReachable(int argc, char* argv[])
{
#if defined(Q_OS_MACOS) || defined(Q_OS_WIN)
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return true;
#else
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Qt takes "-platform name" from the arguments before the variable.
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            platform = argv[i + 1];
    if (platform.trimmed().isEmpty())
        return named("DISPLAY") || named("WAYLAND_DISPLAY");
    // A list such as "wayland;xcb" is tried in turn.
    for (const QByteArray& entry : platform.split(';'))
        if (platformReachable(entry))
            return true;
    return false;
#endif
}

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void installNoDisplayFallback()
{
    previousHandler() = qInstallMessageHandler(noDisplayHandler);
}

void removeNoDisplayFallback()
{
    qInstallMessageHandler(previousHandler());
    previousHandler() = nullptr;
}

} // namespace thlm
