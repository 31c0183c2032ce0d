/*
 * Describes the OpenCL device chosen for this process and decides whether a resident march would
 * fit on it. The device is queried on first use and the record kept for the life of the process.
 * The memory decision is arithmetic on cell and face counts: the largest single buffer is held
 * against the per-buffer cap, then the estimated total against 90% of the budget. Nothing is
 * allocated on the device here, so the answer is an estimate made ahead of the march.
 */
#include "flowfield/euler/metal_device_info.h"

#include "platform/physical_memory.h"
#include "flowfield/euler/opencl_device_choice.h"

#include <algorithm>

namespace thlm {
namespace {

QString mebibytes(std::uint64_t bytes)
{
    // Divides by 2^20, so the figures labelled MB in the messages count 1048576 bytes each:
    // 172000004 bytes print as 164.0.
    return QString::number(static_cast<double>(bytes) / 1048576.0, 'f', 1);
}

FlowfieldMetalBackendInfo queryDevice()
{
    FlowfieldMetalBackendInfo info;
    info.queried = true;
    const OpenClDeviceChoice& choice = processOpenClDevice();
    // With no device the function returns before available is set, but still passes on whether one
    // was withheld for memory, so a caller can tell the two cases apart.
    if (!choice.found) {
        info.withheldForMemory = choice.withheldForMemory;
        info.description = QStringLiteral(
            "Metal GPU unavailable on this system: no Metal device was reported. Serial CPU fallback is used.");
        return info;
    }
    info.available = true;
    info.deviceType = choice.gpuType ? FlowfieldGpuDeviceType::Gpu : FlowfieldGpuDeviceType::Cpu;
    info.deviceName = QStringLiteral("OpenCL %1 / %2 (%3)")
                          .arg(choice.platformName, choice.deviceName,
                               choice.gpuType ? QStringLiteral("GPU") : QStringLiteral("CPU"));
    info.recommendedWorkingSetBytes = choice.globalMemBytes;
    // A CPU device reports the whole host memory as its own; the march must leave room for the rest.
    if (!choice.gpuType) {
        // On a 16 GiB host the budget is at most 8 GiB, and the 90% rule below then admits about
        // 7.2 GiB. A physical memory figure of 0 is ignored, because a budget of 0 would switch
        // the total check off.
        const std::uint64_t half = physicalMemoryBytes() / 2;
        if (half > 0)
            info.recommendedWorkingSetBytes = std::min(info.recommendedWorkingSetBytes, half);
    }
    info.maxBufferBytes = choice.maxAllocBytes;
    info.description = QStringLiteral(
        "Metal device detected (%1). First- and second-order inviscid and laminar viscous Flowfield solves run the "
        "whole march on the Metal GPU under BOTH convergence measures (second-order uses the same distance-aware "
        "MUSCL and limiter as the CPU, laminar viscous the same face-normal-corrected gradients, both checked "
        "against the CPU): the raw RHS is reduced on the GPU, and the state-scaled update (the default) is "
        "evaluated on the CPU from GPU state copied back at an interval while the march stays on the GPU. "
        "Spalart-Allmaras (SA-noft2) steady RANS also runs on the Metal GPU, FIRST-ORDER only (a second-order RANS "
        "request runs on the CPU): nu_tilde is transported on the GPU and checked with the mean flow against the "
        "CPU; k-omega SST steady RANS likewise runs FIRST-ORDER on the Metal GPU, k and omega transported there with "
        "the CPU's blended closure and clamps and checked at the start of the run. The time-accurate march runs "
        "first-order inviscid and Spalart-Allmaras (SA-noft2) on the GPU. Any VISCOUS algebraic "
        "eddy-viscosity solve (coupled or uncoupled) stays CPU-only. Before the run, a device-memory check keeps "
        "the march off the GPU (CPU fallback, or a blocked transient request when Metal GPU was chosen) when the "
        "estimated GPU memory or the largest single buffer would exceed the device budget.")
                           .arg(info.deviceName);
    return info;
}

}  // namespace

FlowfieldMetalBackendInfo flowfieldMetalBackendInfo()
{
    // A function-local static is initialised once, even when several threads arrive together, and
    // later calls return a copy. A change in the device choice after the first call is not seen.
    static const FlowfieldMetalBackendInfo info = queryDevice();
    return info;
}

std::uint64_t flowfieldMetalEstimateResidentBytes(int cells, int faces, bool secondOrder, bool kOmegaSst,
                                                  bool saNoft2, bool viscous)
{
    if (cells <= 0)
        return 0;
    // Counts 4-byte values per cell. SST comes to 24 + 12 = 36, against 29 for Spalart-Allmaras
    // and 22 otherwise, and second order adds 12 to any of them. These counts must follow the
    // per-cell buffers of the march, or the budget check misjudges it.
    std::uint64_t perCellFloats = saNoft2 ? 29 : (kOmegaSst ? 24 : 22);
    if (kOmegaSst)
        perCellFloats += 12;
    if (secondOrder)
        perCellFloats += 12;
    std::uint64_t perFaceBytes = 40;
    if (viscous)
        perFaceBytes += 12;
    if (secondOrder)
        perFaceBytes += 8;
    // Widened to 64 bits before multiplying, since the products can exceed an int. Negative face
    // counts become 0 rather than a huge unsigned number.
    const auto c = static_cast<std::uint64_t>(cells);
    const auto f = static_cast<std::uint64_t>(std::max(faces, 0));
    // For 1e6 cells and 2e6 faces, first-order inviscid, this is 4 * 1e6 * 23 + 40 * 2e6 + 4 =
    // 172000004 bytes. Viscous terms add 12 bytes a face, another 24e6.
    return 4 * c * (perCellFloats + 1) + perFaceBytes * f + 4;
}

bool flowfieldMetalResidentMemoryWithinBudget(const FlowfieldMetalBackendInfo& device, int cells, int faces,
                                              bool secondOrder, bool kOmegaSst, bool saNoft2, bool viscous,
                                              std::uint64_t& estimateBytes, std::uint64_t& budgetBytes,
                                              QString& message)
{
    // Both outputs are set before any return, so the caller can report them whether the march is
    // accepted or refused. An empty message goes with acceptance.
    estimateBytes = flowfieldMetalEstimateResidentBytes(cells, faces, secondOrder, kOmegaSst, saNoft2, viscous);
    budgetBytes = device.recommendedWorkingSetBytes;
    message.clear();
    // The cap is tested on its own because a march within the total budget can still need one
    // buffer larger than the device allows. A cap of 0 means none is known and skips the test.
    if (device.maxBufferBytes != 0) {
        const std::uint64_t c = static_cast<std::uint64_t>(std::max(cells, 0));
        const std::uint64_t f = static_cast<std::uint64_t>(std::max(faces, 0));
        // The largest buffer is taken as 16 bytes a cell or 8 a face, or 12 a face with viscous
        // terms. With 1e6 cells and 2e6 faces that is 16e6 bytes, or 24e6 when viscous.
        std::uint64_t largest = std::max(16 * c, 8 * f);
        if (viscous)
            largest = std::max(largest, 12 * f);
        if (largest > device.maxBufferBytes) {
            message = QStringLiteral("the largest single GPU buffer (%1 MB at %2 cells) exceeds the device per-buffer "
                                     "cap (%3 MB), so the GPU march cannot run")
                          .arg(mebibytes(largest))
                          .arg(cells)
                          .arg(mebibytes(device.maxBufferBytes));
            return false;
        }
    }
    // A budget of 0 counts as unknown and sets no limit on the total; the per-buffer cap above has
    // still been applied.
    if (budgetBytes == 0)
        return true;
    // Dividing first keeps the product from overflowing and rounds the limit down slightly: a
    // budget of 1005 gives 900.
    const std::uint64_t limit = budgetBytes / 10 * 9;
    if (estimateBytes <= limit)
        return true;
    message = QStringLiteral("the estimated GPU working set (%1 MB at %2 cells) exceeds 90% of the device's "
                             "recommended budget (%3 MB), so the GPU march cannot run")
                  .arg(mebibytes(estimateBytes))
                  .arg(cells)
                  .arg(mebibytes(budgetBytes));
    return false;
}

bool flowfieldMetalResidentMemoryWithinBudget(int cells, int faces, bool secondOrder, bool kOmegaSst, bool saNoft2,
                                              bool viscous, std::uint64_t& estimateBytes, std::uint64_t& budgetBytes,
                                              QString& message)
{
    // Applies the same rules to the cached record of this process's device; the overload taking a
    // record lets a caller test any other set of limits.
    return flowfieldMetalResidentMemoryWithinBudget(flowfieldMetalBackendInfo(), cells, faces, secondOrder,
                                                    kOmegaSst, saNoft2, viscous, estimateBytes, budgetBytes, message);
}

}  // namespace thlm
