/*
 * Evaluates the burn-rate power law, the steady chamber pressure that follows from it and the
 * ideal characteristic velocity. The first two get their scale factors from burnRateBasisUnits, so
 * an unknown coefficient basis comes out as NaN.
 */
#include "motors/solid/burn_rate_law.h"

#include <cmath>
#include <limits>

namespace thlm {

bool burnRateBasisUnits(BurnRateCoefficientBasis basis, double& rateUnit, double& pressureUnit)
{
    switch (basis) {
    case BurnRateCoefficientBasis::MSPa:
        rateUnit = 1.0;
        pressureUnit = 1.0;
        return true;
    case BurnRateCoefficientBasis::MmSMpa:
        rateUnit = 0.001;
        pressureUnit = 1e6;
        return true;
    case BurnRateCoefficientBasis::InSPsi:
        rateUnit = 0.0254;
        pressureUnit = 6894.757293168;
        return true;
    default:
        break;
    }
    rateUnit = pressureUnit = std::numeric_limits<double>::quiet_NaN();
    return false;
}

double burnRateMS(const BurnRateRange& range, double pressurePa)
{
    double rateUnit, pressureUnit;
    if (!burnRateBasisUnits(range.coefficientBasis, rateUnit, pressureUnit))
        return std::numeric_limits<double>::quiet_NaN();
    // With MmSMpa, a coefficient of 5 and an exponent of 0.5, 4 MPa gives 0.001 · 5 · 2 = 0.01
    // m/s.
    return rateUnit * range.coefficient * std::pow(pressurePa / pressureUnit, range.exponent);
}

double steadyChamberPressurePa(const BurnRateRange& range, double kn, double densityKgM3, double cStarMS)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double rateUnit, pressureUnit;
    if (!burnRateBasisUnits(range.coefficientBasis, rateUnit, pressureUnit) || range.exponent == 1.0)
        return nan;
    // x equals (p / pressureUnit)^(1 - n), so x = 10 with n = 0.5 gives 100 pressure units. At n =
    // 1 the pressure cancels out, hence the early return.
    const double x = kn * densityKgM3 * range.coefficient * rateUnit * cStarMS / pressureUnit;
    const double p = pressureUnit * std::pow(x, 1.0 / (1.0 - range.exponent));
    return (std::isfinite(p) && p > 0.0) ? p : nan;
}

double idealCharacteristicVelocityMS(double gamma, double flameTemperatureK, double molecularWeightKgKmole)
{
    const double gasRT = gamma * (kMolarGasConstant / molecularWeightKgKmole) * flameTemperatureK;
    return std::sqrt(gasRT) / (gamma * std::sqrt(std::pow(2.0 / (gamma + 1.0), (gamma + 1.0) / (gamma - 1.0))));
}

bool solidGammaUsable(double gamma)
{
    // The lower bound keeps gamma - 1, a divisor in the characteristic velocity's exponent, away
    // from zero.
    return std::isfinite(gamma) && gamma >= 1.000001 && gamma <= 5.0 / 3.0;
}

} // namespace thlm
