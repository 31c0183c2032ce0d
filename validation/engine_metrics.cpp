/*
 * Turns a metric name into one number read from a solve result, so that a case can compare it with
 * an expected value. checkEngineMetrics picks a family by the name's prefix, and names without a
 * family prefix go to liquidEngineMetric, which tries an exact-name table first, then names that
 * carry a text after a colon, then names that point into a gas station or a cooling zone. The
 * tables are built on first use and shared by later calls, and the result is only read. Return
 * value and number are separate answers: false means that the name is unknown, whatever the result
 * holds.
 */
#include "validation/engine_metrics.h"

#include "validation/metric_support.h"

#include <QHash>

#include <algorithm>

namespace thlm {

using namespace validation;

namespace {

using Reader = MetricReader<EngineSolveResult>;
using StationReader = double (*)(const EngineStationState&);

// Gives the thermochemistry backend's text a number, because a metric can only be a double. The
// match is exact and case-sensitive, and the codes start at 1 so that 0 stays free for a text not
// listed here. Cases compare against these numbers, so a new backend needs a new code rather than
// a renumbering of the old ones.
double backendUsedCode(const QString& text)
{
    if (text == QLatin1String("fast_cached")) return 1.0;
    if (text == QLatin1String("embedded")) return 2.0;
    if (text == QLatin1String("equilibrium")) return 3.0;
    if (text == QLatin1String("equilibrium_then_embedded")) return 4.0;
    if (text == QLatin1String("screening_fallback")) return 5.0;
    return 0.0;
}

// The fidelity ladder above the placeholder: screening correlation 1, embedded tables 2, chemical
// equilibrium 3; a failed or placeholder result 0.
double fidelityCode(ResultFidelity fidelity)
{
    // The default branch takes in the remaining enumerators, so a fidelity added to the enum reads
    // as 0 until it gets a case here, and the compiler will not warn that it is unhandled.
    switch (fidelity) {
    case ResultFidelity::ScreeningCorrelation: return 1.0;
    case ResultFidelity::EmbeddedCeaTable: return 2.0;
    case ResultFidelity::ChemicalEquilibrium: return 3.0;
    default: return 0.0;
    }
}

// Largest Mach number (mach true) or velocity in m/s (mach false) over the stations of a feed
// path. A path without stations gives 0.
double pathMaximum(const FeedPath& path, bool mach)
{
    // The first station's value replaces the starting 0 instead of competing with it, so the
    // answer is a value that a station really has. With -3 and -1 the result is -1, where a
    // maximum started from 0 would report 0.
    double best = 0.0;
    bool any = false;
    for (const FeedStation& station : path.stations) {
        const double value = mach ? station.mach : station.velocityMS;
        best = any ? std::max(best, value) : value;
        any = true;
    }
    return best;
}

// (ṁ − C_d·A·√(2·ρ·max(Δp, 0)))/ṁ of one injector side.
double orificeFlowResidual(const InjectorSide& side, double massFlowKgS)
{
    // Guards the division below. Written as a negated comparison, it also catches a NaN flow,
    // which "massFlowKgS <= 1e-9" would let through. A side that carries no flow therefore reports
    // a residual of 0.
    if (!(massFlowKgS > 1e-9))
        return 0.0;
    // With C_d 0.8, area 1e-5 m², density 1000 kg/m³ and a drop of 800000 Pa the root is 40000 and
    // the ideal flow 0.32 kg/s. A solved flow of 0.4 kg/s then leaves (0.4 - 0.32)/0.4 = 0.2,
    // positive because the result claims more than the orifices pass. A negative drop is clamped
    // to 0, which keeps the root real and makes the residual 1.
    const double ideal =
        side.cdUsed * side.totalOrificeAreaM2 * std::sqrt(2.0 * side.densityKgM3 * std::max(side.pressureDropPa, 0.0));
    return (massFlowKgS - ideal) / massFlowKgS;
}

// The test is a plain function pointer, so only lambdas without captures can be passed. A search
// for a text known only at run time has to call std::any_of itself, as liquidEngineMetric does for
// "summary.warningContains:".
bool anyWarning(const EngineSolveResult& r, bool (*test)(const QString&))
{
    return std::any_of(r.summary.warnings.begin(), r.summary.warnings.end(), test);
}

// Maps full metric names, prefix included, to their readers. The names are the vocabulary that
// cases are written in and are independent of the field names: renaming a field changes only the
// lambda, while renaming a key makes existing cases fail as unknown. Keys must be unique, because
// QHash::insert silently replaces the reader of a key that is already there.
const QHash<QString, Reader>& liquidTable()
{
    // A function-local static is initialised once, on the first call, and C++ guards that step
    // against concurrent callers. Building it in a lambda lets the finished table be const, so
    // later lookups share it without a lock.
    static const QHash<QString, Reader> table = [] {
        QHash<QString, Reader> t;
        // Reports the enumerator's own integer value, unlike the backend and fidelity codes, which
        // are fixed by hand in this file. Renumbering the engine type enum would therefore change
        // what this metric returns.
        t.insert(QStringLiteral("summary.engineTypeCode"),
                 [](const EngineSolveResult& r) { return static_cast<double>(static_cast<int>(r.summary.engineType)); });
        t.insert(QStringLiteral("summary.warningCount"),
                 [](const EngineSolveResult& r) { return static_cast<double>(r.summary.warnings.size()); });
        t.insert(QStringLiteral("summary.coupledThermo.backendUsedCode"),
                 [](const EngineSolveResult& r) { return backendUsedCode(r.summary.coupledThermo.thermoBackendUsed); });
        t.insert(QStringLiteral("summary.fidelityCode"),
                 [](const EngineSolveResult& r) { return fidelityCode(r.summary.fidelity); });
        // Depends on the exact opening words of the solver's warning, so rewording that message
        // turns this metric to 0 without any error. Change both together.
        t.insert(QStringLiteral("summary.equilibriumRefusedWarningPresent"), [](const EngineSolveResult& r) {
            return flag(anyWarning(r, [](const QString& w) {
                return w.startsWith(QLatin1String("Chemical equilibrium was requested but could not run"));
            }));
        });
        // Both fragments must stand in the same warning, in capitals as written here. One warning
        // with the first and another with the second still give 0.
        t.insert(QStringLiteral("summary.coupledThermoFallbackWarningPresent"), [](const EngineSolveResult& r) {
            return flag(anyWarning(r, [](const QString& w) {
                return w.contains(QLatin1String("COUPLED THERMO")) && w.contains(QLatin1String("SCREENING FALLBACK"));
            }));
        });
        t.insert(QStringLiteral("performance.exitMach"), [](const EngineSolveResult& r) { return r.performance.exitMach; });
        t.insert(QStringLiteral("performance.exitPressurePa"),
                 [](const EngineSolveResult& r) { return r.performance.exitPressurePa; });
        t.insert(QStringLiteral("geometry.throatAreaM2"), [](const EngineSolveResult& r) { return r.geometry.throatAreaM2; });
        t.insert(QStringLiteral("performance.thrustN"), [](const EngineSolveResult& r) { return r.performance.thrustN; });
        t.insert(QStringLiteral("performance.thrustAmbientN"),
                 [](const EngineSolveResult& r) { return r.performance.thrustAmbientN; });
        // The unqualified specific impulse is the one at ambient pressure; vacuum and sea level
        // have names of their own below.
        t.insert(QStringLiteral("performance.ispS"), [](const EngineSolveResult& r) { return r.performance.ispAmbientS; });
        t.insert(QStringLiteral("performance.ispVacS"), [](const EngineSolveResult& r) { return r.performance.ispVacS; });
        t.insert(QStringLiteral("performance.ispSeaLevelS"),
                 [](const EngineSolveResult& r) { return r.performance.ispSeaLevelS; });
        t.insert(QStringLiteral("performance.cStarMS"), [](const EngineSolveResult& r) { return r.performance.cstarMS; });
        // As with ispS, the name without a suffix reads the ambient value, and cfVac the vacuum
        // one.
        t.insert(QStringLiteral("performance.cf"), [](const EngineSolveResult& r) { return r.performance.cfAmbient; });
        t.insert(QStringLiteral("performance.cfVac"), [](const EngineSolveResult& r) { return r.performance.cfVac; });
        t.insert(QStringLiteral("performance.chamberTemperatureK"),
                 [](const EngineSolveResult& r) { return r.performance.chamberTemperatureK; });
        t.insert(QStringLiteral("performance.totalMassFlowKgS"),
                 [](const EngineSolveResult& r) { return r.performance.totalMassFlowKgS; });
        t.insert(QStringLiteral("performance.oxidizerMassFlowKgS"),
                 [](const EngineSolveResult& r) { return r.performance.oxidizerMassFlowKgS; });
        t.insert(QStringLiteral("performance.fuelMassFlowKgS"),
                 [](const EngineSolveResult& r) { return r.performance.fuelMassFlowKgS; });
        t.insert(QStringLiteral("performance.effectiveMixtureRatio"),
                 [](const EngineSolveResult& r) { return r.performance.effectiveMixtureRatio; });
        t.insert(QStringLiteral("geometry.throatDiameterM"),
                 [](const EngineSolveResult& r) { return r.geometry.throatDiameterM; });
        t.insert(QStringLiteral("geometry.exitDiameterM"), [](const EngineSolveResult& r) { return r.geometry.exitDiameterM; });
        t.insert(QStringLiteral("geometry.chamberDiameterM"),
                 [](const EngineSolveResult& r) { return r.geometry.chamberDiameterM; });
        t.insert(QStringLiteral("feed.requiredTankPressurePa"),
                 [](const EngineSolveResult& r) { return r.feedSystem.requiredTankPressurePa; });
        // Both pressurant metrics walk the same path and differ only in the quantity compared, so
        // the two maxima may come from different stations.
        t.insert(QStringLiteral("feed.pressurantPath.maxMach"),
                 [](const EngineSolveResult& r) { return pathMaximum(r.feedSystem.pressurantPath, true); });
        t.insert(QStringLiteral("feed.pressurantPath.maxVelocityMS"),
                 [](const EngineSolveResult& r) { return pathMaximum(r.feedSystem.pressurantPath, false); });

        // Injector.
        t.insert(QStringLiteral("injector.oxidizer.orificeCount"),
                 [](const EngineSolveResult& r) { return static_cast<double>(r.injector.oxidizer.orificeCount); });
        t.insert(QStringLiteral("injector.fuel.orificeCount"),
                 [](const EngineSolveResult& r) { return static_cast<double>(r.injector.fuel.orificeCount); });
        t.insert(QStringLiteral("injector.oxidizer.orificeDiameterM"),
                 [](const EngineSolveResult& r) { return r.injector.oxidizer.orificeDiameterM; });
        t.insert(QStringLiteral("injector.fuel.orificeDiameterM"),
                 [](const EngineSolveResult& r) { return r.injector.fuel.orificeDiameterM; });
        t.insert(QStringLiteral("injector.oxidizer.injectionVelocityMS"),
                 [](const EngineSolveResult& r) { return r.injector.oxidizer.injectionVelocityMS; });
        t.insert(QStringLiteral("injector.fuel.injectionVelocityMS"),
                 [](const EngineSolveResult& r) { return r.injector.fuel.injectionVelocityMS; });
        t.insert(QStringLiteral("injector.oxidizer.reynoldsNumber"),
                 [](const EngineSolveResult& r) { return r.injector.oxidizer.reynoldsNumber; });
        t.insert(QStringLiteral("injector.fuel.reynoldsNumber"),
                 [](const EngineSolveResult& r) { return r.injector.fuel.reynoldsNumber; });
        t.insert(QStringLiteral("injector.oxidizer.massFlowPerElementKgS"),
                 [](const EngineSolveResult& r) { return r.injector.oxidizer.massFlowPerElementKgS; });
        t.insert(QStringLiteral("injector.fuel.massFlowPerElementKgS"),
                 [](const EngineSolveResult& r) { return r.injector.fuel.massFlowPerElementKgS; });
        t.insert(QStringLiteral("injector.oxidizer.pressureDropFraction"),
                 [](const EngineSolveResult& r) { return r.injector.oxidizer.pressureDropFraction; });
        t.insert(QStringLiteral("injector.fuel.pressureDropFraction"),
                 [](const EngineSolveResult& r) { return r.injector.fuel.pressureDropFraction; });
        t.insert(QStringLiteral("injector.momentumRatio"), [](const EngineSolveResult& r) { return r.injector.momentumRatio; });
        t.insert(QStringLiteral("injector.sprayDeflectionDeg"),
                 [](const EngineSolveResult& r) { return r.injector.sprayDeflectionDeg; });
        t.insert(QStringLiteral("injector.estimatedSprayIncludedAngleDeg"),
                 [](const EngineSolveResult& r) { return r.injector.estimatedSprayIncludedAngleDeg; });
        t.insert(QStringLiteral("injector.elementCount"), [](const EngineSolveResult& r) { return r.injector.elementCount; });
        t.insert(QStringLiteral("injector.faceDiameterM"), [](const EngineSolveResult& r) { return r.injector.faceDiameterM; });
        t.insert(QStringLiteral("injector.elementPitchM"), [](const EngineSolveResult& r) { return r.injector.elementPitchM; });
        t.insert(QStringLiteral("injector.oxLigamentM"), [](const EngineSolveResult& r) { return r.injector.oxLigamentM; });
        t.insert(QStringLiteral("injector.fuelLigamentM"), [](const EngineSolveResult& r) { return r.injector.fuelLigamentM; });
        t.insert(QStringLiteral("injector.facePackingFraction"),
                 [](const EngineSolveResult& r) { return r.injector.facePackingFraction; });
        t.insert(QStringLiteral("injector.oxidizer.totalOrificeAreaM2"),
                 [](const EngineSolveResult& r) { return r.injector.oxidizer.totalOrificeAreaM2; });
        t.insert(QStringLiteral("injector.fuel.totalOrificeAreaM2"),
                 [](const EngineSolveResult& r) { return r.injector.fuel.totalOrificeAreaM2; });
        t.insert(QStringLiteral("injector.oxidizer.pressureDropPa"),
                 [](const EngineSolveResult& r) { return r.injector.oxidizer.pressureDropPa; });
        t.insert(QStringLiteral("injector.fuel.pressureDropPa"),
                 [](const EngineSolveResult& r) { return r.injector.fuel.pressureDropPa; });
        // Pairs the injector's geometry and pressure drop with the mass flow from the performance
        // part of the result, so it checks that the two parts agree. The side and the flow must
        // belong to the same propellant, here and in the fuel metric below.
        t.insert(QStringLiteral("injector.oxidizer.orificeFlowResidual"), [](const EngineSolveResult& r) {
            return orificeFlowResidual(r.injector.oxidizer, r.performance.oxidizerMassFlowKgS);
        });
        t.insert(QStringLiteral("injector.fuel.orificeFlowResidual"), [](const EngineSolveResult& r) {
            return orificeFlowResidual(r.injector.fuel, r.performance.fuelMassFlowKgS);
        });

        // Regenerative cooling.
        t.insert(QStringLiteral("thermal.throatHeatFluxWm2"),
                 [](const EngineSolveResult& r) { return r.thermal.throatHeatFluxWM2; });
        t.insert(QStringLiteral("thermal.totalHeatLoadW"), [](const EngineSolveResult& r) { return r.thermal.totalHeatLoadW; });
        t.insert(QStringLiteral("thermal.hotGasWallTempK"),
                 [](const EngineSolveResult& r) { return r.thermal.hotGasWallTempK; });
        t.insert(QStringLiteral("thermal.coolantWallTempK"),
                 [](const EngineSolveResult& r) { return r.thermal.coolantSideWallTempK; });
        t.insert(QStringLiteral("thermal.coolantOutletTempK"),
                 [](const EngineSolveResult& r) { return r.thermal.coolantOutletTempK; });
        t.insert(QStringLiteral("thermal.coolantPressureDropPa"),
                 [](const EngineSolveResult& r) { return r.thermal.coolantPressureDropPa; });

        // Gas model and convergence.
        t.insert(QStringLiteral("summary.thermoGamma"), [](const EngineSolveResult& r) { return r.summary.gamma; });
        t.insert(QStringLiteral("summary.thermoMolecularWeightKgKmole"),
                 [](const EngineSolveResult& r) { return r.summary.molecularWeightKgKmol; });
        // A truth value travels as a number through flag, like the other yes-or-no metrics, so
        // that a case can compare it as it does any double.
        t.insert(QStringLiteral("summary.convergence.converged"),
                 [](const EngineSolveResult& r) { return flag(r.summary.convergence.converged); });
        t.insert(QStringLiteral("summary.convergence.iterations"),
                 [](const EngineSolveResult& r) { return static_cast<double>(r.summary.convergence.iterations); });
        t.insert(QStringLiteral("summary.convergence.ofResidual"),
                 [](const EngineSolveResult& r) { return r.summary.convergence.ofResidual; });
        t.insert(QStringLiteral("summary.convergence.pcResidual"),
                 [](const EngineSolveResult& r) { return r.summary.convergence.pcResidual; });
        t.insert(QStringLiteral("summary.convergence.massFlowResidual"),
                 [](const EngineSolveResult& r) { return r.summary.convergence.massFlowResidual; });
        // Adds the three ok flags as integers, giving 0 to 3: chamber and throat valid but exit
        // not is 1 + 1 + 0 = 2. The count does not tell which station failed. The throat alone is
        // validated with true as the second argument, so the calls are not interchangeable.
        t.insert(QStringLiteral("summary.cfdValidStationCount"), [](const EngineSolveResult& r) {
            return static_cast<double>(validateStationState(r.summary.chamber, false).ok +
                                       validateStationState(r.summary.throat, true).ok +
                                       validateStationState(r.summary.exit, false).ok);
        });
        return t;
    }();
    return table;
}

// Readers for one gas station, keyed by the last part of the name only. The same table serves
// chamber, throat and exit, so an entry added here becomes available for all three at once.
const QHash<QString, StationReader>& stationTable()
{
    static const QHash<QString, StationReader> table = [] {
        QHash<QString, StationReader> t;
        t.insert(QStringLiteral("pressurePa"), [](const EngineStationState& s) { return s.pressurePa; });
        t.insert(QStringLiteral("temperatureK"), [](const EngineStationState& s) { return s.temperatureK; });
        t.insert(QStringLiteral("gamma"), [](const EngineStationState& s) { return s.gamma; });
        t.insert(QStringLiteral("molecularWeightKgKmole"), [](const EngineStationState& s) { return s.molecularWeightKgKmol; });
        t.insert(QStringLiteral("gasConstantJKgK"), [](const EngineStationState& s) { return s.gasConstantJKgK; });
        t.insert(QStringLiteral("mach"), [](const EngineStationState& s) { return s.mach; });
        // Density, sound speed, velocity and bulk modulus come from the station functions, which
        // take the whole state, while the entries around them return a stored field. A check on
        // one of these four thus also exercises that function.
        t.insert(QStringLiteral("densityKgM3"), [](const EngineStationState& s) { return stationDensityKgM3(s); });
        t.insert(QStringLiteral("soundSpeedMS"), [](const EngineStationState& s) { return stationSpeedOfSoundMS(s); });
        t.insert(QStringLiteral("velocityMS"), [](const EngineStationState& s) { return stationVelocityMS(s); });
        t.insert(QStringLiteral("bulkModulusKsPa"), [](const EngineStationState& s) { return stationBulkModulusPa(s); });
        t.insert(QStringLiteral("specificHeatJkgK"), [](const EngineStationState& s) { return s.specificHeatJKgK; });
        t.insert(QStringLiteral("viscosityPaS"), [](const EngineStationState& s) { return s.viscosityPaS; });
        t.insert(QStringLiteral("thermalConductivityWmK"), [](const EngineStationState& s) { return s.thermalConductivityWMK; });
        t.insert(QStringLiteral("prandtl"), [](const EngineStationState& s) { return s.prandtl; });
        t.insert(QStringLiteral("hasTransportProperties"),
                 [](const EngineStationState& s) { return flag(s.hasTransportProperties); });
        t.insert(QStringLiteral("speciesCount"), [](const EngineStationState& s) { return static_cast<double>(s.species.size()); });
        // Fractions that cover the whole gas add up to 1, for example 0.6 + 0.3 + 0.1, so a lower
        // sum shows that species are left out of the list. An empty list gives 0.
        t.insert(QStringLiteral("speciesMoleSum"), [](const EngineStationState& s) {
            double sum = 0.0;
            for (const StationSpecies& x : s.species)
                sum += x.moleFraction;
            return sum;
        });
        // The same sum by mass. It is kept apart from the mole sum because the two sets of
        // fractions are stored separately and one can be wrong while the other is right.
        t.insert(QStringLiteral("speciesMassSum"), [](const EngineStationState& s) {
            double sum = 0.0;
            for (const StationSpecies& x : s.species)
                sum += x.massFraction;
            return sum;
        });
        return t;
    }();
    return table;
}

// Returns a pointer into the caller's result, not a copy, so it is valid only as long as that
// result. An unknown zone gives nullptr, which the caller must test before reading.
const ThermalZone* zoneNamed(const ThermalResult& thermal, const QString& name)
{
    if (name == QLatin1String("chamberZone")) return &thermal.chamberZone;
    if (name == QLatin1String("throatZone")) return &thermal.throatZone;
    if (name == QLatin1String("nozzleZone")) return &thermal.nozzleZone;
    return nullptr;
}

// Reads names of the form zone.quantity, with "thermal." already removed. For
// "throatZone.localHeatFluxWm2" the dot is at index 10, so the left part selects the zone and the
// text from index 11 the quantity.
bool zoneMetric(const ThermalResult& thermal, const QString& rest, double& actual)
{
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    // Without a dot there is no quantity to look up. An overall thermal name that the main table
    // does not hold ends here and is refused.
    if (dot < 0)
        return false;
    const ThermalZone* zone = zoneNamed(thermal, rest.left(dot));
    if (!zone)
        return false;
    const QString ending = rest.mid(dot + 1);
    // Each branch writes actual only when the ending matches, so an unknown ending returns false
    // and leaves the caller's value as it was.
    if (ending == QLatin1String("localHeatFluxWm2")) actual = zone->heatFluxWM2;
    else if (ending == QLatin1String("zoneHeatLoadW")) actual = zone->heatLoadW;
    else if (ending == QLatin1String("hotGasWallTempK")) actual = zone->hotWallTempK;
    else if (ending == QLatin1String("coolantWallTempK")) actual = zone->coolantWallTempK;
    else if (ending == QLatin1String("coolantBulkOutletTempK")) actual = zone->coolantOutTempK;
    else if (ending == QLatin1String("coolantPressureDropPa")) actual = zone->pressureDropPa;
    else return false;
    return true;
}

// The counterpart of zoneMetric for gas stations: the part before the first dot picks the state,
// and the part after it is a key of stationTable. "throatState.mach" reads the key "mach" from the
// throat state.
bool stationMetric(const SolveSummary& summary, const QString& rest, double& actual)
{
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString which = rest.left(dot);
    // These are the words used in metric names, not field names. Another station needs a branch
    // here and nothing in stationTable.
    const EngineStationState* station = which == QLatin1String("chamberState") ? &summary.chamber
                                        : which == QLatin1String("throatState") ? &summary.throat
                                        : which == QLatin1String("exitState")   ? &summary.exit
                                                                                : nullptr;
    // The order of the operands matters: && stops at a null station, so an unknown state name
    // returns false before the pointer is dereferenced.
    return station && readFromTable(stationTable(), *station, rest.mid(dot + 1), actual);
}

}  // namespace

namespace validation {

// Handles the names that no other family claims, going from the exact to the composed. Each step
// either recognises the name and returns true or leaves it to the next one.
bool liquidEngineMetric(const EngineSolveResult& result, const QString& metric, double& actual)
{
    // Exact names come first, so "summary.fidelityCode" or "thermal.totalHeatLoadW" is settled
    // here and never reaches the prefix tests below, which share their beginnings.
    if (readFromTable(liquidTable(), result, metric, actual))
        return true;
    QString rest;
    // Everything after the colon is the expected reason and must equal the solver's text in full,
    // case included. A different reason is a recognised metric with the value 0, not an unknown
    // name.
    if (textAfter(metric, u"summary.terminationReasonIs:", rest)) {
        actual = flag(result.summary.convergence.terminationReason == rest);
        return true;
    }
    if (textAfter(metric, u"summary.warningContains:", rest)) {
        // The lambda captures the wanted text, so it cannot go through anyWarning. The search is
        // case-sensitive and finds the text anywhere within a single warning.
        actual = flag(std::any_of(result.summary.warnings.begin(), result.summary.warnings.end(),
                                  [&rest](const QString& w) { return w.contains(rest); }));
        return true;
    }
    // This has to come after the two colon forms, which also begin with "summary.". Prefix and
    // station reader are joined by &&, so a summary name that is no station metric falls through
    // to the final false.
    if (textAfter(metric, u"summary.", rest) && stationMetric(result.summary, rest, actual))
        return true;
    if (textAfter(metric, u"thermal.", rest) && zoneMetric(result.thermal, rest, actual))
        return true;
    return false;
}

}  // namespace validation

bool checkEngineMetrics(const EngineSolveResult& result, const QString& metric, double& actual)
{
    // A family prefix is final: an unknown name under "solid." returns false at once and is not
    // tried against the other families. Each family receives the whole name and removes the prefix
    // itself. The engine type is not consulted, so a hybrid metric can be asked of any result.
    if (metric.startsWith(u"solid."))
        return solidMotorMetric(result, metric, actual);
    if (metric.startsWith(u"hybrid."))
        return hybridMotorMetric(result, metric, actual);
    // This family and "atmosphere." below are not given the solve result, so their answers cannot
    // depend on what the case solved.
    if (metric.startsWith(u"n2o."))
        return nitrousOxideMetric(metric, actual);
    if (metric.startsWith(u"flight."))
        return flightMetric(result, metric, actual);
    if (metric.startsWith(u"atmosphere."))
        return atmosphereMetric(metric, actual);
    if (metric.startsWith(u"vehicle."))
        return vehicleResultMetric(result, metric, actual);
    // Two prefixes share one family because the exported points are made from the same burn
    // history; burnMetric tells them apart again.
    if (metric.startsWith(u"burn.") || metric.startsWith(u"export."))
        return burnMetric(result, metric, actual);
    // The liquid family is the fallback, and it also holds the general "summary.", "performance."
    // and "geometry." names, which are therefore reached for every engine type.
    return liquidEngineMetric(result, metric, actual);
}

}  // namespace thlm
