#pragma once

// How a failed FFmpeg call of the encoder is put into words: one sentence for the user, and FFmpeg's
// own text kept beside it where that sentence is a fixed one that leaves the text out.

#include <QString>

namespace thlm {

struct VideoCallFailure {
    QString sentence;
    QString reason;            // "FFmpeg: <its text>" where the sentence leaves it out, else empty
    bool outOfMemory = false;  // the call ran out of memory
};

// "<what>: <FFmpeg's text>", or "<what>: the memory this process may use ran out (<text>)" where the
// call ran out of memory (its error code, and the errno it left; see ffmpegCallRanOutOfMemory).
VideoCallFailure videoCallFailure(const QString& what, const QString& ffmpegText, int code, int systemError);

// A frame buffer the encoder would not give: "No frame buffer from the video encoder." with FFmpeg's
// text as the reason, or the memory sentence above where the memory ran out.
VideoCallFailure frameBufferFailure(const QString& ffmpegText, int code, int systemError);

} // namespace thlm
