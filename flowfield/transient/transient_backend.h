#pragma once

// The backend account of a time-accurate run: which backend was asked for, which one runs, and the
// texts that say why. Every run resolves here before it marches; Auto and Serial CPU march on the
// CPU, an explicit Metal GPU request runs on the GPU only when a device exists.

#include "flowfield/euler/euler_enums.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/transient/transient_records.h"

#include <QString>

#include <cstdint>

namespace thlm {

EulerExecutionBackend resolveTransientBackend(EulerExecutionBackend requested, const FlowfieldMetalBackendInfo& device);

// The Auto sentence that goes into the warnings of an eligible non-SA Auto run.
QString transientAutoFallbackReason(const FlowfieldMetalBackendInfo& device);

// Refills the whole report. `reason` is a block or fallback sentence, empty when there is none.
void fillTransientBackendReport(EulerBackendReport& report, EulerExecutionBackend requested,
                                EulerExecutionBackend resolved, const FlowfieldMetalBackendInfo& device,
                                bool gpuResident, bool blocked, const QString& reason);

// Marks a run that never started: actual "None (solve not started)", the block sentence recorded.
void markTransientBackendNotStarted(TransientSolveResult& result, const FlowfieldMetalBackendInfo& device,
                                    const QString& blockedReason);

// Ends a run whose GPU start failed: blocked before launch, no model ran, nothing moved to the CPU.
void blockTransientRunOnGpu(TransientSolveResult& result, const FlowfieldMetalBackendInfo& device,
                            const QString& reason);

// The clamp-total source of a run that marched only on the CPU.
QString transientCpuClampSource(std::int64_t acceptedSteps);

// The clamp-total source of a run that marched on the device: `gpuSteps` accepted there and
// `cpuSteps` on the CPU; `readback` says whether the device totals were read, `deviceTotal` is
// their sum (the clamps of rejected attempts when no GPU step was accepted).
QString transientGpuClampSource(std::int64_t gpuSteps, std::int64_t cpuSteps, bool readback,
                                std::uint64_t deviceTotal);

}  // namespace thlm
