#include "flowfield/transient/transient_gpu_start.h"

#include "flowfield/euler/gpu_resident_ops.h"
#include "flowfield/transient/transient_gpu_ops.h"
#include "flowfield/turbulence/turbulence_time_accurate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

// std::max would drop a NaN difference: a non-finite one makes the whole figure NaN.
void raiseTo(double& worst, double v)
{
    worst = std::isfinite(v) && std::isfinite(worst) ? std::max(worst, v) : std::numeric_limits<double>::quiet_NaN();
}

double largestDifference(const std::vector<double>& a, const std::vector<double>& b, double& scale)
{
    double worst = 0.0;
    scale = 1e-30;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::isfinite(a[i]))
            scale = std::max(scale, std::fabs(a[i]));
        raiseTo(worst, std::fabs(a[i] - b[i]));
    }
    return worst;
}

bool finitePositive(double v) { return std::isfinite(v) && v > 0.0; }

// The largest sound speed over the physical cells of the start state, and its primitives.
double startPrimitives(const std::vector<EulerConservedState>& U, double gamma, std::vector<EulerPrimitiveState>& W)
{
    W.resize(U.size());
    double aMax = 0.0;
    for (std::size_t i = 0; i < U.size(); ++i) {
        W[i] = conservedToPrimitive(U[i], gamma);
        if (eulerStatePhysical(W[i]))
            aMax = std::max(aMax, eulerSoundSpeed(W[i], gamma));
    }
    return aMax;
}

std::vector<EulerConservedState> forwardEuler(std::vector<EulerConservedState> U,
                                              const std::vector<EulerConservedState>& rhs,
                                              const std::vector<double>& volume, double dt)
{
    for (std::size_t i = 0; i < U.size(); ++i) {
        const double f = dt / volume[i];
        U[i].rho += f * rhs[i].rho;
        U[i].rhoUx += f * rhs[i].rhoUx;
        U[i].rhoUr += f * rhs[i].rhoUr;
        U[i].rhoE += f * rhs[i].rhoE;
    }
    return U;
}

}  // namespace

double transientFieldScaleError(const std::vector<EulerConservedState>& cpu,
                                const std::vector<EulerConservedState>& device, double soundSpeedMax,
                                const std::vector<TransientFieldPair>& turbulence)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (cpu.size() != device.size())
        return nan;
    double rhoScale = 1e-30, eScale = 1e-30, dRho = 0.0, dMx = 0.0, dMr = 0.0, dE = 0.0;
    for (std::size_t i = 0; i < cpu.size(); ++i) {
        if (std::isfinite(cpu[i].rho))
            rhoScale = std::max(rhoScale, std::fabs(cpu[i].rho));
        if (std::isfinite(cpu[i].rhoE))
            eScale = std::max(eScale, std::fabs(cpu[i].rhoE));
        raiseTo(dRho, std::fabs(device[i].rho - cpu[i].rho));
        raiseTo(dMx, std::fabs(device[i].rhoUx - cpu[i].rhoUx));
        raiseTo(dMr, std::fabs(device[i].rhoUr - cpu[i].rhoUr));
        raiseTo(dE, std::fabs(device[i].rhoE - cpu[i].rhoE));
    }
    // Momentum has no scale of its own in a fluid at rest: the density times the sound speed is the
    // momentum an acoustic wave carries.
    const double momentumScale = std::max(rhoScale * soundSpeedMax, 1e-30);
    double error = 0.0;
    for (double v : {dRho / rhoScale, dMx / momentumScale, dMr / momentumScale, dE / eScale})
        raiseTo(error, v);
    for (const TransientFieldPair& p : turbulence) {
        if (p.cpu == nullptr || p.device == nullptr || p.cpu->size() != p.device->size() || p.cpu->size() != cpu.size())
            return nan;
        double scale = 1e-30;
        raiseTo(error, largestDifference(*p.cpu, *p.device, scale) / scale);
    }
    return error;
}

double transientStartCheckDt(const std::vector<double>& volume, const std::vector<double>& lambda)
{
    double m = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < std::min(volume.size(), lambda.size()); ++i)
        if (finitePositive(lambda[i]) && finitePositive(volume[i]))
            m = std::min(m, volume[i] / lambda[i]);
    return std::isfinite(m) ? 0.4 * m : 0.0;
}

TransientGpuStartCheck checkTransientSaStartOnGpu(const FlowfieldMesh& mesh, const EulerConnectivity& connectivity,
                                                  const std::vector<EulerConservedState>& U,
                                                  const std::vector<double>& nuTilde,
                                                  const EulerSolverSettings& settings,
                                                  const TransientCellGeometry& geometry,
                                                  const std::vector<double>& wallDistance,
                                                  const FlowfieldGpuResidentOps& ops,
                                                  FlowfieldMetalFluxContext* context)
{
    TransientGpuStartCheck out;
    const std::size_t n = U.size();
    std::vector<EulerPrimitiveState> W;
    const double aMax = startPrimitives(U, settings.gamma, W);
    std::vector<EulerConservedState> rhs;
    std::vector<double> nuRhs, lambda, muT;
    const TransientSaRhsResult a = assembleTransientSaCoupledRhs(mesh, connectivity, W, nuTilde, settings,
                                                                 geometry.areaPlanar, geometry.volume, wallDistance,
                                                                 rhs, nuRhs, lambda, muT);
    out.dt = transientStartCheckDt(geometry.volume, lambda);
    if (!a.ok || !(out.dt > 0.0))
        return out;
    const std::vector<EulerConservedState> cpuU = forwardEuler(U, rhs, geometry.volume, out.dt);
    std::vector<double> cpuNu = nuTilde;
    flowfieldTransientSaUpdate(cpuU, W, cpuNu, nuRhs, geometry.volume, out.dt, settings);
    out.referenceFormed = true;

    const FlowfieldGpuTransientOps* t = ops.transient;
    std::vector<EulerConservedState> gpuU;
    std::vector<double> gpuNu;
    out.gpuStepRan = t != nullptr && t->saUpdate != nullptr && t->downloadSa != nullptr && ops.flux(context)
                     && ops.physicalUpdate(context, out.dt) && t->saUpdate(context, out.dt)
                     && ops.downloadU(context, gpuU) && t->downloadSa(context, gpuNu) && gpuU.size() == n
                     && gpuNu.size() == n;
    if (!out.gpuStepRan)
        return out;
    out.error = transientFieldScaleError(cpuU, gpuU, aMax, {{&cpuNu, &gpuNu}});
    return out;
}

TransientGpuStartCheck checkTransientSstStartOnGpu(const FlowfieldMesh& mesh, const EulerConnectivity& connectivity,
                                                   const std::vector<EulerConservedState>& U,
                                                   const std::vector<double>& k, const std::vector<double>& omega,
                                                   const EulerSolverSettings& settings,
                                                   const TransientCellGeometry& geometry,
                                                   const std::vector<double>& wallDistance,
                                                   const std::vector<std::uint8_t>& wallCell,
                                                   const FlowfieldGpuResidentOps& ops,
                                                   FlowfieldMetalFluxContext* context)
{
    TransientGpuStartCheck out;
    const std::size_t n = U.size();
    std::vector<EulerPrimitiveState> W;
    const double aMax = startPrimitives(U, settings.gamma, W);
    std::vector<EulerConservedState> rhs;
    std::vector<double> kRhs, wRhs, lambda, muT, kLin, wLin;
    const TransientSstRhsResult a =
        assembleTransientSstCoupledRhs(mesh, connectivity, W, k, omega, settings, geometry.areaPlanar, geometry.volume,
                                       wallDistance, rhs, kRhs, wRhs, lambda, muT, kLin, wLin);
    out.dt = transientStartCheckDt(geometry.volume, lambda);
    if (!a.ok || !(out.dt > 0.0))
        return out;
    const std::vector<EulerConservedState> cpuU = forwardEuler(U, rhs, geometry.volume, out.dt);
    std::vector<double> cpuK = k, cpuW = omega;
    flowfieldTransientSstUpdate(cpuU, W, cpuK, cpuW, kRhs, wRhs, kLin, wLin, geometry.volume, wallDistance, wallCell,
                                out.dt, settings);
    out.referenceFormed = true;

    const FlowfieldGpuTransientOps* t = ops.transient;
    std::vector<EulerConservedState> gpuU;
    std::vector<double> gpuK, gpuW;
    out.gpuStepRan = t != nullptr && t->sstUpdate != nullptr && t->downloadSstK != nullptr
                     && t->downloadSstOmega != nullptr && ops.flux(context) && ops.physicalUpdate(context, out.dt)
                     && t->sstUpdate(context, out.dt) && ops.downloadU(context, gpuU) && t->downloadSstK(context, gpuK)
                     && t->downloadSstOmega(context, gpuW) && gpuU.size() == n && gpuK.size() == n && gpuW.size() == n;
    if (!out.gpuStepRan)
        return out;
    out.error = transientFieldScaleError(cpuU, gpuU, aMax, {{&cpuK, &gpuK}, {&cpuW, &gpuW}});
    return out;
}

}  // namespace thlm
