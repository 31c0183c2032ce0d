/*
 * Adds up a vehicle's drag coefficient from skin friction, body pressure, fin pressure, launch
 * guides and the base, all referred to the reference area. The body's pressure drag comes from one
 * of three sources: the aerodynamic table, the body's pressure-drag table or a build-up section by
 * section. bodyDragSourceAt chooses the source for a flight state, and vehicleDragFrom takes it as
 * an argument, so a caller can hold it fixed while Mach number or angle changes. Nothing is stored
 * between calls; the geometry must already be measured, with its areas and fineness ratio filled.
 */
#include "vehicle/vehicle_drag.h"

#include "vehicle/aero_table.h"
#include "vehicle/nose_drag_data.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace thlm {

namespace {

constexpr double kPi = std::numbers::pi;

double bluntFaceCoefficient(double mach) { return 0.85 * stagnationRatio(mach); }

// Walks the rows to the first whose Mach number exceeds the one asked for and interpolates from
// the row before it.
double tableAt(std::span<const NoseDragRow> rows, double mach)
{
    // The strict comparison places the Mach number at or after row a and before row b. Ahead of
    // the first row the line through the first two rows is extended; past the last row its value
    // is held.
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].mach > mach) {
            const NoseDragRow& a = rows[i - 1];
            const NoseDragRow& b = rows[i];
            return a.pressureCd + (b.pressureCd - a.pressureCd) * (mach - a.mach) / (b.mach - a.mach);
        }
    }
    return rows.back().pressureCd;
}

// The pressure drag coefficient of a cone-like forebody of half-angle sine `sine`, subsonic floor
// `subsonicFloor`: a power law below Mach 1, a cubic blend to Mach 1.3, then the supersonic relation.
double forebodyCoefficient(double sine, double mach, double subsonicFloor)
{
    if (!(sine > 0.0))
        return 0.0;
    const double slopeAtOne = (5.0 / 3.0) * (1.0 - 0.5 * sine);
    if (mach >= 1.3)
        return 2.1 * sine * sine + 0.5 * sine / std::sqrt(mach * mach - 1.0);
    if (mach >= 1.0) {
        // A Hermite cubic that matches value and slope at both ends: p0 and slopeAtOne at Mach 1,
        // p1 and m1 of the supersonic relation at Mach 1.3. The slopes are per unit Mach, so they
        // are multiplied by the 0.3 width of the interval. For a sine of 0.2 it runs from 0.2 to
        // about 0.204.
        const double w = (mach - 1.0) / 0.3;
        const double w2 = w * w;
        const double w3 = w2 * w;
        const double p0 = sine;
        const double p1 = 2.1 * sine * sine + 0.5 * sine / 0.8306623862918076;
        const double m1 = -0.5 * sine * 1.3 / 0.5731570465413474;
        return (2.0 * w3 - 3.0 * w2 + 1.0) * p0 + 0.3 * (w3 - 2.0 * w2 + w) * slopeAtOne + (3.0 * w2 - 2.0 * w3) * p1 +
               0.3 * (w3 - w2) * m1;
    }
    const double rise = sine - subsonicFloor;
    // Dividing the exponent by the rise makes the slope at Mach 1 equal slopeAtOne, and the value
    // there equal the sine, so the curve joins the cubic smoothly. A rise of 0 would divide by
    // zero.
    if (rise > 0.0)
        return subsonicFloor + rise * std::pow(mach, slopeAtOne / rise);
    return subsonicFloor;
}

// The measured fineness-3 data scaled to the nose's fineness, from the blunt-face value at 0.
double scaledNoseData(double data, double mach, double finenessExponent)
{
    if (!(data > 0.0))
        return 0.0;
    const double blunt = bluntFaceCoefficient(mach);
    // An exponent of 1, at fineness 3, returns the data unchanged; 0 returns the blunt-face value.
    // Fineness 1 gives 0.5, the geometric mean of the two.
    return blunt * std::pow(data / blunt, finenessExponent);
}

double noseTerm(const VehicleSection& s, double mach)
{
    const double r = s.aftRadiusM;
    const double length = s.lengthM;
    // The data's scaling to this nose's fineness: p = ln(1 + f) / ln 4.
    const auto finenessExponent = [&] { return std::log(1.0 + length / (2.0 * r)) / std::log(4.0); };
    switch (s.noseShape) {
    case NoseShape::Parabolic:
        if (mach <= 0.95)
            return 0.0;
        return scaledNoseData(mach < 1.98 ? tableAt(parabolicNoseDrag(), mach) : 0.1054, mach, finenessExponent());
    case NoseShape::VonKarman:
        if (mach <= 0.9)
            return 0.0;
        return scaledNoseData(mach < 3.55 ? tableAt(vonKarmanNoseDrag(), mach) : 0.0707, mach, finenessExponent());
    case NoseShape::Elliptical: {
        const double exponent = finenessExponent();
        if (mach >= 1.22)
            return scaledNoseData(mach < 3.55 ? tableAt(ellipticalNoseDrag(), mach) : 0.1607, mach, exponent);
        // Below the data: a power law through the scaled values at Mach 1.22 and 1.23.
        const double c1 = 1.2026918220048683 * std::pow(0.09744807261151027, exponent);
        const double c2 = 1.207242971542605 * std::pow(0.09989704048216436, exponent);
        if (!(c1 > 0.0))
            return 0.0;
        // The exponent is the relative slope between the two points times 1.22, so the curve
        // leaves Mach 1.22 with the value and slope of the data.
        return c1 * std::pow(mach / 1.22, 1.22 * (c2 - c1) / (0.010000000000000009 * c1));
    }
    case NoseShape::Conical:
    case NoseShape::TangentOgive:
    default: {
        // The nose is taken as a cone of the same length and base radius. Only a true cone keeps a
        // subsonic floor; the others fall to 0 at Mach 0.
        const double sine = r / std::sqrt(r * r + length * length);
        const double floor = s.noseShape == NoseShape::Conical ? 0.8 * sine * sine : 0.0;
        return forebodyCoefficient(sine, mach, floor);
    }
    }
}

double sectionsPressureCd(const VehicleGeometry& g, double mach)
{
    const double area = g.referenceAreaM2;
    double cd = 0.0;
    for (const VehicleSection& s : g.sections) {
        const double r = s.aftRadiusM;
        const double rf = s.foreRadiusM;
        if (s.isNose) {
            // The coefficient refers to the nose's own base area and is converted to the vehicle's
            // reference area here. The transitions below do the same with the ring between their
            // two radii; a tube adds nothing.
            cd += noseTerm(s, mach) * kPi * r * r / area;
        } else if (r > rf) {
            const double rise = r - rf;
            const double sine = rise / std::sqrt(rise * rise + s.lengthM * s.lengthM);
            cd += forebodyCoefficient(sine, mach, 0.8 * sine * sine) * kPi * (r * r - rf * rf) / area;
        } else if (r < rf) {
            // Length over the drop in diameter: up to 1 the ring takes the full base drag, from 3
            // on none. Going from 50 to 40 mm radius over 40 mm gives a ratio of 2 and a share of
            // one half.
            const double ratio = s.lengthM / (2.0 * (rf - r));
            const double share = ratio < 1.0 ? 1.0 : ratio < 3.0 ? (3.0 - ratio) / 2.0 : 0.0;
            cd += share * baseDragCoefficient(mach) * kPi * (rf * rf - r * r) / area;
        }
    }
    return cd;
}

bool bodyTableUsable(const VehicleGeometry& g)
{
    return g.pressureDragMach.size() >= 2 && g.pressureDragCd.size() == g.pressureDragMach.size();
}

// The body's pressure drag from one source. Past that source's range its nearest edge stands in,
// which only a flight step ending on that edge asks for.
double bodyPressureCd(const VehicleGeometry& g, double mach, double alphaRad, BodyDragSource source)
{
    double cd = 0.0;
    const VehicleAeroTable& t = g.aeroTable;
    const std::vector<double>& machs = g.pressureDragMach;
    const std::vector<double>& cds = g.pressureDragCd;
    AeroTablePoint point;
    // The angle is held to the table's last one, given in degrees. If the lookup fails or has no
    // body value, the build-up stands in, not the body table.
    if (source == BodyDragSource::AeroTable && !t.isEmpty() &&
        aeroTableAt(t, std::clamp(mach, t.mach.front(), t.mach.back()),
                    std::min(std::fabs(alphaRad), t.alphaDeg.back() * kPi / 180.0), point) &&
        point.hasCaBody) {
        cd = point.caBody;
    } else if (source == BodyDragSource::BodyTable && bodyTableUsable(g)) {
        const double m = std::clamp(mach, machs.front(), machs.back());
        size_t i = 0;
        // Stops at the last interval at the latest, so that i + 1 stays a valid index.
        while (i + 2 < machs.size() && machs[i + 1] < m)
            ++i;
        cd = cds[i] + (cds[i + 1] - cds[i]) * (m - machs[i]) / (machs[i + 1] - machs[i]);
    } else {
        cd = sectionsPressureCd(g, mach);
    }
    // Added to whichever source was used; a radius of 0 adds nothing.
    const double face = g.forwardFaceRadiusM;
    return cd + bluntFaceCoefficient(mach) * kPi * face * face / g.referenceAreaM2;
}

double roundedLeadingEdge(double mach)
{
    // The power law grows without bound towards Mach 1, so a straight line takes over at 0.9,
    // where both are close to 1.0.
    if (mach < 0.9)
        return std::pow(1.0 - mach * mach, -0.417) - 1.0;
    if (mach < 1.0)
        return 1.0 - 1.5 * (mach - 0.9);
    const double m2 = mach * mach;
    return 1.214 - 0.502 / m2 + 0.1095 / (m2 * m2) + 0.0231 / (m2 * m2 * m2);
}

double finPressureCd(const VehicleGeometry& g, double mach)
{
    double cd = 0.0;
    for (const VehicleFinPlaced& f : g.fins) {
        // The rounded leading edge and no trailing drag are the starting case, kept by an edge
        // that is neither square nor rounded.
        double leading = roundedLeadingEdge(mach);
        double trailing = 0.0;
        if (f.edge == FinEdge::Square) {
            leading = bluntFaceCoefficient(mach);
            trailing = baseDragCoefficient(mach);
        } else if (f.edge == FinEdge::Rounded) {
            trailing = baseDragCoefficient(mach) / 2.0;
        }
        const double sweep = f.sweepM / f.spanM;
        // Sweep eases the leading edge only: a sweep equal to the span halves its part, while the
        // trailing part stays whole.
        const double cosSquared = 1.0 / (1.0 + sweep * sweep);
        cd += f.count * f.spanM * f.thicknessM * (leading * cosSquared + trailing) / g.referenceAreaM2;
    }
    return cd;
}

}  // namespace

double stagnationRatio(double mach)
{
    const double m2 = mach * mach;
    if (mach < 1.0)
        return 1.0 + m2 / 4.0 + m2 * m2 / 40.0;
    return 1.84 - 0.76 / m2 + 0.166 / (m2 * m2) + 0.035 / (m2 * m2 * m2);
}

// Both branches give 0.25 at Mach 1, so the base drag has no jump there.
double baseDragCoefficient(double mach) { return mach < 1.0 ? 0.12 + 0.13 * mach * mach : 0.25 / mach; }

BodyDragSource bodyDragSourceAt(const VehicleGeometry& g, double mach, double alphaRad)
{
    const double m = std::max(mach, 0.0);
    AeroTablePoint point;
    // An inviscid table or a point below the table's Mach range is passed over, and the body table
    // is tried next, with both ends of its range included.
    if (g.aeroTable.viscous && aeroTableAt(g.aeroTable, m, alphaRad, point) && point.hasCaBody &&
        !point.belowTableMach)
        return BodyDragSource::AeroTable;
    if (bodyTableUsable(g) && g.pressureDragMach.front() <= m && m <= g.pressureDragMach.back())
        return BodyDragSource::BodyTable;
    return BodyDragSource::BuildUp;
}

DragBuildUp vehicleDrag(const VehicleGeometry& g, double mach, double reynolds, double jetAreaM2, double alphaRad)
{
    return vehicleDragFrom(g, mach, reynolds, jetAreaM2, alphaRad, bodyDragSourceAt(g, mach, alphaRad));
}

DragBuildUp vehicleDragFrom(const VehicleGeometry& g, double mach, double reynolds, double jetAreaM2,
                            double alphaRad, BodyDragSource source)
{
    DragBuildUp d;
    const double m = std::max(mach, 0.0);
    const double area = g.referenceAreaM2;

    // The floor keeps the logarithm's term well away from 0 at rest; at 10000 it is 8.24, which
    // gives a coefficient of about 0.0147 before compressibility.
    const double re = std::max(reynolds, 10000.0);
    const double blend = std::clamp((m - 0.9) / 0.2, 0.0, 1.0);
    // This turns negative above about Mach 3.3, but from Mach 1.1 on the blend is 1 and it cancels
    // out.
    const double low = 1.0 - 0.09 * m * m;
    // Below Mach 0.9 the blend is 0 and the supersonic term drops out exactly.
    const double compressibility = blend > 0.0 ? low + blend * (std::pow(1.0 + 0.15 * m * m, -0.58) - low) : low;
    const double logTerm = 3.46 * std::log10(re) - 5.6;
    double cf = compressibility / (logTerm * logTerm);
    const double relativeRoughness = g.lengthM > 0.0 ? g.surfaceRoughnessM / g.lengthM : 0.0;
    if (relativeRoughness > 0.0) {
        const double lowRough = 1.0 - 0.12 * m * m;
        const double roughCompressibility =
            blend > 0.0 ? lowRough + blend * (1.0 / (1.0 + 0.18 * m * m) - lowRough) : lowRough;
        const double rough = 0.032 * std::pow(relativeRoughness, 0.2) * roughCompressibility;
        // The larger of the smooth and rough values counts. The rough one does not depend on the
        // Reynolds number, so it takes over when that number is high.
        if (rough > cf) {
            cf = rough;
            d.roughnessLimited = true;
        }
    }
    d.skinFrictionCf = cf;
    // Thickness raises the friction: a body of fineness 10 counts 5 % more area, a fin 3 mm thick
    // on a 100 mm mean chord 6 % more.
    double wetted = g.bodyWettedAreaM2 * (1.0 + 0.5 / g.finenessRatio);
    for (const VehicleFinPlaced& f : g.fins)
        wetted += 2.0 * f.count * (1.0 + 2.0 * f.thicknessM / f.meanChordM) * f.planformAreaM2;
    d.frictionCd = cf * wetted / area;

    d.bodyPressureCd = bodyPressureCd(g, m, alphaRad, source);
    d.finPressureCd = finPressureCd(g, m);
    d.launchGuideCd = bluntFaceCoefficient(m) * g.launchGuideAreaM2 / area;
    const double base = kPi * g.baseRadiusM * g.baseRadiusM;
    // The jet fills part of the base and takes its drag away. A negative jet area counts as 0, and
    // a jet wider than the base leaves no base drag, not a negative one.
    d.baseCd = baseDragCoefficient(m) * std::max(base - std::max(jetAreaM2, 0.0), 0.0) / area;
    d.totalCd = d.frictionCd + d.bodyPressureCd + d.finPressureCd + d.launchGuideCd + d.baseCd;
    return d;
}

}  // namespace thlm
