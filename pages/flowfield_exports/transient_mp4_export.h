#pragma once

// The transient MP4 export apart from its dialogs: the picture size and pacing defaults, the
// render loop over the saved frames (which re-reads the frame count before every frame, as a solve
// that finishes meanwhile can clear them), the sidecar's provenance pairs, the encoding on a
// one-shot worker thread while the calling thread runs a local event loop, and the outcome texts.
// `THLM_TEST_MP4_OUT`, when set and not empty, runs the page's export without any dialog and
// writes to the path it holds; a path that is an existing folder is refused, never written into.

#include "export/video/flowfield_mp4.h"
#include "flowfield/transient/transient_records.h"

#include <QSize>
#include <QString>

#include <functional>
#include <vector>

namespace thlm {

// 960 × 540 below 480 × 270 pixels, else twice the widget, at most 3200 × 2200.
QSize transientMp4PictureSize(int widgetWidth, int widgetHeight);

// The pacing dialog's proposal: span / 10 held within [1e-9, 1].
double transientMp4DefaultTimeScale(double spanS);

// The test hook's output path: empty when the variable is unset or empty. `refusal` is set (and
// the path is empty) when it names an existing folder.
QString transientMp4TestOutputPath(QString& refusal);

struct TransientMp4Provenance {
    QString engineName;
    double chamberPressurePa = 0.0;
    double expansionRatio = 0.0;
};

// The sidecar's extra key=value pairs, in their fixed order.
FlowfieldMp4Metadata transientMp4ExportMetadata(const TransientSolveResult& result, const TransientMp4Provenance& engine);

struct TransientMp4RenderHost {
    std::function<int()> savedFrameCount;           // read again before every frame
    std::function<bool(int index)> cancelRequested; // sets the progress, processes events, reads Cancel
    std::function<void(int index, bool refresh)> showFrame;
    std::function<bool(const QString& path, QString& error)> exportPng;
    std::function<double(int index)> frameTimeS;
};

struct TransientMp4RenderOutcome {
    int rendered = 0;
    int total = 0;  // saved frames when the loop ended
    bool canceled = false;
    bool framesCleared = false;
    QString error;  // a frame that could not be rendered
    std::vector<double> frameTimesS;
    QString statusText;  // set when the export ends here
};

// Renders "frame_%05d.png" (from 1) into `folder`. The page's shown frame is put back (`savedIndex`,
// with its diagnostics) at every end but a clearing of the frames, where frame 0 is asked for.
TransientMp4RenderOutcome renderTransientMp4Frames(const QString& folder, int savedIndex, const TransientMp4RenderHost& host);

// Runs the encoder on a `QThread::create` worker (default stack) while a local event loop keeps the
// calling thread's window painting; returns once the worker has finished.
FlowfieldMp4Result encodeTransientMp4OffThread(const QString& framesFolder, int frameCount,
                                               const std::vector<double>& frameTimesS,
                                               const FlowfieldMp4Settings& settings, const QString& outputPath,
                                               const FlowfieldMp4Metadata& metadata);

// "Transient MP4 saved to …" or "MP4 export could not be completed: …".
QString transientMp4OutcomeText(const FlowfieldMp4Result& result, const FlowfieldMp4Settings& settings,
                                const QString& outputPath);

}  // namespace thlm
