/*
 * Publishes the algebraic eddy viscosity of the final march state as result fields, status texts
 * and warnings. It first checks that the algebraic model was requested, then that transport data
 * and wall distances exist; a missing prerequisite ends in blockPreview with no fields written.
 * Otherwise it rebuilds the velocity gradients from the final state, evaluates the display field
 * and moves its arrays into the result. The coupling mode left in the context by the march, not
 * the settings, decides whether the texts say coupled or visualization-only.
 */
#include "flowfield/turbulence/eddy_viscosity_diagnostics.h"

#include "flowfield/turbulence/algebraic_eddy_viscosity.h"
#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_solve_context.h"
#include "flowfield/turbulence/viscous_gradients.h"
#include "flowfield/mesh/wall_distance.h"

namespace thlm {

namespace {

// The status serves twice, as the eddy-viscosity status and as a warning. The false flag keeps the
// warning non-blocking, so a missing preview does not invalidate the flow solution.
void blockPreview(EulerSolverResult& r, const QString& status, const QString& turbulence)
{
    r.turbulencePreviewAvailable = false;
    r.eddyViscosityStatus = status;
    r.turbulenceStatus = turbulence;
    appendEulerWarning(r, status, false);
}

}  // namespace

void writeAlgebraicEddyViscosityPreview(EulerSolveContext& ctx, EulerFanOut& fan)
{
    const EulerSolverSettings& s = ctx.settings;
    EulerSolverResult& r = ctx.result;
    if (s.turbulenceModel != FlowfieldTurbulenceModel::AlgebraicEddyViscosity)
        return;
    const auto start = std::chrono::steady_clock::now();
    const WallDistanceField wall = computeWallDistances(ctx.mesh);
    if (!s.transport.valid) {
        blockPreview(r, QStringLiteral("Algebraic eddy-viscosity preview blocked: laminar transport data (viscosity) is "
                                       "unavailable."),
                     QStringLiteral("Turbulence: algebraic eddy-viscosity preview requested but unavailable (no "
                                    "transport data)"));
        return;
    }
    // The distances are indexed by cell, so their count must match the mesh. A shorter array would
    // otherwise show up as cells with zero eddy viscosity instead of a stated reason.
    if (!wall.valid || wall.distances.size() != ctx.mesh.cells.size()) {
        blockPreview(r, QStringLiteral("Algebraic eddy-viscosity preview blocked: ") + wall.statusText,
                     QStringLiteral("Turbulence: algebraic eddy-viscosity preview requested but unavailable (no "
                                    "wall-distance field)"));
        return;
    }
    const EulerMarchState& m = ctx.march;
    std::vector<Vec2> gux, gur, gT;
    // Gradients are taken afresh from m.W, so they belong to the same final state as the viscosity
    // evaluated from it below.
    greenGaussViscousGradients(ctx.mesh.cells, ctx.connectivity, m.W, s, m.areaPlanar, s.gasConstantJKgK, gux, gur,
                               gT);
    // Positional initialisation: the order must follow the members of AlgebraicEddyInputs, where
    // several neighbours share a type and a swap would still compile. With a largest wall distance
    // of 0.05 m the cap is 0.01 m, which takes over from 0.41·d beyond about 0.024 m.
    const AlgebraicEddyInputs in{&m.W, &gux, &gur, &wall.distances, &m.cellRadius, &s.transport, s.gasConstantJKgK,
                                 0.2 * wall.maxDistanceM};
    AlgebraicEddyField field = algebraicEddyViscosityField(in, fan);
    const bool coupled = ctx.viscous.coupling == ViscousEddyCoupling::Algebraic;
    // Only the three vectors are moved from; maxRatio and capped are plain values and remain
    // readable for the rest of the function.
    r.eddyViscosityField = std::move(field.eddyViscosity);
    r.viscosityRatioField = std::move(field.viscosityRatio);
    r.effectiveViscosityField = std::move(field.effectiveViscosity);
    r.turbulencePreviewAvailable = true;
    r.maxTurbulentViscosityRatio = field.maxRatio;
    r.viscosityRatioCapped = field.capped;
    r.turbulenceCoupled = coupled;
    // Fallback counts describe cells zeroed during a coupled march, so an uncoupled preview
    // reports 0.
    r.couplingFallbacks = coupled ? ctx.viscous.couplingFallbacks : 0;
    r.turbulenceStatus =
        coupled ? QStringLiteral("Turbulence: algebraic eddy-viscosity preview coupled through effective viscosity "
                                 "(momentum only) — not validated RANS.")
                : QStringLiteral("Turbulence: algebraic eddy-viscosity preview, visualization-only (not coupled) — not "
                                 "validated RANS.");
    r.eddyViscosityStatus = QStringLiteral("Algebraic eddy-viscosity preview %1 (max viscosity ratio %2). Not a validated "
                                           "RANS model; no turbulence transport equation solved.")
                                .arg(coupled ? QStringLiteral("coupled into the viscous momentum flux")
                                             : QStringLiteral("computed from the solved field (visualization-only)"),
                                     QString::number(field.maxRatio, 'f', 1));
    appendEulerWarning(
        r,
        coupled ? QStringLiteral("Algebraic eddy-viscosity preview is COUPLED into the viscous momentum flux (mu_eff = mu "
                                 "+ mu_t; thermal conductivity stays laminar). Mixing-length estimate only — not validated "
                                 "RANS, no k/omega/epsilon, no turbulence transport equation. Preliminary engineering "
                                 "interpretation only.")
                : QStringLiteral("Algebraic eddy-viscosity preview is a mixing-length estimate for visualization only — "
                                 "not validated RANS, no k/omega/epsilon solved, no turbulence transport equation. "
                                 "Preliminary engineering interpretation only."),
        false);
    // Mesh coarseness and the ratio cap are tested separately, so a result can carry both warnings
    // after the general one.
    if (wall.coarseWallNormalMesh)
        appendEulerWarning(r,
                           QStringLiteral("Wall-normal mesh is coarse for the turbulence preview; near-wall eddy "
                                          "viscosity is under-resolved."),
                           false);
    // The limit in the text comes from the constant that evaluation applies, so the two cannot
    // drift apart; 1e5 prints as 1e+05.
    if (field.capped)
        appendEulerWarning(r,
                           QStringLiteral("Eddy-viscosity ratio was capped at %1 in some cells; the preview is "
                                          "unreliable there.")
                               .arg(QString::number(kAlgebraicViscosityRatioCap, 'g', 2)),
                           false);
    // Reached only by a completed preview; the early returns add no time to the profile.
    r.profile.turbulenceCouplingMs += eulerElapsedMs(start);
}

}  // namespace thlm
