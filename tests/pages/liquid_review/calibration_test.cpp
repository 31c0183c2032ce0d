// The Calibration page: what counts as measured, the unit conversions of its inputs, and the
// cards of an empty and of a full reduction.

#include "tests/pages/liquid_review/review_window.h"

#include "pages/liquid_review/calibration_page.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace thlm::test {
namespace {

using Calibration = ReviewWindow;

// Fills the Calibration page's fields as a user would and checks either the measured data read
// from them or the cards built by the Analyze button. The read converts from the units on display
// to SI and marks blank or unusable fields as not present; the reduction then decides which
// results those inputs support. The helper gathers the texts of the labels in the results panel,
// so the tests do not depend on how the cards are laid out. The last test closes the loop by
// feeding a solved engine's own figures back in as measurements.
QStringList labelTexts(QWidget* panel)
{
    QStringList texts;
    // The search goes through all levels below the panel, so labels nested inside cards are found
    // too.
    for (QLabel* label : panel->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

TEST_F(Calibration, BlankFieldsAreNotMeasuredAndNothingIsAvailable)
{
    pages().analyzeButton->click();
    const QStringList texts = labelTexts(pages().calibrationResultsPanel);
    // count compares whole strings, so "unavailable" is never taken for "available"; filter, used
    // below, matches any part of a text. Together they show that each of the seven missing
    // reductions also says what it needs.
    EXPECT_EQ(texts.count(QStringLiteral("unavailable")), 7);
    EXPECT_TRUE(texts.contains(QStringLiteral("No calibration outputs available yet \u2014 supply more measured data.")));
    EXPECT_EQ(texts.filter(QStringLiteral(" \u2014 needs: ")).size(), 7);
    EXPECT_TRUE(texts.contains(QStringLiteral("No calibration outputs available \u2014 supply more hot-fire measurements.")));
    EXPECT_EQ(status(), QStringLiteral("Test calibration: reduced measured data."));
    EXPECT_EQ(pages().calibrationOxidizerCombo->currentText(), QStringLiteral("LOX"));
    EXPECT_EQ(pages().calibrationFuelCombo->currentText(), QStringLiteral("LH2"));
}

// A chamber below the ambient pressure drives no flow: the page shows the refusal and no card of
// reductions, available or not.
TEST_F(Calibration, AChamberBelowTheAmbientIsRefusedWithItsReason)
{
    LiquidReviewPages& p = pages();
    // Typed in MPa: 0.05 is the 50 kPa named in the message, below the ambient 101.325 kPa.
    p.measuredChamberPressureEdit->setText(QStringLiteral("0.05"));
    p.measuredAmbientPressureEdit->setText(QStringLiteral("0.101325"));
    p.measuredThrustEdit->setText(QStringLiteral("15000"));
    p.analyzeButton->click();
    const QStringList texts = labelTexts(p.calibrationResultsPanel);
    EXPECT_TRUE(texts.contains(QStringLiteral("The measured chamber pressure 50 kPa is not above the measured ambient "
                                              "pressure 101.325 kPa: a nozzle flows only from the higher pressure, so "
                                              "this test point cannot be reduced. Check that the chamber pressure is the"
                                          " absolute, not the gauge, pressure.")))
        << texts.join(QLatin1Char('\n')).toStdString();
    // The refusal takes the place of the cards, so both counts are zero, unlike the seven
    // unavailable cards of a blank form.
    EXPECT_EQ(texts.count(QStringLiteral("unavailable")), 0);
    EXPECT_EQ(texts.count(QStringLiteral("available")), 0);
    EXPECT_EQ(status(), QStringLiteral("Test calibration: the measured data could not be reduced; the card says why."));
}

TEST_F(Calibration, InputsAreReadInTheUnitsShown)
{
    LiquidReviewPages& p = pages();
    useUnits(EngineeringUnitSystem::UsCustomary);
    EXPECT_EQ(p.calibrationUnitLabels[0].label->text(), QStringLiteral("Chamber pressure Pc (psi)"));
    // Each entry is in US units: 300 psi is 2068427.19 Pa, 1000 lbf is 4448.22 N, 2 lb/s is
    // 0.907185 kg/s and 0.5 in is 0.0127 m. The spaces around 1000 must not matter.
    p.measuredChamberPressureEdit->setText(QStringLiteral("300"));
    p.measuredThrustEdit->setText(QStringLiteral(" 1000 "));
    p.measuredOxidizerFlowEdit->setText(QStringLiteral("2"));
    p.measuredThroatDiameterEdit->setText(QStringLiteral("0.5"));
    // 1e400 is beyond the range of a double, so the conversion fails and the flow counts as not
    // measured, just as words do in the next field.
    p.measuredFuelFlowEdit->setText(QStringLiteral("1e400"));
    p.measuredAmbientPressureEdit->setText(QStringLiteral("sea level"));
    // A hole count has to be a positive whole number; 12.5 and -3 both read as 0.
    p.measuredOxidizerOrificeCountEdit->setText(QStringLiteral("12.5"));
    p.measuredFuelOrificeCountEdit->setText(QStringLiteral("-3"));
    p.measuredOxidizerNominalCdEdit->setText(QStringLiteral("0"));
    MeasuredTestData d = measuredTestDataFromPage(p);
    EXPECT_NEAR(d.chamberPressurePa.value, 2068427.19, 0.01);
    EXPECT_NEAR(d.thrustN.value, 4448.22, 0.01);
    EXPECT_NEAR(d.oxidizerMassFlowKgS.value, 0.907185, 1e-6);
    EXPECT_NEAR(d.throatDiameterM.value, 0.0127, 1e-12);
    EXPECT_FALSE(d.fuelMassFlowKgS.present);
    EXPECT_FALSE(d.ambientPressurePa.present);
    EXPECT_EQ(d.oxidizerOrificeCount, 0);
    EXPECT_EQ(d.fuelOrificeCount, 0);
    EXPECT_EQ(d.oxidizerNominalCd, 0.0);
    p.measuredOxidizerOrificeCountEdit->setText(QStringLiteral("12"));
    EXPECT_EQ(measuredTestDataFromPage(p).oxidizerOrificeCount, 12);

    useUnits(EngineeringUnitSystem::Si);
    EXPECT_EQ(p.calibrationUnitLabels[0].label->text(), QStringLiteral("Chamber pressure Pc (MPa)"));
    // The same field now means millimetres, so 25 is 0.025 m. Seconds and the expansion ratio pass
    // through unchanged.
    p.measuredThroatDiameterEdit->setText(QStringLiteral("25"));
    p.measuredBurnDurationEdit->setText(QStringLiteral("3"));
    p.measuredExpansionRatioEdit->setText(QStringLiteral("8"));
    d = measuredTestDataFromPage(p);
    EXPECT_DOUBLE_EQ(d.throatDiameterM.value, 0.025);
    EXPECT_DOUBLE_EQ(d.burnDurationS.value, 3.0);
    EXPECT_DOUBLE_EQ(d.expansionRatio.value, 8.0);
    // Nothing was typed for the total flow or the throat area, and neither is filled in from
    // related fields such as the throat diameter.
    EXPECT_FALSE(d.totalMassFlowKgS.present);
    EXPECT_FALSE(d.throatAreaM2.present);
}

TEST_F(Calibration, TheSolvedEnginesOwnPerformanceReducesToItsEfficiencies)
{
    solve();
    const EngineSolveResult r = window->lastResult;
    LiquidReviewPages& p = pages();
    // The page starts on LOX and LH2, so the solved pair has to be chosen; the ideal values would
    // otherwise belong to other propellants.
    p.calibrationOxidizerCombo->setCurrentText(QStringLiteral("NTO"));
    p.calibrationFuelCombo->setCurrentText(QStringLiteral("Aerozine50"));
    // Twelve digits keep the text's rounding far below the 1e-6 tolerances used later. The default
    // six could cost up to 5e-6 of the value.
    p.measuredChamberPressureEdit->setText(QString::number(window->project.chamberPressurePa / 1.0e6, 'g', 12));
    p.measuredThrustEdit->setText(QString::number(r.performance.thrustN, 'g', 12));
    p.measuredOxidizerFlowEdit->setText(QString::number(r.performance.oxidizerMassFlowKgS, 'g', 12));
    p.measuredFuelFlowEdit->setText(QString::number(r.performance.fuelMassFlowKgS, 'g', 12));
    p.measuredThroatDiameterEdit->setText(QString::number(r.geometry.throatDiameterM * 1000.0, 'g', 12));
    p.measuredExpansionRatioEdit->setText(QString::number(r.geometry.expansionRatio, 'g', 12));
    p.measuredBurnDurationEdit->setText(QStringLiteral("30"));
    // The reduction is called directly to check its numbers; the button further down sends the
    // same fields through the page to check their display.
    const CalibrationResult c = reduceTestData(measuredTestDataFromPage(p), nullptr);
    // The checks that follow are meaningless without these three results, so the test stops here
    // if one is missing.
    ASSERT_TRUE(c.cstar.available && c.cf.available && c.isp.available);
    // Isp = c*·Cf / g0, so on one (vacuum) basis the three efficiencies multiply exactly, and the
    // measured Isp is F / (ṁ·g0): the solved engine's vacuum Isp.
    EXPECT_EQ(c.cfBasis, QStringLiteral("vacuum"));
    EXPECT_NEAR(c.etaCstar * c.etaCf, c.etaIsp, 1e-3 * c.etaIsp);
    EXPECT_NEAR(c.etaCstarTimesCf, c.etaIsp, 1e-3 * c.etaIsp);
    EXPECT_NEAR(c.ispMeasuredS, r.performance.ispVacS, 1e-6 * r.performance.ispVacS);
    // The design applied 96 % combustion and 98 % nozzle efficiency; the reduction's own reference
    // lands within a few percent of them.
    EXPECT_NEAR(c.etaCstar, 0.96, 0.04);
    EXPECT_NEAR(c.etaCf, 0.98, 0.04);
    EXPECT_NEAR(c.totalImpulseNs, 30.0 * r.performance.thrustN, 1e-6 * c.totalImpulseNs);
    p.analyzeButton->click();
    const QStringList texts = labelTexts(p.calibrationResultsPanel);
    // The orifice and ambient fields were left blank, and five of the seven reductions can do
    // without them.
    EXPECT_EQ(texts.count(QStringLiteral("available")), 5);
    EXPECT_TRUE(texts.contains(QString::number(c.etaCstarTimesCf, 'f', 4)));
    EXPECT_TRUE(texts.contains(QString::number(c.totalImpulseNs, 'f', 1)));
}

} // namespace
} // namespace thlm::test
