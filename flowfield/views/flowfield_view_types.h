#pragma once

// The records of the flowfield picture that its page and the command line also read: the quality
// badge of a 2-D result, the renderer statistics and the trace style.

#include "flowfield/views/flowfield_view_vocabulary.h"

#include <QColor>
#include <QString>

namespace thlm {

struct FlowfieldQualityBadge {
    int level = 0;  // 0 none, 1 Converged, 2 Caution, 3 Failed
    QString text;
};

struct FlowfieldRendererDiagnostics {
    QString rendererName;
    QString compositionNote;
    QString fallbackReason;
    bool glCompositing = false;
    bool rasterCached = false;
    bool rasterRebuilt = false;
    bool rasterOutOfMemory = false;  // the last drawing went without its scalar raster: its memory ran out
    double rasterBuildMs = 0.0;
    double compositeMs = 0.0;
    double overlayMs = 0.0;
    double totalMs = 0.0;
    int layerWidth = 0;
    int layerHeight = 0;
    int scalarValueCount = 0;
    int cellsDrawn = 0;
    bool logRequested = false;
    bool logApplied = false;
    double rangeMin = 0.0;
    double rangeMax = 0.0;
};

struct FlowfieldTraceStyle {
    FlowfieldTraceColorMode colorMode = FlowfieldTraceColorMode::VelocityMagnitude;
    QColor fixedColor = QColor(0x0f, 0x76, 0x6e);
    double lineWidth = 1.6;
    bool scalarThickness = false;
    double opacity = 0.9;
    int maxSteps = 600;
    double stepFactor = 1.0;
    FlowfieldTraceDirection direction = FlowfieldTraceDirection::Forward;
    double phaseStagger = 0.15;
    double markerSize = 4.5;
    bool scalarColoredMarkers = true;
    QColor markerColor = QColor(255, 255, 255);
};

// The view's render counters, read and reset by the self-tests and the benchmarks.
struct FlowfieldViewCounters {
    qint64 renderCount = 0;
    qint64 scalarRasterBuilds = 0;
    qint64 conservedCopies = 0;
    qint64 streamlineBuilds = 0;
    qint64 traceBuilds = 0;
    qint64 vectorBuilds = 0;
    double lastFrameMs = 0.0;
};

}  // namespace thlm
