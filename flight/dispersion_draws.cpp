/*
 * Turns the spreads into one perturbation record per flight. The flight's index picks six
 * consecutive outputs of a seekable generator, each pair of outputs becomes two standard normal
 * numbers, and the spreads scale these into added changes or multipliers. No state is kept between
 * calls, so equal arguments give equal flights.
 */
#include "flight/dispersion_draws.h"

#include <cmath>
#include <numbers>

namespace thlm {

namespace {

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;

// A spread that is not a number is no spread; the refusals treat it the same way.
double spreadOrZero(double spread) { return std::isnan(spread) ? 0.0 : spread; }

}  // namespace

std::uint64_t splitMix64Output(std::uint64_t k)
{
    // One multiplication takes the state k steps on, so an output is reached without computing
    // those before it; the unsigned arithmetic wraps modulo 2^64, as the generator needs.
    std::uint64_t z = 1u + k * kGolden;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The added half keeps the result above 0, where the logarithm in boxMullerPair would be infinite:
// bits of 0 give 2^-54, hence a radius of about 8.65.
double unitFromBits(std::uint64_t bits) { return (double(bits >> 11) + 0.5) * 0x1.0p-53; }

NormalPair boxMullerPair(std::uint64_t outputA, std::uint64_t outputB)
{
    const double r = std::sqrt(-2.0 * std::log(unitFromBits(outputA)));
    const double theta = 2.0 * std::numbers::pi * unitFromBits(outputB);
    return {r * std::cos(theta), r * std::sin(theta)};
}

std::vector<DispersionFlight> drawDispersionFlights(const DispersionSpreads& spreads, double liftoffMassKg,
                                                    int count)
{
    // NaN must be gone before the loop, because NaN != 0.0 is true and would pass its tests.
    const double windSpeed = spreadOrZero(spreads.windSpeedMS);
    const double windDirection = spreadOrZero(spreads.windDirectionDeg);
    const double thrust = 0.01 * spreadOrZero(spreads.thrustPercent);
    const double drag = 0.01 * spreadOrZero(spreads.dragPercent);
    const double mass = 0.01 * spreadOrZero(spreads.massPercent);
    const double railAngle = spreadOrZero(spreads.railAngleDeg);

    std::vector<DispersionFlight> flights(size_t(std::max(count, 0)));
    for (size_t i = 0; i < flights.size(); ++i) {
        const std::uint64_t k = 6u * std::uint64_t(i);
        // All six numbers are drawn whatever the spreads, so setting one spread to 0 leaves the
        // other draws unchanged. Flight 2 takes outputs 13 to 18.
        const NormalPair wind = boxMullerPair(splitMix64Output(k + 1), splitMix64Output(k + 2));
        const NormalPair motor = boxMullerPair(splitMix64Output(k + 3), splitMix64Output(k + 4));
        const NormalPair launch = boxMullerPair(splitMix64Output(k + 5), splitMix64Output(k + 6));
        DispersionFlight& f = flights[i];
        // Only a spread forms a change: a zero spread leaves the neutral +0 and 1 (never −0).
        if (windSpeed != 0.0)
            f.windSpeedChangeMS = wind.cosine * windSpeed;
        if (windDirection != 0.0)
            f.windDirectionChangeDeg = wind.sine * windDirection;
        // A 2 % spread and a draw of −1.5 give 1 + 0.02 × −1.5 = 0.97.
        if (thrust != 0.0)
            f.thrustMultiplier = 1.0 + thrust * motor.cosine;
        if (drag != 0.0)
            f.dragMultiplier = 1.0 + drag * motor.sine;
        if (mass != 0.0)
            f.massChangeKg = liftoffMassKg * (launch.cosine * mass);
        if (railAngle != 0.0)
            f.railAngleChangeDeg = launch.sine * railAngle;
    }
    return flights;
}

}  // namespace thlm
