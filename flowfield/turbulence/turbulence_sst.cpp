/*
 * Computes the eddy viscosity and the k and omega fields of a two-equation turbulence closure for
 * a finite-volume flow solver. The starting fields come from the conserved state; each step then
 * takes face gradients, evaluates the closure of every cell, gathers face and source residuals,
 * and updates k and omega in place behind clamps. That order matters, because the face terms read
 * the viscosities and blended coefficients the cell pass wrote. The export path rebuilds the eddy
 * viscosity from a finished state with the same closure function, and the test hooks run the
 * closure and the step on small fixed inputs.
 */
#include "flowfield/turbulence/turbulence_sst.h"

#include "flowfield/turbulence/sst_face_terms.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {

namespace {

// NaN, infinities and negative values all become 0, so one bad ratio cannot spread through the
// blending functions or into muT.
double finiteNonNegativeOrZero(double v)
{
    return (std::isfinite(v) && v >= 0.0) ? v : 0.0;
}

// tanh(x) is exactly 1.0 in double precision from x ≈ 19.1 on; skipping the library call there
// changes no result and saves most of the blend's cost near walls.
double blendTanh(double x)
{
    return x >= 20.0 ? 1.0 : std::tanh(x);
}

}  // namespace

// Works in a fixed order: F2 and F1 from the wall-distance ratios, then the blended coefficients,
// then muT, then the sources, which need all of them. k, omega and d are floored on entry, so the
// divisions by w and dd stay defined even for zero or negative input.
void sstBlendedClosure(SstClosure& out, const SstConstants& c, double rho, double mu, double k, double omega, double d,
                       double S, double crossKW)
{
    out.limiterActive = false;
    const double kp = std::max(k, 0.0);
    const double w = std::max(omega, c.omegaFloor);
    const double dd = std::max(d, 1e-9);
    const double nu500 = (mu > 0.0 && rho > 0.0) ? 500.0 * mu / rho : 0.0;
    const double sqrtK = std::sqrt(kp);
    // A and C compare the turbulent length with the wall distance, C being twice A; B is the
    // viscous counterpart that takes over close to the wall, where k vanishes.
    const double A = sqrtK / (c.betaStar * w * dd);
    const double B = nu500 / (dd * dd * w);
    const double C = 2.0 * sqrtK / (c.betaStar * w * dd);

    const double arg2 = finiteNonNegativeOrZero(std::max(C, B));
    const double arg2Sq = arg2 * arg2;
    // From 50 on, and for a square that overflowed, the result is set to 1 without a call. An arg2
    // of 1 gives tanh(1) = 0.76, and an arg2 of 3 already gives almost exactly 1.
    out.F2 = arg2Sq < 50.0 ? blendTanh(arg2Sq) : 1.0;

    // The floor keeps the divisor of K positive where the gradients of k and omega oppose each
    // other. K then becomes large unless k is near zero, and the min below falls back to max(A,
    // B).
    const double CD = std::max(2.0 * rho * c.sigmaW2 * crossKW / w, 1e-10);
    const double K = 4.0 * rho * c.sigmaW2 * kp / (CD * dd * dd);
    const double arg1 = finiteNonNegativeOrZero(std::min(K, std::max(A, B)));
    const double arg14 = arg1 * arg1 * arg1 * arg1;
    // A fourth power that overflows takes the k-omega side, F1 = 1.
    out.F1 = arg14 < 50.0 ? blendTanh(arg14) : 1.0;

    const double F1 = out.F1;
    // F1 = 1 selects set 1 and F1 = 0 selects set 2. Halfway between, beta is 0.5·0.075 +
    // 0.5·0.0828 = 0.0789.
    out.sigmaK = F1 * c.sigmaK1 + (1.0 - F1) * c.sigmaK2;
    out.sigmaW = F1 * c.sigmaW1 + (1.0 - F1) * c.sigmaW2;
    const double beta = F1 * c.beta1 + (1.0 - F1) * c.beta2;
    const double alpha = F1 * c.alpha1 + (1.0 - F1) * c.alpha2;

    // The larger term decides muT: rho·k/w normally, rho·a1·k/(S·F2) under strong shear. With rho
    // 1, k 1, w 100, S 1000 and F2 1, D is max(31, 1000) = 1000 and muT is 0.00031 instead of
    // 0.01.
    const double D = std::max(c.a1 * w, S * out.F2);
    out.muT = D > 0.0 ? finiteNonNegativeOrZero(rho * c.a1 * kp / D) : 0.0;
    out.limiterActive = c.a1 * w < S * out.F2;
    // Without a positive laminar viscosity the ratio has no meaning, so the cap is skipped rather
    // than forcing muT to 0.
    if (mu > 0.0)
        out.muT = std::min(out.muT, c.ratioCap * mu);

    out.dissK = c.betaStar * rho * kp * w;
    // Production may not exceed ten times the dissipation. In the example above muT·S² is 310, but
    // dissK is 0.09·100 = 9, so prodK becomes 90.
    out.prodK = std::min(out.muT * S * S, c.productionLimiterFactor * out.dissK);
    // Built from S directly and not from prodK, so the limiter above leaves the production of
    // omega unchanged.
    out.prodW = alpha * rho * S * S;
    out.dissW = beta * rho * w * w;
    // Disappears where F1 is 1 and keeps the sign of the gradient product, so it can act as a
    // source or a sink of omega.
    out.crossW = 2.0 * (1.0 - F1) * rho * c.sigmaW2 * crossKW / w;
    // The derivatives of dissK with respect to k and of dissW with respect to omega. They feed the
    // implicit diagonal, and being non-negative they can only shorten the local step.
    out.kLin = std::max(c.betaStar * rho * w, 0.0);
    out.wLin = std::max(2.0 * beta * rho * w, 0.0);
}

double sstStrainRateMagnitude(const Vec2& gradUx, const Vec2& gradUr, double ur, double cellRadius)
{
    // Close to the axis ur/r tends to 0/0; its limit there is the radial derivative of ur, which
    // is used instead.
    const double h = cellRadius > 1e-9 ? ur / cellRadius : gradUr.r;
    const double sxr = 0.5 * (gradUx.r + gradUr.x);
    // The shear term counts both off-diagonal entries. For a pure radial gradient of ux of 100,
    // sxr is 50, s2 is 4·2500 = 10000 and the magnitude is 100.
    const double s2 = 2.0 * (gradUx.x * gradUx.x + gradUr.r * gradUr.r + h * h) + 4.0 * sxr * sxr;
    if (std::isnan(s2))
        return 1e9;  // std::max would turn a NaN into 0, hiding the fault
    const double S = std::sqrt(std::max(0.0, s2));
    return (std::isfinite(S) && S < 1e9) ? S : 1e9;
}

double sstWallOmega(double nu, double d)
{
    const SstConstants c;
    const double dd = std::max(d, 1e-9);
    // With nu 1e-5 and d 1e-3 this gives 6e-4 / 7.5e-8 = 8000. A result of 0 tells the step that
    // no wall value applies and the transported omega stays.
    const double w = nu > 0.0 ? 60.0 * nu / (c.beta1 * dd * dd) : 0.0;
    return (w > 0.0 && std::isfinite(w)) ? std::min(w, c.omegaCeiling) : 0.0;
}

// Recovers velocity and temperature from the conserved variables, since viscosity depends on
// temperature, then derives k from the speed, omega from k and muT from both. Zero density yields
// zero velocity and temperature instead of a division by zero.
void sstInitialFields(const std::vector<EulerConservedState>& U, const EulerSolverSettings& settings,
                      std::vector<double>& k, std::vector<double>& omega, std::vector<double>& muT)
{
    const std::size_t n = U.size();
    k.assign(n, 0.0);
    omega.assign(n, 0.0);
    muT.assign(n, 0.0);
    const double g = settings.gamma;
    const double R = settings.gasConstantJKgK;
    for (std::size_t i = 0; i < n; ++i) {
        const EulerConservedState& u = U[i];
        const double rho = u.rho;
        const double ux = rho != 0.0 ? u.rhoUx / rho : 0.0;
        const double ur = rho != 0.0 ? u.rhoUr / rho : 0.0;
        const double T = (rho > 0.0 && R > 0.0) ? (g - 1.0) * (u.rhoE - 0.5 * rho * (ux * ux + ur * ur)) / (rho * R)
                                                : 0.0;
        const double mu = settings.transport.viscosity(T);
        const double speed = std::sqrt(ux * ux + ur * ur);
        const double ti = 0.02 * speed;
        double k0 = 1.5 * ti * ti;
        // Finiteness is tested first because clamp would let a NaN through. A speed of 100 gives
        // ti = 2 and k0 = 6; gas at rest gets the lower bound 1e-8, so k never starts at zero.
        k0 = std::isfinite(k0) ? std::clamp(k0, 1e-8, 1000.0) : 1e-8;
        const double rhoC = std::max(rho, 1e-12);
        // Solves rho·k/omega = 10·mu for omega. With rho 1.2, k0 6 and mu 1.8e-5, w0 is 7.2 /
        // 1.8e-4 = 40000, and muT below comes out as 1.8e-4. Where a bound on w0 takes effect, the
        // ratio is no longer 10.
        double w0 = mu > 0.0 ? rhoC * k0 / (10.0 * mu) : 1e-6;
        w0 = std::isfinite(w0) ? std::clamp(w0, 1e-6, 1e7) : 1e-6;
        k[i] = k0;
        omega[i] = w0;
        // The tiny lower limit on mu makes the cap about 1e-295 in a cell without viscosity, so
        // muT is practically zero there even though w0 sits at its minimum.
        muT[i] = std::min(1e5 * std::max(mu, 1e-300), rhoC * k0 / w0);
    }
}

// Sums value times outward normal times length over the faces of each cell, then divides by the
// planar area. Both outputs are cleared first, because the face loop only accumulates.
void sstFaceGradients(const EulerConnectivity& connectivity, const std::vector<double>& k,
                      const std::vector<double>& omega, const std::vector<double>& areaPlanar, double omegaFloor,
                      std::vector<Vec2>& gradK, std::vector<Vec2>& gradOmega)
{
    // k ≥ 0 and ω ≥ its floor are the fields' own bounds (the updates clamp to them): a face never
    // carries a value outside them, as the convective terms never read one.
    const std::size_t n = k.size();
    gradK.assign(n, Vec2{});
    gradOmega.assign(n, Vec2{});
    auto kOf = [&k](int c) { return std::max(k[static_cast<std::size_t>(c)], 0.0); };
    auto wOf = [&omega, omegaFloor](int c) { return std::max(omega[static_cast<std::size_t>(c)], omegaFloor); };
    for (const EulerFace& f : connectivity.faces) {
        // Written as a negated comparison so that a NaN length is skipped too.
        if (!(f.length > 0.0) || f.owner < 0 || static_cast<std::size_t>(f.owner) >= n)
            continue;
        const bool interior = f.neighbor >= 0 && static_cast<std::size_t>(f.neighbor) < n;
        double vk, vw;
        if (interior) {
            vk = 0.5 * (kOf(f.owner) + kOf(f.neighbor));
            vw = 0.5 * (wOf(f.owner) + wOf(f.neighbor));
        } else {
            vk = f.label == FlowfieldBoundaryLabel::Wall ? 0.0 : kOf(f.owner);
            vw = wOf(f.owner);
        }
        const double sx = f.nx * f.length, sr = f.nr * f.length;
        const std::size_t o = static_cast<std::size_t>(f.owner);
        // The normal points out of the owner, so the same face vector is added there and
        // subtracted from the neighbour. A uniform field therefore cancels over the closed outline
        // of a cell.
        gradK[o].x += sx * vk;
        gradK[o].r += sr * vk;
        gradOmega[o].x += sx * vw;
        gradOmega[o].r += sr * vw;
        if (interior) {
            const std::size_t b = static_cast<std::size_t>(f.neighbor);
            gradK[b].x -= sx * vk;
            gradK[b].r -= sr * vk;
            gradOmega[b].x -= sx * vw;
            gradOmega[b].r -= sr * vw;
        }
    }
    for (std::size_t c = 0; c < n; ++c) {
        const double inv = 1.0 / std::max(areaPlanar[c], 1e-30);
        gradK[c].x *= inv;
        gradK[c].r *= inv;
        gradOmega[c].x *= inv;
        gradOmega[c].r *= inv;
    }
}

// Advances k and omega by one point-implicit step in four passes: gradients and cell closures,
// face terms, sources with residual sums, and the clamped update. All residuals are complete
// before any k or omega changes, so the cell order of the update has no influence. On return muT
// holds the closure of the incoming fields, not of the updated ones.
SstStepResult advanceKOmegaSstEquation(const EulerConnectivity& connectivity, const std::vector<EulerPrimitiveState>& W,
                                       const std::vector<Vec2>& gradUx, const std::vector<Vec2>& gradUr,
                                       const EulerSolverSettings& settings, const std::vector<double>& areaPlanar,
                                       const std::vector<double>& volume, double cflEff,
                                       const std::vector<double>& cellRadius, const std::vector<double>& wallDistance,
                                       const std::vector<double>& spectralSum, std::vector<double>& k,
                                       std::vector<double>& omega, std::vector<double>& muT,
                                       std::vector<Vec2>& gradK, std::vector<Vec2>& gradOmega,
                                       SstStepWorkspace& work, const std::vector<double>* invD,
                                       const std::vector<double>* ex, const std::vector<double>* er)
{
    SstStepResult out;
    out.minOmega = std::numeric_limits<double>::max();
    const std::size_t n = W.size();
    // Checked before anything is written, so on failure k, omega and muT keep their values. The
    // gradient vectors must have the cell count as well, although they are reassigned right after.
    if (n == 0 || k.size() != n || omega.size() != n || wallDistance.size() != n || muT.size() != n
        || gradK.size() != n || gradOmega.size() != n || gradUx.size() != n || gradUr.size() != n
        || areaPlanar.size() != n || volume.size() != n || cellRadius.size() != n || spectralSum.size() != n
        || !settings.transport.valid) {
        out.ok = false;
        out.message = QStringLiteral("invalid k-omega SST CPU setup");
        out.minOmega = 0.0;
        return out;
    }
    const SstConstants c;
    const ViscousTransportModel& tm = settings.transport;
    const double Rgas = settings.gasConstantJKgK;

    // Must precede the cell loop: the closure takes these gradients for its cross-diffusion term,
    // and the face terms read them again.
    sstFaceGradients(connectivity, k, omega, areaPlanar, c.omegaFloor, gradK, gradOmega);

    // resize/assign keep the capacity of earlier steps. The first cell loop writes mu, rhoC, sigK,
    // sigW and the closure of every cell (sstBlendedClosure sets all its members) before any read;
    // the residuals, diagonals and the two wall arrays start from zero.
    std::vector<double>& mu = work.mu;
    std::vector<double>& rhoC = work.rhoC;
    std::vector<double>& sigK = work.sigK;
    std::vector<double>& sigW = work.sigW;
    std::vector<SstClosure>& closure = work.closure;
    std::vector<double>& Rk = work.Rk;
    std::vector<double>& Rw = work.Rw;
    std::vector<double>& diagK = work.diagK;
    std::vector<double>& diagW = work.diagW;
    std::vector<char>& wallCell = work.wallCell;
    std::vector<double>& wallOmega = work.wallOmega;
    mu.resize(n);
    rhoC.resize(n);
    sigK.resize(n);
    sigW.resize(n);
    closure.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        mu[i] = tm.viscosity(eulerCellTemperature(W[i], Rgas));
        rhoC[i] = std::max(W[i].rho, 1e-12);
        SstClosure& cl = closure[i];
        const SstCellClosureFaults faults = sstCellClosure(cl, c, rhoC[i], mu[i], k[i], omega[i], wallDistance[i],
                                                           gradUx[i], gradUr[i], W[i].ur, cellRadius[i], gradK[i],
                                                           gradOmega[i]);
        // A cell with both faults adds one here, not two.
        if (faults.eddyViscosity || faults.crossDiffusion)
            ++out.invalidCells;
        sigK[i] = cl.sigmaK;
        sigW[i] = cl.sigmaW;
        // Stored for all cells before the face loop starts, since a face needs the viscosity on
        // both of its sides.
        muT[i] = cl.muT;
        if (mu[i] > 0.0)
            out.maxEddyViscosityRatio = std::max(out.maxEddyViscosityRatio, cl.muT / mu[i]);
        out.limiterActive = out.limiterActive || cl.limiterActive;
        // F1 and F2 lie between 0 and 1, so the minima start at 1 and the maxima at 0 in the
        // result struct.
        out.minF1 = std::min(out.minF1, cl.F1);
        out.maxF1 = std::max(out.maxF1, cl.F1);
        out.minF2 = std::min(out.minF2, cl.F2);
        out.maxF2 = std::max(out.maxF2, cl.F2);
    }

    Rk.assign(n, 0.0);
    Rw.assign(n, 0.0);
    diagK.assign(n, 0.0);
    diagW.assign(n, 0.0);
    wallCell.assign(n, 0);
    const std::size_t faceCount = connectivity.faces.size();
    // The three per-face arrays are used together or not at all; a missing one, or one whose size
    // differs from the face count, passes null for all three.
    const bool correct = invD && ex && er && invD->size() == faceCount && ex->size() == faceCount
                         && er->size() == faceCount;
    const SstFaceFields fields{W, mu, muT, sigK, sigW, k, omega, gradK, gradOmega, c.omegaFloor,
                               correct ? invD : nullptr, correct ? ex : nullptr, correct ? er : nullptr};
    for (std::size_t fi = 0; fi < faceCount; ++fi) {
        const EulerFace& f = connectivity.faces[fi];
        const std::size_t P = static_cast<std::size_t>(f.owner);
        // Marked before the skip below, so a cell counts as a wall cell even when its wall face
        // carries no diffusion.
        if (f.neighbor < 0 && f.label == FlowfieldBoundaryLabel::Wall)
            wallCell[P] = 1;
        const SstFaceDiffusion d = addSstFaceTerms(f, fi, fields, Rk.data(), Rw.data());
        if (!d.carried)
            continue;
        const double a2 = d.area * d.area;
        // A diffusivity times area squared over volume is a volume rate, the same unit as the
        // spectral sum it joins. Each side divides by its own volume, so a small cell beside a
        // large one gets the larger share and the shorter step.
        diagK[P] += 2.0 * (d.gammaK / d.rhoF) * a2 / std::max(volume[P], 1e-30);
        diagW[P] += 2.0 * (d.gammaW / d.rhoF) * a2 / std::max(volume[P], 1e-30);
        if (f.neighbor >= 0) {
            const std::size_t N = static_cast<std::size_t>(f.neighbor);
            diagK[N] += 2.0 * (d.gammaK / d.rhoF) * a2 / std::max(volume[N], 1e-30);
            diagW[N] += 2.0 * (d.gammaW / d.rhoF) * a2 / std::max(volume[N], 1e-30);
        }
    }

    wallOmega.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const SstClosure& cl = closure[i];
        const auto [sk, sw, kInvalid] = sstCellSources(cl);
        if (kInvalid)
            ++out.invalidCells;
        // Sources are per unit volume while the face terms are already integrated, hence the
        // factor.
        Rk[i] += sk * volume[i];
        Rw[i] += sw * volume[i];
        // kLin and wLin carry the density (β*ρω, 2βρω); the diagonal sits beside Σλ and the
        // diffusion terms, which are volume rates, so it takes the per-second rates β*ω and 2βω.
        diagK[i] += cl.kLin / rhoC[i] * volume[i];
        diagW[i] += cl.wLin / rhoC[i] * volume[i];
        // A non-finite residual would ruin the sum for the whole field. It is left out here, and
        // the update resets k of that cell to 0.
        if (std::isfinite(Rk[i]))
            out.kResidualSquareSum += Rk[i] * Rk[i];
        // A wall cell's omega is imposed after the update, so its omega equation is replaced and its
        // residual never falls: counting it would pin the omega residual for good. Where no wall
        // value applies (no viscosity) the transported omega stays and its residual counts.
        if (wallCell[i]) {
            wallOmega[i] = sstWallOmega(mu[i] > 0.0 ? mu[i] / rhoC[i] : 0.0, wallDistance[i]);
            // Skips only the omega sum, the last statement of the loop; the k residual of the wall
            // cell has already been counted.
            if (wallOmega[i] > 0.0)
                continue;
        }
        if (std::isfinite(Rw[i]))
            out.omegaResidualSquareSum += Rw[i] * Rw[i];
    }

    for (std::size_t i = 0; i < n; ++i) {
        const double rc = rhoC[i];
        // The quotient acts as local time step over volume, and the diagonal in the divisor
        // shortens it where diffusion or dissipation is stiff. With rc 1, k 0.1, a CFL of 0.5, a
        // residual of -0.02 and a divisor of 1, qk is 0.1 - 0.01 = 0.09.
        double qk = rc * std::max(k[i], 0.0) + cflEff * Rk[i] / std::max(spectralSum[i] + diagK[i], 1e-30);
        // A cell reset here cannot also trip the ceiling below, which is at least 1000, so it is
        // counted once.
        if (!std::isfinite(qk) || qk < 0.0) {
            qk = 0.0;
            ++out.kClampedCells;
        }
        double kn = qk / rc;
        const double speed2 = W[i].ux * W[i].ux + W[i].ur * W[i].ur;
        // At a speed of 100 the limit is 2·10000 = 20000. Below a speed of about 22 the fixed 1000
        // applies, so slow regions keep room for turbulence carried in from elsewhere.
        const double kCeil = std::max(c.kCeilingFactor * speed2, c.kCeilingFloor);
        if (!std::isfinite(kn) || kn > kCeil) {
            kn = kCeil;
            ++out.kClampedCells;
        }

        bool clamped = false;
        const double qw = rc * std::max(omega[i], c.omegaFloor)
                          + cflEff * Rw[i] / std::max(spectralSum[i] + diagW[i], 1e-30);
        double wn = c.omegaFloor;
        // A NaN fails these comparisons, so it leaves omega at the floor and counts as clamped,
        // like a negative or too small value.
        if (qw > 0.0 && std::isfinite(qw) && qw / rc > c.omegaFloor)
            wn = qw / rc;
        else
            clamped = true;
        if (mu[i] > 0.0 && kn > 0.0) {
            // The smallest omega that keeps rho·k/omega within the viscosity ratio cap, taken with
            // the new k. For rc 1, kn 1 and mu 1e-5 it is 1 / (1e5·1e-5) = 1. The ceiling limits
            // it, because a tiny mu could push it to infinity.
            double wMin = rc * kn / (c.ratioCap * mu[i]);
            if (!std::isfinite(wMin) || wMin > c.omegaCeiling)
                wMin = c.omegaCeiling;
            if (wn < wMin) {
                wn = wMin;
                clamped = true;
            }
        }
        if (!std::isfinite(wn) || wn > c.omegaCeiling) {
            wn = c.omegaCeiling;
            clamped = true;
        }
        if (clamped)
            ++out.omegaClampedCells;
        // Applied last so that no clamp can alter the imposed value. Only omega is replaced: k of
        // a wall cell keeps its transported result, and a clamp met on the way is still counted.
        if (wallOmega[i] > 0.0)
            wn = wallOmega[i];
        k[i] = kn;
        omega[i] = wn;
        out.maxK = std::max(out.maxK, kn);
        out.maxOmega = std::max(out.maxOmega, wn);
        out.minOmega = std::min(out.minOmega, wn);
    }
    if (out.minOmega == std::numeric_limits<double>::max())
        out.minOmega = 0.0;
    out.message = QStringLiteral("k-omega SST CPU step advanced (k-floored %1, omega-clamped %2, invalid %3 cell(s)).")
                      .arg(out.kClampedCells)
                      .arg(out.omegaClampedCells)
                      .arg(out.invalidCells);
    return out;
}

// Rebuilds muT from the final k, omega and flow state, which the steps do not do after their last
// update. The output is sized and zeroed before the inputs are checked, so a mismatch still leaves
// one entry per cell of the mesh.
void recomputeSstExportMuT(const FlowfieldMesh& mesh, const EulerConnectivity& connectivity,
                           const std::vector<EulerPrimitiveState>& W, const EulerSolverSettings& settings,
                           double gasConstant, const std::vector<double>& areaPlanar,
                           const std::vector<double>& cellRadius, const std::vector<double>& wallDistance,
                           const std::vector<double>& k, const std::vector<double>& omega, std::vector<double>& muT)
{
    const std::size_t n = mesh.cells.size();
    muT.assign(n, 0.0);
    if (n == 0 || !settings.transport.valid || k.size() != n || omega.size() != n || wallDistance.size() != n
        || cellRadius.size() != n || W.size() != n || areaPlanar.size() != n)
        return;
    std::vector<Vec2> gux, gur, gT;
    // The strain rate needs velocity gradients of the final state, so they are computed afresh
    // from W.
    greenGaussViscousGradients(mesh.cells, connectivity, W, settings, areaPlanar, gasConstant, gux, gur, gT);
    const SstConstants c;
    SstClosure cl;
    for (std::size_t i = 0; i < n; ++i) {
        const double rho = std::max(W[i].rho, 1e-12);
        const double mu = settings.transport.viscosity(eulerCellTemperature(W[i], gasConstant));
        const double S = sstStrainRateMagnitude(gux[i], gur[i], W[i].ur, cellRadius[i]);
        // Passing 0 for the gradient product does not alter muT: it enters F1 and the cross term,
        // whereas muT depends on F2 and S. The other members of cl are not used here, and one
        // object can serve all cells because each call overwrites it fully.
        sstBlendedClosure(cl, c, rho, mu, std::max(k[i], 0.0), std::max(omega[i], c.omegaFloor),
                          std::max(wallDistance[i], 1e-9), S, 0.0);
        muT[i] = finiteNonNegativeOrZero(cl.muT);
    }
}

QString flowfieldSstConstantsSummary()
{
    const SstConstants c;
    auto g4 = [](double v) { return QString::number(v, 'g', 4); };
    // The first arg call fills %1 to %9 in one pass, and the second takes the lowest markers left,
    // %10 to %13. The values must therefore stay in marker order when a constant is added.
    return QStringLiteral("k-omega SST (Menter 2003): betaStar=%1, kappa=%2, a1=%3; set1 sigma_k1=%4 sigma_w1=%5 "
                          "beta1=%6 alpha1=%7; set2 sigma_k2=%8 sigma_w2=%9 beta2=%10 alpha2=%11; production limiter "
                          "factor=%12; Pr_t=%13.")
        .arg(g4(c.betaStar), g4(c.kappa), g4(c.a1), g4(c.sigmaK1), g4(c.sigmaW1), g4(c.beta1), g4(c.alpha1),
             g4(c.sigmaK2), g4(c.sigmaW2))
        .arg(g4(c.beta2), g4(c.alpha2), g4(c.productionLimiterFactor), QString::number(c.turbulentPrandtl, 'g', 3));
}

SstClosureSample sstClosureSample_testHook(double rho, double mu, double k, double omega, double d, double S,
                                           double crossKW)
{
    const SstConstants c;
    SstClosure cl;
    sstBlendedClosure(cl, c, rho, mu, k, omega, d, S, crossKW);
    // Filled by position, so this list must follow the member order of SstClosureSample. The last
    // value is the production before the limiter, for comparison with prodK.
    return {cl.F1,    cl.F2,     cl.muT,          cl.sigmaK,  cl.sigmaW, cl.prodK,   cl.dissK, cl.prodW,
            cl.dissW, cl.crossW, cl.limiterActive, c.betaStar, c.a1,      c.alpha1, c.alpha2,
            cl.muT * S * S};
}

// Runs a single step on three unit cells: cell 0 has only a wall face, while cells 1 and 2 share
// an interior face. The wall treatment and the diffusive exchange are thus exercised separately.
// If the step reports failure, the probe returns with ok false and its other fields at their
// defaults.
SstStepProbe sstStepProbe_testHook()
{
    EulerConnectivity conn;
    conn.valid = true;
    EulerFace wall;
    wall.owner = 0;
    wall.neighbor = -1;
    wall.nx = 0.0;
    wall.nr = -1.0;
    wall.length = 1.0;
    wall.rMid = 0.5;
    wall.label = FlowfieldBoundaryLabel::Wall;
    EulerFace inner;
    inner.owner = 1;
    inner.neighbor = 2;
    inner.nx = 1.0;
    inner.nr = 0.0;
    inner.length = 1.0;
    inner.rMid = 0.5;
    inner.label = FlowfieldBoundaryLabel::None;
    conn.faces = {wall, inner};
    conn.interiorFaceCount = 1;

    EulerSolverSettings s;
    s.gasConstantJKgK = 287.0;
    s.turbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
    s.transport.valid = true;
    s.transport.refTemperatureK = 300.0;
    s.transport.refViscosityPaS = 1e-5;
    s.transport.prandtl = 0.7;
    s.transport.cpJkgK = 1000.0;
    s.transport.omega = 0.66;

    const std::vector<EulerPrimitiveState> W(3, EulerPrimitiveState{1.0, 0.0, 0.0, 101325.0});
    // A radial gradient of 100 in ux alone, with no radial velocity, makes the strain rate 100 in
    // every cell.
    const std::vector<Vec2> gux(3, Vec2{0.0, 100.0});
    const std::vector<Vec2> gur(3);
    const std::vector<double> one(3, 1.0), radius(3, 0.5), wallDistance{0.5, 1.5, 2.5};
    std::vector<double> k{0.1, 0.2, 0.15}, omega{1000.0, 1200.0, 1100.0};
    // Copies taken beforehand, because the step overwrites k and omega and the changes are
    // measured against the start.
    const std::vector<double> k0 = k, omega0 = omega;
    std::vector<double> mut(3, 0.0);
    std::vector<Vec2> gk(3), gw(3);
    SstStepWorkspace work;
    // Unit areas, volumes and spectral sums keep the numbers easy to follow, and the omitted
    // trailing arguments default to null, so the per-face correction arrays stay unused.
    const SstStepResult r = advanceKOmegaSstEquation(conn, W, gux, gur, s, one, one, 0.5, radius, wallDistance, one, k,
                                                     omega, mut, gk, gw, work);
    SstStepProbe p;
    if (!r.ok)
        return p;
    p.ok = true;
    p.minOmega = std::numeric_limits<double>::max();
    p.minK = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < 3; ++i) {
        p.maxDeltaK = std::max(p.maxDeltaK, std::abs(k[i] - k0[i]));
        // The wall cell dominates this maximum. At a distance of 0.5 and a kinematic viscosity
        // near 1e-5, its imposed omega is about 0.03, so it falls by almost the full 1000.
        p.maxDeltaOmega = std::max(p.maxDeltaOmega, std::abs(omega[i] - omega0[i]));
        p.maxMuT = std::max(p.maxMuT, mut[i]);
        p.maxK = std::max(p.maxK, k[i]);
        p.minK = std::min(p.minK, k[i]);
        p.minOmega = std::min(p.minOmega, omega[i]);
    }
    p.minF1 = r.minF1;
    p.maxF1 = r.maxF1;
    p.minF2 = r.minF2;
    p.maxF2 = r.maxF2;
    return p;
}

}  // namespace thlm
