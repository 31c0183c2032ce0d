#pragma once

// One instant of a hybrid burn: a single circular fuel port in a cylindrical grain, fed with
// oxidizer and exhausting through a nozzle. The burn state is nine numbers; `evaluate` turns a state
// into flows, chamber pressure, gas and thrust, and the steppers advance it in time.

#include "chem/cea_tables.h"
#include "chem/n2o_properties.h"
#include "chem/oxygen_properties.h"
#include "project/regression_law.h"

#include <array>
#include <memory>

namespace thlm {

// Port radius, vacuum impulse, ambient impulse, fuel burnt, oxidizer used, chamber-pressure
// integral, tank mass, tank internal energy, chamber pressure (when it is a state).
using HybridState = std::array<double, 9>;

struct Motor {
    const CeaTable* ceaTable = nullptr;
    CeaOxidizerLevels oxidizerLevels;
    double oxidizerEnthalpyOffsetJKg = 0.0;
    double nitrousReferenceEnthalpyJKg = 0.0;
    double tableMixtureRatioMin = 0.0;
    double tableMixtureRatioMax = 0.0;
    double tableChamberPressureMinPa = 0.0;
    double tableChamberPressureMaxPa = 0.0;
    RegressionLaw regressionLaw;
    double fuelDensityKgM3 = 0.0;
    double grainLengthM = 0.0;
    double grainOuterRadiusM = 0.0;
    double throatAreaM2 = 0.0;
    double expansionRatio = 0.0;
    double cStarEfficiency = 1.0;
    double nozzleEfficiency = 1.0;
    double ambientPressurePa = 0.0;
    double oxidizerMassFlowKgS = 0.0;
    bool nitrousBlowdown = false;
    std::shared_ptr<const oxygen::Orifice> oxygenOrifice;
    bool pressurizedLiquid = false;
    n2o::CompressedLiquid compressedLiquid;
    n2o::InjectorCritical injectorCritical;
    n2o::Saturation tankSaturation;
    double tankVolumeM3 = 0.0;
    double injectorFlowAreaM2 = 0.0;
    bool chamberPressureIsState = false;
    double prePostChamberVolumeM3 = 0.0;
};

struct MotorEvaluation {
    bool valid = false;
    double portRadiusM = 0.0;
    double portAreaM2 = 0.0;
    double oxidizerFluxKgM2S = 0.0;
    double regressionRateMS = 0.0;
    double oxidizerMassFlowKgS = 0.0;
    double fuelMassFlowKgS = 0.0;
    double nozzleMassFlowKgS = 0.0;
    double mixtureRatio = 0.0;
    bool mixtureRatioInTable = false;
    double chamberPressurePa = 0.0;
    bool chamberPressureInTable = false;
    CeaPoint thermo;
    double exitMach = 0.0;
    double exitPressureRatio = 0.0;
    double thrustCoefficientVac = 0.0;
    bool thrustCoefficientCapped = false;
    double thrustVacN = 0.0;
    double thrustAmbientN = 0.0;
    double shockFreeChamberPressurePa = 0.0;
    bool tankValid = true;
    n2o::TankEquilibrium tank;
    double outflowEnthalpyJKg = 0.0;
    double enthalpyOffsetJKg = 0.0;
};

enum class HybridStopReason : qint32 {
    None = 0,
    BurnThrough = 1,
    MixtureRatioLimit = 2,
    NozzleLimit = 3,
    NoPressureBalance = 4,
    TankTableLimit = 5,
    LiquidRunsOut = 6,
    LiquidDepletion = 7,
};

// liquidDraw is read by the blowdown feed only: saturated liquid leaves the tank while true.
MotorEvaluation evaluate(const Motor& motor, const HybridState& state, bool liquidDraw);

// One classic fourth-order Runge-Kutta step; false (next unset) when a stage fails.
bool rungeKuttaStep(const Motor& motor, const HybridState& y, bool liquidDraw, HybridState& next,
                    double dt);

// One step of length h, accepted when two half steps agree with the full step, else halved (at most
// 16 levels). Callers pass depth 0.
bool hybridStepWithHalving(const Motor& motor, HybridState y, bool liquidDraw, int depth,
                           HybridState& out, double h);

// The same step from a state whose evaluation the caller already holds (it must be evaluate of that
// state with that liquidDraw); the result is the same, with one evaluation fewer.
bool hybridStepWithHalving(const Motor& motor, const HybridState& y, const MotorEvaluation& atY,
                           bool liquidDraw, HybridState& out, double h);

HybridStopReason classifyHybridInstant(const Motor& motor, const MotorEvaluation& e, bool liquidDraw);

// Lowest chamber pressure at which the throat chokes with the exit at the back pressure.
double chokingChamberPressurePa(double backPressurePa, double expansionRatio, double gamma);

// The thermochemistry of the motor's pair at an O/F, chamber pressure and oxidizer enthalpy offset;
// the single table when the pair has no enthalpy levels.
CeaPoint hybridThermoAt(const Motor& motor, double mixtureRatio, double chamberPressurePa,
                        double enthalpyOffsetJKg);

}  // namespace thlm
