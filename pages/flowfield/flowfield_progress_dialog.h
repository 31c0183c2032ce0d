#pragma once

// The window-modal dialog a background flowfield solve shows: the run text, a progress bar, two
// live plots fed by the worker's samples, the latest status and numbers, and Stop.

#include <QDialog>
#include <QString>

#include <limits>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace thlm {

class FlowfieldLiveSeriesPlot;
struct FlowfieldSolveProgress;

class FlowfieldProgressDialog : public QDialog {
public:
    FlowfieldProgressDialog(const QString& runText, int maximum, bool transient, const QString& convergenceLabel,
                            QWidget* parent, double tolerance);
    ~FlowfieldProgressDialog() override;

    // Turns one sample into plot points and texts.
    void addSample(const FlowfieldSolveProgress& sample);
    // Shows that Stop was asked for and keeps it from being asked twice.
    void showStopping();

    QPushButton* stopButton() const { return stop; }
    QLabel* statusLabel() const { return status; }
    QLabel* detailsLabel() const { return details; }
    int progressValue() const;
    FlowfieldLiveSeriesPlot* firstPlot() const { return plot1; }
    FlowfieldLiveSeriesPlot* secondPlot() const { return plot2; }

private:
    void fitHeightToRows(QVBoxLayout& layout);

    static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    QLabel* runLabel = nullptr;
    QProgressBar* bar = nullptr;
    FlowfieldLiveSeriesPlot* plot1 = nullptr;
    FlowfieldLiveSeriesPlot* plot2 = nullptr;
    QLabel* status = nullptr;
    QLabel* details = nullptr;
    QPushButton* stop = nullptr;
    bool transient = false;
    int maximum = 0;
    int convergenceSeries = -1, massSeries = -1, momentumSeries = -1, energySeries = -1, turbulenceSeries = -1;
    int imbalanceSeries = -1, momentumDriftSeries = -1, massFlowDriftSeries = -1, pressureDriftSeries = -1,
        machDriftSeries = -1;
    int domainMassSeries = -1;
    double previousMomentumFlux = kNaN, previousMassFlow = kNaN, previousPressure = kNaN, previousPeakMach = kNaN;
};

}  // namespace thlm
