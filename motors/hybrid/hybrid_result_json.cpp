/*
 * Writes a hybrid result as one JSON object whose depth follows how far the solve got. The entry
 * function adds blocks in order and returns early: after the errors if there is no regression law,
 * and after the operating point if the curve has no samples. The helpers above it each turn one
 * part of the result into an object or array, read the result without changing it, and put the
 * unit into the key name. Optional keys are left out instead of being written empty, so a reader
 * has to test for them.
 */
#include "motors/hybrid/hybrid_result_json.h"

#include <QJsonArray>

#include <cmath>

namespace thlm {

namespace {

// One array entry for each column entry, whatever its value: 1.5, NaN, 2 becomes [1.5, null, 2],
// so an index still points to the same instant in the other columns.
QJsonArray numbers(const std::vector<double>& column)
{
    QJsonArray array;
    for (double v : column)
        array.append(std::isfinite(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null));
    return array;
}

QJsonObject lawJson(const RegressionLaw& law)
{
    QJsonObject o{
        {QStringLiteral("name"), law.name},
        {QStringLiteral("coefficient"), law.coefficient},
        {QStringLiteral("exponent"), law.exponent},
        {QStringLiteral("basis"), regressionLawBasisToString(law.basis)},
        {QStringLiteral("min_oxidizer_flux_kg_m2_s"), law.minOxidizerFluxKgM2S},
        {QStringLiteral("max_oxidizer_flux_kg_m2_s"), law.maxOxidizerFluxKgM2S},
        {QStringLiteral("source"), law.source},
        {QStringLiteral("conditions"), law.conditions},
    };
    // The id is tested without its surrounding blanks but written as it stands. A law with no id,
    // or a blank one, gets no key.
    if (!law.builtInId.trimmed().isEmpty())
        o.insert(QStringLiteral("built_in_id"), law.builtInId);
    return o;
}

// The figures are written even for a transient that was not computed, so a reader should look at
// the two computed flags before using the ignition or tail-off values.
QJsonObject transientsJson(const HybridTransients& t)
{
    QJsonObject o{
        {QStringLiteral("ignition_computed"), t.ignitionComputed},
        {QStringLiteral("tailoff_computed"), t.tailoffComputed},
        {QStringLiteral("ignition_start_pressure_pa"), t.ignitionStartPressurePa},
        {QStringLiteral("ignition_time_s"), t.ignitionTimeS},
        {QStringLiteral("ignition_rise_90_s"), t.ignitionRise90S},
        {QStringLiteral("ignition_below_table_s"), t.ignitionBelowTableS},
        {QStringLiteral("tailoff_time_s"), t.tailoffTimeS},
        {QStringLiteral("tailoff_end_pressure_pa"), t.tailoffEndPressurePa},
        {QStringLiteral("free_volume_initial_m3"), t.freeVolumeInitialM3},
        {QStringLiteral("free_volume_final_m3"), t.freeVolumeFinalM3},
    };
    if (!t.note.isEmpty())
        o.insert(QStringLiteral("note"), t.note);
    return o;
}

// Gathers the columns particular to a hybrid. Time, chamber pressure and thrust are not among
// them, as they are kept in the general burn curve of the solve result; the entries have to be
// matched by index.
QJsonObject curveJson(const HybridMotorResult& r)
{
    const HybridCurve& c = r.curve;
    // The range marks are kept as integers and written as true or false; any value but 0 counts as
    // inside the tested range.
    QJsonArray inRange;
    for (int v : c.lawInTestedRange)
        inRange.append(v != 0);
    // The phase comes from the result itself, not from its curve, and stays a number because it
    // has more than two values: the solve marks burning samples 0 and the closing sample 2 after a
    // computed tail-off.
    QJsonArray phase;
    for (int v : r.phase)
        phase.append(v);
    return QJsonObject{
        {QStringLiteral("port_diameter_m"), numbers(c.portDiameterM)},
        {QStringLiteral("oxidizer_flux_kg_m2_s"), numbers(c.oxidizerFluxKgM2S)},
        {QStringLiteral("regression_rate_m_s"), numbers(c.regressionRateMS)},
        {QStringLiteral("mixture_ratio"), numbers(c.mixtureRatio)},
        {QStringLiteral("oxidizer_mass_flow_kg_s"), numbers(c.oxidizerMassFlowKgS)},
        {QStringLiteral("fuel_mass_flow_kg_s"), numbers(c.fuelMassFlowKgS)},
        {QStringLiteral("cstar_ms"), numbers(c.cstarMs)},
        {QStringLiteral("chamber_temperature_k"), numbers(c.chamberTemperatureK)},
        {QStringLiteral("gamma"), numbers(c.gamma)},
        {QStringLiteral("molecular_weight_kg_kmol"), numbers(c.molecularWeightKgKmol)},
        {QStringLiteral("isp_vac_s"), numbers(c.ispVacS)},
        {QStringLiteral("law_in_tested_range"), inRange},
        {QStringLiteral("phase"), phase},
    };
}

// Puts the totals of the burn first and then nests the transients and the sample columns, so the
// whole fuel side sits under one key.
QJsonObject fuelBurnJson(const HybridMotorResult& r)
{
    const HybridFuelBurn& f = r.fuelBurn;
    QJsonObject o{
        {QStringLiteral("fuel_mass_kg"), f.fuelMassKg},
        {QStringLiteral("fuel_burnt_kg"), f.fuelBurntKg},
        {QStringLiteral("fuel_remaining_kg"), f.fuelRemainingKg},
        {QStringLiteral("oxidizer_used_kg"), f.oxidizerUsedKg},
        {QStringLiteral("mixture_ratio_initial"), f.mixtureRatioInitial},
        {QStringLiteral("mixture_ratio_final"), f.mixtureRatioFinal},
        {QStringLiteral("mixture_ratio_average"), f.mixtureRatioAverage},
        {QStringLiteral("port_diameter_final_m"), f.portDiameterFinalM},
        {QStringLiteral("web_remaining_m"), f.webRemainingM},
        {QStringLiteral("regression_rate_average_m_s"), f.regressionRateAverageMS},
        {QStringLiteral("oxidizer_flux_initial_kg_m2_s"), f.oxidizerFluxInitialKgM2S},
        {QStringLiteral("oxidizer_flux_final_kg_m2_s"), f.oxidizerFluxFinalKgM2S},
        {QStringLiteral("total_flux_max_kg_m2_s"), f.totalFluxMaxKgM2S},
        {QStringLiteral("port_to_throat_area_ratio_initial"), f.portToThroatAreaRatioInitial},
        {QStringLiteral("port_exit_mach_initial"), f.portExitMachInitial},
        {QStringLiteral("time_outside_law_range_s"), f.timeOutsideLawRangeS},
        {QStringLiteral("fuel_mass_residual"), f.fuelMassResidual},
        {QStringLiteral("burned_through"), f.burnedThrough},
    };
    // Left out when neither transient was computed and there is no note. A note alone is enough to
    // write the block, so the reason for a transient that was not computed is not lost.
    const HybridTransients& t = r.transients;
    if (t.ignitionComputed || t.tailoffComputed || !t.note.isEmpty())
        o.insert(QStringLiteral("transients"), transientsJson(t));
    o.insert(QStringLiteral("curve"), curveJson(r));
    return o;
}

// The keys depend on the feed mode. The caller leaves this block out for a prescribed flow, which
// has no tank or orifice to report.
QJsonObject feedJson(const HybridMotorResult& r)
{
    const HybridFeedResult& f = r.feed;
    QJsonObject o{{QStringLiteral("mode"), hybridFeedModeToString(f.mode)}};
    // Regulated gas returns from here with orifice figures only: the tank masses, tank pressures
    // and tank curve below belong to the liquid feeds.
    if (f.mode == HybridFeedMode::RegulatedGas) {
        o.insert(QStringLiteral("supply_density_kg_m3"), f.supplyDensityKgM3);
        o.insert(QStringLiteral("choked_flux_kg_m2_s"), f.chokedFluxKgM2S);
        o.insert(QStringLiteral("critical_pressure_pa"), f.criticalPressurePa);
        o.insert(QStringLiteral("choked_flow_kg_s"), f.chokedFlowKgS);
        o.insert(QStringLiteral("unchoked_time_s"), f.unchokedTimeS);
        o.insert(QStringLiteral("enthalpy_offset_j_kg"), f.enthalpyOffsetJKg);
        o.insert(QStringLiteral("injector_pressure_drop_ratio_min"), f.injectorPressureDropRatioMin);
        return o;
    }
    // These two values are stored on the result itself and not in its feed part, and the solve
    // sets them for a pressurized tank alone.
    if (f.mode == HybridFeedMode::PressurizedLiquid) {
        o.insert(QStringLiteral("vapour_pressure_pa"), r.vapourPressurePa);
        o.insert(QStringLiteral("liquid_density_kg_m3"), r.liquidDensityKgM3);
    }
    o.insert(QStringLiteral("oxidizer_loaded_kg"), f.oxidizerLoadedKg);
    o.insert(QStringLiteral("oxidizer_remaining_kg"), f.oxidizerRemainingKg);
    o.insert(QStringLiteral("tank_pressure_initial_pa"), f.tankPressureInitialPa);
    o.insert(QStringLiteral("tank_pressure_final_pa"), f.tankPressureFinalPa);
    // A negative time means that the liquid did not run out, and the key is then missing. Zero is
    // a real time and is written; the sizing uses the same test.
    if (f.liquidDepletionTimeS >= 0.0)
        o.insert(QStringLiteral("liquid_depletion_time_s"), f.liquidDepletionTimeS);
    o.insert(QStringLiteral("injector_pressure_drop_ratio_min"), f.injectorPressureDropRatioMin);
    o.insert(QStringLiteral("tank_mass_residual"), f.tankMassResidual);
    o.insert(QStringLiteral("curve"),
             QJsonObject{{QStringLiteral("tank_pressure_pa"), numbers(f.curve.tankPressurePa)},
                         {QStringLiteral("tank_temperature_k"), numbers(f.curve.tankTemperatureK)},
                         {QStringLiteral("tank_liquid_mass_kg"), numbers(f.curve.tankLiquidMassKg)}});
    return o;
}

}  // namespace

QJsonObject hybridMotorResultToJson(const HybridMotorResult& r)
{
    QJsonObject o{{QStringLiteral("model"), r.model}};
    if (!r.errors.isEmpty()) {
        QJsonArray errors;
        for (const QString& e : r.errors)
            errors.append(e);
        o.insert(QStringLiteral("errors"), errors);
    }
    // The solve sets the law right after the input checks, so a result without one holds nothing
    // further worth writing.
    if (!r.regressionLaw)
        return o;
    o.insert(QStringLiteral("regression_law"), lawJson(*r.regressionLaw));
    o.insert(QStringLiteral("fuel"),
             QJsonObject{{QStringLiteral("density_kg_m3"), r.fuel.densityKgM3},
                         {QStringLiteral("density_source"), r.fuel.densitySource}});
    o.insert(QStringLiteral("thermo_source"), r.thermoSource);
    const HybridThermoOxidizerState& s = r.thermoOxidizerState;
    o.insert(QStringLiteral("thermo_oxidizer_state"),
             QJsonObject{{QStringLiteral("enthalpy_offset_j_kg"), s.enthalpyOffsetJKg},
                         {QStringLiteral("enthalpy_offset_min_j_kg"), s.enthalpyOffsetMinJKg},
                         {QStringLiteral("enthalpy_offset_max_j_kg"), s.enthalpyOffsetMaxJKg},
                         {QStringLiteral("outside_table_levels"), s.outsideTableLevels}});
    const HybridOperatingPoint& op = r.operatingPoint;
    o.insert(QStringLiteral("operating_point"),
             QJsonObject{{QStringLiteral("c_star_efficiency"), op.cStarEfficiency},
                         {QStringLiteral("nozzle_efficiency"), op.nozzleEfficiency},
                         {QStringLiteral("ambient_pressure_pa"), op.ambientPressurePa},
                         {QStringLiteral("instant_time_s"), op.instantTimeS},
                         {QStringLiteral("flow_instant_index"), op.flowInstantIndex},
                         {QStringLiteral("flow_instant_time_s"), op.flowInstantTimeS}});
    // A solve aborted by the ignition tests has a law and an operating point but no samples yet.
    // It ends here, so its ignition figures are not written.
    if (r.curve.portDiameterM.empty())
        return o;
    o.insert(QStringLiteral("fuel_burn"), fuelBurnJson(r));
    if (r.feed.mode != HybridFeedMode::PrescribedFlow)
        o.insert(QStringLiteral("feed"), feedJson(r));
    return o;
}

}  // namespace thlm
