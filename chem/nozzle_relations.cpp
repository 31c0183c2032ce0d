/*
 * Relates area ratio, Mach number and vacuum thrust, inverting the area relation numerically
 * because it has no closed inverse.
 */
#include "chem/nozzle_relations.h"

#include <algorithm>
#include <cmath>

namespace thlm {

double isentropicAreaRatio(double mach, double gamma)
{
    const double exponent = (gamma + 1.0) / (2.0 * (gamma - 1.0));
    return (1.0 / mach)
        * std::pow((2.0 / (gamma + 1.0)) * (1.0 + 0.5 * (gamma - 1.0) * mach * mach), exponent);
}

double exitMach(double areaRatio, double gamma)
{
    double low = 1.0001;
    double high = 80.0;
    // Above Mach 1 the area ratio rises with Mach number, so halving keeps the root inside. The
    // span of about 79 falls below 1e-9 after 37 steps.
    for (int i = 0; i < 120 && high - low >= 1e-9; ++i) {
        const double mid = 0.5 * (low + high);
        // A ratio that is not a number moves the upper bound, as any failed comparison does.
        if (isentropicAreaRatio(mid, gamma) < areaRatio)
            low = mid;
        else
            high = mid;
    }
    return 0.5 * (low + high);
}

double thrustCoefficientVac(double areaRatio, double gamma)
{
    const double mach = exitMach(areaRatio, gamma);
    const double pressureRatio =
        std::pow(1.0 + 0.5 * (gamma - 1.0) * mach * mach, -gamma / (gamma - 1.0));
    const double k = (2.0 * gamma * gamma / (gamma - 1.0))
        * std::pow(2.0 / (gamma + 1.0), (gamma + 1.0) / (gamma - 1.0));
    // The clamp keeps rounding from giving a negative root.
    const double momentum =
        std::sqrt(std::max(0.0, k * (1.0 - std::pow(pressureRatio, (gamma - 1.0) / gamma))));
    return momentum + areaRatio * pressureRatio;
}

}  // namespace thlm
