/*
 * Exercises the three outputs for a hybrid motor: the PDF report, the point series behind its
 * charts and the PNG pictures. The PDF and PNG tests write into a temporary folder and inspect
 * what was written, while the series test alters its own copy of the example result to steer which
 * curves appear. Both exporters must turn down a solid motor with the same message.
 */
#include "export/reports/hybrid_report.h"
#include "export/reports/hybrid_report_charts.h"
#include "export/reports/motor_report_pngs.h"
#include "tests/export/reports/report_test_support.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(HybridReport, RefusesAnythingButASolvedHybrid)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("h.pdf"));
    QString error;
    EXPECT_FALSE(exportHybridPdfReport(path, test::exampleSolidProject(), test::exampleSolidResult(), QString(), error));
    EXPECT_EQ(error, QStringLiteral("There is no solved hybrid motor to export. Solve first."));
    // A real hybrid whose burn is marked invalid must be refused just like a motor of another
    // kind.
    EngineSolveResult noBurn = test::exampleHybridResult();
    noBurn.burn.valid = false;
    EXPECT_FALSE(exportHybridPdfReport(path, test::exampleHybridProject(), noBurn, QString(), error));
    // Both refused calls used this path, so one check shows that neither left a file behind.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(HybridReport, ExampleMotorReport)
{
    QTemporaryDir dir;
    const EngineSolveResult& r = test::exampleHybridResult();
    ASSERT_TRUE(isSolvedHybridMotor(r));
    const QString path = dir.filePath(QStringLiteral("h.pdf"));
    QString error;
    ASSERT_TRUE(exportHybridPdfReport(path, test::exampleHybridProject(), r, QString(), error)) << error.toStdString();
    const QString text = test::spacedText(test::pdfText(path));
    EXPECT_TRUE(text.contains(QStringLiteral("Hybrid Motor Report")));
    EXPECT_TRUE(text.contains(QStringLiteral("N2O / HTPB")));
    for (const char* heading : {"THRUST", "CHAMBER PRESSURE", "MIXTURE RATIO", "BURN SUMMARY", "REGRESSION RATE",
                                "PORT DIAMETER", "MOTOR SECTION", "FUEL GRAIN, OXIDIZER FLOW AND NOZZLE",
                                "PROPELLANTS AND REGRESSION LAW", "MODEL AND LIMITS"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
    EXPECT_FALSE(text.contains(QStringLiteral("CHAMBER AND TANK PRESSURE")));  // a prescribed oxidizer flow
    EXPECT_TRUE(text.contains(QStringLiteral("Oxidizer flow time")));
    EXPECT_TRUE(text.contains(QStringLiteral("Average O/F")));
    EXPECT_TRUE(text.contains(QStringLiteral("Thermochemistry: ")));
}

TEST(HybridReportCharts, SeriesFollowTheFeedAndLeaveOutTheLastInstant)
{
    EngineSolveResult r = test::exampleHybridResult();
    const size_t n = r.burn.curve.timeS.size();
    ASSERT_GT(n, 2u);
    // The tank curve is drawn for a blowdown feed, and it needs one sample per instant of the
    // burn.
    r.hybrid.feed.mode = HybridFeedMode::NitrousBlowdown;
    r.hybrid.feed.curve.tankPressurePa.assign(n, 3.0e6);
    r.hybrid.curve.mixtureRatio.assign(n, 5.0);
    HybridReportSeries s = hybridReportSeries(r);
    ASSERT_EQ(s.pressure.size(), 2);
    EXPECT_EQ(s.pressure[1].name, QStringLiteral("Tank pressure"));
    EXPECT_TRUE(s.pressure[1].dashed);
    // Tank pressure and mixture ratio stop one sample early, while chamber pressure keeps all n
    // points.
    EXPECT_EQ(size_t(s.pressure[1].points.size()), n - 1);
    EXPECT_EQ(size_t(s.pressure[0].points.size()), n);
    EXPECT_EQ(size_t(s.mixtureRatio[0].points.size()), n - 1);

    // A tank curve one sample shorter than the time axis is dropped whole, leaving chamber
    // pressure alone.
    r.hybrid.feed.curve.tankPressurePa.pop_back();
    EXPECT_EQ(hybridReportSeries(r).pressure.size(), 1);
    // With the length right again, the regulated feed by itself is enough to keep the tank curve
    // out.
    r.hybrid.feed.mode = HybridFeedMode::RegulatedGas;
    r.hybrid.feed.curve.tankPressurePa.assign(n, 3.0e6);
    EXPECT_EQ(hybridReportSeries(r).pressure.size(), 1);

    // With one instant left, a series that omits the last has 1 - 1 = 0 points, yet thrust keeps
    // its single point. The other curves still hold their old lengths, so the time axis sets the
    // count.
    r.burn.curve.timeS.resize(1);
    s = hybridReportSeries(r);
    EXPECT_TRUE(s.mixtureRatio[0].points.isEmpty());
    EXPECT_TRUE(s.portDiameter[0].points.isEmpty());
    EXPECT_EQ(s.thrust[0].points.size(), 1);
}

TEST(HybridReportPngs, SixPictures)
{
    QTemporaryDir dir;
    QList<QString> paths;
    QString error;
    ASSERT_TRUE(exportHybridReportPngs(dir.path(), QStringLiteral("hy"), test::exampleHybridProject(), test::exampleHybridResult(),
                                       paths, error));
    // Checked with an assertion that stops the test, because the lines below index into the list
    // and rely on its order.
    ASSERT_EQ(paths.size(), 6);
    EXPECT_TRUE(paths[5].endsWith(QStringLiteral("hy_motor_section.png")));
    EXPECT_EQ(QImage(paths[3]).size(), QSize(1800, 1000));
    EXPECT_FALSE(exportHybridReportPngs(dir.path(), QStringLiteral("x"), test::exampleSolidProject(), test::exampleSolidResult(),
                                        paths, error));
    EXPECT_EQ(error, QStringLiteral("There is no solved hybrid motor to export. Solve first."));
}

}  // namespace
}  // namespace thlm
