// The solid and hybrid motor results and the nitrous oxide property model.

#include "chem/n2o_properties.h"
#include "validation/engine_metrics.h"
#include "validation/metric_support.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace thlm::validation {

namespace {

using Reader = MetricReader<EngineSolveResult>;

// The unnamed namespace gives this helper internal linkage, so another source file may define a
// count of its own without a clash at link time.
double count(qsizetype n) { return static_cast<double>(n); }

// Maps the part of a name after "solid." to a reader. The readers take the whole EngineSolveResult
// because several need more than r.solid: the chamber state comes from the summary, and mass flows
// come from the performance and the shared burn curve. Simple fields are returned as stored; the
// readers that divide or index guard themselves and give NaN.
const QHash<QString, Reader>& solidTable()
{
    // Built once on first use and shared from then on. Keys must be unique, as a repeated insert
    // would replace the earlier reader without notice.
    static const QHash<QString, Reader> table = [] {
        QHash<QString, Reader> t;
        t.insert(QStringLiteral("populated"), [](const EngineSolveResult& r) { return flag(r.solid.computed); });
        t.insert(QStringLiteral("cStarDerived"), [](const EngineSolveResult& r) { return flag(r.solid.cstarDerived); });
        t.insert(QStringLiteral("errorCount"), [](const EngineSolveResult& r) { return count(r.solid.errors.size()); });
        t.insert(QStringLiteral("kn"), [](const EngineSolveResult& r) { return r.solid.kn; });
        t.insert(QStringLiteral("chamberPressurePa"),
                 [](const EngineSolveResult& r) { return r.solid.operatingPoint.chamberPressurePa; });
        t.insert(QStringLiteral("burnRateMS"), [](const EngineSolveResult& r) { return r.solid.operatingPoint.burnRateMS; });
        t.insert(QStringLiteral("burnRateRangeIndex"),
                 [](const EngineSolveResult& r) { return static_cast<double>(r.solid.operatingPoint.burnRateRangeIndex); });
        t.insert(QStringLiteral("pressureSensitivityToKn"),
                 [](const EngineSolveResult& r) { return r.solid.operatingPoint.pressureSensitivityToKn; });
        t.insert(QStringLiteral("cStarIdealMS"), [](const EngineSolveResult& r) { return r.solid.cstarIdealMS; });
        t.insert(QStringLiteral("webM"), [](const EngineSolveResult& r) { return r.solid.grainBurn.webM; });
        t.insert(QStringLiteral("knInitial"), [](const EngineSolveResult& r) { return r.solid.grainBurn.knInitial; });
        t.insert(QStringLiteral("knFinal"), [](const EngineSolveResult& r) { return r.solid.grainBurn.knFinal; });
        t.insert(QStringLiteral("knMax"), [](const EngineSolveResult& r) { return r.solid.grainBurn.knMax; });
        t.insert(QStringLiteral("maxPortMassFluxKgM2S"),
                 [](const EngineSolveResult& r) { return r.solid.grainBurn.maxPortMassFluxKgM2S; });
        t.insert(QStringLiteral("maxPortToThroatMassFluxRatio"),
                 [](const EngineSolveResult& r) { return r.solid.grainBurn.maxPortToThroatMassFluxRatio; });
        t.insert(QStringLiteral("aftPortToThroatAreaRatio"),
                 [](const EngineSolveResult& r) { return r.solid.grainBurn.aftPortToThroatAreaRatioInitial; });
        t.insert(QStringLiteral("unburntPropellantKg"),
                 [](const EngineSolveResult& r) { return r.solid.grainBurn.unburntPropellantKg; });
        t.insert(QStringLiteral("propellantMassResidual"),
                 [](const EngineSolveResult& r) { return r.solid.grainBurn.propellantMassResidual; });
        t.insert(QStringLiteral("ignitionComputed"),
                 [](const EngineSolveResult& r) { return flag(r.solid.grainBurn.transients.ignitionComputed); });
        t.insert(QStringLiteral("tailoffComputed"),
                 [](const EngineSolveResult& r) { return flag(r.solid.grainBurn.transients.tailoffComputed); });
        t.insert(QStringLiteral("ignitionStartPressurePa"),
                 [](const EngineSolveResult& r) { return r.solid.grainBurn.transients.ignitionStartPressurePa; });
        t.insert(QStringLiteral("ignitionTimeS"),
                 [](const EngineSolveResult& r) { return r.solid.grainBurn.transients.ignitionTimeS; });
        t.insert(QStringLiteral("ignitionRise90S"),
                 [](const EngineSolveResult& r) { return r.solid.grainBurn.transients.ignitionRise90S; });
        t.insert(QStringLiteral("ignitionWebM"),
                 [](const EngineSolveResult& r) { return r.solid.grainBurn.transients.ignitionWebM; });
        t.insert(QStringLiteral("tailoffTimeS"),
                 [](const EngineSolveResult& r) { return r.solid.grainBurn.transients.tailoffTimeS; });
        t.insert(QStringLiteral("tailoffEndPressurePa"),
                 [](const EngineSolveResult& r) { return r.solid.grainBurn.transients.tailoffEndPressurePa; });
        t.insert(QStringLiteral("freeVolumeInitialM3"),
                 [](const EngineSolveResult& r) { return r.solid.grainBurn.transients.freeVolumeInitialM3; });
        t.insert(QStringLiteral("caseVolumeM3"),
                 [](const EngineSolveResult& r) { return r.solid.grainBurn.transients.caseVolumeM3; });
        t.insert(QStringLiteral("erosiveScreened"),
                 [](const EngineSolveResult& r) { return flag(r.solid.grainBurn.erosiveBurning.screened); });
        t.insert(QStringLiteral("erosiveRatioMax"),
                 [](const EngineSolveResult& r) { return r.solid.grainBurn.erosiveBurning.ratioMax; });
        t.insert(QStringLiteral("erosiveRatioMaxTimeS"),
                 [](const EngineSolveResult& r) { return r.solid.grainBurn.erosiveBurning.ratioMaxTimeS; });
        t.insert(QStringLiteral("erosiveRatioMaxEntry"),
                 [](const EngineSolveResult& r) { return static_cast<double>(r.solid.grainBurn.erosiveBurning.ratioMaxEntry); });
        t.insert(QStringLiteral("erosiveMassFluxAtMaxKgM2S"),
                 [](const EngineSolveResult& r) { return r.solid.grainBurn.erosiveBurning.massFluxAtMaxKgM2S; });
        t.insert(QStringLiteral("performanceInstantWebM"),
                 [](const EngineSolveResult& r) { return r.solid.operatingPoint.instantWebM; });
        t.insert(QStringLiteral("flowInstantTimeS"),
                 [](const EngineSolveResult& r) { return r.solid.operatingPoint.flowInstantTimeS; });
        // Read from the summary's chamber state, not from the solid operating point.
        // "chamberPressurePa" above reads the operating point, so the two names let a test compare
        // the pressures held in both places.
        t.insert(QStringLiteral("flowInstantChamberPressurePa"),
                 [](const EngineSolveResult& r) { return r.summary.chamber.pressurePa; });
        // Counts only the candidates marked inRange, while "rangeCandidatePressurePa:" in
        // solidMotorMetric indexes the full list. A count of 1 therefore does not mean that the
        // candidate in question is at index 0.
        t.insert(QStringLiteral("inRangeCandidateCount"), [](const EngineSolveResult& r) {
            return count(std::count_if(r.solid.rangeCandidates.begin(), r.solid.rangeCandidates.end(),
                                       [](const SolidRangeCandidate& c) { return c.inRange; }));
        });
        // Compares the gas the burning surface makes, density times area times burn rate, with the
        // total mass flow, as a fraction of that flow. With 1800 kg/m³, 0.05 m² and 0.01 m/s the
        // surface makes 0.9 kg/s; against a flow of 0.88 kg/s the residual is about +0.023. A
        // positive sign means the surface makes more than the flow carries.
        t.insert(QStringLiteral("massBalanceResidual"), [](const EngineSolveResult& r) {
            const double mdot = r.performance.totalMassFlowKgS;
            // Written as !(mdot > 0) so that a NaN flow is caught along with zero and negative
            // ones; mdot <= 0 would let NaN through. The propellant may be absent and must be
            // tested before it is dereferenced below.
            if (!(mdot > 0.0) || !r.solid.propellant)
                return kNaN;
            return (r.solid.propellant->densityKgM3 * r.solid.burningAreaM2 * r.solid.operatingPoint.burnRateMS - mdot) / mdot;
        });
        t.insert(QStringLiteral("erosiveRatioInitial"), [](const EngineSolveResult& r) {
            // The curve can open with samples that have no finite ratio, so the initial value is
            // the first finite one: NaN, NaN, 1.02 reads 1.02. A curve with no finite entry, or an
            // empty one, reads NaN.
            for (double value : r.solid.grainBurn.curve.erosiveRatio)
                if (std::isfinite(value))
                    return value;
            return kNaN;
        });
        t.insert(QStringLiteral("flowInstantMassFlowKgS"), [](const EngineSolveResult& r) {
            // The index found for the solid operating point is applied to the shared burn curve,
            // so both must count the same samples. entryOrNaN is used because that index need not
            // point at a sample.
            return entryOrNaN(r.burn.curve.massFlowKgS, r.solid.operatingPoint.flowInstantIndex);
        });
        t.insert(QStringLiteral("rangeIndexFirst"), [](const EngineSolveResult& r) {
            const auto& index = r.solid.grainBurn.curve.burnRateRangeIndex;
            // front() and back() on an empty vector are undefined behaviour, so the empty case is
            // answered first. NaN also keeps "no curve" distinct from range index 0, which is a
            // real answer.
            return index.empty() ? kNaN : static_cast<double>(index.front());
        });
        t.insert(QStringLiteral("rangeIndexLast"), [](const EngineSolveResult& r) {
            const auto& index = r.solid.grainBurn.curve.burnRateRangeIndex;
            return index.empty() ? kNaN : static_cast<double>(index.back());
        });
        // Counts the burn samples whose range index is negative: 0, 0, -1, -1, 1 gives 2. An empty
        // curve reads NaN and not 0, because 0 would claim that a burn was followed and no point
        // was held.
        t.insert(QStringLiteral("heldPointCount"), [](const EngineSolveResult& r) {
            const auto& index = r.solid.grainBurn.curve.burnRateRangeIndex;
            return index.empty() ? kNaN : count(std::count_if(index.begin(), index.end(), [](int i) { return i < 0; }));
        });
        t.insert(QStringLiteral("portMassFluxInitialKgM2S"), [](const EngineSolveResult& r) {
            return entryOrNaN(r.solid.grainBurn.curve.portMassFluxKgM2S, 0);
        });
        return t;
    }();
    return table;
}

// The motor case check has a table of its own because its readers work on MotorCaseResult alone.
// solidMotorMetric reaches it after cutting "case.", so "solid.case.yieldMargin" looks up
// "yieldMargin". The stresses and margins are returned whether or not "checked" is set, so a test
// should read that flag too.
const QHash<QString, MetricReader<MotorCaseResult>>& motorCaseTable()
{
    static const QHash<QString, MetricReader<MotorCaseResult>> table = [] {
        QHash<QString, MetricReader<MotorCaseResult>> t;
        t.insert(QStringLiteral("checked"), [](const MotorCaseResult& c) { return flag(c.checked); });
        t.insert(QStringLiteral("hoopStressPa"), [](const MotorCaseResult& c) { return c.hoopStressPa; });
        t.insert(QStringLiteral("axialStressPa"), [](const MotorCaseResult& c) { return c.axialStressPa; });
        t.insert(QStringLiteral("equivalentStressPa"), [](const MotorCaseResult& c) { return c.equivalentStressPa; });
        t.insert(QStringLiteral("yieldMargin"), [](const MotorCaseResult& c) { return c.yieldMargin; });
        t.insert(QStringLiteral("ultimateMargin"), [](const MotorCaseResult& c) { return c.ultimateMargin; });
        t.insert(QStringLiteral("allowedPeakPressurePa"), [](const MotorCaseResult& c) { return c.allowedPeakPressurePa; });
        t.insert(QStringLiteral("innerDiameterM"), [](const MotorCaseResult& c) { return c.innerDiameterM; });
        t.insert(QStringLiteral("peakPressurePa"), [](const MotorCaseResult& c) { return c.peakChamberPressurePa; });
        return t;
    }();
    return table;
}

// Maps the part of a name after "hybrid." to a reader over the whole solve result. Most values
// come from separate parts of r.hybrid, such as the fuel burn, the feed and the transients, while
// the chamber state at the flow instant comes from the shared summary. No reader tests "populated"
// for itself.
const QHash<QString, Reader>& hybridTable()
{
    static const QHash<QString, Reader> table = [] {
        QHash<QString, Reader> t;
        t.insert(QStringLiteral("populated"), [](const EngineSolveResult& r) { return flag(r.hybrid.computed); });
        t.insert(QStringLiteral("errorCount"), [](const EngineSolveResult& r) { return count(r.hybrid.errors.size()); });
        t.insert(QStringLiteral("fuelDensityKgM3"), [](const EngineSolveResult& r) { return r.hybrid.fuel.densityKgM3; });
        t.insert(QStringLiteral("fuelMassKg"), [](const EngineSolveResult& r) { return r.hybrid.fuelBurn.fuelMassKg; });
        t.insert(QStringLiteral("fuelBurntKg"), [](const EngineSolveResult& r) { return r.hybrid.fuelBurn.fuelBurntKg; });
        t.insert(QStringLiteral("fuelRemainingKg"), [](const EngineSolveResult& r) { return r.hybrid.fuelBurn.fuelRemainingKg; });
        t.insert(QStringLiteral("oxidizerUsedKg"), [](const EngineSolveResult& r) { return r.hybrid.fuelBurn.oxidizerUsedKg; });
        t.insert(QStringLiteral("mixtureRatioInitial"),
                 [](const EngineSolveResult& r) { return r.hybrid.fuelBurn.mixtureRatioInitial; });
        t.insert(QStringLiteral("mixtureRatioFinal"), [](const EngineSolveResult& r) { return r.hybrid.fuelBurn.mixtureRatioFinal; });
        t.insert(QStringLiteral("mixtureRatioAverage"),
                 [](const EngineSolveResult& r) { return r.hybrid.fuelBurn.mixtureRatioAverage; });
        t.insert(QStringLiteral("portDiameterFinalM"),
                 [](const EngineSolveResult& r) { return r.hybrid.fuelBurn.portDiameterFinalM; });
        t.insert(QStringLiteral("webRemainingM"), [](const EngineSolveResult& r) { return r.hybrid.fuelBurn.webRemainingM; });
        t.insert(QStringLiteral("regressionRateAverageMS"),
                 [](const EngineSolveResult& r) { return r.hybrid.fuelBurn.regressionRateAverageMS; });
        t.insert(QStringLiteral("oxidizerFluxInitialKgM2S"),
                 [](const EngineSolveResult& r) { return r.hybrid.fuelBurn.oxidizerFluxInitialKgM2S; });
        t.insert(QStringLiteral("oxidizerFluxFinalKgM2S"),
                 [](const EngineSolveResult& r) { return r.hybrid.fuelBurn.oxidizerFluxFinalKgM2S; });
        t.insert(QStringLiteral("totalFluxMaxKgM2S"), [](const EngineSolveResult& r) { return r.hybrid.fuelBurn.totalFluxMaxKgM2S; });
        t.insert(QStringLiteral("portToThroatAreaRatioInitial"),
                 [](const EngineSolveResult& r) { return r.hybrid.fuelBurn.portToThroatAreaRatioInitial; });
        t.insert(QStringLiteral("portExitMachInitial"),
                 [](const EngineSolveResult& r) { return r.hybrid.fuelBurn.portExitMachInitial; });
        t.insert(QStringLiteral("timeOutsideLawRangeS"),
                 [](const EngineSolveResult& r) { return r.hybrid.fuelBurn.timeOutsideLawRangeS; });
        t.insert(QStringLiteral("fuelMassResidual"), [](const EngineSolveResult& r) { return r.hybrid.fuelBurn.fuelMassResidual; });
        t.insert(QStringLiteral("burnedThrough"), [](const EngineSolveResult& r) { return flag(r.hybrid.fuelBurn.burnedThrough); });
        t.insert(QStringLiteral("flowInstantTimeS"),
                 [](const EngineSolveResult& r) { return r.hybrid.operatingPoint.flowInstantTimeS; });
        t.insert(QStringLiteral("flowInstantChamberPressurePa"),
                 [](const EngineSolveResult& r) { return r.summary.chamber.pressurePa; });
        t.insert(QStringLiteral("flowInstantGamma"), [](const EngineSolveResult& r) { return r.summary.chamber.gamma; });
        t.insert(QStringLiteral("flowInstantChamberTemperatureK"),
                 [](const EngineSolveResult& r) { return r.summary.chamber.temperatureK; });
        // The dot in the "feed." names is just part of the key. There is no feed family to split
        // off, so the whole text after "hybrid." has to match, and a new feed value needs its full
        // name here.
        t.insert(QStringLiteral("feed.oxidizerLoadedKg"), [](const EngineSolveResult& r) { return r.hybrid.feed.oxidizerLoadedKg; });
        t.insert(QStringLiteral("feed.oxidizerRemainingKg"),
                 [](const EngineSolveResult& r) { return r.hybrid.feed.oxidizerRemainingKg; });
        t.insert(QStringLiteral("feed.tankPressureInitialPa"),
                 [](const EngineSolveResult& r) { return r.hybrid.feed.tankPressureInitialPa; });
        t.insert(QStringLiteral("feed.tankPressureFinalPa"),
                 [](const EngineSolveResult& r) { return r.hybrid.feed.tankPressureFinalPa; });
        t.insert(QStringLiteral("feed.liquidDepletionTimeS"),
                 [](const EngineSolveResult& r) { return r.hybrid.feed.liquidDepletionTimeS; });
        t.insert(QStringLiteral("feed.injectorPressureDropRatioMin"),
                 [](const EngineSolveResult& r) { return r.hybrid.feed.injectorPressureDropRatioMin; });
        t.insert(QStringLiteral("feed.tankMassResidual"), [](const EngineSolveResult& r) { return r.hybrid.feed.tankMassResidual; });
        // The metric names with "gas" read feed fields that do not carry the word:
        // gasSupplyDensityKgM3 is supplyDensityKgM3, and gasChokedFlowKgS is chokedFlowKgS.
        // Searching for a metric name will not find its field.
        t.insert(QStringLiteral("feed.gasSupplyDensityKgM3"),
                 [](const EngineSolveResult& r) { return r.hybrid.feed.supplyDensityKgM3; });
        t.insert(QStringLiteral("feed.gasChokedFluxKgM2S"), [](const EngineSolveResult& r) { return r.hybrid.feed.chokedFluxKgM2S; });
        t.insert(QStringLiteral("feed.gasCriticalPressurePa"),
                 [](const EngineSolveResult& r) { return r.hybrid.feed.criticalPressurePa; });
        t.insert(QStringLiteral("feed.gasChokedFlowKgS"), [](const EngineSolveResult& r) { return r.hybrid.feed.chokedFlowKgS; });
        t.insert(QStringLiteral("feed.gasUnchokedTimeS"), [](const EngineSolveResult& r) { return r.hybrid.feed.unchokedTimeS; });
        t.insert(QStringLiteral("feed.gasEnthalpyOffsetJKg"),
                 [](const EngineSolveResult& r) { return r.hybrid.feed.enthalpyOffsetJKg; });
        t.insert(QStringLiteral("oxidizerEnthalpyOffsetJKg"),
                 [](const EngineSolveResult& r) { return r.hybrid.thermoOxidizerState.enthalpyOffsetJKg; });
        t.insert(QStringLiteral("oxidizerEnthalpyOffsetMinJKg"),
                 [](const EngineSolveResult& r) { return r.hybrid.thermoOxidizerState.enthalpyOffsetMinJKg; });
        t.insert(QStringLiteral("oxidizerEnthalpyOffsetMaxJKg"),
                 [](const EngineSolveResult& r) { return r.hybrid.thermoOxidizerState.enthalpyOffsetMaxJKg; });
        t.insert(QStringLiteral("oxidizerEnthalpyOutsideLevels"),
                 [](const EngineSolveResult& r) { return flag(r.hybrid.thermoOxidizerState.outsideTableLevels); });
        t.insert(QStringLiteral("chamberPressureSteadyInitialPa"),
                 [](const EngineSolveResult& r) { return r.hybrid.transients.initialChamberPressurePa; });
        t.insert(QStringLiteral("ignitionComputed"), [](const EngineSolveResult& r) { return flag(r.hybrid.transients.ignitionComputed); });
        t.insert(QStringLiteral("tailoffComputed"), [](const EngineSolveResult& r) { return flag(r.hybrid.transients.tailoffComputed); });
        t.insert(QStringLiteral("ignitionStartPressurePa"),
                 [](const EngineSolveResult& r) { return r.hybrid.transients.ignitionStartPressurePa; });
        t.insert(QStringLiteral("ignitionTimeS"), [](const EngineSolveResult& r) { return r.hybrid.transients.ignitionTimeS; });
        t.insert(QStringLiteral("ignitionRise90S"), [](const EngineSolveResult& r) { return r.hybrid.transients.ignitionRise90S; });
        t.insert(QStringLiteral("ignitionBelowTableS"),
                 [](const EngineSolveResult& r) { return r.hybrid.transients.ignitionBelowTableS; });
        t.insert(QStringLiteral("tailoffTimeS"), [](const EngineSolveResult& r) { return r.hybrid.transients.tailoffTimeS; });
        t.insert(QStringLiteral("tailoffEndPressurePa"),
                 [](const EngineSolveResult& r) { return r.hybrid.transients.tailoffEndPressurePa; });
        t.insert(QStringLiteral("freeVolumeInitialM3"),
                 [](const EngineSolveResult& r) { return r.hybrid.transients.freeVolumeInitialM3; });
        t.insert(QStringLiteral("freeVolumeFinalM3"), [](const EngineSolveResult& r) { return r.hybrid.transients.freeVolumeFinalM3; });
        // Reports only that a note was written about the transients, not what it says, so the
        // wording can change without touching this metric.
        t.insert(QStringLiteral("transientsNoted"), [](const EngineSolveResult& r) { return flag(!r.hybrid.transients.note.isEmpty()); });
        return t;
    }();
    return table;
}

// The hybrid burn curve named n, or null for a name the family does not list.
const std::vector<double>* hybridCurve(const EngineSolveResult& r, const QString& n)
{
    // The columns come from three places: the hybrid curve, the feed curve and the burn curve
    // shared with other motors. The pointer refers into r and is valid only as long as r is. Null
    // tells hybridCurveMetric that the name is wrong, which differs from a known curve that
    // happens to be empty.
    const HybridCurve& c = r.hybrid.curve;
    if (n == QLatin1String("timeS")) return &r.burn.curve.timeS;
    if (n == QLatin1String("portDiameterM")) return &c.portDiameterM;
    if (n == QLatin1String("oxidizerFluxKgM2S")) return &c.oxidizerFluxKgM2S;
    if (n == QLatin1String("regressionRateMS")) return &c.regressionRateMS;
    if (n == QLatin1String("mixtureRatio")) return &c.mixtureRatio;
    if (n == QLatin1String("fuelMassFlowKgS")) return &c.fuelMassFlowKgS;
    if (n == QLatin1String("oxidizerMassFlowKgS")) return &c.oxidizerMassFlowKgS;
    if (n == QLatin1String("tankPressurePa")) return &r.hybrid.feed.curve.tankPressurePa;
    if (n == QLatin1String("tankTemperatureK")) return &r.hybrid.feed.curve.tankTemperatureK;
    if (n == QLatin1String("tankLiquidMassKg")) return &r.hybrid.feed.curve.tankLiquidMassKg;
    if (n == QLatin1String("cStarMS")) return &c.cstarMs;
    if (n == QLatin1String("chamberTemperatureK")) return &c.chamberTemperatureK;
    if (n == QLatin1String("gamma")) return &c.gamma;
    if (n == QLatin1String("ispVacS")) return &c.ispVacS;
    if (n == QLatin1String("chamberPressurePa")) return &r.burn.curve.chamberPressurePa;
    if (n == QLatin1String("thrustVacN")) return &r.burn.curve.thrustVacN;
    if (n == QLatin1String("thrustAmbientN")) return &r.burn.curve.thrustAmbientN;
    if (n == QLatin1String("remainingPropellantKg")) return &r.burn.curve.propellantMassKg;
    return nullptr;
}

bool hybridCurveMetric(const EngineSolveResult& r, const QString& rest, double& actual)
{
    const QStringList parts = rest.split(QLatin1Char('@'));
    if (parts.size() != 2)
        return false;
    double f = 0.0;
    if (!readNumber(parts[1], f))
        return false;
    const std::vector<double>* curve = hybridCurve(r, parts[0]);
    if (!curve)
        return false;
    // The length is taken from the chosen column, not from a common one, so the index below stays
    // inside that column even if the curves differ in length.
    const std::size_t n = curve->size();
    // n is unsigned, so n - 2 would wrap to a huge number for a curve of 0 or 1 samples, and this
    // test has to come first. The range is written as a negated "inside" test so that a NaN
    // fraction is refused as well. Both cases are known names without a value, hence NaN and true.
    // With 101 samples, fractions 0, 0.5 and 1 then read indices 0, 50 and 99, since llround takes
    // 49.5 away from zero.
    if (n < 2 || !(f >= 0.0 && f <= 1.0)) {
        actual = kNaN;
        return true;
    }
    // round(f·(n − 2)): f = 1 reads the last sample but one.
    actual = (*curve)[static_cast<std::size_t>(std::llround(f * static_cast<double>(n - 2)))];
    return true;
}

// Answers the nitrous oxide metrics that depend on temperature alone. Here a temperature that
// saturationAt cannot serve makes the metric return false, unlike liquidStateMetric, which returns
// true with NaN. The caller must not use actual after a false.
bool saturationMetric(const QString& name, double t, double& actual)
{
    n2o::Saturation sat;
    const bool found = n2o::saturationAt(t, sat);
    // Stores the value and returns whether the saturation state was found, so each name below
    // needs only one line. The lookup has already run once, before the name is compared.
    const auto give = [&](double value) {
        actual = value;
        return found;
    };
    if (name == QLatin1String("sat.pressurePa")) return give(sat.pressurePa);
    if (name == QLatin1String("sat.liquidDensityKgM3")) return give(sat.liquidDensityKgM3);
    if (name == QLatin1String("sat.vaporDensityKgM3")) return give(sat.vapourDensityKgM3);
    // The latent heat is not read from a field but formed as vapour minus liquid enthalpy at the
    // same temperature. The entropy of vaporisation on the next line is formed the same way. Both
    // are positive when the vapour value is the larger.
    if (name == QLatin1String("sat.latentHeatJKg")) return give(sat.vapourEnthalpyJKg - sat.liquidEnthalpyJKg);
    if (name == QLatin1String("sat.entropyOfVaporizationJKgK")) return give(sat.vapourEntropyJKgK - sat.liquidEntropyJKgK);
    // found is tested before the call, so the critical flow is never solved from a state that was
    // not filled. In these injector metrics actual is then left untouched. The second argument is
    // true for the names that say Liquid and false for the one that says Vapor.
    if (name == QLatin1String("injector.criticalFluxLiquidKgM2S"))
        return found && give(n2o::injectorCritical(sat, true).fluxKgM2S);
    if (name == QLatin1String("injector.criticalPressureLiquidPa"))
        return found && give(n2o::injectorCritical(sat, true).pressurePa);
    if (name == QLatin1String("injector.criticalFluxVaporKgM2S"))
        return found && give(n2o::injectorCritical(sat, false).fluxKgM2S);
    return false;
}

// Answers the metrics for liquid at a chosen pressure, whose arguments come as a list. The order
// is upstream pressure, temperature, then downstream pressure, except for the first metric, which
// takes only a temperature. Each step asks for more arguments than the last: too few returns
// false, extra ones are ignored, and a state that cannot be computed reads NaN with true.
bool liquidStateMetric(const QString& name, const std::vector<double>& args, double& actual)
{
    // This case stands first because a single argument is enough for it; the size test below would
    // turn it away.
    if (name == QLatin1String("liquid.enthalpyAboveSaturatedJKg") && !args.empty()) {
        n2o::Saturation sat;
        if (!n2o::saturationAt(args[0], sat)) {
            actual = kNaN;
            return true;
        }
        // Evaluates the compressed liquid model at the saturation pressure of the same temperature
        // and subtracts the saturated liquid enthalpy. Both describe the same physical state, so
        // the difference shows how well the two property routes join, and perfect agreement reads
        // 0.
        const n2o::CompressedLiquid liquid = n2o::compressedLiquidAt(sat.pressurePa, args[0]);
        actual = liquid.ok ? liquid.enthalpyJKg - sat.liquidEnthalpyJKg : kNaN;
        return true;
    }
    if (args.size() < 2)
        return false;
    // From here on the first argument is a pressure and the second a temperature. For
    // "liquid.densityKgM3@6000000,280" the state is taken at 6 MPa and 280 K; swapping the two
    // would ask for a pressure of 280 Pa.
    const n2o::CompressedLiquid state = n2o::compressedLiquidAt(args[0], args[1]);
    if (name == QLatin1String("liquid.densityKgM3")) {
        actual = state.ok ? state.densityKgM3 : kNaN;
        return true;
    }
    if (name == QLatin1String("pressurized.criticalFluxKgM2S")) {
        actual = state.ok ? n2o::injectorCriticalPressurized(state).fluxKgM2S : kNaN;
        return true;
    }
    if (args.size() < 3)
        return false;
    // The downstream state uses the third argument as its pressure but keeps the upstream
    // temperature. The enthalpy and entropy changes below are therefore differences along an
    // isotherm, not along the path of the flow through an injector.
    const n2o::CompressedLiquid downstream = n2o::compressedLiquidAt(args[2], args[1]);
    if (name == QLatin1String("pressurized.fluxKgM2S")) {
        // The critical point is solved from the same upstream state and handed to the flux
        // function together with the downstream pressure. Only the upstream state has to be valid
        // here, because the pressure is passed directly and the downstream state is not used.
        actual = state.ok ? n2o::injectorFluxPressurized(state, n2o::injectorCriticalPressurized(state), args[2]).fluxKgM2S
                          : kNaN;
        return true;
    }
    if (name == QLatin1String("liquid.enthalpyChangeJKg")) {
        // The change is upstream minus downstream, so it is positive when the liquid has the
        // higher enthalpy at the upstream pressure. Both states must be valid, or the difference
        // would mix a real value with an unset one. The entropy change follows the same order and
        // rule.
        actual = state.ok && downstream.ok ? state.enthalpyJKg - downstream.enthalpyJKg : kNaN;
        return true;
    }
    if (name == QLatin1String("liquid.entropyChangeJKgK")) {
        actual = state.ok && downstream.ok ? state.entropyJKgK - downstream.entropyJKgK : kNaN;
        return true;
    }
    return false;
}

}  // namespace

// Resolves a "solid." metric: the plain table first, then the case check, then the two indexed
// lists. The six characters of the prefix are cut without being checked, so the caller must
// already have matched them. A true return can carry NaN.
bool solidMotorMetric(const EngineSolveResult& result, const QString& metric, double& actual)
{
    const QString name = metric.mid(6);  // after "solid."
    if (readFromTable(solidTable(), result, name, actual))
        return true;
    QString rest;
    if (textAfter(name, u"case.", rest))
        return readFromTable(motorCaseTable(), result.solid.caseCheck, rest, actual);
    int k = 0;
    if (textAfter(name, u"rangeCandidatePressurePa:", rest)) {
        const auto& candidates = result.solid.rangeCandidates;
        // The order of the tests matters: readIndex fills k, which is then compared with the size,
        // and only after that is the element read. An index past the end gives NaN. So does an
        // unreadable index, which means that a typing error after this colon shows up as NaN and
        // not as an unknown metric.
        actual = readIndex(rest, k) && k < static_cast<int>(candidates.size())
                     ? candidates[static_cast<std::size_t>(k)].lawPressurePa
                     : kNaN;
        return true;
    }
    if (textAfter(name, u"burnoutTimeS:", rest)) {
        const auto& times = result.solid.grainBurn.burnoutTimesS;
        // Burnout times are looked up by position in burnoutTimesS. The index is parsed first,
        // since k would otherwise still be 0 and an unreadable argument would report the first
        // entry's time.
        actual = readIndex(rest, k) ? entryOrNaN(times, k) : kNaN;
        return true;
    }
    return false;
}

// Resolves a "hybrid." metric from the table or, after "curve.", from a sampled burn curve. The
// table is tried first and matches whole names, so its "feed." keys never reach the curve branch.
bool hybridMotorMetric(const EngineSolveResult& result, const QString& metric, double& actual)
{
    const QString name = metric.mid(7);  // after "hybrid."
    if (readFromTable(hybridTable(), result, name, actual))
        return true;
    QString rest;
    if (textAfter(name, u"curve.", rest))
        return hybridCurveMetric(result, rest, actual);
    return false;
}

// Evaluates the nitrous oxide property model directly, without a solve result, from a name such as
// "sat.pressurePa@280" once its four-character prefix is cut. The text before "@" selects the
// property and the text after it gives the state, so exactly one "@" is required.
bool nitrousOxideMetric(const QString& metric, double& actual)
{
    const QStringList parts = metric.mid(4).split(QLatin1Char('@'));
    if (parts.size() != 2)
        return false;
    const QString& name = parts[0];
    // The start of the name decides how the argument is read: these two families take a
    // comma-separated list, the others a single temperature. A new family that needs several
    // numbers has to be added to this test.
    if (name.startsWith(u"liquid.") || name.startsWith(u"pressurized.")) {
        std::vector<double> args;
        // The numbers keep the order in which they were written, which liquidStateMetric relies on
        // to tell pressure from temperature. One unreadable entry rejects the whole metric,
        // because skipping it would shift the later numbers into the wrong places.
        for (const QString& text : parts[1].split(QLatin1Char(','))) {
            double value = 0.0;
            if (!readNumber(text, value))
                return false;
            args.push_back(value);
        }
        return liquidStateMetric(name, args, actual);
    }
    double t = 0.0;
    if (!readNumber(parts[1], t))
        return false;
    return saturationMetric(name, t, actual);
}

}  // namespace thlm::validation
