// The backend account of a time-accurate run: Auto and Serial CPU march on the CPU, and a run whose
// GPU start fails is refused before launch with nothing moved to the CPU.

#include "flowfield/transient/transient_backend.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

// The tests pass hand-filled device records to the backend functions instead of asking the machine
// for its GPU. Resolution turns a request and a device into a backend, the report puts that choice
// into words, and the blocking call rewrites a whole result when the GPU cannot start. The
// clamp-source functions then name where the totals come from, judged by the accepted steps.
FlowfieldMetalBackendInfo noDevice()
{
    FlowfieldMetalBackendInfo d;
    // queried is set so that the record reads as a search that found nothing, not as one that was
    // never made.
    d.queried = true;
    d.description = QStringLiteral("Metal GPU unavailable on this system.");
    return d;
}

FlowfieldMetalBackendInfo aDevice()
{
    FlowfieldMetalBackendInfo d;
    d.queried = true;
    d.available = true;
    d.deviceName = QStringLiteral("test device");
    return d;
}

TEST(TransientBackend, ResolutionAndReportTexts)
{
    using B = EulerExecutionBackend;
    // A present device does not change Auto; only an explicit GPU request resolves to the GPU.
    EXPECT_EQ(resolveTransientBackend(B::Auto, aDevice()), B::SerialCpu);
    EXPECT_EQ(resolveTransientBackend(B::MetalGpu, aDevice()), B::MetalGpu);
    EXPECT_EQ(resolveTransientBackend(B::MetalGpu, noDevice()), B::SerialCpu);

    // One report is refilled by every call below, so each call has to overwrite what the last one
    // left.
    EulerBackendReport r;
    fillTransientBackendReport(r, B::Auto, B::SerialCpu, noDevice(), false, false, {});
    EXPECT_EQ(r.actual, QStringLiteral("Serial CPU"));
    EXPECT_EQ(r.fallbackReason, QStringLiteral("Auto resolved to Serial CPU for transient (no GPU device)."));
    // Without a device the note is the device record's own description, passed on unchanged.
    EXPECT_EQ(r.note, QStringLiteral("Metal GPU unavailable on this system."));
    EXPECT_FALSE(r.metalChosen);
    fillTransientBackendReport(r, B::Auto, B::SerialCpu, aDevice(), false, false, {});
    EXPECT_TRUE(r.fallbackReason.startsWith(QStringLiteral("Auto uses the Serial CPU reference path for transient.")));
    EXPECT_TRUE(r.note.startsWith(QStringLiteral("Metal device present, but Auto uses the Serial CPU")));
    fillTransientBackendReport(r, B::SerialCpu, B::SerialCpu, aDevice(), false, false, {});
    // The previous call left an Auto explanation here, so an empty text shows that it was cleared:
    // a CPU run that was asked for is no fallback.
    EXPECT_TRUE(r.fallbackReason.isEmpty());
    fillTransientBackendReport(r, B::MetalGpu, B::MetalGpu, aDevice(), true, false, {});
    EXPECT_EQ(r.actual, QStringLiteral("Metal GPU transient (whole march)"));
    EXPECT_TRUE(r.gpuPathEngaged && r.metalChosen && r.gpuResident);
}

TEST(TransientBackend, GpuStartFailureBlocksWithoutCpuFallback)
{
    // The result is set up as if the run were ready to go, with turbulence active, so that the
    // checks below can see the block undo it.
    TransientSolveResult r;
    r.backendRequested = EulerExecutionBackend::MetalGpu;
    r.requestedTurbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
    r.turbulenceActive = true;
    const QString reason =
        QStringLiteral("Metal transient requested but CPU fallback used: GPU flux context could not be created.");
    blockTransientRunOnGpu(r, aDevice(), reason);
    EXPECT_FALSE(r.valid);
    EXPECT_TRUE(r.blockedBeforeLaunch);
    EXPECT_EQ(r.eligibility.reason, TransientBlockReason::UnsupportedExecutionPath);
    EXPECT_EQ(r.failureReason, reason);  // the stored text is kept as it is
    // The status wraps the reason, and its closing sentence settles what happened, since the
    // reason itself speaks of a CPU fallback.
    EXPECT_EQ(r.status, QStringLiteral("Transient solve blocked before launch: ") + reason
                            + QStringLiteral(" The run was blocked; nothing ran on the CPU."));
    EXPECT_EQ(r.backend.actual, QStringLiteral("None (solve not started)"));
    EXPECT_EQ(r.backend.note, reason);
    // The default is the serial CPU, so the block must set this itself; the field keeps the
    // requested backend although the report says that nothing started.
    EXPECT_EQ(r.backendUsed, EulerExecutionBackend::MetalGpu);
    // The failed GPU start is counted once, even though no step ran anywhere else.
    EXPECT_EQ(r.gpuFallbackCount, 1);
    EXPECT_FALSE(r.turbulenceActive);
    EXPECT_TRUE(r.turbulenceStatus.startsWith(QStringLiteral("Turbulence model requested but the transient solve was "
                                                             "blocked before launch (")));
    EXPECT_EQ(r.sourceModel, QStringLiteral("Transient solve blocked before launch — no model ran."));
    EXPECT_EQ(transientCpuClampSource(0), QStringLiteral("no accepted physical step"));
    EXPECT_EQ(transientCpuClampSource(3), QStringLiteral("cpu-march-total"));
}

// The clamp-total source of a device run names where the counts come from, and says so when the
// device counted clamps that belong to no accepted step.
TEST(TransientBackend, DeviceClampSourceTable)
{
    // gpu and cpu are the steps accepted on each side, readback says whether the device counter
    // could be read, and total is what it held.
    struct Row {
        std::int64_t gpu, cpu;
        bool readback;
        std::uint64_t total;
        const char* text;
    };
    // With no accepted GPU step the device total belongs to rejected attempts and is named as
    // excluded, as with the 5 in the second row; if the readback failed, as in the third, it is
    // not mentioned. Once GPU steps exist the 9 is never printed, and a failed readback marks the
    // totals as incomplete.
    const Row rows[] = {
        {0, 0, true, 0, "no accepted physical step"},
        {0, 0, true, 5, "no accepted physical step (5 GPU rejected-attempt clamp(s) excluded)"},
        {0, 0, false, 5, "no accepted physical step"},
        {0, 3, true, 0, "cpu-march-total"},
        {0, 3, true, 2, "cpu-march-total (2 GPU rejected-attempt clamp(s) excluded — no accepted GPU step)"},
        {4, 0, false, 9, "cpu-march-total only (GPU device clamp readback failed — totals incomplete)"},
        {4, 0, true, 9,
         "gpu-march-total (device atomics drained into a 64-bit total; includes clamps in rolled-back attempts)"},
        {4, 2, true, 9,
         "gpu+cpu-march-total (GPU portion from device atomics drained into a 64-bit total; includes clamps in "
         "rolled-back attempts)"},
    };
    // fromUtf8 is needed because some expected texts contain a dash outside ASCII.
    for (const Row& row : rows)
        EXPECT_EQ(transientGpuClampSource(row.gpu, row.cpu, row.readback, row.total), QString::fromUtf8(row.text))
            << row.text;
}

}  // namespace
}  // namespace thlm
