#pragma once

// Which of FFmpeg's encoders writes each codec. Internal to the video library: it names FFmpeg types.

#include "export/video/ffmpeg_library.h"
#include "export/video/video_encode_plan.h"

#include <QString>

namespace thlm {

struct VideoEncoderChoice {
    const AVCodec* codec = nullptr;   // null when the libraries hold none
    QString displayName;              // "FFmpeg libavcodec (libx264)"
};

// H.264: libx264, else whatever H.264 encoder the libraries offer. HEVC: libx265 only, since the
// others FFmpeg lists need hardware that a desktop may not have.
VideoEncoderChoice findVideoEncoder(const FfmpegApi& av, VideoCodec codec);

// Whether the chosen encoder takes pictures of this even size (libx265 needs 16 pixels a side).
bool videoEncoderTakesSize(const VideoEncoderChoice& choice, int width, int height);

// FFmpeg's text for an error code, or "unknown error".
QString ffmpegErrorText(const FfmpegApi& av, int code);

} // namespace thlm
