/*
 * Checks the line chart at three levels: the tick arithmetic, the layout and axis ranges computed
 * without painting, and the pixels of rendered images. The rendering tests ask layoutFor for the
 * same size that they pass to renderToImage, so the plot rectangle can be used to find the axes,
 * legend and titles in the picture. Colours are judged by thresholds because smoothed edges blend
 * with the background. Some images are also kept for viewing when an environment variable names a
 * folder.
 */
#include "ui/simple_line_chart.h"

#include "tests/support/image_ink.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <QPainter>
#include <QPalette>

#include <cmath>
#include <limits>

using namespace thlm;

namespace {

SimpleChartSeries line(const QString& name, QList<QPointF> points)
{
    // Colour and dashes keep their defaults; a test that needs others sets them on the result
    // before passing it to setSeries.
    SimpleChartSeries s;
    s.name = name;
    s.points = std::move(points);
    return s;
}

// Whether any pixel of the image inside `area` differs from the background.
bool inkIn(const QImage& image, const QRect& area, const QColor& background)
{
    // bottom() and right() are the last row and column inside the rectangle, hence <=. An empty
    // rectangle has no pixels to visit and counts as having no ink.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != background)
                return true;
    return false;
}

// Keeps the image as a PNG when THLM_CAPTURE_DIR is set, to be looked at.
void keep(const QImage& image, const QString& name)
{
    // Unset or empty means nothing is written. Whether saving worked is not checked, so a missing
    // folder does not fail a test.
    const QByteArray dir = qgetenv("THLM_CAPTURE_DIR");
    if (!dir.isEmpty())
        image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

TEST(ChartTicks, NiceStepsAndLabels)
{
    struct Step { double range; int n; double step; };
    // The range over the count is taken up to a round step: 7 / 6 is about 1.17 and gives 2, while
    // 100 / 6 is about 16.7 and gives 20. A range of zero or less gives 1, so a caller gets a
    // usable step even then.
    const Step steps[] = {{10, 5, 2}, {1, 5, 0.2}, {7, 6, 2}, {100, 6, 20}, {0, 5, 1}, {-3, 5, 1}, {1e6, 5, 2e5}};
    for (const Step& s : steps)
        EXPECT_NEAR(niceTickStep(s.range, s.n), s.step, s.step * 1e-12) << s.range;
    struct Label { double v; const char* text; };
    // Very small and very large values switch to an exponent with two digits, those between keep
    // up to four digits without trailing zeros, and zero is a plain "0".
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
    // A series without a name joins the twelve named ones, and the wide chart must still manage
    // with a single legend row.
    many.append(line(QString(), {{0, 0}, {1, 0}}));
    chart.setSeries(many);
    // Both rectangles are 400 high, so any difference in plot height comes from the legend. With a
    // line height of 14 and five rows against one, it would be 4 * 18 = 72.
    const ChartLayout wide = chart.layoutFor(QRectF(0, 0, 3000, 400));
    const ChartLayout narrow = chart.layoutFor(QRectF(0, 0, 500, 400));
    EXPECT_EQ(wide.legendRows, 1);
    EXPECT_GT(narrow.legendRows, 3);
    // Each legend row takes h + 4 from the plot height.
    EXPECT_NEAR(wide.plot.height() - narrow.plot.height(), (narrow.legendRows - wide.legendRows) * (wide.lineHeight + 4.0), 1e-9);
    // One rectangle is too narrow and the other too low. Both still return a layout, marked as not
    // drawable.
    EXPECT_FALSE(chart.layoutFor(QRectF(0, 0, 100, 300)).drawable);
    EXPECT_FALSE(chart.layoutFor(QRectF(0, 0, 600, 60)).drawable);
}

// A series name wider than the chart wraps between words onto rows of its own instead of running
// past the chart's right edge, and the plot gives up the height of those rows.
TEST(ChartRender, ALegendNameWiderThanTheChartWrapsInsideIt)
{
    SimpleLineChart chart;
    const QString longName = QStringLiteral("Baseline: Span 80 mm with a long name for the record (Flight motor: this "
                                            "project's motor (J367))");
    chart.setSeries({line(longName, {{0, 0}, {1, 1}}), line(QStringLiteral("Candidate: Span 110 mm"), {{0, 0}, {1, 2}})});
    const QSize size(420, 300);
    // The same size as the image below, so layout coordinates are pixel positions in it.
    const ChartLayout layout = chart.layoutFor(QRectF(QPointF(0, 0), QSizeF(size)));
    EXPECT_GE(layout.legendRows, 3);  // the long name on two rows at least, the short one on its own
    const QImage image = chart.renderToImage(size);
    keep(image, QStringLiteral("chart_long_legend_name"));
    const QColor background = chart.palette().color(QPalette::Base);
    // In the legend's rows nothing is drawn right of the plot's frame: no name runs to the edge.
    const double legendTop = 300 - layout.legendRows * (layout.lineHeight + 4.0);
    // Rounded up and moved 2 pixels on, so that the frame's own stroke and its smoothed edge do
    // not count as legend ink.
    const int right = int(std::ceil(layout.plot.right())) + 2;
    EXPECT_FALSE(inkIn(image, QRect(right, int(legendTop), size.width() - right, 300 - int(legendTop)), background));
    // Each of the legend's rows holds ink.
    for (int row = 0; row < layout.legendRows; ++row)
        EXPECT_TRUE(inkIn(image, QRect(int(layout.plot.left()), int(legendTop + row * (layout.lineHeight + 4.0)) + 2,
                                       int(layout.plot.width()), int(layout.lineHeight)),
                          background))
            << "row " << row;
}

TEST(ChartRender, APictureThatCannotBeHadIsNull)
{
    SimpleLineChart chart;
    // At 32 bits a pixel, one row of 70,000,000 pixels is 2.24e9 bits, more than a signed 32-bit
    // int can hold (about 2.147e9), so no image of that width can be made. The caller learns of it
    // from the null image.
    EXPECT_TRUE(chart.renderToImage(QSize(70'000'000, 4)).isNull());
    // An image with no room for a plot is not a failure: it comes back as an image all the same.
    EXPECT_FALSE(chart.renderToImage(QSize(40, 30)).isNull());
}

TEST(ChartRender, EmptyDataShowsOnlyTheEmptyText)
{
    SimpleLineChart chart;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each point lacks one coordinate, x in the first and y in the second, and either is enough to
    // leave it out.
    chart.setSeries({line(QStringLiteral("a"), {{nan, 1}, {1, nan}})});
    const QImage image = chart.renderToImage(QSize(400, 300));
    const QColor background = chart.palette().color(QPalette::Base);
    const ChartLayout layout = chart.layoutFor(QRectF(0, 0, 400, 300));
    // No axes: the bottom-left corner of the plot stays background; the centre holds the text.
    const QPoint corner = layout.plot.bottomLeft().toPoint();
    // A strip 3 pixels wide on the plot's left edge, from 20 to 11 pixels above the corner, where
    // the vertical axis would pass.
    EXPECT_FALSE(inkIn(image, QRect(corner.x() - 1, corner.y() - 20, 3, 10), background));
    // A box of 120 by 16 pixels around the plot's centre; moving its corner by (60, 8), half its
    // size, centres it.
    EXPECT_TRUE(inkIn(image, QRect(layout.plot.center().toPoint() - QPoint(60, 8), QSize(120, 16)), background));

    chart.setLogY(true);
    // Neither -1 nor 0 has a logarithm, so on a log axis this series counts as empty too, although
    // its numbers are finite.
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
    // x runs from 0 to 1 and the sine from 0 through 1 down to almost -1, so the reference at 0.5
    // lies well inside the drawn range.
    for (int i = 0; i <= 100; ++i)
        pts.append({i * 0.01, std::sin(i * 0.05)});
    SimpleChartSeries s = line(QStringLiteral("thrust"), pts);
    // Pure red, with no green in it, is what lets the counting below tell the series from the
    // reference line.
    s.color = QColor(255, 0, 0);
    chart.setSeries({s});
    chart.setReferenceY(0.5, QStringLiteral("limit"));
    const QImage image = chart.renderToImage(QSize(640, 360));
    keep(image, QStringLiteral("chart-lines"));
    const ChartLayout layout = chart.layoutFor(QRectF(0, 0, 640, 360));
    int red = 0;
    // The highest count of reddish pixels in any single row. A level line gathers its pixels in
    // one row, while the curve spreads its own over many.
    int bestReferenceRow = 0;
    for (int y = 0; y < image.height(); ++y) {
        int reddish = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                ++red;
            // Paler than the series: red leads, but some green is present. Pure red fails the
            // second condition and is not counted here.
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
    // The line may fall on the pixel row to either side of the rounded edge, so the loop below
    // looks at three rows.
    const int bottom = int(std::round(layout.plot.bottom()));
    int axisPixels = 0;
    for (int x = int(layout.plot.left()) + 5; x < int(layout.plot.right()) - 5; ++x)
        for (int dy = -1; dy <= 1; ++dy)
            if (image.pixelColor(x, bottom + dy).red() != chart.palette().color(QPalette::Base).red() &&
                std::abs(image.pixelColor(x, bottom + dy).red() - axis.red()) < 40) {
                ++axisPixels;
                // One hit settles a column. Without leaving here a thick line would count up to
                // three times and hide gaps elsewhere.
                break;
            }
    // The loop leaves out 5 pixels at each end, so a complete line scores about the width less 10;
    // the other 10 are tolerance.
    EXPECT_GT(axisPixels, int(layout.plot.width()) - 20);
}

TEST(ChartState, RangesBarsAndClearAll)
{
    SimpleLineChart chart;
    // A range without width and one with a NaN end are both refused, and the axis goes on
    // following the data.
    chart.setXRange(5, 5);
    EXPECT_FALSE(chart.xRangeFixed());
    chart.setXRange(std::numeric_limits<double>::quiet_NaN(), 3);
    EXPECT_FALSE(chart.xRangeFixed());
    chart.setYRange(0, 10);
    EXPECT_TRUE(chart.yRangeFixed());
    chart.setTitle(QStringLiteral("T"));
    // Three labels but only two values, one of them negative, and a colour that is not valid: the
    // chart still has to render.
    chart.setBars({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, {1.0, -2.0}, QColor());
    EXPECT_TRUE(chart.barMode());
    const QImage bars = chart.renderToImage(QSize(400, 300));
    keep(bars, QStringLiteral("chart-bars"));
    EXPECT_FALSE(bars.isNull());
    chart.setReferenceY(3, QStringLiteral("r"));
    // The data goes, bars and reference line included, and the settings stay: title and fixed y
    // range outlive the call. NaN is how the chart says that it has no reference line.
    chart.clearAll();
    EXPECT_FALSE(chart.barMode());
    EXPECT_TRUE(std::isnan(chart.referenceY()));
    EXPECT_EQ(chart.title(), QStringLiteral("T"));
    EXPECT_TRUE(chart.yRangeFixed());
}

TEST(ChartTicks, TickValuesAreWholeMultiplesOfTheStep)
{
    // Adding the step up from -0.7 would land near -1.4e-16 and print that in place of 0.
    const QList<double> ticks = tickValues(-0.73, 0.5, 0.1, 0.1 * 1e-9);
    // From -0.7 to 0.5 there are 12 steps of 0.1, hence 13 ticks, and the eighth is 0 * 0.1.
    ASSERT_EQ(ticks.size(), 13);
    EXPECT_EQ(ticks[7], 0.0);
    EXPECT_EQ(tickLabelText(ticks[7]), QStringLiteral("0"));
    EXPECT_NEAR(ticks.front(), -0.7, 1e-15);
    EXPECT_DOUBLE_EQ(ticks.back(), 0.5);
    // Compared exactly: 0.6000000000000001 is what 3 * 0.2 gives in doubles, so each tick has to
    // be a product. The range's own ends are no multiples of 0.2 and get no tick.
    EXPECT_EQ(tickValues(0.05, 0.95, 0.2, 1e-12), (QList<double>{0.2, 0.4, 0.6000000000000001, 0.8}));
    // A step of zero would not advance, so the answer is an empty list.
    EXPECT_TRUE(tickValues(0, 1, 0, 0).isEmpty());
}

TEST(ChartAxesTest, BoundsOfTheDrawnRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        QList<QPointF> points;
        bool logY;
        double referenceY;
        double xmin, xmax, ymin, ymax;
    };
    // Flat at zero, y is widened by 1 each way and padded by 8 % of the span 2, giving 1.16. The
    // reference at 3 makes the span 3 and the pad 0.24. On the log axis y is scaled instead, 10 *
    // 0.8 = 8 and 100 * 1.2 = 120; the point at y = -1 is left out with its x, so x starts at 1,
    // and the reference at -5 is ignored.
    const Case cases[] = {
        // One point: x widened by 1 each way, y by 10 % of 5, then the 8 % pad of the span 1.
        {"one point", {{2, 5}}, false, nan, 1, 3, 4.42, 5.58},
        {"flat at zero", {{0, 0}, {1, 0}}, false, nan, 0, 1, -1.16, 1.16},
        {"reference widens", {{0, 0}, {1, 1}}, false, 3.0, 0, 1, -0.24, 3.24},
        // A single positive point on a log axis still spans a decade: 5 -> 4.5..5.5 -> 3.6..max(6.6, 36).
        {"log single point", {{1, 5}}, true, nan, 0, 2, 3.6, 36},
        {"log skips non-positive", {{0, -1}, {1, 10}, {2, 100}}, true, -5.0, 1, 2, 8, 120},
    };
    for (const Case& c : cases) {
        SimpleLineChart chart;
        chart.setLogY(c.logY);
        chart.setSeries({line(QStringLiteral("s"), c.points)});
        // NaN stands for no reference line, so every case can go through the same calls.
        chart.setReferenceY(c.referenceY, QString());
        const ChartAxes a = chart.lineAxes();
        // Without a drawable point the bounds mean nothing, so they are compared only after this.
        ASSERT_TRUE(a.any) << c.what;
        EXPECT_NEAR(a.xmin, c.xmin, 1e-12) << c.what;
        EXPECT_NEAR(a.xmax, c.xmax, 1e-12) << c.what;
        EXPECT_NEAR(a.ymin, c.ymin, 1e-12) << c.what;
        EXPECT_NEAR(a.ymax, c.ymax, 1e-12) << c.what;
    }
    SimpleLineChart fixed;
    fixed.setSeries({line(QStringLiteral("s"), {{0, 0}, {10, 10}})});
    fixed.setXRange(2, 4);
    fixed.setYRange(-1, 1);
    const ChartAxes a = fixed.lineAxes();
    EXPECT_EQ(a.xmin, 2);
    EXPECT_EQ(a.xmax, 4);
    EXPECT_EQ(a.ymin, -1);  // a fixed range is not padded
    EXPECT_EQ(a.ymax, 1);
    fixed.clearXRange();
    // Clearing the fixed range returns the axis to the data, which ends at 10.
    EXPECT_EQ(fixed.lineAxes().xmax, 10);
    fixed.setSeries({line(QStringLiteral("s"), {{nan, 1}})});
    // The fixed y range is still set here, yet it does not stand in for data: without a usable
    // point there are no axes.
    EXPECT_FALSE(fixed.lineAxes().any);
}

TEST(ChartRender, ReferenceOutsideAFixedRangeIsNotDrawn)
{
    SimpleLineChart chart;
    // Blue and without a name, so that any strong red in the picture could only come from the
    // reference line or its label.
    SimpleChartSeries s = line(QString(), {{0, 0.2}, {1, 0.8}});
    s.color = QColor(0, 0, 255);
    chart.setSeries({s});
    chart.setYRange(0, 1);
    chart.setReferenceY(2.0, QStringLiteral("limit"));
    const QImage image = chart.renderToImage(QSize(400, 300));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Ends the test at the first hit; otherwise one stray line would report hundreds of
            // pixels.
            ASSERT_FALSE(c.red() > 150 && c.green() < 110 && c.blue() < 110) << x << "," << y;
        }
}

TEST(ChartRender, ManyPointsPerColumnDrawTheirEnvelope)
{
    // 20,000 points alternating between 0 and 1: every pixel column gets a stroke across the band.
    QList<QPointF> pts;
    // x reaches about 2 over fewer than 500 pixel columns, which puts at least 40 points in each.
    for (int i = 0; i < 20000; ++i)
        pts.append({i * 1e-4, double(i % 2)});
    SimpleChartSeries s = line(QString(), pts);
    s.color = QColor(0, 0, 255);
    SimpleLineChart chart;
    chart.setSeries({s});
    const QImage image = chart.renderToImage(QSize(500, 300));
    keep(image, QStringLiteral("chart-many-points"));
    const ChartLayout layout = chart.layoutFor(QRectF(0, 0, 500, 300));
    // The points lie only at 0 and 1, and half height is far from both, so blue in this row must
    // come from strokes that join them.
    const int middle = int(layout.plot.center().y());
    int covered = 0;
    const int left = int(layout.plot.left()) + 2, right = int(layout.plot.right()) - 2;
    for (int x = left; x < right; ++x) {
        const QColor c = image.pixelColor(x, middle);
        if (c.blue() > 150 && c.red() < 120)
            ++covered;
    }
    // A tenth of the columns may miss the threshold. Keeping just one point per column instead of
    // its lowest and highest would leave many more of them bare.
    EXPECT_GT(covered, (right - left) * 9 / 10);
}

TEST(ChartRender, LogAxisWithLegendAndDashedSeries)
{
    // Looked at as a picture; checked here only for the decade labels' room and the legend rows.
    SimpleLineChart chart;
    chart.setTitle(QStringLiteral("Residual history"));
    chart.setAxisTitles(QStringLiteral("Iteration"), QStringLiteral("Residual"));
    chart.setLogY(true);
    QList<QPointF> density, energy;
    // The density falls from 1 to about 1e-8 with a ripple of 30 %, and its factor stays at 0.7 or
    // above, so every value has a logarithm. The energy falls from 3 to 3e-6.
    for (int i = 0; i <= 400; ++i) {
        density.append({double(i), std::pow(10.0, -0.02 * i) * (1.0 + 0.3 * std::sin(i * 0.3))});
        energy.append({double(i), 3.0 * std::pow(10.0, -0.015 * i)});
    }
    SimpleChartSeries e = line(QStringLiteral("energy"), energy);
    e.dashed = true;
    chart.setSeries({line(QStringLiteral("density"), density), e});
    chart.setReferenceY(1e-6, QStringLiteral("tolerance"));
    const QImage image = chart.renderToImage(QSize(640, 360));
    keep(image, QStringLiteral("chart-log"));
    // Two short names fit side by side at this width; the reference line's label takes no legend
    // row.
    EXPECT_EQ(chart.layoutFor(QRectF(0, 0, 640, 360)).legendRows, 1);
    // The axis has to reach down to the tolerance line, or the line would fall outside the plot.
    EXPECT_LE(chart.lineAxes().ymin, 1e-6);
}

// The vertical title reads whole: one longer than the plot is tall takes the chart's height beside
// the plot rather than losing its ends; a short one stays centred on the plot.
TEST(ChartRender, TheVerticalTitleReadsWholeBesideTheAxis)
{
    struct Case {
        const char* title;
        int width;
        int height;
    };
    const Case cases[] = {
        {"Update RMS (log scale)", 330, 190},  // the Vehicle Studio's convergence chart
        {"Update RMS (log scale)", 330, 210},
        {"Pressure coefficient on the body", 400, 240},
        {"Thrust (N)", 640, 360},
    };
    for (const Case& c : cases) {
        SimpleLineChart chart;
        chart.setTitle(QStringLiteral("Update RMS against iteration"));
        chart.setAxisTitles(QStringLiteral("Iteration"), QString::fromUtf8(c.title));
        chart.setLogY(true);
        chart.setSeries({line(QStringLiteral("rms"), {{0, 1e-3}, {200, 1e-5}, {400, 1e-6}})});
        const QImage image = chart.renderToImage(QSize(c.width, c.height));
        // The heights differ from case to case, so no picture overwrites another.
        keep(image, QStringLiteral("chart-y-title-%1").arg(c.height));
        QFont small = chart.font();
        // Two points below the chart's font but not under 8, so 9 gives 8 and 12 gives 10. The
        // title's length is measured with this font, so the checks hold only while the chart draws
        // the title at the same size.
        small.setPointSizeF(std::max(small.pointSizeF() - 2.0, 8.0));
        const QFontMetricsF fm(small);
        // The title is turned on its side, so its width as text is the number of pixel rows it
        // should cover.
        const double length = fm.horizontalAdvance(QString::fromUtf8(c.title));
        // The title's column, left of the tick labels.
        const test::InkRows ink = test::inkRows(image, QRect(0, 0, int(2.0 * fm.height()), c.height),
                                                chart.palette().color(QPalette::Base));
        const ChartLayout layout = chart.layoutFor(QRectF(0, 0, c.width, c.height));
        ASSERT_GE(ink.first, 0) << c.title;
        // A title that lost its ends would cover fewer rows than its length. The 4 pixels allow
        // for the blank margins of the outer letters and for rounding.
        EXPECT_GE(ink.span(), length - 4.0) << c.title << " at " << c.height << " px: " << ink.first << ".." << ink.last;
        // More rows than the length would mean that something else is drawn in the title's column.
        EXPECT_LE(ink.span(), length + 4.0) << c.title;
        // Only a title shorter than the plot can be centred on it; a longer one has to shift to
        // stay inside the chart, so its position is not checked.
        if (length < layout.plot.height())
            EXPECT_NEAR(0.5 * (ink.first + ink.last), layout.plot.center().y(), 3.0) << c.title;
    }
}
