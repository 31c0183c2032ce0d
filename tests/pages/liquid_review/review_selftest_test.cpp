// The --liquid-review-selftest mode as a script runs it: its thirteen checks, its result, and the
// pictures, tables and exports it leaves in the folder it is given.

#include "tests/app/app_process.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(LiquidReviewSelftest, PassesEveryCheckAndWritesItsFiles)
{
    QTemporaryDir out;
    const test::ToolRun run = test::runTool({QStringLiteral("--liquid-review-selftest"), out.path()});
    const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty()) << run.err.toStdString();
    EXPECT_EQ(lines.front(), QStringLiteral("[liquid-review-selftest]"));
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(lines.back().startsWith(QStringLiteral("RESULT: PASS ("))) << lines.back().toStdString();
    for (const char* label : {"solve: one-pass solve of the reference case, pill Solved",
                              "review: first-pass banner and engine titles on Home",
                              "review: three complete station rows and a stability verdict",
                              "stale: an edit marks pill, banner and export captions stale",
                              "stale: a new solve clears the marks and keeps the solve key",
                              "sweep: O/F 0.8 to 3.0 by 0.1, 23 solved rows",
                              "sweep: Pc 1 to 12 MPa by 1, 12 solved rows",
                              "sweep: altitude 0 to 30 km by 2, 16 solved rows",
                              "sweep: End below Start refused, table kept",
                              "contour: O/F 0.8 to 3.0 by 0.55 against Pc 1 to 4 MPa by 1, a 5 x 4 map",
                              "exports: sweep chart as PNG, SVG and trade-study PDF",
                              "calibration: measured data reduce to c*, Cf and Isp efficiencies",
                              "clear: a new project empties Review and Studies"})
        EXPECT_TRUE(lines.contains(QStringLiteral("  [PASS] ") + QString::fromUtf8(label))) << label;

    const QDir dir(out.path());
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("liquid_01_review_summary.png"))).size(), QSize(1280, 800));
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("contour_of_pc_isp_vac.png"))).size(), QSize(696, 432));
    for (const char* name : {"sweep_of.png", "sweep_of.svg", "sweep_of_trade_study.pdf"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(name)))) << name;
    const std::pair<const char*, int> tables[] = {{"review_performance.csv", 12}, {"review_stations.csv", 4},
                                                  {"review_acoustic_modes.csv", 5}, {"sweep_of.csv", 24},
                                                  {"sweep_pc.csv", 13},            {"sweep_alt.csv", 17}};
    for (const auto& [name, count] : tables) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QStringList rows = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        EXPECT_EQ(rows.size(), count) << name;
    }
    QFile sweep(dir.filePath(QStringLiteral("sweep_of.csv")));
    ASSERT_TRUE(sweep.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sweep.readLine().startsWith("O/F,Thrust vac (N),Thrust amb (N),Isp_vac (s)"));
}

} // namespace
} // namespace thlm
