#include "flowfield/euler/passive_exhaust_scalar.h"

#include "flowfield/euler/gpu_resident_ops.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/mesh/flowfield_numbers.h"

#include <algorithm>
#include <cmath>

namespace thlm {

PassiveScalarOutcome relaxPassiveExhaustScalar(const EulerConnectivity& connectivity,
                                               const std::vector<EulerPrimitiveState>& w,
                                               const EulerSolverSettings& s, const FlowfieldGpuResidentOps* ops,
                                               bool useGpu)
{
    PassiveScalarOutcome out;
    const size_t n = w.size();
    if (n == 0) {
        out.status = QStringLiteral("passive scalar: empty field");
        return out;
    }
    // The tracer only moves with the flow, so its pseudo-time step is set by the mass flux through
    // each cell's faces, not by the sound speed: with the acoustic term a slow plume (Mach 0.03)
    // took a hundred times more sweeps than the cap allows, and the exhaust never left the nozzle.
    // lambda is the cell's through-face mass flux over its density, so that an update is
    // omega times a blend of its upwind neighbours' values; omega above 1 would overshoot.
    const double omega = positiveFinite(s.cfl) ? std::min(s.cfl, 1.0) : 0.5;
    const int cap = std::clamp(s.maxIterations, 100, 8000);
    const double tolerance = s.tolerance > 0.0 ? s.tolerance : 1e-4;
    auto isCell = [n](int c) { return c >= 0 && static_cast<size_t>(c) < n; };

    std::vector<double> lambda(n, 0.0);
    for (const EulerFace& f : connectivity.faces) {
        const double area = f.length * f.rMid;
        if (!(area > 0.0) || f.label == FlowfieldBoundaryLabel::Wall || !isCell(f.owner))
            continue;
        EulerPrimitiveState face = w[static_cast<size_t>(f.owner)];
        const bool interior = isCell(f.neighbor);
        if (interior) {
            const EulerPrimitiveState& b = w[static_cast<size_t>(f.neighbor)];
            face = {0.5 * (face.rho + b.rho), 0.5 * (face.ux + b.ux), 0.5 * (face.ur + b.ur), 0.5 * (face.p + b.p)};
        }
        if (!(face.rho > 0.0))
            continue;
        const double term = area * face.rho * std::fabs(face.ux * f.nx + face.ur * f.nr);
        lambda[static_cast<size_t>(f.owner)] += term;
        if (interior)
            lambda[static_cast<size_t>(f.neighbor)] += term;
    }
    for (size_t c = 0; c < n; ++c)
        lambda[c] /= std::max(w[c].rho, 1e-12);

    std::vector<double> phi(n, 0.0);
    std::vector<double> b(n);
    // The face mass fluxes here are the means of the cell states, not the march's own fluxes, so
    // they do not balance cell by cell. Relaxing their divergence of rho*phi would hold a closed
    // nozzle below phi = 1 wherever they do not; the advective form rho*u.grad(phi) removes the
    // cell's own imbalance, phi*div(rho*u), so that an all-exhaust field is a steady state and
    // every update is a blend of upwind values.
    std::vector<double> outflow(n);
    double r0 = 0.0;
    double ratio = 0.0;
    int sweeps = cap;
    std::int64_t clamps = 0;
    std::int64_t invalid = 0;
    for (int j = 1; j <= cap; ++j) {
        std::fill(b.begin(), b.end(), 0.0);
        std::fill(outflow.begin(), outflow.end(), 0.0);
        for (const EulerFace& f : connectivity.faces) {
            const double area = f.length * f.rMid;
            if (!(area > 0.0) || f.label == FlowfieldBoundaryLabel::Wall || !isCell(f.owner))
                continue;
            const size_t o = static_cast<size_t>(f.owner);
            const bool interior = isCell(f.neighbor);
            double rho = w[o].rho;
            double ux = w[o].ux;
            double ur = w[o].ur;
            double outside = 0.0;
            if (interior) {
                const size_t k = static_cast<size_t>(f.neighbor);
                rho = 0.5 * (rho + w[k].rho);
                ux = 0.5 * (ux + w[k].ux);
                ur = 0.5 * (ur + w[k].ur);
                outside = std::clamp(phi[k], 0.0, 1.0);
            } else if (f.label == FlowfieldBoundaryLabel::Inlet) {
                outside = 1.0;
            } else if (f.label == FlowfieldBoundaryLabel::Farfield) {
                outside = 0.0;
            } else {
                outside = std::clamp(phi[o], 0.0, 1.0);
            }
            if (!(rho > 0.0))
                continue;
            const double un = ux * f.nx + ur * f.nr;
            const double flux = rho * un * (un >= 0.0 ? std::clamp(phi[o], 0.0, 1.0) : outside);
            b[o] -= area * flux;
            outflow[o] += area * rho * un;
            if (interior) {
                b[static_cast<size_t>(f.neighbor)] += area * flux;
                outflow[static_cast<size_t>(f.neighbor)] -= area * rho * un;
            }
        }
        for (size_t c = 0; c < n; ++c)
            b[c] += std::clamp(phi[c], 0.0, 1.0) * outflow[c];
        double sum = 0.0;
        for (size_t c = 0; c < n; ++c) {
            const double rhoStar = std::max(w[c].rho, 1e-12);
            double next = (omega * b[c] / std::max(lambda[c], 1e-30) + rhoStar * std::clamp(phi[c], 0.0, 1.0)) / rhoStar;
            if (std::isfinite(b[c]))
                sum += b[c] * b[c];
            if (!std::isfinite(next)) {
                next = 0.0;
                ++invalid;
            } else if (next < 0.0) {
                next = 0.0;
                ++clamps;
            } else if (next > 1.0) {
                next = 1.0;
                ++clamps;
            }
            phi[c] = next;
        }
        const double r = std::sqrt(sum / static_cast<double>(n));
        if (j == 1)
            r0 = std::max(r, 1e-300);
        ratio = r / r0;
        if (sum / static_cast<double>(n) == 0.0 || r <= tolerance * r0) {
            out.converged = true;
            sweeps = j;
            break;
        }
    }
    const QString relaxation =
        out.converged
            ? QStringLiteral("steady relaxation converged in %1 iters (residual ratio %2 <= tol %3)")
                  .arg(sweeps)
                  .arg(sciText(ratio), sciText(tolerance, 1))
            : QStringLiteral("relaxation ran the full %1-iter cap; residual ratio %2 did not reach tol %3 (round-off-clamp "
                             "floor) -- not a strict steady state")
                  .arg(sweeps)
                  .arg(sciText(ratio), sciText(tolerance, 1));
    const QString clampText = invalid == 0 ? QStringLiteral("round-off clamps %1").arg(clamps)
                                           : QStringLiteral("round-off clamps %1, invalid cells %2").arg(clamps).arg(invalid);
    out.phi = std::move(phi);
    if (!useGpu) {
        out.status = QStringLiteral("CPU reference: %1; %2").arg(relaxation, clampText);
        return out;
    }
    // The same sweeps on the device, from phi = 0; its field is used only where it agrees.
    std::vector<float> gpu;
    QString gpuText;
    bool ran = false;
    if (!flowfieldMetalBackendInfo().available)
        gpuText = QStringLiteral("passive scalar GPU: no Metal device");
    else if (ops == nullptr || ops->relaxPassiveScalar == nullptr)
        gpuText = QStringLiteral("passive scalar GPU: this solve was started without the GPU layer");
    else
        ran = ops->relaxPassiveScalar(connectivity, w, lambda, omega, sweeps, gpu, gpuText);
    if (!ran || gpu.size() != n) {
        out.status = QStringLiteral("CPU reference: %1 (Metal GPU path unavailable: %2); %3")
                         .arg(relaxation, gpuText, clampText);
        return out;
    }
    double worst = 0.0;
    for (size_t c = 0; c < n; ++c) {
        if (!std::isfinite(gpu[c]) || !std::isfinite(out.phi[c])) {
            out.status = QStringLiteral("CPU reference: %1 (Metal GPU produced non-finite values; kept CPU); %2")
                             .arg(relaxation, clampText);
            return out;
        }
        worst = std::max(worst, std::fabs(static_cast<double>(gpu[c]) - out.phi[c]));
    }
    constexpr double kAgreement = 0.005;
    if (worst <= kAgreement) {
        out.phi.assign(gpu.begin(), gpu.end());
        out.status = QStringLiteral("Metal GPU: %1, checked against the CPU (max |dphi|=%2); %3")
                         .arg(relaxation, sciText(worst, 2), clampText);
    } else {
        out.status = QStringLiteral("CPU reference: %1 (Metal GPU disagreed, max |dphi|=%2 > tol %3; kept CPU); %4")
                         .arg(relaxation, sciText(worst, 2), sciText(kAgreement, 1), clampText);
    }
    return out;
}

}  // namespace thlm
