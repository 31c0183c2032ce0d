/*
 * Turns a failed FFmpeg call into the user's sentence and a memory flag; the frame buffer case
 * builds on the general one and replaces its wording only when memory did not run out.
 */
#include "export/video/video_call_failure.h"

#include "export/video/video_memory_failure.h"

namespace thlm {

VideoCallFailure videoCallFailure(const QString& what, const QString& ffmpegText, int code, int systemError)
{
    VideoCallFailure failure;
    failure.outOfMemory = ffmpegCallRanOutOfMemory(code, systemError);
    failure.sentence = failure.outOfMemory
                           ? QStringLiteral("%1: the memory this process may use ran out (%2)").arg(what, ffmpegText)
                           : QStringLiteral("%1: %2").arg(what, ffmpegText);
    return failure;
}

VideoCallFailure frameBufferFailure(const QString& ffmpegText, int code, int systemError)
{
    VideoCallFailure failure = videoCallFailure(QStringLiteral("No frame buffer from the video encoder"), ffmpegText,
                                                code, systemError);
    // Returning here keeps the memory sentence, which already quotes FFmpeg's text, so reason
    // stays empty; going on would overwrite it with outOfMemory still set.
    if (failure.outOfMemory)
        return failure;
    // The sentence is the same whatever the pool said; its words go beside it for whoever reports them.
    failure.sentence = QStringLiteral("No frame buffer from the video encoder.");
    failure.reason = QStringLiteral("FFmpeg: ") + ffmpegText;
    return failure;
}

} // namespace thlm
