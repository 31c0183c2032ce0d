// The Spalart-Allmaras kernels (eddy viscosity, ν̃ gradient, steady update with its clamps)
// against the CPU reference march, which advances the same state with the double SA step, on small
// fixtures. Skipped without a device.
//
// Tolerance: float32 (ε ≈ 1.2e-7). After one pseudo-time step the mean-flow state and ν̃ differ from
// the double march by round-off in sums of a few face terms, a few 1e-6 relative to each field's
// largest value; 1e-4 keeps a margin and still fails any wrong constant, sign or face value, which
// moves ν̃ by per cents.
#include "tests/flowfield/euler/euler_test_meshes.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_march_state.h"
#include "flowfield/euler/euler_reference_step.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_flux_context.h"
#include "flowfield/turbulence/viscous_gradients.h"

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

constexpr double kGamma = 1.3;
constexpr double kGas = 350.0;
constexpr double kTolerance = 1e-4;
constexpr double kTop = 0.015;

EulerSolverSettings saSettings(EulerAccuracy accuracy)
{
    EulerSolverSettings s;
    s.gamma = kGamma;
    s.gasConstantJKgK = kGas;
    s.chamberTotalPressurePa = 2.0e5;
    s.chamberTotalTemperatureK = 2500.0;
    s.ambientPressurePa = 1.0e5;
    s.ambientTemperatureK = 300.0;
    s.viscous = true;
    s.turbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
    s.transport.valid = true;
    s.transport.refTemperatureK = 2000.0;
    s.transport.refViscosityPaS = 8.0e-5;
    s.transport.prandtl = 0.7;
    s.transport.cpJkgK = 1500.0;
    s.transport.omega = 0.66;
    s.accuracy = accuracy;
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
    std::vector<float> faceGeom;
    std::vector<double> area, radius, volume, wall;
};

// A channel with the wall on top; the wall distance is the distance to it.
Fixture fixture()
{
    Fixture f;
    f.mesh = test::rectangleMesh(8, 6, 0.0, 0.03, 0.005, kTop);
    f.conn = buildEulerConnectivity(f.mesh);
    f.recon = buildEulerReconstructionGeometry(f.mesh, f.conn);
    for (const FaceViscGeom& g : buildFaceViscGeom(f.mesh, f.conn)) {
        f.faceGeom.push_back(static_cast<float>(g.ex));
        f.faceGeom.push_back(static_cast<float>(g.er));
        f.faceGeom.push_back(static_cast<float>(g.invD));
    }
    for (const FlowfieldMeshCell& c : f.mesh.cells) {
        f.area.push_back(c.area);
        f.radius.push_back(c.r);
        f.volume.push_back(c.area * c.r);
        f.wall.push_back(kTop - c.r);
    }
    return f;
}

// A sheared channel flow, with ν̃ a few to a few hundred laminar viscosities.
std::vector<EulerConservedState> shearField(const FlowfieldMesh& mesh)
{
    std::vector<EulerConservedState> u;
    for (const FlowfieldMeshCell& c : mesh.cells) {
        const double rho = 0.3 + 4.0 * c.x;
        const double T = 1800.0 + 5.0e3 * c.x - 2.0e4 * (c.r - 0.005);
        u.push_back(primitiveToConserved({rho, 300.0 - 1.5e4 * (c.r - 0.005), 50.0 * c.x, rho * kGas * T}, kGamma));
    }
    return u;
}

std::vector<double> nuTildeField(const FlowfieldMesh& mesh, double scale)
{
    std::vector<double> nt;
    for (const FlowfieldMeshCell& c : mesh.cells)
        nt.push_back(scale * (1e-5 + 4e-3 * (kTop - c.r) * (1.0 + 10.0 * c.x)));
    return nt;
}

TEST(MetalSaKernels, OneSteadyStepFollowsTheCpuReferenceMarch)
{
    REQUIRE_DEVICE();
    const Fixture f = fixture();
    struct Case {
        const char* name;
        EulerAccuracy accuracy;
        double nuScale;
        bool negativeCell;
        bool spike;
    };
    const Case cases[] = {
        {"first order", EulerAccuracy::FirstOrder, 1.0, false, false},
        {"second order", EulerAccuracy::SecondOrderMuscl, 1.0, false, false},
        {"a negative cell counts as zero", EulerAccuracy::FirstOrder, 1.0, true, false},
        {"zero nu_tilde", EulerAccuracy::FirstOrder, 0.0, false, false},
        {"a cell far above the ceiling", EulerAccuracy::FirstOrder, 1.0, false, true},
    };
    const double cfl = 0.5;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const EulerSolverSettings s = saSettings(k.accuracy);
        ContextPtr ctx(flowfieldMetalCreateFluxContextWithGeometry(
            f.conn, static_cast<int>(f.mesh.cells.size()), s, f.mesh.axialCells, f.mesh.radialCells,
            f.recon.reconDistF, f.recon.faceReconTF, f.faceGeom, false));
        ASSERT_TRUE(ctx);
        std::vector<EulerConservedState> cpu = shearField(f.mesh);
        std::vector<double> nt = nuTildeField(f.mesh, k.nuScale);
        if (k.negativeCell)
            nt[20] = -2e-4;
        if (k.spike)
            nt[27] = 1e4;  // the ceiling is 1e6 laminar viscosities, a few hundred m²/s here
        ASSERT_TRUE(flowfieldMetalResidentSetAreaPlanar(ctx.get(), f.area, f.radius));
        ASSERT_TRUE(flowfieldMetalResidentSetTurbulence(ctx.get(), f.wall, nt));
        ASSERT_TRUE(flowfieldMetalResidentUploadU(ctx.get(), cpu));

        // The mean-flow right-hand side with the SA eddy viscosity in the stresses.
        const auto check = flowfieldMetalFluxContextStep(ctx.get(), cpu, true, nt, {});
        ASSERT_TRUE(check.usedGpu) << check.message.toStdString();
        EXPECT_LT(check.maxRelError, kTolerance);

        double d = 0, m = 0, e = 0, sa = 0;
        ASSERT_TRUE(flowfieldMetalResidentMarchBatch(ctx.get(), cfl, 1, d, m, e, &sa));
        CpuReferenceStepInputs in;
        in.connectivity = &f.conn;
        in.settings = &s;
        in.areaPlanar = &f.area;
        in.cellVolume = &f.volume;
        in.cellRadius = &f.radius;
        in.axialCells = f.mesh.axialCells;
        in.radialCells = f.mesh.radialCells;
        in.cfl = cfl;
        in.iterations = 1;
        in.nuTilde = &nt;
        in.wallDistance = &f.wall;
        in.reconDist = &f.recon.reconDistF;
        in.faceReconT = &f.recon.faceReconTF;
        in.faceCorrection = &f.faceGeom;
        const CpuReferenceStepResult step = advanceCpuReferenceStep(cpu, in);
        ASSERT_TRUE(step.ok) << step.message.toStdString();
        EXPECT_NEAR(d / step.sumSqDensity, 1.0, 1e-3);
        if (step.saResidualSumSq > 0.0)
            EXPECT_NEAR(sa / step.saResidualSumSq, 1.0, 1e-3);

        std::vector<EulerConservedState> gpu;
        std::vector<double> gpuNt;
        std::uint64_t low = 0, high = 0;
        ASSERT_TRUE(flowfieldMetalResidentDownloadU(ctx.get(), gpu));
        ASSERT_TRUE(flowfieldMetalResidentDownloadNuTilde(ctx.get(), gpuNt, &low, &high));
        double ntScale = 1e-30, ntWorst = 0.0, uWorst = 0.0;
        for (std::size_t i = 0; i < cpu.size(); ++i) {
            ntScale = std::max(ntScale, std::fabs(nt[i]));
            ntWorst = std::max(ntWorst, std::fabs(gpuNt[i] - nt[i]));
            uWorst = std::max(uWorst, std::fabs(gpu[i].rhoE - cpu[i].rhoE) / cpu[i].rhoE);
            EXPECT_GE(gpuNt[i], 0.0);
        }
        EXPECT_LT(uWorst, kTolerance);
        EXPECT_LT(ntWorst / ntScale, kTolerance);
        if (k.spike)
            EXPECT_GT(low + high, 0u) << "the spike is clamped";
        if (k.nuScale == 0.0)
            EXPECT_LT(ntWorst, 1e-12);
    }
}

TEST(MetalSaKernels, MarchRefusesWithoutItsTurbulenceFields)
{
    REQUIRE_DEVICE();
    const Fixture f = fixture();
    const EulerSolverSettings s = saSettings(EulerAccuracy::FirstOrder);
    ContextPtr ctx(flowfieldMetalCreateFluxContextWithGeometry(f.conn, static_cast<int>(f.mesh.cells.size()), s, 0, 0,
                                                               {}, {}, f.faceGeom, false));
    ASSERT_TRUE(ctx);
    ASSERT_TRUE(flowfieldMetalResidentSetAreaPlanar(ctx.get(), f.area, f.radius));
    ASSERT_TRUE(flowfieldMetalResidentUploadU(ctx.get(), shearField(f.mesh)));
    double d = 0, m = 0, e = 0, sa = 0;
    EXPECT_FALSE(flowfieldMetalResidentMarchBatch(ctx.get(), 0.5, 1, d, m, e, &sa));
    EXPECT_FALSE(flowfieldMetalResidentSetTurbulence(ctx.get(), std::vector<double>(3, 1.0), f.wall));
    std::vector<double> nt;
    EXPECT_FALSE(flowfieldMetalResidentDownloadNuTilde(ctx.get(), nt, nullptr, nullptr));
    const auto check = flowfieldMetalFluxContextStep(ctx.get(), shearField(f.mesh), true, {}, {});
    EXPECT_FALSE(check.usedGpu);
    EXPECT_EQ(check.message, QStringLiteral("Flux context step skipped: the Spalart-Allmaras field is missing."));

    // The SA context's device bytes agree with the estimate the budget gate uses.
    const FlowfieldMesh big = test::rectangleMesh(40, 25, 0.0, 0.1, 0.005, 0.05);
    const EulerConnectivity bigConn = buildEulerConnectivity(big);
    ContextPtr large(flowfieldMetalCreateFluxContext(bigConn, 1000, s, 0, 0, 0, nullptr, nullptr, nullptr));
    ASSERT_TRUE(large);
    const double estimate = static_cast<double>(
        flowfieldMetalEstimateResidentBytes(1000, static_cast<int>(bigConn.faces.size()), false, false, true, true));
    EXPECT_NEAR(static_cast<double>(flowfieldMetalResidentContextBytes(large.get())) / estimate, 1.0, 0.15);
}

}  // namespace
}  // namespace thlm
