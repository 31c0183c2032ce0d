/*
 * Reduces the flown flights of a dispersion run to its summary. A first pass counts the solved
 * flights and gathers sums and extremes, a second takes deviations from the means, and the
 * resulting landing covariance goes to landingEllipse for the axes and bearing. Downrange is taken
 * as east and crossrange as north throughout.
 */
#include "flight/dispersion_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace thlm {

LandingEllipse landingEllipse(double sxx, double sxy, double syy)
{
    const double t = sxx + syy;
    // Half the difference of the eigenvalues, from trace and determinant. Rounding can push the
    // radicand just below 0 for a near-circular scatter, hence the floor. Variances 4 and 1
    // without covariance give t = 5 and d = 1.5, so eigenvalues 4 and 1.
    const double d = std::sqrt(std::max(0.0, t * t / 4.0 - (sxx * syy - sxy * sxy)));
    const double major = t / 2.0 + d;
    const double minor = std::max(0.0, t / 2.0 - d);

    LandingEllipse e;
    e.majorM = kEllipse95Factor * std::sqrt(major);
    e.minorM = kEllipse95Factor * std::sqrt(minor);
    // The eigenvector of the larger eigenvalue is (sxy, λ1 − sxx) in (east, north); when it
    // vanishes the axes are aligned (or the scatter is a circle) and the larger variance decides.
    const double h = std::sqrt(sxy * sxy + (major - sxx) * (major - sxx));
    double angle = 0.0;
    // The limit is relative to the larger variance, so it works at any scale; the 1e-300 keeps it
    // above 0 when all landings coincide.
    if (h < std::max(major, 1e-300) * 1e-12)
        angle = sxx >= syy ? 90.0 : 0.0;
    else
        angle = std::atan2(sxy, major - sxx) * 180.0 / std::numbers::pi;
    // An axis has no sense of direction, so half a turn may be added: variances of 2 and a
    // covariance of −1 give −45°, reported as 135°.
    if (angle < 0.0)
        angle += 180.0;
    // A tiny negative angle plus 180 can round to exactly 180, which belongs at 0.
    if (angle >= 180.0)
        angle -= 180.0;
    e.majorBearingDeg = angle;
    return e;
}

void summariseDispersion(FlightDispersionResult& r)
{
    int n = 0;
    double sumApogee = 0.0;
    double sumEast = 0.0;
    double sumNorth = 0.0;
    r.apogeeMinM = std::numeric_limits<double>::infinity();
    r.apogeeMaxM = -std::numeric_limits<double>::infinity();
    r.farthestLandingM = 0.0;
    for (const DispersionFlight& f : r.flights) {
        if (!f.solved)
            continue;
        ++n;
        sumApogee += f.apogeeM;
        sumEast += f.landingDownrangeM;
        sumNorth += f.landingCrossrangeM;
        r.apogeeMinM = std::min(r.apogeeMinM, f.apogeeM);
        r.apogeeMaxM = std::max(r.apogeeMaxM, f.apogeeM);
        r.farthestLandingM = std::max(r.farthestLandingM, std::sqrt(f.landingDownrangeM * f.landingDownrangeM + f.landingCrossrangeM * f.landingCrossrangeM));
    }
    r.solvedCount = n;
    // The sample covariance divides by n − 1, so one landing is not enough. Means, deviations and
    // ellipse are left untouched here, and with no solved flight the extremes stay at +∞ and −∞.
    if (n < 2) {
        r.ok = false;
        r.error = QStringLiteral("Fewer than two of the flights landed.");
        return;
    }
    r.apogeeMeanM = sumApogee / n;
    r.landingMeanEastM = sumEast / n;
    r.landingMeanNorthM = sumNorth / n;

    double saa = 0.0;
    double sxx = 0.0;
    double sxy = 0.0;
    double syy = 0.0;
    // This pass must skip the same flights as the first, or the means and n would not belong to
    // these deviations.
    for (const DispersionFlight& f : r.flights) {
        if (!f.solved)
            continue;
        const double a = f.apogeeM - r.apogeeMeanM;
        const double x = f.landingDownrangeM - r.landingMeanEastM;
        const double y = f.landingCrossrangeM - r.landingMeanNorthM;
        saa += a * a;
        sxx += x * x;
        sxy += x * y;
        syy += y * y;
    }
    const double divisor = double(n - 1);
    r.apogeeStdM = std::sqrt(saa / divisor);
    r.landingVarianceEastM2 = sxx / divisor;
    r.landingCovarianceM2 = sxy / divisor;
    r.landingVarianceNorthM2 = syy / divisor;

    const LandingEllipse e = landingEllipse(r.landingVarianceEastM2, r.landingCovarianceM2, r.landingVarianceNorthM2);
    r.ellipseMajorM = e.majorM;
    r.ellipseMinorM = e.minorM;
    r.ellipseMajorBearingDeg = e.majorBearingDeg;
    r.ok = true;
    r.error.clear();
}

}  // namespace thlm
