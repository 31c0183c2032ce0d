/*
 * Builds cell-integrated right-hand sides for the mean flow and for the turbulence variables of
 * two RANS models, then advances the turbulence variables over a time step. Each assembly computes
 * viscosity and eddy viscosity per cell, passes them to a shared mean-flow routine, and adds
 * convection, diffusion and sources for its own variables. The spectral sums gather convective and
 * diffusive contributions along the way. The updates run after the mean flow has advanced, because
 * they take the old density from startW and the new one from U. The SST update also needs the kLin
 * and wLin arrays its assembly filled.
 */
#include "flowfield/turbulence/turbulence_time_accurate.h"

#include "flowfield/euler/euler_boundary.h"
#include "flowfield/euler/euler_flux.h"
#include "flowfield/turbulence/turbulence_sa.h"
#include "flowfield/turbulence/sst_face_terms.h"
#include "flowfield/turbulence/turbulence_sst.h"
#include "flowfield/turbulence/viscous_flux.h"
#include "flowfield/turbulence/viscous_gradients.h"

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// A non-positive density or pressure gives zero instead of a NaN from the division or root, so the
// spectral sum then keeps only the convective speed of that state.
double soundSpeed(const EulerPrimitiveState& w, double gamma)
{
    return (w.rho > 0.0 && w.p > 0.0) ? std::sqrt(gamma * w.p / w.rho) : 0.0;
}

// The mean-flow part shared by both models: first-order inviscid fluxes with the boundary ghosts,
// the pressure and viscous hoop sources, and the laminar-plus-eddy viscous face fluxes with
// uncorrected averaged gradients. Returns the largest interior-face eddy viscosity.
double assembleMeanFlowRhs(const FlowfieldMesh& mesh, const EulerConnectivity& connectivity,
                           const std::vector<EulerPrimitiveState>& W, const EulerSolverSettings& settings,
                           const std::vector<double>& areaPlanar, const std::vector<double>& volume,
                           const std::vector<double>& muT, const std::vector<Vec2>& gradUx,
                           const std::vector<Vec2>& gradUr, const std::vector<Vec2>& gradT,
                           std::vector<EulerConservedState>& rhs, std::vector<double>& spectralSum)
{
    const std::size_t n = W.size();
    const double gamma = settings.gamma;
    std::vector<EulerResidual4> R(n);
    // R collects net inflow, and the normal points from owner to neighbor. The flux is therefore
    // taken from the owner and the same amount given to the neighbor, which makes interior
    // exchanges cancel in the total.
    auto sub = [&](std::size_t c, const EulerFlux& F, double A) {
        R[c].rho -= F[0] * A;
        R[c].mx -= F[1] * A;
        R[c].mr -= F[2] * A;
        R[c].e -= F[3] * A;
    };
    auto add = [&](std::size_t c, const EulerFlux& F, double A) {
        R[c].rho += F[0] * A;
        R[c].mx += F[1] * A;
        R[c].mr += F[2] * A;
        R[c].e += F[3] * A;
    };
    for (const EulerFace& f : connectivity.faces) {
        // Face area per radian, so a length of 0.02 at radius 0.5 gives 0.01. A face lying on the
        // axis has zero area and is skipped; the negated test below also skips a NaN.
        const double A = f.length * f.rMid;
        if (!(A > 0.0))
            continue;
        const std::size_t P = static_cast<std::size_t>(f.owner);
        const EulerPrimitiveState& wp = W[P];
        // Each side adds its own normal speed plus sound speed, times area. The sum is only ever
        // added to, so the caller must zero it first.
        spectralSum[P] += (std::abs(wp.ux * f.nx + wp.ur * f.nr) + soundSpeed(wp, gamma)) * A;
        if (f.neighbor >= 0) {
            const std::size_t N = static_cast<std::size_t>(f.neighbor);
            const EulerPrimitiveState& wn = W[N];
            const EulerFlux F = eulerHllFlux(wp, wn, f.nx, f.nr, gamma);
            sub(P, F, A);
            add(N, F, A);
            spectralSum[N] += (std::abs(wn.ux * f.nx + wn.ur * f.nr) + soundSpeed(wn, gamma)) * A;
        } else {
            // The ghost state closes the flux on a boundary face. Only the owner is updated, since
            // there is no cell on the other side.
            const EulerPrimitiveState g = eulerBoundaryGhost(f.label, wp, f.nx, f.nr, settings);
            sub(P, eulerHllFlux(wp, g, f.nx, f.nr, gamma), A);
        }
    }
    // Balances the pressure on radius-weighted faces. For a resting cell of unit axial length
    // between r = 1 and r = 2 with p = 10, the outer face takes 20 and the inner one returns 10.
    // The remaining -10 is cancelled by p times the planar area, +10. Without this term a uniform
    // gas at rest would accelerate radially.
    for (std::size_t c = 0; c < n; ++c)
        R[c].mr += W[c].p * areaPlanar[c];

    std::vector<double> radius(n), mutClamped(n);
    for (std::size_t c = 0; c < n; ++c) {
        radius[c] = mesh.cells[c].r;
        // Negative eddy viscosity is cut to zero in a copy, so the caller's muT keeps its values
        // while the fluxes and the reported face maximum use the clamped ones.
        mutClamped[c] = std::max(muT[c], 0.0);
    }
    ViscousFluxInputs in;
    in.faces = &connectivity.faces;
    in.W = &W;
    in.gradUx = &gradUx;
    in.gradUr = &gradUr;
    in.gradT = &gradT;
    in.faceViscGeom = nullptr;  // time-accurate: plain averaged face gradients
    in.cellVolume = &volume;
    in.eddyViscosity = &mutClamped;
    in.settings = &settings;
    in.gasConstant = settings.gasConstantJKgK;
    in.gamma = gamma;
    // This mode averages eddy viscosity on interior faces, leaves it out on wall faces, and adds
    // turbulent heat conduction.
    in.coupling = ViscousEddyCoupling::Rans;
    // Must see the clamped viscosities and filled radii. It writes into the same R as the inviscid
    // terms, so both share one sign convention.
    addViscousHoopSource(in, areaPlanar, radius, 0, static_cast<int>(n), R.data());
    double maxFaceMuT = 0.0;
    const int faceCount = static_cast<int>(connectivity.faces.size());
    for (int fi = 0; fi < faceCount; ++fi) {
        const EulerFace& f = connectivity.faces[static_cast<std::size_t>(fi)];
        // Repeats the average used by the viscous flux: cells with 2e-4 and 4e-4 give a face value
        // of 3e-4. Boundary and zero-area faces do not count towards the maximum.
        if (f.neighbor >= 0 && f.length * f.rMid > 0.0)
            maxFaceMuT = std::max(maxFaceMuT, 0.5 * (mutClamped[static_cast<std::size_t>(f.owner)]
                                                     + mutClamped[static_cast<std::size_t>(f.neighbor)]));
        // Also adds the viscous radius to spectralSum, on top of the convective part gathered
        // above.
        accumulateViscousFaceFlux(in, fi, R.data(), spectralSum.data());
    }
    // Overwrites rhs by index, so it must already hold n entries.
    for (std::size_t c = 0; c < n; ++c)
        rhs[c] = {R[c].rho, R[c].mx, R[c].mr, R[c].e};
    return maxFaceMuT;
}

}  // namespace

// The order matters: viscosity and muT come first because the mean-flow fluxes read them, and the
// velocity gradients are computed once for both those fluxes and the turbulence source at the end.
TransientSaRhsResult assembleTransientSaCoupledRhs(const FlowfieldMesh& mesh, const EulerConnectivity& connectivity,
                                                   const std::vector<EulerPrimitiveState>& W,
                                                   const std::vector<double>& nuTilde,
                                                   const EulerSolverSettings& settings,
                                                   const std::vector<double>& areaPlanar,
                                                   const std::vector<double>& volume,
                                                   const std::vector<double>& wallDistance,
                                                   std::vector<EulerConservedState>& meanFlowRhs,
                                                   std::vector<double>& nuTildeRhs, std::vector<double>& spectralSum,
                                                   std::vector<double>& muT)
{
    TransientSaRhsResult out;
    const std::size_t n = W.size();
    // The arrays are indexed together below without further checks, so one wrong length has to
    // stop the assembly here. The mesh is included because cell radii are read from it.
    if (n == 0 || nuTilde.size() != n || wallDistance.size() != n || areaPlanar.size() != n || volume.size() != n
        || mesh.cells.size() != n || !settings.transport.valid) {
        out.message = QStringLiteral("Transient SA-noft2 RHS: invalid array sizes or transport model (valid solved "
                                     "transport properties are required and are never guessed).");
        return out;
    }
    // The face and source loops accumulate into these arrays, so values left from an earlier step
    // would otherwise be counted again.
    meanFlowRhs.assign(n, EulerConservedState{});
    nuTildeRhs.assign(n, 0.0);
    spectralSum.assign(n, 0.0);
    muT.assign(n, 0.0);
    const ViscousTransportModel& tm = settings.transport;
    const double Rgas = settings.gasConstantJKgK;
    const int cells = static_cast<int>(n);

    std::vector<double> mu(n);
    for (std::size_t i = 0; i < n; ++i) {
        mu[i] = tm.viscosity(eulerCellTemperature(W[i], Rgas));
        out.maxNuTilde = std::max(out.maxNuTilde, nuTilde[i]);
        muT[i] = flowfieldSaTurbulentViscosity(W[i].rho, mu[i], nuTilde[i]);
        // The ratio is formed only for positive viscosity, which avoids a division by zero.
        if (mu[i] > 0.0)
            out.maxEddyViscosityRatio = std::max(out.maxEddyViscosityRatio, muT[i] / mu[i]);
    }

    std::vector<Vec2> gux, gur, gT;
    greenGaussViscousGradients(mesh.cells, connectivity, W, settings, areaPlanar, Rgas, gux, gur, gT);
    out.maxFaceEddyViscosity =
        assembleMeanFlowRhs(mesh, connectivity, W, settings, areaPlanar, volume, muT, gux, gur, gT, meanFlowRhs,
                            spectralSum);

    std::vector<Vec2> gradNt;
    // The callback returns zero on walls and the owner's clamped value on other labels. These are
    // the same far-side values the face loop below uses on boundaries, so gradient and diffusivity
    // agree.
    greenGaussScalarGradient(connectivity, nuTilde, areaPlanar, gradNt, [&](const EulerFace& f) {
        if (f.label == FlowfieldBoundaryLabel::Wall || f.owner < 0 || f.owner >= cells)
            return 0.0;
        return std::max(nuTilde[static_cast<std::size_t>(f.owner)], 0.0);
    });

    const SaConstants c;
    for (const EulerFace& f : connectivity.faces) {
        const double A = f.length * f.rMid;
        if (!(A > 0.0))
            continue;
        const std::size_t P = static_cast<std::size_t>(f.owner);
        const bool interior = f.neighbor >= 0;
        // On a boundary N falls back to the owner, which keeps it a valid index. Writes to N still
        // have to stay behind the interior test.
        const std::size_t N = interior ? static_cast<std::size_t>(f.neighbor) : P;
        const bool wall = !interior && f.label == FlowfieldBoundaryLabel::Wall;
        const double ntP = std::max(nuTilde[P], 0.0);
        // The far value is the neighbor's in the interior, zero at a wall, and a copy of the
        // owner's on other boundaries.
        const double ntFar = interior ? std::max(nuTilde[N], 0.0) : (wall ? 0.0 : ntP);
        double rhoF, ux, ur, muF;
        Vec2 g = gradNt[P];
        if (interior) {
            rhoF = 0.5 * (W[P].rho + W[N].rho);
            ux = 0.5 * (W[P].ux + W[N].ux);
            ur = 0.5 * (W[P].ur + W[N].ur);
            muF = 0.5 * (mu[P] + mu[N]);
            g = {0.5 * (gradNt[P].x + gradNt[N].x), 0.5 * (gradNt[P].r + gradNt[N].r)};
        } else {
            rhoF = W[P].rho;
            ux = W[P].ux;
            ur = W[P].ur;
            muF = mu[P];
        }
        // Guards the division by rhoF below. Skipping here drops convection as well as diffusion
        // for the face.
        if (!(muF > 0.0) || !(rhoF > 0.0))
            continue;
        // No convection crosses a wall. Inside, the value comes from the upwind cell: with vn = -3
        // the flow runs from neighbor to owner, so the neighbor's nuTilde is carried, C is
        // negative, and the owner gains.
        if (!wall) {
            const double vn = ux * f.nx + ur * f.nr;
            const double up = std::max((interior && vn < 0.0) ? nuTilde[N] : nuTilde[P], 0.0);
            const double C = rhoF * vn * up * A;
            nuTildeRhs[P] -= C;
            if (interior)
                nuTildeRhs[N] += C;
        }
        // Here gamma is a diffusivity, not the ratio of specific heats. With 4e-5 and 2e-5 in the
        // cells and muF / rhoF = 1.5e-5 it is 4.5e-5 / sigma. A wall face averages the owner's
        // value with zero.
        const double gamma = (0.5 * (ntP + ntFar) + muF / rhoF) / c.sigma;
        const double D = rhoF * gamma * (g.x * f.nx + g.r * f.nr) * A;
        // A value rising along the outward normal diffuses into the owner, hence the plus sign
        // here and the minus for the neighbor.
        nuTildeRhs[P] += D;
        // Diffusive spectral radius of the face, in the same form as the viscous one. The volume
        // floor prevents division by zero.
        spectralSum[P] += 2.0 * gamma * A * A / std::max(volume[P], 1e-30);
        if (interior) {
            nuTildeRhs[N] -= D;
            spectralSum[N] += 2.0 * gamma * A * A / std::max(volume[N], 1e-30);
        }
    }

    SaCellSource cell;
    for (std::size_t i = 0; i < n; ++i) {
        saCellSource(cell, c, W[i].rho, mu[i], gux[i], gur[i], nuTilde[i], wallDistance[i], gradNt[i]);
        double s = cell.source * volume[i];
        // A non-finite source is dropped for the cell, but the face contributions already in
        // nuTildeRhs stay.
        if (!std::isfinite(s))
            s = 0.0;
        nuTildeRhs[i] += s;
    }
    out.ok = true;
    out.message = QStringLiteral("Transient SA-noft2 coupled RHS assembled.");
    return out;
}

// Call this once U holds the advanced mean flow and while startW still holds the state the
// right-hand side was built from. nuTilde is overwritten in place.
TransientSaUpdateResult flowfieldTransientSaUpdate(const std::vector<EulerConservedState>& U,
                                                   const std::vector<EulerPrimitiveState>& startW,
                                                   std::vector<double>& nuTilde, const std::vector<double>& nuTildeRhs,
                                                   const std::vector<double>& volume, double dt,
                                                   const EulerSolverSettings& settings)
{
    TransientSaUpdateResult out;
    const std::size_t n = nuTilde.size();
    // On bad input nuTilde is left unchanged and the result keeps its zero counts.
    if (n == 0 || U.size() != n || startW.size() != n || nuTildeRhs.size() != n || volume.size() != n
        || !settings.transport.valid)
        return out;
    const double g = settings.gamma;
    const double R = settings.gasConstantJKgK;
    for (std::size_t i = 0; i < n; ++i) {
        // The conserved product is advanced with the old density and divided by the new one at the
        // end. With density 1, nuTilde 2e-5 and an increment of 1e-5, q is 3e-5; a new density of
        // 1.5 then gives 2e-5.
        double q = std::max(startW[i].rho, 1e-12) * std::max(nuTilde[i], 0.0)
                   + dt * nuTildeRhs[i] / std::max(volume[i], 1e-30);
        const double rhoNew = U[i].rho;
        // NaN and infinity are treated like a negative value: they become zero and count as low
        // clamps.
        if (!std::isfinite(q) || q < 0.0) {
            q = 0.0;
            ++out.lowClampedCells;
        } else {
            const double ux = rhoNew != 0.0 ? U[i].rhoUx / rhoNew : 0.0;
            const double ur = rhoNew != 0.0 ? U[i].rhoUr / rhoNew : 0.0;
            // Temperature comes from the advanced conserved state: total minus kinetic energy,
            // times g - 1, is the pressure, and dividing by R times density gives T.
            const double T = (R > 0.0 && rhoNew > 0.0)
                                 ? (g - 1.0) * (U[i].rhoE - 0.5 * rhoNew * (ux * ux + ur * ur)) / (R * rhoNew)
                                 : 0.0;
            const double mu = settings.transport.viscosity(T);
            const double nu = mu > 0.0 ? mu / std::max(rhoNew, 1e-12) : 0.0;
            // The limit is on the conserved product, so it carries the new density as q does. It
            // applies only when nu is positive.
            const double bound = 1e6 * std::max(rhoNew, 1e-12) * nu;
            if (nu > 0.0 && q > bound) {
                q = bound;
                ++out.highClampedCells;
            }
        }
        nuTilde[i] = q / std::max(rhoNew, 1e-12);
        out.maxNuTilde = std::max(out.maxNuTilde, nuTilde[i]);
    }
    return out;
}

// Gradients feed the cell closure, the closure gives muT and the blended sigmas, and only then can
// the mean-flow and face terms be assembled. The stored closures are used again for the sources at
// the end.
TransientSstRhsResult assembleTransientSstCoupledRhs(const FlowfieldMesh& mesh, const EulerConnectivity& connectivity,
                                                     const std::vector<EulerPrimitiveState>& W,
                                                     const std::vector<double>& k, const std::vector<double>& omega,
                                                     const EulerSolverSettings& settings,
                                                     const std::vector<double>& areaPlanar,
                                                     const std::vector<double>& volume,
                                                     const std::vector<double>& wallDistance,
                                                     std::vector<EulerConservedState>& meanFlowRhs,
                                                     std::vector<double>& kRhs, std::vector<double>& omegaRhs,
                                                     std::vector<double>& spectralSum, std::vector<double>& muT,
                                                     std::vector<double>& kLin, std::vector<double>& wLin)
{
    TransientSstRhsResult out;
    const std::size_t n = W.size();
    if (n == 0 || k.size() != n || omega.size() != n || wallDistance.size() != n || areaPlanar.size() != n
        || volume.size() != n || mesh.cells.size() != n || !settings.transport.valid) {
        out.message = QStringLiteral("Transient k-omega SST RHS: invalid array sizes or transport model (valid "
                                     "solved transport properties are required and are never guessed).");
        return out;
    }
    meanFlowRhs.assign(n, EulerConservedState{});
    kRhs.assign(n, 0.0);
    omegaRhs.assign(n, 0.0);
    spectralSum.assign(n, 0.0);
    muT.assign(n, 0.0);
    kLin.assign(n, 0.0);
    wLin.assign(n, 0.0);
    const SstConstants c;
    const ViscousTransportModel& tm = settings.transport;
    const double Rgas = settings.gasConstantJKgK;

    std::vector<Vec2> gux, gur, gT, gk, gw;
    greenGaussViscousGradients(mesh.cells, connectivity, W, settings, areaPlanar, Rgas, gux, gur, gT);
    sstFaceGradients(connectivity, k, omega, areaPlanar, c.omegaFloor, gk, gw);

    std::vector<double> mu(n), sigK(n), sigW(n);
    std::vector<SstClosure> closure(n);
    for (std::size_t i = 0; i < n; ++i) {
        mu[i] = tm.viscosity(eulerCellTemperature(W[i], Rgas));
        const double rhoC = std::max(W[i].rho, 1e-12);
        SstClosure& cl = closure[i];
        const SstCellClosureFaults faults = sstCellClosure(cl, c, rhoC, mu[i], k[i], omega[i], wallDistance[i], gux[i],
                                                           gur[i], W[i].ur, mesh.cells[i].r, gk[i], gw[i]);
        // The two faults are counted separately, and the source loop can add one more, so a single
        // cell may contribute up to three.
        out.invalidCount += int(faults.crossDiffusion) + int(faults.eddyViscosity);
        muT[i] = cl.muT;
        // These coefficients end up in the denominator 1 + dt * L of the update. Keeping them
        // non-negative means the denominator cannot fall below one.
        kLin[i] = std::max(cl.kLin, 0.0);
        wLin[i] = std::max(cl.wLin, 0.0);
        sigK[i] = cl.sigmaK;
        sigW[i] = cl.sigmaW;
        if (mu[i] > 0.0)
            out.maxEddyViscosityRatio = std::max(out.maxEddyViscosityRatio, cl.muT / mu[i]);
        out.maxK = std::max(out.maxK, std::max(k[i], 0.0));
        // The reported range uses the floored omega, so minOmega cannot show a raw value below the
        // floor.
        const double w = std::max(omega[i], c.omegaFloor);
        out.maxOmega = std::max(out.maxOmega, w);
        out.minOmega = std::min(out.minOmega, w);
        out.minF1 = std::min(out.minF1, cl.F1);
        out.maxF1 = std::max(out.maxF1, cl.F1);
        out.minF2 = std::min(out.minF2, cl.F2);
        out.maxF2 = std::max(out.maxF2, cl.F2);
        out.limiterActive = out.limiterActive || cl.limiterActive;
    }

    // Has to follow the closure loop, because an interior face reads muT from both of its cells.
    out.maxFaceEddyViscosity =
        assembleMeanFlowRhs(mesh, connectivity, W, settings, areaPlanar, volume, muT, gux, gur, gT, meanFlowRhs,
                            spectralSum);

    const SstFaceFields fields{W, mu, muT, sigK, sigW, k, omega, gk, gw, c.omegaFloor};
    for (std::size_t fi = 0; fi < connectivity.faces.size(); ++fi) {
        const EulerFace& f = connectivity.faces[fi];
        const SstFaceDiffusion d = addSstFaceTerms(f, fi, fields, kRhs.data(), omegaRhs.data());
        if (!d.carried)
            continue;
        // One radius covers both equations by taking the larger coefficient; dividing by rhoF
        // makes it kinematic. With 3e-5 and 5e-5, rhoF = 0.5 and area 0.01, lam is 2e-8, which
        // adds 0.02 to a cell of volume 1e-6.
        const double lam = 2.0 * std::max(d.gammaK, d.gammaW) / d.rhoF * d.area * d.area;
        const std::size_t P = static_cast<std::size_t>(f.owner);
        spectralSum[P] += lam / std::max(volume[P], 1e-30);
        if (f.neighbor >= 0) {
            const std::size_t N = static_cast<std::size_t>(f.neighbor);
            spectralSum[N] += lam / std::max(volume[N], 1e-30);
        }
    }

    for (std::size_t i = 0; i < n; ++i) {
        const SstCellSources source = sstCellSources(closure[i]);
        double sk = source.k * volume[i];
        // An unusable k source is replaced by zero and counted. The k convection and diffusion
        // already summed for the cell are kept.
        if (source.kInvalid || !std::isfinite(sk)) {
            sk = 0.0;
            ++out.invalidCount;
        }
        double sw = source.omega * volume[i];
        if (!std::isfinite(sw))
            sw = 0.0;
        kRhs[i] += sk;
        omegaRhs[i] += sw;
    }
    out.ok = true;
    out.message = QStringLiteral("Transient k-omega SST coupled RHS assembled.");
    return out;
}

// Like the SA update, this needs the advanced U together with the starting W. kLin, wLin and both
// right-hand sides must come from the same assembly, since the implicit factor scales exactly that
// increment.
TransientSstUpdateResult flowfieldTransientSstUpdate(const std::vector<EulerConservedState>& U,
                                                     const std::vector<EulerPrimitiveState>& startW,
                                                     std::vector<double>& k, std::vector<double>& omega,
                                                     const std::vector<double>& kRhs,
                                                     const std::vector<double>& omegaRhs,
                                                     const std::vector<double>& kLin, const std::vector<double>& wLin,
                                                     const std::vector<double>& volume,
                                                     const std::vector<double>& wallDistance,
                                                     const std::vector<std::uint8_t>& wallCellMask, double dt,
                                                     const EulerSolverSettings& settings)
{
    TransientSstUpdateResult out;
    const std::size_t n = k.size();
    // The negated dt test rejects zero, negative and NaN steps. On this return k and omega are
    // unchanged, and minOmega keeps its 1e300 starting value.
    if (n == 0 || U.size() != n || startW.size() != n || omega.size() != n || kRhs.size() != n
        || omegaRhs.size() != n || kLin.size() != n || wLin.size() != n || volume.size() != n
        || wallDistance.size() != n || wallCellMask.size() != n || !(dt > 0.0) || !settings.transport.valid)
        return out;
    const SstConstants c;
    const double R = settings.gasConstantJKgK;
    for (std::size_t i = 0; i < n; ++i) {
        const double rhoO = std::max(startW[i].rho, 1e-12);
        const EulerPrimitiveState w = conservedToPrimitive(U[i], settings.gamma);
        const double T = (R > 0.0 && w.rho > 0.0) ? w.p / (w.rho * R) : 0.0;
        const double mu = settings.transport.viscosity(T);
        const double rhoN = std::max(w.rho, 1e-12);
        const double V = std::max(volume[i], 1e-30);
        const double nu = mu > 0.0 ? mu / rhoN : 0.0;

        bool kClamped = false;
        const double Lk = std::max(kLin[i], 0.0) / rhoO;
        // Only the increment is damped, so a zero right-hand side leaves rho k unchanged. With
        // rhoO = 1, k = 2, kLin = 300, dt = 0.01 and kRhs / V = -300, a plain explicit step would
        // give 2 - 3 = -1. Dividing the increment by 4 gives 1.25.
        const double qk = rhoO * std::max(k[i], 0.0) + (dt * kRhs[i] / V) / (1.0 + dt * Lk);
        double kn = 0.0;
        if (std::isfinite(qk) && qk >= 0.0)
            kn = qk / rhoN;
        else
            kClamped = true;
        // The ceiling grows with the square of the new velocity. The fixed floor keeps it from
        // dropping to zero in a stagnant cell.
        const double kCeil = std::max(c.kCeilingFactor * (w.ux * w.ux + w.ur * w.ur), c.kCeilingFloor);
        if (!std::isfinite(kn) || kn > kCeil) {
            kn = kCeil;
            kClamped = true;
        }
        // The flag counts a cell once, even if more than one k limit acted on it.
        if (kClamped)
            ++out.kClampedCells;

        bool wClamped = false;
        const double Lw = std::max(wLin[i], 0.0) / rhoO;
        const double qw = rhoO * std::max(omega[i], c.omegaFloor) + (dt * omegaRhs[i] / V) / (1.0 + dt * Lw);
        // The floor is the fallback, so a negative, non-finite or too small result leaves omega
        // there and marks the cell as clamped.
        double wn = c.omegaFloor;
        if (qw > 0.0 && std::isfinite(qw) && qw / rhoN > c.omegaFloor)
            wn = qw / rhoN;
        else
            wClamped = true;
        if (mu > 0.0 && kn > 0.0) {
            // Rearranged from rho * k / omega <= ratioCap * mu, this is the smallest omega that
            // keeps that ratio within the cap. It uses the k just limited above, so k has to be
            // finished first.
            const double bound = rhoN * kn / (c.ratioCap * mu);
            if (wn < bound) {
                wn = bound;
                wClamped = true;
            }
        }
        // Tested after the lower bound, so the ceiling wins if the two conflict.
        if (!std::isfinite(wn) || wn > c.omegaCeiling) {
            wn = c.omegaCeiling;
            wClamped = true;
        }
        if (wClamped)
            ++out.omegaClampedCells;
        // The wall value replaces the result after the limits and is not limited again. A clamp
        // made earlier in the cell still counts, and a non-positive wall value leaves the limited
        // omega in place.
        if (wallCellMask[i] != 0) {
            const double ww = sstWallOmega(nu, wallDistance[i]);
            if (ww > 0.0)
                wn = ww;
        }
        k[i] = kn;
        omega[i] = wn;
        out.maxK = std::max(out.maxK, kn);
        out.maxOmega = std::max(out.maxOmega, wn);
        out.minOmega = std::min(out.minOmega, wn);
    }
    return out;
}

}  // namespace thlm
