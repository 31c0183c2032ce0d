// The OpenCL kernels against their double-precision CPU twins on small fixtures. They run when the
// process has a device (THLM_OPENCL_DEVICE=cpu with PoCL in CI) and skip otherwise; the kernel
// programs are built once per process and shared by every test here.
#include "tests/flowfield/euler/euler_test_meshes.h"

#include "flowfield/euler/euler_boundary.h"
#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/euler/euler_flux.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/metal/metal_flux_context.h"
#include "flowfield/metal/metal_one_shot_kernels.h"
#include "flowfield/metal/metal_sst_resident.h"
#include "flowfield/metal/metal_transient_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace thlm {
namespace {

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would leave the helper and let the test go on. The do/while wrapper makes it one
// statement.
#define REQUIRE_DEVICE()                                                                                     \
    do {                                                                                                     \
        if (!flowfieldMetalBackendInfo().available)                                                          \
            GTEST_SKIP() << "no OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)";                 \
    } while (0)

constexpr double kGamma = 1.4;
constexpr double kR = 287.0;

// The accuracy is left at its default, which the step message checked in the ghost test shows to
// be first order.
EulerSolverSettings nozzleSettings()
{
    EulerSolverSettings s;
    s.gamma = kGamma;
    s.gasConstantJKgK = kR;
    s.chamberTotalPressurePa = 2.0e6;
    s.chamberTotalTemperatureK = 3000.0;
    s.ambientPressurePa = 1.0e5;
    s.ambientTemperatureK = 300.0;
    return s;
}

// A smooth, varied subsonic field over the cells of a mesh.
std::vector<EulerConservedState> fieldOn(const FlowfieldMesh& mesh)
{
    // States are appended in mesh.cells order, so entry i belongs to cell i. Density stays between
    // 1.5 and 2.5 here, which lets the tests divide by it.
    std::vector<EulerConservedState> u;
    for (const FlowfieldMeshCell& c : mesh.cells)
        u.push_back(primitiveToConserved(
            {2.0 + 0.5 * std::sin(7.0 * c.x), 300.0 + 200.0 * c.x, 40.0 * c.r, 1.5e6 - 3e5 * c.x + 1e5 * c.r}, kGamma));
    return u;
}

// Owning the context through a deleter frees it even when a failed ASSERT returns early from a
// test.
struct ContextDeleter {
    void operator()(FlowfieldMetalFluxContext* c) const { flowfieldMetalDestroyFluxContext(c); }
};
using ContextPtr = std::unique_ptr<FlowfieldMetalFluxContext, ContextDeleter>;

// Returns null when creation is refused, so callers assert on the result before use. The three
// null pointers and the zero leave out the optional inputs, which first order can do without.
ContextPtr makeContext(const FlowfieldMesh& mesh, const EulerConnectivity& conn, const EulerSolverSettings& s)
{
    ContextPtr c(flowfieldMetalCreateFluxContext(conn, static_cast<int>(mesh.cells.size()), s, mesh.axialCells,
                                                 mesh.radialCells, 0, nullptr, nullptr, nullptr));
    if (c) {
        std::vector<double> area, radius;
        for (const FlowfieldMeshCell& cell : mesh.cells) {
            area.push_back(cell.area);
            radius.push_back(cell.r);
        }
        // Planar area and radius are uploaded after creation. Without this call the context
        // exists, but the resident flux and march refuse to run, as the bare context further down
        // shows.
        flowfieldMetalResidentSetAreaPlanar(c.get(), area, radius);
    }
    return c;
}

TEST(MetalKernels, ElementwiseConversionsMatchTheCpu)
{
    REQUIRE_DEVICE();
    const FlowfieldMesh mesh = test::rectangleMesh(6, 5, 0.0, 1.0, 0.0, 0.5);
    std::vector<EulerConservedState> u = fieldOn(mesh);
    const auto p = flowfieldMetalPressureFieldKernel(u, kGamma);
    ASSERT_TRUE(p.usedGpu) << p.message.toStdString();
    EXPECT_LT(p.maxRelError, 1e-6);
    EXPECT_TRUE(p.message.startsWith(QStringLiteral("Metal GPU pressure-field kernel ran on OpenCL ")));
    const auto prim = flowfieldMetalConservedToPrimitive(u, kGamma);
    ASSERT_TRUE(prim.usedGpu) << prim.message.toStdString();
    EXPECT_LT(prim.maxRelError, 1e-6);

    // Zero pressure in two cells: the Mach field compares the finite cells and keeps NaN there.
    u[3] = {1.0, 100.0, 0.0, 0.5 * 100.0 * 100.0};
    // Cell 3 carries energy 0.5·100² = 5000, exactly its kinetic energy, so p = 0.4·(5000 − 5000)
    // = 0. Cell 8 is at rest with no energy at all.
    u[8] = {1.0, 0.0, 0.0, 0.0};
    const auto mach = flowfieldMetalScalarField(u, kGamma, kR, FlowfieldField::Mach);
    ASSERT_TRUE(mach.usedGpu) << mach.message.toStdString();
    // Cell 3 moves at 100 with zero sound speed, where a plain quotient would give infinity. NaN
    // is required there just as for the 0/0 of cell 8.
    EXPECT_TRUE(std::isnan(mach.values[3]));
    EXPECT_TRUE(std::isnan(mach.values[8]));
    // A NaN that leaked into the error itself would fail this test too, since comparisons with NaN
    // are false.
    EXPECT_LE(mach.maxRelError, 1e-3);
    // The two zero-pressure cells are still in the field, so these conversions must also give a
    // bounded relative error where the reference pressure and temperature are zero.
    for (FlowfieldField f : {FlowfieldField::StaticPressure, FlowfieldField::StaticTemperature, FlowfieldField::Density,
                             FlowfieldField::Velocity}) {
        const auto r = flowfieldMetalScalarField(u, kGamma, kR, f);
        EXPECT_TRUE(r.usedGpu) << r.message.toStdString();
        EXPECT_LE(r.maxRelError, 1e-3);
    }
}

TEST(MetalKernels, ResidualReductionGroupsAndSums)
{
    REQUIRE_DEVICE();
    // The group count is the cell count divided by the group size, rounded up: 300/256 gives 2,
    // 256/256 gives 1, and no cells give no group.
    EXPECT_EQ(flowfieldMetalReductionGroupCount(300, 256), 2);
    EXPECT_EQ(flowfieldMetalReductionGroupCount(257, 256), 2);
    EXPECT_EQ(flowfieldMetalReductionGroupCount(256, 256), 1);
    EXPECT_EQ(flowfieldMetalReductionGroupCount(0, 256), 0);
    // The sizes cover a single cell, one exactly full group, a second group holding one cell, and
    // a second group holding 44.
    for (int n : {1, 256, 257, 300}) {
        std::vector<EulerConservedState> rhs;
        // At n = 1 the density entry is 0.01·(0 % 7) = 0, so its sum is zero and the relative
        // error has to cope with a zero reference.
        for (int i = 0; i < n; ++i)
            rhs.push_back({0.01 * (i % 7), 1.0 - 0.001 * i, 0.5, -2.0 + 0.003 * i});
        const auto r = flowfieldMetalResidualReduction(rhs);
        ASSERT_TRUE(r.usedGpu) << r.message.toStdString();
        EXPECT_LT(r.maxRelError, 1e-5) << n;
    }
}

// HLL of equal states is the physical flux, so a uniform field has no interior residual; a
// supersonic state takes the upwind flux. Both against the CPU's HLL on a two-cell fixture.
TEST(MetalKernels, HllFluxCasesMatchTheCpu)
{
    REQUIRE_DEVICE();
    // Two cells in one row share a single interior face, so each case isolates one flux evaluation
    // between its left and right state.
    const FlowfieldMesh mesh = test::rectangleMesh(2, 1, 0.0, 1.0, 0.5, 1.0);
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    struct Case {
        const char* name;
        EulerPrimitiveState left, right;
    };
    // The sound speed at density 1.0 and pressure 1e5 is √(1.4·1e5) ≈ 374, so 900 is about Mach
    // 2.4. The negative velocities make the right cell the upwind one. In the last case both
    // speeds are far below about 374, so waves run both ways.
    const Case cases[] = {
        {"equal states", {1.2, 100.0, 10.0, 1e5}, {1.2, 100.0, 10.0, 1e5}},
        {"supersonic to the right", {1.0, 900.0, 0.0, 1e5}, {0.8, 850.0, 5.0, 0.7e5}},
        {"supersonic to the left", {1.0, -900.0, 0.0, 1e5}, {0.8, -850.0, 5.0, 0.7e5}},
        {"subsonic jump", {2.0, 50.0, 0.0, 2e5}, {1.0, -30.0, 3.0, 1e5}},
    };
    for (const Case& c : cases) {
        const std::vector<EulerConservedState> u = {primitiveToConserved(c.left, kGamma),
                                                    primitiveToConserved(c.right, kGamma)};
        const auto r = flowfieldMetalInviscidFluxPrototype(u, conn, kGamma, true);
        ASSERT_TRUE(r.usedGpu) << r.message.toStdString();
        EXPECT_LT(r.maxRelError, 1e-5) << c.name;
        // Interior fluxes are equal and opposite in the two cells.
        EXPECT_NEAR(r.rhsRho[0], -r.rhsRho[1], 1e-6 * std::max(std::fabs(r.rhsRho[0]), 1.0)) << c.name;
    }
}

// Every ghost type through the first-order context check, each boundary label on every outer face
// of a small box, with the CPU's ghost states as reference.
TEST(MetalKernels, EveryGhostTypeMatchesTheCpu)
{
    REQUIRE_DEVICE();
    // The downstream and top labels vary from case to case; the other sides keep the defaults of
    // RectangleLabels. The remaining members select between ghost states that share a label.
    struct Case {
        const char* name;
        FlowfieldBoundaryLabel downstream, top;
        bool characteristicOutlet;
        int farfieldBc;
        double ambient;
    };
    using L = FlowfieldBoundaryLabel;
    const Case cases[] = {
        {"wall and pressure outlet", L::Outlet, L::Wall, false, 0, 1e5},
        {"outlet without ambient", L::Outlet, L::Wall, false, 0, 0.0},
        {"characteristic outlet", L::Outlet, L::Wall, true, 0, 1e5},
        {"characteristic farfield", L::Farfield, L::Farfield, false, 0, 1e5},
        {"reflective farfield", L::Farfield, L::Farfield, false, 1, 1e5},
        {"axis everywhere", L::Axis, L::Axis, false, 0, 1e5},
    };
    for (const Case& c : cases) {
        test::RectangleLabels labels;
        labels.downstream = c.downstream;
        labels.top = c.top;
        // The box starts at r = 0.1 so that its bottom faces count. At r = 0 the face weight
        // length·rMid is zero, and a wrong ghost there would go unnoticed.
        const FlowfieldMesh mesh = test::rectangleMesh(5, 4, 0.0, 0.5, 0.1, 0.5, labels);
        const EulerConnectivity conn = buildEulerConnectivity(mesh);
        EulerSolverSettings s = nozzleSettings();
        s.characteristicOutlet = c.characteristicOutlet;
        s.farfieldBc = c.farfieldBc;
        s.ambientPressurePa = c.ambient;
        // The settings are complete before this call because the step below takes none; a
        // different boundary treatment therefore needs a new context.
        ContextPtr ctx = makeContext(mesh, conn, s);
        ASSERT_TRUE(ctx) << c.name;
        const auto r = flowfieldMetalFluxContextStep(ctx.get(), fieldOn(mesh), true, {}, {});
        // Device use is asserted before the error is read, because a CPU fallback would say
        // nothing about the kernel.
        ASSERT_TRUE(r.usedGpu) << c.name << ": " << r.message.toStdString();
        EXPECT_LT(r.maxRelError, 1e-4) << c.name;
        EXPECT_EQ(r.message, QStringLiteral("Metal first-order inviscid interior+boundary flux context step (persistent "
                                            "buffers)."));
    }
}

// The inlet ghost clamps the interior pressure to [0.05, 0.999]·P0 and flows axially; on a face
// whose normal is −x that equals the CPU's inward-normal ghost.
TEST(MetalKernels, InletGhostClampsAtBothEnds)
{
    REQUIRE_DEVICE();
    const FlowfieldMesh mesh = test::rectangleMesh(1, 1, 0.0, 0.1, 0.1, 0.2);
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    const EulerSolverSettings s = nozzleSettings();
    ContextPtr ctx = makeContext(mesh, conn, s);
    ASSERT_TRUE(ctx);
    // With P0 = 2e6 the clamp range is 1e5 to 1.998e6. So 2.5e6 is cut to 1.998e6, 1.0e6 passes
    // unchanged and 1.0e4 is raised to 1e5.
    for (double p : {2.5e6, 1.0e6, 1.0e4}) {
        const auto r = flowfieldMetalFluxContextStep(ctx.get(), {primitiveToConserved({2.0, 50.0, 0.0, p}, kGamma)},
                                                     true, {}, {});
        ASSERT_TRUE(r.usedGpu);
        EXPECT_LT(r.maxRelError, 1e-4) << p;
    }
}

TEST(MetalContext, BytesAgreeWithTheEstimateAndRefusals)
{
    REQUIRE_DEVICE();
    // 40 × 25 gives the 1000 cells that the literals below rely on, including the 999-entry vector
    // that is one short.
    const FlowfieldMesh mesh = test::rectangleMesh(40, 25, 0.0, 1.0, 0.0, 0.5);
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    ContextPtr ctx = makeContext(mesh, conn, nozzleSettings());
    ASSERT_TRUE(ctx);
    const double estimate = static_cast<double>(flowfieldMetalEstimateResidentBytes(
        1000, static_cast<int>(conn.faces.size()), false, false, false, false));
    const double bytes = static_cast<double>(flowfieldMetalResidentContextBytes(ctx.get()));
    // The estimate is made from the cell and face counts alone, so it is held to 15 % of the
    // context's actual size rather than to equality.
    EXPECT_NEAR(bytes / estimate, 1.0, 0.15);

    EXPECT_EQ(flowfieldMetalCreateFluxContext(conn, 0, nozzleSettings(), 0, 0, 0, nullptr, nullptr, nullptr), nullptr);
    EulerSolverSettings gammaOne = nozzleSettings();
    // With gamma 1 the factor γ − 1 vanishes: pressure would always be zero, and energy from
    // pressure would divide by zero. Creation refuses it.
    gammaOne.gamma = 1.0;
    EXPECT_EQ(flowfieldMetalCreateFluxContext(conn, 1000, gammaOne, 0, 0, 0, nullptr, nullptr, nullptr), nullptr);
    test::RectangleLabels unlabelled;
    // A boundary face labelled None names no ghost state, so the whole context is refused rather
    // than that face being skipped.
    unlabelled.top = FlowfieldBoundaryLabel::None;
    const FlowfieldMesh bad = test::rectangleMesh(3, 2, 0.0, 1.0, 0.0, 0.5, unlabelled);
    EXPECT_EQ(flowfieldMetalCreateFluxContext(buildEulerConnectivity(bad), 6, nozzleSettings(), 0, 0, 0, nullptr,
                                              nullptr, nullptr),
              nullptr);

    // Transfers refuse a short vector; the batch refuses 0 steps and a context without geometry.
    std::vector<EulerConservedState> u = fieldOn(mesh);
    EXPECT_FALSE(flowfieldMetalResidentUploadU(ctx.get(), std::vector<EulerConservedState>(u.begin(), u.end() - 1)));
    EXPECT_FALSE(flowfieldMetalResidentSetCellVolume(ctx.get(), std::vector<double>(999, 1.0)));
    // The −1 values mark the outputs, so the check after the refused batch can tell that they were
    // left untouched.
    double d = -1.0, m = -1.0, e = -1.0;
    EXPECT_FALSE(flowfieldMetalResidentMarchBatch(ctx.get(), 0.5, 0, d, m, e, nullptr));
    EXPECT_EQ(d, -1.0);
    // This context has its geometry, so the refusal is about the number passed. NaN is tried
    // separately from zero because a plain "x <= 0" test would let it through.
    EXPECT_FALSE(flowfieldMetalResidentUpdate(ctx.get(), std::nan("")));
    EXPECT_FALSE(flowfieldMetalResidentUpdate(ctx.get(), 0.0));
    // Created directly rather than through makeContext, so no areas or radii are set. Creation
    // succeeds all the same; the refusal comes when the flux or march is requested.
    ContextPtr bare(flowfieldMetalCreateFluxContext(conn, 1000, nozzleSettings(), 40, 25, 0, nullptr, nullptr, nullptr));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(flowfieldMetalResidentMarchBatch(bare.get(), 0.5, 4, d, m, e, nullptr));
    EXPECT_FALSE(flowfieldMetalResidentFlux(bare.get()));
}

// The CPU twin of one resident step: primitives, first-order fluxes with ghosts, the axisymmetric
// source, then U += rhs·cfl/spec. Returns the squared residual sums of the state before the update.
std::array<double, 3> cpuResidentStep(const FlowfieldMesh& mesh, const EulerConnectivity& conn,
                                      const EulerSolverSettings& s, double cfl, std::vector<EulerConservedState>& u)
{
    const std::size_t n = u.size();
    // All primitives are taken before the face loop and u changes only in the last loop, so each
    // flux sees the old state. Updating cells earlier would make the result depend on face order.
    std::vector<EulerPrimitiveState> w(n);
    for (std::size_t i = 0; i < n; ++i)
        w[i] = conservedToPrimitive(u[i], s.gamma);
    std::vector<std::array<double, 4>> rhs(n, {0.0, 0.0, 0.0, 0.0});
    std::vector<double> spec(n, 0.0);
    for (const EulerFace& f : conn.faces) {
        // Written as a negation so that a NaN length is skipped along with zero and negative ones.
        if (!(f.length > 0.0))
            continue;
        // Face area per radian. It is zero for a face lying on the axis, which then adds to
        // neither the flux nor the spectral sum.
        const double a = f.length * f.rMid;
        const std::size_t o = static_cast<std::size_t>(f.owner);
        // A negative neighbor index marks a boundary face; its outer state is a ghost built from
        // the owner's state and the face label.
        const EulerPrimitiveState right =
            f.neighbor >= 0 ? w[static_cast<std::size_t>(f.neighbor)] : eulerBoundaryGhost(f.label, w[o], f.nx, f.nr, s);
        const EulerFlux flux = eulerHllFlux(w[o], right, f.nx, f.nr, s.gamma);
        // The normal points out of the owner, so the flux is subtracted there and added to the
        // neighbour below. That equal and opposite pair is what keeps interior faces conservative.
        for (std::size_t k = 0; k < 4; ++k)
            rhs[o][k] -= a * flux[k];
        // Each side adds |u·n| + c from its own state rather than a shared face value. The
        // absolute value lets the neighbour use the same normal without flipping it.
        spec[o] += a * (std::fabs(w[o].ux * f.nx + w[o].ur * f.nr) + eulerSoundSpeed(w[o], s.gamma));
        if (f.neighbor >= 0) {
            const std::size_t b = static_cast<std::size_t>(f.neighbor);
            for (std::size_t k = 0; k < 4; ++k)
                rhs[b][k] += a * flux[k];
            spec[b] += a * (std::fabs(w[b].ux * f.nx + w[b].ur * f.nr) + eulerSoundSpeed(w[b], s.gamma));
        }
    }
    std::array<double, 3> sums{};
    for (std::size_t i = 0; i < n; ++i) {
        // This pressure source balances the radial weighting of the faces. For gas at rest in a
        // cell 0.1 long between r = 0.1 and 0.2, the top and bottom faces give −0.02p + 0.01p =
        // −0.01p, and the area 0.01 adds it back. It must come before the sums, which include it.
        rhs[i][2] += w[i].p * mesh.cells[i].area;
        sums[0] += rhs[i][0] * rhs[i][0];
        // Both momentum components share one sum, so the three results are mass, momentum and
        // energy.
        sums[1] += rhs[i][1] * rhs[i][1] + rhs[i][2] * rhs[i][2];
        sums[2] += rhs[i][3] * rhs[i][3];
        // The cell volume cancels: the local step is cfl·V/spec and the change is rhs·step/V. The
        // floor avoids a division by zero in a cell whose faces have no weight.
        const double scale = cfl / std::max(spec[i], 1e-30);
        u[i].rho += rhs[i][0] * scale;
        u[i].rhoUx += rhs[i][1] * scale;
        u[i].rhoUr += rhs[i][2] * scale;
        u[i].rhoE += rhs[i][3] * scale;
    }
    return sums;
}

TEST(MetalContext, ResidentBatchFollowsTheCpuMarch)
{
    REQUIRE_DEVICE();
    // The mesh starts at r = 0, so the march also covers axis faces of zero weight.
    const FlowfieldMesh mesh = test::rectangleMesh(12, 6, 0.0, 0.3, 0.0, 0.1);
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    const EulerSolverSettings s = nozzleSettings();
    ContextPtr ctx = makeContext(mesh, conn, s);
    ASSERT_TRUE(ctx);
    std::vector<EulerConservedState> cpu = fieldOn(mesh);
    ASSERT_TRUE(flowfieldMetalResidentUploadU(ctx.get(), cpu));

    // One step: the batch's residual is the residual operation's after a resident flux.
    ASSERT_TRUE(flowfieldMetalResidentFlux(ctx.get()));
    double rd = 0, rm = 0, re = 0;
    // Reading the residual changes no state, so the one-step batch that follows starts from the
    // same field and must report the same sums.
    ASSERT_TRUE(flowfieldMetalResidentResidual(ctx.get(), rd, rm, re));
    double d = 0, m = 0, e = 0;
    ASSERT_TRUE(flowfieldMetalResidentMarchBatch(ctx.get(), 0.4, 1, d, m, e, nullptr));
    // Both numbers come from the device in single precision, hence a tighter tolerance than
    // against the double-precision step below.
    EXPECT_NEAR(d, rd, 1e-6 * rd);
    EXPECT_NEAR(m, rm, 1e-6 * rm);
    EXPECT_NEAR(e, re, 1e-6 * re);
    // This also advances the CPU field by one step. Without it the two marches would be a step
    // apart in the fifteen-step comparison.
    const auto first = cpuResidentStep(mesh, conn, s, 0.4, cpu);
    EXPECT_NEAR(d / first[0], 1.0, 1e-4);
    EXPECT_NEAR(m / first[1], 1.0, 1e-4);

    // Fifteen more steps in one batch stay with the double march to float round-off.
    ASSERT_TRUE(flowfieldMetalResidentMarchBatch(ctx.get(), 0.4, 15, d, m, e, nullptr));
    std::array<double, 3> last{};
    // Only the final step's sums are kept, because the batch reports the residual of its last step
    // and not a total.
    for (int i = 0; i < 15; ++i)
        last = cpuResidentStep(mesh, conn, s, 0.4, cpu);
    // The residual is what remains after large fluxes cancel, so it is allowed 1e-2 while the
    // states themselves are held to 1e-4.
    EXPECT_NEAR(m / last[1], 1.0, 1e-2);
    std::vector<EulerConservedState> gpu;
    ASSERT_TRUE(flowfieldMetalResidentDownloadU(ctx.get(), gpu));
    ASSERT_EQ(gpu.size(), cpu.size());
    double worst = 0.0;
    for (std::size_t i = 0; i < cpu.size(); ++i) {
        worst = std::max(worst, std::fabs(gpu[i].rho - cpu[i].rho) / cpu[i].rho);
        worst = std::max(worst, std::fabs(gpu[i].rhoE - cpu[i].rhoE) / cpu[i].rhoE);
    }
    EXPECT_LT(worst, 1e-4);
}

// The physical-time operations against the closed forms on the last resident flux.
TEST(MetalContext, TransientStepOperations)
{
    REQUIRE_DEVICE();
    const FlowfieldMesh mesh = test::rectangleMesh(6, 3, 0.0, 0.3, 0.1, 0.25);
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    ContextPtr ctx = makeContext(mesh, conn, nozzleSettings());
    ASSERT_TRUE(ctx);
    // Area times radius is the volume per radian, matching the face weight length·rMid; a full 2π
    // volume would put the time step off by that factor.
    std::vector<double> volume;
    for (const FlowfieldMeshCell& c : mesh.cells)
        volume.push_back(c.area * c.r);
    // Starting from −1 shows that a refused call writes 0, unlike the refused march batch, which
    // leaves its outputs alone.
    double dt = -1.0;
    EXPECT_FALSE(flowfieldMetalResidentTransientStableDt(ctx.get(), 0.5, dt));  // no volumes yet
    EXPECT_EQ(dt, 0.0);
    ASSERT_TRUE(flowfieldMetalResidentSetCellVolume(ctx.get(), volume));
    std::vector<EulerConservedState> u = fieldOn(mesh);
    ASSERT_TRUE(flowfieldMetalResidentUploadU(ctx.get(), u));
    ASSERT_TRUE(flowfieldMetalResidentFlux(ctx.get()));
    // Run on the same field as the resident flux, this step supplies the spectral sums from which
    // the expected time step is worked out.
    const auto check = flowfieldMetalFluxContextStep(ctx.get(), u, true, {}, {});
    ASSERT_TRUE(check.usedGpu);
    // The stable step is the CFL number times the smallest V/spec over the cells, so the most
    // restrictive cell sets it for the whole field.
    double m = 1e300;
    for (std::size_t i = 0; i < u.size(); ++i)
        m = std::min(m, volume[i] / check.spectralSum[i]);
    ASSERT_TRUE(flowfieldMetalResidentTransientStableDt(ctx.get(), 0.5, dt));
    EXPECT_NEAR(dt / (0.5 * m), 1.0, 1e-5);
    double maxCfl = 0.0, rms = 0.0;
    ASSERT_TRUE(flowfieldMetalResidentTransientDiagnostics(ctx.get(), dt, maxCfl, rms));
    // The largest CFL is dt·max(spec/V). With dt = 0.5·min(V/spec) that gives back 0.5.
    EXPECT_NEAR(maxCfl, 0.5, 1e-5);
    EXPECT_GT(rms, 0.0);
    // Zero and infinite steps must be refused without touching the state, since the update check
    // below still starts from u.
    EXPECT_FALSE(flowfieldMetalResidentTransientUpdate(ctx.get(), 0.0));
    EXPECT_FALSE(flowfieldMetalResidentTransientUpdate(ctx.get(), std::numeric_limits<double>::infinity()));
    std::vector<EulerConservedState> rhs, after;
    // The right-hand side is fetched before the update so that the expected density can be formed
    // from the flux the update uses.
    ASSERT_TRUE(flowfieldMetalResidentDownloadRhs(ctx.get(), rhs));
    ASSERT_TRUE(flowfieldMetalResidentTransientUpdate(ctx.get(), dt));
    ASSERT_TRUE(flowfieldMetalResidentDownloadU(ctx.get(), after));
    // The closed form is U + rhs·dt/V. The division by V is needed because the right-hand side is
    // a sum over faces, not a rate per volume.
    for (std::size_t i = 0; i < u.size(); ++i)
        EXPECT_NEAR(after[i].rho, u[i].rho + rhs[i].rho * dt / volume[i], 1e-5 * u[i].rho);
}

TEST(MetalKernels, PassiveScalarSweepsStayBoundedAndFeedFromTheInlet)
{
    REQUIRE_DEVICE();
    // Zero sweeps still yield one batch of a single sweep; 130 splits into two batches of 64 and a
    // remainder of 2.
    EXPECT_EQ(flowfieldMetalSweepBatches(0), std::vector<int>{1});
    EXPECT_EQ(flowfieldMetalSweepBatches(130), (std::vector<int>{64, 64, 2}));
    const FlowfieldMesh mesh = test::rectangleMesh(8, 3, 0.0, 0.4, 0.0, 0.1);
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    // Density 1 and pressure 1e5 give a sound speed of about 374, the constant added to the normal
    // speed in the spectral sums below. With no radial velocity the normal speed is 200·|nx|.
    std::vector<EulerPrimitiveState> w(mesh.cells.size(), EulerPrimitiveState{1.0, 200.0, 0.0, 1e5});
    std::vector<double> spec(w.size(), 0.0);
    for (const EulerFace& f : conn.faces) {
        const double a = f.length * f.rMid;
        spec[static_cast<std::size_t>(f.owner)] += a * (200.0 * std::fabs(f.nx) + 374.0);
        if (f.neighbor >= 0)
            spec[static_cast<std::size_t>(f.neighbor)] += a * (200.0 * std::fabs(f.nx) + 374.0);
    }
    std::vector<float> phi(w.size(), 0.7f);  // ignored: the relaxation starts from zero
    QString text;
    ASSERT_TRUE(flowfieldMetalRelaxPassiveScalar(conn, w, spec, 0.9, 130, phi, text)) << text.toStdString();
    EXPECT_EQ(text, QStringLiteral("130 Jacobi sweeps on the GPU on the converged field"));
    // The bounds have no tolerance: the field starts at 0 and is fed with 1, so a sweep that
    // overshoots even slightly fails.
    for (float v : phi) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    // Uniform axial flow from an inlet of φ = 1 fills the channel with exhaust, front first.
    for (std::size_t c = 3; c < phi.size(); c += 3)
        EXPECT_LE(phi[c], phi[c - 3] + 1e-6f);
    // The second run starts from zero again rather than continuing the first, so its 1000 sweeps
    // must fill the channel by themselves.
    ASSERT_TRUE(flowfieldMetalRelaxPassiveScalar(conn, w, spec, 0.9, 1000, phi, text)) << text.toStdString();
    for (float v : phi)
        EXPECT_GT(v, 0.999f);
}

}  // namespace
}  // namespace thlm
