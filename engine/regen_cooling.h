#pragma once

// One-pass regenerative cooling estimate of a solved liquid thrust chamber in three axial zones
// (chamber, throat, diverging nozzle): a Bartz-form gas-side coefficient, a Gnielinski coolant-side
// coefficient with laminar value, transition blend and wall-viscosity correction, 1-D conduction
// through the hot wall, Darcy-Weisbach channel pressure drop, and optional film cooling of the
// chamber. The coolant, one of the propellants, enters at the chamber end and heats zone by zone.

#include "project/custom_propellant.h"
#include "project/liquid_result_blocks.h"

#include <QString>

#include <vector>

namespace thlm {

struct ProjectData;
struct PerformanceResult;
struct GeometryResult;
struct SolveSummary;

struct CoolantProperties {
    double densityKgM3 = 0.0;
    double viscosityPaS = 0.0;
    double cpJKgK = 0.0;
    double conductivityWMK = 0.0;
    QString note;  // provenance, or "UNKNOWN_COOLANT" / "INCOMPLETE_CUSTOM:<name>"
};

// The coolant in one channel set at a bulk temperature.
struct CoolantChannelState : CoolantProperties {
    double hydraulicDiameterM = 0.0;
    double flowAreaM2 = 0.0;
    double velocityMS = 0.0;
    double reynolds = 0.0;
    double prandtl = 0.0;
    double htcWM2K = 0.0;
    double frictionFactor = 0.0;  // Darcy
};

// Built-in coolant properties by exact trimmed name; a custom propellant of that name gives its
// density (or the fallback) and viscosity without cp or conductivity; any other name is unknown.
CoolantProperties coolantProperties(const QString& name,
                                    const std::vector<CustomPropellant>* customPropellants,
                                    double fallbackDensityKgM3);

// The same adjusted to a temperature clamped into the coolant's liquid range: linear density,
// Andrade viscosity, linear cp and conductivity.
CoolantProperties coolantPropertiesAt(const QString& name,
                                      const std::vector<CustomPropellant>* customPropellants,
                                      double fallbackDensityKgM3, double temperatureK);

// Coolant-side Nusselt number: 3.66 laminar up to Re 2300, Gnielinski from Re 3000, and a linear
// blend between.
double coolantNusselt(double reynolds, double prandtl);

// Channel flow of the coolant split over channelCount rectangular channels (below 2: one).
CoolantChannelState coolantChannelState(const QString& name,
                                        const std::vector<CustomPropellant>* customPropellants,
                                        int channelCount, double fallbackDensityKgM3,
                                        double bulkTemperatureK, double massFlowKgS,
                                        double channelWidthM, double channelDepthM);

// Pure; never throws. A refusal leaves valid false with its sentence in warning.
ThermalResult computeThermalResult(const ProjectData& project, const PerformanceResult& performance,
                                   const GeometryResult& geometry, const FeedSystemResult& feed,
                                   const SolveSummary& summary,
                                   const std::vector<CustomPropellant>* customPropellants);

namespace detail {

struct CoolantRow {
    const char* name;
    double densityKgM3;
    double viscosityPaS;
    double cpJKgK;
    double conductivityWMK;
    const char* note;
};
const std::vector<CoolantRow>& coolantRows();

// Temperature adjustment of one group of names; the row with no names is the default.
struct CoolantTemperatureRow {
    std::vector<const char*> names;
    double andradeBK;
    double expansionPerK;
    double cpSlopeJKgK2;
    double conductivitySlopePerK;
    double minimumK;
    double maximumK;
    double referenceK;
};
const std::vector<CoolantTemperatureRow>& coolantTemperatureRows();
const CoolantTemperatureRow& defaultCoolantTemperatureRow();

struct NamedValue {
    const char* name;
    double value;
};
const std::vector<NamedValue>& coolantSaturationRows();  // K; names not listed: 550 K
const std::vector<NamedValue>& wallConductivityRows();   // W/(m·K); materials not listed: 14

}  // namespace detail

}  // namespace thlm
