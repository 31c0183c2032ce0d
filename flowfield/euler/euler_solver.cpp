/*
 * Runs one steady flowfield solve from set-up to result and turns memory and thread failures into
 * a blocked result. Each solve gets its own context, which runSolve takes through a fixed order:
 * set-up, memory estimate, thread fan-out, march, finish. The resident entry differs in placing
 * device operations in the context first. The context carries the result throughout, so an early
 * exit returns what has been recorded there so far.
 */
#include "flowfield/euler/euler_solver.h"

#include "platform/physical_memory.h"
#include "flowfield/euler/euler_solve_context.h"
#include "flowfield/euler/euler_working_set.h"

#include <memory>
#include <new>
#include <system_error>

namespace thlm {
namespace {

// Divides by 1,048,576 and keeps no decimals: 1,835,008 bytes are 1.75 MB and print as 2. The text
// suits messages, not comparisons.
QString megabytes(std::uint64_t bytes)
{
    return QString::number(static_cast<double>(bytes) / 1048576.0, 'f', 0);
}

// A solve refused before its march, or whose march was given up: nothing was marched, whatever
// reason the march had set before it was given up.
void failWith(EulerSolveContext& ctx, const QString& sentence, bool outOfMemory = false)
{
    ctx.result.marched = false;
    ctx.result.convergenceReason = EulerConvergenceReason::NotMarched;
    // Written on every call, so leaving the argument out clears the flag instead of keeping an
    // earlier value.
    ctx.result.outOfMemory = outOfMemory;
    blockEulerSolve(ctx, sentence);
}

EulerSolverResult runSolve(EulerSolveContext& ctx)
{
    const FlowfieldMesh& mesh = ctx.mesh;
    const EulerFanOutOptions& fanOut = ctx.fanOutOptions;
    try {
        // A false return ends the solve with the result as set-up left it; failWith is not called
        // on this path.
        if (!setUpEulerSolve(ctx))
            return std::move(ctx.result);
        // A march that cannot fit in memory is refused before it allocates, not left to the
        // allocator (which on an overcommitting system answers only when it is too late).
        const std::uint64_t need = eulerCpuWorkingSetBytes(static_cast<std::int64_t>(mesh.cells.size()),
                                                           static_cast<std::int64_t>(ctx.connectivity.faces.size()),
                                                           ctx.secondOrder, ctx.threads);
        // Zero is taken as size unknown and skips the check. The comparison is strict: a need of
        // 3,072 MB is refused on a 2,048 MB machine, while a need equal to the machine's memory
        // goes on.
        const std::uint64_t machine = physicalMemoryBytes();
        if (machine > 0 && need > machine) {
            failWith(ctx, QStringLiteral("Estimated working set %1 MB exceeds this machine's ~%2 MB memory budget; the "
                                         "solve would run out of memory. Reduce the cell count.")
                              .arg(megabytes(need), megabytes(machine)));
            return std::move(ctx.result);
        }
        // Declared outside the inner try so that it outlives it. As a local of the outer try it is
        // destroyed before a handler below runs.
        std::unique_ptr<EulerFanOut> fan;
        try {
            if (fanOut.spawnPerLoop)
                fan = std::make_unique<EulerSpawnFanOut>(ctx.threads);
            else
                fan = std::make_unique<EulerWorkerGroup>(ctx.threads);
        } catch (const std::system_error& e) {
            // Only thread-start errors are caught here; a std::bad_alloc passes on to the outer
            // handler. The messages count threads - 1 because the calling thread does a share: 8
            // threads mean 7 workers.
            if (e.code() == std::errc::not_enough_memory)
                failWith(ctx, QStringLiteral("The Parallel CPU march could not start its %1 worker threads: the memory "
                                             "this process may use ran out; the solve was not run. Use the Serial CPU "
                                             "backend, or reduce the cell count.")
                                  .arg(ctx.threads - 1),
                         true);
            else
                failWith(ctx, QStringLiteral("The Parallel CPU march could not start its %1 worker threads (%2); the "
                                             "solve was not run. Use the Serial CPU backend, or retry when the system "
                                             "has threads to spare.")
                                  .arg(ctx.threads - 1)
                                  .arg(QString::fromLocal8Bit(e.what())));
            return std::move(ctx.result);
        }
        prepareEulerMarch(ctx, *fan);
        // False from the resident march means the CPU has to march instead, on the same context
        // and fan-out. Preparation therefore comes before both.
        if (!runEulerResidentMarch(ctx, *fan))
            runEulerCpuMarch(ctx, *fan);
        // Drops the GPU context whichever march ran, so the finishing step must not depend on it.
        ctx.gpuContext.reset();
        finishEulerSolve(ctx, *fan);
    } catch (const std::bad_alloc&) {
        failWith(ctx, QStringLiteral("The steady march could not allocate its working memory for %1 cells; the solve was "
                                     "not run. Reduce the cell count.")
                          .arg(mesh.cells.size()),
                 true);
    } catch (const std::system_error& e) {
        // Reached when a thread fails to start after the fan-out was built, as can happen when
        // threads are started in every loop.
        if (e.code() == std::errc::not_enough_memory)
            failWith(ctx, QStringLiteral("A CPU worker thread could not be started during the march: the memory this "
                                         "process may use ran out; the solve was stopped and its field discarded. Use "
                                         "the Serial CPU backend, or reduce the cell count."),
                     true);
        else
            failWith(ctx, QStringLiteral("A CPU worker thread could not be started during the march (%1); the solve "
                                         "was stopped and its field discarded. Use the Serial CPU backend, or retry "
                                         "when the system has threads to spare.")
                              .arg(QString::fromLocal8Bit(e.what())));
    }
    // The result is a member of a referenced context, so without std::move its vectors would be
    // copied.
    return std::move(ctx.result);
}

}  // namespace

EulerSolverResult solveEuler(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                             const EulerSolverSettings& settings)
{
    return solveEuler(mesh, reference, settings, EulerFanOutOptions{});
}

EulerSolverResult solveEuler(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                             const EulerSolverSettings& settings, const EulerFanOutOptions& fanOut)
{
    EulerSolveContext ctx(mesh, reference, settings, fanOut);
    return runSolve(ctx);
}

EulerSolverResult solveEulerResident(const FlowfieldMesh& mesh, const FlowfieldSolution& reference,
                                     const EulerSolverSettings& settings, const FlowfieldGpuResidentOps& ops)
{
    EulerSolveContext ctx(mesh, reference, settings, EulerFanOutOptions{});
    // Must be set before runSolve. Only the address is kept, which is enough because the context
    // ends with this call.
    ctx.residentOps = &ops;
    return runSolve(ctx);
}

}  // namespace thlm
