#include "chem/n2o_properties.h"

#include "chem/helmholtz_residual.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace thlm::n2o {

namespace detail {
extern const double kSaturationRows[497][8];
}  // namespace detail

namespace {

constexpr int kRowCount = 497;
constexpr double kStepK = 0.25;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Constants of the equation of state.
constexpr double kCriticalTemperatureK = 309.52;
constexpr double kCriticalMolarDensity = 10270.0;  // mol/m^3
constexpr double kMolarMass = 0.0440128;           // kg/mol
constexpr double kGasConstant = 8.314472;          // J/(mol K)
constexpr double kSpecificGasConstant = kGasConstant / kMolarMass;
constexpr double kCriticalDensityKgM3 = kCriticalMolarDensity * kMolarMass;

constexpr double kIdealA1 = -4.4262736272;
constexpr double kIdealA2 = 4.3120475243;

struct IdealTerm {
    double v;
    double u;
};
constexpr std::array<IdealTerm, 3> kIdealTerms{{
    {2.1769, 2.839881106229},
    {1.6145, 7.663478935125356},
    {0.48393, 17.598216593435},
}};

constexpr std::array<chem::HelmholtzTerm, 12> kResidualTerms{{
    {0.88045, 1, 0.25, 0},
    {-2.4235, 1, 1.25, 0},
    {0.38237, 1, 1.5, 0},
    {0.068917, 3, 0.25, 0},
    {0.00020367, 7, 0.875, 0},
    {0.13122, 1, 2.375, 1},
    {0.46032, 2, 2.0, 1},
    {-0.0036985, 5, 2.125, 1},
    {-0.23263, 1, 3.5, 2},
    {-0.00042859, 1, 6.5, 2},
    {-0.04281, 4, 4.75, 2},
    {-0.023038, 2, 12.5, 3},
}};

chem::ReducedResidual residual(double delta, double tau)
{
    return chem::reducedResidual(kResidualTerms, delta, tau);
}

struct Ideal {
    double a = 0.0;
    double aT = 0.0;
};

Ideal ideal(double delta, double tau)
{
    Ideal i;
    i.a = std::log(delta) + kIdealA1 + kIdealA2 * tau + 2.5 * std::log(tau);
    i.aT = kIdealA2 + 2.5 / tau;
    for (const IdealTerm& term : kIdealTerms) {
        i.a += term.v * std::log(-std::expm1(-term.u * tau));
        i.aT += term.v * term.u / std::expm1(term.u * tau);
    }
    return i;
}

struct EosPoint {
    double pressurePa;
    double dPdRho;  // at constant temperature
};

EosPoint pressureAt(double densityKgM3, double temperatureK)
{
    const double delta = densityKgM3 / kCriticalDensityKgM3;
    const chem::ReducedResidual r = residual(delta, kCriticalTemperatureK / temperatureK);
    const double rt = kSpecificGasConstant * temperatureK;
    return {densityKgM3 * rt * (1.0 + r.dD), rt * (1.0 + 2.0 * r.dD + r.ddDD)};
}

bool finiteAll(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

const double* row(int index)
{
    return detail::kSaturationRows[index];
}

// Uniform Catmull-Rom cubic through P1 (t = 0) and P2 (t = 1).
double catmullRom(double p0, double p1, double p2, double p3, double t)
{
    return 0.5 * (2.0 * p1 + (p2 - p0) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t * t
                  + (3.0 * p1 - p0 - 3.0 * p2 + p3) * t * t * t);
}

// Column `column` of the cubic on the interval from row b to row b + 1; the end intervals take a
// mirrored control row so the table is never read outside its ends.
double intervalCubic(int b, int column, double t)
{
    const double p1 = row(b)[column];
    const double p2 = row(b + 1)[column];
    const double p0 = b == 0 ? 2.0 * p1 - p2 : row(b - 1)[column];
    const double p3 = b + 2 >= kRowCount ? 2.0 * p2 - p1 : row(b + 2)[column];
    return catmullRom(p0, p1, p2, p3, t);
}

bool inTable(double temperatureK)
{
    return temperatureK >= kMinTemperatureK && temperatureK <= kMaxTemperatureK;  // false for NaN
}

// Homogeneous-equilibrium flux of an isentropic expansion from (s0, h0) to the saturation state at T.
double equilibriumFlux(double entropy0, double enthalpy0, double temperatureK)
{
    Saturation s;
    if (!saturationAt(temperatureK, s))
        return 0.0;
    double quality = (entropy0 - s.liquidEntropyJKgK) / (s.vapourEntropyJKgK - s.liquidEntropyJKgK);
    if (!(quality >= 0.0 && quality <= 1.0))
        quality = 0.0;
    double drop = enthalpy0
                  - (s.liquidEnthalpyJKg + quality * (s.vapourEnthalpyJKg - s.liquidEnthalpyJKg));
    if (!(drop > 0.0))
        drop = 0.0;
    return std::sqrt(2.0 * drop)
           / (quality / s.vapourDensityKgM3 + (1.0 - quality) / s.liquidDensityKgM3);
}

// The largest equilibrium flux over downstream temperatures from the table's lowest temperature up
// to the upstream temperature. The flux is smooth and has one maximum there, so Brent's search
// (parabolic steps through the best three points, golden-section steps where those are not safe)
// finds it to the golden-section search's resolution, 1e-9 of the temperature, in about a third of
// the evaluations; the hybrid blowdown asks for it at every evaluation of its state.
InjectorCritical criticalFlux(double entropy0, double enthalpy0, double upstreamK)
{
    if (!inTable(upstreamK) || !finiteAll({entropy0, enthalpy0}))
        return {};
    const auto flux = [&](double t) { return equilibriumFlux(entropy0, enthalpy0, t); };
    constexpr double goldenStep = 0.3819660112501051;  // 1 - 1/phi
    double lower = kMinTemperatureK;
    double upper = upstreamK;
    double best = lower + goldenStep * (upper - lower);  // highest flux so far
    double second = best;                                // second highest
    double third = best;                                 // the one before
    double gBest = flux(best);
    double gSecond = gBest;
    double gThird = gBest;
    double step = 0.0;
    double stepBefore = 0.0;
    for (int evaluation = 0; evaluation < 100; ++evaluation) {
        const double middle = 0.5 * (lower + upper);
        const double tol = 2.5e-10 * std::abs(best);
        if (std::abs(best - middle) <= 2.0 * tol - 0.5 * (upper - lower))
            break;
        bool parabolic = false;
        if (std::abs(stepBefore) > tol) {
            // Vertex of the parabola through the three best points, as a step from the best.
            const double r = (best - second) * (gBest - gThird);
            double q = (best - third) * (gBest - gSecond);
            double p = (best - third) * q - (best - second) * r;
            q = 2.0 * (q - r);
            if (q > 0.0)
                p = -p;
            else
                q = -q;
            const double older = stepBefore;
            stepBefore = step;
            if (std::abs(p) < std::abs(0.5 * q * older) && p > q * (lower - best)
                && p < q * (upper - best)) {
                step = p / q;
                const double u = best + step;
                if (u - lower < 2.0 * tol || upper - u < 2.0 * tol)
                    step = std::copysign(tol, middle - best);
                parabolic = true;
            }
        }
        if (!parabolic) {
            stepBefore = best >= middle ? lower - best : upper - best;
            step = goldenStep * stepBefore;
        }
        const double u = std::abs(step) >= tol ? best + step : best + std::copysign(tol, step);
        const double gu = flux(u);
        if (gu >= gBest) {
            (u >= best ? lower : upper) = best;
            third = second;
            gThird = gSecond;
            second = best;
            gSecond = gBest;
            best = u;
            gBest = gu;
        } else {
            (u < best ? lower : upper) = u;
            if (gu >= gSecond || second == best) {
                third = second;
                gThird = gSecond;
                second = u;
                gSecond = gu;
            } else if (gu >= gThird || third == best || third == second) {
                third = u;
                gThird = gu;
            }
        }
    }
    Saturation s;
    saturationAt(best, s);
    return {gBest, s.pressurePa};
}

// Equilibrium part of the flux at downstream pressure p2, choked at or below the critical pressure
// and below the table (where the downstream state is not tabulated).
void applyEquilibriumPart(double entropy0, double enthalpy0, const InjectorCritical& critical,
                          double downstreamPa, InjectorFlux& out)
{
    double downstreamK = 0.0;
    Saturation s;
    if (downstreamPa <= critical.pressurePa || !saturationTemperatureAt(downstreamPa, downstreamK)
        || !saturationAt(downstreamK, s)) {
        out.choked = true;
        out.equilibriumFluxKgM2S = critical.fluxKgM2S;
    } else {
        out.equilibriumFluxKgM2S = equilibriumFlux(entropy0, enthalpy0, downstreamK);
    }
}

bool validSaturation(const Saturation& s)
{
    return inTable(s.temperatureK)
           && finiteAll({s.pressurePa, s.liquidDensityKgM3, s.vapourDensityKgM3, s.liquidEnthalpyJKg,
                         s.vapourEnthalpyJKg, s.liquidEntropyJKgK, s.vapourEntropyJKgK})
           && s.pressurePa > 0.0 && s.liquidDensityKgM3 > 0.0 && s.vapourDensityKgM3 > 0.0;
}

// Specific internal energy and quality of contents with specific volume v at temperature T.
struct TankPoint {
    Saturation saturation;
    double quality = 0.0;
    double energy = 0.0;
};

TankPoint tankPoint(double specificVolume, double temperatureK)
{
    TankPoint p;
    saturationAt(temperatureK, p.saturation);
    const Saturation& s = p.saturation;
    const double vl = 1.0 / s.liquidDensityKgM3;
    const double vv = 1.0 / s.vapourDensityKgM3;
    const double ul = s.liquidEnthalpyJKg - s.pressurePa * vl;
    const double uv = s.vapourEnthalpyJKg - s.pressurePa * vv;
    p.quality = (specificVolume - vl) / (vv - vl);
    p.energy = ul + p.quality * (uv - ul);
    return p;
}

// A narrow bracket [below, above] of the temperature at which the tank's specific energy equals e,
// with the energy at or below e at `below` and above e at `above`, both evaluated. The energy rises
// with temperature at fixed specific volume, so the bisection's verdict at any midpoint outside the
// bracket (by more than rounding can blur) is known without evaluating it; only the few midpoints
// close to the crossing are evaluated. The bracket is found by Illinois regula falsi in a dozen
// evaluations instead of the bisection's forty; `usable` is false when it could not be.
struct EnergyBracket {
    bool usable = false;
    double below = kMinTemperatureK;
    double above = kMaxTemperatureK;
};

EnergyBracket energyCrossing(double specificVolume, double energy, double residualAtMin,
                             double residualAtMax)
{
    EnergyBracket k;
    double ra = residualAtMin;
    double rb = residualAtMax;
    if (!(ra <= 0.0 && rb > 0.0))
        return k;
    int lastSide = 0;  // +1: below moved, -1: above moved
    for (int trial = 0; trial < 100; ++trial) {
        if (k.above - k.below <= 1e-13 * k.above) {
            k.usable = true;
            return k;
        }
        double x = (k.below * rb - k.above * ra) / (rb - ra);
        if (!(x > k.below && x < k.above))
            x = 0.5 * (k.below + k.above);
        const double rx = tankPoint(specificVolume, x).energy - energy;
        if (!std::isfinite(rx))
            return k;
        if (rx <= 0.0) {
            k.below = x;
            ra = rx;
            if (lastSide == 1)
                rb *= 0.5;
            lastSide = 1;
        } else {
            k.above = x;
            rb = rx;
            if (lastSide == -1)
                ra *= 0.5;
            lastSide = -1;
        }
    }
    return k;
}

// The bisection's test at a midpoint: is the energy there at or below e?
bool energyAtOrBelow(double specificVolume, double energy, double temperatureK,
                     const EnergyBracket& known)
{
    constexpr double margin = 1e-9;  // K, far above the rounding of the energy near the crossing
    if (known.usable && temperatureK < known.below - margin)
        return true;
    if (known.usable && temperatureK > known.above + margin)
        return false;
    return tankPoint(specificVolume, temperatureK).energy - energy <= 0.0;
}

}  // namespace

bool saturationAt(double temperatureK, Saturation& out)
{
    if (!inTable(temperatureK))
        return false;
    const int b = std::min(static_cast<int>(std::floor((temperatureK - kMinTemperatureK) * 4.0)),
                           kRowCount - 2);
    const double t = (temperatureK - row(b)[0]) / (row(b + 1)[0] - row(b)[0]);
    // The control rows are found once for all seven columns: this is called in inner loops.
    const double* r1 = row(b);
    const double* r2 = row(b + 1);
    const double* r0 = b == 0 ? nullptr : row(b - 1);
    const double* r3 = b + 2 >= kRowCount ? nullptr : row(b + 2);
    const auto column = [&](int c) {
        const double p1 = r1[c];
        const double p2 = r2[c];
        return catmullRom(r0 ? r0[c] : 2.0 * p1 - p2, p1, p2, r3 ? r3[c] : 2.0 * p2 - p1, t);
    };
    out.temperatureK = temperatureK;
    out.pressurePa = column(1);
    out.liquidDensityKgM3 = column(2);
    out.vapourDensityKgM3 = column(3);
    out.liquidEnthalpyJKg = column(4);
    out.vapourEnthalpyJKg = column(5);
    out.liquidEntropyJKgK = column(6);
    out.vapourEntropyJKgK = column(7);
    return true;
}

bool saturationTemperatureAt(double pressurePa, double& temperatureK)
{
    if (!(pressurePa >= kMinPressurePa && pressurePa <= kMaxPressurePa))
        return false;
    int lo = 0;
    int hi = kRowCount - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (pressurePa >= row(mid)[1])
            lo = mid;
        else
            hi = mid;
    }
    double a = 0.0;
    double b = 1.0;
    for (int step = 0; step < 60; ++step) {
        const double m = 0.5 * (a + b);
        if (pressurePa >= intervalCubic(lo, 1, m))
            a = m;
        else
            b = m;
    }
    const double t = 0.5 * (a + b);
    temperatureK = row(lo)[0] + t * (row(hi)[0] - row(lo)[0]);
    return true;
}

double idealGasEnthalpyJKg(double temperatureK)
{
    if (!(std::isfinite(temperatureK) && temperatureK > 0.0))
        return kNaN;
    const double tau = kCriticalTemperatureK / temperatureK;
    double sum = 3.5 + kIdealA2 * tau;
    for (const IdealTerm& term : kIdealTerms)
        sum += term.v * term.u * tau / std::expm1(term.u * tau);
    return kSpecificGasConstant * temperatureK * sum;
}

double nitrousOxideFeedOffsetJKg(double temperatureK)
{
    Saturation s;
    if (!saturationAt(temperatureK, s))
        return kNaN;
    return s.liquidEnthalpyJKg - idealGasEnthalpyJKg(298.15);
}

QString source()
{
    return QStringLiteral(
        "nitrous oxide saturation states of the Lemmon and Span short fundamental equation of state "
        "(J. Chem. Eng. Data 51, 2006, 785-850; coefficients as in CoolProp's fluid file), tabulated "
        "every 0.25 K from 183 K to 307 K and interpolated by Catmull-Rom cubics");
}

bool tankLoaded(double volumeM3, double temperatureK, double liquidFillFraction, TankState& out)
{
    Saturation s;
    if (!saturationAt(temperatureK, s) || !(liquidFillFraction >= 0.0 && liquidFillFraction <= 1.0)
        || !(volumeM3 > 0.0 && std::isfinite(volumeM3)))
        return false;
    const double liquidMass = volumeM3 * liquidFillFraction * s.liquidDensityKgM3;
    const double vapourMass = volumeM3 * (1.0 - liquidFillFraction) * s.vapourDensityKgM3;
    out.massKg = liquidMass + vapourMass;
    out.internalEnergyJ = liquidMass * (s.liquidEnthalpyJKg - s.pressurePa / s.liquidDensityKgM3)
                          + vapourMass * (s.vapourEnthalpyJKg - s.pressurePa / s.vapourDensityKgM3);
    return true;
}

TankEquilibrium tankEquilibrium(double volumeM3, const TankState& contents)
{
    TankEquilibrium result;
    if (!(volumeM3 > 0.0 && std::isfinite(volumeM3) && contents.massKg > 0.0
          && std::isfinite(contents.massKg) && std::isfinite(contents.internalEnergyJ)))
        return result;
    const double v = volumeM3 / contents.massKg;
    const double e = contents.internalEnergyJ / contents.massKg;
    const double residualAtMin = tankPoint(v, kMinTemperatureK).energy - e;
    const double residualAtMax = tankPoint(v, kMaxTemperatureK).energy - e;
    if (!(residualAtMin <= 0.0 && 0.0 <= residualAtMax))
        return result;
    const EnergyBracket known = energyCrossing(v, e, residualAtMin, residualAtMax);
    double lower = kMinTemperatureK;
    double upper = kMaxTemperatureK;
    double mid = 0.5 * (lower + upper);
    for (int step = 0; step < 100 && upper - lower > 1e-12 * upper; ++step) {
        mid = 0.5 * (lower + upper);
        if (energyAtOrBelow(v, e, mid, known))
            lower = mid;
        else
            upper = mid;
    }
    mid = 0.5 * (lower + upper);
    const TankPoint p = tankPoint(v, mid);
    result.saturation = p.saturation;
    result.vapourQuality = p.quality;
    if (p.quality < -1e-9)
        return result;  // liquid would fill the tank: outside this two-phase model
    result.liquidMassKg = std::max(contents.massKg * (1.0 - p.quality), 0.0);
    result.liquidVolumeFraction = result.liquidMassKg / p.saturation.liquidDensityKgM3 / volumeM3;
    result.ok = true;
    return result;
}

InjectorCritical injectorCritical(const Saturation& upstream, bool liquid)
{
    if (!validSaturation(upstream))
        return {};
    return liquid ? criticalFlux(upstream.liquidEntropyJKgK, upstream.liquidEnthalpyJKg,
                                 upstream.temperatureK)
                  : criticalFlux(upstream.vapourEntropyJKgK, upstream.vapourEnthalpyJKg,
                                 upstream.temperatureK);
}

InjectorFlux injectorFlux(const Saturation& upstream, bool liquid, const InjectorCritical& critical,
                          double downstreamPa)
{
    InjectorFlux out;
    out.criticalPressurePa = critical.pressurePa;
    const double upstreamPa = upstream.pressurePa;
    if (!validSaturation(upstream) || !(downstreamPa < upstreamPa) || !std::isfinite(downstreamPa)
        || !finiteAll({critical.fluxKgM2S, critical.pressurePa}))
        return out;
    if (liquid) {
        applyEquilibriumPart(upstream.liquidEntropyJKgK, upstream.liquidEnthalpyJKg, critical,
                             downstreamPa, out);
        out.incompressibleFluxKgM2S
            = std::sqrt(2.0 * upstream.liquidDensityKgM3 * (upstreamPa - downstreamPa));
        // Dyer weighting with kappa = 1: the feed is saturated, so p1 equals the vapour pressure.
        out.fluxKgM2S = 0.5 * out.incompressibleFluxKgM2S + 0.5 * out.equilibriumFluxKgM2S;
    } else {
        applyEquilibriumPart(upstream.vapourEntropyJKgK, upstream.vapourEnthalpyJKg, critical,
                             downstreamPa, out);
        out.fluxKgM2S = out.equilibriumFluxKgM2S;
    }
    return out;
}

InjectorFlux injectorFlux(const Saturation& upstream, bool liquid, double downstreamPa)
{
    return injectorFlux(upstream, liquid, injectorCritical(upstream, liquid), downstreamPa);
}

CompressedLiquid compressedLiquidAt(double pressurePa, double temperatureK)
{
    CompressedLiquid out;
    out.pressurePa = pressurePa;
    out.temperatureK = temperatureK;
    Saturation s;
    if (!saturationAt(temperatureK, s) || !(pressurePa >= s.pressurePa) || !std::isfinite(pressurePa))
        return out;
    double density = s.liquidDensityKgM3;
    for (int step = 0; step < 100; ++step) {
        const EosPoint point = pressureAt(density, temperatureK);
        if (!(point.dPdRho > 0.0))
            return out;
        const double change = (point.pressurePa - pressurePa) / point.dPdRho;
        density -= change;
        if (std::abs(change) <= 1e-13 * density)
            break;
    }
    if (!(std::abs(pressureAt(density, temperatureK).pressurePa - pressurePa) <= 1e-9 * pressurePa)
        || !(density >= 0.99 * s.liquidDensityKgM3))
        return out;
    const double delta = density / kCriticalDensityKgM3;
    const double tau = kCriticalTemperatureK / temperatureK;
    const chem::ReducedResidual r = residual(delta, tau);
    const Ideal i = ideal(delta, tau);
    const double tauAT = tau * i.aT + r.tT;
    out.densityKgM3 = density;
    out.enthalpyJKg = kSpecificGasConstant * temperatureK * (1.0 + r.dD + tauAT);
    out.entropyJKgK = kSpecificGasConstant * (tauAT - i.a - r.a);
    out.ok = true;
    return out;
}

InjectorCritical injectorCriticalPressurized(const CompressedLiquid& liquid)
{
    if (!liquid.ok)
        return {};
    return criticalFlux(liquid.entropyJKgK, liquid.enthalpyJKg, liquid.temperatureK);
}

InjectorFlux injectorFluxPressurized(const CompressedLiquid& liquid, const InjectorCritical& critical,
                                     double downstreamPa)
{
    InjectorFlux out;
    out.criticalPressurePa = critical.pressurePa;
    Saturation s;
    if (!liquid.ok || !saturationAt(liquid.temperatureK, s) || !std::isfinite(downstreamPa)
        || !(downstreamPa < liquid.pressurePa) || !finiteAll({critical.fluxKgM2S, critical.pressurePa}))
        return out;
    const double dp = liquid.pressurePa - downstreamPa;
    out.incompressibleFluxKgM2S = std::sqrt(2.0 * liquid.densityKgM3 * dp);
    if (downstreamPa >= s.pressurePa) {
        // Never below the vapour pressure: the liquid does not flash.
        out.equilibriumFluxKgM2S = out.incompressibleFluxKgM2S;
        out.fluxKgM2S = out.incompressibleFluxKgM2S;
        return out;
    }
    applyEquilibriumPart(liquid.entropyJKgK, liquid.enthalpyJKg, critical, downstreamPa, out);
    const double kappa = std::sqrt(dp / (s.pressurePa - downstreamPa));
    out.fluxKgM2S = kappa / (1.0 + kappa) * out.incompressibleFluxKgM2S
                    + 1.0 / (1.0 + kappa) * out.equilibriumFluxKgM2S;
    return out;
}

}  // namespace thlm::n2o
