/*
 * Measures body sections and fin sets by summing thin strips and writes the results back into the
 * struct it is given. A section is integrated from its own forward end, and its station is added
 * only when the centroids are stored. Fins get the closed trapezoid formulas first, then a search
 * for the crossover Mach number, and last an outline's own measures. That order matters, because
 * the gyration sum reads the area and centroid already stored in the fin.
 */
#include "vehicle/vehicle_geometry.h"

#include "project/fin_outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace thlm {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kNoseStrips = 2000;
constexpr int kFinStrips = 400;

// The Mach number must be above 1, since the square root is a divisor. The tip loss enters through
// the loaded area, which is never more than the planform's.
double supersonicSlope(const VehicleFinPlaced& f, double mach, double referenceAreaM2)
{
    return (4.0 / std::sqrt(mach * mach - 1.0)) * finSupersonicLoading(f, mach).areaM2 / referenceAreaM2;
}

// Needs planformAreaM2 and planformCentroidM already filled. Each strip adds its chordwise second
// moment about the centroid, from p to q, and half its squared distance from the body axis, the
// half being the average over roll.
double trapezoidGyration(const VehicleFinPlaced& f)
{
    const double dy = f.spanM / kFinStrips;
    double sum = 0.0;
    for (int j = 0; j < kFinStrips; ++j) {
        const double y = (j + 0.5) * dy;
        const double chord = f.rootChordM + (f.tipChordM - f.rootChordM) * y / f.spanM;
        const double leading = f.rootLeadingEdgeM + f.sweepM * y / f.spanM;
        const double p = leading - f.planformCentroidM;
        const double q = leading + chord - f.planformCentroidM;
        const double r = f.bodyRadiusM + y;
        sum += dy * ((q * q * q - p * p * p) / 3.0 + chord * r * r / 2.0);
    }
    return sum / f.planformAreaM2;
}

}  // namespace

FinStripLoading finSupersonicLoading(const VehicleFinPlaced& f, double mach)
{
    const double beta = std::sqrt(mach * mach - 1.0);
    const double dy = f.spanM / kFinStrips;
    FinStripLoading loading;
    for (int j = 0; j < kFinStrips; ++j) {
        const double y = (j + 0.5) * dy;
        const double chord = f.rootChordM + (f.tipChordM - f.rootChordM) * y / f.spanM;
        const double leading = f.rootLeadingEdgeM + f.sweepM * y / f.spanM;
        const double trailing = leading + chord;
        // The Mach line starts at the tip's leading edge and runs aft by beta for each metre
        // inboard. With a 0.1 m square unswept fin at beta 1, the strip at y = 0.05 meets it 0.05
        // m behind the leading edge, so the loaded chord is 0.05 + 0.025 = 0.075 m.
        const double machLine = std::max(leading, f.rootLeadingEdgeM + f.sweepM + beta * (f.spanM - y));
        const double inCone = std::max(trailing - machLine, 0.0);
        const double ahead = chord - inCone;
        loading.areaM2 += dy * (ahead + inCone / 2.0);
        loading.momentM3 += dy * (ahead * (leading + ahead / 2.0) + (inCone / 2.0) * (trailing - inCone / 2.0));
    }
    return loading;
}

double noseRadius(NoseShape shape, double lengthM, double baseRadiusM, double xM)
{
    const double length = lengthM;
    const double radius = baseRadiusM;
    // Written as a negation so that a NaN length also takes this exit, before the division below.
    if (!(length > 0.0))
        return radius;
    const double t = std::clamp(xM / length, 0.0, 1.0);
    switch (shape) {
    case NoseShape::TangentOgive: {
        // The arc's radius: 0.05 m base and 0.2 m length give rho = 0.0425 / 0.1 = 0.425 m, and at
        // the tip the root is 0.375, so the radius comes out as 0. The clamp to 0 keeps rounding
        // from putting a negative number under the root.
        const double rho = (radius * radius + length * length) / (2.0 * radius);
        const double d = length * (1.0 - t);
        return std::sqrt(std::max(0.0, rho * rho - d * d)) + radius - rho;
    }
    case NoseShape::Elliptical:
        return radius * std::sqrt(std::max(0.0, 1.0 - (1.0 - t) * (1.0 - t)));
    case NoseShape::Parabolic:
        return radius * t * (2.0 - t);
    case NoseShape::VonKarman: {
        // At the base theta is pi and the root cancels the divisor, which leaves the full radius.
        const double theta = std::acos(1.0 - 2.0 * t);
        return (radius / 1.7724538509055159) * std::sqrt(std::max(0.0, theta - std::sin(2.0 * theta) / 2.0));
    }
    case NoseShape::Conical:
    default:
        return radius * t;
    }
}

double noseDragDataStartMach(NoseShape shape)
{
    switch (shape) {
    case NoseShape::Elliptical: return 1.22;
    case NoseShape::Parabolic: return 0.95;
    case NoseShape::VonKarman: return 0.9;
    default: return 0.0;
    }
}

double noseDragDataEndMach(NoseShape shape)
{
    switch (shape) {
    case NoseShape::Elliptical: return 3.55;
    case NoseShape::Parabolic: return 1.98;
    case NoseShape::VonKarman: return 3.55;
    default: return 0.0;
    }
}

void measureSection(VehicleSection& section)
{
    const double length = section.lengthM;
    const double radius = section.aftRadiusM;
    const double x0 = section.stationM;
    const int n = section.isNose ? kNoseStrips : 1;
    double volume = 0.0, wetted = 0.0, profile = 0.0, profileMoment = 0.0, wettedMoment = 0.0;
    double second = 0.0, shell = 0.0;
    double xPrev = 0.0;
    double rPrev = section.isNose ? 0.0 : section.foreRadiusM;
    for (int k = 1; k <= n; ++k) {
        const double fraction = double(k) / n;
        // Squaring the fraction makes the first of the 2000 strips end at one four-millionth of
        // the length, where a blunt tip's radius changes fastest.
        const double x = section.isNose ? length * fraction * fraction : length * fraction;
        const double r = (section.isNose && length > 0.0) ? noseRadius(section.noseShape, length, radius, x) : radius;
        const double a = rPrev;
        const double b = r;
        const double dx = x - xPrev;
        const double w = kPi * (a + b) * std::sqrt(dx * dx + (b - a) * (b - a));
        const double p = (a + b) * dx;
        // One centroid serves both the side profile and the lateral surface, because along a
        // straight-sided strip both grow in proportion to the radius.
        const double xc = (a + b > 0.0) ? xPrev + dx * (a + 2.0 * b) / (3.0 * (a + b)) : xPrev + dx / 2.0;
        volume += kPi * dx * (a * a + a * b + b * b) / 3.0;
        wetted += w;
        profile += p;
        profileMoment += p * xc;
        wettedMoment += w * xc;
        if (a + b > 0.0) {
            const double g = dx * (a + b) / 2.0;
            // The bracket is the integral of radius times x squared over the strip, measured from
            // the section's forward end; w / g turns it from profile into surface area.
            second += w / g *
                      (dx * dx * dx * (a + 3.0 * b) / 12.0 + xPrev * xPrev * g + 2.0 * xPrev * dx * dx * (a + 2.0 * b) / 6.0);
            shell += w * (a * a + b * b) / 4.0;
        }
        xPrev = x;
        rPrev = r;
    }
    section.volumeM3 = volume;
    section.wettedAreaM2 = wetted;
    section.planformAreaM2 = profile;
    if (wetted > 0.0) {
        const double centroid = wettedMoment / wetted;
        section.wettedCentroidM = x0 + centroid;
        // The ring term and the axial term are both per unit area, and subtracting the squared
        // centroid moves the axis from the forward end to the centroid.
        section.shellGyrationM2 = shell / wetted + second / wetted - centroid * centroid;
    } else {
        section.wettedCentroidM = x0 + length / 2.0;
    }
    section.planformCentroidM = profile > 0.0 ? x0 + profileMoment / profile : x0 + length / 2.0;
}

void measureFins(VehicleFinPlaced& f, double referenceAreaM2)
{
    const double cr = f.rootChordM;
    const double ct = f.tipChordM;
    f.planformAreaM2 = f.spanM * (cr + ct) / 2.0;
    f.meanChordM = (2.0 / 3.0) * (cr + ct - cr * ct / (cr + ct));
    f.planformCentroidM =
        f.rootLeadingEdgeM + (f.sweepM * (cr + 2.0 * ct) + cr * cr + cr * ct + ct * ct) / (3.0 * (cr + ct));

    // The Mach-1 slope of the subsonic relation, where its compressibility term vanishes.
    const double subsonic = kPi * f.spanM * f.spanM / referenceAreaM2;
    // The slope has no finite value at Mach 1, so 1.0 serves only as a lower bound and is not
    // evaluated in the scan. The scan brackets the first crossing to 0.01 Mach, up to Mach 10, and
    // the bisection then narrows it; upper is kept because the condition holds there.
    double lower = 1.0;
    double upper = 0.0;
    for (int step = 1; step <= 900; ++step) {
        const double mach = 1.0 + step * 0.01;
        if (supersonicSlope(f, mach, referenceAreaM2) <= subsonic) {
            upper = mach;
            break;
        }
        lower = mach;
    }
    if (upper > 0.0) {
        for (int i = 0; i < 50; ++i) {
            const double mid = (lower + upper) / 2.0;
            if (supersonicSlope(f, mid, referenceAreaM2) > subsonic)
                lower = mid;
            else
                upper = mid;
        }
        f.crossoverMach = upper;
    } else {
        f.crossoverMach = 10.0;
    }
    const FinStripLoading atCrossover = finSupersonicLoading(f, f.crossoverMach);
    f.supersonicCpM = atCrossover.areaM2 > 0.0 ? atCrossover.momentM3 / atCrossover.areaM2 : f.planformCentroidM;
    f.gyrationM2 = trapezoidGyration(f);

    // Runs last on purpose: the mean chord, crossover and supersonic centre of pressure stay those
    // of the trapezoid, and a degenerate outline without area leaves the trapezoid's values in
    // place.
    if (f.outline.size() >= 3) {
        const FinPlanformMeasure m = measureFinPlanform(f.outline);
        if (m.areaM2 > 0.0) {
            const double area = m.areaM2;
            const double rb = f.bodyRadiusM;
            f.planformAreaM2 = area;
            f.planformCentroidM = f.rootLeadingEdgeM + m.centroidXM;
            f.gyrationM2 =
                (m.xSecondMomentM4 + (m.sSecondMomentM4 + 2.0 * rb * area * m.centroidSM + rb * rb * area) / 2.0) / area;
        }
    }
}

QList<QPointF> finPlanformOf(const VehicleFinPlaced& fins)
{
    if (!fins.outline.isEmpty())
        return fins.outline;
    return finTrapezoidPlanform(fins.rootChordM, fins.tipChordM, fins.spanM, fins.sweepM);
}

}  // namespace thlm
