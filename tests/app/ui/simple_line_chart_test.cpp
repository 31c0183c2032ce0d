/*
 * Checks a chart widget at three levels: the tick arithmetic and labels, the layout computed for a
 * rectangle, and the pixels painted. The rendering tests draw the chart into an image and ask
 * layoutFor about a rectangle of the same size, so the plot rectangle it returns tells them which
 * pixels to inspect; the two sizes must be kept equal. Background and axis colours are read from
 * the chart's own palette. The pixel checks look for ink or count it against a threshold instead
 * of matching an exact picture.
 */
#include "app/ui/simple_line_chart.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPalette>

#include <cmath>
#include <limits>

using namespace thlm;

namespace {

SimpleChartSeries line(const QString& name, QList<QPointF> points)
{
    SimpleChartSeries s;
    s.name = name;
    s.points = std::move(points);
    return s;
}

// Whether any pixel of the image inside `area` differs from the background.
bool inkIn(const QImage& image, const QRect& area, const QColor& background)
{
    // QRect's bottom() and right() are the last row and column inside it, so <= covers the whole
    // area. Nothing clips the area to the image: a pixel outside it reads as an invalid colour,
    // which would count as ink.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != background)
                return true;
    return false;
}

} // namespace

TEST(ChartTicks, NiceStepsAndLabels)
{
    struct Step { double range; int n; double step; };
    // A step is the range divided by the count, taken up to a round number: 7 over 6 is 1.17 and
    // becomes 2, 100 over 6 is 16.7 and becomes 20. A zero or negative range must still give a
    // usable step, 1.
    const Step steps[] = {{10, 5, 2}, {1, 5, 0.2}, {7, 6, 2}, {100, 6, 20}, {0, 5, 1}, {-3, 5, 1}, {1e6, 5, 2e5}};
    for (const Step& s : steps)
        EXPECT_NEAR(niceTickStep(s.range, s.n), s.step, s.step * 1e-12) << s.range;
    struct Label { double v; const char* text; };
    // Very small and very large values switch to an exponent with two significant digits; the
    // others keep up to four, without trailing zeros.
    const Label labels[] = {{0, "0"}, {0.0005, "5.0e-04"}, {123456, "1.2e+05"}, {12.345, "12.35"}, {-2.5, "-2.5"}};
    for (const Label& l : labels)
        EXPECT_EQ(tickLabelText(l.v), QString::fromLatin1(l.text)) << l.v;
}

TEST(ChartLayoutTest, LegendRowsWrapAndSmallRectanglesDrawNothing)
{
    SimpleLineChart chart;
    chart.setSeries({line(QStringLiteral("only"), {{0, 1}, {1, 2}})});
    EXPECT_EQ(chart.layoutFor(QRectF(0, 0, 600, 300)).legendRows, 0);  // one series: no legend

    QList<SimpleChartSeries> many;
    for (int i = 0; i < 12; ++i)
        many.append(line(QStringLiteral("Series with a long name %1").arg(i), {{0, double(i)}, {1, i + 1.0}}));
    // A thirteenth series without a name puts an empty legend text through the layout too.
    many.append(line(QString(), {{0, 0}, {1, 0}}));
    chart.setSeries(many);
    // Both rectangles are 400 high, so the difference in plot height below can come only from the
    // wrapped legend.
    const ChartLayout wide = chart.layoutFor(QRectF(0, 0, 3000, 400));
    const ChartLayout narrow = chart.layoutFor(QRectF(0, 0, 500, 400));
    EXPECT_EQ(wide.legendRows, 1);
    EXPECT_GT(narrow.legendRows, 3);
    // Each legend row takes h + 4 from the plot height.
    EXPECT_NEAR(wide.plot.height() - narrow.plot.height(), (narrow.legendRows - wide.legendRows) * (wide.lineHeight + 4.0), 1e-9);
    // One side is too small at a time: first the width, then the height.
    EXPECT_FALSE(chart.layoutFor(QRectF(0, 0, 100, 300)).drawable);
    EXPECT_FALSE(chart.layoutFor(QRectF(0, 0, 600, 60)).drawable);
}

TEST(ChartRender, EmptyDataShowsOnlyTheEmptyText)
{
    SimpleLineChart chart;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each point has one coordinate that is not a number, so there are points in the series but
    // none that can be drawn.
    chart.setSeries({line(QStringLiteral("a"), {{nan, 1}, {1, nan}})});
    const QImage image = chart.renderToImage(QSize(400, 300));
    const QColor background = chart.palette().color(QPalette::Base);
    const ChartLayout layout = chart.layoutFor(QRectF(0, 0, 400, 300));
    // No axes: the bottom-left corner of the plot stays background; the centre holds the text.
    const QPoint corner = layout.plot.bottomLeft().toPoint();
    // The strip is three pixels wide across the plot's left edge and stays clear of the corner
    // itself; a vertical axis line would leave ink in it.
    EXPECT_FALSE(inkIn(image, QRect(corner.x() - 1, corner.y() - 20, 3, 10), background));
    EXPECT_TRUE(inkIn(image, QRect(layout.plot.center().toPoint() - QPoint(60, 8), QSize(120, 16)), background));

    // Neither -1 nor 0 has a logarithm, so on this axis the series counts as empty. The corner
    // found above still serves, as the image size is the same.
    chart.setLogY(true);
    chart.setSeries({line(QStringLiteral("neg"), {{0, -1}, {1, 0}})});
    const QImage logImage = chart.renderToImage(QSize(400, 300));
    EXPECT_FALSE(inkIn(logImage, QRect(corner.x() - 1, corner.y() - 20, 3, 10), background));
}

TEST(ChartRender, AxesSeriesAndReferenceLine)
{
    SimpleLineChart chart;
    chart.setTitle(QStringLiteral("Thrust"));
    chart.setAxisTitles(QStringLiteral("Time (s)"), QStringLiteral("Thrust (N)"));
    QList<QPointF> pts;
    // The sine's argument runs from 0 to 5, past both its peak and its trough, so the reference
    // value 0.5 lies well inside the data's range.
    for (int i = 0; i <= 100; ++i)
        pts.append({i * 0.01, std::sin(i * 0.05)});
    SimpleChartSeries s = line(QStringLiteral("thrust"), pts);
    s.color = QColor(255, 0, 0);
    chart.setSeries({s});
    chart.setReferenceY(0.5, QStringLiteral("limit"));
    const QImage image = chart.renderToImage(QSize(640, 360));
    const ChartLayout layout = chart.layoutFor(QRectF(0, 0, 640, 360));
    int red = 0;
    int bestReferenceRow = 0;
    for (int y = 0; y < image.height(); ++y) {
        int reddish = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                ++red;
            // The pure red of the series has no green and fails this test, though blended edges of
            // the curve can pass it. Taking the fullest row singles out a horizontal line, since
            // the curve puts few such pixels in one row.
            if (c.red() - c.green() > 40 && c.green() > 30)
                ++reddish;
        }
        bestReferenceRow = std::max(bestReferenceRow, reddish);
    }
    EXPECT_GT(red, 100);
    // The dashed reference line fills about half of one row across the plot.
    EXPECT_GT(bestReferenceRow, int(layout.plot.width() * 0.3));
    // Axis line along the plot's bottom edge.
    const QColor axis = chart.palette().color(QPalette::Mid);
    // The plot's edge may lie between two pixel rows, so the rows directly above and below are
    // accepted too. The break counts a column once, however many of its rows match.
    const int bottom = int(std::round(layout.plot.bottom()));
    int axisPixels = 0;
    for (int x = int(layout.plot.left()) + 5; x < int(layout.plot.right()) - 5; ++x)
        for (int dy = -1; dy <= 1; ++dy)
            if (image.pixelColor(x, bottom + dy).red() != chart.palette().color(QPalette::Base).red() &&
                std::abs(image.pixelColor(x, bottom + dy).red() - axis.red()) < 40) {
                ++axisPixels;
                break;
            }
    // Five columns are left out at each end, so about width - 10 are looked at and nearly all of
    // them must show the axis.
    EXPECT_GT(axisPixels, int(layout.plot.width()) - 20);
}

TEST(ChartState, RangesBarsAndClearAll)
{
    SimpleLineChart chart;
    // A range of no width or with a bound that is not a number is refused, and the axis stays
    // automatic.
    chart.setXRange(5, 5);
    EXPECT_FALSE(chart.xRangeFixed());
    chart.setXRange(std::numeric_limits<double>::quiet_NaN(), 3);
    EXPECT_FALSE(chart.xRangeFixed());
    chart.setYRange(0, 10);
    EXPECT_TRUE(chart.yRangeFixed());
    chart.setTitle(QStringLiteral("T"));
    // Three labels meet only two values and an invalid colour; the chart must still render.
    chart.setBars({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, {1.0, -2.0}, QColor());
    EXPECT_TRUE(chart.barMode());
    const QImage bars = chart.renderToImage(QSize(400, 300));
    EXPECT_FALSE(bars.isNull());
    chart.setReferenceY(3, QStringLiteral("r"));
    // Clearing drops the bars and the reference line, whose absence reads as NaN, but keeps the
    // title and the fixed range.
    chart.clearAll();
    EXPECT_FALSE(chart.barMode());
    EXPECT_TRUE(std::isnan(chart.referenceY()));
    EXPECT_EQ(chart.title(), QStringLiteral("T"));
    EXPECT_TRUE(chart.yRangeFixed());
}
