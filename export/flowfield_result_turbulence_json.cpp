// The last keys of the steady flowfield result object: the turbulence block of the model that ran
// (with the export's own explanatory texts), the viewer block and the near-wall quality block.
#include "export/flowfield_result_json.h"
#include "export/flowfield_result_json_parts.h"

#include "export/solve_result_json.h"

namespace thlm {

namespace flowfield_json {

namespace {

// The transported models take turbulent heat conduction at a fixed turbulent Prandtl number.
constexpr double kTurbulentPrandtl = 0.9;

// Shared by two callers: putSpalartAllmaras passes statusAlways as true, putOtherModel passes
// false when the requested model fell back. The flag affects the status string alone. The validity
// flag, both distances and the zero-distance count go out either way, so a reader has to check
// sa_wall_distance_valid before using the numbers.
void putSaWallDistance(QJsonObject& o, const EulerSolverResult& r, bool statusAlways)
{
    o.insert(QStringLiteral("sa_wall_distance_valid"), r.wallDistanceValid);
    // A plain insert keeps the key even when the status is an empty string, so a block with sa_ran
    // true has it in every run; after a fallback an empty status is left out.
    if (statusAlways)
        o.insert(QStringLiteral("sa_wall_distance_status"), r.wallDistanceStatus);
    else
        putIfNotEmpty(o, "sa_wall_distance_status", r.wallDistanceStatus);
    o.insert(QStringLiteral("sa_min_wall_distance_m"), r.wallDistanceMinM);
    o.insert(QStringLiteral("sa_max_wall_distance_m"), r.wallDistanceMaxM);
    putCount(o, "sa_zero_wall_distance_cells", r.zeroWallDistanceCells);
}

// Adds to an object that already holds the common keys from turbulenceJson and replaces none of
// them, so the common max_turbulent_viscosity_ratio stands for this model, unlike in putSst.
void putSpalartAllmaras(QJsonObject& o, const EulerSolverResult& r)
{
    o.insert(QStringLiteral("sa_ran"), true);
    // This text and limitation_notes below are fixed here and not read from the result. A change
    // to the solver's formulation, such as adding the trip terms, has to be carried into both by
    // hand.
    o.insert(QStringLiteral("physics_note"),
             QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2: standard fv1/fv2/fw, vorticity production, Stilde "
                            "limiter) solves a transported nu_tilde equation and couples turbulent viscosity into "
                            "viscous fluxes. Preliminary; not validated CFD."));
    // Residuals and field ranges are inserted without a finite check, so a diverged run keeps its
    // keys; compactJsonText writes a NaN or infinity among them as null.
    o.insert(QStringLiteral("sa_initial_residual"), r.saInitialResidual);
    o.insert(QStringLiteral("sa_final_residual"), r.saFinalResidual);
    o.insert(QStringLiteral("sa_best_residual"), r.saBestResidual);
    o.insert(QStringLiteral("sa_best_residual_iteration"), r.saBestResidualIteration);
    o.insert(QStringLiteral("min_nu_tilde"), r.minNuTilde);
    o.insert(QStringLiteral("max_nu_tilde"), r.maxNuTilde);
    o.insert(QStringLiteral("mean_nu_tilde"), r.meanNuTilde);
    // putSst writes the same three viscosity keys from its own fields, so a reader finds the eddy
    // viscosity under one name whichever of the two transported models ran.
    o.insert(QStringLiteral("min_turbulent_viscosity_pa_s"), r.minTurbulentViscosityPaS);
    o.insert(QStringLiteral("max_turbulent_viscosity_pa_s"), r.maxTurbulentViscosityPaS);
    o.insert(QStringLiteral("mean_turbulent_viscosity_pa_s"), r.meanTurbulentViscosityPaS);
    o.insert(QStringLiteral("sa_formulation_status"), r.saFormulationStatus);
    o.insert(QStringLiteral("sa_constants"), r.saConstants);
    o.insert(QStringLiteral("sa_energy_coupling"), r.saEnergyCoupling);
    putSaWallDistance(o, r, true);
    // The counts that follow are written whether or not this flag is true. A reader has to look at
    // the flag first, or a count of 0 could be taken for a run without clamping.
    o.insert(QStringLiteral("sa_clamp_counts_available"), r.saClampCountsAvailable);
    putCount(o, "sa_clamped_low_cells", r.saClampedLowCells);
    putCount(o, "sa_clamped_high_cells", r.saClampedHighCells);
    putCount(o, "sa_invalid_cells_detected", r.saInvalidCellsDetected);
    o.insert(QStringLiteral("sa_clamping_significant"), r.saClampingSignificant);
    o.insert(QStringLiteral("sa_clamp_status"), r.saClampStatus);
    o.insert(QStringLiteral("sa_max_viscosity_ratio_last_step"), r.saMaxViscosityRatioLastStep);
    putCount(o, "sa_diffusion_faces_corrected", r.saDiffusionFacesCorrected);
    // The number comes from the constant shared with putSst, whose physics note also spells it out
    // as Pr_t=0.90; changing the constant means changing that text too.
    o.insert(QStringLiteral("turbulent_prandtl_number"), kTurbulentPrandtl);
    o.insert(QStringLiteral("sa_converged"), r.saConverged);
    o.insert(QStringLiteral("sa_convergence_reported"), r.saConvergenceReported);
    o.insert(QStringLiteral("sa_convergence_tol"), r.saConvergenceTol);
    putIfNotEmpty(o, "sa_convergence_status", r.saConvergenceStatus);
    o.insert(QStringLiteral("limitation_notes"),
             QStringLiteral("Preliminary Spalart-Allmaras (SA-noft2): standard r/g/fw destruction, fv2 near-wall "
                            "correction and Stilde positivity limiter, vorticity production. Remaining deviations: trip "
                            "terms ft1/ft2 omitted (fully turbulent), cb2 cross-diffusion from the cell gradient, "
                            "frozen-gamma. Steady; runs on the Metal GPU (face-normal-corrected nu_tilde diffusion, "
                            "matching the CPU production reference) or the CPU. Not externally validated."));
}

// Fills the block when the used model is k-omega SST. It must run after the common keys are in
// place, because it overwrites one of them: QJsonObject::insert replaces the value of a key that
// already exists, so the later insert wins.
void putSst(QJsonObject& o, const EulerSolverResult& r)
{
    o.insert(QStringLiteral("sst_ran"), true);
    o.insert(QStringLiteral("physics_note"),
             QStringLiteral("k-omega SST (Menter shear-stress transport): two transported scalars k and omega with "
                            "F1/F2 blending and the eddy-viscosity limiter; turbulent viscosity coupled into the viscous "
                            "momentum and turbulent heat flux (Pr_t=0.90). Preliminary; not validated CFD."));
    // The two transported scalars have separate residual histories, hence two sets of three
    // values. There is no single best iteration here as there is for Spalart-Allmaras.
    o.insert(QStringLiteral("k_initial_residual"), r.kInitialResidual);
    o.insert(QStringLiteral("k_final_residual"), r.kFinalResidual);
    o.insert(QStringLiteral("k_best_residual"), r.kBestResidual);
    o.insert(QStringLiteral("omega_initial_residual"), r.omegaInitialResidual);
    o.insert(QStringLiteral("omega_final_residual"), r.omegaFinalResidual);
    o.insert(QStringLiteral("omega_best_residual"), r.omegaBestResidual);
    o.insert(QStringLiteral("min_k"), r.minK);
    o.insert(QStringLiteral("max_k"), r.maxK);
    o.insert(QStringLiteral("mean_k"), r.meanK);
    o.insert(QStringLiteral("min_omega"), r.minOmega);
    o.insert(QStringLiteral("max_omega"), r.maxOmega);
    o.insert(QStringLiteral("mean_omega"), r.meanOmega);
    // Read from the sst-prefixed fields, not from the similarly named ones that putSpalartAllmaras
    // uses; mixing them up would still compile and would report another model's field.
    o.insert(QStringLiteral("min_turbulent_viscosity_pa_s"), r.sstMinTurbulentViscosityPaS);
    o.insert(QStringLiteral("max_turbulent_viscosity_pa_s"), r.sstMaxTurbulentViscosityPaS);
    o.insert(QStringLiteral("mean_turbulent_viscosity_pa_s"), r.sstMeanTurbulentViscosityPaS);
    // Replaces the common key's value: the SST field's own ratio.
    o.insert(QStringLiteral("max_turbulent_viscosity_ratio"), r.sstMaxTurbulentViscosityRatio);
    o.insert(QStringLiteral("sst_f1_min"), r.sstF1Min);
    o.insert(QStringLiteral("sst_f1_max"), r.sstF1Max);
    o.insert(QStringLiteral("sst_f2_min"), r.sstF2Min);
    o.insert(QStringLiteral("sst_f2_max"), r.sstF2Max);
    o.insert(QStringLiteral("sst_eddy_viscosity_limiter_active"), r.sstEddyViscosityLimiterActive);
    o.insert(QStringLiteral("sst_converged"), r.sstConverged);
    o.insert(QStringLiteral("sst_convergence_reported"), r.sstConvergenceReported);
    o.insert(QStringLiteral("sst_convergence_tol"), r.sstConvergenceTol);
    putIfNotEmpty(o, "sst_convergence_status", r.sstConvergenceStatus);
    // As with Spalart-Allmaras, the clamp counts are written even when this flag is false, so they
    // mean something only together with it.
    o.insert(QStringLiteral("sst_clamp_counts_available"), r.sstClampCountsAvailable);
    putCount(o, "k_clamped_cells", r.kClampedCells);
    putCount(o, "omega_clamped_cells", r.omegaClampedCells);
    putIfNotEmpty(o, "sst_clamp_counts_source", r.sstClampCountsSource);
    o.insert(QStringLiteral("sst_clamping_significant"), r.sstClampingSignificant);
    putIfNotEmpty(o, "sst_clamp_status", r.sstClampStatus);
    o.insert(QStringLiteral("sst_formulation_status"), r.sstFormulationStatus);
    o.insert(QStringLiteral("sst_constants"), r.sstConstants);
    o.insert(QStringLiteral("sst_energy_coupling"), r.sstEnergyCoupling);
    o.insert(QStringLiteral("turbulent_prandtl_number"), kTurbulentPrandtl);
    // The wall distance fields of the result are shared by both models and get the sst prefix
    // here. Just validity and status are reported; the minimum, maximum and zero-distance count
    // are left to the Spalart-Allmaras keys.
    o.insert(QStringLiteral("sst_wall_distance_valid"), r.wallDistanceValid);
    putIfNotEmpty(o, "sst_wall_distance_status", r.wallDistanceStatus);
    // The choice rests on what the march actually did, not on which backend was asked for: a GPU
    // request that ended up on the CPU gets the second text.
    o.insert(QStringLiteral("backend_note"),
             r.gpuResidentMarchUsed
                 ? QStringLiteral("Steady march on the Metal GPU. k, omega, the eddy viscosity, and the turbulent "
                                  "viscous coupling are advanced on the GPU every iteration; the converged fields are "
                                  "downloaded for output. Checked against the CPU at the start of the run (SST-aware "
                                  "flux comparison); the app's own tests check agreement with the CPU over one step "
                                  "(~1e-7) and over a whole march; the periodic and final checks do not cover SST. "
                                  "float32 on the GPU.")
                 : QStringLiteral("Steady CPU march (float64). The Metal GPU SST path advances k, omega, and mu_t on "
                                  "the GPU and is checked against the CPU, but was not used for this solve (GPU backend "
                                  "not selected or not eligible)."));
    o.insert(QStringLiteral("limitation_notes"),
             QStringLiteral("Preliminary k-omega SST: Menter F1/F2 blending, the eddy-viscosity limiter, the production "
                            "limiter, cross-diffusion, and a wall-resolved omega = 60 nu/(beta1 d^2). Deviations: "
                            "Boussinesq production mu_t*S^2, frozen-gamma, steady CPU. Not externally validated."));
}

// Covers every used model other than the two transported ones, so its note has to stay true for
// algebraic models as well as for a run without any.
void putOtherModel(QJsonObject& o, const EulerSolverResult& r)
{
    o.insert(QStringLiteral("physics_note"),
             QStringLiteral("No SST/k-epsilon turbulence transport equation is solved; algebraic eddy viscosity is a "
                            "mixing-length preview, not validated RANS."));
    // A Spalart-Allmaras request that fell back still shows what its wall-distance field held.
    if (r.turbulenceModelRequested != FlowfieldTurbulenceModel::SpalartAllmaras)
        return;
    // Together with putSpalartAllmaras this gives sa_ran three states: true when the model ran,
    // false when it was requested but this branch was reached instead, and no key at all
    // otherwise. A missing key therefore does not mean a failed request.
    o.insert(QStringLiteral("sa_ran"), false);
    putSaWallDistance(o, r, false);
    putIfNotEmpty(o, "sa_convergence_status", r.saConvergenceStatus);
}

// Builds the block in three steps: the common keys, then the keys of the model that ran, then the
// status strings. The common keys have to come first so that a model's own value can replace a
// common one.
QJsonObject turbulenceJson(const EulerSolverResult& r)
{
    QJsonObject o;
    o.insert(QStringLiteral("requested"), flowfieldTurbulenceModelName(r.turbulenceModelRequested));
    o.insert(QStringLiteral("used"), flowfieldTurbulenceModelName(r.turbulenceModelUsed));
    // Repeats "used" under a second key, as the coupling flag below is also written twice; each
    // pair must keep reading one field so that the two keys cannot disagree.
    o.insert(QStringLiteral("turbulence_model"), flowfieldTurbulenceModelName(r.turbulenceModelUsed));
    putIfNotEmpty(o, "turbulence_family", r.turbulenceFamily);
    putIfNotEmpty(o, "turbulence_variable", r.turbulenceVariable);
    o.insert(QStringLiteral("preview_available"), r.turbulencePreviewAvailable);
    o.insert(QStringLiteral("coupled_to_momentum"), r.turbulenceCoupled);
    o.insert(QStringLiteral("turbulence_coupled"), r.turbulenceCoupled);
    o.insert(QStringLiteral("turbulent_viscosity_active"), r.turbulentViscosityActive);
    putCount(o, "coupling_fallbacks", r.couplingFallbacks);
    // This value survives for all models but SST, where putSst replaces it with the ratio of its
    // own field.
    o.insert(QStringLiteral("max_turbulent_viscosity_ratio"), r.maxTurbulentViscosityRatio);
    o.insert(QStringLiteral("viscosity_ratio_capped"), r.viscosityRatioCapped);
    putIfNotEmpty(o, "wall_treatment", r.wallTreatment);
    putIfNotEmpty(o, "turbulent_prandtl_assumption", r.turbulentPrandtlAssumption);
    // Switches on the model used, not the one requested. If Spalart-Allmaras was asked for and an
    // algebraic model ran, the block describes the algebraic one and "requested" still shows the
    // original wish.
    switch (r.turbulenceModelUsed) {
    case FlowfieldTurbulenceModel::SpalartAllmaras:
        putSpalartAllmaras(o, r);
        break;
    case FlowfieldTurbulenceModel::KOmegaSst:
        putSst(o, r);
        break;
    default:
        putOtherModel(o, r);
        break;
    }
    putIfNotEmpty(o, "status", r.turbulenceStatus);
    putIfNotEmpty(o, "fallback_reason", r.turbulenceFallbackReason);
    putIfNotEmpty(o, "eddy_viscosity_status", r.eddyViscosityStatus);
    return o;
}

// A warning about the near-wall mesh or y+, by the first of these words it holds.
bool wallRelated(const QString& message)
{
    // Matching is by substring and ignores case, so "Near-Wall cells are too tall" is found
    // through "near-wall". Both spellings of "wall resolved" are listed because a hyphen and a
    // space do not match each other. A new near-wall warning that holds none of these words will
    // not reach the wall_quality block.
    static const char* const kWords[] = {"y+", "wall-quality", "near-wall", "wall-normal", "wall resolved",
                                         "wall-resolved"};
    for (const char* word : kWords) {
        if (message.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Each number passes its own finite check, so one bad value costs its key and not the whole
// station. If none is finite the object stays empty, which wallQualityJson uses to drop the
// station.
QJsonObject wallStationJson(const EulerWallStation& s)
{
    QJsonObject o;
    putIfFinite(o, "x_m", s.x);
    putIfFinite(o, "r_m", s.r);
    putIfFinite(o, "wall_shear_pa", s.tauW);
    putIfFinite(o, "wall_heat_flux_w_m2", s.qW);
    putIfFinite(o, "near_wall_reynolds", s.reX);
    putIfFinite(o, "wall_normal_distance_m", s.y);
    putIfFinite(o, "friction_velocity_m_s", s.uTau);
    putIfFinite(o, "y_plus", s.yPlus);
    return o;
}

}  // namespace

// Adds its keys to the caller's object instead of returning a new one; a key of the same name
// already there is replaced.
void putTurbulenceAndWall(QJsonObject& o, const EulerSolverResult& r)
{
    o.insert(QStringLiteral("turbulence"), turbulenceJson(r));
    // The same status is also inside the turbulence block as "status"; this copy lets a reader see
    // it without opening the block.
    putIfNotEmpty(o, "turbulence_status", r.turbulenceStatus);
    o.insert(QStringLiteral("viewer_backend"), viewerBackendJson());
    o.insert(QStringLiteral("wall_quality"), wallQualityJson(r));
}

}  // namespace flowfield_json

// Returns a usable block even when no y+ was computed: the availability flag, status, basis and
// validation notes are written in any case, while the measurements depend on the flag. It needs
// nothing but the result, so it can be called apart from putTurbulenceAndWall.
QJsonObject wallQualityJson(const EulerSolverResult& r)
{
    using namespace flowfield_json;
    QJsonObject o;
    o.insert(QStringLiteral("available"), r.yPlusAvailable);
    // An empty status or basis is replaced by a fixed text, so a reader can show both keys without
    // handling a blank.
    o.insert(QStringLiteral("status"), r.yPlusStatus.isEmpty()
                                           ? QStringLiteral("wall quality unavailable: requires converged viscous wall result")
                                           : r.yPlusStatus);
    o.insert(QStringLiteral("basis_label"), r.yPlusBasis.isEmpty() ? QStringLiteral("not available") : r.yPlusBasis);
    o.insert(QStringLiteral("validation_note"), QStringLiteral("not validated RANS"));
    o.insert(QStringLiteral("not_validated_rans"), true);
    // Without y+ the measurements are left out entirely, since default values such as 0 would look
    // like an extremely fine wall mesh.
    if (r.yPlusAvailable) {
        o.insert(QStringLiteral("station_count"), r.yPlusStations);
        putIfFinite(o, "min_y_plus", r.minYPlus);
        putIfFinite(o, "average_y_plus", r.meanYPlus);
        putIfFinite(o, "max_y_plus", r.maxYPlus);
        // These are the first-cell distances, minWallDistanceM and maxWallDistanceM. The names are
        // close to wallDistanceMinM and wallDistanceMaxM, which putSaWallDistance reports for the
        // turbulence model; the two pairs are not interchangeable.
        putIfFinite(o, "first_cell_wall_normal_distance_min_m", r.minWallDistanceM);
        putIfFinite(o, "first_cell_wall_normal_distance_max_m", r.maxWallDistanceM);
        o.insert(QStringLiteral("growth_ratio_available"), r.wallGrowthAvailable);
        // The estimate has its own flag because y+ can be available when the growth ratio is not.
        if (r.wallGrowthAvailable)
            putIfFinite(o, "wall_normal_growth_ratio_estimate", r.wallGrowthRatio);
        o.insert(QStringLiteral("too_coarse_for_wall_resolved"), r.nearWallTooCoarse);
        o.insert(QStringLiteral("wall_function_range_not_met"), r.nearWallBandChecked);
        putIfNotEmpty(o, "wall_refinement_recommendation", r.wallQuality);
    }
    // Warnings and stations are collected outside the availability test, so a result without y+
    // can still say why and show what it has at the wall.
    QJsonArray warnings;
    for (const EulerSolverWarning& w : r.warnings) {
        if (wallRelated(w.message))
            warnings.append(QJsonObject{{QStringLiteral("message"), w.message}, {QStringLiteral("blocking"), w.blocking}});
    }
    if (!warnings.isEmpty())
        o.insert(QStringLiteral("warnings"), warnings);
    QJsonArray stations;
    for (const EulerWallStation& s : r.wallStations) {
        QJsonObject station = wallStationJson(s);
        // Skipping empty stations means the array can be shorter than r.wallStations, so its
        // indices need not match those of the result; x_m and r_m locate a station.
        if (!station.isEmpty())
            stations.append(station);
    }
    if (!stations.isEmpty())
        o.insert(QStringLiteral("wall_stations"), stations);
    return o;
}

}  // namespace thlm
