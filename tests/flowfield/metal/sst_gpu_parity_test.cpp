// The SST CPU/GPU parity check: the CPU step always runs and is reported; with a device the same
// step runs on it and agrees to float32 round-off (a few 1e-6 of each field's largest value after
// one step, so 1e-4), without one the GPU half is not claimed; a request that is not SST is
// refused with every field at 0.
#include "tests/flowfield/euler/euler_test_meshes.h"

#include "flowfield/metal/sst_gpu_parity.h"
#include "flowfield/euler/metal_device_info.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(SstGpuParity, TheCpuStepIsReportedAndTheDeviceStepMatchesIt)
{
    const FlowfieldMesh mesh = test::rectangleMesh(6, 4, 0.0, 0.06, 0.0, 0.04);
    const std::size_t n = mesh.cells.size();
    EulerSolverSettings s;
    s.gamma = 1.4;
    s.gasConstantJKgK = 287.0;
    s.turbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
    s.transport.valid = true;
    s.transport.refTemperatureK = 300.0;
    s.transport.refViscosityPaS = 1.8e-5;
    s.transport.prandtl = 0.7;
    s.transport.cpJkgK = 1005.0;
    std::vector<EulerConservedState> U;
    for (const FlowfieldMeshCell& c : mesh.cells)
        U.push_back(primitiveToConserved({1.2, 200.0 * (0.04 - c.r) / 0.04, 0.0, 1.2 * 287.0 * 300.0}, 1.4));
    const std::vector<double> k(n, 10.0), omega(n, 5000.0);
    const SstGpuParity p = sstGpuParityCheck_testHook(mesh, U, k, omega, s);
    const bool device = flowfieldMetalBackendInfo().available;
    EXPECT_EQ(p.gpuRan, device);
    EXPECT_EQ(p.compared, device);
    EXPECT_GT(p.cpuMaxDeltaK, 0.0);
    EXPECT_GT(p.cpuMaxDeltaOmega, 0.0);
    EXPECT_GT(p.cpuMaxMuT, 0.0);
    // ρk/ω bounds μ_t from above when the limiter is inactive; the limiter only lowers it.
    EXPECT_LE(p.cpuMaxMuT, 1.2 * 10.0 / 5000.0 * 1.5);
    if (device) {
        EXPECT_LT(p.kRelDiff, 1e-4);
        EXPECT_LT(p.omegaRelDiff, 1e-4);
        EXPECT_LT(p.muTRelDiff, 1e-4);
        EXPECT_NEAR(p.gpuMaxMuT, p.cpuMaxMuT, 1e-4 * p.cpuMaxMuT);
    } else {
        EXPECT_EQ(p.gpuMaxMuT, 0.0);
    }

    EulerSolverSettings laminar = s;
    laminar.turbulenceModel = FlowfieldTurbulenceModel::None;
    const SstGpuParity none = sstGpuParityCheck_testHook(mesh, U, k, omega, laminar);
    EXPECT_EQ(none.cpuMaxDeltaK, 0.0);
    EXPECT_EQ(none.cpuMaxMuT, 0.0);
    EXPECT_FALSE(none.gpuRan);
}

}  // namespace
}  // namespace thlm
