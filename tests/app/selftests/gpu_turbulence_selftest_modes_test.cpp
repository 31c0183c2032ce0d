// The resident-GPU RANS self-tests called as mode functions. The SST march test's meshes are CI-sized
// and it runs in full with a device; the two scale tests march past a million cells, so here they
// run only in their no-device form, which must claim nothing.
#include "app/selftests/flowfield/gpu_turbulence_selftest_modes.h"

#include "flowfield/euler/metal_device_info.h"
#include "tests/app/stdout_capture.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace thlm {
namespace {

const QString kRunWithDevice = QStringLiteral("Run with an OpenCL device (THLM_OPENCL_DEVICE=cpu allows a CPU device).");

TEST(GpuTurbulenceSelftestModes, SstMarchPassesWithADeviceAndSkipsWithoutOne)
{
    const FlowfieldMetalBackendInfo device = flowfieldMetalBackendInfo();
    const test::CapturedRun run = test::captureStdout([] { return runFlowfieldSstGpuMarchSelftestMode(CliContext{}); });
    const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList header = {
        QStringLiteral("[flowfield-sst-gpu-march-selftest] (k-omega SST full steady march on resident"),
        QStringLiteral("  Metal: k/omega advanced on-device every iteration; CPU<->GPU full-march parity)")};
    if (!device.available) {
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(lines, header + QStringList({QStringLiteral("  [SKIP] No Metal device on this machine: ")
                                                   + device.description,
                                               QStringLiteral("  GPU SST march execution is NOT claimed. ")
                                                   + kRunWithDevice,
                                               QStringLiteral("RESULT: SKIP (no Metal device)")}));
        return;
    }
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(0, 2), header);
    EXPECT_EQ(lines[2], QStringLiteral("  Metal device: ") + device.deviceName);
    // The resident march against its serial CPU twin: every parity, provenance and counter-honesty
    // check passes, the clamp counter counts (on the case with a plume domain) and the mode says so.
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(lines.back(), QStringLiteral("RESULT: PASS"));
    EXPECT_TRUE(lines.filter(QStringLiteral("[FAIL]")).isEmpty()) << run.output.toStdString();
    const QStringList mustPass = {
        QStringLiteral("both solves valid + marched + model = k-omega SST"),
        QStringLiteral("GPU solve ran the resident Metal march (gpuResidentMarchUsed)"),
        QStringLiteral("GPU solve provenance honest: GPU solve kernels engaged"),
        QStringLiteral("CPU reference did NOT use the GPU (no resident march, no GPU kernels)"),
        QStringLiteral("GPU solve produced k/omega/mu_t fields + reports twoEqnRan (field display gate)"),
        QStringLiteral("GPU SST is non-trivial (k>=0, omega>0, mu_t>0, transport happened)"),
        QStringLiteral("CPU<->GPU mean-flow density parity"),
        QStringLiteral("CPU<->GPU mean-flow pressure parity"),
        QStringLiteral("CPU<->GPU k parity"),
        QStringLiteral("CPU<->GPU omega parity"),
        QStringLiteral("CPU<->GPU eddy-viscosity (mu_t) parity"),
        QStringLiteral("GPU SST march reports REAL device clamp counts (available + gpu-march-total source, not fake-zero)"),
        QStringLiteral("GPU march-total k clamps >= CPU last-step k clamps (accumulation is real)"),
        QStringLiteral("CPU SST reports last-step clamp counts (available + cpu-last-step source)"),
        QStringLiteral("GPU clamp counts are physically bounded (no atomic overflow/garbage)"),
        QStringLiteral("GPU clamp counter actually incremented (k clamps > 0 on the SST cold-start march)"),
        QStringLiteral("steady SST: 64-bit clamp total ACCUMULATES across resident batches (longer march > shorter, not "
                       "last-batch-only)")};
    for (const QString& check : mustPass)
        EXPECT_TRUE(lines.contains(QStringLiteral("  [PASS] ") + check)) << check.toStdString() << "\n"
                                                                        << run.output.toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("  clamp counts: GPU avail=1 src='gpu-march-total' k=")).size(), 1)
        << run.output.toStdString();
}

TEST(GpuTurbulenceSelftestModes, ScaleTestsWithoutADeviceEndSkipped)
{
    const FlowfieldMetalBackendInfo device = flowfieldMetalBackendInfo();
    if (device.available)
        GTEST_SKIP() << "the million-cell marches are command-line checks, not CI tests";
    struct Case {
        int (*mode)(const CliContext&);
        QStringList header;
        QString claim;
    };
    const Case cases[] = {
        {runFlowfieldSstGpuScaleSelftestMode,
         {QStringLiteral("[flowfield-sst-gpu-scale-selftest] (SST resident Metal march at production mesh:"),
          QStringLiteral("  developed-field CPU<->GPU parity + resident march runs past the old ~1M gate)")},
         QStringLiteral("  GPU SST scaling is NOT claimed here. ")},
        {runFlowfieldSaGpuScaleSelftestMode,
         {QStringLiteral("[flowfield-sa-gpu-scale-selftest] (SA-noft2 steady resident Metal march:"),
          QStringLiteral("  corrected nu_tilde diffusion, Metal<->CPU field parity, scales past 1M cells)")},
         QStringLiteral("  SA steady GPU scaling is NOT claimed here. ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.front().toStdString());
        const test::CapturedRun run = test::captureStdout([&c] { return c.mode(CliContext{}); });
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                  c.header + QStringList({QStringLiteral("  [SKIP] No Metal device: ") + device.description,
                                          c.claim + kRunWithDevice,
                                          QStringLiteral("RESULT: SKIPPED (no Metal device)")}));
    }
}

}  // namespace
}  // namespace thlm
