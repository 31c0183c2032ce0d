/*
 * Screens a propellant's density and viscosity; infinity would pass the sign comparisons alone,
 * hence the finiteness tests.
 */
#include "project/custom_propellant.h"

#include <cmath>

namespace thlm {

bool customPropellantValuesUsable(const CustomPropellant& propellant)
{
    return std::isfinite(propellant.densityKgM3) && propellant.densityKgM3 > 0.0 &&
           std::isfinite(propellant.viscosityPaS) && propellant.viscosityPaS >= 0.0;
}

}  // namespace thlm
