#include "flowfield/metal/metal_one_shot_kernels.h"

#include "flowfield/euler/euler_flux.h"
#include "flowfield/euler/metal_device_info.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace thlm {
namespace {

double msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

bool deviceAvailable()
{
    return flowfieldMetalBackendInfo().available;
}

}  // namespace

FlowfieldMetalPressureFieldResult flowfieldMetalPressureFieldKernel(const std::vector<EulerConservedState>& states,
                                                                    double gamma)
{
    FlowfieldMetalPressureFieldResult r;
    r.pressure.reserve(states.size());
    for (const EulerConservedState& u : states)
        r.pressure.push_back(conservedToPrimitive(u, gamma).p);
    if (!(gamma > 1.0) || states.empty()) {
        r.message = QStringLiteral("Metal GPU pressure-field kernel unavailable: empty field or invalid gamma. CPU "
                                   "reference values were used.");
        return r;
    }
    r.valid = true;
    if (!deviceAvailable()) {
        const QString d = flowfieldMetalBackendInfo().description;
        r.message = d.isEmpty() ? QStringLiteral("Metal GPU unavailable; CPU reference values were used.")
                                : d + QStringLiteral(" CPU reference values were used.");
    }
    return r;
}

FlowfieldMetalPrimitiveResult flowfieldMetalConservedToPrimitive(const std::vector<EulerConservedState>& states,
                                                                 double gamma)
{
    FlowfieldMetalPrimitiveResult r;
    const auto t0 = std::chrono::steady_clock::now();
    for (const EulerConservedState& u : states) {
        const EulerPrimitiveState w = conservedToPrimitive(u, gamma);
        r.rho.push_back(w.rho);
        r.ux.push_back(w.ux);
        r.ur.push_back(w.ur);
        r.p.push_back(w.p);
    }
    r.cpuMs = msSince(t0);
    if (!(gamma > 1.0) || states.empty()) {
        r.message = QStringLiteral("Metal conserved->primitive kernel skipped: empty field or invalid gamma. CPU reference "
                                   "values were used.");
        return r;
    }
    r.valid = true;
    if (!deviceAvailable())
        r.message = QStringLiteral("Metal conserved->primitive kernel unavailable (no Metal device). CPU reference values "
                                   "were used.");
    return r;
}

FlowfieldMetalScalarResult flowfieldMetalScalarField(const std::vector<EulerConservedState>& states, double gamma,
                                                     double gasConstant, FlowfieldField field)
{
    FlowfieldMetalScalarResult r;
    const auto code = static_cast<qint32>(field);
    if (code < 0 || code > 4) {
        r.message = QStringLiteral("Field is not a GPU-supported basic field; CPU extraction is used.");
        return r;
    }
    r.fieldSupported = true;
    const auto t0 = std::chrono::steady_clock::now();
    for (const EulerConservedState& u : states) {
        const EulerPrimitiveState w = conservedToPrimitive(u, gamma);
        const double a = eulerSoundSpeed(w, gamma);
        switch (field) {
        case FlowfieldField::Mach:
            r.values.push_back(a > 0.0 ? std::hypot(w.ux, w.ur) / a : std::nan(""));
            break;
        case FlowfieldField::StaticPressure:
            r.values.push_back(w.p);
            break;
        case FlowfieldField::StaticTemperature:
            r.values.push_back(eulerTemperature(w, gasConstant));
            break;
        case FlowfieldField::Density:
            r.values.push_back(w.rho);
            break;
        default:
            r.values.push_back(std::hypot(w.ux, w.ur));
            break;
        }
    }
    r.cpuMs = msSince(t0);
    if (!(gamma > 1.0) || states.empty()) {
        r.message = QStringLiteral("Scalar-field kernel skipped: empty field or invalid gamma. CPU values used.");
        return r;
    }
    r.valid = true;
    if (!deviceAvailable())
        r.message = QStringLiteral("Scalar-field kernel unavailable (no Metal device). CPU values used.");
    return r;
}

FlowfieldMetalResidualResult flowfieldMetalResidualReduction(const std::vector<EulerConservedState>& residual)
{
    FlowfieldMetalResidualResult r;
    if (residual.empty()) {
        r.message = QStringLiteral("Residual reduction skipped: empty RHS.");
        return r;
    }
    r.valid = true;
    const auto t0 = std::chrono::steady_clock::now();
    for (const EulerConservedState& q : residual) {
        r.cpuSums[0] += q.rho * q.rho;
        r.cpuSums[1] += q.rhoUx * q.rhoUx + q.rhoUr * q.rhoUr;
        r.cpuSums[2] += q.rhoE * q.rhoE;
    }
    r.cpuMs = msSince(t0);
    r.sums = r.cpuSums;
    if (!deviceAvailable())
        r.message = QStringLiteral("Residual reduction: no Metal device; CPU reduction used.");
    return r;
}

FlowfieldMetalFluxPrototypeResult flowfieldMetalInviscidFluxPrototype(const std::vector<EulerConservedState>& states,
                                                                      const EulerConnectivity& connectivity,
                                                                      double gamma, bool reference)
{
    FlowfieldMetalFluxPrototypeResult r;
    const size_t n = states.size();
    if (n == 0 || n > 2147483647u || !(gamma > 1.0) || !connectivity.valid) {
        r.message = QStringLiteral("Inviscid flux prototype skipped: invalid inputs.");
        return r;
    }
    r.valid = true;
    if (reference) {
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<EulerPrimitiveState> w(n);
        for (size_t c = 0; c < n; ++c)
            w[c] = conservedToPrimitive(states[c], gamma);
        r.rhsRho.assign(n, 0.0);
        r.rhsMomentumX.assign(n, 0.0);
        r.rhsMomentumR.assign(n, 0.0);
        r.rhsEnergy.assign(n, 0.0);
        r.spectralRadius.assign(n, 0.0);
        for (const EulerFace& f : connectivity.faces) {
            const double area = f.length * f.rMid;
            if (f.neighbor < 0 || !(area > 0.0) || f.owner < 0 || static_cast<size_t>(f.owner) >= n
                || static_cast<size_t>(f.neighbor) >= n)
                continue;
            const size_t o = static_cast<size_t>(f.owner);
            const size_t b = static_cast<size_t>(f.neighbor);
            const EulerFlux flux = eulerHllFlux(w[o], w[b], f.nx, f.nr, gamma);
            r.rhsRho[o] -= area * flux[0];
            r.rhsMomentumX[o] -= area * flux[1];
            r.rhsMomentumR[o] -= area * flux[2];
            r.rhsEnergy[o] -= area * flux[3];
            r.rhsRho[b] += area * flux[0];
            r.rhsMomentumX[b] += area * flux[1];
            r.rhsMomentumR[b] += area * flux[2];
            r.rhsEnergy[b] += area * flux[3];
            r.spectralRadius[o] += area * (std::fabs(w[o].ux * f.nx + w[o].ur * f.nr) + eulerSoundSpeed(w[o], gamma));
            r.spectralRadius[b] += area * (std::fabs(w[b].ux * f.nx + w[b].ur * f.nr) + eulerSoundSpeed(w[b], gamma));
        }
        r.cpuMs = msSince(t0);
    }
    if (!deviceAvailable())
        r.message = reference ? QStringLiteral("Inviscid flux prototype: no Metal device; CPU reference used.")
                              : QStringLiteral("Inviscid flux step: no Metal device; caller must use the CPU path.");
    return r;
}

bool flowfieldMetalRelaxPassiveScalar(const EulerConnectivity& connectivity, const std::vector<EulerPrimitiveState>& w,
                                      const std::vector<double>& spectral, double, int, std::vector<float>& phi,
                                      QString& text)
{
    phi.assign(w.size(), 0.0f);
    if (w.empty() || !connectivity.valid || spectral.size() != w.size()) {
        text = QStringLiteral("passive scalar GPU: invalid inputs");
        return false;
    }
    text = QStringLiteral("passive scalar GPU: no Metal device");
    return false;
}

}  // namespace thlm
