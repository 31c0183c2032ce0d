#pragma once

// The verification text during transient playback: what the displayed saved frame is, how the
// time-accurate run was integrated and executed, its boundary time-of-flight heuristic, and the
// run's warnings.

#include "flowfield/transient/transient_records.h"

#include <QString>

namespace thlm {

// The counters of the page's playback scalar cache.
struct PlaybackCacheCounts {
    int hits = 0;
    int builds = 0;
    int entries = 0;
};

// The "Transient Flowfield Result" box followed by the warnings list when the run has warnings.
// The displayed index is clamped into the saved frames; the caller shows the steady status
// instead when there is no saved frame, and this gives an empty text then.
QString transientResultBoxHtml(const TransientSolveResult& run, int displayedFrameIndex, const PlaybackCacheCounts& cache);

}  // namespace thlm
