// Runs whose output or store cannot be written, and runs too large for the memory they may use:
// each says so in a sentence, fails with its exit code and leaves what was there before.
#include "tests/app/app_process.h"
#include "tests/support/write_failures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using thlm::test::fileBytesOf;
using thlm::test::runTool;
using thlm::test::ToolRun;
using thlm::test::ToolRunSetup;
using thlm::test::writeBytesTo;

// Every write of the child past `bytes` of a file is taken only up to there, and the next fails,
// as on a nearly full disk.
std::function<void()> writesShortAfter(rlim_t bytes)
{
    return [bytes] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
}

QStringList hiddenScratch(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".*.thlm-*")}, QDir::Files | QDir::Hidden);
}

} // namespace

// On a nearly full disk the report's last writes are taken in part: the earlier report stays
// whole, whatever the free space.
TEST(RunFailures, ASmokeTestOnANearlyFullDiskKeepsTheEarlierReport)
{
    QTemporaryDir home;
    const ToolRun first = runTool({QStringLiteral("--smoke-test")}, {}, ToolRunSetup{home.path(), {}, {}});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QString data = home.path() + QStringLiteral("/.thlm_native/");
    const QByteArray pdf = fileBytesOf(data + QStringLiteral("smoke_test_report.pdf"));
    ASSERT_GT(pdf.size(), 20000);
    for (const double fraction : {0.35, 0.6, 0.85, 0.99}) {
        const auto accepted = rlim_t(fraction * double(pdf.size()));
        SCOPED_TRACE(accepted);
        const ToolRun run = runTool({QStringLiteral("--smoke-test")}, {}, ToolRunSetup{home.path(), {}, writesShortAfter(accepted)});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.contains("\npdf_ok=0\n")) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains("The PDF report was not written: The PDF could not be written completely to "))
            << run.err.toStdString();
        EXPECT_EQ(fileBytesOf(data + QStringLiteral("smoke_test_report.pdf")), pdf);
        EXPECT_EQ(hiddenScratch(data), QStringList());
    }
}

// A history store that cannot take the solve fails the run with the store's sentence; a damaged
// store is left as it was.
TEST(RunFailures, ASmokeTestWhoseStoreCannotBeWrittenFails)
{
    QByteArray noise(20000, '\0');
    QRandomGenerator random(7);
    for (char& byte : noise)
        byte = char(random.bounded(256));
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder at the store's path" : "noise at the store's path");
        QTemporaryDir home;
        const QString store = home.path() + QStringLiteral("/.thlm_native/projects.sqlite3");
        if (folder)
            ASSERT_TRUE(QDir().mkpath(store));
        else
            ASSERT_TRUE(QDir().mkpath(QFileInfo(store).path()) && writeBytesTo(store, noise));
        const ToolRun run = runTool({QStringLiteral("--smoke-test")}, {}, ToolRunSetup{home.path(), {}, {}});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.contains("\npdf_ok=1\n")) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains("The solve was not stored in the project history (" + store.toUtf8() + "): "))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.trimmed().endsWith('.')) << run.err.toStdString();
        if (folder)
            EXPECT_TRUE(QFileInfo(store).isDir());
        else
            EXPECT_EQ(fileBytesOf(store), noise);
    }
}

// The durable copy asked for is the run's output: one that cannot be written fails the run.
TEST(RunFailures, AVtkSelfTestWhoseOutputCannotBeWrittenFails)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/field.vtk"));
    const ToolRun run = runTool({QStringLiteral("--flowfield-vtk-selftest"), QStringLiteral("--out"), missing});
    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("(FAILED)\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith("RESULT: ERROR (VTK write failed)\n")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("RESULT: PASS"));
    EXPECT_TRUE(run.err.startsWith("The VTK file was not written: ")) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// A ladder's refused arguments are said on standard error too, and keep their exit code when
// standard output takes nothing.
TEST(RunFailures, ALaddersArgumentErrorReachesStandardErrorAndKeepsItsCode)
{
    if (!QFileInfo(QStringLiteral("/dev/full")).exists())
        GTEST_SKIP() << "no /dev/full on this system";
    for (const char* mode : {"--flowfield-large-solve-ladder", "--flowfield-transient-ladder"}) {
        const ToolRun run = runTool({QString::fromLatin1(mode), QStringLiteral("--cells"), QStringLiteral("12x")}, {},
                                    ToolRunSetup{{}, QStringLiteral("/dev/full"), {}});
        EXPECT_EQ(run.exitCode, 2) << mode << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("ERROR: ") && run.err.contains("12x")) << mode << run.err.toStdString();
    }
}

// The CPU estimate is checked against the memory the process may use before the mesh is made: a
// rung that cannot fit is refused at once; one that runs stays within its estimate.
TEST(RunFailures, TheLargeSolveLadderRefusesARungThatCannotFitBeforeMeshing)
{
    // Limited to 6 GiB of address space, as a container or ulimit -v limits it.
    const auto limited = [] {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = rlim_t(6144) * 1024 * 1024;
        ::setrlimit(RLIMIT_AS, &limit);
    };
    const ToolRun run = runTool({QStringLiteral("--flowfield-large-solve-ladder"), QStringLiteral("--cells"),
                                 QStringLiteral("2e4,5e7"), QStringLiteral("--iters"), QStringLiteral("1")},
                                {}, ToolRunSetup{{}, {}, limited});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QRegularExpression fits(QStringLiteral(R"(target 20000 .* mem=(\d+)/6144MB fit )"));
    EXPECT_TRUE(fits.match(QString::fromUtf8(run.out)).hasMatch()) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("target 50000000  ") && run.out.contains("REFUSED (memory): The rung of about ") &&
                run.out.contains(" MB on the CPU, more than the 6144 MB this process may use; it was not meshed.\n"))
        << run.out.toStdString();
}

// The estimate printed for a rung that runs, against the peak the process reached.
TEST(RunFailures, TheLargeSolveLaddersCpuEstimateHoldsTheRungsPeak)
{
    QTemporaryDir home;
    const QByteArray out = home.filePath(QStringLiteral("out.txt")).toUtf8();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("HOME", home.path().toUtf8().constData(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const int file = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, 1);
        ::execl(THLM_APP_BINARY, THLM_APP_BINARY, "--flowfield-large-solve-ladder", "--cells", "6e5", "--iters", "1",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const QString text = QString::fromUtf8(fileBytesOf(QString::fromUtf8(out)));
    const QRegularExpressionMatch line = QRegularExpression(QStringLiteral(R"(target 600000 .* mem=(\d+)/\d+MB fit )")).match(text);
    ASSERT_TRUE(line.hasMatch()) << out.toStdString() << ": " << text.toStdString();
    const double estimateMb = line.captured(1).toDouble();
    const double peakMb = double(usage.ru_maxrss) / 1024.0;
    EXPECT_GT(estimateMb, 0.85 * peakMb) << "estimate " << estimateMb << " MB, peak " << peakMb << " MB";
    EXPECT_LT(estimateMb, 1.6 * peakMb) << "estimate " << estimateMb << " MB, peak " << peakMb << " MB";
}
