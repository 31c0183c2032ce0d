// Runs the real executable, as a user would from a shell.
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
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

TEST(Executable, WithoutADisplayTheWindowStartSaysSoAndExitsOne)
{
    QTemporaryDir home, temp;
    const QProcessEnvironment bare = bareEnvironment(home.path(), temp.path());
    QProcessEnvironment x11 = bare;
    x11.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcessEnvironment deadDisplay = bare;
    deadDisplay.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
    const QString sentence =
        QStringLiteral("No display is available for the window. The command-line modes are listed in the README.\n");
    struct Case {
        const char* name;
        const QProcessEnvironment* env;
        QStringList args;
    };
    const Case cases[] = {
        {"--help", &bare, {QStringLiteral("--help")}},
        {"an unknown option", &bare, {QStringLiteral("--no-such-mode")}},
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
    // A display that is named but not there fails inside Qt: the same sentence ends it, not an abort.
    const AppRun dead = runIn(deadDisplay, {});
    EXPECT_EQ(dead.exitCode, 1);
    EXPECT_TRUE(dead.err.endsWith(sentence)) << dead.err.toStdString();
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
