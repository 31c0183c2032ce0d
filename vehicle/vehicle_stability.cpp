/*
 * Adds up the normal-force slope of the body sections and fin sets, per radian on the geometry's
 * reference area, and finds the centre of pressure as total moment over total slope. Both public
 * functions run stabilityCore; only vehicleStability asks for the separate pieces. No state is
 * kept between calls.
 */
#include "vehicle/vehicle_stability.h"

#include "vehicle/vehicle_evaluation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace thlm {

namespace {

constexpr double kPi = std::numbers::pi;

// The drop of the fins' combined slope with more fins around the body.
double finCountFactor(int count)
{
    switch (count) {
    case 5: return 0.948;
    case 6: return 0.913;
    case 7: return 0.854;
    default: return count >= 8 ? 0.81 : 1.0;
    }
}

struct FinSlope {
    double oneFin = 0.0;  // one fin, per radian, on the reference area
    double stationM = 0.0;
};

FinSlope oneFinSlope(const VehicleFinPlaced& f, double mach, double referenceAreaM2)
{
    const double cr = f.rootChordM;
    const double ct = f.tipChordM;
    const double s = f.spanM;
    // For an unswept rectangular fin this is the quarter chord: with both chords 0.1 m it lies
    // 0.025 m behind the root's leading edge.
    const double subsonicStation = f.rootLeadingEdgeM + f.sweepM * (cr + 2.0 * ct) / (3.0 * (cr + ct)) +
                                   (cr + ct - cr * ct / (cr + ct)) / 6.0;
    const double machOne = kPi * s * s / referenceAreaM2;
    if (mach <= 1.0) {
        const double midChordSweep = (f.sweepM + (ct - cr) / 2.0) / s;
        const double cosSweep = 1.0 / std::sqrt(1.0 + midChordSweep * midChordSweep);
        // At Mach 1 this is 0, the divisor below becomes 2 and the slope equals machOne, so it
        // meets the next range without a jump.
        const double beta = std::sqrt(std::max(1.0 - mach * mach, 0.0));
        const double term = beta * s * s / (f.planformAreaM2 * cosSweep);
        return {(2.0 * kPi * s * s / referenceAreaM2) / (1.0 + std::sqrt(1.0 + term * term)), subsonicStation};
    }
    if (mach < f.crossoverMach) {
        // The slope is held while the centre of pressure moves evenly aft or forward to its
        // supersonic place: at Mach 1.1 with a crossover of 1.2 it is halfway.
        const double share = (mach - 1.0) / (f.crossoverMach - 1.0);
        return {machOne, subsonicStation + share * (f.supersonicCpM - subsonicStation)};
    }
    const FinStripLoading loading = finSupersonicLoading(f, mach);
    const double station = loading.areaM2 > 0.0 ? loading.momentM3 / loading.areaM2 : f.planformCentroidM;
    const double beta = std::sqrt(mach * mach - 1.0);
    // 4/beta grows without limit towards Mach 1, so the slope is capped at its Mach 1 value.
    return {std::min(machOne, (4.0 / beta) * loading.areaM2 / referenceAreaM2), station};
}

QString finPieceName(qsizetype sets, qsizetype index)
{
    return sets == 1 ? QStringLiteral("Fins") : QStringLiteral("Fins, set %1").arg(index + 1);
}

// The one build-up behind both interfaces; `pieces` receives the contributions when given.
VehicleStabilityTotals stabilityCore(const VehicleGeometry& g, double mach, double alphaRad,
                                     QList<StabilityPiece>* pieces)
{
    const double area = g.referenceAreaM2;
    const double alpha = std::fabs(alphaRad);
    // Crossflow lift divided by the angle, to act as a slope: about 0.11 at 0.1 rad. Zero is
    // handled apart because it would give 0/0.
    const double bodyLift = (alpha != 0.0 && !std::isnan(alpha)) ? 1.1 * std::sin(alpha) * std::sin(alpha) / alpha : 0.0;
    double total = 0.0;
    double moment = 0.0;
    for (const VehicleSection& s : g.sections) {
        const double fore = kPi * s.foreRadiusM * s.foreRadiusM;
        const double aft = kPi * s.aftRadiusM * s.aftRadiusM;
        double n = 0.0;
        double m = 0.0;
        if (aft != fore) {
            n = 2.0 * (aft - fore) / area;
            // For a cone this gives two thirds of its length from the tip. A section of equal end
            // areas is skipped, as it would divide by zero.
            m = n * (s.stationM + (s.lengthM * aft - s.volumeM3) / (aft - fore));
        }
        if (bodyLift > 0.0) {
            n += bodyLift * s.planformAreaM2 / area;
            m += bodyLift * s.planformAreaM2 / area * s.planformCentroidM;
        }
        if (n == 0.0)
            continue;
        if (pieces)
            pieces->append(StabilityPiece{s.name, n, m / n, -1, 0.0});
        total += n;
        moment += m;
    }
    for (qsizetype i = 0; i < g.fins.size(); ++i) {
        const VehicleFinPlaced& f = g.fins[i];
        const FinSlope one = oneFinSlope(f, mach, area);
        const double interference = 1.0 + f.bodyRadiusM / (f.spanM + f.bodyRadiusM);
        // Three fins count as 1.5 and six as 3 × 0.913 = 2.739. A body radius of 0.05 m with a 0.1
        // m span raises the slope by a third.
        const double n = interference * (f.count / 2.0) * finCountFactor(f.count) * one.oneFin;
        if (pieces)
            pieces->append(StabilityPiece{finPieceName(g.fins.size(), i), n, one.stationM, int(i),
                                          interference * one.oneFin});
        total += n;
        moment += n * one.stationM;
    }
    return {total, total != 0.0 ? moment / total : 0.0};
}

}  // namespace

VehicleStability vehicleStability(const VehicleGeometry& geometry, double mach, double alphaRad)
{
    VehicleStability stability;
    const VehicleStabilityTotals totals = stabilityCore(geometry, mach, alphaRad, &stability.pieces);
    stability.cnAlpha = totals.cnAlpha;
    stability.cpM = totals.cpM;
    return stability;
}

VehicleStabilityTotals evaluateVehicleStability(const VehicleGeometry& geometry, double mach, double alphaRad)
{
    return stabilityCore(geometry, mach, alphaRad, nullptr);
}

}  // namespace thlm
