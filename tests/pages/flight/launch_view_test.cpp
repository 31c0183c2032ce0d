// The launch replay widget: the time clamped to the flight, the callback on every time set, the
// timer's step of 0.033 s times the speed, the rewind at the end, the framings and zoom limits.
#include "pages/flight/launch_view.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace thlm {
namespace {

// A vertical flight of 10 s: up at 20 m/s, then down again, on the generic 1.2 m body.
LaunchScene tenSecondFlight()
{
    LaunchScene scene;
    scene.ok = true;
    for (int i = 0; i <= 100; ++i) {
        const double t = 0.1 * i;
        scene.timeS.push_back(t);
        scene.rangeM.push_back(0.0);
        scene.altitudeM.push_back(20.0 * t * (10.0 - t) / 10.0);
        scene.velocityMS.push_back(20.0 - 4.0 * t);
    }
    scene.landingTimeS = 10.0;
    scene.apogeeTimeS = 5.0;
    scene.apogeeM = 50.0;
    scene.vehicleLengthM = 1.2;
    scene.bodyDiameterM = 0.1;
    return scene;
}

TEST(LaunchView, AStillThatCannotBeHadIsNull)
{
    LaunchView view;
    view.resize(640, 400);
    view.setScene(tenSecondFlight());
    EXPECT_TRUE(view.renderToImage(QSize(70'000'000, 4)).isNull());
    EXPECT_FALSE(view.renderToImage(QSize(64, 40)).isNull());
}

TEST(LaunchView, SetTimeClampsToTheReplayAndReportsTheClampedTime)
{
    LaunchView view;
    view.setScene(tenSecondFlight());
    std::vector<double> reported;
    view.setTimeCallback([&reported](double t) { reported.push_back(t); });
    const struct {
        double asked;
        double kept;
    } cases[] = {{-3.0, 0.0}, {4.25, 4.25}, {12.0, 10.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0}};
    for (const auto& c : cases) {
        view.setTime(c.asked);
        EXPECT_DOUBLE_EQ(view.time(), c.kept) << c.asked;
        ASSERT_FALSE(reported.empty());
        EXPECT_DOUBLE_EQ(reported.back(), c.kept);
    }
    EXPECT_EQ(reported.size(), std::size(cases));
}

TEST(LaunchView, WithNoFlightTheTimeStaysAtZeroAndTheCamerasDoNothing)
{
    LaunchView view;
    view.resize(560, 360);
    const LaunchCamera before = view.camera();
    view.setTime(5.0);
    view.showVehicle(1.0);
    view.showMotor();
    view.fitFlight();
    EXPECT_DOUBLE_EQ(view.time(), 0.0);
    EXPECT_DOUBLE_EQ(view.length(), 0.0);
    EXPECT_DOUBLE_EQ(view.camera().pixelsPerMetre, before.pixelsPerMetre);
}

TEST(LaunchView, EachTickAdvancesBy33MillisecondsTimesTheSpeed)
{
    for (double speed : {0.25, 1.0, 4.0, 16.0}) {
        LaunchView view;
        view.setScene(tenSecondFlight());
        view.setPlaybackSpeed(speed);
        view.setTime(1.0);
        view.setPlaying(true);
        view.advanceTick();
        view.advanceTick();
        EXPECT_NEAR(view.time(), 1.0 + 2 * 0.033 * speed, 1e-12) << speed;
        EXPECT_TRUE(view.isPlaying());
    }
}

TEST(LaunchView, TheLastTickLandsOnTheLandingAndPlayRewindsToZero)
{
    LaunchView view;
    view.setScene(tenSecondFlight());
    view.setPlaybackSpeed(16.0);
    view.setTime(9.9);
    view.setPlaying(true);
    view.advanceTick();
    EXPECT_DOUBLE_EQ(view.time(), 10.0);
    EXPECT_FALSE(view.isPlaying());
    double first = -1.0;
    view.setTimeCallback([&first](double t) {
        if (first < 0.0)
            first = t;
    });
    view.setPlaying(true);
    EXPECT_DOUBLE_EQ(first, 0.0);
    EXPECT_TRUE(view.isPlaying());
    view.setPlaying(false);
    EXPECT_FALSE(view.isPlaying());
}

TEST(LaunchView, FramingTheUprightVehicleFitsItWithADiameterEachSide)
{
    // min((360 - 80) / (1.2 + 0.2), 560 / 0.2) = 200 px/m.
    LaunchView view;
    view.resize(560, 360);
    view.setScene(tenSecondFlight());
    view.showVehicle(1.0);
    EXPECT_NEAR(view.camera().pixelsPerMetre, 200.0, 1e-9);
    EXPECT_TRUE(view.following());
    view.showVehicle(4.0);
    EXPECT_NEAR(view.camera().pixelsPerMetre, 50.0, 1e-9);
    // Without a placed motor the motor button frames the section.
    view.showMotor();
    EXPECT_NEAR(view.camera().pixelsPerMetre, 160.0, 1e-9);
}

TEST(LaunchView, ZoomStopsAtAFifthOfTheWholeFlightAndAtSixWidgetWidths)
{
    LaunchView view;
    view.resize(560, 360);
    view.setScene(tenSecondFlight());
    view.fitFlight();
    EXPECT_FALSE(view.following());
    const double whole = view.fitScale(view.size());
    EXPECT_NEAR(whole, std::min(0.72 * 360 / 50.0, 0.85 * 560 / 10.0), 1e-12);
    view.zoomBy(1e-6);
    EXPECT_NEAR(view.camera().pixelsPerMetre, 0.2 * whole, 1e-12);
    view.zoomBy(1e9);
    EXPECT_NEAR(view.camera().pixelsPerMetre, 560 * 6 / 1.2, 1e-9);
}

TEST(LaunchView, ADefaultSceneRendersOnlyTheBaseColour)
{
    LaunchView view;
    const QImage image = view.renderToImage(QSize(200, 120));
    const QRgb base = view.palette().color(QPalette::Base).rgb();
    int other = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            other += image.pixel(x, y) != base ? 1 : 0;
    EXPECT_EQ(other, 0);
}

}  // namespace
}  // namespace thlm
