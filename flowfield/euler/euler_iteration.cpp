/*
 * Provides the steps of one explicit pseudo-time iteration for the axisymmetric Euler equations on
 * a finite-volume mesh, all working on a shared EulerMarchState. After preparation and the filling
 * of U, a pass recovers primitives, clears the residual, computes slopes if second order is on,
 * adds face fluxes and the pressure source, measures the norms, tests the trial update and then
 * applies it. The residual R holds net inflow, so the update adds it to U. Work is split through
 * the fan-out, where worker k writes its partial results to slot k and the slots are combined
 * afterwards.
 */
#include "flowfield/euler/euler_boundary.h"
#include "flowfield/euler/euler_flux.h"
#include "flowfield/euler/euler_march_state.h"
#include "flowfield/euler/euler_muscl.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Returns 0 for a non-physical state instead of taking the root of a negative number or dividing
// by zero. The bad state itself is reported by the flags in recoverEulerPrimitives.
inline double soundSpeedOf(const EulerPrimitiveState& w, double gamma)
{
    return (w.rho > 0.0 && w.p > 0.0) ? std::sqrt(gamma * w.p / w.rho) : 0.0;
}

// Flux components come in the order mass, axial momentum, radial momentum, energy. The normal
// points from owner to neighbour, so the neighbour gains what subFlux takes from the owner.
inline void addFlux(EulerResidual4& r, double a, const EulerFlux& f)
{
    r.rho += a * f[0];
    r.mx += a * f[1];
    r.mr += a * f[2];
    r.e += a * f[3];
}

inline void subFlux(EulerResidual4& r, double a, const EulerFlux& f)
{
    r.rho -= a * f[0];
    r.mx -= a * f[1];
    r.mr -= a * f[2];
    r.e -= a * f[3];
}

// Faces [first, last) into the residual and spectral arrays R and S (the march's own, or one slice).
void faceLoop(EulerMarchState& m, int first, int last, EulerResidual4* R, double* S, EulerReconstructionCounts& counts)
{
    const double gamma = m.gamma;
    const EulerMarchFace* faces = m.faces.data();
    const EulerPrimitiveState* W = m.W.data();
    const double* a = m.soundSpeed.data();
    // Decided once for the whole range. Without reconstruction geometry the loop uses the cell
    // values on both sides of the face, which is first order.
    const bool second = m.secondOrder && m.recon != nullptr;
    for (int fi = first; fi < last; ++fi) {
        const EulerMarchFace& f = faces[fi];
        // A face on the axis carries nothing; a face whose geometry is not a number is not skipped,
        // so that a corrupt mesh fails the march instead of silently losing a face.
        if (f.area <= 0.0)
            continue;
        const int o = f.owner;
        const EulerPrimitiveState& wo = W[o];
        // The face's share of the owner's spectral sum: area times the fastest wave speed, |un| +
        // a. With area 0.01, normal speed 300 and sound speed 340 it is 6.4. The sum over a cell's
        // faces later sets its time step.
        const double lamO = f.area * (std::fabs(wo.ux * f.nx + wo.ur * f.nr) + a[o]);
        // A negative neighbour marks a boundary face. The ghost state built from its label stands
        // in for the outer cell, and only the owner receives a contribution.
        if (f.neighbor < 0) {
            const EulerPrimitiveState g = eulerBoundaryGhost(f.label, wo, f.nx, f.nr, m.settings);
            subFlux(R[o], f.area, eulerHllFlux(wo, g, f.nx, f.nr, gamma));
            S[o] += lamO;
            continue;
        }
        const int b = f.neighbor;
        const EulerPrimitiveState& wb = W[b];
        EulerFlux flux;
        if (second) {
            // Indexed by the face's position, so the geometry must have been built from the same
            // connectivity, in the same order, as m.faces.
            const unsigned kind = m.recon->faceReconKind[static_cast<size_t>(fi)];
            const auto& t = m.recon->faceReconT[static_cast<size_t>(fi)];
            const auto& so = kind == 0 ? m.slopeI[static_cast<size_t>(o)] : m.slopeJ[static_cast<size_t>(o)];
            const auto& sb = kind == 0 ? m.slopeI[static_cast<size_t>(b)] : m.slopeJ[static_cast<size_t>(b)];
            EulerPrimitiveState left, right;
            const EulerFaceOrder order =
                reconstructFaceStates(kind, t[0], t[1], wo, wb, so, sb, f.nx, f.nr, gamma, left, right);
            // Each face that fell back counts once in the total, and also under its cause if that
            // is the shock sensor or a rejected state. The two causes need not add up to the
            // total.
            if (order != EulerFaceOrder::Second) {
                ++counts.firstOrderFaces;
                if (order == EulerFaceOrder::FirstShockSensor)
                    ++counts.shockSensorFaces;
                else if (order == EulerFaceOrder::FirstRejected)
                    ++counts.rejectedReconstructions;
            }
            flux = eulerHllFlux(left, right, f.nx, f.nr, gamma);
        } else {
            flux = eulerHllFlux(wo, wb, f.nx, f.nr, gamma);
        }
        // The very same flux leaves one cell and enters the other, so interior faces cancel in the
        // sum over the mesh and mass, axial momentum and energy are conserved up to rounding.
        subFlux(R[o], f.area, flux);
        addFlux(R[b], f.area, flux);
        S[o] += lamO;
        // The neighbour's share uses its own velocity and sound speed, so the two sides of a face
        // can differ.
        S[b] += f.area * (std::fabs(wb.ux * f.nx + wb.ur * f.nr) + a[b]);
    }
}

void addCounts(EulerReconstructionCounts& total, const EulerReconstructionCounts& part)
{
    total.firstOrderFaces += part.firstOrderFaces;
    total.shockSensorFaces += part.shockSensorFaces;
    total.rejectedReconstructions += part.rejectedReconstructions;
}

inline double centroidDistance(const FlowfieldMeshCell& a, const FlowfieldMeshCell& b)
{
    return std::hypot(b.x - a.x, b.r - a.r);
}

}  // namespace

// Precomputes the distances and face offsets that the slopes and the face reconstruction need. It
// expects cells numbered c = i * radialCells + j; where that layout or a face's geometry does not
// fit, the entries keep values that switch reconstruction off.
EulerReconstructionGeometry buildEulerReconstructionGeometry(const FlowfieldMesh& mesh,
                                                             const EulerConnectivity& connectivity)
{
    EulerReconstructionGeometry g;
    const int nA = mesh.axialCells;
    const int nR = mesh.radialCells;
    const int n = static_cast<int>(mesh.cells.size());
    g.axialCells = nA;
    g.radialCells = nR;
    g.reconDist.assign(static_cast<size_t>(n), {0.0, 0.0, 0.0, 0.0});
    auto spacing = [&](int c, int other) {
        const double d = centroidDistance(mesh.cells[static_cast<size_t>(c)], mesh.cells[static_cast<size_t>(other)]);
        // A nonzero spacing that is NaN, infinite or at most 1e-12 is stored as zero, which
        // computeMusclSlopes reads as no usable neighbour. A bad pair of cells is counted twice,
        // once from each side.
        if (d != 0.0 && !(std::isfinite(d) && d > 1e-12)) {
            ++g.degenerateLocations;
            return 0.0;
        }
        return d;
    };
    if (nA > 0 && nR > 0 && n == nA * nR) {
        for (int c = 0; c < n; ++c) {
            // With nR = 4, cell 6 has i = 1 and j = 2; its neighbours are 2 and 10 along the axis
            // and 5 and 7 across it. The four distances are stored in that order, and those at the
            // mesh edge stay zero.
            const int i = c / nR;
            const int j = c % nR;
            auto& d = g.reconDist[static_cast<size_t>(c)];
            if (i > 0)
                d[0] = spacing(c, c - nR);
            if (i < nA - 1)
                d[1] = spacing(c, c + nR);
            if (j > 0)
                d[2] = spacing(c, c - 1);
            if (j < nR - 1)
                d[3] = spacing(c, c + 1);
        }
    }
    const size_t faceCount = connectivity.faces.size();
    // 255 means that the face has no reconstruction; boundary faces and degenerate faces keep it.
    g.faceReconKind.assign(faceCount, 255);
    g.faceReconT.assign(faceCount, {0.0, 0.0});
    for (size_t fi = 0; fi < faceCount; ++fi) {
        const EulerFace& f = connectivity.faces[fi];
        if (f.neighbor < 0 || nR <= 0)
            continue;
        unsigned kind = 255;
        // With nR = 4 and owner 6, neighbour 10 gives kind 0 and neighbour 7 gives kind 1. The
        // axial test must come first: with a single radial row both tests match, and the neighbour
        // is then an axial one.
        if (f.neighbor == f.owner + nR)
            kind = 0;
        else if (f.neighbor == f.owner + 1)
            kind = 1;
        if (kind == 255)
            continue;
        const FlowfieldMeshCell& co = mesh.cells[static_cast<size_t>(f.owner)];
        const FlowfieldMeshCell& cn = mesh.cells[static_cast<size_t>(f.neighbor)];
        const double dx = cn.x - co.x;
        const double dr = cn.r - co.r;
        const double dist = std::hypot(dx, dr);
        const FlowfieldMeshNode& a = mesh.nodes[static_cast<size_t>(f.nodeA)];
        const FlowfieldMeshNode& b = mesh.nodes[static_cast<size_t>(f.nodeB)];
        const double mx = 0.5 * (a.x + b.x);
        const double mr = 0.5 * (a.r + b.r);
        bool ok = std::isfinite(dist) && dist > 1e-12;
        double to = 0.0;
        double tn = 0.0;
        if (ok) {
            const double ex = dx / dist;
            const double er = dr / dist;
            // Projects the face midpoint onto the line from owner to neighbour centroid. With
            // centroids at x = 0 and 2 and the midpoint at 0.8, to = 0.8 and tn = -1.2. The
            // midpoint must fall strictly between the centroids, otherwise the face stays at 255.
            to = (mx - co.x) * ex + (mr - co.r) * er;
            tn = (mx - cn.x) * ex + (mr - cn.r) * er;
            ok = std::isfinite(to) && std::isfinite(tn) && to > 0.0 && to < dist && tn > -dist && tn < 0.0;
        }
        if (!ok) {
            ++g.degenerateLocations;
            continue;
        }
        g.faceReconKind[fi] = static_cast<std::uint8_t>(kind);
        g.faceReconT[fi] = {to, tn};
    }
    // Flat single-precision copies of the same data, four values per cell and two per face. They
    // must be refilled whenever the double arrays change.
    g.reconDistF.resize(static_cast<size_t>(n) * 4);
    for (size_t c = 0; c < g.reconDist.size(); ++c)
        for (size_t k = 0; k < 4; ++k)
            g.reconDistF[c * 4 + k] = static_cast<float>(g.reconDist[c][k]);
    g.faceReconTF.resize(faceCount * 2);
    for (size_t fi = 0; fi < faceCount; ++fi) {
        g.faceReconTF[fi * 2] = static_cast<float>(g.faceReconT[fi][0]);
        g.faceReconTF[fi * 2 + 1] = static_cast<float>(g.faceReconT[fi][1]);
    }
    return g;
}

// Sizes and fills the arrays that stay fixed during a march. The secondOrder flag must already be
// set on m, because it decides whether slope storage is allocated.
void prepareEulerMarchState(EulerMarchState& m, const FlowfieldMesh& mesh, const EulerConnectivity& connectivity,
                            const EulerSolverSettings& settings, int threads, bool sliced, EulerFanOut& fan)
{
    const int n = static_cast<int>(mesh.cells.size());
    const size_t N = static_cast<size_t>(n);
    m.cells = n;
    m.threads = std::max(1, threads);
    // Private residual slices make sense only with more than one worker; otherwise the faces are
    // summed straight into R.
    m.sliced = sliced && m.threads > 1;
    m.gamma = settings.gamma;
    m.settings = settings;
    // The march's copy of the settings drops the callbacks and the warm-start field, which would
    // otherwise keep one state per cell in memory. A restart state must be read from the caller's
    // settings, not from this copy.
    m.settings.progressCallback = nullptr;
    m.settings.liveStatsCallback = nullptr;
    m.settings.initialState.clear();
    m.settings.initialState.shrink_to_fit();
    m.faces.resize(connectivity.faces.size());
    for (size_t k = 0; k < connectivity.faces.size(); ++k) {
        const EulerFace& f = connectivity.faces[k];
        // The area is length times mid radius, that is, per radian of the revolved surface. The
        // cell volume uses the same convention, so the factor 2 pi cancels. A face on the axis has
        // rMid = 0, gets zero area and is skipped by faceLoop.
        m.faces[k] = {f.owner, f.neighbor, f.nx, f.nr, f.length * f.rMid, f.label};
    }
    m.areaPlanar.resize(N);
    m.cellRadius.resize(N);
    m.cellVolume.resize(N);
    fan.parallelForCells(n, [&](int, int first, int last) {
        for (int c = first; c < last; ++c) {
            const FlowfieldMeshCell& cell = mesh.cells[static_cast<size_t>(c)];
            m.areaPlanar[static_cast<size_t>(c)] = cell.area;
            m.cellRadius[static_cast<size_t>(c)] = cell.r;
            // The floor prevents division by zero. A NaN volume is kept, since std::max returns
            // its first argument when the comparison is false, and so reaches the check of the
            // update.
            m.cellVolume[static_cast<size_t>(c)] = std::max(cell.area * cell.r, 1e-30);
        }
    });
    // U is only sized here; the caller has to put the starting states into it before the first
    // recoverEulerPrimitives.
    m.U.resize(N);
    m.W.resize(N);
    m.soundSpeed.resize(N);
    m.nonPhysical.assign(N, 0);
    m.R.resize(N);
    m.spec.resize(N);
    const size_t T = static_cast<size_t>(m.threads);
    if (m.sliced) {
        // One full copy of the residual per worker: 8 workers on 100000 cells need 800000 entries.
        m.sliceR.resize(T * N);
        m.sliceSpec.resize(T * N);
    }
    // One slot per worker, so the index the fan-out hands to a worker must stay below m.threads.
    m.sliceCounts.assign(T, {});
    m.normPartials.assign(T, {});
    m.countPartials.assign(T, 0);
    if (m.secondOrder) {
        m.slopeI.assign(N, {0.0, 0.0, 0.0, 0.0});
        m.slopeJ.assign(N, {0.0, 0.0, 0.0, 0.0});
    }
    m.counts = {};
}

// Refreshes W, the sound speeds and the per-cell flags from U, and returns true if some cell is
// not physical. It works through all cells even after a bad one, so the flags show where the
// trouble lies.
bool recoverEulerPrimitives(EulerMarchState& m, EulerFanOut& fan)
{
    const double gamma = m.gamma;
    // Slots are zeroed first so that a worker given no range does not leave an old count behind.
    std::fill(m.countPartials.begin(), m.countPartials.end(), 0);
    fan.parallelForCells(m.cells, [&](int k, int first, int last) {
        std::int64_t bad = 0;
        for (int c = first; c < last; ++c) {
            const size_t i = static_cast<size_t>(c);
            const EulerPrimitiveState w = conservedToPrimitive(m.U[i], gamma);
            m.W[i] = w;
            m.soundSpeed[i] = soundSpeedOf(w, gamma);
            const bool physical = eulerStatePhysical(w);
            m.nonPhysical[i] = physical ? 0 : 1;
            bad += physical ? 0 : 1;
        }
        m.countPartials[static_cast<size_t>(k)] = bad;
    });
    for (std::int64_t b : m.countPartials)
        if (b > 0)
            return true;
    return false;
}

// Must run before the face fluxes in each pass, because both the residual and the spectral sum are
// built up by addition.
void clearEulerResidual(EulerMarchState& m, EulerFanOut& fan)
{
    fan.parallelForCells(m.cells, [&](int, int first, int last) {
        std::fill(m.R.begin() + first, m.R.begin() + last, EulerResidual4{});
        std::fill(m.spec.begin() + first, m.spec.begin() + last, 0.0);
    });
}

void computeMusclSlopes(EulerMarchState& m, EulerFanOut& fan)
{
    if (!m.secondOrder || m.recon == nullptr)
        return;
    const int nA = m.recon->axialCells;
    const int nR = m.recon->radialCells;
    // If the cells do not form the i-j grid, the slopes keep the zeros assigned during
    // preparation.
    if (nR <= 0 || m.cells != nA * nR)
        return;
    fan.parallelForCells(m.cells, [&](int, int first, int last) {
        for (int c = first; c < last; ++c) {
            const size_t ci = static_cast<size_t>(c);
            const int i = c / nR;
            const int j = c % nR;
            const auto& d = m.recon->reconDist[ci];
            const EulerPrimitiveState& w = m.W[ci];
            // Both differences point towards increasing index, so equal signs mean a monotone
            // profile. Densities 1.0, 1.2 and 1.6 at spacing 0.1 hand the limiter slopes of 2 and
            // 4.
            auto diff = [](const EulerPrimitiveState& a, const EulerPrimitiveState& b, double h) {
                return EulerSlope4{(a.rho - b.rho) / h, (a.ux - b.ux) / h, (a.ur - b.ur) / h, (a.p - b.p) / h};
            };
            // A slope needs a usable neighbour on both sides. Cells at the ends of a line and
            // cells beside a degenerate spacing get zero, which also avoids dividing by a zero
            // distance.
            if (i > 0 && i < nA - 1 && d[0] > 0.0 && d[1] > 0.0)
                m.slopeI[ci] = limitedSlope4(m.limiter, m.slopeScale, diff(w, m.W[ci - static_cast<size_t>(nR)], d[0]),
                                             diff(m.W[ci + static_cast<size_t>(nR)], w, d[1]));
            else
                m.slopeI[ci] = {0.0, 0.0, 0.0, 0.0};
            if (j > 0 && j < nR - 1 && d[2] > 0.0 && d[3] > 0.0)
                m.slopeJ[ci] = limitedSlope4(m.limiter, m.slopeScale, diff(w, m.W[ci - 1], d[2]), diff(m.W[ci + 1], w, d[3]));
            else
                m.slopeJ[ci] = {0.0, 0.0, 0.0, 0.0};
        }
    });
}

// Adds the flux of the faces to R and spec, either directly or through one private slice per
// worker. Two faces in different ranges can touch the same cell, so parallel workers must not
// write to R itself.
void accumulateInviscidFaceFluxes(EulerMarchState& m, EulerFanOut& fan)
{
    const int faceCount = static_cast<int>(m.faces.size());
    if (!m.sliced) {
        faceLoop(m, 0, faceCount, m.R.data(), m.spec.data(), m.counts);
        return;
    }
    const size_t N = static_cast<size_t>(m.cells);
    const int sliceItems = m.threads * m.cells;
    // Treats all slices as one flat array of threads * cells items; the ranges cleared here need
    // not line up with the slices.
    fan.parallelForCells(sliceItems, [&](int, int first, int last) {
        std::fill(m.sliceR.begin() + first, m.sliceR.begin() + last, EulerResidual4{});
        std::fill(m.sliceSpec.begin() + first, m.sliceSpec.begin() + last, 0.0);
    });
    std::fill(m.sliceCounts.begin(), m.sliceCounts.end(), EulerReconstructionCounts{});
    fan.parallelForCells(faceCount, [&](int k, int first, int last) {
        // Worker k owns the entries from k * N to k * N + N - 1: with N = 1000, worker 2 writes
        // 2000 to 2999.
        const size_t base = static_cast<size_t>(k) * N;
        faceLoop(m, first, last, m.sliceR.data() + base, m.sliceSpec.data() + base, m.sliceCounts[static_cast<size_t>(k)]);
    });
    const int T = m.threads;
    fan.parallelForCells(m.cells, [&](int, int first, int last) {
        for (int c = first; c < last; ++c) {
            EulerResidual4 sum;
            double s = 0.0;
            // Slices are added in worker order, so the result does not depend on which worker
            // merges the cell. Another thread count groups the faces differently and can change
            // the last digits.
            for (int k = 0; k < T; ++k) {
                const size_t idx = static_cast<size_t>(k) * N + static_cast<size_t>(c);
                const EulerResidual4& part = m.sliceR[idx];
                sum.rho += part.rho;
                sum.mx += part.mx;
                sum.mr += part.mr;
                sum.e += part.e;
                s += m.sliceSpec[idx];
            }
            EulerResidual4& r = m.R[static_cast<size_t>(c)];
            r.rho += sum.rho;
            r.mx += sum.mx;
            r.mr += sum.mr;
            r.e += sum.e;
            m.spec[static_cast<size_t>(c)] += s;
        }
    });
    // The tallies are added to m.counts, which neither branch resets, so they grow from call to
    // call until the caller clears them.
    for (const EulerReconstructionCounts& part : m.sliceCounts)
        addCounts(m.counts, part);
}

// Balances the pressure on faces whose area grows with radius. For a cell of unit width from r = 1
// to 2 in still gas at pressure p, the outer face takes 2p of radial momentum and the inner one
// returns p, leaving -p; p times the planar area 1 brings it to zero. Without this term, gas at
// rest would start to move.
void addAxisymmetricPressureSource(EulerMarchState& m, EulerFanOut& fan)
{
    fan.parallelForCells(m.cells, [&](int, int first, int last) {
        for (int c = first; c < last; ++c)
            m.R[static_cast<size_t>(c)].mr += m.W[static_cast<size_t>(c)].p * m.areaPlanar[static_cast<size_t>(c)];
    });
}

// Gathers sums of squares in raw, per-volume and scaled form; no root or mean is taken here. It
// needs the finished residual together with the U and W it was computed from, so it belongs before
// applyPseudoTimeUpdate.
EulerResidualNorms computeEulerResidualNorms(EulerMarchState& m, EulerFanOut& fan)
{
    std::fill(m.normPartials.begin(), m.normPartials.end(), EulerResidualNorms{});
    fan.parallelForCells(m.cells, [&](int k, int first, int last) {
        EulerResidualNorms s;
        for (int c = first; c < last; ++c) {
            const size_t i = static_cast<size_t>(c);
            const EulerResidual4& r = m.R[i];
            const double v = std::max(m.cellVolume[i], 1e-300);
            const double lam = std::max(m.spec[i], 1e-30);
            const EulerPrimitiveState& w = m.W[i];
            s.sumSqDensity += r.rho * r.rho;
            s.sumSqMomentum += r.mx * r.mx + r.mr * r.mr;
            s.sumSqEnergy += r.e * r.e;
            s.maxAbsDensity = std::max(s.maxAbsDensity, std::fabs(r.rho));
            s.sumSqDensityPerVolume += (r.rho / v) * (r.rho / v);
            s.sumSqMomentumPerVolume += (r.mx * r.mx + r.mr * r.mr) / (v * v);
            s.sumSqEnergyPerVolume += (r.e / v) * (r.e / v);
            // Since the update multiplies R by cfl / spec, this is the relative density change of
            // a step at CFL 1. A residual of 0.01 with spec = 10 and rho = 1 gives 0.001.
            const double sd = r.rho / (lam * std::max(w.rho, 1e-30));
            s.sumSqScaledDensity += sd * sd;
            // Momentum is scaled by rho times sound speed, not by the momentum itself, which would
            // vanish in gas at rest.
            const double mom = std::max(w.rho * std::max(m.soundSpeed[i], 1e-30), 1e-30);
            const double sx = r.mx / (lam * mom);
            const double sr = r.mr / (lam * mom);
            s.sumSqScaledMomentum += sx * sx + sr * sr;
            const double se = r.e / (lam * std::max(std::fabs(m.U[i].rhoE), 1e-30));
            s.sumSqScaledEnergy += se * se;
        }
        m.normPartials[static_cast<size_t>(k)] = s;
    });
    EulerResidualNorms total;
    for (const EulerResidualNorms& p : m.normPartials) {
        total.sumSqDensity += p.sumSqDensity;
        total.sumSqMomentum += p.sumSqMomentum;
        total.sumSqEnergy += p.sumSqEnergy;
        total.maxAbsDensity = std::max(total.maxAbsDensity, p.maxAbsDensity);
        total.sumSqDensityPerVolume += p.sumSqDensityPerVolume;
        total.sumSqMomentumPerVolume += p.sumSqMomentumPerVolume;
        total.sumSqEnergyPerVolume += p.sumSqEnergyPerVolume;
        total.sumSqScaledDensity += p.sumSqScaledDensity;
        total.sumSqScaledMomentum += p.sumSqScaledMomentum;
        total.sumSqScaledEnergy += p.sumSqScaledEnergy;
    }
    return total;
}

// Works out the next state of each cell without touching U and returns how many would be
// non-physical, so a caller can try another CFL number before anything is written. It overwrites
// the flags left by recoverEulerPrimitives.
int checkCandidateUpdate(EulerMarchState& m, double cfl, EulerFanOut& fan)
{
    const double gamma = m.gamma;
    std::fill(m.countPartials.begin(), m.countPartials.end(), 0);
    fan.parallelForCells(m.cells, [&](int k, int first, int last) {
        std::int64_t bad = 0;
        for (int c = first; c < last; ++c) {
            const size_t i = static_cast<size_t>(c);
            const double v = m.cellVolume[i];
            // A local time step per cell. The volume cancels in kk, leaving cfl / spec: CFL 0.5
            // with spec = 10 gives 0.05. A NaN spectral sum passes through the floor and fails the
            // test below.
            const double dt = cfl * v / std::max(m.spec[i], 1e-30);
            const double kk = dt / v;
            const EulerConservedState& u = m.U[i];
            const EulerResidual4& r = m.R[i];
            const double rho = u.rho + kk * r.rho;
            double ux = 0.0;
            double ur = 0.0;
            // A density of exactly zero skips the division; the cell still fails because rho must
            // be positive.
            if (rho != 0.0) {
                ux = (u.rhoUx + kk * r.mx) / rho;
                ur = (u.rhoUr + kk * r.mr) / rho;
            }
            const double p = (gamma - 1.0) * ((u.rhoE + kk * r.e) - 0.5 * rho * (ux * ux + ur * ur));
            const bool fails = !std::isfinite(dt) || !std::isfinite(kk) || !(std::isfinite(rho) && rho > 0.0)
                               || !(std::isfinite(p) && p > 0.0) || !std::isfinite(ux) || !std::isfinite(ur);
            m.nonPhysical[i] = fails ? 1 : 0;
            bad += fails ? 1 : 0;
        }
        m.countPartials[static_cast<size_t>(k)] = bad;
    });
    std::int64_t total = 0;
    for (std::int64_t b : m.countPartials)
        total += b;
    // The 64-bit total is capped at the largest int before it is narrowed.
    return static_cast<int>(std::min<std::int64_t>(total, 2147483647));
}

// Applies the step that checkCandidateUpdate tested, and makes no check of its own. Both must use
// the same factor kk and the same CFL number, or the state written is not the one that was tested.
// W and the sound speeds are out of date afterwards, until recoverEulerPrimitives runs again.
void applyPseudoTimeUpdate(EulerMarchState& m, double cfl, EulerFanOut& fan)
{
    fan.parallelForCells(m.cells, [&](int, int first, int last) {
        for (int c = first; c < last; ++c) {
            const size_t i = static_cast<size_t>(c);
            const double v = m.cellVolume[i];
            const double kk = (cfl * v / std::max(m.spec[i], 1e-30)) / v;
            EulerConservedState& u = m.U[i];
            const EulerResidual4& r = m.R[i];
            u.rho += kk * r.rho;
            u.rhoUx += kk * r.mx;
            u.rhoUr += kk * r.mr;
            u.rhoE += kk * r.e;
        }
    });
}

// Counts bad cells straight from U and leaves the march state, including its flags and primitives,
// unchanged. The caller supplies partials as scratch space; it is resized and zeroed here.
int countNonPhysicalCells(const EulerMarchState& m, std::vector<std::int64_t>& partials, EulerFanOut& fan)
{
    partials.assign(static_cast<size_t>(m.threads), 0);
    fan.parallelForCells(m.cells, [&](int k, int first, int last) {
        std::int64_t bad = 0;
        for (int c = first; c < last; ++c)
            if (!eulerStatePhysical(conservedToPrimitive(m.U[static_cast<size_t>(c)], m.gamma)))
                ++bad;
        partials[static_cast<size_t>(k)] = bad;
    });
    std::int64_t total = 0;
    for (std::int64_t b : partials)
        total += b;
    return static_cast<int>(std::min<std::int64_t>(total, 2147483647));
}

}  // namespace thlm
