#pragma once

// Reduction of one liquid-engine hot-fire test to calibration figures: the propellant flows, the
// theoretical c*, Cf and Isp at the measured chamber pressure and mixture ratio, the effective
// values and efficiencies against them, the total impulse and each side's effective injector
// discharge coefficient. Every reduction says whether it could be made and, if not, which
// measurements were missing; nothing aborts.

#include "project/custom_propellant.h"

#include <QString>

#include <vector>

namespace thlm {

// One optional measurement. It is usable ("given") when present, finite and above 0; the expansion
// ratio only when above 1.
struct MeasuredValue {
    bool present = false;
    double value = 0.0;
};

struct MeasuredTestData {
    QString oxidizer = QStringLiteral("LOX");
    QString fuel = QStringLiteral("LH2");
    int thermoModelSelection = 0;  // 0 auto, 1 tabulated_cea, 2 enhanced_fallback, 3 chemical_equilibrium
    int nozzleFlowMode = 0;        // 0 frozen, 1 equilibrium_estimate
    MeasuredValue chamberPressurePa;
    MeasuredValue thrustN;
    MeasuredValue oxidizerMassFlowKgS;
    MeasuredValue fuelMassFlowKgS;
    MeasuredValue totalMassFlowKgS;
    MeasuredValue mixtureRatio;
    MeasuredValue oxidizerInjectorInletPressurePa;
    MeasuredValue fuelInjectorInletPressurePa;
    MeasuredValue burnDurationS;
    MeasuredValue ambientPressurePa;
    MeasuredValue throatAreaM2;
    MeasuredValue throatDiameterM;
    MeasuredValue expansionRatio;
    int oxidizerOrificeCount = 0;
    double oxidizerOrificeDiameterM = 0.0;
    double oxidizerOrificeAreaM2 = 0.0;
    int fuelOrificeCount = 0;
    double fuelOrificeDiameterM = 0.0;
    double fuelOrificeAreaM2 = 0.0;
    double oxidizerInletTempK = 293.15;
    double fuelInletTempK = 293.15;
    double oxidizerNominalCd = 0.0;
    double fuelNominalCd = 0.0;
};

struct ReductionStatus {
    bool available = false;
    std::vector<QString> missing;  // the absent inputs, in the order found
};

struct InjectorCdReduction {
    ReductionStatus status;
    double cdEffective = 0.0;
    double cdNominal = 0.0;
    double cdRatio = 0.0;
    double deltaPPa = 0.0;
    double densityKgM3 = 0.0;
    double orificeAreaM2 = 0.0;
    double massFlowKgS = 0.0;
    QString densitySource;
};

struct CalibrationResult {
    bool ok = true;
    QString error;  // left empty by the reduction

    // The theoretical reference
    bool thermoValid = false;
    QString thermoSource;
    QString unavailableReason;
    double cStarIdealMS = 0.0;
    bool cfIdealAvailable = false;
    double cfIdeal = 0.0;
    QString cfBasis;  // "vacuum" or "ambient"
    double ispIdealS = 0.0;
    QString ispBasis;

    ReductionStatus flow;
    double oxidizerMassFlowKgS = 0.0;
    double fuelMassFlowKgS = 0.0;
    double totalMassFlowKgS = 0.0;
    double mixtureRatio = 0.0;

    ReductionStatus cstar;
    double cStarEffectiveMS = 0.0;
    double etaCstar = 0.0;
    double cStarResidualMS = 0.0;
    double cStarResidualPct = 0.0;

    ReductionStatus cf;
    double cfEffective = 0.0;
    double etaCf = 0.0;
    double cfResidual = 0.0;
    double cfResidualPct = 0.0;

    ReductionStatus isp;
    double ispMeasuredS = 0.0;
    double etaIsp = 0.0;
    double etaCstarTimesCf = 0.0;
    double ispResidualS = 0.0;
    double ispResidualPct = 0.0;

    ReductionStatus impulse;
    double totalImpulseNs = 0.0;

    InjectorCdReduction cdOxidizer;
    InjectorCdReduction cdFuel;

    double throatAreaUsedM2 = 0.0;
    std::vector<QString> warnings;
};

// The custom propellants may be null. Evaluates the theory with its own thermo backend.
CalibrationResult reduceTestData(const MeasuredTestData& data,
                                 const std::vector<CustomPropellant>* customPropellants);

}  // namespace thlm
