#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <limits>

class QPainter;

namespace thlm {
// Layout numbers of one chart rectangle: the plot area, the legend rows and the small font's
// line height.
struct ChartLayout {
    QRectF plot;
    int legendRows = 0;
    double lineHeight = 0.0;
    bool drawable = false; // the plot is at least 40 x 30 px
};

// The data range a line chart draws: bounds of the counted points, widened, fixed or made
// logarithmic as the chart's settings ask. `any` is false when no point counts.
struct ChartAxes {
    bool any = false;
    double xmin = 0.0;
    double xmax = 1.0;
    double ymin = 0.0;
    double ymax = 1.0;
};
} // namespace thlm

// One line series of the chart.
struct SimpleChartSeries {
    QString name;
    QList<QPointF> points;
    QColor color;            // invalid: the palette colour of the series' index
    bool dashed = false;
    bool background = false; // drawn beneath the others
};

// The line and bar chart of every page; also painted into report images.
class SimpleLineChart : public QWidget {
    Q_OBJECT

public:
    explicit SimpleLineChart(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setAxisTitles(const QString& x, const QString& y);
    void setLogY(bool logY);
    void setEmptyText(const QString& text);
    void setSeries(const QList<SimpleChartSeries>& series);
    void setBars(const QList<QString>& labels, const QList<double>& values, const QColor& color);
    void setReferenceY(double y, const QString& label);
    void setXRange(double min, double max);
    void setYRange(double min, double max);
    void clearXRange();
    void clearYRange();
    void clearAll();

    // Null where the picture could not have its memory.
    QImage renderToImage(const QSize& size) const;
    void paintInto(QPainter& painter, const QRectF& rect) const;

    QSize minimumSizeHint() const override;

    // The plot rectangle and legend rows that painting into `rect` uses.
    thlm::ChartLayout layoutFor(const QRectF& rect) const;
    // The axis ranges that line mode draws.
    thlm::ChartAxes lineAxes() const;

    // Read access for pages and tests.
    const QString& title() const { return m_title; }
    const QList<SimpleChartSeries>& series() const { return m_series; }
    bool barMode() const { return m_barMode; }
    double referenceY() const { return m_referenceY; }
    bool xRangeFixed() const { return m_xRangeFixed; }
    bool yRangeFixed() const { return m_yRangeFixed; }
    const QString& emptyText() const { return m_emptyText; }
    const QString& yAxisTitle() const { return m_yAxisTitle; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct LegendEntry {
        QString name;
        QColor color;
        double x = 0.0;
        int row = 0;
        bool swatch = true;  // false on the further lines of a name too long for one row
    };
    QList<LegendEntry> legendEntries(const QRectF& rect, int& rows) const;
    void paintBars(QPainter& painter, const QRectF& r, const thlm::ChartLayout& layout) const;
    void paintLines(QPainter& painter, const QRectF& r, const thlm::ChartLayout& layout) const;
    void paintAxes(QPainter& painter, const QRectF& plot) const;
    void paintYAxisTitle(QPainter& painter, const QRectF& r, const QRectF& plot, double h) const;
    void paintEmpty(QPainter& painter, const QRectF& plot) const;
    // A point is drawn when both coordinates are finite and, on a log axis, y is positive.
    bool pointCounts(const QPointF& p) const;
    QFont titleFont() const;
    QFont smallFont() const;

    QString m_title;
    QString m_xAxisTitle;
    QString m_yAxisTitle;
    bool m_logY = false;
    QList<SimpleChartSeries> m_series;
    QList<QString> m_barLabels;
    QList<double> m_barValues;
    QColor m_barColor;
    bool m_barMode = false;
    double m_referenceY = std::numeric_limits<double>::quiet_NaN();
    QString m_referenceLabel;
    bool m_xRangeFixed = false;
    bool m_yRangeFixed = false;
    double m_xMin = 0.0;
    double m_xMax = 1.0;
    double m_yMin = 0.0;
    double m_yMax = 1.0;
    QString m_emptyText = QStringLiteral("No data to plot yet.");
};

namespace thlm {

// The eight series colours, in order.
const QList<QColor>& chartSeriesPalette();
// Tick step for a range split into about n parts (1, 2 or 5 times a power of ten).
double niceTickStep(double range, int n);
QString tickLabelText(double value);
// The multiples of `step` from the first at or above `low` up to `high` + `slack`, each computed
// as step times a whole number, so that a tick meant to be zero is exactly zero.
QList<double> tickValues(double low, double high, double step, double slack);

} // namespace thlm
