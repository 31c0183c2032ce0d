#pragma once

#include <QList>
#include <QSize>
#include <QImage>
#include <QString>

#include <functional>
#include <vector>

namespace thlm {

// The outcome of one MP4 encoding.
struct Mp4EncodeResult {
    bool ok = false;          // the file was written and closed
    QString codec;            // "H.264" or "HEVC", set once the first frame was read
    int width = 0;            // encoded size (sides rounded up to even), set with the codec
    int height = 0;
    QString error;            // one sentence on failure
    bool outOfMemory = false; // the failure was the memory running out (the libraries' or the encoder's)
    QString encoderReason;    // FFmpeg's own words, "FFmpeg: <text>", where `error` is a fixed sentence without them
    QString encoderName;      // the encoder that wrote the frames, e.g. "FFmpeg libavcodec (libx264)"
};

// Whether this system's media libraries hold an H.264 encoder; if not, the reason is filled, and
// `outOfMemory` says whether the libraries were there but the memory to load them ran out.
bool nativeVideoEncoderAvailable(QString* reason = nullptr, bool* outOfMemory = nullptr);

// The display name of the H.264 encoder in use: "FFmpeg libavcodec (libx264)" or that of the
// library's fallback encoder; empty when there is none.
QString nativeVideoEncoderName();

// Whether a picture of this size can be encoded: positive sides, at most 8192 pixels once rounded to
// even, and an encoder for the codec that size needs that takes it.
bool nativeVideoEncoderTakes(QSize size);

// Encodes the image files, each shown for its duration in seconds, into one MP4 file with a single
// H.264 or HEVC track, the movie index at the front. Blocks until the file is closed. From the
// moment the output path is touched, every failure removes what was written there.
Mp4EncodeResult encodeMp4(const QList<QString>& framePaths, const std::vector<double>& durationsS,
                          const QString& outputPath);

// Hands over the picture of frame `index` (0-based), asked for once each and in order; a null picture
// ends the encoding, with the sentence it leaves in `error` as the encoder's.
using Mp4FrameSource = std::function<QImage(int index, QString& error)>;

// As encodeMp4, one frame for each duration, with the pictures handed over as they are made instead
// of read back from files. The file is written beside the output under a name of its own and takes
// the output's name only once it is complete: a clip that fails or is stopped on the way leaves
// whatever was at the output path.
Mp4EncodeResult encodeMp4Frames(const Mp4FrameSource& frames, const std::vector<double>& durationsS,
                                const QString& outputPath);

// As encodeMp4 and encodeMp4Frames, written straight into `reservedPath`, a scratch file the caller
// reserved beside its output (reserveFileBeside) and puts in place itself once it has checked it:
// one scratch file for the clip, no second one beside the first. A failure leaves the caller to
// remove it.
Mp4EncodeResult encodeMp4Into(const QList<QString>& framePaths, const std::vector<double>& durationsS,
                              const QString& reservedPath);
Mp4EncodeResult encodeMp4FramesInto(const Mp4FrameSource& frames, const std::vector<double>& durationsS,
                                    const QString& reservedPath);

} // namespace thlm
