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

// A column's value and its derivative with respect to temperature.
struct ColumnSlope {
    double value;
    double perK;
};

// The rows of the cubic at a temperature inside the table, found once for all the columns a caller
// reads: the table is read in inner loops.
struct TableCubic {
    const double* r0;  // null at the first interval (the control row is mirrored)
    const double* r1;
    const double* r2;
    const double* r3;  // null at the last interval
    double t;

    explicit TableCubic(double temperatureK)
    {
        const int b = std::min(
            static_cast<int>(std::floor((temperatureK - kMinTemperatureK) * 4.0)), kRowCount - 2);
        t = (temperatureK - row(b)[0]) / (row(b + 1)[0] - row(b)[0]);
        r1 = row(b);
        r2 = row(b + 1);
        r0 = b == 0 ? nullptr : row(b - 1);
        r3 = b + 2 >= kRowCount ? nullptr : row(b + 2);
    }

    double column(int c) const
    {
        const double p1 = r1[c];
        const double p2 = r2[c];
        return catmullRom(r0 ? r0[c] : 2.0 * p1 - p2, p1, p2, r3 ? r3[c] : 2.0 * p2 - p1, t);
    }

    ColumnSlope columnWithSlope(int c) const
    {
        const double p1 = r1[c];
        const double p2 = r2[c];
        const double p0 = r0 ? r0[c] : 2.0 * p1 - p2;
        const double p3 = r3 ? r3[c] : 2.0 * p2 - p1;
        const double c2 = 2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3;
        const double c3 = 3.0 * p1 - p0 - 3.0 * p2 + p3;
        const double perT = 0.5 * ((p2 - p0) + (2.0 * c2 + 3.0 * c3 * t) * t);
        return {catmullRom(p0, p1, p2, p3, t), perT * (1.0 / kStepK)};
    }
};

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

// d ln G / dT of the equilibrium flux G(T) above: positive below the critical temperature and
// negative above it. Minus infinity where nothing expands (no enthalpy drop, close to upstream).
double logFluxSlope(double entropy0, double enthalpy0, double temperatureK)
{
    const TableCubic cubic(temperatureK);
    const ColumnSlope rl = cubic.columnWithSlope(2);
    const ColumnSlope rv = cubic.columnWithSlope(3);
    const ColumnSlope hl = cubic.columnWithSlope(4);
    const ColumnSlope hv = cubic.columnWithSlope(5);
    const ColumnSlope sl = cubic.columnWithSlope(6);
    const ColumnSlope sv = cubic.columnWithSlope(7);
    const double entropyGap = 1.0 / (sv.value - sl.value);
    double x = (entropy0 - sl.value) * entropyGap;
    double dx = -(sl.perK + x * (sv.perK - sl.perK)) * entropyGap;
    if (!(x >= 0.0 && x <= 1.0)) {
        x = 0.0;
        dx = 0.0;
    }
    const double drop = enthalpy0 - (hl.value + x * (hv.value - hl.value));
    if (!(drop > 0.0))
        return -std::numeric_limits<double>::infinity();
    const double dDrop = -(hl.perK + x * (hv.perK - hl.perK) + dx * (hv.value - hl.value));
    const double vl = 1.0 / rl.value;
    const double vv = 1.0 / rv.value;
    const double v = x * vv + (1.0 - x) * vl;
    const double dv = dx * (vv - vl) - x * rv.perK * vv * vv - (1.0 - x) * rl.perK * vl * vl;
    return 0.5 * dDrop / drop - dv / v;
}

// The largest equilibrium flux over downstream temperatures from the table's lowest temperature up
// to the upstream temperature. The flux has one maximum there, where the slope of its logarithm
// (from the cubics' own derivatives) changes sign; Illinois regula falsi on that slope brackets it
// to 1e-9 of the temperature in a handful of evaluations, several times fewer than a golden-section
// search for the maximum, and the hybrid blowdown asks for it at every evaluation of its state.
InjectorCritical criticalFlux(double entropy0, double enthalpy0, double upstreamK)
{
    if (!inTable(upstreamK) || !finiteAll({entropy0, enthalpy0}))
        return {};
    double lower = kMinTemperatureK;
    double upper = upstreamK;
    double slopeLower = logFluxSlope(entropy0, enthalpy0, lower);
    double slopeUpper = -std::numeric_limits<double>::infinity();
    double best = lower;  // the flux falls from the lowest temperature on: the maximum is there
    if (slopeLower > 0.0) {
        int lastSide = 0;  // +1: lower moved, -1: upper moved
        for (int step = 0; step < 200 && upper - lower > 1e-9 * upper; ++step) {
            double t = 0.5 * (lower + upper);
            if (std::isfinite(slopeUpper)) {
                const double secant = (lower * slopeUpper - upper * slopeLower)
                                      / (slopeUpper - slopeLower);
                if (secant > lower && secant < upper)
                    t = secant;
            }
            const double slope = logFluxSlope(entropy0, enthalpy0, t);
            if (slope > 0.0) {
                lower = t;
                slopeLower = slope;
                if (lastSide == 1)
                    slopeUpper *= 0.5;
                lastSide = 1;
            } else {
                upper = t;
                slopeUpper = slope;
                if (lastSide == -1)
                    slopeLower *= 0.5;
                lastSide = -1;
            }
        }
        best = 0.5 * (lower + upper);
    }
    Saturation s;
    saturationAt(best, s);
    return {equilibriumFlux(entropy0, enthalpy0, best), s.pressurePa};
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

// Quality and specific energy at specific volume v from the pressure, densities and enthalpies.
void mixTank(double specificVolume, double pressurePa, double liquidDensity, double vapourDensity,
             double liquidEnthalpy, double vapourEnthalpy, double& quality, double& energy)
{
    const double vl = 1.0 / liquidDensity;
    const double vv = 1.0 / vapourDensity;
    const double ul = liquidEnthalpy - pressurePa * vl;
    const double uv = vapourEnthalpy - pressurePa * vv;
    quality = (specificVolume - vl) / (vv - vl);
    energy = ul + quality * (uv - ul);
}

TankPoint tankPoint(double specificVolume, double temperatureK)
{
    TankPoint p;
    saturationAt(temperatureK, p.saturation);
    const Saturation& s = p.saturation;
    mixTank(specificVolume, s.pressurePa, s.liquidDensityKgM3, s.vapourDensityKgM3,
            s.liquidEnthalpyJKg, s.vapourEnthalpyJKg, p.quality, p.energy);
    return p;
}

// The specific energy alone at T inside the table: the same values as tankPoint's, without the
// entropy columns the tank search does not read.
double tankEnergy(double specificVolume, double temperatureK)
{
    const TableCubic cubic(temperatureK);
    double quality = 0.0;
    double energy = 0.0;
    mixTank(specificVolume, cubic.column(1), cubic.column(2), cubic.column(3), cubic.column(4),
            cubic.column(5), quality, energy);
    return energy;
}

// The specific energy at a table row's own temperature, read from the row.
double rowTankEnergy(double specificVolume, const double* r)
{
    double quality = 0.0;
    double energy = 0.0;
    mixTank(specificVolume, r[1], r[2], r[3], r[4], r[5], quality, energy);
    return energy;
}

// A narrow bracket [below, above] of the temperature at which the tank's specific energy equals e,
// with the energy at or below e at `below` and above e at `above`, both evaluated. The energy rises
// with temperature at fixed specific volume, so the bisection's verdict at any midpoint outside the
// bracket (by more than rounding can blur) is known without evaluating it; only the few midpoints
// close to the crossing are evaluated. The bracket is found by a search over the table rows and
// then Illinois regula falsi, in a few evaluations instead of the bisection's forty; `usable` is
// false when it could not be.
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
    // First the table rows that bracket the crossing: at a row's own temperature the cubics give
    // the row itself, so its energy is had without interpolating.
    int lo = 0;
    int hi = kRowCount - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        const double rm = rowTankEnergy(specificVolume, row(mid)) - energy;
        if (!std::isfinite(rm))
            return k;
        if (rm <= 0.0) {
            lo = mid;
            ra = rm;
        } else {
            hi = mid;
            rb = rm;
        }
    }
    k.below = row(lo)[0];
    k.above = row(hi)[0];
    int lastSide = 0;  // +1: below moved, -1: above moved
    for (int trial = 0; trial < 100; ++trial) {
        if (k.above - k.below <= 1e-13 * k.above) {
            k.usable = true;
            return k;
        }
        double x = (k.below * rb - k.above * ra) / (rb - ra);
        if (!(x > k.below && x < k.above))
            x = 0.5 * (k.below + k.above);
        const double rx = tankEnergy(specificVolume, x) - energy;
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
    constexpr double margin = 1e-10;  // K, a thousand times the rounding of the energy there
    if (known.usable && temperatureK < known.below - margin)
        return true;
    if (known.usable && temperatureK > known.above + margin)
        return false;
    return tankEnergy(specificVolume, temperatureK) - energy <= 0.0;
}

}  // namespace

bool saturationAt(double temperatureK, Saturation& out)
{
    if (!inTable(temperatureK))
        return false;
    const TableCubic cubic(temperatureK);
    out.temperatureK = temperatureK;
    out.pressurePa = cubic.column(1);
    out.liquidDensityKgM3 = cubic.column(2);
    out.vapourDensityKgM3 = cubic.column(3);
    out.liquidEnthalpyJKg = cubic.column(4);
    out.vapourEnthalpyJKg = cubic.column(5);
    out.liquidEntropyJKgK = cubic.column(6);
    out.vapourEntropyJKgK = cubic.column(7);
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
    const double residualAtMin = rowTankEnergy(v, row(0)) - e;  // the table's first row is 183 K
    const double residualAtMax = tankEnergy(v, kMaxTemperatureK) - e;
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
