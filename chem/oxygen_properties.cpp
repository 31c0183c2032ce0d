/*
 * Computes real-gas oxygen states from a Helmholtz energy split into an ideal and a residual part,
 * and from them the mass flux through an orifice. Density and temperature give all properties
 * directly; a given pressure needs an iteration for density, and an isentrope adds an outer
 * iteration for temperature around it. The orifice constructor runs these in turn to find the
 * pressure at which the flow chokes, and stores the result for later flux queries. Failures come
 * back as false, as not-a-number, or as an error text, in which case the flux query gives 0.
 */
#include "chem/oxygen_properties.h"

#include "chem/helmholtz_residual.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace thlm::oxygen {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

constexpr double kCriticalTemperatureK = 154.581;
constexpr double kMolarMass = 0.0319988;  // kg/mol
// 13630 mol/m3 times the molar mass gives about 436.1 kg/m3; densities are divided by this to get
// delta.
constexpr double kCriticalDensityKgM3 = kMolarMass * 13630.0;
constexpr double kSpecificGasConstant = 259.8328687325775;  // 8.31434 J/(mol K) over M

// The orifice refuses throats this close to the critical temperature: the gas model is not meant
// for the near-critical region.
constexpr double kThroatGuardK = kCriticalTemperatureK + 10.0;

// Factor of ln(tau) in the ideal part. As cv/R is minus the second derivative term, it alone
// contributes 2.518 R to cv, before the terms of the table below are counted.
constexpr double kIdealLogTau = 2.51808732;

// One term adds a * ln(1 - exp(-b * tau)) to the ideal part. The product of b and the critical
// temperature is a temperature: 14.53 stands for about 2246 K.
struct IdealTerm {
    double a;
    double b;
};
constexpr std::array<IdealTerm, 5> kIdealTerms{{
    {1.02323928, 14.5316979447668},
    {0.784357918, 72.8419165356674},
    {0.00337183363, 7.7710849975094},
    {-0.0170864084, 0.446425786480874},
    {0.0463751562, 34.4677188658373},
}};

constexpr std::array<chem::HelmholtzTerm, 32> kResidualTerms{{
    {0.3983768749, 1, 0, 0},
    {-1.846157454, 1, 1.5, 0},
    {0.4183473197, 1, 2.5, 0},
    {0.02370620711, 2, -0.5, 0},
    {0.09771730573, 2, 1.5, 0},
    {0.03017891294, 2, 2, 0},
    {0.02273353212, 3, 0, 0},
    {0.01357254086, 3, 1, 0},
    {-0.04052698943, 3, 2.5, 0},
    {0.0005454628515, 6, 0, 0},
    {0.0005113182277, 7, 2, 0},
    {2.953466883e-07, 7, 5, 0},
    {-8.687645072e-05, 8, 2, 0},
    {-0.2127082589, 1, 5, 2},
    {0.08735941958, 1, 6, 2},
    {0.127550919, 2, 3.5, 2},
    {-0.09067701064, 2, 5.5, 2},
    {-0.03540084206, 3, 3, 2},
    {-0.03623278059, 3, 7, 2},
    {0.0132769929, 5, 6, 2},
    {-0.0003254111865, 6, 8.5, 2},
    {-0.008313582932, 7, 4, 2},
    {0.002124570559, 8, 6.5, 2},
    {-0.0008325206232, 10, 5.5, 2},
    {-2.626173276e-05, 2, 22, 4},
    {0.002599581482, 3, 11, 4},
    {0.009984649663, 3, 18, 4},
    {0.002199923153, 4, 11, 4},
    {-0.02591350486, 4, 23, 4},
    {-0.1259630848, 5, 17, 4},
    {0.1478355637, 5, 18, 4},
    {-0.01011251078, 5, 23, 4},
}};

using Residual = chem::ReducedResidual;

Residual residual(double delta, double tau)
{
    return chem::reducedResidual(kResidualTerms, delta, tau);
}

// Ideal part: alpha, tau * d/d(tau), tau^2 * d2/d(tau)2.
struct Ideal {
    double a = 0.0;
    double tT = 0.0;
    double ttTT = 0.0;
};

Ideal ideal(double delta, double tau)
{
    Ideal i;
    i.a = std::log(delta) + kIdealLogTau * std::log(tau);
    i.tT = kIdealLogTau;
    i.ttTT = -kIdealLogTau;
    for (const IdealTerm& term : kIdealTerms) {
        const double x = term.b * tau;
        // expm1 keeps its digits when x is small, where exp(x) - 1 would cancel. In the second
        // derivative below, em1 + 1 is exp(x) again.
        const double em1 = std::expm1(x);
        i.a += term.a * std::log(-std::expm1(-x));
        i.tT += term.a * x / em1;
        i.ttTT -= term.a * x * x * (em1 + 1.0) / (em1 * em1);
    }
    return i;
}

// Not-a-number, infinity, zero and negative values all fail this test.
bool positiveFinite(double v)
{
    return std::isfinite(v) && v > 0.0;
}

struct PressurePoint {
    double pressurePa;
    double dPdRho;
};

// Pressure and its slope in density at constant temperature. Neither needs the ideal part, which
// makes this cheaper than stateAt() inside the density iteration. With no residual the two reduce
// to rho R T and R T.
PressurePoint pressureAt(double densityKgM3, double temperatureK)
{
    const Residual r = residual(densityKgM3 / kCriticalDensityKgM3, kCriticalTemperatureK / temperatureK);
    const double rt = kSpecificGasConstant * temperatureK;
    return {densityKgM3 * rt * (1.0 + r.dD), rt * (1.0 + 2.0 * r.dD + r.ddDD)};
}

// Numbers in messages read back exactly: 230, 154.581, 0.25.
QString shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Temperature on the isentrope through (p0, T0, s0) at pressure p, by Newton's method at fixed
// pressure from the ideal diatomic isentrope.
bool isentrope(double p0, double t0, double s0, double pressurePa, State& out)
{
    if (!positiveFinite(pressurePa) || !positiveFinite(p0))
        return false;
    // The exponent is 2/7, which is (gamma - 1) / gamma for gamma = 1.4. Halving the pressure from
    // 300 K starts the search near 246 K.
    double temperature = t0 * std::pow(pressurePa / p0, 0.28571428571428575);
    for (int step = 0; step < 100; ++step) {
        State s;
        if (!gasAt(pressurePa, temperature, s))
            return false;
        // At constant pressure ds/dT is cp / T, so the Newton step is the entropy error times T /
        // cp.
        const double change = temperature * (s.entropyJKgK - s0) / s.cpJKgK;
        temperature -= change;
        // The state is solved once more because s belongs to the temperature before the last step.
        // A negative or undefined temperature cannot pass this test and is refused below.
        if (std::abs(change) <= 1e-13 * temperature)
            return gasAt(pressurePa, temperature, out);
        if (!positiveFinite(temperature))
            return false;
    }
    return false;
}

}  // namespace

// Evaluates the equation at any positive density and temperature without asking which phase is
// stable there; gasAt() is what makes sure of a gas state. Refused input is echoed with the other
// properties set to not-a-number.
State stateAt(double densityKgM3, double temperatureK)
{
    State s;
    s.densityKgM3 = densityKgM3;
    s.temperatureK = temperatureK;
    if (!positiveFinite(densityKgM3) || !positiveFinite(temperatureK)) {
        s.pressurePa = s.enthalpyJKg = s.entropyJKgK = s.cvJKgK = s.cpJKgK = s.soundSpeedMS = kNaN;
        return s;
    }
    const double delta = densityKgM3 / kCriticalDensityKgM3;
    const double tau = kCriticalTemperatureK / temperatureK;
    const Residual r = residual(delta, tau);
    const Ideal i = ideal(delta, tau);
    const double rt = kSpecificGasConstant * temperatureK;
    const double stiffness = 1.0 + 2.0 * r.dD + r.ddDD;      // (d p / d rho)_T / (R T)
    const double coupling = 1.0 + r.dD - r.dtDT;             // (d p / d T)_rho / (rho R)
    const double curvature = i.ttTT + r.ttTT;                 // -cv / R
    s.pressurePa = densityKgM3 * rt * (1.0 + r.dD);
    s.enthalpyJKg = rt * (1.0 + r.dD + i.tT + r.tT);
    s.entropyJKgK = kSpecificGasConstant * (i.tT + r.tT - i.a - r.a);
    s.cvJKgK = -kSpecificGasConstant * curvature;
    // For an ideal gas coupling and stiffness are both 1, and cp - cv becomes R. As stiffness
    // falls towards 0 near the critical point, cp grows without bound.
    s.cpJKgK = s.cvJKgK + kSpecificGasConstant * coupling * coupling / stiffness;
    // curvature is negative, so the second term raises the sound speed. In the ideal limit the
    // bracket becomes 1 + R / cv, which is gamma.
    s.soundSpeedMS = std::sqrt(rt * (stiffness - coupling * coupling / curvature));
    return s;
}

// Finds the density that gives the pressure, using Newton steps held inside a bracket of half to
// twice the ideal density. At 1 MPa and 300 K the ideal density is 12.83 kg/m3 and the bracket
// runs from 6.41 to 25.66. `out` is written only on success.
bool gasAt(double pressurePa, double temperatureK, State& out)
{
    if (!positiveFinite(pressurePa) || !positiveFinite(temperatureK))
        return false;
    const double idealDensity = pressurePa / (kSpecificGasConstant * temperatureK);
    double lower = 0.5 * idealDensity;
    double upper = 2.0 * idealDensity;
    const PressurePoint lowerPoint = pressureAt(lower, temperatureK);
    // The negated form also refuses pressures that are not a number. Gas whose density lies
    // outside the bracket is refused as well.
    if (!(lowerPoint.pressurePa < pressurePa && pressurePa < pressureAt(upper, temperatureK).pressurePa))
        return false;
    // Inside the liquid-vapour dome the equation oscillates wildly, and the bracket can hold a root
    // of no physical meaning (at 100 K and 10 MPa one near 440 kg/m3 with a sound speed near
    // 10 km/s). A gas at half its ideal density is compressible and under positive pressure.
    if (!(lowerPoint.pressurePa > 0.0 && lowerPoint.dPdRho > 0.0))
        return false;
    double density = idealDensity;
    for (int pass = 0; pass < 100; ++pass) {
        const PressurePoint point = pressureAt(density, temperatureK);
        if (point.pressurePa < pressurePa)
            lower = density;
        else
            upper = density;
        const double newton = density - (point.pressurePa - pressurePa) / point.dPdRho;
        // A Newton step is taken only where pressure rises with density and the step lands
        // strictly inside the bracket; otherwise the midpoint is used, which shrinks the bracket.
        const double next = point.dPdRho > 0.0 && newton > lower && newton < upper
                                ? newton
                                : 0.5 * (lower + upper);
        const double change = std::abs(next - density);
        density = next;
        if (change <= 1e-14 * density)
            break;
    }
    // The loop can also end by running out of passes, so the root is checked on its own: pressure
    // within 1e-10 relative, and a positive slope, without which the state would be mechanically
    // unstable.
    const PressurePoint root = pressureAt(density, temperatureK);
    if (!(std::abs(root.pressurePa - pressurePa) <= 1e-10 * pressurePa && root.dPdRho > 0.0))
        return false;
    out = stateAt(density, temperatureK);
    return true;
}

// This is the enthalpy of stateAt() with the residual terms left out, on the same reference, so
// the difference between the two is the real-gas departure.
double idealGasEnthalpyJKg(double temperatureK)
{
    if (!positiveFinite(temperatureK))
        return kNaN;
    const double tau = kCriticalTemperatureK / temperatureK;
    double sum = 1.0 + kIdealLogTau;
    for (const IdealTerm& term : kIdealTerms)
        sum += term.a * term.b * tau / std::expm1(term.b * tau);
    return kSpecificGasConstant * temperatureK * sum;
}

// Checks the supply, solves its state, finds the choking pressure by bisection and stores the flux
// there. An early return leaves a reason in error; ok is assigned only in the last step.
Orifice::Orifice(double supplyPressurePa, double supplyTemperatureK)
{
    if (!(std::isfinite(supplyTemperatureK) && supplyTemperatureK >= kOrificeMinSupplyK
          && supplyTemperatureK <= kOrificeMaxSupplyK)) {
        error = QStringLiteral("the supply temperature must be from %1 K to %2 K (got %3 K)")
                    .arg(shortest(kOrificeMinSupplyK), shortest(kOrificeMaxSupplyK),
                         shortest(supplyTemperatureK));
        return;
    }
    if (!(positiveFinite(supplyPressurePa) && supplyPressurePa <= kOrificeMaxSupplyPa)) {
        error = QStringLiteral("the supply pressure must be above 0 and not above %1 MPa (got %2 MPa)")
                    .arg(shortest(kOrificeMaxSupplyPa / 1e6), shortest(supplyPressurePa / 1e6));
        return;
    }
    if (!gasAt(supplyPressurePa, supplyTemperatureK, supply)) {
        error = QStringLiteral("the supply state could not be solved as a gas");
        return;
    }
    // Must be set before the first call of isentropeAt(), which starts from this pressure and from
    // the supply state.
    stagnationPressurePa_ = supplyPressurePa;

    // 2 (h0 - h) - w^2 on the isentrope: positive once the flow from rest is supersonic.
    const auto supersonicMargin = [this](double pressurePa) {
        State s;
        if (!isentropeAt(pressurePa, s))
            return kNaN;
        return 2.0 * (supply.enthalpyJKg - s.enthalpyJKg) - s.soundSpeedMS * s.soundSpeedMS;
    };
    // An ideal diatomic gas chokes at 0.528 of the supply pressure, so a third of it should be
    // supersonic already, while at the supply pressure the gas is at rest.
    double lower = supplyPressurePa / 3.0;
    double upper = supplyPressurePa;
    // Catches both an unsolved isentrope, whose margin is not a number, and a flow still subsonic
    // at the lower end.
    if (!(supersonicMargin(lower) > 0.0)) {
        error = QStringLiteral("the expansion to the speed of sound leaves the gas region of the "
                               "equation of state");
        return;
    }
    // The bracket starts at two thirds of the supply pressure and needs about 44 halvings to reach
    // the tolerance.
    for (int step = 0; step < 200 && upper - lower > 1e-13 * upper; ++step) {
        const double mid = 0.5 * (lower + upper);
        const double margin = supersonicMargin(mid);
        if (std::isnan(margin)) {
            error = QStringLiteral("the isentrope could not be solved");
            return;
        }
        // Supersonic at mid means that sonic flow lies at a higher pressure, so the lower end
        // moves up.
        if (margin > 0.0)
            lower = mid;
        else
            upper = mid;
    }
    criticalPressurePa = 0.5 * (lower + upper);
    State throat;
    const bool throatSolved = isentropeAt(criticalPressurePa, throat);
    // The isentrope is solved again at the final pressure, because the bisection kept no state. If
    // that fails, the message shows 0.0 K.
    if (!throatSolved || !(throat.temperatureK > kThroatGuardK)) {
        error = QStringLiteral("the gas cools to %1 K at the orifice, too near oxygen's critical "
                               "temperature (%2 K) for this gas model")
                    .arg(QString::number(throatSolved ? throat.temperatureK : 0.0, 'f', 1),
                         shortest(kCriticalTemperatureK));
        return;
    }
    chokedFluxKgM2S = fluxAt(criticalPressurePa);
    ok = std::isfinite(chokedFluxKgM2S) && chokedFluxKgM2S > 0.0;
    if (!ok)
        error = QStringLiteral("the choked flux could not be solved");
}

// Below the critical pressure the chamber no longer affects the flow and the stored flux applies.
// At or above the supply pressure there is no flow, and backflow is not modelled.
double Orifice::flux(double chamberPressurePa) const
{
    if (!ok || std::isnan(chamberPressurePa))
        return 0.0;
    if (chamberPressurePa <= criticalPressurePa)
        return chokedFluxKgM2S;
    if (chamberPressurePa >= stagnationPressurePa_)
        return 0.0;
    return fluxAt(chamberPressurePa);
}

// Flux is density times speed, the speed coming from the enthalpy drop since rest. A failed
// isentrope gives not-a-number, which flux() passes on to its caller.
double Orifice::fluxAt(double pressurePa) const
{
    if (pressurePa >= stagnationPressurePa_)
        return 0.0;
    State s;
    if (!isentropeAt(pressurePa, s))
        return kNaN;
    // Just below the supply pressure the enthalpy drop is tiny and rounding may make it negative,
    // hence the clamp.
    return s.densityKgM3 * std::sqrt(std::max(2.0 * (supply.enthalpyJKg - s.enthalpyJKg), 0.0));
}

bool Orifice::isentropeAt(double pressurePa, State& out) const
{
    return isentrope(stagnationPressurePa_, supply.temperatureK, supply.entropyJKgK, pressurePa, out);
}

}  // namespace thlm::oxygen
