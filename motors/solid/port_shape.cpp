/*
 * Checks a grain segment's port fields and turns an accepted port into geometry: a signed distance
 * over one symmetry sector, closed-form area and perimeter, an outline polygon, the stretches of a
 * ray and a short text. checkSolidPortShape has to come first, because the formulas behind it take
 * roots, arcsines and quotients that hold only for fields it accepts. For distance queries a
 * PortShape is built once; each point is then folded into its sector and passed to portDistance.
 * Lengths are in metres and become millimetres only in text. Nothing is kept between calls.
 */
#include "motors/solid/port_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace thlm {
namespace {

constexpr double kPi = std::numbers::pi;
// The message in checkCustomOutline spells this limit out as text, so the two must change
// together.
constexpr int kMaxCustomPoints = 20000;
// Beyond this an outline's arcs would be sampled to no purpose (a step near 0); refused instead.
constexpr double kMaxOutlinePoints = 1e6;

QString plain(double value)
{
    return QString::number(value, 'g', 6);
}

// Area of the strip |y| <= f inside the half disc x >= 0 of radius r, the integral of sqrt(r^2 -
// y^2) from -f to f. It needs r > 0 and f <= r. With r = 1 and f = 1 the root vanishes and asin(1)
// leaves pi / 2, the whole half disc.
double stripArea(double r, double f)
{
    return f * std::sqrt(r * r - f * f) + r * r * std::asin(f / r);
}

bool finitePoint(const PortPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Twice the signed area, positive for a counter-clockwise outline; callers halve it and drop the
// sign. The unit square (0,0), (1,0), (1,1), (0,1) sums to 2. No points give 0.
double shoelaceSum(const std::vector<PortPoint>& points)
{
    const size_t n = points.size();
    double sum = 0.0;
    for (size_t k = 0; k < n; ++k) {
        // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at k =
        // 0, where the previous point is the last one.
        const PortPoint& prev = points[(k + n - 1) % n];
        const PortPoint& cur = points[k];
        sum += prev.x * cur.y - prev.y * cur.x;
    }
    return sum;
}

double distanceToSegment(const PortPoint& a, const PortPoint& b, double x, double y)
{
    return std::sqrt(squaredDistanceToEdge(a, b, x, y));
}

// The bounds keep 2 * n in buildPortShape well within int even for a segment that was not checked
// first.
int pointCount(const SolidGrainSegment& segment)
{
    return std::clamp(static_cast<int>(segment.portPoints), 0, 1 << 20);
}

// Stops at the first fault, so at most one message is added. The order matters: the count comes
// before any point is touched, and the crossing and area tests run only on points known to be
// finite, distinct from their neighbours and inside the case circle. The caller has already made
// sure that outerRadius is finite and above 0.
void checkCustomOutline(const SolidGrainSegment& segment, double outerRadius, const QString& prefix,
                        QList<QString>& errors)
{
    const qsizetype n = segment.portPolygonM.size();
    if (n < 3 || n > kMaxCustomPoints) {
        errors.append(QStringLiteral("%1.portPolygonM: a custom port needs 3 to 20,000 points (got %2)")
                          .arg(prefix).arg(n));
        return;
    }
    const std::vector<PortPoint> points = portPoints(segment.portPolygonM);
    for (qsizetype k = 0; k < n; ++k) {
        // Starting with the pair (last, first) covers the closing edge too, so an outline that
        // repeats its first point at the end is refused, with index 0 in the message.
        const qsizetype prevIndex = (k == 0) ? n - 1 : k - 1;
        const PortPoint& prev = points[prevIndex];
        const PortPoint& cur = points[k];
        if (!finitePoint(prev)) {
            errors.append(QStringLiteral("%1.portPolygonM[%2]: must be two finite numbers").arg(prefix).arg(prevIndex));
            return;
        }
        // A point that is not a number cannot be said to repeat its neighbour.
        if (!finitePoint(cur)) {
            errors.append(QStringLiteral("%1.portPolygonM[%2]: must be two finite numbers").arg(prefix).arg(k));
            return;
        }
        // The tolerance scales with the grain: for an outer radius of 0.05 m, neighbours closer
        // than 5e-11 m count as one point.
        if (!(std::hypot(cur.x - prev.x, cur.y - prev.y) > 1e-9 * outerRadius)) {
            errors.append(QStringLiteral("%1.portPolygonM[%2]: repeats the point before it").arg(prefix).arg(k));
            return;
        }
        // Testing only prev is enough, since prev takes each index once over the loop. A point
        // exactly on the case circle is refused as well.
        if (!(std::hypot(prev.x, prev.y) < outerRadius)) {
            errors.append(QStringLiteral("%1.portPolygonM[%2]: (%3, %4) lies on or outside the outer diameter %5")
                              .arg(prefix).arg(prevIndex)
                              .arg(mmText(prev.x), mmText(prev.y), mmText(2.0 * outerRadius)));
            return;
        }
    }
    int edgeI = 0, edgeJ = 0;
    if (firstOutlineCrossing(points, edgeI, edgeJ)) {
        errors.append(QStringLiteral("%1.portPolygonM: the outline crosses itself (edges %2 and %3)")
                          .arg(prefix).arg(edgeI).arg(edgeJ));
        return;
    }
    // A triangle has no two edges without a shared point, so the crossing test has nothing to
    // compare there. Three points on a line, such as (0,0), (1,0), (2,0), get this far and are
    // caught by their sum of 0.
    if (shoelaceSum(points) == 0.0)
        errors.append(QStringLiteral("%1.portPolygonM: the outline encloses no area").arg(prefix));
}

} // namespace

std::vector<PortPoint> portPoints(const PortOutline& outline)
{
    std::vector<PortPoint> points;
    points.reserve(static_cast<size_t>(outline.size()));
    for (const auto& p : outline)
        points.push_back({p.x(), p.y()});
    return points;
}

QString mmText(double lengthM)
{
    return QString::number(lengthM * 1000.0, 'g', 6) + QStringLiteral(" mm");
}

// Checks nothing itself and fills only the fields its port kind uses, leaving the rest at their
// defaults. In each case copies * sectorRad is 2 pi, so a length measured within the sector times
// copies is the length for the whole section.
PortShape buildPortShape(const SolidGrainSegment& segment)
{
    PortShape shape;
    shape.kind = segment.port;
    shape.outerRadiusM = 0.5 * segment.outerDiameterM;
    shape.coreRadiusM = 0.5 * segment.coreDiameterM;
    const int n = pointCount(segment);
    switch (segment.port) {
    case SolidPortKind::Circular:
        shape.sectorRad = kPi;
        shape.copies = 2;
        break;
    case SolidPortKind::Moon:
        shape.sectorRad = kPi;
        shape.copies = 2;
        shape.boreOffsetM = segment.coreOffsetM;
        break;
    case SolidPortKind::Star:
        // The sector runs from the middle of a tip to the middle of the next valley, so it holds
        // exactly one straight flank. Five points give a sector of 36 degrees and 10 copies.
        shape.sectorRad = kPi / n;
        shape.copies = 2 * n;
        shape.tipPoint = {0.5 * segment.portTipDiameterM, 0.0};
        shape.valleyPoint = {shape.coreRadiusM * std::cos(kPi / n), shape.coreRadiusM * std::sin(kPi / n)};
        break;
    case SolidPortKind::Finocyl:
        shape.sectorRad = kPi / n;
        shape.copies = 2 * n;
        // A slot cut through to the case ignores the tip diameter and reaches the outer radius.
        shape.finReachM = segment.slotsThrough ? shape.outerRadiusM : 0.5 * segment.portTipDiameterM;
        shape.finHalfWidthM = 0.5 * segment.finWidthM;
        break;
    case SolidPortKind::Custom:
        // No symmetry is assumed for a custom outline: the sector is the full turn and folding
        // leaves points where they are.
        shape.sectorRad = 2.0 * kPi;
        shape.copies = 1;
        shape.polygon = portPoints(segment.portPolygonM);
        // Held through a shared pointer to const, so copies of the shape share one index instead
        // of duplicating it.
        shape.outlineIndex = std::make_shared<const OutlineIndex>(buildOutlineIndex(shape.polygon));
        break;
    }
    return shape;
}

// Maps a point to its mirror image with an angle in [0, sectorRad], keeping its radius. The
// full-turn and half-turn sectors are handled first without any trigonometry, so those points pick
// up no rounding.
PortPoint foldIntoSector(double sectorRad, double x, double y)
{
    if (sectorRad >= 2.0 * kPi)
        return {x, y};
    if (sectorRad >= kPi)
        return {x, std::fabs(y)};
    const double r = std::hypot(x, y);
    const double angle = std::atan2(y, x);
    // The pattern repeats every two sectors. floor, unlike truncation, also lifts the negative
    // angles of atan2 into [0, 2 * sectorRad), and the upper half is then mirrored back. For a
    // sector of 36 degrees, 100 becomes 28, 60 becomes 12, and -10 becomes 62 and then 10.
    double a = angle - 2.0 * sectorRad * std::floor(angle / (2.0 * sectorRad));
    if (a > sectorRad)
        a = 2.0 * sectorRad - a;
    return {r * std::cos(a), r * std::sin(a)};
}

// Star and finocyl describe only the flank or fin next to the +x axis, so the point must have gone
// through foldIntoSector first; without that, the other points and fins would be missed.
double portDistance(const PortShape& shape, double x, double y)
{
    switch (shape.kind) {
    case SolidPortKind::Circular:
        return std::sqrt(x * x + y * y) - shape.coreRadiusM;
    case SolidPortKind::Moon: {
        const double dx = x - shape.boreOffsetM;
        return std::sqrt(dx * dx + y * y) - shape.coreRadiusM;
    }
    case SolidPortKind::Star: {
        const PortPoint& t = shape.tipPoint;
        const PortPoint& v = shape.valleyPoint;
        const double d = distanceToSegment(t, v, x, y);
        // Positive on the side of the flank where the centre lies: at the origin it equals v.y *
        // t.x, which is above 0. That side is the port, hence the negative distance.
        const double cross = (v.x - t.x) * (y - t.y) - (v.y - t.y) * (x - t.x);
        return cross > 0.0 ? -d : d;
    }
    case SolidPortKind::Finocyl: {
        const double core = std::sqrt(x * x + y * y) - shape.coreRadiusM;
        // The fin is a box from x = 0 to finReachM, centred at half its reach. qx and qy are the
        // overshoots past its sides: positive parts combine to the distance outside, and the
        // larger negative one gives the depth inside. For a reach of 0.04 and half width of 0.005,
        // the point (0.05, 0) has qx = 0.01, qy = -0.005 and a distance of 0.01.
        const double half = 0.5 * shape.finReachM;
        const double qx = std::fabs(x - half) - half;
        const double qy = std::fabs(y) - shape.finHalfWidthM;
        const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
        const double box = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0);
        // The smaller value stands for the union of core and fin. It is the exact distance outside
        // the port; where the two overlap the sign still holds, but the depth can come out too
        // small.
        return std::min(core, box);
    }
    case SolidPortKind::Custom: {
        // Without an outline there is no port, so every point counts as propellant infinitely far
        // from an edge.
        if (shape.polygon.empty())
            return std::numeric_limits<double>::infinity();
        double d;
        bool inside;
        if (shape.outlineIndex) {
            d = outlineEdgeDistance(*shape.outlineIndex, x, y);
            inside = outlineContains(*shape.outlineIndex, x, y);
        } else {
            // The plain pass for a shape without an index. It compares squared distances and takes
            // one root at the end; each edge crossed by the ray flips the inside flag.
            const size_t n = shape.polygon.size();
            double best = std::numeric_limits<double>::infinity();
            inside = false;
            for (size_t k = 0; k < n; ++k) {
                const PortPoint& a = shape.polygon[k];
                const PortPoint& b = shape.polygon[(k + 1) % n];
                best = std::min(best, squaredDistanceToEdge(a, b, x, y));
                if (edgeCrossesRayToRight(a, b, x, y))
                    inside = !inside;
            }
            d = std::sqrt(best);
        }
        return inside ? -d : d;
    }
    }
    return 0.0;
}

// The comparisons are written as !(a > b) so that NaN fails them and is refused like a value out
// of range. Later tests rely on earlier ones, so each fault returns at once.
void checkSolidPortShape(const SolidGrainSegment& segment, const QString& prefix, QList<QString>& errors)
{
    if (segment.port == SolidPortKind::Circular)
        return;
    const double outerRadius = 0.5 * segment.outerDiameterM;
    const double coreRadius = 0.5 * segment.coreDiameterM;
    // Returns without a message, so an empty error list does not prove that the diameters are
    // usable. buildTable and solidPortFronts therefore test the outer diameter themselves.
    if (!std::isfinite(outerRadius) || !(outerRadius > 0.0) || !std::isfinite(coreRadius))
        return;
    if (segment.port == SolidPortKind::Custom) {
        checkCustomOutline(segment, outerRadius, prefix, errors);
        return;
    }
    const QString key = solidPortKindKey(segment.port);
    if (!(coreRadius > 0.0)) {
        errors.append(QStringLiteral("%1.coreDiameterM: a %2 port needs a core diameter above 0").arg(prefix, key));
        return;
    }
    if (segment.port == SolidPortKind::Moon) {
        const double offset = segment.coreOffsetM;
        if (!std::isfinite(offset) || !(offset > 0.0)) {
            errors.append(QStringLiteral("%1.coreOffsetM: must be a finite number above 0 m for a moon port "
                                         "(0 is a circular port; got %2)").arg(prefix, plain(offset)));
            return;
        }
        // The bore's farthest point from the centre lies at offset plus radius. An offset of 5 mm
        // with a bore radius of 20 mm reaches 25 mm, which must stay below the outer radius.
        if (!(offset + coreRadius < outerRadius))
            errors.append(QStringLiteral("%1.coreOffsetM: the bore (offset %2 plus radius %3) must lie inside the "
                                         "grain's outer radius %4")
                              .arg(prefix, mmText(offset), mmText(coreRadius), mmText(outerRadius)));
        return;
    }
    const bool star = segment.port == SolidPortKind::Star;
    const int minimum = star ? 3 : 1;
    const int n = segment.portPoints;
    if (n < minimum || n > 32) {
        errors.append(QStringLiteral("%1.portPoints: a %2 port has %3 to 32 %4 (got %5)")
                          .arg(prefix, key).arg(minimum)
                          .arg(star ? QStringLiteral("points") : QStringLiteral("fins")).arg(n));
        return;
    }
    const double tipRadius = 0.5 * segment.portTipDiameterM;
    const bool through = !star && segment.slotsThrough;
    const double reach = through ? outerRadius : tipRadius;
    // Star tips and fins have to stand out beyond the core. For slots cut through to the case the
    // reach compared is the outer radius.
    if (!std::isfinite(reach) || !(reach > coreRadius)) {
        errors.append(QStringLiteral("%1.portTipDiameterM: must be above the core diameter %2 (got %3)")
                          .arg(prefix, mmText(segment.coreDiameterM), mmText(segment.portTipDiameterM)));
        return;
    }
    if (star) {
        if (!(tipRadius < outerRadius)) {
            errors.append(QStringLiteral("%1.portTipDiameterM: the star's points (%2 across) must lie inside the "
                                         "outer diameter %3")
                              .arg(prefix, mmText(segment.portTipDiameterM), mmText(segment.outerDiameterM)));
            return;
        }
        const double valleyLimit = segment.portTipDiameterM * std::cos(kPi / n);
        // The chord between two neighbouring tips passes the centre at tipRadius * cos(pi / n),
        // and a valley must lie inside that chord. Three points with tips 40 mm across need
        // valleys under 20 mm across, since cos(60 degrees) is 0.5.
        if (!(coreRadius < tipRadius * std::cos(kPi / n)))
            errors.append(QStringLiteral("%1.coreDiameterM: for %2 points with tips %3 across, the valleys must be "
                                         "under %4 across, or the star has no notches")
                              .arg(prefix).arg(n).arg(mmText(segment.portTipDiameterM), mmText(valleyLimit)));
        return;
    }
    const double f = 0.5 * segment.finWidthM;
    if (!std::isfinite(f) || !(f > 0.0)) {
        errors.append(QStringLiteral("%1.finWidthM: must be a finite number above 0 m for a finocyl port").arg(prefix));
        return;
    }
    // A fin covers the half angle asin(f / coreRadius) on the core circle, and neighbouring fins
    // stay apart while that is at most pi / n. Six fins on a core of 20 mm radius may be up to 20
    // mm wide. A single fin needs its own rule because sin(pi) is 0 and would refuse any width; it
    // must only be narrower than the core.
    const bool overlap = (n >= 2) ? !(f <= coreRadius * std::sin(kPi / n)) : !(f < coreRadius);
    if (overlap) {
        const double most = (n >= 2) ? 2.0 * coreRadius * std::sin(kPi / n) : 2.0 * coreRadius;
        errors.append(QStringLiteral("%1.finWidthM: %2 fins of width %3 meet outside the core; the most is %4")
                          .arg(prefix).arg(n).arg(mmText(segment.finWidthM), mmText(most)));
        return;
    }
    // The corners of a fin lie farther out than the middle of its tip, so they decide whether it
    // fits. Slots cut through end on the case and are exempt.
    if (!through && !(std::hypot(tipRadius, f) < outerRadius))
        errors.append(QStringLiteral("%1.portTipDiameterM: the fin tips (corners %2 across) must lie inside the "
                                     "outer diameter %3; for slots that cut through to the case, set slotsThrough")
                          .arg(prefix, mmText(2.0 * std::hypot(tipRadius, f)), mmText(segment.outerDiameterM)));
}

// Closed forms that assume a segment accepted by checkSolidPortShape. The star is 2 * n triangles
// from the centre, each of area 0.5 * rt * rc * sin(pi / n).
double solidPortInitialAreaM2(const SolidGrainSegment& segment)
{
    const double rc = 0.5 * segment.coreDiameterM;
    const double rt = 0.5 * segment.portTipDiameterM;
    const double outerRadius = 0.5 * segment.outerDiameterM;
    const int n = segment.portPoints;
    switch (segment.port) {
    case SolidPortKind::Circular:
    case SolidPortKind::Moon:
        return kPi * rc * rc;
    case SolidPortKind::Star:
        return n * rt * rc * std::sin(kPi / n);
    case SolidPortKind::Finocyl: {
        const double f = 0.5 * segment.finWidthM;
        // Both forms measure the fin from the centre line x = 0: up to the case circle for a
        // through slot, up to the flat tip otherwise. Subtracting the strip inside the core below
        // keeps that part from being counted twice.
        const double fin = segment.slotsThrough ? stripArea(outerRadius, f) : 2.0 * f * rt;
        return kPi * rc * rc + n * (fin - stripArea(rc, f));
    }
    case SolidPortKind::Custom:
        return segment.portPolygonM.isEmpty() ? 0.0 : 0.5 * std::fabs(shoelaceSum(portPoints(segment.portPolygonM)));
    }
    return 0.0;
}

double solidPortInitialPerimeterM(const SolidGrainSegment& segment)
{
    const double rc = 0.5 * segment.coreDiameterM;
    const double rt = 0.5 * segment.portTipDiameterM;
    const double outerRadius = 0.5 * segment.outerDiameterM;
    const int n = segment.portPoints;
    switch (segment.port) {
    case SolidPortKind::Circular:
    case SolidPortKind::Moon:
        return 2.0 * kPi * rc;
    case SolidPortKind::Star:
        // Each of the 2 * n flanks is the third side of a triangle with sides rt and rc and the
        // angle pi / n between them.
        return 2.0 * n * std::sqrt(rt * rt + rc * rc - 2.0 * rt * rc * std::cos(kPi / n));
    case SolidPortKind::Finocyl: {
        const double f = 0.5 * segment.finWidthM;
        // The x at which a fin's side meets the core circle; it needs f <= rc.
        const double coreSide = std::sqrt(rc * rc - f * f);
        // A through slot adds only its two sides, as its outer end lies on the case and is no port
        // edge. A closed fin also adds its flat tip of width 2 * f. The return line takes away the
        // core arc that each fin opens.
        const double fin = segment.slotsThrough
            ? 2.0 * (std::sqrt(outerRadius * outerRadius - f * f) - coreSide)
            : 2.0 * (rt - coreSide) + 2.0 * f;
        return 2.0 * kPi * rc - 2.0 * n * rc * std::asin(f / rc) + n * fin;
    }
    case SolidPortKind::Custom: {
        const std::vector<PortPoint> points = portPoints(segment.portPolygonM);
        double sum = 0.0;
        for (size_t k = 0; k < points.size(); ++k) {
            const PortPoint& a = points[k];
            const PortPoint& b = points[(k + 1) % points.size()];
            sum += std::hypot(b.x - a.x, b.y - a.y);
        }
        return sum;
    }
    }
    return 0.0;
}

PortOutline solidPortOutline(const SolidGrainSegment& segment, double stepRad)
{
    QList<QString> problems;
    checkSolidPortShape(segment, QStringLiteral("port"), problems);
    // The stored outline goes back unchanged; stepRad plays no part for a custom port.
    if (segment.port == SolidPortKind::Custom)
        return problems.isEmpty() ? segment.portPolygonM : PortOutline();
    const double rc = 0.5 * segment.coreDiameterM;
    if (!problems.isEmpty() || !(stepRad > 0.0) || !(rc > 0.0) || !std::isfinite(rc))
        return {};
    using Point = typename PortOutline::value_type;
    PortOutline outline;
    // The count stays a double so that it can be held against kMaxOutlinePoints before the cast to
    // int, which is undefined for values that do not fit. A full circle at a step of 0.1 gives
    // ceil(62.83) = 63 points.
    auto arcPoints = [&](double angle) {
        return std::max(1.0, std::ceil(angle / stepRad));
    };
    auto add = [&](double x, double y) { outline.append(Point(x, y)); };
    switch (segment.port) {
    case SolidPortKind::Circular:
    case SolidPortKind::Moon: {
        const double count = arcPoints(2.0 * kPi);
        if (count > kMaxOutlinePoints)
            return {};
        const int n = static_cast<int>(count);
        const double centre = segment.port == SolidPortKind::Moon ? segment.coreOffsetM : 0.0;
        for (int i = 0; i < n; ++i)
            add(centre + rc * std::cos(2.0 * kPi * i / n), rc * std::sin(2.0 * kPi * i / n));
        break;
    }
    case SolidPortKind::Star: {
        const int n = segment.portPoints;
        const double rt = 0.5 * segment.portTipDiameterM;
        // Even steps are tips and odd steps valleys, pi / n apart. The flanks are straight, so
        // stepRad adds no points.
        for (int i = 0; i < 2 * n; ++i) {
            const double r = (i % 2 == 0) ? rt : rc;
            add(r * std::cos(i * kPi / n), r * std::sin(i * kPi / n));
        }
        break;
    }
    case SolidPortKind::Finocyl: {
        const int n = segment.portPoints;
        const double rt = 0.5 * segment.portTipDiameterM;
        const double outerRadius = 0.5 * segment.outerDiameterM;
        const double f = 0.5 * segment.finWidthM;
        const double coreAngle = std::asin(f / rc);
        const double caseAngle = std::asin(f / outerRadius);
        const double caseSteps = arcPoints(2.0 * caseAngle);
        const double coreSteps = arcPoints(2.0 * kPi / n - 2.0 * coreAngle);
        // The 4 leaves room for a fin's corner points, so this is an upper bound on the whole
        // outline, taken before anything is added.
        if (n * (caseSteps + coreSteps + 4.0) > kMaxOutlinePoints)
            return {};
        // Each pass draws one fin as if it lay on the +x axis and turns it by theta: out along the
        // lower side, across the tip, back along the upper side, then along the core arc to the
        // next fin. The whole outline thus runs counter-clockwise.
        for (int l = 0; l < n; ++l) {
            const double theta = 2.0 * kPi * l / n;
            const double c = std::cos(theta), s = std::sin(theta);
            auto addRotated = [&](double x, double y) { add(c * x - s * y, s * x + c * y); };
            addRotated(std::sqrt(rc * rc - f * f), -f);
            if (!segment.slotsThrough) {
                addRotated(rt, -f);
                addRotated(rt, f);
            } else {
                const double caseX = std::sqrt(outerRadius * outerRadius - f * f);
                addRotated(caseX, -f);
                const int m = static_cast<int>(caseSteps);
                // Only the points between the arc's ends; the two ends are added separately as the
                // slot's corners.
                for (int i = 1; i < m; ++i) {
                    const double a = -caseAngle + 2.0 * caseAngle * i / m;
                    addRotated(outerRadius * std::cos(a), outerRadius * std::sin(a));
                }
                addRotated(caseX, f);
            }
            const int k = static_cast<int>(coreSteps);
            const double span = 2.0 * kPi / n - 2.0 * coreAngle;
            // i = 0 is the point where the upper side meets the core. The arc stops short of i =
            // k, because that is the first point of the next fin, or of the outline itself after
            // the last one.
            for (int i = 0; i < k; ++i) {
                const double a = coreAngle + span * i / k;
                addRotated(rc * std::cos(a), rc * std::sin(a));
            }
        }
        break;
    }
    case SolidPortKind::Custom:
        break;
    }
    return outline;
}

// Walks the ray outward from the centre, notes each change between port and propellant, and
// refines it by bisection. A circular port is answered directly and skips the check. Stretches
// come out ordered by radius and do not overlap.
std::vector<std::pair<double, double>> solidPortAlongRay(const SolidGrainSegment& segment, double angleRad)
{
    std::vector<std::pair<double, double>> stretches;
    const double outerRadius = 0.5 * segment.outerDiameterM;
    if (!(outerRadius > 0.0))
        return stretches;
    const double rc = 0.5 * segment.coreDiameterM;
    if (segment.port == SolidPortKind::Circular) {
        if (rc > 0.0)
            stretches.push_back({0.0, std::min(outerRadius, rc)});
        return stretches;
    }
    QList<QString> problems;
    checkSolidPortShape(segment, QStringLiteral("port"), problems);
    if (!problems.isEmpty() || !std::isfinite(outerRadius))
        return stretches;
    const PortShape shape = buildPortShape(segment);
    const double c = std::cos(angleRad), s = std::sin(angleRad);
    auto inside = [&](double rho) {
        const PortPoint p = foldIntoSector(shape.sectorRad, rho * c, rho * s);
        return portDistance(shape, p.x, p.y) <= 0.0;
    };
    // Steps are 1/2000 of the outer radius, 0.025 mm for a radius of 50 mm. Two crossings within
    // one step leave both samples alike, so such a stretch is not reported.
    constexpr int kSteps = 2000;
    bool wasInside = inside(0.0);
    double start = 0.0;
    double previous = 0.0;
    for (int i = 1; i <= kSteps; ++i) {
        const double rho = outerRadius * i / kSteps;
        const bool isInside = inside(rho);
        if (isInside != wasInside) {
            double lo = previous, hi = rho;
            // lo stays on the side of the previous sample and hi on the other. Sixty halvings take
            // the bracket down to the resolution of a double.
            for (int b = 0; b < 60; ++b) {
                const double mid = 0.5 * (lo + hi);
                if (inside(mid) == wasInside)
                    lo = mid;
                else
                    hi = mid;
            }
            const double crossing = 0.5 * (lo + hi);
            if (wasInside)
                stretches.push_back({start, crossing});
            else
                start = crossing;
            wasInside = isInside;
        }
        previous = rho;
    }
    // A stretch still open at the outer radius, as in a slot cut through to the case, is closed
    // there.
    if (wasInside)
        stretches.push_back({start, outerRadius});
    return stretches;
}

QString solidPortDescription(const SolidGrainSegment& segment)
{
    switch (segment.port) {
    case SolidPortKind::Circular:
        return segment.coreDiameterM > 0.0 ? QStringLiteral("circular") : QStringLiteral("none (end burner)");
    case SolidPortKind::Star:
        return QStringLiteral("%1-point star, tips %2").arg(segment.portPoints).arg(mmText(segment.portTipDiameterM));
    case SolidPortKind::Finocyl:
        // A single through slot has a name of its own, so this test must come before the general
        // one for through slots.
        if (segment.slotsThrough && segment.portPoints == 1)
            return QStringLiteral("C-slot, %1 wide through to the case").arg(mmText(segment.finWidthM));
        if (segment.slotsThrough)
            return QStringLiteral("%1 slots %2 wide through to the case").arg(segment.portPoints).arg(mmText(segment.finWidthM));
        return QStringLiteral("finocyl, %1 fins %2 wide, tips %3")
            .arg(segment.portPoints).arg(mmText(segment.finWidthM), mmText(segment.portTipDiameterM));
    case SolidPortKind::Moon:
        return QStringLiteral("moon, bore offset %1").arg(mmText(segment.coreOffsetM));
    case SolidPortKind::Custom:
        return QStringLiteral("custom outline, %1 points").arg(segment.portPolygonM.size());
    }
    return {};
}

} // namespace thlm
