/*
 * Runs a short steady batch on the device while keeping enough to undo it. Prepare makes the two
 * buffers, march copies the state aside, queues the steps and reads all their partial sums back in
 * one transfer, and rewind copies the saved state back. The three share batchStartState,
 * stepPartials and batchStartSaved in the context, so prepare must succeed before march, and march
 * must have saved a state before rewind. Built without OpenCL, each returns false.
 */
#include "flowfield/metal/metal_resident_step_batch.h"

#include "flowfield/metal/metal_flux_context_state.h"

#include <cmath>

namespace thlm {

namespace {
// Sizes stepPartials in prepare and bounds the iterations in march. Both must use the same number,
// or the last steps would copy their partials past the end of the buffer.
constexpr int kMaxSteps = 16;
}

bool flowfieldMetalResidentPrepareStepBatch(FlowfieldMetalFluxContext* context)
{
#if THLM_HAVE_OPENCL
    if (context == nullptr || context->spalartAllmaras || context->kOmegaSst || context->reductionGroups < 1
        || context->state.m == nullptr || context->residualPartial.m == nullptr)
        return false;
    FlowfieldMetalFluxContext& c = *context;
    // A buffer that already exists is kept, so calling this again allocates nothing. If the second
    // allocation below fails, the first buffer stays and a later call tries only the missing one.
    if (c.batchStartState.m == nullptr && !flowfieldMetalMakeBuffer(c.batchStartState, c.state.bytes, nullptr, c.lastError))
        return false;
    // Three floats per reduction group for one step: 4 groups take 48 bytes, and the 16 slots
    // together 768.
    const std::size_t partialBytes = 3 * sizeof(float) * static_cast<std::size_t>(c.reductionGroups);
    if (c.stepPartials.m == nullptr
        && !flowfieldMetalMakeBuffer(c.stepPartials, kMaxSteps * partialBytes, nullptr, c.lastError))
        return false;
    return true;
#else
    (void)context;
    return false;
#endif
}

bool flowfieldMetalResidentMarchStepBatch(FlowfieldMetalFluxContext* context, double cfl, int iterations,
                                          std::vector<double>& stepSums)
{
#if THLM_HAVE_OPENCL
    // The two buffer checks stand for a successful prepare. isfinite turns away NaN and infinity,
    // and the last test zero and negative CFL numbers.
    if (context == nullptr || iterations < 1 || iterations > kMaxSteps || !context->geometryUploaded
        || context->batchStartState.m == nullptr || context->stepPartials.m == nullptr || !std::isfinite(cfl)
        || !(cfl > 0.0))
        return false;
    FlowfieldMetalFluxContext& c = *context;
    const float cflEff = static_cast<float>(cfl);
    const std::size_t n = static_cast<std::size_t>(c.cellCount);
    const std::size_t groups = static_cast<std::size_t>(c.reductionGroups);
    const std::size_t partialBytes = 3 * sizeof(float) * groups;
    // The CFL number is set once because it holds for the whole batch. The copy must be queued
    // before the first update, or a rewind would return to a state already advanced.
    if (!flowfieldMetalSetArg(c.explicitUpdate.k, 3, sizeof cflEff, &cflEff, c.lastError)
        || !flowfieldMetalCopyBuffer(c.state, c.batchStartState, c.state.bytes, c.lastError))
        return false;
    // Set before the steps are queued, so the start can still be restored when a later step fails.
    c.batchStartSaved = true;
    // residualPartial is reused by every reduction, so each step copies it out before the next
    // overwrites it. With 4 groups, step 2 is stored from byte 96.
    for (int step = 0; step < iterations; ++step) {
        // Every step's residual is reduced before its update, and its partials are kept in a slot
        // of their own.
        if (!flowfieldMetalEncodeResidentSteadyStep(c, cflEff) || !flowfieldMetalEncodeResidualReduce(c)
            || !flowfieldMetalCopyBufferAt(c.residualPartial, c.stepPartials, partialBytes,
                                           static_cast<std::size_t>(step) * partialBytes, c.lastError)
            || !flowfieldMetalEnqueue(c.explicitUpdate.k, n, c.cellGroup, c.lastError))
            return false;
    }
    std::vector<float> partial(3 * groups * static_cast<std::size_t>(iterations), 0.0f);
    // Reads only the slots this batch filled. The finish makes sure the queued work is done before
    // the host uses the numbers.
    if (!flowfieldMetalReadBuffer(c.stepPartials, partial.size() * sizeof(float), partial.data(), c.lastError)
        || !flowfieldMetalFinish(c.lastError))
        return false;
    // First write to the caller's vector, so any false return leaves it untouched.
    stepSums.assign(3 * static_cast<std::size_t>(iterations), 0.0);
    // Partials lie by step, then group, then component, and are added up in double. With 4 groups,
    // step 2, group 1, component 2 is partial[(2 × 4 + 1) × 3 + 2] = partial[29] and goes to
    // stepSums[8].
    for (int step = 0; step < iterations; ++step)
        for (std::size_t g = 0; g < groups; ++g)
            for (std::size_t k = 0; k < 3; ++k)
                stepSums[3 * static_cast<std::size_t>(step) + k] +=
                    partial[(static_cast<std::size_t>(step) * groups + g) * 3 + k];
    return true;
#else
    (void)context;
    (void)cfl;
    (void)iterations;
    (void)stepSums;
    return false;
#endif
}

bool flowfieldMetalResidentRewindStepBatch(FlowfieldMetalFluxContext* context)
{
#if THLM_HAVE_OPENCL
    // The flag is not cleared by a rewind, so a second call restores the same start again.
    if (context == nullptr || !context->batchStartSaved)
        return false;
    FlowfieldMetalFluxContext& c = *context;
    // Only the state buffer is put back; the partials of the batch stay as they are. The finish
    // means the restored state is in place when this returns true.
    return flowfieldMetalCopyBuffer(c.batchStartState, c.state, c.state.bytes, c.lastError)
           && flowfieldMetalFinish(c.lastError);
#else
    (void)context;
    return false;
#endif
}

}  // namespace thlm
