#pragma once

#include "project/solid_propellant.h"

namespace thlm {

// The rate unit (m/s) and pressure unit (Pa) of a coefficient basis; NaN and false for none.
bool burnRateBasisUnits(BurnRateCoefficientBasis basis, double& rateUnit, double& pressureUnit);
// r = a·pⁿ in m/s; the range's bounds are not applied.
double burnRateMS(const BurnRateRange& range, double pressurePa);
// The pressure at which ρ·r(p)·A_b equals p·A_t/c*, with kn = A_b/A_t; NaN when there is none.
double steadyChamberPressurePa(const BurnRateRange& range, double kn, double densityKgM3, double cStarMS);
double idealCharacteristicVelocityMS(double gamma, double flameTemperatureK, double molecularWeightKgKmole);
// 1.000001 ≤ γ ≤ 5/3.
bool solidGammaUsable(double gamma);

inline constexpr double kStandardGravity = 9.80665;
inline constexpr double kMolarGasConstant = 8314.46261815324;

} // namespace thlm
