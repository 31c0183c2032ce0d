/*
 * Rebuilds the gas state at chamber, throat and exit for one recorded instant of a hybrid burn,
 * and finds the tabulated mixture ratio with the highest c*. The stations come from the stored
 * curve columns and not from a new solve: an effective gas is derived from c*, temperature and
 * gamma, then expanded isentropically to each Mach number. Checks come before the first write, so
 * a refused index leaves the result as it was.
 */
#include "motors/hybrid/hybrid_flow_instant.h"

#include "chem/cea_tables.h"
#include "chem/nozzle_relations.h"
#include "chem/table_interpolation.h"

#include <cmath>

namespace thlm {

namespace {

// Per kmol, so dividing by a molecular weight in kg/kmol gives J/(kg K).
constexpr double kUniversalGasConstant = 8314.46261815324;

// The bounds test comes first, so short or empty columns read as not positive; NaN fails as well.
template <typename T>
bool positiveAt(const std::vector<T>& column, std::size_t i)
{
    return i < column.size() && column[i] > 0.0;
}

EngineStationState station(const QString& name, double mach, double gamma, double chamberPa,
                           double stagnationK, double molecularWeight, double gasConstant)
{
    EngineStationState s;
    s.name = name;
    s.mach = mach;
    s.gamma = gamma;
    // Stagnation over static temperature. At Mach 1 and gamma 1.2 it is 1.1, and the pressure
    // ratio is 1.1 to the power -6, about 0.564. Gamma must be above 1.
    const double t = 1.0 + 0.5 * (gamma - 1.0) * mach * mach;
    s.pressureRatioToChamber = std::pow(t, -gamma / (gamma - 1.0));
    s.pressurePa = chamberPa * s.pressureRatioToChamber;
    s.temperatureK = stagnationK / t;
    s.molecularWeightKgKmol = molecularWeight;
    s.gasConstantJKgK = gasConstant;
    s.specificHeatJKgK = gasConstant * gamma / (gamma - 1.0);
    return s;
}

}  // namespace

bool setHybridFlowInstant(EngineSolveResult& result, int index)
{
    if (result.summary.engineType != EngineType::Hybrid || index < 0 || !result.burn.valid)
        return false;
    const auto i = static_cast<std::size_t>(index);
    const HybridCurve& curve = result.hybrid.curve;
    const std::vector<double>& pressure = result.burn.curve.chamberPressurePa;
    // Tail-off samples can have a positive pressure, so the finite gamma test is what turns them
    // away.
    if (!positiveAt(pressure, i) || i >= curve.gamma.size() || !std::isfinite(curve.gamma[i]) ||
        i >= curve.cstarMs.size() || i >= curve.chamberTemperatureK.size() ||
        i >= result.burn.curve.timeS.size())
        return false;

    const double gamma = curve.gamma[i];
    const double pc = pressure[i];
    const double eta = result.hybrid.operatingPoint.cStarEfficiency;
    const double cstar = curve.cstarMs[i] / eta;
    const double tc = curve.chamberTemperatureK[i];
    const double bigGamma = std::sqrt(gamma) *
                            std::pow(2.0 / (gamma + 1.0), (gamma + 1.0) / (2.0 * (gamma - 1.0)));
    // Solves c* = sqrt(R * Tc) / bigGamma for the molecular weight, so the station gas reproduces
    // the table's c* exactly, even where its own tabulated weight differs slightly.
    const double mw = kUniversalGasConstant * tc / std::pow(cstar * bigGamma, 2.0);
    const double r = kUniversalGasConstant / mw;
    // c* grows with the square root of temperature, so an efficiency on c* acts squared here: 0.95
    // and 3000 K give 2707.5 K.
    const double t0 = eta * eta * tc;
    const double me = exitMach(result.geometry.expansionRatio, gamma);

    EngineStationState chamber = station(QStringLiteral("chamber"), 0.0, gamma, pc, t0, mw, r);
    EngineStationState throat = station(QStringLiteral("throat"), 1.0, gamma, pc, t0, mw, r);
    EngineStationState exit = station(QStringLiteral("exit"), me, gamma, pc, t0, mw, r);

    if (positiveAt(curve.viscosityPaS, i) && positiveAt(curve.prandtl, i)) {
        // The table's specific heat replaces the ideal-gas one in the chamber; throat and exit
        // keep the value from station().
        if (positiveAt(curve.specificHeatJKgK, i))
            chamber.specificHeatJKgK = curve.specificHeatJKgK[i];
        const double mu = curve.viscosityPaS[i];
        const double pr = curve.prandtl[i];
        const double chamberT = chamber.temperatureK;
        for (EngineStationState* s : {&chamber, &throat, &exit}) {
            // Power law of exponent 0.7 in temperature, anchored at the table's chamber gas.
            s->viscosityPaS = mu * std::pow(eta * eta, 0.7) * std::pow(s->temperatureK / chamberT, 0.7);
            s->prandtl = pr;
            s->thermalConductivityWMK = s->viscosityPaS * s->specificHeatJKgK / pr;
            s->hasTransportProperties = true;
        }
    }
    result.summary.chamber = std::move(chamber);
    result.summary.throat = std::move(throat);
    result.summary.exit = std::move(exit);
    result.summary.gamma = gamma;
    result.summary.molecularWeightKgKmol = mw;
    result.summary.gasConstantJKgK = r;
    result.hybrid.operatingPoint.flowInstantIndex = index;
    result.hybrid.operatingPoint.flowInstantTimeS = result.burn.curve.timeS[i];
    return true;
}

double hybridBestCStarMixtureRatio(const QString& oxidizer, const QString& fuel,
                                   double chamberPressurePa)
{
    const CeaTable* table = hybridCeaTable(oxidizer, fuel);
    if (!table || table->rows.empty())
        return 0.0;
    double best = 0.0;
    double bestRatio = 0.0;
    // The first row supplies the mixture ratios to try, while c* is interpolated at the requested
    // pressure. Of equal values the first one stays.
    for (const CeaPoint& point : table->rows.front().points) {
        const double cstar = interpolateCea(*table, point.mixtureRatio, chamberPressurePa).cStarMS;
        if (cstar > best) {
            best = cstar;
            bestRatio = point.mixtureRatio;
        }
    }
    return bestRatio;
}

}  // namespace thlm
