/*
 * Converts between SI values and the units shown on the hybrid pages. Each function asks for the
 * process-wide unit system when called, so a number and its unit label must be produced under the
 * same setting, and typed text must be read back under the one it was shown in.
 */
#include "pages/hybrid/hybrid_units.h"

#include "project/units.h"

#include <cmath>

namespace thlm {

namespace {

constexpr double kZeroCelsiusK = 273.15;
constexpr double kCubicInchesPerLitre = 61.0237440947323;
constexpr double kPoundsPerKilogram = 2.2046226218487757;
constexpr double kKilogramsPerPound = 0.45359237;
constexpr int kMostOrifices = 1000000;

bool si() { return engineeringUnitSystemStorage() == EngineeringUnitSystem::Si; }

} // namespace

double hybridTemperatureDisplay(double kelvin)
{
    // 298.15 K is 25 °C, or 25 × 1.8 + 32 = 77 °F.
    const double celsius = kelvin - kZeroCelsiusK;
    return si() ? celsius : celsius * 1.8 + 32.0;
}

double hybridTemperatureFromDisplay(double shown)
{
    return (si() ? shown : (shown - 32.0) / 1.8) + kZeroCelsiusK;
}

QString hybridTemperatureUnit() { return si() ? QStringLiteral("\u00b0C") : QStringLiteral("\u00b0F"); }

double hybridVolumeDisplay(double cubicMetres)
{
    // Litres are the step between both systems: 0.002 m³ is 2 L, or about 122.05 in³.
    const double litres = cubicMetres * 1000.0;
    return si() ? litres : litres * kCubicInchesPerLitre;
}

double hybridVolumeFromDisplay(double shown) { return (si() ? shown : shown / kCubicInchesPerLitre) / 1000.0; }

QString hybridVolumeUnit() { return si() ? QStringLiteral("L") : QStringLiteral("in\u00b3"); }

double hybridMassFlowFromDisplay(double shown) { return si() ? shown : shown * kKilogramsPerPound; }

double hybridMassFromDisplay(double shown) { return si() ? shown : shown / kPoundsPerKilogram; }

double hybridMassDisplay(double kg) { return si() ? kg : kg * kPoundsPerKilogram; }

QString hybridMassUnit() { return si() ? QStringLiteral("kg") : QStringLiteral("lb"); }

int hybridOrificeCount(double typed)
{
    // The range is tested before the cast, since converting a double that does not fit an int is
    // undefined. 12 gives 12; 12.5, -1 and NaN give 0.
    if (!std::isfinite(typed) || typed < 0.0 || typed > kMostOrifices || std::floor(typed) != typed)
        return 0;
    return int(typed);
}

} // namespace thlm
