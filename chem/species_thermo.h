#pragma once

#include <QString>

#include <array>
#include <vector>

namespace thlm::chem {

// One temperature interval of a NASA 9-coefficient fit.
struct ThermoFit {
    double tLowK = 0.0;
    double tHighK = 0.0;
    std::array<double, 7> a{}; // coefficients of T^-2 .. T^4 in Cp/R
    double b1 = 0.0;           // enthalpy integration constant
    double b2 = 0.0;           // entropy integration constant

    double cpR(double temperatureK) const;
    double hR(double temperatureK) const; // H/R in K
    double hR(double temperatureK, double lnT) const;
    double sR(double temperatureK) const;
    // The same with ln T given, for loops over many species at one temperature.
    double sR(double temperatureK, double lnT) const;
};

struct ElementCount {
    QString symbol; // upper case; "E" is the electron
    double count = 0.0;
};

// One species record of the thermodynamic data file.
struct Species {
    QString name;
    std::vector<ElementCount> formula;
    int phase = 0; // 0 gas, above 0 condensed
    double molecularWeight = 0.0; // kg/kmol
    double enthalpyJMol = 0.0;    // heat of formation, or the assigned enthalpy without fits
    double enthalpyTemperatureK = 0.0; // temperature of the assigned enthalpy; 0 with fits
    std::vector<ThermoFit> fits;

    const ThermoFit& fitFor(double temperatureK) const;
    double atomsOf(const QString& symbol) const;
    QString baseName() const;
};

// ln(property) = a ln T + b/T + c/T^2 + d; viscosity in micropoise, conductivity in uW/(cm K).
struct TransportFit {
    double tLowK = 0.0;
    double tHighK = 0.0;
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;

    double value(double temperatureK) const;
    // The same with ln T given.
    double value(double temperatureK, double lnT) const;
};

struct TransportRecord {
    QString species;
    QString partner; // empty for a single species
    std::vector<TransportFit> viscosity;
    std::vector<TransportFit> conductivity;

    double lnViscosity(double temperatureK) const;
    double lnConductivity(double temperatureK) const;
    // The same with ln T given, for loops over many records at one temperature.
    double lnViscosity(double temperatureK, double lnT) const;
    double lnConductivity(double temperatureK, double lnT) const;
};

} // namespace thlm::chem
