// The laminar viscous kernels (gradients, hoop stress, face stresses and heat flux) against the CPU's
// double viscous terms on small fixtures, through the context's flux check. Skipped without a device.
//
// Tolerance: float32 (ε ≈ 1.2e-7) on right-hand sides that sum inviscid and viscous face terms of
// very different sizes; relative to each component's largest value the difference stays within a
// few 1e-6, so 1e-4 keeps a wide margin while a wrong sign, boundary value or correction term
// (several per cent of the viscous part, which the fixture makes a large share) fails it.
#include "tests/flowfield/euler/euler_test_meshes.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_march_state.h"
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
constexpr double kTolerance = 1e-4;

// A small, slow, very viscous channel: the stresses and heat flux are a large share of the
// right-hand side, so a fault in them cannot hide under the inviscid part.
EulerSolverSettings viscousSettings(int wallThermal, double wallT)
{
    EulerSolverSettings s;
    s.gamma = kGamma;
    s.gasConstantJKgK = 350.0;
    s.chamberTotalPressurePa = 2.0e5;
    s.chamberTotalTemperatureK = 2500.0;
    s.ambientPressurePa = 1.0e5;
    s.ambientTemperatureK = 300.0;
    s.viscous = true;
    s.transport.valid = true;
    s.transport.refTemperatureK = 2000.0;
    s.transport.refViscosityPaS = 0.5;  // far above any gas: a kernel fixture, not a flow
    s.transport.prandtl = 0.7;
    s.transport.cpJkgK = 1500.0;
    s.transport.omega = 0.66;
    s.wallThermal = wallThermal;
    s.wallTemperatureK = wallT;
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
    std::vector<double> area, radius;
};

// A channel whose first radial row touches the axis (r0 = 0) when asked, so the hoop term's
// on-axis branch is covered by the axis-adjacent faces' zero radius.
Fixture fixture(int nx, int nr, double r0)
{
    Fixture f;
    f.mesh = test::rectangleMesh(nx, nr, 0.0, 0.02, r0, r0 + 0.01);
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
    }
    return f;
}

ContextPtr context(const Fixture& f, const EulerSolverSettings& s, bool corrected = true)
{
    ContextPtr c(flowfieldMetalCreateFluxContextWithGeometry(
        f.conn, static_cast<int>(f.mesh.cells.size()), s, f.mesh.axialCells, f.mesh.radialCells, f.recon.reconDistF,
        f.recon.faceReconTF, corrected ? f.faceGeom : std::vector<float>{}, false));
    if (c)
        flowfieldMetalResidentSetAreaPlanar(c.get(), f.area, f.radius);
    return c;
}

// Sheared, heated flow: u_x varies across the channel, u_r and T along and across it.
std::vector<EulerConservedState> shearField(const FlowfieldMesh& mesh)
{
    std::vector<EulerConservedState> u;
    for (const FlowfieldMeshCell& c : mesh.cells) {
        const double rho = 0.3 + 5.0 * c.x;
        const double T = 1500.0 + 4.0e4 * c.x + 3.0e4 * c.r;
        u.push_back(primitiveToConserved({rho, 40.0 + 3.0e3 * c.r - 1.0e3 * c.x, 400.0 * c.x + 200.0 * c.r,
                                          rho * 350.0 * T},
                                         kGamma));
    }
    return u;
}

TEST(MetalViscousKernels, ViscousFluxMatchesTheCpuTerms)
{
    REQUIRE_DEVICE();
    struct Case {
        const char* name;
        double r0;
        int wallThermal;
        double wallT;
        EulerAccuracy accuracy;
        bool corrected;
    };
    const Case cases[] = {
        {"adiabatic wall, first order", 0.005, 0, 0.0, EulerAccuracy::FirstOrder, true},
        {"fixed wall temperature", 0.005, 1, 800.0, EulerAccuracy::FirstOrder, true},
        {"fixed wall without a temperature takes the cell's", 0.005, 1, 0.0, EulerAccuracy::FirstOrder, true},
        {"on the axis, second order", 0.0, 1, 800.0, EulerAccuracy::SecondOrderMuscl, true},
        {"without the face-normal correction", 0.005, 0, 0.0, EulerAccuracy::FirstOrder, false},
    };
    for (const Case& c : cases) {
        const Fixture f = fixture(7, 5, c.r0);
        EulerSolverSettings s = viscousSettings(c.wallThermal, c.wallT);
        s.accuracy = c.accuracy;
        ContextPtr ctx = context(f, s, c.corrected);
        ASSERT_TRUE(ctx) << c.name;
        const std::vector<EulerConservedState> u = shearField(f.mesh);
        const auto r = flowfieldMetalFluxContextStep(ctx.get(), u, true, {}, {});
        ASSERT_TRUE(r.usedGpu) << c.name << ": " << r.message.toStdString();
        EXPECT_LT(r.maxRelError, kTolerance) << c.name;
        EXPECT_TRUE(r.message.contains(QStringLiteral("laminar viscous"))) << r.message.toStdString();
        // The viscous terms are a real share of the result: the inviscid context differs widely.
        EulerSolverSettings inviscid = s;
        inviscid.viscous = false;
        ContextPtr plain = context(f, inviscid);
        ASSERT_TRUE(plain);
        const auto p = flowfieldMetalFluxContextStep(plain.get(), u, false, {}, {});
        ASSERT_TRUE(p.usedGpu);
        double scale = 0.0, diff = 0.0;
        for (std::size_t i = 0; i < u.size(); ++i) {
            scale = std::max(scale, std::fabs(r.residual[i].rhoUx));
            diff = std::max(diff, std::fabs(r.residual[i].rhoUx - p.residual[i].rhoUx));
        }
        EXPECT_GT(diff / scale, 1e-2) << c.name;
    }
}

TEST(MetalViscousKernels, RefusalsWithoutTransportOrGeometryAndItsBytes)
{
    REQUIRE_DEVICE();
    const Fixture f = fixture(4, 3, 0.005);
    EulerSolverSettings noTransport = viscousSettings(0, 0.0);
    noTransport.transport.valid = false;
    EXPECT_EQ(flowfieldMetalCreateFluxContext(f.conn, 12, noTransport, 0, 0, 0, nullptr, nullptr, nullptr), nullptr);
    EulerSolverSettings sst = viscousSettings(0, 0.0);
    sst.turbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
    // k-omega SST contexts are made for the steady and the time-accurate march alike.
    EXPECT_TRUE(ContextPtr(flowfieldMetalCreateFluxContext(f.conn, 12, sst, 0, 0, 1, nullptr, nullptr, nullptr)));
    EXPECT_TRUE(ContextPtr(flowfieldMetalCreateFluxContext(f.conn, 12, sst, 0, 0, 0, nullptr, nullptr, nullptr)));
    std::vector<float> shortGeom(f.faceGeom.begin(), f.faceGeom.end() - 3);
    EXPECT_EQ(flowfieldMetalCreateFluxContextWithGeometry(f.conn, 12, viscousSettings(0, 0.0), 4, 3, {}, {}, shortGeom,
                                                          false),
              nullptr);
    // A viscous context without its cell geometry refuses the check instead of reading zeros.
    ContextPtr bare(flowfieldMetalCreateFluxContext(f.conn, 12, viscousSettings(0, 0.0), 0, 0, 0, nullptr, nullptr,
                                                    f.faceGeom.data()));
    ASSERT_TRUE(bare);
    const auto r = flowfieldMetalFluxContextStep(bare.get(), shearField(f.mesh), true, {}, {});
    EXPECT_FALSE(r.usedGpu);
    EXPECT_EQ(r.message, QStringLiteral("Flux context step skipped: the viscous terms need the cell geometry first."));

    // The viscous context's device bytes agree with the estimate the budget gate uses.
    const Fixture big = fixture(40, 25, 0.005);
    ContextPtr ctx = context(big, viscousSettings(0, 0.0));
    ASSERT_TRUE(ctx);
    const double estimate = static_cast<double>(
        flowfieldMetalEstimateResidentBytes(1000, static_cast<int>(big.conn.faces.size()), false, false, false, true));
    EXPECT_NEAR(static_cast<double>(flowfieldMetalResidentContextBytes(ctx.get())) / estimate, 1.0, 0.15);
}

}  // namespace
}  // namespace thlm
