// The launch replay stand-in: the time clamped to the flight, the callback on every time set, the
// timer's step of 0.033 s times the speed, and a restart from 0 at the end.
#include "pages/flight/launch_view.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace thlm {
namespace {

// A vertical flight of 10 s: up at 20 m/s, then down again.
LaunchScene tenSecondFlight()
{
    LaunchScene scene;
    scene.valid = true;
    for (int i = 0; i <= 100; ++i) {
        const double t = 0.1 * i;
        scene.timeS.push_back(t);
        scene.downrangeM.push_back(2.0 * t);
        scene.altitudeM.push_back(20.0 * t * (10.0 - t) / 10.0);
    }
    scene.endTimeS = 10.0;
    return scene;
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

TEST(LaunchView, WithNoReplayTheTimeStaysAtZero)
{
    LaunchView view;
    view.setTime(5.0);
    EXPECT_DOUBLE_EQ(view.time(), 0.0);
    EXPECT_DOUBLE_EQ(view.length(), 0.0);
}

TEST(LaunchView, EachTickAdvancesBy33MillisecondsTimesTheSpeed)
{
    const double speeds[] = {0.25, 1.0, 4.0, 16.0};
    for (double speed : speeds) {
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

TEST(LaunchView, TheLastTickStopsAtTheEndAndPlayRestartsFromZero)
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
    EXPECT_DOUBLE_EQ(view.time(), 0.0);
    EXPECT_TRUE(view.isPlaying());
    view.setPlaying(false);
    EXPECT_FALSE(view.isPlaying());
}

TEST(LaunchView, CameraButtonsKeepTheirFramingFactor)
{
    LaunchView view;
    view.showVehicle(1.25);
    EXPECT_EQ(view.camera(), LaunchView::Camera::Vehicle);
    EXPECT_DOUBLE_EQ(view.vehicleFactor(), 1.25);
    view.showMotor();
    EXPECT_EQ(view.camera(), LaunchView::Camera::Motor);
    view.fitFlight();
    EXPECT_EQ(view.camera(), LaunchView::Camera::Flight);
}

// The flown part of the path is drawn in blue; before any time passes none of it is.
TEST(LaunchView, DrawsTheFlownPathUpToTheReplayTime)
{
    LaunchView view;
    view.setScene(tenSecondFlight());
    const auto bluePixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.blue() > 150 && c.red() < 120 && c.green() < 160 ? 1 : 0;
            }
        return count;
    };
    view.setTime(0.0);
    const int atStart = bluePixels(view.renderToImage(QSize(400, 300)));
    view.setTime(10.0);
    const int atEnd = bluePixels(view.renderToImage(QSize(400, 300)));
    EXPECT_LT(atStart, 20);
    EXPECT_GT(atEnd, 200);
}

} // namespace
} // namespace thlm
