#pragma once

// The liquid-engine blocks of a solve result: feed system, injector, regenerative cooling,
// pressurization, the nozzle separation and expansion screens, and the combustion stability screen.
// A new block is all zero, false and empty; only the liquid solvers (and, for the stability screen,
// the liquid Review page) fill them.

#include <QString>

#include <vector>

namespace thlm {

// One station of a feed path, in flow order.
struct FeedStation {
    QString name;
    double pressurePa = 0.0;
    double temperatureK = 0.0;
    double densityKgM3 = 0.0;
    double velocityMS = 0.0;
    double reynoldsNumber = 0.0;  // on the reference line diameter
    double mach = 0.0;
    double pressureDropPa = 0.0;  // across the element ahead of the station; the rise for a pump
    bool choked = false;
    bool gasPhase = false;
    bool twoPhaseRisk = false;
    QString phaseText;  // "single-phase liquid", "single-phase gas" or "dense liquid / two-phase risk"
    QString stationNote;  // how the station was obtained
};

// One line from a supply to its delivery: oxidizer, fuel or pressurant.
struct FeedPath {
    QString name;
    QString model;
    QString basis;
    std::vector<FeedStation> stations;
    double totalDropPa = 0.0;
    bool gasPath = false;
    bool anyChoked = false;
    bool twoPhaseRisk = false;
    QString warning;
};

// The injector boundary that the coupled solve converged on.
struct FeedBoundary {
    bool present = false;
    QString mode;  // the feed boundary mode key
    double oxidizerInletPressurePa = 0.0;
    double fuelInletPressurePa = 0.0;
    double oxidizerInjectorDpPa = 0.0;
    double fuelInjectorDpPa = 0.0;
    bool lineValveLossEstimateUsed = false;
    QString note;
};

struct FeedSystemResult {
    double injectorInletPressurePa = 0.0;
    double lineLossPa = 0.0;
    double valveLossPa = 0.0;
    double requiredTankPressurePa = 0.0;
    double tankPressureMarginPa = 0.0;
    double oxidizerDensityKgM3 = 0.0;
    double fuelDensityKgM3 = 0.0;
    FeedPath oxidizerPath;
    FeedPath fuelPath;
    FeedPath pressurantPath;
    QString closureNote;
    QString feedWarning;
    FeedBoundary feedBoundary;
};

// One injector stream.
struct InjectorSide {
    double densityKgM3 = 0.0;
    double volumetricFlowM3S = 0.0;
    int orificeCount = 0;
    double totalOrificeAreaM2 = 0.0;
    double orificeDiameterM = 0.0;
    double injectionVelocityMS = 0.0;
    double reynoldsNumber = 0.0;
    double pressureDropPa = 0.0;
    double massFlowPerElementKgS = 0.0;
    double pressureDropFraction = 0.0;  // over the chamber pressure
    double cdUsed = 0.0;
};

struct InjectorResult {
    InjectorSide oxidizer;
    InjectorSide fuel;
    double nominalCd = 0.0;
    double momentumRatio = 0.0;
    double sprayDeflectionDeg = 0.0;
    double estimatedSprayIncludedAngleDeg = 0.0;
    double elementCount = 0.0;  // a whole number
    QString pattern;
    double oxidizerCd = 0.0;
    double fuelCd = 0.0;
    double faceDiameterM = 0.0;
    double elementPitchM = 0.0;
    double oxLigamentM = 0.0;
    double fuelLigamentM = 0.0;
    double facePackingFraction = 0.0;
};

// One cooled zone of the chamber and nozzle wall.
struct ThermalZone {
    QString name;  // "Chamber", "Throat" or "Nozzle"
    double lengthM = 0.0;
    double heatedAreaM2 = 0.0;
    double gasSideHtcWM2K = 0.0;
    double coolantSideHtcWM2K = 0.0;
    double heatFluxWM2 = 0.0;
    double heatLoadW = 0.0;
    double hotWallTempK = 0.0;
    double coolantWallTempK = 0.0;
    double coolantInTempK = 0.0;
    double coolantOutTempK = 0.0;
    double pressureDropPa = 0.0;
};

// The regenerative cooling result.
struct ThermalResult {
    bool valid = false;
    bool regenEnabled = false;
    QString coolantSource;
    QString wallMaterial;
    QString modelNotes;
    QString warning;
    ThermalZone chamberZone;
    ThermalZone throatZone;
    ThermalZone nozzleZone;
    double wallConductivityWMK = 0.0;
    double coolantCpJKgK = 0.0;
    double coolantConductivityWMK = 0.0;
    double coolantPrandtl = 0.0;
    double coolantMassFlowKgS = 0.0;
    double coolantVelocityMS = 0.0;
    double coolantReynolds = 0.0;
    double hydraulicDiameterM = 0.0;
    double gasSideHtcWM2K = 0.0;
    double coolantSideHtcWM2K = 0.0;
    double throatHeatFluxWM2 = 0.0;
    double averageHeatFluxWM2 = 0.0;
    double totalHeatLoadW = 0.0;
    double hotGasWallTempK = 0.0;
    double coolantSideWallTempK = 0.0;
    double coolantOutletTempK = 0.0;
    double coolantPressureDropPa = 0.0;
    double heatedAreaM2 = 0.0;
    double coolantSaturationTempK = 0.0;
    double boilingMarginK = 0.0;
    bool boilingRisk = false;
    bool filmCoolingEnabled = false;
    double filmCoolingFuelFraction = 0.0;
    double filmEffectiveness = 0.0;
    double filmAdiabaticWallDropK = 0.0;
};

// Blowdown, regulated or pump-fed pressurization; members a feed system does not use stay 0.
struct PressurizationResult {
    bool computed = false;
    QString warningText;
    QString modelNote;
    double oxidizerMassKg = 0.0;
    double fuelMassKg = 0.0;
    double propellantMassKg = 0.0;
    double oxidizerTankVolumeM3 = 0.0;
    double fuelTankVolumeM3 = 0.0;
    double startTankPressurePa = 0.0;
    double endTankPressurePa = 0.0;
    double blowdownRatio = 0.0;
    double oxidizerUllageVolumeM3 = 0.0;
    double fuelUllageVolumeM3 = 0.0;
    double blowdownPressurantMassKg = 0.0;
    double bottleVolumeM3 = 0.0;
    double pressurantDeliveredMassKg = 0.0;
    double bottlePressurantMassKg = 0.0;
    double pumpPowerW = 0.0;
    double startThrustN = 0.0;
    double endThrustN = 0.0;
    double averageChamberPressurePa = 0.0;
};

// The nozzle flow-separation screen.
struct SeparationResult {
    bool valid = false;
    bool separated = false;
    double exitPressurePa = 0.0;
    double ambientPressurePa = 0.0;
    double summerfieldPSepPa = 0.0;
    double starkPSepPa = 0.0;
    double separationAreaRatio = 0.0;
    double separationXOverL = 0.0;  // separation position over the nozzle length
    double separationDiameterM = 0.0;
    double effectiveExpansionRatio = 0.0;
    bool sideLoadRisk = false;
    QString criterion;
    QString assessment;
};

// The expansion state against ambient and the matched expansion ratio.
struct ExpansionDiagnostics {
    bool valid = false;
    double chamberPressurePa = 0.0;
    double ambientPressurePa = 0.0;
    double exitPressurePa = 0.0;
    double peOverPa = 0.0;
    double expansionRatio = 0.0;
    double exitMach = 0.0;
    double matchedExpansionRatio = 0.0;
    double matchedExitMach = 0.0;
    bool matchedExpansionAvailable = false;
    QString classification;  // such as "near_ideal", "severely_overexpanded", "vacuum_unbounded"
    QString assessment;
    QString warning;
    QString basis;
};

// One chamber acoustic mode: "1L", "1T", "2T" or "1R".
struct AcousticMode {
    QString name;
    double frequencyHz = 0.0;
    bool coupled = false;  // within 30 % of an injection frequency
};

// The combustion stability screen of a liquid result: the chamber's sound speed and acoustic
// modes against the injection frequencies. A cleared record (not valid, every number 0, no modes,
// empty texts) means the screen did not run; the liquid Review page fills it.
struct StabilityAssessment {
    bool valid = false;  // the screen ran to a verdict
    double soundSpeedMs = 0.0;
    double chamberDiameterM = 0.0;
    double chamberLengthM = 0.0;
    std::vector<AcousticMode> modes;  // 1L, 1T, 2T, 1R
    double oxidizerInjectionFrequencyHz = 0.0;  // 0 when not computed
    double fuelInjectionFrequencyHz = 0.0;
    QString status;   // "Concern", "Marginal", "No acoustic coupling flagged" or "Not assessed"
    QString message;  // the explanation shown under the verdict
};

}  // namespace thlm
