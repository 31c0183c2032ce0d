/*
 * Builds one set of step inputs from a mesh and a flow state, advances k and omega once with the
 * CPU routine and once on a resident GPU context, and reduces the two answers to relative
 * differences. Size and settings checks, connectivity and wall distances come first, and a failure
 * there returns the default report. The CPU maxima are stored before a GPU context is requested,
 * so they survive when none can be made. Both halves receive the same primitives, gradients,
 * volumes, wall distances and spectral radii.
 */
#include "flowfield/metal/sst_gpu_parity.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/metal/metal_flux_context.h"
#include "flowfield/metal/metal_sst_resident.h"
#include "flowfield/turbulence/turbulence_sst.h"
#include "flowfield/mesh/wall_distance.h"

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

double maxAbs(const std::vector<double>& v)
{
    double m = 0.0;
    for (double x : v)
        m = std::max(m, std::abs(x));
    return m;
}

// Divides the largest cell difference by the largest CPU magnitude, so a cell whose own value is
// near zero cannot inflate the result. CPU {1, 4} against GPU {1, 3.9} gives 0.1 / 4 = 0.025. The
// floor avoids dividing by zero on an all-zero CPU field. `gpu` must be at least as long as `cpu`.
double relativeDifference(const std::vector<double>& gpu, const std::vector<double>& cpu)
{
    double d = 0.0;
    for (std::size_t i = 0; i < cpu.size(); ++i)
        d = std::max(d, std::abs(gpu[i] - cpu[i]));
    return d / std::max(maxAbs(cpu), 1e-30);
}

}  // namespace

SstGpuParity sstGpuParityCheck_testHook(const FlowfieldMesh& mesh, const std::vector<EulerConservedState>& U,
                                        const std::vector<double>& k, const std::vector<double>& omega,
                                        const EulerSolverSettings& settings)
{
    SstGpuParity out;
    const std::size_t n = mesh.cells.size();
    if (n == 0 || U.size() != n || k.size() != n || omega.size() != n
        || settings.turbulenceModel != FlowfieldTurbulenceModel::KOmegaSst || !settings.transport.valid)
        return out;
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    if (!conn.valid)
        return out;
    const WallDistanceField wall = computeWallDistances(mesh);
    if (!wall.valid || wall.distances.size() != n)
        return out;

    const double gamma = settings.gamma;
    std::vector<EulerPrimitiveState> W(n);
    std::vector<double> area(n), radius(n), volume(n), ux(n), ur(n);
    for (std::size_t i = 0; i < n; ++i) {
        const EulerConservedState& u = U[i];
        W[i] = conservedToPrimitive(u, gamma);
        // Replaces the converted pressure with the bare energy relation. It can come out negative
        // when the kinetic part exceeds rhoE, which is why the sound speed below clamps its
        // square-root argument.
        W[i].p = (gamma - 1.0) * (u.rhoE - 0.5 * W[i].rho * (W[i].ux * W[i].ux + W[i].ur * W[i].ur));
        area[i] = mesh.cells[i].area;
        radius[i] = mesh.cells[i].r;
        // Area times radius leaves out 2π, as does the face area length × rMid below, so the
        // factor cancels in their ratio.
        volume[i] = std::max(area[i] * radius[i], 1e-30);
        ux[i] = W[i].ux;
        ur[i] = W[i].ur;
    }
    // Plain Green-Gauss velocity gradients with the owner's value on every boundary face, the
    // inputs the GPU step takes.
    std::vector<Vec2> gux, gur;
    const int cells = static_cast<int>(n);
    // The returned callable keeps a reference to `field`, so the vector must outlive the gradient
    // call, as ux and ur do.
    auto ownerValue = [cells](const std::vector<double>& field) {
        return [&field, cells](const EulerFace& f) {
            return (f.owner >= 0 && f.owner < cells) ? field[static_cast<std::size_t>(f.owner)] : 0.0;
        };
    };
    greenGaussScalarGradient(conn, ux, area, gux, ownerValue(ux));
    greenGaussScalarGradient(conn, ur, area, gur, ownerValue(ur));
    std::vector<double> spectral(n, 0.0);
    // Each face adds the same A(|u·n| + c), taken from the owner's state, to both of its cells; a
    // negative neighbor marks a face with one cell. With A = 2, normal speed -100 and c = 300 it
    // adds 800.
    for (const EulerFace& f : conn.faces) {
        const double A = f.length * f.rMid;
        const EulerPrimitiveState& w = W[static_cast<std::size_t>(f.owner)];
        const double c = std::sqrt(std::max(gamma * w.p / std::max(w.rho, 1e-12), 0.0));
        const double lam = A * (std::abs(w.ux * f.nx + w.ur * f.nr) + c);
        spectral[static_cast<std::size_t>(f.owner)] += lam;
        if (f.neighbor >= 0)
            spectral[static_cast<std::size_t>(f.neighbor)] += lam;
    }
    for (std::size_t i = 0; i < n; ++i)
        spectral[i] = std::max(spectral[i] / std::max(volume[i], 1e-30), 1e-30);

    // The CPU step works on copies, so k and omega stay as the starting state for the deltas and
    // the GPU upload.
    std::vector<double> kCpu = k, wCpu = omega, mutCpu(n, 0.0);
    std::vector<Vec2> gk(n), gw(n);
    SstStepWorkspace work;
    const SstStepResult step = advanceKOmegaSstEquation(conn, W, gux, gur, settings, area, volume, 0.3, radius,
                                                        wall.distances, spectral, kCpu, wCpu, mutCpu, gk, gw, work);
    if (!step.ok)
        return out;
    for (std::size_t i = 0; i < n; ++i) {
        out.cpuMaxDeltaK = std::max(out.cpuMaxDeltaK, std::abs(kCpu[i] - k[i]));
        out.cpuMaxDeltaOmega = std::max(out.cpuMaxDeltaOmega, std::abs(wCpu[i] - omega[i]));
    }
    out.cpuMaxMuT = maxAbs(mutCpu);

    FlowfieldMetalFluxContext* ctx =
        flowfieldMetalCreateFluxContext(conn, cells, settings, 0, 0, 0, nullptr, nullptr, nullptr);
    if (!ctx)
        return out;
    // Gradients are interleaved as x, r pairs: cell 3 fills entries 6 and 7.
    std::vector<double> guxFlat(2 * n), gurFlat(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        guxFlat[2 * i] = gux[i].x;
        guxFlat[2 * i + 1] = gux[i].r;
        gurFlat[2 * i] = gur[i].x;
        gurFlat[2 * i + 1] = gur[i].r;
    }
    std::vector<double> kGpu, wGpu, mutGpu;
    // The chain stops at the first failure, so gpuRan means that every upload and the step
    // succeeded. The step takes the same 0.3 as the CPU call.
    const bool ran = flowfieldMetalResidentSetAreaPlanar(ctx, area, radius)
                     && flowfieldMetalResidentSetCellVolume(ctx, volume)
                     && flowfieldMetalResidentSetSaWallDistance(ctx, wall.distances)
                     && flowfieldMetalResidentUploadSstStepInputs(ctx, W, guxFlat, gurFlat, spectral)
                     && flowfieldMetalResidentUploadSstK(ctx, k) && flowfieldMetalResidentUploadSstOmega(ctx, omega)
                     && flowfieldMetalResidentSstStep(ctx, 0.3);
    out.gpuRan = ran;
    const bool downloaded = ran && flowfieldMetalResidentDownloadSstK(ctx, kGpu)
                            && flowfieldMetalResidentDownloadSstOmega(ctx, wGpu)
                            && flowfieldMetalResidentDownloadSstMuT(ctx, mutGpu);
    // Released here on success and failure alike; the comparison below needs only host vectors.
    flowfieldMetalDestroyFluxContext(ctx);
    // The sizes guard the indexing in relativeDifference. When this is skipped the differences
    // stay 0.0, so they mean agreement only if `compared` is true.
    if (downloaded && kGpu.size() == n && wGpu.size() == n && mutGpu.size() == n) {
        out.compared = true;
        out.kRelDiff = relativeDifference(kGpu, kCpu);
        out.omegaRelDiff = relativeDifference(wGpu, wCpu);
        out.muTRelDiff = relativeDifference(mutGpu, mutCpu);
        out.gpuMaxMuT = maxAbs(mutGpu);
    }
    return out;
}

}  // namespace thlm
