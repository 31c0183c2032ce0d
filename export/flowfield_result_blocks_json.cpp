// The middle keys of the steady flowfield result object: the boundary summary, the quasi-1D
// reference comparison, the refinement note, the density-gradient diagnostic, the exit-plane
// integrals, the separation screen, the ambient and altitude study evaluated here, the plume domain
// and the two execution-backend blocks.
#include "export/flowfield_result_json_parts.h"

#include "flowfield/mesh/ambient_study.h"
#include "flowfield/euler/euler_result_adapters.h"
#include "flowfield/mesh/standard_atmosphere.h"

namespace thlm::flowfield_json {

namespace {

// One object per entry, in the order the solver listed them; an empty list gives an empty array,
// so the key in the parent is present either way.
QJsonArray boundaryConditionsJson(const std::vector<EulerBoundaryConditionSummaryEntry>& entries)
{
    QJsonArray array;
    for (const EulerBoundaryConditionSummaryEntry& e : entries) {
        QJsonObject o;
        o.insert(QStringLiteral("boundary"), e.boundary);
        o.insert(QStringLiteral("type"), e.type);
        o.insert(QStringLiteral("pressure_treatment"), e.pressureTreatment);
        o.insert(QStringLiteral("temperature_treatment"), e.temperatureTreatment);
        o.insert(QStringLiteral("velocity_treatment"), e.velocityTreatment);
        o.insert(QStringLiteral("interpretation_note"), e.interpretationNote);
        o.insert(QStringLiteral("face_count"), e.faceCount);
        o.insert(QStringLiteral("open_boundary"), e.openBoundary);
        o.insert(QStringLiteral("wall_like"), e.wallLike);
        o.insert(QStringLiteral("near_plume_influence_risk"), e.nearPlumeInfluenceRisk);
        putIfNotEmpty(o, "warning", e.warning);
        array.append(o);
    }
    return array;
}

// Written in three stages, each needing the one before: labels and flags, then the reference
// values, then the comparison with the 2-D solution. The applicable flag is reported but gates
// nothing here, so a reference that does not apply can still come with numbers.
QJsonObject quasi1dReferenceJson(const Quasi1dReferenceComparison& q)
{
    QJsonObject o;
    o.insert(QStringLiteral("available"), q.available);
    o.insert(QStringLiteral("applicable"), q.applicable);
    o.insert(QStringLiteral("label"), q.label);
    o.insert(QStringLiteral("applicability"), q.applicability);
    o.insert(QStringLiteral("interpretation_note"), q.interpretationNote);
    o.insert(QStringLiteral("comparison_2d_available"), q.comparison2dAvailable);
    o.insert(QStringLiteral("comparison_status"), q.comparisonStatus);
    // The flags and texts above are already in the object, so a reader still gets the status and
    // the note when there are no reference values.
    if (!q.available)
        return o;
    putIfFinite(o, "exit_mach_reference", q.exitMachReference);
    putIfFinite(o, "exit_pressure_reference_pa", q.exitPressureReferencePa);
    putIfFinite(o, "exit_temperature_reference_k", q.exitTemperatureReferenceK);
    putIfFinite(o, "exit_density_reference_kg_m3", q.exitDensityReferenceKgM3);
    putIfFinite(o, "exit_velocity_reference_m_s", q.exitVelocityReferenceMS);
    putIfFinite(o, "mass_flow_reference_kg_s", q.massFlowReferenceKgS);
    // Without a 2-D counterpart the reference stands alone. Leaving the error keys out keeps a
    // default value from being read as perfect agreement.
    if (!q.comparison2dAvailable)
        return o;
    putIfFinite(o, "exit_mach_2d", q.exitMach2d);
    putIfFinite(o, "exit_pressure_2d_pa", q.exitPressure2dPa);
    putIfFinite(o, "exit_mach_relative_error", q.exitMachRelativeError);
    putIfFinite(o, "exit_pressure_relative_error", q.exitPressureRelativeError);
    putIfFinite(o, "nozzle_mass_imbalance_fraction", q.nozzleMassImbalanceFraction);
    putIfNotEmpty(o, "area_mach_agreement_note", q.areaMachAgreementNote);
    return o;
}

// Status and recommendation come before the early return, so the advice reaches the reader even
// when no mesh figures are available.
QJsonObject meshRefinementJson(const MeshRefinementNote& m)
{
    QJsonObject o;
    o.insert(QStringLiteral("available"), m.available);
    o.insert(QStringLiteral("refinement_status"), m.refinementStatus);
    o.insert(QStringLiteral("recommendation"), m.recommendation);
    if (!m.available)
        return o;
    // Counts are plain cell numbers, while the lengths below are in exit diameters, which lets
    // meshes of differently sized nozzles be compared.
    o.insert(QStringLiteral("cell_count"), m.cellCount);
    o.insert(QStringLiteral("axial_cells"), m.axialCells);
    o.insert(QStringLiteral("radial_cells"), m.radialCells);
    putIfFinite(o, "near_exit_axial_spacing_exit_diam", m.nearExitAxialSpacingExitDiam);
    putIfFinite(o, "near_axis_radial_spacing_exit_diam", m.nearAxisRadialSpacingExitDiam);
    putIfFinite(o, "plume_length_exit_diam", m.plumeLengthExitDiam);
    putIfFinite(o, "plume_farfield_radius_exit_diam", m.plumeFarfieldRadiusExitDiam);
    return o;
}

// The position, region and boundary flag have meaning only together with a found maximum, so they
// share one condition; the interpretation text is written in both cases.
QJsonObject densityGradientJson(const DensityGradientDiagnostic& d)
{
    QJsonObject o;
    o.insert(QStringLiteral("available"), d.available);
    if (d.available) {
        putIfFinite(o, "max_gradient_kg_m4", d.maxGradientKgM4);
        putIfFinite(o, "x_m", d.xM);
        putIfFinite(o, "r_m", d.rM);
        o.insert(QStringLiteral("region"), d.region);
        o.insert(QStringLiteral("near_computational_boundary"), d.nearComputationalBoundary);
    }
    o.insert(QStringLiteral("interpretation"), d.interpretation);
    return o;
}

// Availability is written as a constant because the caller tests it before calling; a new caller
// must do the same, or an empty plane would be reported as available. Area, mass flow and averages
// are given for any outlet plane, thrust values for a nozzle exit alone.
QJsonObject exitPlaneJson(const EulerExitPlaneIntegrals& e)
{
    QJsonObject o;
    o.insert(QStringLiteral("available"), true);
    o.insert(QStringLiteral("is_nozzle_exit"), e.isNozzleExit);
    putIfFinite(o, "area_m2", e.areaM2);
    putIfFinite(o, "mass_flow_kg_s", e.massFlowKgS);
    putIfFinite(o, "mass_avg_mach", e.massAvgMach);
    putIfFinite(o, "mass_avg_pressure_pa", e.massAvgPressurePa);
    // A far outlet plane of a plume domain carries no nozzle thrust.
    if (e.isNozzleExit) {
        putIfFinite(o, "vacuum_thrust_n", e.vacuumThrustN);
        putIfFinite(o, "effective_exhaust_velocity_m_s", e.effectiveExhaustVelocityMS);
        putIfFinite(o, "equivalent_vacuum_isp_s", e.equivalentVacuumIspS);
        // Vacuum thrust needs no ambient pressure, but these two do, so they appear only when one
        // was given.
        if (e.ambientAvailable) {
            putIfFinite(o, "ambient_thrust_n", e.ambientThrustN);
            putIfFinite(o, "pressure_thrust_n", e.pressureThrustN);
        }
        // A thrust coefficient is thrust divided by chamber pressure times throat area, so the
        // reference pressure and area are given only beside a usable coefficient. With a vacuum
        // coefficient of 0, for example, the thrusts above remain, but the ambient coefficient and
        // both references are left out.
        if (std::isfinite(e.cfVacuum) && e.cfVacuum > 0.0) {
            o.insert(QStringLiteral("cf_vacuum"), e.cfVacuum);
            if (e.ambientAvailable)
                putIfFinite(o, "cf_ambient", e.cfAmbient);
            putIfFinite(o, "reference_chamber_pressure_pa", e.referenceChamberPressurePa);
            putIfFinite(o, "reference_throat_area_m2", e.referenceThroatAreaM2);
        }
    }
    o.insert(QStringLiteral("note"), e.note);
    return o;
}

// Like the exit-plane block, this relies on the caller having checked availability.
QJsonObject separationScreenJson(const EulerWallSeparationScreen& s)
{
    QJsonObject o;
    o.insert(QStringLiteral("available"), true);
    o.insert(QStringLiteral("flagged"), s.flagged);
    // Descriptive text only: the pressures below come from the result, so a change of the solver's
    // ratio must be repeated here. At 101325 Pa ambient the ratio 0.583 gives about 59.1 kPa,
    // against about 40.5 kPa for 0.4, so wall pressures between the two are flagged by this screen
    // but not by the other.
    o.insert(QStringLiteral("criterion"),
             QStringLiteral("fixed-ratio screen p_sep = 0.583*p_ambient (more conservative than the Summerfield "
                            "criterion of about 0.4; inviscid screening, large scatter)"));
    putIfFinite(o, "summerfield_p_sep_pa", s.summerfieldPSepPa);
    putIfFinite(o, "stark_p_sep_pa", s.starkPSepPa);
    putIfFinite(o, "wall_exit_static_pressure_pa", s.wallExitStaticPressurePa);
    // An onset position exists only where the wall pressure crossed the limit; an unflagged wall
    // gets no onset keys rather than zeros that would read as the nozzle inlet.
    if (s.flagged) {
        putIfFinite(o, "onset_x_m", s.onsetXM);
        putIfFinite(o, "onset_x_over_l", s.onsetXOverL);
        putIfFinite(o, "onset_wall_pressure_pa", s.onsetWallPressurePa);
    }
    o.insert(QStringLiteral("note"), s.note);
    return o;
}

// One ambient condition of the study. Keys whose value is unknown are left out of the row, so rows
// of the same array may differ in their keys.
QJsonObject ambientRowJson(const AmbientStudyRow& row)
{
    QJsonObject o;
    // An ambient pressure may come without an altitude; the row is then identified by its
    // pressure.
    if (row.altitudeKnown)
        putIfFinite(o, "altitude_m", row.altitudeM);
    putIfFinite(o, "ambient_pa", row.ambientPa);
    putIfFinite(o, "pe_over_pa", row.peOverPa);
    o.insert(QStringLiteral("expansion_regime"), QLatin1String(expansionRegimeLabel(row.regime)));
    putIfFinite(o, "ambient_thrust_n", row.ambientThrustN);
    // Exactly zero stands for no value, for this coefficient and for the specific impulse below.
    // The test is for inequality, not for a positive number, because a high ambient pressure can
    // make the net thrust, and with it both values, negative.
    if (row.cfAmbient != 0.0)
        putIfFinite(o, "cf_ambient", row.cfAmbient);
    if (row.equivalentIspS != 0.0)
        putIfFinite(o, "equivalent_isp_s", row.equivalentIspS);
    // Availability is tested before the flag, so a row without a screen reads as unavailable and
    // never as clear.
    o.insert(QStringLiteral("separation_screen"), !row.separationScreenAvailable ? QStringLiteral("unavailable")
                                                  : row.separationFlagged        ? QStringLiteral("flagged")
                                                                                 : QStringLiteral("clear"));
    o.insert(QStringLiteral("full_flowing_thrust_valid"), row.fullFlowingThrustValid);
    return o;
}

// Evaluated here from the exit-plane integrals; nothing when the result has no nozzle-exit plane.
void putAmbientStudy(QJsonObject& parent, const EulerSolverResult& r)
{
    // With no rows the key is missing from the parent altogether; there is no object with
    // available set to false, so readers must test for the key itself.
    const std::vector<AmbientStudyRow> rows = eulerAmbientAltitudeStudy(r);
    if (rows.empty())
        return;
    QJsonObject o;
    o.insert(QStringLiteral("available"), true);
    // Repeated inside the study because each row is derived from this one solution: if it did not
    // converge, the whole table inherits that.
    o.insert(QStringLiteral("solve_converged"), r.converged);
    o.insert(QStringLiteral("method"), QStringLiteral("off-design pressure-thrust from the inviscid vacuum-basis "
                                                      "exit-plane integrals (no CFD re-run)"));
    o.insert(QStringLiteral("atmosphere"), QStringLiteral("US Standard Atmosphere 1976"));
    o.insert(QStringLiteral("separation_criterion"),
             QStringLiteral("fixed-ratio screen p_wall < 0.583*p_ambient (more conservative than the Summerfield "
                            "criterion of about 0.4; inviscid heuristic, large scatter)"));
    // States the band for the reader; the regime in each row comes from the row itself. An exit
    // pressure of 95 kPa against 100 kPa ambient gives 0.95, inside the band, and 85 kPa gives
    // 0.85, outside it.
    o.insert(QStringLiteral("near_optimal_band_pe_over_pa"), QStringLiteral("[0.90, 1.10] (convention)"));
    // Computed from the result's own inputs and not from the rows, so the onset is not tied to the
    // ambient pressures tabulated. By the criterion above, a wall pressure of 35 kPa reaches onset
    // at about 35 / 0.583 = 60 kPa ambient.
    const double onset = separationOnsetAmbientPressurePa(eulerAmbientStudyInputs(r));
    // Zero, negative and NaN all fail this test and leave both onset keys out. Pressure falls with
    // altitude, so the screen flags separation at ambient pressures above the onset, which means
    // below the onset altitude.
    if (onset > 0.0) {
        // JSON has no number for infinity, so an infinite onset pressure is not written.
        if (!std::isinf(onset))
            o.insert(QStringLiteral("separation_onset_ambient_pa"), onset);
        putIfFinite(o, "separation_onset_altitude_m", standardAtmosphereAltitudeForPressureM(onset));
    }
    QJsonArray rowArray;
    for (const AmbientStudyRow& row : rows)
        rowArray.append(ambientRowJson(row));
    o.insert(QStringLiteral("rows"), rowArray);
    parent.insert(QStringLiteral("ambient_altitude_study"), o);
}

// Adds its keys directly to the caller's object, without nesting. Both branches of the plume block
// use it, so the domain is described under the same names with or without plume diagnostics.
void putDomainMetadata(QJsonObject& o, const EulerSolverResult& r)
{
    o.insert(QStringLiteral("domain_preset"), r.domainPreset);
    o.insert(QStringLiteral("full_external_ambient_domain"), r.fullExternalAmbientDomain);
    o.insert(QStringLiteral("full_upstream_ambient_boundary_behind_exit"), r.fullUpstreamAmbientBoundaryBehindExit);
    o.insert(QStringLiteral("upstream_boundary_placement"), r.upstreamBoundaryPlacement);
    o.insert(QStringLiteral("external_boundary_shape"), r.externalBoundaryShape);
    putIfFinite(o, "upstream_ambient_offset_exit_diam", r.upstreamAmbientOffsetExitDiam);
    putIfFinite(o, "downstream_farfield_length_exit_diam", r.downstreamFarfieldLengthExitDiam);
    putIfFinite(o, "radial_farfield_height_exit_diam", r.radialFarfieldHeightExitDiam);
    putIfFinite(o, "nozzle_lip_clearance_exit_diam", r.nozzleLipClearanceExitDiam);
    putIfFinite(o, "plume_seam_flare_tangent_actual", r.plumeSeamFlareTangent);
}

// Without plume diagnostics, the mesh may still have carried a plume domain (a blocked solve on
// one, for instance): its metadata are kept when any of them was set.
bool domainMetadataSet(const EulerSolverResult& r)
{
    // One field that differs from its unset value of false, zero or empty is enough; a negative or
    // NaN length does not count. The ten fields here are the ten that putDomainMetadata writes,
    // and a field added there belongs here too, or a result with only that field set would lose
    // its metadata.
    return r.fullExternalAmbientDomain || r.upstreamAmbientOffsetExitDiam > 0.0
           || r.downstreamFarfieldLengthExitDiam > 0.0 || r.radialFarfieldHeightExitDiam > 0.0
           || r.nozzleLipClearanceExitDiam > 0.0 || r.fullUpstreamAmbientBoundaryBehindExit
           || r.plumeSeamFlareTangent > 0.0 || !r.domainPreset.isEmpty() || !r.upstreamBoundaryPlacement.isEmpty()
           || !r.externalBoundaryShape.isEmpty();
}

// Returns an object in every case, so the parent always has this key and readers can test its
// available flag.
QJsonObject plumeDomainJson(const EulerSolverResult& r)
{
    QJsonObject o;
    if (!r.plumeDiagnosticsAvailable) {
        // Kept in a variable so that the reported flag and the decision to write the metadata
        // cannot disagree.
        const bool metadata = domainMetadataSet(r);
        o.insert(QStringLiteral("available"), false);
        o.insert(QStringLiteral("status"), QStringLiteral("No plume-domain diagnostics for this Flowfield result."));
        o.insert(QStringLiteral("domain_metadata_available"), metadata);
        if (metadata)
            putDomainMetadata(o, r);
        return o;
    }
    o.insert(QStringLiteral("available"), true);
    o.insert(QStringLiteral("expansion_regime"), r.expansionRegime);
    putIfFinite(o, "nozzle_exit_pressure_pa", r.nozzleExitPressurePa);
    putIfFinite(o, "ambient_pressure_pa", r.ambientPressurePa);
    putIfFinite(o, "exit_to_ambient_pressure_ratio", r.exitToAmbientPressureRatio);
    putIfFinite(o, "nozzle_exit_mach", r.nozzleExitMach);
    putIfFinite(o, "initial_plume_half_angle_deg", r.initialPlumeHalfAngleDeg);
    putIfFinite(o, "near_exit_radial_velocity_ratio", r.nearExitRadialVelocityRatio);
    putIfFinite(o, "plume_length_exit_diam_actual", r.plumeLengthExitDiamActual);
    putIfFinite(o, "plume_farfield_radius_exit_diam_actual", r.plumeFarfieldRadiusExitDiamActual);
    putDomainMetadata(o, r);
    // Set without a test, unlike in the branch above: with diagnostics available the metadata were
    // written unconditionally just before.
    o.insert(QStringLiteral("domain_metadata_available"), true);
    putIfFinite(o, "near_exit_axial_spacing_exit_diam", r.nearExitAxialSpacingExitDiam);
    putIfFinite(o, "near_axis_radial_spacing_exit_diam", r.nearAxisRadialSpacingExitDiam);
    putIfFinite(o, "max_plume_density_gradient_kg_m4", r.maxPlumeDensityGradientKgM4);
    // The assessments from here on are written even when empty, so a missing text shows up as an
    // empty string and not as a missing key.
    o.insert(QStringLiteral("domain_adequacy"), r.domainAdequacy);
    o.insert(QStringLiteral("shock_cell_diagnostics_available"), r.shockCellDiagnosticsAvailable);
    o.insert(QStringLiteral("shock_cell_resolution"), r.shockCellResolution);
    o.insert(QStringLiteral("shock_cell_interpretation"), r.shockCellInterpretation);
    o.insert(QStringLiteral("shock_cell_visibility"), r.shockCellVisibility);
    o.insert(QStringLiteral("numerical_diffusion_assessment"), r.numericalDiffusionAssessment);
    putIfFinite(o, "expected_shock_cell_spacing_exit_diam", r.expectedShockCellSpacingExitDiam);
    putIfFinite(o, "cells_per_expected_shock_cell", r.cellsPerExpectedShockCell);
    return o;
}

// Reports what ran and why. Most values come from the result itself, but solver order and physics
// model come from its execution summary, the same source the backend decision block uses.
QJsonObject executionBackendJson(const EulerSolverResult& r)
{
    QJsonObject o;
    o.insert(QStringLiteral("requested"), eulerExecutionBackendName(r.backendRequested));
    // A march that stayed on the GPU takes precedence over the recorded backend: if that names the
    // CPU while the resident flag is set, the text is still "Metal GPU (whole march)".
    o.insert(QStringLiteral("used"), r.gpuResidentMarchUsed ? QStringLiteral("Metal GPU (whole march)")
                                                            : eulerExecutionBackendName(r.backendUsed));
    o.insert(QStringLiteral("expected_fastest"), eulerExecutionBackendName(r.backendExpectedFastest));
    o.insert(QStringLiteral("solver_order"), r.executionSummary.solverOrder);
    o.insert(QStringLiteral("accuracy_requested"), eulerAccuracyName(r.accuracyRequested));
    o.insert(QStringLiteral("accuracy_used"), eulerAccuracyName(r.accuracyUsed));
    putIfNotEmpty(o, "reconstruction_method", r.reconstructionMethod);
    putCount(o, "gradient_geometry_fallbacks", r.gradientGeometryFallbacks);
    o.insert(QStringLiteral("physics_model"), r.executionSummary.physicsModel);
    o.insert(QStringLiteral("viscous_terms_active"), r.viscousUsed);
    putIfNotEmpty(o, "viscous_gradient_method", r.viscousGradientMethod);
    // Written for viscous runs only, so a zero in an inviscid run is not mistaken for a viscous
    // run that needed no fallback.
    if (r.viscousUsed)
        putCount(o, "viscous_gradient_geometry_fallbacks", r.viscousGradientGeometryFallbacks);
    // The GPU flags, time and fallback count are written for CPU runs as well; the explanatory
    // texts that follow go through the helper for optional strings.
    o.insert(QStringLiteral("gpu_solve_kernels_used"), r.gpuSolveKernelsUsed);
    o.insert(QStringLiteral("gpu_resident_march_used"), r.gpuResidentMarchUsed);
    o.insert(QStringLiteral("gpu_inviscid_acceleration_used"), r.gpuInviscidAccelerationUsed);
    o.insert(QStringLiteral("gpu_resident_march_ms"), r.gpuResidentMarchMs);
    o.insert(QStringLiteral("gpu_fallback_count"), r.gpuFallbackCount);
    putIfNotEmpty(o, "status", r.backendStatus);
    putIfNotEmpty(o, "selection_status", r.backendSelectionStatus);
    putIfNotEmpty(o, "fallback_reason", r.backendFallbackReason);
    putIfNotEmpty(o, "gpu_fallback_reason", r.gpuFallbackReason);
    putIfNotEmpty(o, "gpu_verification_status", r.gpuVerificationStatus);
    putIfNotEmpty(o, "gpu_inviscid_acceleration_status", r.gpuInviscidAccelerationStatus);
    return o;
}

// Takes the execution summary alone and copies its names as they are. The backend names here and
// those in the execution block are therefore read from different fields, and nothing in this code
// compares them.
QJsonObject backendDecisionJson(const EulerExecutionSummary& s)
{
    QJsonObject o;
    o.insert(QStringLiteral("requested_backend"), s.requestedBackend);
    o.insert(QStringLiteral("selected_backend"), s.selectedBackend);
    o.insert(QStringLiteral("actual_backend"), s.actualBackend);
    o.insert(QStringLiteral("expected_fastest_backend"), s.expectedFastestBackend);
    o.insert(QStringLiteral("solver_order"), s.solverOrder);
    o.insert(QStringLiteral("physics_model"), s.physicsModel);
    o.insert(QStringLiteral("turbulence_model"), s.turbulenceModel);
    o.insert(QStringLiteral("gpu_device_available"), s.gpuDeviceAvailable);
    o.insert(QStringLiteral("gpu_eligible"), s.gpuEligible);
    o.insert(QStringLiteral("gpu_selected"), s.gpuSelected);
    o.insert(QStringLiteral("gpu_resident_solve"), s.gpuResidentSolve);
    putIfNotEmpty(o, "gpu_eligibility", s.gpuEligibility);
    putIfNotEmpty(o, "fallback_reason", s.fallbackReason);
    putIfNotEmpty(o, "unsupported_feature_reason", s.unsupportedFeatureReason);
    return o;
}

}  // namespace

// Adds this group of keys to the result object passed in, which may already hold others. Three
// keys are optional: the exit-plane integrals, the separation screen and the ambient study. The
// rest are always present and carry their own flags where data can be lacking. The order of the
// calls does not affect the output, since QJsonObject keeps its keys sorted.
void putBoundariesAndPlume(QJsonObject& o, const EulerSolverResult& r)
{
    o.insert(QStringLiteral("boundary_conditions"), boundaryConditionsJson(r.boundaryConditions));
    o.insert(QStringLiteral("quasi_1d_reference"), quasi1dReferenceJson(r.quasi1dReference));
    o.insert(QStringLiteral("mesh_refinement"), meshRefinementJson(r.meshRefinement));
    o.insert(QStringLiteral("density_gradient_diagnostic"), densityGradientJson(r.densityGradientDiagnostic));
    // This test and the next are what allow the two block builders to write available as true.
    if (r.exitPlaneIntegrals.available)
        o.insert(QStringLiteral("exit_plane_integrals"), exitPlaneJson(r.exitPlaneIntegrals));
    if (r.wallSeparationScreen.available)
        o.insert(QStringLiteral("wall_separation_screen"), separationScreenJson(r.wallSeparationScreen));
    putAmbientStudy(o, r);
    o.insert(QStringLiteral("plume_domain"), plumeDomainJson(r));
    o.insert(QStringLiteral("execution_backend"), executionBackendJson(r));
    o.insert(QStringLiteral("backend_decision"), backendDecisionJson(r.executionSummary));
}

}  // namespace thlm::flowfield_json
