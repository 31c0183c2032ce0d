#include "hybrid_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace thlm::test {
namespace {

using HybridPagesRead = HybridWindow;

// A motor in each feed mode with every feed field set to values that do not round to the texts
// shown, so a read of the shown texts is seen.
ProjectData fedExample(HybridFeedMode mode)
{
    ProjectData p = HybridWindow::example();
    HybridFeedInputs& f = p.hybrid.feed;
    f.mode = mode;
    f.tankVolumeM3 = 0.0012345678901;
    f.tankLiquidFraction = 0.8123456789;
    f.tankTemperatureK = 291.123456789;
    f.injectorDischargeCoefficient = 0.6512345678;
    f.injectorOrificeDiameterM = 0.00151234567;
    f.injectorOrificeCount = 7;
    f.supplyPressurePa = 4.123456789e6;
    f.supplyTemperatureK = 285.987654321;
    p.hybrid.hardwareMassKg = 1.23456789;
    p.hybrid.prePostChamberVolumeM3 = 0.000123456789;
    p.hybrid.throatDiameterM = 0.00891234567;
    p.ambientPressurePa = 101325.123456;
    return p;
}

// The fields read what they show: short texts within 5e-6, six-digit ones within their digits.
TEST_F(HybridPagesRead, EveryFeedModeComesBackAsShownInBothUnitSystems)
{
    for (EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary})
        for (HybridFeedMode mode : {HybridFeedMode::PrescribedFlow, HybridFeedMode::NitrousBlowdown,
                                    HybridFeedMode::PressurizedLiquid, HybridFeedMode::RegulatedGas}) {
            SCOPED_TRACE(int(mode));
            useUnits(system);
            const ProjectData p = fedExample(mode);
            show(p);
            const ProjectData back = readBack();
            EXPECT_TRUE(window->unparsableFieldMessages.isEmpty()) << window->unparsableFieldMessages.join(' ').toStdString();
            EXPECT_EQ(changes(back.hybrid, p.hybrid, 5e-6), QStringList());
            EXPECT_NEAR(back.ambientPressurePa, p.ambientPressurePa, 5e-6 * p.ambientPressurePa);
            // A unit switch with nothing typed re-rounds within the other unit's digits only.
            useUnits(system == EngineeringUnitSystem::Si ? EngineeringUnitSystem::UsCustomary : EngineeringUnitSystem::Si);
            EXPECT_EQ(changes(readBack().hybrid, p.hybrid, 1e-5), QStringList());
        }
}

TEST_F(HybridPagesRead, HiddenRowsSurviveModeSwitches)
{
    const ProjectData p = fedExample(HybridFeedMode::NitrousBlowdown);
    show(p);
    // Regulated oxygen hides the tank rows; the flow row is hidden in every tank mode.
    for (const char* key : {"regulated_gas", "prescribed_flow", "pressurized_liquid", "nitrous_blowdown"}) {
        for (QPushButton* button : pages().hybridFeedButtons)
            if (button->property("feedModeKey").toString() == QLatin1String(key))
                button->click();
    }
    const ProjectData back = readBack();
    EXPECT_EQ(back.hybrid.feed.mode, HybridFeedMode::NitrousBlowdown);
    EXPECT_EQ(changes(back.hybrid, p.hybrid, 5e-6), QStringList());
    EXPECT_EQ(back.hybrid.oxidizerMassFlowKgS, p.hybrid.oxidizerMassFlowKgS);
}

TEST_F(HybridPagesRead, FeedButtonsShowTheirRows)
{
    HybridPages& hp = pages();
    QFormLayout* form = hp.hybridFeedForm;
    const auto shown = [&](QLineEdit* edit) {
        QLayoutItem* item = form->itemAt(0, QFormLayout::FieldRole);
        (void)item;
        return form->isRowVisible(edit);
    };
    EXPECT_TRUE(shown(hp.hybridOxidizerMassFlowEdit));
    EXPECT_TRUE(shown(hp.hybridTankTemperatureEdit));  // N2O: it sets the thermochemistry
    EXPECT_EQ(hp.hybridTankTemperatureLabel->text(), QStringLiteral("Nitrous oxide temperature (\u00b0C)"));
    EXPECT_FALSE(shown(hp.hybridTankVolumeEdit));
    window->projectModified = false;
    hp.hybridFeedButtons[0]->click();  // the mode already chosen: nothing changes
    EXPECT_FALSE(window->projectModified);
    hp.hybridFeedButtons[1]->click();
    EXPECT_TRUE(window->projectModified);
    EXPECT_FALSE(shown(hp.hybridOxidizerMassFlowEdit));
    for (QLineEdit* edit : {hp.hybridTankVolumeEdit, hp.hybridTankFillEdit, hp.hybridTankTemperatureEdit,
                            hp.hybridInjectorCdEdit, hp.hybridOrificeDiameterEdit, hp.hybridOrificeCountEdit})
        EXPECT_TRUE(shown(edit));
    EXPECT_FALSE(shown(hp.hybridSupplyPressureEdit));
    hp.hybridFeedButtons[2]->click();
    EXPECT_TRUE(shown(hp.hybridSupplyPressureEdit));
    EXPECT_EQ(hp.hybridSupplyPressureLabel->text(), QStringLiteral("Tank pressure (MPa)"));
    EXPECT_FALSE(shown(hp.hybridSupplyTemperatureEdit));
    // The example motor has ignition and tail-off: the chamber volume row follows the box.
    EXPECT_TRUE(shown(hp.hybridChamberVolumeEdit));
    hp.hybridIgnitionCheck->setChecked(false);
    EXPECT_FALSE(shown(hp.hybridChamberVolumeEdit));
}

// The Motor and Grain pages write short quantities as cell text (the fewest digits, from four, that
// read back within 5e-6) and the tank and temperatures with six digits.
TEST_F(HybridPagesRead, FieldsShowTheShortAndSixDigitFormsInBothUnitSystems)
{
    ProjectData p = fedExample(HybridFeedMode::PressurizedLiquid);
    HybridFeedInputs& f = p.hybrid.feed;
    p.hybrid.oxidizerMassFlowKgS = 0.3;
    f.tankVolumeM3 = 0.001;
    f.tankLiquidFraction = 0.8;
    f.tankTemperatureK = 293.15;
    f.supplyPressurePa = 4e6;
    p.hybrid.throatDiameterM = 0.0089;
    p.hybrid.grainLengthM = 0.3;
    const struct {
        QLineEdit* HybridPages::*field;
        const char* si;
        const char* us;
    } cases[] = {
        {&HybridPages::hybridOxidizerMassFlowEdit, "0.3", "0.66139"},
        {&HybridPages::hybridSupplyPressureEdit, "4", "580.15"},
        {&HybridPages::hybridThroatDiameterEdit, "8.9", "0.350394"},
        {&HybridPages::hybridGrainLengthEdit, "300", "11.811"},
        {&HybridPages::hybridTankVolumeEdit, "1", "61.0237"},
        {&HybridPages::hybridTankFillEdit, "80", "80"},
        {&HybridPages::hybridTankTemperatureEdit, "20", "68"},
    };
    for (EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        useUnits(system);
        show(p);
        for (const auto& c : cases)
            EXPECT_EQ((pages().*c.field)->text(), QString::fromLatin1(system == EngineeringUnitSystem::Si ? c.si : c.us))
                << c.si << " " << int(system);
    }
}

TEST_F(HybridPagesRead, TypedTemperaturesVolumesAndCounts)
{
    show(fedExample(HybridFeedMode::NitrousBlowdown));
    HybridPages& hp = pages();
    type(hp.hybridTankTemperatureEdit, QStringLiteral("20"));
    type(hp.hybridTankVolumeEdit, QStringLiteral("1"));
    EXPECT_NEAR(readBack().hybrid.feed.tankTemperatureK, 293.15, 1e-9);
    EXPECT_NEAR(window->project.hybrid.feed.tankVolumeM3, 0.001, 1e-15);
    useUnits(EngineeringUnitSystem::UsCustomary);
    // One litre shows as 61.0237 in³.
    EXPECT_EQ(hp.hybridTankVolumeEdit->text(), QStringLiteral("61.0237"));
    type(hp.hybridTankTemperatureEdit, QStringLiteral("20"));
    EXPECT_NEAR(readBack().hybrid.feed.tankTemperatureK, 266.483333, 1e-6);
    useUnits(EngineeringUnitSystem::Si);
    const struct {
        const char* text;
        int count;
    } counts[] = {{"2.5", 0}, {"-1", 0}, {"2000000", 0}, {"12", 12}, {"1000000", 1000000}, {"", 0}, {"abc", 0}};
    for (const auto& c : counts) {
        type(hp.hybridOrificeCountEdit, QString::fromLatin1(c.text));
        EXPECT_EQ(readBack().hybrid.feed.injectorOrificeCount, c.count) << c.text;
    }
}

TEST_F(HybridPagesRead, EmptyAndUnreadableFields)
{
    HybridPages& hp = pages();
    const ProjectData before = window->project;
    type(hp.hybridBurnTimeEdit, QString());
    type(hp.hybridExpansionRatioEdit, QString());
    type(hp.hybridCStarEfficiencyEdit, QString());
    // The number-only validator refuses letters as they are typed; text that arrives otherwise
    // (pasted past it, or written by code) is still read with a message.
    type(hp.hybridThroatDiameterEdit, QStringLiteral("abc"));
    EXPECT_EQ(hp.hybridThroatDiameterEdit->text(), QString());
    hp.hybridThroatDiameterEdit->setText(QStringLiteral("abc"));
    const ProjectData back = readBack();
    EXPECT_EQ(back.hybrid.burnTimeS, 0.0);
    EXPECT_EQ(back.hybrid.expansionRatio, 0.0);
    EXPECT_EQ(back.hybrid.cStarEfficiency, before.hybrid.cStarEfficiency);
    EXPECT_EQ(back.hybrid.throatDiameterM, before.hybrid.throatDiameterM);
    EXPECT_TRUE(window->unparsableFieldMessages.contains(
        QStringLiteral("\u2022 c* efficiency: cannot parse \"(empty)\" as a number")));
    EXPECT_TRUE(window->unparsableFieldMessages.contains(
        QStringLiteral("\u2022 Throat diameter: cannot parse \"abc\" as a number")));
}

TEST_F(HybridPagesRead, OtherEngineTypesLeaveTheHybridInputsAlone)
{
    HybridPages& hp = pages();
    type(hp.hybridThroatDiameterEdit, QStringLiteral("50"));
    window->project.engineType = EngineType::Solid;
    window->readHybridFromUi();
    EXPECT_EQ(window->project.hybrid.throatDiameterM, example().hybrid.throatDiameterM);
}

TEST_F(HybridPagesRead, GrainSummaryFollowsTheEdits)
{
    HybridPages& hp = pages();
    type(hp.hybridGrainDiameterEdit, QStringLiteral("80"));
    type(hp.hybridPortDiameterEdit, QStringLiteral("30"));
    type(hp.hybridGrainLengthEdit, QStringLiteral("300"));
    type(hp.hybridOxidizerMassFlowEdit, QStringLiteral("1"));
    type(hp.hybridThroatDiameterEdit, QStringLiteral("20"));
    // ρL·π/4·(D²−d²) with HTPB's 930 kg/m³, ṁ/(π/4·d²) and d²/d_t².
    EXPECT_EQ(hp.hybridGrainSummaryLabel->text(),
              QStringLiteral("Wall thickness 25.00 mm, fuel mass 1.205 kg, oxidizer mass flux at ignition 1415 "
                             "kg/(m\u00b2\u00b7s), port area over throat area 2.25."));
    // A tank mode leaves the flux out although the hidden flow edit holds a value.
    hp.hybridFeedButtons[1]->click();
    EXPECT_EQ(hp.hybridGrainSummaryLabel->text(),
              QStringLiteral("Wall thickness 25.00 mm, fuel mass 1.205 kg, port area over throat area 2.25."));
}

} // namespace
} // namespace thlm::test
