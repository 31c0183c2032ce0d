// The wall of a converged viscous result: shear, heat flux, Re_x, u_τ and y+ at every wall face,
// the y+ summary, the wall-normal growth estimate and the verdict on the near-wall mesh. The
// stations are the same for every model: the eddy viscosity is zero on the wall.

#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_solve_context.h"
#include "flowfield/mesh/flowfield_numbers.h"
#include "flowfield/turbulence/turbulence_diagnostics.h"
#include "flowfield/turbulence/viscous_gradients.h"
#include "flowfield/mesh/wall_distance.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

std::vector<EulerWallStation> computeStations(const EulerSolveContext& ctx)
{
    const EulerMarchState& m = ctx.march;
    const EulerSolverSettings& s = ctx.settings;
    const FlowfieldMesh& mesh = ctx.mesh;
    const double R = s.gasConstantJKgK;
    std::vector<Vec2> gux, gur, gT;
    greenGaussViscousGradients(mesh.cells, ctx.connectivity, m.W, s, m.areaPlanar, R, gux, gur, gT);
    // The smallest cell-centre x is the origin of the run length in Re_x.
    double xMin = 0.0;
    for (std::size_t c = 0; c < mesh.cells.size(); ++c)
        xMin = c == 0 ? mesh.cells[c].x : std::min(xMin, mesh.cells[c].x);
    std::vector<EulerWallStation> stations;
    for (const EulerFace& f : ctx.connectivity.faces) {
        if (f.neighbor >= 0 || f.label != FlowfieldBoundaryLabel::Wall || f.owner < 0
            || f.owner >= static_cast<int>(m.W.size()))
            continue;
        const std::size_t o = static_cast<std::size_t>(f.owner);
        const EulerPrimitiveState& w = m.W[o];
        const double T = eulerCellTemperature(w, R);
        const double mu = s.transport.viscosity(T);
        // Viscosity is zero for an invalid transport model or a temperature that is not positive;
        // skipping here also protects the divisions by mu below.
        if (!(mu > 0.0))
            continue;
        const FlowfieldMeshCell& cell = mesh.cells[o];
        const double nx = f.nx;
        const double nr = f.nr;
        const Vec2& gu = gux[o];
        const Vec2& gv = gur[o];
        // Near the axis u_r/r tends to ∂u_r/∂r, so the derivative replaces a quotient of two
        // vanishing numbers.
        const double hoop = cell.r > 1e-9 ? w.ur / cell.r : gv.r;
        const double divergence = gu.x + gv.r + hoop;
        // Stokes' hypothesis: the second viscosity is −2/3 of mu, and the divergence includes the
        // hoop part.
        const double lambda = -2.0 / 3.0 * mu * divergence;
        const double shear = mu * (gu.r + gv.x);
        const double tx = (2.0 * mu * gu.x + lambda) * nx + shear * nr;
        const double tr = shear * nx + (2.0 * mu * gv.r + lambda) * nr;
        const double tn = tx * nx + tr * nr;
        EulerWallStation st;
        // Removing the normal part of the traction leaves the shear, as a magnitude without
        // direction. With n = (0, 1), mu = 1e-4 and ∂u_x/∂r = 1000 as the only gradient, tx = 0.1
        // and tr = 0, so tauW = 0.1 Pa.
        st.tauW = std::hypot(tx - tn * nx, tr - tn * nr);
        // The normal points out of the gas, so a positive value is heat flowing into the wall.
        // Thermal mode 0 reports exactly zero instead of a small numerical gradient.
        st.qW = s.wallThermal != 0 ? -s.transport.conductivity(T) * (gT[o].x * nx + gT[o].r * nr) : 0.0;
        const FlowfieldMeshNode& a = mesh.nodes[static_cast<std::size_t>(f.nodeA)];
        const FlowfieldMeshNode& b = mesh.nodes[static_cast<std::size_t>(f.nodeB)];
        st.x = 0.5 * (a.x + b.x);
        st.r = 0.5 * (a.r + b.r);
        // Distance from the cell centre to the face measured along the normal, so an offset along
        // the wall does not lengthen it.
        st.y = std::abs((cell.x - st.x) * nx + (cell.r - st.r) * nr);
        if (w.rho > 0.0 && st.y != 0.0) {
            st.uTau = std::sqrt(std::abs(st.tauW) / w.rho);
            // With rho = 1, tauW = 100, y = 1e-5 and mu = 5e-5, u_τ is 10 and y+ is 1·10·1e-5/5e-5
            // = 2.
            st.yPlus = w.rho * st.uTau * st.y / mu;
        }
        // The run length is measured along x, not along the wall contour, and the speed and
        // density are the owner cell's.
        st.reX = std::max(cell.x - xMin, 0.0) * w.rho * std::hypot(w.ux, w.ur) / mu;
        stations.push_back(st);
    }
    // Faces come in connectivity order; sorting makes the list run along x, and stations at equal
    // x keep their face order.
    std::stable_sort(stations.begin(), stations.end(),
                     [](const EulerWallStation& p, const EulerWallStation& q) { return p.x < q.x; });
    return stations;
}

// The median of the wall cells' outward growth, d_n/d − 2, from the wall-distance field.
void writeWallGrowth(EulerSolveContext& ctx, const std::vector<double>& distance)
{
    EulerSolverResult& r = ctx.result;
    const std::size_t n = ctx.mesh.cells.size();
    if (distance.size() != n)
        return;
    // For a wall cell, the neighbours along the wall lie at about its own distance, so the largest
    // distance among its neighbours picks out the cell one layer further out.
    std::vector<double> largestNeighbour(n, 0.0);
    for (const EulerFace& f : ctx.connectivity.faces) {
        if (f.neighbor < 0)
            continue;
        const std::size_t o = static_cast<std::size_t>(f.owner);
        const std::size_t b = static_cast<std::size_t>(f.neighbor);
        largestNeighbour[o] = std::max(largestNeighbour[o], distance[b]);
        largestNeighbour[b] = std::max(largestNeighbour[b], distance[o]);
    }
    std::vector<double> estimates;
    for (const EulerFace& f : ctx.connectivity.faces) {
        if (f.neighbor >= 0 || f.label != FlowfieldBoundaryLabel::Wall)
            continue;
        const std::size_t o = static_cast<std::size_t>(f.owner);
        const double d = distance[o];
        const double dn = largestNeighbour[o];
        if (!(d > 0.0) || !(dn > 1.5 * d))
            continue;
        // With layer heights h1 and h2 the centres lie at d = h1/2 and d_n = h1 + h2/2, so d_n/d −
        // 2 equals h2/h1. Heights 2 and 2.4 give d = 1, d_n = 3.2 and a growth of 1.2. Ratios
        // between 1.5 and 2 pass the test above but give no positive growth and are dropped next.
        const double g = dn / d - 2.0;
        if (g > 0.0 && std::isfinite(g))
            estimates.push_back(g);
    }
    if (estimates.empty())
        return;
    std::sort(estimates.begin(), estimates.end());
    r.wallGrowthAvailable = true;
    // An even count takes the upper of the two middle values: 1.1, 1.2, 1.3, 1.4 gives 1.3. The
    // median keeps a few odd corner cells from setting the result.
    r.wallGrowthRatio = estimates[estimates.size() / 2];
}

// Reads the y+ range and the growth estimate from the result, so both have to be written before
// this runs.
void writeWallQuality(EulerSolveContext& ctx)
{
    EulerSolverResult& r = ctx.result;
    const WallQualityVerdict v = classifyWallQuality(r.minYPlus, r.maxYPlus, r.wallGrowthAvailable, r.wallGrowthRatio,
                                                     ctx.saActive);
    r.wallQuality = v.text;
    r.nearWallTooCoarse = v.tooCoarse;
    r.nearWallBandChecked = v.bandChecked;
    for (const QString& w : v.warnings)
        appendEulerWarning(r, w, false);
}

}  // namespace

// Judges the mesh from the y+ extremes alone, without touching the solve. A range of 0.5 to 3 is
// wall-resolved, 35 to 280 lies in the wall-function band, and 2 to 40 is neither and yields both
// mesh warnings. The limits 5, 30 and 300 themselves count as inside. The flag sa changes the
// wording only, not the verdict.
WallQualityVerdict classifyWallQuality(double minYPlus, double maxYPlus, bool growthAvailable, double growthRatio, bool sa)
{
    WallQualityVerdict v;
    if (maxYPlus <= 5.0) {
        v.text = sa ? QStringLiteral("Near-wall mesh is wall-resolved (y+ ~ O(1)); the coupled Spalart-Allmaras (SA-noft2) "
                                     "wall shear/heat flux here are preliminary, mesh-sensitive engineering estimates.")
                    : QStringLiteral("Near-wall mesh is wall-resolved (y+ ~ O(1)); wall shear/heat flux become meaningful "
                                     "once a turbulence model is coupled.");
    } else if (minYPlus >= 30.0 && maxYPlus <= 300.0) {
        v.text = sa ? QStringLiteral("Near-wall mesh sits in the wall-function band (y+ ~ 30-300); the Spalart-Allmaras "
                                     "(SA-noft2) closure integrates to the wall (wall-resolved), so this y+ is too high for "
                                     "it — treat the wall loads as preliminary and refine toward y+ ~ 1.")
                    : QStringLiteral("Near-wall mesh sits in the wall-function band (y+ ~ 30-300); a future RANS model "
                                     "would use wall functions here, not wall-resolved integration.");
    } else {
        // The first branch has taken every maximum up to 5, so any number arriving here sets the
        // flag.
        v.tooCoarse = maxYPlus > 5.0;
        v.bandChecked = true;
        v.text = QStringLiteral("Near-wall mesh is neither wall-resolved (y+ ~ 1) nor in the wall-function band (y+ ~ "
                                "30-300); refine toward y+ ~ 1 for wall-resolved RANS, or coarsen into 30-300 for wall "
                                "functions.");
        v.warnings.push_back(QStringLiteral("Near-wall mesh y+ (%1 to %2) is outside both the wall-resolved (~1) and "
                                            "wall-function (~30-300) ranges; %3 wall heat flux/shear would be unreliable "
                                            "until the wall-normal mesh is adjusted.")
                                 .arg(fixedText(minYPlus, 2), fixedText(maxYPlus, 2),
                                      sa ? QStringLiteral("the current SA-noft2") : QStringLiteral("future RANS")));
        if (v.tooCoarse)
            v.warnings.push_back(QStringLiteral("Near-wall mesh is too coarse for wall-resolved turbulence (max y+ = %1; "
                                                "target y+ ~ 1). Refine the wall-normal spacing before trusting %2 "
                                                "near-wall result.")
                                     .arg(fixedText(maxYPlus, 2),
                                          sa ? QStringLiteral("the SA-noft2") : QStringLiteral("any future RANS")));
    }
    // Checked apart from the y+ branches, so a wall-resolved mesh can still get the stretching
    // warning.
    if (growthAvailable && growthRatio > 1.3)
        v.warnings.push_back(QStringLiteral("Wall-normal cell growth-ratio estimate (%1) exceeds ~1.3; strong near-wall "
                                            "stretching can degrade accuracy for %2. Geometric estimate only.")
                                 .arg(fixedText(growthRatio, 2),
                                      sa ? QStringLiteral("the SA-noft2 model") : QStringLiteral("a future RANS model")));
    return v;
}

// Fills the wall part of the result in dependent steps: stations, y+ summary, growth estimate,
// mesh verdict. Each early return leaves yPlusAvailable false with a status giving the reason, and
// the minimum, maximum and mean are then not written, so readers must test the flag first.
void writeWallStations(EulerSolveContext& ctx)
{
    EulerSolverResult& r = ctx.result;
    r.wallStations.clear();
    r.yPlusAvailable = false;
    r.yPlusStations = 0;
    // Set ahead of the early returns, so the basis is named even when no y+ follows.
    r.yPlusBasis = ctx.saActive ? QStringLiteral("Spalart-Allmaras wall y+ estimate (molecular wall viscosity; "
                                                 "preliminary RANS)")
                   : ctx.viscous.coupling == ViscousEddyCoupling::Algebraic
                       ? QStringLiteral("effective-viscosity-coupled wall y+ estimate (molecular wall viscosity; not RANS)")
                       : QStringLiteral("laminar wall y+ estimate (molecular wall viscosity)");
    if (!ctx.viscousActive) {
        r.yPlusStatus = QStringLiteral("y+ unavailable — requires a viscous wall solve (an inviscid run has no wall shear).");
        return;
    }
    if (!r.converged) {
        r.yPlusStatus = QStringLiteral("y+ unavailable — requires a converged viscous wall result.");
        appendEulerWarning(r,
                           QStringLiteral("Near-wall y+/wall-quality metrics unavailable: the viscous wall result did not "
                                          "converge."),
                           false);
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    r.wallStations = computeStations(ctx);
    if (r.wallStations.empty()) {
        r.yPlusStatus = QStringLiteral("y+ unavailable — no wall boundary stations in this mesh.");
        r.profile.wallOutputMs += eulerElapsedMs(start);
        return;
    }
    int count = 0;
    double sum = 0.0;
    for (const EulerWallStation& st : r.wallStations) {
        // Stations without a usable y+ stay in the list but are kept out of the summary, where a
        // zero would pull down the minimum and the mean.
        if (!(std::isfinite(st.yPlus) && st.yPlus > 0.0 && st.y > 0.0))
            continue;
        // The first accepted station seeds the extremes, so values already in the result cannot
        // leak into them.
        r.minYPlus = count == 0 ? st.yPlus : std::min(r.minYPlus, st.yPlus);
        r.maxYPlus = count == 0 ? st.yPlus : std::max(r.maxYPlus, st.yPlus);
        r.minWallDistanceM = count == 0 ? st.y : std::min(r.minWallDistanceM, st.y);
        r.maxWallDistanceM = count == 0 ? st.y : std::max(r.maxWallDistanceM, st.y);
        sum += st.yPlus;
        ++count;
    }
    // Also guards the mean below against division by zero.
    if (count == 0) {
        r.yPlusStatus = QStringLiteral("y+ unavailable — wall shear resolved to zero (no near-wall gradient).");
        r.profile.wallOutputMs += eulerElapsedMs(start);
        return;
    }
    r.yPlusAvailable = true;
    r.yPlusStations = count;
    r.meanYPlus = sum / count;
    r.yPlusStatus = QStringLiteral("y+ from %1 wall station(s) — %2").arg(count).arg(r.yPlusBasis);
    // The growth estimate reads the wall-distance field: the RANS set-up's, or one made here.
    if (!ctx.turbulence.wallDistance.empty()) {
        writeWallGrowth(ctx, ctx.turbulence.wallDistance);
    } else {
        // If this field is invalid there is no new growth estimate, but the mesh verdict is still
        // written from y+.
        const WallDistanceField wall = computeWallDistances(ctx.mesh);
        if (wall.valid)
            writeWallGrowth(ctx, wall.distances);
    }
    writeWallQuality(ctx);
    r.profile.wallOutputMs += eulerElapsedMs(start);
}

}  // namespace thlm
