// A failed FFmpeg call in words: a frame buffer the encoder would not give is the one fixed
// sentence, FFmpeg's text kept beside it, unless the memory ran out, which the sentence says.
#include "export/video/video_call_failure.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>

namespace thlm {
namespace {

TEST(VideoCallFailure, AFrameBufferRefusedIsTheFixedSentenceUnlessTheMemoryRanOut)
{
    const struct {
        const char* why;
        int code;
        int systemError;
        const char* text;  // FFmpeg's text for the code
        const char* sentence;
        const char* reason;
        bool outOfMemory;
    } cases[] = {
        {"an invalid frame", AVERROR(EINVAL), 0, "Invalid argument", "No frame buffer from the video encoder.",
         "FFmpeg: Invalid argument", false},
        {"an external error with no system error behind it", AVERROR_EXTERNAL, 0, "Generic error in an external library",
         "No frame buffer from the video encoder.", "FFmpeg: Generic error in an external library", false},
        {"an external error behind which the system said something else", AVERROR_EXTERNAL, EAGAIN,
         "Generic error in an external library", "No frame buffer from the video encoder.",
         "FFmpeg: Generic error in an external library", false},
        {"no memory for the buffer", AVERROR(ENOMEM), 0, "Cannot allocate memory",
         "No frame buffer from the video encoder: the memory this process may use ran out (Cannot allocate memory)", "",
         true},
        {"an external error behind which the memory ran out", AVERROR_EXTERNAL, ENOMEM,
         "Generic error in an external library",
         "No frame buffer from the video encoder: the memory this process may use ran out (Generic error in an external "
         "library)",
         "", true},
    };
    for (const auto& c : cases) {
        const VideoCallFailure f = frameBufferFailure(QString::fromUtf8(c.text), c.code, c.systemError);
        EXPECT_EQ(f.sentence, QString::fromUtf8(c.sentence)) << c.why;
        EXPECT_EQ(f.reason, QString::fromUtf8(c.reason)) << c.why;
        EXPECT_EQ(f.outOfMemory, c.outOfMemory) << c.why;
    }
}

// Every other call keeps FFmpeg's text in its sentence, and so has nothing to put beside it.
TEST(VideoCallFailure, AnyOtherCallCarriesFfmpegsTextInItsSentence)
{
    const VideoCallFailure refused =
        videoCallFailure(QStringLiteral("The video encoder refused frame 3"), QStringLiteral("Invalid argument"),
                         AVERROR(EINVAL), 0);
    EXPECT_EQ(refused.sentence, QStringLiteral("The video encoder refused frame 3: Invalid argument"));
    EXPECT_TRUE(refused.reason.isEmpty());
    EXPECT_FALSE(refused.outOfMemory);
    const VideoCallFailure memory =
        videoCallFailure(QStringLiteral("The video encoder did not start"),
                         QStringLiteral("Generic error in an external library"), AVERROR_EXTERNAL, ENOMEM);
    EXPECT_EQ(memory.sentence, QStringLiteral("The video encoder did not start: the memory this process may use ran out "
                                              "(Generic error in an external library)"));
    EXPECT_TRUE(memory.outOfMemory);
}

}  // namespace
}  // namespace thlm
