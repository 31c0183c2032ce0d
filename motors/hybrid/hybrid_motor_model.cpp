#include "motors/hybrid/hybrid_motor_model.h"

#include "chem/nozzle_relations.h"
#include "chem/table_interpolation.h"
#include "motors/solid/solid_transient.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace thlm {

namespace {

constexpr double kG0 = 9.80665;

// The oxidizer-to-fuel step: flux, regression rate, fuel flow and O/F for an oxidizer flow.
void applyOxidizerFlow(const Motor& motor, double oxidizerFlowKgS, MotorEvaluation& e)
{
    e.oxidizerMassFlowKgS = oxidizerFlowKgS;
    e.oxidizerFluxKgM2S = oxidizerFlowKgS / e.portAreaM2;
    e.regressionRateMS = regressionRateMS(motor.regressionLaw, e.oxidizerFluxKgM2S);
    e.fuelMassFlowKgS = e.regressionRateMS * motor.fuelDensityKgM3 * 2.0 * std::numbers::pi *
                        e.portRadiusM * motor.grainLengthM;
    e.mixtureRatio = e.oxidizerMassFlowKgS / e.fuelMassFlowKgS;
}

bool positiveFiniteRatio(double x) { return std::isfinite(x) && x > 0.0; }

// The thermochemistry the pressure balance interpolated last, and where: the evaluation needs it
// again at the pressure found, with the same flows, so it is not interpolated twice.
struct BalanceThermo {
    bool known = false;
    double chamberPressurePa = 0.0;
    double mixtureRatio = 0.0;
    CeaPoint point;
};

// Chamber pressure at which the feed's flow is what the nozzle passes, by Illinois regula falsi on
// [1 Pa, upstream]. Leaves the flows of the last trial in e; returns whether it converged, or
// nothing usable (NaN) when the bracket does not hold.
template <typename Flux>
double balanceFeedPressure(const Motor& motor, const Flux& flux, double upstreamPa,
                           MotorEvaluation& e, bool& converged, BalanceThermo& last)
{
    converged = false;
    const auto residual = [&](double p) {
        applyOxidizerFlow(motor, motor.injectorFlowAreaM2 * flux(p), e);
        last.known = false;
        if (!(e.fuelMassFlowKgS > 0.0))
            return -p;
        last.point = hybridThermoAt(motor, e.mixtureRatio, p, e.enthalpyOffsetJKg);
        last.known = true;
        last.chamberPressurePa = p;
        last.mixtureRatio = e.mixtureRatio;
        return motor.cStarEfficiency * last.point.cStarMS *
                   (e.oxidizerMassFlowKgS + e.fuelMassFlowKgS) / motor.throatAreaM2 -
               p;
    };
    double a = 1.0;
    double b = upstreamPa;
    double ra = residual(a);
    double rb = residual(b);
    if (!(ra > 0.0 && rb < 0.0))
        return std::nan("");
    double previous = b;
    double p = b;
    int lastSide = 0;  // +1: a moved, −1: b moved
    for (int trial = 0; trial < 300; ++trial) {
        p = (a * rb - b * ra) / (rb - ra);
        const double rp = residual(p);
        if (std::abs(rp) <= 1e-13 * p || std::abs(p - previous) <= 1e-13 * p ||
            b - a <= 1e-13 * b) {
            converged = true;
            break;
        }
        previous = p;
        if (rp > 0.0) {
            a = p;
            ra = rp;
            if (lastSide == 1)
                rb *= 0.5;
            lastSide = 1;
        } else {
            b = p;
            rb = rp;
            if (lastSide == -1)
                ra *= 0.5;
            lastSide = -1;
        }
    }
    applyOxidizerFlow(motor, motor.injectorFlowAreaM2 * flux(p), e);
    return p;
}

// The supersonic Mach number of an isentropic area ratio, converged to rounding rather than to the
// library bisection's 1e-9 interval: the nozzle is evaluated three times at every stage of every
// step. Newton's method runs on x = ln M, in which g(x) = ln(A/A*) - ln(area ratio) is convex and
// increasing above M = 1, so from a start above the root it descends to it without overshoot. The
// start is the root of the large-Mach asymptote A/A* ~ (scale half)^exponent M^(2 exponent - 1),
// which lies above the true root. Once a step is below 1e-9 the error left is of the order of its
// square, below rounding.
double supersonicMach(double areaRatio, double gamma)
{
    if (!(gamma > 1.0 && std::isfinite(gamma) && areaRatio > 1.0 && std::isfinite(areaRatio)))
        return exitMach(areaRatio, gamma);
    const double target = std::log(areaRatio);
    const double exponent = (gamma + 1.0) / (2.0 * (gamma - 1.0));
    const double half = 0.5 * (gamma - 1.0);
    const double scale = 2.0 / (gamma + 1.0);
    double x = (target - exponent * std::log(scale * half)) / (2.0 * exponent - 1.0);
    for (int i = 0; i < 100; ++i) {
        const double m = std::exp(x);
        const double q = 1.0 + half * m * m;
        const double g = exponent * std::log(scale * q) - x - target;
        const double step = -g * q / (m * m - 1.0);
        x += step;
        if (std::abs(step) <= 1e-9) {
            const double mach = std::exp(x);
            // Outside the range the library searches, or not settled: leave it to the library.
            return mach >= 1.0001 && mach <= 80.0 ? mach : exitMach(areaRatio, gamma);
        }
        if (!std::isfinite(x))
            break;
    }
    return exitMach(areaRatio, gamma);
}

struct IdealNozzle {
    double exitMach = 0.0;
    double exitPressureRatio = 0.0;
    double thrustCoefficientVac = 0.0;
};

// The ideal constant-gamma nozzle of that area ratio (the same relations as the library's).
IdealNozzle idealNozzle(double areaRatio, double gamma)
{
    IdealNozzle n;
    n.exitMach = supersonicMach(areaRatio, gamma);
    // The exit's stagnation-to-static temperature ratio; the pressure ratio raised to
    // (gamma - 1)/gamma is its inverse, which saves a power.
    const double temperatureRatio = 1.0 + 0.5 * (gamma - 1.0) * n.exitMach * n.exitMach;
    n.exitPressureRatio = std::pow(temperatureRatio, -gamma / (gamma - 1.0));
    const double k = (2.0 * gamma * gamma / (gamma - 1.0)) *
                     std::pow(2.0 / (gamma + 1.0), (gamma + 1.0) / (gamma - 1.0));
    n.thrustCoefficientVac = std::sqrt(std::max(0.0, k * (1.0 - 1.0 / temperatureRatio))) +
                             areaRatio * n.exitPressureRatio;
    return n;
}

// The tabulated shifting-equilibrium vacuum Isp at the area ratio, taken linearly in the ideal
// thrust coefficient between the table's two tabulation area ratios.
double ispVacCeilingS(const CeaPoint& point, double cfAtAreaRatio, double lowAreaRatio,
                      double highAreaRatio)
{
    const double ispHigh = point.ispVacAtHighS;
    const double gamma = point.chamberGamma;
    if (ispHigh <= 0.0 || gamma <= 1.0)
        return ispHigh;
    const double cfLow = idealNozzle(std::max(lowAreaRatio, 1.01), gamma).thrustCoefficientVac;
    const double cfHigh = idealNozzle(std::max(highAreaRatio, 1.01), gamma).thrustCoefficientVac;
    if (std::abs(cfHigh - cfLow) < 1e-12)
        return ispHigh;
    return point.ispVacAtLowS +
           (cfAtAreaRatio - cfLow) / (cfHigh - cfLow) * (ispHigh - point.ispVacAtLowS);
}

HybridState derivatives(const Motor& motor, const HybridState& y, const MotorEvaluation& e)
{
    HybridState d{};
    d[0] = e.regressionRateMS;
    d[1] = e.thrustVacN;
    d[3] = e.fuelMassFlowKgS;
    d[4] = e.oxidizerMassFlowKgS;
    d[5] = e.chamberPressurePa;
    if (motor.nitrousBlowdown || motor.pressurizedLiquid)
        d[6] = -d[4];
    if (motor.nitrousBlowdown)
        d[7] = -d[4] * e.outflowEnthalpyJKg;
    if (!motor.chamberPressureIsState) {
        d[2] = e.thrustAmbientN;
    } else {
        const double k = motor.cStarEfficiency * e.thermo.cStarMS *
                         chokedFlowFunction(e.thermo.chamberGamma);
        const double volume = std::numbers::pi * y[0] * y[0] * motor.grainLengthM +
                              motor.prePostChamberVolumeM3;
        d[8] = (e.oxidizerMassFlowKgS + e.fuelMassFlowKgS - e.nozzleMassFlowKgS) * k * k / volume;
    }
    return d;
}

HybridState axpy(const HybridState& y, double h, const HybridState& k)
{
    HybridState out;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = y[i] + h * k[i];
    return out;
}

}  // namespace

CeaPoint hybridThermoAt(const Motor& motor, double mixtureRatio, double chamberPressurePa,
                        double enthalpyOffsetJKg)
{
    // At zero pressure (a chamber still filling) the table is held at its lowest row.
    const double p = chamberPressurePa > 0.0 ? chamberPressurePa : motor.tableChamberPressureMinPa;
    if (motor.oxidizerLevels.count > 0)
        return interpolateCeaAtOxidizerEnthalpy(motor.oxidizerLevels, mixtureRatio, p,
                                                enthalpyOffsetJKg);
    if (motor.ceaTable)
        return interpolateCea(*motor.ceaTable, mixtureRatio, p);
    return CeaPoint{};
}

MotorEvaluation evaluate(const Motor& motor, const HybridState& y, bool liquidDraw)
{
    MotorEvaluation e;
    e.enthalpyOffsetJKg = motor.oxidizerEnthalpyOffsetJKg;
    e.portRadiusM = y[0];
    e.portAreaM2 = std::numbers::pi * y[0] * y[0];

    double p = 0.0;
    BalanceThermo balanced;
    const bool fed = motor.nitrousBlowdown || motor.pressurizedLiquid || motor.oxygenOrifice;
    if (fed) {
        double upstreamPa = 0.0;
        n2o::InjectorCritical critical;
        if (motor.nitrousBlowdown) {
            e.tank = n2o::tankEquilibrium(motor.tankVolumeM3, n2o::TankState{y[6], y[7]});
            e.tankValid = e.tank.ok;
            if (!e.tankValid)
                return e;
            e.outflowEnthalpyJKg = liquidDraw ? e.tank.saturation.liquidEnthalpyJKg
                                              : e.tank.saturation.vapourEnthalpyJKg;
            e.enthalpyOffsetJKg = e.outflowEnthalpyJKg - motor.nitrousReferenceEnthalpyJKg;
            critical = n2o::injectorCritical(e.tank.saturation, liquidDraw);
            upstreamPa = e.tank.saturation.pressurePa;
        } else if (motor.pressurizedLiquid) {
            e.tank.ok = true;
            e.tank.saturation = motor.tankSaturation;
            e.tank.saturation.pressurePa = motor.compressedLiquid.pressurePa;
            e.tank.liquidMassKg = y[6];
            upstreamPa = motor.compressedLiquid.pressurePa;
        } else {
            upstreamPa = motor.oxygenOrifice->supply.pressurePa;
        }
        const auto flux = [&](double chamberPa) {
            if (motor.nitrousBlowdown)
                return n2o::injectorFlux(e.tank.saturation, liquidDraw, critical, chamberPa).fluxKgM2S;
            if (motor.pressurizedLiquid)
                return n2o::injectorFluxPressurized(motor.compressedLiquid, motor.injectorCritical,
                                                    chamberPa)
                    .fluxKgM2S;
            return motor.oxygenOrifice->flux(chamberPa);
        };
        if (motor.chamberPressureIsState) {
            p = y[8];
            applyOxidizerFlow(motor, motor.injectorFlowAreaM2 * flux(p), e);
            e.valid = positiveFiniteRatio(e.mixtureRatio);
            if (!e.valid)
                return e;
        } else {
            bool converged = false;
            p = balanceFeedPressure(motor, flux, upstreamPa, e, converged, balanced);
            if (std::isnan(p) || !positiveFiniteRatio(e.mixtureRatio)) {
                e.valid = false;
                return e;
            }
            e.valid = converged;
        }
    } else {
        applyOxidizerFlow(motor, motor.oxidizerMassFlowKgS, e);
        if (!positiveFiniteRatio(e.mixtureRatio))
            return e;
        if (motor.chamberPressureIsState) {
            p = y[8];
            e.valid = true;
        } else {
            const double flow = e.oxidizerMassFlowKgS + e.fuelMassFlowKgS;
            p = 2.0e6;
            for (int i = 0; i < 100; ++i) {
                const double next =
                    motor.cStarEfficiency *
                    hybridThermoAt(motor, e.mixtureRatio, p, e.enthalpyOffsetJKg).cStarMS * flow /
                    motor.throatAreaM2;
                const bool settled = std::abs(next - p) <= 1e-13 * next;
                p = next;
                if (settled) {
                    e.valid = true;
                    break;
                }
            }
        }
    }

    e.mixtureRatioInTable =
        e.mixtureRatio >= motor.tableMixtureRatioMin && e.mixtureRatio <= motor.tableMixtureRatioMax;
    if (!std::isfinite(p) || p < 0.0 || (p == 0.0 && !motor.chamberPressureIsState)) {
        e.valid = false;
        return e;
    }
    e.chamberPressurePa = p;
    e.chamberPressureInTable =
        p >= motor.tableChamberPressureMinPa && p <= motor.tableChamberPressureMaxPa;
    e.thermo = balanced.known && balanced.chamberPressurePa == p &&
                       balanced.mixtureRatio == e.mixtureRatio
                   ? balanced.point
                   : hybridThermoAt(motor, e.mixtureRatio, p, e.enthalpyOffsetJKg);
    const double gamma = e.thermo.chamberGamma;

    const IdealNozzle nozzle = idealNozzle(motor.expansionRatio, gamma);
    e.exitMach = nozzle.exitMach;
    const double m2 = e.exitMach * e.exitMach;
    e.exitPressureRatio = nozzle.exitPressureRatio;
    double cf = nozzle.thrustCoefficientVac;
    if (motor.ceaTable) {
        // The ceiling's own area ratio is held at 1.01 or above, as the table's are.
        const double cfCeilingAreaRatio =
            motor.expansionRatio >= 1.01
                ? cf
                : idealNozzle(1.01, gamma).thrustCoefficientVac;
        const double ceiling = ispVacCeilingS(e.thermo, cfCeilingAreaRatio,
                                              motor.ceaTable->ispAreaRatioLow,
                                              motor.ceaTable->ispAreaRatioHigh) *
                               kG0 / e.thermo.cStarMS;
        if (std::isfinite(ceiling) && ceiling > 0.0 && cf > ceiling) {
            cf = ceiling;
            e.thrustCoefficientCapped = true;
        }
    }
    e.thrustCoefficientVac = cf;
    e.thrustVacN = motor.nozzleEfficiency * cf * p * motor.throatAreaM2;
    e.thrustAmbientN = motor.nozzleEfficiency *
                       (cf * p - motor.expansionRatio * motor.ambientPressurePa) * motor.throatAreaM2;
    e.shockFreeChamberPressurePa =
        motor.ambientPressurePa /
        (e.exitPressureRatio * (1.0 + 2.0 * gamma / (gamma + 1.0) * (m2 - 1.0)));
    e.nozzleMassFlowKgS = e.oxidizerMassFlowKgS + e.fuelMassFlowKgS;
    if (motor.chamberPressureIsState) {
        if (!(p > 0.0) || p < e.shockFreeChamberPressurePa)
            e.thrustAmbientN = 0.0;
        e.nozzleMassFlowKgS = p * motor.throatAreaM2 / (e.thermo.cStarMS * motor.cStarEfficiency);
    }
    return e;
}

namespace {

// The derivatives at a state from its evaluation; false when the state cannot be stepped from.
bool stageDerivatives(const Motor& motor, const HybridState& at, const MotorEvaluation& e,
                      HybridState& k)
{
    if (!(at[0] > 0.0) || !e.valid)
        return false;
    k = derivatives(motor, at, e);
    return true;
}

// A Runge-Kutta step whose first stage is given: the full step and the first half step start from
// the same state, and the march has already evaluated it, so that evaluation is shared.
bool rungeKuttaFrom(const Motor& motor, const HybridState& y, const HybridState& k1, bool liquidDraw,
                    HybridState& next, double dt)
{
    const auto stage = [&](const HybridState& at, HybridState& k) {
        return at[0] > 0.0 && stageDerivatives(motor, at, evaluate(motor, at, liquidDraw), k);
    };
    HybridState k2, k3, k4;
    if (!stage(axpy(y, 0.5 * dt, k1), k2) || !stage(axpy(y, 0.5 * dt, k2), k3) ||
        !stage(axpy(y, dt, k3), k4))
        return false;
    for (std::size_t i = 0; i < next.size(); ++i)
        next[i] = y[i] + dt / 6.0 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
    return true;
}

bool stepWithHalving(const Motor& motor, const HybridState& y, const HybridState& k1,
                     bool liquidDraw, int depth, HybridState& out, double h)
{
    HybridState full, half, twoHalves, k1Half;
    if (!rungeKuttaFrom(motor, y, k1, liquidDraw, full, h) ||
        !rungeKuttaFrom(motor, y, k1, liquidDraw, half, 0.5 * h) ||
        !(half[0] > 0.0) ||
        !stageDerivatives(motor, half, evaluate(motor, half, liquidDraw), k1Half) ||
        !rungeKuttaFrom(motor, half, k1Half, liquidDraw, twoHalves, 0.5 * h))
        return false;
    bool agree = true;
    for (std::size_t i = 0; i < y.size() && agree; ++i) {
        const std::size_t s = i == 2 ? 1 : i;  // the ambient impulse is judged by the vacuum one
        const double tolerance = std::max(std::ldexp(std::abs(twoHalves[i]), -46),
                                          1e-8 * std::abs(twoHalves[s] - y[s]));
        agree = std::abs(twoHalves[i] - full[i]) <= tolerance;
    }
    if (agree) {
        for (std::size_t i = 0; i < y.size(); ++i)
            out[i] = twoHalves[i] + (twoHalves[i] - full[i]) / 15.0;
        return true;
    }
    if (depth >= 16)
        return false;
    HybridState middle, k1Middle;
    if (!stepWithHalving(motor, y, k1, liquidDraw, depth + 1, middle, 0.5 * h))
        return false;
    if (!(middle[0] > 0.0) ||
        !stageDerivatives(motor, middle, evaluate(motor, middle, liquidDraw), k1Middle))
        return false;
    return stepWithHalving(motor, middle, k1Middle, liquidDraw, depth + 1, out, 0.5 * h);
}

}  // namespace

bool rungeKuttaStep(const Motor& motor, const HybridState& y, bool liquidDraw, HybridState& next,
                    double dt)
{
    HybridState k1;
    if (!(y[0] > 0.0) || !stageDerivatives(motor, y, evaluate(motor, y, liquidDraw), k1))
        return false;
    return rungeKuttaFrom(motor, y, k1, liquidDraw, next, dt);
}

bool hybridStepWithHalving(const Motor& motor, HybridState y, bool liquidDraw, int depth,
                           HybridState& out, double h)
{
    HybridState k1;
    if (!(y[0] > 0.0) || !stageDerivatives(motor, y, evaluate(motor, y, liquidDraw), k1))
        return false;
    return stepWithHalving(motor, y, k1, liquidDraw, depth, out, h);
}

bool hybridStepWithHalving(const Motor& motor, const HybridState& y, const MotorEvaluation& atY,
                           bool liquidDraw, HybridState& out, double h)
{
    HybridState k1;
    if (!stageDerivatives(motor, y, atY, k1))
        return false;
    return stepWithHalving(motor, y, k1, liquidDraw, 0, out, h);
}

HybridStopReason classifyHybridInstant(const Motor& motor, const MotorEvaluation& e, bool liquidDraw)
{
    if (motor.nitrousBlowdown) {
        if (!e.tankValid)
            return HybridStopReason::TankTableLimit;
        if (liquidDraw && e.tank.vapourQuality >= 1.0)
            return HybridStopReason::LiquidRunsOut;
        if (!liquidDraw && e.tank.vapourQuality > 1.000001)
            return HybridStopReason::TankTableLimit;
    }
    if (motor.pressurizedLiquid && e.tank.liquidMassKg <= 0.0)
        return HybridStopReason::LiquidDepletion;
    if (!e.valid)
        return HybridStopReason::NoPressureBalance;
    if (e.portRadiusM >= motor.grainOuterRadiusM)
        return HybridStopReason::BurnThrough;
    if (!(e.mixtureRatio >= motor.tableMixtureRatioMin && e.mixtureRatio <= motor.tableMixtureRatioMax))
        return HybridStopReason::MixtureRatioLimit;
    if (!motor.chamberPressureIsState && e.chamberPressurePa < e.shockFreeChamberPressurePa)
        return HybridStopReason::NozzleLimit;
    return HybridStopReason::None;
}

double chokingChamberPressurePa(double backPressurePa, double expansionRatio, double gamma)
{
    double lo = 1e-6;
    double hi = 1.0;
    for (int pass = 0; pass < 200 && hi - lo >= 1e-12; ++pass) {
        const double mid = 0.5 * (lo + hi);
        if (isentropicAreaRatio(mid, gamma) > expansionRatio)
            lo = mid;
        else
            hi = mid;
    }
    const double m = 0.5 * (lo + hi);
    return backPressurePa * std::pow(1.0 + 0.5 * (gamma - 1.0) * m * m, gamma / (gamma - 1.0));
}

}  // namespace thlm
