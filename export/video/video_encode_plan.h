#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace thlm {

// The fixed timing and size rules of the MP4 encoder, apart from any media library so they can be
// checked on their own.

enum class VideoCodec { H264, Hevc };

inline constexpr int kVideoMaxSide = 8192;       // pixels, either side
inline constexpr int kVideoH264MaxSide = 4096;   // larger even sides go to HEVC
inline constexpr std::int64_t kVideoTicksPerSecond = 90000;

// A side rounded up to the next even number.
int evenVideoSide(int side);

// H.264 when both even sides are at most 4096 pixels, else HEVC.
VideoCodec videoCodecForSize(int evenWidth, int evenHeight);

// "H.264" or "HEVC".
QString videoCodecName(VideoCodec codec);

// A duration in 90 kHz ticks: rounded to the nearest tick (halves away from zero), at least 1.
// Only meaningful for a finite positive duration.
std::int64_t videoTicksForDuration(double durationS);

// Frame count over the sum of the durations, or 24 when that sum is not positive.
double videoMeanFrameRate(const std::vector<double>& durationsS);

// width x 0.2 x height x max(1, mean rate), held to 2,000,000 .. 60,000,000 bit/s and truncated.
std::int64_t videoAverageBitRate(int width, int height, double meanFrameRate);

// Twice the mean rate, rounded, at least 1: a key frame about every two seconds of video.
int videoKeyFrameInterval(double meanFrameRate);

} // namespace thlm
