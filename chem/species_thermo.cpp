/*
 * Evaluates polynomial fits of gas properties at a temperature, after choosing the interval that
 * covers it. For thermodynamic values a caller takes a fit from fitFor and calls cpR, hR or sR on
 * it, while transport records pick theirs inside lnOf. Nothing is cached, and a passed lnT must be
 * the logarithm of the same t.
 */
#include "chem/species_thermo.h"

#include <cmath>

namespace thlm::chem {

double ThermoFit::cpR(double t) const
{
    return a[0] / (t * t) + a[1] / t + a[2] + t * (a[3] + t * (a[4] + t * (a[5] + t * a[6])));
}

double ThermoFit::hR(double t) const { return hR(t, std::log(t)); }

double ThermoFit::hR(double t, double lnT) const
{
    // Term-by-term integral of cpR over T, hence the divisors 2 to 5; divide by T for the
    // dimensionless H/RT.
    return -a[0] / t + a[1] * lnT
        + t * (a[2] + t * (a[3] / 2.0 + t * (a[4] / 3.0 + t * (a[5] / 4.0 + t * a[6] / 5.0)))) + b1;
}

double ThermoFit::sR(double t) const { return sR(t, std::log(t)); }

double ThermoFit::sR(double t, double lnT) const
{
    return -a[0] / (2.0 * t * t) - a[1] / t + a[2] * lnT
        + t * (a[3] + t * (a[4] / 2.0 + t * (a[5] / 3.0 + t * a[6] / 4.0))) + b2;
}

const ThermoFit& Species::fitFor(double temperatureK) const
{
    // The last interval starting below T; beyond either end the outermost fit extrapolates.
    std::size_t chosen = 0;
    // Needs at least one fit, ordered by rising tLowK. With intervals from 200 and 1000 K, exactly
    // 1000 K still uses the first.
    for (std::size_t i = 1; i < fits.size(); ++i) {
        if (fits[i].tLowK < temperatureK)
            chosen = i;
    }
    return fits[chosen];
}

double Species::atomsOf(const QString& symbol) const
{
    for (const ElementCount& e : formula) {
        if (e.symbol == symbol)
            return e.count;
    }
    return 0.0;
}

QString Species::baseName() const
{
    if (phase > 0 && name.endsWith(QLatin1Char(')'))) {
        // Cuts only the last parenthesised suffix: a condensed "AL2O3(L)" becomes "AL2O3".
        const qsizetype open = name.lastIndexOf(QLatin1Char('('));
        if (open > 0)
            return name.left(open);
    }
    return name;
}

double TransportFit::value(double t) const { return value(t, std::log(t)); }

double TransportFit::value(double t, double lnT) const { return a * lnT + b / t + c / (t * t) + d; }

namespace {

double lnOf(const std::vector<TransportFit>& fits, double t, double lnT)
{
    // Zero is also a valid logarithm (exp gives 1), so callers test for an empty list first.
    if (fits.empty())
        return 0.0;
    std::size_t chosen = 0;
    for (std::size_t i = 1; i < fits.size(); ++i) {
        if (fits[i].tHighK > 0.0 && t > fits[i - 1].tHighK)
            chosen = i;
    }
    return fits[chosen].value(t, lnT);
}

} // namespace

double TransportRecord::lnViscosity(double t) const { return lnOf(viscosity, t, std::log(t)); }
double TransportRecord::lnConductivity(double t) const { return lnOf(conductivity, t, std::log(t)); }
double TransportRecord::lnViscosity(double t, double lnT) const { return lnOf(viscosity, t, lnT); }
double TransportRecord::lnConductivity(double t, double lnT) const { return lnOf(conductivity, t, lnT); }

} // namespace thlm::chem
