/*
 * Solves a one-equation turbulence model of the Spalart-Allmaras kind beside the flow march, with
 * wall shear taken from a law of the wall. The constructor finds every cell's wall distance with a
 * tree of discs standing for the wall faces. In an iteration, faceTermsAt needs the mass fluxes
 * already in m.flux and leaves face fluxes and friction velocities; targets gathers the latter
 * into wall cells; residualAt, sweepAt and finishAt then turn them into a new nuTilde and eddy
 * viscosity. nearWallAt reads what targets last left. Working arrays follow the march's cell
 * order, while the start field, the rms terms and the results follow the mesh's.
 */
#include "aero3d/flow_turbulence.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm::aero3d {

namespace {

constexpr double kKappa = 0.41;
constexpr double kCv13 = 357.91099999999994;
constexpr double kKappa2 = 0.16809999999999997;

// Damps the eddy viscosity near walls: close to 0 for small chi, 0.5 at chi = 7.1 (whose cube is
// kCv13), and towards 1 far above that.
inline double fv1(double chi)
{
    const double c3 = chi * chi * chi;
    return c3 / (c3 + kCv13);
}

// The destruction term's f_w of r.
inline double fwOf(double r)
{
    const double gg = r + 0.3 * (std::pow(r, 6) - r);
    return gg * std::pow(65.0 / (std::pow(gg, 6) + 64.0), 1.0 / 6.0);
}

// Meant for negative chi, where the denominator stays above 16. It keeps 1 + chi * fn positive, so
// diffusion never changes sign: at chi = -2 it gives 8 / 24, and 1 - 2/3 leaves 1/3.
inline double fnOf(double chi)
{
    const double c3 = chi * chi * chi;
    return (16.0 + c3) / (16.0 - c3);
}

}  // namespace

// u⁺ as one smooth function of y⁺, practically 0 at the wall. Far out the two logarithms leave a
// slope of 2 * (2.5497 - 1.3302) = 1 / 0.41 in ln y⁺. atan2 matters because b changes sign near y⁺
// = 6.93, where a plain arctangent of the ratio would jump.
double lawOfTheWall(double y)
{
    const double a = y + 8.148221580024245;
    const double b = y - 6.9287093849022945;
    return 5.0333908790505575 + 2.5496773539754747 * std::log(a * a + 55.6529071228069) -
           1.3301651588535228 * std::log(b * b + 55.77320154669673) -
           3.599459109332379 * std::atan2(7.4600876082527945, a) - 3.6397531868684494 * std::atan2(7.468145790401841, b);
}

// Finds u with u * lawOfTheWall(y * u / nu) = speed by bisection. The guess and its spread only
// save evaluations and do not choose the answer.
double frictionVelocityFor(double speed, double y, double nu, double guess, double spread)
{
    // Written as negated comparisons so that NaN also returns 0, which callers read as no wall
    // shear.
    if (!(y > 0.0) || !(nu > 0.0) || !(speed > 0.0))
        return 0.0;
    auto below = [&](double u) { return u * lawOfTheWall(y * u / nu) < speed; };
    // Starts the upper end from the laminar answer, where u⁺ = y⁺, and doubles it until it
    // brackets the root. The floor keeps h from starting at zero, which doubling could not raise.
    double h = std::max(std::sqrt(nu * speed / y), 1e-9);
    while (below(h))
        h *= 2.0;
    const double width = 1e-12 * h;
    double lo = 0.0;
    double hi = h;
    int i = 0;
    if (guess > 0.0 && guess < h) {
        // The bisection's first levels toward the guess, unevaluated. u·f(y·u/ν) rises with u,
        // by far more than its rounding between midpoints this far apart once y⁺ is past 1, so
        // when the two ends hold, every level skipped would have gone the same way and the
        // bisection goes on from the same interval with the same numbers.
        // As many levels as leave the interval twice the guess's likely error wide.
        const double room = spread > 0.0 ? std::log2(h / (2.0 * spread)) : 36.0;
        // With h = 1 and spread = 1/1024, room is log2(512) = 9, so nine halvings leave an
        // interval of 1/512, twice the spread. A room below 1 skips nothing.
        const int levels = room >= 36.0 ? 36 : room >= 1.0 ? static_cast<int>(room) : 0;
        double a = 0.0;
        double b = h;
        int k = 0;
        for (; k < levels && b - a >= width; ++k) {
            const double mid = 0.5 * (a + b);
            if (mid < guess)
                a = mid;
            else
                b = mid;
        }
        // The ends 0 and h are already known to hold, so only moved ends are evaluated. If either
        // check fails, lo, hi and i keep their first values and the full bisection runs.
        if (y * (a > 0.0 ? a : b) / nu >= 2.0 && (a == 0.0 || below(a)) && (b == h || !below(b))) {
            lo = a;
            hi = b;
            // Skipped levels count towards the limit of 80, so the loop below stops where an
            // unaided bisection would.
            i = k;
        }
    }
    for (; i < 80 && hi - lo >= width; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (below(mid))
            lo = mid;
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}

WallDistance::WallDistance(std::vector<Disc> discs) : discs_(std::move(discs))
{
    for (const Disc& d : discs_)
        rMax_ = std::max(rMax_, d.radius);
    boxes_.resize(discs_.size());
    build(0, static_cast<int>(discs_.size()), 0);
}

// Orders discs_[lo, hi) as a k-d tree without pointers: the median at mid is the node, and the
// ranges on either side are its subtrees. search must use the same mid and the same cycle of axes,
// starting from 0.
void WallDistance::build(int lo, int hi, int axis)
{
    if (hi <= lo)
        return;
    const int mid = (lo + hi) / 2;
    if (hi - lo > 1) {
        std::nth_element(discs_.begin() + lo, discs_.begin() + mid, discs_.begin() + hi,
                         [axis](const Disc& a, const Disc& b) {
                             return a.centre[static_cast<size_t>(axis)] < b.centre[static_cast<size_t>(axis)];
                         });
        build(lo, mid, (axis + 1) % 3);
        build(mid + 1, hi, (axis + 1) % 3);
    }
    // Every point of a disc lies within its radius of its centre.
    std::array<double, 6> box{};
    for (int a = 0; a < 3; ++a) {
        box[static_cast<size_t>(a)] = std::numeric_limits<double>::max();
        box[static_cast<size_t>(a) + 3] = std::numeric_limits<double>::lowest();
    }
    // Scans the whole range, not just the node, so the box covers both subtrees as well. The
    // recursion above only reorders discs within this range, so the result does not depend on it.
    for (int k = lo; k < hi; ++k) {
        const Disc& d = discs_[static_cast<size_t>(k)];
        for (size_t a = 0; a < 3; ++a) {
            box[a] = std::min(box[a], d.centre[a] - d.radius);
            box[a + 3] = std::max(box[a + 3], d.centre[a] + d.radius);
        }
    }
    boxes_[static_cast<size_t>(mid)] = box;
}

// Lowers best to the distance of the nearest disc in [lo, hi) if that is closer, and otherwise
// leaves it alone.
void WallDistance::search(const std::array<double, 3>& p, int lo, int hi, int axis, double& best) const
{
    if (hi <= lo)
        return;
    const int mid = (lo + hi) / 2;
    const std::array<double, 6>& box = boxes_[static_cast<size_t>(mid)];
    double outside = 0.0;
    for (size_t a = 0; a < 3; ++a) {
        const double e = std::max({box[a] - p[a], p[a] - box[a + 3], 0.0});
        outside += e * e;
    }
    // Nothing inside the box can beat best. At the first node best * best overflows to infinity,
    // so an ordinary point is not turned away there.
    if (outside >= best * best)
        return;
    const Disc& d = discs_[static_cast<size_t>(mid)];
    const double dx[3] = {p[0] - d.centre[0], p[1] - d.centre[1], p[2] - d.centre[2]};
    const double g = std::sqrt(dx[0] * dx[0] + dx[1] * dx[1] + dx[2] * dx[2]);
    // A disc cannot be nearer than its centre's distance less its radius, so the exact distance is
    // formed only when it could win.
    if (best > g - d.radius) {
        double distance = g;
        if (d.radius > 0.0) {
            const double dn = dx[0] * d.normal[0] + dx[1] * d.normal[1] + dx[2] * d.normal[2];
            // Splits the offset into a part along the unit normal and a part in the plane beyond
            // the rim. For radius 1 and a point 4 above the plane and 3 sideways, e = 2 and the
            // distance is sqrt(20). The inner max stops rounding from giving a negative root.
            const double e = std::max(std::sqrt(std::max(g * g - dn * dn, 0.0)) - d.radius, 0.0);
            distance = std::sqrt(dn * dn + e * e);
        }
        best = std::min(best, distance);
    }
    const double delta = p[static_cast<size_t>(axis)] - d.centre[static_cast<size_t>(axis)];
    const int next = (axis + 1) % 3;
    if (delta < 0.0) {
        search(p, lo, mid, next, best);
        // Centres on the far side are at least |delta| away, but a disc may reach back by up to
        // rMax_, so the plane alone cannot rule that side out. Visiting the near side first makes
        // best small early.
        if (std::abs(delta) < best + rMax_)
            search(p, mid + 1, hi, next, best);
    } else {
        search(p, mid + 1, hi, next, best);
        if (std::abs(delta) < best + rMax_)
            search(p, lo, mid, next, best);
    }
}

double WallDistance::to(const std::array<double, 3>& p) const
{
    double best = std::numeric_limits<double>::max();
    search(p, 0, static_cast<int>(discs_.size()), 0, best);
    // The floor keeps later divisions by the distance squared finite for a point lying on a wall.
    // With no discs the result is the largest double.
    return std::max(best, 1e-12);
}

std::vector<double> wallDistancesTo(std::vector<WallDistance::Disc> discs,
                                    const std::vector<std::array<double, 3>>& points, Fanout& fan)
{
    const WallDistance tree(std::move(discs));
    std::vector<double> distances(points.size(), 0.0);
    fan.run(points.size(), [&](size_t begin, size_t end, int) {
        for (size_t c = begin; c < end; ++c)
            distances[c] = tree.to(points[c]);
    });
    return distances;
}

double eddyViscosityOf(double rho, double mu, double nuTilde)
{
    if (!(nuTilde > 0.0 && mu > 0.0))
        return 0.0;
    const double chi = rho * nuTilde / mu;
    return rho * nuTilde * fv1(chi);
}

Turbulence::Turbulence(March& m, const std::vector<double>& start)
{
    const size_t n = m.cells;
    nuInf_ = m.nuTildeInf;
    nuJet_ = m.jetNuTilde;
    // Must use the same cap of 10 that residualAt puts on r.
    fwAtCap_ = fwOf(10.0);
    nu_.assign(n, nuInf_);
    // A start field of another size is ignored and the freestream value stays everywhere.
    if (start.size() == n)
        for (size_t c = 0; c < n; ++c)
            nu_[c] = start[static_cast<size_t>(m.meshCell[c])];
    nuNew_ = nu_;
    std::vector<WallDistance::Disc> discs;
    for (int face : m.marchFace) {
        const size_t fi = static_cast<size_t>(face);
        const MarchFace& f = m.faces[fi];
        if (f.role != FaceRole::Wall)
            continue;
        // A wall face of no area carries no shear and sets no target, but still enters the
        // distance tree as a single point.
        if (f.area > 0.0)
            wallFaces_.push_back(static_cast<int>(fi));
        WallDistance::Disc d;
        d.centre = {f.centre[0], f.centre[1], f.centre[2]};
        d.normal = {f.n[0], f.n[1], f.n[2]};
        d.radius = 0.6 * std::sqrt(f.area);
        discs.push_back(d);
    }
    dw_ = wallDistancesTo(std::move(discs), m.centre, *m.fan);
    res_.assign(n, 0.0);
    diag_.assign(n, 0.0);
    dNu_.assign(n, 0.0);
    dNuPrev_.assign(n, 0.0);
    // A negative target marks a cell that solves the transport equation; zero or more marks one
    // held by the wall law.
    target_.assign(n, -1.0);
    uTauMax_.assign(n, 0.0);
    rmsTerm_.assign(n, 0.0);
    gradNu_.assign(n, {});
    wallNormal_.assign(n, {});
    faceFlux_.assign(m.faces.size(), 0.0);
    faceA_.assign(m.faces.size(), 0.0);
    faceUTau_.assign(m.faces.size(), 0.0);
    faceUTauBefore_.assign(m.faces.size(), {0.0, 0.0});
    m.faceMuT.assign(m.faces.size(), -1.0);
    faceMass_.assign(m.faces.size(), 0.0);
    if (m.timeAccurate) {
        rhoNun_.resize(n);
        for (size_t c = 0; c < n; ++c)
            rhoNun_[c] = m.U[c][0] * nu_[c];
        // Both past levels begin equal, as if the field had been steady before the first step.
        rhoNunm1_ = rhoNun_;
    }
}

double Turbulence::ghostNu(const MarchFace& f, double own) const
{
    switch (f.role) {
    case FaceRole::Jet:
        return nuJet_;
    case FaceRole::FarField:
        return nuInf_;
    case FaceRole::Wall:
        // The mirrored value makes the mean on the wall zero.
        return -own;
    default:
        return own;
    }
}

// Sets the eddy viscosity on a face between a wall cell and the next cell out, so that the law of
// the wall's velocity difference carries the wall's shear: (mu + muT) * ut * du / (yFar - yNear) =
// rho * ut². Where this does not apply, faceMuT stays -1.
void Turbulence::nearWallAt(March& m, size_t fi) const
{
    const MarchFace& f = m.faces[fi];
    m.faceMuT[fi] = -1.0;
    if (f.neighbour < 0 || !(f.area > 0.0))
        return;
    const size_t a = static_cast<size_t>(f.owner);
    const size_t b = static_cast<size_t>(f.neighbour);
    const bool wa = uTauMax_[a] > 0.0;
    const bool wb = uTauMax_[b] > 0.0;
    if (wa == wb)
        return;
    const size_t wall = wa ? a : b;
    const size_t other = wa ? b : a;
    const auto& nw = wallNormal_[wall];
    // Keeps faces within 60 degrees of the wall's normal, leaving out those that run along it
    // sideways.
    if (!(std::abs(f.n[0] * nw[0] + f.n[1] * nw[1] + f.n[2] * nw[2]) > 0.5))
        return;
    const double yNear = dw_[wall];
    const double yFar = dw_[other];
    if (!(yNear < yFar))
        return;
    const double rho = 0.5 * (m.W[a][0] + m.W[b][0]);
    const double mu = 0.5 * (m.mu[a] + m.mu[b]);
    const double ut = uTauMax_[wall];
    const double du = lawOfTheWall(yFar * ut * rho / mu) - lawOfTheWall(yNear * ut * rho / mu);
    if (du > 0.0)
        m.faceMuT[fi] = std::max((yFar - yNear) * rho * ut / du - mu, 0.0);
}

// Adds wall shear to m.flux, so it must run once per face after that flux is formed. lamV is
// written only for wall faces with area; otherwise the caller's value stands.
void Turbulence::faceTermsAt(March& m, size_t fi, double& lamV)
{
    const MarchFace& f = m.faces[fi];
    faceFlux_[fi] = 0.0;
    faceA_[fi] = 0.0;
    faceMass_[fi] = 0.0;
    if (!(f.area > 0.0)) {
        faceUTau_[fi] = 0.0;
        return;
    }
    const size_t o = static_cast<size_t>(f.owner);
    const Vec5& w = m.W[o];
    if (f.role != FaceRole::Wall)
        faceUTau_[fi] = 0.0;
    if (f.role == FaceRole::Wall) {
        const std::array<double, 3> vg = m.gridVelocity(f);
        double ut[3] = {w[1] - vg[0], w[2] - vg[1], w[3] - vg[2]};
        const double un = ut[0] * f.n[0] + ut[1] * f.n[1] + ut[2] * f.n[2];
        for (int a = 0; a < 3; ++a)
            ut[a] -= un * f.n[a];
        const double speed = std::sqrt(ut[0] * ut[0] + ut[1] * ut[1] + ut[2] * ut[2]);
        const double nu = m.mu[o] / w[0];
        // The last three iterations' roots give a guess along their trend, as far off as the
        // trend's own last change.
        const double last = faceUTau_[fi];
        std::array<double, 2>& before = faceUTauBefore_[fi];
        const double step = last - before[0];
        const double guess = before[0] > 0.0 ? last + step : last;
        // Roots of 1.0, 1.2 and then 1.3 give a step of 0.1, a guess of 1.4 and a spread of |0.1 -
        // 0.2| = 0.1.
        const double spread = before[1] > 0.0 ? std::abs(step - (before[0] - before[1])) : std::abs(step);
        const double uTau = frictionVelocityFor(speed, 0.5 * f.d, nu, guess, spread);
        before = {last, before[0]};
        faceUTau_[fi] = uTau;
        if (uTau > 0.0) {
            const double tau = w[0] * uTau * uTau;
            Vec5& F = m.flux[fi];
            double work = 0.0;
            for (int a = 0; a < 3; ++a) {
                F[1 + a] += tau * ut[a] / speed;
                // Shear does work only through the wall's own motion, so a wall at rest adds
                // nothing to the energy flux.
                work += ut[a] / speed * vg[static_cast<size_t>(a)];
            }
            F[4] += tau * work;
        }
        lamV = f.area * 2.8 * (m.mu[o] + m.muT[o]) / (w[0] * f.d);
    }
    const bool inner = f.neighbour >= 0;
    const size_t nbc = inner ? static_cast<size_t>(f.neighbour) : 0;
    const double own = nu_[o];
    const double nb = inner ? nu_[nbc] : ghostNu(f, own);
    const double mA = m.flux[fi][0] * f.area;
    faceMass_[fi] = mA;
    double conv = 0.0;
    // Upwind: flow leaving the owner carries the owner's value, flow entering carries the other
    // side's. Walls and symmetry planes convect nothing.
    if (inner || f.role == FaceRole::FarField || f.role == FaceRole::Jet)
        conv = mA * (mA >= 0.0 ? own : nb);
    double a = 0.0;
    if (f.role != FaceRole::Symmetry && f.role != FaceRole::FarField && f.role != FaceRole::Jet) {
        const double rho = inner ? 0.5 * (w[0] + m.W[nbc][0]) : w[0];
        const double mu = inner ? 0.5 * (m.mu[o] + m.mu[nbc]) : m.mu[o];
        const double nuBar = mu / rho;
        const double nuT = 0.5 * (own + nb);
        const double fn = nuT < 0.0 ? fnOf(nuT / nuBar) : 1.0;
        a = f.area * rho * (nuBar + nuT * fn) / (2.0 / 3.0 * f.d);
    }
    faceA_[fi] = a;
    faceFlux_[fi] = conv - a * (nb - own);
}

// Must follow faceTermsAt on all wall faces. A cell with several wall faces takes the largest
// target, and the normal of the face with the greatest friction velocity. A friction velocity of
// zero still gives a target of 0, not -1.
void Turbulence::targets(const March& m)
{
    std::fill(target_.begin(), target_.end(), -1.0);
    std::fill(uTauMax_.begin(), uTauMax_.end(), 0.0);
    for (int face : wallFaces_) {
        const size_t fi = static_cast<size_t>(face);
        const MarchFace& f = m.faces[fi];
        const size_t o = static_cast<size_t>(f.owner);
        target_[o] = std::max(target_[o], kKappa * faceUTau_[fi] * dw_[o]);
        if (faceUTau_[fi] > uTauMax_[o]) {
            uTauMax_[o] = faceUTau_[fi];
            wallNormal_[o] = {f.n[0], f.n[1], f.n[2]};
        }
    }
}

double Turbulence::residualAt(const March& m, size_t c)
{
    const double invDt = m.timeAccurate ? 1.0 / m.dt() : 0.0;
    const auto& g = m.grad[c];
    const double rho = m.W[c][0];
    const double nuL = m.mu[c] / rho;
    const double nt = nu_[c];
    const double d = dw_[c];
    const double wx = g[1][3] - g[2][2];  // ∂w/∂y − ∂v/∂z
    const double wy = g[2][1] - g[0][3];  // ∂u/∂z − ∂w/∂x
    const double wz = g[0][2] - g[1][1];  // ∂v/∂x − ∂u/∂y
    const double omega = std::sqrt(wx * wx + wy * wy + wz * wz);
    const double chi = nt / nuL;
    const double fv = fv1(chi);
    double sBar = nt / (kKappa2 * d * d) * (1.0 - chi / (1.0 + chi * fv));
    // Keeps sTilde from going negative. The two forms meet at sBar = -0.7 * omega, and for very
    // negative sBar the result tends to -0.9 * omega, leaving a tenth of omega.
    if (sBar < -0.7 * omega)
        sBar = omega * (0.49 * omega + 0.9 * sBar) / (-0.5 * omega - sBar);
    const double fn = nt < 0.0 ? fnOf(chi) : 1.0;
    const auto& gn = gradNu_[c];
    const double gn2 = gn[0] * gn[0] + gn[1] * gn[1] + gn[2] * gn[2];
    const double grhoGn = g[0][0] * gn[0] + g[1][0] * gn[1] + g[2][0] * gn[2];
    const double extra = 0.933 * rho * gn2 - (nuL + nt * fn) / (2.0 / 3.0) * grhoGn;
    double source = 0.0;
    double slope = 0.0;
    if (nt >= 0.0) {
        const double sTilde = omega + sBar;
        const double ft2 = 1.2 * std::exp(-0.5 * chi * chi);
        double r = sTilde > 0.0 ? nt / (sTilde * kKappa2 * d * d) : 10.0;
        r = std::min(r, 10.0);
        // r sits at its cap wherever the production is weak against the destruction, which is
        // much of the field: that f_w is formed once.
        const double fw = r == 10.0 ? fwAtCap_ : fwOf(r);
        source = rho * (0.1355 * (1.0 - ft2) * sTilde * nt -
                        (3.2390678167757287 * fw - 0.8060678167757289 * ft2) * (nt / d) * (nt / d)) +
                 extra;
        slope = 6.4781356335514575 * fw * nt / (d * d) - 0.1355 * (1.0 - ft2) * sTilde;
    } else {
        // For negative nuTilde both terms in the brackets are positive or zero, pushing the value
        // back towards zero.
        source = rho * (-0.027099999999999996 * omega * nt + 3.2390678167757287 * (nt / d) * (nt / d)) + extra;
        slope = 0.027099999999999996 * omega - 6.4781356335514575 * nt / (d * d);
    }
    double res = 0.0;
    double sumLam = 0.0;
    double faceDiag = 0.0;
    for (int q = m.cellFaceStart[c]; q < m.cellFaceStart[c + 1]; ++q) {
        const size_t fi = static_cast<size_t>(m.cellFaces[static_cast<size_t>(q)]);
        const double s = m.cellFaceSign[static_cast<size_t>(q)];
        res += s * faceFlux_[fi];
        sumLam += m.lamSum[fi];
        // Outflow and diffusion are the parts of the face flux that grow with this cell's own
        // value; the neighbours' share is left to sweepAt.
        faceDiag += std::max(s * faceMass_[fi], 0.0) + faceA_[fi];
    }
    const double V = m.volume[c];
    res -= V * source;
    // Only a positive slope enters, so a source that grows with nuTilde cannot weaken the
    // diagonal.
    double diag = V * rho * std::max(slope, 0.0) + 4.0 * rho * sumLam / m.cfl + faceDiag;
    if (m.timeAccurate) {
        res += V * invDt * (m.a0 * rho * nt + m.a1 * rhoNun_[c] + m.a2 * rhoNunm1_[c]);
        diag += rho * V * m.a0 * invDt;
    }
    res_[c] = res;
    diag_[c] = diag;
    // Wall cells go halfway to their target: from 4 with a target of 8, the change is 2. Other
    // cells get a first estimate without neighbours.
    dNu_[c] = target_[c] >= 0.0 ? 0.5 * (target_[c] - nt) : -res / diag;
    return dNu_[c];
}

// One Jacobi sweep of the implicit system, needing residualAt done for all cells. It reads dNu_
// and writes dNuPrev_, so the order of cells does not matter.
double Turbulence::sweepAt(const March& m, size_t c)
{
    if (target_[c] >= 0.0)
        return dNuPrev_[c] = dNu_[c];
    double sum = res_[c];
    for (int q = m.cellFaceStart[c]; q < m.cellFaceStart[c + 1]; ++q) {
        const int nb = m.cellFaceOther[static_cast<size_t>(q)];
        if (nb < 0)
            continue;
        const size_t fi = static_cast<size_t>(m.cellFaces[static_cast<size_t>(q)]);
        const double s = m.cellFaceSign[static_cast<size_t>(q)];
        // Inflow of 3 with a diffusion of 1 gives a factor of -4, so a neighbour's change of 0.5
        // lowers sum by 2 and raises this cell's change.
        sum += (std::min(s * faceMass_[fi], 0.0) - faceA_[fi]) * dNu_[static_cast<size_t>(nb)];
    }
    return dNuPrev_[c] = -sum / diag_[c];
}

void Turbulence::finishAt(March& m, size_t c, double dNu)
{
    // The change relative to the new value, with the freestream value as a floor so that cells
    // near zero do not dominate.
    const double t = dNu / std::max(std::abs(nu_[c] + dNu), nuInf_);
    rmsTerm_[static_cast<size_t>(m.meshCell[c])] = t * t;
    nuNew_[c] = nu_[c] + dNu;
    m.muTNew[c] = eddyViscosityOf(m.Wnew[c][0], m.muNew[c], nuNew_[c]);
}

// Adds serially in mesh order, so rounding does not depend on how cells were shared out. Returns
// the plain sum, without mean or root.
double Turbulence::rmsSum() const
{
    double sum = 0.0;
    for (double t : rmsTerm_)
        sum += t;
    return sum;
}

void Turbulence::advanceTime(March& m)
{
    // The current level becomes the older one, and the buffer swapped in is overwritten. Use it
    // only in time-accurate runs, since the constructor sizes these arrays only then.
    rhoNunm1_.swap(rhoNun_);
    for (size_t c = 0; c < nu_.size(); ++c)
        rhoNun_[c] = m.U[c][0] * nu_[c];
}

void Turbulence::fill(const March& m, FlowResult& r) const
{
    r.nuTilde.assign(nu_.size(), 0.0);
    r.eddyViscosityRatio.assign(nu_.size(), 0.0);
    for (size_t c = 0; c < nu_.size(); ++c) {
        const size_t at = static_cast<size_t>(m.meshCell[c]);
        r.nuTilde[at] = nu_[c];
        const double mu = m.mu[c];
        const double rho = m.W[c][0];
        // Cells without positive nuTilde keep a ratio of 0. Otherwise it is chi * fv1(chi), for
        // example 3.55 at chi = 7.1.
        if (nu_[c] > 0.0 && mu > 0.0)
            r.eddyViscosityRatio[at] = rho * nu_[c] * fv1(rho * nu_[c] / mu) / mu;
    }
}

}  // namespace thlm::aero3d
