#pragma once

// The three small charts beside the flowfield picture: a live series fed sample by sample during a
// solve, the residual history of a finished 2-D solve, and a near-axis profile of the shown field.
// Painted entirely in paintEvent from the application palette.

#include "flowfield/euler/euler_solver_result.h"

#include <QColor>
#include <QElapsedTimer>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

namespace thlm {

class FlowfieldLiveSeriesPlot : public QWidget {
public:
    struct LiveSeries {
        QString name;
        QColor color;
        bool dashed = false;
        std::vector<QPointF> points;
        int stride = 1;
        int skipCount = 0;
    };

    FlowfieldLiveSeriesPlot(const QString& title, const QString& xLabel, const QString& yLabel, bool logY,
                            QWidget* parent = nullptr);
    ~FlowfieldLiveSeriesPlot() override;
    QSize sizeHint() const override;

    int addSeries(const QString& name, const QColor& color, bool dashed);
    void appendSample(int series, double x, double y);
    void appendSample(double x, double y);
    void setReferenceY(double y, const QString& label);
    void clear();
    const std::vector<LiveSeries>& seriesList() const { return series; }
    // Where the legend's swatches and names are drawn at the widget's present size; empty when
    // fewer than two series are named.
    QRectF legendArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title, xLabel, yLabel;
    bool logY = false;
    double referenceY = 0.0;
    QString referenceLabel;
    std::vector<LiveSeries> series;
    QElapsedTimer repaintTimer;
};

class FlowfieldResidualPlot : public QWidget {
public:
    explicit FlowfieldResidualPlot(QWidget* parent = nullptr);
    ~FlowfieldResidualPlot() override;
    QSize sizeHint() const override;

    void setData(const EulerResidualHistory& history, bool convergedFlag, double tolerance, const QString& caption,
                 bool showUpdate);
    void clear();
    bool hasResidualData() const { return hasData; }
    bool updateSeriesShown() const { return showUpdateSeries; }
    // The status line the plot draws under its chart.
    QString statusText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EulerResidualHistory history;
    bool convergedFlag = false;
    double tolerance = 0.0;
    QString caption;
    bool hasData = false;
    bool showUpdateSeries = false;
};

class FlowfieldProfilePlot : public QWidget {
public:
    explicit FlowfieldProfilePlot(QWidget* parent = nullptr);
    ~FlowfieldProfilePlot() override;
    QSize sizeHint() const override;

    void setData(const std::vector<QPointF>& profile2d, const std::vector<QPointF>& profileQuasi1d,
                 const QString& fieldLabel);
    void clear();
    // The value axis the plot draws; false when there is nothing to plot.
    bool valueAxis(double& lo, double& hi) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QPointF> profile2d, profileQuasi1d;
    QString fieldLabel;
};

}  // namespace thlm
