#pragma once

// The render loop of the transient frame-sequence export, apart from its dialogs: the chosen range
// of saved frames shown and saved one by one as "flowfield_frame_%05d.png", then the manifest of
// what was written. The page supplies the host: it shows a frame, saves the picture, processes
// events and reads Cancel, and says whether the transient result it started from is still the one
// on the page (playback on, widget present, same generation counter, same frame count). Events run
// between frames, so a solve that finishes meanwhile can replace the result; the loop then stops,
// writes no manifest and leaves the page on the new result.

#include "flowfield/transient/transient_records.h"
#include "pages/flowfield/flowfield_clip_color_range.h"

#include <QString>

#include <functional>
#include <limits>
#include <vector>

namespace thlm {

struct TransientFrameSequenceRequest {
    QString folder;
    int firstIndex = 0;  // 0-based, first <= last
    int lastIndex = 0;
    int stride = 1;
    int width = 960;
    int height = 540;
    int fps = 24;
    QString fieldLabel;
    bool fullDomain = false;
    bool fixedRange = false;  // a fixed colour range is in force
    double rangeMin = 0.0;
    double rangeMax = 0.0;
};

struct TransientFrameSequenceHost {
    std::function<bool()> resultStillCurrent;
    std::function<bool(int index)> cancelRequested;  // sets the progress, processes events, reads Cancel
    std::function<void(int index)> showFrame;        // without the diagnostics refresh
    std::function<bool(const QString& path, QString& error, bool fullDomain)> exportPng;
};

struct TransientFrameSequenceOutcome {
    std::vector<int> written;
    int planned = 0;
    bool canceled = false;
    QString stopText;
    bool manifestWritten = false;
    bool resultChanged = false;  // the page must not be restored
    QString statusText;
};

// The dialog's first and last frame (1-based, either order) as clamped 0-based indices.
void transientFrameSequenceRange(int firstFrame, int lastFrame, int frameCount, int& firstIndex, int& lastIndex);

// (last − first) / stride + 1.
int transientFrameSequencePlannedCount(int firstIndex, int lastIndex, int stride);

// The loop, the manifest and the status text (the restore is the page's, when `resultChanged` is
// false).
TransientFrameSequenceOutcome runTransientFrameSequenceExport(const TransientSolveResult& result,
                                                              const TransientFrameSequenceRequest& request,
                                                              const TransientFrameSequenceHost& host);

// Before the loop: the result changed while the dialog or folder chooser was open.
QString transientFrameSequenceChangedBeforeText();

}  // namespace thlm
