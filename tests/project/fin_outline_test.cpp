/*
 * Checks the rules a fin outline must keep and the geometry worked out from it: area moments, an
 * equivalent trapezoid, chords and spans cut through it, and a split into triangles. Points are
 * (x, s) in metres, x running aft from the root leading edge and s out from the body, while the
 * messages give millimetres and count points from 1. One trapezoid with known closed forms serves
 * most of the tests, and a notched outline covers the shapes a trapezoid cannot show.
 */
#include "project/fin_outline.h"

#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace thlm;

namespace {

using Points = QList<QPointF>;

// Root chord 0.13, tip chord 0.13 - 0.07 = 0.06, span 0.08 and sweep 0.07, so the area is (0.13 +
// 0.06) / 2 * 0.08 = 0.0076. The expected numbers below depend on these four points.
const Points kTrapezoid{{0, 0}, {0.07, 0.08}, {0.13, 0.08}, {0.13, 0}};

// Twice the signed area of triangle t, positive when its corners turn counter-clockwise with s
// drawn upwards. An outline in the required order runs clockwise: corners 0, 1, 2 of the trapezoid
// give 0.07 * 0.08 - 0.08 * 0.13 = -0.0048.
double crossOf(const Points& p, const std::array<int, 3>& t)
{
    const QPointF a = p[t[1]] - p[t[0]];
    const QPointF b = p[t[2]] - p[t[0]];
    return a.x() * b.y() - a.y() * b.x();
}

}  // namespace

TEST(FinOutline, RulesGiveTheirSentences)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Points points;
        const char* problem;
    };
    // The end points are judged before the inner ones: the outline that ends at (0.07, 0.08) also
    // has point 2 on the body, yet the message names the last point. The first point may be off by
    // 1e-13 m in x, but the last may not be off by 1e-13 m in s. An empty text means a valid
    // outline.
    const Case cases[] = {
        {kTrapezoid, ""},
        {{{0, 0}, {0.1, 0}}, "the outline needs at least 3 points: the root leading edge, one point off the body, the root trailing edge"},
        {{{0, 0}, {0.05, nan}, {0.1, 0}}, "point 2 is not a finite number"},
        {{{0.001, 0}, {0.05, 0.05}, {0.1, 0}}, "the first point must be the root leading edge, (0, 0)"},
        {{{1e-13, 0}, {0.05, 0.05}, {0.1, 0}}, ""},
        {{{0, 0}, {0.13, 0}, {0.13, 0.08}, {0.07, 0.08}},
         "the last point must be the root trailing edge: on the body (s = 0), aft of the leading edge (x > 0)"},
        {{{0, 0}, {0.05, 0.05}, {0.1, 1e-13}},
         "the last point must be the root trailing edge: on the body (s = 0), aft of the leading edge (x > 0)"},
        {{{0, 0}, {0.05, 0.08}, {0.05, 0.08}, {0.1, 0}}, "point 2 (50, 80) mm is repeated"},
        {{{0, 0}, {0.05, 0}, {0.1, 0}},
         "point 2 (50, 0) mm is on or inside the body: only the first and last points lie on the body (s = 0), "
         "every other point needs s > 0"},
        {{{0, 0}, {0.1, 0.05}, {0, 0.05}, {0.1, 0}},
         "the outline crosses itself: the edge from point 1 to 2 meets the edge from point 3 to 4. List the points "
         "in order around the fin, from the root leading edge out along the leading edge and back along the "
         "trailing edge"},
        {{{0, 0}, {0.1, 0.1}, {0.05, 0.05}, {0.1, 0}}, "the edges at point 2 (100, 100) mm fold back along each other"},
        // Listed clockwise the other way round: the leading edge runs back along the trailing edge.
        {{{0, 0}, {0.13, 0.08}, {0.07, 0.08}, {0.13, 0}},
         "the outline crosses itself: the edge from point 1 to 2 meets the edge from point 3 to 4. List the points "
         "in order around the fin, from the root leading edge out along the leading edge and back along the "
         "trailing edge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        EXPECT_EQ(finOutlineProblem(c.points), QString::fromUtf8(c.problem));
    }
    Points many;
    many.append(QPointF(0, 0));
    // One start, 63 points at s = 0.05 and one end make 65, one over the limit, in an outline that
    // breaks no other rule.
    for (int i = 1; i < 64; ++i)
        many.append(QPointF(i * 0.001, 0.05));
    many.append(QPointF(0.07, 0));
    EXPECT_EQ(finOutlineProblem(many), QStringLiteral("the outline has more than 64 points"));
}

TEST(FinOutline, TrapezoidMeasuresItsClosedForms)
{
    const FinPlanformMeasure m = measureFinPlanform(kTrapezoid);
    EXPECT_NEAR(m.areaM2, 0.0076, 1e-15);
    EXPECT_DOUBLE_EQ(m.spanM, 0.08);
    EXPECT_DOUBLE_EQ(m.rootChordM, 0.13);
    EXPECT_DOUBLE_EQ(m.minXM, 0.0);
    EXPECT_DOUBLE_EQ(m.maxXM, 0.13);
    // A trapezoid of root a, tip b, height h: centroid height h (a + 2b) / (3 (a + b)).
    EXPECT_NEAR(m.centroidSM, 0.08 * (0.13 + 2 * 0.06) / (3 * 0.19), 1e-14);
    // Its second moment about the root line: h³ (a + 3b) / 12.
    EXPECT_NEAR(m.sSecondMomentM4, std::pow(0.08, 3) * (0.13 + 3 * 0.06) / 12.0, 1e-16);

    // A rectangle c by h: the x moment about its centroid is h c³ / 12.
    const FinPlanformMeasure r = measureFinPlanform({{0, 0}, {0, 0.05}, {0.1, 0.05}, {0.1, 0}});
    EXPECT_NEAR(r.xSecondMomentM4, 0.05 * 1e-3 / 12.0, 1e-18);
    EXPECT_NEAR(r.centroidXM, 0.05, 1e-15);
}

TEST(FinOutline, EquivalentTrapezoidOfATrapezoidIsItself)
{
    // Equal area, root and span fix the tip chord: 2 * 0.0076 / 0.08 - 0.13 = 0.06.
    const FinTrapezoid t = finEquivalentTrapezoid(kTrapezoid);
    ASSERT_TRUE(t.ok) << t.problem.toStdString();
    EXPECT_NEAR(t.rootChordM, 0.13, 1e-12);
    EXPECT_NEAR(t.tipChordM, 0.06, 1e-12);
    EXPECT_NEAR(t.spanM, 0.08, 1e-12);
    EXPECT_NEAR(t.sweepM, 0.07, 1e-12);

    // Less than half of root times span cannot be a trapezoid with a tip.
    const FinTrapezoid thin = finEquivalentTrapezoid({{0, 0}, {0.01, 0.1}, {0.02, 0.01}, {0.2, 0}});
    // The area here is 0.00195 m², so the tip chord would have to be 2 * 0.00195 / 0.1 - 0.2 =
    // -0.161 m.
    EXPECT_FALSE(thin.ok);
    EXPECT_TRUE(thin.problem.startsWith(QStringLiteral("the outline's area (")));
    EXPECT_TRUE(thin.problem.contains(QStringLiteral("its root chord (200.0 mm) and span (100.0 mm)")));

    const FinTrapezoid broken = finEquivalentTrapezoid({{0, 0}, {0.1, 0}});
    EXPECT_FALSE(broken.ok);
    // An invalid outline is refused with the outline check's own sentence, so both report the same
    // cause.
    EXPECT_EQ(broken.problem, finOutlineProblem({{0, 0}, {0.1, 0}}));
}

TEST(FinOutline, ChordsAndSpansCutThePolygon)
{
    EXPECT_TRUE(finChordsAt(kTrapezoid, 0.09).empty());
    const auto chords = finChordsAt(kTrapezoid, 0.04);
    ASSERT_EQ(chords.size(), size_t(1));
    // The leading edge reaches s = 0.04 halfway along its sweep, at x = 0.07 * 0.04 / 0.08 =
    // 0.035. Each chord runs from its forward to its aft end.
    EXPECT_NEAR(chords[0].first, 0.035, 1e-15);
    EXPECT_NEAR(chords[0].second, 0.13, 1e-15);
    // A notch in the trailing edge gives two chords across it.
    const Points notched{{0, 0}, {0.02, 0.08}, {0.06, 0.08}, {0.06, 0.03}, {0.09, 0.03}, {0.09, 0.08},
                         {0.12, 0.08}, {0.12, 0}};
    EXPECT_EQ(finOutlineProblem(notched), QString());
    // At s = 0.05 the cut runs from x = 0.0125 to 0.06, leaves the fin over the notch, and runs
    // again from 0.09 to 0.12.
    EXPECT_EQ(finChordsAt(notched, 0.05).size(), size_t(2));
    const auto spans = finSpansAt(kTrapezoid, 0.1);
    ASSERT_EQ(spans.size(), size_t(1));
    EXPECT_NEAR(spans[0].second, 0.08, 1e-15);
}

TEST(FinOutline, EarClippingGivesNMinusTwoPositiveTriangles)
{
    const Points convex{{0, 0}, {0.02, 0.06}, {0.06, 0.09}, {0.1, 0.09}, {0.13, 0.05}, {0.14, 0}};
    const auto triangles = triangulateFinPlanform(convex);
    ASSERT_EQ(triangles.size(), convex.size() - 2);
    double area = 0.0;
    for (const auto& t : triangles) {
        // Positive means each triangle is wound against the listing order of the outline.
        EXPECT_GT(crossOf(convex, t), 0.0);
        area += crossOf(convex, t) / 2.0;
    }
    EXPECT_NEAR(area, measureFinPlanform(convex).areaM2, 1e-15);

    const Points notched{{0, 0}, {0.02, 0.08}, {0.06, 0.08}, {0.06, 0.03}, {0.09, 0.03}, {0.09, 0.08},
                         {0.12, 0.08}, {0.12, 0}};
    double notchedArea = 0.0;
    for (const auto& t : triangulateFinPlanform(notched))
        notchedArea += crossOf(notched, t) / 2.0;
    EXPECT_NEAR(notchedArea, measureFinPlanform(notched).areaM2, 1e-15);
    EXPECT_EQ(triangulateFinPlanform({{0, 0}, {0.1, 0.1}, {0.2, 0}}).size(), size_t(1));
}

TEST(FinOutline, PlanformOfATrapezoidSet)
{
    VehicleFinSet fins;
    fins.rootChordM = 0.13;
    fins.tipChordM = 0.06;
    fins.spanM = 0.08;
    fins.sweepM = 0.07;
    EXPECT_EQ(finPlanformOf(fins), kTrapezoid);
    // With no tip chord the two tip corners coincide, and the outline rules refuse a repeated
    // point, so one of them is dropped.
    fins.tipChordM = 0.0;
    EXPECT_EQ(finPlanformOf(fins).size(), 3);
    // A stored outline takes precedence over the four dimensions: the tip chord is still 0 here,
    // yet four points come back.
    fins.outline = kTrapezoid;
    EXPECT_EQ(finPlanformOf(fins), kTrapezoid);
}
