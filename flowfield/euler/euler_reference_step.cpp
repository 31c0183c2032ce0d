/*
 * Advances the conserved cell states by a number of explicit pseudo-time iterations on the CPU.
 * Each iteration converts the states to primitives, gathers face fluxes and sources into a
 * residual R and wave speeds into spec, adds viscous and turbulence terms if asked for, and only
 * then updates the states. The order matters: every flux sees the same old state, and the step
 * size needs the complete spec. Setup errors and unphysical states end the run with a message
 * instead of a result.
 */
#include "flowfield/euler/euler_reference_step.h"

#include "flowfield/euler/euler_boundary.h"
#include "flowfield/euler/euler_flux.h"
#include "flowfield/euler/euler_muscl.h"
#include "flowfield/turbulence/turbulence_sa.h"
#include "flowfield/turbulence/viscous_flux.h"
#include "flowfield/turbulence/viscous_gradients.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

CpuReferenceStepResult failed(const QString& message)
{
    CpuReferenceStepResult r;
    r.ok = false;
    r.message = message;
    return r;
}

}  // namespace

// U is changed in place, and only at the end of an iteration, so a failure leaves it as the last
// completed iteration wrote it. Zero iterations are accepted and return ok with untouched residual
// fields.
CpuReferenceStepResult advanceCpuReferenceStep(std::vector<EulerConservedState>& U, const CpuReferenceStepInputs& in)
{
    CpuReferenceStepResult out;
    const size_t n = U.size();
    const EulerSolverSettings* s = in.settings;
    if (n == 0 || in.connectivity == nullptr || !in.connectivity->valid || s == nullptr || in.areaPlanar == nullptr
        || in.areaPlanar->size() != n || in.iterations < 0 || !(s->gamma > 1.0))
        return failed(QStringLiteral("invalid CPU reference setup"));
    const bool sa = s->turbulenceModel == FlowfieldTurbulenceModel::SpalartAllmaras;
    // Choosing Spalart-Allmaras switches on the viscous terms even if the viscous setting is off,
    // because the model needs their gradients and transport data.
    const bool viscous = s->viscous || sa;
    if (viscous) {
        if (!s->transport.valid || in.cellVolume == nullptr || in.cellVolume->size() != n || in.cellRadius == nullptr
            || in.cellRadius->size() != n)
            return failed(QStringLiteral("invalid viscous CPU reference setup"));
        if (sa && (in.nuTilde == nullptr || in.nuTilde->size() != n || in.wallDistance == nullptr
                   || in.wallDistance->size() != n))
            return failed(QStringLiteral("invalid Spalart-Allmaras CPU reference setup"));
    }
    const bool second = s->accuracy == EulerAccuracy::SecondOrderMuscl;
    const int ni = in.axialCells;
    const int nj = in.radialCells;
    // Second order finds neighbours by index arithmetic, so the cells must fill an ni by nj grid
    // exactly. First order uses only the face list and accepts any layout.
    if (second && (ni < 1 || nj < 1 || static_cast<size_t>(ni) * static_cast<size_t>(nj) != n))
        return failed(QStringLiteral("invalid second-order CPU reference mesh layout"));
    const std::vector<EulerFace>& faces = in.connectivity->faces;
    // Real distances are used only if both arrays are present with the right size, 4 values per
    // cell and 2 per face. Otherwise one cell step counts as 1 and the face lies half a step from
    // each centre. Slopes and face offsets must come from the same choice, or their product would
    // mix units.
    const bool floatGeometry = second && in.reconDist != nullptr && in.reconDist->size() == 4 * n
                               && in.faceReconT != nullptr && in.faceReconT->size() == 2 * faces.size();
    const double gamma = s->gamma;
    const int limiter = static_cast<int>(s->limiter);
    // Values outside (0, 1], and non-finite ones, fall back to the full slope.
    const double scale = (std::isfinite(s->slopeScale) && s->slopeScale > 0.0 && s->slopeScale <= 1.0) ? s->slopeScale : 1.0;
    std::vector<EulerPrimitiveState> W(n);
    std::vector<double> a(n);
    std::vector<std::array<double, 4>> R(n);
    std::vector<double> spec(n);
    std::vector<EulerSlope4> slopeI, slopeJ;
    if (second) {
        slopeI.assign(n, {0, 0, 0, 0});
        slopeJ.assign(n, {0, 0, 0, 0});
    }
    // The viscous stage's working arrays; the gradients read only the cell count of `cells`.
    std::vector<FlowfieldMeshCell> cells;
    std::vector<Vec2> gradUx, gradUr, gradT, gradNuTilde;
    std::vector<double> muT, invD, ex, er;
    std::vector<FaceViscGeom> faceGeom;
    std::vector<EulerResidual4> Rv;
    SaStepWorkspace saWork;
    ViscousFluxInputs vin;
    if (viscous) {
        cells.resize(n);
        Rv.resize(n);
        // Stays zero throughout a laminar run; with Spalart-Allmaras it is recomputed in each
        // iteration.
        muT.assign(n, 0.0);
        gradNuTilde.assign(n, Vec2{});
        // Without a matching correction array faceGeom and invD stay empty, and the turbulence
        // call below is then given null pointers for the correction.
        if (in.faceCorrection != nullptr && in.faceCorrection->size() == 3 * faces.size()) {
            faceGeom.resize(faces.size());
            invD.resize(faces.size());
            ex.resize(faces.size());
            er.resize(faces.size());
            for (size_t f = 0; f < faces.size(); ++f) {
                // The order of FaceViscGeom: the unit vector's two components, then 1/d.
                ex[f] = faceGeom[f].ex = (*in.faceCorrection)[3 * f];
                er[f] = faceGeom[f].er = (*in.faceCorrection)[3 * f + 1];
                invD[f] = faceGeom[f].invD = (*in.faceCorrection)[3 * f + 2];
            }
        }
        // The inputs hold pointers to the local vectors, not copies, so this single setup sees the
        // values refilled in every iteration. The vectors must outlive vin.
        vin.faces = &faces;
        vin.W = &W;
        vin.gradUx = &gradUx;
        vin.gradUr = &gradUr;
        vin.gradT = &gradT;
        vin.faceViscGeom = &faceGeom;
        vin.cellVolume = in.cellVolume;
        vin.eddyViscosity = &muT;
        vin.settings = s;
        vin.gasConstant = s->gasConstantJKgK;
        vin.gamma = gamma;
        vin.coupling = sa ? ViscousEddyCoupling::Rans : ViscousEddyCoupling::Laminar;
    }
    for (int it = 0; it < in.iterations; ++it) {
        int bad = 0;
        for (size_t c = 0; c < n; ++c) {
            W[c] = conservedToPrimitive(U[c], gamma);
            a[c] = eulerSoundSpeed(W[c], gamma);
            // All cells are converted and counted before the test, so the message reports the
            // total and not just the first bad cell.
            bad += eulerStatePhysical(W[c]) ? 0 : 1;
        }
        if (bad > 0) {
            CpuReferenceStepResult r = failed(QStringLiteral("CPU reference produced %1 non-physical cell(s)").arg(bad));
            r.nonPhysicalCells = bad;
            return r;
        }
        std::fill(R.begin(), R.end(), std::array<double, 4>{0, 0, 0, 0});
        std::fill(spec.begin(), spec.end(), 0.0);
        if (second) {
            for (int c = 0; c < static_cast<int>(n); ++c) {
                const int i = c / nj;
                const int j = c % nj;
                const size_t ci = static_cast<size_t>(c);
                auto diff = [&](size_t hi, size_t lo, double h) {
                    return EulerSlope4{(W[hi].rho - W[lo].rho) / h, (W[hi].ux - W[lo].ux) / h, (W[hi].ur - W[lo].ur) / h,
                                       (W[hi].p - W[lo].p) / h};
                };
                // Each cell's four distances are ordered previous I, next I, previous J, next J.
                const double dPi = floatGeometry ? (*in.reconDist)[4 * ci] : 1.0;
                const double dNi = floatGeometry ? (*in.reconDist)[4 * ci + 1] : 1.0;
                const double dPj = floatGeometry ? (*in.reconDist)[4 * ci + 2] : 1.0;
                const double dNj = floatGeometry ? (*in.reconDist)[4 * ci + 3] : 1.0;
                // In the first column this unsigned subtraction wraps round; the i > 0 test below
                // keeps the wrapped index from being used.
                const size_t prevI = ci - static_cast<size_t>(nj);
                const size_t nextI = ci + static_cast<size_t>(nj);
                // The limiter compares the backward and forward differences. Cells at the ends of
                // a direction lack one of them and get a zero slope.
                slopeI[ci] = (i > 0 && i < ni - 1 && dPi > 0.0 && dNi > 0.0)
                                 ? limitedSlope4(limiter, scale, diff(ci, prevI, dPi), diff(nextI, ci, dNi))
                                 : EulerSlope4{0, 0, 0, 0};
                slopeJ[ci] = (j > 0 && j < nj - 1 && dPj > 0.0 && dNj > 0.0)
                                 ? limitedSlope4(limiter, scale, diff(ci, ci - 1, dPj), diff(ci + 1, ci, dNj))
                                 : EulerSlope4{0, 0, 0, 0};
            }
        }
        for (size_t fi = 0; fi < faces.size(); ++fi) {
            const EulerFace& f = faces[fi];
            // Face length times mid radius is the axisymmetric area per radian. A face lying on
            // the axis has radius 0 and is skipped, since nothing can flow through it.
            const double area = f.length * f.rMid;
            if (area <= 0.0)
                continue;
            const size_t o = static_cast<size_t>(f.owner);
            const double lamO = area * (std::fabs(W[o].ux * f.nx + W[o].ur * f.nr) + a[o]);
            EulerFlux flux;
            if (f.neighbor < 0) {
                // The outside state is built from the owner's cell value, so boundary faces use no
                // reconstruction even at second order.
                flux = eulerHllFlux(W[o], eulerBoundaryGhost(f.label, W[o], f.nx, f.nr, *s), f.nx, f.nr, gamma);
                for (size_t k = 0; k < 4; ++k)
                    R[o][k] -= area * flux[k];
                spec[o] += lamO;
                continue;
            }
            const size_t b = static_cast<size_t>(f.neighbor);
            EulerPrimitiveState left = W[o];
            EulerPrimitiveState right = W[b];
            if (second) {
                const int oi = f.owner / nj;
                const int oj = f.owner % nj;
                // 0 is a face towards the next column, 1 a face towards the next row. With nj = 4
                // and owner 5, neighbour 9 gives 0 and neighbour 6 gives 1. Any other pairing
                // keeps 255 and uses the plain cell values.
                unsigned kind = 255;
                if (oi < ni - 1 && f.neighbor == f.owner + nj)
                    kind = 0;
                else if (oj < nj - 1 && f.neighbor == f.owner + 1)
                    kind = 1;
                const double to = floatGeometry ? (*in.faceReconT)[2 * fi] : 0.5;
                const double tn = floatGeometry ? (*in.faceReconT)[2 * fi + 1] : -0.5;
                if (kind <= 1)
                    reconstructFaceStates(kind, to, tn, W[o], W[b], kind == 0 ? slopeI[o] : slopeJ[o],
                                          kind == 0 ? slopeI[b] : slopeJ[b], f.nx, f.nr, gamma, left, right);
            }
            flux = eulerHllFlux(left, right, f.nx, f.nr, gamma);
            for (size_t k = 0; k < 4; ++k) {
                // What leaves the owner enters the neighbour, so interior faces cancel in the sum
                // over all cells and mass and energy are conserved.
                R[o][k] -= area * flux[k];
                R[b][k] += area * flux[k];
            }
            spec[o] += lamO;
            spec[b] += area * (std::fabs(W[b].ux * f.nx + W[b].ur * f.nr) + a[b]);
        }
        for (size_t c = 0; c < n; ++c)
            R[c][2] += W[c].p * (*in.areaPlanar)[c];
        if (viscous) {
            greenGaussViscousGradients(cells, *in.connectivity, W, *s, *in.areaPlanar, s->gasConstantJKgK, gradUx,
                                       gradUr, gradT);
            if (sa) {
                for (size_t c = 0; c < n; ++c) {
                    const double nt = (*in.nuTilde)[c];
                    const double mu = s->transport.viscosity(eulerCellTemperature(W[c], s->gasConstantJKgK));
                    // A negative working variable gives no eddy viscosity. This must precede the
                    // face fluxes, which read muT through vin.
                    muT[c] = nt < 0.0 ? 0.0 : flowfieldSaTurbulentViscosity(std::max(W[c].rho, 1e-12), mu, nt);
                }
            }
            std::fill(Rv.begin(), Rv.end(), EulerResidual4{});
            addViscousHoopSource(vin, *in.areaPlanar, *in.cellRadius, 0, static_cast<int>(n), Rv.data());
            for (int f = 0; f < static_cast<int>(faces.size()); ++f)
                accumulateViscousFaceFlux(vin, f, Rv.data(), spec.data());
            for (size_t c = 0; c < n; ++c) {
                R[c][0] += Rv[c].rho;
                R[c][1] += Rv[c].mx;
                R[c][2] += Rv[c].mr;
                R[c][3] += Rv[c].e;
            }
            if (sa) {
                // After the viscous fluxes, so their spectral radius is already in Λ.
                const bool corrected = invD.size() == faces.size();
                const SaStepResult step =
                    advanceSaEquation(*in.connectivity, W, gradUx, gradUr, *s, *in.areaPlanar, *in.cellVolume,
                                      *in.wallDistance, spec, in.cfl, *in.nuTilde, muT, gradNuTilde, saWork,
                                      corrected ? &invD : nullptr, corrected ? &ex : nullptr, corrected ? &er : nullptr);
                if (!step.ok)
                    return failed(step.message);
                out.saResidualSumSq = step.residualSquareSum;
            }
        }
        double sd = 0, sm = 0, se = 0, ud = 0, um = 0, ue = 0;
        for (size_t c = 0; c < n; ++c) {
            sd += R[c][0] * R[c][0];
            sm += R[c][1] * R[c][1] + R[c][2] * R[c][2];
            se += R[c][3] * R[c][3];
            const double lam = std::max(spec[c], 1e-30);
            // Residual over wave speed and density is the relative change per unit CFL. R = 2,
            // spec = 100 and rho = 1 give 0.02, so a CFL of 0.5 changes the density by 1%.
            const double d = R[c][0] / (lam * std::max(W[c].rho, 1e-30));
            // Momentum is scaled by rho * a rather than by the momentum itself, which may be zero
            // in gas at rest.
            const double mom = std::max(W[c].rho * std::max(a[c], 1e-30), 1e-30);
            const double mx = R[c][1] / (lam * mom);
            const double mr = R[c][2] / (lam * mom);
            const double e = R[c][3] / (lam * std::max(std::fabs(U[c].rhoE), 1e-30));
            ud += d * d;
            um += mx * mx + mr * mr;
            ue += e * e;
        }
        const double nn = static_cast<double>(n);
        // Overwritten in each iteration: the caller gets the last one's values, measured on the
        // state before its update.
        out.sumSqDensity = sd;
        out.sumSqMomentum = sm;
        out.sumSqEnergy = se;
        out.scaledUpdateDensity = std::sqrt(ud / nn);
        out.scaledUpdateMomentum = std::sqrt(um / nn);
        out.scaledUpdateEnergy = std::sqrt(ue / nn);
        out.scaledUpdateMax = std::max({out.scaledUpdateDensity, out.scaledUpdateMomentum, out.scaledUpdateEnergy});
        for (size_t c = 0; c < n; ++c) {
            // Local time stepping: dt = cfl * V / spec, and the volume cancels against the
            // division of R by V. Each cell advances by its own step, so intermediate states are
            // not accurate in time and only the steady state is meaningful.
            const double k = in.cfl / std::max(spec[c], 1e-30);
            U[c].rho += k * R[c][0];
            U[c].rhoUx += k * R[c][1];
            U[c].rhoUr += k * R[c][2];
            U[c].rhoE += k * R[c][3];
        }
    }
    out.ok = true;
    out.message = QStringLiteral("CPU reference advanced");
    return out;
}

}  // namespace thlm
