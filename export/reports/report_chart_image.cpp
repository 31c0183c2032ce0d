#include "export/reports/report_chart_image.h"

#include "platform/drawing_picture.h"

#include <algorithm>
#include <cmath>

namespace thlm {

QPalette reportChartPalette()
{
    QPalette palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::Window, Qt::white);
        palette.setColor(group, QPalette::Text, QColor(29, 29, 31));
        palette.setColor(group, QPalette::WindowText, QColor(29, 29, 31));
        palette.setColor(group, QPalette::Mid, QColor(176, 176, 182));
    }
    return palette;
}

QImage renderReportChartImage(const QString& yAxisTitle, const QList<SimpleChartSeries>& series, const QSize& size,
                              const QString& xAxisTitle, const QString& referenceLabel, double referenceY)
{
    SimpleLineChart chart;
    chart.setPalette(reportChartPalette());
    QFont font = chart.font();
    font.setPointSizeF(font.pointSizeF() * 2.0);
    chart.setFont(font);
    chart.setAxisTitles(xAxisTitle, yAxisTitle);
    chart.setSeries(series);
    if (std::isfinite(referenceY))
        chart.setReferenceY(referenceY, referenceLabel);
    return neededPicture(chart.renderToImage(size));
}

QList<QPointF> reportChartPoints(const std::vector<double>& x, const std::vector<double>& y, double factor)
{
    QList<QPointF> points;
    const size_t n = std::min(x.size(), y.size());
    points.reserve(qsizetype(n));
    for (size_t i = 0; i < n; ++i)
        points.append(QPointF(x[i], factor * y[i]));
    return points;
}

SimpleChartSeries reportChartSeries(const QString& name, const QList<QPointF>& points, bool dashed)
{
    SimpleChartSeries series;
    series.name = name;
    series.points = points;
    series.dashed = dashed;
    return series;
}

}  // namespace thlm
