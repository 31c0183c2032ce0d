/*
 * Writes the result of a solid motor calculation as JSON, block by block: propellant, range
 * candidates, operating point, grain burn and case check. Each of these blocks appears only when
 * its own data shows that there is something to report, so a result that ended in errors still
 * yields its model, its errors and whatever was reached. Values are formatted here, not checked or
 * recalculated. A number that may not be finite is either left out or, inside a curve, replaced by
 * null.
 */
#include "project/solid_result.h"

#include <QJsonArray>

#include <cmath>

namespace thlm {
namespace {

// JSON has no NaN or infinity. Such a value leaves no member at all, so a consumer must expect the
// key to be absent.
void insertFinite(QJsonObject& object, const QString& key, double value)
{
    if (std::isfinite(value))
        object.insert(key, value);
}

// A value that is not finite becomes null instead of being dropped, so element i keeps its index
// and still lines up with element i of the other curve columns.
QJsonArray curveArray(const std::vector<double>& column)
{
    QJsonArray array;
    for (double value : column)
        array.append(std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null));
    return array;
}

QJsonArray intArray(const std::vector<int>& column)
{
    QJsonArray array;
    for (int value : column)
        array.append(value);
    return array;
}

// Prepares a source text for joining with semicolons, where a final period would give ".;". Just
// one period goes: "Table 2.." becomes "Table 2.", and empty text stays empty.
QString withoutOneFinalPeriod(const QString& text)
{
    QString out = text.trimmed();
    if (out.endsWith(QLatin1Char('.')))
        out.chop(1);
    return out;
}

// Needs r.propellant to be set; solidMotorResultToJson tests it before calling.
QJsonObject propellantToJson(const SolidMotorResult& r)
{
    const SolidPropellant& p = *r.propellant;
    QJsonObject object;
    object.insert(QStringLiteral("name"), p.name);
    // The same test as in solidPropellantToJson, but here the values follow in either case, so the
    // output can be read without looking up the built-in entry.
    const bool builtIn = !p.builtInId.trimmed().isEmpty();
    object.insert(QStringLiteral("origin"), builtIn ? QStringLiteral("built_in") : QStringLiteral("user_defined"));
    if (builtIn)
        object.insert(QStringLiteral("built_in_id"), p.builtInId);
    insertFinite(object, QStringLiteral("density_kg_m3"), p.densityKgM3);
    object.insert(QStringLiteral("density_source"), p.densitySource);
    insertFinite(object, QStringLiteral("gamma"), p.gamma);
    object.insert(QStringLiteral("gamma_source"), p.gammaSource);
    // A c* of 0 or NaN leaves out the whole group, so a source does not appear without a c* to go
    // with it.
    if (r.cstarIdealMS > 0.0) {
        insertFinite(object, QStringLiteral("cstar_ideal_m_s"), r.cstarIdealMS);
        object.insert(QStringLiteral("cstar_derived"), r.cstarDerived);
        // A derived c* has no source of its own, so the text names the sources of its three
        // inputs. They go into one arg call, which replaces all markers in a single pass; with
        // chained calls a "%2" inside a user's source text would be taken for a marker.
        const QString source = r.cstarDerived
            ? QStringLiteral("derived ideal c* from gamma, flame temperature and molecular mass [RPE9 Ch. 3]; gamma: %1; "
                             "flame temperature: %2; molecular mass: %3")
                  .arg(withoutOneFinalPeriod(p.gammaSource), withoutOneFinalPeriod(p.flameTemperatureSource),
                       withoutOneFinalPeriod(p.molecularWeightSource))
            : p.cStarSource;
        object.insert(QStringLiteral("cstar_source"), source);
    }
    // 0 means not given; the source is then left out along with the value.
    if (p.flameTemperatureK != 0.0) {
        insertFinite(object, QStringLiteral("flame_temperature_k"), p.flameTemperatureK);
        object.insert(QStringLiteral("flame_temperature_source"), p.flameTemperatureSource);
    }
    if (p.molecularWeightKgKmole != 0.0) {
        insertFinite(object, QStringLiteral("molecular_weight_kg_kmol"), p.molecularWeightKgKmole);
        object.insert(QStringLiteral("molecular_weight_source"), p.molecularWeightSource);
    }
    QJsonArray ranges;
    // Each range gives an item even if some of its numbers are left out, so array positions match
    // p.burnRateRanges.
    for (const BurnRateRange& range : p.burnRateRanges) {
        QJsonObject item;
        insertFinite(item, QStringLiteral("min_pressure_pa"), range.minPressurePa);
        insertFinite(item, QStringLiteral("max_pressure_pa"), range.maxPressurePa);
        insertFinite(item, QStringLiteral("coefficient"), range.coefficient);
        item.insert(QStringLiteral("coefficient_basis"), burnRateCoefficientBasisKey(range.coefficientBasis));
        insertFinite(item, QStringLiteral("exponent"), range.exponent);
        item.insert(QStringLiteral("source"), range.source);
        ranges.append(item);
    }
    object.insert(QStringLiteral("burn_rate_ranges"), ranges);
    return object;
}

QJsonObject grainBurnToJson(const SolidGrainBurn& g)
{
    // Burnout times go through curveArray too, so a time that is not finite stays in its place as
    // null.
    QJsonObject object{
        {QStringLiteral("web_m"), g.webM},
        {QStringLiteral("kn_initial"), g.knInitial},
        {QStringLiteral("kn_final"), g.knFinal},
        {QStringLiteral("kn_max"), g.knMax},
        {QStringLiteral("max_port_mass_flux_kg_m2_s"), g.maxPortMassFluxKgM2S},
        {QStringLiteral("max_port_to_throat_mass_flux_ratio"), g.maxPortToThroatMassFluxRatio},
        {QStringLiteral("aft_port_to_throat_area_ratio_initial"), g.aftPortToThroatAreaRatioInitial},
        {QStringLiteral("unburnt_propellant_kg"), g.unburntPropellantKg},
        {QStringLiteral("propellant_mass_residual"), g.propellantMassResidual},
        {QStringLiteral("burnout_times_s"), curveArray(g.burnoutTimesS)},
    };
    const SolidErosiveBurning& e = g.erosiveBurning;
    QJsonObject erosive{{QStringLiteral("screened"), e.screened}};
    // The screened flag tells a consumer which members to expect: model and maxima when true,
    // otherwise the note with no numbers.
    if (e.screened) {
        erosive.insert(QStringLiteral("model"), QStringLiteral("mukunda_paul_1997_eq12"));
        erosive.insert(QStringLiteral("ratio_max"), e.ratioMax);
        erosive.insert(QStringLiteral("ratio_max_time_s"), e.ratioMaxTimeS);
        erosive.insert(QStringLiteral("ratio_max_entry"), e.ratioMaxEntry);
        erosive.insert(QStringLiteral("mass_flux_at_max_kg_m2_s"), e.massFluxAtMaxKgM2S);
    } else {
        erosive.insert(QStringLiteral("note"), e.note);
    }
    object.insert(QStringLiteral("erosive_burning"), erosive);
    const SolidBurnTransients& t = g.transients;
    // Left out when neither phase was computed and there is no note. Once written, the block holds
    // all its numbers whatever the flags say, so a consumer must look at ignition_computed and
    // tailoff_computed before using them.
    if (t.ignitionComputed || t.tailoffComputed || !t.note.isEmpty()) {
        QJsonObject transients{
            {QStringLiteral("ignition_computed"), t.ignitionComputed},
            {QStringLiteral("tailoff_computed"), t.tailoffComputed},
            {QStringLiteral("ignition_start_pressure_pa"), t.ignitionStartPressurePa},
            {QStringLiteral("ignition_time_s"), t.ignitionTimeS},
            {QStringLiteral("ignition_web_m"), t.ignitionWebM},
            {QStringLiteral("ignition_rise_90_s"), t.ignitionRise90S},
            {QStringLiteral("tailoff_time_s"), t.tailoffTimeS},
            {QStringLiteral("tailoff_end_pressure_pa"), t.tailoffEndPressurePa},
            {QStringLiteral("free_volume_initial_m3"), t.freeVolumeInitialM3},
            {QStringLiteral("case_volume_m3"), t.caseVolumeM3},
        };
        if (!t.note.isEmpty())
            transients.insert(QStringLiteral("note"), t.note);
        object.insert(QStringLiteral("transients"), transients);
    }
    const SolidGrainBurnCurve& c = g.curve;
    // The columns are parallel: the same index in each one belongs to the same point of the burn.
    QJsonObject curve{
        {QStringLiteral("web_m"), curveArray(c.webM)},
        {QStringLiteral("burning_area_m2"), curveArray(c.burningAreaM2)},
        {QStringLiteral("kn"), curveArray(c.kn)},
        {QStringLiteral("burn_rate_m_s"), curveArray(c.burnRateMS)},
        {QStringLiteral("burn_rate_range_index"), intArray(c.burnRateRangeIndex)},
        {QStringLiteral("port_mass_flux_kg_m2_s"), curveArray(c.portMassFluxKgM2S)},
    };
    // Without phase data the member is absent rather than an empty array, which would not match
    // the length of the other columns.
    if (!c.phase.empty())
        curve.insert(QStringLiteral("phase"), intArray(c.phase));
    object.insert(QStringLiteral("curve"), curve);
    return object;
}

} // namespace

QJsonObject motorCaseResultToJson(const MotorCaseResult& r)
{
    QJsonObject object{{QStringLiteral("checked"), r.checked}};
    if (!r.errors.isEmpty())
        object.insert(QStringLiteral("errors"), QJsonArray::fromStringList(r.errors));
    // Without a completed check only the flag and the errors go out, so unset stresses and margins
    // cannot be mistaken for results. Errors can also accompany a completed check.
    if (!r.checked)
        return object;
    object.insert(QStringLiteral("inner_diameter_m"), r.innerDiameterM);
    object.insert(QStringLiteral("outer_diameter_m"), r.outerDiameterM);
    object.insert(QStringLiteral("peak_chamber_pressure_pa"), r.peakChamberPressurePa);
    object.insert(QStringLiteral("peak_time_s"), r.peakTimeS);
    object.insert(QStringLiteral("hoop_stress_pa"), r.hoopStressPa);
    object.insert(QStringLiteral("axial_stress_pa"), r.axialStressPa);
    object.insert(QStringLiteral("equivalent_stress_pa"), r.equivalentStressPa);
    object.insert(QStringLiteral("yield_margin"), r.yieldMargin);
    object.insert(QStringLiteral("ultimate_margin"), r.ultimateMargin);
    object.insert(QStringLiteral("allowed_peak_pressure_pa"), r.allowedPeakPressurePa);
    // Fixed text that describes the calculation behind the numbers, so it has to change together
    // with that calculation. By its margin formula an allowable of 240 MPa, a stress of 100 MPa
    // and a factor of 1.5 give 240 / 150 - 1 = 0.6.
    object.insert(QStringLiteral("basis"),
                  QStringLiteral("Lame stresses at the inner wall of a closed cylinder (Shigley 8th ed. Eqs. 3-49, 3-50) "
                                 "at the absolute peak chamber pressure; maximum-shear (Tresca) equivalent stress "
                                 "sigma_t - sigma_r (Eq. 5-3); MS = allowable / (equivalent stress x factor) - 1 "
                                 "(NASA-STD-5001B section 3)"));
    return object;
}

QJsonObject solidMotorResultToJson(const SolidMotorResult& r)
{
    QJsonObject object{{QStringLiteral("model"), r.model}};
    if (r.propellant)
        object.insert(QStringLiteral("propellant"), propellantToJson(r));
    if (!r.errors.isEmpty())
        object.insert(QStringLiteral("errors"), QJsonArray::fromStringList(r.errors));
    // Area and Kn are written together or not at all. The isfinite test is needed because infinity
    // would pass the comparison with 0.
    if (std::isfinite(r.kn) && r.kn > 0.0) {
        object.insert(QStringLiteral("burning_area_m2"), r.burningAreaM2);
        object.insert(QStringLiteral("kn"), r.kn);
    }
    if (!r.rangeCandidates.empty()) {
        QJsonArray candidates;
        for (const SolidRangeCandidate& c : r.rangeCandidates) {
            QJsonObject item{{QStringLiteral("range_index"), c.rangeIndex},
                             {QStringLiteral("in_range"), c.inRange},
                             {QStringLiteral("stable"), c.stable}};
            // A candidate without a finite pressure keeps its index and flags and lacks only this
            // member.
            insertFinite(item, QStringLiteral("law_pressure_pa"), c.lawPressurePa);
            candidates.append(item);
        }
        object.insert(QStringLiteral("range_candidates"), candidates);
    }
    const SolidOperatingPoint& op = r.operatingPoint;
    // A positive pressure marks an operating point that was found; 0 and NaN both fail the
    // comparison and leave the block out.
    if (op.chamberPressurePa > 0.0)
        object.insert(QStringLiteral("operating_point"), QJsonObject{
            {QStringLiteral("instant_time_s"), op.instantTimeS},
            {QStringLiteral("instant_web_m"), op.instantWebM},
            {QStringLiteral("chamber_pressure_pa"), op.chamberPressurePa},
            {QStringLiteral("burn_rate_m_s"), op.burnRateMS},
            {QStringLiteral("burn_rate_range_index"), op.burnRateRangeIndex},
            {QStringLiteral("pressure_sensitivity_to_kn"), op.pressureSensitivityToKn},
            {QStringLiteral("cstar_efficiency"), op.cstarEfficiency},
            {QStringLiteral("nozzle_efficiency"), op.nozzleEfficiency},
            {QStringLiteral("ambient_pressure_pa"), op.ambientPressurePa},
        });
    // The web column stands for the whole grain burn: if it is empty, the scalars, erosive burning
    // and transients are left out too.
    if (!r.grainBurn.curve.webM.empty())
        object.insert(QStringLiteral("grain_burn"), grainBurnToJson(r.grainBurn));
    // A case check that neither ran nor failed leaves no trace; one that failed shows its errors
    // with checked set to false.
    if (r.caseCheck.checked || !r.caseCheck.errors.isEmpty())
        object.insert(QStringLiteral("case_check"), motorCaseResultToJson(r.caseCheck));
    return object;
}

} // namespace thlm
