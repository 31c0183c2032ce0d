/*
 * Predicts from mesh settings alone whether a planned solve can run, and on which processor. The
 * estimated cell count drives the GPU need, the transient frame storage and the CPU working set,
 * and the backend, model and order decide which of these figures counts. Refusals are then tested
 * in sequence and the first hit returns. Warnings come after them, so they collect only on a solve
 * that will be allowed. All figures are filled in before the first refusal, so a refused result
 * still carries them.
 */
#include "flowfield/euler/euler_preflight.h"

#include "platform/physical_memory.h"
#include "flowfield/euler/euler_working_set.h"
#include "flowfield/mesh/mesh_size_estimate.h"
#include "flowfield/euler/metal_device_info.h"
#include "flowfield/transient/transient_frame_storage.h"

#include <algorithm>
#include <thread>

namespace thlm {
namespace {

// Bytes per megabyte as used throughout, so the "MB" in the texts means 1024 x 1024 bytes.
constexpr double kMiB = 1048576.0;

QString mb0(double mb)
{
    return QString::number(mb, 'f', 0);
}

// Expects readiness to be Ready or ReadyWithWarnings. The first warning raises the level and sets
// the message; later ones are appended after two spaces, so the order of the calls is the order
// the user reads.
void addWarning(FlowfieldLargeSolvePreflightResult& p, const QString& text)
{
    if (p.readiness == FlowfieldSolveReadiness::Ready) {
        p.readiness = FlowfieldSolveReadiness::ReadyWithWarnings;
        p.message = text;
    } else {
        p.message += QStringLiteral("  ") + text;
    }
}

}  // namespace

FlowfieldLargeSolvePreflightResult flowfieldLargeSolvePreflight(const FlowfieldMeshSettings& settings,
                                                                FlowfieldTurbulenceModel model,
                                                                EulerExecutionBackend backend, bool viscous,
                                                                bool secondOrder, bool transient, int savedFrames)
{
    // hardware_concurrency may return 0 when the count is unknown; the overload below substitutes
    // 2.
    return flowfieldLargeSolvePreflight(settings, model, backend, viscous, secondOrder, transient, savedFrames,
                                        physicalMemoryBytes(), std::thread::hardware_concurrency());
}

FlowfieldLargeSolvePreflightResult flowfieldLargeSolvePreflight(const FlowfieldMeshSettings& settings,
                                                                FlowfieldTurbulenceModel model,
                                                                EulerExecutionBackend backend, bool viscous,
                                                                bool secondOrder, bool transient, int savedFrames,
                                                                std::uint64_t physicalBytes, unsigned hardwareThreads)
{
    FlowfieldLargeSolvePreflightResult p;
    // The device is queried here even when memory and thread count are passed in, so the verdict
    // still depends on the GPU of the machine it runs on.
    const FlowfieldMetalBackendInfo device = flowfieldMetalBackendInfo();
    const AxisymmetricMeshSizeEstimate estimate = estimateAxisymmetricMeshSize(settings);
    const std::int64_t cells = estimate.cellCount;
    p.gpuDevicePresent = device.available;
    p.estimatedCells = cells;
    p.estimatedFaces = cells > 0 ? 2 * cells + estimate.boundaryEdgeCount : 0;
    const bool sa = model == FlowfieldTurbulenceModel::SpalartAllmaras;
    const bool sst = model == FlowfieldTurbulenceModel::KOmegaSst;
    const bool rans = sa || sst;
    // A RANS model is sized as viscous on the GPU even when the viscous flag is off.
    const bool gpuViscous = rans || viscous;
    // The range keeps the cast of the cell count to int lossless, and the face count is capped at
    // 2000000000 for the same reason. Outside it the GPU figures stay 0 and gpuWithinBudget stays
    // false; such meshes are refused further down.
    if (cells >= 1 && cells <= 200000000) {
        std::uint64_t need = 0;
        std::uint64_t budget = 0;
        QString reason;
        p.gpuWithinBudget = flowfieldMetalResidentMemoryWithinBudget(
            static_cast<int>(cells), static_cast<int>(std::min<std::int64_t>(p.estimatedFaces, 2000000000)), secondOrder,
            sst, sa, gpuViscous, need, budget, reason);
        p.gpuMemoryMB = static_cast<double>(need) / kMiB;
        p.gpuBudgetMB = static_cast<double>(budget) / kMiB;
    }
    const int frames = std::max(savedFrames, 1);
    if (transient && cells >= 1) {
        // Values stored per cell and frame, at 8 bytes each. SA with 100000 cells and 50 frames
        // gives 5 x 50 x 100000 x 8 = 200000000 bytes, about 191 MB.
        const double f = sst ? 6.0 : (sa ? 5.0 : 4.0);
        p.transientFrameStorageMB = f * frames * static_cast<double>(cells) * 8.0 / kMiB;
    }
    // Model and order only; device and budget are tested separately. What it excludes is
    // second-order RANS and the algebraic model with viscous terms.
    const bool runsOnMetal = model == FlowfieldTurbulenceModel::None || (!rans && !viscous) || (rans && !secondOrder);
    const bool metal = backend == EulerExecutionBackend::MetalGpu;
    if (!metal)
        p.backendNote = eulerExecutionBackendName(backend);
    else if (!device.available)
        p.backendNote = transient ? QStringLiteral("Metal requested for a transient solve, but there is no GPU device.")
                                  : QStringLiteral("Metal requested; no GPU device — will run on CPU.");
    else if (rans && secondOrder)
        p.backendNote = QStringLiteral("Metal requested; SA-noft2 and k-omega SST on Metal are first-order only, so this "
                                       "second-order RANS solve runs on the CPU.");
    else if (runsOnMetal)
        p.backendNote = QStringLiteral("Metal GPU");
    else
        p.backendNote = QStringLiteral("Metal requested; this steady model runs on CPU (viscous algebraic eddy-viscosity "
                                       "is CPU-only).");
    // The struct starts as Refused, and addWarning raises the level only from Ready, so this must
    // be set before any warning is added.
    p.readiness = FlowfieldSolveReadiness::Ready;

    // Only recorded here and issued later, so that a bad mesh or model is reported first. The
    // first matching branch wins: a second-order transient on Parallel CPU is told about the
    // backend, not about the order.
    QString transientBlock;
    double ceiling = 0.0;
    if (transient) {
        if (metal && !device.available)
            transientBlock = QStringLiteral("Explicit Metal transient requires a Metal device, but none is present; the "
                                            "solver blocks it (no silent CPU fallback).");
        else if (metal && secondOrder)
            transientBlock = QStringLiteral("Second-order transient is not available in this release; use first-order "
                                            "accuracy for a transient solve.");
        else if (backend == EulerExecutionBackend::ParallelCpu)
            transientBlock = QStringLiteral("Transient solves do not support the Parallel CPU backend; use Auto (Serial "
                                            "CPU) or Metal.");
        else if (secondOrder)
            transientBlock = QStringLiteral("Second-order transient is not available in this release; use first-order "
                                            "accuracy for a transient solve.");
        else if (model == FlowfieldTurbulenceModel::AlgebraicEddyViscosity)
            transientBlock = QStringLiteral("Algebraic eddy-viscosity transient is not available; use laminar (inviscid), "
                                            "SA-noft2, or k-omega SST.");
        else if (model == FlowfieldTurbulenceModel::None && viscous)
            transientBlock = QStringLiteral("Laminar viscous transient is not available in this release; disable viscous "
                                            "terms, or select SA-noft2 / k-omega SST.");
        ceiling = transientFrameStorageCeilingMBFor(physicalBytes);
    }
    // The machine's memory: what the host has when it is known, else the unified-memory reading of
    // the device budget. A march that runs on the CPU is judged by its own working set.
    p.machineMemoryMB = physicalBytes > 0 ? static_cast<double>(physicalBytes) / kMiB
                        : p.gpuBudgetMB > 0.0 ? p.gpuBudgetMB * 4.0 / 3.0
                                              : 0.0;
    // Decides whether GPU or host memory is the figure to judge. A Metal request that is over
    // budget counts as a CPU march.
    const bool gpuMarch = device.available && runsOnMetal
                          && (metal || backend == EulerExecutionBackend::Auto) && p.gpuWithinBudget;
    // No more threads than cells: 4 cells on 10 hardware threads count as 4. The upper bound must
    // be at least 1, as std::clamp is undefined when it lies below the lower one, hence the 2 for
    // an unknown count. Every other case is sized for one thread.
    const int threads = (backend == EulerExecutionBackend::ParallelCpu || (backend == EulerExecutionBackend::Auto && !gpuMarch))
                            ? static_cast<int>(std::clamp<std::int64_t>(cells, 1, hardwareThreads == 0 ? 2 : hardwareThreads))
                            : 1;
    p.cpuWorkingSetMB = static_cast<double>(eulerCpuWorkingSetBytes(cells, p.estimatedFaces, secondOrder, threads)) / kMiB;
    const double need = gpuMarch ? p.gpuMemoryMB : p.cpuWorkingSetMB;

    // Returns a copy of the result with the figures gathered so far. It sets readinessName itself
    // because the early return skips the assignment at the end.
    auto refuse = [&](const QString& text) {
        p.readiness = FlowfieldSolveReadiness::Refused;
        p.message = text;
        p.readinessName = flowfieldSolveReadinessName(p.readiness);
        return p;
    };
    if (cells < 1)
        return refuse(QStringLiteral("Mesh settings produce no cells; increase the axial/radial cell counts."));
    // An enum can hold a number without an enumerator, for instance after a cast from an integer,
    // so the range is tested on the value.
    if (static_cast<qint32>(model) > 3 || static_cast<qint32>(model) < 0)
        return refuse(QStringLiteral("Turbulence model \"%1\" is not implemented in this build; choose laminar, SA-noft2, "
                                     "or k-omega SST.")
                          .arg(flowfieldTurbulenceModelName(model)));
    // A plume count left in the settings while the plume is off must not cause a refusal.
    const int plumeCells = settings.includePlume ? settings.plumeAxialCells : 0;
    if (settings.axialCells > 20000 || settings.radialCells > 5000 || plumeCells > 20000)
        return refuse(QStringLiteral("Mesh exceeds the generator limits (axial <= 20000, radial <= 5000, plume <= 20000): %1 "
                                     "axial x %2 radial, plume %3. Reduce the cell counts.")
                          .arg(settings.axialCells)
                          .arg(settings.radialCells)
                          .arg(plumeCells));
    // Same limit as the GPU sizing above, so every solve that gets past this point has had its GPU
    // figures computed.
    if (cells > 200000000)
        return refuse(QStringLiteral("Requested %1 cells exceeds the index-safe ceiling (%2 cells). Reduce the mesh.")
                          .arg(cells)
                          .arg(200000000));
    // Ahead of the memory checks, since fewer cells would not make an unsupported combination run.
    if (!transientBlock.isEmpty())
        return refuse(transientBlock);
    // A machine memory of 0 means unknown and skips the check. A need exactly equal to the memory
    // passes.
    if (p.machineMemoryMB > 0.0 && need > p.machineMemoryMB)
        return refuse(QStringLiteral("Estimated working set %1 MB exceeds this machine's ~%2 MB memory budget; the solve "
                                     "would run out of memory. Reduce the cell count.")
                          .arg(mb0(need), mb0(p.machineMemoryMB)));
    if (transient && ceiling > 0.0 && p.transientFrameStorageMB > ceiling)
        return refuse(QStringLiteral("Transient frame storage ~%1 MB exceeds the %2 MB ceiling; reduce saved frames or the "
                                     "cell count.")
                          .arg(mb0(p.transientFrameStorageMB), mb0(ceiling)));
    // Here need was the CPU working set, because an over-budget march is not counted as a GPU one,
    // so the check above can pass while the device budget is exceeded. An explicit Metal transient
    // is refused rather than moved to the CPU.
    if (transient && metal && runsOnMetal && device.available && !p.gpuWithinBudget)
        return refuse(QStringLiteral("Metal transient solve exceeds the device budget: GPU memory %1 MB > budget %2 MB. "
                                     "Reduce cells or saved frames, or use Auto (CPU).")
                          .arg(mb0(p.gpuMemoryMB), mb0(p.gpuBudgetMB)));

    // Covers 2001 to 20000; larger counts were refused above.
    if (settings.includePlume && settings.plumeAxialCells > 2000)
        addWarning(p, QStringLiteral("Plume axial cells requested %1 but the generator clamps the effective plume axial "
                                     "resolution to 2000.")
                          .arg(settings.plumeAxialCells));
    if (runsOnMetal && device.available && !p.gpuWithinBudget)
        addWarning(p, QStringLiteral("GPU memory %1 MB exceeds the device budget %2 MB; the steady solve will run on the "
                                     "CPU — reduce cells to keep it on the GPU.")
                          .arg(mb0(p.gpuMemoryMB), mb0(p.gpuBudgetMB)));
    // The higher threshold is tested first so that a mesh gets one size warning: 3000000 cells
    // takes this one, 1500000 the next.
    if (cells >= 3000000)
        addWarning(p, QStringLiteral("Large mesh (%1 cells): expect a long solve; the viewer decimates the display "
                                     "(exported data stays full resolution).")
                          .arg(cells));
    else if (cells >= 1000000)
        addWarning(p, QStringLiteral("Large mesh (%1 cells): solve time and memory scale with the cell count.").arg(cells));
    // Warns from above half the ceiling up to the ceiling itself. With a ceiling of 8000 MB, 5000
    // MB warns and 8001 MB has already been refused.
    if (transient && ceiling > 0.0 && p.transientFrameStorageMB > ceiling / 2.0)
        addWarning(p, QStringLiteral("Transient frame storage ~%1 MB (ceiling %2 MB); reduce saved frames or cell count if "
                                     "memory is tight.")
                          .arg(mb0(p.transientFrameStorageMB), mb0(ceiling)));
    // Second-order RANS also fails runsOnMetal, so it must be tested first to get its own text;
    // the other branch is left with the viscous algebraic model.
    if (metal && rans && secondOrder)
        addWarning(p, QStringLiteral("SA-noft2 and k-omega SST on Metal are first-order only; this second-order RANS solve "
                                     "runs on the CPU even with Metal requested."));
    else if (metal && !runsOnMetal)
        addWarning(p, QStringLiteral("This steady model runs on CPU even with Metal requested (viscous algebraic "
                                     "eddy-viscosity is CPU-only)."));
    // Taken last because addWarning may have changed the level.
    p.readinessName = flowfieldSolveReadinessName(p.readiness);
    return p;
}

}  // namespace thlm
