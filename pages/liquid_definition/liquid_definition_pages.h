/*
 * Holds, in one record, pointers to the widgets of the liquid definition pages, so that the code
 * that builds a page and the code that later fills, reads or restyles it can share them. A page's
 * builder fills its part; the window's methods then work through the same members. Since a page
 * may not be built yet, users test a pointer for null or a button list for emptiness before they
 * touch that page's widgets.
 */
#pragma once

// The widgets of the liquid engine definition pages (Program, Engine, Propellants, Hardware,
// Pressurization, Mass Budget and Library). The window owns every widget through Qt parenthood;
// this record only points at them, and every pointer stays null until its page is built.

#include <QList>

#include <array>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QWidget;
class SimpleLineChart;

namespace thlm {

// The fourteen quantities of the Pressurization page's metric cards.
enum class PressurizationQuantity {
    // The cards start from this first enumerator as their default quantity. The values run from 0
    // here to 13 for PumpPower.
    OxidizerMass,
    FuelMass,
    OxidizerTankVolume,
    FuelTankVolume,
    InitialTankPressure,
    FinalTankPressure,
    BlowdownRatio,
    BlowdownPressurantMass,
    ThrustAtStart,
    AverageChamberPressure,
    BottleVolume,
    PressurantNeeded,
    PressurantLoaded,
    PumpPower,
};
// Kept by hand, because the enumeration has no end marker: adding or removing a quantity means
// changing this number too.
inline constexpr int kPressurizationQuantityCount = 14;

// One metric card of the Pressurization stack: its page, title, quantity and value label.
struct PressurizationCard {
    // Index of the stack page that shows the card. There are more cards than quantities, so a
    // quantity alone does not identify a card.
    int stackPage = 0;
    // Not owned by the card, so the text must outlive it, as a string literal does.
    const char* title = "";
    PressurizationQuantity quantity = PressurizationQuantity::OxidizerMass;
    QLabel* value = nullptr;
};

// Copying this record copies the pointers and not the widgets, so a copy would still act on the
// same page.
struct LiquidDefinitionPages {
    // Program page.
    QLineEdit* projectNameEdit = nullptr;
    QLineEdit* customerEdit = nullptr;
    QPlainTextEdit* programNotesEdit = nullptr;

    // Engine page.
    QList<QPushButton*> solveModeButtons;
    // Each choice on this page has a button list and a group. The list is what the key of the
    // checked button is read from and written through; the group supplies the click signal.
    QList<QPushButton*> thermoFidelityButtons;
    QList<QPushButton*> feedBoundaryButtons;
    QList<QPushButton*> sizingModeButtons;
    QList<QPushButton*> thermoSourceButtons;
    QList<QPushButton*> nozzleFlowButtons;
    QButtonGroup* solveModeGroup = nullptr;
    QButtonGroup* thermoFidelityGroup = nullptr;
    QButtonGroup* feedBoundaryGroup = nullptr;
    QButtonGroup* sizingModeGroup = nullptr;
    QButtonGroup* thermoSourceGroup = nullptr;
    QButtonGroup* nozzleFlowGroup = nullptr;
    QLabel* solveModeNoteLabel = nullptr;
    // Visible only while the solve mode is the coupled steady state, as is feedBoundaryCard.
    QWidget* coupledControlsPanel = nullptr;
    QLabel* thermoFidelityNoteLabel = nullptr;
    QWidget* feedBoundaryCard = nullptr;
    // Its page index equals the feed boundary mode, 0 to 2; a mode outside that range shows page
    // 0.
    QStackedWidget* feedBoundaryStack = nullptr;
    QLabel* feedBoundaryNoteLabel = nullptr;
    QLabel* sizingModeNoteLabel = nullptr;
    QLineEdit* relaxationFactorEdit = nullptr;
    QLineEdit* maxIterationsEdit = nullptr;
    QLineEdit* oxidizerDpFractionEdit = nullptr;
    QLineEdit* fuelDpFractionEdit = nullptr;
    QLineEdit* oxidizerInletPressureEdit = nullptr;
    QLineEdit* fuelInletPressureEdit = nullptr;
    QLineEdit* supplyPressureEdit = nullptr;
    QLineEdit* supplyLineLossEdit = nullptr;
    QLineEdit* supplyValveLossEdit = nullptr;
    // This field and the next two belong to one sizing basis each: thrust to 0, mass flow to 1,
    // throat diameter to 3. The two other bases disable all three.
    QLineEdit* targetThrustEdit = nullptr;
    QLineEdit* knownMassFlowEdit = nullptr;
    QLineEdit* knownThroatDiameterEdit = nullptr;
    QLineEdit* chamberPressureEdit = nullptr;
    // Carries the properties "baseLabel" and "unitKind", from which its text is rebuilt when the
    // solve mode changes.
    QLabel* chamberPressureLabel = nullptr;
    QLineEdit* ambientPressureEdit = nullptr;
    QLineEdit* expansionRatioEdit = nullptr;
    QLabel* inputWarningLabel = nullptr; // also the window's, which writes the input checks into it
    // A click starts the window's search for a matched expansion ratio.
    QPushButton* autoEpsButton = nullptr;

    // Propellants page.
    QLineEdit* oxidizerSearchEdit = nullptr;
    QListWidget* oxidizerDeckList = nullptr;
    QLineEdit* fuelSearchEdit = nullptr;
    QListWidget* fuelDeckList = nullptr;
    QLineEdit* mixtureRatioEdit = nullptr;
    QLineEdit* oxidizerInletTempEdit = nullptr;
    QLineEdit* fuelInletTempEdit = nullptr;
    QLabel* propellantReferenceLabel = nullptr;
    QPushButton* optimizeOfButton = nullptr;

    // Hardware page.
    QTabWidget* hardwareTabs = nullptr;
    QList<QPushButton*> injectorPatternButtons;
    // The contour decides which of the bell fields and the half-angle field can be edited.
    QList<QPushButton*> nozzleContourButtons;
    QList<QPushButton*> regenCoolingButtons;
    QList<QPushButton*> coolantSourceButtons;
    QList<QPushButton*> wallMaterialButtons;
    QList<QPushButton*> filmCoolingButtons;
    QButtonGroup* injectorPatternGroup = nullptr;
    QButtonGroup* nozzleContourGroup = nullptr;
    QButtonGroup* regenCoolingGroup = nullptr;
    QButtonGroup* coolantSourceGroup = nullptr;
    QButtonGroup* wallMaterialGroup = nullptr;
    QButtonGroup* filmCoolingGroup = nullptr;
    QLineEdit* feedTankPressureEdit = nullptr;
    // A single fraction on the Hardware page, separate from the oxidizer and fuel fractions of the
    // Engine page, which are fields of their own.
    QLineEdit* injectorDpFractionEdit = nullptr;
    QLineEdit* lineLossEdit = nullptr;
    QLineEdit* valveLossEdit = nullptr;
    QLineEdit* tankMarginEdit = nullptr;
    QLineEdit* oxidizerCdEdit = nullptr;
    QLineEdit* fuelCdEdit = nullptr;
    // The two hole counts and channelCountEdit take whole numbers from 1 to 100000, unlike the
    // decimal fields around them.
    QLineEdit* oxidizerHoleCountEdit = nullptr;
    QLineEdit* fuelHoleCountEdit = nullptr;
    QLineEdit* oxidizerHoleDiameterEdit = nullptr;
    QLineEdit* fuelHoleDiameterEdit = nullptr;
    QLineEdit* oxidizerJetAngleEdit = nullptr;
    QLineEdit* fuelJetAngleEdit = nullptr;
    QLineEdit* impingementDistanceEdit = nullptr;
    QLineEdit* injectorLdEdit = nullptr;
    QLineEdit* injectorFaceDiameterEdit = nullptr;
    QLineEdit* characteristicLengthEdit = nullptr;
    QLineEdit* contractionRatioEdit = nullptr;
    QLineEdit* minChamberLdEdit = nullptr;
    QLineEdit* convergingAngleEdit = nullptr;
    QLineEdit* nozzleHalfAngleEdit = nullptr;
    QLineEdit* bellExitAngleEdit = nullptr;
    QLineEdit* bellLengthFractionEdit = nullptr;
    QLineEdit* combustionEfficiencyEdit = nullptr;
    QLineEdit* nozzleEfficiencyEdit = nullptr;
    // From here to coolantInletTempEdit are the seven fields that follow regenerative cooling.
    QLineEdit* hotWallThicknessEdit = nullptr;
    QLineEdit* channelCountEdit = nullptr;
    QLineEdit* channelWidthEdit = nullptr;
    QLineEdit* channelDepthEdit = nullptr;
    QLineEdit* landWidthEdit = nullptr;
    QLineEdit* jacketThicknessEdit = nullptr;
    QLineEdit* coolantInletTempEdit = nullptr;
    // This field and the next follow film cooling.
    QLineEdit* filmFractionEdit = nullptr;
    QLineEdit* filmInletTempEdit = nullptr;

    // Pressurization page.
    QStackedWidget* pressurizationStack = nullptr;
    QList<QPushButton*> feedTypeButtons;
    // The blowdown and the regulated gas are separate rows, each with its own list and group, so
    // checking a button in one leaves the other as it is.
    QList<QPushButton*> blowdownGasButtons;
    QList<QPushButton*> regulatedGasButtons;
    QList<QPushButton*> pumpCycleButtons;
    QButtonGroup* feedTypeGroup = nullptr;
    QButtonGroup* blowdownGasGroup = nullptr;
    QButtonGroup* regulatedGasGroup = nullptr;
    QButtonGroup* pumpCycleGroup = nullptr;
    QLineEdit* burnDurationEdit = nullptr;
    QLineEdit* blowdownUllageEdit = nullptr;
    QLineEdit* blowdownPolytropicEdit = nullptr;
    QLineEdit* blowdownUllageTempEdit = nullptr;
    QLineEdit* bottlePressureEdit = nullptr;
    QLineEdit* bottleTempEdit = nullptr;
    QLineEdit* regulatedUllageEdit = nullptr;
    QLineEdit* pumpInletPressureEdit = nullptr;
    QLineEdit* turbopumpEfficiencyEdit = nullptr;
    QLabel* pressurizationWarningLabel = nullptr;
    QList<PressurizationCard> pressurizationCards; // the twenty cards in page order

    // Mass Budget page.
    QList<QPushButton*> tankMaterialButtons;
    QList<QPushButton*> tankShapeButtons;
    QButtonGroup* tankMaterialGroup = nullptr;
    QButtonGroup* tankShapeGroup = nullptr;
    QLineEdit* safetyFactorEdit = nullptr;
    QLineEdit* fittingFactorEdit = nullptr;
    QLineEdit* engineMassMultiplierEdit = nullptr;
    QLineEdit* feedHardwareFractionEdit = nullptr;
    QLineEdit* massMarginEdit = nullptr;
    // Wet, dry (with margin), propellant, propellant fraction, mass ratio, total pressurant.
    std::array<QLabel*, 6> massSummaryValues{};
    QLabel* massBudgetProblemLabel = nullptr; // why the assumptions give no budget
    QTableWidget* massBreakdownTable = nullptr;
    SimpleLineChart* massBudgetChart = nullptr;

    // Library page.
    QTableWidget* customPropellantTable = nullptr;
    // The checked button supplies the type key of the custom propellant form.
    QList<QPushButton*> customTypeButtons;
    QButtonGroup* customTypeGroup = nullptr;
    QLineEdit* customNameEdit = nullptr;
    QLineEdit* customDensityEdit = nullptr;
    QLineEdit* customViscosityEdit = nullptr;
    QLineEdit* customReferenceEdit = nullptr;
    QLineEdit* customNotesEdit = nullptr;
    QPushButton* deleteCustomButton = nullptr;
    QPushButton* addCustomButton = nullptr;
};

} // namespace thlm
