#pragma once

// Screening reference properties of liquid and gaseous propellants: densities and viscosities with
// the citation the results show beside them, the ideal-gas constants of pressurants and gaseous
// propellants, and the orifice mass-flow relation that every liquid solve and the injector design
// share. The liquids are fixed values at a stated condition; only the three gaseous propellants
// depend on the pressure and temperature asked for.

#include "project/custom_propellant.h"

#include <QString>

#include <vector>

namespace thlm {

struct PropellantReferenceProperties {
    double densityKgM3 = 0.0;
    double viscosityPaS = 0.0;  // dynamic viscosity
    QString densitySource;
    QString viscositySource;
    bool found = false;  // resolved as a built-in liquid, a gas or a custom propellant
};

// Ideal-gas constants of a pressurant or gaseous propellant.
struct GasProperties {
    double gamma = 1.4;
    double molarMassKgMol = 0.028014;
    double gasConstantJKgK = 296.8;
};

struct OrificeFlow {
    double massFlowKgS = 0.0;
    double effectiveAreaM2 = 0.0;  // Cd·A of a gas orifice that passes flow; 0 for a liquid
};

// The reference properties of a propellant name. Gas names ("GOX", "GO2", "GCH4", "GH2", "H2",
// exact after trimming) are ideal gases at the pressure and at the temperature, which outside
// [80, 3000] K (or when not a number) is taken as 293.15 K. Liquids are found by exact name, then
// ignoring letter case, then among the custom propellants (may be null) by exact name. An
// unresolved name returns found false with placeholder numbers that must not be used as physics.
PropellantReferenceProperties referencePropellantProperties(
    const QString& name, const std::vector<CustomPropellant>* customPropellants, double pressurePa,
    double temperatureK);

// The density citation of a look-up at the pressure and 293.15 K.
QString propellantReference(const QString& name, double pressurePa,
                            const std::vector<CustomPropellant>* customPropellants);

// The density of a look-up, or 0 when the name does not resolve.
double propellantDensityKgM3(const QString& name, double pressurePa,
                             const std::vector<CustomPropellant>* customPropellants,
                             double temperatureK);

// True for the gaseous propellants: "GOX", "GO2", "GCH4", "GH2" or "H2", trimmed, any letter case.
bool isGasPropellant(const QString& name);

// Helium, nitrogen, oxygen, hydrogen or methane by trimmed name in any letter case; any other
// name gets nitrogen's constants.
GasProperties idealGasProperties(const QString& name);

// Flow through an orifice of discharge coefficient cd and area areaM2 from upstreamPa to
// downstreamPa. Gases (isGasPropellant) flow isentropically, choked below the critical pressure
// ratio; liquids by Cd·A·√(2ρΔp), with a reverse pressure difference passing nothing. Inputs that
// are not finite pass nothing.
OrificeFlow orificeMassFlow(const QString& name, const PropellantReferenceProperties& reference,
                            double cd, double areaM2, double upstreamPa, double downstreamPa,
                            double temperatureK);

namespace detail {

// One row of the built-in liquid table.
struct PropellantReferenceRow {
    const char* name;
    double densityKgM3;
    double viscosityPaS;
    const char* densitySource;
    const char* viscositySource;
};

// The built-in liquids, in the order the case-insensitive look-up tries them.
const std::vector<PropellantReferenceRow>& propellantReferenceRows();

// A gaseous propellant computed as an ideal gas; the density citation holds %1 for the temperature.
struct GasPropellantRow {
    const char* name;
    double molarMassKgMol;
    double viscosityPaS;
    const char* densitySource;
    const char* viscositySource;
};
const std::vector<GasPropellantRow>& gasPropellantRows();

// Ideal-gas constants by upper-case name.
struct GasConstantsRow {
    const char* upperName;
    GasProperties properties;
};
const std::vector<GasConstantsRow>& gasConstantsRows();

}  // namespace detail

}  // namespace thlm
