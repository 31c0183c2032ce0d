#pragma once

// The widgets of the hybrid Review page and of its Burn instant card. The window owns them
// through Qt parenthood; these are pointers only, null until the page is built.

class QLabel;
class QPushButton;
class QSlider;
class QTableWidget;
class SimpleLineChart;

namespace thlm {

struct HybridReviewWidgets {
    QLabel* hybridReviewSummaryLabel = nullptr;
    QPushButton* hybridExportEngButton = nullptr;
    QPushButton* hybridExportCsvButton = nullptr;
    SimpleLineChart* hybridThrustChart = nullptr;
    SimpleLineChart* hybridPressureChart = nullptr;
    SimpleLineChart* hybridMassFlowChart = nullptr;
    SimpleLineChart* hybridMixtureRatioChart = nullptr;
    SimpleLineChart* hybridRegressionChart = nullptr;
    SimpleLineChart* hybridPortDiameterChart = nullptr;
    QTableWidget* hybridBurnSummaryTable = nullptr;
    QTableWidget* hybridPeakTable = nullptr;
    QLabel* hybridWarningsLabel = nullptr;
    QSlider* hybridInstantSlider = nullptr;
    QLabel* hybridInstantLabel = nullptr;
    QPushButton* instantStartButton = nullptr;
    QPushButton* instantPeakButton = nullptr;
    QPushButton* instantEndButton = nullptr;
    QPushButton* burnVideoButton = nullptr;
};

} // namespace thlm
