#pragma once

// Static pressure of the 1976 US Standard Atmosphere up to 84852 m geopotential (86 km geometric),
// and its inverse, for the ambient conditions of the nozzle ambient study.

namespace thlm {

// Pa at a geometric altitude in m; 101325 at or below 0, NaN for a non-finite altitude.
double standardAtmospherePressurePa(double altitudeM);

// The geometric altitude in m of a pressure, by 100 bisection halvings on [0, 86000] m. NaN for a
// pressure that is not positive finite or is 101325 Pa or more; 86000 at or below the 86 km
// pressure.
double standardAtmosphereAltitudeForPressureM(double pressurePa);

}  // namespace thlm
