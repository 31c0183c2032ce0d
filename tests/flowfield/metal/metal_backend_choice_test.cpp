// The steady backend choice with an OpenCL device: Auto keeps to the CPU for a CPU-type device and
// says why; an explicit Metal GPU request takes the device.
#include "tests/flowfield/euler/euler_solve_cases.h"

#include "flowfield/euler/euler_solver.h"
#include "flowfield/euler/metal_device_info.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(MetalBackendChoice, AutoStaysOnTheCpuForACpuDevice)
{
    const FlowfieldMetalBackendInfo device = flowfieldMetalBackendInfo();
    if (device.deviceType != FlowfieldGpuDeviceType::Cpu)
        GTEST_SKIP() << "needs a CPU-type OpenCL device (THLM_OPENCL_DEVICE=cpu)";
    EXPECT_TRUE(device.deviceName.startsWith(QStringLiteral("OpenCL ")));
    EXPECT_TRUE(device.deviceName.endsWith(QStringLiteral(" (CPU)")));
    EXPECT_GT(device.recommendedWorkingSetBytes, 0u);
    EXPECT_GT(device.maxBufferBytes, 0u);
    EXPECT_TRUE(device.description.startsWith(QStringLiteral("Metal device detected (%1).").arg(device.deviceName)));

    static const test::ConicalCase c = test::conicalCase(4.0, 1.25, 12, 4);
    EulerSolverSettings s = c.settings;
    s.maxIterations = 2;
    s.tolerance = 1e-12;
    s.backend = EulerExecutionBackend::Auto;
    const EulerSolverResult r = solveEuler(c.mesh, c.reference, s, {4, false});
    EXPECT_EQ(r.backendUsed, EulerExecutionBackend::ParallelCpu);
    EXPECT_EQ(r.backendSelectionStatus,
              QStringLiteral("Auto stays on the CPU: the OpenCL device is a CPU device (%1); choose Metal GPU to run on "
                             "it.")
                  .arg(device.deviceName));
}

}  // namespace
}  // namespace thlm
