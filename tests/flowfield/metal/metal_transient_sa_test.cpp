// The time-accurate Spalart-Allmaras operations of a resident context against their double CPU
// twins (the coupled right-hand side and flowfieldTransientSaUpdate) on the walled SA channel, and
// the device clamp counters with their 64-bit totals. Skipped without a device.
//
// Tolerances: float32 round-off in the face sums leaves a few 1e-7 of each field's largest value
// after one step, 1e-4 keeps a wide margin. One step at 0.4 of the stable step changes ν̃ by about
// 1e-3 of its largest value only, so the change is compared as well: float32 storage of ν̃ alone
// misses it by about 1e-4, and 1e-2 of it still fails any wrong term, density or volume.
#include "tests/flowfield/metal/transient_sa_cases.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/metal/metal_flux_context.h"
#include "flowfield/metal/metal_sst_resident.h"
#include "flowfield/metal/metal_transient_ops.h"
#include "flowfield/metal/metal_transient_sa.h"
#include "flowfield/mesh/wall_distance.h"
#include "flowfield/transient/transient_gpu_start.h"
#include "flowfield/transient/transient_initial_state.h"
#include "flowfield/turbulence/turbulence_sa.h"
#include "flowfield/turbulence/turbulence_time_accurate.h"

#include <gtest/gtest.h>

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

constexpr double kTolerance = 1e-4;
constexpr double kChangeTolerance = 1e-2;

struct ContextDeleter {
    void operator()(FlowfieldMetalFluxContext* c) const { flowfieldMetalDestroyFluxContext(c); }
};
using ContextPtr = std::unique_ptr<FlowfieldMetalFluxContext, ContextDeleter>;

struct CpuStep {
    std::vector<EulerConservedState> U;
    std::vector<double> nu;
    TransientSaUpdateResult clamps;
};

struct Case {
    test::SaChannel channel{EulerExecutionBackend::MetalGpu};
    EulerConnectivity conn = buildEulerConnectivity(channel.mesh);
    TransientCellGeometry geo = transientCellGeometry(channel.mesh);
    std::vector<double> wall = computeWallDistances(channel.mesh).distances;
    std::vector<double> nu;
    double stableDt = 0.0;  // 0.4 of the stable step of the start state
    double soundSpeed = 0.0;

    Case()
    {
        for (const EulerConservedState& u : channel.settings.initialState) {
            const EulerPrimitiveState w = conservedToPrimitive(u, channel.settings.gamma);
            nu.push_back(transientSaSeed(w.rho, channel.settings.transport.viscosity(eulerTemperature(w, channel.settings.gasConstantJKgK))));
            soundSpeed = std::max(soundSpeed, eulerSoundSpeed(w, channel.settings.gamma));
        }
        std::vector<EulerConservedState> rhs;
        std::vector<double> nuRhs, lambda, muT;
        assembleRhs(rhs, nuRhs, lambda);
        stableDt = transientStartCheckDt(geo.volume, lambda);
    }

    void assembleRhs(std::vector<EulerConservedState>& rhs, std::vector<double>& nuRhs, std::vector<double>& lambda) const
    {
        std::vector<EulerPrimitiveState> W;
        for (const EulerConservedState& u : channel.settings.initialState)
            W.push_back(conservedToPrimitive(u, channel.settings.gamma));
        std::vector<double> muT;
        assembleTransientSaCoupledRhs(channel.mesh, conn, W, nu, channel.settings, geo.areaPlanar, geo.volume, wall, rhs,
                                      nuRhs, lambda, muT);
    }

    CpuStep cpuStep(double dt) const
    {
        CpuStep out;
        std::vector<EulerConservedState> rhs;
        std::vector<double> nuRhs, lambda;
        assembleRhs(rhs, nuRhs, lambda);
        out.U = channel.settings.initialState;
        for (std::size_t i = 0; i < out.U.size(); ++i) {
            const double f = dt / geo.volume[i];
            out.U[i] = {out.U[i].rho + f * rhs[i].rho, out.U[i].rhoUx + f * rhs[i].rhoUx,
                        out.U[i].rhoUr + f * rhs[i].rhoUr, out.U[i].rhoE + f * rhs[i].rhoE};
        }
        std::vector<EulerPrimitiveState> W;
        for (const EulerConservedState& u : channel.settings.initialState)
            W.push_back(conservedToPrimitive(u, channel.settings.gamma));
        out.nu = nu;
        out.clamps = flowfieldTransientSaUpdate(out.U, W, out.nu, nuRhs, geo.volume, dt, channel.settings);
        return out;
    }

    // A time-accurate SA context holding the geometry, wall distances and the start state.
    ContextPtr context() const
    {
        const int n = static_cast<int>(channel.mesh.cells.size());
        ContextPtr c(flowfieldMetalCreateFluxContext(conn, n, channel.settings, 0, 0, 1, nullptr, nullptr, nullptr));
        if (c == nullptr || !flowfieldMetalResidentSetAreaPlanar(c.get(), geo.areaPlanar, geo.centroidR)
            || !flowfieldMetalResidentSetCellVolume(c.get(), geo.volume)
            || !flowfieldMetalResidentSetTurbulence(c.get(), wall, nu)
            || !flowfieldMetalResidentUploadU(c.get(), channel.settings.initialState))
            return nullptr;
        return c;
    }
};

bool deviceStep(FlowfieldMetalFluxContext* c, double dt, std::vector<EulerConservedState>& U, std::vector<double>& nu)
{
    return flowfieldMetalResidentFlux(c) && flowfieldMetalResidentTransientUpdate(c, dt)
           && flowfieldMetalResidentTransientSaUpdate(c, dt) && flowfieldMetalResidentDownloadU(c, U)
           && flowfieldMetalResidentDownloadSa(c, nu);
}

TEST(MetalTransientSa, OneStepFollowsTheCpuStep)
{
    REQUIRE_DEVICE();
    const Case k;
    ASSERT_GT(k.stableDt, 0.0);
    const ContextPtr c = k.context();
    ASSERT_NE(c, nullptr);
    std::vector<EulerConservedState> U;
    std::vector<double> nu;
    ASSERT_TRUE(deviceStep(c.get(), k.stableDt, U, nu));
    const CpuStep cpu = k.cpuStep(k.stableDt);
    EXPECT_EQ(cpu.clamps.lowClampedCells + cpu.clamps.highClampedCells, 0);
    EXPECT_LT(transientFieldScaleError(cpu.U, U, k.soundSpeed, {{&cpu.nu, &nu}}), kTolerance);
    // One step changes ν̃ by about 1e-3 of its largest value: the change itself must match too.
    double change = 0.0, miss = 0.0;
    for (std::size_t i = 0; i < nu.size(); ++i) {
        change = std::max(change, std::fabs(cpu.nu[i] - k.nu[i]));
        miss = std::max(miss, std::fabs(nu[i] - cpu.nu[i]));
    }
    ASSERT_GT(change, 0.0);
    EXPECT_LT(miss / change, kChangeTolerance);
    std::uint64_t low = 7, high = 7;
    ASSERT_TRUE(flowfieldMetalResidentTotalSaClampCounts(c.get(), low, high));
    EXPECT_EQ(low + high, 0u);
}

// Far beyond the stable step the update leaves ν̃ below zero or above its ceiling in some cells:
// the device counts the same cells as the CPU, and the totals add over drains.
TEST(MetalTransientSa, ClampCountsMatchTheCpuAndAccumulate)
{
    REQUIRE_DEVICE();
    const Case k;
    for (double factor : {50.0, 1e3, 1e5}) {
        SCOPED_TRACE(factor);
        const double dt = factor * k.stableDt;
        const CpuStep cpu = k.cpuStep(dt);
        const std::uint64_t expected =
            static_cast<std::uint64_t>(cpu.clamps.lowClampedCells + cpu.clamps.highClampedCells);
        const ContextPtr c = k.context();
        ASSERT_NE(c, nullptr);
        flowfieldMetalResidentResetTurbulenceClampCounts(c.get());
        std::vector<EulerConservedState> U;
        std::vector<double> nu;
        ASSERT_TRUE(deviceStep(c.get(), dt, U, nu));
        std::uint64_t low = 0, high = 0;
        ASSERT_TRUE(flowfieldMetalResidentTotalSaClampCounts(c.get(), low, high));
        EXPECT_EQ(low, static_cast<std::uint64_t>(cpu.clamps.lowClampedCells));
        EXPECT_EQ(high, static_cast<std::uint64_t>(cpu.clamps.highClampedCells));
        for (double v : nu)
            EXPECT_GE(v, 0.0);
        // A second drain with no update in between changes nothing; a second step adds its clamps.
        std::uint64_t low2 = 0, high2 = 0;
        ASSERT_TRUE(flowfieldMetalResidentTotalSaClampCounts(c.get(), low2, high2));
        EXPECT_EQ(low2 + high2, low + high);
        ASSERT_TRUE(flowfieldMetalResidentUploadU(c.get(), k.channel.settings.initialState));
        ASSERT_TRUE(flowfieldMetalResidentUploadSa(c.get(), k.nu));
        ASSERT_TRUE(deviceStep(c.get(), dt, U, nu));
        ASSERT_TRUE(flowfieldMetalResidentTotalSaClampCounts(c.get(), low2, high2));
        EXPECT_EQ(low2 + high2, 2 * expected);
        flowfieldMetalResidentResetTurbulenceClampCounts(c.get());
        ASSERT_TRUE(flowfieldMetalResidentTotalSaClampCounts(c.get(), low2, high2));
        EXPECT_EQ(low2 + high2, 0u);
        if (factor == 1e5)
            EXPECT_GT(expected, 0u);
    }
}

TEST(MetalTransientSa, TransfersAndUpdateRefuseWhatTheyCannotDo)
{
    REQUIRE_DEVICE();
    const Case k;
    const ContextPtr c = k.context();
    ASSERT_NE(c, nullptr);
    const std::size_t n = k.nu.size();
    // A negative ν̃ goes up as 0; a vector one short is refused and changes nothing.
    std::vector<double> field = k.nu;
    field[0] = -1.0;
    ASSERT_TRUE(flowfieldMetalResidentUploadSa(c.get(), field));
    EXPECT_FALSE(flowfieldMetalResidentUploadSa(c.get(), std::vector<double>(n - 1, 5.0)));
    std::vector<double> back(n + 3, 9.0);
    ASSERT_TRUE(flowfieldMetalResidentDownloadSa(c.get(), back));
    ASSERT_EQ(back.size(), n);
    EXPECT_EQ(back[0], 0.0);
    EXPECT_NEAR(back[1], k.nu[1], 1e-6 * k.nu[1]);
    ASSERT_TRUE(flowfieldMetalResidentFlux(c.get()));
    for (double dt : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(flowfieldMetalResidentTransientSaUpdate(c.get(), dt)) << dt;
    EXPECT_FALSE(flowfieldMetalResidentTransientSaUpdate(nullptr, k.stableDt));
    EXPECT_FALSE(flowfieldMetalResidentUploadSa(nullptr, k.nu));

    // An inviscid context has no ν̃ at all.
    EulerSolverSettings inviscid = k.channel.settings;
    inviscid.turbulenceModel = FlowfieldTurbulenceModel::None;
    inviscid.viscous = false;
    const ContextPtr plain(flowfieldMetalCreateFluxContext(k.conn, static_cast<int>(n), inviscid, 0, 0, 1, nullptr,
                                                           nullptr, nullptr));
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(flowfieldMetalResidentSetCellVolume(plain.get(), k.geo.volume));
    EXPECT_FALSE(flowfieldMetalResidentUploadSa(plain.get(), k.nu));
    EXPECT_FALSE(flowfieldMetalResidentDownloadSa(plain.get(), back));
    EXPECT_FALSE(flowfieldMetalResidentTransientSaUpdate(plain.get(), k.stableDt));
}

}  // namespace
}  // namespace thlm
