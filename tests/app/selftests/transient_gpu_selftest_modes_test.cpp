// The GPU-resident time-accurate self-tests called as mode functions. Their device runs march the
// default 3,840-cell nozzle for hundreds of steps (a command-line check, not a CI test), so here
// they run in their no-device form, which must print no checks and claim nothing.
#include "app/selftests/flowfield/transient_gpu_selftest_modes.h"

#include "flowfield/euler/metal_device_info.h"
#include "tests/app/stdout_capture.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(TransientGpuSelftestModes, SaGpuWithoutADeviceSkipsAndClaimsNoExecution)
{
    const FlowfieldMetalBackendInfo device = flowfieldMetalBackendInfo();
    if (device.available)
        GTEST_SKIP() << "with a device the mode marches the default nozzle: run it from the command line";
    const test::CapturedRun run = test::captureStdout([] { return runTransientSaGpuSelftestMode(CliContext{}); });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList({QStringLiteral("[flowfield-transient-sa-gpu-selftest] (transient SA-noft2 on resident Metal:"),
                           QStringLiteral("  CPU<->GPU parity, real kernel execution, on-device transport, stability)"),
                           QStringLiteral("  [SKIP] No Metal device on this machine: ") + device.description,
                           QStringLiteral("  GPU execution is NOT claimed. Run with an OpenCL device "
                                          "(THLM_OPENCL_DEVICE=cpu allows a CPU device) to verify."),
                           QStringLiteral("RESULT: SKIP (no Metal device)")}));
}

TEST(TransientGpuSelftestModes, RollbackWithoutADeviceSkipsAndClaimsNoController)
{
    const FlowfieldMetalBackendInfo device = flowfieldMetalBackendInfo();
    if (device.available)
        GTEST_SKIP() << "with a device the mode marches k-omega SST on the device: run it from the command line";
    const test::CapturedRun run =
        test::captureStdout([] { return runTransientMetalRollbackSelftestMode(CliContext{}); });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList({QStringLiteral("[flowfield-transient-metal-rollback-selftest] (resident-Metal transient "
                                          "positivity"),
                           QStringLiteral("  rollback/retry controller: save -> trial -> validate -> on bad re-upload + "
                                          "halve dt + retry -> accept or honest fail)"),
                           QStringLiteral("  [SKIP] No Metal device: ") + device.description,
                           QStringLiteral("  Metal transient rollback is NOT claimed without a device. Run with an "
                                          "OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device)."),
                           QStringLiteral("RESULT: SKIP (no Metal device)")}));
}

TEST(TransientGpuSelftestModes, SstGpuWithoutADeviceSkipsAndClaimsNoExecution)
{
    const FlowfieldMetalBackendInfo device = flowfieldMetalBackendInfo();
    if (device.available)
        GTEST_SKIP() << "with a device the mode marches k-omega SST on the device: run it from the command line";
    const test::CapturedRun run = test::captureStdout([] { return runTransientSstGpuSelftestMode(CliContext{}); });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList({QStringLiteral("[flowfield-transient-sst-gpu-selftest] (time-accurate k-omega SST on resident"),
                           QStringLiteral("  Metal: k/omega advanced on-device every physical step; CPU<->GPU fixed-dt "
                                          "march parity)"),
                           QStringLiteral("  [SKIP] No Metal device on this machine: ") + device.description,
                           QStringLiteral("  GPU transient SST execution is NOT claimed. Run with an OpenCL device "
                                          "(THLM_OPENCL_DEVICE=cpu allows a CPU device)."),
                           QStringLiteral("RESULT: SKIP (no Metal device)")}));
}

}  // namespace
}  // namespace thlm
