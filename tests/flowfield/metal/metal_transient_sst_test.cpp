// The time-accurate k-omega SST operations of a resident context against their double CPU twins
// (assembleTransientSstCoupledRhs and flowfieldTransientSstUpdate) on the walled SST channel: the
// right-hand sides of one flux, one whole step, the device clamp counters with their 64-bit totals,
// and the refusals. Skipped without a device.
//
// Tolerances. The right-hand sides are face sums of a few float32 terms per face: each value's
// round-off is some 1e-7 of its field's scale (measured on PoCL: k and ω right-hand sides and μ_t
// 1e-7, the momentum ones 1e-6 of the pressure forces they balance). 1e-5 keeps a margin of ten,
// and a change of 1e-3 in any one of the nine model constants of the kernels moves a compared value
// by 2.6e-4 to 1.1e-3 of its scale, so such a change fails here. One whole step agrees to about
// 1e-7 of each field's scale; 1e-4 is the SA step test's margin. One step at 0.4 of the stable step
// moves k by about 5e-4 of its scale only, so the change is compared too: it is missed by 5e-5 of
// itself (float32 storage), and 1e-2 still fails any wrong term, density or volume.
#include "tests/flowfield/metal/transient_sst_cases.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/metal/metal_flux_context.h"
#include "flowfield/metal/metal_sst_resident.h"
#include "flowfield/metal/metal_transient_ops.h"
#include "flowfield/metal/metal_transient_sa.h"
#include "flowfield/metal/metal_transient_sst.h"
#include "flowfield/mesh/wall_distance.h"
#include "flowfield/transient/transient_gpu_start.h"
#include "flowfield/transient/transient_initial_state.h"
#include "flowfield/turbulence/turbulence_time_accurate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace thlm {
namespace {

#define REQUIRE_DEVICE()                                                                                     \
    do {                                                                                                     \
        if (!flowfieldMetalBackendInfo().available)                                                          \
            GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";                 \
    } while (0)

constexpr double kRhsTolerance = 1e-5;
constexpr double kStepTolerance = 1e-4;
constexpr double kChangeTolerance = 1e-2;
// A k above any ceiling this flow gives (2|u|² stays below 1800 m²/s²) and an ω below the bound
// ρk/(10⁵μ) that the capped k then sets.
constexpr double kHotK = 5000.0;
constexpr double kHotOmega = 100.0;

struct ContextDeleter {
    void operator()(FlowfieldMetalFluxContext* c) const { flowfieldMetalDestroyFluxContext(c); }
};
using ContextPtr = std::unique_ptr<FlowfieldMetalFluxContext, ContextDeleter>;

// max |a − b| over max |b| (at least 1e-30).
double scaledDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    double worst = 0.0, scale = 1e-30;
    for (std::size_t i = 0; i < b.size(); ++i) {
        scale = std::max(scale, std::fabs(b[i]));
        worst = std::max(worst, std::isfinite(a[i]) ? std::fabs(a[i] - b[i]) : std::numeric_limits<double>::infinity());
    }
    return worst / scale;
}

struct CpuRhs {
    std::vector<EulerConservedState> rhs;
    std::vector<double> kRhs, wRhs, lambda, muT, kLin, wLin;
};

struct CpuStep {
    std::vector<EulerConservedState> U;
    std::vector<double> k, omega;
    TransientSstUpdateResult clamps;
};

struct Case {
    test::SstChannel channel{EulerExecutionBackend::MetalGpu};
    EulerConnectivity conn = buildEulerConnectivity(channel.mesh);
    TransientCellGeometry geo = transientCellGeometry(channel.mesh);
    std::vector<double> wall = computeWallDistances(channel.mesh).distances;
    std::vector<std::uint8_t> wallMask = test::wallCells(conn, channel.mesh.cells.size());
    std::vector<EulerPrimitiveState> W;
    std::vector<double> k, omega;
    double stableDt = 0.0;  // 0.4 of the stable step of the start state
    double soundSpeed = 0.0;

    explicit Case(bool hotCells = false)
    {
        channel.seeds(k, omega);
        for (std::size_t i = 2; hotCells && i < k.size(); i += 5) {
            k[i] = kHotK;
            omega[i] = kHotOmega;
        }
        for (const EulerConservedState& u : channel.settings.initialState) {
            W.push_back(conservedToPrimitive(u, channel.settings.gamma));
            soundSpeed = std::max(soundSpeed, eulerSoundSpeed(W.back(), channel.settings.gamma));
        }
        stableDt = transientStartCheckDt(geo.volume, cpuRhs().lambda);
    }

    CpuRhs cpuRhs() const
    {
        CpuRhs r;
        assembleTransientSstCoupledRhs(channel.mesh, conn, W, k, omega, channel.settings, geo.areaPlanar, geo.volume,
                                       wall, r.rhs, r.kRhs, r.wRhs, r.lambda, r.muT, r.kLin, r.wLin);
        return r;
    }

    CpuStep cpuStep(double dt) const
    {
        const CpuRhs r = cpuRhs();
        CpuStep out;
        out.U = channel.settings.initialState;
        for (std::size_t i = 0; i < out.U.size(); ++i) {
            const double f = dt / geo.volume[i];
            out.U[i] = {out.U[i].rho + f * r.rhs[i].rho, out.U[i].rhoUx + f * r.rhs[i].rhoUx,
                        out.U[i].rhoUr + f * r.rhs[i].rhoUr, out.U[i].rhoE + f * r.rhs[i].rhoE};
        }
        out.k = k;
        out.omega = omega;
        out.clamps = flowfieldTransientSstUpdate(out.U, W, out.k, out.omega, r.kRhs, r.wRhs, r.kLin, r.wLin,
                                                 geo.volume, wall, wallMask, dt, channel.settings);
        return out;
    }

    // Back to the start state: the mean flow, k and ω, as a rollback restores them.
    bool restore(FlowfieldMetalFluxContext* c) const
    {
        return flowfieldMetalResidentUploadU(c, channel.settings.initialState) && flowfieldMetalResidentUploadSstK(c, k)
               && flowfieldMetalResidentUploadSstOmega(c, omega);
    }

    // A time-accurate SST context holding the geometry, wall distances and the start state.
    ContextPtr context() const
    {
        const int n = static_cast<int>(channel.mesh.cells.size());
        ContextPtr c(flowfieldMetalCreateFluxContext(conn, n, channel.settings, 0, 0, 1, nullptr, nullptr, nullptr));
        if (c == nullptr || !flowfieldMetalResidentSetAreaPlanar(c.get(), geo.areaPlanar, geo.centroidR)
            || !flowfieldMetalResidentSetCellVolume(c.get(), geo.volume)
            || !flowfieldMetalResidentSetSaWallDistance(c.get(), wall) || !restore(c.get()))
            return nullptr;
        return c;
    }
};

bool deviceStep(FlowfieldMetalFluxContext* c, double dt, std::vector<EulerConservedState>& U, std::vector<double>& k,
                std::vector<double>& omega)
{
    return flowfieldMetalResidentFlux(c) && flowfieldMetalResidentTransientUpdate(c, dt)
           && flowfieldMetalResidentTransientSstUpdate(c, dt) && flowfieldMetalResidentDownloadU(c, U)
           && flowfieldMetalResidentDownloadSstK(c, k) && flowfieldMetalResidentDownloadSstOmega(c, omega);
}

std::vector<double> component(const std::vector<EulerConservedState>& v, int q)
{
    std::vector<double> out;
    for (const EulerConservedState& s : v)
        out.push_back(q == 0 ? s.rho : q == 1 ? s.rhoUx : q == 2 ? s.rhoUr : s.rhoE);
    return out;
}

// One resident flux forms the CPU's mean-flow, k and ω right-hand sides, eddy viscosity and stable
// step (which carries the turbulent diffusion bound). The seeded case has every source term active;
// the hot cells (k at 5000 m²/s², eddy viscosity at its cap) make the k and ω diffusion dominate
// round them, so the diffusion coefficients are seen too.
TEST(MetalTransientSst, OneFluxFormsTheCpuRightHandSides)
{
    REQUIRE_DEVICE();
    for (bool hot : {false, true}) {
        SCOPED_TRACE(hot ? "hot cells" : "seeded");
        const Case c(hot);
        ASSERT_GT(c.stableDt, 0.0);
        const ContextPtr ctx = c.context();
        ASSERT_NE(ctx, nullptr);
        ASSERT_TRUE(flowfieldMetalResidentFlux(ctx.get()));
        const CpuRhs cpu = c.cpuRhs();
        std::vector<EulerConservedState> rhs;
        std::vector<double> kRhs, wRhs, muT;
        ASSERT_TRUE(flowfieldMetalResidentDownloadRhs(ctx.get(), rhs));
        ASSERT_TRUE(flowfieldMetalResidentDownloadSstRhs(ctx.get(), kRhs, wRhs));
        ASSERT_TRUE(flowfieldMetalResidentDownloadSstMuT(ctx.get(), muT));
        // The momentum right-hand sides are small differences of pressure forces p·A: their
        // round-off scales with those forces, not with the difference.
        double force = 0.0;
        for (std::size_t i = 0; i < c.W.size(); ++i)
            force = std::max(force, c.W[i].p * c.geo.areaPlanar[i]);
        for (int q = 0; q < 4; ++q) {
            const std::vector<double> gpuQ = component(rhs, q), cpuQ = component(cpu.rhs, q);
            double worst = 0.0, scale = q == 1 || q == 2 ? force : 0.0;
            for (std::size_t i = 0; i < cpuQ.size(); ++i) {
                scale = std::max(scale, std::fabs(cpuQ[i]));
                worst = std::max(worst, std::fabs(gpuQ[i] - cpuQ[i]));
            }
            EXPECT_LT(worst / scale, kRhsTolerance) << "component " << q;
        }
        EXPECT_LT(scaledDifference(kRhs, cpu.kRhs), kRhsTolerance);
        EXPECT_LT(scaledDifference(wRhs, cpu.wRhs), kRhsTolerance);
        EXPECT_LT(scaledDifference(muT, cpu.muT), kRhsTolerance);
        // Every term is active: eddy viscosity everywhere, and the sources leave k rising in some
        // cells and falling in others.
        EXPECT_TRUE(std::all_of(cpu.muT.begin(), cpu.muT.end(), [](double v) { return v > 0.0; }));
        EXPECT_TRUE(std::any_of(cpu.kRhs.begin(), cpu.kRhs.end(), [](double v) { return v > 0.0; }));
        EXPECT_TRUE(std::any_of(cpu.kRhs.begin(), cpu.kRhs.end(), [](double v) { return v < 0.0; }));
        double dt = 0.0;
        ASSERT_TRUE(flowfieldMetalResidentTransientStableDt(ctx.get(), 0.4, dt));
        EXPECT_NEAR(dt, c.stableDt, kRhsTolerance * c.stableDt);
    }
}

TEST(MetalTransientSst, OneStepFollowsTheCpuStepAndRestoresForARetry)
{
    REQUIRE_DEVICE();
    const Case c;
    const ContextPtr ctx = c.context();
    ASSERT_NE(ctx, nullptr);
    flowfieldMetalResidentResetTurbulenceClampCounts(ctx.get());
    std::vector<EulerConservedState> U;
    std::vector<double> k, omega;
    ASSERT_TRUE(deviceStep(ctx.get(), c.stableDt, U, k, omega));
    const CpuStep cpu = c.cpuStep(c.stableDt);
    EXPECT_EQ(cpu.clamps.kClampedCells + cpu.clamps.omegaClampedCells, 0);
    EXPECT_LT(transientFieldScaleError(cpu.U, U, c.soundSpeed, {{&cpu.k, &k}, {&cpu.omega, &omega}}), kStepTolerance);
    // The change of k and ω over the step itself must match, away from the wall cells whose ω is imposed.
    for (const auto& [start, gpu, ref] : {std::tuple{&c.k, &k, &cpu.k}, std::tuple{&c.omega, &omega, &cpu.omega}}) {
        double change = 0.0, miss = 0.0;
        for (std::size_t i = 0; i < c.k.size(); ++i) {
            if (c.wallMask[i] != 0)
                continue;
            change = std::max(change, std::fabs((*ref)[i] - (*start)[i]));
            miss = std::max(miss, std::fabs((*gpu)[i] - (*ref)[i]));
        }
        ASSERT_GT(change, 0.0);
        EXPECT_LT(miss / change, kChangeTolerance);
    }
    std::uint64_t kClamps = 7, omegaClamps = 7;
    ASSERT_TRUE(flowfieldMetalResidentTotalSstClampCounts(ctx.get(), kClamps, omegaClamps));
    EXPECT_EQ(kClamps + omegaClamps, 0u);

    // A retry from the restored host copies takes the same step again, bit for bit: nothing of the
    // first attempt stays on the device.
    ASSERT_TRUE(c.restore(ctx.get()));
    std::vector<EulerConservedState> U2;
    std::vector<double> k2, omega2;
    ASSERT_TRUE(deviceStep(ctx.get(), c.stableDt, U2, k2, omega2));
    EXPECT_EQ(k2, k);
    EXPECT_EQ(omega2, omega);
    EXPECT_EQ(component(U2, 0), component(U, 0));
    EXPECT_EQ(component(U2, 3), component(U, 3));
}

// Cells seeded with k far above its ceiling max(2|u|², 1000) and ω far below ρk/(10⁵μ) are clamped
// by a stable step (the mean flow stays physical): the device counts the same cells as the CPU,
// each hot cell once in each counter, and the 64-bit totals add over drains until a reset.
TEST(MetalTransientSst, ClampCountsMatchTheCpuAndAccumulate)
{
    REQUIRE_DEVICE();
    const Case c(true);
    const std::uint64_t hot = static_cast<std::uint64_t>(std::count(c.k.begin(), c.k.end(), kHotK));
    ASSERT_GT(hot, 0u);
    const CpuStep cpu = c.cpuStep(c.stableDt);
    EXPECT_EQ(static_cast<std::uint64_t>(cpu.clamps.kClampedCells), hot);
    EXPECT_EQ(static_cast<std::uint64_t>(cpu.clamps.omegaClampedCells), hot);
    const ContextPtr ctx = c.context();
    ASSERT_NE(ctx, nullptr);
    flowfieldMetalResidentResetTurbulenceClampCounts(ctx.get());
    std::vector<EulerConservedState> U;
    std::vector<double> k, omega;
    ASSERT_TRUE(deviceStep(ctx.get(), c.stableDt, U, k, omega));
    std::uint64_t kClamps = 0, omegaClamps = 0;
    ASSERT_TRUE(flowfieldMetalResidentTotalSstClampCounts(ctx.get(), kClamps, omegaClamps));
    EXPECT_EQ(kClamps, static_cast<std::uint64_t>(cpu.clamps.kClampedCells));
    EXPECT_EQ(omegaClamps, static_cast<std::uint64_t>(cpu.clamps.omegaClampedCells));
    for (std::size_t i = 0; i < k.size(); ++i)
        if (c.k[i] == kHotK) {
            EXPECT_LT(cpu.k[i], 0.4 * kHotK) << i;  // capped at its ceiling
            EXPECT_NEAR(k[i], cpu.k[i], 1e-5 * cpu.k[i]) << i;
            EXPECT_NEAR(omega[i], cpu.omega[i], 1e-5 * cpu.omega[i]) << i;
        }
    // A second drain with nothing in between adds nothing; a second step adds its clamps.
    ASSERT_TRUE(flowfieldMetalResidentTotalSstClampCounts(ctx.get(), kClamps, omegaClamps));
    EXPECT_EQ(kClamps + omegaClamps, 2 * hot);
    ASSERT_TRUE(c.restore(ctx.get()));
    ASSERT_TRUE(deviceStep(ctx.get(), c.stableDt, U, k, omega));
    ASSERT_TRUE(flowfieldMetalResidentTotalSstClampCounts(ctx.get(), kClamps, omegaClamps));
    EXPECT_EQ(kClamps, 2 * hot);
    EXPECT_EQ(omegaClamps, 2 * hot);
    flowfieldMetalResidentResetTurbulenceClampCounts(ctx.get());
    ASSERT_TRUE(flowfieldMetalResidentTotalSstClampCounts(ctx.get(), kClamps, omegaClamps));
    EXPECT_EQ(kClamps + omegaClamps, 0u);
}

TEST(MetalTransientSst, UpdateRefusesWhatItCannotDo)
{
    REQUIRE_DEVICE();
    const Case c;
    const ContextPtr ctx = c.context();
    ASSERT_NE(ctx, nullptr);
    ASSERT_TRUE(flowfieldMetalResidentFlux(ctx.get()));
    for (double dt : {0.0, -1.0, 1e-60, 1e60, std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(flowfieldMetalResidentTransientSstUpdate(ctx.get(), dt)) << dt;
    EXPECT_FALSE(flowfieldMetalResidentTransientSstUpdate(nullptr, c.stableDt));
    // Refused updates left k untouched.
    std::vector<double> k;
    ASSERT_TRUE(flowfieldMetalResidentDownloadSstK(ctx.get(), k));
    for (std::size_t i = 0; i < k.size(); ++i)
        EXPECT_EQ(k[i], static_cast<double>(static_cast<float>(c.k[i])));

    const int n = static_cast<int>(c.k.size());
    // Before its volumes are set a context refuses the update.
    const ContextPtr bare(flowfieldMetalCreateFluxContext(c.conn, n, c.channel.settings, 0, 0, 1, nullptr, nullptr, nullptr));
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(flowfieldMetalResidentTransientSstUpdate(bare.get(), c.stableDt));
    // A steady SST context and a time-accurate SA one have no physical-time SST update.
    const ContextPtr steady(flowfieldMetalCreateFluxContext(c.conn, n, c.channel.settings, 0, 0, 0, nullptr, nullptr, nullptr));
    ASSERT_NE(steady, nullptr);
    ASSERT_TRUE(flowfieldMetalResidentSetCellVolume(steady.get(), c.geo.volume));
    EXPECT_FALSE(flowfieldMetalResidentTransientSstUpdate(steady.get(), c.stableDt));
    EulerSolverSettings sa = c.channel.settings;
    sa.turbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
    const ContextPtr saContext(flowfieldMetalCreateFluxContext(c.conn, n, sa, 0, 0, 1, nullptr, nullptr, nullptr));
    ASSERT_NE(saContext, nullptr);
    ASSERT_TRUE(flowfieldMetalResidentSetCellVolume(saContext.get(), c.geo.volume));
    EXPECT_FALSE(flowfieldMetalResidentTransientSstUpdate(saContext.get(), c.stableDt));
}

}  // namespace
}  // namespace thlm
