#pragma once

// Is there a Metal GPU on this machine, and would a given steady march fit on it. The device is
// queried once per process; the estimate and the gate are pure apart from reading that record.
// They live with the solver (not in the GPU layer above it) because the solver's backend choice
// and the large-solve preflight ask them before any GPU code runs.

#include <QString>

#include <cstdint>

namespace thlm {

// What kind of processor the GPU layer's device is: Auto moves a march only onto a real GPU.
enum class FlowfieldGpuDeviceType { None, Gpu, Cpu };

struct FlowfieldMetalBackendInfo {
    bool queried = false;  // set in every record the query produced
    bool available = false;
    FlowfieldGpuDeviceType deviceType = FlowfieldGpuDeviceType::None;
    QString deviceName;
    QString description;
    std::uint64_t recommendedWorkingSetBytes = 0;
    std::uint64_t maxBufferBytes = 0;
    // Not available because the driver was not started for want of memory (the process's limits
    // leave it too little room): not known to be a machine without a device.
    bool withheldForMemory = false;
};

// The cached device record, from the process's OpenCL device choice (opencl_device_choice.h):
// without a usable device it reports none with the unavailable description.
FlowfieldMetalBackendInfo flowfieldMetalBackendInfo();

// Device bytes a whole resident march keeps: 4·cells·(F + 1) + B·faces + 4, 0 for no cells.
std::uint64_t flowfieldMetalEstimateResidentBytes(int cells, int faces, bool secondOrder, bool kOmegaSst,
                                                  bool saNoft2, bool viscous);

// True when the march may run on the GPU: the largest single buffer within the device's buffer cap
// (when it reports one) and the estimate within 90 % of its recommended working set (a budget of 0
// always passes). Always writes the estimate and budget; clears `message` and fills it only on a
// refusal.
bool flowfieldMetalResidentMemoryWithinBudget(int cells, int faces, bool secondOrder, bool kOmegaSst, bool saNoft2,
                                              bool viscous, std::uint64_t& estimateBytes, std::uint64_t& budgetBytes,
                                              QString& message);

// The same gate against a given device record (the tests' hand-made devices).
bool flowfieldMetalResidentMemoryWithinBudget(const FlowfieldMetalBackendInfo& device, int cells, int faces,
                                              bool secondOrder, bool kOmegaSst, bool saNoft2, bool viscous,
                                              std::uint64_t& estimateBytes, std::uint64_t& budgetBytes,
                                              QString& message);

}  // namespace thlm
