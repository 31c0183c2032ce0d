// The liquid engine report beside a US customary page: the mass budget in pounds, the propellant
// densities in lb/ft³, the separation screen's diameter and pressure in inches and psi, the
// expansion basis in psi, with the SI texts the model writes kept in SI.
#include "export/reports/engine_report.h"
#include "project/mass_budget_result.h"
#include "tests/export/reports/report_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

constexpr double kPoundsPerKg = 1.0 / 0.45359237;
constexpr double kKgM3PerLbFt3 = 0.45359237 / (0.3048 * 0.3048 * 0.3048);

QString reportText(const EngineSolveResult& result, const MassBudgetResult& budget)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("units.pdf"));
    QString error;
    EXPECT_TRUE(exportPdfReport(path, ProjectData{}, result, budget, QString(), error, nullptr, nullptr))
        << error.toStdString();
    return test::spacedText(test::pdfText(path));
}

MassBudgetResult budgetOf(double wetKg)
{
    MassBudgetResult b;
    b.valid = true;
    b.oxidizer_mass_kg = 0.6 * wetKg;
    b.fuel_mass_kg = 0.2 * wetKg;
    b.propellant_mass_kg = 0.8 * wetKg;
    b.oxidizer_tank_mass_kg = b.fuel_tank_mass_kg = 0.05 * wetKg;
    b.structure_mass_kg = 0.1 * wetKg;
    b.engine_mass_kg = 0.1 * wetKg;
    b.dry_mass_excl_margin_kg = b.dry_mass_kg = 0.2 * wetKg;
    b.wet_mass_kg = wetKg;
    b.propellant_mass_fraction = 0.8;
    b.mass_ratio = 5.0;
    return b;
}

TEST(EngineReportUnits, MassDensityAndSeparationFollowTheUnitSystem)
{
    const EngineSolveResult& r = test::referenceLiquidResult();
    // The reference engine at sea level: the exit far below ambient meets the separation screen.
    ASSERT_TRUE(r.separation.separated);
    ASSERT_GT(r.separation.separationDiameterM, 0.0);
    ASSERT_GT(r.feedSystem.oxidizerDensityKgM3, 0.0);
    const MassBudgetResult budget = budgetOf(100.0);
    const double dSepMm = r.separation.separationDiameterM * 1000.0;
    {
        test::UnitSystemScope us(false);
        const QString text = reportText(r, budget);
        // 100 kg is 220.46 lb; 0.583 × 101.325 kPa is 8.568 psi.
        EXPECT_TRUE(text.contains(QStringLiteral("Total wet mass [Sum] 220.46 lb"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("220.5 lb 44.1 lb")));
        EXPECT_FALSE(text.contains(QStringLiteral("100.00 kg")));
        EXPECT_TRUE(text.contains(QString::number(r.feedSystem.oxidizerDensityKgM3 / kKgM3PerLbFt3, 'f', 1) +
                                  QStringLiteral(" lb/ft³")));
        EXPECT_FALSE(text.contains(QString::number(r.feedSystem.oxidizerDensityKgM3, 'f', 1) + QStringLiteral(" kg/m³")));
        const double dSepIn = dSepMm / 25.4;
        EXPECT_TRUE(text.contains(QStringLiteral("D_sep = %1 in").arg(dSepIn, 0, 'f', dSepIn < 10.0 ? 3 : 2)))
            << dSepIn;
        EXPECT_TRUE(text.contains(QStringLiteral("p_sep = 0.583 × p_amb = 8.568 psi")));
        EXPECT_FALSE(text.contains(QStringLiteral(" mm). Screen")));
        EXPECT_FALSE(text.contains(QStringLiteral("59.1 kPa")));
        // The expansion basis: 841160.4 Pa is 122.0 psi, 101325 Pa 14.70 psi.
        EXPECT_TRUE(text.contains(QStringLiteral("final Pc = 122.0 psi, user/design ambient Pa = 14.70 psi")));
    }
    {
        test::UnitSystemScope si(true);
        const QString text = reportText(r, budget);
        EXPECT_TRUE(text.contains(QStringLiteral("Total wet mass [Sum] 100.00 kg")));
        EXPECT_TRUE(text.contains(QString::number(r.feedSystem.oxidizerDensityKgM3, 'f', 1) + QStringLiteral(" kg/m³")));
        EXPECT_TRUE(text.contains(QStringLiteral("D_sep = %1 mm").arg(dSepMm, 0, 'f', 1)));
        EXPECT_TRUE(text.contains(QStringLiteral("p_sep = 0.583 × p_amb = 59.1 kPa")));
        EXPECT_TRUE(text.contains(QStringLiteral("final Pc = 841160.4 Pa, user/design ambient Pa = 101325.0 Pa")));
    }
    EXPECT_NEAR(100.0 * kPoundsPerKg, 220.46, 0.005);
}

}  // namespace
}  // namespace thlm
