#pragma once

// The whole verification text of the Flowfield Studio page: the transient result box while a
// saved time-accurate frame is played back, the steady status otherwise.

#include "flowfield/transient/transient_records.h"
#include "pages/flowfield_status/steady_verification.h"
#include "pages/flowfield_status/transient_result_box.h"

#include <QString>

class QTextEdit;

namespace thlm {

struct FlowfieldVerificationInputs {
    FlowfieldSteadyVerificationInputs steady;
    const TransientSolveResult* transient = nullptr;
    bool playbackActive = false;
    int displayedFrameIndex = 0;
    PlaybackCacheCounts cache;
};

QString flowfieldVerificationHtml(const FlowfieldVerificationInputs& inputs);

// Sets the text in one call; a page without the box is left alone.
void showFlowfieldVerification(QTextEdit* box, const FlowfieldVerificationInputs& inputs);

}  // namespace thlm
