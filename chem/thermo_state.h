#pragma once

// The thermochemistry of one liquid-engine operating point as the thermo backend hands it to the
// liquid solvers, which copy it whole into their solve result.

#include <QString>
#include <QtGlobal>

#include <vector>

namespace thlm {

// Defined with the project's other enumerations; chemistry only copies the value through, so the
// opaque declaration is enough here and keeps this layer free of the project record.
enum class NozzleFlowMode : qint32;

// Which source produced a state.
enum class ThermoBackendMode : qint32 {
    TabulatedCea = 0,
    FallbackCorrelation = 1,
    ChemicalEquilibrium = 2,
};

// One species of a station's composition.
struct ThermoSpecies {
    QString name;
    double moleFraction = 0.0;
    double massFraction = 0.0;
    QString phase;  // "gas" or "condensed"
};

// One gas state along the nozzle.
struct ThermoStation {
    double pressurePa = 0.0;
    double pressureRatio = 0.0;  // over the chamber pressure: 1 at the chamber
    double temperatureK = 0.0;
    double gamma = 0.0;
    double gasConstantJKgK = 0.0;
    double molecularWeightKgKmol = 0.0;
    double mach = 0.0;
    double cpJKgK = 0.0;
    double viscosityPaS = 0.0;
    double conductivityWMK = 0.0;
    double prandtl = 0.0;
    bool hasTransport = false;  // viscosity, conductivity and Prandtl number are set
    std::vector<ThermoSpecies> species;  // empty except on the equilibrium path
};

struct ThermoState {
    ThermoBackendMode mode = ThermoBackendMode::FallbackCorrelation;
    NozzleFlowMode nozzleFlowMode{};
    bool embeddedTable = false;
    double cStarIdealMS = 0.0;
    double cStarMS = 0.0;  // after the combustion efficiency
    double chamberTemperatureK = 0.0;
    double gamma = 0.0;
    double gasConstantJKgK = 0.0;
    double molecularWeightKgKmol = 0.0;
    double exitMach = 0.0;
    double exitPressurePa = 0.0;
    double exitPressureRatio = 0.0;
    double cfAmbientIdeal = 0.0;
    double cfVacIdeal = 0.0;
    double cfAmbient = 0.0;  // ideal values times the nozzle efficiency
    double cfVac = 0.0;
    double cfSeaLevelIdeal = 0.0;
    double cfSeaLevel = 0.0;
    double ispAmbientS = 0.0;
    double ispVacS = 0.0;
    double ispSeaLevelS = 0.0;
    double exitVelocityMS = 0.0;
    double effectiveExhaustVelocityMS = 0.0;
    double expansionExitPressurePa = 0.0;  // the exit pressure the expansion class was judged on
    QString expansionClass;
    ThermoStation chamber;
    ThermoStation throat;
    ThermoStation exit;
    bool compositionAvailable = false;
    QString compositionBasis;
    QString compositionFlow;
    QString compositionNote;
    QString source;
    std::vector<QString> warnings;
};

}  // namespace thlm
