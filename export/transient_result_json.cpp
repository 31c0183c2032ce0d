/*
 * Flattens one TransientSolveResult into a QJsonObject that holds the run-level entries directly
 * and nests the larger groups. transientSolveResultToJson is the entry point; the helpers before
 * it build the turbulence block, one object per saved frame, the boundary reflection block and the
 * first bad cell. The helpers only read the records, return their objects by value and share no
 * state, so they may be called in any order. Some keys are written only under a condition, so a
 * reader of the JSON must take a missing key as "does not apply" or "not finite", not as zero.
 */
#include "export/transient_result_json.h"

#include "export/flowfield_result_json_parts.h"

#include <QJsonArray>

namespace thlm {
namespace {

using flowfield_json::putCount;
using flowfield_json::putIfFinite;
using flowfield_json::putIfNotEmpty;

// The model that actually ran, not the one requested, picks the block of numbers. A run that asked
// for one model and used another therefore reports the figures of the one used, with both names
// beside them. When neither k-omega SST nor Spalart-Allmaras ran, only the common entries are
// written.
QJsonObject turbulenceJson(const TransientSolveResult& r)
{
    const bool sst = r.actualTurbulenceModel == FlowfieldTurbulenceModel::KOmegaSst;
    const bool sa = r.actualTurbulenceModel == FlowfieldTurbulenceModel::SpalartAllmaras;
    QJsonObject o;
    o.insert(QStringLiteral("requested_model"), flowfieldTurbulenceModelName(r.requestedTurbulenceModel));
    o.insert(QStringLiteral("actual_model"), flowfieldTurbulenceModelName(r.actualTurbulenceModel));
    o.insert(QStringLiteral("active"), r.turbulenceActive);
    o.insert(QStringLiteral("transported_in_time"), r.transportedInTime);
    o.insert(QStringLiteral("coupled_momentum"), r.coupledMomentum);
    o.insert(QStringLiteral("coupled_energy"), r.coupledEnergy);
    o.insert(QStringLiteral("model_name"), r.turbulenceModelName);
    o.insert(QStringLiteral("status"), r.turbulenceStatus);
    // With neither model active the key stays, holding an empty string, so this entry and the next
    // are present for each run.
    o.insert(QStringLiteral("formulation_status"), sst ? r.sstFormulation : (sa ? r.saFormulation : QString()));
    o.insert(QStringLiteral("constants_summary"), sst ? r.sstConstantsSummary : (sa ? r.saConstantsSummary : QString()));
    o.insert(QStringLiteral("initial_condition_status"), r.turbulenceInitialConditionStatus);
    o.insert(QStringLiteral("wall_distance_valid"), r.wallDistanceValid);
    o.insert(QStringLiteral("wall_distance_status"), r.wallDistanceStatus);
    o.insert(QStringLiteral("diffusive_dt_limited"), r.diffusiveDtLimited);
    // Both branches use some of the same keys, such as max_mu_t_ratio and clamp_counts_complete,
    // but fill them from different fields. Only one branch can run, so neither overwrites the
    // other; a reader needs actual_model to know which model a figure belongs to.
    if (sst) {
        putIfFinite(o, "max_k", r.maxK);
        putIfFinite(o, "max_omega", r.maxOmega);
        putIfFinite(o, "min_omega", r.minOmega);
        putIfFinite(o, "max_mu_t_ratio", r.sstMaxMuTRatio);
        // The flag is written whether or not the value follows. False without max_wall_face_mu_t
        // means it was not measured; true without it means the measured number was not finite.
        o.insert(QStringLiteral("wall_face_mu_t_measured"), r.wallFaceMuTMeasured);
        if (r.wallFaceMuTMeasured)
            putIfFinite(o, "max_wall_face_mu_t", r.sstMaxWallFaceMuT);
        putIfFinite(o, "max_interior_face_mu_t", r.sstMaxInteriorFaceMuT);
        putCount(o, "k_clamped_cells_total", r.kClampedTotal);
        putCount(o, "omega_clamped_cells_total", r.omegaClampedTotal);
        o.insert(QStringLiteral("clamp_counts_complete"), r.sstClampCountsComplete);
        putIfNotEmpty(o, "clamp_counts_source", r.sstClampCountsSource);
    } else if (sa) {
        putIfFinite(o, "max_nu_tilde", r.maxNuTilde);
        putIfFinite(o, "max_mu_t_ratio", r.saMaxMuTRatio);
        putIfFinite(o, "max_wall_face_mu_t", r.saMaxWallFaceMuT);
        putIfFinite(o, "max_interior_face_mu_t", r.saMaxInteriorFaceMuT);
        putCount(o, "clamped_low_cells_total", r.saClampedLowTotal);
        putCount(o, "clamped_high_cells_total", r.saClampedHighTotal);
        o.insert(QStringLiteral("clamp_counts_complete"), r.saClampCountsComplete);
        putIfNotEmpty(o, "clamp_counts_source", r.saClampCountsSource);
    }
    return o;
}

// Summarises a frame without copying its cell arrays: they serve only for the cell count and to
// tell which turbulence figures the frame has.
QJsonObject frameJson(const TransientFrame& f)
{
    QJsonObject o;
    o.insert(QStringLiteral("frame_index"), f.frameIndex);
    putCount(o, "physical_step", f.physicalStep);
    putIfFinite(o, "physical_time_s", f.physicalTimeS);
    putIfFinite(o, "dt_used_s", f.dtS);
    putIfFinite(o, "cfl_estimate", f.cfl);
    putIfFinite(o, "min_density_kg_m3", f.minDensity);
    putIfFinite(o, "min_pressure_pa", f.minPressure);
    o.insert(QStringLiteral("finite"), f.finite);
    // QJsonValue has no constructor for size_t, and the call would be ambiguous without the cast.
    // The count must fit an int, so at most 2147483647 cells.
    o.insert(QStringLiteral("cell_count"), static_cast<int>(f.state.size()));
    // The frame's own arrays decide here, not the run's model name. An empty array leaves the keys
    // out, so that a maximum with no data behind it is not reported.
    if (!f.nuTilde.empty()) {
        putIfFinite(o, "max_nu_tilde", f.maxNuTilde);
        putIfFinite(o, "max_mu_t_pa_s", f.maxMuT);
    }
    // Should both arrays be filled, max_mu_t_pa_s is inserted twice from the same field, and the
    // second insert replaces the first with an equal value.
    if (!f.k.empty()) {
        putIfFinite(o, "max_k", f.maxK);
        putIfFinite(o, "max_omega", f.maxOmega);
        putIfFinite(o, "max_mu_t_pa_s", f.maxMuT);
    }
    return o;
}

// The whole block is written even when "available" is false, so a reader must look at that flag
// before using the other entries.
QJsonObject reflectionJson(const TransientBoundaryReflectionDiagnostics& d)
{
    QJsonObject o;
    o.insert(QStringLiteral("available"), d.available);
    o.insert(QStringLiteral("heuristic_version"), d.heuristicVersion);
    o.insert(QStringLiteral("interpretation"), d.interpretation);
    o.insert(QStringLiteral("boundary_group"), d.boundaryGroup);
    o.insert(QStringLiteral("scalar_field"), d.scalarField);
    putIfFinite(o, "downstream_distance_exit_diam", d.downstreamDistanceExitDiam);
    putIfFinite(o, "radial_distance_exit_diam", d.radialDistanceExitDiam);
    putIfFinite(o, "upstream_offset_exit_diam", d.upstreamOffsetExitDiam);
    putIfFinite(o, "min_external_boundary_distance_m", d.minExternalBoundaryDistanceM);
    putIfFinite(o, "max_characteristic_speed_m_s", d.maxCharacteristicSpeedMS);
    putIfFinite(o, "estimated_first_boundary_arrival_time_s", d.estimatedFirstBoundaryArrivalTimeS);
    putIfFinite(o, "estimated_round_trip_reflection_time_s", d.estimatedRoundTripReflectionTimeS);
    o.insert(QStringLiteral("final_time_exceeds_first_arrival"), d.finalTimeExceedsFirstArrival);
    o.insert(QStringLiteral("final_time_exceeds_round_trip"), d.finalTimeExceedsRoundTrip);
    o.insert(QStringLiteral("boundary_gradient_warning"), d.boundaryGradientWarning);
    o.insert(QStringLiteral("reflected_gradient_warning"), d.reflectedGradientWarning);
    // The frame index goes in unfiltered while the time that belongs to it is dropped when not
    // finite, so the index can stand alone. The interior return pair below behaves the same way.
    o.insert(QStringLiteral("first_boundary_affected_frame"), d.firstBoundaryAffectedFrame);
    putIfFinite(o, "first_boundary_affected_time_s", d.firstBoundaryAffectedTimeS);
    o.insert(QStringLiteral("first_interior_return_frame"), d.firstInteriorReturnFrame);
    putIfFinite(o, "first_interior_return_time_s", d.firstInteriorReturnTimeS);
    putIfFinite(o, "max_boundary_gradient_ratio", d.maxBoundaryGradientRatio);
    return o;
}

// Does not check that a bad cell exists; the caller tests firstBadCell first.
QJsonObject firstBadCellJson(const TransientSolveResult& r)
{
    QJsonObject o;
    // JSON numbers are held as doubles here, which are exact for whole numbers up to 2^53, far
    // above a realistic cell index.
    o.insert(QStringLiteral("cell"), static_cast<double>(r.firstBadCell));
    putIfFinite(o, "x_m", r.firstBadCellXM);
    putIfFinite(o, "r_m", r.firstBadCellRM);
    o.insert(QStringLiteral("region"), r.firstBadCellRegion);
    o.insert(QStringLiteral("mechanism"), r.firstBadCellMechanism);
    putIfFinite(o, "mach", r.firstBadCellMach);
    putIfFinite(o, "rho", r.firstBadCellDensity);
    putIfFinite(o, "pressure_pa", r.firstBadCellPressurePa);
    putIfFinite(o, "temperature_k", r.firstBadCellTemperatureK);
    // Only an SST run gets these two; for other models the keys are absent instead of carrying
    // values that have no meaning there.
    if (r.actualTurbulenceModel == FlowfieldTurbulenceModel::KOmegaSst) {
        putIfFinite(o, "k", r.firstBadCellK);
        putIfFinite(o, "omega", r.firstBadCellOmega);
    }
    return o;
}

}  // namespace

// There is no early return, so a blocked, canceled or diverged run yields the same unconditional
// keys as a finished one.
QJsonObject transientSolveResultToJson(const TransientSolveResult& r)
{
    QJsonObject o;
    // Any one of the three signs is enough. A run that is neither valid nor blocked but has a
    // status text still counts as available; only a result with none of them gives false.
    o.insert(QStringLiteral("available"), r.valid || r.blockedBeforeLaunch || !r.status.isEmpty());
    o.insert(QStringLiteral("valid"), r.valid);
    o.insert(QStringLiteral("blocked_before_launch"), r.blockedBeforeLaunch);
    o.insert(QStringLiteral("status"), r.status);
    o.insert(QStringLiteral("source_model"), r.sourceModel);
    o.insert(QStringLiteral("integration"), transientTimeIntegrationName(r.timeIntegration));
    o.insert(QStringLiteral("time_step_mode"), transientTimeStepModeName(r.timeStepMode));
    o.insert(QStringLiteral("initial_condition_key"), r.initialConditionKey);
    o.insert(QStringLiteral("initial_condition_label"), r.initialConditionLabel);
    o.insert(QStringLiteral("initial_condition_status"), r.initialConditionStatus);
    o.insert(QStringLiteral("warm_start_used"), r.warmStartUsed);
    o.insert(QStringLiteral("warm_start_source"), r.warmStartSource);
    o.insert(QStringLiteral("frame_zero_is_initial_state"), r.frameZeroIsInitialState);
    putIfFinite(o, "frame_zero_physical_time_s", r.frameZeroPhysicalTimeS);
    o.insert(QStringLiteral("frame_zero_developed_flow_warning"), r.frameZeroDevelopedFlowWarning);
    o.insert(QStringLiteral("frame_zero_diagnostic"), r.frameZeroDiagnostic);
    putCount(o, "physical_steps_completed", r.physicalStepsCompleted);
    putIfFinite(o, "final_physical_time_s", r.finalPhysicalTimeS);
    putIfFinite(o, "requested_fixed_dt_s", r.requestedFixedDtS);
    // The target steers the step only in CFL-limited mode, so it is left out otherwise. The
    // requested fixed step above has no such condition and may appear in either mode.
    if (r.timeStepMode == TransientTimeStepMode::CflLimited)
        putIfFinite(o, "target_cfl", r.targetCfl);
    putIfFinite(o, "min_dt_used_s", r.minDtUsedS);
    putIfFinite(o, "max_dt_used_s", r.maxDtUsedS);
    putIfFinite(o, "max_cfl_observed", r.maxCflObserved);
    o.insert(QStringLiteral("saved_frame_count"), r.savedFrameCount);
    o.insert(QStringLiteral("save_cadence_used"), r.saveCadenceUsed);
    putIfFinite(o, "save_physical_time_interval_s", r.savePhysicalTimeIntervalS);
    putIfFinite(o, "estimated_memory_mb", r.estimatedMemoryMb);
    o.insert(QStringLiteral("storage_truncated"), r.storageTruncated);
    o.insert(QStringLiteral("storage_note"), r.storageNote);
    o.insert(QStringLiteral("backend_requested"), eulerExecutionBackendName(r.backendRequested));
    // A blocked run never used a backend, so the field's value would name one misleadingly; a
    // fixed text takes its place. backend_requested still tells what was asked for.
    o.insert(QStringLiteral("backend_used"), r.blockedBeforeLaunch ? QStringLiteral("None (solve not started)")
                                                                   : eulerExecutionBackendName(r.backendUsed));
    o.insert(QStringLiteral("backend_actual"), r.backend.actual);
    o.insert(QStringLiteral("backend_fallback_reason"), r.backend.fallbackReason);
    o.insert(QStringLiteral("gpu_resident_march_used"), r.gpuResidentMarchUsed);
    o.insert(QStringLiteral("gpu_verification_status"), r.gpuVerificationStatus);
    o.insert(QStringLiteral("backend_physics_model"), r.backend.physicsModel);
    o.insert(QStringLiteral("backend_turbulence_model"), r.backend.turbulenceModel);
    o.insert(QStringLiteral("turbulence"), turbulenceJson(r));
    // Filled before it is inserted, because insert stores a copy and later appends would not reach
    // it. The array keeps the order of r.frames and is present, though empty, when no frame was
    // saved.
    QJsonArray frames;
    for (const TransientFrame& f : r.frames)
        frames.append(frameJson(f));
    o.insert(QStringLiteral("frames"), frames);
    o.insert(QStringLiteral("boundary_reflection_diagnostics"), reflectionJson(r.boundaryReflection));
    o.insert(QStringLiteral("diverged"), r.diverged);
    o.insert(QStringLiteral("canceled"), r.canceled);
    putIfNotEmpty(o, "failure_reason", r.failureReason);
    // A negative number means that no bad step was recorded. Step 0 is a real step, hence >= and
    // not >.
    if (r.firstBadStep >= 0)
        putCount(o, "first_bad_step", r.firstBadStep);
    putCount(o, "step_retries_total", r.stepRetriesTotal);
    putCount(o, "steps_with_retry", r.stepsWithRetry);
    o.insert(QStringLiteral("worst_step_retries"), r.worstStepRetries);
    o.insert(QStringLiteral("transient_rollback_controller_active"), r.rollbackControllerActive);
    // Cell 0 is valid too, so only a negative index leaves the object out. This is the check
    // firstBadCellJson relies on.
    if (r.firstBadCell >= 0)
        o.insert(QStringLiteral("first_bad_cell"), firstBadCellJson(r));
    // Written even when there are no warnings, so a reader can loop over it without first testing
    // for the key.
    QJsonArray warnings;
    for (const QString& w : r.warnings)
        warnings.append(w);
    o.insert(QStringLiteral("warnings"), warnings);
    return o;
}

}  // namespace thlm
