#pragma once

// The laminar viscosity and conductivity of the frozen gas as functions of temperature: a power law
// anchored to the transport properties the thermochemistry computed at one station of the solved
// engine or motor. No station with them, no model: transport data is never invented.

#include <QString>

namespace thlm {

struct FlowSource;
struct EngineSolveResult;

struct ViscousTransportModel {
    bool valid = false;
    QString status;
    QString referenceStation;  // "throat", "chamber" or "exit"
    double refTemperatureK = 0.0;
    double refViscosityPaS = 0.0;
    double prandtl = 0.0;
    double cpJkgK = 0.0;
    double omega = 0.66;  // power-law exponent

    // mu_ref·(T/T_ref)^omega; 0 for an invalid model or a temperature that is not positive.
    double viscosity(double temperatureK) const;
    // cp·mu(T)/Pr; 0 whenever the viscosity is.
    double conductivity(double temperatureK) const;
};

// The first of throat, chamber and exit whose transport values are all positive and finite.
// `omega` is used when positive and finite, else 0.66.
ViscousTransportModel buildViscousTransportModel(const FlowSource& source, double omega);
ViscousTransportModel buildViscousTransportModel(const EngineSolveResult& result, double omega);

}  // namespace thlm
