/*
 * Readies a steady march for its viscous terms and records in the result what was done or why not.
 * One routine switches on the algebraic eddy viscosity, the other builds the face geometry and
 * describes the gradient method. Both work on the shared solve context and do nothing to the march
 * arrays of an inviscid run. Problems found here become warnings, and the solve goes on with a
 * simpler treatment.
 */
#include "flowfield/turbulence/viscous_setup.h"

#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_solve_context.h"
#include "flowfield/mesh/wall_distance.h"

#include <chrono>

namespace thlm {

namespace {

// The text is stored with the result, so it must change along with the gradient treatment. The
// remark on boundary faces mirrors buildFaceViscGeom, which leaves their correction at zero.
QString viscousGradientMethodText(bool saActive)
{
    if (saActive)
        return QStringLiteral(
            "face-normal-corrected averaged Green-Gauss gradients for the momentum/thermal face fluxes AND the SA "
            "nu_tilde diffusion FLUX (the conservative divergence term: the compact two-point difference replaces the "
            "owner->neighbor component; suppresses odd-even decoupling on stretched meshes); the SA cb2 "
            "cross-diffusion source |grad nu_tilde|^2 still uses the plain cell Green-Gauss gradient; boundary faces "
            "use the owner cell gradient; wall/open-boundary value treatment unchanged");
    return QStringLiteral(
        "face-normal-corrected averaged Green-Gauss gradients: the owner->neighbor component is replaced by the "
        "compact two-point difference (suppresses odd-even decoupling on stretched meshes); boundary faces use the "
        "owner cell gradient; wall/open-boundary value treatment unchanged");
}

}  // namespace

// On every early return the coupling mode stays as it was, Laminar by default, so a failed request
// still gives a laminar solve.
void prepareEddyViscosityCoupling(EulerSolveContext& ctx)
{
    const EulerSolverSettings& s = ctx.settings;
    EulerSolverResult& r = ctx.result;
    if (!(s.eddyCoupled && s.turbulenceModel == FlowfieldTurbulenceModel::AlgebraicEddyViscosity))
        return;
    if (!ctx.viscousActive) {
        appendEulerWarning(r,
                           QStringLiteral("Eddy-viscosity coupling requested without the laminar viscous solve; "
                                          "coupling does nothing (inviscid marching). Enable the viscous solve to "
                                          "couple."),
                           false);
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    WallDistanceField wall = computeWallDistances(ctx.mesh);
    // Timed before the validity check, so a failed attempt is counted too.
    r.profile.turbulenceCouplingMs += eulerElapsedMs(start);
    // The distances are used by cell index, so a field of another length is refused like an
    // invalid one.
    if (!wall.valid || wall.distances.size() != ctx.mesh.cells.size()) {
        appendEulerWarning(r,
                           QStringLiteral("Coupled eddy-viscosity preview unavailable (") + wall.statusText
                               + QStringLiteral("); laminar viscosity used."),
                           false);
        return;
    }
    ctx.viscous.wallDistances = std::move(wall.distances);
    // Caps the mixing length at a fifth of the largest wall distance: 0.05 m gives 0.01 m.
    ctx.viscous.mixingLengthCap = 0.2 * wall.maxDistanceM;
    // The mode is switched last, once the distances and the cap it relies on are in place.
    ctx.viscous.coupling = ViscousEddyCoupling::Algebraic;
}

void prepareViscousFaceGeometry(EulerSolveContext& ctx)
{
    EulerSolverResult& r = ctx.result;
    // Reset before the inviscid return, so such a run reports no fallbacks and no gradient method.
    r.viscousGradientGeometryFallbacks = 0;
    r.viscousGradientMethod.clear();
    if (!ctx.viscousActive)
        return;
    prepareViscousMarchArrays(ctx.viscous, ctx.mesh, ctx.connectivity);
    r.viscousGradientGeometryFallbacks = ctx.viscous.degenerateFaces;
    if (ctx.viscous.degenerateFaces > 0)
        appendEulerWarning(r,
                           QStringLiteral("Viscous face-gradient correction found %1 face(s) with degenerate "
                                          "owner-neighbor geometry; those faces use the uncorrected averaged gradient. "
                                          "Inspect the mesh before trusting wall quantities there.")
                               .arg(ctx.viscous.degenerateFaces),
                           false);
    r.viscousGradientMethod = viscousGradientMethodText(ctx.saActive);
}

}  // namespace thlm
