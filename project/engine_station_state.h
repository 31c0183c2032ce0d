#pragma once

// The gas state at one station of a solved engine or motor (chamber, throat or exit), and the
// plausibility check that every reader applies before it trusts one.

#include <QString>

#include <vector>

namespace thlm {

struct StationSpecies {
    QString species;
    double moleFraction = 0.0;
    double massFraction = 0.0;
    QString phase;
};

struct EngineStationState {
    QString name;  // "chamber", "throat" or "exit"
    double pressurePa = 0.0;
    double pressureRatioToChamber = 0.0;
    double temperatureK = 0.0;
    double gamma = 0.0;
    double molecularWeightKgKmol = 0.0;
    double gasConstantJKgK = 0.0;
    double mach = 0.0;
    double specificHeatJKgK = 0.0;
    double viscosityPaS = 0.0;
    double thermalConductivityWMK = 0.0;
    double prandtl = 0.0;
    bool hasTransportProperties = false;  // the four transport values above were computed
    std::vector<StationSpecies> species;   // empty when the composition is not available
};

// Values derived from a station rather than stored with it; each is 0 when one of its inputs is not
// positive.
double stationDensityKgM3(const EngineStationState& station);       // p / (R·T)
double stationSpeedOfSoundMS(const EngineStationState& station);    // √(γ·R·T)
double stationVelocityMS(const EngineStationState& station);        // M·a
double stationBulkModulusPa(const EngineStationState& station);     // γ·p

// The verdict on one station: the first condition it failed, as a short phrase.
struct StationStateCheck {
    bool ok = false;
    QString failure;  // empty when ok
};

// Whether a station is physically plausible. The throat must also sit at Mach 1 within 0.001.
StationStateCheck validateStationState(const EngineStationState& station, bool isThroat);

}  // namespace thlm
