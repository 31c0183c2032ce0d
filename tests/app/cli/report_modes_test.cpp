// The report modes of the command line, run as the real executable.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Blocks until the program ends, then gives back only its standard output, decoded as UTF-8;
// standard error is not part of the result. HOME points at the caller's folder, so runs given the
// same folder share their files there. exitCode is written unconditionally and must not be null.
QString runMode(const QStringList& args, const QString& home, int* exitCode, const QByteArray& input = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(THLM_APP_BINARY), args);
    // Closing the channel is what lets a mode that reads standard input to its end see that end.
    // With empty input nothing is closed.
    if (!input.isEmpty()) {
        process.write(input);
        process.closeWriteChannel();
    }
    process.waitForFinished(120000);
    *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// pdftotext writes to standard output when its target is "-". Collapsing each run of whitespace to
// one space lets a phrase match even where the page breaks it across lines.
QString pdfText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

} // namespace

// The report of the smoke test documents the same engine that --solve prints.
TEST(ReportModes, SmokeTestWritesTheReportOfTheSolvedReferenceEngine)
{
    QTemporaryDir home;
    int code = -1;
    const QString out = runMode({QStringLiteral("--smoke-test")}, home.path(), &code);
    EXPECT_EQ(code, 0);
    const QString data = home.path() + QStringLiteral("/.thlm_native");
    // Skipping empty parts drops the piece after the final newline, so the size counts printed
    // lines. The assertion on it guards the fixed indexes below.
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6) << out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("thrust=15568"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("tank_pressure=")));
    EXPECT_EQ(lines[2], QStringLiteral("pdf=") + data + QStringLiteral("/smoke_test_report.pdf"));
    EXPECT_EQ(lines[3], QStringLiteral("dxf=") + data + QStringLiteral("/smoke_test_geometry.dxf"));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("dxf_ok=1 lines="))) << lines[4].toStdString();
    EXPECT_TRUE(lines[4].contains(QStringLiteral(" splines=0 total=")));
    EXPECT_EQ(lines[5], QStringLiteral("pdf_ok=1"));
    EXPECT_GT(QFileInfo(data + QStringLiteral("/smoke_test_geometry.dxf")).size(), 0);
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/projects.sqlite3")));

    // The smoke test solves the default project: the reference case.
    QFile reference(QStringLiteral(THLM_SOURCE_DIR "/examples/reference_case.json"));
    // Stops here on failure, since an unread file would pass runMode empty input.
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly));
    const QString solved = runMode({QStringLiteral("--solve")}, home.path(), &code, reference.readAll());
    const QJsonObject performance = QJsonDocument::fromJson(solved.toUtf8()).object().value("performance").toObject();
    // Newtons to pounds-force: 15568 N gives about 3499.8, printed without decimals as 3500.
    const double thrustLbf = performance.value("thrust_n").toDouble() * 0.2248089430997105;
    const double isp = performance.value("isp_vac_s").toDouble();
    const QString text = pdfText(data + QStringLiteral("/smoke_test_report.pdf"));
    EXPECT_TRUE(text.contains(QString::number(thrustLbf, 'f', 0) + QStringLiteral(" lbf")));
    EXPECT_TRUE(text.contains(QStringLiteral("3500 lbf")));
    // The two precisions are separate matches: 287.46 would need both "287.5 s" and "287.46 s",
    // and neither contains the other.
    EXPECT_TRUE(text.contains(QString::number(isp, 'f', 1) + QStringLiteral(" s")));
    EXPECT_TRUE(text.contains(QString::number(isp, 'f', 2) + QStringLiteral(" s")));
    EXPECT_TRUE(text.contains(QStringLiteral("NOZZLE FLOW SEPARATION DETECTED")));
}

TEST(ReportModes, SimpleChartSelftestPasses)
{
    QTemporaryDir home;
    int code = -1;
    const QString out = runMode({QStringLiteral("--simple-chart-selftest")}, home.path(), &code);
    EXPECT_EQ(code, 0) << out.toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("[simple-chart-selftest]\n")));
    // An exact count, so adding or dropping a check in the self-test means changing this number.
    EXPECT_EQ(out.count(QStringLiteral("  [PASS] ")), 6);
    EXPECT_TRUE(out.endsWith(QStringLiteral("RESULT: PASS\n")));
}
