// The Engine page on a window: solve method, feed boundary, sizing basis with its enabling,
// emphasis and navigation, and the chamber pressure row's label in both unit systems.

#include "tests/pages/liquid_definition/definition_window.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>

namespace thlm {
namespace {

using test::DefinitionWindow;

bool emphasised(QLineEdit* edit) { return edit->styleSheet().contains(QLatin1String("font-weight: 600")); }

class EnginePage : public DefinitionWindow {};

TEST_F(EnginePage, ReferenceCaseIsFirstPassOnTargetThrust)
{
    LiquidDefinitionPages& p = pages();
    EXPECT_TRUE(p.solveModeButtons[0]->isChecked());
    EXPECT_TRUE(p.sizingModeButtons[0]->isChecked());
    EXPECT_TRUE(p.coupledControlsPanel->isHidden());
    EXPECT_TRUE(p.feedBoundaryCard->isHidden());
    EXPECT_TRUE(p.targetThrustEdit->isEnabled());
    EXPECT_TRUE(emphasised(p.targetThrustEdit));
    for (QLineEdit* edit :
         {p.knownMassFlowEdit, p.knownThroatDiameterEdit, p.feedTankPressureEdit, p.oxidizerHoleCountEdit,
          p.fuelHoleCountEdit, p.oxidizerHoleDiameterEdit, p.fuelHoleDiameterEdit, p.oxidizerJetAngleEdit,
          p.fuelJetAngleEdit, p.impingementDistanceEdit, p.injectorLdEdit}) {
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_FALSE(emphasised(edit));
    }
    EXPECT_EQ(window->homeCaseSizingLabel->text(),
              QStringLiteral("Sizing mode: Target vacuum thrust  \u2022  First-pass sizing"));
    EXPECT_EQ(p.solveModeNoteLabel->styleSheet(),
              QStringLiteral("color: #6e6e73; font-size: 12px; background: transparent;"));
}

TEST_F(EnginePage, CoupledShowsItsControlsAndTheRowKeepsItsUnitThroughAUnitChange)
{
    LiquidDefinitionPages& p = pages();
    p.solveModeButtons[1]->click();
    EXPECT_EQ(window->project.solveMode, SolveMode::CoupledSteadyState);
    EXPECT_FALSE(p.coupledControlsPanel->isHidden());
    EXPECT_FALSE(p.feedBoundaryCard->isHidden());
    EXPECT_EQ(p.chamberPressureLabel->text(), QStringLiteral("Initial chamber pressure guess (MPa)"));
    EXPECT_TRUE(p.solveModeNoteLabel->styleSheet().contains(QLatin1String("border-radius:8px")));
    EXPECT_TRUE(window->homeCaseSizingLabel->text().endsWith(
        QLatin1String("Coupled injector/nozzle/chamber steady-state solve")));
    window->readProjectFromUi();
    useUnits(EngineeringUnitSystem::UsCustomary);
    EXPECT_EQ(p.chamberPressureLabel->text(), QStringLiteral("Initial chamber pressure guess (psi)"));
    p.solveModeButtons[0]->click();
    EXPECT_EQ(p.chamberPressureLabel->text(), QStringLiteral("Target chamber pressure (psi)"));
    EXPECT_TRUE(p.coupledControlsPanel->isHidden());
}

TEST_F(EnginePage, TargetDrivenShowsNoMethodButtonAndTheFirstPassNote)
{
    ProjectData project;
    project.solveMode = SolveMode::TargetDriven;
    show(project);
    LiquidDefinitionPages& p = pages();
    EXPECT_FALSE(p.solveModeButtons[0]->isChecked());
    EXPECT_FALSE(p.solveModeButtons[1]->isChecked());
    EXPECT_TRUE(p.coupledControlsPanel->isHidden());
    EXPECT_EQ(p.chamberPressureLabel->text(), QStringLiteral("Target chamber pressure (MPa)"));
    EXPECT_TRUE(p.solveModeNoteLabel->text().startsWith(QLatin1String("First-pass sizing:")));
    EXPECT_TRUE(window->homeCaseSizingLabel->text().endsWith(QLatin1String("Target-driven design iteration")));
    window->readProjectFromUi();
    EXPECT_EQ(window->project.solveMode, SolveMode::TargetDriven);
}

TEST_F(EnginePage, InjectorGeometryAndFeedPressureBringTheHardwarePageForward)
{
    LiquidDefinitionPages& p = pages();
    window->mainTabs->setCurrentIndex(0);
    p.sizingModeButtons[2]->click();
    EXPECT_EQ(window->mainTabs->currentIndex(), 1);
    EXPECT_EQ(window->defineTabs->currentIndex(), 3);
    EXPECT_EQ(p.hardwareTabs->currentIndex(), 1);
    for (QLineEdit* edit : {p.feedTankPressureEdit, p.oxidizerHoleCountEdit, p.injectorLdEdit}) {
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_TRUE(emphasised(edit));
    }
    EXPECT_FALSE(p.targetThrustEdit->isEnabled());

    window->mainTabs->setCurrentIndex(0);
    window->defineTabs->setCurrentIndex(0);
    p.sizingModeButtons[4]->click();
    EXPECT_EQ(window->mainTabs->currentIndex(), 0);
    EXPECT_EQ(window->defineTabs->currentIndex(), 3);
    EXPECT_EQ(p.hardwareTabs->currentIndex(), 0);
    EXPECT_EQ(window->project.sizingMode, SizingMode::FeedTankPressure);

    // Each basis enables its own known input.
    for (const auto& [button, edit] : {std::pair{1, p.knownMassFlowEdit}, std::pair{3, p.knownThroatDiameterEdit}}) {
        p.sizingModeButtons[button]->click();
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_TRUE(emphasised(edit));
        EXPECT_FALSE(p.targetThrustEdit->isEnabled());
        EXPECT_FALSE(p.feedTankPressureEdit->isEnabled());
    }
}

TEST_F(EnginePage, FeedBoundaryChoosesItsFormAndNote)
{
    LiquidDefinitionPages& p = pages();
    p.solveModeButtons[1]->click();
    p.feedBoundaryButtons[2]->click();
    EXPECT_EQ(window->project.feedBoundaryMode, FeedBoundaryMode::FixedSupplyWithEstimatedLosses);
    EXPECT_EQ(p.feedBoundaryStack->currentIndex(), 2);
    EXPECT_TRUE(p.feedBoundaryNoteLabel->text().startsWith(QLatin1String("ESTIMATED (screening)")));
    EXPECT_TRUE(p.feedBoundaryNoteLabel->styleSheet().contains(QLatin1String("border-radius:8px")));
    p.feedBoundaryButtons[1]->click();
    EXPECT_EQ(p.feedBoundaryStack->currentIndex(), 1);
    EXPECT_TRUE(p.feedBoundaryNoteLabel->text().startsWith(QLatin1String("Boundary condition")));
    p.thermoFidelityButtons[1]->click();
    EXPECT_EQ(window->project.coupledThermoFidelity, CoupledThermoFidelity::FastApproximate);
    EXPECT_EQ(p.thermoFidelityNoteLabel->text(),
              QStringLiteral("Fast approximate \u2014 cached/frozen thermochemistry"));
    p.thermoSourceButtons[3]->click();
    EXPECT_EQ(window->project.thermoModelSelection, ThermoModelSelection::ChemicalEquilibrium);
    p.nozzleFlowButtons[1]->click();
    EXPECT_EQ(window->project.nozzleFlowMode, NozzleFlowMode::EquilibriumEstimate);
}

TEST_F(EnginePage, ContourSetsTheAngleFieldsOnApplyAndOnClick)
{
    LiquidDefinitionPages& p = pages();
    ProjectData project;
    project.nozzleContourType = NozzleContourType::Tic;
    show(project);
    EXPECT_FALSE(p.nozzleHalfAngleEdit->isEnabled());
    EXPECT_FALSE(p.bellExitAngleEdit->isEnabled());
    EXPECT_FALSE(p.bellLengthFractionEdit->isEnabled());
    project.nozzleContourType = NozzleContourType::Conical;
    show(project);
    EXPECT_TRUE(p.nozzleHalfAngleEdit->isEnabled());
    EXPECT_FALSE(p.bellExitAngleEdit->isEnabled());
    p.nozzleContourButtons[0]->click();
    EXPECT_EQ(window->project.nozzleContourType, NozzleContourType::Bell);
    EXPECT_TRUE(p.bellExitAngleEdit->isEnabled());
    EXPECT_TRUE(p.bellLengthFractionEdit->isEnabled());
}

TEST_F(EnginePage, AppearanceChangeRestylesTheEmphasis)
{
    LiquidDefinitionPages& p = pages();
    const QString light = p.targetThrustEdit->styleSheet();
    EXPECT_TRUE(light.contains(QLatin1String("#171411")));
    window->appearanceMode = AppearanceMode::Dark;
    window->refreshThemeSensitiveUi();
    EXPECT_TRUE(p.targetThrustEdit->styleSheet().contains(QLatin1String("#eef1f5")));
    EXPECT_TRUE(p.knownMassFlowEdit->styleSheet().contains(QLatin1String("#38404a")));
}

TEST_F(EnginePage, EditsMarkTheResultStaleAndTheProjectModified)
{
    solve();
    window->projectModified = false;
    type(pages().expansionRatioEdit, QStringLiteral("40"));
    EXPECT_TRUE(window->resultsStale);
    EXPECT_TRUE(window->projectModified);
    EXPECT_EQ(window->project.expansionRatio, 40.0);
}

// Every input check stands in the page's one box of input checks, errors before warnings, each
// as the check words it: a chamber pressure of 50 kPa (into vacuum) is "50.0 kPa" on a US
// customary page too.
TEST_F(EnginePage, InputChecksStandInOneBoxAsTheChecksWordThem)
{
    LiquidDefinitionPages& p = pages();
    const QString lowPc = QStringLiteral("\u26a0  Chamber pressure 50.0 kPa is very low (< 100 kPa). Propellant combustion "
                                         "stability may be inadequate at this pressure.");
    const QString noThrust = QStringLiteral("\u2715  Target thrust must be positive.");
    const QString cd = QStringLiteral("\u26a0  Oxidizer and fuel Cd values differ by more than 0.05; verify this is "
                                      "intentional and not an input error.");
    // 50 kPa is 0.05 MPa and 7.25189 psi.
    const struct {
        EngineeringUnitSystem system;
        const char* chamberPressure;
    } cases[] = {{EngineeringUnitSystem::Si, "0.05"}, {EngineeringUnitSystem::UsCustomary, "7.25189"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system == EngineeringUnitSystem::Si ? "SI" : "US customary");
        window->project = ProjectData();
        useUnits(c.system);
        type(p.ambientPressureEdit, QStringLiteral("0"));
        type(p.chamberPressureEdit, QString::fromLatin1(c.chamberPressure));
        type(p.targetThrustEdit, QStringLiteral("0"));
        type(p.fuelCdEdit, QStringLiteral("0.9"));
        QLabel* box = window->inputWarningLabel;
        EXPECT_FALSE(box->isHidden());
        EXPECT_EQ(box->parentWidget(), p.chamberPressureEdit->parentWidget());
        EXPECT_EQ(box->text(), QStringList({noThrust, lowPc, cd}).join(QLatin1Char('\n')));
        for (const QLabel* other : window->findChildren<QLabel*>())
            if (other != box)
                EXPECT_FALSE(other->text().contains(QLatin1String("Target thrust must be positive.")))
                    << other->objectName().toStdString();
    }
    EXPECT_TRUE(p.fuelCdEdit->toolTip().contains(QLatin1String("will trigger a design warning")));
}

} // namespace
} // namespace thlm
