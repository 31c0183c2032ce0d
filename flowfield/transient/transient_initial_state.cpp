#include "flowfield/transient/transient_initial_state.h"

#include "flowfield/euler/euler_boundary.h"
#include "flowfield/euler/euler_flux.h"
#include "flowfield/mesh/wall_distance.h"
#include "flowfield/transient/transient_hll_cells.h"
#include "flowfield/turbulence/turbulence_time_accurate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

bool finitePositive(double v) { return std::isfinite(v) && v > 0.0; }

TransientInitialState failed(const QString& why)
{
    TransientInitialState s;
    s.status = why;
    return s;
}

}  // namespace

TransientCellGeometry transientCellGeometry(const FlowfieldMesh& mesh)
{
    TransientCellGeometry g;
    const std::size_t n = mesh.cells.size();
    g.areaPlanar.resize(n);
    g.centroidR.resize(n);
    g.volume.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        g.areaPlanar[i] = mesh.cells[i].area;
        g.centroidR[i] = mesh.cells[i].r;
        g.volume[i] = std::max(mesh.cells[i].area * mesh.cells[i].r, 1e-30);
    }
    return g;
}

void applyTransientBoundaryTreatment(EulerSolverSettings& s, const FlowfieldMesh& mesh)
{
    const bool farfield = std::any_of(mesh.boundaryEdges.begin(), mesh.boundaryEdges.end(), [](const FlowfieldBoundaryEdge& e) {
        return e.label == FlowfieldBoundaryLabel::Farfield;
    });
    s.characteristicOutlet = farfield && s.farfieldBc == 0 && !mesh.fullExternalAmbientDomain;
}

TransientInitialState initializeTransientState(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                               const EulerSolverSettings& s, TransientInitialConditionMode mode)
{
    if (!mesh.valid || mesh.cells.empty())
        return failed(QStringLiteral("Transient initialization needs a valid mesh."));
    if (!(std::isfinite(s.gamma) && s.gamma > 1.0) || !finitePositive(s.gasConstantJKgK))
        return failed(QStringLiteral("Transient initialization needs a valid frozen gas model."));
    const std::size_t cells = mesh.cells.size();
    switch (mode) {
    case TransientInitialConditionMode::ColdStartAmbient: {
        if (!finitePositive(s.ambientPressurePa) || !finitePositive(s.ambientTemperatureK))
            return failed(QStringLiteral("Cold-start transient requires finite ambient pressure and ambient temperature so "
                                         "frame 0 can be ambient gas at rest."));
        const EulerPrimitiveState w{s.ambientPressurePa / (s.gasConstantJKgK * s.ambientTemperatureK), 0.0, 0.0,
                                    s.ambientPressurePa};
        if (!eulerStatePhysical(w))
            return failed(QStringLiteral("Ambient cold-start state is non-physical; check ambient pressure, temperature, "
                                         "gamma, and gas constant."));
        TransientInitialState out;
        out.ok = true;
        out.state.assign(cells, primitiveToConserved(w, s.gamma));
        out.status = QStringLiteral("Cold start: all cells initialized to ambient gas at rest at t = 0. The inlet imposes "
                                    "full chamber total conditions from the first step — an idealized sudden start, not "
                                    "an ignition or start-sequence model. No quasi-1D/steady plume field is injected "
                                    "before marching.");
        if (!reference.valid || reference.stations.empty())
            out.notes.push_back(QStringLiteral("The quasi-1D state was not available for the run record; the cold start "
                                               "from ambient did not use a steady field."));
        return out;
    }
    case TransientInitialConditionMode::WarmStartPreviousSteady: {
        if (s.initialState.size() != cells)
            return failed(QStringLiteral("Warm-start transient requires a compatible previous steady/restart state with "
                                         "exactly %1 cells; received %2.")
                              .arg(static_cast<qulonglong>(cells))
                              .arg(static_cast<qulonglong>(s.initialState.size())));
        for (std::size_t i = 0; i < cells; ++i)
            if (!eulerStatePhysical(conservedToPrimitive(s.initialState[i], s.gamma)))
                return failed(QStringLiteral("Warm-start transient state contains a non-physical cell at index %1; startup "
                                             "was blocked.")
                                  .arg(static_cast<qulonglong>(i)));
        TransientInitialState out;
        out.ok = true;
        out.state = s.initialState;
        out.warmStartUsed = true;
        out.warmStartSource = QStringLiteral("previous compatible steady/restart state supplied explicitly");
        out.status = QStringLiteral("Transient warm-started from a previous compatible state. This is not a cold startup "
                                    "transient.");
        out.notes.push_back(QStringLiteral("Transient IC mode is warm start from previous state; frame 0 is a "
                                           "restart/warm-start field, not an engine startup from ambient."));
        return out;
    }
    case TransientInitialConditionMode::ChamberInletInitialized:
        return failed(QStringLiteral("Chamber/inlet initialized with ambient plume is a planned transient "
                                     "initial-condition mode that is not available in this release."));
    default:
        return failed(QStringLiteral("Unknown transient initial-condition mode."));
    }
}

void assembleTransientInviscidRhs(const std::vector<EulerFace>& faces, const std::vector<EulerPrimitiveState>& W,
                                  const std::vector<double>& areaPlanar, const EulerSolverSettings& settings,
                                  double gamma, std::vector<EulerConservedState>& residual, std::vector<double>& lambda)
{
    const std::size_t n = W.size();
    residual.assign(n, EulerConservedState{});
    lambda.assign(n, 0.0);
    // Sound speeds and conserved states once per cell rather than twice per face.
    std::vector<TransientHllCell> c;
    c.reserve(n);
    for (const EulerPrimitiveState& w : W)
        c.push_back(transientHllCell(w, gamma));
    for (const EulerFace& f : faces) {
        const double S = f.length * f.rMid;
        if (!(S > 0.0))
            continue;
        const auto o = static_cast<std::size_t>(f.owner);
        const TransientHllCell& co = c[o];
        const double unO = co.ux * f.nx + co.ur * f.nr;
        EulerFlux F;
        if (f.neighbor < 0) {
            const EulerPrimitiveState& wo = W[o];
            F = eulerHllFlux(wo, eulerBoundaryGhost(f.label, wo, f.nx, f.nr, settings), f.nx, f.nr, gamma);
        } else {
            const auto m = static_cast<std::size_t>(f.neighbor);
            const TransientHllCell& cm = c[m];
            const double unM = cm.ux * f.nx + cm.ur * f.nr;
            F = transientHllFlux(co, cm, unO, unM, f.nx, f.nr);
            EulerConservedState& rm = residual[m];
            rm.rho += S * F[0];
            rm.rhoUx += S * F[1];
            rm.rhoUr += S * F[2];
            rm.rhoE += S * F[3];
            lambda[m] += (std::abs(unM) + cm.c) * S;
        }
        EulerConservedState& ro = residual[o];
        ro.rho -= S * F[0];
        ro.rhoUx -= S * F[1];
        ro.rhoUr -= S * F[2];
        ro.rhoE -= S * F[3];
        lambda[o] += (std::abs(unO) + co.c) * S;
    }
    const std::size_t cells = std::min(n, areaPlanar.size());
    for (std::size_t i = 0; i < cells; ++i)
        residual[i].rhoUr += W[i].p * areaPlanar[i];
}

double transientCflDt(const std::vector<double>& volume, const std::vector<double>& lambda, double cfl)
{
    if (!finitePositive(cfl) || volume.size() != lambda.size() || volume.empty())
        return 0.0;
    double m = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < volume.size(); ++i)
        if (finitePositive(lambda[i]) && finitePositive(volume[i]))
            m = std::min(m, volume[i] / lambda[i]);
    const double dt = cfl * m;
    return (std::isfinite(m) && m < std::numeric_limits<double>::max() && std::isfinite(dt)) ? dt : 0.0;
}

double transientSaSeed(double rho, double mu)
{
    return mu > 0.0 ? 3.0 * mu / std::max(rho, 1e-12) : 0.0;
}

double transientSstSeedK(const EulerPrimitiveState& w)
{
    const double u = std::sqrt(w.ux * w.ux + w.ur * w.ur);
    const double k = 1.5 * (0.02 * u) * (0.02 * u);
    return std::clamp(std::isfinite(k) ? k : 1e-8, 1e-8, 1000.0);
}

double transientSstSeedOmega(double rho, double k, double mu)
{
    const double w = mu > 0.0 ? std::max(rho, 1e-12) * k / (10.0 * mu) : 1e-6;
    return std::clamp(std::isfinite(w) ? w : 1e-6, 1e-6, 1e7);
}

double transientStableDtEstimate(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                 const EulerSolverSettings& steady, const TransientSolveSettings& transient, double cfl)
{
    if (!(std::isfinite(steady.gamma) && steady.gamma > 1.0) || !mesh.valid || mesh.cells.empty())
        return 0.0;
    const TransientInitialState init = initializeTransientState(mesh, reference, steady, transient.initialConditionMode);
    if (!init.ok || init.state.size() != mesh.cells.size())
        return 0.0;
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    if (!conn.valid)
        return 0.0;
    EulerSolverSettings s = steady;
    applyTransientBoundaryTreatment(s, mesh);
    const std::size_t n = init.state.size();
    std::vector<EulerPrimitiveState> W(n);
    for (std::size_t i = 0; i < n; ++i)
        W[i] = conservedToPrimitive(init.state[i], s.gamma);
    if (!finitePositive(cfl))
        cfl = 0.5;
    const TransientCellGeometry g = transientCellGeometry(mesh);
    std::vector<EulerConservedState> rhs;
    std::vector<double> lambda;
    const bool sst = s.turbulenceModel == FlowfieldTurbulenceModel::KOmegaSst;
    const bool sa = s.turbulenceModel == FlowfieldTurbulenceModel::SpalartAllmaras;
    if (sst || sa) {
        if (!s.viscous || !s.transport.valid)
            return 0.0;
        const WallDistanceField wd = computeWallDistances(mesh);
        if (!wd.valid || wd.distances.size() != n)
            return 0.0;
        std::vector<double> mu(n);
        for (std::size_t i = 0; i < n; ++i)
            mu[i] = s.transport.viscosity(eulerTemperature(W[i], s.gasConstantJKgK));
        std::vector<double> muT;
        if (sst) {
            std::vector<double> k(n), omega(n), kRhs, wRhs, kLin, wLin;
            for (std::size_t i = 0; i < n; ++i) {
                k[i] = transientSstSeedK(W[i]);
                omega[i] = transientSstSeedOmega(W[i].rho, k[i], mu[i]);
            }
            const TransientSstRhsResult r = assembleTransientSstCoupledRhs(mesh, conn, W, k, omega, s, g.areaPlanar,
                                                                           g.volume, wd.distances, rhs, kRhs, wRhs,
                                                                           lambda, muT, kLin, wLin);
            if (!r.ok)
                return 0.0;
        } else {
            std::vector<double> nu(n), nuRhs;
            for (std::size_t i = 0; i < n; ++i)
                nu[i] = transientSaSeed(W[i].rho, mu[i]);
            const TransientSaRhsResult r = assembleTransientSaCoupledRhs(mesh, conn, W, nu, s, g.areaPlanar, g.volume,
                                                                         wd.distances, rhs, nuRhs, lambda, muT);
            if (!r.ok)
                return 0.0;
        }
    } else {
        assembleTransientInviscidRhs(conn.faces, W, g.areaPlanar, s, s.gamma, rhs, lambda);
    }
    return transientCflDt(g.volume, lambda, cfl);
}

double transientStableDtEstimate(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                 const EulerSolverSettings& steady, double cfl)
{
    return transientStableDtEstimate(mesh, reference, steady, TransientSolveSettings{}, cfl);
}

}  // namespace thlm
