#pragma once

// The 1976 standard atmosphere up to its seven-layer top (84852 m geopotential), the viscosity and
// conductivity of air, and gravity with altitude. Pure functions; the flight calls them at every
// state, so none allocates.

namespace thlm {

struct AtmosphereState {
    double temperatureK = 0.0;
    double pressurePa = 0.0;
    double densityKgM3 = 0.0;
    double speedOfSoundMS = 0.0;
    double viscosityPaS = 0.0;
    bool aboveModelTop = false;  // the fixed top values were returned, with no pressure or density
};

// `altitudeM` is geometric, above sea level; below sea level the first layer continues.
AtmosphereState standardAtmosphere(double altitudeM);

// Sutherland's law.
double airViscosityPaS(double temperatureK);
double airConductivityWmK(double temperatureK);
double gravityAt(double altitudeM);

}  // namespace thlm
