/*
 * Wraps the view's picture calls so that a self-test either gets its result or ends there. The two
 * image calls pass through neededPicture, while the PNG export reports lost memory through a flag
 * of its own.
 */
#include "app/selftests/flowfield/view_pictures.h"

#include "project/memory_outcome.h"
#include "flowfield/views/flowfield_view.h"
#include "platform/drawing_picture.h"

namespace thlm {

QImage snapshotUnlessOutOfMemory(const FlowfieldView& view, int width, int height, bool fit)
{
    return neededPicture(view.snapshotImage(width, height, fit));
}

QImage traceFrameUnlessOutOfMemory(const FlowfieldView& view, double phase, int width, int height)
{
    return neededPicture(view.renderTraceFrame(phase, width, height));
}

bool exportPngUnlessOutOfMemory(const FlowfieldView& view, const QString& path, QString& error, int width, int height,
                                bool fit)
{
    bool outOfMemory = false;
    const bool saved = view.exportPng(path, error, width, height, fit, &outOfMemory);
    // The flag is examined before the answer is returned; otherwise a lack of memory would reach
    // the caller as an ordinary failed export.
    endWhereMemoryRanOut(outOfMemory);
    return saved;
}

} // namespace thlm
