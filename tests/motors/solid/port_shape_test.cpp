/*
 * Checks the geometry of grain ports: the refusal messages, outlines, initial area and perimeter,
 * hollows along a ray, descriptions and signed distances. Small builders make segments in metres,
 * and most expected values follow by hand from those sizes. Where no closed form is at hand, two
 * independent routes are compared: a fine outline against the formula, or the outline index
 * against a plain pass over the edges. The random trials use fixed seeds, so a failure repeats.
 */
#include "motors/solid/port_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace thlm {
namespace {

constexpr double kPi = std::numbers::pi;

SolidGrainSegment segmentOf(SolidPortKind port, double outer, double core)
{
    SolidGrainSegment s;
    s.port = port;
    s.outerDiameterM = outer;
    s.coreDiameterM = core;
    s.lengthM = 0.1;
    return s;
}

SolidGrainSegment star(int points, double tip, double core, double outer = 0.1)
{
    SolidGrainSegment s = segmentOf(SolidPortKind::Star, outer, core);
    s.portPoints = points;
    s.portTipDiameterM = tip;
    return s;
}

SolidGrainSegment finocyl(int fins, double tip, double width, double core, bool through, double outer = 0.1)
{
    SolidGrainSegment s = segmentOf(SolidPortKind::Finocyl, outer, core);
    s.portPoints = fins;
    s.portTipDiameterM = tip;
    s.finWidthM = width;
    s.slotsThrough = through;
    return s;
}

// The core diameter is set to 0 because a custom port is given by its polygon, in metres from the
// grain's axis.
SolidGrainSegment custom(std::initializer_list<QPointF> points, double outer = 0.1)
{
    SolidGrainSegment s = segmentOf(SolidPortKind::Custom, outer, 0.0);
    for (const QPointF& p : points)
        s.portPolygonM.append(p);
    return s;
}

// Returns the single message, or an empty string for an accepted shape. The prefix P shows up at
// the front of the expected texts, and a second error for the same segment fails the test.
QString checkOf(const SolidGrainSegment& s)
{
    QList<QString> errors;
    checkSolidPortShape(s, QStringLiteral("P"), errors);
    EXPECT_LE(errors.size(), 1);
    return errors.isEmpty() ? QString() : errors.front();
}

// Shoelace formula. The absolute value makes the result independent of which way round the outline
// runs.
double outlineArea(const PortOutline& outline)
{
    double sum = 0.0;
    for (qsizetype k = 0; k < outline.size(); ++k) {
        // Adding the size before the subtraction counts keeps k = 0 from going negative: it takes
        // the last point, which closes the outline.
        const auto& a = outline[(k + outline.size() - 1) % outline.size()];
        const auto& b = outline[k];
        sum += a.x() * b.y() - a.y() * b.x();
    }
    return 0.5 * std::fabs(sum);
}

TEST(PortShape, CheckRulesGiveTheirMessages)
{
    SolidGrainSegment moonZero = segmentOf(SolidPortKind::Moon, 0.1, 0.02);
    SolidGrainSegment moonOut = moonZero;
    moonOut.coreOffsetM = 0.045;
    SolidGrainSegment circularNegative = segmentOf(SolidPortKind::Circular, 0.1, -1.0);
    // Several rows sit exactly on a limit and pin which side it belongs to: a tip equal to the
    // core diameter or to the outer diameter is refused. The self-crossing row has a signed area
    // of zero as well, yet must be reported as a crossing and not as enclosing no area. In the fin
    // corner row, a tip radius of 49.9 mm and a half width of 5 mm put the corners at a radius of
    // 50.15 mm, outside the 50 mm case though the tip itself is inside.
    const struct { SolidGrainSegment segment; const char* message; } cases[] = {
        {circularNegative, ""},
        {custom({{0, 0}, {0.01, 0}}), "P.portPolygonM: a custom port needs 3 to 20,000 points (got 2)"},
        {custom({{0, 0}, {0.01, 0}, {0, 0.01}, {0, 0}}), "P.portPolygonM[0]: repeats the point before it"},
        {custom({{0, 0}, {0.01, 0}, {0.02, 0}}), "P.portPolygonM: the outline encloses no area"},
        {custom({{0.01, 0.01}, {-0.01, -0.01}, {0.01, -0.01}, {-0.01, 0.01}}),
         "P.portPolygonM: the outline crosses itself (edges 0 and 2)"},
        {custom({{0, 0}, {0.06, 0}, {0, 0.01}}), "P.portPolygonM[1]: (60 mm, 0 mm) lies on or outside the outer diameter 100 mm"},
        {custom({{0, 0}, {std::nan(""), 0}, {0, 0.01}}), "P.portPolygonM[1]: must be two finite numbers"},
        {segmentOf(SolidPortKind::Star, 0.1, 0.0), "P.coreDiameterM: a star port needs a core diameter above 0"},
        {moonZero, "P.coreOffsetM: must be a finite number above 0 m for a moon port (0 is a circular port; got 0)"},
        {moonOut, "P.coreOffsetM: the bore (offset 45 mm plus radius 10 mm) must lie inside the grain's outer radius 50 mm"},
        {star(2, 0.06, 0.02), "P.portPoints: a star port has 3 to 32 points (got 2)"},
        {finocyl(33, 0.06, 0.004, 0.02, false), "P.portPoints: a finocyl port has 1 to 32 fins (got 33)"},
        {star(6, 0.02, 0.02), "P.portTipDiameterM: must be above the core diameter 20 mm (got 20 mm)"},
        {star(6, 0.1, 0.02), "P.portTipDiameterM: the star's points (100 mm across) must lie inside the outer diameter 100 mm"},
        {star(4, 0.06, 0.06 * std::cos(kPi / 4)),
         "P.coreDiameterM: for 4 points with tips 60 mm across, the valleys must be under 42.4264 mm across, or the star has no notches"},
        {finocyl(4, 0.06, 0.0, 0.02, false), "P.finWidthM: must be a finite number above 0 m for a finocyl port"},
        {finocyl(2, 0.06, 0.02, 0.02, false), ""},
        {finocyl(1, 0.06, 0.02, 0.02, false), "P.finWidthM: 1 fins of width 20 mm meet outside the core; the most is 20 mm"},
        {finocyl(4, 0.0998, 0.01, 0.02, false),
         "P.portTipDiameterM: the fin tips (corners 100.3 mm across) must lie inside the outer diameter 100 mm; for slots that cut through to the case, set slotsThrough"},
        {finocyl(4, 0.0, 0.01, 0.02, true), ""},
        {star(6, 0.06, 0.02), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkOf(c.segment), QString::fromUtf8(c.message)) << c.message;
}

TEST(PortShape, InitialAreaAndPerimeterMatchFineOutlines)
{
    const SolidGrainSegment segments[] = {
        star(6, 0.06, 0.025), finocyl(4, 0.07, 0.008, 0.03, false), finocyl(3, 0.0, 0.006, 0.03, true),
        [] { SolidGrainSegment m = segmentOf(SolidPortKind::Moon, 0.1, 0.03); m.coreOffsetM = 0.01; return m; }(),
    };
    for (const SolidGrainSegment& s : segments) {
        // The step is an angle in radians, fine enough here that chords across the arcs lose less
        // than the tolerances below.
        const PortOutline outline = solidPortOutline(s, 0.0005);
        ASSERT_FALSE(outline.isEmpty());
        EXPECT_NEAR(outlineArea(outline), solidPortInitialAreaM2(s), 1e-6 * solidPortInitialAreaM2(s));
        if (!s.slotsThrough) {  // a through slot's end on the case is outline but does not burn
            // Feeding the outline back as a custom port makes the perimeter a plain sum of edges,
            // independent of the closed form for the original kind.
            SolidGrainSegment asCustom = segmentOf(SolidPortKind::Custom, s.outerDiameterM, 0);
            asCustom.portPolygonM = outline;
            EXPECT_NEAR(solidPortInitialPerimeterM(asCustom), solidPortInitialPerimeterM(s), 1e-5 * solidPortInitialPerimeterM(s));
        }
    }
}

TEST(PortShape, OutlinePointCounts)
{
    // Five tips and five valleys: the flanks are straight, so the angular step adds no points.
    EXPECT_EQ(solidPortOutline(star(5, 0.06, 0.02), 0.001).size(), 10);
    // A step of 2 degrees divides the full circle into 180 points.
    EXPECT_EQ(solidPortOutline(segmentOf(SolidPortKind::Circular, 0.1, 0.02), 2.0 * kPi / 180).size(), 180);
    EXPECT_TRUE(solidPortOutline(star(2, 0.06, 0.02), 0.01).isEmpty());
    EXPECT_TRUE(solidPortOutline(segmentOf(SolidPortKind::Circular, 0.1, 0.02), 0.0).isEmpty());
    // A positive step can still ask for an impossible number of points, so this must come back
    // empty rather than try to allocate them.
    EXPECT_TRUE(solidPortOutline(segmentOf(SolidPortKind::Circular, 0.1, 0.02), 1e-300).isEmpty());
}

TEST(PortShape, HollowsAlongARay)
{
    SolidGrainSegment moon = segmentOf(SolidPortKind::Moon, 0.1, 0.02);
    moon.coreOffsetM = 0.025;
    // The bore has radius 10 mm and its centre 25 mm out along the ray, so the ray is inside it
    // from 15 to 35 mm. The axis itself lies in propellant, hence a start above 0.
    const auto stretches = solidPortAlongRay(moon, 0.0);
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_NEAR(stretches[0].first, 0.015, 1e-9);
    EXPECT_NEAR(stretches[0].second, 0.035, 1e-9);
    // A core wider than the grain is cut off at the outer radius, 50 mm.
    const auto wide = solidPortAlongRay(segmentOf(SolidPortKind::Circular, 0.1, 0.2), 1.0);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0], std::make_pair(0.0, 0.05));
    const auto starTip = solidPortAlongRay(star(6, 0.06, 0.02), 0.0);
    ASSERT_EQ(starTip.size(), 1u);
    EXPECT_NEAR(starTip[0].second, 0.03, 1e-9);
}

TEST(PortShape, Descriptions)
{
    EXPECT_EQ(solidPortDescription(finocyl(1, 0, 0.005, 0.02, true)), QStringLiteral("C-slot, 5 mm wide through to the case"));
    EXPECT_EQ(solidPortDescription(finocyl(4, 0, 0.005, 0.02, true)), QStringLiteral("4 slots 5 mm wide through to the case"));
    EXPECT_EQ(solidPortDescription(star(6, 0.0254, 0.01)), QStringLiteral("6-point star, tips 25.4 mm"));
    EXPECT_EQ(solidPortDescription(segmentOf(SolidPortKind::Circular, 0.1, 0)), QStringLiteral("none (end burner)"));
    EXPECT_EQ(solidPortDescription(custom({{0, 0}, {0.01, 0}, {0, 0.01}})), QStringLiteral("custom outline, 3 points"));
}

TEST(PortShape, DistanceSignsAndFolding)
{
    const PortShape s = buildPortShape(star(6, 0.06, 0.02));
    // Distance is negative inside the port and positive in the propellant. A star has a tip on the
    // x axis, here at 30 mm, so the point at 40 mm is 10 mm away.
    EXPECT_LT(portDistance(s, 0.01, 0.0), 0.0);
    EXPECT_NEAR(portDistance(s, 0.04, 0.0), 0.01, 1e-12);
    // A six-point star repeats by mirror images every pi/6, about 0.524 rad, so the direction -0.3
    // folds to +0.3.
    const PortPoint folded = foldIntoSector(kPi / 6, std::cos(-0.3), std::sin(-0.3));
    EXPECT_NEAR(std::atan2(folded.y, folded.x), 0.3, 1e-12);
    const PortShape fin = buildPortShape(finocyl(4, 0.07, 0.008, 0.03, false));
    EXPECT_NEAR(portDistance(fin, 0.0, 0.0), -0.015, 1e-12);
    EXPECT_NEAR(portDistance(fin, 0.04, 0.0), 0.005, 1e-12);
    // A custom port without points has no edge to measure to, so the distance stays infinite.
    EXPECT_EQ(portDistance(buildPortShape(segmentOf(SolidPortKind::Custom, 0.1, 0)), 0, 0), std::numeric_limits<double>::infinity());
}

// A wavy closed outline of n points, a star-like curve that does not cross itself.
std::vector<PortPoint> wavyOutline(int n, double base, double amplitude, int waves)
{
    std::vector<PortPoint> points;
    for (int k = 0; k < n; ++k) {
        const double t = 2.0 * kPi * k / n;
        // The angle only grows with k, and the callers keep the amplitude below the base so the
        // radius stays positive; together these keep the curve from crossing itself.
        const double r = base + amplitude * std::sin(waves * t);
        points.push_back({r * std::cos(t), r * std::sin(t)});
    }
    return points;
}

TEST(PortOutlineIndex, AgreesWithAPassOverEveryEdge)
{
    const std::vector<PortPoint> points = wavyOutline(700, 0.02, 0.008, 9);
    const OutlineIndex index = buildOutlineIndex(points);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-0.06, 0.06);
    // The hint is carried from one query to the next while the points jump about at random, so it
    // is often a poor one. It may speed up the search but must not change the answer.
    int hint = -1;
    for (int trial = 0; trial < 4000; ++trial) {
        const double x = coordinate(random), y = coordinate(random);
        double best = std::numeric_limits<double>::infinity();
        bool inside = false;
        for (size_t k = 0; k < points.size(); ++k) {
            const PortPoint& a = points[k];
            const PortPoint& b = points[(k + 1) % points.size()];
            best = std::min(best, squaredDistanceToEdge(a, b, x, y));
            // Even-odd rule: an odd number of edges crossed by the ray to the right means the
            // point is inside.
            inside ^= edgeCrossesRayToRight(a, b, x, y);
        }
        // Compared without tolerance: the index has to find the same nearest edge distance as the
        // full pass, to the last bit. Odd trials pass the hint and even ones do not.
        ASSERT_EQ(outlineEdgeDistance(index, x, y, trial % 2 ? &hint : nullptr), std::sqrt(best));
        ASSERT_EQ(outlineContains(index, x, y), inside);
    }
}

TEST(PortOutlineIndex, FirstCrossingAgreesWithEveryPair)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    for (int trial = 0; trial < 200; ++trial) {
        // Runs from 4 to 43 points; with fewer than four, every pair of edges shares a point.
        const int n = 4 + trial % 40;
        std::vector<PortPoint> points(n);
        for (PortPoint& p : points)
            p = {coordinate(random), coordinate(random)};
        // Random points nearly always cross somewhere, so every third trial uses a clean curve to
        // exercise the answer that nothing crosses.
        if (trial % 3 == 0)
            points = wavyOutline(n, 0.5, 0.2, 3);
        int expectI = -1, expectJ = -1;
        // Finds the lowest i and, for it, the lowest j. The index must return this very pair,
        // since the edge numbers are printed in the refusal message.
        for (int i = 0; i < n && expectI < 0; ++i)
            for (int j = i + 2; j < n; ++j) {
                // The last edge ends where edge 0 starts, so they are neighbours and touch without
                // crossing.
                if (i == 0 && j == n - 1)
                    continue;
                if (outlineEdgesMeet(points[i], points[(i + 1) % n], points[j], points[(j + 1) % n])) {
                    expectI = i;
                    expectJ = j;
                    break;
                }
            }
        int i = -1, j = -1;
        const bool found = firstOutlineCrossing(points, i, j);
        ASSERT_EQ(found, expectI >= 0);
        if (found) {
            EXPECT_EQ(i, expectI);
            EXPECT_EQ(j, expectJ);
        }
    }
}

TEST(PortShape, HugeOutlineIsRefusedQuickly)
{
    SolidGrainSegment s = segmentOf(SolidPortKind::Custom, 0.1, 0);
    // One point over the limit. The points are distinct and run along a 2 rad arc, so only their
    // number is at fault.
    for (int k = 0; k < 20001; ++k)
        s.portPolygonM.append(QPointF(0.01 * std::cos(k * 1e-4), 0.01 * std::sin(k * 1e-4)));
    EXPECT_EQ(checkOf(s), QStringLiteral("P.portPolygonM: a custom port needs 3 to 20,000 points (got 20001)"));
}

} // namespace
} // namespace thlm
