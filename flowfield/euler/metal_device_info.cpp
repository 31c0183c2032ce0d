#include "flowfield/euler/metal_device_info.h"

#include <algorithm>

namespace thlm {
namespace {

QString mebibytes(std::uint64_t bytes)
{
    return QString::number(static_cast<double>(bytes) / 1048576.0, 'f', 1);
}

FlowfieldMetalBackendInfo queryDevice()
{
    FlowfieldMetalBackendInfo info;
    info.queried = true;
    info.description = QStringLiteral(
        "Metal GPU unavailable on this system: no Metal device was reported. Serial CPU fallback is used.");
    return info;
}

}  // namespace

FlowfieldMetalBackendInfo flowfieldMetalBackendInfo()
{
    static const FlowfieldMetalBackendInfo info = queryDevice();
    return info;
}

std::uint64_t flowfieldMetalEstimateResidentBytes(int cells, int faces, bool secondOrder, bool kOmegaSst,
                                                  bool saNoft2, bool viscous)
{
    if (cells <= 0)
        return 0;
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
    const auto c = static_cast<std::uint64_t>(cells);
    const auto f = static_cast<std::uint64_t>(std::max(faces, 0));
    return 4 * c * (perCellFloats + 1) + perFaceBytes * f + 4;
}

bool flowfieldMetalResidentMemoryWithinBudget(const FlowfieldMetalBackendInfo& device, int cells, int faces,
                                              bool secondOrder, bool kOmegaSst, bool saNoft2, bool viscous,
                                              std::uint64_t& estimateBytes, std::uint64_t& budgetBytes,
                                              QString& message)
{
    estimateBytes = flowfieldMetalEstimateResidentBytes(cells, faces, secondOrder, kOmegaSst, saNoft2, viscous);
    budgetBytes = device.recommendedWorkingSetBytes;
    message.clear();
    if (device.maxBufferBytes != 0) {
        const std::uint64_t c = static_cast<std::uint64_t>(std::max(cells, 0));
        const std::uint64_t f = static_cast<std::uint64_t>(std::max(faces, 0));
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
    if (budgetBytes == 0)
        return true;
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
    return flowfieldMetalResidentMemoryWithinBudget(flowfieldMetalBackendInfo(), cells, faces, secondOrder,
                                                    kOmegaSst, saNoft2, viscous, estimateBytes, budgetBytes, message);
}

}  // namespace thlm
