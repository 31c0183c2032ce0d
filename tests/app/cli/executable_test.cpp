// Runs the real executable, as a user would from a shell.
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>

namespace {

struct AppRun {
    int exitCode = -1;
    QString out;
    QString err;
};

AppRun runApp(const QStringList& args, const QString& home, bool withDisplay = true)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    if (withDisplay) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
    }
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(THLM_APP_BINARY), args);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(Executable, VersionPrintsOneLineAndMakesNoDataDirectory)
{
    QTemporaryDir home;
    const AppRun run = runApp({QStringLiteral("--version")}, home.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("KVR Thrustloom v2.1.1\n"));
    EXPECT_FALSE(QDir(home.path() + QStringLiteral("/.thlm_native")).exists());
}

TEST(Executable, EarlierModeWinsWhateverTheArgumentOrder)
{
    QTemporaryDir home;
    const AppRun run = runApp({QStringLiteral("--build-info"), QStringLiteral("--version")}, home.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("KVR Thrustloom v2.1.1\n"));
}

TEST(Executable, BuildInfoLinesAlign)
{
    QTemporaryDir home;
    const AppRun run = runApp({QStringLiteral("--build-info")}, home.path());
    EXPECT_EQ(run.exitCode, 0);
    QStringList lines = run.out.split(QLatin1Char('\n'));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().isEmpty());
    lines.removeLast();
    ASSERT_EQ(lines.size(), 8) << run.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("KVR Thrustloom v2.1.1"));
    const char* labels[] = {"channel:", "branch:", "commit:", "buildType:", "sourceDigest:", "binary:", "binaryMTime:"};
    for (int i = 0; i < 7; ++i) {
        const QString label = QString::fromLatin1(labels[i]).leftJustified(14, QLatin1Char(' '));
        EXPECT_TRUE(lines[i + 1].startsWith(label)) << lines[i + 1].toStdString();
        EXPECT_GT(lines[i + 1].size(), 14);
    }
    EXPECT_EQ(lines[1], QStringLiteral("channel:      Release"));
    EXPECT_TRUE(lines[6].endsWith(QStringLiteral("thrustloom")));
}

TEST(Executable, ModesRunWithoutADisplay)
{
    QTemporaryDir home;
    const AppRun run = runApp({QStringLiteral("--version")}, home.path(), false);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("KVR Thrustloom v2.1.1\n"));
}

// The environment of a shell with neither a display nor a runtime folder (CI, a container, ssh),
// with its temporary folder at `temp`.
QProcessEnvironment bareEnvironment(const QString& home, const QString& temp)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("TMPDIR"), temp);
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_LOGGING_RULES"})
        env.remove(QString::fromLatin1(name));
    return env;
}

AppRun runIn(const QProcessEnvironment& env, const QStringList& args, const QByteArray& input = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(THLM_APP_BINARY), args);
    process.waitForStarted();
    process.write(input);
    process.closeWriteChannel();
    // A window that opened after all would run until killed: fail after a while instead of hanging.
    if (!process.waitForFinished(60000))
        process.kill();
    process.waitForFinished(10000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(Executable, StandardErrorCarriesOnlyTheProgramsOwnLinesWithoutARuntimeFolder)
{
    QTemporaryDir home, temp;
    const QProcessEnvironment env = bareEnvironment(home.path(), temp.path());
    const AppRun refused = runIn(env, {QStringLiteral("--solve")}, "not json");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, QStringLiteral("{\"ok\":false,\"error\":\"Invalid JSON input\"}\n"));
    const AppRun version = runIn(env, {QStringLiteral("--version")});
    EXPECT_EQ(version.err, QString());
    // The private folder goes with the process.
    EXPECT_TRUE(QDir(temp.path()).isEmpty()) << QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
}

// A display number from `first` on with no server on it: no socket of its own and no lock file.
// The tests that need a dead display look from 90 (below where xvfb-run -a starts), the two that
// start a server from 600 and from 900, so that tests run side by side never share one.
int displayWithNoServer(int first = 90)
{
    for (int n = first; n < first + 300; ++n)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return n;
    return -1;
}

TEST(Executable, WithoutADisplayTheWindowStartSaysSoAndExitsOne)
{
    QTemporaryDir home, temp;
    const QProcessEnvironment bare = bareEnvironment(home.path(), temp.path());
    QProcessEnvironment x11 = bare;
    x11.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcessEnvironment deadDisplay = bare;
    deadDisplay.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(displayWithNoServer()));
    const QString sentence =
        QStringLiteral("No display is available for the window. The command-line modes are listed in the README.\n");
    struct Case {
        const char* name;
        const QProcessEnvironment* env;
        QStringList args;
    };
    const Case cases[] = {
        {"no option", &bare, {}},
        {"X11 asked for without a display", &x11, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AppRun run = runIn(*c.env, c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, sentence);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(QDir(home.path() + QStringLiteral("/.thlm_native")).exists());
    }
    // A display that is named but not there: the same sentence alone, not an abort.
    const AppRun dead = runIn(deadDisplay, {});
    EXPECT_EQ(dead.exitCode, 1);
    EXPECT_EQ(dead.err, sentence);
}

// A socket such as a stopped X server leaves behind: the file is there, nothing listens on it.
struct StaleDisplaySocket {
    QString path;
    explicit StaleDisplaySocket(int display)
    {
        const QString candidate = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
        const QByteArray name = candidate.toUtf8();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (socket >= 0 && ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            path = candidate;
        if (socket >= 0)
            ::close(socket);
    }
    ~StaleDisplaySocket()
    {
        if (!path.isEmpty())
            QFile::remove(path);
    }
};

bool sameRun(const AppRun& a, const AppRun& b)
{
    return a.exitCode == b.exitCode && a.out == b.out && a.err == b.err;
}

// A display that is named but does not answer (no server on it, the socket of a stopped server), or
// X11 asked for with no display: the modes answer exactly as with no display at all, and the window
// says it has none. Nothing aborts.
TEST(Executable, AnUnreachableDisplayIsNoDisplay)
{
    const int dead = displayWithNoServer();
    ASSERT_GT(dead, 0);
    const StaleDisplaySocket stale(dead + 1);
    QTemporaryDir home, temp;
    const QProcessEnvironment bare = bareEnvironment(home.path(), temp.path());
    const auto with = [&bare](std::initializer_list<std::pair<const char*, QString>> variables) {
        QProcessEnvironment env = bare;
        for (const auto& [name, value] : variables)
            env.insert(QString::fromLatin1(name), value);
        return env;
    };
    const QString deadDisplay = QStringLiteral(":%1").arg(dead);
    struct Setting {
        const char* name;
        QProcessEnvironment env;
        QStringList platformArguments;
        bool needsStaleSocket = false;
    };
    const Setting settings[] = {
        {"a display with no server", with({{"DISPLAY", deadDisplay}}), {}},
        {"a display whose server stopped", with({{"DISPLAY", QStringLiteral(":%1").arg(dead + 1)}}), {}, true},
        {"X11 asked for with no display", with({{"QT_QPA_PLATFORM", QStringLiteral("xcb")}}), {}},
        {"X11 asked for on a display with no server", with({{"QT_QPA_PLATFORM", QStringLiteral("xcb")}, {"DISPLAY", deadDisplay}}), {}},
        {"-platform xcb on a display with no server", with({{"DISPLAY", deadDisplay}}), {QStringLiteral("-platform"), QStringLiteral("xcb")}},
        {"Wayland and X11 named, neither there",
         with({{"DISPLAY", deadDisplay}, {"WAYLAND_DISPLAY", QStringLiteral("wayland-%1").arg(dead)}}), {}},
    };
    struct Mode {
        QStringList args;
        QByteArray input;
    };
    const Mode modes[] = {
        {{QStringLiteral("--version")}, {}},
        {{QStringLiteral("--solve")}, R"({"engineType": "liquid"})"},
        {{QStringLiteral("--solve")}, "not json"},
        {{QStringLiteral("--smoke-test")}, {}},
    };
    std::vector<AppRun> withoutDisplay;
    for (const Mode& mode : modes) {
        withoutDisplay.push_back(runIn(bare, mode.args, mode.input));
        ASSERT_NE(withoutDisplay.back().exitCode, -1);
    }
    EXPECT_EQ(withoutDisplay[0].out, QStringLiteral("KVR Thrustloom v2.1.1\n"));
    EXPECT_TRUE(withoutDisplay[3].out.contains(QStringLiteral("\npdf_ok=1\n"))) << withoutDisplay[3].out.toStdString();
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.name);
        if (setting.needsStaleSocket && stale.path.isEmpty()) {
            std::printf("[  SKIP    ] %s: no socket can be left in /tmp/.X11-unix here\n", setting.name);
            continue;
        }
        for (size_t i = 0; i < std::size(modes); ++i) {
            SCOPED_TRACE(modes[i].args.join(' ').toStdString());
            const AppRun run = runIn(setting.env, setting.platformArguments + modes[i].args, modes[i].input);
            EXPECT_TRUE(sameRun(run, withoutDisplay[i]))
                << "exit " << run.exitCode << "\n" << run.out.toStdString() << run.err.toStdString();
        }
        const AppRun window = runIn(setting.env, setting.platformArguments);
        EXPECT_EQ(window.exitCode, 1);
        EXPECT_EQ(window.err, QStringLiteral("No display is available for the window. The command-line modes are listed in the README.\n"));
        EXPECT_TRUE(window.out.isEmpty());
    }
}

// An X server of the test's own (Xvfb) on a display number of its own, with the server's further
// arguments; `skipReason` is set where none can be started here. The server stops with the holder.
struct OwnXServer {
    QProcess server;
    int display = -1;
    QString skipReason;

    OwnXServer(int firstDisplay, const QStringList& arguments)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            skipReason = QStringLiteral("no Xvfb here to stand for a display");
            return;
        }
        // Another run (of another build, say) may take the same number at the same moment: the
        // display is this server's once the lock file names it, and the next number is tried when
        // the server gave up.
        for (int attempt = 0, next = firstDisplay; attempt < 5; ++attempt, next = display + 1) {
            display = displayWithNoServer(next);
            if (display < 0)
                break;
            server.start(xvfb, QStringList{name(), QStringLiteral("-nolisten"), QStringLiteral("tcp")} + arguments);
            if (!server.waitForStarted(10000))
                break;
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
            const QString lock = QStringLiteral("/tmp/.X%1-lock").arg(display);
            const QByteArray pid = QByteArray::number(server.processId());
            for (int i = 0; i < 200 && server.state() == QProcess::Running; ++i) {
                QFile held(lock);
                if (QFileInfo::exists(socket) && held.open(QIODevice::ReadOnly) && held.readAll().trimmed() == pid)
                    return;
                QThread::msleep(50);
            }
            server.kill();
            server.waitForFinished(10000);
        }
        skipReason = QStringLiteral("Xvfb did not open a display of its own here");
    }
    ~OwnXServer()
    {
        if (server.state() == QProcess::NotRunning)
            return;
        server.terminate();
        if (!server.waitForFinished(10000)) {
            server.kill();
            server.waitForFinished(10000);
        }
    }
    QString name() const { return QStringLiteral(":%1").arg(display); }
};

// A display that answers is used as before: a mode starts on X11 there, the offscreen platform
// only behind it.
TEST(Executable, ADisplayThatAnswersIsUsedAsBefore)
{
    OwnXServer server(600, {});
    if (!server.skipReason.isEmpty())
        GTEST_SKIP() << server.skipReason.toStdString();
    QTemporaryDir home, temp;
    QProcessEnvironment env = bareEnvironment(home.path(), temp.path());
    env.insert(QStringLiteral("DISPLAY"), server.name());
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.qpa.plugin.debug=true"));
    const AppRun run = runIn(env, {QStringLiteral("--version")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("KVR Thrustloom v2.1.1\n"));
    EXPECT_TRUE(run.err.contains(QStringLiteral("\"xcb;offscreen\""))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Attempting to load Qt platform plugin \"xcb\""))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("Attempting to load Qt platform plugin \"offscreen\""))) << run.err.toStdString();
}

// An authority file (as xauth writes it) with one MIT-MAGIC-COOKIE-1 for any host and display.
bool writeCookieFile(const QString& path)
{
    const auto counted = [](const QByteArray& bytes) {
        QByteArray field;
        field.append(char(bytes.size() >> 8)).append(char(bytes.size() & 0xff)).append(bytes);
        return field;
    };
    QByteArray cookie(16, '\0');
    for (int i = 0; i < cookie.size(); ++i)
        cookie[i] = char(37 * i + 11);
    QByteArray entry("\xff\xff", 2);  // any address family
    entry += counted({}) + counted({}) + counted("MIT-MAGIC-COOKIE-1") + counted(cookie);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(entry) == entry.size();
}

// An X server that refuses the client (the client has no cookie for it) is a display that does not
// answer: the modes answer exactly as without one, the question asked of it writes nothing (the X
// library would write the server's reason), and the window says it has no display. With the cookie
// the server is used.
TEST(Executable, AnXServerThatRefusesTheClientIsNoDisplay)
{
    QTemporaryDir home, temp, authority;
    const QString cookies = authority.filePath(QStringLiteral("cookies"));
    ASSERT_TRUE(writeCookieFile(cookies));
    // A display number of its own range, so that it is never the one the test above starts.
    OwnXServer server(900, {QStringLiteral("-auth"), cookies});
    if (!server.skipReason.isEmpty())
        GTEST_SKIP() << server.skipReason.toStdString();
    const QProcessEnvironment bare = bareEnvironment(home.path(), temp.path());
    QProcessEnvironment refused = bare;
    refused.remove(QStringLiteral("XAUTHORITY"));
    refused.insert(QStringLiteral("DISPLAY"), server.name());
    for (const QStringList& args : {QStringList{QStringLiteral("--version")}, QStringList{QStringLiteral("--solve")}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const AppRun without = runIn(bare, args, "not json");
        const AppRun run = runIn(refused, args, "not json");
        EXPECT_TRUE(sameRun(run, without)) << "exit " << run.exitCode << "\n" << run.out.toStdString() << run.err.toStdString();
    }
    const AppRun window = runIn(refused, {});
    EXPECT_EQ(window.exitCode, 1);
    EXPECT_EQ(window.err, QStringLiteral("No display is available for the window. The command-line modes are listed in the README.\n"));

    QProcessEnvironment admitted = refused;
    admitted.insert(QStringLiteral("XAUTHORITY"), cookies);
    admitted.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.qpa.plugin.debug=true"));
    const AppRun used = runIn(admitted, {QStringLiteral("--version")});
    EXPECT_EQ(used.exitCode, 0) << used.err.toStdString();
    EXPECT_TRUE(used.err.contains(QStringLiteral("Attempting to load Qt platform plugin \"xcb\""))) << used.err.toStdString();
}

// A platform that needs a device this machine lacks (linuxfb without its framebuffer, eglfs without
// an EGL display) is the same as no display: the modes answer exactly as without one, on the
// offscreen platform, and the window says it has no display instead of failing in the platform.
TEST(Executable, APlatformThatCannotStartHereIsNoDisplay)
{
    QTemporaryDir home, temp;
    const QProcessEnvironment bare = bareEnvironment(home.path(), temp.path());
    const QString noFramebuffer = QStringLiteral("linuxfb:fb=") + temp.filePath(QStringLiteral("no-framebuffer"));
    struct Setting {
        const char* name;
        QString platform;      // QT_QPA_PLATFORM
        QStringList arguments;  // before the mode's own
        bool needsNoGpu = false;
    };
    const Setting settings[] = {
        {"linuxfb on a framebuffer that is not there", noFramebuffer, {}},
        {"-platform linuxfb on a framebuffer that is not there", {}, {QStringLiteral("-platform"), noFramebuffer}},
        {"linuxfb asked for where no framebuffer is", QStringLiteral("linuxfb"), {}},
        {"eglfs asked for where no GPU is", QStringLiteral("eglfs"), {}, true},
    };
    const bool gpu = QFileInfo::exists(QStringLiteral("/dev/dri"));
    const bool framebuffer = QFileInfo::exists(QStringLiteral("/dev/fb0"));
    struct Mode {
        QStringList args;
        QByteArray input;
    };
    const Mode modes[] = {
        {{QStringLiteral("--version")}, {}},
        {{QStringLiteral("--solve")}, "not json"},
    };
    std::vector<AppRun> withoutDisplay;
    for (const Mode& mode : modes)
        withoutDisplay.push_back(runIn(bare, mode.args, mode.input));
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.name);
        if ((setting.needsNoGpu && gpu) || (setting.platform == QStringLiteral("linuxfb") && framebuffer)) {
            std::printf("[  SKIP    ] %s: the device is there\n", setting.name);
            continue;
        }
        QProcessEnvironment env = bare;
        if (!setting.platform.isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), setting.platform);
        for (size_t i = 0; i < std::size(modes); ++i) {
            SCOPED_TRACE(modes[i].args.join(' ').toStdString());
            const AppRun run = runIn(env, setting.arguments + modes[i].args, modes[i].input);
            EXPECT_TRUE(sameRun(run, withoutDisplay[i]))
                << "exit " << run.exitCode << "\n" << run.out.toStdString() << run.err.toStdString();
        }
        const AppRun window = runIn(env, setting.arguments);
        EXPECT_EQ(window.exitCode, 1);
        EXPECT_EQ(window.err, QStringLiteral("No display is available for the window. The command-line modes are listed in the README.\n"));
        EXPECT_TRUE(window.out.isEmpty());
    }
}

// Where no Qt platform plugin can be read at all, not even the offscreen one, every run still ends
// with its sentence and exit 1, never an abort: the window's own, a mode's naming the mode (a JSON
// tool's as its error object).
TEST(Executable, PlatformPluginsThatCannotBeReadEndTheRunWithASentence)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer must be the first library of the process, before any preloaded one";
#endif
    QTemporaryDir home, temp;
    QProcessEnvironment env = bareEnvironment(home.path(), temp.path());
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(THLM_REFUSED_PLATFORM_PLUGINS));
    struct Case {
        const char* name;
        QProcessEnvironment env;
        QStringList args;
        QString lastLine;
    };
    QProcessEnvironment offscreen = env;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Case cases[] = {
        {"the window", offscreen, {}, QStringLiteral("No display is available for the window. The command-line modes are listed in the README.")},
        {"--version", env, {QStringLiteral("--version")},
         QStringLiteral("--version could not start: no Qt platform could be loaded for it, not even the offscreen one.")},
        {"--solve", offscreen, {QStringLiteral("--solve")},
         QStringLiteral(R"({"ok":false,"error":"--solve could not start: no Qt platform could be loaded for it, not even the offscreen one."})")},
        {"--smoke-test", env, {QStringLiteral("--smoke-test")},
         QStringLiteral("--smoke-test could not start: no Qt platform could be loaded for it, not even the offscreen one.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AppRun run = runIn(c.env, c.args, "{}");
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.endsWith(c.lastLine + QLatin1Char('\n'))) << run.err.toStdString();
    }
    EXPECT_FALSE(QDir(home.path() + QStringLiteral("/.thlm_native")).exists());
}

TEST(Executable, WindowStartWritesOneBuildLine)
{
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(THLM_APP_BINARY), {QStringLiteral("--studio-demo")});
    ASSERT_TRUE(process.waitForStarted(10000));
    // The window runs until it is closed; its line comes before the window is made.
    QString err;
    for (int i = 0; i < 100 && !err.contains(QLatin1Char('\n')); ++i) {
        process.waitForReadyRead(100);
        err += QString::fromUtf8(process.readAllStandardError());
    }
    process.kill();
    process.waitForFinished(10000);
    QStringList lines;
    for (const QString& line : err.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("KVR Thrustloom build:")))
            lines << line;
    ASSERT_EQ(lines.size(), 1) << err.toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" | binary: ") + QStringLiteral(THLM_APP_BINARY))) << lines[0].toStdString();
    EXPECT_TRUE(QDir(home.path() + QStringLiteral("/.thlm_native")).exists());
}

TEST(Executable, Mp4SelfTestPassesEveryCheck)
{
    QTemporaryDir home;
    const AppRun run = runApp({QStringLiteral("--flowfield-mp4-selftest")}, home.path());
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 18) << run.out.toStdString();
    EXPECT_EQ(lines.front(), QStringLiteral("[flowfield-mp4-selftest]"));
    EXPECT_EQ(lines.filter(QStringLiteral("  [PASS] ")).size(), 16);
    EXPECT_EQ(lines.back(), QStringLiteral("RESULT: PASS"));
}

// A mistyped mode, or an argument such as "--" or "-h" that names none, is refused with the closest
// modes, on any platform and also without a display: with the offscreen platform the window it
// would otherwise open never returns to the script.
TEST(Executable, AnOptionThatNamesNoModeIsRefusedWhateverThePlatform)
{
    QTemporaryDir home, temp;
    const QProcessEnvironment bare = bareEnvironment(home.path(), temp.path());
    QProcessEnvironment offscreen = bare;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    struct Case {
        QStringList args;
        const char* err;
    };
    const Case cases[] = {
        {{QStringLiteral("--solve=x.json")},
         "--solve=x.json is not an option of this program. The closest mode is --solve. The modes are listed in the README.\n"},
        {{QStringLiteral("--Solve")}, "--Solve is not an option of this program. The closest mode is --solve. The modes are "
                                      "listed in the README.\n"},
        {{QStringLiteral("--smoke-tset")}, nullptr},
        {{QStringLiteral("--smoke-tests")}, nullptr},
        {{QStringLiteral("--zzzzzzzzzzzzzzzzzzzzzz")},
         "--zzzzzzzzzzzzzzzzzzzzzz is not an option of this program. The modes are listed in the README.\n"},
        {{QStringLiteral("--style"), QStringLiteral("fusion"), QStringLiteral("--ui-capture")}, "--ui-capture needs a folder after it.\n"},
        {{QStringLiteral("--")}, "-- is not an option of this program. The modes are listed in the README.\n"},
        {{QStringLiteral("-x")}, "-x is not an option of this program. The modes are listed in the README.\n"},
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-h")},
         "-h is not an option of this program. The modes are listed in the README.\n"},
    };
    for (const QProcessEnvironment* env : {&bare, static_cast<const QProcessEnvironment*>(&offscreen)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.args.join(' ').toStdString());
            const AppRun run = runIn(*env, c.args);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.out.isEmpty());
            if (c.err)
                EXPECT_EQ(run.err, QString::fromUtf8(c.err));
            else
                EXPECT_TRUE(run.err.contains(QStringLiteral(" is not an option of this program. The closest "))) << run.err.toStdString();
        }
    }
    EXPECT_TRUE(runIn(bare, {QStringLiteral("--smoke-tset")}).err.contains(QStringLiteral("--smoke-test")));
}

// A killed run cannot remove its runtime or working folder; the next run that writes removes those
// of runs that are no longer running, and leaves those of a running one.
TEST(Executable, TheNextRunRemovesTheFoldersOfKilledRuns)
{
    QTemporaryDir home, temp;
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted());
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const auto startTicks = [](qint64 pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return QByteArray("0");
        const QByteArray text = stat.readAll();
        return text.mid(text.lastIndexOf(')') + 2).split(' ').value(19);
    };
    const QString live = QStringLiteral("thlm-%1-%2").arg(sleeper.processId()).arg(QString::fromLatin1(startTicks(sleeper.processId())));
    const QString dead = QStringLiteral("thlm-%1-%2").arg(ended).arg(12345);
    const QStringList deadFolders{QStringLiteral("thrustloom-runtime.%1.aB3dE5").arg(dead),
                                  QStringLiteral("thrustloom-scratch.%1.aB3dE6").arg(dead)};
    const QStringList kept{QStringLiteral("thrustloom-runtime.%1.aB3dE7").arg(live), QStringLiteral("thrustloom-runtime-Zx81Qa")};
    for (const QString& name : deadFolders + kept)
        ASSERT_TRUE(QDir(temp.path()).mkpath(name + QStringLiteral("/frames")));
    const auto left = [&temp] {
        QStringList names = QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    };
    QStringList expected = kept;
    expected.sort();
    QStringList all = deadFolders + kept;
    all.sort();
    // The quick answers write nothing and look at nothing; the first run that writes clears up.
    const QProcessEnvironment env = bareEnvironment(home.path(), temp.path());
    EXPECT_EQ(runIn(env, {QStringLiteral("--version")}).exitCode, 0);
    EXPECT_EQ(left(), all) << left().join(' ').toStdString();
    EXPECT_EQ(runIn(env, {QStringLiteral("--solve")}, R"({"engineType": "liquid"})").exitCode, 0);
    EXPECT_EQ(left(), expected) << left().join(' ').toStdString();
    sleeper.kill();
    sleeper.waitForFinished();
}
