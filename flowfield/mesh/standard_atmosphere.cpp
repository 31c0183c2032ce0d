/*
 * Converts between altitude and static pressure in a layered atmosphere. The forward function
 * finds the layer holding the altitude and carries the pressure up from that layer's base values.
 * The inverse has no formula of its own: it bisects on the forward function, so a change there
 * shifts both.
 */
#include "flowfield/mesh/standard_atmosphere.h"

#include "flowfield/mesh/standard_atmosphere_data.h"

#include <cmath>
#include <limits>

namespace thlm {
namespace {

constexpr double kEarthRadiusM = 6356766.0;
constexpr double kTopGeopotentialM = 84852.0;
constexpr double kGravityTimesMolarMass = 0.28404373326;  // g0 * M0
constexpr double kGasConstant = 8.31432;                  // R*, J/(mol K)
constexpr double kPressureAt86KmPa = 0.37338354958026004;

}  // namespace

double standardAtmospherePressurePa(double altitudeM)
{
    if (!std::isfinite(altitudeM))
        return std::numeric_limits<double>::quiet_NaN();
    if (altitudeM <= 0.0)
        return 101325.0;
    // Layer bases are in geopotential metres; 86000 m converts to about 84852.05 and is capped, so
    // pressure stays constant above.
    const double h = std::min(altitudeM * kEarthRadiusM / (altitudeM + kEarthRadiusM), kTopGeopotentialM);
    int layer = 0;
    while (layer + 1 < kStandardAtmosphereLayerCount && kStandardAtmosphereLayers[layer + 1].baseGeopotentialM <= h)
        ++layer;
    const StandardAtmosphereLayer& base = kStandardAtmosphereLayers[layer];
    const double dh = h - base.baseGeopotentialM;
    // The power law below divides by the lapse rate, so isothermal layers need the exponential
    // form.
    if (std::fabs(base.lapseRateKPerM) < 1e-12)
        return base.basePressurePa * std::exp(-kGravityTimesMolarMass * dh / (kGasConstant * base.baseTemperatureK));
    return base.basePressurePa
           * std::pow(base.baseTemperatureK / (base.baseTemperatureK + base.lapseRateKPerM * dh),
                      kGravityTimesMolarMass / (kGasConstant * base.lapseRateKPerM));
}

double standardAtmosphereAltitudeForPressureM(double pressurePa)
{
    if (!std::isfinite(pressurePa) || pressurePa <= 0.0 || pressurePa >= 101325.0)
        return std::numeric_limits<double>::quiet_NaN();
    if (pressurePa <= kPressureAt86KmPa)
        return 86000.0;
    double lo = 0.0;
    double hi = 86000.0;
    for (int halving = 0; halving < 100; ++halving) {
        const double mid = 0.5 * (lo + hi);
        // Pressure falls with altitude, so a target below the midpoint's pressure lies higher.
        if (pressurePa < standardAtmospherePressurePa(mid))
            lo = mid;
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}

}  // namespace thlm
