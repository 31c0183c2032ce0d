// The liquid engine report in either unit system: the mass budget in kilograms, the propellant
// densities in kg/m³, and the separation screen and expansion basis as the model wrote them, the
// same in SI and US customary; the pressures the report formats itself follow the unit system.
#include "export/reports/engine_report.h"
#include "project/mass_budget_result.h"
#include "project/units.h"
#include "tests/export/reports/report_test_support.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace thlm {
namespace {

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

TEST(EngineReportUnits, ModelTextsAndKilogramsInEitherUnitSystem)
{
    const EngineSolveResult& r = test::referenceLiquidResult();
    // The reference engine at sea level: the exit far below ambient meets the separation screen.
    ASSERT_TRUE(r.separation.separated);
    ASSERT_GT(r.separation.separationDiameterM, 0.0);
    ASSERT_GT(r.feedSystem.oxidizerDensityKgM3, 0.0);
    ASSERT_GT(r.feedSystem.fuelDensityKgM3, 0.0);
    const QString kgM3 = QStringLiteral(" kg/m³");
    // Pc 122 psia is 841160.4 Pa; 0.583 × 101.325 kPa is 59.07 kPa.
    const QStringList sameInBoth = {
        QStringLiteral("Total wet mass [Sum] 100.00 kg"),
        QStringLiteral("Oxidizer propellant [Solver: mass flow × burn time] 60.00 kg"),
        QStringLiteral("100.0 kg 20.0 kg"),
        QString::number(r.feedSystem.oxidizerDensityKgM3, 'f', 1) + kgM3,
        QString::number(r.feedSystem.fuelDensityKgM3, 'f', 1) + kgM3,
        QStringLiteral("D_sep = %1 mm").arg(r.separation.separationDiameterM * 1000.0, 0, 'f', 1),
        QStringLiteral("p_sep = 0.583 × p_amb = 59.1 kPa"),
        QStringLiteral("Expansion basis: Evaluated after solve using final Pc = 841160.4 Pa, user/design ambient Pa = "
                       "101325.0 Pa"),
    };
    for (const bool si : {true, false}) {
        SCOPED_TRACE(si ? "SI" : "US customary");
        test::UnitSystemScope units(si);
        const QString text = reportText(r, budgetOf(100.0));
        for (const QString& phrase : sameInBoth)
            EXPECT_TRUE(text.contains(phrase)) << phrase.toStdString();
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\d lb(?![a-z/])"))));
        EXPECT_FALSE(text.contains(QStringLiteral("lb/ft")));
        // The separation assessment reads as the model wrote it in the banner and in section 10.
        const QString assessment = test::spacedText(r.separation.assessment);
        EXPECT_TRUE(text.contains(QStringLiteral("Separation assessment: ") + assessment));
        EXPECT_TRUE(text.contains(QStringLiteral("Separation analysis: ") + assessment));
        // A nozzle is ideally expanded at an ambient pressure equal to its exit pressure.
        const QString exit = formatPressure(r.performance.exitPressurePa);
        EXPECT_TRUE(text.contains(QStringLiteral("Exit pressure Pe [Isentropic] ") + exit)) << exit.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Optimum ambient pressure (Pe = Pa for matched) [Isentropic] ") + exit))
            << text.mid(text.indexOf(QStringLiteral("Optimum ambient")), 80).toStdString();
    }
}

}  // namespace
}  // namespace thlm
