#include "pages/flowfield/flowfield_playback_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace thlm {
namespace {

struct PaceRow {
    double span;
    int code;
    double rate;
    double wall;
};

// Physical codes play code/1000 s per wall second; negative codes and 0 fit the span into -code
// (or 8) wall seconds, whatever the span.
TEST(FlowfieldPlaybackClock, PaceFollowsTheSpeedCode)
{
    const PaceRow rows[] = {
        {0.008, 1000, 1.0, 0.008}, {10.0, 100, 0.1, 100.0},    {10.0, 2000, 2.0, 5.0},
        {0.008, -8, 0.001, 8.0},   {8e-6, -8, 1e-6, 8.0},      {0.003, -15, 2e-4, 15.0},
        {0.008, 0, 0.001, 8.0},    {0.004, -8, 0.0005, 8.0},   {1.0, 1, 0.001, 1000.0},
        {1.0, 10000, 10.0, 0.1},
    };
    for (const PaceRow& r : rows) {
        SCOPED_TRACE(testing::Message() << "span " << r.span << " code " << r.code);
        EXPECT_NEAR(flowfieldPlaybackPhysRatePerWallSecond(r.span, r.code), r.rate, 1e-12 * std::max(1.0, r.rate));
        EXPECT_NEAR(flowfieldPlaybackExpectedWallSeconds(r.span, r.code), r.wall, 1e-9 * r.wall);
    }
}

TEST(FlowfieldPlaybackClock, NoPaceWithoutAPositiveFiniteSpan)
{
    for (const double span : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        for (const int code : {1000, -8, 0}) {
            EXPECT_EQ(flowfieldPlaybackPhysRatePerWallSecond(span, code), 0.0);
            EXPECT_EQ(flowfieldPlaybackExpectedWallSeconds(span, code), 0.0);
        }
}

TEST(FlowfieldPlaybackClock, FrameForTimeIsTheLastFrameNotPastTheTarget)
{
    std::vector<double> t;
    for (int i = 0; i <= 120; ++i)
        t.push_back(i * 0.008 / 120);
    EXPECT_EQ(t[60], 0.004);  // exact in double, so 0.004 lands on frame 60 itself
    EXPECT_EQ(flowfieldPlaybackFrameForPhysTime(t, -1.0), 0);
    EXPECT_EQ(flowfieldPlaybackFrameForPhysTime(t, 0.0), 0);
    EXPECT_EQ(flowfieldPlaybackFrameForPhysTime(t, 0.004), 60);
    EXPECT_EQ(flowfieldPlaybackFrameForPhysTime(t, 0.00403), 60);
    EXPECT_EQ(flowfieldPlaybackFrameForPhysTime(t, 1.0), 120);
    EXPECT_EQ(flowfieldPlaybackFrameForPhysTime(t, std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(flowfieldPlaybackFrameForPhysTime({}, 1.0), 0);
    // Unequal steps play at their true relative times.
    const std::vector<double> uneven = {0.0, 1e-3};
    EXPECT_EQ(flowfieldPlaybackFrameForPhysTime(uneven, 0.9e-3), 0);
    EXPECT_EQ(flowfieldPlaybackFrameForPhysTime(uneven, 1e-3), 1);
}

TEST(FlowfieldPlaybackClock, CustomEntriesAndDialogValues)
{
    EXPECT_EQ(flowfieldCustomPlaybackSpeedText(42), QStringLiteral("Custom: Physical 0.042x"));
    EXPECT_EQ(flowfieldCustomPlaybackSpeedText(50), QStringLiteral("Custom: Physical 0.05x"));
    EXPECT_EQ(flowfieldCustomPlaybackSpeedText(-12), QStringLiteral("Custom: fit clip to ~12 s"));
    const struct {
        double value;
        int code;
    } rows[] = {{0.0004, 1}, {0.05, 50}, {-12.0, -12}, {-0.3, -1}, {1.0, 1000}, {0.0, -8},
                {std::numeric_limits<double>::quiet_NaN(), -8}, {-3600.0, -3600}, {1000.0, 1000000}};
    for (const auto& r : rows)
        EXPECT_EQ(flowfieldPlaybackSpeedCodeFromCustomValue(r.value, -8), r.code) << r.value;
}

// Stored settings that are no integer or out of range fall back without surprises.
TEST(FlowfieldPlaybackClock, StoredSettingsAreReadSafely)
{
    const struct {
        QVariant stored;
        int speed;
        int backend;
    } rows[] = {
        {QVariant(), -8, 0},
        {QVariant(250), 250, 0},
        {QVariant(QStringLiteral("42")), 42, 0},
        {QVariant(QStringLiteral("-12")), -12, 0},
        {QVariant(QStringLiteral("abc")), -8, 0},
        {QVariant(QStringLiteral("2.5")), -8, 0},
        {QVariant(3), 3, 3},
        {QVariant(7), 7, 0},
        {QVariant(-1), -1, 0},
        {QVariant(QStringLiteral("99999999999")), -8, 0},
        {QVariant(-3601), -8, 0},
        {QVariant(0), 0, 0},
        {QVariant(2.0), -8, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.stored.toString().toStdString());
        EXPECT_EQ(flowfieldStoredPlaybackSpeedCode(r.stored), r.speed);
        EXPECT_EQ(flowfieldStoredExecutionBackend(r.stored), r.backend);
    }
}

// At an end of a five-frame clip: Ping-pong turns round on the end frame, Loop wraps to the other
// end keeping the direction, and with neither the play stops facing forward.
TEST(FlowfieldPlaybackClock, TurnAtTheEndsOfTheClip)
{
    struct Row {
        bool atLast, loop, pingPong;
        int frame, direction;
        bool playing;
    };
    const Row rows[] = {
        {true, false, false, 4, 1, false}, {true, true, false, 0, 1, true},   {true, false, true, 4, -1, true},
        {true, true, true, 4, -1, true},   {false, false, false, 0, 1, false}, {false, true, false, 4, -1, true},
        {false, false, true, 0, 1, true},  {false, true, true, 0, 1, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "at last " << r.atLast << " loop " << r.loop << " ping-pong " << r.pingPong);
        const FlowfieldPlaybackTurn turn = flowfieldPlaybackTurnAtEnd(5, r.atLast, r.loop, r.pingPong);
        EXPECT_EQ(turn.frame, r.frame);
        EXPECT_EQ(turn.direction, r.direction);
        EXPECT_EQ(turn.playing, r.playing);
    }
}

}  // namespace
}  // namespace thlm
