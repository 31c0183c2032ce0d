#pragma once

// The flowfield pictures a self-test checks. A picture, or its field raster, whose memory ran out
// is no finding of the test: it ends the test as memory that ran out, which the mode table reports
// in the mode's memory form.

#include <QImage>
#include <QString>

namespace thlm {

class FlowfieldView;

QImage snapshotUnlessOutOfMemory(const FlowfieldView& view, int width, int height, bool fit);
QImage traceFrameUnlessOutOfMemory(const FlowfieldView& view, double phase, int width, int height);
// exportPng's answer, for any failure but memory.
bool exportPngUnlessOutOfMemory(const FlowfieldView& view, const QString& path, QString& error, int width, int height,
                                bool fit);

} // namespace thlm
