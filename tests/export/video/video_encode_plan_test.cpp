/*
 * Pins the numbers an encode is planned with: ticks per frame, bit rate, mean frame rate, key
 * frame interval, even sides and codec. The planning functions are called directly with plain
 * values, so nothing here is encoded.
 */
#include "export/video/video_encode_plan.h"

#include <gtest/gtest.h>

using namespace thlm;

TEST(VideoEncodePlan, TicksRoundToTheNearestAndNeverVanish)
{
    // At 90,000 ticks a second these are 45,000 + 22,500 + 90,000.
    EXPECT_EQ(videoTicksForDuration(0.5) + videoTicksForDuration(0.25) + videoTicksForDuration(1.0), 157500);
    EXPECT_EQ(videoTicksForDuration(1e-6), 1);
    EXPECT_EQ(videoTicksForDuration(1.0 / 24.0), 3750);
    EXPECT_EQ(videoTicksForDuration(1.0 / 120.0), 750);
    EXPECT_EQ(videoTicksForDuration(2.5 / 90000.0), 3);   // halves away from zero
    EXPECT_EQ(videoTicksForDuration(1.4 / 90000.0), 1);
}

TEST(VideoEncodePlan, BitRateHeldBetweenTwoAndSixtyMegabits)
{
    EXPECT_EQ(videoAverageBitRate(2, 2, 30.0), 2000000);
    EXPECT_EQ(videoAverageBitRate(8192, 8192, 60.0), 60000000);
    // 1920 x 1080 x 24 pixels a second at 0.2 bits each, which lies between the two limits.
    EXPECT_EQ(videoAverageBitRate(1920, 1080, 24.0), 9953280);
    // A rate below one frame per second counts as one.
    EXPECT_EQ(videoAverageBitRate(4000, 4000, 0.25), 3200000);
}

TEST(VideoEncodePlan, MeanRateAndKeyFrameInterval)
{
    const double selfTestRate = videoMeanFrameRate({0.5, 0.25, 1.0});
    EXPECT_NEAR(selfTestRate, 3.0 / 1.75, 1e-12);
    // About two seconds of frames: 2 x 1.714 = 3.43 gives 3.
    EXPECT_EQ(videoKeyFrameInterval(selfTestRate), 3);
    EXPECT_DOUBLE_EQ(videoMeanFrameRate({0.0, 0.0, 0.0}), 24.0);
    EXPECT_EQ(videoKeyFrameInterval(videoMeanFrameRate({0.0, 0.0})), 48);
    // A total that is not positive falls back to 24.
    EXPECT_DOUBLE_EQ(videoMeanFrameRate({-1.0, 0.5}), 24.0);
    EXPECT_EQ(videoKeyFrameInterval(0.1), 1);
    EXPECT_EQ(videoKeyFrameInterval(30.0), 60);
}

TEST(VideoEncodePlan, EvenSidesAndCodecBySize)
{
    EXPECT_EQ(evenVideoSide(321), 322);
    EXPECT_EQ(evenVideoSide(182), 182);
    EXPECT_EQ(evenVideoSide(8193), 8194);
    // The largest int is odd, but rounding it up would overflow, so it stays.
    EXPECT_EQ(evenVideoSide(2147483647), 2147483647);
    struct Case { int width, height; VideoCodec codec; };
    const Case cases[] = {
        {4096, 4096, VideoCodec::H264}, {4098, 2, VideoCodec::Hevc}, {2, 4098, VideoCodec::Hevc},
        {322, 182, VideoCodec::H264},   {4400, 120, VideoCodec::Hevc},
    };
    for (const Case& c : cases)
        EXPECT_EQ(videoCodecForSize(c.width, c.height), c.codec) << c.width << " x " << c.height;
    EXPECT_EQ(videoCodecName(VideoCodec::H264), QStringLiteral("H.264"));
    EXPECT_EQ(videoCodecName(VideoCodec::Hevc), QStringLiteral("HEVC"));
}
