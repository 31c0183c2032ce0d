/*
 * Turns the solved dimensions of a chamber and nozzle into a wall contour of lines, arcs and one
 * Bézier curve, then samples that contour into polylines. The contour inputs are first gathered
 * into a spec, so the builder needs neither the project nor the solve result. The builder refuses
 * impossible dimensions, shrinks the blend radii until they fit, and only then computes the
 * tangent points and appends the segments in flow direction. Sampling walks those segments in the
 * same order and drops each shared joint point. Lengths are metres throughout; angles are degrees
 * in records and radians inside the trigonometry.
 */
#include "engine/engine_profile.h"

#include "project/project_data.h"
#include "project/solve_result.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace thlm {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kMinimumSize = 1e-6;  // segments shorter than this are left out

// Maps an angle into [0, 360). fmod keeps the sign of its input, so -90 stays -90 and becomes 270
// after the shift.
double normalizedDegrees(double degrees)
{
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0)
        d += 360.0;
    // A tiny negative angle such as -1e-20 rounds to exactly 360.0 when 360 is added, which would
    // break the half-open range, so it becomes 0.
    return d >= 360.0 ? 0.0 : d;
}

// Angle of a point as seen from an arc's centre. A point straight below the centre, as the throat
// is for both throat arcs, gives atan2 = -90 and so 270.
double directionDeg(double centerX, double centerR, double x, double r)
{
    return normalizedDegrees(std::atan2(r - centerR, x - centerX) / kDegToRad);
}

ProfileSegment line(const char* name, ContourPoint from, ContourPoint to)
{
    ProfileSegment s;
    s.kind = ProfileSegmentKind::Line;
    s.name = QString::fromLatin1(name);
    s.startX = from.first;
    s.startR = from.second;
    s.endX = to.first;
    s.endR = to.second;
    return s;
}

// The caller states through sweepFromEnd whether the flow runs clockwise around the centre; it is
// not detected here. With a 45° converging angle the chamber fillet flows from 90° to 45° and is
// stored as 45 to 90, while the upstream throat arc flows from 225° to 270° and is stored
// unswapped.
ProfileSegment arc(const char* name, ContourPoint center, double radius, ContourPoint from,
                   ContourPoint to, bool sweepFromEnd)
{
    ProfileSegment s = line(name, from, to);
    s.kind = ProfileSegmentKind::Arc;
    s.centerX = center.first;
    s.centerR = center.second;
    s.radius = radius;
    const double startDeg = directionDeg(center.first, center.second, from.first, from.second);
    const double endDeg = directionDeg(center.first, center.second, to.first, to.second);
    // Each arc is stored as a counter-clockwise sweep, so one whose flow direction is clockwise
    // keeps its angles swapped.
    s.angleFromDeg = sweepFromEnd ? endDeg : startDeg;
    s.angleToDeg = sweepFromEnd ? startDeg : endDeg;
    return s;
}

double distance(ContourPoint a, ContourPoint b)
{
    return std::hypot(a.first - b.first, a.second - b.second);
}

// Distance from p to the chord a-b, with the projection held on the chord.
double distanceToChord(ContourPoint p, ContourPoint a, ContourPoint b)
{
    const double dx = b.first - a.first;
    const double dr = b.second - a.second;
    const double lengthSquared = dx * dx + dr * dr;
    // A chord of almost no length has no usable direction, and dividing by its squared length
    // would blow up, so the distance to its first end is used.
    if (std::sqrt(lengthSquared) < 1e-9)
        return distance(p, a);
    const double t = std::clamp(((p.first - a.first) * dx + (p.second - a.second) * dr) / lengthSquared,
                                0.0, 1.0);
    return distance(p, {a.first + t * dx, a.second + t * dr});
}

// Ramer-Douglas-Peucker on an explicit stack of index ranges.
std::vector<ContourPoint> simplified(const std::vector<ContourPoint>& points, double tolerance)
{
    const std::size_t n = points.size();
    if (n < 3)
        return points;
    // Flags rather than a growing list of points: the ranges are handled in stack order, yet the
    // output below still comes out in the original point order. Both end points are kept from the
    // start.
    std::vector<char> keep(n, 0);
    keep.front() = keep.back() = 1;
    std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, n - 1}};
    while (!ranges.empty()) {
        const auto [first, last] = ranges.back();
        ranges.pop_back();
        // Starting below zero means a range with no interior point never exceeds a tolerance of
        // zero or more, so it is not split and the loop ends.
        double farthest = -1.0;
        std::size_t index = first;
        for (std::size_t i = first + 1; i < last; ++i) {
            const double d = distanceToChord(points[i], points[first], points[last]);
            if (d > farthest) {
                farthest = d;
                index = i;
            }
        }
        // The farthest point is kept and becomes the shared end of two smaller ranges, each tested
        // against its own chord. A range within tolerance loses its interior points.
        if (farthest > tolerance) {
            keep[index] = 1;
            ranges.push_back({first, index});
            ranges.push_back({index, last});
        }
    }
    std::vector<ContourPoint> out;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i])
            out.push_back(points[i]);
    return out;
}

// Cubic Bernstein form; c must hold at least four points. At t = 0 and t = 1 three of the weights
// are exactly zero, so the end points are reproduced without rounding.
ContourPoint bezierPoint(const std::vector<ContourPoint>& c, double t)
{
    const double u = 1.0 - t;
    const double b0 = u * u * u, b1 = 3.0 * u * u * t, b2 = 3.0 * u * t * t, b3 = t * t * t;
    return {b0 * c[0].first + b1 * c[1].first + b2 * c[2].first + b3 * c[3].first,
            b0 * c[0].second + b1 * c[1].second + b2 * c[2].second + b3 * c[3].second};
}

// Returns intervals + 1 points evenly spaced in the curve parameter, both ends included. The
// interval count must be positive, since it is the divisor.
std::vector<ContourPoint> sampledBezier(const std::vector<ContourPoint>& control, int intervals)
{
    std::vector<ContourPoint> points;
    points.reserve(intervals + 1);
    for (int i = 0; i <= intervals; ++i)
        points.push_back(bezierPoint(control, static_cast<double>(i) / intervals));
    return points;
}

// Only marks the profile and records the reason; the caller must return right after it, or
// segments would be built from the refused dimensions.
void refuse(EngineProfile& profile, const char* message)
{
    profile.valid = false;
    profile.messages.push_back(QString::fromUtf8(message));
}

bool finitePositive(double value)
{
    return std::isfinite(value) && value > 0.0;
}

}  // namespace

// Angles and contour kind come from the project, dimensions from the solve. Solid and hybrid
// motors are forced to kind 0, whatever contour the project's liquid settings hold.
NozzleContourSpec nozzleContourSpec(const ProjectData& project, const EngineSolveResult& result)
{
    NozzleContourSpec spec;
    switch (project.engineType) {
    case EngineType::Solid:
        spec.contourKind = 0;
        spec.nozzleHalfAngleDeg = project.solid.nozzleHalfAngleDeg;
        spec.exitAngleDeg = project.solid.nozzleHalfAngleDeg;
        break;
    case EngineType::Hybrid:
        spec.contourKind = 0;
        spec.nozzleHalfAngleDeg = project.hybrid.nozzleHalfAngleDeg;
        spec.exitAngleDeg = project.hybrid.nozzleHalfAngleDeg;
        break;
    default:
        // The cast relies on the enum's values matching the kind numbers that the builder compares
        // against, so renumbering one side requires the other.
        spec.contourKind = static_cast<int>(project.nozzleContourType);
        spec.nozzleHalfAngleDeg = project.nozzleHalfAngleDeg;
        spec.exitAngleDeg = project.bellExitAngleDeg;
        break;
    }
    const GeometryResult& g = result.geometry;
    spec.chamberDiameterM = g.chamberDiameterM;
    spec.chamberLengthM = g.chamberLengthM;
    spec.convergingAngleDeg = g.convergingAngleDeg;
    spec.throatDiameterM = g.throatDiameterM;
    spec.exitDiameterM = g.exitDiameterM;
    spec.expansionRatio = g.expansionRatio;
    spec.nozzleLengthM = g.nozzleLengthM;
    return spec;
}

EngineProfile buildEngineProfile(const ProjectData& project, const EngineSolveResult& result)
{
    return buildEngineProfile(nozzleContourSpec(project, result));
}

EngineProfile buildEngineProfile(const NozzleContourSpec& spec)
{
    EngineProfile profile;
    const double rc = spec.chamberDiameterM / 2.0;
    const double rt = spec.throatDiameterM / 2.0;
    const double re = spec.exitDiameterM / 2.0;
    const double lc = spec.chamberLengthM;
    const double ln = spec.nozzleLengthM;
    // Copied before the checks, so a refused profile still reports the dimensions it was refused
    // for.
    profile.chamberRadiusM = rc;
    profile.throatRadiusM = rt;
    profile.exitRadiusM = re;
    profile.chamberLengthM = lc;
    profile.nozzleLengthM = ln;
    profile.throatXM = lc;
    profile.exitXM = lc + ln;
    profile.contourKind = spec.contourKind;

    if (!finitePositive(rc) || !finitePositive(rt) || !finitePositive(re) || !finitePositive(lc) ||
        !finitePositive(ln)) {
        refuse(profile, "Geometry is non-physical (a chamber/throat/exit dimension or length is "
                        "zero, negative, or non-finite). Profile cannot be built.");
        return profile;
    }
    if (rc <= rt) {
        refuse(profile, "Chamber radius is not larger than the throat radius (contraction ratio ≤ "
                        "1). A converging section cannot be constructed.");
        return profile;
    }
    if (re <= rt) {
        refuse(profile, "Exit radius is not larger than the throat radius (expansion ratio ≤ 1). A "
                        "diverging section cannot be constructed.");
        return profile;
    }

    const bool bell = spec.contourKind == 1;
    const bool tic = spec.contourKind == 2;
    // Limits the converging angle to 5 to 80 degrees. This keeps the tangent and 1 - cos, both
    // used as divisors below, well away from zero.
    const double convergingDeg = std::min(std::max(spec.convergingAngleDeg, 5.0), 80.0);
    double initialDeg = spec.nozzleHalfAngleDeg;
    double exitDeg = spec.nozzleHalfAngleDeg;
    if (bell) {
        exitDeg = spec.exitAngleDeg;
    } else if (tic) {
        // Kind 2 ignores both angles of the spec. The initial wall angle grows slowly with the
        // expansion ratio: a ratio of 10 gives 33 + 1.1 · 2.303 ≈ 35.5°, and 45° is the cap.
        initialDeg = std::min(33.0 + 1.1 * std::log(std::max(spec.expansionRatio, 1.5)), 45.0);
        exitDeg = 2.5;
    }
    const double thc = convergingDeg * kDegToRad;
    const double thn = initialDeg * kDegToRad;
    const double the = exitDeg * kDegToRad;

    // First-choice blend radii, all scaled from the throat radius except that the fillet is also
    // held to 0.4 of the chamber radius. The curved nozzles use a much tighter downstream arc than
    // the cone.
    double upstream = 1.5 * rt;
    double downstream = (bell || tic) ? 0.382 * rt : 1.5 * rt;
    double fillet = std::min(0.4 * rc, 1.5 * rt);

    const double radialDrop = rc - rt;
    // Length of the converging cone with sharp corners, the shortest it can be at this angle. A
    // drop of 30 mm at 45° takes 30 mm; blending adds to it.
    const double sharpConeLength = radialDrop / std::tan(thc);
    if (sharpConeLength > lc)
        profile.messages.push_back(QString::asprintf(
            "Converging cone (%.1f mm at %.0f°) is longer than the chamber length (%.1f mm). The "
            "chamber straight section is zero; increase chamber length or the converging angle.",
            sharpConeLength * 1000.0, convergingDeg, lc * 1000.0));

    const double blendSum = upstream + fillet;
    if (blendSum > 0.0) {
        // Blends of summed radius S use up S · (1 - cos) of the radial drop and lengthen the
        // converging section by S · (1 - cos) / sin. Solving both for S gives the two limits
        // below; the 0.98 leaves a short piece of cone between the arcs. A cone already longer
        // than the chamber gives a limit of zero and hence no blends.
        const double oneMinusCos = 1.0 - std::cos(thc);
        const double fit =
            std::max(std::min(std::sin(thc) * std::max(lc - sharpConeLength, 0.0) / oneMinusCos,
                              0.98 * radialDrop / oneMinusCos),
                     0.0);
        if (blendSum > fit) {
            // One factor for both radii keeps their proportion. With Rc 30 mm, Rt 20 mm, 45° and a
            // long chamber, the radii 30 and 12 mm sum to 42 against a limit of about 33.5, so k ≈
            // 0.797 leaves 23.9 and 9.6 mm. Reductions of 2% or less are made without a note.
            const double k = fit / blendSum;
            upstream *= k;
            fillet *= k;
            if (k < 0.98)
                profile.messages.push_back(
                    QStringLiteral("Throat upstream radius and chamber fillet reduced by %1% to fit "
                                   "the converging section (insufficient radial drop or chamber "
                                   "length for the default 1.5·Rt blends).")
                        .arg((1.0 - k) * 100.0, 0, 'f', 1));
        }
    }

    // Works upstream from the throat: p1 is where the throat arc meets the cone at the converging
    // angle, p2 where the cone meets the fillet. For Rc 50 mm, Rt 20 mm and 45° (radii 30 and 20
    // mm), p1 lies 21.2 mm before the throat at r = 28.8 mm, the cone is 15.4 mm long axially, and
    // the fillet starts 50.7 mm before the throat.
    const ContourPoint p1{lc - upstream * std::sin(thc), rt + upstream * (1.0 - std::cos(thc))};
    const double coneLength =
        std::max((radialDrop - (fillet + upstream) * (1.0 - std::cos(thc))) / std::tan(thc), 0.0);
    const ContourPoint p2{p1.first - coneLength, p1.second + coneLength * std::tan(thc)};
    double straightEnd = p2.first - fillet * std::sin(thc);
    if (straightEnd < 0.0) {
        profile.messages.push_back(QStringLiteral(
            "Converging section exceeds the chamber length; chamber straight section clamped to "
            "zero."));
        straightEnd = 0.0;
    }

    // The downstream arc may take at most half of the nozzle length, so that the cone or curve
    // after it has room.
    if (downstream * std::sin(thn) > 0.5 * ln) {
        const double reduced = 0.5 * ln / std::max(std::sin(thn), 1e-6);
        profile.messages.push_back(QStringLiteral("Throat downstream radius reduced from %1 mm to %2 "
                                                  "mm so it does not overrun the divergent contour.")
                                       .arg(downstream * 1000.0, 0, 'f', 2)
                                       .arg(reduced * 1000.0, 0, 'f', 2));
        downstream = reduced;
    }
    if (rt + downstream * (1.0 - std::cos(thn)) > 0.9 * re) {
        // The trigger looks at 0.9 of the exit radius, but the limit is 0.9 of the rise from
        // throat to exit. At low expansion the trigger can fire while the radius is already within
        // the limit, hence the second comparison: Rt 20 mm, Re 22 mm and 15° allow about 53 mm, so
        // 30 mm stays.
        const double limit = 0.9 * (re - rt) / std::max(1.0 - std::cos(thn), 1e-6);
        if (downstream > limit) {
            downstream = std::max(limit, 0.0);
            profile.messages.push_back(
                QStringLiteral("Throat downstream radius reduced to stay below the exit radius."));
        }
    }
    // End of the downstream arc, where the wall has turned to the initial diverging angle. It must
    // be computed after both reductions.
    const ContourPoint p3{lc + downstream * std::sin(thn), rt + downstream * (1.0 - std::cos(thn))};

    profile.chamberFilletRadiusM = fillet;
    profile.throatUpstreamRadiusM = upstream;
    profile.throatDownstreamRadiusM = downstream;

    auto& segments = profile.segments;
    if (straightEnd > kMinimumSize)
        segments.push_back(line("chamber", {0.0, rc}, {straightEnd, rc}));
    if (fillet > kMinimumSize)
        segments.push_back(arc("chamber_fillet", {straightEnd, rc - fillet}, fillet,
                               {straightEnd, rc}, p2, true));
    if (coneLength > kMinimumSize)
        segments.push_back(line("converging_cone", p2, p1));
    if (upstream > kMinimumSize)
        segments.push_back(arc("throat_upstream", {lc, rt + upstream}, upstream, p1, {lc, rt}, false));
    // Start of the diverging wall: the arc's end, or the throat itself when the arc is too small
    // to be emitted.
    ContourPoint current{lc, rt};
    if (downstream > kMinimumSize) {
        segments.push_back(
            arc("throat_downstream", {lc, rt + downstream}, downstream, {lc, rt}, p3, false));
        current = p3;
    }
    const ContourPoint exitPoint{lc + ln, re};
    if (distance(current, exitPoint) > kMinimumSize) {
        if (bell || tic) {
            ProfileSegment curve = line("diverging_bell", current, exitPoint);
            curve.kind = ProfileSegmentKind::CubicBezier;
            // Control points one third of the axial length apart make x advance evenly with the
            // parameter, so the curve does not turn back axially. The inner two lie on the end
            // tangents, which gives the wall the initial angle at the start and the exit angle at
            // the end.
            const double third = std::max(lc + ln - current.first, 1e-6) / 3.0;
            curve.controlPoints = {current,
                                   {current.first + third, current.second + third * std::tan(thn)},
                                   {lc + ln - third, re - third * std::tan(the)},
                                   exitPoint};
            segments.push_back(std::move(curve));
        } else {
            // The cone simply joins its two end points, so its slope follows from the nozzle
            // length and the radii, not directly from the half angle.
            segments.push_back(line("diverging_cone", current, exitPoint));
        }
    }

    // A gap between neighbours adds a message but leaves the valid flag alone, whereas the checks
    // in the next loop clear it. In neither case are the segments removed.
    for (std::size_t i = 1; i < segments.size(); ++i) {
        const ProfileSegment& a = segments[i - 1];
        const ProfileSegment& b = segments[i];
        const double gap = distance({a.endX, a.endR}, {b.startX, b.startR});
        if (gap > kMinimumSize)
            profile.messages.push_back(
                QStringLiteral("Geometry error: positional discontinuity (%1 mm) between '%2' and "
                               "'%3'.")
                    .arg(gap * 1000.0, 0, 'f', 4)
                    .arg(a.name, b.name));
    }
    for (const ProfileSegment& s : segments) {
        if (!std::isfinite(s.startX) || !std::isfinite(s.startR) || !std::isfinite(s.endX) ||
            !std::isfinite(s.endR)) {
            profile.valid = false;
            profile.messages.push_back("Geometry error: non-finite point in segment '" + s.name + "'.");
        }
        if (s.kind == ProfileSegmentKind::Arc && !finitePositive(s.radius)) {
            profile.valid = false;
            profile.messages.push_back("Geometry error: non-positive arc radius in segment '" +
                                       s.name + "'.");
        }
        // The 1e-9 m slack lets rounding pass; a segment ending further upstream than that means
        // blends or cone overran their space.
        if (s.startX > s.endX + 1e-9) {
            profile.valid = false;
            profile.messages.push_back("Geometry error: segment '" + s.name +
                                       "' is not axially monotonic (overrun).");
        }
    }
    return profile;
}

std::vector<ContourPoint> sampleSegment(const ProfileSegment& segment, double chordToleranceM,
                                        double maxArcStepDeg)
{
    const ContourPoint start{segment.startX, segment.startR};
    const ContourPoint end{segment.endX, segment.endR};
    switch (segment.kind) {
    case ProfileSegmentKind::Arc: {
        // Both angles lie in [0, 360), so a sweep across the +x direction comes out negative: 350
        // to 10 gives -340, which becomes 20.
        double sweep = segment.angleToDeg - segment.angleFromDeg;
        while (sweep < 0.0)
            sweep += 360.0;
        while (sweep > 360.0)
            sweep -= 360.0;
        // The step whose sagitta equals the tolerance.
        const double cosine =
            std::clamp(1.0 - chordToleranceM / std::max(segment.radius, 1e-9), -1.0, 1.0);
        // Sagitta is r · (1 - cos(step / 2)), solved here for the step. A 30 mm radius with 0.1 mm
        // tolerance gives about 9.4°, which a maxArcStepDeg of 5 then cuts to 5.
        double step = 2.0 * std::acos(cosine) / kDegToRad;
        if (!std::isfinite(step) || step < 0.1)
            step = 0.1;
        step = std::max(std::min(step, std::max(maxArcStepDeg, 0.5)), 0.5);
        // A sweep that is a whole number of steps (45 degrees in 5-degree steps) keeps that number
        // whatever the last bits of the solved geometry that gave its angles.
        const int n = std::max(static_cast<int>(std::ceil(sweep / step - 1e-9)), 2);
        std::vector<ContourPoint> points;
        points.reserve(n + 1);
        for (int i = 0; i <= n; ++i) {
            const double a = (segment.angleFromDeg + sweep * i / n) * kDegToRad;
            points.push_back({segment.centerX + segment.radius * std::cos(a),
                              segment.centerR + segment.radius * std::sin(a)});
        }
        // Points were produced counter-clockwise. If the first one is not the segment's start, as
        // for the chamber fillet, the order is turned round to follow the flow.
        if (distance(points.front(), start) >= 1e-7)
            std::reverse(points.begin(), points.end());
        return points;
    }
    case ProfileSegmentKind::CubicBezier: {
        if (segment.controlPoints.size() < 4)
            return {start, end};
        // Samples finely at 401 points first, then drops those the tolerance does not need, so
        // points gather where the wall bends most.
        std::vector<ContourPoint> points =
            simplified(sampledBezier(segment.controlPoints, 400), std::max(chordToleranceM, 1e-6));
        // A nearly straight curve may be reduced to little more than its ends; fewer than six
        // points are replaced by nine evenly spaced ones.
        if (points.size() < 6)
            points = sampledBezier(segment.controlPoints, 8);
        return points;
    }
    case ProfileSegmentKind::Line:
    default:
        return {start, end};
    }
}

// A larger count gives a finer tolerance: a 0.3 m contour at count 100 gives 0.3 / 600 = 0.5 mm.
// Counts of 5 or less share the divisor 32, and the result never goes below 0.02 mm.
double upperContourTolerance(double exitXM, int count)
{
    const double tolerance =
        std::max(exitXM, 1e-6) / std::max(6.0 * static_cast<double>(count), 32.0);
    return std::max(tolerance, 2e-5);
}

// The count sets only the tolerance, so the number of points returned generally differs from it.
// The profile's messages are not passed on.
std::vector<ContourPoint> sampleUpperContour(const NozzleContourSpec& spec, int count)
{
    const EngineProfile profile = buildEngineProfile(spec);
    const double tolerance = upperContourTolerance(profile.exitXM, count);
    std::vector<ContourPoint> points;
    for (std::size_t i = 0; i < profile.segments.size(); ++i) {
        const std::vector<ContourPoint> part = sampleSegment(profile.segments[i], tolerance, 5.0);
        // Every later segment starts where the previous one ended.
        points.insert(points.end(), part.begin() + (i == 0 || part.empty() ? 0 : 1), part.end());
    }
    return points;
}

std::vector<ContourPoint> sampleUpperContour(const ProjectData& project,
                                             const EngineSolveResult& result, int count)
{
    return sampleUpperContour(nozzleContourSpec(project, result), count);
}

}  // namespace thlm
