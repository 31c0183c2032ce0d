// Run estimates and the memory rule, against the byte and time arithmetic they stand for.
#include "pages/flight/run_estimate.h"

#include "aero3d/run_memory.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

constexpr double kGiB = 1073741824.0;
constexpr double k16GiB = 17179869184.0;

TEST(RunEstimate, ByteSizeTextSwitchesToGigabytesAtTwoToTheThirty)
{
    const struct {
        double bytes;
        const char* text;
    } cases[] = {
        {kGiB, "1.0 GB"},
        {kGiB - 1.0, "1024 MB"},
        {5126000000.0, "4.8 GB"},  // 1e6 cells with 120 pictures
        {2006000000.0, "1.9 GB"},  // 1e6 cells and no pictures
        {256000000.0, "244 MB"},
        {0.0, "0 MB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(memorySizeText(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

TEST(RunEstimate, MemoryModelOfTheRuns)
{
    EXPECT_DOUBLE_EQ(aero3d::runMemoryBytes(0, 5), 256000000.0);
    EXPECT_DOUBLE_EQ(aero3d::runMemoryBytes(1000000, 120), 5126000000.0);
    EXPECT_DOUBLE_EQ(aero3d::runMemoryBytes(1000000, -3), 2006000000.0);
}

TEST(RunEstimate, EightyPercentOfPhysicalMemoryFitsAndOneByteMoreDoesNot)
{
    EXPECT_TRUE(runMemoryFits(13743895347.0, k16GiB));
    EXPECT_FALSE(runMemoryFits(13743895348.0, k16GiB));
    // Unknown memory never blocks a run.
    EXPECT_TRUE(runMemoryFits(1e15, 0.0));
    const QString refusal = runMemoryRefusal(QStringLiteral("This run"), 13743895348.0, k16GiB);
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("This run needs about 12.8 GB of memory, more than 80 % of this "
                                                  "computer's 16.0 GB.")))
        << refusal.toStdString();
}

TEST(RunEstimate, MemorySentenceWarnsAboveHalfAndRefusesAboveEightyPercent)
{
    const auto memory = [](double bytes, double physical) {
        return runEstimateSentence(bytes, physical, 1.0, 1.0, 0.0).section(QStringLiteral(" Time:"), 0, 0);
    };
    EXPECT_EQ(memory(8589934592.0, k16GiB), QStringLiteral("Memory: about 8.0 GB of this computer's 16.0 GB."));
    EXPECT_EQ(memory(8589934593.0, k16GiB),
              QStringLiteral("Memory: about 8.0 GB of this computer's 16.0 GB, more than half."));
    EXPECT_EQ(memory(13743895348.0, k16GiB),
              QStringLiteral("Memory: about 12.8 GB of this computer's 16.0 GB: too much, use a coarser mesh or fewer "
                             "frames."));
    EXPECT_EQ(memory(256000000.0, 0.0), QStringLiteral("Memory: about 244 MB."));
}

TEST(RunEstimate, TimeScalesTheMeasuredCostOfACellIteration)
{
    // 400,000 cells solved in 120 s over 2,000 iterations: 0.15 µs a cell and iteration.
    const double speed = secondsPerCellIteration(120.0, 2000, 400000.0);
    EXPECT_NEAR(speed, 0.15e-6, 1e-18);
    const QString fifty = runEstimateSentence(1e9, 0.0, 1e6, 20000.0, speed);
    EXPECT_TRUE(fifty.endsWith(QStringLiteral(" Time: about 50 min (this computer solved the last 3-D flow at 0.15 "
                                              "\u00b5s a cell and iteration).")))
        << fifty.toStdString();
    EXPECT_TRUE(runEstimateSentence(1e9, 0.0, 1e6, 40000.0, speed).contains(QStringLiteral("about 1.7 h (")));
    // Without a solve that ran there is nothing to measure from.
    EXPECT_EQ(secondsPerCellIteration(0.0, 2000, 4e5), 0.0);
    EXPECT_EQ(secondsPerCellIteration(120.0, 0, 4e5), 0.0);
    EXPECT_TRUE(runEstimateSentence(1e9, 0.0, 1e6, 40000.0, 0.0)
                    .endsWith(QStringLiteral(" Time: solve the 3-D flow once (Solve) for an estimate from this "
                                             "computer's speed.")));
}

TEST(RunEstimate, TimeTextUnitsChangeAtNinetySecondsAndNinetyMinutes)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{89.0, "89 s"}, {90.0, "2 min"}, {3000.0, "50 min"}, {5399.0, "90 min"}, {5400.0, "1.5 h"},
                 {6000.0, "1.7 h"}};
    for (const auto& c : cases)
        EXPECT_EQ(runTimeText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(RunEstimate, GuardFramesKeepEveryKthPictureAndOneMore)
{
    const struct {
        int frames;
        int keepEvery;
        int expected;
    } cases[] = {{120, 1, 121}, {120, 4, 31}, {121, 4, 32}, {0, 3, 1}, {-5, 2, 1}, {10, 0, 11}};
    for (const auto& c : cases)
        EXPECT_EQ(runGuardFrames(c.frames, c.keepEvery), c.expected) << c.frames << " / " << c.keepEvery;
}

}  // namespace
}  // namespace thlm
