/*
 * Plain arithmetic that settles an encoding's even size, codec, tick durations, bit rate and key
 * frame spacing; the mean frame rate feeds the last two.
 */
#include "export/video/video_encode_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {

int evenVideoSide(int side)
{
    if (side % 2 == 0 || side == std::numeric_limits<int>::max())
        return side;  // the largest int stays as it is; it is refused as too large anyway
    return side + 1;
}

VideoCodec videoCodecForSize(int evenWidth, int evenHeight)
{
    return evenWidth <= kVideoH264MaxSide && evenHeight <= kVideoH264MaxSide ? VideoCodec::H264 : VideoCodec::Hevc;
}

QString videoCodecName(VideoCodec codec)
{
    return codec == VideoCodec::H264 ? QStringLiteral("H.264") : QStringLiteral("HEVC");
}

std::int64_t videoTicksForDuration(double durationS)
{
    // The floor of one tick keeps a tiny duration from rounding to zero: 1/24 s gives 3750, a
    // microsecond 1.
    return std::max<std::int64_t>(1, std::llround(durationS * double(kVideoTicksPerSecond)));
}

double videoMeanFrameRate(const std::vector<double>& durationsS)
{
    double sum = 0.0;
    for (double d : durationsS)
        sum += d;
    // Written as a negation so that NaN also takes the fallback, as does an empty list, whose sum
    // is 0.
    if (!(sum > 0.0))
        return 24.0;
    return double(durationsS.size()) / sum;
}

std::int64_t videoAverageBitRate(int width, int height, double meanFrameRate)
{
    const double rate = std::max(1.0, meanFrameRate);
    // Working in double avoids int overflow; 1920 x 1080 at 24 gives 9,953,280.
    const double bits = std::clamp(double(width) * 0.2 * double(height) * rate, 2.0e6, 6.0e7);
    return static_cast<std::int64_t>(bits);
}

int videoKeyFrameInterval(double meanFrameRate)
{
    const double twice = 2.0 * meanFrameRate;
    if (!(twice >= 1.0))
        return 1;
    // The cap of 2^30 fits an int; 29.97 gives 60.
    return static_cast<int>(std::min<long long>(std::llround(twice), 1LL << 30));
}

} // namespace thlm
