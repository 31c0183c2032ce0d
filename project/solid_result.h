#pragma once

// What a solid motor solve reports beyond the common performance block and the burn history.

#include "project/solid_propellant.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace thlm {

// One burn-rate range's steady state at a given Kn.
struct SolidRangeCandidate {
    int rangeIndex = 0;
    double lawPressurePa = 0.0;
    bool inRange = false;  // the pressure lies inside the range's own bounds
    bool stable = false;   // the range's exponent is below 1
};

// The reported instant: after a completed solve, the instant of peak chamber pressure.
struct SolidOperatingPoint {
    double chamberPressurePa = 0.0;
    double burnRateMS = 0.0;
    int burnRateRangeIndex = -1;  // -1 for none
    double pressureSensitivityToKn = 0.0;
    double cstarEfficiency = 0.0;
    double nozzleEfficiency = 0.0;
    double ambientPressurePa = 0.0;
    double instantTimeS = 0.0;
    double instantWebM = 0.0;
    int flowInstantIndex = -1;  // burn-curve point the station states were last set to
    double flowInstantTimeS = 0.0;
};

// Per-point grain columns, the same points as the burn history's curve.
struct SolidGrainBurnCurve {
    std::vector<double> webM;
    std::vector<double> burningAreaM2;
    std::vector<double> kn;
    std::vector<double> burnRateMS;
    std::vector<int> burnRateRangeIndex;
    std::vector<double> portMassFluxKgM2S;  // NaN where no port flux applies
    std::vector<int> phase;                 // 0 quasi-steady, 1 ignition, 2 tail-off
    std::vector<double> erosiveRatio;       // NaN where no entry was screened
};

struct SolidBurnTransients {
    bool ignitionComputed = false;
    bool tailoffComputed = false;
    QString note;  // why a transient was not computed
    double ignitionStartPressurePa = 0.0;
    double ignitionTimeS = 0.0;
    double ignitionWebM = 0.0;
    double ignitionRise90S = 0.0;
    double tailoffTimeS = 0.0;
    double tailoffEndPressurePa = 0.0;
    double freeVolumeInitialM3 = 0.0;
    double caseVolumeM3 = 0.0;
};

struct SolidErosiveBurning {
    bool screened = false;
    QString note;  // why the screen was not run
    double ratioMax = 1.0;  // never below 1
    double ratioMaxTimeS = 0.0;
    int ratioMaxEntry = -1;  // grain segment entry of the largest ratio
    double massFluxAtMaxKgM2S = 0.0;
};

struct SolidGrainBurn {
    SolidGrainBurnCurve curve;
    std::vector<double> burnoutTimesS;
    double webM = 0.0;
    double knInitial = 0.0;
    double knFinal = 0.0;
    double knMax = 0.0;
    double maxPortMassFluxKgM2S = 0.0;
    double maxPortToThroatMassFluxRatio = 0.0;
    double aftPortToThroatAreaRatioInitial = 0.0;
    double unburntPropellantKg = 0.0;
    double propellantMassResidual = 0.0;
    SolidBurnTransients transients;
    SolidErosiveBurning erosiveBurning;
};

// The thick-walled check of the motor case at the burn's peak chamber pressure.
struct MotorCaseResult {
    bool checked = false;
    QList<QString> errors;  // why the case could not be checked; lower case, no final period
    double innerDiameterM = 0.0;
    double outerDiameterM = 0.0;
    double peakChamberPressurePa = 0.0;
    double peakTimeS = 0.0;
    double hoopStressPa = 0.0;
    double axialStressPa = 0.0;
    double equivalentStressPa = 0.0;
    double yieldMargin = 0.0;
    double ultimateMargin = 0.0;
    double allowedPeakPressurePa = 0.0;
};

QJsonObject motorCaseResultToJson(const MotorCaseResult& result);

struct SolidMotorResult {
    bool computed = false;
    QString model = QStringLiteral("quasi_steady_burn");
    std::optional<SolidPropellant> propellant;  // as used, once the solve has resolved it
    QList<QString> errors;  // the input problems that stopped the solve
    std::vector<SolidRangeCandidate> rangeCandidates;
    double burningAreaM2 = 0.0;
    double kn = 0.0;
    SolidOperatingPoint operatingPoint;
    double cstarIdealMS = 0.0;
    bool cstarDerived = false;
    SolidGrainBurn grainBurn;
    MotorCaseResult caseCheck;
};

QJsonObject solidMotorResultToJson(const SolidMotorResult& result);

}  // namespace thlm
