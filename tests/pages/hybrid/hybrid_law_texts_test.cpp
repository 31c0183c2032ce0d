#include "pages/hybrid/hybrid_feed_rows.h"
#include "pages/hybrid/hybrid_law_curves.h"
#include "project/hybrid_materials.h"
#include "project/units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

TEST(HybridLawCurves, PointsFollowThePowerLawOnALogFluxAxis)
{
    RegressionLaw law;
    law.coefficient = 0.15;
    law.exponent = 0.5;
    law.basis = RegressionLawBasis::MmSGCm2S;
    const std::vector<QPointF> points = regressionCurvePoints(law, 10.0, 1000.0);
    ASSERT_EQ(points.size(), 61u);
    EXPECT_DOUBLE_EQ(points.front().x(), 10.0);
    EXPECT_DOUBLE_EQ(points.back().x(), 1000.0);
    // Two decades in 60 steps: each step multiplies the flux by 10^(1/30); the middle is 100.
    EXPECT_NEAR(points[30].x(), 100.0, 1e-9);
    for (size_t i = 1; i < points.size(); ++i)
        EXPECT_NEAR(points[i].x() / points[i - 1].x(), std::pow(10.0, 1.0 / 30.0), 1e-12);
    // r [mm/s] = a·(G [g/cm²·s])ⁿ with 1 g/cm²·s = 10 kg/m²·s: at 1000 kg/m²·s, 0.15·√100 = 1.5.
    EXPECT_NEAR(points.back().y(), 1.5, 1e-12);

    law.basis = RegressionLawBasis::MSKgM2S;
    law.coefficient = 2e-5;
    EXPECT_NEAR(regressionCurvePoints(law, 100.0, 400.0).back().y(), 1000.0 * 2e-5 * 20.0, 1e-12);
}

TEST(HybridLawCurves, UndrawableLawsGiveNoCurve)
{
    RegressionLaw law;
    law.coefficient = 0.1;
    law.exponent = 0.6;
    const struct {
        double a, from, to;
    } cases[] = {{0.0, 10, 100}, {-0.1, 10, 100}, {0.1, 0, 0}, {0.1, 0, 100}, {0.1, 100, 10}, {0.1, 50, 50},
                 {0.1, -5, 100}, {std::nan(""), 10, 100}, {0.1, 10, std::nan("")}};
    for (const auto& c : cases) {
        law.coefficient = c.a;
        EXPECT_TRUE(regressionCurvePoints(law, c.from, c.to).empty()) << c.a << " " << c.from << " " << c.to;
    }
}

TEST(HybridLawCurves, PublishedOxygenAndNitrousLawsWithHtpb)
{
    const std::vector<RegressionLaw> oxygen = builtInRegressionLaws(QStringLiteral("GOX"), QStringLiteral("HTPB"));
    ASSERT_EQ(oxygen.size(), 3u);
    EXPECT_EQ(hybridLawSpreadNote(oxygen),
              QStringLiteral("At 230 kg/m\u00b2\u00b7s, inside every law's tested range, the 3 laws give 1.23 to 1.59 "
                             "mm/s: the highest is 28 % above the lowest."));
    // Liquid oxygen burns the same fuel by the same laws.
    EXPECT_EQ(hybridLawSpreadNote(builtInRegressionLaws(QStringLiteral("lox"), QStringLiteral("htpb"))),
              hybridLawSpreadNote(oxygen));

    const std::vector<RegressionLaw> nitrous = builtInRegressionLaws(QStringLiteral("N2O"), QStringLiteral("HTPB"));
    ASSERT_FALSE(nitrous.empty());
    const RegressionLaw& law = nitrous.front();
    const std::vector<QPointF> points = regressionCurvePoints(law, law.minOxidizerFluxKgM2S, law.maxOxidizerFluxKgM2S);
    ASSERT_EQ(points.size(), 61u);
    EXPECT_NEAR(points.front().x(), 32.4, 0.05);
    EXPECT_NEAR(points.front().y(), 0.612, 0.0005);
    EXPECT_NEAR(points.back().x(), 120.2, 0.05);
    EXPECT_NEAR(points.back().y(), 0.990, 0.0005);
}

TEST(HybridLawCurves, SpreadNoteForFewOrDisjointLaws)
{
    EXPECT_EQ(hybridLawSpreadNote({}), QStringLiteral("No published law for this pair is in this build."));
    EXPECT_EQ(hybridLawSpreadNote(builtInRegressionLaws(QStringLiteral("N2O"), QStringLiteral("PMMA"))),
              QStringLiteral("No published law for this pair is in this build."));
    RegressionLaw a;
    a.coefficient = 0.1;
    a.exponent = 0.5;
    a.minOxidizerFluxKgM2S = 10.0;
    a.maxOxidizerFluxKgM2S = 100.0;
    EXPECT_TRUE(hybridLawSpreadNote({a}).startsWith(QStringLiteral("One published law for this pair")));
    RegressionLaw b = a;
    b.minOxidizerFluxKgM2S = 100.0;
    b.maxOxidizerFluxKgM2S = 300.0;
    EXPECT_TRUE(hybridLawSpreadNote({a, b}).isEmpty());
    // Overlap 50..200: G = 100 kg/m²·s; 0.1·√10 = 0.316 and twice that, 100 % apart.
    a.maxOxidizerFluxKgM2S = 200.0;
    b.minOxidizerFluxKgM2S = 50.0;
    b.coefficient = 0.2;
    EXPECT_EQ(hybridLawSpreadNote({a, b}),
              QStringLiteral("At 100 kg/m\u00b2\u00b7s, inside every law's tested range, the 2 laws give 0.32 to 0.63 "
                             "mm/s: the highest is 100 % above the lowest."));
}

TEST(HybridFeedRows, RowsFollowTheFeedModeAndOxidizer)
{
    const EngineeringUnitSystem old = engineeringUnitSystemStorage();
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    const struct {
        HybridFeedMode mode;
        const char* oxidizer;
        bool flow, tank, tankTemperature, supplyPressure, supplyTemperature, injector;
        const char* pressureLabel;
        const char* noteStart;
    } cases[] = {
        {HybridFeedMode::PrescribedFlow, "N2O", true, false, true, false, false, false, "Supply pressure",
         "The oxidizer flow is held constant for the burn time: no tank or injector is modelled. The nitrous"},
        {HybridFeedMode::PrescribedFlow, "GOX", true, false, false, false, false, false, "Supply pressure",
         "The oxidizer flow is held constant"},
        {HybridFeedMode::NitrousBlowdown, "n2o", false, true, true, false, false, true, "Supply pressure",
         "A self-pressurizing tank"},
        {HybridFeedMode::NitrousBlowdown, "GOX", false, true, true, false, false, true, "Supply pressure",
         "The tank model is for nitrous oxide. This project's oxidizer is GOX:"},
        {HybridFeedMode::PressurizedLiquid, "N2O", false, true, true, true, false, true, "Tank pressure",
         "Liquid nitrous oxide held above"},
        {HybridFeedMode::PressurizedLiquid, "LOX", false, true, true, true, false, true, "Tank pressure",
         "The pressurized tank is modelled for nitrous oxide. This project's oxidizer is LOX:"},
        {HybridFeedMode::RegulatedGas, "gox", false, false, false, true, true, true, "Supply pressure",
         "Gaseous oxygen held at one pressure"},
        {HybridFeedMode::RegulatedGas, "N2O", false, false, false, true, true, true, "Supply pressure",
         "The regulated supply is modelled for gaseous oxygen. This project's oxidizer is N2O:"},
        {HybridFeedMode(7), "N2O", true, false, true, false, false, false, "Supply pressure",
         "The oxidizer flow is held constant"},
    };
    for (const auto& c : cases) {
        const HybridFeedRows rows = hybridFeedRows(c.mode, QString::fromLatin1(c.oxidizer));
        SCOPED_TRACE(QStringLiteral("mode %1 %2").arg(int(c.mode)).arg(QString::fromLatin1(c.oxidizer)).toStdString());
        EXPECT_EQ(rows.oxidizerMassFlow, c.flow);
        EXPECT_EQ(rows.tank, c.tank);
        EXPECT_EQ(rows.tankTemperature, c.tankTemperature);
        EXPECT_EQ(rows.supplyPressure, c.supplyPressure);
        EXPECT_EQ(rows.supplyTemperature, c.supplyTemperature);
        EXPECT_EQ(rows.injector, c.injector);
        EXPECT_EQ(rows.supplyPressureBaseLabel, QString::fromLatin1(c.pressureLabel));
        EXPECT_TRUE(rows.note.startsWith(QString::fromLatin1(c.noteStart))) << rows.note.toStdString();
    }
    const HybridFeedRows flow = hybridFeedRows(HybridFeedMode::PrescribedFlow, QStringLiteral("N2O"));
    EXPECT_EQ(flow.tankTemperatureLabel, QStringLiteral("Nitrous oxide temperature (\u00b0C)"));
    EXPECT_EQ(flow.tankTemperaturePlaceholder, QStringLiteral("empty = 20 \u00b0C"));
    EXPECT_TRUE(hybridFeedRows(HybridFeedMode::NitrousBlowdown, QStringLiteral("N2O")).tankTemperaturePlaceholder.isEmpty());
    engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
    const HybridFeedRows us = hybridFeedRows(HybridFeedMode::PrescribedFlow, QStringLiteral("N2O"));
    // 20 °C is 68 °F.
    EXPECT_EQ(us.tankTemperaturePlaceholder, QStringLiteral("empty = 68 \u00b0F"));
    EXPECT_EQ(hybridFeedRows(HybridFeedMode::NitrousBlowdown, QStringLiteral("N2O")).tankTemperatureLabel,
              QStringLiteral("Tank temperature (\u00b0F)"));
    engineeringUnitSystemStorage() = old;
}

} // namespace
} // namespace thlm
