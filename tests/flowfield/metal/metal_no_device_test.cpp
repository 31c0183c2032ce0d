// Without a Metal device every GPU service answers with its CPU reference and says so.
#include "tests/flowfield/euler/euler_test_meshes.h"

#include "flowfield/euler/euler_connectivity.h"
#include "flowfield/metal/metal_flux_context.h"
#include "flowfield/metal/metal_one_shot_kernels.h"
#include "flowfield/euler/metal_device_info.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

std::vector<EulerConservedState> states(size_t n)
{
    // Density rises by 0.01 per cell while pressure stays at 1e5, so cell 3 has density 1.03 but
    // the same pressure as its neighbours.
    std::vector<EulerConservedState> u;
    for (size_t c = 0; c < n; ++c)
        u.push_back(primitiveToConserved({1.0 + 0.01 * c, 100.0, 5.0, 1e5}, 1.4));
    return u;
}

TEST(MetalNoDevice, OneShotKernelsReturnTheCpuAnswer)
{
    // The skip is the reverse of the kernel tests' one: with a device the calls below would run on
    // it and the fallback would go untested.
    if (flowfieldMetalBackendInfo().available)
        GTEST_SKIP() << "an OpenCL device is in use";
    const auto u = states(8);
    const auto p = flowfieldMetalPressureFieldKernel(u, 1.4);
    EXPECT_FALSE(p.usedGpu);
    // The pressure is rebuilt from the conserved energy in double precision, so the absolute
    // tolerance can be as tight as 1e-6 on a value of 1e5.
    EXPECT_NEAR(p.pressure[3], 1e5, 1e-6);
    EXPECT_TRUE(p.message.endsWith(QStringLiteral(" CPU reference values were used.")));
    const auto prim = flowfieldMetalConservedToPrimitive(u, 1.0);  // gamma 1: skipped, CPU values still filled
    EXPECT_FALSE(prim.valid);
    EXPECT_EQ(prim.rho.size(), 8u);
    const auto scalar = flowfieldMetalScalarField(u, 1.4, 287.0, FlowfieldField::EddyViscosity);
    // An unsupported field comes back with an empty value list, unlike the gamma refusal above,
    // which still fills one value per state.
    EXPECT_FALSE(scalar.fieldSupported);
    EXPECT_TRUE(scalar.values.empty());
    const auto reduction = flowfieldMetalResidualReduction(u);
    EXPECT_FALSE(reduction.usedGpu);
    // The comparison is exact because the reported sums must be the CPU sums themselves, with no
    // float32 rounding in between.
    EXPECT_EQ(reduction.sums, reduction.cpuSums);
    EXPECT_EQ(reduction.message, QStringLiteral("Residual reduction: no Metal device; CPU reduction used."));
}

// The prototype's CPU reference is conservative: interior fluxes cancel over the whole field.
TEST(MetalNoDevice, FluxPrototypeReferenceIsConservative)
{
    if (flowfieldMetalBackendInfo().available)
        GTEST_SKIP() << "an OpenCL device is in use";
    const FlowfieldMesh mesh = test::rectangleMesh(4, 3, 0.0, 1.0, 0.1, 0.5);
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    // Twelve states match the 4 × 3 cells of the mesh.
    auto u = states(12);
    const auto r = flowfieldMetalInviscidFluxPrototype(u, conn, 1.4, true);
    ASSERT_TRUE(r.valid);
    EXPECT_FALSE(r.usedGpu);
    EXPECT_EQ(r.message, QStringLiteral("Inviscid flux prototype: no Metal device; CPU reference used."));
    double mass = 0.0;
    double scale = 0.0;
    for (double v : r.rhsRho) {
        mass += v;
        scale = std::max(scale, std::fabs(v));
    }
    // The added 1e-300 keeps the strict comparison true when each right-hand side is exactly zero,
    // where 0 < 0 would fail.
    EXPECT_LT(std::fabs(mass), 1e-12 * scale + 1e-300);
}

TEST(MetalNoDevice, NoContextAndNoRelaxation)
{
    if (flowfieldMetalBackendInfo().available)
        GTEST_SKIP() << "an OpenCL device is in use";
    const FlowfieldMesh mesh = test::rectangleMesh(2, 2, 0.0, 1.0, 0.0, 0.5);
    const EulerConnectivity conn = buildEulerConnectivity(mesh);
    // The null result is kept and passed on, so the calls below also check that each entry point,
    // the destroy call included, accepts a null context.
    FlowfieldMetalFluxContext* context = flowfieldMetalCreateFluxContext(conn, 4, EulerSolverSettings{}, 2, 2, 0,
                                                                         nullptr, nullptr, nullptr);
    EXPECT_EQ(context, nullptr);
    std::vector<EulerConservedState> u = states(4);
    EXPECT_FALSE(flowfieldMetalResidentUploadU(context, u));
    EXPECT_FALSE(flowfieldMetalFluxContextStep(context, u, true, {}, {}).valid);
    EXPECT_EQ(flowfieldMetalResidentContextBytes(context), 0u);
    flowfieldMetalDestroyFluxContext(context);
    // One entry of 1.0 is both the wrong size and the wrong value for four cells, so the final
    // check shows that a refused relaxation still resizes the field and zeroes it.
    std::vector<float> phi{1.0f};
    QString text;
    std::vector<EulerPrimitiveState> w(4, EulerPrimitiveState{1.0, 0.0, 0.0, 1e5});
    EXPECT_FALSE(flowfieldMetalRelaxPassiveScalar(conn, w, std::vector<double>(4, 1.0), 0.5, 10, phi, text));
    EXPECT_EQ(text, QStringLiteral("passive scalar GPU: no Metal device"));
    EXPECT_EQ(phi, std::vector<float>(4, 0.0f));
}

}  // namespace
}  // namespace thlm
