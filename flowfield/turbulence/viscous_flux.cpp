/*
 * Adds laminar and eddy viscous stresses, heat conduction and the axisymmetric hoop term to cell
 * residuals. The face routine handles one face at a time and updates the cells on both sides,
 * while the hoop routine works on a range of cells and touches only their radial momentum. Both
 * read the same input bundle, whose coupling mode decides where eddy viscosity enters. Residuals
 * and spectral sums are accumulated, so the caller must initialize them.
 */
#include "flowfield/turbulence/viscous_flux.h"

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// Laminar coupling or an absent array gives zero, so callers need no separate check. The value is
// returned unclamped.
double eddyAt(const ViscousFluxInputs& in, int cell)
{
    if (in.coupling == ViscousEddyCoupling::Laminar || !in.eddyViscosity || in.eddyViscosity->empty())
        return 0.0;
    return (*in.eddyViscosity)[cell];
}

}  // namespace

void accumulateViscousFaceFlux(const ViscousFluxInputs& in, int f, EulerResidual4* residual, double* spectralSum)
{
    const EulerFace& face = (*in.faces)[f];
    const double area = face.length * face.rMid;
    if (!(area > 0.0))
        return;
    const bool interior = face.neighbor >= 0;
    // Among boundary faces only walls carry a viscous flux.
    if (!interior && face.label != FlowfieldBoundaryLabel::Wall)
        return;
    const EulerSolverSettings& s = *in.settings;
    const int P = face.owner;
    const int N = face.neighbor;
    const std::vector<EulerPrimitiveState>& W = *in.W;
    const double tP = eulerCellTemperature(W[P], in.gasConstant);

    Vec2 gux = (*in.gradUx)[P];
    Vec2 gur = (*in.gradUr)[P];
    Vec2 gT = (*in.gradT)[P];
    double ux = 0.0;
    double ur = 0.0;
    double tf = 0.0;
    if (interior) {
        const Vec2& nux = (*in.gradUx)[N];
        const Vec2& nur = (*in.gradUr)[N];
        const Vec2& nT = (*in.gradT)[N];
        gux = {0.5 * (gux.x + nux.x), 0.5 * (gux.r + nux.r)};
        gur = {0.5 * (gur.x + nur.x), 0.5 * (gur.r + nur.r)};
        gT = {0.5 * (gT.x + nT.x), 0.5 * (gT.r + nT.r)};
        const double tN = eulerCellTemperature(W[N], in.gasConstant);
        // Without face geometry the plain average of the two cell gradients is kept.
        if (in.faceViscGeom && static_cast<std::size_t>(f) < in.faceViscGeom->size()) {
            const FaceViscGeom& g = (*in.faceViscGeom)[f];
            faceNormalCorrectGradient(gux.x, gux.r, W[P].ux, W[N].ux, g.invD, g.ex, g.er);
            faceNormalCorrectGradient(gur.x, gur.r, W[P].ur, W[N].ur, g.invD, g.ex, g.er);
            faceNormalCorrectGradient(gT.x, gT.r, tP, tN, g.invD, g.ex, g.er);
        }
        ux = 0.5 * (W[P].ux + W[N].ux);
        ur = 0.5 * (W[P].ur + W[N].ur);
        tf = 0.5 * (tP + tN);
    } else {
        // The face velocity stays at zero for no slip, so the stress work in the energy flux
        // vanishes at a wall.
        tf = viscousWallTemperature(s, tP);
    }

    const double mu = s.transport.viscosity(tf);
    if (!(mu > 0.0))
        return;
    double muMom = mu;
    if (in.coupling != ViscousEddyCoupling::Laminar) {
        double mut = 0.0;
        if (interior)
            mut = 0.5 * (eddyAt(in, P) + eddyAt(in, N));
        else if (in.coupling == ViscousEddyCoupling::Algebraic)
            mut = eddyAt(in, P);
        muMom = mu + std::max(mut, 0.0);
    }
    double kcond = s.transport.conductivity(tf);
    const double cp = s.transport.cpJkgK;
    // muMom - mu is the eddy part alone, turned into a conductivity through the turbulent Prandtl
    // number.
    if (in.coupling == ViscousEddyCoupling::Rans && cp > 0.0)
        kcond += std::max(muMom - mu, 0.0) * cp / kTurbulentPrandtl;
    // Unless wallThermal is 1, no heat crosses the wall. This also removes conduction from the
    // wall's spectral radius.
    if (!interior && s.wallThermal != 1)
        kcond = 0.0;

    // Near the axis ur / r tends to the radial derivative of ur, which replaces the quotient when
    // the radius is too small to divide by.
    const double urOverR = face.rMid > 1e-9 ? ur / face.rMid : gur.r;
    const double divV = gux.x + gur.r + urOverR;
    const double lambda = -(2.0 / 3.0) * muMom * divV;
    const double txx = 2.0 * muMom * gux.x + lambda;
    const double trr = 2.0 * muMom * gur.r + lambda;
    const double txr = muMom * (gur.x + gux.r);

    const double fmx = (txx * face.nx + txr * face.nr) * area;
    const double fmr = (txr * face.nx + trr * face.nr) * area;
    const double fe = ((kcond * gT.x + ux * txx + ur * txr) * face.nx +
                       (kcond * gT.r + ux * txr + ur * trr) * face.nr) *
                      area;
    // The owner gains what the neighbor loses, so interior faces conserve momentum and energy.
    residual[P].mx += fmx;
    residual[P].mr += fmr;
    residual[P].e += fe;
    if (interior) {
        residual[N].mx -= fmx;
        residual[N].mr -= fmr;
        residual[N].e -= fe;
    }

    // A null pointer skips the stability estimate; the fluxes are already stored by then.
    if (!spectralSum)
        return;
    const double cv = in.gamma > 1.0 ? in.gasConstant / (in.gamma - 1.0) : 0.0;
    auto radius = [&](int cell) {
        const double rho = std::max(W[cell].rho, 1e-9);
        const double alpha = cv > 0.0 ? kcond / (cv * rho) : 0.0;
        const double nu = muMom / rho;
        const double volume = std::max((*in.cellVolume)[cell], 1e-30);
        // The larger of momentum and thermal diffusivity sets the radius, evaluated with each
        // cell's own density and volume.
        return 2.0 * std::max(nu, alpha) * area * area / volume;
    };
    spectralSum[P] += radius(P);
    if (interior)
        spectralSum[N] += radius(N);
}

void addViscousHoopSource(const ViscousFluxInputs& in, const std::vector<double>& areaPlanar,
                          const std::vector<double>& cellRadius, int begin, int end, EulerResidual4* residual)
{
    const EulerSolverSettings& s = *in.settings;
    const std::vector<EulerPrimitiveState>& W = *in.W;
    // Works on the half-open range from begin to end and writes only those cells, so separate
    // ranges do not overlap in the residual.
    for (int c = begin; c < end; ++c) {
        const double mu = s.transport.viscosity(eulerCellTemperature(W[c], in.gasConstant));
        if (!(mu > 0.0))
            continue;
        const double muEff = mu + std::max(eddyAt(in, c), 0.0);
        const Vec2& gux = (*in.gradUx)[c];
        const Vec2& gur = (*in.gradUr)[c];
        const double r = cellRadius[c];
        const double e = r > 1e-9 ? W[c].ur / r : gur.r;
        const double fr = gur.r;
        // Subtracts the hoop stress times planar area. With equal rates of 5 in all three
        // directions it is 10 muEff - (2/3) * 15 muEff = 0, as a pure expansion has no deviatoric
        // stress.
        residual[c].mr -=
            (2.0 * muEff * e - (2.0 / 3.0) * muEff * (e + gux.x + fr)) * areaPlanar[c];
    }
}

}  // namespace thlm
