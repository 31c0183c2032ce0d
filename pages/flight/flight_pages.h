#pragma once

// The widgets of the Flight tab and the window-level state its cards keep: the frame with its
// header, replay and hosts, the vehicle builder, the launch and second-stage cards, the motor row,
// the dispersion form and the Aerodynamics card. The window owns every widget through Qt
// parenthood; this record only points at them, and every pointer stays null until the tab is
// built. The header's tiles, the cards of the Flight results page under the launch replay (in
// `flightResultsHost`) and the Dispersion card are the results page's (FlightResultsPage).

#include "pages/flight/vehicle_flow_results.h"

#include <QList>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTableWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;
class SimpleLineChart;

namespace thlm {

class CfdPanel;
class DispersionView;
class LaunchView;
class VehicleView;
namespace studio {
class VehicleStudio;
}

// One "Commercial motor" card: compact on the Define sidebar, where it has no fly buttons.
struct CommercialMotorPanel {
    bool compact = false;
    QLabel* summary = nullptr;
    QPushButton* flyChosenButton = nullptr;
    QPushButton* flyOwnButton = nullptr;
};

struct FlightPages {
    // Frame.
    QWidget* root = nullptr;
    QWidget* flightResultsHeader = nullptr;
    QWidget* launchRecoveryPage = nullptr;
    QWidget* flightResultsPage = nullptr;
    QWidget* dispersionPage = nullptr;
    // Where the results page is mounted: a widget with a vertical layout (margins 0, spacing 12)
    // under the launch replay on "Flight results".
    QWidget* flightResultsHost = nullptr;
    QVBoxLayout* flightResultsHostLayout = nullptr;

    // Launch replay.
    LaunchView* launchView = nullptr;
    QPushButton* launchPlayButton = nullptr;
    QSlider* launchTimeSlider = nullptr;
    QComboBox* launchSpeedCombo = nullptr;
    bool launchSliderSyncing = false;

    // Vehicle section card.
    QWidget* vehicleSectionCard = nullptr;
    VehicleView* vehicleView = nullptr;
    QSlider* vehicleTimeSlider = nullptr;
    QList<QLabel*> vehicleReadoutLabels;
    QLabel* vehicleViewNote = nullptr;
    QToolButton* vehicleTablesToggle = nullptr;
    QWidget* vehicleTablesBox = nullptr;

    // Vehicle builder: actions.
    QWidget* vehicleActionsBox = nullptr;
    QComboBox* vehicleModeCombo = nullptr;
    QLineEdit* finMarginEdit = nullptr;
    QLabel* apogeeTargetLabel = nullptr;
    QLineEdit* apogeeTargetEdit = nullptr;
    QLabel* payloadLabel = nullptr;
    QLineEdit* payloadEdit = nullptr;
    QLabel* vehicleToolNote = nullptr;
    // Quick vehicle.
    QWidget* quickVehicleBox = nullptr;
    QLabel* vehicleMassLabel = nullptr;
    QLineEdit* vehicleMassEdit = nullptr;
    QLineEdit* vehicleDiameterEdit = nullptr;
    QLineEdit* vehicleDragCoefficientEdit = nullptr;
    // Built vehicle: nose, body and launch guides.
    QWidget* builtVehicleBox = nullptr;
    QLineEdit* noseDiameterEdit = nullptr;
    QComboBox* noseShapeCombo = nullptr;
    QLineEdit* noseLengthEdit = nullptr;
    QLabel* noseMassLabel = nullptr;
    QLineEdit* noseMassEdit = nullptr;
    QLineEdit* surfaceRoughnessEdit = nullptr;
    QTableWidget* bodySectionTable = nullptr;
    QFormLayout* launchGuideForm = nullptr;
    QComboBox* launchGuideKindCombo = nullptr;
    QSpinBox* launchGuideCountSpin = nullptr;
    QLineEdit* lugOuterDiameterEdit = nullptr;
    QLineEdit* lugBoreEdit = nullptr;
    QLineEdit* lugLengthEdit = nullptr;
    QLineEdit* buttonWidthEdit = nullptr;
    QLineEdit* buttonHeightEdit = nullptr;
    // Fins.
    QComboBox* finSetCombo = nullptr;
    QPushButton* removeFinSetButton = nullptr;
    QSpinBox* finCountSpin = nullptr;
    QLineEdit* finRootChordEdit = nullptr;
    QLineEdit* finTipChordEdit = nullptr;
    QLineEdit* finSpanEdit = nullptr;
    QLineEdit* finSweepEdit = nullptr;
    QLineEdit* finThicknessEdit = nullptr;
    QComboBox* finEdgeCombo = nullptr;
    QLineEdit* finAftOffsetEdit = nullptr;
    QLabel* finMassLabel = nullptr;
    QLineEdit* finMassEdit = nullptr;
    QLineEdit* finShearModulusEdit = nullptr;
    QLineEdit* finShearModulusSourceEdit = nullptr;
    QLabel* finSetNote = nullptr;
    int currentFinSet = 0;
    // Masses and the motor's fit.
    QTableWidget* massItemTable = nullptr;
    QLineEdit* nozzleExitAftEdit = nullptr;
    QLineEdit* hardwareCgEdit = nullptr;
    QLineEdit* motorTubeDiameterEdit = nullptr;
    QLineEdit* tubeWallEdit = nullptr;
    QWidget* hybridTankBox = nullptr;
    QLineEdit* tankDiameterEdit = nullptr;
    QLineEdit* tankLengthEdit = nullptr;
    QLineEdit* tankToGrainEdit = nullptr;
    QLabel* tankMassLabel = nullptr;
    QLineEdit* tankMassEdit = nullptr;
    QCheckBox* pressurantEnteredCheck = nullptr;
    // The project count at which the parts box was last opened or closed after an apply.
    int vehicleTablesLoadSeen = -1;

    // Launch and recovery card.
    QLabel* launchAltitudeLabel = nullptr;
    QLineEdit* launchAltitudeEdit = nullptr;
    QLabel* railLengthLabel = nullptr;
    QLineEdit* railLengthEdit = nullptr;
    QLineEdit* railAngleEdit = nullptr;
    QLineEdit* railBearingEdit = nullptr;
    QLabel* windSpeedLabel = nullptr;
    QLineEdit* windSpeedEdit = nullptr;
    QLineEdit* windFromEdit = nullptr;
    QLabel* windAloftLabel = nullptr;
    QTableWidget* windAloftTable = nullptr;
    QLabel* mainDiameterLabel = nullptr;
    QLineEdit* mainDiameterEdit = nullptr;
    QLineEdit* mainDragCoefficientEdit = nullptr;
    QLabel* drogueDiameterLabel = nullptr;
    QLineEdit* drogueDiameterEdit = nullptr;
    QLineEdit* drogueDragCoefficientEdit = nullptr;
    QLabel* mainOpensLabel = nullptr;
    QLineEdit* mainOpensEdit = nullptr;
    QLabel* descentRateLabel = nullptr;
    QLineEdit* descentRateEdit = nullptr;
    // The motor row.
    QComboBox* motorSourceCombo = nullptr;
    QLabel* motorFileLabel = nullptr;
    QList<CommercialMotorPanel> commercialMotorPanels;

    // Second stage card.
    QCheckBox* twoStagesCheck = nullptr;
    QWidget* stageRowsBox = nullptr;
    QSpinBox* sustainerSectionsSpin = nullptr;
    QLabel* stageJointLabel = nullptr;
    QLabel* sustainerMotorLabel = nullptr;
    QLineEdit* sustainerExitEdit = nullptr;
    QLineEdit* separationDelayEdit = nullptr;
    QLineEdit* ignitionDelayEdit = nullptr;
    QLabel* boosterMainDiameterLabel = nullptr;
    QLineEdit* boosterMainDiameterEdit = nullptr;
    QLineEdit* boosterMainDragCoefficientEdit = nullptr;
    QLabel* boosterDrogueDiameterLabel = nullptr;
    QLineEdit* boosterDrogueDiameterEdit = nullptr;
    QLineEdit* boosterDrogueDragCoefficientEdit = nullptr;
    QLabel* boosterMainOpensLabel = nullptr;
    QLineEdit* boosterMainOpensEdit = nullptr;

    // The Dispersion card's spreads, note and map: the results page's widgets, kept here for the
    // flight inputs.
    QLineEdit* dispersionWindSpeedEdit = nullptr;
    QLineEdit* dispersionWindDirectionEdit = nullptr;
    QLineEdit* dispersionThrustEdit = nullptr;
    QLineEdit* dispersionDragEdit = nullptr;
    QLineEdit* dispersionMassEdit = nullptr;
    QLineEdit* dispersionRailAngleEdit = nullptr;
    QSpinBox* dispersionFlightsSpin = nullptr;
    QLabel* dispersionNote = nullptr;
    DispersionView* dispersionView = nullptr;

    // Aerodynamics card (handed to Vehicle Studio).
    QWidget* aeroCard = nullptr;
    CfdPanel* cfdPanel = nullptr;
    QComboBox* aeroModelCombo = nullptr;
    QCheckBox* aeroMotorJetCheck = nullptr;
    QDoubleSpinBox* aeroMachSpin = nullptr;
    QDoubleSpinBox* aeroAngleSpin = nullptr;
    QPushButton* aeroSolveButton = nullptr;
    QPushButton* aeroSweepButton = nullptr;
    QPushButton* aeroFlightRunButton = nullptr;
    QPushButton* aeroStartUpButton = nullptr;
    QPushButton* aeroVideoButton = nullptr;
    QCheckBox* aeroUseBodyDragCheck = nullptr;
    QCheckBox* aeroUse3dTableCheck = nullptr;
    QTableWidget* aeroForceTable = nullptr;
    SimpleLineChart* bodyPressureChart = nullptr;
    SimpleLineChart* bodyDragChart = nullptr;
    QWidget* aeroTableChartsBox = nullptr;
    SimpleLineChart* aeroNormalForceChart = nullptr;
    SimpleLineChart* aeroCentreOfPressureChart = nullptr;
    SimpleLineChart* aeroPitchDampingChart = nullptr;
    // The vehicle flow results the card and the launch view show, with their keys.
    VehicleFlowResults flows;
    // Stand-ins for tests and captures: the sweep's mesh (null: the card's) and its iteration limit
    // (0 or less: the card's).
    std::function<aero3d::MeshSettings(bool viscous)> sweepMeshHook;
    int sweepIterationHook = 0;
    // The same for the body flow: its mesh (null: the default) and iteration limit (0 or less: the panel's).
    std::function<BodyMeshSettings()> bodyMeshHook;
    int bodyIterationHook = 0;
    // The page capture's launch flow settings (null: launchFlowCaptureSettings()).
    std::function<LaunchFlowSettings()> captureLaunchFlowHook;

    // Vehicle Studio: the page, the project generation it last loaded, and the guard of an edit
    // being taken over into the project.
    QWidget* studioPage = nullptr;
    studio::VehicleStudio* studio = nullptr;
    int studioGeneration = -1;
    bool applyingStudioEdit = false;
};

} // namespace thlm
