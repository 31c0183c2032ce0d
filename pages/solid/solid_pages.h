#pragma once

// The widgets of the solid motor pages (Motor, Propellant, Grain, Review, and the burn-instant and
// port-flow cards of Motor CFD), and the seams through which the pages ask the user and start
// their workers, so tests can answer. The window owns every widget through Qt parenthood; this
// record only points at them, and every pointer stays null until its page is built.

#include "smallflow/burn_video.h"
#include "smallflow/port_flow.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <functional>

class QCheckBox;
class QComboBox;
class QDialog;
class QFormLayout;
class QLabel;
class QLineEdit;
class QMessageBox;
class QProgressDialog;
class QPushButton;
class QSlider;
class QSpinBox;
class QTableWidget;
class QWidget;
class SimpleLineChart;

namespace thlm {

class CfdPanel;
namespace motorui {
class GrainSketch;
class PortSketch;
} // namespace motorui

// How the solid pages ask the user. Each defaults to the standard dialog; a test replaces it.
struct SolidPageDialogs {
    // (parent, caption, folder or suggested file, filter) -> the chosen path, empty when cancelled.
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> openFile;
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> saveFile;
    // (parent, caption, folder) -> the chosen folder, empty when cancelled.
    std::function<QString(QWidget*, const QString&, const QString&)> folder;
    // Runs a message box modally.
    std::function<void(QMessageBox&)> messageBox;
    // Runs a dialog modally and gives its result code.
    std::function<int(QDialog&)> dialog;
    // Told of each worker's progress dialog once it is shown (a test can press its Cancel).
    std::function<void(QProgressDialog&)> progressShown;
};

// The long flow work, defaulting to the services; tests put fakes in.
struct SolidPageWorkers {
    std::function<FlowfieldMesh(const PortGeometry&, int, int)> portMesher;
    std::function<PortFlowResult(const FlowfieldMesh&, const PortFlowSettings&)> portFlowSolver;
    std::function<BurnVideoResult(const ProjectData&, const EngineSolveResult&, const BurnVideoSettings&,
                                  const BurnVideoProgress&)>
        burnVideoExporter;
    // Stack of each worker thread.
    std::size_t stackBytes = std::size_t(64) * 1024 * 1024;
};

struct SolidPages {
    SolidPages();

    SolidPageDialogs dialogs;
    SolidPageWorkers workers;

    // Motor page: targets.
    QLineEdit* impulseTargetEdit = nullptr;
    QLineEdit* burnTimeTargetEdit = nullptr;
    QLineEdit* pressureLimitEdit = nullptr;
    QLineEdit* grainDiameterTargetEdit = nullptr;
    QLabel* solidImpulseLabel = nullptr;
    QPushButton* sizeButton = nullptr;
    QLabel* solidSizingLabel = nullptr;
    QLabel* solidTargetCheckLabel = nullptr;
    // Motor page: nozzle and conditions.
    QLineEdit* throatDiameterEdit = nullptr;
    QLineEdit* expansionRatioEdit = nullptr;
    QLineEdit* ambientPressureEdit = nullptr;
    QLineEdit* cStarEfficiencyEdit = nullptr;
    QLineEdit* nozzleEfficiencyEdit = nullptr;
    QLineEdit* divergentAngleEdit = nullptr;
    QLineEdit* convergentAngleEdit = nullptr;
    QLineEdit* hardwareMassEdit = nullptr;
    QLabel* solidHardwareMassLabel = nullptr;
    QCheckBox* ignitionCheck = nullptr;
    // Motor page: case.
    QLineEdit* caseWallEdit = nullptr;
    QLineEdit* caseInnerDiameterEdit = nullptr;
    QLineEdit* caseYieldEdit = nullptr;
    QLineEdit* caseUltimateEdit = nullptr;
    QLineEdit* caseYieldFactorEdit = nullptr;
    QLineEdit* caseUltimateFactorEdit = nullptr;
    QLineEdit* caseMaterialEdit = nullptr;

    // Propellant page.
    QComboBox* solidPropellantCombo = nullptr;
    QLineEdit* propellantNameEdit = nullptr;
    QLineEdit* densityEdit = nullptr;
    QLineEdit* densitySourceEdit = nullptr;
    QLineEdit* gammaEdit = nullptr;
    QLineEdit* gammaSourceEdit = nullptr;
    QLineEdit* cStarEdit = nullptr;
    QLineEdit* cStarSourceEdit = nullptr;
    QLineEdit* flameTemperatureEdit = nullptr;
    QLineEdit* flameTemperatureSourceEdit = nullptr;
    QLineEdit* molecularMassEdit = nullptr;
    QLineEdit* molecularMassSourceEdit = nullptr;
    QLineEdit* viscosityEdit = nullptr;
    QLineEdit* viscositySourceEdit = nullptr;
    QList<QLineEdit*> solidPropellantEdits;  // the name, the six values and the six sources
    QTableWidget* solidRangeTable = nullptr;
    QPushButton* addRangeButton = nullptr;
    QPushButton* removeRangeButton = nullptr;
    QLabel* solidPropellantNoteLabel = nullptr;

    // Grain page.
    QTableWidget* solidGrainTable = nullptr;
    QPushButton* addBatesButton = nullptr;
    QPushButton* addEndBurnerButton = nullptr;
    QPushButton* removeSegmentButton = nullptr;
    QLabel* solidGrainSummaryLabel = nullptr;
    motorui::PortSketch* solidPortSketch = nullptr;
    QLabel* solidPortTextLabel = nullptr;
    motorui::GrainSketch* solidSectionSketch = nullptr;
    // The Port card's editor.
    QFormLayout* solidPortForm = nullptr;
    QLabel* solidPortTitleLabel = nullptr;
    QComboBox* solidPortShapeCombo = nullptr;
    QLabel* solidPortPointsLabel = nullptr;
    QSpinBox* solidPortPointsSpin = nullptr;
    QLineEdit* portTipDiameterEdit = nullptr;
    QCheckBox* slotsThroughCheck = nullptr;
    QLineEdit* finWidthEdit = nullptr;
    QLineEdit* boreOffsetEdit = nullptr;
    QPushButton* importOutlineButton = nullptr;
    QLabel* solidPortNoteLabel = nullptr;

    // Review page.
    QLabel* solidReviewSummaryLabel = nullptr;
    QPushButton* solidExportEngButton = nullptr;
    QPushButton* solidExportCsvButton = nullptr;
    SimpleLineChart* solidThrustChart = nullptr;
    SimpleLineChart* solidPressureChart = nullptr;
    SimpleLineChart* solidKnChart = nullptr;
    QTableWidget* solidBurnSummaryTable = nullptr;
    QTableWidget* solidPeakTable = nullptr;
    QLabel* solidWarningsLabel = nullptr;
    // The burn-instant and port-flow cards (shown on Motor CFD).
    QSlider* solidInstantSlider = nullptr;
    QLabel* solidInstantLabel = nullptr;
    QPushButton* instantStartButton = nullptr;
    QPushButton* instantPeakButton = nullptr;
    QPushButton* instantEndButton = nullptr;
    QPushButton* burnVideoButton = nullptr;
    CfdPanel* solidPortFlowPanel = nullptr;
    QPushButton* solvePortFlowButton = nullptr;
};

} // namespace thlm
