/*
 * Picks the FFmpeg encoder for a codec through the loaded function table, tests picture sizes
 * against that pick and words FFmpeg's error codes.
 */
#include "export/video/ffmpeg_encoder_choice.h"

#include <cstring>

namespace thlm {

namespace {

// x265 refuses pictures smaller than its smallest coding tree block.
constexpr int kX265MinSide = 16;

VideoEncoderChoice choiceOf(const AVCodec* codec)
{
    VideoEncoderChoice choice;
    choice.codec = codec;
    // Without a codec the name stays empty and the null pointer marks the failed search.
    if (codec)
        choice.displayName = QStringLiteral("FFmpeg libavcodec (%1)").arg(QString::fromUtf8(codec->name));
    return choice;
}

} // namespace

VideoEncoderChoice findVideoEncoder(const FfmpegApi& av, VideoCodec codec)
{
    if (codec == VideoCodec::Hevc)
        return choiceOf(av.avcodec_find_encoder_by_name("libx265"));
    if (const AVCodec* x264 = av.avcodec_find_encoder_by_name("libx264"))
        return choiceOf(x264);
    return choiceOf(av.avcodec_find_encoder(AV_CODEC_ID_H264));
}

bool videoEncoderTakesSize(const VideoEncoderChoice& choice, int width, int height)
{
    if (!choice.codec || width <= 0 || height <= 0)
        return false;
    // The codec's name tells the encoders apart: for libx265 16 x 16 passes and 1920 x 14 does
    // not.
    if (std::strcmp(choice.codec->name, "libx265") == 0)
        return width >= kX265MinSide && height >= kX265MinSide;
    return true;
}

QString ffmpegErrorText(const FfmpegApi& av, int code)
{
    // Zeroed first, so that a call that writes nothing leaves an empty text and the fallback below
    // applies.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av.av_strerror(code, text, sizeof text);
    if (text[0] == '\0')
        return QStringLiteral("unknown error");
    return QString::fromUtf8(text);
}

} // namespace thlm
