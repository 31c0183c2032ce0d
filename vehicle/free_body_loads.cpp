/*
 * Finds shear and bending along a vehicle in free flight, where air loads are balanced by the
 * inertia of its masses rather than by a support. Air loads come from the stability pieces and
 * body lift, rescaled to an aerodynamic table when one applies, and masses become uniform spans.
 * The accelerations that balance them are solved first, then the body is cut at evenly spaced
 * stations and everything ahead of each cut is summed. A last cut past the tail must come out near
 * zero, or the result is marked invalid.
 */
#include "vehicle/free_body_loads.h"

#include "project/fin_outline.h"
#include "vehicle/aero_table.h"
#include "vehicle/vehicle_stability.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace thlm {

namespace {

// Shear and bending at x from everything ahead of it, with the body accelerating as
// a(ξ) = aNormal + pitch (cg − ξ).
struct Section {
    double shear = 0.0;
    double moment = 0.0;
};

Section cutAt(const VehicleLoads& loads, double x, double aNormal, double pitch)
{
    Section cut;
    for (const VehicleAirLoad& load : loads.air) {
        const double lo = load.station_m - load.half_length_m;
        const double hi = load.station_m + load.half_length_m;
        // A load starting at or aft of the cut does not act on the part ahead of it.
        if (!(x > lo))
            continue;
        if (hi > lo) {
            // Just the part of a spread load ahead of the cut counts, acting at that part's
            // middle. 10 N spread from 1 to 3 m and cut at 2 m gives 5 N at 1.5 m, so 2.5 N·m.
            const double e = std::min(hi, x);
            const double part = load.force_n * (e - lo) / (hi - lo);
            cut.shear += part;
            cut.moment += part * (x - (lo + e) / 2.0);
        } else {
            // A load of no length acts whole at its station. It is split off because the branch
            // above divides by the length.
            cut.shear += load.force_n;
            cut.moment += load.force_n * (x - lo);
        }
    }
    // a(ξ) = base − pitch ξ with base = aNormal + pitch cg.
    const double base = aNormal + pitch * loads.cg_m;
    for (const VehicleMassLoad& mass : loads.masses) {
        const double a = mass.from_m;
        const double b = mass.to_m;
        if (!(x > a))
            continue;
        if (b > a) {
            const double w = mass.mass_kg / (b - a);
            const double e = std::min(b, x);
            // d1, d2 and d3 are the integrals of 1, ξ and ξ² from the span's start to the cut, or
            // to its end if that comes first.
            const double d1 = e - a;
            const double d2 = (e * e - a * a) / 2.0;
            const double d3 = (e * e * e - a * a * a) / 3.0;
            // Inertia acts against the acceleration, hence the minus signs. With 2 kg spread over
            // 0 to 2 m, base 3 and no pitch, a cut at 1 m takes 3 N off the shear and 1.5 N·m off
            // the moment.
            cut.shear -= w * (base * d1 - pitch * d2);
            cut.moment -= w * (base * (x * d1 - d2) - pitch * (x * d2 - d3));
        } else {
            const double acceleration = base - pitch * a;
            cut.shear -= mass.mass_kg * acceleration;
            cut.moment -= mass.mass_kg * acceleration * (x - a);
        }
    }
    return cut;
}

QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

}  // namespace

bool freeBodyLoads(VehicleLoads& loads, double lengthM, int stations)
{
    // Earlier results are cleared first, so a reused object that fails here does not keep old
    // curves. valid turns true again only at the end.
    loads.valid = false;
    loads.station_m.clear();
    loads.shear_n.clear();
    loads.bending_moment_n_m.clear();
    loads.normal_force_n = 0.0;
    loads.max_bending_moment_n_m = 0.0;
    loads.max_bending_station_m = 0.0;
    loads.max_shear_n = 0.0;
    if (loads.masses.isEmpty())
        return false;
    double mass = 0.0;
    for (const VehicleMassLoad& m : loads.masses)
        mass += m.mass_kg;
    if (!(lengthM > 0.0) || !(mass > 0.0))
        return false;
    double moment = 0.0;
    // Spans are uniform, so their midpoint is their centre of mass.
    for (const VehicleMassLoad& m : loads.masses)
        moment += m.mass_kg * (m.from_m + m.to_m) / 2.0;
    const double cg = moment / mass;
    loads.mass_kg = mass;
    loads.cg_m = cg;
    double inertia = 0.0;
    for (const VehicleMassLoad& m : loads.masses) {
        const double mid = (m.from_m + m.to_m) / 2.0;
        const double half = (m.to_m - m.from_m) / 2.0;
        // The parallel-axis term plus the span's own inertia. half²/3 is the rod formula L²/12
        // written with half the length. This must match the uniform spans in cutAt, or the moment
        // would not close at the tail.
        inertia += m.mass_kg * ((mid - cg) * (mid - cg) + half * half / 3.0);
    }
    double force = 0.0;
    double airMoment = 0.0;
    for (const VehicleAirLoad& a : loads.air) {
        force += a.force_n;
        // A positive force ahead of the centre of gravity gives a positive turning moment.
        airMoment += a.force_n * (cg - a.station_m);
    }
    loads.normal_force_n = force;
    loads.normal_acceleration_m_s2 = force / mass;
    // Inertia is zero when all mass sits at one point; the pitch term is then left out rather than
    // divided by zero.
    loads.angular_acceleration_rad_s2 = inertia > 0.0 ? airMoment / inertia : 0.0;
    const double aNormal = loads.normal_acceleration_m_s2;
    const double pitch = loads.angular_acceleration_rad_s2;

    // At least two stations, nose and tail, which also keeps n − 1 from being zero below.
    const int n = stations > 2 ? stations : 2;
    loads.station_m.reserve(size_t(n));
    loads.shear_n.reserve(size_t(n));
    loads.bending_moment_n_m.reserve(size_t(n));
    for (int j = 0; j < n; ++j) {
        const double x = (lengthM * j) / (n - 1);
        const Section cut = cutAt(loads, x, aNormal, pitch);
        loads.station_m.push_back(x);
        loads.shear_n.push_back(cut.shear);
        loads.bending_moment_n_m.push_back(cut.moment);
        // Compares magnitudes at the sampled stations, so the peak's position is as fine as their
        // spacing. Among equal peaks the one nearest the nose is kept.
        if (std::fabs(cut.moment) > loads.max_bending_moment_n_m) {
            loads.max_bending_moment_n_m = std::fabs(cut.moment);
            loads.max_bending_station_m = x;
        }
        loads.max_shear_n = std::max(loads.max_shear_n, std::fabs(cut.shear));
    }
    // Cut slightly aft of the tail, because cutAt skips a load that starts exactly at the cut and
    // would miss one sitting on the tail itself.
    const Section closure = cutAt(loads, lengthM * 1.000000001 + 1e-12, aNormal, pitch);
    loads.closure_shear_n = closure.shear;
    loads.closure_moment_n_m = closure.moment;
    loads.valid = true;
    return true;
}

VehicleLoads vehicleLoadsAt(const VehicleGeometry& geometry, const VehicleMassState& massState, double mach,
                            double angleOfAttackRad, double dynamicPressurePa, int stations)
{
    VehicleLoads loads;
    loads.mach = mach;
    loads.angle_of_attack_rad = angleOfAttackRad;
    loads.dynamic_pressure_pa = dynamicPressurePa;
    const double length = geometry.lengthM;
    // The inertias are matched to the mass points by index, so the two lists must be equally long.
    if (!(length > 0.0) || !(massState.massKg > 0.0) ||
        size_t(massState.massPoints.size()) != massState.massPointInertiasKgM2.size()) {
        loads.loads_status = QStringLiteral("No vehicle or no masses.");
        return loads;
    }
    // The sign of the angle is dropped and its size capped at 90 degrees, so the sine neither goes
    // negative nor falls again.
    const double s = std::sin(std::min(std::fabs(angleOfAttackRad), std::numbers::pi / 2.0));
    const double qA = dynamicPressurePa * geometry.referenceAreaM2;
    const VehicleStability stability = vehicleStability(geometry, mach, 0.0);

    // Fin loads are the pieces with a fin set; everything else pushes on the body.
    QList<bool> isFin;
    for (const StabilityPiece& piece : stability.pieces) {
        loads.air.append(VehicleAirLoad{piece.name, piece.cpM, 0.0, qA * piece.cnAlpha * s});
        isFin.append(piece.finSet >= 0);
    }
    for (const VehicleSection& section : geometry.sections) {
        if (!(section.planformAreaM2 > 0.0))
            continue;
        // Cross-flow lift grows with the square of the sine: 1000 Pa on 0.5 m² with a sine of 0.1
        // gives 5.5 N.
        const double force = 1.1 * dynamicPressurePa * section.planformAreaM2 * s * s;
        const QString name = section.name + QStringLiteral(" (body lift)");
        // Noses and tapered sections take the force at their planform centroid. Straight sections
        // have constant width, so theirs is spread evenly over the length.
        if (section.isNose || section.foreRadiusM != section.aftRadiusM)
            loads.air.append(VehicleAirLoad{name, section.planformCentroidM, 0.0, force});
        else
            loads.air.append(VehicleAirLoad{name, section.stationM + section.lengthM / 2.0, section.lengthM / 2.0, force});
        // isFin runs parallel to loads.air, so whatever is appended to one needs an entry in the
        // other.
        isFin.append(false);
    }

    double finScale = 1.0;
    AeroTablePoint point;
    if (aeroTableAt(geometry.aeroTable, mach, std::fabs(angleOfAttackRad), point)) {
        loads.from_cfd_table = true;
        double finForce = 0.0, finMoment = 0.0, bodyForce = 0.0, bodyMoment = 0.0;
        for (qsizetype i = 0; i < loads.air.size(); ++i) {
            const VehicleAirLoad& a = loads.air[i];
            (isFin[i] ? finForce : bodyForce) += a.force_n;
            (isFin[i] ? finMoment : bodyMoment) += a.force_n * a.station_m;
        }
        const double normal = qA * point.cn;
        const double det = bodyForce * finMoment - bodyMoment * finForce;
        const double xcp = point.xcpM;
        // Two factors, one for body and one for fins, are solved so that total force and moment
        // match the table. With 10 N of body load at 1 m and 10 N of fin load at 3 m, a table
        // force of 20 N at 2.5 m gives 0.5 and 1.5: 5 N and 15 N.
        const double bodyScale = normal * (finMoment - xcp * finForce) / det;
        finScale = normal * (bodyForce * xcp - bodyMoment) / det;
        // Refuses when the two groups act at nearly the same station, when either has no force, or
        // when a factor is negative or NaN. The division above has already run, and its result is
        // not used in these cases.
        if (std::fabs(det) <= 1e-12 * std::fabs(finMoment * bodyForce) || !(bodyForce > 0.0) || !(finForce > 0.0) ||
            bodyScale < 0.0 || finScale < 0.0 || std::isnan(bodyScale) || std::isnan(finScale)) {
            loads.cfd_table_as_one_load = true;
            loads.loads_status =
                QStringLiteral("Not given: the 3-D CFD table's normal force (C_N %1, centre of pressure %2 m from the "
                               "nose) cannot be spread over the body and fins in the build-up's proportions, and how "
                               "it is spread along the body is not known; so are the bending moments and fin-root "
                               "loads.")
                    .arg(fixed(point.cn, 4), fixed(xcp, 3));
            return loads;
        }
        for (qsizetype i = 0; i < loads.air.size(); ++i)
            loads.air[i].force_n *= isFin[i] ? finScale : bodyScale;
    }

    for (const StabilityPiece& piece : stability.pieces) {
        if (piece.finSet < 0 || piece.finSet >= geometry.fins.size())
            continue;
        const VehicleFinPlaced& f = geometry.fins[piece.finSet];
        // Distance from root to the planform's centroid, where the fin's load is taken to act.
        // Span 0.09, root 0.2 and tip 0.1 m give 0.03 × 0.4 / 0.3 = 0.04 m.
        const double arm = f.outline.isEmpty()
                               ? (f.spanM / 3.0) * (f.rootChordM + 2.0 * f.tipChordM) / (f.rootChordM + f.tipChordM)
                               : measureFinPlanform(f.outline).centroidSM;
        // Covers one fin, not the set, and carries the same table factor as the fin loads above.
        const double shear = finScale * qA * piece.oneFinCnAlpha * s;
        loads.fin_roots.append(VehicleFinRootLoad{piece.finSet, shear, shear * arm, arm});
    }

    for (qsizetype k = 0; k < massState.massPoints.size(); ++k) {
        const MassPoint& p = massState.massPoints[k];
        if (!(p.massKg > 0.0))
            continue;
        const double own = massState.massPointInertiasKgM2[size_t(k)];
        // Half the length of a uniform rod with this mass and inertia, from I = m L²/12: 3 kg with
        // 1 kg·m² gives a 2 m rod and a half length of 1 m. A negative inertia counts as a point
        // mass.
        const double half = 0.5 * std::sqrt(std::max(0.0, 12.0 * own / p.massKg));
        const double a = std::clamp(p.stationM - half, 0.0, length);
        const double b = std::clamp(p.stationM + half, 0.0, length);
        const double c = std::clamp(p.stationM, a, b);
        // The shorter side is used for both, so a span cut off at an end of the vehicle keeps its
        // centre of mass. A mass at 0.3 m with a half length of 0.5 m becomes 0 to 0.6 m, not 0 to
        // 0.8 m.
        const double h = std::min(c - a, b - c);
        loads.masses.append(VehicleMassLoad{p.name, p.massKg, c - h, c + h});
    }

    if (!freeBodyLoads(loads, length, stations)) {
        loads.loads_status = QStringLiteral("No masses.");
        return loads;
    }
    // The tiny addition keeps the tolerance above zero when no air load acts.
    const double scale =
        std::max(std::fabs(loads.normal_force_n), loads.mass_kg * std::fabs(loads.normal_acceleration_m_s2)) + 1e-12;
    // Allows one part in a million of the force, and of force times length for the moment. With
    // 100 N acting, more than 0.0001 N left at the tail withdraws the result.
    if (std::fabs(loads.closure_shear_n) > 1e-6 * scale || std::fabs(loads.closure_moment_n_m) > 1e-6 * scale * length) {
        loads.valid = false;
        loads.loads_status = QStringLiteral("Not given: the loads do not close at the tail (%1 N, %2 N·m left).")
                                 .arg(QString::number(loads.closure_shear_n, 'g', 3),
                                      QString::number(loads.closure_moment_n_m, 'g', 3));
    }
    return loads;
}

}  // namespace thlm
