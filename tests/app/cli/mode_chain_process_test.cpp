// The chain as a user meets it from a shell: a skipping mode answers at once, a path option
// followed by another option reads as not given, and what is not a mode option opens the window.
#include "tests/app/app_process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using thlm::test::runTool;
using thlm::test::ToolRun;

// A GPU self-test without a device skips at once, and never waits for a display.
TEST(ModeChainProcess, ASkippingModeAnswersAtOnceWithoutADisplay)
{
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("THLM_OPENCL_DEVICE"), QStringLiteral("none"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(THLM_APP_BINARY), {QStringLiteral("--flowfield-sa-gpu-scale-selftest")});
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 3);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(out.startsWith(QStringLiteral("[flowfield-sa-gpu-scale-selftest]"))) << out.toStdString();
    EXPECT_TRUE(out.endsWith(QStringLiteral("RESULT: SKIPPED (no Metal device)\n"))) << out.toStdString();
    EXPECT_FALSE(QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("KVR Thrustloom build:")));
}

// `--export-dxf x.dxf` after `--solve` is no input path: the solve reads standard input, and the
// earlier mode of the order (the solve) is the one that runs.
TEST(ModeChainProcess, APathOptionFollowedByAnOptionReadsStandardInput)
{
    QTemporaryDir work;
    const QString drawing = work.filePath(QStringLiteral("x.dxf"));
    const ToolRun run = runTool({QStringLiteral("--solve"), QStringLiteral("--export-dxf"), drawing},
                              R"({"engineType": "liquid"})");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("{")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("\"thrust_n\"")) << run.out.left(200).toStdString();
    EXPECT_FALSE(QFile::exists(drawing));
}

// What no mode answers and the window does not take either is refused, even on the offscreen
// platform where the window would never return: exit 1, one sentence, nothing on standard output.
TEST(ModeChainProcess, OtherSpellingsAreRefused)
{
    for (const char* given : {"--Version", "--version=1", "--no-such-mode"}) {
        const ToolRun run = runTool({QString::fromLatin1(given)});
        EXPECT_EQ(run.exitCode, 1) << given;
        EXPECT_TRUE(run.err.startsWith(QByteArray(given) + " is not an option of this program.")) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << given;
    }
}

} // namespace
