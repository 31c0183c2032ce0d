/*
 * Derives density, speed of sound, velocity and bulk modulus from a station's stored gas values,
 * and judges whether the station is plausible. The derived values answer unusable input with 0,
 * while the check computes density and velocity itself so that it can name the first condition
 * that failed.
 */
#include "project/engine_station_state.h"

#include <cmath>

namespace thlm {

namespace {

bool positiveFinite(double value) { return std::isfinite(value) && value > 0.0; }

}  // namespace

double stationDensityKgM3(const EngineStationState& station)
{
    // The comparisons sit inside a negation so that NaN, which fails every comparison, also gives
    // 0.
    if (!(station.pressurePa > 0.0 && station.gasConstantJKgK > 0.0 && station.temperatureK > 0.0))
        return 0.0;
    return station.pressurePa / (station.gasConstantJKgK * station.temperatureK);
}

double stationSpeedOfSoundMS(const EngineStationState& station)
{
    if (!(station.gamma > 0.0 && station.gasConstantJKgK > 0.0 && station.temperatureK > 0.0))
        return 0.0;
    return std::sqrt(station.gamma * station.gasConstantJKgK * station.temperatureK);
}

double stationVelocityMS(const EngineStationState& station)
{
    if (!(station.mach > 0.0))
        return 0.0;
    return station.mach * stationSpeedOfSoundMS(station);
}

double stationBulkModulusPa(const EngineStationState& station)
{
    if (!(station.gamma > 0.0 && station.pressurePa > 0.0))
        return 0.0;
    return station.gamma * station.pressurePa;
}

StationStateCheck validateStationState(const EngineStationState& station, bool isThroat)
{
    const auto fail = [](const char* text) { return StationStateCheck{false, QString::fromUtf8(text)}; };

    // The stored inputs are tested before anything is computed from them, so the quotient and the
    // root below have positive operands and the message names the input at fault.
    if (!positiveFinite(station.pressurePa))
        return fail("pressure must be > 0");
    if (!positiveFinite(station.temperatureK))
        return fail("temperature must be > 0");
    if (!(std::isfinite(station.gamma) && station.gamma > 1.0))
        return fail("gamma must be > 1");
    if (!positiveFinite(station.molecularWeightKgKmol))
        return fail("molecular weight must be > 0");
    if (!positiveFinite(station.gasConstantJKgK))
        return fail("R_specific must be > 0");

    // Each input is positive and finite, yet the quotient can still underflow or overflow.
    const double density = station.pressurePa / (station.gasConstantJKgK * station.temperatureK);
    // With R and T both 1e200 their product is infinite and the density 0; with both 1e-200 the
    // product is 0 and the density infinite.
    if (density == 0.0 || std::isinf(density))
        return fail("density must be > 0");

    const double mach = station.mach;
    if (!(std::isfinite(mach) && mach >= 0.0 && mach <= 50.0))
        return fail("Mach out of plausible range [0, 50]");

    // Mach 50 passes the test above, but with gamma 1.2, R 350 and T 3000 the speed of sound is
    // about 1122 m/s, so the velocity of about 56100 m/s fails here.
    const double velocity =
        mach * std::sqrt(station.gamma * station.gasConstantJKgK * station.temperatureK);
    if (!(std::isfinite(velocity) && velocity >= 0.0 && velocity <= 25000.0))
        return fail("velocity out of plausible range [0, 25000] m/s");

    if (isThroat && !(std::abs(mach - 1.0) <= 0.001))
        return fail("throat Mach must equal 1.0");

    return StationStateCheck{true, QString()};
}

}  // namespace thlm
