// The threaded front-length trace must give each level exactly the sum of the serial trace: the
// table's perimeters, and so every burn number, are printed to the last digit.
#include "motors/solid/port_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace thlm {
namespace {

constexpr double kPi = std::numbers::pi;

SolidGrainSegment customStar()
{
    SolidGrainSegment s;
    s.port = SolidPortKind::Custom;
    s.outerDiameterM = 0.05;
    s.lengthM = 0.1;
    for (int k = 0; k < 12; ++k) {
        const double r = k % 2 == 0 ? 0.014 : 0.007;
        s.portPolygonM.append(QPointF(r * std::cos(kPi * k / 6), r * std::sin(kPi * k / 6)));
    }
    return s;
}

SolidGrainSegment finocyl()
{
    SolidGrainSegment s;
    s.port = SolidPortKind::Finocyl;
    s.outerDiameterM = 0.1;
    s.coreDiameterM = 0.03;
    s.portTipDiameterM = 0.07;
    s.finWidthM = 0.004;
    s.portPoints = 5;
    s.lengthM = 0.2;
    return s;
}

TEST(PortGrid, ThreadedLengthsAreTheSerialSumsToTheLastBit)
{
    for (const SolidGrainSegment& segment : {customStar(), finocyl()}) {
        const PortShape shape = buildPortShape(segment);
        const PortDistanceGrid grid = fillPortDistanceGrid(shape, 300);
        // Ascending levels with repeats, as a port touching its case gives, out to beyond the case.
        std::vector<double> levels = {0.0, 0.0, 0.0};
        for (int k = 1; k <= 700; ++k)
            levels.push_back(0.7 * shape.outerRadiusM * (1.0 - std::cos(k * kPi / 700)) / 2.0);
        std::vector<double> serial(levels.size(), 0.0);
        tracePortFronts(grid, levels, [&](int level, const FrontSegment& piece) {
            const double dx = piece.x2 - piece.x1, dy = piece.y2 - piece.y1;
            serial[static_cast<size_t>(level)] += std::sqrt(dx * dx + dy * dy);
        });
        const std::vector<double> threaded = tracePortFrontLengths(grid, levels);
        ASSERT_EQ(threaded.size(), serial.size());
        int traced = 0;
        for (size_t k = 0; k < levels.size(); ++k) {
            EXPECT_EQ(threaded[k], serial[k]) << "level " << k;
            traced += serial[k] > 0.0 ? 1 : 0;
        }
        EXPECT_GT(traced, 350);  // most levels lie inside the case and carry a front
    }
}

}  // namespace
}  // namespace thlm
