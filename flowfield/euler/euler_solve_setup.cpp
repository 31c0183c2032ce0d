// The set-up of a steady solve: the input checks that block it, the physics, the provenance texts,
// and the effective march parameters recorded in the result before the first iteration.

#include "flowfield/euler/euler_convergence.h"
#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_residual_texts.h"
#include "flowfield/euler/euler_solve_context.h"
#include "flowfield/euler/euler_boundary_integrals.h"
#include "flowfield/mesh/flowfield_numbers.h"
#include "flowfield/mesh/wall_distance.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

QString modelName(FlowfieldTurbulenceModel model)
{
    return flowfieldTurbulenceModelName(model);
}

// Scans the raw mesh edges rather than the faces, because setUpEulerSolve needs the answer before
// buildEulerConnectivity has run. An empty edge list gives false. The later ctx.hasFarfieldFace
// asks a similar question of the built faces.
bool meshHasFarfieldEdge(const FlowfieldMesh& mesh)
{
    return std::any_of(mesh.boundaryEdges.begin(), mesh.boundaryEdges.end(),
                       [](const FlowfieldBoundaryEdge& e) { return e.label == FlowfieldBoundaryLabel::Farfield; });
}

// Copied field by field before the first check that calls blockEulerSolve, so a solve blocked from
// there on still tells the reader which domain it was meant for. A new domain field on the mesh
// reaches the result only if a line is added here.
void copyPlumeDomainDescription(EulerSolverResult& r, const FlowfieldMesh& mesh)
{
    r.domainPreset = mesh.domainPreset;
    r.fullExternalAmbientDomain = mesh.fullExternalAmbientDomain;
    r.fullUpstreamAmbientBoundaryBehindExit = mesh.fullUpstreamAmbientBoundaryBehindExit;
    r.upstreamAmbientOffsetExitDiam = mesh.upstreamAmbientOffsetExitDiam;
    r.downstreamFarfieldLengthExitDiam = mesh.downstreamFarfieldLengthExitDiam;
    r.radialFarfieldHeightExitDiam = mesh.radialFarfieldHeightExitDiam;
    r.nozzleLipClearanceExitDiam = mesh.nozzleLipClearanceExitDiam;
    r.plumeSeamFlareTangent = mesh.plumeSeamFlareTangent;
    r.upstreamBoundaryPlacement = mesh.upstreamBoundaryPlacement;
    r.externalBoundaryShape = mesh.externalBoundaryShape;
}

// Builds report text only: the numbers are literals local to this function, so editing one changes
// what the result says and not what a march computes. Keep them in step with the constants the
// solver uses.
QString saConstantsText()
{
    const double cb1 = 0.1355;
    const double cb2 = 0.622;
    const double sigma = 2.0 / 3.0;
    const double kappa = 0.41;
    // cw1 is derived rather than typed in, so it follows the four values above: 0.1355/0.1681 +
    // 1.622/(2/3) = 0.806 + 2.433, about 3.239. The formula is also spelled out in
    // saFormulationStatus.
    const double cw1 = cb1 / (kappa * kappa) + (1.0 + cb2) / sigma;
    // The fourteen placeholders are filled in two calls. The first passes nine strings for %1 to
    // %9, and the second passes five for %10 to %14, since arg() fills the lowest remaining
    // numbers. Adding a constant in the middle means renumbering the text and moving an argument
    // across the split.
    return QStringLiteral("cb1=%1, cb2=%2, sigma=%3, kappa=%4, cv1=%5, cv2=%6, cv3=%7, cw1=%8, cw2=%9, cw3=%10, "
                          "r_limit=%11, Pr_t=%12, mu_t/mu cap=%13, nu_tilde ceiling=%14*nu")
        .arg(generalText(cb1, 4), generalText(cb2, 4), generalText(sigma, 4), generalText(kappa, 3),
             generalText(7.1, 3), generalText(0.7, 3), generalText(0.9, 3), generalText(cw1, 4), generalText(0.3, 3))
        .arg(generalText(2.0, 3), generalText(10.0, 3), generalText(0.9, 3), generalText(1e5, 2), generalText(1e6, 2));
}

// Like saConstantsText, this yields a record for the result and feeds nothing back into the march.
QString sstConstantsText()
{
    const double betaStar = 0.09;
    const double kappa = 0.41;
    // Both alphas follow from beta, betaStar, kappa and the matching sigma_w. With sqrt(0.09) =
    // 0.3, alpha1 = 0.8333 - 0.5*0.1681/0.3, about 0.553, and alpha2 = 0.92 - 0.856*0.1681/0.3,
    // about 0.440. The betas and sigmas are repeated as literals in the arguments below, so a
    // change has to be made in both places.
    const double alpha1 = 0.075 / betaStar - 0.5 * kappa * kappa / std::sqrt(betaStar);
    const double alpha2 = 0.0828 / betaStar - 0.856 * kappa * kappa / std::sqrt(betaStar);
    return QStringLiteral("betaStar=%1, kappa=%2, a1=%3, sigma_k1=%4, sigma_w1=%5, beta1=%6, alpha1=%7, sigma_k2=%8, "
                          "sigma_w2=%9, beta2=%10, alpha2=%11, Pr_t=%12, prod-limit=%13x, mu_t/mu cap=%14")
        .arg(generalText(betaStar, 3), generalText(kappa, 3), generalText(0.31, 3), generalText(0.85, 3),
             generalText(0.5, 3), generalText(0.075, 4), generalText(alpha1, 4), generalText(1.0, 3),
             generalText(0.856, 4))
        .arg(generalText(0.0828, 4), generalText(alpha2, 4), generalText(0.9, 3), generalText(10.0, 3),
             generalText(1e5, 2));
}

// Called after the general turbulence status has been written, and replaces it with the longer
// text. Apart from the constants string, everything here is fixed wording that does not look at
// the settings, so it has to be edited by hand when the SA formulation changes.
void writeSaProvenance(EulerSolverResult& r)
{
    r.turbulenceFamily = QStringLiteral("RANS");
    r.turbulenceVariable = QStringLiteral("nu_tilde");
    r.wallTreatment = QStringLiteral(
        "wall-resolved no-slip SA; wall nu_tilde=0 so wall-face mu_t=0 (no turbulent contribution to wall shear/heat "
        "at the wall); axis/open boundaries zero-gradient");
    // The value 0.90 is stated again in turbulenceStatus, in saConstantsText and in
    // saEnergyCoupling. Change them together or the result will contradict itself.
    r.turbulentPrandtlAssumption = QStringLiteral("Pr_t = 0.90 for turbulent thermal conductivity");
    r.turbulenceStatus = QStringLiteral(
        "Turbulence: Spalart-Allmaras-based RANS (SA-noft2) active (one-equation transported eddy viscosity; coupled "
        "into viscous momentum and turbulent heat conduction with Pr_t=0.90).");
    r.saFormulationStatus = QStringLiteral(
        "Spalart-Allmaras RANS (SA-noft2) — preliminary, not externally validated. Solves the standard one-equation "
        "transported eddy-viscosity (nu_tilde) closure on the steady CPU march OR the Metal GPU march (the sa_update "
        "kernel applies the same face-normal-corrected nu_tilde diffusion flux) and couples turbulent viscosity into "
        "the viscous fluxes: vorticity-based production with the fv1/fv2 functions and the Spalart Stilde positivity "
        "limiter (cv2/cv3), plus the standard r/g/fw wall-destruction function (cw1 = cb1/kappa^2 + (1+cb2)/sigma, the "
        "log-layer-equilibrium value). Remaining deviations: trip terms ft1/ft2 omitted (fully turbulent, the SA-noft2 "
        "variant); the cb2 cross-diffusion source uses the conservative form from the cell Green-Gauss gradient (a "
        "cell-centred source, so the face-normal flux correction does not apply to it); compressible coupling is "
        "frozen-gamma. Requires a suitable wall-distance field and near-wall mesh. Use for engineering comparison and "
        "development studies, not flight qualification.");
    r.saConstants = saConstantsText();
    r.saEnergyCoupling = QStringLiteral(
        "Momentum coupling active (mu_eff = mu + mu_t). Energy coupling limited: turbulent heat conduction uses "
        "k_t = mu_t*Cp/Pr_t with constant Pr_t=0.90; no variable-property or compressibility corrections.");
}

// The SST counterpart of writeSaProvenance. It fills the sst fields and leaves the sa fields as
// they were, so a reader can tell from the filled set which closure was active.
void writeSstProvenance(EulerSolverResult& r)
{
    r.turbulenceFamily = QStringLiteral("RANS");
    r.turbulenceVariable = QStringLiteral("k, omega");
    // The quoted omega value grows with 1/d^2: for nu = 1.5e-5, beta1 = 0.075 and d = 1e-5 m it is
    // 9e-4/7.5e-12 = 1.2e8 per second, and halving d makes it four times larger. A zero distance
    // would divide by zero, which is one reason setUpEulerSolve rejects a degenerate wall-distance
    // field before this text is written.
    r.wallTreatment = QStringLiteral(
        "wall-resolved no-slip SST; wall k=0 so wall-face mu_t=0, omega fixed in wall-adjacent cells to the Menter "
        "near-wall value 60*nu/(beta1*d^2) (needs y+~1); axis/open boundaries zero-gradient");
    r.turbulentPrandtlAssumption = QStringLiteral("Pr_t = 0.90 for turbulent thermal conductivity");
    r.turbulenceStatus = QStringLiteral(
        "Turbulence: k-omega SST RANS active (two-equation Menter shear-stress transport; F1/F2 blending + "
        "eddy-viscosity limiter; k and omega transported and coupled into viscous momentum and turbulent heat "
        "conduction with Pr_t=0.90). Preliminary, not validated CFD.");
    r.sstFormulationStatus = QStringLiteral(
        "k-omega SST (Menter shear-stress transport) — PRELIMINARY, not externally validated. Solves the two "
        "transported scalars k (turbulent kinetic energy) and omega (specific dissipation rate) as conserved densities "
        "rho*k, rho*omega on the steady march and couples turbulent viscosity into the viscous fluxes. Implements the "
        "defining SST features: the F1 blending function (k-omega near the wall, k-epsilon in the freestream, via the "
        "cross-diffusion criterion), the F2 blending function, the required eddy-viscosity limiter mu_t = "
        "rho*a1*k/max(a1*omega, S*F2), and the production limiter Pk = min(mu_t*S^2, 10*betaStar*rho*k*omega). "
        "Documented deviations: Boussinesq production Pk = mu_t*S^2 (the -2/3 rho k div u and dilatation terms "
        "dropped, as in most engineering SST codes); frozen-gamma compressible coupling; wall-resolved omega fixed to "
        "the Menter near-wall value (needs y+~1). Runs on the CPU reference or the Metal GPU (steady AND transient; the "
        "actual backend is recorded in the result). Use for engineering comparison and development studies, not "
        "flight qualification.");
    r.sstConstants = sstConstantsText();
    r.sstEnergyCoupling = QStringLiteral(
        "Momentum coupling active (mu_eff = mu + mu_t). Energy coupling: turbulent heat conduction uses k_t = "
        "mu_t*Cp/Pr_t with constant Pr_t=0.90; no variable-property or compressibility corrections.");
}

}  // namespace

// Returns a CFL in (0, 1] whatever was requested, which the floor and start values derived from it
// rely on. For example 0.8 passes unchanged, 3 becomes 1.0 with a warning, and 0, -1, NaN or
// infinity become 0.5 with a warning. It does not block the solve or alter the settings.
double sanitizeRequestedCfl(const EulerSolverSettings& settings, EulerSolverResult& result)
{
    const double cfl = settings.cfl;
    if (std::isfinite(cfl) && cfl > 0.0 && cfl <= 1.0)
        return cfl;
    // Infinity fails the finite test here too, so it falls through to the default of 0.5 instead
    // of being clamped to 1.0.
    if (std::isfinite(cfl) && cfl > 1.0) {
        appendEulerWarning(result,
                           QStringLiteral("Requested CFL %1 exceeds the stable maximum for the explicit pseudo-time "
                                          "march; clamped to 1.0.")
                               .arg(QString::number(cfl, 'g', 4)),
                           false);
        return 1.0;
    }
    appendEulerWarning(result,
                       QStringLiteral("Requested CFL %1 is not a positive value <= 1; using the default 0.5.")
                           .arg(QString::number(cfl, 'g', 4)),
                       false);
    return 0.5;
}

// The common exit for a refused solve: it turns the result into an invalid one without cells and
// gives the reason both as the status and as a warning. It does not stop anything by itself, so
// the caller has to return false straight after it.
void blockEulerSolve(EulerSolveContext& ctx, const QString& sentence)
{
    EulerSolverResult& r = ctx.result;
    r.valid = false;
    r.converged = false;
    r.physical = false;
    // The initialiser may already have filled the cell states. They are dropped so that an
    // unmarched starting field cannot be taken for a solution.
    r.cellStates.clear();
    r.cellCount = 0;
    r.status = sentence;
    // The last argument is true here, whereas the advisory warnings elsewhere in this code pass
    // false.
    appendEulerWarning(r, sentence, true);
    // A refused turbulence request still says what was asked and that nothing ran.
    if (r.turbulenceStatus.isEmpty() && r.turbulenceModelRequested != FlowfieldTurbulenceModel::None)
        r.turbulenceStatus = QStringLiteral("Turbulence: %1 requested but not run (the solve was blocked before "
                                            "marching).")
                                 .arg(modelName(r.turbulenceModelRequested));
    // Timed last, and from ctx.started, so the total covers the whole attempt including the
    // checks. The formatted section text is built from the profile and therefore has to follow it.
    r.profile.totalSolveMs = eulerElapsedMs(ctx.started);
    formatSolveSectionTimings(r.profile, r.residualHistory.iterations);
}

// Returns true when ctx holds everything prepared here for a march, and false when ctx.result is
// already the final answer. The checks run in a fixed order and the first failure wins, so a
// request with several faults reports only one of them. Later steps use flags and fields set by
// earlier ones, so moving a step can change both the outcome and what a blocked result contains.
bool setUpEulerSolve(EulerSolveContext& ctx)
{
    // A reference, so the characteristicOutlet value computed below is written into ctx.settings.
    // It replaces whatever the caller had set there, and it has to be in place before the settings
    // go to initializeEulerSolver.
    EulerSolverSettings& s = ctx.settings;
    const FlowfieldMesh& mesh = ctx.mesh;
    // 1. The characteristic outlet goes with the characteristic farfield of an open nozzle-exit domain.
    s.characteristicOutlet = meshHasFarfieldEdge(mesh) && s.farfieldBc == 0 && !mesh.fullExternalAmbientDomain;
    ctx.requested = s.backend;
    ctx.device = flowfieldMetalBackendInfo();

    // 3. Initialise.
    const auto initStart = std::chrono::steady_clock::now();
    // Assigns the whole result, so anything stored in ctx.result before this point is lost.
    // Records meant to survive have to be written after it.
    ctx.result = initializeEulerSolver(mesh, ctx.reference, s);
    EulerSolverResult& r = ctx.result;
    // Starts from a fresh profile, so the initialisation time is not added to leftovers. Step 8
    // later adds the connectivity time to the same solveInitializationMs field.
    r.profile = EulerSolveProfile{};
    r.profile.cellCount = static_cast<int>(mesh.cells.size());
    r.profile.threadCount = 1;
    r.profile.executedBackend = eulerExecutionBackendName(EulerExecutionBackend::SerialCpu);
    r.profile.solveInitializationMs += eulerElapsedMs(initStart);
    writeEulerResidualDefinitions(r.residualHistory);
    // The requested backend is recorded as asked, while the used one is provisionally the serial
    // CPU. decideEulerBackend runs only at step 18, so a solve refused before that keeps these
    // serial values.
    r.backendRequested = s.backend;
    r.backendUsed = EulerExecutionBackend::SerialCpu;
    r.backendExpectedFastest = EulerExecutionBackend::SerialCpu;
    r.backendStatus = QStringLiteral("Execution path: %1").arg(eulerExecutionBackendName(EulerExecutionBackend::SerialCpu));
    // 4. A refused initialisation comes back as the initialiser made it.
    if (!r.valid) {
        // Does not go through blockEulerSolve, which would overwrite the initialiser's own status
        // and clear its cells. Only the timings are completed.
        r.profile.totalSolveMs = eulerElapsedMs(ctx.started);
        formatSolveSectionTimings(r.profile, r.residualHistory.iterations);
        return false;
    }
    // 5. The mesh's advisories, once each.
    for (const FlowfieldMeshAdvisory& a : mesh.advisories) {
        // Blocking advisories are left out here because this loop only adds non-blocking warnings.
        // Empty texts would give a warning that says nothing.
        if (a.blocking || a.text.isEmpty())
            continue;
        // Compares the exact text with all warnings so far, including those the initialiser left
        // and those added by earlier passes of this loop. Two advisories with the same wording
        // therefore give one warning.
        const bool present = std::any_of(r.warnings.begin(), r.warnings.end(),
                                         [&](const EulerSolverWarning& w) { return w.message == a.text; });
        if (!present)
            appendEulerWarning(r, a.text, false);
    }
    // 6. First provenance.
    r.sourceModel = QStringLiteral("Preliminary 2D axisymmetric inviscid Euler (HLL, first-order)");
    r.gpuSolveKernelsUsed = false;
    copyPlumeDomainDescription(r, mesh);
    // 7. Inlet totals.
    if (!positiveFinite(s.chamberTotalPressurePa) || !positiveFinite(s.chamberTotalTemperatureK)) {
        blockEulerSolve(ctx, QStringLiteral("Invalid chamber total conditions (P0/T0) for the inlet boundary; Euler solve "
                                            "is blocked."));
        return false;
    }
    // 8. Faces.
    const auto connectivityStart = std::chrono::steady_clock::now();
    ctx.connectivity = buildEulerConnectivity(mesh);
    r.profile.solveInitializationMs += eulerElapsedMs(connectivityStart);
    // Recorded before the validity test, so a refused connectivity still reports how many faces
    // were built.
    r.profile.faceCount = static_cast<int>(ctx.connectivity.faces.size());
    if (!ctx.connectivity.valid) {
        blockEulerSolve(ctx, ctx.connectivity.message);
        return false;
    }
    // 9. Second order needs the structured single block.
    const bool secondOrderRequested = s.accuracy == EulerAccuracy::SecondOrderMuscl;
    // Refused outright rather than lowered to first order, so the accuracy in the result is not
    // silently different from the one requested.
    if (secondOrderRequested && !mesh.singleBlock) {
        blockEulerSolve(ctx, QStringLiteral("Second-order MUSCL reconstruction is blocked on the full external multiblock "
                                            "plume domain. Use first-order robust until an unstructured/multiblock "
                                            "reconstruction is implemented and tested."));
        return false;
    }
    // 10. Physics.
    ctx.saActive = s.turbulenceModel == FlowfieldTurbulenceModel::SpalartAllmaras;
    ctx.sstActive = s.turbulenceModel == FlowfieldTurbulenceModel::KOmegaSst;
    ctx.rans = ctx.saActive || ctx.sstActive;
    // A RANS model switches the viscous terms on even when s.viscous is false. Such a request
    // therefore also has to pass the transport check of step 11 and the wall temperature check of
    // step 13.
    ctx.viscousActive = ctx.rans || s.viscous;
    ctx.secondOrder = secondOrderRequested;
    // Only faces without a neighbour cell count, which are the ones on the boundary. The flag
    // becomes p.plumeDomain in step 20.
    ctx.hasFarfieldFace = std::any_of(ctx.connectivity.faces.begin(), ctx.connectivity.faces.end(), [](const EulerFace& f) {
        return f.neighbor < 0 && f.label == FlowfieldBoundaryLabel::Farfield;
    });
    // Reads as the SST name whenever SA is not active, including laminar and inviscid runs. Use it
    // only where ctx.rans is true, as the code below does.
    const QString ransName = ctx.saActive ? QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2)")
                                          : QStringLiteral("k-omega SST RANS");
    // Records the requested model before calling blockEulerSolve, which reads it to write the
    // "requested but not run" status. The used model is None because nothing marched, and a
    // fallback reason is given only for a RANS request, since a laminar one had no model to fall
    // back from.
    auto blockTurbulence = [&](const QString& sentence) {
        r.turbulenceModelRequested = s.turbulenceModel;
        r.turbulenceModelUsed = FlowfieldTurbulenceModel::None;
        if (ctx.rans)
            r.turbulenceFallbackReason = sentence;
        blockEulerSolve(ctx, sentence);
    };
    // 11. Transport.
    if (ctx.viscousActive && !s.transport.valid) {
        // The wording follows the most specific physics. SA and SST are tested before laminar
        // because viscousActive is true for all three, and the transport model's own status is
        // appended as the cause.
        QString sentence;
        if (ctx.saActive)
            sentence = QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2) requested but no valid transport model is "
                                      "available: ");
        else if (ctx.sstActive)
            sentence = QStringLiteral("k-omega SST RANS requested but no valid transport model is available: ");
        else
            sentence = QStringLiteral("Laminar viscous solve requested but no valid transport model is available: ");
        blockTurbulence(sentence + s.transport.status);
        return false;
    }
    // 12. Wall distances of a RANS solve.
    WallDistanceField wallDistance;
    if (ctx.rans) {
        // The result is declared outside this block because step 17 reads its coarse-mesh flag.
        wallDistance = computeWallDistances(mesh);
        // There has to be exactly one distance per mesh cell. A shorter or longer list could not
        // be matched to the cells by position, so it is refused like an invalid field.
        if (!wallDistance.valid || wallDistance.distances.size() != mesh.cells.size()) {
            const QString sentence = ransName + QStringLiteral(" requested but the wall treatment is unsupported: ")
                                     + wallDistance.statusText;
            r.wallDistanceValid = false;
            r.wallDistanceStatus = sentence;
            blockTurbulence(sentence);
            return false;
        }
        std::int64_t bad = 0;
        double lo = std::numeric_limits<double>::infinity();
        double hi = 0.0;
        for (double d : wallDistance.distances) {
            // Written as !(d > 0.0), so zero and negative distances both count as bad along with
            // non-finite ones. The range below takes in every finite value, good or bad: for 0,
            // 1e-5, NaN and 0.02 the count is 2, the minimum 0 and the maximum 0.02.
            if (!std::isfinite(d) || !(d > 0.0))
                ++bad;
            if (std::isfinite(d)) {
                lo = std::min(lo, d);
                hi = std::max(hi, d);
            }
        }
        // The minimum is still infinite when no distance was finite or the list was empty. It
        // becomes 0 so that the report shows a plain number and the test below fails.
        if (!std::isfinite(lo))
            lo = 0.0;
        // Stored before the verdict, so a blocked result still shows the range and the number of
        // bad cells.
        r.wallDistanceMinM = lo;
        r.wallDistanceMaxM = hi;
        r.zeroWallDistanceCells = bad;
        // The count alone is not enough: an empty list has no bad cells, yet its minimum and
        // maximum are both 0 and it is refused here.
        if (bad == 0 && lo > 0.0 && hi > 0.0) {
            r.wallDistanceValid = true;
            // The distances reach the turbulence state only after passing the test, so whatever
            // reads them from ctx can rely on finite, positive values in cell order.
            ctx.turbulence.wallDistance = wallDistance.distances;
            r.wallDistanceStatus = QStringLiteral("Wall-distance field valid: %1 cells, distance %2 to %3 m (all strictly "
                                                  "positive).")
                                       .arg(wallDistance.distances.size())
                                       .arg(sciText(lo), sciText(hi));
        } else {
            const QString sentence =
                QStringLiteral("%1 blocked: the wall-distance field is degenerate (%2 cell(s) with zero/non-finite "
                               "distance, min %3 m, max %4 m). The near-wall destruction/blending terms need a finite "
                               "positive wall distance in every cell. Check that the mesh has a resolved wall boundary "
                               "and regenerate it.")
                    .arg(ransName)
                    .arg(bad)
                    .arg(sciText(lo), sciText(hi));
            r.wallDistanceValid = false;
            r.wallDistanceStatus = sentence;
            blockTurbulence(sentence);
            return false;
        }
    }
    // 13. A fixed-temperature wall needs its temperature.
    if (ctx.viscousActive && s.wallThermal == 1 && !positiveFinite(s.wallTemperatureK)) {
        // Reached only for viscous physics, since an inviscid solve does not use the wall
        // temperature. Going through blockTurbulence keeps the requested model in the result, and
        // for RANS the fallback reason as well.
        blockTurbulence(ctx.rans ? QStringLiteral("Fixed-temperature wall requested without a finite positive wall "
                                                  "temperature; %1 viscous solve is blocked.")
                                       .arg(ransName)
                                 : QStringLiteral("Fixed-temperature wall requested without a finite positive wall "
                                                  "temperature; laminar viscous solve is blocked."));
        return false;
    }
    // 14. Viscous state.
    r.viscousUsed = ctx.viscousActive;
    r.wallThermalUsed = s.wallThermal;
    // An inviscid solve leaves the transport texts untouched, so the result does not name a
    // transport model that played no part.
    if (ctx.viscousActive) {
        r.viscousTransportStatus = s.transport.status;
        r.viscousTransportReferenceStation = s.transport.referenceStation;
    }
    // 15. Turbulence request; a listed but unbuilt model runs laminar.
    r.turbulenceModelRequested = s.turbulenceModel;
    r.turbulenceModelUsed = s.turbulenceModel;
    // Compares the enum's number, so reordering or inserting models changes which ones fall back.
    // Unlike the checks above, this one lets the solve go on: the used model becomes None, and the
    // reason is stored and also given as a warning.
    if (static_cast<qint32>(s.turbulenceModel) >= 4) {
        r.turbulenceModelUsed = FlowfieldTurbulenceModel::None;
        r.turbulenceFallbackReason =
            QStringLiteral("%1 is not solved in this build: no turbulence transport equation, wall function, or RANS "
                           "boundary-condition path is implemented. The solve used laminar/no-turbulence physics instead.")
                .arg(modelName(s.turbulenceModel));
        appendEulerWarning(r, r.turbulenceFallbackReason, false);
    }
    // 16. Turbulence status.
    r.turbulenceStatus = r.turbulenceModelUsed != FlowfieldTurbulenceModel::None
                             ? QStringLiteral("Turbulence: %1").arg(modelName(r.turbulenceModelUsed))
                             : QStringLiteral("Turbulence: not modeled (laminar)");
    // 17. RANS provenance.
    if (ctx.rans) {
        // Has to come after the short turbulence status of step 16, because both writers replace
        // it with their full text.
        if (ctx.saActive)
            writeSaProvenance(r);
        else
            writeSstProvenance(r);
        r.turbulenceCoupled = true;
        r.turbulentViscosityActive = true;
        appendEulerWarning(r,
                           ctx.saActive
                               ? QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2) is preliminary, not validated "
                                                "CFD. It requires appropriate near-wall mesh and the current wall-resolved "
                                                "no-slip assumptions; plume/open-boundary turbulence conditions are "
                                                "zero-gradient estimates.")
                               : QStringLiteral("k-omega SST RANS is preliminary, not validated CFD. It requires an "
                                                "appropriate near-wall mesh (y+~1 for the wall-resolved omega) and the "
                                                "current wall-resolved no-slip assumptions; plume/open-boundary "
                                                "turbulence conditions are zero-gradient estimates."),
                           false);
        // Coarse near-wall spacing only adds a warning and the solve continues, whereas an
        // unusable distance field was already refused in step 12.
        if (wallDistance.coarseWallNormalMesh)
            appendEulerWarning(r,
                               ctx.saActive
                                   ? QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2) near-wall mesh warning: "
                                                    "radial resolution is coarse for wall-resolved SA; treat wall "
                                                    "shear/heat transfer as preliminary.")
                                   : QStringLiteral("k-omega SST near-wall mesh warning: radial resolution is coarse for "
                                                    "the wall-resolved omega boundary; treat wall shear/heat transfer and "
                                                    "the near-wall solution as preliminary."),
                               false);
    }
    // 18. Backend.
    decideEulerBackend(ctx);
    // 19. Source model.
    const QString accuracyText = ctx.secondOrder
                                     ? QStringLiteral("second-order MUSCL, %1 limiter").arg(eulerLimiterName(s.limiter))
                                     : QStringLiteral("first-order");
    // The RANS cases are tested first because viscousActive is true for them as well; with the
    // order reversed they would be labelled laminar. The last branch is left with viscous solves
    // without an active RANS model, including those that fell back in step 15.
    if (ctx.saActive) {
        r.sourceModel = QStringLiteral("Preliminary 2D axisymmetric Spalart-Allmaras-based RANS (SA-noft2; inviscid HLL + "
                                       "viscous + SA, %1)")
                            .arg(accuracyText);
        appendEulerWarning(r, QStringLiteral("Spalart-Allmaras-based one-equation RANS (SA-noft2), frozen-gamma, "
                                             "preliminary — not validated CFD; no k-epsilon, LES or DNS."),
                           false);
    } else if (ctx.sstActive) {
        r.sourceModel = QStringLiteral("Preliminary 2D axisymmetric k-omega SST RANS (inviscid HLL + viscous + k/omega "
                                       "transport, Menter F1/F2 + eddy-viscosity limiter, %1)")
                            .arg(accuracyText);
        appendEulerWarning(r, QStringLiteral("k-omega SST two-equation RANS (Menter), frozen-gamma, preliminary — not "
                                             "validated CFD; no k-epsilon/LES/DNS."),
                           false);
    } else if (!ctx.viscousActive) {
        r.sourceModel = QStringLiteral("Preliminary 2D axisymmetric inviscid Euler (HLL, %1)").arg(accuracyText);
    } else {
        r.sourceModel = QStringLiteral("Preliminary 2D axisymmetric laminar Navier-Stokes (inviscid HLL + laminar "
                                       "viscous, %1)")
                            .arg(accuracyText);
        appendEulerWarning(r, QStringLiteral("Laminar, frozen-gamma, preliminary — no turbulence, no reacting chemistry. "
                                             "Not validated CFD."),
                           false);
    }
    // Appended after the branches, so the label ends up on whichever source text was chosen.
    if (!s.strategyLabel.isEmpty())
        r.sourceModel += QStringLiteral(" — ") + s.strategyLabel;
    // 20. Effective march parameters.
    EulerMarchParameters& p = ctx.params;
    // Comes first because the floor and both start values below are derived from it and need a
    // value in (0, 1].
    p.cfl = sanitizeRequestedCfl(s, r);
    p.iterationCap = std::max(1, s.maxIterations);
    // Zero, negative and NaN tolerances all fail the comparison and become 1e-6.
    p.tolerance = s.tolerance > 0.0 ? s.tolerance : 1e-6;
    p.metric = s.convergenceMetric;
    // Two percent of the CFL, but at least 0.001 and at most the CFL itself. A CFL of 0.5 gives
    // 0.01, 0.04 gives 0.001 instead of 0.0008, and 0.0005 gives 0.0005, as the outer min stops
    // the floor from rising above the target.
    p.cflFloor = std::min(std::max(0.02 * p.cfl, 0.001), p.cfl);
    // One part in 1e9 above the floor, so that a CFL which differs from the floor only by rounding
    // can still be recognised as being at it.
    p.floorTest = p.cflFloor * 1.000000001;
    p.adaptive = s.adaptiveCfl;
    // An adaptive march starts at the requested start CFL, or at a quarter of the target if none
    // was given, and not above the target. With a target of 0.5, a start of 0 gives 0.125 and a
    // start of 0.8 gives 0.5. A non-adaptive march records the target here, and its ramp is
    // described separately below.
    p.startCfl = p.adaptive ? std::min(s.startCfl > 0.0 ? s.startCfl : 0.25 * p.cfl, p.cfl) : p.cfl;
    // The fixed ramp and the adaptive control exclude each other, since both would set the CFL.
    // The two ramp values below are copied unchecked and may be zero or negative, so they have
    // meaning only when this flag is true.
    p.ramp = !p.adaptive && s.startCfl > 0.0 && s.cflRampIterations > 0;
    p.rampStartCfl = s.startCfl;
    p.rampIterations = s.cflRampIterations;
    p.policy = s.stagnationPolicy;
    p.window = std::max(1, s.stagnationWindow);
    // The mesh-based floor can only lengthen the window, so a longer one chosen by the user is
    // kept.
    if (s.meshAwareStagnationFloor)
        p.window = std::max(p.window, meshAwareStagnationWindowFloor(static_cast<int>(mesh.cells.size())));
    // Thirty times the effective tolerance, for example 3e-5 for 1e-6. It uses p.tolerance so that
    // it also follows the default. Zero stands for the option being off.
    p.nearToleranceFloor = s.meshAwareStagnationFloor ? 30.0 * p.tolerance : 0.0;
    // Only a factor strictly between 0 and 1 is accepted. A value of 1, 0 or NaN gives 0.999.
    p.improvementFactor = (std::isfinite(s.stagnationImprovementFactor) && s.stagnationImprovementFactor > 0.0
                           && s.stagnationImprovementFactor < 1.0)
                              ? s.stagnationImprovementFactor
                              : 0.999;
    p.floorWindow = std::max(1, s.cflFloorStallWindow);
    // A guard has to be finite and above 1, otherwise 1e8 is used.
    p.divergenceGuard = (std::isfinite(s.divergenceGuard) && s.divergenceGuard > 1.0) ? s.divergenceGuard : 1e8;
    // Scales with the run length between two limits: 9000 iterations give 8000, 90000 give 30000,
    // and 180000 or more give 60000. The two branches meet at 24000, where a third is exactly
    // 8000. For caps under 8000 the window is longer than the run.
    p.massBalanceWindow = s.maxIterations < 24000 ? 8000 : std::min(s.maxIterations / 3, 60000);
    p.positivityRecovery = s.positivityRecovery;
    // The user can lower the number of cuts but not raise it above 20.
    p.cutLimit = std::min(s.positivityMaxCuts, 20);
    p.forcePositivityCut = s.forcePositivityCut;
    // Asking for full RANS convergence has no effect on a laminar or inviscid solve, and the
    // recorded turbulenceGateActive follows this combined value.
    p.ransFullConvergence = s.ransFullConvergence && ctx.rans;
    p.plumeDomain = ctx.hasFarfieldFace;
    // 27. Recorded parameters.
    r.iterationCap = p.iterationCap;
    // The result receives the values from p, after defaults and limits, so it shows what the march
    // was given and not what was typed in. Adjust p before this block, or the record and the march
    // will differ.
    r.stagnationPolicyUsed = p.policy;
    r.stagnationWindowUsed = p.window;
    r.stagnationImprovementFactorUsed = p.improvementFactor;
    r.metricRequested = s.convergenceMetric;
    r.metricUsed = s.convergenceMetric;
    r.tolerance = p.tolerance;
    r.convergenceGateStatus = QStringLiteral("Convergence test: %1 vs tolerance %2.")
                                  .arg(eulerConvergenceMetricName(p.metric), sciText(p.tolerance));
    r.turbulenceGateActive = p.ransFullConvergence;
    return true;
}

}  // namespace thlm
