/*
 * Adds one sample at a time to parallel columns held elsewhere, through references, so that an
 * index means the same instant in each full-length column. A burning sample is copied from its
 * evaluation; a tail-off sample has none, so its columns get zeros, NaN or the last known value.
 * The evaluations grow with burning samples alone and are therefore shorter than the curve once a
 * tail-off is recorded. A new column must be filled in both methods or the indices drift apart.
 */
#include "motors/hybrid/hybrid_curve_recorder.h"

#include <limits>

namespace thlm {

namespace {

constexpr double kG0 = 9.80665;

void appendBurnPoint(BurnCurve& curve, double t, double pc, double fVac, double fAmb, double mDot)
{
    curve.timeS.push_back(t);
    curve.chamberPressurePa.push_back(pc);
    curve.thrustVacN.push_back(fVac);
    curve.thrustAmbientN.push_back(fAmb);
    curve.massFlowKgS.push_back(mDot);
}

template <typename T>
T lastOr(const std::vector<T>& column, T fallback)
{
    return column.empty() ? fallback : column.back();
}

// Both record methods use this one test, so the tank columns are either filled at every sample or
// left empty.
bool tankFeed(const Motor& motor) { return motor.nitrousBlowdown || motor.pressurizedLiquid; }

}  // namespace

void HybridCurveRecorder::recordCurveSample(const HybridState& y, const MotorEvaluation& e,
                                            double timeS)
{
    appendBurnPoint(burn.curve, timeS, e.chamberPressurePa, e.thrustVacN, e.thrustAmbientN,
                    e.nozzleMassFlowKgS);
    // In the state vector y[3] is the fuel burnt and y[4] the oxidizer used so far, both in kg.
    fuelBurntKg.push_back(y[3]);
    oxidizerUsedKg.push_back(y[4]);
    evaluations.push_back(e);

    HybridCurve& c = hybrid.curve;
    c.portDiameterM.push_back(2.0 * e.portRadiusM);
    c.oxidizerFluxKgM2S.push_back(e.oxidizerFluxKgM2S);
    c.regressionRateMS.push_back(e.regressionRateMS);
    c.mixtureRatio.push_back(e.mixtureRatio);
    c.oxidizerMassFlowKgS.push_back(e.oxidizerMassFlowKgS);
    c.fuelMassFlowKgS.push_back(e.fuelMassFlowKgS);
    // Stored with the efficiency applied; setHybridFlowInstant divides it out again to recover the
    // table's c*.
    c.cstarMs.push_back(motor.cStarEfficiency * e.thermo.cStarMS);
    c.chamberTemperatureK.push_back(e.thermo.chamberTemperatureK);
    c.gamma.push_back(e.thermo.chamberGamma);
    c.viscosityPaS.push_back(e.thermo.chamberViscosityPaS);
    c.prandtl.push_back(e.thermo.chamberPrandtl);
    c.specificHeatJKgK.push_back(e.thermo.chamberCpJKgK);
    c.molecularWeightKgKmol.push_back(e.thermo.molecularWeightKgKmole);
    // The nozzle flow must not be 0 here; a burning sample is expected to have some.
    c.ispVacS.push_back(e.thrustVacN / (e.nozzleMassFlowKgS * kG0));
    const RegressionLaw& law = motor.regressionLaw;
    const double g = e.oxidizerFluxKgM2S;
    // A law without a positive upper limit has no tested range and counts as inside. With limits
    // of 50 and 300, a flux of 300 gives 1 and 350 gives 0.
    c.lawInTestedRange.push_back(
        !(law.maxOxidizerFluxKgM2S > 0.0) ||
                (law.minOxidizerFluxKgM2S <= g && g <= law.maxOxidizerFluxKgM2S)
            ? 1
            : 0);

    if (tankFeed(motor)) {
        hybrid.feed.curve.tankPressurePa.push_back(e.tank.saturation.pressurePa);
        hybrid.feed.curve.tankTemperatureK.push_back(e.tank.saturation.temperatureK);
        hybrid.feed.curve.tankLiquidMassKg.push_back(e.tank.liquidMassKg);
    }
}

void HybridCurveRecorder::recordTailoffSample(const HybridState& y, double portRadiusM, int phase,
                                              double timeS, double chamberPressurePa,
                                              double thrustVacN, double thrustAmbientN,
                                              double nozzleMassFlowKgS)
{
    appendBurnPoint(burn.curve, timeS, chamberPressurePa, thrustVacN, thrustAmbientN,
                    nozzleMassFlowKgS);
    fuelBurntKg.push_back(y[3]);
    oxidizerUsedKg.push_back(y[4]);

    // NaN marks values that have no meaning without burning gas. The NaN in gamma is what makes
    // setHybridFlowInstant refuse such a sample.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    HybridCurve& c = hybrid.curve;
    c.portDiameterM.push_back(2.0 * portRadiusM);
    c.oxidizerFluxKgM2S.push_back(0.0);
    c.regressionRateMS.push_back(0.0);
    c.mixtureRatio.push_back(nan);
    c.oxidizerMassFlowKgS.push_back(0.0);
    c.fuelMassFlowKgS.push_back(0.0);
    c.cstarMs.push_back(nan);
    c.chamberTemperatureK.push_back(nan);
    c.gamma.push_back(nan);
    c.viscosityPaS.push_back(0.0);
    c.prandtl.push_back(0.0);
    c.specificHeatJKgK.push_back(0.0);
    c.molecularWeightKgKmol.push_back(nan);
    c.ispVacS.push_back(nan);
    // The solve records a tail-off sample only after a burning one; 1 keeps the column whole if not.
    c.lawInTestedRange.push_back(lastOr(c.lawInTestedRange, 1));
    // Pushed here, unlike for a burning sample, whose phase the caller keeps in its own list.
    hybrid.phase.push_back(phase);

    if (tankFeed(motor)) {
        HybridFeedCurve& f = hybrid.feed.curve;
        // The tank state is held at its last value, so the final entry of each tank column still
        // describes the end of the burning samples.
        f.tankPressurePa.push_back(lastOr(f.tankPressurePa, 0.0));
        f.tankTemperatureK.push_back(lastOr(f.tankTemperatureK, 0.0));
        f.tankLiquidMassKg.push_back(lastOr(f.tankLiquidMassKg, 0.0));
    }
}

}  // namespace thlm
