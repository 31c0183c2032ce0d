#include "app/process_environment.h"

#include "app/cli/escaped_failure.h"
#include "app/platform_probe.h"
#include "platform/process_scratch.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QThreadPool>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <stdlib.h>

#if !defined(Q_OS_MACOS) && !defined(Q_OS_WIN)
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace thlm {

namespace {

bool named(const char* variable) { return !qEnvironmentVariableIsEmpty(variable); }

#if !defined(Q_OS_MACOS) && !defined(Q_OS_WIN)
// Whether the X server that `display` names accepts a connection, asked through the library the
// X11 platform itself connects with (loaded here only for the question); without that library the
// platform could not load either.
bool x11DisplayAnswers(const QByteArray& display)
{
    if (display.isEmpty())
        return false;
    void* xcb = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!xcb)
        return false;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
    bool answers = false;
    if (connect && hasError && disconnect) {
        // A server that refuses the client (no cookie for it) has the library write the server's
        // reason to standard error: the question says nothing there.
        std::fflush(stderr);
        const int standardError = ::dup(STDERR_FILENO);
        const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (standardError >= 0 && nothing >= 0)
            ::dup2(nothing, STDERR_FILENO);
        // The library hands back a connection object even when it failed; it is released either way.
        void* connection = connect(display.constData(), nullptr);
        answers = connection && hasError(connection) == 0;
        if (connection)
            disconnect(connection);
        if (standardError >= 0 && nothing >= 0)
            ::dup2(standardError, STDERR_FILENO);
        if (nothing >= 0)
            ::close(nothing);
        if (standardError >= 0)
            ::close(standardError);
    }
    ::dlclose(xcb);
    return answers;
}

// Whether a Wayland compositor listens on the socket `name` (a path, or a name in the runtime folder).
bool waylandDisplayAnswers(QByteArray name)
{
    if (name.isEmpty())
        name = "wayland-0";
    if (!name.startsWith('/')) {
        if (!named("XDG_RUNTIME_DIR"))
            return false;
        name = qgetenv("XDG_RUNTIME_DIR") + '/' + name;
    }
    sockaddr_un address{};
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool answers = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return answers;
}
#endif

// Qt takes the platform from "-platform name" (or "--platform name") before QT_QPA_PLATFORM.
bool isPlatformOption(const char* argument)
{
    return qstrcmp(argument, "-platform") == 0 || qstrcmp(argument, "--platform") == 0;
}

QByteArray platformName(const QByteArray& entry)
{
    return entry.split(':').front().trimmed().toLower();
}

// X11 and Wayland need their display server to answer; the platforms that draw into memory
// (offscreen, minimal, vnc) always start; any other (eglfs, linuxfb, ...) needs its device, which
// only starting it tells.
bool platformReachable(const QByteArray& entry)
{
    const QByteArray name = platformName(entry);
#if !defined(Q_OS_MACOS) && !defined(Q_OS_WIN)
    if (name == "xcb")
        return x11DisplayAnswers(qgetenv("DISPLAY"));
    if (name.startsWith("wayland"))
        return (named("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland") &&
               waylandDisplayAnswers(qgetenv("WAYLAND_DISPLAY"));
    if (name == "offscreen" || name == "minimal" || name == "vnc")
        return true;
    return !name.isEmpty() && platformStartsWithAScreen(entry);
#else
    return !name.isEmpty();
#endif
}

// The platforms Qt will try, in its order: the value of the last "-platform" argument, else
// QT_QPA_PLATFORM, else the display servers the session names (Wayland before X11), else X11.
QList<QByteArray> requestedPlatforms(int argc, char* argv[])
{
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i)
        if (isPlatformOption(argv[i]))
            platform = argv[i + 1];
    QList<QByteArray> entries;
    for (const QByteArray& entry : platform.split(';'))
        if (!entry.trimmed().isEmpty())
            entries << entry.trimmed();
    if (!entries.isEmpty())
        return entries;
    if (named("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland")
        entries << "wayland";
    entries << "xcb";
    return entries;
}

struct StartFailureFallback {
    QtMessageHandler previous = nullptr;
    QByteArray sentence;
    void (*outOfMemory)() = nullptr;
    QString noMemoryText;       // the system's text for ENOMEM, as Qt's loader quotes it
    bool memoryRefused = false;  // a plugin could not be mapped for want of address space
};

StartFailureFallback& startFailureFallback()
{
    // Qt's message handler is one per process: this keeps the handler to hand messages on to and
    // the sentence to end with.
    static StartFailureFallback fallback;
    return fallback;
}

// What is left once a plugin could not be mapped: less than loading a platform takes (the
// offscreen plugin is some hundred KiB, the X11 one with its libraries a few MiB).
constexpr unsigned long long kPlatformLoadRoom = 8ULL << 20;

void startFailureHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    StartFailureFallback& fallback = startFailureFallback();
    if (type == QtFatalMsg) {
        // A platform that is there but could not be mapped is memory that ran out, not a missing
        // platform.
        if (fallback.outOfMemory && (fallback.memoryRefused || addressSpaceLeftBelow(kPlatformLoadRoom)))
            fallback.outOfMemory();
        std::fprintf(stderr, "%s\n", fallback.sentence.constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    const bool loader = qstrcmp(context.category, "qt.core.plugin.loader") == 0;
    if (loader && message.contains(fallback.noMemoryText)) {
        // The run either starts all the same (the plugin was not the one asked for) or ends as
        // memory that ran out: either way the line says nothing more.
        fallback.memoryRefused = true;
        return;
    }
    // Qt's "could not find the platform" where the platform could not be mapped.
    if (fallback.memoryRefused && qstrcmp(context.category, "qt.qpa.plugin") == 0)
        return;
    if (QtMessageHandler previous = fallback.previous)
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
    // A list such as "wayland;xcb" is tried in turn.
    for (const QByteArray& entry : requestedPlatforms(argc, argv))
        if (platformReachable(entry))
            return true;
    return false;
#endif
}

QByteArray modePlatformList(int argc, char* argv[])
{
#if defined(Q_OS_MACOS) || defined(Q_OS_WIN)
    // The native platform needs no display server to be named.
    QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i)
        if (isPlatformOption(argv[i]))
            asked = argv[i + 1];
    return asked.trimmed().isEmpty() ? QByteArray() : asked + ";offscreen";
#else
    QList<QByteArray> kept;
    bool offscreen = false;
    for (const QByteArray& entry : requestedPlatforms(argc, argv)) {
        if (!platformReachable(entry))
            continue;
        kept << entry;
        offscreen = offscreen || platformName(entry) == "offscreen";
    }
    if (!offscreen)
        kept << "offscreen";
    return kept.join(';');
#endif
}

PlatformArguments::PlatformArguments(int count, char* arguments[], QByteArray& platforms)
    : argc(count), argv(arguments, arguments + count)
{
    argv.push_back(nullptr);
    if (platforms.isEmpty())
        return;
    for (int i = 1; i + 1 < count; ++i)
        if (isPlatformOption(argv[size_t(i)]))
            argv[size_t(i) + 1] = platforms.data();
}

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void keepSharedWorkerStacksSmall()
{
    QThreadPool::globalInstance()->setStackSize(512 * 1024);
}

void installStartFailureFallback(const QByteArray& sentence, void (*outOfMemory)())
{
    StartFailureFallback& fallback = startFailureFallback();
    fallback.sentence = sentence;
    fallback.outOfMemory = outOfMemory;
    fallback.noMemoryText = QString::fromLocal8Bit(std::strerror(ENOMEM));
    fallback.memoryRefused = false;
    fallback.previous = qInstallMessageHandler(startFailureHandler);
}

void removeStartFailureFallback()
{
    qInstallMessageHandler(startFailureFallback().previous);
    startFailureFallback() = StartFailureFallback{};
}

} // namespace thlm
