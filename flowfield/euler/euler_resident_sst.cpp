/*
 * Evaluates a CPU turbulence model on a given flow state without advancing the march, and sums
 * squared turbulence right-hand sides supplied by the caller. Both probes share one helper, which
 * rebuilds primitives and gradients from the state, then runs the model at CFL 0 on a copy of the
 * turbulence fields. The residual sums need no model call, only the mesh faces to find wall cells.
 */
#include "flowfield/euler/euler_resident_sst.h"

#include <cmath>

namespace thlm {

namespace {

MarchTurbulenceStep probeAtCflZero(const MarchTurbulenceModel& model, const EulerSolveContext& ctx,
                                   const std::vector<EulerConservedState>& U, std::vector<double>& muT)
{
    const EulerMarchState& m = ctx.march;
    const EulerSolverSettings& s = m.settings;
    const std::size_t n = U.size();
    std::vector<EulerPrimitiveState> w(n);
    for (std::size_t i = 0; i < n; ++i)
        w[i] = conservedToPrimitive(U[i], m.gamma);
    std::vector<Vec2> gux, gur, gT;
    greenGaussViscousGradients(ctx.mesh.cells, ctx.connectivity, w, s, m.areaPlanar, s.gasConstantJKgK, gux, gur, gT);
    MarchTurbulenceFields fields = ctx.turbulence;  // a copy: CFL 0 would still clamp the march's own
    // With CFL 0 no real spectral sum is computed; the zeros only give the model an array of the
    // right length.
    const std::vector<double> spectral(n, 0.0);
    MarchTurbulenceInputs in;
    in.connectivity = &ctx.connectivity;
    in.W = &w;
    in.gradUx = &gux;
    in.gradUr = &gur;
    in.settings = &s;
    in.areaPlanar = &m.areaPlanar;
    in.volume = &m.cellVolume;
    in.spectralSum = &spectral;
    in.cellRadius = &m.cellRadius;
    in.cfl = 0.0;
    muT.assign(n, 0.0);
    return model.advance(fields, in, muT);
}

}  // namespace

MarchTurbulenceStep residentSstProbe(const EulerSolveContext& ctx, const std::vector<EulerConservedState>& U,
                                     std::vector<double>& muT)
{
    return probeAtCflZero(sstMarchTurbulenceModel(), ctx, U, muT);
}

MarchTurbulenceStep residentSaProbe(const EulerSolveContext& ctx, const std::vector<EulerConservedState>& U)
{
    // Receives the eddy viscosity the helper must write, and is dropped on return.
    std::vector<double> muT;
    return probeAtCflZero(saMarchTurbulenceModel(), ctx, U, muT);
}

void residentSstResidualSums(const EulerSolveContext& ctx, const std::vector<double>& kRhs,
                             const std::vector<double>& omegaRhs, double sums[2])
{
    sums[0] = 0.0;
    sums[1] = 0.0;
    // Flags are per cell, so a corner cell with two wall faces is still excluded once.
    std::vector<char> wall(kRhs.size(), 0);
    for (const EulerFace& f : ctx.connectivity.faces)
        if (f.neighbor < 0 && f.label == FlowfieldBoundaryLabel::Wall && static_cast<std::size_t>(f.owner) < wall.size())
            wall[static_cast<std::size_t>(f.owner)] = 1;
    for (std::size_t i = 0; i < kRhs.size() && i < omegaRhs.size(); ++i) {
        if (std::isfinite(kRhs[i]))
            sums[0] += kRhs[i] * kRhs[i];
        // A wall cell drops out of the omega sum but still counts for k: with kRhs {1, 2},
        // omegaRhs {3, 4} and cell 0 at a wall, the sums are 5 and 16. Non-finite entries are
        // skipped, so a finite sum does not prove that every cell was finite.
        if (!wall[i] && std::isfinite(omegaRhs[i]))
            sums[1] += omegaRhs[i] * omegaRhs[i];
    }
}

}  // namespace thlm
