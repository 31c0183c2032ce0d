// The steady flowfield result object as its readers see it: every key of every block where its
// condition holds and none where it does not, the export-time residual-quality verdict, the live
// monitor and CFL arrays, the ambient study against the standard atmosphere and the thrust
// balance, the turbulence block of each model, the near-wall block, and strict JSON text for
// results full of NaN and infinities.
#include "export/flowfield_result_json.h"
#include "export/json_text.h"
#include "export/solve_result_json.h"

#include "json_key_table.h"
#include "tests/flowfield/euler/euler_solve_cases.h"

#include "engine/liquid_solver.h"
#include "flowfield/euler/euler_solver.h"
#include "project/project_data.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <cmath>
#include <limits>

using namespace thlm;
using thlm::test::expectExactKeys;
using thlm::test::expectKeys;
using thlm::test::joined;
using thlm::test::Keys;

namespace {

// Standard gravity in m/s², which links specific impulse in seconds to exhaust velocity: 2500 m/s
// is about 254.9 s.
constexpr double kG0 = 9.80665;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ---- Key tables ------------------------------------------------------------------------------

const Keys kTopAlways{"valid", "converged", "converged_with_preliminary_mass_imbalance", "marched",
                      "engineering_usable", "turbulence_gate_active", "viscous_used", "inlet_mass_flow_kg_s",
                      "outlet_mass_flow_kg_s", "farfield_mass_flow_kg_s", "wall_mass_flow_kg_s",
                      "axis_mass_flow_kg_s", "mass_imbalance_fraction", "mass_balance_status",
                      "mass_balance_severity", "plume_outlet_backflow", "residual_quality",
                      "residual_quality_detail", "fine_feature_interpretation_unsafe", "residual_summary",
                      "flowfield_extrema", "cfl_history", "boundary_conditions", "quasi_1d_reference",
                      "mesh_refinement", "density_gradient_diagnostic", "plume_domain", "execution_backend",
                      "backend_decision", "turbulence", "viewer_backend", "wall_quality"};
// Keys that need a cause in the result. The full-result test expects this list together with the
// one above, so a new conditional key has to be added here and given its cause in fullResult().
const Keys kTopConditional{"stopped_by_turbulence_stagnation", "mean_flow_converged_iteration", "result_state",
                           "status", "stop_reason", "stop_trigger", "stop_explanation", "source_model",
                           "health_summary", "convergence_classification", "convergence_classification_detail",
                           "plume_convergence_class", "plume_convergence_detail",
                           "plume_convergence_recommendation", "mass_hold_engaged", "viscous_transport",
                           "characteristic_open_boundary_usage", "plume_outlet_backflow_fraction_of_inlet",
                           "plume_regime_note", "live_monitor_history", "mass_flow_sign_convention",
                           "failure_diagnosis", "setup_recommendation", "recovery_suggestions", "warnings",
                           "exit_plane_integrals", "wall_separation_screen", "ambient_altitude_study",
                           "turbulence_status"};

// Present even for a default result. What a march adds is in the next table, so the two have to
// stay disjoint in meaning: a key moves between them when its condition changes.
const Keys kSummaryAlways{"available", "iterations", "definition", "normalization_method", "norm_type",
                          "comparison_caveat", "convergence_gate", "components", "quality", "quality_detail",
                          "hit_iteration_cap"};
// Absent from a default result. The numbers among them also drop out one by one when they are not
// finite, as the final_total and best_density checks further down show.
const Keys kSummaryMarched{"update_norm_definition", "volume_norm_definition", "final_density", "final_momentum",
                           "final_energy", "final_total", "best_density", "best_total", "best_density_iteration",
                           "best_total_iteration", "iterations_since_best_density", "iterations_since_best_total",
                           "raw_initial_l2", "raw_final_l2", "volume_normalized_initial_l2",
                           "volume_normalized_final_l2", "state_scaled_update_initial", "state_scaled_update_final",
                           "log10_final_normalized", "drop_orders", "recent_window"};
// The gate's status text is not listed because it is written just when the solver stored one; the
// full-result test joins it on.
const Keys kGate{"metric_requested", "metric_used", "tolerance", "final_value"};
// Shared by the initial and the final norm. The final block has one more key,
// density_max_abs_rhs_normalized, and the three turbulence members vanish when the march kept no
// turbulence history.
const Keys kRawL2{"density", "momentum", "energy", "total", "density_max_abs_rhs", "turbulence", "turbulence_k",
                  "turbulence_omega"};
// Used for both the log10 finals and the drop orders, which have a single combined turbulence
// member where the raw norms have three.
const Keys kOrders{"density", "momentum", "energy", "total", "turbulence"};
const Keys kRecentWindow{"window", "trend", "trend_detail", "oscillation_detected", "stall_detected", "density_min",
                         "density_max", "total_min", "total_max", "density_slope_log10_per_iteration",
                         "total_slope_log10_per_iteration", "density_slope_100_log10_per_iteration",
                         "density_slope_1000_log10_per_iteration", "total_slope_100_log10_per_iteration",
                         "total_slope_1000_log10_per_iteration", "density_oscillation_orders",
                         "total_oscillation_orders"};
// Written even for a default result, yet a non-finite extremum still removes its own key, so
// "always" means always for finite numbers.
const Keys kExtrema{"min_density_kg_m3", "max_density_kg_m3", "min_pressure_pa", "max_pressure_pa", "min_mach",
                    "max_mach"};
const Keys kCflAlways{"available", "summary", "residual_spike_backoffs", "positivity_recovery_reductions",
                      "nonphysical_candidate_cells", "stopped_by_positivity_recovery", "floor_iterations_at_stop",
                      "history_sample_count", "history_sampled"};
// Added to the keys above when a march left its CFL record. The recovery minimum and the recovery
// status also need values of their own, which fullResult() supplies.
const Keys kCflMarched{"initial", "final", "min", "max", "min_positivity_recovery_cfl", "positivity_recovery_status"};
// The first key holds the iteration numbers; the others are series that run parallel to it.
const Keys kMonitor{"iterations", "mass_imbalance_fraction", "outlet_momentum_flux_N", "outlet_mass_flow_kg_s",
                    "outlet_mean_pressure_Pa", "peak_mach"};

// Includes the optional warning, since the boundary in fullResult() carries one. The
// marched-nozzle test treats that key as optional instead.
const Keys kBoundary{"boundary", "type", "pressure_treatment", "temperature_treatment", "velocity_treatment",
                     "interpretation_note", "face_count", "open_boundary", "wall_like", "near_plume_influence_risk",
                     "warning"};
// A reference that is not available still explains itself with a label, an applicability text and
// a comparison status, so a reader need not handle a missing block.
const Keys kQuasi1dAlways{"available", "applicable", "label", "applicability", "interpretation_note",
                          "comparison_2d_available", "comparison_status"};
const Keys kQuasi1dFull{"exit_mach_reference", "exit_pressure_reference_pa", "exit_temperature_reference_k",
                        "exit_density_reference_kg_m3", "exit_velocity_reference_m_s", "mass_flow_reference_kg_s",
                        "exit_mach_2d", "exit_pressure_2d_pa", "exit_mach_relative_error",
                        "exit_pressure_relative_error", "nozzle_mass_imbalance_fraction", "area_mach_agreement_note"};
const Keys kRefinementAlways{"available", "refinement_status", "recommendation"};
const Keys kRefinementFull{"cell_count", "axial_cells", "radial_cells", "near_exit_axial_spacing_exit_diam",
                           "near_axis_radial_spacing_exit_diam", "plume_length_exit_diam",
                           "plume_farfield_radius_exit_diam"};
const Keys kGradientAlways{"available", "interpretation"};
const Keys kGradientFull{"max_gradient_kg_m4", "x_m", "r_m", "region", "near_computational_boundary"};
// What is written for an outlet plane that is not the nozzle exit: flow averages and a note, but
// no thrust.
const Keys kExitPlaneAlways{"available", "is_nozzle_exit", "area_m2", "mass_flow_kg_s", "mass_avg_mach",
                            "mass_avg_pressure_pa", "note"};
// Added just for a plane at the nozzle exit. Three of them, the ambient thrust, the pressure
// thrust and cf_ambient, also need an ambient pressure.
const Keys kExitPlaneThrust{"vacuum_thrust_n", "effective_exhaust_velocity_m_s", "equivalent_vacuum_isp_s",
                            "ambient_thrust_n", "pressure_thrust_n", "cf_vacuum", "cf_ambient",
                            "reference_chamber_pressure_pa", "reference_throat_area_m2"};
// The form of the block when the screen is flagged, with the location and wall pressure of the
// onset.
const Keys kSeparationFlagged{"available", "flagged", "criterion", "summerfield_p_sep_pa", "stark_p_sep_pa",
                              "wall_exit_static_pressure_pa", "onset_x_m", "onset_x_over_l",
                              "onset_wall_pressure_pa", "note"};
// The two onset keys are left out here because they depend on the lowest wall pressure: one can
// appear without the other.
const Keys kStudyAlways{"available", "solve_converged", "method", "atmosphere", "separation_criterion",
                        "near_optimal_band_pe_over_pa", "rows"};
const Keys kStudyRow{"altitude_m", "ambient_pa", "pe_over_pa", "expansion_regime", "ambient_thrust_n", "cf_ambient",
                     "equivalent_isp_s", "separation_screen", "full_flowing_thrust_valid"};
// The vacuum row has neither an altitude nor a pressure ratio, which would be a division by zero.
const Keys kVacuumRow{"ambient_pa", "expansion_regime", "ambient_thrust_n", "cf_ambient", "equivalent_isp_s",
                      "separation_screen", "full_flowing_thrust_valid"};
// These ten keys come as a group: one cause is enough to write them, whatever the other nine hold.
const Keys kPlumeMetadata{"domain_preset", "full_external_ambient_domain",
                          "full_upstream_ambient_boundary_behind_exit", "upstream_boundary_placement",
                          "external_boundary_shape", "upstream_ambient_offset_exit_diam",
                          "downstream_farfield_length_exit_diam", "radial_farfield_height_exit_diam",
                          "nozzle_lip_clearance_exit_diam", "plume_seam_flare_tangent_actual"};
// The status text belongs to the unavailable form alone, while domain_metadata_available is in
// both forms and tells whether the metadata group counts.
const Keys kPlumeUnavailable{"available", "status", "domain_metadata_available"};
const Keys kPlumeAvailable{"available", "expansion_regime", "nozzle_exit_pressure_pa", "ambient_pressure_pa",
                           "exit_to_ambient_pressure_ratio", "nozzle_exit_mach", "initial_plume_half_angle_deg",
                           "near_exit_radial_velocity_ratio", "plume_length_exit_diam_actual",
                           "plume_farfield_radius_exit_diam_actual", "domain_metadata_available",
                           "near_exit_axial_spacing_exit_diam", "near_axis_radial_spacing_exit_diam",
                           "max_plume_density_gradient_kg_m4", "domain_adequacy",
                           "shock_cell_diagnostics_available", "shock_cell_resolution", "shock_cell_interpretation",
                           "shock_cell_visibility", "numerical_diffusion_assessment",
                           "expected_shock_cell_spacing_exit_diam", "cells_per_expected_shock_cell"};
const Keys kExecutionAlways{"requested", "used", "expected_fastest", "solver_order", "accuracy_requested",
                            "accuracy_used", "gradient_geometry_fallbacks", "physics_model", "viscous_terms_active",
                            "gpu_solve_kernels_used", "gpu_resident_march_used", "gpu_inviscid_acceleration_used",
                            "gpu_resident_march_ms", "gpu_fallback_count"};
// Most of these are texts written when non-empty. The exception is
// viscous_gradient_geometry_fallbacks, a count that needs viscous terms to be active.
const Keys kExecutionTexts{"reconstruction_method", "viscous_gradient_method", "viscous_gradient_geometry_fallbacks",
                           "status", "selection_status", "fallback_reason", "gpu_fallback_reason",
                           "gpu_verification_status", "gpu_inviscid_acceleration_status"};
const Keys kDecisionAlways{"requested_backend", "selected_backend", "actual_backend", "expected_fastest_backend",
                           "solver_order", "physics_model", "turbulence_model", "gpu_device_available",
                           "gpu_eligible", "gpu_selected", "gpu_resident_solve"};
const Keys kDecisionTexts{"gpu_eligibility", "fallback_reason", "unsupported_feature_reason"};
// Shared by the blocks of the laminar, algebraic, Spalart-Allmaras and SST results; the tests join
// the model's own keys onto it.
const Keys kTurbulenceCommon{"requested", "used", "turbulence_model", "preview_available", "coupled_to_momentum",
                             "turbulence_coupled", "turbulent_viscosity_active", "coupling_fallbacks",
                             "max_turbulent_viscosity_ratio", "viscosity_ratio_capped"};
const Keys kTurbulenceTexts{"turbulence_family", "turbulence_variable", "wall_treatment",
                            "turbulent_prandtl_assumption", "status", "fallback_reason", "eddy_viscosity_status"};
// A subset of the next table, kept apart because a Spalart-Allmaras request that fell back to
// another model still reports its wall distances.
const Keys kSaWallDistance{"sa_wall_distance_valid", "sa_wall_distance_status", "sa_min_wall_distance_m",
                           "sa_max_wall_distance_m", "sa_zero_wall_distance_cells"};
// Written when Spalart-Allmaras was the model that ran. It repeats the wall-distance keys above,
// so a change to those has to be made in both tables.
const Keys kSaBlock{"sa_ran", "physics_note", "sa_initial_residual", "sa_final_residual", "sa_best_residual",
                    "sa_best_residual_iteration", "min_nu_tilde", "max_nu_tilde", "mean_nu_tilde",
                    "min_turbulent_viscosity_pa_s", "max_turbulent_viscosity_pa_s", "mean_turbulent_viscosity_pa_s",
                    "sa_formulation_status", "sa_constants", "sa_energy_coupling", "sa_wall_distance_valid",
                    "sa_wall_distance_status", "sa_min_wall_distance_m", "sa_max_wall_distance_m",
                    "sa_zero_wall_distance_cells", "sa_clamp_counts_available", "sa_clamped_low_cells",
                    "sa_clamped_high_cells", "sa_invalid_cells_detected", "sa_clamping_significant",
                    "sa_clamp_status", "sa_max_viscosity_ratio_last_step", "sa_diffusion_faces_corrected",
                    "turbulent_prandtl_number", "sa_converged", "sa_convergence_reported", "sa_convergence_tol",
                    "sa_convergence_status", "limitation_notes"};
// The k-omega SST counterpart. It has a backend_note that the Spalart-Allmaras block lacks, with a
// wording that depends on where the march ran.
const Keys kSstBlock{"sst_ran", "physics_note", "k_initial_residual", "k_final_residual", "k_best_residual",
                     "omega_initial_residual", "omega_final_residual", "omega_best_residual", "min_k", "max_k",
                     "mean_k", "min_omega", "max_omega", "mean_omega", "min_turbulent_viscosity_pa_s",
                     "max_turbulent_viscosity_pa_s", "mean_turbulent_viscosity_pa_s", "sst_f1_min", "sst_f1_max",
                     "sst_f2_min", "sst_f2_max", "sst_eddy_viscosity_limiter_active", "sst_converged",
                     "sst_convergence_reported", "sst_convergence_tol", "sst_convergence_status",
                     "sst_clamp_counts_available", "k_clamped_cells", "omega_clamped_cells",
                     "sst_clamp_counts_source", "sst_clamping_significant", "sst_clamp_status",
                     "sst_formulation_status", "sst_constants", "sst_energy_coupling", "turbulent_prandtl_number",
                     "sst_wall_distance_valid", "sst_wall_distance_status", "backend_note", "limitation_notes"};
const Keys kViewer{"available", "backend", "onscreen_path", "offscreen_export_path", "status"};
// The whole wall block when there are no statistics, no matching warnings and no usable stations.
const Keys kWallAlways{"available", "status", "basis_label", "validation_note", "not_validated_rans"};
// Needs y+ statistics in the result; the growth-ratio estimate among them also has to be finite.
const Keys kWallStatistics{"station_count", "min_y_plus", "average_y_plus", "max_y_plus",
                           "first_cell_wall_normal_distance_min_m", "first_cell_wall_normal_distance_max_m",
                           "growth_ratio_available", "wall_normal_growth_ratio_estimate",
                           "too_coarse_for_wall_resolved", "wall_function_range_not_met",
                           "wall_refinement_recommendation"};
// A complete station. Members that are not finite are left out one by one, so a real station may
// hold fewer keys.
const Keys kWallStation{"x_m", "r_m", "wall_shear_pa", "wall_heat_flux_w_m2", "near_wall_reynolds",
                        "wall_normal_distance_m", "friction_velocity_m_s", "y_plus"};

// ---- Fixtures --------------------------------------------------------------------------------

QJsonObject at(const QJsonObject& o, const char* key)
{
    // A missing or non-object member gives an empty object, so nested reads need no checks in
    // between. It also means that an absent key looks the same whether just the key or its whole
    // block is gone.
    return o.value(QLatin1String(key)).toObject();
}

QJsonArray arrayAt(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toArray();
}

QString text(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toString();
}

// Fails the test when the member is missing, null or not a number, and then goes on with 0. Use it
// wherever a silent zero could pass for a result.
double number(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    EXPECT_TRUE(v.isDouble()) << key;
    return v.toDouble();
}

// The exit plane of a nozzle: F = 10 kN through 0.01 m² at 4 kg/s, Pe = 20 kPa, from a 2 MPa
// chamber with a 25 cm² throat.
EulerExitPlaneIntegrals nozzleExitPlane()
{
    EulerExitPlaneIntegrals e;
    e.available = true;
    e.isNozzleExit = true;
    e.ambientAvailable = true;
    e.areaM2 = 0.01;
    e.massFlowKgS = 4.0;
    e.vacuumThrustN = 10000.0;
    e.massAvgMach = 3.0;
    e.massAvgPressurePa = 20000.0;
    // Vacuum thrust over mass flow: 10000 N / 4 kg/s. The members are derived from one another so
    // that tests can check the exported identities with plain arithmetic.
    e.effectiveExhaustVelocityMS = 2500.0;
    e.equivalentVacuumIspS = 2500.0 / kG0;
    // Vacuum thrust less sea-level pressure on the exit area: 10000 - 1013.25 = 8986.75 N.
    e.ambientThrustN = 10000.0 - 101325.0 * 0.01;
    // Negative, -813.25 N, because the exit pressure of 20 kPa is below the ambient pressure.
    e.pressureThrustN = (20000.0 - 101325.0) * 0.01;
    e.referenceChamberPressurePa = 2e6;
    e.referenceThroatAreaM2 = 0.0025;
    // The denominator is chamber pressure times throat area, 2e6 * 0.0025 = 5000 N, which gives a
    // vacuum coefficient of 2.0 and an ambient one of 1.79735.
    e.cfVacuum = 10000.0 / (2e6 * 0.0025);
    e.cfAmbient = e.ambientThrustN / (2e6 * 0.0025);
    e.note = QStringLiteral("nozzle exit");
    return e;
}

// A marched Spalart-Allmaras result in which every conditional key of the object has its cause.
EulerSolverResult fullResult()
{
    EulerSolverResult r;
    r.valid = r.converged = r.marched = r.physical = true;
    r.engineeringUsable = true;
    r.turbulenceGateActive = true;
    // Not zero, so that mean_flow_converged_iteration is written; a default result leaves that key
    // out.
    r.meanFlowConvergedIteration = 420;
    const QString filled = QStringLiteral("set");
    // Sets the text members through their addresses. The content does not matter, it just has to
    // be non-empty, since an empty text is what keeps its key out. A new optional text of the
    // solver result belongs in this list.
    for (QString* t : {&r.resultState, &r.status, &r.stopReason, &r.stopTrigger, &r.stopExplanation, &r.sourceModel,
                       &r.healthSummary, &r.convergenceClassification, &r.convergenceClassificationDetail,
                       &r.plumeConvergenceClassText, &r.plumeConvergenceDetail, &r.plumeConvergenceRecommendation,
                       &r.massFlowSignConvention, &r.failureDiagnosis, &r.setupRecommendation, &r.turbulenceStatus,
                       &r.turbulenceFallbackReason, &r.eddyViscosityStatus, &r.turbulenceFamily,
                       &r.turbulenceVariable, &r.wallTreatment, &r.turbulentPrandtlAssumption,
                       &r.reconstructionMethod, &r.viscousGradientMethod, &r.backendStatus,
                       &r.backendSelectionStatus, &r.backendFallbackReason, &r.gpuFallbackReason,
                       &r.gpuVerificationStatus, &r.gpuInviscidAccelerationStatus, &r.convergenceGateStatus,
                       &r.positivityRecoveryStatus, &r.cflSummary, &r.saConvergenceStatus, &r.wallDistanceStatus,
                       &r.residualHistory.updateNormDefinition, &r.residualHistory.volumeNormDefinition,
                       &r.executionSummary.gpuEligibility, &r.executionSummary.fallbackReason,
                       &r.executionSummary.unsupportedFeatureReason, &r.wallQuality})
        *t = filled;
    // Opens the viscous_transport block and the viscous fallback count of the backend block.
    r.viscousUsed = true;
    r.outletCharacteristicFaces = 12;
    r.plumeOutletBackflow = true;
    r.plumeOutletBackflowFraction = 0.01;
    r.recoverySuggestions = {QStringLiteral("Lower the CFL.")};
    // This one warning serves two places: the general list and, because its text speaks of
    // near-wall y+, the list inside the wall-quality block.
    r.warnings = {{QStringLiteral("Near-wall y+ is high."), false}};
    // Requested and used have to be equal here, otherwise the short block of a fallen-back request
    // would be written in place of the full one.
    r.turbulenceModelRequested = r.turbulenceModelUsed = FlowfieldTurbulenceModel::SpalartAllmaras;
    r.minPositivityRecoveryCfl = 0.2;

    EulerResidualHistory& h = r.residualHistory;
    h.iterations = 500;
    h.finalDensity = 1e-5;
    h.finalMomentum = 2e-5;
    h.finalEnergy = 3e-5;
    h.finalTotal = 2e-5;
    // The k and omega histories are filled too, although the model is Spalart-Allmaras. The
    // components list follows the histories and not the model, so it reaches its full seven
    // entries.
    h.nuTildeResidualHistory = {1.0, 0.1};
    h.kResidualHistory = {1.0};
    h.omegaResidualHistory = {1.0};
    h.updateNormHistory = {0.5};
    h.cflHistory = {0.5, 0.9};
    // One sample in each series is enough to make the monitor object appear with its six keys.
    h.monitorIterations = {10};
    h.monitorMassImbalance = {0.01};
    h.monitorOutletMomentumFluxN = {9000.0};
    h.monitorOutletMassFlowKgS = {4.0};
    h.monitorOutletMeanPressurePa = {20000.0};
    h.monitorPeakMach = {3.1};
    // Filled by position, as are the other braced values here: inserting a member into one of
    // these structs shifts the values after it without a compile error.
    h.rawInitialL2 = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 10.0, 7.0, 0.0};
    h.rawFinalL2 = {1e-5, 2e-5, 3e-5, 4e-5, 5e-5, 6e-5, 1e-4, 7e-5, 1e-5};
    h.volumeNormalizedInitialL2 = {1.0, 1.0, 1.0};
    h.volumeNormalizedFinalL2 = {1e-5, 1e-5, 1e-5};

    r.exitPlaneIntegrals = nozzleExitPlane();
    r.wallSeparationScreen.available = true;
    r.wallSeparationScreen.flagged = true;
    // Gives an onset at 20000 / 0.583, about 34300 Pa. That lies between the pressures at 5 km and
    // 10 km, so the study can write both an onset pressure and an onset altitude.
    r.wallSeparationScreen.minDownstreamWallPressurePa = 20000.0;
    // The text "close to the plume" is the boundary's own warning, which makes the optional
    // warning key appear.
    r.boundaryConditions = {{QStringLiteral("Wall"), QStringLiteral("inviscid slip wall"), filled, filled, filled,
                             filled, QStringLiteral("close to the plume"), 40, false, true, true}};
    r.quasi1dReference.available = true;
    r.quasi1dReference.comparison2dAvailable = true;
    r.quasi1dReference.areaMachAgreementNote = filled;
    r.meshRefinement.available = true;
    r.densityGradientDiagnostic.available = true;
    r.yPlusAvailable = true;
    r.wallGrowthAvailable = true;
    r.wallStations = {{0.1, 0.02, 150.0, 1e6, 2e4, 1e-5, 30.0, 2.0}};
    return r;
}

// The compact text, parsed back: no parse error, and no bare word but the JSON literals.
QJsonObject strictlyParsed(const QJsonObject& object)
{
    // Callers go on with the parsed copy, so their checks apply to what a reader of the file gets,
    // with non-finite numbers already turned into null.
    const QByteArray textBytes = compactJsonText(object);
    // Pins compactJsonText to the very bytes Qt writes in compact form, so the two can be
    // exchanged.
    EXPECT_EQ(textBytes, QJsonDocument(object).toJson(QJsonDocument::Compact));
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(textBytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    QString bare = QString::fromUtf8(textBytes);
    // Strips quoted strings first, escaped quotes included, because a word such as "infinity" is
    // allowed inside a text. From {"a":1e-05,"c":null} it leaves {:1e-05,:null}.
    bare.remove(QRegularExpression(QStringLiteral("\"(\\\\.|[^\"\\\\])*\"")));
    // Looks at the letters that remain. In the example above these are "e", the exponent mark, and
    // "null"; a bare nan or inf would be caught here.
    for (QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("[A-Za-z]+")).globalMatch(bare);
         it.hasNext();) {
        const QString token = it.next().captured();
        EXPECT_TRUE(token == QLatin1String("null") || token == QLatin1String("true") || token == QLatin1String("false")
                    || token.compare(QLatin1String("e"), Qt::CaseInsensitive) == 0)
            << token.toStdString();
    }
    return parsed.object();
}

}  // namespace

// ---- Key tables of the two extremes ----------------------------------------------------------

TEST(FlowfieldResultJson, DefaultResultHoldsOnlyTheAlwaysKeys)
{
    // A default-constructed result has nothing conditional to show, so exact comparison proves
    // that none of the optional keys leaks out without a cause.
    const QJsonObject o = eulerSolverResultToJson(EulerSolverResult());
    expectExactKeys(o, kTopAlways, "top level");
    expectExactKeys(o.value(QStringLiteral("residual_summary")), kSummaryAlways, "residual_summary");
    expectExactKeys(at(at(o, "residual_summary"), "convergence_gate"), kGate, "convergence_gate");
    expectExactKeys(o.value(QStringLiteral("cfl_history")), kCflAlways, "cfl_history");
    expectExactKeys(o.value(QStringLiteral("flowfield_extrema")), kExtrema, "flowfield_extrema");
    expectExactKeys(o.value(QStringLiteral("quasi_1d_reference")), kQuasi1dAlways, "quasi_1d_reference");
    expectExactKeys(o.value(QStringLiteral("mesh_refinement")), kRefinementAlways, "mesh_refinement");
    expectExactKeys(o.value(QStringLiteral("density_gradient_diagnostic")), kGradientAlways, "density gradient");
    // With neither diagnostics nor metadata, the block shrinks to its three explaining keys.
    expectExactKeys(o.value(QStringLiteral("plume_domain")), kPlumeUnavailable, "plume_domain");
    expectExactKeys(o.value(QStringLiteral("execution_backend")), kExecutionAlways, "execution_backend");
    expectExactKeys(o.value(QStringLiteral("backend_decision")), kDecisionAlways, "backend_decision");
    // A laminar result has the common keys and a physics note, but no residuals or clamp counts of
    // a model that did not run.
    expectExactKeys(o.value(QStringLiteral("turbulence")), joined(kTurbulenceCommon, {"physics_note"}), "turbulence");
    expectExactKeys(o.value(QStringLiteral("viewer_backend")), kViewer, "viewer_backend");
    expectExactKeys(o.value(QStringLiteral("wall_quality")), kWallAlways, "wall_quality");
    EXPECT_TRUE(arrayAt(o, "boundary_conditions").isEmpty());
}

TEST(FlowfieldResultJson, FullResultHoldsEveryKey)
{
    // The opposite extreme: the fixture supplies each cause, so a key missing here means that
    // either the exporter or fullResult() has lost one.
    const QJsonObject o = strictlyParsed(eulerSolverResultToJson(fullResult()));
    expectExactKeys(o, joined(kTopAlways, kTopConditional), "top level");
    const QJsonObject summary = at(o, "residual_summary");
    expectExactKeys(summary, joined(kSummaryAlways, kSummaryMarched), "residual_summary");
    expectExactKeys(summary.value(QStringLiteral("convergence_gate")), joined(kGate, {"status"}), "convergence_gate");
    expectExactKeys(summary.value(QStringLiteral("raw_initial_l2")), kRawL2, "raw_initial_l2");
    // The final norm alone has the normalized maximum, so the two blocks cannot share one exact
    // table.
    expectExactKeys(summary.value(QStringLiteral("raw_final_l2")), joined(kRawL2, {"density_max_abs_rhs_normalized"}),
                    "raw_final_l2");
    for (const char* key : {"volume_normalized_initial_l2", "volume_normalized_final_l2"})
        expectExactKeys(summary.value(QLatin1String(key)), {"density", "momentum", "energy"}, key);
    for (const char* key : {"state_scaled_update_initial", "state_scaled_update_final"})
        expectExactKeys(summary.value(QLatin1String(key)), {"density", "momentum", "energy", "max"}, key);
    for (const char* key : {"log10_final_normalized", "drop_orders"})
        expectExactKeys(summary.value(QLatin1String(key)), kOrders, key);
    expectExactKeys(summary.value(QStringLiteral("recent_window")), kRecentWindow, "recent_window");
    // The order of the component names is fixed as well, with the turbulence parts after the four
    // mean-flow ones.
    EXPECT_EQ(arrayAt(summary, "components"),
              (QJsonArray{"density_continuity", "momentum_combined", "energy", "total_combined", "turbulence_nu_tilde",
                          "turbulence_k", "turbulence_omega"}));

    expectExactKeys(o.value(QStringLiteral("cfl_history")), joined(kCflAlways, kCflMarched), "cfl_history");
    expectExactKeys(o.value(QStringLiteral("live_monitor_history")), kMonitor, "live_monitor_history");
    expectExactKeys(o.value(QStringLiteral("viscous_transport")), {"model", "status", "reference_station"},
                    "viscous_transport");
    expectExactKeys(o.value(QStringLiteral("characteristic_open_boundary_usage")),
                    {"outlet_characteristic_faces", "outlet_characteristic_reflective_fallback_faces",
                     "farfield_characteristic_faces", "farfield_characteristic_reflective_fallback_faces"},
                    "characteristic usage");
    expectExactKeys(arrayAt(o, "warnings").at(0), {"message", "blocking"}, "warning");
    // Entry 0 exists because the fixture has one boundary; on an empty array at(0) would return an
    // undefined value.
    expectExactKeys(arrayAt(o, "boundary_conditions").at(0), kBoundary, "boundary entry");
    expectExactKeys(o.value(QStringLiteral("quasi_1d_reference")), joined(kQuasi1dAlways, kQuasi1dFull),
                    "quasi_1d_reference");
    expectExactKeys(o.value(QStringLiteral("mesh_refinement")), joined(kRefinementAlways, kRefinementFull),
                    "mesh_refinement");
    expectExactKeys(o.value(QStringLiteral("density_gradient_diagnostic")), joined(kGradientAlways, kGradientFull),
                    "density gradient");
    expectExactKeys(o.value(QStringLiteral("exit_plane_integrals")), joined(kExitPlaneAlways, kExitPlaneThrust),
                    "exit_plane_integrals");
    expectExactKeys(o.value(QStringLiteral("wall_separation_screen")), kSeparationFlagged, "wall_separation_screen");
    const QJsonObject study = at(o, "ambient_altitude_study");
    // The onset keys are joined on because the fixture's wall pressure puts the onset below
    // sea-level pressure.
    expectExactKeys(study, joined(kStudyAlways, {"separation_onset_ambient_pa", "separation_onset_altitude_m"}),
                    "ambient_altitude_study");
    const QJsonArray rows = arrayAt(study, "rows");
    // Eight altitudes and the vacuum row. The assertion stops the test before rows.last() is read
    // from an array of another length.
    ASSERT_EQ(rows.size(), 9);
    // Runs to the last row but one, since the vacuum row has its own smaller table.
    for (qsizetype i = 0; i + 1 < rows.size(); ++i)
        expectExactKeys(rows.at(i), kStudyRow, "altitude row");
    expectExactKeys(rows.last(), kVacuumRow, "vacuum row");
    expectExactKeys(o.value(QStringLiteral("execution_backend")), joined(kExecutionAlways, kExecutionTexts),
                    "execution_backend");
    expectExactKeys(o.value(QStringLiteral("backend_decision")), joined(kDecisionAlways, kDecisionTexts),
                    "backend_decision");
    // Both joins are needed: the optional texts are written next to the common keys, and the model
    // block comes on top.
    expectExactKeys(o.value(QStringLiteral("turbulence")),
                    joined(joined(kTurbulenceCommon, kTurbulenceTexts), kSaBlock), "turbulence");
    const QJsonObject wall = at(o, "wall_quality");
    expectExactKeys(wall, joined(joined(kWallAlways, kWallStatistics), {"warnings", "wall_stations"}), "wall_quality");
    expectExactKeys(arrayAt(wall, "wall_stations").at(0), kWallStation, "wall station");
}

// ---- State and residuals ---------------------------------------------------------------------

TEST(FlowfieldResultJson, ResidualQualityJudgedAtExport)
{
    // Expected texts of the judgement made while exporting, when the solver stored no label of its
    // own.
    const QString poor = QStringLiteral("poor / do not trust detailed fields");
    const QString failed =
        QStringLiteral("Solve failed before residual diagnostics were populated; do not interpret detailed fields.");
    const QString unavailable = QStringLiteral("One or more final density, momentum, energy, or total residual values "
                                               "are unavailable or non-finite; do not interpret detailed fields.");
    // A result that passes every test of the fine-feature flag: a refinement study that ran, marched
    // finals, a trusted label.
    EulerSolverResult trusted = fullResult();
    // Must not contain "not run" or "no automated", the phrases that mark a refinement study as
    // missing and would turn the unsafe flag on.
    trusted.meshRefinement.refinementStatus = QStringLiteral("three levels compared");
    trusted.residualQuality = QStringLiteral("good for broad trends");
    trusted.residualQualityDetail = QStringLiteral("stored detail");

    // One row per reason for the verdict. The label and detail are expected twice in the output,
    // at the top level and in the residual summary.
    struct Case {
        const char* name;
        EulerSolverResult result;
        QString label;
        QString detail;
        bool unsafe;
    };
    std::vector<Case> cases;
    cases.push_back({"default", EulerSolverResult(), poor, failed, true});
    {
        EulerSolverResult r;
        // Valid but not marched gets its own detail, so that a result without a march is not
        // reported as a failed solve.
        r.valid = true;
        cases.push_back({"valid, never marched", r, poor, QStringLiteral("No steady pseudo-time march was run."), true});
    }
    {
        EulerSolverResult r = trusted;
        // Clearing the stored label is what hands the judgement to the exporter; with a label in
        // place that label is passed through.
        r.residualQuality.clear();
        r.residualQualityDetail.clear();
        // One non-finite final is enough to call the whole residual state poor, although the other
        // three are good.
        r.residualHistory.finalTotal = kNaN;
        cases.push_back({"marched, NaN final total", r, poor, unavailable, true});
    }
    {
        // Finite finals and no label: the exporter does not invent a verdict, and this text alone
        // does not raise the unsafe flag.
        EulerSolverResult r = trusted;
        r.residualQuality.clear();
        r.residualQualityDetail.clear();
        cases.push_back({"marched, unclassified", r, QStringLiteral("not classified"),
                         QStringLiteral("Residual quality was not classified; do not interpret fine-scale fields "
                                        "without reviewing residual and mass-balance diagnostics."),
                         false});
    }
    // The control row. The rows after it change one member of this result each, so a raised flag
    // can be put down to that member.
    cases.push_back({"trusted", trusted, trusted.residualQuality, QStringLiteral("stored detail"), false});
    // The unsafe flag looks for words inside the label without regard to case: a shortened
    // upper-case form and "Poor" count like the full sentence.
    for (const char* label :
         {"marginal for fine plume/density-gradient interpretation", "MARGINAL FOR FINE PLUME", "Poor"}) {
        EulerSolverResult r = trusted;
        r.residualQuality = QString::fromLatin1(label);
        cases.push_back({label, r, r.residualQuality, QStringLiteral("stored detail"), true});
    }
    // The refinement status is searched in the same way, by either phrase and in either case.
    for (const char* status : {"not run: no automated multi-level mesh-refinement study", "NOT RUN", "No Automated"}) {
        EulerSolverResult r = trusted;
        r.meshRefinement.refinementStatus = QString::fromLatin1(status);
        cases.push_back({status, r, trusted.residualQuality, QStringLiteral("stored detail"), true});
    }
    {
        EulerSolverResult r = trusted;
        // The solver's own flag is kept even when the label, the finals and the refinement study
        // would allow fine detail.
        r.fineFeatureInterpretationUnsafe = true;
        cases.push_back({"solver marked unsafe", r, trusted.residualQuality, QStringLiteral("stored detail"), true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject o = eulerSolverResultToJson(c.result);
        const QJsonObject summary = at(o, "residual_summary");
        EXPECT_EQ(text(o, "residual_quality"), c.label);
        EXPECT_EQ(text(summary, "quality"), c.label);
        EXPECT_EQ(text(o, "residual_quality_detail"), c.detail);
        EXPECT_EQ(text(summary, "quality_detail"), c.detail);
        EXPECT_EQ(o.value(QStringLiteral("fine_feature_interpretation_unsafe")).toBool(), c.unsafe);
    }
    // The NaN final total is left out; the finite density is kept.
    const QJsonObject nanSummary = at(eulerSolverResultToJson(cases[2].result), "residual_summary");
    // Reads cases[2], the row with the NaN final total, so rows inserted before it have to move
    // this index.
    EXPECT_FALSE(nanSummary.contains(QStringLiteral("final_total")));
    EXPECT_TRUE(nanSummary.contains(QStringLiteral("final_density")));
}

TEST(FlowfieldResultJson, DefaultResultTexts)
{
    const QJsonObject o = eulerSolverResultToJson(EulerSolverResult());
    for (const char* key : {"valid", "converged", "marched"})
        EXPECT_FALSE(o.value(QLatin1String(key)).toBool()) << key;
    const QJsonObject summary = at(o, "residual_summary");
    EXPECT_FALSE(summary.value(QStringLiteral("available")).toBool());
    EXPECT_TRUE(text(summary, "definition").startsWith(QStringLiteral("Raw residual is the per-cell L2 norm")));
    EXPECT_TRUE(text(summary, "normalization_method").startsWith(QStringLiteral("Each component is normalized")));
    EXPECT_EQ(text(summary, "norm_type"), QStringLiteral("L2 over cells"));
    EXPECT_TRUE(text(summary, "comparison_caveat").endsWith(QStringLiteral("directly to other CFD solvers.")));
    EXPECT_EQ(arrayAt(summary, "components"),
              (QJsonArray{"density_continuity", "momentum_combined", "energy", "total_combined"}));
    // Names the metric a default result falls back to. It depends on the mesh, which is why the
    // text says so.
    EXPECT_EQ(text(at(summary, "convergence_gate"), "metric_used"),
              QStringLiteral("raw RHS L2, normalized by first sample (mesh-dependent)"));
    const QJsonObject cfl = at(o, "cfl_history");
    EXPECT_FALSE(cfl.value(QStringLiteral("available")).toBool());
    // An empty solver summary is replaced by a sentence, so the key can stay among the ones that
    // are always written.
    EXPECT_EQ(text(cfl, "summary"),
              QStringLiteral("No CFL history is available because no steady march samples were recorded."));
    EXPECT_EQ(cfl.value(QStringLiteral("history_sample_count")).toInt(), 0);
    EXPECT_TRUE(arrayAt(cfl, "history_sampled").isEmpty());
    EXPECT_EQ(text(o, "mass_balance_severity"), QStringLiteral("unknown"));
    // The short default text; a solved result carries a longer one, which the marched-nozzle test
    // checks.
    EXPECT_EQ(text(at(o, "mesh_refinement"), "refinement_status"), QStringLiteral("not run"));
    EXPECT_EQ(text(at(o, "quasi_1d_reference"), "comparison_status"), QStringLiteral("2D comparison not computed"));
}

TEST(FlowfieldResultJson, CflHistoryIsThinnedToAboutOneHundredTwentySamples)
{
    // Stride n/120 (at least 1), every stride-th sample, then the last one when the stride missed it.
    struct Case {
        // Length of the stored history and the number of samples expected in the file.
        int samples;
        int written;
    };
    // Worked through: 240 samples have stride 2, which takes 120 of them and misses the last, so
    // 121 are written. With 241 the stride ends on the last one, again 121. With 242 it is 121 and
    // the last, so 122. With 1000 the stride is 8, which gives 125 and the last, 126.
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{239, 239}, Case{240, 121}, Case{241, 121}, Case{242, 122}, Case{1000, 126}}) {
        SCOPED_TRACE(c.samples);
        EulerSolverResult r;
        r.marched = true;
        for (int i = 1; i <= c.samples; ++i)
            r.residualHistory.cflHistory.push_back(0.001 * i);
        // The count reports the samples stored, not those written, so a reader can tell that the
        // list was thinned.
        const QJsonObject cfl = at(eulerSolverResultToJson(r), "cfl_history");
        const QJsonArray sampled = arrayAt(cfl, "history_sampled");
        EXPECT_EQ(cfl.value(QStringLiteral("history_sample_count")).toInt(), c.samples);
        ASSERT_EQ(sampled.size(), c.written);
        // Sample i holds 0.001 * i, so the value tells which sample was kept; the two ends of the
        // history must survive thinning.
        EXPECT_DOUBLE_EQ(sampled.first().toDouble(), 0.001);
        EXPECT_DOUBLE_EQ(sampled.last().toDouble(), 0.001 * c.samples);
        EXPECT_DOUBLE_EQ(number(cfl, "initial"), 0.001);
    }
}

TEST(FlowfieldResultJson, LiveMonitorStaysAlignedWithItsIterations)
{
    EulerSolverResult r;
    EulerResidualHistory& h = r.residualHistory;
    // The iteration list decides the length of the object; the series below are too short, just
    // right, too long and missing.
    h.monitorIterations = {10, 20, 30};
    h.monitorPeakMach = {2.9, 3.0};
    h.monitorMassImbalance = {kNaN, 0.02, kInf};
    h.monitorOutletMassFlowKgS = {4.0, 4.1, 4.2, 4.3};  // a longer series is cut to the iterations
    const QJsonObject m = at(strictlyParsed(eulerSolverResultToJson(r)), "live_monitor_history");
    EXPECT_EQ(arrayAt(m, "iterations"), (QJsonArray{10, 20, 30}));
    // A short series is filled with null at its end, so entry i still belongs to iteration i.
    EXPECT_EQ(arrayAt(m, "peak_mach"), (QJsonArray{2.9, 3.0, QJsonValue::Null}));
    // Non-finite samples keep their place as null. Dropping them would shift the later values onto
    // the wrong iterations.
    EXPECT_EQ(arrayAt(m, "mass_imbalance_fraction"), (QJsonArray{QJsonValue::Null, 0.02, QJsonValue::Null}));
    EXPECT_EQ(arrayAt(m, "outlet_mass_flow_kg_s"), (QJsonArray{4.0, 4.1, 4.2}));
    // A series that was never recorded is written as nulls, not left out, so the object has the
    // same keys for each march.
    EXPECT_EQ(arrayAt(m, "outlet_momentum_flux_N"), (QJsonArray{QJsonValue::Null, QJsonValue::Null, QJsonValue::Null}));
}

TEST(FlowfieldResultJson, ConditionalStateKeysFollowTheirCauses)
{
    const QJsonObject bare = eulerSolverResultToJson(EulerSolverResult());
    for (const char* key : {"characteristic_open_boundary_usage", "plume_outlet_backflow_fraction_of_inlet",
                            "plume_regime_note", "viscous_transport", "stopped_by_turbulence_stagnation",
                            "mean_flow_converged_iteration", "plume_convergence_detail", "mass_hold_engaged"})
        EXPECT_FALSE(bare.contains(QLatin1String(key))) << key;

    // Farfield faces alone make the usage object; a plume class with empty detail writes the detail.
    EulerSolverResult r;
    // One non-zero face count out of the four is enough to write the whole usage object.
    r.farfieldCharacteristicFaces = 3;
    // The class text is the cause of a small group: detail and mass_hold_engaged come with it even
    // when empty or false, while the recommendation still needs a text.
    r.plumeConvergenceClassText = QStringLiteral("converging");
    r.plumeOutletBackflow = true;
    r.plumeOutletBackflowFraction = 0.04;
    // Without this flag the transport block is absent, as the check on the bare result shows.
    r.viscousUsed = true;
    const QJsonObject o = eulerSolverResultToJson(r);
    EXPECT_EQ(at(o, "characteristic_open_boundary_usage").value(QStringLiteral("farfield_characteristic_faces")).toInt(),
              3);
    EXPECT_EQ(text(o, "plume_convergence_detail"), QString());
    EXPECT_FALSE(o.contains(QStringLiteral("plume_convergence_recommendation")));
    EXPECT_FALSE(o.value(QStringLiteral("mass_hold_engaged")).toBool());
    EXPECT_DOUBLE_EQ(number(o, "plume_outlet_backflow_fraction_of_inlet"), 0.04);
    EXPECT_EQ(text(o, "plume_regime_note"), QString());
    EXPECT_EQ(text(at(o, "viscous_transport"), "model"), QStringLiteral("power-law viscosity; k = mu*Cp/Pr"));
}

TEST(FlowfieldResultJson, TurbulenceMembersOfTheNormsNeedTheirHistory)
{
    // A laminar march: no turbulence component and no turbulence member, even with stored numbers.
    EulerSolverResult r = fullResult();
    EulerResidualHistory& h = r.residualHistory;
    // The histories decide whether turbulence is reported. Clearing the three of them must silence
    // the turbulence members, although the model is still recorded as used.
    h.nuTildeResidualHistory.clear();
    h.kResidualHistory.clear();
    h.omegaResidualHistory.clear();
    h.rawInitialL2.turbulence = h.rawInitialL2.turbulenceK = h.rawInitialL2.turbulenceOmega = 0.0;
    h.rawFinalL2.turbulence = h.rawFinalL2.turbulenceK = h.rawFinalL2.turbulenceOmega = 0.0;
    // Stored on purpose: a drop order left in the struct must not reach the file when no
    // turbulence history backs it.
    h.dropOrders.turbulence = 3.0;
    h.log10FinalNormalized.turbulence = -3.0;
    const QJsonObject summary = at(eulerSolverResultToJson(r), "residual_summary");
    // Back to the density, momentum, energy and total components.
    EXPECT_EQ(arrayAt(summary, "components").size(), 4);
    for (const char* block : {"raw_initial_l2", "raw_final_l2", "log10_final_normalized", "drop_orders"})
        for (const char* key : {"turbulence", "turbulence_k", "turbulence_omega"})
            EXPECT_FALSE(at(summary, block).contains(QLatin1String(key))) << block << '.' << key;
}

// ---- Boundaries, references, exit plane and the ambient study -------------------------------

TEST(FlowfieldResultJson, AmbientStudyFollowsTheStandardAtmosphereAndTheThrustBalance)
{
    EulerSolverResult r;
    r.valid = r.marched = r.converged = true;
    // The study needs the plane to be a nozzle exit; its mass flow, thrust and reference values
    // feed each row.
    r.exitPlaneIntegrals = nozzleExitPlane();
    // Separation onset where the ambient pressure reaches p_w / 0.583: the lowest wall pressure is
    // put at 0.583 times the published 15 km (geometric) pressure, 12111 Pa.
    r.wallSeparationScreen.minDownstreamWallPressurePa = 0.583 * 12111.0;
    const QJsonObject study = at(strictlyParsed(eulerSolverResultToJson(r)), "ambient_altitude_study");
    EXPECT_EQ(text(study, "atmosphere"), QStringLiteral("US Standard Atmosphere 1976"));
    EXPECT_TRUE(study.value(QStringLiteral("solve_converged")).toBool());
    // The inverse of the 0.583 ratio: the wall pressure is about 7061 Pa, and dividing by 0.583
    // gives back 12111 Pa.
    EXPECT_NEAR(number(study, "separation_onset_ambient_pa"), 12111.0, 1e-6);
    // The onset pressure is turned back into an altitude through the same atmosphere. The 5 m
    // allow for the rounding of the published pressure.
    EXPECT_NEAR(number(study, "separation_onset_altitude_m"), 15000.0, 5.0);

    // Published 1976 standard-atmosphere pressures at the geometric altitudes of the ladder.
    struct Row {
        double altitudeM;
        double pressurePa;
        const char* regime;
        const char* separation;
    };
    // The two columns change for different reasons. The regime compares the 20000 Pa exit pressure
    // with the ambient one: 20000 / 26500 is about 0.75 at 10 km and 20000 / 5529.3 about 3.6 at
    // 20 km. The screen is flagged where the ambient pressure is above the 12111 Pa onset.
    const Row expected[] = {{0.0, 101325.0, "overexpanded", "flagged"},   {1000.0, 89876.0, "overexpanded", "flagged"},
                            {2000.0, 79501.0, "overexpanded", "flagged"}, {5000.0, 54048.0, "overexpanded", "flagged"},
                            {10000.0, 26500.0, "overexpanded", "flagged"}, {20000.0, 5529.3, "underexpanded", "clear"},
                            {30000.0, 1197.0, "underexpanded", "clear"},  {50000.0, 79.78, "underexpanded", "clear"}};
    const QJsonArray rows = arrayAt(study, "rows");
    ASSERT_EQ(rows.size(), 9);
    // Chamber pressure times throat area, 5000 N.
    const double cfDenominator = 2e6 * 0.0025;
    // Stops before the vacuum row, which is checked on its own below.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(expected[i].altitudeM);
        const QJsonObject row = rows.at(i).toObject();
        const double pa = number(row, "ambient_pa");
        EXPECT_DOUBLE_EQ(number(row, "altitude_m"), expected[i].altitudeM);
        // The tolerance is relative because the pressures span three orders of magnitude: it
        // allows about 20 Pa at sea level but 0.016 Pa at 50 km.
        EXPECT_NEAR(pa, expected[i].pressurePa, 2e-4 * expected[i].pressurePa);
        EXPECT_NEAR(number(row, "pe_over_pa"), 20000.0 / pa, 1e-12 * 20000.0 / pa);
        EXPECT_EQ(text(row, "expansion_regime"), QLatin1String(expected[i].regime));
        // Uses the exported ambient pressure and not the published one, so rounding in the table
        // does not enter the thrust balance. At sea level this is 10000 - 1013.25 = 8986.75 N.
        const double thrust = 10000.0 - pa * 0.01;
        EXPECT_NEAR(number(row, "ambient_thrust_n"), thrust, 1e-9);
        EXPECT_NEAR(number(row, "cf_ambient"), thrust / cfDenominator, 1e-12);
        // The same mass flow serves each altitude: 8986.75 / (4 * 9.80665) is about 229.1 s at sea
        // level.
        EXPECT_NEAR(number(row, "equivalent_isp_s"), thrust / (4.0 * kG0), 1e-9);
        EXPECT_EQ(text(row, "separation_screen"), QLatin1String(expected[i].separation));
        // Full-flowing thrust counts as valid just where the screen is clear; a flagged row keeps
        // its numbers but not the claim.
        EXPECT_EQ(row.value(QStringLiteral("full_flowing_thrust_valid")).toBool(),
                  QLatin1String(expected[i].separation) == QLatin1String("clear"));
    }
    // Vacuum: all the thrust, no altitude and no finite pressure ratio.
    const QJsonObject vacuum = rows.last().toObject();
    // Exactly zero, not the small pressure at the top of the atmosphere table.
    EXPECT_EQ(number(vacuum, "ambient_pa"), 0.0);
    EXPECT_FALSE(vacuum.contains(QStringLiteral("altitude_m")));
    EXPECT_FALSE(vacuum.contains(QStringLiteral("pe_over_pa")));
    EXPECT_EQ(text(vacuum, "expansion_regime"), QStringLiteral("underexpanded"));
    EXPECT_DOUBLE_EQ(number(vacuum, "ambient_thrust_n"), 10000.0);
    // With no back pressure this is the vacuum specific impulse of the exit plane, about 254.9 s.
    EXPECT_DOUBLE_EQ(number(vacuum, "equivalent_isp_s"), 10000.0 / (4.0 * kG0));
}

TEST(FlowfieldResultJson, AmbientStudyEdges)
{
    struct Case {
        const char* name;
        // Drives the whole case: the onset is this pressure divided by 0.583, and zero or NaN
        // means that there is none.
        double lowestWallPressurePa;
        bool onsetPressure;
        bool onsetAltitude;
        const char* separation;
    };
    // In the third row the onset of 150000 Pa is above the 101325 Pa at sea level, so no altitude
    // fits and even the ground row is clear. In the last one the onset is 0.1 Pa, so the ground
    // row is flagged.
    const Case cases[] = {
        {"no wall pressure", 0.0, false, false, "unavailable"},
        {"NaN wall pressure", kNaN, false, false, "unavailable"},
        // Onset above sea-level pressure: a pressure but no altitude.
        {"onset above sea level", 0.583 * 150000.0, true, false, "clear"},
        // Onset at a tiny pressure maps to the top of the table.
        {"onset near vacuum", 0.583 * 0.1, true, true, "flagged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EulerSolverResult r;
        // The result is neither valid nor marched here: the exit plane alone is enough for a study
        // to be written.
        r.exitPlaneIntegrals = nozzleExitPlane();
        r.wallSeparationScreen.minDownstreamWallPressurePa = c.lowestWallPressurePa;
        const QJsonObject study = at(eulerSolverResultToJson(r), "ambient_altitude_study");
        EXPECT_EQ(study.contains(QStringLiteral("separation_onset_ambient_pa")), c.onsetPressure);
        EXPECT_EQ(study.contains(QStringLiteral("separation_onset_altitude_m")), c.onsetAltitude);
        // The altitude is clamped at 86 km, where the standard atmosphere has about 0.37 Pa, still
        // more than the 0.1 Pa onset.
        if (c.onsetAltitude)
            EXPECT_DOUBLE_EQ(number(study, "separation_onset_altitude_m"), 86000.0);
        // Row 0 is sea level, the highest ambient pressure of the ladder and so the first row to
        // be flagged.
        EXPECT_EQ(text(arrayAt(study, "rows").at(0).toObject(), "separation_screen"), QLatin1String(c.separation));
    }
}

TEST(FlowfieldResultJson, ExitPlaneOfANozzleAndOfAPlumeDomain)
{
    EulerSolverResult nozzle;
    nozzle.exitPlaneIntegrals = nozzleExitPlane();
    const QJsonObject n = at(eulerSolverResultToJson(nozzle), "exit_plane_integrals");
    // Isp = c / g0 and c = F / mdot; Cf = F / (pc At).
    EXPECT_NEAR(number(n, "equivalent_vacuum_isp_s") * kG0, number(n, "effective_exhaust_velocity_m_s"), 1e-9);
    // Rebuilt from exported members alone, so a reader can repeat the calculation from the file:
    // 10000 / (2e6 * 0.0025) = 2.
    EXPECT_DOUBLE_EQ(number(n, "cf_vacuum"), number(n, "vacuum_thrust_n")
                                                 / (number(n, "reference_chamber_pressure_pa")
                                                    * number(n, "reference_throat_area_m2")));
    // The gap between vacuum and ambient thrust is the sea-level pressure on the exit area,
    // 1013.25 N.
    EXPECT_NEAR(number(n, "vacuum_thrust_n") - number(n, "ambient_thrust_n"), 101325.0 * number(n, "area_m2"), 1e-9);

    // Without an ambient pressure: no ambient thrust, pressure thrust or ambient coefficient.
    EulerSolverResult vacuumOnly = nozzle;
    vacuumOnly.exitPlaneIntegrals.ambientAvailable = false;
    const QJsonObject v = at(eulerSolverResultToJson(vacuumOnly), "exit_plane_integrals");
    for (const char* key : {"ambient_thrust_n", "pressure_thrust_n", "cf_ambient"})
        EXPECT_FALSE(v.contains(QLatin1String(key))) << key;
    // The vacuum coefficient does not use the ambient pressure, so it has to stay.
    EXPECT_TRUE(v.contains(QStringLiteral("cf_vacuum")));

    // The far outlet of a plume domain carries no thrust, and no ambient study is made of it.
    EulerSolverResult plume = nozzle;
    // Just this flag changes; the thrust numbers remain stored, and the exporter must keep them
    // back.
    plume.exitPlaneIntegrals.isNozzleExit = false;
    const QJsonObject p = eulerSolverResultToJson(plume);
    expectExactKeys(p.value(QStringLiteral("exit_plane_integrals")), kExitPlaneAlways, "plume exit plane");
    EXPECT_FALSE(p.contains(QStringLiteral("ambient_altitude_study")));

    EulerSolverResult none;
    none.exitPlaneIntegrals = nozzleExitPlane();
    // Here the whole block is absent, unlike the plume outlet, which still reports its averages.
    none.exitPlaneIntegrals.available = false;
    EXPECT_FALSE(eulerSolverResultToJson(none).contains(QStringLiteral("exit_plane_integrals")));
}

TEST(FlowfieldResultJson, PlumeDomainMetadataWithoutDiagnostics)
{
    // Each of the ten metadata causes alone makes the ten keys appear.
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*set)(EulerSolverResult&);
    };
    const Case cases[] = {
        {"full external domain", [](EulerSolverResult& r) { r.fullExternalAmbientDomain = true; }},
        {"upstream offset", [](EulerSolverResult& r) { r.upstreamAmbientOffsetExitDiam = 1.5; }},
        {"downstream length", [](EulerSolverResult& r) { r.downstreamFarfieldLengthExitDiam = 10.0; }},
        {"radial height", [](EulerSolverResult& r) { r.radialFarfieldHeightExitDiam = 4.0; }},
        {"lip clearance", [](EulerSolverResult& r) { r.nozzleLipClearanceExitDiam = 0.5; }},
        {"upstream boundary", [](EulerSolverResult& r) { r.fullUpstreamAmbientBoundaryBehindExit = true; }},
        {"flare tangent", [](EulerSolverResult& r) { r.plumeSeamFlareTangent = 0.12; }},
        {"preset name", [](EulerSolverResult& r) { r.domainPreset = QStringLiteral("Standard plume"); }},
        {"placement text", [](EulerSolverResult& r) { r.upstreamBoundaryPlacement = QStringLiteral("behind exit"); }},
        {"shape name", [](EulerSolverResult& r) { r.externalBoundaryShape = QStringLiteral("Straight cone"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EulerSolverResult r;
        c.set(r);
        const QJsonObject plume = at(eulerSolverResultToJson(r), "plume_domain");
        // The metadata keys are added to the unavailable form, so a reader gets the shape of the
        // domain even without plume diagnostics.
        expectExactKeys(plume, joined(kPlumeUnavailable, kPlumeMetadata), "plume_domain");
        EXPECT_TRUE(plume.value(QStringLiteral("domain_metadata_available")).toBool());
        // The metadata does not turn the block into an available one: the status sentence stays.
        EXPECT_EQ(text(plume, "status"), QStringLiteral("No plume-domain diagnostics for this Flowfield result."));
    }
    EulerSolverResult available;
    // The reverse: with diagnostics available the ten metadata keys are written even though none
    // of the causes above is set.
    available.plumeDiagnosticsAvailable = true;
    expectExactKeys(at(eulerSolverResultToJson(available), "plume_domain"), joined(kPlumeAvailable, kPlumeMetadata),
                    "available plume_domain");
}

TEST(FlowfieldResultJson, ExecutionBackendNames)
{
    EulerSolverResult r;
    // Three different backends, so that a name written under the wrong key shows up.
    r.backendRequested = EulerExecutionBackend::Auto;
    r.backendUsed = EulerExecutionBackend::ParallelCpu;
    r.backendExpectedFastest = EulerExecutionBackend::MetalGpu;
    r.accuracyUsed = EulerAccuracy::SecondOrderMuscl;
    r.viscousGradientGeometryFallbacks = 7;  // not written without viscous terms
    const QJsonObject e = at(eulerSolverResultToJson(r), "execution_backend");
    EXPECT_EQ(text(e, "requested"), QStringLiteral("Auto: fastest verified path"));
    EXPECT_EQ(text(e, "used"), QStringLiteral("Parallel CPU (multi-thread)"));
    EXPECT_EQ(text(e, "expected_fastest"), QStringLiteral("Metal GPU"));
    // The requested accuracy was left at its default, which shows that it is not copied from the
    // accuracy used.
    EXPECT_EQ(text(e, "accuracy_requested"), QStringLiteral("first-order robust"));
    EXPECT_EQ(text(e, "accuracy_used"), QStringLiteral("second-order limited (MUSCL)"));
    EXPECT_FALSE(e.contains(QStringLiteral("viscous_gradient_geometry_fallbacks")));

    // This flag overrides the name of the backend used: backendUsed still says parallel CPU, yet
    // the text reports the march on the GPU.
    r.gpuResidentMarchUsed = true;
    EXPECT_EQ(text(at(eulerSolverResultToJson(r), "execution_backend"), "used"),
              QStringLiteral("Metal GPU (whole march)"));
    r.viscousUsed = true;
    // The same count that was held back above, now written because the viscous terms are on.
    EXPECT_EQ(number(at(eulerSolverResultToJson(r), "execution_backend"), "viscous_gradient_geometry_fallbacks"), 7.0);
}

// ---- Turbulence, viewer and wall quality ----------------------------------------------------

TEST(FlowfieldResultJson, TurbulenceBlockOfEachModel)
{
    // The block for a Spalart-Allmaras request that another model answered: sa_ran, the
    // convergence text and the wall distances explain the outcome, without residuals that were
    // never computed.
    const Keys otherSaRequest =
        joined(joined(kTurbulenceCommon, {"physics_note", "sa_ran", "sa_convergence_status"}), kSaWallDistance);
    // Requested and used are separate columns because the fallback row is the one where they
    // differ.
    struct Case {
        const char* name;
        FlowfieldTurbulenceModel requested;
        FlowfieldTurbulenceModel used;
        Keys keys;
        const char* usedName;
    };
    // The keys follow the used model, except in the fallback row, where the request still leaves
    // its traces.
    const Case cases[] = {
        {"laminar", FlowfieldTurbulenceModel::None, FlowfieldTurbulenceModel::None,
         joined(kTurbulenceCommon, {"physics_note"}), "None (laminar)"},
        {"algebraic preview", FlowfieldTurbulenceModel::AlgebraicEddyViscosity,
         FlowfieldTurbulenceModel::AlgebraicEddyViscosity, joined(kTurbulenceCommon, {"physics_note"}),
         "Algebraic eddy-viscosity preview"},
        {"SA fell back", FlowfieldTurbulenceModel::SpalartAllmaras, FlowfieldTurbulenceModel::None, otherSaRequest,
         "None (laminar)"},
        {"SA ran", FlowfieldTurbulenceModel::SpalartAllmaras, FlowfieldTurbulenceModel::SpalartAllmaras,
         joined(kTurbulenceCommon, kSaBlock), "Spalart-Allmaras-based RANS (SA-noft2)"},
        {"SST ran", FlowfieldTurbulenceModel::KOmegaSst, FlowfieldTurbulenceModel::KOmegaSst,
         joined(kTurbulenceCommon, kSstBlock), "k-omega SST RANS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EulerSolverResult r;
        r.turbulenceModelRequested = c.requested;
        r.turbulenceModelUsed = c.used;
        // Every optional text filled, so that each block shows all of its keys.
        r.wallDistanceStatus = r.saConvergenceStatus = r.sstConvergenceStatus = r.sstClampCountsSource =
            r.sstClampStatus = QStringLiteral("set");
        // Two different ratios, so that the value in the common key shows which of the two members
        // was read.
        r.maxTurbulentViscosityRatio = 5.0;
        r.sstMaxTurbulentViscosityRatio = 80.0;
        const QJsonObject t = at(eulerSolverResultToJson(r), "turbulence");
        expectExactKeys(t, c.keys, c.name);
        EXPECT_EQ(text(t, "used"), QLatin1String(c.usedName));
        EXPECT_EQ(text(t, "turbulence_model"), QLatin1String(c.usedName));
        // Checked where present: the blocks of the two transport models carry the number, the
        // laminar and algebraic ones do not.
        if (t.contains(QStringLiteral("turbulent_prandtl_number")))
            EXPECT_DOUBLE_EQ(number(t, "turbulent_prandtl_number"), 0.9);
        // SST has a ratio of its own; the other rows, the laminar ones included, read the general
        // member.
        EXPECT_DOUBLE_EQ(number(t, "max_turbulent_viscosity_ratio"),
                         c.used == FlowfieldTurbulenceModel::KOmegaSst ? 80.0 : 5.0);
        // False and not absent: the reader learns that the model was asked for and did not run.
        if (c.requested == FlowfieldTurbulenceModel::SpalartAllmaras && c.used != c.requested)
            EXPECT_FALSE(t.value(QStringLiteral("sa_ran")).toBool());
    }
}

TEST(FlowfieldResultJson, SstBackendNoteNamesWhereTheMarchRan)
{
    EulerSolverResult r;
    // The requested model stays at its default, so the note depends on the model used.
    r.turbulenceModelUsed = FlowfieldTurbulenceModel::KOmegaSst;
    EXPECT_TRUE(text(at(eulerSolverResultToJson(r), "turbulence"), "backend_note")
                    .startsWith(QStringLiteral("Steady CPU march (float64).")));
    // The same result with just the march location changed has to switch the note.
    r.gpuResidentMarchUsed = true;
    EXPECT_TRUE(text(at(eulerSolverResultToJson(r), "turbulence"), "backend_note")
                    .startsWith(QStringLiteral("Steady march on the Metal GPU.")));
}

TEST(FlowfieldResultJson, WallQualityWarningsAndStations)
{
    EulerSolverResult r;
    // Four of the five speak of y+, wall quality, wall-normal spacing or wall resolution, some in
    // other letter case. The mass-imbalance text is the one that must not enter the wall block,
    // even though it is blocking.
    r.warnings = {
        {QStringLiteral("Near-wall y+/wall-quality metrics unavailable: the viscous wall result did not converge."), false},
        {QStringLiteral("Mass imbalance is high."), true},
        {QStringLiteral("Y+ above 300 at the lip."), true},
        {QStringLiteral("The wall-normal spacing grows too fast."), false},
        {QStringLiteral("Mesh is WALL RESOLVED only near the throat."), false},
    };
    // A station with nothing to say. All eight members are NaN, filled by position.
    const EulerWallStation allNaN{kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    EulerWallStation partial = allNaN;
    partial.x = 0.05;
    partial.yPlus = 1.5;
    // The usable station sits between two empty ones, so a filter that trimmed just the ends or
    // stopped at the first empty one would show.
    r.wallStations = {allNaN, partial, allNaN};
    const QJsonObject wall = wallQualityJson(r);
    const QJsonArray warnings = arrayAt(wall, "warnings");
    ASSERT_EQ(warnings.size(), 4);
    // Index 1 and not 2: the filtered list keeps the original order and closes the gap.
    EXPECT_EQ(text(warnings.at(1).toObject(), "message"), QStringLiteral("Y+ above 300 at the lip."));
    EXPECT_TRUE(warnings.at(1).toObject().value(QStringLiteral("blocking")).toBool());
    const QJsonArray stations = arrayAt(wall, "wall_stations");
    ASSERT_EQ(stations.size(), 1);
    // The kept station writes its two finite members and no null for the others.
    expectExactKeys(stations.at(0), {"x_m", "y_plus"}, "partial station");

    EulerSolverResult empty;
    // When each station is dropped, the wall_stations key goes too, and without warnings there is
    // no warnings key: the block falls back to its fixed keys.
    empty.wallStations = {allNaN, allNaN};
    const QJsonObject none = wallQualityJson(empty);
    expectExactKeys(none, kWallAlways, "no statistics");
    EXPECT_EQ(text(none, "status"), QStringLiteral("wall quality unavailable: requires converged viscous wall result"));
    EXPECT_EQ(text(none, "basis_label"), QStringLiteral("not available"));
    EXPECT_EQ(text(none, "validation_note"), QStringLiteral("not validated RANS"));
    EXPECT_TRUE(none.value(QStringLiteral("not_validated_rans")).toBool());
}

TEST(FlowfieldResultJson, ViewerBlockIsTheSameForEveryResult)
{
    // Compared for an empty and a full result, since the block takes nothing from either.
    EXPECT_EQ(at(eulerSolverResultToJson(EulerSolverResult()), "viewer_backend"), viewerBackendJson());
    EXPECT_EQ(at(eulerSolverResultToJson(fullResult()), "viewer_backend"), viewerBackendJson());
    EXPECT_FALSE(viewerBackendJson().value(QStringLiteral("available")).toBool());
}

// ---- Non-finite numbers ----------------------------------------------------------------------

TEST(FlowfieldResultJson, NonFiniteNumbersBecomeNullOrLeaveTheirKeyOut)
{
    EulerSolverResult r = fullResult();
    // Opens the long form of the plume block; without it the plume keys checked below would be
    // absent for another reason.
    r.plumeDiagnosticsAvailable = true;
    // Selects the SST block, so that the poisoned k, omega and tolerance members have keys to
    // reach.
    r.turbulenceModelUsed = FlowfieldTurbulenceModel::KOmegaSst;
    int turn = 0;
    const double poison[] = {kNaN, kInf, -kInf};
    // Deals out NaN, +infinity and -infinity in turn: the first pointer gets NaN, the second
    // +infinity, the third -infinity, the fourth NaN again. Adding a pointer in the middle changes
    // which kind the later ones get.
    auto next = [&] { return poison[turn++ % 3]; };
    for (double* v :
         {&r.inletMassFlowKgS, &r.outletMassFlowKgS, &r.massImbalanceFraction, &r.plumeOutletBackflowFraction,
          &r.minDensityKgM3, &r.maxMach, &r.tolerance, &r.finalValue, &r.bestDensity, &r.cflFinal, &r.cflMin,
          &r.minPositivityRecoveryCfl, &r.gpuResidentMarchMs, &r.maxTurbulentViscosityRatio, &r.kFinalResidual,
          &r.minOmega, &r.sstConvergenceTol, &r.minYPlus, &r.meanYPlus, &r.wallGrowthRatio, &r.nozzleExitPressurePa,
          &r.exitToAmbientPressureRatio, &r.cellsPerExpectedShockCell, &r.upstreamAmbientOffsetExitDiam,
          &r.residualHistory.finalDensity, &r.residualHistory.densitySlope, &r.residualHistory.rawFinalL2.total,
          &r.residualHistory.dropOrders.total, &r.exitPlaneIntegrals.massAvgPressurePa,
          &r.exitPlaneIntegrals.cfVacuum, &r.wallSeparationScreen.onsetXOverL,
          &r.quasi1dReference.exitMach2d, &r.meshRefinement.plumeLengthExitDiam,
          &r.densityGradientDiagnostic.maxGradientKgM4})
        *v = next();
    // The finite last value stays, so the history is still a usable record with two bad samples in
    // it.
    r.residualHistory.cflHistory = {kNaN, kInf, 0.5};
    r.residualHistory.monitorPeakMach = {-kInf};
    // Has finite members besides the bad ones, so the station itself has to be kept.
    r.wallStations.push_back({kNaN, 0.01, kInf, 0.0, 0.0, 0.0, 0.0, 0.0});

    // The first requirement is that the text is valid JSON at all; the key checks below read the
    // parsed copy.
    const QJsonObject o = strictlyParsed(eulerSolverResultToJson(r));
    // Numbers stored unchanged come out as null; written-if-finite ones are left out.
    EXPECT_TRUE(o.value(QStringLiteral("inlet_mass_flow_kg_s")).isNull());
    EXPECT_TRUE(at(o, "execution_backend").value(QStringLiteral("gpu_resident_march_ms")).isNull());
    EXPECT_TRUE(at(o, "turbulence").value(QStringLiteral("k_final_residual")).isNull());
    // Inside an array a bad sample becomes null, because leaving it out would change the positions
    // of the others.
    EXPECT_TRUE(arrayAt(at(o, "cfl_history"), "history_sampled").at(0).isNull());
    EXPECT_TRUE(arrayAt(at(o, "live_monitor_history"), "peak_mach").at(0).isNull());
    // Block and key pairs whose number was poisoned above. One differs:
    // reference_chamber_pressure_pa keeps its finite 2e6 and is still expected to go, so the
    // exporter ties it to another number of the exit plane.
    const std::pair<const char*, const char*> leftOut[] = {
        {"flowfield_extrema", "min_density_kg_m3"},
        {"flowfield_extrema", "max_mach"},
        {"cfl_history", "final"},
        {"cfl_history", "min"},
        {"cfl_history", "min_positivity_recovery_cfl"},
        {"residual_summary", "final_density"},
        {"residual_summary", "best_density"},
        {"wall_quality", "min_y_plus"},
        {"wall_quality", "average_y_plus"},
        {"wall_quality", "wall_normal_growth_ratio_estimate"},
        {"plume_domain", "nozzle_exit_pressure_pa"},
        {"plume_domain", "exit_to_ambient_pressure_ratio"},
        {"plume_domain", "cells_per_expected_shock_cell"},
        {"plume_domain", "upstream_ambient_offset_exit_diam"},
        {"exit_plane_integrals", "mass_avg_pressure_pa"},
        {"exit_plane_integrals", "cf_vacuum"},
        {"exit_plane_integrals", "reference_chamber_pressure_pa"},
        {"wall_separation_screen", "onset_x_over_l"},
        {"quasi_1d_reference", "exit_mach_2d"},
        {"mesh_refinement", "plume_length_exit_diam"},
        {"density_gradient_diagnostic", "max_gradient_kg_m4"},
    };
    for (const auto& [block, key] : leftOut)
        EXPECT_FALSE(at(o, block).contains(QLatin1String(key))) << block << '.' << key;
    const QJsonObject summary = at(o, "residual_summary");
    // Nested blocks follow the same rule; they are read separately because the table above reaches
    // one level down.
    EXPECT_FALSE(at(summary, "convergence_gate").contains(QStringLiteral("tolerance")));
    EXPECT_FALSE(at(summary, "recent_window").contains(QStringLiteral("density_slope_log10_per_iteration")));
    EXPECT_FALSE(at(summary, "raw_final_l2").contains(QStringLiteral("total")));
    EXPECT_FALSE(at(summary, "drop_orders").contains(QStringLiteral("total")));
    const QJsonArray stations = arrayAt(at(o, "wall_quality"), "wall_stations");
    // The last station is the one pushed in this test; the complete one from the fixture comes
    // before it.
    EXPECT_FALSE(stations.last().toObject().contains(QStringLiteral("x_m")));
    EXPECT_FALSE(stations.last().toObject().contains(QStringLiteral("wall_shear_pa")));
}

// ---- Nested in the engine result -------------------------------------------------------------

TEST(FlowfieldResultJson, LiquidResultNestsTheAttachedSteadyResult)
{
    EngineSolveResult liquid;
    liquid.summary.engineType = EngineType::Liquid;
    const EulerSolverResult steady = fullResult();
    // The steady result is passed by address and is optional; a null pointer stands for none.
    const QJsonObject attached = solveResultToJson(liquid, &steady);
    // The nested block equals the stand-alone export, so a reader can use the same code for both.
    EXPECT_EQ(at(attached, "flowfield_studio"), eulerSolverResultToJson(steady));
    // The two-argument call with null and the short form must not drift apart.
    EXPECT_EQ(solveResultToJson(liquid, nullptr), solveResultToJson(liquid));
    const QJsonObject studio = at(solveResultToJson(liquid), "flowfield_studio");
    // Without an attached result the block is still there, says that it is not available and
    // carries the wall-quality disclaimer.
    EXPECT_FALSE(studio.value(QStringLiteral("available")).toBool());
    EXPECT_TRUE(at(studio, "wall_quality").value(QStringLiteral("not_validated_rans")).toBool());

    // The motor forms ignore an attached flowfield result.
    for (EngineType type : {EngineType::Solid, EngineType::Hybrid, EngineType::Unrecognized}) {
        // Just the type is set; the point is which form of the object is written, not its numbers.
        EngineSolveResult motor;
        motor.summary.engineType = type;
        const QJsonObject o = solveResultToJson(motor, &steady);
        EXPECT_FALSE(o.contains(QStringLiteral("flowfield_studio")));
        // Equality with the plain export shows that the attached result leaves no trace anywhere
        // in the object, not just under its usual key.
        EXPECT_EQ(o, solveResultToJson(motor));
    }
}

TEST(FlowfieldResultJson, EngineResultWithASteadyResultHoldsExactlyItsKeys)
{
    const Keys liquidTop{"ok", "performance", "expansion_diagnostics", "thermo", "stations", "cfd", "summary",
                         "geometry", "feed_system", "thermal", "injector", "separation", "flowfield_studio",
                         "warnings"};
    // The short form of flowfield_studio when no steady result is attached.
    const Keys notAttached{"available", "status", "viewer_backend", "wall_quality"};

    // A real solve of the default project, so the liquid blocks hold computed numbers and not
    // defaults.
    EngineSolveResult reference = Solver().solve(ProjectData(), nullptr);
    ASSERT_EQ(reference.summary.engineType, EngineType::Liquid);
    EngineSolveResult refused = reference;
    // Invalid fidelity makes "ok" false, but the blocks are still written, so the refused row
    // expects the same keys as the solved one.
    refused.summary.fidelity = ResultFidelity::Invalid;
    EngineSolveResult solid;
    solid.summary.engineType = EngineType::Solid;
    EngineSolveResult hybrid;
    hybrid.summary.engineType = EngineType::Hybrid;
    EngineSolveResult unknown;
    unknown.summary.engineType = EngineType::Unrecognized;
    unknown.summary.fidelity = ResultFidelity::Invalid;
    EngineSolveResult vehicle;
    vehicle.summary.engineType = EngineType::Solid;
    // Differs from the plain solid motor in its mode alone, and that is enough to make "ok" false.
    vehicle.summary.mode = QLatin1String(kVehicleFlightMode);

    const test::ConicalCase c = test::conicalCase(10.0, 1.2, 24, 8);
    EulerSolverSettings settings = c.settings;
    // Few iterations are enough: this test needs a result that was really marched, not one that
    // has converged.
    settings.maxIterations = 60;
    const EulerSolverResult marched = solveEuler(c.mesh, c.reference, settings);
    ASSERT_TRUE(marched.marched);
    // Non-finite numbers in four different places, to check that the nested form stays strict JSON
    // as well.
    EulerSolverResult poisoned = fullResult();
    poisoned.inletMassFlowKgS = kNaN;
    poisoned.maxMach = kInf;
    poisoned.exitPlaneIntegrals.massAvgPressurePa = -kInf;
    poisoned.quasi1dReference.exitMach2d = kNaN;
    const EulerSolverResult unmarched;
    const EulerSolverResult full = fullResult();

    // The pointers refer to the locals above, which have to outlive the table; several rows share
    // one engine result.
    struct Row {
        const char* name;
        const EngineSolveResult* engine;
        const EulerSolverResult* steady;  // null: none attached
        bool liquid;
        bool ok;
    };
    const Row rows[] = {
        {"liquid, none attached", &reference, nullptr, true, true},
        {"liquid, unmarched steady result", &reference, &unmarched, true, true},
        {"liquid, every conditional key", &reference, &full, true, true},
        {"liquid, marched nozzle", &reference, &marched, true, true},
        {"liquid, NaN and infinities", &reference, &poisoned, true, true},
        {"refused liquid, marched nozzle", &refused, &marched, true, false},
        {"solid", &solid, &full, false, true},
        {"hybrid", &hybrid, &full, false, true},
        {"unrecognized", &unknown, &full, false, false},
        {"vehicle flight", &vehicle, &full, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Compared objects all go through the parser. An unparsed one may still hold a NaN, which
        // never equals another NaN, while both parsed copies hold null.
        const QJsonObject o = strictlyParsed(solveResultToJson(*row.engine, row.steady));
        EXPECT_EQ(o.value(QStringLiteral("ok")), QJsonValue(row.ok));
        // No time-accurate result is ever attached through this form.
        EXPECT_FALSE(o.contains(QStringLiteral("flowfield_transient")));
        if (!row.liquid) {
            EXPECT_FALSE(o.contains(QStringLiteral("flowfield_studio")));
            // Attaching a steady result to a motor must change nothing.
            EXPECT_EQ(o, strictlyParsed(solveResultToJson(*row.engine)));
            continue;
        }
        expectExactKeys(o, liquidTop, "liquid top level");
        const QJsonObject studio = at(o, "flowfield_studio");
        if (!row.steady) {
            expectExactKeys(studio, notAttached, "flowfield_studio");
            EXPECT_EQ(o, strictlyParsed(solveResultToJson(*row.engine)));
            continue;
        }
        // Here the conditional keys are optional, because the rows range from an unmarched result
        // to a full one.
        expectKeys(studio, kTopAlways, kTopConditional, "flowfield_studio");
        EXPECT_EQ(studio, strictlyParsed(eulerSolverResultToJson(*row.steady)));
        EXPECT_EQ(studio.value(QStringLiteral("marched")), QJsonValue(row.steady->marched));
        // The engine blocks are those of the result without a steady result.
        QJsonObject alone = strictlyParsed(solveResultToJson(*row.engine));
        // With the studio block taken out of both, the rest must be identical: attaching a
        // flowfield may not alter the engine's own numbers.
        alone.remove(QStringLiteral("flowfield_studio"));
        QJsonObject withSteady = o;
        withSteady.remove(QStringLiteral("flowfield_studio"));
        EXPECT_EQ(withSteady, alone);
    }
}

// ---- A marched nozzle ------------------------------------------------------------------------

TEST(FlowfieldResultJson, MarchedConicalNozzleReadsBackItsOwnNumbers)
{
    // A coarse 15° conical nozzle of area ratio 10, marched first order: an internal nozzle, so the
    // exit plane is the nozzle exit, the altitude study has its nine rows and there is no plume.
    const test::ConicalCase c = test::conicalCase(10.0, 1.2, 24, 8);
    EulerSolverSettings settings = c.settings;
    // More iterations than in the key test above, because this one compares the mass flow with
    // theory.
    settings.maxIterations = 400;
    settings.cfl = 0.9;
    const EulerSolverResult r = solveEuler(c.mesh, c.reference, settings);
    // Prints the solver's status on failure, and stops before an unusable result is read.
    ASSERT_TRUE(r.valid) << r.status.toStdString();
    ASSERT_TRUE(r.exitPlaneIntegrals.available);
    const QJsonObject o = strictlyParsed(eulerSolverResultToJson(r));
    expectKeys(o, kTopAlways, kTopConditional, "top level");
    EXPECT_TRUE(o.value(QStringLiteral("marched")).toBool());
    // True whatever the residuals say, since the refinement status checked next contains "not
    // run".
    EXPECT_TRUE(o.value(QStringLiteral("fine_feature_interpretation_unsafe")).toBool());
    EXPECT_EQ(text(at(o, "mesh_refinement"), "refinement_status"),
              QStringLiteral("not run: no automated multi-level mesh-refinement study"));

    const QJsonObject exit = at(o, "exit_plane_integrals");
    EXPECT_TRUE(exit.value(QStringLiteral("is_nozzle_exit")).toBool());
    // The exported number has to be the solver's own, before it is compared with anything else.
    EXPECT_DOUBLE_EQ(number(exit, "mass_flow_kg_s"), r.exitPlaneIntegrals.massFlowKgS);
    // The choked mass flow through the throat, P0·A*·sqrt(γ/(R·T0))·(2/(γ+1))^((γ+1)/(2(γ−1))), within
    // the few per cent a coarse first-order march loses.
    const double throatArea = M_PI * 0.25 * c.spec.throatDiameterM * c.spec.throatDiameterM;
    // The chamber state has to be the one the conical case was built with; if the helper changes
    // its pressure, temperature or gas constant, these literals must follow.
    const double choked = test::chokedMassFlow(5e6, 3000.0, 350.0, c.gamma, throatArea);
    // The check is on the ratio, so the tolerance is ten per cent of the ideal flow whatever the
    // throat size.
    EXPECT_NEAR(number(exit, "mass_flow_kg_s") / choked, 1.0, 0.1);
    // Specific impulse times standard gravity has to equal thrust over mass flow. The tolerance is
    // one millionth of that velocity, since the absolute size depends on the solve.
    EXPECT_NEAR(number(exit, "equivalent_vacuum_isp_s") * kG0, number(exit, "vacuum_thrust_n") / number(exit, "mass_flow_kg_s"),
                1e-6 * number(exit, "equivalent_vacuum_isp_s") * kG0);

    const QJsonArray rows = arrayAt(at(o, "ambient_altitude_study"), "rows");
    ASSERT_EQ(rows.size(), 9);
    // The first row is sea level, the last one vacuum, where the thrust has to match the exit
    // plane's vacuum thrust.
    EXPECT_DOUBLE_EQ(number(rows.at(0).toObject(), "ambient_pa"), 101325.0);
    EXPECT_DOUBLE_EQ(number(rows.last().toObject(), "ambient_thrust_n"), number(exit, "vacuum_thrust_n"));
    EXPECT_FALSE(at(o, "plume_domain").value(QStringLiteral("available")).toBool());

    const QJsonObject summary = at(o, "residual_summary");
    EXPECT_TRUE(summary.value(QStringLiteral("available")).toBool());
    EXPECT_EQ(summary.value(QStringLiteral("iterations")).toInt(), r.residualHistory.iterations);
    const QJsonObject cfl = at(o, "cfl_history");
    // The stored length, which may be larger than the number of samples in the thinned list.
    EXPECT_EQ(cfl.value(QStringLiteral("history_sample_count")).toInt(), int(r.residualHistory.cflHistory.size()));
    EXPECT_EQ(text(at(o, "turbulence"), "used"), QStringLiteral("None (laminar)"));
    const QJsonArray boundaries = arrayAt(o, "boundary_conditions");
    ASSERT_FALSE(boundaries.isEmpty());
    // The warning is optional here, because a boundary of a real solve may have nothing to warn
    // about.
    for (const QJsonValue& b : boundaries)
        test::expectKeys(b, {"boundary", "type", "pressure_treatment", "temperature_treatment", "velocity_treatment",
                             "interpretation_note", "face_count", "open_boundary", "wall_like",
                             "near_plume_influence_risk"},
                         {"warning"}, "boundary entry");
}
