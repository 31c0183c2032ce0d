/*
 * Turns placed fin sets into the station ranges a 3-D mesh works with, and tests whether a fin
 * outline is coarse enough for a given grid to resolve. The two public functions share no state
 * and do not call each other: finRecordsOf stops at the first set it cannot place and explains why
 * through its message, while finOutlineFinding returns a short description of the first trouble
 * spot, or an empty string. The small geometry helpers serve only the outline test, which measures
 * in grid cells rather than metres.
 */
#include "aero3d/mesh_fins.h"

#include "project/fin_outline.h"
#include "vehicle/vehicle_geometry.h"

#include <algorithm>
#include <cmath>

namespace thlm::aero3d {

namespace {

// In the narrow-part test x counts columns and y counts rows, so a distance of 3 means three cells
// in either direction even when cells are not square.
struct P2 {
    double x = 0.0;
    double y = 0.0;
};

double dist(P2 a, P2 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The parameter of p projected onto the edge a-b, clamped to [0, 1]; 0 on an edge of no length.
double projection(P2 p, P2 a, P2 b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double ll = dx * dx + dy * dy;
    if (ll <= 0.0)
        return 0.0;
    return std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / ll, 0.0, 1.0);
}

P2 along(P2 a, P2 b, double t)
{
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

QString oneDecimal(double v)
{
    return QString::number(v, 'f', 1);
}

}  // namespace

// Clears records first and appends in input order. On false, message is set and records still
// holds the sets accepted before the failing one, so it must not be used as a complete list. On
// true, message is left as it was.
bool finRecordsOf(const std::vector<VehicleFinPlaced>& fins, double bodyLength, std::vector<FinRecord>& records,
                  QString& message)
{
    records.clear();
    for (size_t s = 0; s < fins.size(); ++s) {
        const VehicleFinPlaced& fin = fins[s];
        // Unusable sets are skipped without an error, so records can be shorter than fins; r.set
        // keeps the index into fins for that reason. The negated comparisons also catch NaN.
        if (fin.count < 1 || !(fin.spanM > 0.0) || !(fin.rootChordM > 0.0) || !(fin.tipChordM >= 0.0))
            continue;
        FinRecord r;
        r.set = static_cast<int>(s);
        r.xf = fin.rootLeadingEdgeM;
        if (fin.outline.isEmpty()) {
            r.xa = fin.rootLeadingEdgeM;
            r.xb = r.xa + fin.rootChordM;
            r.ta = r.xa + fin.sweepM;
            r.tb = r.ta + fin.tipChordM;
            r.span = fin.spanM;
            // A zero tip chord gets past the skip above but is refused here, since tb must exceed
            // ta. The 1e-9 allowance lets a root ending at the base survive rounding, and xb is
            // then cut back to bodyLength.
            if (!(r.xa > 0.0) || !(r.xb <= bodyLength + 1e-9) || !(r.tb > r.ta)) {
                message = QStringLiteral("A fin set's root must lie on the body, and its tip chord must be above 0.");
                return false;
            }
            r.xb = std::min(r.xb, bodyLength);
            // Clear body wanted ahead and behind: a root chord, or twice the offset between root
            // and tip edge if larger. With the root from 1.0 to 1.2, sweep 0.15 and tip chord 0.1,
            // the tip runs from 1.15 to 1.25, so ea is 0.3, eb is 0.2 and the set claims 0.7 to
            // 1.4.
            r.ea = std::max(fin.rootChordM, 2.0 * std::abs(r.ta - r.xa));
            r.eb = std::max(fin.rootChordM, 2.0 * std::abs(r.tb - r.xb));
        } else {
            const FinPlanformMeasure measure = measureFinPlanform(fin.outline);
            r.outlined = true;
            r.outline = fin.outline;
            r.outlineArea = measure.areaM2;
            // Outline x is relative to xf, so the extremes of the whole outline, overhangs
            // included, stand in for both root and tip. That range already covers the fin, and no
            // extra margin is added below.
            r.xa = r.ta = r.xf + measure.minXM;
            r.xb = r.tb = r.xf + measure.maxXM;
            r.span = measure.spanM;
            if (!(r.xa > 0.0) || !(r.xb <= bodyLength + 1e-9) || !(measure.areaM2 > 0.0)) {
                message = QStringLiteral("Fin set %1's outline reaches past the body (stations %2 to %3 m): the 3-D "
                                         "mesh needs it alongside the body.")
                              .arg(s + 1)
                              .arg(QString::number(r.xa, 'f', 4), QString::number(r.xb, 'f', 4));
                return false;
            }
            r.xb = r.tb = std::min(r.xb, bodyLength);
            r.ea = r.eb = 0.0;
        }
        for (const FinRecord& earlier : records) {
            const double lo = r.xa - r.ea;
            const double hi = r.xb + r.eb;
            const double elo = earlier.xa - earlier.ea;
            const double ehi = earlier.xb + earlier.eb;
            // Strict comparisons let two claimed ranges touch end to end. Every pair is compared
            // once because each new record is checked against all accepted ones, so the sets need
            // not be sorted.
            if (lo < ehi && elo < hi) {
                message = QStringLiteral("Two fin sets are too close along the body for the 3-D mesh: each needs the "
                                         "body clear of the other for its root chord (or twice its sweep) ahead of it "
                                         "and behind it.");
                return false;
            }
        }
        records.push_back(r);
    }
    return true;
}

// Outline points are in metres, and the last point is taken as the root's rear end, with the root
// starting at x = 0. The outline closes itself from last point to first. Cell sizes must be above
// zero because they are divisors. Fewer than three points gives an empty result, the same as no
// finding.
QString finOutlineFinding(const QList<QPointF>& outline, double columnWidth, double rowHeight,
                          const std::vector<double>& columnCentres, const std::vector<double>& rowCentres)
{
    const int n = static_cast<int>(outline.size());
    if (n < 3)
        return {};
    std::vector<P2> p(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        p[static_cast<size_t>(i)] = {outline[i].x() / columnWidth, outline[i].y() / rowHeight};
    // arc[i] is the distance in cells along the outline from point 0 to point i; the extra last
    // entry includes the closing edge and is therefore the perimeter.
    std::vector<double> arc(static_cast<size_t>(n) + 1, 0.0);
    for (int i = 0; i < n; ++i)
        arc[static_cast<size_t>(i) + 1] = arc[static_cast<size_t>(i)] + dist(p[static_cast<size_t>(i)], p[static_cast<size_t>((i + 1) % n)]);
    const double perimeter = arc[static_cast<size_t>(n)];

    // Narrow parts: two edges that are not neighbours come closer than three cells while the way
    // between them along the outline is long.
    for (int i = 0; i < n; ++i) {
        const P2 a0 = p[static_cast<size_t>(i)];
        const P2 a1 = p[static_cast<size_t>((i + 1) % n)];
        const double la = dist(a0, a1);
        for (int k = i + 2; k < n; ++k) {
            // The first and last edges share point 0, so they are neighbours despite their indices
            // and would otherwise always show a gap of 0.
            if (i == 0 && k == n - 1)
                continue;
            const P2 b0 = p[static_cast<size_t>(k)];
            const P2 b1 = p[static_cast<size_t>((k + 1) % n)];
            const double lb = dist(b0, b1);
            const double t0 = projection(a0, b0, b1);
            const double t1 = projection(a1, b0, b1);
            const double u0 = projection(b0, a0, a1);
            const double u1 = projection(b1, a0, a1);
            // For two segments that do not cross, the shortest distance always involves an
            // endpoint of one of them, so these four candidates are enough.
            const double d[4] = {dist(a0, along(b0, b1, t0)), dist(a1, along(b0, b1, t1)),
                                 dist(b0, along(a0, a1, u0)), dist(b1, along(a0, a1, u1))};
            int best = 0;
            for (int q = 1; q < 4; ++q)
                if (d[q] < d[best])
                    best = q;
            const double gap = d[best];
            if (!(gap < 3.0))
                continue;
            // The closest points on each edge, as arc positions and, on edge i, as a point.
            double arcA = 0.0;
            double arcB = 0.0;
            P2 onA;
            switch (best) {
            case 0:
                onA = a0;
                arcA = arc[static_cast<size_t>(i)];
                arcB = arc[static_cast<size_t>(k)] + t0 * lb;
                break;
            case 1:
                onA = a1;
                arcA = arc[static_cast<size_t>(i)] + la;
                arcB = arc[static_cast<size_t>(k)] + t1 * lb;
                break;
            case 2:
                onA = along(a0, a1, u0);
                arcA = arc[static_cast<size_t>(i)] + u0 * la;
                arcB = arc[static_cast<size_t>(k)];
                break;
            default:
                onA = along(a0, a1, u1);
                arcA = arc[static_cast<size_t>(i)] + u1 * la;
                arcB = arc[static_cast<size_t>(k)] + lb;
                break;
            }
            const double delta = std::abs(arcA - arcB);
            // The shorter way round the closed outline is used. At a gap of 2 cells it must exceed
            // 5 to count as narrow, so edges joined by a short side, as near a blunt corner, are
            // not reported.
            if (std::min(delta, perimeter - delta) > 2.0 * gap + 1.0)
                return QStringLiteral("%1 cells across near (%2, %3) mm")
                    .arg(oneDecimal(gap), oneDecimal(onA.x * columnWidth * 1000.0),
                         oneDecimal(onA.y * rowHeight * 1000.0));
        }
    }

    // Slots under an overhang: where the outline reaches ahead of or behind its root, the gap
    // between its lower edge and the body needs more than two rows.
    const double rootEnd = outline.back().x();
    for (double xi : columnCentres) {
        // Columns over the root have no slot beneath them; only those ahead of x = 0 or behind the
        // root's end are examined.
        if (!(xi < 0.0 || xi > rootEnd))
            continue;
        const auto spans = finSpansAt(outline, xi);
        if (spans.empty() || spans.front().first <= 0.0)
            continue;
        const double g = spans.front().first;
        // Finds the edge that forms the underside at this column by matching its height to g
        // within a relative tolerance. Edges lying wholly to one side are passed over, as are
        // vertical ones, which would divide by zero.
        int formingEdge = -1;
        for (int e = 0; e < n; ++e) {
            const QPointF& a = outline[e];
            const QPointF& b = outline[(e + 1) % n];
            if ((a.x() - xi) * (b.x() - xi) > 0.0 || a.x() == b.x())
                continue;
            const double y = a.y() + (xi - a.x()) / (b.x() - a.x()) * (b.y() - a.y());
            if (std::abs(y - g) <= std::max(g, 1.0) * 1e-12)
                formingEdge = e;
        }
        if (formingEdge >= 0) {
            const QPointF& a = outline[formingEdge];
            const QPointF& b = outline[(formingEdge + 1) % n];
            // An underside that runs down to the body closes to nothing at that end, so some
            // column there would always have too few rows; such a wedge is accepted.
            if (a.y() == 0.0 || b.y() == 0.0)
                continue;
        }
        int below = 0;
        // Counts row centres strictly below the underside, in any order. With centres at 1, 3, 5
        // and 7 mm, a gap of 6 mm holds three and passes, while 4 mm holds two and is reported.
        for (double zeta : rowCentres)
            if (zeta < g)
                ++below;
        if (below > 2)
            continue;
        return QStringLiteral("a slot %1 rows high between the outline and the body at x = %2 mm")
            .arg(below)
            .arg(oneDecimal(xi * 1000.0));
    }
    return {};
}

}  // namespace thlm::aero3d
