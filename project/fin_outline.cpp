/*
 * Checks, measures, cuts and triangulates a fin's planform, held as a closed polygon of (x, s)
 * points in metres, with x running aft and s outward from the body. The last point joins back to
 * the first, and that closing edge is the root. Points listed out along the leading edge and back
 * along the trailing edge give a negative signed area; the check insists on this order, while the
 * measures and the triangulation accept either. The measuring, cutting and triangulating functions
 * do not validate their input, so an outline goes through the check first, as the equivalent
 * trapezoid does.
 */
#include "project/fin_outline.h"

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

double cross(const QPointF& a, const QPointF& b) { return a.x() * b.y() - a.y() * b.x(); }
double dot(const QPointF& a, const QPointF& b) { return a.x() * b.x() + a.y() * b.y(); }

// Equality is relative to the smaller magnitude: 0.05 and 0.05 + 1e-14 are equal, since 0.01 <=
// 0.05, but a difference of 1e-12 gives 1 and is not. Beside a zero that bound would itself be
// zero, so an absolute tolerance applies.
bool coordinatesEqual(double a, double b)
{
    if (a == 0.0 || b == 0.0)
        return std::fabs(a - b) <= 1e-12;
    return std::fabs(a - b) * 1e12 <= std::min(std::fabs(a), std::fabs(b));
}

// "point 2 (50, 80) mm": the point's number from 1 and its coordinates in millimetres.
QString pointText(const QList<QPointF>& points, int index)
{
    const QPointF& p = points.at(index);
    return QStringLiteral("point %1 (%2, %3) mm")
        .arg(index + 1)
        .arg(QString::asprintf("%.6g", p.x() * 1000.0), QString::asprintf("%.6g", p.y() * 1000.0));
}

// Edge k runs from point k to point k + 1 counted from 0, so the text adds one to each; the last
// edge closes the outline.
QString edgeText(int edge, int n)
{
    if (edge == n - 1)
        return QStringLiteral("the root edge");
    return QStringLiteral("the edge from point %1 to %2").arg(edge + 1).arg(edge + 2);
}

// Half the sum of the cross terms of consecutive points, the last followed by the first.
double signedArea(const QList<QPointF>& points)
{
    // For (0,0), (1,1), (2,1), (3,0) the cross terms are 0, -1, -3 and 0, which gives -2: an area
    // of 2 with the sign of the leading-edge-first order.
    double sum = 0.0;
    const qsizetype n = points.size();
    for (qsizetype k = 0; k < n; ++k)
        sum += cross(points[k], points[(k + 1) % n]);
    return 0.5 * sum;
}

// True when the path a, p, b turns straight back at p. With a = (0,0) and p = (2,0), b = (1,0)
// gives a dot product of 2 and folds back, while b = (3,0) gives -2 and merely continues the line,
// which is allowed.
bool foldsBack(const QPointF& a, const QPointF& p, const QPointF& b)
{
    return cross(p - a, b - a) == 0.0 && dot(b - p, a - p) > 0.0;
}

bool withinBox(const QPointF& q, const QPointF& a, const QPointF& b)
{
    return q.x() >= std::min(a.x(), b.x()) && q.x() <= std::max(a.x(), b.x()) && q.y() >= std::min(a.y(), b.y()) &&
           q.y() <= std::max(a.y(), b.y());
}

bool oppositeSigns(double a, double b) { return (a > 0.0 && b < 0.0) || (a < 0.0 && b > 0.0); }

// Two segments cross when each has its ends on opposite sides of the other's line. A cross product
// of exactly 0 puts an end on that line, and the box test then tells whether it lies within the
// segment, so touching and overlapping count as meeting.
bool segmentsMeet(const QPointF& p, const QPointF& q, const QPointF& r, const QPointF& s)
{
    const double o1 = cross(s - r, p - r);
    const double o2 = cross(s - r, q - r);
    const double o3 = cross(q - p, r - p);
    const double o4 = cross(q - p, s - p);
    if (oppositeSigns(o1, o2) && oppositeSigns(o3, o4))
        return true;
    return (o1 == 0.0 && withinBox(p, r, s)) || (o2 == 0.0 && withinBox(q, r, s)) ||
           (o3 == 0.0 && withinBox(r, p, q)) || (o4 == 0.0 && withinBox(s, p, q));
}

// The cut values of the edges that have exactly one end strictly beyond the line, sorted and
// paired. `along` picks the coordinate the line is drawn on.
template <typename Along, typename Across>
std::vector<std::pair<double, double>> cutsAt(const QList<QPointF>& points, double at, Along along, Across across)
{
    // The strict comparison puts a point lying on the line on the "not beyond" side for both of
    // its edges, so a closed outline gives an even number of cuts and the pairing leaves none
    // over. An edge along the line gives no cut, and the divisor is never zero. For the points
    // (0,0), (1,1), (2,1), (3,0), the line s = 0.5 gives the pair (0.5, 2.5), and s = 1 gives
    // nothing.
    std::vector<double> values;
    const qsizetype n = points.size();
    for (qsizetype k = 0; k < n; ++k) {
        const QPointF& a = points[k];
        const QPointF& b = points[(k + 1) % n];
        if ((along(a) > at) != (along(b) > at))
            values.push_back(across(a) + (at - along(a)) / (along(b) - along(a)) * (across(b) - across(a)));
    }
    std::sort(values.begin(), values.end());
    std::vector<std::pair<double, double>> pairs;
    for (size_t i = 0; i + 1 < values.size(); i += 2)
        pairs.emplace_back(values[i], values[i + 1]);
    return pairs;
}

}  // namespace

bool finPointsEqual(const QPointF& a, const QPointF& b)
{
    return coordinatesEqual(a.x(), b.x()) && coordinatesEqual(a.y(), b.y());
}

QList<QPointF> finTrapezoidPlanform(double rootChordM, double tipChordM, double spanM, double sweepM)
{
    // A pointed tip gets one point, because a second at the same place would be refused as
    // repeated by the outline check.
    QList<QPointF> points{QPointF(0.0, 0.0), QPointF(sweepM, spanM)};
    if (tipChordM > 0.0)
        points.append(QPointF(sweepM + tipChordM, spanM));
    points.append(QPointF(rootChordM, 0.0));
    return points;
}

QList<QPointF> finPlanformOf(const VehicleFinSet& fins)
{
    // A drawn outline takes precedence over the trapezoid's dimensions.
    if (!fins.outline.isEmpty())
        return fins.outline;
    return finTrapezoidPlanform(fins.rootChordM, fins.tipChordM, fins.spanM, fins.sweepM);
}

// Returns the first problem found, or an empty string for a usable outline. The order of tests
// matters: the point count comes before any indexing, finite values before any geometry, and
// repeated points before the edge tests, where an edge of no length would make cross products
// vanish.
QString finOutlineProblem(const QList<QPointF>& points)
{
    const int n = int(points.size());
    if (n < 3)
        return QStringLiteral("the outline needs at least 3 points: the root leading edge, one point off the "
                              "body, the root trailing edge");
    if (n > kFinOutlineMaxPoints)
        return QStringLiteral("the outline has more than 64 points");
    for (int k = 0; k < n; ++k) {
        if (!std::isfinite(points[k].x()) || !std::isfinite(points[k].y()))
            return QStringLiteral("point %1 is not a finite number").arg(k + 1);
    }
    if (std::fabs(points[0].x()) > 1e-12 || std::fabs(points[0].y()) > 1e-12)
        return QStringLiteral("the first point must be the root leading edge, (0, 0)");
    // The last point's s must be exactly 0, whereas the first point is allowed 1e-12 on each
    // coordinate.
    if (points[n - 1].y() != 0.0 || !(points[n - 1].x() > 0.0))
        return QStringLiteral("the last point must be the root trailing edge: on the body (s = 0), aft of the "
                              "leading edge (x > 0)");
    for (int k = 1; k < n - 1; ++k) {
        if (!(points[k].y() > 0.0))
            return pointText(points, k) +
                   QStringLiteral(" is on or inside the body: only the first and last points lie on the body (s = "
                                  "0), every other point needs s > 0");
    }
    // Only neighbours are compared, the last with the first included; other points that coincide
    // exactly show up in the edge tests below.
    for (int k = 0; k < n; ++k) {
        if (finPointsEqual(points[k], points[(k + 1) % n]))
            return pointText(points, k) + QStringLiteral(" is repeated");
    }
    const auto point = [&](int k) { return points[((k % n) + n) % n]; };
    // Takes each pair of edges once, edge j against edge j + 1 + i. Neighbouring edges share a
    // point and would always count as meeting, so they are tested only for folding back. With 5
    // points, edge 0 gets the fold test against edges 1 and 4 and the crossing test against 2 and
    // 3.
    for (int j = 0; j <= n - 2; ++j) {
        for (int i = 0; i <= n - 2 - j; ++i) {
            if (i == 0) {
                if (foldsBack(point(j), point(j + 1), point(j + 2)))
                    return QStringLiteral("the edges at %1 fold back along each other")
                        .arg(pointText(points, (j + 1) % n));
            } else if (j == 0 && i == n - 2) {
                if (foldsBack(point(n - 1), point(0), point(1)))
                    return QStringLiteral("the edges at %1 fold back along each other").arg(pointText(points, 0));
            } else {
                const int other = j + 1 + i;
                if (segmentsMeet(point(j), point(j + 1), point(other), point(other + 1)))
                    return QStringLiteral("the outline crosses itself: %1 meets %2. List the points in order "
                                          "around the fin, from the root leading edge out along the leading edge "
                                          "and back along the trailing edge")
                        .arg(edgeText(j, n), edgeText(other, n));
            }
        }
    }
    // A simple outline listed the other way round has a positive signed area and is refused here.
    if (!(-signedArea(points) > 0.0))
        return QStringLiteral("the outline has no area in the listed order: from the root leading edge, list the "
                              "leading edge first, then the tip and the trailing edge");
    return QString();
}

FinPlanformMeasure measureFinPlanform(const QList<QPointF>& points)
{
    FinPlanformMeasure m;
    const qsizetype n = points.size();
    if (n < 3)
        return m;
    double largestS = points[0].y();
    m.minXM = m.maxXM = points[0].x();
    for (const QPointF& p : points) {
        largestS = std::max(largestS, p.y());
        m.minXM = std::min(m.minXM, p.x());
        m.maxXM = std::max(m.maxXM, p.x());
    }
    // Span is measured from the body line s = 0, not from the lowest point.
    m.spanM = std::max(0.0, largestS);
    const double area = signedArea(points);
    m.areaM2 = std::fabs(area);
    // The centroid and the second moments divide by the area, so a flat outline returns with only
    // its extents, span and area filled in.
    if (area == 0.0 || std::isnan(area))
        return m;
    // These sums carry the sign of the listing order, and dividing by the signed area cancels it.
    // For (0,0), (1,1), (2,1), (3,0), sx is -18 and the area -2, so the centroid is at x = -18 /
    // -12 = 1.5.
    double sx = 0.0, ss = 0.0, sxx = 0.0, sss = 0.0;
    for (qsizetype k = 0; k < n; ++k) {
        const QPointF& a = points[k];
        const QPointF& b = points[(k + 1) % n];
        const double c = cross(a, b);
        sx += (a.x() + b.x()) * c;
        ss += (a.y() + b.y()) * c;
        sxx += (a.x() * a.x() + a.x() * b.x() + b.x() * b.x()) * c;
        sss += (a.y() * a.y() + a.y() * b.y() + b.y() * b.y()) * c;
    }
    m.centroidXM = sx / (6.0 * area);
    m.centroidSM = ss / (6.0 * area);
    // The x moment is shifted to the axis through the centroid, while the s moment below stays
    // about the body line s = 0.
    m.xSecondMomentM4 = m.areaM2 * (sxx / (12.0 * area) - m.centroidXM * m.centroidXM);
    m.sSecondMomentM4 = m.areaM2 * sss / (12.0 * area);
    // The last point's x is the root chord only because a checked outline starts at x = 0.
    m.rootChordM = points[n - 1].x();
    return m;
}

// A notched outline can give several separate chords at one s, in ascending x.
std::vector<std::pair<double, double>> finChordsAt(const QList<QPointF>& points, double sM)
{
    return cutsAt(points, sM, [](const QPointF& p) { return p.y(); }, [](const QPointF& p) { return p.x(); });
}

std::vector<std::pair<double, double>> finSpansAt(const QList<QPointF>& points, double xM)
{
    return cutsAt(points, xM, [](const QPointF& p) { return p.x(); }, [](const QPointF& p) { return p.y(); });
}

// Cuts off one corner (an ear) at a time and returns triangles as indices into the caller's
// points. An empty result means fewer than 3 points or an outline that could not be divided.
std::vector<std::array<int, 3>> triangulateFinPlanform(const QList<QPointF>& points)
{
    std::vector<std::array<int, 3>> triangles;
    const int n = int(points.size());
    if (n < 3)
        return triangles;
    std::vector<int> list(static_cast<size_t>(n), 0);
    // The working list always runs in the positive direction, so a convex corner has a positive
    // cross product whichever way the points were listed.
    const bool positive = signedArea(points) > 0.0;
    for (int k = 0; k < n; ++k)
        list[size_t(k)] = positive ? k : n - 1 - k;
    if (n == 3)
        return {{list[0], list[1], list[2]}};

    // Each pass removes one entry or returns, so n points need at most n - 3 passes.
    for (int pass = 0; pass < 10000 && list.size() > 3; ++pass) {
        const int h = int(list.size());
        int ear = -1;
        for (int k = 0; k < h && ear < 0; ++k) {
            const QPointF& prev = points[list[size_t((k - 1 + h) % h)]];
            const QPointF& cur = points[list[size_t(k)]];
            const QPointF& next = points[list[size_t((k + 1) % h)]];
            if (!(cross(cur - prev, next - prev) > 0.0))
                continue;
            bool empty = true;
            for (int m = 0; m < h && empty; ++m) {
                const QPointF& q = points[list[size_t(m)]];
                // The corners are recognised by position rather than index, so another point at
                // the same place does not block the ear.
                if (finPointsEqual(q, prev) || finPointsEqual(q, cur) || finPointsEqual(q, next))
                    continue;
                // A point on the triangle's border counts as inside, since cutting there would run
                // an edge through it.
                if (cross(cur - prev, q - prev) >= 0.0 && cross(next - cur, q - cur) >= 0.0 &&
                    cross(prev - next, q - next) >= 0.0)
                    empty = false;
            }
            if (empty)
                ear = k;
        }
        if (ear >= 0) {
            triangles.push_back({list[size_t((ear - 1 + h) % h)], list[size_t(ear)], list[size_t((ear + 1) % h)]});
            list.erase(list.begin() + ear);
            continue;
        }
        // With no ear left, a point in line with its neighbours is dropped without a triangle, as
        // it spans no area.
        int collinear = -1;
        for (int k = 0; k < h && collinear < 0; ++k) {
            const QPointF& prev = points[list[size_t((k - 1 + h) % h)]];
            const QPointF& cur = points[list[size_t(k)]];
            const QPointF& next = points[list[size_t((k + 1) % h)]];
            if (cross(cur - prev, next - prev) == 0.0)
                collinear = k;
        }
        // Triangles already found are discarded, so the caller does not take a partial cover for
        // the whole fin.
        if (collinear < 0)
            return {};
        list.erase(list.begin() + collinear);
    }
    if (list.size() == 3)
        triangles.push_back({list[0], list[1], list[2]});
    return triangles;
}

FinTrapezoid finEquivalentTrapezoid(const QList<QPointF>& points)
{
    FinTrapezoid t;
    t.problem = finOutlineProblem(points);
    if (!t.problem.isEmpty())
        return t;
    const FinPlanformMeasure m = measureFinPlanform(points);
    const double area = m.areaM2;
    const double span = m.spanM;
    const double root = m.rootChordM;
    const double centroid = m.centroidXM;
    // The trapezoid keeps the outline's root chord, span, area and centroid x. The tip follows
    // from area = span * (root + tip) / 2, and the sweep from the trapezoid's centroid formula
    // solved for it. Area 2, span 1, root 3 and centroid 1.5 give tip 1 and sweep (18 - 13) / 5 =
    // 1.
    const double tip = 2.0 * area / span - root;
    const double sweep = (3.0 * (root + tip) * centroid - (root * root + root * tip + tip * tip)) / (root + 2.0 * tip);
    t.rootChordM = root;
    t.tipChordM = tip;
    t.spanM = span;
    t.sweepM = sweep;
    // An area below half of root chord times span needs a negative tip. The dimensions stay filled
    // in when this fails, so callers go by ok.
    if (tip < 0.0 || std::isnan(tip))
        t.problem = QStringLiteral("the outline's area (%1 mm²) is too small for a trapezoid of its root chord (%2 "
                                   "mm) and span (%3 mm), which the stability and drag build-up need: shorten the "
                                   "root chord or fill the outline")
                        .arg(QString::number(area * 1e6, 'f', 0), QString::number(root * 1000.0, 'f', 1),
                             QString::number(span * 1000.0, 'f', 1));
    else if (!std::isfinite(tip) || !(root + tip > 0.0) || !std::isfinite(sweep))
        t.problem = QStringLiteral("the outline gives no usable trapezoid for the stability and drag build-up");
    else
        t.ok = true;
    return t;
}

}  // namespace thlm
