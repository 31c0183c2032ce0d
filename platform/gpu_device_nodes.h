#pragma once

#include <QString>

namespace thlm {

// Whether the machine shows a node of a graphics or compute device in `devFolder` (/dev): a DRM
// card or render node, an NVIDIA or AMD compute node, a Mali or accelerator node, or the WSL GPU.
// Every OpenCL GPU driver reaches its device through one, so where none is there no GPU device can
// be offered, whatever the drivers would say if they were loaded.
bool gpuDeviceNodePresent(const QString& devFolder = QStringLiteral("/dev"));

} // namespace thlm
