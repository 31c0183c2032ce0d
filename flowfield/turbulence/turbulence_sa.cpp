/*
 * Evaluates the Spalart-Allmaras closure and advances the transported viscosity by one pseudo-time
 * step with an implicit diagonal. advanceSaEquation takes the gradient of nuTilde, sums the face
 * fluxes into a residual, adds the cell sources and only then updates nuTilde, so that fluxes and
 * sources see the same old field. The sources come from saCellSource in the header, which floors
 * its inputs and calls saClosureTerms here. The functions at the end print the constants and open
 * the closure and the face correction to self-tests.
 */
#include "flowfield/turbulence/turbulence_sa.h"

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// Rises from 0 for a small chi towards 1 for a large one, and is one half at chi = cv1. The test
// on chi3 turns zero, negative and NaN input into 0.
double fv1Of(double chi, double cv1)
{
    const double chi3 = chi * chi * chi;
    return chi3 > 0.0 ? chi3 / (chi3 + cv1 * cv1 * cv1) : 0.0;
}

// fw runs in every cell of every step, so the integer powers are products and std::pow is left for
// the one fractional power (here a little cheaper than cbrt(sqrt(x)) with this libm). Clamping r
// first keeps the sixth powers finite: r⁶ ≤ 1e6 and g⁶ < 1e33 at r = 10.
double fwOf(double r, const SaConstants& c)
{
    // std::clamp passes a NaN through, so saClosureTerms replaces a non-finite r before calling.
    r = std::clamp(r, 0.0, c.rLimit);
    const double r2 = r * r;
    // At r = 1 the bracket vanishes, so g = 1 and the result is exactly 1. At r = 0 both are 0.
    const double g = r + c.cw2 * (r2 * r2 * r2 - r);
    const double g2 = g * g;
    const double g6 = g2 * g2 * g2;
    const double cw32 = c.cw3 * c.cw3;
    const double cw36 = cw32 * cw32 * cw32;
    const double den = g6 + cw36;
    return den > 0.0 ? g * std::pow((1.0 + cw36) / den, 1.0 / 6.0) : 0.0;
}

}  // namespace

// The distance d must not be zero, as it is divided by without a floor here; saCellSource raises
// it to 1e-9 first. A negative nuTilde counts as zero, which leaves cross-diffusion as the only
// source term that can be nonzero.
void saClosureTerms(SaClosure& out, const SaConstants& c, double omega, double nuTilde, double d, double nu,
                    double gradSq)
{
    const double nt = std::max(nuTilde, 0.0);
    // Without laminar viscosity chi is 0, which makes fv1 = 0 and fv2 = 1.
    out.chi = std::max(nu > 0.0 ? nt / nu : 0.0, 0.0);
    out.fv1 = fv1Of(out.chi, c.cv1);
    const double den = 1.0 + out.chi * out.fv1;
    out.fv2 = den > 0.0 ? 1.0 - out.chi / den : 1.0;
    const double k2d2 = c.kappa * c.kappa * d * d;
    const double sBar = out.fv2 * nt / k2d2;
    // fv2 can be negative, and the plain sum could then take sTilde below zero. The second form
    // joins the first without a jump: at sBar = -0.7 omega both give 0.3 omega. At sBar = -2 omega
    // the sum would be -omega, while this form gives about 0.127 omega.
    if (sBar >= -c.cv2 * omega) {
        out.sTilde = omega + sBar;
    } else {
        const double limiter = (c.cv3 - 2.0 * c.cv2) * omega - sBar;
        // A NaN sBar fails the comparison above and ends up here, where sTilde falls back to the
        // vorticity alone.
        out.sTilde = (limiter == 0.0 || std::isnan(limiter))
                         ? omega
                         : omega + omega * (c.cv2 * c.cv2 * omega + c.cv3 * sBar) / limiter;
    }
    // A vanishing sTilde sends r to its limit instead of dividing by almost nothing. A cell with
    // neither vorticity nor nuTilde also gets the limit, but its destruction stays zero because
    // that term carries nt squared.
    double r = out.sTilde > 1e-12 ? nt / (out.sTilde * k2d2) : c.rLimit;
    if (!std::isfinite(r) || r < 0.0)
        r = c.rLimit;
    out.r = r;
    out.fw = fwOf(r, c);
    out.production = c.cb1 * out.sTilde * nt;
    out.crossDiffusion = (c.cb2 / c.sigma) * std::max(gradSq, 0.0);
    out.destruction = c.cw1 * out.fw * (nt / d) * (nt / d);
    // The two slopes hold sTilde and fw fixed: the derivative of cw1 fw (nt/d)² is 2 cw1 fw nt/d².
    // saCellSource adds both to the diagonal, so strong production also shortens the step.
    out.productionLin = std::max(c.cb1 * out.sTilde, 0.0);
    out.destructionLin = 2.0 * c.cw1 * out.fw * nt / (d * d);
}

// The negated test makes NaN input return 0 too. With rho = 1, mu = 1e-5 and nuTilde = 7.1e-5, chi
// is 7.1, fv1 is 0.5 and mu_t is 3.55e-5.
double flowfieldSaTurbulentViscosity(double rho, double mu, double nuTilde)
{
    const double nt = std::max(nuTilde, 0.0);
    if (!(rho > 0.0 && mu > 0.0 && nt > 0.0))
        return 0.0;
    const SaConstants c;
    const double chi = nt / std::max(mu / rho, 1e-20);
    const double mut = rho * nt * fv1Of(chi, c.cv1);
    if (!std::isfinite(mut) || mut < 0.0)
        return 0.0;
    return std::min(mut, c.ratioCap * mu);
}

// nuTilde is updated in place, while muT and gradNuTilde are pure outputs. When the size or
// transport check fails, ok is false and none of the three has been touched.
SaStepResult advanceSaEquation(const EulerConnectivity& connectivity, const std::vector<EulerPrimitiveState>& W,
                               const std::vector<Vec2>& gradUx, const std::vector<Vec2>& gradUr,
                               const EulerSolverSettings& settings, const std::vector<double>& areaPlanar,
                               const std::vector<double>& volume, const std::vector<double>& wallDistance,
                               const std::vector<double>& spectralSum, double cflEff, std::vector<double>& nuTilde,
                               std::vector<double>& muT, std::vector<Vec2>& gradNuTilde, SaStepWorkspace& work,
                               const std::vector<double>* invD, const std::vector<double>* ex,
                               const std::vector<double>* er)
{
    SaStepResult out;
    const std::size_t n = W.size();
    if (n == 0 || nuTilde.size() != n || wallDistance.size() != n || muT.size() != n || gradNuTilde.size() != n
        || gradUx.size() != n || gradUr.size() != n || areaPlanar.size() != n || volume.size() != n
        || spectralSum.size() != n || !settings.transport.valid) {
        out.ok = false;
        out.message = QStringLiteral("invalid Spalart-Allmaras CPU setup");
        return out;
    }
    const SaConstants c;
    const ViscousTransportModel& tm = settings.transport;
    const double Rgas = settings.gasConstantJKgK;
    const int cells = static_cast<int>(n);

    // The callback gives the boundary value: zero at a wall, where nuTilde vanishes, and the
    // owner's own value, floored at zero, elsewhere.
    greenGaussScalarGradient(connectivity, nuTilde, areaPlanar, gradNuTilde, [&](const EulerFace& f) {
        if (f.label == FlowfieldBoundaryLabel::Wall || f.owner < 0 || f.owner >= cells)
            return 0.0;
        return std::max(nuTilde[static_cast<std::size_t>(f.owner)], 0.0);
    });

    const std::size_t faces = connectivity.faces.size();
    // An incomplete or wrongly sized set switches the correction off rather than failing the step.
    const bool correct = invD && ex && er && invD->size() == faces && ex->size() == faces && er->size() == faces;

    // resize/assign keep the capacity of earlier steps; mu, rhoC and nuLam are written in full below
    // before they are read, R and diag are sums and start from zero.
    std::vector<double>& mu = work.mu;
    std::vector<double>& R = work.R;
    std::vector<double>& diag = work.diag;
    std::vector<double>& rhoC = work.rhoC;
    std::vector<double>& nuLam = work.nuLam;
    mu.resize(n);
    rhoC.resize(n);
    nuLam.resize(n);
    R.assign(n, 0.0);
    diag.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        mu[i] = tm.viscosity(eulerCellTemperature(W[i], Rgas));

    for (std::size_t k = 0; k < faces; ++k) {
        const EulerFace& f = connectivity.faces[k];
        const double A = f.length * f.rMid;
        // Also skips a NaN area. A face lying on the axis has rMid = 0 and carries no flux.
        if (!(A > 0.0))
            continue;
        const std::size_t P = static_cast<std::size_t>(f.owner);
        const bool interior = f.neighbor >= 0;
        const std::size_t N = interior ? static_cast<std::size_t>(f.neighbor) : P;
        const bool wall = !interior && f.label == FlowfieldBoundaryLabel::Wall;
        double rhoF, ux, ur, muF, nuB;
        Vec2 g = gradNuTilde[P];
        if (interior) {
            rhoF = 0.5 * (W[P].rho + W[N].rho);
            ux = 0.5 * (W[P].ux + W[N].ux);
            ur = 0.5 * (W[P].ur + W[N].ur);
            muF = 0.5 * (mu[P] + mu[N]);
            g = {0.5 * (gradNuTilde[P].x + gradNuTilde[N].x), 0.5 * (gradNuTilde[P].r + gradNuTilde[N].r)};
            // The correction brings the two cells' own values into the averaged gradient. A face
            // without a positive invD keeps the plain average.
            if (correct && (*invD)[k] > 0.0) {
                faceNormalCorrectGradient(g.x, g.r, nuTilde[P], nuTilde[N], (*invD)[k], (*ex)[k], (*er)[k]);
                ++out.correctedFaces;
            }
            nuB = nuTilde[N];
        } else {
            rhoF = W[P].rho;
            ux = W[P].ux;
            ur = W[P].ur;
            muF = mu[P];
            nuB = wall ? 0.0 : std::max(nuTilde[P], 0.0);
        }
        if (!(muF > 0.0) || !(rhoF > 0.0))
            continue;
        if (!wall) {
            // A positive vn leaves the owner. What one cell loses the other gains, so interior
            // faces add nothing to the total: rho = 1, vn = -2, neighbour value 3e-5 and A = 1
            // move 6e-5 into the owner. Inflow through a boundary still takes the owner's value.
            const double vn = ux * f.nx + ur * f.nr;
            const double up = std::max((interior && vn < 0.0) ? nuTilde[N] : nuTilde[P], 0.0);
            const double C = rhoF * vn * up * A;
            R[P] -= C;
            if (interior)
                R[N] += C;
        }
        // At a wall nuB is 0, so the face value is half that of the cell.
        const double nuF = 0.5 * (std::max(nuTilde[P], 0.0) + std::max(nuB, 0.0));
        const double gamma = (muF / rhoF + nuF) / c.sigma;
        const double D = rhoF * gamma * (g.x * f.nx + g.r * f.nr) * A;
        R[P] += D;
        // A²/volume stands for area over cell spacing. gamma enters without rhoF because the
        // unknown of the update is rho nuTilde, which already contains the density.
        diag[P] += 2.0 * gamma * A * A / std::max(volume[P], 1e-30);
        if (interior) {
            R[N] -= D;
            diag[N] += 2.0 * gamma * A * A / std::max(volume[N], 1e-30);
        }
    }

    SaCellSource cell;
    for (std::size_t i = 0; i < n; ++i) {
        saCellSource(cell, c, W[i].rho, mu[i], gradUx[i], gradUr[i], nuTilde[i], wallDistance[i], gradNuTilde[i]);
        rhoC[i] = cell.rho;
        nuLam[i] = cell.nu;
        if (cell.invalid)
            ++out.invalidCells;
        // The closure works per unit volume, while the face fluxes are already integrated, hence
        // the factor on both source and diagonal.
        R[i] += cell.source * volume[i];
        diag[i] += cell.diagonal * volume[i];
        // One non-finite cell would spoil the whole sum, so it is left out here; the update loop
        // then resets that cell to zero.
        if (std::isfinite(R[i]))
            out.residualSquareSum += R[i] * R[i];
        // Uses nuTilde from before the update below, so the muT handed back is one update behind
        // nuTilde.
        muT[i] = mu[i] > 0.0 ? flowfieldSaTurbulentViscosity(rhoC[i], mu[i], nuTilde[i]) : 0.0;
        if (mu[i] > 0.0)
            out.maxEddyViscosityRatio = std::max(out.maxEddyViscosityRatio, muT[i] / mu[i]);
    }

    for (std::size_t i = 0; i < n; ++i) {
        // The local time step is folded into the denominator, so a stiff source or strong
        // diffusion shortens the step. With cflEff 0.5, R = 2e-5 and both sums equal to 1, rho
        // nuTilde grows by 5e-6.
        double q = rhoC[i] * std::max(nuTilde[i], 0.0) + cflEff * R[i] / std::max(spectralSum[i] + diag[i], 1e-30);
        // Catches NaN and infinities along with negative values, so lowClampedCells counts all of
        // them, and an infinite q goes to zero rather than to the ceiling.
        if (!std::isfinite(q) || q < 0.0) {
            q = 0.0;
            ++out.lowClampedCells;
        } else if (nuLam[i] > 0.0 && q > c.nuTildeCeiling * rhoC[i] * nuLam[i]) {
            q = c.nuTildeCeiling * rhoC[i] * nuLam[i];
            ++out.highClampedCells;
        }
        // Divides by the same floored density that formed q, so a zero residual leaves a
        // nonnegative nuTilde below the ceiling unchanged apart from rounding.
        nuTilde[i] = q / rhoC[i];
        out.maxNuTilde = std::max(out.maxNuTilde, nuTilde[i]);
    }
    out.clampedCells = out.lowClampedCells + out.highClampedCells;
    out.message = QStringLiteral("Spalart-Allmaras CPU step advanced (low-clamped %1, high-clamped %2, invalid %3 cell(s)).")
                      .arg(out.lowClampedCells)
                      .arg(out.highClampedCells)
                      .arg(out.invalidCells);
    return out;
}

// Reads the same defaults the step uses, so the text follows the header. The first arg call fills
// %1 to %9 and the second the five that remain.
QString flowfieldSaConstantsSummary()
{
    const SaConstants c;
    return QStringLiteral("SA-noft2 constants: cb1=%1, cb2=%2, sigma=%3, kappa=%4, cv1=%5, cv2=%6, cv3=%7, cw1=%8, "
                          "cw2=%9, cw3=%10, r_limit=%11, Pr_t=%12, mu_t/mu cap=%13, nu_tilde ceiling=%14*nu_lam.")
        .arg(QString::number(c.cb1), QString::number(c.cb2), QString::number(c.sigma, 'f', 4),
             QString::number(c.kappa), QString::number(c.cv1), QString::number(c.cv2), QString::number(c.cv3),
             QString::number(c.cw1, 'f', 4), QString::number(c.cw2))
        .arg(QString::number(c.cw3), QString::number(c.rLimit), QString::number(c.turbulentPrandtl),
             QString::number(c.ratioCap, 'g', 3), QString::number(c.nuTildeCeiling, 'g', 3));
}

// Goes straight to saClosureTerms without the floors of saCellSource, so the caller must pass a
// nonzero d. The constants come back too, so that a test can recompute the terms.
SaClosureSample saClosureSample_testHook(double omega, double nuTilde, double d, double nu, double gradSq)
{
    const SaConstants c;
    SaClosure cl;
    saClosureTerms(cl, c, omega, nuTilde, d, nu, gradSq);
    return {cl.chi, cl.fv1, cl.fv2, cl.sTilde, cl.r, cl.fw, cl.production, cl.crossDiffusion, cl.destruction,
            c.cb1, c.cb2, c.sigma, c.kappa, c.cw1};
}

// Inputs above the limit give the same value as the limit: 20 returns what 10 does.
double saFw_testHook(double r)
{
    return fwOf(r, SaConstants{});
}

// Restates the boundary rule of the face terms without calling them: a wall or a negative value
// gives 0, and other values pass unchanged.
double saBoundaryFaceMuT_testHook(bool wallFace, double muT)
{
    return (wallFace || muT < 0.0) ? 0.0 : muT;
}

// Advances two cells sharing one face once with and once without the gradient correction and
// returns the largest difference in nuTilde. Zero means the correction had no effect on the field,
// and -1 that a step failed.
double saFaceCorrectionFieldDelta_testHook()
{
    EulerConnectivity conn;
    conn.valid = true;
    EulerFace f;
    f.owner = 0;
    f.neighbor = 1;
    f.nx = 1.0;
    f.nr = 0.0;
    f.length = 1.0;
    f.rMid = 0.9;
    f.label = FlowfieldBoundaryLabel::None;
    conn.faces.push_back(f);
    conn.interiorFaceCount = 1;
    const std::vector<EulerPrimitiveState> W(2, EulerPrimitiveState{1.0, 0.0, 0.0, 101325.0});
    EulerSolverSettings s;
    s.gasConstantJKgK = 287.0;
    s.transport.valid = true;
    s.transport.refTemperatureK = 300.0;
    s.transport.refViscosityPaS = 1e-5;
    s.transport.prandtl = 0.7;
    s.transport.cpJkgK = 1000.0;
    s.transport.omega = 0.66;
    // Zero velocity gradients mean no vorticity, and both runs share every other input, so a
    // difference can come only from the corrected face gradient.
    const std::vector<Vec2> zero(2);
    const std::vector<double> one(2, 1.0), wall(2, 0.5);
    // (0.6, 0.8) has unit length, as 0.36 + 0.64 = 1, and stands at an angle to the face normal
    // (1, 0).
    const std::vector<double> invD{1.0}, ex{0.6}, er{0.8};
    SaStepWorkspace work;
    auto run = [&](bool corrected, std::vector<double>& nt) {
        // Reset for each run because the step overwrites it. The unequal values give the
        // correction a difference to act on.
        nt = {1e-5, 4e-5};
        std::vector<double> mut(2, 0.0);
        std::vector<Vec2> grad(2);
        const SaStepResult r = corrected ? advanceSaEquation(conn, W, zero, zero, s, one, one, wall, one, 0.5, nt, mut,
                                                             grad, work, &invD, &ex, &er)
                                         : advanceSaEquation(conn, W, zero, zero, s, one, one, wall, one, 0.5, nt, mut,
                                                             grad, work);
        return r.ok && nt.size() == 2;
    };
    std::vector<double> a, b;
    if (!run(true, a) || !run(false, b))
        return -1.0;
    return std::max(std::abs(a[0] - b[0]), std::abs(a[1] - b[1]));
}

}  // namespace thlm
