#pragma once

// The widgets and state of the liquid Review, Studies and Calibration pages. The window owns every
// widget through Qt parenthood; this record only points at them, and every pointer stays null
// until its page is built.

#include <QImage>
#include <QList>
#include <QString>

#include <functional>

class QDialog;
class QLabel;
class QLineEdit;
class QComboBox;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTextEdit;
class QWidget;
class SimpleLineChart;

namespace thlm {

class GeometrySketchWidget;

struct LiquidReviewPages {
    // Review page.
    QLabel* reviewStaleBanner = nullptr;
    QListWidget* sectionList = nullptr;
    QLabel* solveSummaryLabel = nullptr;
    QTableWidget* solveSummaryTable = nullptr;
    QTableWidget* performanceSummaryTable = nullptr;
    QTableWidget* configurationTable = nullptr;
    QTableWidget* geometrySnapshotTable = nullptr;
    QTableWidget* systemsSummaryTable = nullptr;
    QTextEdit* warningsAssumptionsEdit = nullptr;
    QTextEdit* solvedGeometryEdit = nullptr;
    // The to-scale engine sketch, when the window holds one; the review page builds none today.
    GeometrySketchWidget* geometrySketch = nullptr;
    QLabel* sourceUsedLabel = nullptr;
    QLabel* flowModelLabel = nullptr;
    QLabel* gammaLabel = nullptr;
    QLabel* molecularWeightLabel = nullptr;
    QLabel* cstarLabel = nullptr;
    QLabel* chamberTemperatureLabel = nullptr;
    QTableWidget* stationStatesTable = nullptr;
    QTableWidget* transportPropertiesTable = nullptr;
    QTextEdit* thermochemistrySourceEdit = nullptr;
    QTextEdit* offDesignNozzleEdit = nullptr;
    QTextEdit* warningsLimitsEdit = nullptr;
    QLabel* momentumRatioLabel = nullptr;
    QLabel* facePackingLabel = nullptr;
    QLabel* elementPitchLabel = nullptr;
    QLabel* sprayAngleLabel = nullptr;
    SimpleLineChart* perElementFlowChart = nullptr;
    SimpleLineChart* injectionVelocityChart = nullptr;
    QTableWidget* drillChartTable = nullptr;
    QLabel* drillChartNote = nullptr;  // the injector face under the drill chart
    QLabel* peakHeatFluxLabel = nullptr;
    QLabel* coolantPressureDropLabel = nullptr;
    QLabel* coolantOutletLabel = nullptr;
    QLabel* peakHotWallTempLabel = nullptr;
    SimpleLineChart* heatFluxChart = nullptr;
    SimpleLineChart* coolantTemperatureChart = nullptr;
    SimpleLineChart* coolantPressureDropChart = nullptr;
    SimpleLineChart* wallTemperatureChart = nullptr;
    QTextEdit* thermalNotesEdit = nullptr;
    QLabel* stabilityAssessmentLabel = nullptr;
    QLabel* chamberSoundSpeedLabel = nullptr;
    QTableWidget* acousticModesTable = nullptr;
    QTextEdit* stabilityNotesEdit = nullptr;
    QLabel* exportsStatusLabel = nullptr;
    QPushButton* reportPdfButton = nullptr;
    QPushButton* reportPngsButton = nullptr;
    QPushButton* dxfButton = nullptr;

    // Studies page.
    QList<QPushButton*> sweepModeButtons;
    QList<QPushButton*> sweepAxisButtons;
    QList<QPushButton*> contourYAxisButtons;
    QList<QPushButton*> sweepMetricButtons;
    QLineEdit* sweepStartEdit = nullptr;
    QLineEdit* sweepEndEdit = nullptr;
    QLineEdit* sweepStepEdit = nullptr;
    QLineEdit* contourYStartEdit = nullptr;
    QLineEdit* contourYEndEdit = nullptr;
    QLineEdit* contourYStepEdit = nullptr;
    QWidget* sweepControlsPanel = nullptr;
    QWidget* contourControlsPanel = nullptr;
    SimpleLineChart* sweepChart = nullptr;
    // One line under each chart that names the points it leaves out for separated flow; hidden
    // while there are none.
    QLabel* sweepChartNote = nullptr;
    QLabel* contourMapLabel = nullptr;
    QLabel* contourMapNote = nullptr;
    QTableWidget* sweepResultsTable = nullptr;
    QPushButton* runSweepButton = nullptr;
    QPushButton* exportSweepPngButton = nullptr;
    QPushButton* exportSweepSvgButton = nullptr;
    QPushButton* exportSweepPdfButton = nullptr;
    QPushButton* runContourButton = nullptr;
    // The last contour map as drawn, unscaled; null until a map is drawn.
    QImage lastContourImage;

    // Calibration page.
    QComboBox* calibrationOxidizerCombo = nullptr;
    QComboBox* calibrationFuelCombo = nullptr;
    QComboBox* calibrationReferenceCombo = nullptr;
    QComboBox* calibrationNozzleFlowCombo = nullptr;
    QLineEdit* measuredChamberPressureEdit = nullptr;
    QLineEdit* measuredThrustEdit = nullptr;
    QLineEdit* measuredOxidizerFlowEdit = nullptr;
    QLineEdit* measuredFuelFlowEdit = nullptr;
    QLineEdit* measuredAmbientPressureEdit = nullptr;
    QLineEdit* measuredBurnDurationEdit = nullptr;
    QLineEdit* measuredThroatDiameterEdit = nullptr;
    QLineEdit* measuredExpansionRatioEdit = nullptr;
    QLineEdit* measuredOxidizerInletPressureEdit = nullptr;
    QLineEdit* measuredOxidizerOrificeCountEdit = nullptr;
    QLineEdit* measuredOxidizerOrificeDiameterEdit = nullptr;
    QLineEdit* measuredOxidizerNominalCdEdit = nullptr;
    QLineEdit* measuredFuelInletPressureEdit = nullptr;
    QLineEdit* measuredFuelOrificeCountEdit = nullptr;
    QLineEdit* measuredFuelOrificeDiameterEdit = nullptr;
    QLineEdit* measuredFuelNominalCdEdit = nullptr;
    // The unit-bearing input labels with their "%1" templates and unit kinds, relabelled when the
    // unit system changes.
    struct UnitLabel {
        QLabel* label = nullptr;
        QString text;
        QString kind;
    };
    QList<UnitLabel> calibrationUnitLabels;
    QPushButton* analyzeButton = nullptr;
    QWidget* calibrationResultsPanel = nullptr;

    // Solve command: 0 no request, 1 "Cancel solve", 2 "Cancel && use first-pass result".
    int coupledCancelRequest = 0;
};

} // namespace thlm
