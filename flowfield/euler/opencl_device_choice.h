#pragma once

// Which OpenCL device the GPU layer uses, chosen once per process. The choice reads the variable
// THLM_OPENCL_DEVICE, else the setting "flowfield/openclDevice": "gpu" (the default: GPU-type
// devices only), "cpu" (a CPU-type device is allowed too) or "none". The platform handles are kept
// opaque here so that the solver's headers stay free of the OpenCL API.

#include <QString>

#include <cstdint>

namespace thlm {

enum class OpenClDeviceRequest { Gpu, Cpu, None };

struct OpenClDeviceRequestReading {
    OpenClDeviceRequest request = OpenClDeviceRequest::Gpu;
    QString word;         // the word that was read, lower case and trimmed
    QString warning;      // one line for standard error when the word was not understood
};

// The variable wins over the setting; an empty variable counts as unset.
OpenClDeviceRequestReading readOpenClDeviceRequest(const QString& variable, const QString& setting);

struct OpenClDeviceChoice {
    bool found = false;
    bool gpuType = false;         // false: a CPU-type device (only with the "cpu" request)
    void* platform = nullptr;     // cl_platform_id
    void* device = nullptr;       // cl_device_id
    QString platformName;
    QString deviceName;
    std::uint64_t globalMemBytes = 0;
    std::uint64_t maxAllocBytes = 0;
    QString failure;              // why no device was taken, empty when one was
    // No device was looked for: the driver would not fit in the memory this process may use, so
    // whether the machine has one is not known (false where none could be offered: a GPU-only
    // request on a machine with no GPU device node).
    bool withheldForMemory = false;
};

// Walks the platforms in order: the first GPU-type device wins; with the "cpu" request the first
// CPU-type device is taken when no platform offers a GPU.
OpenClDeviceChoice chooseOpenClDevice(OpenClDeviceRequest request);

// The process's choice: the request read from the environment and the settings once, its warning
// (if any) written to standard error once.
const OpenClDeviceChoice& processOpenClDevice();

}  // namespace thlm
