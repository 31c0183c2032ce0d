// Where a steady march runs: Serial CPU, Parallel CPU, or resident on the Metal GPU checked against
// the CPU; Auto picks the GPU whenever the GPU march can run the case. Every obstacle turns into a
// CPU run with its reason recorded; nothing here blocks a solve.

#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_solve_context.h"
#include "flowfield/mesh/flowfield_numbers.h"

#include <thread>

namespace thlm {
namespace {

QString backendName(EulerExecutionBackend b)
{
    return eulerExecutionBackendName(b);
}

// A nonzero count in the fan-out options overrides the machine's own.
// std::thread::hardware_concurrency may return 0 when the count is unknown, and 2 is assumed then.
unsigned hardwareThreads(const EulerSolveContext& ctx)
{
    const unsigned h = ctx.fanOutOptions.hardwareThreads != 0 ? ctx.fanOutOptions.hardwareThreads
                                                               : std::thread::hardware_concurrency();
    return h == 0 ? 2u : h;
}

bool eddyCouplingRequested(const EulerSolverSettings& s)
{
    return s.eddyCoupled && s.turbulenceModel == FlowfieldTurbulenceModel::AlgebraicEddyViscosity;
}

}  // namespace

// The reason the GPU march cannot run the case, empty when it can.
EulerExecutionBackend metalSolveUnsupportedReason(const EulerConnectivity& connectivity,
                                                  const EulerSolverSettings& settings, bool viscousActive,
                                                  const FlowfieldMetalBackendInfo& device, QString& reason)
{
    // The caller's string is cleared first because an empty reason is what selects the GPU at the
    // end; text left from an earlier call would turn a case that can run into a CPU run.
    reason.clear();
    const auto model = settings.turbulenceModel;
    const QString viscousTurbulence = QStringLiteral(
        "viscous turbulence solves are CPU-only: the GPU eddy-viscosity kernels do not yet apply the face-normal "
        "gradient correction the CPU path uses; laminar viscous, SA-noft2, and k-omega SST run on Metal");
    // The first obstacle that matches gives the reason, so a missing device hides all the others.
    // Algebraic eddy viscosity that is neither coupled nor viscous passes this chain without a
    // reason and goes on to the boundary labels.
    if (!device.available) {
        reason = device.description.isEmpty() ? QStringLiteral("no GPU device") : device.description;
    } else if (model == FlowfieldTurbulenceModel::AlgebraicEddyViscosity) {
        if (settings.eddyCoupled)
            reason = QStringLiteral("coupled eddy-viscosity momentum terms are CPU-only");
        else if (viscousActive)
            reason = viscousTurbulence;
    } else if (static_cast<qint32>(model) >= 4) {
        reason = viscousActive ? viscousTurbulence
                               : QStringLiteral("unsupported RANS turbulence request is CPU-only; normal release options "
                                                "are laminar, algebraic preview, SA-noft2, or k-omega SST");
    } else if ((model == FlowfieldTurbulenceModel::SpalartAllmaras || model == FlowfieldTurbulenceModel::KOmegaSst)
               && settings.accuracy == EulerAccuracy::SecondOrderMuscl) {
        // Both RANS models are held to first order here. Laminar and inviscid cases do not meet
        // this test, so their second-order requests stay open to the GPU.
        reason = QStringLiteral("%1 on Metal is first-order only; a second-order request runs on the CPU (second-order "
                                "RANS on the GPU has not been checked against the CPU)")
                     .arg(flowfieldTurbulenceModelName(model));
    }
    if (reason.isEmpty()) {
        // One boundary face with a label outside 1 to 5 sends the whole case to the CPU. Interior
        // faces are passed over, and so are faces whose length is zero, negative or NaN. The scan
        // stops at the first bad label, which is the one named in the reason.
        for (const EulerFace& f : connectivity.faces) {
            if (f.neighbor >= 0 || !(f.length > 0.0))
                continue;
            const auto label = static_cast<qint32>(f.label);
            if (label < 1 || label > 5) {
                reason = QStringLiteral("boundary label %1 is not GPU-supported").arg(flowfieldBoundaryLabelName(f.label));
                break;
            }
        }
    }
    return reason.isEmpty() ? EulerExecutionBackend::MetalGpu : EulerExecutionBackend::ParallelCpu;
}

// Settles four things that are easy to confuse: requested is the setting, selected the path picked
// for it, used the CPU path that stands unless the GPU march takes over, and metalChosen whether
// the GPU is still in play. Several branches leave metalChosen alone, so it has to be false on
// entry. decideEulerResidentMarch reads metalChosen and gpuReason afterwards and makes the final
// GPU decision.
void decideEulerBackend(EulerSolveContext& ctx)
{
    EulerSolverResult& r = ctx.result;
    const EulerSolverSettings& s = ctx.settings;
    const int cells = static_cast<int>(ctx.mesh.cells.size());
    const EulerExecutionBackend answer =
        metalSolveUnsupportedReason(ctx.connectivity, s, ctx.viscousActive, ctx.device, ctx.gpuReason);
    // Recorded whatever the user asked for, so a Serial CPU request can still show Metal GPU as
    // the expected fastest path.
    r.backendExpectedFastest = answer;
    const int parallelThreads = eulerParallelThreadCount(cells, hardwareThreads(ctx));
    ctx.requested = s.backend;
    switch (s.backend) {
    case EulerExecutionBackend::Auto:
        // A CPU-type OpenCL device is no faster than the CPU paths: Auto keeps to them.
        if (answer == EulerExecutionBackend::MetalGpu && ctx.device.deviceType == FlowfieldGpuDeviceType::Cpu) {
            ctx.selected = ctx.used = EulerExecutionBackend::ParallelCpu;
            ctx.threads = parallelThreads;
            break;
        }
        ctx.selected = answer;
        // With the GPU selected, used is Serial CPU with one thread: that is the path in force
        // until the resident march is cleared to run. With a GPU obstacle, selected and used are
        // both Parallel CPU.
        ctx.used = answer == EulerExecutionBackend::ParallelCpu ? EulerExecutionBackend::ParallelCpu
                                                                 : EulerExecutionBackend::SerialCpu;
        ctx.metalChosen = answer == EulerExecutionBackend::MetalGpu;
        ctx.threads = ctx.metalChosen ? 1 : parallelThreads;
        break;
    case EulerExecutionBackend::SerialCpu:
        ctx.selected = ctx.used = EulerExecutionBackend::SerialCpu;
        ctx.threads = 1;
        break;
    case EulerExecutionBackend::ParallelCpu:
        ctx.selected = ctx.used = EulerExecutionBackend::ParallelCpu;
        ctx.threads = parallelThreads;
        break;
    case EulerExecutionBackend::MetalGpu:
        ctx.used = EulerExecutionBackend::SerialCpu;
        // An explicit Metal request counts as chosen as soon as a device exists, even when
        // gpuReason names an obstacle. That lets the status block below explain why the request
        // was not run, and decideEulerResidentMarch tests gpuReason again before it opens the
        // gate.
        ctx.metalChosen = ctx.device.available;
        ctx.selected = ctx.metalChosen ? EulerExecutionBackend::MetalGpu : EulerExecutionBackend::SerialCpu;
        ctx.threads = 1;
        break;
    // A backend value without a case of its own runs on the serial path with one thread.
    default:
        ctx.selected = ctx.used = EulerExecutionBackend::SerialCpu;
        ctx.threads = 1;
        break;
    }
    r.backendUsed = ctx.used;
    r.profile.threadCount = ctx.threads;
    r.profile.executedBackend = backendName(ctx.used);

    const auto requestedValue = static_cast<qint32>(s.backend);
    if (s.backend == EulerExecutionBackend::Auto) {
        // Under Auto this pair can arise in one way: the GPU could run the case, but the device is
        // of the CPU type and the switch kept to Parallel CPU.
        if (answer == EulerExecutionBackend::MetalGpu && !ctx.metalChosen) {
            r.backendSelectionStatus = QStringLiteral("Auto stays on the CPU: the OpenCL device is a CPU device (%1); "
                                                      "choose Metal GPU to run on it.")
                                           .arg(ctx.device.deviceName);
        } else if (answer == EulerExecutionBackend::ParallelCpu) {
            r.backendSelectionStatus = QStringLiteral("Auto selected %1: the Metal GPU march cannot run this case (%2).")
                                           .arg(backendName(ctx.used), ctx.gpuReason);
            r.backendFallbackReason = ctx.gpuReason;
        } else {
            // The RANS flags are asked before viscousActive so that a turbulent case which is also
            // viscous is named by its turbulence model rather than as laminar.
            const QString physics = ctx.saActive    ? QStringLiteral("SA-noft2 RANS")
                                    : ctx.sstActive ? QStringLiteral("k-omega SST RANS")
                                    : ctx.viscousActive ? QStringLiteral("laminar viscous")
                                                        : QStringLiteral("inviscid");
            const QString order =
                ctx.rans ? QStringLiteral("first-order; same face-normal-corrected gradients as the CPU, checked against "
                                          "the CPU")
                         : QStringLiteral("first- or second-order; second-order uses the same distance-aware MUSCL and "
                                          "face-normal-corrected viscous gradients as the CPU, checked against the CPU");
            r.backendSelectionStatus = QStringLiteral("Auto selected Metal GPU: the Metal GPU march is the expected "
                                                      "fastest checked path for this %1 internal/plume solve (%2).")
                                           .arg(physics, order);
            if (s.convergenceMetric == EulerConvergenceMetric::StateScaledUpdate)
                r.backendSelectionStatus += QStringLiteral(
                    " The state-scaled update convergence measure is evaluated on the CPU from the GPU state copied back "
                    "at a fixed interval, while the march stays on the GPU between checks.");
        }
    } else if (requestedValue < 0 || requestedValue > 3) {
        // The same sentence goes into the status, the fallback reason and the warnings, so a
        // reader of any one of them learns that Serial CPU was used.
        const QString sentence = QStringLiteral("%1 requested, but that execution path is not available in this release. "
                                                "Serial CPU was used as the reference path.")
                                     .arg(backendName(s.backend));
        r.backendSelectionStatus = sentence;
        r.backendFallbackReason = sentence;
        appendEulerWarning(r, sentence, false);
    } else if (s.backend == EulerExecutionBackend::MetalGpu && !ctx.gpuReason.isEmpty()) {
        // This also covers a request with no device. metalChosen is false then and the longer
        // Metal texts below are skipped, so the fallback reason carries the explanation.
        r.backendFallbackReason = ctx.gpuReason;
    }
    r.backendStatus = QStringLiteral("Execution path: %1").arg(backendName(ctx.used));
    // The summary is a copy of ctx and r at this moment. Later changes, such as the resident march
    // being used, show up in it after another call.
    describeExecutionPath(ctx);
    // Replaces the plain status line from above, either with the obstacle that kept the request on
    // the CPU or with the detected device and the kinds of solve it may take.
    if (ctx.metalChosen) {
        if (!ctx.gpuReason.isEmpty()) {
            r.backendStatus = QStringLiteral("Execution path: %1 — Metal GPU requested but the CPU was used (%2).")
                                  .arg(backendName(ctx.used), ctx.gpuReason);
            appendEulerWarning(r, QStringLiteral("Metal GPU request was not run: %1").arg(ctx.gpuReason), false);
        } else {
            const QString name = ctx.device.deviceName;
            r.backendStatus = QStringLiteral(
                                  "Execution path: Metal GPU — Metal device detected (%1). A supported INVISCID or "
                                  "LAMINAR VISCOUS (each first- or second-order), or k-omega SST / SA-noft2 RANS (both "
                                  "first-order only) internal/plume solve may run on the GPU, using the same "
                                  "distance-aware MUSCL and face-normal-corrected viscous/nu_tilde gradients as the "
                                  "CPU, checked against the CPU (SST is checked at the start of the run only). A "
                                  "second-order SA/SST request, or any viscous algebraic eddy-viscosity solve, runs on "
                                  "the CPU. See the GPU status fields; the CPU is the reference and the automatic "
                                  "alternate path.")
                                  .arg(name.isEmpty() ? QStringLiteral("device available") : name);
            appendEulerWarning(r,
                               QStringLiteral("Metal GPU chosen: a Metal device was detected (%1). Supported INVISCID "
                                              "(first- or second-order), LAMINAR VISCOUS, k-omega SST RANS, and SA-noft2 "
                                              "RANS internal/plume solves may run on the GPU (compared with the CPU, "
                                              "agreement to float32 precision); coupled algebraic eddy-viscosity, "
                                              "unsupported modes, and failed CPU comparisons use the CPU. See the GPU "
                                              "status fields.")
                                   .arg(name.isEmpty() ? QStringLiteral("a Metal device") : name),
                               false);
        }
    }
}

// The last gate before a GPU march. It records the schedule of CPU checks, then needs three
// things: a GPU choice without an obstacle, a memory estimate within the budget, and device
// operations handed in by the caller. residentGatePassed is set when all three hold; otherwise the
// CPU path chosen earlier stands.
void decideEulerResidentMarch(EulerSolveContext& ctx)
{
    EulerSolverResult& r = ctx.result;
    const EulerSolverSettings& s = ctx.settings;
    // A negative interval becomes 0, which the schedule text below treats as no periodic checks.
    // The sample limit is kept at 1 or more, so a check has at least one sample to compare.
    r.gpuCheckInterval = std::max(s.gpuCheckInterval, 0);
    r.gpuFinalCheck = s.gpuFinalCheck;
    r.gpuCheckSampleLimit = std::max(s.gpuCheckSamples, 1);
    if (ctx.sstActive)
        r.gpuCheckSchedule = QStringLiteral(
            "checked against the CPU at the start of the run (the periodic and final checks do not cover SST)");
    else if (r.gpuCheckInterval < 1)
        r.gpuCheckSchedule = r.gpuFinalCheck ? QStringLiteral("start-only + final") : QStringLiteral("start-only");
    else
        r.gpuCheckSchedule = r.gpuFinalCheck ? QStringLiteral("periodic + final") : QStringLiteral("periodic");

    if (!(ctx.metalChosen && ctx.device.available && ctx.gpuReason.isEmpty() && !eddyCouplingRequested(s)))
        return;
    std::uint64_t estimate = 0;
    std::uint64_t budget = 0;
    QString reason;
    const bool fits = flowfieldMetalResidentMemoryWithinBudget(
        static_cast<int>(ctx.mesh.cells.size()), static_cast<int>(ctx.connectivity.faces.size()), ctx.secondOrder,
        ctx.sstActive, ctx.saActive, ctx.viscousActive, estimate, budget, reason);
    // forceGpuBudgetGuard takes the over-budget path even when the estimate fits, which lets that
    // path be exercised on a small mesh.
    if (fits && !s.forceGpuBudgetGuard) {
        if (ctx.residentOps != nullptr && ctx.residentOps->marchBatch != nullptr) {
            ctx.residentGatePassed = true;
            return;
        }
        // A caller that did not hand in the device layer's operations marches on the CPU; the GPU
        // texts after the march say so instead of claiming the GPU.
        ctx.gpuUnusedReason = QStringLiteral("this solve was started without the GPU layer, so it marched on the CPU");
        r.backendStatus = QStringLiteral("Execution path: %1 — Metal GPU not used: %2.")
                              .arg(eulerExecutionBackendName(ctx.used), ctx.gpuUnusedReason);
        return;
    }
    // A forced guard can arrive with a case that fits and therefore without a reason, and the
    // texts below need one.
    if (reason.isEmpty())
        reason = QStringLiteral("a forced device-memory budget guard (test) tripped");
    const QString f = QStringLiteral("GPU march not used: ") + reason + QStringLiteral(". Using the Serial CPU reference.");
    r.gpuInviscidAccelerationStatus = f;
    r.backendFallbackReason = f;
    r.gpuFallbackReason = f;
    ++r.gpuFallbackCount;
    r.backendStatus = QStringLiteral("Execution path: Serial CPU (GPU march not used: over the device memory budget). ") + f;
    r.backendSelectionStatus = f;
    // gpuReason doubles as the eligibility flag: once it holds text, describeExecutionPath reports
    // the case as not eligible for the GPU.
    if (ctx.gpuReason.isEmpty())
        ctx.gpuReason = f;
    // Every field that names a path is moved to Serial CPU together, in ctx and in the result.
    // Changing some of them would let the result report a GPU choice beside a CPU run.
    r.backendExpectedFastest = EulerExecutionBackend::SerialCpu;
    ctx.selected = EulerExecutionBackend::SerialCpu;
    ctx.metalChosen = false;
    ctx.used = EulerExecutionBackend::SerialCpu;
    ctx.threads = 1;
    r.backendUsed = ctx.used;
    r.profile.threadCount = 1;
    // The schedule and limits set at the top are withdrawn, since no check against the CPU takes
    // place without a GPU march.
    r.gpuCheckSchedule = QStringLiteral("none — GPU not used, over the device memory budget (no GPU check ran)");
    r.gpuCheckInterval = 0;
    r.gpuFinalCheck = false;
    r.gpuCheckSampleLimit = 0;
}

// Builds the readable summary from the current ctx and result and changes neither the choice nor
// the other result fields. It can be called repeatedly, and each call overwrites the last summary.
void describeExecutionPath(EulerSolveContext& ctx)
{
    EulerSolverResult& r = ctx.result;
    EulerExecutionSummary& e = r.executionSummary;
    const EulerSolverSettings& s = ctx.settings;
    e.requestedBackend = backendName(s.backend);
    e.selectedBackend = backendName(ctx.selected);
    // A whole march on the GPU outranks flux acceleration, in which the CPU path still runs the
    // march and is named along with it.
    if (r.gpuResidentMarchUsed)
        e.actualBackend = QStringLiteral("Metal GPU (whole march)");
    else if (r.gpuInviscidAccelerationUsed)
        e.actualBackend = QStringLiteral("%1 + Metal inviscid flux acceleration").arg(backendName(ctx.used));
    else
        e.actualBackend = backendName(ctx.used);
    e.expectedFastestBackend = backendName(r.backendExpectedFastest);
    e.solverOrder = ctx.secondOrder ? QStringLiteral("second-order limited (MUSCL)") : QStringLiteral("first-order robust");
    if (ctx.saActive)
        e.physicsModel = QStringLiteral("turbulent RANS (Spalart-Allmaras / SA-noft2)");
    else if (ctx.sstActive)
        e.physicsModel = QStringLiteral("turbulent RANS (k-omega SST)");
    else if (ctx.viscousActive && r.turbulenceCoupled)
        e.physicsModel = QStringLiteral("laminar viscous with coupled algebraic eddy-viscosity preview");
    else if (ctx.viscousActive)
        e.physicsModel = QStringLiteral("laminar viscous");
    else
        e.physicsModel = QStringLiteral("inviscid");
    if (!r.turbulenceFallbackReason.isEmpty())
        e.physicsModel += QStringLiteral(" (unsupported turbulence request was not run)");
    e.turbulenceModel = flowfieldTurbulenceModelName(r.turbulenceModelUsed);
    e.gpuDeviceAvailable = ctx.device.available;
    e.gpuEligible = ctx.gpuReason.isEmpty();
    e.gpuSelected = ctx.metalChosen;
    e.gpuResidentSolve = r.gpuResidentMarchUsed;
    if (!ctx.gpuReason.isEmpty())
        e.gpuEligibility = ctx.gpuReason;
    else if (s.convergenceMetric == EulerConvergenceMetric::StateScaledUpdate)
        e.gpuEligibility = QStringLiteral("can run on the Metal GPU (state-scaled update measure evaluated on the CPU "
                                          "from GPU state copied back at an interval)");
    else
        e.gpuEligibility = QStringLiteral("can run on the Metal GPU");
    // The reason from the GPU march comes first, being the later and more specific one; the
    // backend choice's reason fills in when it is empty.
    e.fallbackReason = !r.gpuFallbackReason.isEmpty() ? r.gpuFallbackReason : r.backendFallbackReason;
    e.unsupportedFeatureReason = !ctx.gpuReason.isEmpty() ? ctx.gpuReason : r.turbulenceFallbackReason;
}

// Derives the rates and names the slowest section. With 200 iterations in 4000 ms on 10000 cells,
// the average is 20 ms and the rate 200 · 10000 / 4 = 500000 cell iterations per second. Without
// iterations or a positive total time, the averages and rates keep their earlier values, while the
// bottleneck is still worked out.
void formatSolveSectionTimings(EulerSolveProfile& p, int iterations)
{
    p.available = true;
    if (iterations > 0 && p.totalSolveMs > 0.0) {
        p.averageIterationMs = p.totalSolveMs / iterations;
        const double seconds = p.totalSolveMs / 1000.0;
        if (p.cellCount > 0)
            p.cellIterationsPerSecond = static_cast<double>(iterations) * p.cellCount / seconds;
        if (p.faceCount > 0)
            p.faceIterationsPerSecond = static_cast<double>(iterations) * p.faceCount / seconds;
    }
    const std::pair<const char*, double> sections[] = {
        {"solve initialization", p.solveInitializationMs},
        {"primitive/conserved conversion", p.primitiveConversionMs},
        {"gradient reconstruction", p.gradientReconstructionMs},
        {"face flux loop", p.faceFluxLoopMs},
        {"viscous flux / gradient", p.viscousFluxMs},
        {"RHS accumulation", p.rhsAccumulationMs},
        {"residual calculation", p.residualCalculationMs},
        {"wall output extraction", p.wallOutputMs},
        {"turbulence preview/coupling", p.turbulenceCouplingMs},
        {"visualization extraction", p.visualizationExtractionMs},
    };
    // The strict comparison keeps the earlier section on a tie. When no section has a time above
    // 0, the bottleneck reads n/a.
    const std::pair<const char*, double>* best = &sections[0];
    for (const auto& section : sections)
        if (section.second > best->second)
            best = &section;
    p.bottleneck = best->second > 0.0 ? QStringLiteral("%1 (%2 ms)").arg(QLatin1String(best->first), fixedText(best->second, 2))
                                      : QStringLiteral("n/a");
}

}  // namespace thlm
