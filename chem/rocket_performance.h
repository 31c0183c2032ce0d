#pragma once

#include "chem/equilibrium_solver.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace thlm::chem {

// One propellant ingredient.
struct ReactantComponent {
    const Species* species = nullptr;
    double share = 0.0;        // relative mass share within its list
    double temperatureK = 0.0; // used only when the species has fits
};

struct RocketInput {
    std::vector<ReactantComponent> oxidizer;
    std::vector<ReactantComponent> fuel;
    double mixtureRatio = 1.0; // oxidizer mass over fuel mass
    double chamberPressurePa = 1000000.0;
    double areaRatio = 10.0;   // exit over throat
    bool frozen = false;       // chamber composition frozen through the nozzle
    double oxidizerEnthalpyOffsetJKg = 0.0; // added to every kilogram of oxidizer
    bool computeTransport = true;
    // With transport, also its reacting contributions: the equilibrium conductivity, heat capacity
    // and Prandtl number. Without them those three equal the frozen values, which is all that a
    // frozen-flow caller reads.
    bool reactingTransport = true;
    // Start the chamber from the fresh 3800 K estimate, as the first problem of a thread does.
    // Otherwise the chamber starts from the nearest earlier answer of the same reactants on this
    // thread (and falls back to the fresh estimate when that start fails).
    bool coldStart = false;
};

struct PropellantMixture {
    QStringList elements;              // order of first appearance, oxidizer first
    std::vector<double> elementAmounts; // kg-atoms per kg of propellant
    double enthalpyOverR = 0.0;        // K kmol/kg
    QString error;
};

// One nozzle station in SI units.
struct RocketStation {
    double pressurePa = 0.0;
    double temperatureK = 0.0;
    double molecularWeight = 0.0;
    double gamma = 0.0;
    double cpEquilibriumJKgK = 0.0;
    double cpFrozenJKgK = 0.0;
    double soundSpeedMS = 0.0;
    double mach = 0.0;
    double areaRatio = 0.0;
    double densityKgM3 = 0.0;
    double enthalpyJKg = 0.0;
    double entropyJKgK = 0.0;
    TransportProperties transport;
    std::vector<SpeciesFraction> composition;
};

struct RocketResult {
    bool ok = false;
    QString error;
    QStringList warnings;
    bool frozen = false;
    QStringList elements;
    RocketStation chamber;
    RocketStation throat;
    RocketStation exit;
    double cStarMS = 0.0;
    double exitVelocityMS = 0.0;
    double ispVacuumMS = 0.0;
    double thrustCoefficientVacuum = 0.0;
    double thrustCoefficientOptimum = 0.0; // ambient pressure equal to the exit pressure
    double pressureRatio = 0.0;            // chamber over exit

    // Specific impulse at an ambient pressure, both pressures in Pa; m/s.
    double ispAtAmbientMS(double ambientPa, double chamberPa) const;
};

PropellantMixture mixReactants(const RocketInput& input);

// Ideal rocket performance, infinite-area combustor, shifting or frozen nozzle flow.
RocketResult rocketPerformance(const RocketInput& input);
// The same on a given database (the built-in one above).
RocketResult rocketPerformance(const RocketInput& input, const NasaDatabase& database);

} // namespace thlm::chem
