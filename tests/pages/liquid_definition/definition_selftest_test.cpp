// The --liquid-definition-selftest mode as a script runs it: its lines, its result, and the
// pictures and CSV files it leaves in the folder it is given.

#include "tests/app/app_process.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(LiquidDefinitionSelftest, PassesEveryCheckAndWritesItsPicturesAndFiles)
{
    QTemporaryDir out;
    const test::ToolRun run = test::runTool({QStringLiteral("--liquid-definition-selftest"), out.path()});
    const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty()) << run.err.toStdString();
    EXPECT_EQ(lines.front(), QStringLiteral("[liquid-definition-selftest]"));
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(lines.back().startsWith(QStringLiteral("RESULT: PASS ("))) << lines.back().toStdString();
    EXPECT_TRUE(lines.back().endsWith(QStringLiteral(" passed, 0 failed)")));
    for (const char* label :
         {"engine page: the reference case shows First-pass sizing and Target vacuum thrust; coupled controls hidden",
          "pressurization page: blowdown with ullage 0.2 and n 1.2 shows 6.90:1 and the blowdown warning",
          "round trip: every liquid input survives the pages in SI and US units"})
        EXPECT_TRUE(lines.contains(QStringLiteral("  [PASS] ") + QString::fromUtf8(label))) << label;

    const QDir dir(out.path());
    const QStringList pictures = dir.entryList({QStringLiteral("definition_*.png")}, QDir::Files, QDir::Name);
    EXPECT_EQ(pictures.size(), 11);
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("definition_01_engine.png"))).size(), QSize(1280, 800));

    QFile breakdown(dir.filePath(QStringLiteral("mass_breakdown.csv")));
    ASSERT_TRUE(breakdown.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(breakdown.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 13);
    EXPECT_EQ(rows[0], QStringLiteral("Component,Mass (kg),% of Wet"));
    EXPECT_TRUE(rows[12].startsWith(QStringLiteral("Wet mass,"))) << rows[12].toStdString();
    EXPECT_TRUE(rows[12].endsWith(QStringLiteral(",100.0%")));
    // What the table shows adds up: the nine components make the wet mass, the margin is a tenth
    // of the dry mass before it, and wet minus dry is the propellant (each cell rounded to 0.005 kg).
    const auto kg = [&rows](int row) { return rows[row].section(QLatin1Char(','), -2, -2).remove(QStringLiteral(" kg")).toDouble(); };
    double components = 0.0;
    for (int row = 1; row <= 9; ++row)
        components += kg(row);
    EXPECT_NEAR(components, kg(12), 9 * 0.005);
    EXPECT_NEAR(kg(9), 0.1 * kg(10), 0.005 + 0.1 * 0.005);
    EXPECT_NEAR(kg(12) - kg(11), kg(1) + kg(2), 0.02);
    QFile cards(dir.filePath(QStringLiteral("pressurization_cards.csv")));
    ASSERT_TRUE(cards.open(QIODevice::ReadOnly));
    const QStringList cardRows = QString::fromUtf8(cards.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(cardRows.size(), 21);
    EXPECT_EQ(cardRows[0], QStringLiteral("Stack page,Card title,Value"));
    QFile summary(dir.filePath(QStringLiteral("mass_summary.csv")));
    ASSERT_TRUE(summary.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(summary.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 7);
}

} // namespace
} // namespace thlm
