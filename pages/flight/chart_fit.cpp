#include "pages/flight/chart_fit.h"

#include "ui/simple_line_chart.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace thlm {

QFont chartAxisTitleFont(const SimpleLineChart& chart)
{
    QFont font = chart.font();
    font.setPointSizeF(std::max(font.pointSizeF() - 2.0, 8.0));
    return font;
}

int chartHeightForYTitle(const SimpleLineChart& chart, int width, int floor)
{
    if (chart.yAxisTitle().isEmpty())
        return floor;
    // A little room at both ends, so that the title does not touch the plot's corners.
    const double needed = QFontMetricsF(chartAxisTitleFont(chart)).horizontalAdvance(chart.yAxisTitle()) + 8.0;
    const double plot = chart.layoutFor(QRectF(0.0, 0.0, std::max(width, 1), floor)).plot.height();
    return floor + std::max(0, static_cast<int>(std::ceil(needed - plot)));
}

}  // namespace thlm
