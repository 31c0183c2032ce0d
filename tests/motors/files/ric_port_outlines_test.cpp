/*
 * Checks the outlines generated for star and X-shaped ports, the unit factors, and the cleaning
 * that merges points lying too close together. Expected values come from geometry worked out by
 * hand, in metres, with each generated outline centred on the origin.
 */
#include "motors/files/ric_port_outlines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace thlm {
namespace {

double radius(const QPointF& p)
{
    return std::hypot(p.x(), p.y());
}

TEST(RicPortOutlines, StarTipsAndValleys)
{
    const auto star = starPortOutline(5, 0.004, 0.010);
    // Each tip gets 400 points, so 5 tips give 2000; index 400 is the next tip and index 200 the
    // valley between.
    ASSERT_EQ(star.size(), 2000u);
    EXPECT_NEAR(star[0].x(), 0.010, 1e-15);
    EXPECT_NEAR(star[0].y(), 0.0, 1e-15);
    EXPECT_NEAR(radius(star[400]), 0.010, 1e-12);  // the next tip, 2π/5 on
    // Half-way between tips, π/5 from each, the edge is at (w/2) / (w/2L + sin(π/5)).
    EXPECT_NEAR(radius(star[200]), 0.002 / (0.2 + std::sin(std::numbers::pi / 5)), 1e-12);

    const auto two = starPortOutline(2, 0.004, 0.010);
    ASSERT_EQ(two.size(), 800u);
    EXPECT_NEAR(two[400].x(), -0.010, 1e-12);
    EXPECT_NEAR(two[400].y(), 0.0, 1e-12);
}

TEST(RicPortOutlines, XCoreCorners)
{
    const auto x = xCorePortOutline(0.004, 0.010);
    const std::vector<QPointF> expected = {{0.010, 0.002},   {0.002, 0.002},   {0.002, 0.010},  {-0.002, 0.010},
                                           {-0.002, 0.002},  {-0.010, 0.002},  {-0.010, -0.002}, {-0.002, -0.002},
                                           {-0.002, -0.010}, {0.002, -0.010},  {0.002, -0.002}, {0.010, -0.002}};
    EXPECT_EQ(x, expected);
    // The shoelace sum gives twice the signed area, and the modulo closes the outline from the
    // last corner to the first. Expected is 4 * 32 mm² + 16 mm² = 144 mm².
    double area2 = 0.0;  // positive for counter-clockwise
    for (size_t i = 0; i < x.size(); ++i) {
        const QPointF& a = x[i];
        const QPointF& b = x[(i + 1) % x.size()];
        area2 += a.x() * b.y() - b.x() * a.y();
    }
    // Four slots of 4 mm by 8 mm beyond the centre square of 4 mm.
    EXPECT_NEAR(area2 / 2.0, 4 * 0.004 * 0.008 + 0.004 * 0.004, 1e-15);
}

TEST(RicPortOutlines, UnitsMatchExactly)
{
    EXPECT_EQ(ricOutlineUnitScale("in"), 0.0254);
    EXPECT_EQ(ricOutlineUnitScale("mm"), 0.001);
    EXPECT_EQ(ricOutlineUnitScale("ft"), 0.3048);
    // Units are case-sensitive, and an unknown one gives no value rather than a factor of 1.
    EXPECT_FALSE(ricOutlineUnitScale("IN").has_value());
    EXPECT_FALSE(ricOutlineUnitScale("Mm").has_value());
    EXPECT_FALSE(ricOutlineUnitScale("").has_value());
}

TEST(RicPortOutlines, Cleaning)
{
    const auto square = cleanRicOutline({{0, 0}, {0.01, 0}, {0.01, 0.01}, {0, 0.01}, {0, 0}});
    EXPECT_EQ(square.points.size(), 4u);
    // The repeated first point that closes the square is dropped and counted as merged.
    EXPECT_EQ(square.merged, 1);
    EXPECT_DOUBLE_EQ(square.toleranceM, 1e-8);

    const auto doubled = cleanRicOutline({{0, 0}, {0.01, 0}, {0.01, 0}, {0, 0.01}});
    EXPECT_EQ(doubled.points.size(), 3u);
    const auto close = cleanRicOutline({{0, 0}, {0.01, 0}, {0.01, 1e-7}, {0, 0.01}});
    EXPECT_EQ(close.points.size(), 4u);  // 1e-7 m apart, tolerance 1e-8 m
    // The points lie about 1e-9 m apart at 0.01 m from the origin. They merge because the
    // tolerance follows the size of the coordinates, not the tiny spread of the outline.
    const auto collapsed = cleanRicOutline({{0.01, 0}, {0.01, 1e-9}, {0.01 + 1e-9, 0}});
    EXPECT_EQ(collapsed.points.size(), 1u);
    // With no points to take a size from, the tolerance falls back to a tiny positive value.
    EXPECT_EQ(cleanRicOutline({}).toleranceM, 1e-15);
}

}  // namespace
}  // namespace thlm
