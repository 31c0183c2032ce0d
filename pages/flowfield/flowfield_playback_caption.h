#pragma once

// The texts transient playback shows: the caption under the playback bar, the caption of a shown
// frame and the note saying how far the clip can be trusted.

#include "flowfield/transient/transient_records.h"

#include <QString>

namespace thlm {

// " | plays in ~W s" for a clip that plays a second or more, the millisecond form with its
// warning for a shorter one, nothing when it cannot be paced.
QString flowfieldPlaybackPlaysInText(double wallSeconds);

// "Frame i/n | t = ... s | step ... | <IC><plays in><boundary warning><playing>" for the frame at
// `index` (clamped to the frames); "No transient frames." when there are none.
QString flowfieldPlaybackCaption(const TransientSolveResult& result, int index, int speedCode, bool playing);

// "First-order <model> transient frame<backend>; IC <key>; t=<time> s".
QString transientFrameCaption(const TransientSolveResult& result, const TransientFrame& frame);

// "not validated unsteady CFD", with what a diverged or canceled run left out.
QString transientFrameValidationNote(const TransientSolveResult& result);

}  // namespace thlm
