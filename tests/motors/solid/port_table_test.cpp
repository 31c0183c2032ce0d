/*
 * Checks the burn-back table, which gives port area and burning perimeter against web, the depth
 * burned from the port's surface. Shapes with a known answer (a near circle, a square) are
 * compared with closed forms, and the star and through slots with what their geometry demands. The
 * tables that solve also pass through expectConsistent, which ties perimeters to areas. The
 * remaining tests cover refusals, the shared cache and the traced fronts, whose lengths match the
 * table only after its closure factor is undone.
 */
#include "motors/solid/port_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace thlm {
namespace {

constexpr double kPi = std::numbers::pi;

SolidGrainSegment starSegment()
{
    SolidGrainSegment s;
    s.port = SolidPortKind::Star;
    s.outerDiameterM = 0.1;
    s.coreDiameterM = 0.02;
    s.portTipDiameterM = 0.05;
    s.portPoints = 6;
    s.lengthM = 0.2;
    return s;
}

// A custom outline that is a fine regular polygon of radius r: its burn-back is the circle's.
SolidGrainSegment circularOutline(double outer, double r, int points)
{
    SolidGrainSegment s;
    s.port = SolidPortKind::Custom;
    s.outerDiameterM = outer;
    s.lengthM = 0.1;
    for (int k = 0; k < points; ++k)
        s.portPolygonM.append(QPointF(r * std::cos(2 * kPi * k / points), r * std::sin(2 * kPi * k / points)));
    return s;
}

// Holds for a solved table of any port. The ASSERT lines leave only this helper, so the calling
// test carries on after they fail.
void expectConsistent(const SolidPortTable& t)
{
    ASSERT_TRUE(t.message.isEmpty()) << t.message.toStdString();
    ASSERT_GE(t.webM.size(), 2u);
    EXPECT_LE(t.webM.size(), 400u);
    EXPECT_EQ(t.webM.front(), 0.0);
    EXPECT_EQ(t.webM.back(), t.endWebM);
    EXPECT_EQ(t.portAreaM2.back(), t.caseAreaM2);
    double sum = 0.0;
    for (size_t k = 0; k + 1 < t.webM.size(); ++k) {
        // Equal neighbours are allowed: a web may be listed twice, as when the port touches the
        // case from the start.
        EXPECT_LE(t.webM[k], t.webM[k + 1]);
        EXPECT_LE(t.portAreaM2[k], t.portAreaM2[k + 1]);
        EXPECT_GE(t.perimeterM[k], 0.0);
        EXPECT_NEAR(t.portAreaAt(t.webM[k + 1]), t.portAreaM2[k + 1], 1e-12 * t.caseAreaM2);
        // Trapezoids over the perimeters must add up to the propellant burned, case area less
        // initial port area. The match is near rounding error, far closer than the grid's own
        // accuracy, because the stored perimeters are scaled to make it so.
        sum += 0.5 * (t.perimeterM[k] + t.perimeterM[k + 1]) * (t.webM[k + 1] - t.webM[k]);
    }
    EXPECT_NEAR(sum, t.caseAreaM2 - t.portAreaM2.front(), 1e-12 * t.caseAreaM2);
    // Past the end web nothing is left to burn: the perimeter drops to 0 and the port area stays
    // at the case area.
    EXPECT_EQ(t.perimeterAt(t.endWebM * 1.01 + 1e-9), 0.0);
    EXPECT_EQ(t.portAreaAt(t.endWebM * 2), t.caseAreaM2);
}

TEST(SolidPortTable, CircleOutlineFollowsTheClosedForm)
{
    const double R = 0.05, r = 0.015;
    const SolidPortTable t = computeSolidPortTable(circularOutline(2 * R, r, 720), 400);
    expectConsistent(t);
    // The flats of the 720-sided polygon lie about 0.14 micrometres inside the circle, so the last
    // case point is reached slightly later than R - r, within this tolerance. The corners lie on
    // the circle, which allows the tighter one for first contact.
    EXPECT_NEAR(t.endWebM, R - r, 1e-6);
    EXPECT_NEAR(t.contactWebM, R - r, 1e-9);
    EXPECT_LT(std::fabs(t.closure), 2e-3);
    // At w = 0.01 the front is a circle of radius 25 mm, with a perimeter of about 0.157 m and an
    // area of about 0.00196 m².
    for (double w : {0.002, 0.01, 0.02, 0.03}) {
        EXPECT_NEAR(t.perimeterAt(w), 2 * kPi * (r + w), 2e-3 * 2 * kPi * (r + w)) << w;
        EXPECT_NEAR(t.portAreaAt(w), kPi * (r + w) * (r + w), 2e-3 * kPi * (r + w) * (r + w)) << w;
    }
    // The front reaches the whole case at practically the same web, so no sliver remains after
    // first contact.
    EXPECT_NEAR(t.sliverFraction(), 0.0, 1e-4);
}

TEST(SolidPortTable, StarBurnsBackMonotonicallyToTheCase)
{
    const SolidPortTable t = computeSolidPortTable(starSegment(), 1000);
    expectConsistent(t);
    // The tips are at radius 25 mm and the case at 50 mm. Propellant between the points is still
    // burning at that web, so the end web is larger.
    EXPECT_NEAR(t.contactWebM, 0.025, 1e-12);
    EXPECT_GT(t.endWebM, t.contactWebM);
    EXPECT_LT(std::fabs(t.closure), 0.01);
    EXPECT_GT(t.sliverFraction(), 0.0);
    EXPECT_LT(t.sliverFraction(), 0.2);
    // The first piece starts at the closed-form perimeter of the star.
    EXPECT_DOUBLE_EQ(t.perimeterM.front(), solidPortInitialPerimeterM(starSegment()) / (1.0 + t.closure));
}

TEST(SolidPortTable, ThroughSlotsTouchTheCaseFromTheStart)
{
    SolidGrainSegment s = starSegment();
    s.port = SolidPortKind::Finocyl;
    s.portPoints = 3;
    s.finWidthM = 0.006;
    s.slotsThrough = true;
    const SolidPortTable t = computeSolidPortTable(s, 600);
    expectConsistent(t);
    EXPECT_EQ(t.contactWebM, 0.0);
    EXPECT_EQ(t.webM[0], 0.0);
    // First contact happens at web 0, so that web is listed twice and piece 0 has no width. A
    // lookup at 0 must therefore land in piece 1.
    EXPECT_EQ(t.webM[1], 0.0);
    EXPECT_EQ(t.pieceAt(0.0), 1);
    EXPECT_EQ(t.sliverFraction(), 1.0);
}

TEST(SolidPortTable, RefusedPortsSayWhy)
{
    SolidGrainSegment circular;
    circular.outerDiameterM = 0.05;
    circular.coreDiameterM = 0.02;
    EXPECT_EQ(computeSolidPortTable(circular, 100).message,
              QStringLiteral("a circular port burns back in closed form, not by a table"));
    // A refused port still yields a table to dereference, with a message and no webs, rather than
    // a null pointer.
    EXPECT_TRUE(solidPortTable(circular)->webM.empty());
    SolidGrainSegment flat = starSegment();
    flat.outerDiameterM = 0.0;
    EXPECT_EQ(computeSolidPortTable(flat, 100).message, QStringLiteral("the outer diameter must be above 0"));
    SolidGrainSegment twoPoints = starSegment();
    twoPoints.portPoints = 2;
    EXPECT_EQ(computeSolidPortTable(twoPoints, 100).message,
              QStringLiteral("port.portPoints: a star port has 3 to 32 points (got 2)"));
    EXPECT_EQ(computeSolidPortTable(starSegment(), 1000000).message,
              QStringLiteral("the burnback grid needs 1 to 4000 cells across the outer radius (got 1000000)"));
    SolidGrainSegment crossing = circularOutline(0.1, 0.01, 4);
    // Replaces the four points with two crossing diagonals; the helper supplies only the kind and
    // the sizes.
    crossing.portPolygonM = {QPointF(0.01, 0.01), QPointF(-0.01, -0.01), QPointF(0.01, -0.01), QPointF(-0.01, 0.01)};
    EXPECT_EQ(computeSolidPortTable(crossing, 100).message,
              QStringLiteral("port.portPolygonM: the outline crosses itself (edges 0 and 2)"));
}

TEST(SolidPortTable, CacheSharesByShapeAndEmptiesPastItsBound)
{
    SolidGrainSegment a = starSegment();
    a.outerDiameterM = 0.0;  // refused tables are cheap and cached like any other
    // Length, count and burning ends do not alter the cross-section, so both segments must share
    // one table object.
    SolidGrainSegment longer = a;
    longer.lengthM = 1.0;
    longer.count = 3;
    longer.aftEndBurning = false;
    const auto first = solidPortTable(a);
    EXPECT_EQ(solidPortTable(longer).get(), first.get());
    // A star has no fins, but the fin width is still part of the cache key, so this gets its own
    // table.
    SolidGrainSegment unusedField = a;
    unusedField.finWidthM = 0.001;
    EXPECT_NE(solidPortTable(unusedField).get(), first.get());
    // NaN is not equal to itself, so a key compared with plain == would miss its own entry at
    // every call.
    SolidGrainSegment notANumber = a;
    notANumber.finWidthM = std::nan("");
    EXPECT_EQ(solidPortTable(notANumber).get(), solidPortTable(notANumber).get());
    for (int k = 0; k < 70; ++k) {
        SolidGrainSegment other = a;
        other.portTipDiameterM = 0.001 * (k + 1);
        solidPortTable(other);
    }
    const auto again = solidPortTable(a);
    // Holding first keeps the old table alive, so a new one cannot reuse its address and the
    // pointers can be compared reliably.
    EXPECT_NE(again.get(), first.get());
    EXPECT_EQ(again->message, first->message);
}

TEST(SolidPortTable, FrontsFollowTheRequestedOrder)
{
    const SolidGrainSegment s = starSegment();
    // The webs are given in descending order on purpose: fronts[0] must belong to 0.01 even if the
    // trace works through them in ascending order.
    const auto fronts = solidPortFronts(s, {0.01, 0.005}, 300);
    ASSERT_EQ(fronts.size(), 2u);
    auto length = [](const std::vector<FrontSegment>& front) {
        double sum = 0;
        for (const FrontSegment& f : front)
            sum += std::hypot(f.x2 - f.x1, f.y2 - f.y1);
        return sum;
    };
    const SolidPortTable t = computeSolidPortTable(s, 300);
    // Stored perimeters are divided by 1 + closure to fit the area, so multiplying by it gives
    // back the traced length.
    EXPECT_NEAR(length(fronts[0]), t.perimeterAt(0.01) * (1 + t.closure), 1e-2 * length(fronts[0]));
    EXPECT_NEAR(length(fronts[1]), t.perimeterAt(0.005) * (1 + t.closure), 1e-2 * length(fronts[1]));
    // A six-point star consists of 12 mirrored half sectors, so its pieces come in twelves.
    EXPECT_EQ(fronts[0].size() % 12, 0u);
    // A circular port is traced like any other: its front at w is the circle of radius rc + w.
    SolidGrainSegment circular;
    circular.outerDiameterM = 0.1;
    circular.coreDiameterM = 0.02;
    const auto circle = solidPortFronts(circular, {0.01}, 400);
    EXPECT_NEAR(length(circle[0]), 2 * kPi * 0.02, 1e-3 * 2 * kPi * 0.02);
}

} // namespace
} // namespace thlm

namespace thlm {
namespace {

TEST(SolidPortTable, CustomFrontsAreTheOffsetOutline)
{
    // The front of a convex outline at web w is the outline offset by w: perimeter P + 2πw.
    SolidGrainSegment square;
    square.port = SolidPortKind::Custom;
    square.outerDiameterM = 0.1;
    square.lengthM = 0.1;
    square.portPolygonM = {QPointF(0.01, 0.01), QPointF(-0.01, 0.01), QPointF(-0.01, -0.01), QPointF(0.01, -0.01)};
    const std::vector<double> webs = {0.005, 0.0};
    const auto fronts = solidPortFronts(square, webs, 400);
    ASSERT_EQ(fronts.size(), 2u);
    double length = 0;
    for (const FrontSegment& f : fronts[0])
        length += std::hypot(f.x2 - f.x1, f.y2 - f.y1);
    // The square's sides total 0.08 m, and the quarter arcs round its four corners make one full
    // circle of radius 5 mm: about 0.1114 m together.
    const double offset = 0.08 + 2 * kPi * 0.005;
    EXPECT_NEAR(length, offset, 2e-3 * offset);
    const SolidPortTable t = computeSolidPortTable(square, 400);
    expectConsistent(t);
    EXPECT_NEAR(t.perimeterAt(0.005) * (1 + t.closure), offset, 2e-3 * offset);
    EXPECT_NEAR(t.portAreaAt(0.005), 0.0004 + 0.08 * 0.005 + kPi * 0.005 * 0.005, 2e-3 * 0.0009);
    // First contact comes from the corners, which lie 14.14 mm from the axis.
    EXPECT_NEAR(t.contactWebM, 0.05 - std::sqrt(2.0) * 0.01, 1e-12);
    EXPECT_NEAR(t.endWebM, 0.05 - 0.01, 1e-9);  // the case point farthest from the square faces a side

    SolidGrainSegment refused = square;
    // Two points are left, too few for an outline. The result must still hold one front per
    // requested web, each empty, so that indexing by web stays valid.
    refused.portPolygonM.removeLast();
    refused.portPolygonM.removeLast();
    const auto none = solidPortFronts(refused, webs, 400);
    ASSERT_EQ(none.size(), 2u);
    EXPECT_TRUE(none[0].empty() && none[1].empty());
}

} // namespace
} // namespace thlm
