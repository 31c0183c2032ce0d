#pragma once

// What a hybrid motor solve reports beyond the common performance block and the burn history.

#include "project/hybrid_inputs.h"
#include "project/regression_law.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace thlm {

struct HybridFuelUsed {
    double densityKgM3 = 0.0;
    QString densitySource;
};

// The reported operating point and the burn instant the station states were last set to.
struct HybridOperatingPoint {
    double cStarEfficiency = 0.0;
    double nozzleEfficiency = 0.0;
    double ambientPressurePa = 0.0;
    double instantTimeS = 0.0;  // the sample of peak chamber pressure
    int flowInstantIndex = -1;
    double flowInstantTimeS = 0.0;
};

// The hybrid columns of the burn curve, one entry per burn-history sample.
struct HybridCurve {
    std::vector<double> portDiameterM;
    std::vector<double> oxidizerFluxKgM2S;
    std::vector<double> regressionRateMS;
    std::vector<double> mixtureRatio;
    std::vector<double> oxidizerMassFlowKgS;
    std::vector<double> fuelMassFlowKgS;
    std::vector<double> cstarMs;  // delivered (c* efficiency times the table's)
    std::vector<double> chamberTemperatureK;
    std::vector<double> gamma;
    std::vector<double> viscosityPaS;
    std::vector<double> prandtl;
    std::vector<double> specificHeatJKgK;
    std::vector<double> molecularWeightKgKmol;
    std::vector<double> ispVacS;
    std::vector<int> lawInTestedRange;
};

struct HybridFuelBurn {
    double fuelMassKg = 0.0;
    double fuelBurntKg = 0.0;
    double fuelRemainingKg = 0.0;
    double oxidizerUsedKg = 0.0;
    double mixtureRatioInitial = 0.0;
    double mixtureRatioFinal = 0.0;
    double mixtureRatioAverage = 0.0;
    double portDiameterFinalM = 0.0;
    double webRemainingM = 0.0;
    double regressionRateAverageMS = 0.0;
    double oxidizerFluxInitialKgM2S = 0.0;
    double oxidizerFluxFinalKgM2S = 0.0;
    double totalFluxMaxKgM2S = 0.0;
    double portToThroatAreaRatioInitial = 0.0;
    double portExitMachInitial = 0.0;
    double timeOutsideLawRangeS = 0.0;
    double fuelMassResidual = 0.0;  // (integrated − geometric fuel burnt) / fuel mass
    bool burnedThrough = false;
};

struct HybridTransients {
    bool ignitionComputed = false;
    bool tailoffComputed = false;
    QString note;  // why a transient was not computed
    double initialChamberPressurePa = 0.0;  // quasi-steady pressure at ignition; not written
    double ignitionStartPressurePa = 0.0;
    double ignitionTimeS = 0.0;
    double ignitionRise90S = 0.0;
    double ignitionBelowTableS = 0.0;
    double tailoffTimeS = 0.0;
    double tailoffEndPressurePa = 0.0;
    double freeVolumeInitialM3 = 0.0;
    double freeVolumeFinalM3 = 0.0;
};

// Tank columns, one entry per sample (nitrous blowdown and pressurized liquid only).
struct HybridFeedCurve {
    std::vector<double> tankPressurePa;
    std::vector<double> tankTemperatureK;
    std::vector<double> tankLiquidMassKg;
};

// The oxidizer feed over the burn.
struct HybridFeedResult {
    HybridFeedMode mode = HybridFeedMode::PrescribedFlow;
    HybridFeedCurve curve;
    double oxidizerLoadedKg = 0.0;
    double oxidizerRemainingKg = 0.0;
    double tankPressureInitialPa = 0.0;
    double tankPressureFinalPa = 0.0;
    double liquidDepletionTimeS = -1.0;  // -1 when the tank did not run out of liquid
    double injectorPressureDropRatioMin = 0.0;
    double tankMassResidual = 0.0;
    double supplyDensityKgM3 = 0.0;
    double chokedFluxKgM2S = 0.0;
    double criticalPressurePa = 0.0;
    double chokedFlowKgS = 0.0;
    double unchokedTimeS = 0.0;
    double enthalpyOffsetJKg = 0.0;
};

// The oxidizer enthalpy offsets at which the thermochemistry was read.
struct HybridThermoOxidizerState {
    double enthalpyOffsetJKg = 0.0;  // at the peak-pressure sample
    double enthalpyOffsetMinJKg = 0.0;
    double enthalpyOffsetMaxJKg = 0.0;
    bool outsideTableLevels = false;
};

struct HybridMotorResult {
    bool computed = false;
    QString model = QStringLiteral("quasi_steady_hybrid_burn");
    QList<QString> errors;  // the input problems that stopped the solve
    std::optional<RegressionLaw> regressionLaw;  // as used, once the input checks passed
    HybridFuelUsed fuel;
    QString thermoSource;  // provenance of the oxidizer and fuel thermochemistry table
    HybridOperatingPoint operatingPoint;
    HybridCurve curve;
    HybridFuelBurn fuelBurn;
    std::vector<int> phase;  // per sample: 0 quasi-steady, 1 ignition, 2 tail-off
    HybridTransients transients;
    HybridFeedResult feed;
    HybridThermoOxidizerState thermoOxidizerState;
    double vapourPressurePa = 0.0;   // pressurized liquid: at the tank temperature
    double liquidDensityKgM3 = 0.0;  // pressurized liquid: the compressed liquid
};

}  // namespace thlm
