#pragma once

#include <QString>

namespace thlm::chem {

// Viscosity, conductivity, heat capacity and Prandtl number of an equilibrium gas mixture.
// A cleared record has valid false, every number 0 and an empty note.
struct TransportProperties {
    bool valid = false;
    double viscosityPaS = 0.0;
    double conductivityFrozenWMK = 0.0;
    double conductivityEquilibriumWMK = 0.0; // frozen plus the reaction contribution
    double cpFrozenJKgK = 0.0;
    double cpEquilibriumJKgK = 0.0;
    double prandtlFrozen = 0.0;
    double prandtlEquilibrium = 0.0;
    QString note; // species evaluated outside their viscosity data, joined with ", "
};

} // namespace thlm::chem
