// The k-omega SST kernels (k and ω gradients, blended eddy viscosity, right-hand sides and the
// steady update with its clamps and wall ω) against the double CPU step from the same state, on a
// small channel with its wall on top. Skipped without a device.
//
// Tolerance: float32 (ε ≈ 1.2e-7). One step sums a few face terms per cell and the closure's powers
// and tanh; the new k, ω and μ_t differ from the double step by a few 1e-6 of each field's largest
// value. 1e-4 keeps a margin and still fails any wrong constant, blend, sign or face value, which
// moves these fields by per cents.
#include "tests/flowfield/euler/euler_test_meshes.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_flux_context.h"
#include "flowfield/metal/metal_sst_resident.h"
#include "flowfield/turbulence/turbulence_sst.h"
#include "flowfield/turbulence/viscous_gradients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace thlm {
namespace {

constexpr double kGamma = 1.3;
constexpr double kGas = 350.0;
constexpr double kTop = 0.015;
constexpr double kTolerance = 1e-4;

struct ContextDeleter {
    void operator()(FlowfieldMetalFluxContext* c) const { flowfieldMetalDestroyFluxContext(c); }
};
using ContextPtr = std::unique_ptr<FlowfieldMetalFluxContext, ContextDeleter>;

EulerSolverSettings sstSettings()
{
    EulerSolverSettings s;
    s.gamma = kGamma;
    s.gasConstantJKgK = kGas;
    s.chamberTotalPressurePa = 2.0e5;
    s.chamberTotalTemperatureK = 2500.0;
    s.ambientPressurePa = 1.0e5;
    s.ambientTemperatureK = 300.0;
    s.viscous = true;
    s.turbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
    s.transport.valid = true;
    s.transport.refTemperatureK = 2000.0;
    s.transport.refViscosityPaS = 8.0e-5;
    s.transport.prandtl = 0.7;
    s.transport.cpJkgK = 1500.0;
    s.transport.omega = 0.66;
    return s;
}

struct Fields {
    std::vector<double> k, omega;
};

struct Result {
    Fields cpu, gpu;
    std::vector<double> cpuMuT, gpuMuT;
    SstStepResult cpuStep;
    std::uint64_t kClamps = 0, omegaClamps = 0;
};

double relToMax(const std::vector<double>& gpu, const std::vector<double>& cpu)
{
    double scale = 1e-300, worst = 0.0;
    for (std::size_t i = 0; i < cpu.size(); ++i) {
        scale = std::max(scale, std::fabs(cpu[i]));
        worst = std::max(worst, std::isfinite(gpu[i]) ? std::fabs(gpu[i] - cpu[i]) : 1e300);
    }
    return worst / scale;
}

class MetalSstKernels : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!flowfieldMetalBackendInfo().available)
            GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";
        mesh = test::rectangleMesh(8, 6, 0.0, 0.03, 0.005, kTop);
        conn = buildEulerConnectivity(mesh);
        for (const FlowfieldMeshCell& c : mesh.cells) {
            area.push_back(c.area);
            radius.push_back(c.r);
            volume.push_back(c.area * c.r);
            wall.push_back(kTop - c.r);
            // A sheared, heated channel flow.
            const double rho = 0.3 + 4.0 * c.x;
            const double T = 1800.0 + 5.0e3 * c.x - 2.0e4 * (c.r - 0.005);
            W.push_back({rho, 300.0 - 1.5e4 * (c.r - 0.005), 50.0 * c.x, rho * kGas * T});
        }
    }

    // A developed field: k a few per cent of the kinetic energy, ω an eddy-viscosity ratio of ~50.
    Fields developed() const
    {
        Fields f;
        for (std::size_t i = 0; i < W.size(); ++i) {
            const double kk = 5.0 + 400.0 * (kTop - mesh.cells[i].r) * (1.0 + 20.0 * mesh.cells[i].x);
            const double mu = settings.transport.viscosity(W[i].p / (W[i].rho * kGas));
            f.k.push_back(kk);
            f.omega.push_back(W[i].rho * kk / (50.0 * mu));
        }
        return f;
    }

    Result step(const Fields& start, double cfl) const
    {
        Result out;
        const std::size_t n = W.size();
        std::vector<Vec2> gux, gur, gT;
        greenGaussViscousGradients(mesh.cells, conn, W, settings, area, kGas, gux, gur, gT);
        std::vector<double> spectral(n), guxFlat, gurFlat;
        for (std::size_t i = 0; i < n; ++i) {
            spectral[i] = 50.0 * volume[i] * (1.0 + static_cast<double>(i % 5));
            guxFlat.insert(guxFlat.end(), {gux[i].x, gux[i].r});
            gurFlat.insert(gurFlat.end(), {gur[i].x, gur[i].r});
        }
        out.cpu = start;
        out.cpuMuT.assign(n, 0.0);
        std::vector<Vec2> gk(n), gw(n);
        SstStepWorkspace work;
        out.cpuStep = advanceKOmegaSstEquation(conn, W, gux, gur, settings, area, volume, cfl, radius, wall, spectral,
                                               out.cpu.k, out.cpu.omega, out.cpuMuT, gk, gw, work);
        EXPECT_TRUE(out.cpuStep.ok);
        ContextPtr ctx(flowfieldMetalCreateFluxContext(conn, static_cast<int>(n), settings, 0, 0, 0, nullptr, nullptr,
                                                       nullptr));
        EXPECT_TRUE(ctx);
        if (!ctx)
            return out;
        EXPECT_TRUE(flowfieldMetalResidentSetAreaPlanar(ctx.get(), area, radius));
        EXPECT_TRUE(flowfieldMetalResidentSetSaWallDistance(ctx.get(), wall));
        EXPECT_TRUE(flowfieldMetalResidentUploadSstK(ctx.get(), start.k));
        EXPECT_TRUE(flowfieldMetalResidentUploadSstOmega(ctx.get(), start.omega));
        EXPECT_TRUE(flowfieldMetalResidentUploadSstStepInputs(ctx.get(), W, guxFlat, gurFlat, spectral));
        EXPECT_TRUE(flowfieldMetalResidentSstStep(ctx.get(), cfl));
        EXPECT_TRUE(flowfieldMetalResidentDownloadSstK(ctx.get(), out.gpu.k));
        EXPECT_TRUE(flowfieldMetalResidentDownloadSstOmega(ctx.get(), out.gpu.omega));
        EXPECT_TRUE(flowfieldMetalResidentDownloadSstMuT(ctx.get(), out.gpuMuT));
        EXPECT_TRUE(flowfieldMetalResidentTotalSstClampCounts(ctx.get(), out.kClamps, out.omegaClamps));
        return out;
    }

    std::vector<int> wallCells() const
    {
        std::vector<int> cells;
        for (const EulerFace& f : conn.faces)
            if (f.neighbor < 0 && f.label == FlowfieldBoundaryLabel::Wall)
                cells.push_back(f.owner);
        return cells;
    }

    EulerSolverSettings settings = sstSettings();
    FlowfieldMesh mesh;
    EulerConnectivity conn;
    std::vector<double> area, radius, volume, wall;
    std::vector<EulerPrimitiveState> W;
};

TEST_F(MetalSstKernels, OneSteadyStepFollowsTheDoubleCpuStep)
{
    struct Case {
        const char* name;
        double cfl;
        void (*edit)(Fields&);
    };
    const Case cases[] = {
        {"developed field", 0.5, [](Fields&) {}},
        {"closure only (CFL 0)", 0.0, [](Fields&) {}},
        {"a negative k counts as zero", 0.5, [](Fields& f) { f.k[20] = -3.0; }},
        {"k far above its ceiling", 0.5, [](Fields& f) { f.k[27] = 1e7; }},
        {"omega below its floor", 0.5, [](Fields& f) { f.omega[13] = 1e-12; }},
        {"no turbulence (k = 0)", 0.5, [](Fields& f) { std::fill(f.k.begin(), f.k.end(), 0.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fields start = developed();
        c.edit(start);
        const Result r = step(start, c.cfl);
        ASSERT_EQ(r.gpu.k.size(), r.cpu.k.size());
        EXPECT_LT(relToMax(r.gpu.k, r.cpu.k), kTolerance);
        EXPECT_LT(relToMax(r.gpu.omega, r.cpu.omega), kTolerance);
        EXPECT_LT(relToMax(r.gpuMuT, r.cpuMuT), kTolerance);
        // The clamps of the step, counted once per cell like the CPU's.
        EXPECT_EQ(r.kClamps, static_cast<std::uint64_t>(r.cpuStep.kClampedCells));
        EXPECT_EQ(r.omegaClamps, static_cast<std::uint64_t>(r.cpuStep.omegaClampedCells));
    }
}

TEST_F(MetalSstKernels, TheClampsAndTheWallOmegaHoldOnTheDevice)
{
    Fields start = developed();
    start.k[27] = 1e7;       // above max(2|u|², 1000)
    start.omega[13] = 1e-12;  // below the floor
    const Result r = step(start, 0.5);
    ASSERT_EQ(r.gpu.k.size(), W.size());
    // The capped k sits at its ceiling, and is counted.
    const double ceiling = std::max(2.0 * (W[27].ux * W[27].ux + W[27].ur * W[27].ur), 1000.0);
    EXPECT_NEAR(r.gpu.k[27], ceiling, 1e-6 * ceiling);
    EXPECT_GE(r.kClamps, 1u);
    // Every ω is at least ρk/(1e5 μ), which keeps μ_t within its cap.
    for (std::size_t i = 0; i < W.size(); ++i) {
        const double mu = settings.transport.viscosity(W[i].p / (W[i].rho * kGas));
        EXPECT_GE(r.gpu.omega[i] * (1.0 + 1e-5), W[i].rho * r.gpu.k[i] / (1e5 * mu)) << i;
        EXPECT_LE(r.gpuMuT[i], 1e5 * mu * (1.0 + 1e-5)) << i;
        EXPECT_GE(r.gpu.k[i], 0.0);
    }
    // A wall cell ends with 60ν/(β1 d²), whatever its transport gave.
    for (int c : wallCells()) {
        const std::size_t i = static_cast<std::size_t>(c);
        const double mu = settings.transport.viscosity(W[i].p / (W[i].rho * kGas));
        const double expected = std::min(60.0 * mu / W[i].rho / (0.075 * wall[i] * wall[i]), 1e10);
        EXPECT_NEAR(r.gpu.omega[i], expected, 1e-5 * expected) << c;
    }
}

TEST_F(MetalSstKernels, WithoutTurbulentEnergyThereIsNoEddyViscosity)
{
    Fields start = developed();
    std::fill(start.k.begin(), start.k.end(), 0.0);
    const Result r = step(start, 0.0);
    ASSERT_EQ(r.gpuMuT.size(), W.size());
    for (double m : r.gpuMuT)
        EXPECT_EQ(m, 0.0);
}

TEST_F(MetalSstKernels, CallsOnAContextWithoutTheModelRefuse)
{
    EulerSolverSettings laminar = settings;
    laminar.turbulenceModel = FlowfieldTurbulenceModel::None;
    ContextPtr ctx(flowfieldMetalCreateFluxContext(conn, static_cast<int>(W.size()), laminar, 0, 0, 0, nullptr,
                                                   nullptr, nullptr));
    ASSERT_TRUE(ctx);
    const Fields f = developed();
    std::vector<double> out;
    std::uint64_t a = 7, b = 7;
    EXPECT_FALSE(flowfieldMetalResidentUploadSstK(ctx.get(), f.k));
    EXPECT_FALSE(flowfieldMetalResidentSetSaWallDistance(ctx.get(), wall));
    EXPECT_FALSE(flowfieldMetalResidentDownloadSstOmega(ctx.get(), out));
    EXPECT_FALSE(flowfieldMetalResidentSstStep(ctx.get(), 0.5));
    EXPECT_FALSE(flowfieldMetalResidentTotalSstClampCounts(ctx.get(), a, b));
    EXPECT_EQ(a + b, 0u);
    // On an SST context a field of the wrong size is refused too, and a step before the fields are set.
    ContextPtr sst(flowfieldMetalCreateFluxContext(conn, static_cast<int>(W.size()), settings, 0, 0, 0, nullptr,
                                                   nullptr, nullptr));
    ASSERT_TRUE(sst);
    EXPECT_FALSE(flowfieldMetalResidentUploadSstK(sst.get(), std::vector<double>(3, 1.0)));
    ASSERT_TRUE(flowfieldMetalResidentSetAreaPlanar(sst.get(), area, radius));
    EXPECT_FALSE(flowfieldMetalResidentSstStep(sst.get(), 0.5));
}

}  // namespace
}  // namespace thlm
