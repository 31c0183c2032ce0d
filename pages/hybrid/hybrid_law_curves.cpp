/*
 * Prepares what the law chart shows: sampled points for one law's curve, and a sentence comparing
 * the laws of one pair. Both functions work from their arguments alone and take rates from
 * regressionRateMS, scaled by 1000 from m/s to mm/s. They share no state and can be called in
 * either order.
 */
#include "pages/hybrid/hybrid_law_curves.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {

std::vector<QPointF> regressionCurvePoints(const RegressionLaw& law, double fromFlux, double toFlux)
{
    std::vector<QPointF> points;
    // The comparisons are negated so that NaN, which fails them all, is refused along with zero
    // and negative values. An infinite upper end needs its own test because it would pass the
    // others.
    if (!(law.coefficient > 0.0) || !(fromFlux > 0.0) || !(fromFlux < toFlux) || !std::isfinite(toFlux))
        return points;
    constexpr int kSteps = 60;
    points.reserve(kSteps + 1);
    const double ratio = toFlux / fromFlux;
    // Each step multiplies the flux by the same factor. From 10 to 1000 the ratio is 100, so point
    // 30 of 60 lies at 10 × 100^0.5 = 100.
    for (int i = 0; i <= kSteps; ++i) {
        // The last point is the range's end exactly, not its rounding through pow.
        const double g = i == kSteps ? toFlux : fromFlux * std::pow(ratio, double(i) / kSteps);
        points.emplace_back(g, 1000.0 * regressionRateMS(law, g));
    }
    return points;
}

QString hybridLawSpreadNote(const std::vector<RegressionLaw>& laws)
{
    if (laws.empty())
        return QStringLiteral("No published law for this pair is in this build.");
    if (laws.size() == 1)
        return QStringLiteral("One published law for this pair is in this build, so there is no spread to show. Laws "
                              "measured by different groups for one pair differ: for oxygen with HTPB the three laws "
                              "in this build are tens of percent apart at the same oxidizer flux.");
    double lo = 0.0;
    double hi = std::numeric_limits<double>::infinity();
    for (const RegressionLaw& law : laws) {
        lo = std::max(lo, law.minOxidizerFluxKgM2S);
        hi = std::min(hi, law.maxOxidizerFluxKgM2S);
    }
    if (!(lo < hi))
        return QString();
    // With a shared range of 100 to 400 the laws are compared at 200, the middle on a log axis.
    const double g = std::sqrt(lo * hi);
    double rMin = std::numeric_limits<double>::infinity();
    double rMax = -rMin;
    for (const RegressionLaw& law : laws) {
        const double r = regressionRateMS(law, g);
        rMin = std::min(rMin, r);
        rMax = std::max(rMax, r);
    }
    return QStringLiteral("At %1 kg/m\u00b2\u00b7s, inside every law's tested range, the %2 laws give %3 to %4 mm/s: "
                          "the highest is %5 % above the lowest.")
        .arg(QString::number(g, 'f', 0))
        .arg(laws.size())
        .arg(QString::number(1000.0 * rMin, 'f', 2), QString::number(1000.0 * rMax, 'f', 2),
             QString::number((rMax / rMin - 1.0) * 100.0, 'f', 0));
}

} // namespace thlm
