// The plain rules of the 3-D run dialogs and their videos: proposed file names that never carry a
// path, frame counts of a one-solution video, the iterations an estimate counts, the start-up's
// timing sentence and the flight track a live video draws.
#include "pages/flight/run3d_texts.h"

#include <gtest/gtest.h>

#include <vector>

namespace thlm {
namespace {

TEST(RunVideoFileName, KeepsOnlySafeCharactersAndNamesTheKind)
{
    struct Case {
        const char* project;
        int kind;
        const char* expected;
    };
    const Case cases[] = {
        {"My rocket #2 (test)", 0, "My_rocket_2_test__flight.mp4"},
        {"", 1, "vehicle_startup.mp4"},
        {"../../etc/passwd", 2, "_etc_passwd_3d.mp4"},
        {"Alpha-1_b", 0, "Alpha-1_b_flight.mp4"},
        {"\u00c9t\u00e9 2026", 1, "_t_2026_startup.mp4"},
    };
    for (const Case& c : cases) {
        const QString name = runVideoFileName(QString::fromUtf8(c.project), c.kind);
        EXPECT_EQ(name, QString::fromUtf8(c.expected)) << c.project;
        EXPECT_FALSE(name.contains(QLatin1Char('/')));
    }
}

TEST(SteadyVideoFrames, RoundsHalvesAwayFromZeroAndKeepsTwo)
{
    struct Case {
        double lengthS;
        int fps;
        int frames;
    };
    const Case cases[] = {{2.5, 15, 38}, {6.0, 30, 180}, {1.0, 10, 10}, {0.0, 30, 2}, {0.05, 10, 2}, {-3.0, 30, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(steadyVideoFrames(c.lengthS, c.fps), c.frames) << c.lengthS << " s at " << c.fps;
}

TEST(VideoDescription, GivesTheLengthInSecondsForBothKinds)
{
    EXPECT_EQ(videoDescriptionText(38, 15, false),
              QStringLiteral("38 frames at 15 a second: 2.5 s. Field, palette, range, sheets and page as the 3-D view "
                             "shows them now."));
    EXPECT_TRUE(videoDescriptionText(120, 24, true).startsWith(
        QStringLiteral("120 frames at 24 a second: 5.0 s, drawn as each is solved.")));
}

TEST(FlightRunIterations, TheFirstInstantGetsTheLimitAndTheRestTheirShare)
{
    EXPECT_DOUBLE_EQ(flightRunIterations(120, 300, 6000), 41700.0);
    EXPECT_DOUBLE_EQ(flightRunIterations(1, 300, 6000), 6000.0);
    EXPECT_EQ(flightRunIterationsPerLater(true, 300, 450, 6000), 300);
    EXPECT_EQ(flightRunIterationsPerLater(false, 300, 450, 6000), 450);
    EXPECT_EQ(flightRunIterationsPerLater(false, 300, 0, 6000), 6000);
}

TEST(StartUpTiming, FollowsTheBodyLengthOfTravel)
{
    // 2 m at 680 m/s: 2.94 ms a body length; 3 lengths over 240 steps: 36.8 µs, 1/80 a step.
    EXPECT_EQ(startUpTimingText(2432, 2.0, 680.0, 3.0, 120, 2),
              QStringLiteral("2432 cells. One body length of travel: 2.94 ms. 240 time steps of 36.8 \u00b5s, the free "
                             "stream moving 1/80 of the body length a step."));
    // No speed: a very large time, never a division by zero.
    const QString still = startUpTimingText(10, 2.0, 0.0, 3.0, 120, 2);
    EXPECT_TRUE(still.contains(QStringLiteral("One body length of travel: 2000000000000.00 ms."))) << still.toStdString();
}

TEST(FlightTrack, RunsFromLiftOffToTheFirstSampleAfterTheLastInstant)
{
    const std::vector<double> t{0.0, 0.5, 1.0, 1.5, 2.0, 2.5};
    const std::vector<double> h{0.0, 0.0, 3.0, 10.0, 20.0, 32.0};
    std::vector<double> tt, hh;
    flightTrackFor(t, h, 0.5, 1.2, tt, hh);
    EXPECT_EQ(tt, (std::vector<double>{0.5, 1.0, 1.5}));
    EXPECT_EQ(hh, (std::vector<double>{0.0, 3.0, 10.0}));
    flightTrackFor(t, h, 0.0, 9.0, tt, hh);  // past the last sample: all of it
    EXPECT_EQ(tt.size(), t.size());
    flightTrackFor({}, {}, 0.0, 1.0, tt, hh);
    EXPECT_TRUE(tt.empty());
}

TEST(RunModel, FollowsTheChooserRows)
{
    EXPECT_EQ(runModelOfRow(0), 0);
    EXPECT_EQ(runModelOfRow(1), 0);
    EXPECT_EQ(runModelOfRow(2), 1);
    EXPECT_EQ(runModelOfRow(3), 2);
}

}  // namespace
}  // namespace thlm
