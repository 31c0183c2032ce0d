#include "flowfield/views/flowfield_plots.h"

#include <gtest/gtest.h>

#include <QImage>

#include <limits>

namespace thlm {
namespace {

TEST(FlowfieldPlots, LiveSeriesThinsAtTheLimit)
{
    FlowfieldLiveSeriesPlot plot(QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("y"), false);
    for (int k = 0; k < 2399; ++k)
        plot.appendSample(k, k);
    ASSERT_EQ(plot.seriesList().size(), 1u);
    EXPECT_EQ(plot.seriesList()[0].points.size(), 2399u);
    EXPECT_EQ(plot.seriesList()[0].color, QColor(0x1f, 0x6f, 0xeb));
    plot.appendSample(2399, 2399);
    const auto& s = plot.seriesList()[0];
    EXPECT_EQ(s.points.size(), 1200u);
    EXPECT_EQ(s.stride, 2);
    EXPECT_EQ(s.points.back().x(), 2398.0);
    plot.appendSample(2400, 1);
    EXPECT_EQ(plot.seriesList()[0].points.size(), 1200u);
    plot.appendSample(2401, 1);
    EXPECT_EQ(plot.seriesList()[0].points.size(), 1201u);
    EXPECT_EQ(plot.seriesList()[0].points.back().x(), 2401.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    plot.appendSample(0, nan, 1);
    plot.appendSample(5, 1, 1);
    plot.appendSample(-1, 1, 1);
    EXPECT_EQ(plot.seriesList()[0].skipCount, 0);
    plot.clear();
    EXPECT_TRUE(plot.seriesList()[0].points.empty());
    EXPECT_EQ(plot.seriesList()[0].stride, 1);
}

// Whether any pixel in `area` differs from `background`.
bool inkIn(const QImage& image, const QRect& area, QRgb background)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}

// At the progress dialog's width, a long axis title wraps beside the plot instead of running above
// or below it, and a legend too wide for one row takes a second rather than losing its last names.
TEST(FlowfieldPlots, LiveAxisTitleAndLegendStayWholeInANarrowPlot)
{
    FlowfieldLiveSeriesPlot plot(QString(), QStringLiteral("iteration"),
                                 QStringLiteral("state-scaled update (raw RHS for SST on the GPU)"), true);
    const char* names[] = {"mass imbalance", "momentum-flux drift", "mass-flow drift", "outlet-p drift", "peak-Mach drift"};
    for (const char* name : names) {
        const int s = plot.addSeries(QString::fromLatin1(name), QColor(0x2f, 0x9d, 0x5b), false);
        for (int i = 1; i <= 20; ++i)
            plot.appendSample(s, i, 1.0 / (i + s));
    }
    plot.resize(516, 160);
    const QImage image = plot.grab().toImage();
    const QRgb background = image.pixel(30, 14);
    // Above the plot (which starts 28 pixels down), beside where the title would be: no axis title.
    EXPECT_FALSE(inkIn(image, QRect(2, 10, 28, 10), background));
    // Beside the plot, the axis title's lines.
    EXPECT_TRUE(inkIn(image, QRect(0, 50, 24, 50), background));
    // Two legend rows at the bottom, each starting with a swatch and a name at the plot's left.
    for (int row = 0; row < 2; ++row)
        EXPECT_TRUE(inkIn(image, QRect(52, image.height() - 15 - 14 * row, 60, 12), background)) << "row " << row;
    // Nothing of the axis title inside the plot, which starts 52 pixels in.
    EXPECT_FALSE(inkIn(image, QRect(48, 60, 3, 30), background));
}

TEST(FlowfieldPlots, ConstantProfileAxis)
{
    FlowfieldProfilePlot plot;
    plot.setData({{0.0, 3.0}, {1.0, 3.0}}, {}, QStringLiteral("Mach"));
    double lo = 0, hi = 0;
    ASSERT_TRUE(plot.valueAxis(lo, hi));
    EXPECT_DOUBLE_EQ(lo, 3.0 - 1.12);
    EXPECT_DOUBLE_EQ(hi, 3.0 + 1.12);
    plot.setData({{1.0, 3.0}, {1.0, 4.0}}, {}, QString());
    EXPECT_FALSE(plot.valueAxis(lo, hi));
    plot.grab();  // paints the "not plottable" sentence without trouble
}

TEST(FlowfieldPlots, ResidualStatusLine)
{
    FlowfieldResidualPlot plot;
    EulerResidualHistory h;
    h.densityResidualHistory = {1.0, 0.1, 0.01};
    h.momentumResidualHistory = {0.0, 0.0, 0.0};
    plot.setData(h, false, 1e-4, QStringLiteral("hit max iterations"), true);
    EXPECT_TRUE(plot.hasResidualData());
    EXPECT_FALSE(plot.updateSeriesShown());  // no update series to show
    EXPECT_EQ(plot.statusText(), QStringLiteral("3 iters, ρ-res 1.00e-02 (tol)  •  hit max iterations"));
    plot.resize(300, 180);
    EXPECT_FALSE(plot.grab().isNull());
}

}  // namespace
}  // namespace thlm
