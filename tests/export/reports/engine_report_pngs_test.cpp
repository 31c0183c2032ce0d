/*
 * Checks which chart files the PNG export writes for a given result, under which names and in
 * which order, and how it reports refusal and failure. The export returns false with a message in
 * error, and lists the files it saved in written. Charts whose data is absent are skipped without
 * an error.
 */
#include "export/reports/engine_report_pngs.h"
#include "project/mass_budget_result.h"
#include "tests/export/reports/report_test_support.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(EngineReportPngs, WritesTheChartsTheResultSupports)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EngineSolveResult r = test::referenceLiquidResult();
    MassBudgetResult budget;
    budget.valid = true;  // valid but incomplete: the chart is still written
    budget.engine_mass_kg = 40.0;
    QList<QString> written;
    QString error;
    // The base name is blank, so the files fall back to the engine_report prefix.
    ASSERT_TRUE(exportReportPngAssets(dir.path(), QStringLiteral("  "), ProjectData{}, r, budget, written, error))
        << error.toStdString();
    const QStringList suffixes = {"_mass_budget.png",      "_thermal_heat_flux.png", "_coolant_temperature.png",
                                  "_coolant_pressure_drop.png", "_wall_temperature.png", "_injector_flow_split.png",
                                  "_injector_velocity.png"};
    // One mass chart, four thermal charts and two injector charts; the loop below relies on this
    // order.
    ASSERT_EQ(written.size(), suffixes.size());
    for (int i = 0; i < suffixes.size(); ++i) {
        EXPECT_EQ(written[i], dir.filePath(QStringLiteral("engine_report") + suffixes[i]));
        EXPECT_EQ(QImage(written[i]).size(), QSize(1400, 760));
    }

    // Without regenerative cooling the four thermal charts go, and the empty budget removes the
    // mass chart, which leaves the two injector files.
    r.thermal.regenEnabled = false;
    written.clear();
    ASSERT_TRUE(exportReportPngAssets(dir.path(), QStringLiteral("lean"), ProjectData{}, r, MassBudgetResult{}, written, error));
    EXPECT_EQ(written, (QList<QString>{dir.filePath(QStringLiteral("lean_injector_flow_split.png")),
                                       dir.filePath(QStringLiteral("lean_injector_velocity.png"))}));
}

TEST(EngineReportPngs, RefusalsAndFailedSaves)
{
    // Starts with an old entry to show that even a refused export empties the list.
    QList<QString> written{QStringLiteral("stale")};
    QString error;
    EXPECT_FALSE(exportReportPngAssets(QStringLiteral(" \t"), QStringLiteral("x"), ProjectData{}, test::referenceLiquidResult(),
                                       MassBudgetResult{}, written, error));
    EXPECT_EQ(error, QStringLiteral("PNG export directory was empty."));
    EXPECT_TRUE(written.isEmpty());

    QTemporaryDir dir;
    MassBudgetResult budget;
    budget.valid = true;
    budget.fuel_mass_kg = 3.0;
    // The folder is not created, so saving fails at the first chart, the mass budget, and nothing
    // is listed as written.
    EXPECT_FALSE(exportReportPngAssets(dir.filePath(QStringLiteral("missing")), QStringLiteral("x"), ProjectData{},
                                       test::referenceLiquidResult(), budget, written, error));
    EXPECT_EQ(error, QStringLiteral("Failed to save mass budget PNG."));
    EXPECT_TRUE(written.isEmpty());
}

}  // namespace
}  // namespace thlm
