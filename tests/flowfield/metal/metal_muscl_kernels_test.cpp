// The second-order kernels (limited slopes and the reconstructed flux) against the CPU's double
// reconstruction on small fixtures, and the second-order resident march against the CPU reference
// march. Skipped without a device (THLM_OPENCL_DEVICE=cpu runs them on PoCL).
//
// Tolerance: the GPU works in float32 (ε ≈ 1.2e-7). A cell's right-hand side sums a handful of face
// fluxes of order p·A that largely cancel, so the difference, taken relative to the largest value
// of each component, is a few 1e-6 at most; 1e-4 leaves room for that cancellation and is still two
// orders below what a wrong limiter, slope or face distance produces (1e-2 and more here).
#include "tests/flowfield/euler/euler_test_meshes.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_march_state.h"
#include "flowfield/euler/euler_reference_step.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_flux_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace thlm {
namespace {

#define REQUIRE_DEVICE()                                                                                     \
    do {                                                                                                     \
        if (!flowfieldMetalBackendInfo().available)                                                          \
            GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";                 \
    } while (0)

constexpr double kGamma = 1.4;
constexpr double kTolerance = 1e-4;

EulerSolverSettings secondOrderSettings(EulerLimiter limiter = EulerLimiter::Minmod, double slopeScale = 1.0)
{
    EulerSolverSettings s;
    s.gamma = kGamma;
    s.gasConstantJKgK = 287.0;
    s.chamberTotalPressurePa = 2.0e6;
    s.chamberTotalTemperatureK = 3000.0;
    s.ambientPressurePa = 1.0e5;
    s.ambientTemperatureK = 300.0;
    s.accuracy = EulerAccuracy::SecondOrderMuscl;
    s.limiter = limiter;
    s.slopeScale = slopeScale;
    return s;
}

struct ContextDeleter {
    void operator()(FlowfieldMetalFluxContext* c) const { flowfieldMetalDestroyFluxContext(c); }
};
using ContextPtr = std::unique_ptr<FlowfieldMetalFluxContext, ContextDeleter>;

struct Fixture {
    FlowfieldMesh mesh;
    EulerConnectivity conn;
    EulerReconstructionGeometry recon;
    std::vector<double> area, radius;
};

Fixture fixture(int nx, int nr, double x0 = 0.0, double x1 = 0.4, double r0 = 0.05, double r1 = 0.2)
{
    Fixture f;
    f.mesh = test::rectangleMesh(nx, nr, x0, x1, r0, r1);
    f.conn = buildEulerConnectivity(f.mesh);
    f.recon = buildEulerReconstructionGeometry(f.mesh, f.conn);
    for (const FlowfieldMeshCell& c : f.mesh.cells) {
        f.area.push_back(c.area);
        f.radius.push_back(c.r);
    }
    return f;
}

ContextPtr secondOrderContext(const Fixture& f, const EulerSolverSettings& s)
{
    ContextPtr c(flowfieldMetalCreateFluxContextWithGeometry(f.conn, static_cast<int>(f.mesh.cells.size()), s,
                                                             f.mesh.axialCells, f.mesh.radialCells, f.recon.reconDistF,
                                                             f.recon.faceReconTF, {}, false));
    if (c)
        flowfieldMetalResidentSetAreaPlanar(c.get(), f.area, f.radius);
    return c;
}

// A smooth subsonic field with variation along both directions.
std::vector<EulerConservedState> smoothField(const FlowfieldMesh& mesh)
{
    std::vector<EulerConservedState> u;
    for (const FlowfieldMeshCell& c : mesh.cells)
        u.push_back(primitiveToConserved({2.0 + 0.8 * std::sin(9.0 * c.x) + 2.0 * c.r, 200.0 + 400.0 * c.x * c.x,
                                          60.0 * c.r - 30.0 * c.x, 1.5e6 - 2e6 * c.x * c.x + 4e5 * c.r},
                                         kGamma));
    return u;
}

// A field whose pressure halves across the middle station at a normal Mach number near 0.6: the
// shock sensor sends those faces to first order on both sides.
std::vector<EulerConservedState> jumpField(const FlowfieldMesh& mesh)
{
    std::vector<EulerConservedState> u;
    const double mid = 0.2;
    for (const FlowfieldMeshCell& c : mesh.cells) {
        const bool up = c.x < mid;
        u.push_back(primitiveToConserved(
            {up ? 2.0 : 1.2, up ? 500.0 : 380.0, 20.0 * c.r, (up ? 1.0e6 : 5.0e5) * (1.0 + 0.05 * c.x)}, kGamma));
    }
    return u;
}

// A thin, steep density ridge: the extrapolated states of its neighbours go non-physical, and
// those faces fall back to the cell states.
std::vector<EulerConservedState> ridgeField(const FlowfieldMesh& mesh)
{
    std::vector<EulerConservedState> u;
    for (const FlowfieldMeshCell& c : mesh.cells) {
        const double rho = (c.i == 3 || c.i == 4) ? (c.i == 3 ? 8.0 : 0.05) : 1.0 + 0.1 * c.i;
        u.push_back(primitiveToConserved({rho, 50.0, 5.0, 1.0e5 * (1.0 + 0.02 * c.j)}, kGamma));
    }
    return u;
}

TEST(MetalMusclKernels, SecondOrderFluxMatchesTheCpuReconstruction)
{
    REQUIRE_DEVICE();
    const Fixture f = fixture(9, 6);
    struct Case {
        const char* name;
        EulerLimiter limiter;
        double slopeScale;
        std::vector<EulerConservedState> (*field)(const FlowfieldMesh&);
    };
    const Case cases[] = {
        {"minmod, smooth", EulerLimiter::Minmod, 1.0, smoothField},
        {"van Albada, smooth", EulerLimiter::VanAlbada, 1.0, smoothField},
        {"van Leer, smooth", EulerLimiter::VanLeer, 1.0, smoothField},
        {"van Leer, half slopes", EulerLimiter::VanLeer, 0.5, smoothField},
        {"minmod, shock sensor", EulerLimiter::Minmod, 1.0, jumpField},
        {"van Leer, rejected reconstruction", EulerLimiter::VanLeer, 1.0, ridgeField},
    };
    EulerSolverSettings first = secondOrderSettings();
    first.accuracy = EulerAccuracy::FirstOrder;
    ContextPtr firstOrder(flowfieldMetalCreateFluxContext(f.conn, static_cast<int>(f.mesh.cells.size()), first, 0, 0,
                                                          0, nullptr, nullptr, nullptr));
    ASSERT_TRUE(firstOrder);
    for (const Case& c : cases) {
        ContextPtr ctx = secondOrderContext(f, secondOrderSettings(c.limiter, c.slopeScale));
        ASSERT_TRUE(ctx) << c.name;
        const std::vector<EulerConservedState> u = c.field(f.mesh);
        const auto r = flowfieldMetalFluxContextStep(ctx.get(), u, true, {}, {});
        ASSERT_TRUE(r.usedGpu) << c.name << ": " << r.message.toStdString();
        EXPECT_LT(r.maxRelError, kTolerance) << c.name;
        EXPECT_EQ(r.message, QStringLiteral("Metal second-order MUSCL inviscid interior+boundary flux context step "
                                            "(persistent buffers)."));
        // The reconstruction really acted: the first-order flux of the same field is far off.
        const auto f1 = flowfieldMetalFluxContextStep(firstOrder.get(), u, false, {}, {});
        ASSERT_TRUE(f1.usedGpu);
        double scale = 0.0, diff = 0.0;
        for (std::size_t i = 0; i < u.size(); ++i) {
            scale = std::max(scale, std::fabs(r.residual[i].rhoE));
            diff = std::max(diff, std::fabs(r.residual[i].rhoE - f1.residual[i].rhoE));
        }
        EXPECT_GT(diff / scale, 1e-3) << c.name;
    }
}

// Two stations by two rows: no cell has both neighbours along either direction, so every slope is
// zero and the second-order flux is the first-order one.
TEST(MetalMusclKernels, NoInteriorStationsMeansFirstOrder)
{
    REQUIRE_DEVICE();
    const Fixture f = fixture(2, 2);
    ContextPtr second = secondOrderContext(f, secondOrderSettings(EulerLimiter::VanLeer));
    EulerSolverSettings s1 = secondOrderSettings();
    s1.accuracy = EulerAccuracy::FirstOrder;
    ContextPtr first(flowfieldMetalCreateFluxContext(f.conn, 4, s1, 0, 0, 0, nullptr, nullptr, nullptr));
    ASSERT_TRUE(second && first);
    const std::vector<EulerConservedState> u = smoothField(f.mesh);
    const auto a = flowfieldMetalFluxContextStep(second.get(), u, true, {}, {});
    const auto b = flowfieldMetalFluxContextStep(first.get(), u, false, {}, {});
    ASSERT_TRUE(a.usedGpu && b.usedGpu);
    EXPECT_LT(a.maxRelError, kTolerance);
    for (std::size_t i = 0; i < u.size(); ++i) {
        EXPECT_EQ(a.residual[i].rho, b.residual[i].rho);
        EXPECT_EQ(a.residual[i].rhoE, b.residual[i].rhoE);
    }
}

TEST(MetalMusclKernels, RefusesWithoutItsGeometryAndSizesItsBuffers)
{
    REQUIRE_DEVICE();
    const Fixture f = fixture(40, 25, 0.0, 1.0, 0.0, 0.5);
    const int cells = 1000;
    const EulerSolverSettings s = secondOrderSettings();
    EXPECT_EQ(flowfieldMetalCreateFluxContext(f.conn, cells, s, 40, 25, 0, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(flowfieldMetalCreateFluxContext(f.conn, cells, s, 40, 24, 0, f.recon.reconDistF.data(),
                                              f.recon.faceReconTF.data(), nullptr),
              nullptr);
    std::vector<float> shortT(f.recon.faceReconTF.begin(), f.recon.faceReconTF.end() - 2);
    EXPECT_EQ(flowfieldMetalCreateFluxContextWithGeometry(f.conn, cells, s, 40, 25, f.recon.reconDistF, shortT, {}, false),
              nullptr);
    ContextPtr ctx = secondOrderContext(f, s);
    ASSERT_TRUE(ctx);
    const double estimate = static_cast<double>(
        flowfieldMetalEstimateResidentBytes(cells, static_cast<int>(f.conn.faces.size()), true, false, false, false));
    EXPECT_NEAR(static_cast<double>(flowfieldMetalResidentContextBytes(ctx.get())) / estimate, 1.0, 0.15);
}

// Sixteen resident second-order steps against the CPU reference march, which reconstructs from the
// same single-precision geometry.
TEST(MetalMusclKernels, ResidentBatchFollowsTheCpuReferenceMarch)
{
    REQUIRE_DEVICE();
    const Fixture f = fixture(12, 6);
    const EulerSolverSettings s = secondOrderSettings(EulerLimiter::VanAlbada);
    ContextPtr ctx = secondOrderContext(f, s);
    ASSERT_TRUE(ctx);
    std::vector<EulerConservedState> cpu = smoothField(f.mesh);
    ASSERT_TRUE(flowfieldMetalResidentUploadU(ctx.get(), cpu));
    double d = 0, m = 0, e = 0;
    ASSERT_TRUE(flowfieldMetalResidentMarchBatch(ctx.get(), 0.4, 16, d, m, e, nullptr));
    std::vector<double> volume(f.area.size());
    for (std::size_t i = 0; i < volume.size(); ++i)
        volume[i] = f.area[i] * f.radius[i];
    CpuReferenceStepInputs in;
    in.connectivity = &f.conn;
    in.settings = &s;
    in.areaPlanar = &f.area;
    in.cellVolume = &volume;
    in.cellRadius = &f.radius;
    in.axialCells = f.mesh.axialCells;
    in.radialCells = f.mesh.radialCells;
    in.cfl = 0.4;
    in.iterations = 16;
    in.reconDist = &f.recon.reconDistF;
    in.faceReconT = &f.recon.faceReconTF;
    const CpuReferenceStepResult step = advanceCpuReferenceStep(cpu, in);
    ASSERT_TRUE(step.ok) << step.message.toStdString();
    EXPECT_NEAR(d / step.sumSqDensity, 1.0, 1e-2);
    EXPECT_NEAR(e / step.sumSqEnergy, 1.0, 1e-2);
    std::vector<EulerConservedState> gpu;
    ASSERT_TRUE(flowfieldMetalResidentDownloadU(ctx.get(), gpu));
    ASSERT_EQ(gpu.size(), cpu.size());
    double worst = 0.0;
    for (std::size_t i = 0; i < cpu.size(); ++i) {
        worst = std::max(worst, std::fabs(gpu[i].rho - cpu[i].rho) / cpu[i].rho);
        worst = std::max(worst, std::fabs(gpu[i].rhoE - cpu[i].rhoE) / cpu[i].rhoE);
    }
    EXPECT_LT(worst, kTolerance);
}

}  // namespace
}  // namespace thlm
