// The contour map's colour scale, geometry and ticks, and its cells and legend as drawn.

#include "pages/liquid_review/contour_map.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

TEST(ContourMap, ColourScaleRunsBlueWhiteRedAndGreyForNaN)
{
    const std::pair<double, QColor> stops[] = {
        {0.0, QColor(0, 0, 255)},       {0.25, QColor(127, 127, 255)}, {0.4999, QColor(254, 254, 255)},
        {0.5, QColor(255, 255, 255)},   {0.75, QColor(255, 127, 127)}, {1.0, QColor(255, 0, 0)},
        {-3.0, QColor(0, 0, 255)},      {7.0, QColor(255, 0, 0)},      {std::nan(""), QColor(0xCC, 0xCC, 0xCC)}};
    for (const auto& [t, colour] : stops)
        EXPECT_EQ(contourColor(t), colour) << t;
}

TEST(ContourMap, CellsImageAndTicksByGridSize)
{
    EXPECT_EQ(contourCellSize(2, 2), QSize(280, 180));
    EXPECT_EQ(contourImageSize(2, 2), QSize(696, 432));
    EXPECT_EQ(contourCellSize(40, 40), QSize(14, 12));
    EXPECT_EQ(contourImageSize(40, 40), QSize(696, 552));
    EXPECT_EQ(contourCellSize(5, 4), QSize(112, 90));
    EXPECT_EQ(contourTickIndices(40, 6), (QList<int>{0, 6, 12, 18, 24, 30, 36}));
    EXPECT_EQ(contourTickIndices(40, 5), (QList<int>{0, 8, 16, 24, 32}));
    EXPECT_EQ(contourTickIndices(5, 6), (QList<int>{0, 1, 2, 3, 4}));
}

TEST(ContourMap, DrawsCellsFromTheBottomRowAndALegendOfTheSolvedRange)
{
    ContourGrid grid;
    grid.x = {1.0, 2.0};
    grid.y = {10.0, 20.0};
    // (x0, y0) minimum, (x1, y0) maximum, (x0, y1) failed, (x1, y1) midway.
    grid.values = {300.0, 310.0, std::nan(""), 305.0};
    grid.metricTitle = QStringLiteral("Isp_vac (s)");
    grid.xTitle = QStringLiteral("O/F");
    grid.yTitle = QStringLiteral("Pc (MPa)");
    const QImage image = drawContourMap(grid);
    ASSERT_EQ(image.size(), QSize(696, 432));
    const auto at = [&](int x, int y) { return image.pixelColor(x, y); };
    // Cell centres: columns start at 72, rows at 30; the first Y value is the bottom row.
    EXPECT_EQ(at(72 + 140, 30 + 180 + 90), QColor(0, 0, 255));
    EXPECT_EQ(at(72 + 280 + 140, 30 + 180 + 90), QColor(255, 0, 0));
    EXPECT_EQ(at(72 + 140, 30 + 90), QColor(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(at(72 + 280 + 140, 30 + 90), QColor(255, 255, 255));
    // The legend: maximum colour at the top, minimum at the bottom, 18 px wide from W + 88.
    EXPECT_EQ(at(560 + 87, 100), QColor(0xF5, 0xF5, 0xF7));
    // Row k = 1 under the frame: t = 359/360, so 510(1 - t) rounds down to 1.
    EXPECT_EQ(at(560 + 96, 31), QColor(255, 1, 1));
    // Bottom row k = 359: t = 1/360, so 510t rounds down to 1.
    EXPECT_EQ(at(560 + 96, 30 + 359), QColor(1, 1, 255));
    EXPECT_EQ(at(5, 5), QColor(0xF5, 0xF5, 0xF7));

    const ContourRange range = contourRange(grid.values);
    EXPECT_EQ(range.count, 3);
    EXPECT_EQ(range.minimum, 300.0);
    EXPECT_EQ(range.maximum, 310.0);
}

TEST(ContourMap, NothingIsDrawnWithoutASpanOfValues)
{
    ContourGrid grid;
    grid.x = {1.0, 2.0};
    grid.y = {1.0, 2.0};
    grid.values = {5.0, 5.0, std::nan(""), 5.0};
    EXPECT_TRUE(drawContourMap(grid).isNull());
    grid.values.assign(4, std::nan(""));
    EXPECT_TRUE(drawContourMap(grid).isNull());
    EXPECT_EQ(contourRange(grid.values).count, 0);
    grid.values = {1.0, 2.0};  // fewer values than cells
    EXPECT_TRUE(drawContourMap(grid).isNull());
}

} // namespace
} // namespace thlm
