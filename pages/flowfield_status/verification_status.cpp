/*
 * Chooses between the transient playback text and the steady text, then hands the result to the
 * text box.
 */
#include "pages/flowfield_status/verification_status.h"
#include "pages/flowfield_status/html_view_update.h"

#include <QTextEdit>

namespace thlm {

QString flowfieldVerificationHtml(const FlowfieldVerificationInputs& in)
{
    // Playback without a saved frame falls through to the steady text.
    if (in.playbackActive && in.transient && !in.transient->frames.empty())
        return transientResultBoxHtml(*in.transient, in.displayedFrameIndex, in.cache);
    return flowfieldSteadyVerificationHtml(in.steady);
}

void showFlowfieldVerification(QTextEdit* box, const FlowfieldVerificationInputs& inputs)
{
    // With no box, no HTML is built.
    if (box)
        setFlowfieldHtmlIfChanged(box, flowfieldVerificationHtml(inputs));
}

}  // namespace thlm
