/*
 * Marches the chamber pressure from its starting value to the quasi-steady one with an adaptive
 * Runge-Kutta scheme, and gives the emptying after burnout in closed form. The filling state is
 * pressure and burnt web: fillRates supplies the slopes, rungeKuttaStep advances them, and
 * integrateIgnition sizes the steps and decides when to stop. For the blowdown, the constant from
 * blowdownRate feeds the time and pressure-integral formulas. Both halves rest on
 * chokedFlowFunction.
 */
#include "motors/solid/solid_transient.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

bool positiveFinite(double value)
{
    return std::isfinite(value) && value > 0.0;
}

struct FillState {
    double pressurePa;
    double webM;
};

struct FillRates {
    double pressure;
    double web;
};

// The lumped mass balance of the chamber gas: dp/dt = (R·T0/V)·(ρ_p·A_b·r − K·p), dx/dt = r.
bool fillRates(const IgnitionModel& model, double gasRT, double discharge, const FillState& s, FillRates& out)
{
    const double rate = model.propellantBurnRateMS(s.pressurePa);
    const double volume = model.freeVolumeM3(s.webM);
    const double area = model.burningAreaM2(s.webM);
    // The volume divides below, so it must be above zero. A zero area is accepted: the gas
    // production drops out and the chamber just drains.
    if (!std::isfinite(rate) || !positiveFinite(volume) || std::isnan(area) || area < 0.0)
        return false;
    out.pressure = gasRT / volume * (model.propellantDensityKgM3 * area * rate - discharge * s.pressurePa);
    out.web = rate;
    return true;
}

// Classic fourth-order step: slopes at the start, twice at the midpoint and at the end, weighted
// 1, 2, 2, 1. A trial point can fall where the model gives no rate; the step then fails and out is
// left untouched.
bool rungeKuttaStep(const IgnitionModel& model, double gasRT, double discharge, const FillState& s, double h,
                    FillState& out)
{
    FillRates k1, k2, k3, k4;
    if (!fillRates(model, gasRT, discharge, s, k1))
        return false;
    if (!fillRates(model, gasRT, discharge, {s.pressurePa + 0.5 * h * k1.pressure, s.webM + 0.5 * h * k1.web}, k2))
        return false;
    if (!fillRates(model, gasRT, discharge, {s.pressurePa + 0.5 * h * k2.pressure, s.webM + 0.5 * h * k2.web}, k3))
        return false;
    if (!fillRates(model, gasRT, discharge, {s.pressurePa + h * k3.pressure, s.webM + h * k3.web}, k4))
        return false;
    out.pressurePa = s.pressurePa + h / 6.0 * (k1.pressure + 2.0 * k2.pressure + 2.0 * k3.pressure + k4.pressure);
    out.webM = s.webM + h / 6.0 * (k1.web + 2.0 * k2.web + 2.0 * k3.web + k4.web);
    return true;
}

QString mpaG4(double pressurePa)
{
    return QString::number(pressurePa / 1e6, 'g', 4);
}

} // namespace

double chokedFlowFunction(double gamma)
{
    // Needs gamma above 1, since gamma - 1 divides the exponent. For gamma 1.2 the exponent is 2.2
    // / 0.4 = 5.5 and the result about 0.6485.
    return std::sqrt(gamma) * std::pow(2.0 / (gamma + 1.0), (gamma + 1.0) / (2.0 * (gamma - 1.0)));
}

IgnitionResult integrateIgnition(const IgnitionModel& m)
{
    IgnitionResult result;
    // The negated comparison refuses a NaN gamma too. Calling an empty std::function would throw,
    // so the four laws are tested here.
    if (!(m.gamma > 1.0) || !positiveFinite(m.characteristicVelocityMS) || !positiveFinite(m.throatAreaM2)
        || !positiveFinite(m.propellantDensityKgM3) || !positiveFinite(m.startPressurePa) || !m.burningAreaM2
        || !m.freeVolumeM3 || !m.propellantBurnRateMS || !m.steadyPressurePa) {
        result.message = QStringLiteral("the ignition model is missing an input");
        return result;
    }
    const double gammaFunction = chokedFlowFunction(m.gamma);
    // The characteristic velocity is sqrt(R·T0)/Γ, so this square is R·T0: about 9.46e5 J/kg for Γ
    // = 0.6485 and 1500 m/s.
    const double gasRT = std::pow(gammaFunction * m.characteristicVelocityMS, 2);
    const double discharge = m.throatAreaM2 / m.characteristicVelocityMS;

    FillState state{m.startPressurePa, 0.0};
    double t = 0.0;
    // Captures by reference, so t and state must both be advanced before a call.
    auto record = [&] {
        result.samples.push_back({t, state.pressurePa, state.webM, m.propellantBurnRateMS(state.pressurePa),
                                  discharge * state.pressurePa});
    };
    record();
    // First trial step: a thousandth of V/(R·T0·K), the time constant of the draining chamber.
    double h = 0.001 * m.freeVolumeM3(0.0) / (gasRT * discharge);
    double previousGap = std::numeric_limits<double>::infinity();
    for (long pass = 0; pass < 5000000; ++pass) {
        const double steady = m.steadyPressurePa(state.webM);
        if (!positiveFinite(steady)) {
            result.message = QStringLiteral("no quasi-steady pressure at the web reached during ignition");
            return result;
        }
        // Relative shortfall below a target that moves as the web burns. A start above the steady
        // pressure gives a negative gap, so the march ends as reached at time 0.
        const double gap = (steady - state.pressurePa) / steady;
        if (gap <= m.reachedTolerance || (!(gap < previousGap) && gap <= m.stallTolerance)) {
            result.reached = true;
            result.timeS = t;
            result.webBurnedM = state.webM;
            result.pressureGap = gap;
            return result;
        }
        previousGap = gap;
        FillState full, half, twoHalves;
        if (!rungeKuttaStep(m, gasRT, discharge, state, h, full)
            || !rungeKuttaStep(m, gasRT, discharge, state, 0.5 * h, half)
            || !rungeKuttaStep(m, gasRT, discharge, half, 0.5 * h, twoHalves)) {
            result.message = QStringLiteral("the burn-rate law gives no rate at %1 MPa, between the starting pressure "
                                            "and the steady pressure").arg(mpaG4(state.pressurePa));
            return result;
        }
        // Step doubling: one full step is compared with two half steps, and the finer result is
        // the one kept.
        const double error = std::fabs(twoHalves.pressurePa - full.pressurePa)
            / std::max(state.pressurePa, twoHalves.pressurePa);
        if (error > 1e-10 && h > 1e-15) {
            h *= 0.5;
            continue;
        }
        // Trapezoidal sum of K·p. It needs the old pressure, so it comes before state is
        // overwritten.
        result.nozzleMassKg += 0.5 * h * (state.pressurePa + twoHalves.pressurePa) * discharge;
        t += h;
        state = twoHalves;
        record();
        FillRates rates;
        const bool rising = fillRates(m, gasRT, discharge, state, rates) && rates.pressure > 0.0;
        if (!rising && state.pressurePa < (1.0 - m.reachedTolerance) * m.steadyPressurePa(state.webM)) {
            result.message = QStringLiteral("the pressure stops rising at %1 MPa, below the quasi-steady pressure")
                                 .arg(mpaG4(state.pressurePa));
            return result;
        }
        if (t > 60.0) {
            result.message = QStringLiteral("the chamber does not reach the quasi-steady pressure within 60 s");
            return result;
        }
        // The error of one step grows as the fifth power of h, so doubling h multiplies it by
        // about 32: 1.5625e-12 becomes 5e-11, still under the 1e-10 limit.
        if (error < 1.5625e-12)
            h *= 2.0;
    }
    result.message = QStringLiteral("the ignition march did not finish");
    return result;
}

double blowdownRate(double gamma, double cStarMS, double throatAreaM2, double volumeM3)
{
    const double g = chokedFlowFunction(gamma);
    // This is R·T0·K/V in 1/s. Γ = 0.6485, 1500 m/s, 1e-4 m² and 1e-3 m³ give about 63.
    return g * g * cStarMS * throatAreaM2 / volumeM3;
}

double blowdownTimeS(double startPressurePa, double gamma, double rate, double pressurePa)
{
    // With gamma 1.2, rate 63.09 and a fall to a tenth: 0.1585 · (10^(1/12) - 1), about 0.0335 s.
    return 2.0 / ((gamma - 1.0) * rate)
        * (std::pow(pressurePa / startPressurePa, -(gamma - 1.0) / (2.0 * gamma)) - 1.0);
}

double blowdownPressureIntegralPaS(double startPressurePa, double gamma, double rate, double timeS)
{
    // Tends to 2·p0/((γ+1)·rate) for long times, the whole area under the pressure curve.
    return 2.0 * startPressurePa / ((gamma + 1.0) * rate)
        * (1.0 - std::pow(1.0 + 0.5 * (gamma - 1.0) * rate * timeS, -(gamma + 1.0) / (gamma - 1.0)));
}

BlowdownResult blowdown(double startPressurePa, double volumeM3, double gamma, double cStarMS,
                        double throatAreaM2, double endPressurePa, int count)
{
    BlowdownResult result;
    // At least two points, so that n - 1 below never divides by zero.
    const int n = count > 2 ? count : 2;
    const double rate = blowdownRate(gamma, cStarMS, throatAreaM2, volumeM3);
    const double coolingExponent = -(gamma - 1.0) / (2.0 * gamma);
    result.samples.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Equal pressure ratios between points: 10 MPa to 0.1 MPa in three points gives 10, 1 and
        // 0.1. The last is set directly, free of rounding.
        const double p = (i == n - 1) ? endPressurePa
                                      : startPressurePa * std::pow(endPressurePa / startPressurePa, double(i) / (n - 1));
        // The gas cools as it expands, so more mass passes at a given pressure than K·p alone
        // gives.
        const double flow = throatAreaM2 / cStarMS * p * std::pow(p / startPressurePa, coolingExponent);
        result.samples.push_back({blowdownTimeS(startPressurePa, gamma, rate, p), p, 0.0, 0.0, flow});
    }
    result.durationS = result.samples.back().timeS;
    const double g = chokedFlowFunction(gamma);
    // The initial gas mass times the fraction gone; in isentropic expansion density follows
    // p^(1/γ).
    result.massExpelledKg = startPressurePa * volumeM3 / std::pow(g * cStarMS, 2)
        * (1.0 - std::pow(endPressurePa / startPressurePa, 1.0 / gamma));
    return result;
}

} // namespace thlm
