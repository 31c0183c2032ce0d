/*
 * Drives conserved cell states to a steady flow by implicit pseudo-time iterations. Each iteration
 * derives primitives, limited gradients and face fluxes from the current state, sums them into a
 * residual per cell, and measures the relative update before it decides whether to stop. Only then
 * do two sweeps, forward and backward through the cell numbering, solve for a change that is
 * scaled back where it is too large. The sweeps depend on the spectral radii stored by the flux
 * loop, so the order of the steps matters. All work arrays live for one call; the caller's state
 * vector is updated in place.
 */
#include "smallflow/axisym.h"
#include "smallflow/axisym_flux.h"
#include "smallflow/axisym_pairs.h"

#include <algorithm>
#include <cmath>

namespace thlm::axisym {

namespace {

using Block = std::array<double, 16>;  // row-major 4x4

// An inverted diagonal block by columns, rows 0-1 and rows 2-3 of each column in one pair, so that
// a product with it takes the scalar products' sums in their order.
struct InverseBlock {
    std::array<Pair, 4> upper;  // rows 0-1 of columns 0..3
    std::array<Pair, 4> lower;  // rows 2-3 of columns 0..3
};

// In a column-wise block the diagonal falls into the upper pairs for columns 0 and 1 and into the
// lower pairs for columns 2 and 3.
inline InverseBlock scaledIdentity(double s)
{
    return {{Pair{s, 0.0}, Pair{0.0, s}, Pair{0.0, 0.0}, Pair{0.0, 0.0}},
            {Pair{0.0, 0.0}, Pair{0.0, 0.0}, Pair{s, 0.0}, Pair{0.0, s}}};
}

// A neighbour in a cell's lower or upper list: the face, the other cell, the face normal turned
// to point away from the cell updated, and half the face area.
struct Link {
    // Also the index into the march's spectral radii, so both cells of a face use the same value.
    int face = 0;
    int other = 0;
    double nx = 0.0;
    double nr = 0.0;
    double halfArea = 0.0;
};

// F_n of a conserved state; false when the state is not physical (no density or pressure, or not finite).
inline bool conservedFlux(double nx, double nr, const State& u, double gamma, State& f)
{
    // The negated comparison also rejects a NaN density, and one sum tests all four components
    // because an infinity or NaN survives the addition.
    if (!(u[0] > 0.0) || !std::isfinite(u[0] + u[1] + u[2] + u[3]))
        return false;
    const Pair velocity = Pair{u[1], u[2]} / u[0];
    const double ux = velocity[0], ur = velocity[1];
    const double p = (gamma - 1.0) * (u[3] - 0.5 * u[0] * (ux * ux + ur * ur));
    if (!(p > 0.0))
        return false;
    const double un = ux * nx + ur * nr;
    const double m = u[0] * un;
    f = {m, m * ux + p * nx, m * ur + p * nr, un * (u[3] + p)};
    return true;
}

// The increment of F_n between U and U + δ, zero when U + δ is not physical. `energy` is ρE of the
// primitive state w, as the physical flux of w takes it.
inline State fluxIncrement(double nx, double nr, const State& u, const State& w, double energy, const State& delta,
                           double gamma)
{
    const State shifted{u[0] + delta[0], u[1] + delta[1], u[2] + delta[2], u[3] + delta[3]};
    State f1;
    // Only the flux difference vanishes here; the sweeps still apply their spectral term to the
    // same δ.
    if (!conservedFlux(nx, nr, shifted, gamma, f1))
        return {0.0, 0.0, 0.0, 0.0};
    // The flux of the unshifted state is written out from w and the ready ρE, which spares a
    // second conversion from conserved values.
    const double un = w[1] * nx + w[2] * nr;
    const double m = w[0] * un;
    return {f1[0] - m, f1[1] - (m * w[1] + w[3] * nx), f1[2] - (m * w[2] + w[3] * nr), f1[3] - un * (energy + w[3])};
}

// Gauss-Jordan with partial pivoting; false on a zero or not-a-number pivot. Each row of the block
// and of its inverse is two pairs; a row whose multiplier is zero is left as it is.
bool invert(const Block& m, InverseBlock& out)
{
    struct Row {
        Pair a0, a1, i0, i1;
    };
    // Each row carries the block on the left and the identity on the right; the operations that
    // reduce the left half to the identity turn the right half into the inverse.
    std::array<Row, 4> row;
    for (int r = 0; r < 4; ++r) {
        const size_t b = size_t(4 * r);
        row[size_t(r)] = {Pair{m[b], m[b + 1]}, Pair{m[b + 2], m[b + 3]}, Pair{r == 0 ? 1.0 : 0.0, r == 1 ? 1.0 : 0.0},
                          Pair{r == 2 ? 1.0 : 0.0, r == 3 ? 1.0 : 0.0}};
    }
    const auto at = [](const Row& r, int k) { return k < 2 ? r.a0[k] : r.a1[k - 2]; };
    for (int k = 0; k < 4; ++k) {
        int pivot = k;
        double best = std::abs(at(row[size_t(k)], k));
        for (int r = k + 1; r < 4; ++r) {
            const double v = std::abs(at(row[size_t(r)], k));
            // Strictly greater, so equal candidates keep the earlier row and no swap is made.
            if (v > best) {
                best = v;
                pivot = r;
            }
        }
        // Written as a negation so that a NaN pivot fails as well as a zero one.
        if (!(best > 0.0))
            return false;
        // The swap moves both halves of the row, so the inverse needs no reordering afterwards.
        if (pivot != k)
            std::swap(row[size_t(k)], row[size_t(pivot)]);
        Row& rk = row[size_t(k)];
        // Taken before the row is scaled, since the scaling turns the pivot itself into 1.
        const double scale = 1.0 / at(rk, k);
        rk.a0 *= scale;
        rk.a1 *= scale;
        rk.i0 *= scale;
        rk.i1 *= scale;
        // Rows above the pivot are cleared as well as those below, so no back substitution
        // follows.
        for (int r = 0; r < 4; ++r) {
            if (r == k)
                continue;
            Row& rr = row[size_t(r)];
            const double f = at(rr, k);
            const Pair mult{f, f};
            // Both lanes hold the same multiplier and so choose alike. Leaving the row alone
            // matters when the pivot row holds an infinity, because zero times infinity would put
            // a NaN into it.
            const auto skip = mult == 0.0;
            rr.a0 = skip ? rr.a0 : rr.a0 - mult * rk.a0;
            rr.a1 = skip ? rr.a1 : rr.a1 - mult * rk.a1;
            rr.i0 = skip ? rr.i0 : rr.i0 - mult * rk.i0;
            rr.i1 = skip ? rr.i1 : rr.i1 - mult * rk.i1;
        }
    }
    // Turns the rows of the right half into columns; column 2, for example, takes lane 0 of i1
    // from rows 0 and 1 for its upper pair and from rows 2 and 3 for its lower pair.
    for (int c = 0; c < 4; ++c) {
        const auto inverseAt = [&](int r) { return c < 2 ? row[size_t(r)].i0[c] : row[size_t(r)].i1[c - 2]; };
        out.upper[size_t(c)] = Pair{inverseAt(0), inverseAt(1)};
        out.lower[size_t(c)] = Pair{inverseAt(2), inverseAt(3)};
    }
    return true;
}

// The inverse of a cell's diagonal block D = d·I + ½A·∂G/∂U − A·∂p/∂U in the radial-momentum
// row, from the cell's primitive state p, its ρE and planar area A; (1/d)·I where D is singular.
InverseBlock diagonalInverse(const State& p, double rhoE, double a, double d, double gamma)
{
    // Only the radial flux G appears because the r-weighted normals of a closed cell sum to zero
    // in x and to the planar area A in r. Half the sum of the face Jacobians is therefore
    // ½A·∂G/∂U.
    const double gm1 = gamma - 1.0;
    const double ux = p[1], ur = p[2];
    const double hTotal = (rhoE + p[3]) / p[0];
    // The derivative of pressure with respect to density at fixed momentum and energy; the source
    // term in the third row uses it again.
    const double q = 0.5 * gm1 * (ux * ux + ur * ur);
    const double h = 0.5 * a;
    const Block m{d,
                  0.0,
                  h,
                  0.0,
                  h * (-ux * ur),
                  d + h * ur,
                  h * ux,
                  0.0,
                  h * (q - ur * ur) - a * q,
                  h * (-gm1 * ux) + a * gm1 * ux,
                  d + h * (3.0 - gamma) * ur + a * gm1 * ur,
                  h * gm1 - a * gm1,
                  h * ur * (q - hTotal),
                  h * (-gm1 * ux * ur),
                  h * (hTotal - gm1 * ur * ur),
                  d + h * gamma * ur};
    InverseBlock inverse;
    // The fallback keeps the spectral part of the diagonal alone, so the sweep still has a usable
    // block for this cell.
    if (!invert(m, inverse))
        inverse = scaledIdentity(1.0 / d);
    return inverse;
}

// D⁻¹ · v, each row's sum taken from the first column to the last.
inline void multiply(const InverseBlock& m, const State& v, Pair& upper, Pair& lower)
{
    upper = m.upper[0] * v[0] + m.upper[1] * v[1] + m.upper[2] * v[2] + m.upper[3] * v[3];
    lower = m.lower[0] * v[0] + m.lower[1] * v[1] + m.lower[2] * v[2] + m.lower[3] * v[3];
}

// The Venkatakrishnan ratio for reconstruction steps dm against admissible steps dp, in both lanes.
inline Pair venkatakrishnan(Pair dm, Pair dp, Pair eps2)
{
    // With eps2 = 0, dm = 1 and dp = 2 this gives 8/8 = 1, a step left whole, while dp = 1 gives
    // 3/4 and dp = 0 gives 0. A large eps2 pulls the ratio towards 1, which switches the limiter
    // off in nearly uniform flow. The division by dm means the caller must discard lanes where dm
    // is zero.
    const Pair dp2 = dp * dp;
    const Pair dm2 = dm * dm;
    return ((dp2 + eps2) * dm + 2.0 * dm2 * dp) / (dp2 + 2.0 * dm2 + dp * dm + eps2) / dm;
}

} // namespace

// The state holds one conserved state per cell and serves as both initial guess and result. A call
// that fails the checks below leaves it untouched, while a march that ends early leaves it as the
// last completed iteration made it.
MarchResult march(const Geometry& geometry, const Conditions& conditions, const MarchSettings& settings,
                  std::vector<State>& state, const std::function<bool(double, double)>& accept)
{
    MarchResult result;
    const size_t n = geometry.cellArea.size();
    if (!geometry.valid) {
        result.ok = false;
        result.message = geometry.message.isEmpty() ? QStringLiteral("The geometry is not valid.") : geometry.message;
        return result;
    }
    if (state.size() != n) {
        result.ok = false;
        result.message = QStringLiteral("The state has %1 cells; the geometry has %2.").arg(state.size()).arg(n);
        return result;
    }
    // With no iteration allowed, the update is set to 1 rather than measured.
    if (settings.maxIterations < 1) {
        result.update = 1.0;
        return result;
    }

    const double gamma = conditions.gamma;
    const double gm1 = gamma - 1.0;
    const std::vector<Face>& faces = geometry.faces;
    const size_t nf = faces.size();
    const State zero{0.0, 0.0, 0.0, 0.0};

    // Work arrays, once per call.
    std::vector<State> w(n, zero), res(n, zero), phi(n, zero), gx(n, zero), gr(n, zero);
    // dUs holds the forward sweep's result and dU the final change; both sweeps read entries
    // written earlier in the same sweep.
    std::vector<State> dUs(n, zero), dU(n, zero);
    std::vector<double> sound(n, 0.0), energy(n, 0.0), spectral(n, 0.0), faceSpectral(nf, 0.0), limiterScale(n, 0.0);
    std::vector<InverseBlock> dinv(n, scaledIdentity(0.0));
    std::vector<double> history;
    history.reserve(size_t(settings.maxIterations / 500 + 2));

    // Flat lists: the faces of each cell, and the lower and upper neighbours of each cell.
    std::vector<int> faceBegin(n + 1, 0), cellFace;
    std::vector<double> cellSign;
    // Running offsets: cells with 4, 3 and 4 faces give 0, 4, 7, 11, and cell c owns the entries
    // from faceBegin[c] up to but excluding faceBegin[c + 1].
    for (size_t c = 0; c < n; ++c)
        faceBegin[c + 1] = faceBegin[c] + int(geometry.cellFaces.size() > c ? geometry.cellFaces[c].size() : 0);
    cellFace.resize(size_t(faceBegin[n]));
    cellSign.resize(size_t(faceBegin[n]));
    for (size_t c = 0; c < n && c < geometry.cellFaces.size(); ++c)
        for (size_t k = 0; k < geometry.cellFaces[c].size(); ++k) {
            cellFace[size_t(faceBegin[c]) + k] = geometry.cellFaces[c][k].first;
            cellSign[size_t(faceBegin[c]) + k] = geometry.cellFaces[c][k].second;
        }
    std::vector<int> lowerBegin(n + 1, 0), upperBegin(n + 1, 0);
    for (const Face& f : faces) {
        if (f.neighbour < 0)
            continue;
        const size_t o = size_t(f.owner), nb = size_t(f.neighbour);
        // Counts go one slot ahead so that the running sum below turns them into start offsets. A
        // face with owner 5 and neighbour 2 adds a lower entry for cell 5 and an upper entry for
        // cell 2.
        ++(nb < o ? lowerBegin : upperBegin)[o + 1];
        ++(o < nb ? lowerBegin : upperBegin)[nb + 1];
    }
    for (size_t c = 0; c < n; ++c) {
        lowerBegin[c + 1] += lowerBegin[c];
        upperBegin[c + 1] += upperBegin[c];
    }
    std::vector<Link> lower(static_cast<size_t>(lowerBegin[n])), upper(static_cast<size_t>(upperBegin[n]));
    {
        // Write cursors, copied from the start offsets so that the offsets themselves stay intact
        // for the sweeps.
        std::vector<int> lowerFill(lowerBegin.begin(), lowerBegin.end() - 1);
        std::vector<int> upperFill(upperBegin.begin(), upperBegin.end() - 1);
        for (size_t k = 0; k < nf; ++k) {
            const Face& f = faces[k];
            if (f.neighbour < 0)
                continue;
            const int o = f.owner, nb = f.neighbour;
            const double half = 0.5 * f.area;
            // The stored normal points from owner to neighbour, so the neighbour's link needs it
            // reversed.
            const Link toNeighbour{int(k), nb, f.nx, f.nr, half}, toOwner{int(k), o, -f.nx, -f.nr, half};
            if (nb < o)
                lower[size_t(lowerFill[size_t(o)]++)] = toNeighbour;
            else
                upper[size_t(upperFill[size_t(o)]++)] = toNeighbour;
            if (o < nb)
                lower[size_t(lowerFill[size_t(nb)]++)] = toOwner;
            else
                upper[size_t(upperFill[size_t(nb)]++)] = toOwner;
        }
    }
    // The limiter threshold shrinks with the cube of the cell size: a planar area of 1e-4 over an
    // extent of 1 gives (5 · 0.01)³ = 1.25e-4.
    for (size_t c = 0; c < n; ++c)
        limiterScale[c] = std::pow(5.0 * std::sqrt(geometry.cellArea[c]) / geometry.axialExtent, 3.0);

    const double injection = conditions.injectionMassFlux;
    // Mass flux times cp·T, with cp = γR/(γ − 1); no kinetic energy is added.
    const double injectionEnthalpyFlux = injection * gamma * conditions.gasConstant / gm1 * conditions.injectionTemperature;
    const State& far = conditions.farfield;
    // A far state without density or pressure gets zero, which keeps a NaN out of the spectral
    // radius.
    const double farSound = far[0] > 0.0 && far[3] > 0.0 ? std::sqrt(gamma * far[3] / far[0]) : 0.0;

    double cfl = 1.0;
    bool frozen = false;
    int k = 0;
    while (k < settings.maxIterations) {
        // 1. Primitives, cleared sums.
        for (size_t c = 0; c < n; ++c) {
            w[c] = toPrimitive(state[c], gamma);
            sound[c] = std::sqrt(gamma * w[c][3] / w[c][0]);
            energy[c] = w[c][3] / gm1 + 0.5 * w[c][0] * (w[c][1] * w[c][1] + w[c][2] * w[c][2]);
            res[c] = zero;
            gx[c] = zero;
            gr[c] = zero;
            spectral[c] = 0.0;
        }
        // 2. Green-Gauss gradients.
        for (size_t f = 0; f < nf; ++f) {
            const Face& face = faces[f];
            const size_t o = size_t(face.owner);
            State wf;
            if (face.neighbour >= 0) {
                const size_t nb = size_t(face.neighbour);
                for (int v = 0; v < 4; ++v)
                    wf[size_t(v)] = 0.5 * (w[o][size_t(v)] + w[nb][size_t(v)]);
                // Plain length rather than the r-weighted area, because these are gradients in the
                // x-r plane and are divided by the planar cell area below.
                const double lx = face.length * face.nx, lr = face.length * face.nr;
                for (int v = 0; v < 4; ++v) {
                    gx[o][size_t(v)] += lx * wf[size_t(v)];
                    gr[o][size_t(v)] += lr * wf[size_t(v)];
                    gx[nb][size_t(v)] -= lx * wf[size_t(v)];
                    gr[nb][size_t(v)] -= lr * wf[size_t(v)];
                }
            } else {
                // A boundary face takes the cell's own value; on the axis the radial velocity is
                // zero by symmetry.
                wf = w[o];
                if (face.boundary == Boundary::Axis)
                    wf[2] = 0.0;
                const double lx = face.length * face.nx, lr = face.length * face.nr;
                for (int v = 0; v < 4; ++v) {
                    gx[o][size_t(v)] += lx * wf[size_t(v)];
                    gr[o][size_t(v)] += lr * wf[size_t(v)];
                }
            }
        }
        for (size_t c = 0; c < n; ++c) {
            const double inv = 1.0 / geometry.cellArea[c];
            for (int v = 0; v < 4; ++v) {
                gx[c][size_t(v)] *= inv;
                gr[c][size_t(v)] *= inv;
            }
        }
        // 3. Venkatakrishnan limiter against the bounds of the cell and its neighbours, kept once frozen.
        if (!frozen) {
            for (size_t c = 0; c < n; ++c) {
                // The bounds start from the cell itself, so they always contain its value and the
                // admissible step never has the opposite sign to dm.
                const Pair w0 = pairOf(w[c], 0), w1 = pairOf(w[c], 2);
                Pair lo0 = w0, lo1 = w1, hi0 = w0, hi1 = w1;
                for (int q = faceBegin[c]; q < faceBegin[c + 1]; ++q) {
                    const Face& face = faces[size_t(cellFace[size_t(q)])];
                    if (face.neighbour < 0)
                        continue;
                    // A positive sign marks this cell as the face's owner, so the other cell is
                    // the neighbour.
                    const State& other = w[size_t(cellSign[size_t(q)] > 0.0 ? face.neighbour : face.owner)];
                    const Pair o0 = pairOf(other, 0), o1 = pairOf(other, 2);
                    // As std::min and std::max: the other value only where it is strictly beyond.
                    lo0 = o0 < lo0 ? o0 : lo0;
                    lo1 = o1 < lo1 ? o1 : lo1;
                    hi0 = hi0 < o0 ? o0 : hi0;
                    hi1 = hi1 < o1 ? o1 : hi1;
                }
                Pair p0{1.0, 1.0}, p1{1.0, 1.0};
                const double h = limiterScale[c];
                const double c2 = sound[c] * sound[c];
                // Each threshold carries the square of its variable's unit: density squared, sound
                // speed squared for both velocities, pressure squared. That makes it comparable
                // with dm² and dp² whatever the scale of the flow.
                const Pair eps0{w[c][0] * w[c][0] * h, c2 * h}, eps1{c2 * h, w[c][3] * w[c][3] * h};
                const Pair g0x = pairOf(gx[c], 0), g1x = pairOf(gx[c], 2);
                const Pair g0r = pairOf(gr[c], 0), g1r = pairOf(gr[c], 2);
                for (int q = faceBegin[c]; q < faceBegin[c + 1]; ++q) {
                    const Face& face = faces[size_t(cellFace[size_t(q)])];
                    const double dx = face.x - geometry.cellX[c], dr = face.r - geometry.cellR[c];
                    const auto lane = [&](Pair& p, Pair gxv, Pair grv, Pair wv, Pair lov, Pair hiv, Pair eps) {
                        const Pair dm = gxv * dx + grv * dr;
                        // A rising step is measured against the upper bound, a falling one against
                        // the lower. For w = 1, a bound of 1.1 and dm = 0.2, dp is 0.1; without
                        // eps the ratio is about 0.45, which cuts the step to about 0.09.
                        const Pair dp = dm > 0.0 ? hiv - wv : lov - wv;
                        const Pair ratio = venkatakrishnan(dm, dp, eps);
                        // A step below 1e-300 in magnitude leaves its variable's value alone.
                        const auto live = (dm <= -1e-300) | (dm >= 1e-300);
                        p = live ? (ratio < p ? ratio : p) : p;
                    };
                    lane(p0, g0x, g0r, w0, lo0, hi0, eps0);
                    lane(p1, g1x, g1r, w1, lo1, hi1, eps1);
                }
                phi[c] = {p0[0], p0[1], p1[0], p1[1]};
            }
        }
        // 4. Face fluxes.
        double outlet = 0.0;
        for (size_t f = 0; f < nf; ++f) {
            const Face& face = faces[f];
            // Faces on the axis have zero area and add nothing; their stored spectral radius stays
            // at its initial zero.
            if (!(face.area > 0.0))
                continue;
            const size_t o = size_t(face.owner);
            const double lambdaO = std::abs(w[o][1] * face.nx + w[o][2] * face.nr) + sound[o];
            if (face.neighbour >= 0) {
                const size_t nb = size_t(face.neighbour);
                const double dxo = face.x - geometry.cellX[o], dro = face.r - geometry.cellR[o];
                const double dxn = face.x - geometry.cellX[nb], drn = face.r - geometry.cellR[nb];
                State l, r;
                for (int v = 0; v < 4; ++v) {
                    const size_t s = size_t(v);
                    l[s] = w[o][s] + phi[o][s] * (gx[o][s] * dxo + gr[o][s] * dro);
                    r[s] = w[nb][s] + phi[nb][s] * (gx[nb][s] * dxn + gr[nb][s] * drn);
                }
                // If either side loses positive density or pressure, both fall back to their cell
                // values, which makes this face first order for this iteration.
                if (!(l[0] > 0.0) || !(l[3] > 0.0) || !(r[0] > 0.0) || !(r[3] > 0.0)) {
                    l = w[o];
                    r = w[nb];
                }
                const State flux = hllcFlux(face.nx, face.nr, l, r, gamma);
                const double lambdaN = std::abs(w[nb][1] * face.nx + w[nb][2] * face.nr) + sound[nb];
                // One value for both cells, the larger of the two; the sweeps read it again for
                // the same face.
                const double lf = std::max(lambdaO, lambdaN);
                faceSpectral[f] = lf;
                spectral[o] += face.area * lf;
                spectral[nb] += face.area * lf;
                for (int v = 0; v < 4; ++v) {
                    // One flux is taken from the owner and given to the neighbour, so interior
                    // faces conserve the total exactly apart from rounding.
                    res[o][size_t(v)] -= face.area * flux[size_t(v)];
                    res[nb][size_t(v)] += face.area * flux[size_t(v)];
                }
                continue;
            }
            State flux;
            double lf = lambdaO;
            const State& wo = w[o];
            switch (face.boundary) {
            case Boundary::Farfield:
                // The far state stands to the right of the outward normal, so the wave speeds
                // decide whether the cell, the far field or a mixture sets the flux.
                flux = hllcFlux(face.nx, face.nr, wo, far, gamma);
                lf = std::max(lambdaO, std::abs(far[1] * face.nx + far[2] * face.nr) + farSound);
                break;
            case Boundary::Outlet:
                flux = physicalFlux(face.nx, face.nr, wo, gamma);
                // Face areas are per radian, so 2π makes this the mass flow through the full ring,
                // positive outwards.
                outlet += 2.0 * M_PI * face.area * flux[0];
                break;
            case Boundary::Injection: {
                // Pressure plus the momentum flux ṁ²/ρ of the injected gas, with ρ = p/(RT). For ṁ
                // = 10, R = 300, T = 3000 and p = 1e6 the addition is 90.
                const double pw = wo[3] + injection * injection * conditions.gasConstant * conditions.injectionTemperature / wo[3];
                // Mass and enthalpy are negative because the normal points out of the cell and the
                // gas enters it.
                flux = {-injection, pw * face.nx, pw * face.nr, -injectionEnthalpyFlux};
                break;
            }
            // Every other kind, the axis included, passes pressure only: no mass or energy
            // crosses.
            default:
                flux = {0.0, wo[3] * face.nx, wo[3] * face.nr, 0.0};
                break;
            }
            faceSpectral[f] = lf;
            spectral[o] += face.area * lf;
            for (int v = 0; v < 4; ++v)
                res[o][size_t(v)] -= face.area * flux[size_t(v)];
        }
        // 5. The pressure source of the radial momentum, and 6. the update measure.
        double sum = 0.0;
        for (size_t c = 0; c < n; ++c) {
            // Balances the radial pressure flux that the r-weighted faces leave over. Without it,
            // gas at rest under uniform pressure would start to move.
            res[c][2] += geometry.cellArea[c] * w[c][3];
            const double a = res[c][0] / (spectral[c] * state[c][0]);
            const double b = res[c][3] / (spectral[c] * state[c][3]);
            sum += a * a + b * b;
        }
        // Twice the root mean square of the relative density and energy residuals; if each were
        // 1e-3, the update would be 2e-3. The factor matches the diagonal at large CFL, which
        // tends to half the spectral sum, so the measure itself does not vary with the CFL number.
        const double update = 2.0 * std::sqrt(sum / (2.0 * double(n)));
        result.update = update;
        result.outletMassFlow = outlet;
        // 7.
        if (!std::isfinite(update)) {
            // Returning here, before the sweeps, leaves the state as the previous iteration made
            // it.
            result.ok = false;
            result.iterations = k;
            result.message = QStringLiteral("The march produced a value that is not finite at iteration %1.").arg(k);
            return result;
        }
        // 8. Convergence never comes before iteration 21.
        if (k > 20 && update < settings.tolerance && (!accept || accept(update, outlet))) {
            // The state is left exactly as measured, since no further change is applied. The
            // caller's accept is consulted only once the tolerance is met, and a refusal lets the
            // march go on.
            result.converged = true;
            break;
        }
        // 9. A residual stalled by a switching limiter: hold the limiter.
        if (settings.freezeLimiterBelow > 0.0 && !frozen) {
            if (k % 500 == 0)
                history.push_back(update);
            // The samples are 500 iterations apart, so the ninth from the end is eight intervals
            // old: at k = 4000 it is the one from k = 0. An update that has not even halved since
            // then counts as stalled.
            if (history.size() >= 9 && update < settings.freezeLimiterBelow && update > 0.5 * history[history.size() - 9]) {
                // The limiter values computed earlier in this iteration stay in use for the rest
                // of the call, while the gradients go on being renewed.
                frozen = true;
                result.limiterFrozenAt = k;
                result.updateAtFreeze = update;
            }
        }
        // 10.
        if (k % 50 == 0 && settings.progress && !settings.progress(k, update)) {
            // The progress callback runs every 50 iterations, starting with k = 0; stopping keeps
            // the state reached so far.
            result.stopped = true;
            result.message = QStringLiteral("Stopped.");
            break;
        }
        // 11. LU-SGS: the forward sweep with each cell's exact diagonal block inverted as it is
        // reached (the inversion does not wait on the sweep, so it overlaps the sweep's chain of
        // dependent cells), then the backward sweep.
        const double diagonalScale = 0.5 * (1.0 + 1.0 / cfl);
        // Ascending order is required: every lower link leads to a smaller index, whose dUs is
        // already new. The diagonal scale is 1 at a CFL number of 1 and 0.525 at 20, so a larger
        // CFL number weakens the diagonal and allows bigger changes.
        for (size_t c = 0; c < n; ++c) {
            dinv[c] = diagonalInverse(w[c], state[c][3], geometry.cellArea[c], diagonalScale * spectral[c], gamma);
            Pair r0 = pairOf(res[c], 0), r1 = pairOf(res[c], 2);
            for (int q = lowerBegin[c]; q < lowerBegin[c + 1]; ++q) {
                const Link& link = lower[size_t(q)];
                const size_t j = size_t(link.other);
                const State df = fluxIncrement(link.nx, link.nr, state[j], w[j], energy[j], dUs[j], gamma);
                const double lf = faceSpectral[size_t(link.face)];
                // Moves the neighbour's implicit part, ½A(ΔF − λδ), to the right-hand side. The
                // link normal points away from this cell, so the same expression holds whether the
                // cell owns the face or not.
                r0 -= link.halfArea * (pairOf(df, 0) - lf * pairOf(dUs[j], 0));
                r1 -= link.halfArea * (pairOf(df, 2) - lf * pairOf(dUs[j], 2));
            }
            Pair u0, u1;
            multiply(dinv[c], {r0[0], r0[1], r1[0], r1[1]}, u0, u1);
            dUs[c] = {u0[0], u0[1], u1[0], u1[1]};
        }
        // Backward sweep, cells in reverse order.
        for (size_t cc = n; cc-- > 0;) {
            // Upper links lead to larger indices, which the reversed order has already finished;
            // their dU is the final change, not the forward one.
            Pair a0{0.0, 0.0}, a1{0.0, 0.0};
            for (int q = upperBegin[cc]; q < upperBegin[cc + 1]; ++q) {
                const Link& link = upper[size_t(q)];
                const size_t j = size_t(link.other);
                const State df = fluxIncrement(link.nx, link.nr, state[j], w[j], energy[j], dU[j], gamma);
                const double lf = faceSpectral[size_t(link.face)];
                a0 += link.halfArea * (pairOf(df, 0) - lf * pairOf(dU[j], 0));
                a1 += link.halfArea * (pairOf(df, 2) - lf * pairOf(dU[j], 2));
            }
            Pair b0, b1;
            multiply(dinv[cc], {a0[0], a0[1], a1[0], a1[1]}, b0, b1);
            // The forward result is corrected by D⁻¹ times the upper sum, with the block inverted
            // in the forward sweep.
            const Pair d0 = pairOf(dUs[cc], 0) - b0, d1 = pairOf(dUs[cc], 2) - b1;
            dU[cc] = {d0[0], d0[1], d1[0], d1[1]};
        }
        // Relaxation: no cell changes its density or energy by more than a fifth.
        bool clipped = false;
        for (size_t c = 0; c < n; ++c) {
            const State& u = state[c];
            const double m = std::max(std::abs(dU[c][0]) / u[0], std::abs(dU[c][3]) / u[3]);
            // A relative change of 0.5 gives alpha = 0.4 and so a step of 0.2. The whole vector is
            // scaled, which keeps its direction.
            const double alpha = m <= 0.2 ? 1.0 : 0.2 / m;
            const State next{u[0] + alpha * dU[c][0], u[1] + alpha * dU[c][1], u[2] + alpha * dU[c][2],
                             u[3] + alpha * dU[c][3]};
            // A cell whose new state would lack positive density or pressure, or would not be
            // finite, keeps its old state for this iteration.
            bool take = next[0] > 0.0 && std::isfinite(next[0] + next[1] + next[2] + next[3]);
            if (take) {
                const double pNext = gm1 * (next[3] - 0.5 * (next[1] * next[1] + next[2] * next[2]) / next[0]);
                take = pNext > 0.0;
            }
            if (take)
                state[c] = next;
            // A single scaled or refused cell is enough to mark the whole iteration.
            if (alpha < 1.0 || !take)
                clipped = true;
        }
        // Halving stops at 1, and growth is 20 percent per clean iteration: with a maximum of 20,
        // it takes 17 of them to get there from 1.
        cfl = clipped ? std::max(0.5 * cfl, 1.0) : std::min(1.2 * cfl, settings.maxCfl);
        ++k;
    }
    // Counts the changes applied. When the loop runs out of iterations, the reported update and
    // outlet flow were measured before the last change.
    result.iterations = k;
    return result;
}

} // namespace thlm::axisym
