// What the command line does when its output cannot be written: a full standard output, a drawing
// or report that does not fit on the disk, a folder that cannot be written, a kill in the middle
// of a write. The earlier file stays, and the failure is said and shows in the exit code or "ok".
#include "tests/app/app_process.h"
#include "tests/app/child_limits.h"
#include "tests/support/write_failures.h"

#include "project/project_data.h"
#include "project/project_json.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstddef>
#include <iterator>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using thlm::test::runTool;
using thlm::test::ToolRun;
using thlm::test::ToolRunSetup;
using thlm::test::writesShortAfter;

QByteArray referenceBody()
{
    return QJsonDocument(thlm::projectToJson(thlm::ProjectData())).toJson(QJsonDocument::Compact);
}

bool isCharacterDevice(const char* path)
{
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISCHR(info.st_mode);
}

// The kernel ends the child, as a kill -9 would, when it first asks for what it wrote to reach the
// disk: after the data, before the file takes the place of the earlier one. A child that cannot be
// given the filter exits 126 before the program starts.
std::function<void()> killedAtItsFirstSync()
{
    return [] {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fdatasync, 2, 0),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        };
        sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit(126);
    };
}

QJsonObject jsonLine(const QByteArray& text)
{
    return QJsonDocument::fromJson(text.trimmed()).object();
}

}  // namespace

// A result printed into a full standard output is lost: the mode fails with exit 1 and says so.
TEST(OutputFailure, AFullStandardOutputEndsTheModeWithExit1)
{
    if (!isCharacterDevice("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this system";
    // One quick case that passes, so that --validate-suite exits 0 when its report is printed.
    QTemporaryDir cases;
    ASSERT_TRUE(QFile::copy(QStringLiteral(THLM_SOURCE_DIR "/validation_cases/020_atmosphere_us1976.json"),
                            cases.filePath(QStringLiteral("020_atmosphere_us1976.json"))));
    struct Case {
        QStringList args;
        QByteArray input;
    };
    const Case table[] = {
        {{QStringLiteral("--version")}, {}},
        {{QStringLiteral("--build-info")}, {}},
        {{QStringLiteral("--solve")}, referenceBody()},
        {{QStringLiteral("--auto-eps")}, referenceBody()},
        {{QStringLiteral("--validate-suite"), cases.path()}, {}},
        {{QStringLiteral("--nozzle-expansion-selftest")}, {}},
    };
    for (const Case& c : table) {
        ASSERT_EQ(runTool(c.args, c.input).exitCode, 0) << c.args.join(' ').toStdString();
        const ToolRun run = runTool(c.args, c.input, ToolRunSetup{{}, QStringLiteral("/dev/full"), {}});
        EXPECT_EQ(run.exitCode, 1) << c.args.join(' ').toStdString() << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QByteArray("The output of ") + c.args.front().toUtf8() +
                                     " could not be written to standard output"))
            << run.err.toStdString();
    }
}

class ExportDxfFailure : public ::testing::TestWithParam<thlm::test::WriteFailure> {};

// The drawing that cannot be written whole is reported in "ok" and "error" (exit 0, as a script
// reads the report), and the earlier drawing is kept byte for byte.
TEST_P(ExportDxfFailure, KeepsTheEarlierDrawingAndReportsOkFalse)
{
    thlm::test::FailingFolder folder(GetParam());
    if (!folder.skipReason().isEmpty())
        GTEST_SKIP() << folder.skipReason().toStdString();
    const QString path = folder.path(QStringLiteral("engine.dxf"));
    const ToolRun first = runTool({QStringLiteral("--export-dxf"), path}, referenceBody());
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    ASSERT_TRUE(jsonLine(first.out).value(QStringLiteral("ok")).toBool()) << first.out.toStdString();
    const QByteArray earlier = thlm::test::fileBytesOf(path);
    ASSERT_GT(earlier.size(), 1000);

    folder.arm();
    const ToolRun second = runTool({QStringLiteral("--export-dxf"), path, QStringLiteral("--mm")}, referenceBody());
    folder.disarm();
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    const QJsonObject report = jsonLine(second.out);
    EXPECT_FALSE(report.value(QStringLiteral("ok")).toBool(true)) << second.out.toStdString();
    EXPECT_FALSE(report.value(QStringLiteral("error")).toString().isEmpty());
    EXPECT_EQ(thlm::test::fileBytesOf(path), earlier);
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("engine.dxf")});
}

INSTANTIATE_TEST_SUITE_P(OutputFailure, ExportDxfFailure, ::testing::ValuesIn(thlm::test::kAllWriteFailures),
                         [](const auto& info) { return thlm::test::writeFailureTestName(info.param); });

TEST(OutputFailure, AnExportKilledPartWayKeepsTheEarlierDrawing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("engine.dxf"));
    ASSERT_EQ(runTool({QStringLiteral("--export-dxf"), path}, referenceBody()).exitCode, 0);
    const QByteArray earlier = thlm::test::fileBytesOf(path);
    const ToolRun killed = runTool({QStringLiteral("--export-dxf"), path, QStringLiteral("--mm")}, referenceBody(),
                                   ToolRunSetup{{}, {}, killedAtItsFirstSync()});
    if (killed.exitCode == 126)
        GTEST_SKIP() << "no system-call filter can be set here";
    EXPECT_EQ(killed.exitCode, -1) << "the export should have been killed in the middle of its write";
    EXPECT_EQ(thlm::test::fileBytesOf(path), earlier);
    // What the killed export wrote is left beside the drawing, until the next export there.
    const auto scratch = [&dir] { return QDir(dir.path()).entryList({QStringLiteral(".engine.dxf.*")}, QDir::Files | QDir::Hidden); };
    EXPECT_EQ(scratch().size(), 1);
    EXPECT_EQ(runTool({QStringLiteral("--export-dxf"), path}, referenceBody()).exitCode, 0);
    EXPECT_EQ(scratch(), QStringList());
    EXPECT_EQ(thlm::test::fileBytesOf(path), earlier);

    // A device at the output path is written to, never replaced by a file (as root, a rename would).
    if (isCharacterDevice("/dev/full")) {
        const ToolRun full = runTool({QStringLiteral("--export-dxf"), QStringLiteral("/dev/full")}, referenceBody());
        EXPECT_EQ(full.exitCode, 0);
        EXPECT_FALSE(jsonLine(full.out).value(QStringLiteral("ok")).toBool(true)) << full.out.toStdString();
        EXPECT_TRUE(isCharacterDevice("/dev/full"));
    }
}

// The smoke test says which file it could not write, keeps the earlier ones and exits 1.
TEST(OutputFailure, SmokeTestReportsEachFileAndFailsWhenOneIsNotWritten)
{
    QTemporaryDir home;
    const ToolRun first = runTool({QStringLiteral("--smoke-test")}, {}, ToolRunSetup{home.path(), {}, {}});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains("\ndxf_ok=1 ")) << first.out.toStdString();
    EXPECT_TRUE(first.out.endsWith("\npdf_ok=1\n")) << first.out.toStdString();
    const QString data = home.path() + QStringLiteral("/.thlm_native/");
    const QByteArray pdf = thlm::test::fileBytesOf(data + QStringLiteral("smoke_test_report.pdf"));
    const QByteArray dxf = thlm::test::fileBytesOf(data + QStringLiteral("smoke_test_geometry.dxf"));
    ASSERT_GT(pdf.size(), 1000);
    ASSERT_GT(dxf.size(), 1000);

    const ToolRun limited =
        runTool({QStringLiteral("--smoke-test")}, {}, ToolRunSetup{home.path(), {}, writesShortAfter(256)});
    EXPECT_EQ(limited.exitCode, 1) << limited.out.toStdString();
    EXPECT_TRUE(limited.out.contains("\ndxf_ok=0 ")) << limited.out.toStdString();
    EXPECT_TRUE(limited.out.endsWith("\npdf_ok=0\n")) << limited.out.toStdString();
    EXPECT_TRUE(limited.err.contains("The PDF report was not written: ")) << limited.err.toStdString();
    EXPECT_TRUE(limited.err.contains("The DXF drawing was not written: ")) << limited.err.toStdString();
    EXPECT_EQ(thlm::test::fileBytesOf(data + QStringLiteral("smoke_test_report.pdf")), pdf);
    EXPECT_EQ(thlm::test::fileBytesOf(data + QStringLiteral("smoke_test_geometry.dxf")), dxf);
}

// More values than a project may hold is said as such, not as text that is no JSON.
TEST(OutputFailure, InputOfTooManyValuesIsSaidToBeTooLarge)
{
    const QByteArray many = "{\"notes\":[" + QByteArray("0,").repeated(2'000'000) + "0]}";
    for (const char* mode : {"--solve", "--auto-eps", "--export-dxf"}) {
        QStringList args{QString::fromLatin1(mode)};
        if (args.front() == QLatin1String("--export-dxf"))
            args << QDir::temp().filePath(QStringLiteral("never_written.dxf"));
        const ToolRun run = runTool(args, many);
        EXPECT_EQ(run.exitCode, 1) << mode;
        EXPECT_EQ(run.err, QByteArray("{\"ok\":false,\"error\":\"Input holds more than the 2000000 JSON values a "
                                      "project may hold; it was not read.\"}\n"))
            << mode;
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_EQ(runTool({QStringLiteral("--solve")}, "[1, 2]").err,
              QByteArray("{\"ok\":false,\"error\":\"Invalid JSON input\"}\n"));
}
