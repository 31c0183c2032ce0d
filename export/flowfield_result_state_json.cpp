// The first keys of the steady flowfield result object: the result's state and stop, mass balance,
// live monitor, residual quality, residual summary, field extrema and CFL history.
#include "export/flowfield_result_json.h"
#include "export/flowfield_result_json_parts.h"

#include <algorithm>

namespace thlm {

namespace flowfield_json {

namespace {

// Turns one steady solver result into a JSON object. eulerSolverResultToJson passes a single
// object through three fill functions, of which putStateAndResiduals is defined here and inserts
// the state, mass balance, monitor, residual and CFL keys. It judges the residual quality once and
// uses that verdict for both the top-level keys and the nested residual summary, so the two places
// agree. The helpers only read the result and return values, and keep no state between calls.
// Optional texts and most diagnostic numbers are left out when empty or non-finite, whereas the
// main flags and flow rates are inserted unconditionally, so a reader must treat many keys as
// optional.
const QString kDefaultDefinition = QStringLiteral(
    "Raw residual is the per-cell L2 norm of the finite-volume RHS for each conserved equation group. The total "
    "residual is a mixed-unit aggregate dominated by the largest-magnitude equation; use the per-equation residuals "
    "for interpretation.");
const QString kDefaultNormalization = QStringLiteral(
    "Each component is normalized by that component's first recorded marched raw L2 residual sample; total is "
    "normalized by the first recorded combined raw L2 sample.");
const QString kDefaultNormType = QStringLiteral("L2 over cells");
const QString kDefaultCaveat = QStringLiteral(
    "Residual magnitude is normalized using the first recorded RHS L2 sample over cells. The total residual is a "
    "mixed-unit aggregate dominated by the largest-magnitude equation; use the per-equation residuals for "
    "interpretation. Compare convergence trends and component behavior before comparing this value directly to "
    "other CFD solvers.");
// The word "poor" matters here, not just the wording as a whole: residualQuality searches the
// chosen label for it and raises the fine-feature flag on a match. Rewording this text without
// that word would change the flag for an invalid result whose residuals are otherwise complete.
const QString kPoorLabel = QStringLiteral("poor / do not trust detailed fields");

// Keeps a descriptive key present in every export by substituting standard wording for an empty
// text. This is the opposite of putIfNotEmpty, which drops the key.
QString orDefault(const QString& text, const QString& fallback)
{
    return text.isEmpty() ? fallback : text;
}

// Stricter than putIfFinite: zero, negative values, NaN and infinity all fail. The finite test is
// needed for infinity, which would pass the comparison with zero.
bool finitePositive(double value)
{
    return std::isfinite(value) && value > 0.0;
}

// The label, its detail and the fine-feature flag, judged at export from what the result holds.
struct ResidualQuality {
    QString label;
    QString detail;
    // Starts on the cautious side; residualQuality overwrites it after the label has been settled.
    bool fineFeaturesUnsafe = true;
};

// Takes the label and detail stored in the result when they hold text and fills each gap
// separately, so a stored label can stand beside a generated detail. The fine-feature flag is
// worked out last because it depends on the final label, fallback included.
ResidualQuality residualQuality(const EulerSolverResult& r)
{
    const EulerResidualHistory& h = r.residualHistory;
    // A march counts as having happened if either the flag or the iteration count says so.
    // residualSummaryJson applies the same test for its "available" key, so change both together.
    const bool history = r.marched || h.iterations > 0;
    // All four final residuals must pass. One zero or NaN, for instance in the energy group, is
    // enough to make the whole set count as missing.
    const bool finals = finitePositive(h.finalDensity) && finitePositive(h.finalMomentum)
                        && finitePositive(h.finalEnergy) && finitePositive(h.finalTotal);
    ResidualQuality q;
    q.label = r.residualQuality;
    if (q.label.isEmpty())
        q.label = history && finals && r.valid ? QStringLiteral("not classified") : kPoorLabel;
    q.detail = r.residualQualityDetail;
    // The order of the tests selects the message. A valid result with a march and complete finals
    // is merely unclassified; a march with an incomplete set of finals comes next, whether or not
    // the result is valid; a valid result that gets past both had no march.
    if (q.detail.isEmpty()) {
        if (history && finals && r.valid)
            q.detail = QStringLiteral("Residual quality was not classified; do not interpret fine-scale fields without "
                                      "reviewing residual and mass-balance diagnostics.");
        else if (history && !finals)
            q.detail = QStringLiteral("One or more final density, momentum, energy, or total residual values are "
                                      "unavailable or non-finite; do not interpret detailed fields.");
        else if (r.valid)
            q.detail = QStringLiteral("No steady pseudo-time march was run.");
        else
            q.detail = QStringLiteral("Solve failed before residual diagnostics were populated; do not interpret "
                                      "detailed fields.");
    }
    const QString& refinement = r.meshRefinement.refinementStatus;
    // Refinement evidence counts only when the block is available and its status text contains
    // neither phrase. The match is on wording and ignores case, so whoever edits the status texts
    // must keep these phrases in step.
    const bool refinementSupports = r.meshRefinement.available
                                    && !refinement.contains(QLatin1String("not run"), Qt::CaseInsensitive)
                                    && !refinement.contains(QLatin1String("no automated"), Qt::CaseInsensitive);
    // Checks the label after the fallback has been applied. With a march and complete finals but
    // an invalid result, an empty stored label becomes kPoorLabel, and this test is then what
    // keeps the fine-feature flag raised.
    const bool labelTrusted = !q.label.contains(QLatin1String("marginal"), Qt::CaseInsensitive)
                              && !q.label.contains(QLatin1String("poor"), Qt::CaseInsensitive);
    // The flag is cleared only if all five conditions hold: refinement support, no unsafe mark
    // already in the result, a march, complete finals and an acceptable label. A result without
    // refinement evidence therefore stays flagged however good its residuals are.
    q.fineFeaturesUnsafe =
        !(refinementSupports && !r.fineFeatureInterpretationUnsafe && history && finals && labelTrusted);
    return q;
}

// Element i of a monitor series, or null where the series is short or the value not finite.
QJsonValue monitorValue(const std::vector<double>& series, size_t i)
{
    return i < series.size() && std::isfinite(series[i]) ? QJsonValue(series[i]) : QJsonValue(QJsonValue::Null);
}

// Writes parallel arrays in which index i refers to the same sample throughout. The iteration list
// sets the length: with 5 iterations and 3 Mach values, peak_mach gets 3 numbers and 2 nulls, and
// entries beyond the iteration list are ignored.
QJsonObject liveMonitorJson(const EulerResidualHistory& h)
{
    QJsonArray iterations;
    QJsonArray imbalance;
    QJsonArray momentum;
    QJsonArray massFlow;
    QJsonArray pressure;
    QJsonArray peakMach;
    for (size_t i = 0; i < h.monitorIterations.size(); ++i) {
        iterations.append(h.monitorIterations[i]);
        imbalance.append(monitorValue(h.monitorMassImbalance, i));
        momentum.append(monitorValue(h.monitorOutletMomentumFluxN, i));
        massFlow.append(monitorValue(h.monitorOutletMassFlowKgS, i));
        pressure.append(monitorValue(h.monitorOutletMeanPressurePa, i));
        peakMach.append(monitorValue(h.monitorPeakMach, i));
    }
    QJsonObject o;
    o.insert(QStringLiteral("iterations"), iterations);
    o.insert(QStringLiteral("mass_imbalance_fraction"), imbalance);
    o.insert(QStringLiteral("outlet_momentum_flux_N"), momentum);
    o.insert(QStringLiteral("outlet_mass_flow_kg_s"), massFlow);
    o.insert(QStringLiteral("outlet_mean_pressure_Pa"), pressure);
    o.insert(QStringLiteral("peak_mach"), peakMach);
    return o;
}

// The same layout serves the first and the last sample. The normalized density maximum is written
// only for the last one, and a turbulence norm must be above zero to appear, so a missing
// turbulence key can mean zero as well as non-finite.
QJsonObject rawL2Json(const EulerRawL2& l2, bool final)
{
    QJsonObject o;
    putIfFinite(o, "density", l2.density);
    putIfFinite(o, "momentum", l2.momentum);
    putIfFinite(o, "energy", l2.energy);
    putIfFinite(o, "total", l2.total);
    putIfFinite(o, "density_max_abs_rhs", l2.densityMaxAbsRhs);
    if (final)
        putIfFinite(o, "density_max_abs_rhs_normalized", l2.densityMaxAbsRhsNormalized);
    // Infinity is greater than zero but not finite: both tests apply.
    if (l2.turbulence > 0.0)
        putIfFinite(o, "turbulence", l2.turbulence);
    if (l2.turbulenceK > 0.0)
        putIfFinite(o, "turbulence_k", l2.turbulenceK);
    if (l2.turbulenceOmega > 0.0)
        putIfFinite(o, "turbulence_omega", l2.turbulenceOmega);
    return o;
}

QJsonObject volumeNormJson(const EulerVolumeNormL2& n)
{
    QJsonObject o;
    putIfFinite(o, "density", n.density);
    putIfFinite(o, "momentum", n.momentum);
    putIfFinite(o, "energy", n.energy);
    return o;
}

QJsonObject stateScaledJson(const EulerStateScaledUpdate& u)
{
    QJsonObject o;
    putIfFinite(o, "density", u.density);
    putIfFinite(o, "momentum", u.momentum);
    putIfFinite(o, "energy", u.energy);
    putIfFinite(o, "max", u.max);
    return o;
}

// The turbulence entry is controlled by the caller, which passes true only when a nu-tilde history
// exists. k and omega histories do not switch it on.
QJsonObject ordersJson(const EulerResidualOrders& orders, bool withTurbulence)
{
    QJsonObject o;
    putIfFinite(o, "density", orders.density);
    putIfFinite(o, "momentum", orders.momentum);
    putIfFinite(o, "energy", orders.energy);
    putIfFinite(o, "total", orders.total);
    if (withTurbulence)
        putIfFinite(o, "turbulence", orders.turbulence);
    return o;
}

// The window, trend texts and two detection flags are written unconditionally, while each range,
// slope and oscillation value disappears on its own if it is not finite. A reader must not take
// the presence of one slope as proof that the others are there.
QJsonObject recentWindowJson(const EulerResidualHistory& h)
{
    QJsonObject o;
    o.insert(QStringLiteral("window"), h.trendWindow);
    o.insert(QStringLiteral("trend"), h.trend);
    o.insert(QStringLiteral("trend_detail"), h.trendDetail);
    o.insert(QStringLiteral("oscillation_detected"), h.oscillationDetected);
    o.insert(QStringLiteral("stall_detected"), h.stallDetected);
    putIfFinite(o, "density_min", h.densityMin);
    putIfFinite(o, "density_max", h.densityMax);
    putIfFinite(o, "total_min", h.totalMin);
    putIfFinite(o, "total_max", h.totalMax);
    putIfFinite(o, "density_slope_log10_per_iteration", h.densitySlope);
    putIfFinite(o, "total_slope_log10_per_iteration", h.totalSlope);
    putIfFinite(o, "density_slope_100_log10_per_iteration", h.densitySlope100);
    putIfFinite(o, "density_slope_1000_log10_per_iteration", h.densitySlope1000);
    putIfFinite(o, "total_slope_100_log10_per_iteration", h.totalSlope100);
    putIfFinite(o, "total_slope_1000_log10_per_iteration", h.totalSlope1000);
    putIfFinite(o, "density_oscillation_orders", h.densityOscillationOrders);
    putIfFinite(o, "total_oscillation_orders", h.totalOscillationOrders);
    return o;
}

// Records the requested metric beside the one actually used, so a difference between them is
// visible to whoever compares final_value with tolerance.
QJsonObject convergenceGateJson(const EulerSolverResult& r)
{
    QJsonObject o;
    o.insert(QStringLiteral("metric_requested"), eulerConvergenceMetricName(r.metricRequested));
    o.insert(QStringLiteral("metric_used"), eulerConvergenceMetricName(r.metricUsed));
    putIfFinite(o, "tolerance", r.tolerance);
    putIfFinite(o, "final_value", r.finalValue);
    putIfNotEmpty(o, "status", r.convergenceGateStatus);
    return o;
}

// The definitions, component list and quality verdict are written even without a march; numeric
// results appear only when "available" is true. The verdict comes in as an argument so that it
// cannot differ from the top-level keys.
QJsonObject residualSummaryJson(const EulerSolverResult& r, const ResidualQuality& quality)
{
    const EulerResidualHistory& h = r.residualHistory;
    const bool available = r.marched || h.iterations > 0;
    const bool nuTilde = !h.nuTildeResidualHistory.empty();
    QJsonObject o;
    o.insert(QStringLiteral("available"), available);
    o.insert(QStringLiteral("iterations"), h.iterations);
    o.insert(QStringLiteral("definition"), orDefault(h.residualDefinition, kDefaultDefinition));
    o.insert(QStringLiteral("normalization_method"), orDefault(h.normalizationMethod, kDefaultNormalization));
    o.insert(QStringLiteral("norm_type"), orDefault(h.normType, kDefaultNormType));
    o.insert(QStringLiteral("comparison_caveat"), orDefault(h.comparisonCaveat, kDefaultCaveat));
    putIfNotEmpty(o, "update_norm_definition", h.updateNormDefinition);
    putIfNotEmpty(o, "volume_norm_definition", h.volumeNormDefinition);
    o.insert(QStringLiteral("convergence_gate"), convergenceGateJson(r));

    // The first four names are fixed and are listed even when no samples exist. Each turbulence
    // name is added only if its own residual history holds samples.
    QJsonArray components{QStringLiteral("density_continuity"), QStringLiteral("momentum_combined"),
                          QStringLiteral("energy"), QStringLiteral("total_combined")};
    if (nuTilde)
        components.append(QStringLiteral("turbulence_nu_tilde"));
    if (!h.kResidualHistory.empty())
        components.append(QStringLiteral("turbulence_k"));
    if (!h.omegaResidualHistory.empty())
        components.append(QStringLiteral("turbulence_omega"));
    o.insert(QStringLiteral("components"), components);

    // Final values need only be finite here, so a final residual of exactly zero is written even
    // though residualQuality counts it as missing.
    if (available) {
        putIfFinite(o, "final_density", h.finalDensity);
        putIfFinite(o, "final_momentum", h.finalMomentum);
        putIfFinite(o, "final_energy", h.finalEnergy);
        putIfFinite(o, "final_total", h.finalTotal);
        putIfFinite(o, "best_density", r.bestDensity);
        putIfFinite(o, "best_total", r.bestTotal);
        o.insert(QStringLiteral("best_density_iteration"), r.bestDensityIteration);
        o.insert(QStringLiteral("best_total_iteration"), r.bestTotalIteration);
        o.insert(QStringLiteral("iterations_since_best_density"), r.iterationsSinceBestDensity);
        o.insert(QStringLiteral("iterations_since_best_total"), r.iterationsSinceBestTotal);
        o.insert(QStringLiteral("raw_initial_l2"), rawL2Json(h.rawInitialL2, false));
        o.insert(QStringLiteral("raw_final_l2"), rawL2Json(h.rawFinalL2, true));
        // Either density norm above zero brings in both blocks, which keeps the pair together. An
        // initial value of 0 with a final value of 3e-4, for example, writes both, the initial one
        // showing density 0.
        if (h.volumeNormalizedFinalL2.density > 0.0 || h.volumeNormalizedInitialL2.density > 0.0) {
            o.insert(QStringLiteral("volume_normalized_initial_l2"), volumeNormJson(h.volumeNormalizedInitialL2));
            o.insert(QStringLiteral("volume_normalized_final_l2"), volumeNormJson(h.volumeNormalizedFinalL2));
        }
        if (!h.updateNormHistory.empty()) {
            o.insert(QStringLiteral("state_scaled_update_initial"), stateScaledJson(h.stateScaledUpdateInitial));
            o.insert(QStringLiteral("state_scaled_update_final"), stateScaledJson(h.stateScaledUpdateFinal));
        }
        o.insert(QStringLiteral("log10_final_normalized"), ordersJson(h.log10FinalNormalized, nuTilde));
        o.insert(QStringLiteral("drop_orders"), ordersJson(h.dropOrders, nuTilde));
        o.insert(QStringLiteral("recent_window"), recentWindowJson(h));
    }
    o.insert(QStringLiteral("quality"), quality.label);
    o.insert(QStringLiteral("quality_detail"), quality.detail);
    // Taken from the recorded stop reason, not from comparing the iteration count with a limit.
    o.insert(QStringLiteral("hit_iteration_cap"), r.convergenceReason == EulerConvergenceReason::HitMaxIterations);
    return o;
}

QJsonObject extremaJson(const EulerSolverResult& r)
{
    QJsonObject o;
    putIfFinite(o, "min_density_kg_m3", r.minDensityKgM3);
    putIfFinite(o, "max_density_kg_m3", r.maxDensityKgM3);
    putIfFinite(o, "min_pressure_pa", r.minPressurePa);
    putIfFinite(o, "max_pressure_pa", r.maxPressurePa);
    putIfFinite(o, "min_mach", r.minMach);
    putIfFinite(o, "max_mach", r.maxMach);
    return o;
}

// About 120 evenly strided samples, always ending with the last one; written as stored.
QJsonArray sampledCflHistory(const std::vector<double>& cfl)
{
    QJsonArray sampled;
    const size_t n = cfl.size();
    if (n == 0)
        return sampled;
    // Integer division gives 0 below 120 samples, and a stride of 0 would never end the loop,
    // hence the lower bound of 1. For 1000 samples the stride is 8: indices 0 to 992 give 125
    // values. For 239 the stride is still 1, so all 239 are kept.
    const size_t stride = std::max<size_t>(1, n / 120);
    for (size_t i = 0; i < n; i += stride)
        sampled.append(cfl[i]);
    // The last index is n - 1, and the loop has already taken it when the stride divides it
    // exactly. For 1000 samples, 999 % 8 is 7, so the final value is added as the 126th; without
    // the test it could appear twice.
    if ((n - 1) % stride != 0)
        sampled.append(cfl.back());
    return sampled;
}

QJsonObject cflHistoryJson(const EulerSolverResult& r)
{
    const std::vector<double>& cfl = r.residualHistory.cflHistory;
    const bool available = !cfl.empty();
    QJsonObject o;
    o.insert(QStringLiteral("available"), available);
    o.insert(QStringLiteral("summary"),
             available ? r.cflSummary
                       : QStringLiteral("No CFL history is available because no steady march samples were recorded."));
    // Guards front(), which is undefined on an empty vector. Only the initial value is read from
    // the history; final, min and max come from fields of the result.
    if (available) {
        putIfFinite(o, "initial", cfl.front());
        putIfFinite(o, "final", r.cflFinal);
        putIfFinite(o, "min", r.cflMin);
        putIfFinite(o, "max", r.cflMax);
        // The key is present only for a value above zero, so its absence has to be read as no
        // recorded recovery CFL, not as a CFL of zero.
        if (r.minPositivityRecoveryCfl > 0.0)
            putIfFinite(o, "min_positivity_recovery_cfl", r.minPositivityRecoveryCfl);
    }
    // The counters and stop details sit outside the history check, so they are exported even when
    // no CFL samples were recorded.
    putCount(o, "residual_spike_backoffs", r.residualSpikeBackoffs);
    putCount(o, "positivity_recovery_reductions", r.positivityRecoveryReductions);
    o.insert(QStringLiteral("nonphysical_candidate_cells"), r.nonphysicalCandidateCells);
    o.insert(QStringLiteral("stopped_by_positivity_recovery"), r.stoppedByPositivityRecovery);
    putIfNotEmpty(o, "positivity_recovery_status", r.positivityRecoveryStatus);
    o.insert(QStringLiteral("floor_iterations_at_stop"), r.floorIterationsAtStop);
    // The full length of the history, not of the thinned array that follows: 1000 stored samples
    // are reported as 1000 beside 126 values.
    o.insert(QStringLiteral("history_sample_count"), qint64(cfl.size()));
    o.insert(QStringLiteral("history_sampled"), sampledCflHistory(cfl));
    return o;
}

}  // namespace

// Produces one object per warning in the stored order. It sits outside the unnamed namespace
// because the shared parts header declares it for the other pieces of the export.
QJsonArray warningsJson(const std::vector<EulerSolverWarning>& warnings)
{
    QJsonArray array;
    for (const EulerSolverWarning& w : warnings)
        array.append(QJsonObject{{QStringLiteral("message"), w.message}, {QStringLiteral("blocking"), w.blocking}});
    return array;
}

// Adds to the object it is given and does not clear it. Several groups are conditional, and where
// a flag controls one, the flag itself is always written so that a reader can test it before
// looking for the dependent keys.
void putStateAndResiduals(QJsonObject& o, const EulerSolverResult& r)
{
    o.insert(QStringLiteral("valid"), r.valid);
    o.insert(QStringLiteral("converged"), r.converged);
    o.insert(QStringLiteral("converged_with_preliminary_mass_imbalance"), r.convergedWithPreliminaryImbalance);
    o.insert(QStringLiteral("marched"), r.marched);
    o.insert(QStringLiteral("engineering_usable"), r.engineeringUsable);
    o.insert(QStringLiteral("turbulence_gate_active"), r.turbulenceGateActive);
    if (r.turbulenceGateActive) {
        o.insert(QStringLiteral("stopped_by_turbulence_stagnation"), r.stoppedByTurbulenceStagnation);
        o.insert(QStringLiteral("mean_flow_converged_iteration"), r.meanFlowConvergedIteration);
    }
    putIfNotEmpty(o, "result_state", r.resultState);
    putIfNotEmpty(o, "status", r.status);
    putIfNotEmpty(o, "stop_reason", r.stopReason);
    putIfNotEmpty(o, "stop_trigger", r.stopTrigger);
    putIfNotEmpty(o, "stop_explanation", r.stopExplanation);
    putIfNotEmpty(o, "source_model", r.sourceModel);
    putIfNotEmpty(o, "health_summary", r.healthSummary);
    putIfNotEmpty(o, "convergence_classification", r.convergenceClassification);
    putIfNotEmpty(o, "convergence_classification_detail", r.convergenceClassificationDetail);
    // The class text decides for the whole plume group, including mass_hold_engaged. When it is
    // empty, the hold flag is not exported either.
    if (!r.plumeConvergenceClassText.isEmpty()) {
        o.insert(QStringLiteral("plume_convergence_class"), r.plumeConvergenceClassText);
        o.insert(QStringLiteral("plume_convergence_detail"), r.plumeConvergenceDetail);
        putIfNotEmpty(o, "plume_convergence_recommendation", r.plumeConvergenceRecommendation);
        o.insert(QStringLiteral("mass_hold_engaged"), r.massHoldEngaged);
    }
    o.insert(QStringLiteral("viscous_used"), r.viscousUsed);
    if (r.viscousUsed) {
        QJsonObject viscous;
        // The model description is fixed text, not read from the result, so it must be edited by
        // hand if the viscosity or conductivity law changes.
        viscous.insert(QStringLiteral("model"), QStringLiteral("power-law viscosity; k = mu*Cp/Pr"));
        viscous.insert(QStringLiteral("status"), r.viscousTransportStatus);
        viscous.insert(QStringLiteral("reference_station"), r.viscousTransportReferenceStation);
        o.insert(QStringLiteral("viscous_transport"), viscous);
    }
    // These flow rates skip the finite check, so their keys exist even for a failed result. Qt
    // writes a NaN or infinite double as null in JSON text.
    o.insert(QStringLiteral("inlet_mass_flow_kg_s"), r.inletMassFlowKgS);
    o.insert(QStringLiteral("outlet_mass_flow_kg_s"), r.outletMassFlowKgS);
    o.insert(QStringLiteral("farfield_mass_flow_kg_s"), r.farfieldMassFlowKgS);
    o.insert(QStringLiteral("wall_mass_flow_kg_s"), r.wallMassFlowKgS);
    o.insert(QStringLiteral("axis_mass_flow_kg_s"), r.axisMassFlowKgS);
    // Faces on either boundary bring in all four counts. With 0 outlet faces and 12 farfield
    // faces, the outlet counts are still written next to the farfield ones.
    if (r.outletCharacteristicFaces > 0 || r.farfieldCharacteristicFaces > 0) {
        QJsonObject usage;
        usage.insert(QStringLiteral("outlet_characteristic_faces"), r.outletCharacteristicFaces);
        usage.insert(QStringLiteral("outlet_characteristic_reflective_fallback_faces"),
                     r.outletCharacteristicReflectiveFallbackFaces);
        usage.insert(QStringLiteral("farfield_characteristic_faces"), r.farfieldCharacteristicFaces);
        usage.insert(QStringLiteral("farfield_characteristic_reflective_fallback_faces"),
                     r.farfieldCharacteristicReflectiveFallbackFaces);
        o.insert(QStringLiteral("characteristic_open_boundary_usage"), usage);
    }
    o.insert(QStringLiteral("mass_imbalance_fraction"), r.massImbalanceFraction);
    o.insert(QStringLiteral("mass_balance_status"), r.massBalanceStatus);
    o.insert(QStringLiteral("mass_balance_severity"), eulerMassBalanceSeverityName(r.massBalanceSeverity));
    o.insert(QStringLiteral("plume_outlet_backflow"), r.plumeOutletBackflow);
    if (r.plumeOutletBackflow) {
        o.insert(QStringLiteral("plume_outlet_backflow_fraction_of_inlet"), r.plumeOutletBackflowFraction);
        o.insert(QStringLiteral("plume_regime_note"), r.plumeRegimeNote);
    }
    if (!r.residualHistory.monitorIterations.empty())
        o.insert(QStringLiteral("live_monitor_history"), liveMonitorJson(r.residualHistory));

    // Evaluated once and handed on to residualSummaryJson below, so the label and detail in both
    // places come from the same judgement.
    const ResidualQuality quality = residualQuality(r);
    o.insert(QStringLiteral("residual_quality"), quality.label);
    o.insert(QStringLiteral("residual_quality_detail"), quality.detail);
    o.insert(QStringLiteral("fine_feature_interpretation_unsafe"), quality.fineFeaturesUnsafe);
    putIfNotEmpty(o, "mass_flow_sign_convention", r.massFlowSignConvention);
    putIfNotEmpty(o, "failure_diagnosis", r.failureDiagnosis);
    putIfNotEmpty(o, "setup_recommendation", r.setupRecommendation);
    if (!r.recoverySuggestions.empty()) {
        QJsonArray suggestions;
        for (const QString& s : r.recoverySuggestions)
            suggestions.append(s);
        o.insert(QStringLiteral("recovery_suggestions"), suggestions);
    }
    if (!r.warnings.empty())
        o.insert(QStringLiteral("warnings"), warningsJson(r.warnings));
    o.insert(QStringLiteral("residual_summary"), residualSummaryJson(r, quality));
    o.insert(QStringLiteral("flowfield_extrema"), extremaJson(r));
    o.insert(QStringLiteral("cfl_history"), cflHistoryJson(r));
}

}  // namespace flowfield_json

// The three calls share one object, and inserting an existing key replaces its value, so the
// groups must use distinct top-level keys. QJsonObject keeps its keys sorted, which means the
// order of the calls does not shape the written text.
QJsonObject eulerSolverResultToJson(const EulerSolverResult& result)
{
    QJsonObject o;
    flowfield_json::putStateAndResiduals(o, result);
    flowfield_json::putBoundariesAndPlume(o, result);
    flowfield_json::putTurbulenceAndWall(o, result);
    return o;
}

}  // namespace thlm
