// --simple-chart-selftest: the line-chart widget painted off screen as a line, a logarithmic, a bar
// and an empty chart, each judged by its pixels.
#include "app/selftests/selftest_image_checks.h"
#include "app/selftests/selftest_report.h"
#include "app/selftests/window/shell_selftest_modes.h"

#include "platform/drawing_picture.h"
#include "ui/simple_line_chart.h"

#include <QImage>

#include <cmath>
#include <cstdio>
#include <limits>

namespace thlm {

namespace {

// The bar check's column ranges are worked out for this width; changing it means working them out
// again.
const QSize kRenderSize(640, 400);

// Takes the number of distinct colours as the sign that something was drawn. The count must exceed
// the minimum: with 12, a picture of 12 colours fails and one of 13 passes.
bool diversityCheck(bool& ok, const QImage& image, const QString& name, int minimum)
{
    const int count = countDistinctColours(image);
    reportCheck(ok, pixelDiversityMessage(name, count, minimum), count > minimum);
    return count > minimum;
}

} // namespace

// Each block makes its own chart, so no series, axis or reference line carries over to the next.
int runSimpleChartSelftestMode(const CliContext&)
{
    std::fprintf(stdout, "[simple-chart-selftest]\n");
    bool ok = true;

    {
        SimpleLineChart chart;
        chart.setAxisTitles(QStringLiteral("x"), QStringLiteral("y"));
        SimpleChartSeries ramp;
        ramp.name = QStringLiteral("ramp");
        ramp.color = Qt::red;
        for (int i = 0; i <= 100; ++i)
            ramp.points.append(QPointF(i, 2.0 * i));
        chart.setSeries({ramp});
        const QImage image = neededPicture(chart.renderToImage(kRenderSize));
        diversityCheck(ok, image, QStringLiteral("linear line chart"), 12);
        const int w = image.width();
        // Rows count from the top, so a higher value means a smaller row. At a width of 640, the
        // bands are columns 128 to 256 and 512 to 640, and the rising line must reach a smaller
        // row in the second. Row 0 or a negative answer counts as not found.
        const int left = firstRowWithRedPixel(image, w / 5, 2 * w / 5);
        const int right = firstRowWithRedPixel(image, 4 * w / 5, w);
        reportCheck(ok, QStringLiteral("monotonic series maps monotonically (right side plots higher than left)"),
                    left > 0 && right > 0 && right < left);
    }
    {
        SimpleLineChart chart;
        chart.setLogY(true);
        SimpleChartSeries resid;
        resid.name = QStringLiteral("resid");
        resid.color = Qt::blue;
        // Falls from 1 at i = 0 to 1e-6 at i = 200 and passes the 1e-4 reference line near i =
        // 133.
        for (int i = 0; i <= 200; ++i)
            resid.points.append(QPointF(i, std::pow(10.0, -6.0 * i / 200.0)));
        // Zero, a negative number and NaN have no place on a logarithmic axis; the chart must
        // still paint with them in its series.
        resid.points.append(QPointF(201, 0.0));
        resid.points.append(QPointF(202, -5.0));
        resid.points.append(QPointF(203, std::numeric_limits<double>::quiet_NaN()));
        chart.setSeries({resid});
        chart.setReferenceY(1e-4, QStringLiteral("tol"));
        diversityCheck(ok, neededPicture(chart.renderToImage(kRenderSize)), QStringLiteral("log chart with reference line"), 12);
    }
    {
        SimpleLineChart chart;
        chart.setAxisTitles(QString(), QStringLiteral("kg"));
        chart.setBars({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {1.0, 3.0, 2.0}, QColor(70, 130, 180));
        const QImage image = neededPicture(chart.renderToImage(kRenderSize));
        diversityCheck(ok, image, QStringLiteral("bar chart"), 10);
        // 213 and 426 are one and two thirds of 640, and each range starts 60 pixels into its
        // third. The first covers bar A (1.0), the second bar B (3.0), whose top must lie in a
        // smaller row.
        const int shortest = firstRowWithSeriesBlue(image, 60, 213);
        const int tallest = firstRowWithSeriesBlue(image, 273, 426);
        reportCheck(ok, QStringLiteral("tallest bar paints taller than shortest bar"),
                    shortest > 0 && tallest > 0 && tallest < shortest);
    }
    {
        SimpleLineChart chart;
        chart.setEmptyText(QStringLiteral("nothing yet"));
        reportCheck(ok, QStringLiteral("empty chart paints its empty state without crashing"),
                    !neededPicture(chart.renderToImage(kRenderSize)).isNull());
    }

    std::fprintf(stdout, "RESULT: %s\n", ok ? "PASS" : "FAIL");
    std::fflush(stdout);
    return ok ? 0 : 1;
}

} // namespace thlm
