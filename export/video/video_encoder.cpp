#include "export/video/video_encoder.h"

#include "export/video/ffmpeg_encoder_choice.h"
#include "export/video/ffmpeg_library.h"
#include "export/video/frame_fit.h"
#include "export/video/plain_file.h"
#include "export/video/video_call_failure.h"
#include "export/video/video_encode_plan.h"
#include "export/video/x265_threads.h"
#include "platform/atomic_file.h"
#include "platform/processor_count.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <cerrno>
#include <functional>
#include <cmath>
#include <limits>
#include <map>

namespace thlm {

namespace {

// A sample's duration is a 32-bit field of the file; staying below 2^31 keeps every reader's
// arithmetic whole (about 6.6 hours for one frame).
constexpr std::int64_t kMaxFrameTicks = std::numeric_limits<std::int32_t>::max();

// x264 and x265 look this many frames ahead; a short lookahead keeps memory near one picture.
constexpr const char* kX264Params = "rc-lookahead=10";
// The bit rate is fixed by the picture size and rate, so the preset only trades encoding time for
// how well those bits are spent. The rendered pictures are flat colour and line work: on a launch
// film at 720p x264's faster analysis comes within 0.1 dB of its default's PSNR, in half the time.
constexpr const char* kX264Preset = "veryfast";
constexpr const char* kX265Params = "bframes=0:rc-lookahead=10:log-level=warning";
// x265 turns lookahead slices off itself below 720 lines, with a warning each time.
constexpr const char* kX265ShortParams = "bframes=0:rc-lookahead=10:log-level=warning:lookahead-slices=0";
constexpr int kX265SliceMinHeight = 720;

struct FrameTiming {
    std::int64_t ticks = 0;
    int number = 0;   // 1-based
};

// The FFmpeg objects of one encoding, released in the right order whatever step failed.
struct Mp4Session {
    const FfmpegApi& av;
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::map<std::int64_t, FrameTiming> pending;   // by start tick, until its packet comes out
    bool outOfMemory = false;                      // a failed call ran out of memory
    QString reason;                                // FFmpeg's words the failure's sentence leaves out

    explicit Mp4Session(const FfmpegApi& api) : av(api) {}
    Mp4Session(const Mp4Session&) = delete;
    Mp4Session& operator=(const Mp4Session&) = delete;
    ~Mp4Session() { release(); }

    // Returns the error of closing the file, 0 when it closed cleanly or was not open.
    int release()
    {
        av.avcodec_free_context(&encoder);
        av.sws_freeContext(scaler);
        scaler = nullptr;
        av.av_frame_free(&frame);
        av.av_packet_free(&packet);
        int closed = 0;
        if (format) {
            if (format->pb)
                closed = av.avio_closep(&format->pb);
            av.avformat_free_context(format);
            format = nullptr;
        }
        stream = nullptr;
        return closed;
    }
};

// The path for FFmpeg's file protocol, so that no part of a file name is taken for another protocol.
QByteArray fileUrl(const QString& path)
{
    return QByteArrayLiteral("file:") + QFile::encodeName(path);
}

// Calls an FFmpeg function with errno cleared, so that what is left there afterwards is this call's.
template <typename Call>
int callNoting(int& systemError, Call&& call)
{
    errno = 0;
    const int code = call();
    systemError = errno;
    return code;
}

// Notes a failed call in the session and returns its sentence.
QString noted(Mp4Session& session, const VideoCallFailure& failure)
{
    session.outOfMemory = session.outOfMemory || failure.outOfMemory;
    session.reason = failure.reason;
    return failure.sentence;
}

// "<what>: <FFmpeg's text>", with the memory named first where it was the memory that ran out.
QString failedCall(Mp4Session& session, const QString& what, int code, int systemError = 0)
{
    return noted(session, videoCallFailure(what, ffmpegErrorText(session.av, code), code, systemError));
}

QString refusedFrame(Mp4Session& session, int number, int code, int systemError = 0)
{
    return failedCall(session, QStringLiteral("The video encoder refused frame %1").arg(number), code, systemError);
}

// Writes every packet the encoder has ready; `number` is the frame last handed over.
QString writeReadyPackets(Mp4Session& session, int number)
{
    const FfmpegApi& av = session.av;
    for (;;) {
        int systemError = 0;
        const int received =
            callNoting(systemError, [&] { return av.avcodec_receive_packet(session.encoder, session.packet); });
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return {};
        if (received < 0)
            return refusedFrame(session, number, received, systemError);
        int packetNumber = number;
        const auto timing = session.pending.find(session.packet->pts);
        if (timing != session.pending.end()) {
            session.packet->duration = timing->second.ticks;
            packetNumber = timing->second.number;
            session.pending.erase(timing);
        }
        av.av_packet_rescale_ts(session.packet, session.encoder->time_base, session.stream->time_base);
        session.packet->stream_index = session.stream->index;
        const int written = av.av_interleaved_write_frame(session.format, session.packet);
        if (written < 0)
            return refusedFrame(session, packetNumber, written);
    }
}

// Step "start": the encoder context, its stream and the frame conversion. Returns the sentence of a
// failure, empty on success.
QString startEncoder(Mp4Session& session, const VideoEncoderChoice& choice, VideoCodec codec, int width,
                     int height, double meanRate)
{
    const FfmpegApi& av = session.av;
    const AVRational timeBase{1, int(kVideoTicksPerSecond)};
    session.stream = av.avformat_new_stream(session.format, nullptr);
    session.encoder = av.avcodec_alloc_context3(choice.codec);
    session.frame = av.av_frame_alloc();
    session.packet = av.av_packet_alloc();
    const QString notStarted = QStringLiteral("The video encoder did not start");
    if (!session.stream || !session.encoder || !session.frame || !session.packet)
        return failedCall(session, notStarted, AVERROR(ENOMEM));

    AVCodecContext* encoder = session.encoder;
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = timeBase;
    // The rate control budgets on the frame rate; left unset, it would take the 90 kHz time base
    // for one and starve every frame of bits.
    encoder->framerate = av.av_d2q(meanRate, 100000);
    encoder->bit_rate = videoAverageBitRate(width, height, meanRate);
    encoder->gop_size = videoKeyFrameInterval(meanRate);
    encoder->max_b_frames = 0;
    encoder->color_range = AVCOL_RANGE_MPEG;
    encoder->colorspace = AVCOL_SPC_BT709;
    encoder->color_primaries = AVCOL_PRI_BT709;
    encoder->color_trc = AVCOL_TRC_BT709;
    if (session.format->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    AVDictionary* options = nullptr;
    if (codec == VideoCodec::H264) {
        av.av_dict_set(&options, "profile", "high", 0);
        if (qstrcmp(choice.codec->name, "libx264") == 0) {
            av.av_dict_set(&options, "preset", kX264Preset, 0);
            av.av_dict_set(&options, "x264-params", kX264Params, 0);
        }
    } else {
        const X265ThreadFit threads = fitX265Threads(processAddressSpaceLimit(), usableProcessorCount(), threadStackBytes());
        if (!threads.fits) {
            av.av_dict_free(&options);
            session.outOfMemory = true;
            return QStringLiteral("%1: the memory this process may use ran out (%2)").arg(notStarted, threads.failure);
        }
        const QByteArray params =
            QByteArray(height < kX265SliceMinHeight ? kX265ShortParams : kX265Params) + threads.params.toLatin1();
        av.av_dict_set(&options, "x265-params", params.constData(), 0);
    }
    int systemError = 0;
    const int opened = callNoting(systemError, [&] { return av.avcodec_open2(encoder, choice.codec, &options); });
    av.av_dict_free(&options);
    if (opened < 0)
        return failedCall(session, notStarted, opened, systemError);

    session.stream->time_base = timeBase;
    const int copied = av.avcodec_parameters_from_context(session.stream->codecpar, encoder);
    if (copied < 0)
        return failedCall(session, notStarted, copied);
    if (codec == VideoCodec::Hevc)
        session.stream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');

    session.frame->format = AV_PIX_FMT_YUV420P;
    session.frame->width = width;
    session.frame->height = height;
    const int buffered = av.av_frame_get_buffer(session.frame, 0);
    if (buffered < 0)
        return failedCall(session, notStarted, buffered);
    session.scaler = av.sws_getContext(width, height, AV_PIX_FMT_RGB32, width, height, AV_PIX_FMT_YUV420P,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!session.scaler)
        return failedCall(session, notStarted, AVERROR(ENOMEM));
    const int* bt709 = av.sws_getCoefficients(SWS_CS_ITU709);
    av.sws_setColorspaceDetails(session.scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);

    AVDictionary* muxerOptions = nullptr;
    av.av_dict_set(&muxerOptions, "movflags", "+faststart", 0);
    const int header = av.avformat_write_header(session.format, &muxerOptions);
    av.av_dict_free(&muxerOptions);
    if (header < 0)
        return failedCall(session, notStarted, header);
    return {};
}

// Converts one fitted ARGB picture into the encoder's frame and hands it over.
QString sendFrame(Mp4Session& session, const QImage& fitted, std::int64_t startTick, const FrameTiming& timing)
{
    const FfmpegApi& av = session.av;
    int systemError = 0;
    const int writable = callNoting(systemError, [&] { return av.av_frame_make_writable(session.frame); });
    if (writable < 0)
        return noted(session, frameBufferFailure(ffmpegErrorText(av, writable), writable, systemError));
    const uint8_t* source[1] = {fitted.constBits()};
    const int sourceStride[1] = {int(fitted.bytesPerLine())};
    av.sws_scale(session.scaler, source, sourceStride, 0, fitted.height(), session.frame->data,
              session.frame->linesize);
    session.frame->pts = startTick;
    session.pending[startTick] = timing;
    const int sent = callNoting(systemError, [&] { return av.avcodec_send_frame(session.encoder, session.frame); });
    if (sent < 0)
        return refusedFrame(session, timing.number, sent, systemError);
    return writeReadyPackets(session, timing.number);
}

} // namespace

bool nativeVideoEncoderAvailable(QString* reason, bool* outOfMemory)
{
    const FfmpegLoad loaded = ffmpeg();
    if (outOfMemory)
        *outOfMemory = loaded.outOfMemory;
    if (!loaded.ok()) {
        if (reason)
            *reason = loaded.error;
        return false;
    }
    if (findVideoEncoder(loaded.api, VideoCodec::H264).codec)
        return true;
    if (reason)
        *reason = QStringLiteral("No H.264 video encoder is available in this system's FFmpeg libraries.");
    return false;
}

QString nativeVideoEncoderName()
{
    const FfmpegLoad loaded = ffmpeg();
    if (!loaded.ok())
        return {};
    return findVideoEncoder(loaded.api, VideoCodec::H264).displayName;
}

bool nativeVideoEncoderTakes(QSize size)
{
    if (size.width() <= 0 || size.height() <= 0 || !nativeVideoEncoderAvailable())
        return false;
    const int width = evenVideoSide(size.width());
    const int height = evenVideoSide(size.height());
    if (width > kVideoMaxSide || height > kVideoMaxSide)
        return false;
    return videoEncoderTakesSize(findVideoEncoder(ffmpeg().api, videoCodecForSize(width, height)), width, height);
}

namespace {

// The steps every encoding shares once the first picture is in hand: the size and codec checks, the
// libraries, the file and the encoder, then every frame as `picture(i)` hands it over (frame 0 is
// `first`). `writePath` is where the file is written; it is removed on every failure.
Mp4EncodeResult encodeFrom(QImage first, QSize frameSize, const std::function<QImage(int, QString&)>& picture,
                           const std::vector<double>& durationsS, const QString& writePath)
{
    Mp4EncodeResult result;
    const int width = evenVideoSide(frameSize.width());
    const int height = evenVideoSide(frameSize.height());
    const VideoCodec codec = videoCodecForSize(width, height);
    result.codec = videoCodecName(codec);
    result.width = width;
    result.height = height;
    if (width > kVideoMaxSide || height > kVideoMaxSide) {
        result.error = QStringLiteral("Frames of %1 x %2 pixels are larger than the video encoder takes (8192).")
                           .arg(width)
                           .arg(height);
        return result;
    }

    // The libraries are opened here, on the first video, and a missing one fails like any encoder
    // failure, before the output path is touched.
    const FfmpegLoad loaded = ffmpeg();
    if (!loaded.ok()) {
        result.error = loaded.error;
        result.outOfMemory = loaded.outOfMemory;
        return result;
    }
    const FfmpegApi& av = loaded.api;

    // Make way for the new file, but only over a plain file: a folder at the path stays untouched.
    const QFileInfo existing(writePath);
    if (existing.exists() || existing.isSymLink()) {
        if (existing.isDir()) {
            result.error = QStringLiteral("The video file could not be started: %1").arg(ffmpegErrorText(av, AVERROR(EISDIR)));
            return result;
        }
        if (!existing.isSymLink() && !existing.isFile()) {
            result.error = QStringLiteral("The video file could not be started: %1").arg(ffmpegErrorText(av, AVERROR(EEXIST)));
            return result;
        }
        QFile::remove(writePath);
    }

    Mp4Session session(av);
    const auto fail = [&](const QString& sentence) {
        session.release();
        removePlainFile(writePath);
        result.error = sentence;
        result.outOfMemory = session.outOfMemory;
        result.encoderReason = session.reason;
        return result;
    };

    const QByteArray url = fileUrl(writePath);
    const int allocated = av.avformat_alloc_output_context2(&session.format, nullptr, "mp4", url.constData());
    const QString notStarted = QStringLiteral("The video file could not be started");
    if (allocated < 0 || !session.format)
        return fail(failedCall(session, notStarted, allocated < 0 ? allocated : AVERROR(ENOMEM)));
    const int opened = av.avio_open(&session.format->pb, url.constData(), AVIO_FLAG_WRITE);
    if (opened < 0)
        return fail(failedCall(session, notStarted, opened));

    const double meanRate = videoMeanFrameRate(durationsS);
    const VideoEncoderChoice choice = findVideoEncoder(av, codec);
    if (!videoEncoderTakesSize(choice, width, height))
        return fail(QStringLiteral("The %1 encoder does not take %2 x %3 frames.").arg(result.codec).arg(width).arg(height));
    result.encoderName = choice.displayName;

    const QString started = startEncoder(session, choice, codec, width, height, meanRate);
    if (!started.isEmpty())
        return fail(started);

    std::int64_t startTick = 0;
    const int frameCount = int(durationsS.size());
    for (int i = 0; i < frameCount; ++i) {
        const int number = i + 1;
        QString unreadable;
        QImage frame = i == 0 ? std::move(first) : picture(i, unreadable);
        if (frame.isNull())
            return fail(unreadable.isEmpty() ? QStringLiteral("Frame %1 could not be made.").arg(number) : unreadable);
        const double durationS = durationsS[size_t(i)];
        if (!(durationS > 0.0))
            return fail(QStringLiteral("Frame %1 has no positive duration.").arg(number));
        if (!std::isfinite(durationS) || durationS * double(kVideoTicksPerSecond) > double(kMaxFrameTicks))
            return fail(QStringLiteral("Frame %1 would be shown for longer than a video frame can last.").arg(number));
        const FrameTiming timing{videoTicksForDuration(durationS), number};
        const QImage fitted = fitVideoFrame(frame, width, height);
        frame = QImage();
        if (fitted.isNull()) {
            // A picture in hand that cannot be converted is one whose pixels could not be had.
            session.outOfMemory = true;
            return fail(QStringLiteral("Frame %1 could not be converted for the video encoder: the memory this process "
                                       "may use ran out.")
                            .arg(number));
        }
        const QString refused = sendFrame(session, fitted, startTick, timing);
        if (!refused.isEmpty())
            return fail(refused);
        startTick += timing.ticks;
    }

    int systemError = 0;
    const int flushed = callNoting(systemError, [&] { return av.avcodec_send_frame(session.encoder, nullptr); });
    if (flushed < 0)
        return fail(refusedFrame(session, frameCount, flushed, systemError));
    const QString drained = writeReadyPackets(session, frameCount);
    if (!drained.isEmpty())
        return fail(drained);

    // The trailer writes the index and moves it to the front; a full disk shows here or on close.
    int finished = av.av_write_trailer(session.format);
    if (finished >= 0 && session.format->pb && session.format->pb->error < 0)
        finished = session.format->pb->error;
    const QString notFinished = QStringLiteral("The video file could not be finished");
    if (finished < 0)
        return fail(failedCall(session, notFinished, finished));
    const int closed = session.release();
    if (closed < 0)
        return fail(failedCall(session, notFinished, closed));

    result.ok = true;
    return result;
}

// Why a video cannot be written at `outputPath` at all, or an empty text.
QString refusedVideoTarget(const QString& outputPath)
{
    switch (outputTargetKind(outputPath)) {
    case OutputTargetKind::Folder:
        return QStringLiteral("The video file could not be started: a folder is at %1.").arg(outputPath);
    case OutputTargetKind::Special:
        return QStringLiteral("The video file could not be started: %1 is not a regular file, and a video can only "
                              "be written as one.")
            .arg(outputPath);
    case OutputTargetKind::Absent:
    case OutputTargetKind::RegularFile:
        break;
    }
    return {};
}

// The file is written beside the target under a hidden name of its own and takes the output's
// name only once it is complete, in one rename: a clip that fails, is stopped or is killed on the
// way leaves the earlier file as it was, and no part file behind.
Mp4EncodeResult encodeBesideThenReplace(QImage first, QSize frameSize,
                                        const std::function<QImage(int, QString&)>& picture,
                                        const std::vector<double>& durationsS, const QString& outputPath)
{
    Mp4EncodeResult result;
    result.error = refusedVideoTarget(outputPath);
    if (!result.error.isEmpty())
        return result;
    const QFileInfo target(outputPath);
    QString reserveError;
    const QString writePath = reserveFileBeside(outputPath, QStringLiteral(".part"), reserveError);
    if (writePath.isEmpty()) {
        result.error = QStringLiteral("The video file could not be started: the folder %1 cannot be written.")
                           .arg(target.absolutePath());
        return result;
    }
    result = encodeFrom(std::move(first), frameSize, picture, durationsS, writePath);
    if (!result.ok) {
        removePlainFile(writePath);
        return result;
    }
    QString replaceError;
    if (!replaceFileWith(writePath, outputPath, replaceError)) {
        result.ok = false;
        result.error = QStringLiteral("The video file could not be finished: %1").arg(replaceError);
    }
    return result;
}

// Where a clip is written: beside its output, taking the output's name once complete, or straight
// into a scratch file its caller reserved.
enum class Placement { BesideThenReplace, IntoReserved };

Mp4EncodeResult encodePlaced(Placement placement, QImage first, QSize frameSize,
                             const std::function<QImage(int, QString&)>& picture,
                             const std::vector<double>& durationsS, const QString& path)
{
    if (placement == Placement::BesideThenReplace)
        return encodeBesideThenReplace(std::move(first), frameSize, picture, durationsS, path);
    return encodeFrom(std::move(first), frameSize, picture, durationsS, path);
}

Mp4EncodeResult encodeFiles(Placement placement, const QList<QString>& framePaths,
                            const std::vector<double>& durationsS, const QString& outputPath)
{
    Mp4EncodeResult result;
    if (framePaths.isEmpty() || size_t(framePaths.size()) != durationsS.size()) {
        result.error = QStringLiteral("The frames and their durations do not match.");
        return result;
    }

    // The header's size first: an oversized picture is refused before it is decoded.
    QImageReader firstReader(framePaths.front());
    const QSize declared = firstReader.size();
    QImage first;
    if (!declared.isValid() || (declared.width() <= kVideoMaxSide && declared.height() <= kVideoMaxSide)) {
        first = firstReader.read();
        if (first.isNull()) {
            result.error = QStringLiteral("The first frame could not be read (%1).").arg(framePaths.front());
            return result;
        }
    }
    const QSize frameSize = first.isNull() ? declared : first.size();
    const auto read = [&framePaths](int i, QString& error) {
        QImage picture = QImageReader(framePaths.at(i)).read();
        if (picture.isNull())
            error = QStringLiteral("Frame %1 could not be read (%2).").arg(i + 1).arg(framePaths.at(i));
        return picture;
    };
    return encodePlaced(placement, std::move(first), frameSize, read, durationsS, outputPath);
}

Mp4EncodeResult encodeHandedFrames(Placement placement, const Mp4FrameSource& frames,
                                   const std::vector<double>& durationsS, const QString& outputPath)
{
    Mp4EncodeResult result;
    if (durationsS.empty() || !frames) {
        result.error = QStringLiteral("The frames and their durations do not match.");
        return result;
    }
    result.error = refusedVideoTarget(outputPath);
    if (!result.error.isEmpty())
        return result;
    QString unreadable;
    QImage first = frames(0, unreadable);
    if (first.isNull()) {
        result.error = unreadable.isEmpty() ? QStringLiteral("The first frame could not be made.") : unreadable;
        return result;
    }
    const QSize frameSize = first.size();
    return encodePlaced(placement, std::move(first), frameSize, frames, durationsS, outputPath);
}

} // namespace

Mp4EncodeResult encodeMp4(const QList<QString>& framePaths, const std::vector<double>& durationsS,
                          const QString& outputPath)
{
    return encodeFiles(Placement::BesideThenReplace, framePaths, durationsS, outputPath);
}

Mp4EncodeResult encodeMp4Frames(const Mp4FrameSource& frames, const std::vector<double>& durationsS,
                                const QString& outputPath)
{
    return encodeHandedFrames(Placement::BesideThenReplace, frames, durationsS, outputPath);
}

Mp4EncodeResult encodeMp4Into(const QList<QString>& framePaths, const std::vector<double>& durationsS,
                              const QString& reservedPath)
{
    return encodeFiles(Placement::IntoReserved, framePaths, durationsS, reservedPath);
}

Mp4EncodeResult encodeMp4FramesInto(const Mp4FrameSource& frames, const std::vector<double>& durationsS,
                                    const QString& reservedPath)
{
    return encodeHandedFrames(Placement::IntoReserved, frames, durationsS, reservedPath);
}

} // namespace thlm
