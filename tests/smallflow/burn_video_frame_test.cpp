// The burn video's frame picture: its labels in both unit systems, the mirrored outline about the
// axis, plain footage without any overlay ink, and an overlay that scales with the frame height.

#include "smallflow/burn_video_frame.h"

#include "project/burn_history.h"
#include "smallflow/burn_video.h"
#include "tests/support/unit_system_scope.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace thlm {
namespace {

TEST(BurnVideoFrame, LabelsInEitherUnitSystem)
{
    {
        UnitSystemScope si(EngineeringUnitSystem::Si);
        EXPECT_EQ(pressureLabel(6.894757e6), QStringLiteral("6.89 MPa"));
        EXPECT_EQ(thrustLabel(444.8222), QStringLiteral("445 N"));
    }
    UnitSystemScope us(EngineeringUnitSystem::UsCustomary);
    // 1000 psi and 100 lbf exactly.
    EXPECT_EQ(pressureLabel(6.894757293168361e6), QStringLiteral("1000 psi"));
    EXPECT_EQ(thrustLabel(444.8221615260501), QStringLiteral("100 lbf"));
}

TEST(BurnVideoFrame, OutlineIsMirroredAboutTheAxis)
{
    FlowPictureFrame f;
    f.x0 = -0.01;
    f.px0 = 10.0;
    f.axisY = 200.0;
    f.scale = 1000.0;
    const QPainterPath path = mirroredPath(f, {{0.0, 0.02}, {0.1, 0.02}, {0.1, 0.03}, {0.0, 0.03}});
    const QRectF box = path.boundingRect();
    EXPECT_DOUBLE_EQ(box.top(), 200.0 - 30.0);
    EXPECT_DOUBLE_EQ(box.bottom(), 200.0 + 30.0);
    EXPECT_DOUBLE_EQ(box.left(), 20.0);
    EXPECT_DOUBLE_EQ(box.right(), 120.0);
    EXPECT_FALSE(path.contains(QPointF(70.0, 200.0))) << "the bore between the halves is open";
    EXPECT_TRUE(path.contains(QPointF(70.0, 175.0)));
    EXPECT_TRUE(path.contains(QPointF(70.0, 225.0)));
}

BurnVideoScene sceneOf(int width, int height, bool plain, BurnCurve& curve)
{
    BurnVideoScene scene;
    scene.width = width;
    scene.height = height;
    scene.plain = plain;
    scene.background = QColor(10, 20, 30);
    scene.outline.caseRadius = 0.025;
    scene.outline.wallThickness = 0.0025;
    scene.outline.throatX = 0.17;
    scene.outline.exitX = 0.2;
    scene.outline.exitRadius = 0.01;
    scene.outline.nozzleWall = {{0.17, 0.025}, {0.18, 0.005}, {0.2, 0.01}};
    const double s = height / 1080.0;
    scene.frame.scale = (height - 324.0 * s) / (2.0 * 0.0275);
    scene.frame.axisY = plain ? height / 2.0 : 128.0 * s + (height - 324.0 * s) / 2.0;
    scene.frame.px0 = 48.0 * s;
    scene.title = QStringLiteral("Solid motor, KNSB");
    scene.footer = QStringLiteral("footer");
    curve.timeS = {0.0, 0.5, 1.0};
    curve.chamberPressurePa = {1e6, 3e6, 2e6};
    scene.curve = &curve;
    scene.lastSteady = 2;
    return scene;
}

// The rows of a band that hold anything but white.
int inkedRows(const QImage& image, int top, int bottom)
{
    int rows = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                ++rows;
                break;
            }
    return rows;
}

TEST(BurnVideoFrame, AFrameThatCannotBeHadIsNull)
{
    BurnCurve curve;
    BurnVideoFrame record;
    BurnVideoFrameInput in;
    in.record = &record;
    for (bool plain : {true, false})
        EXPECT_TRUE(drawBurnVideoFrame(sceneOf(70'000'000, 4, plain, curve), in).isNull()) << plain;
    EXPECT_FALSE(drawBurnVideoFrame(sceneOf(64, 36, false, curve), in).isNull());
}

TEST(BurnVideoFrame, PlainFootageHasNoOverlayAndTheOverlayScales)
{
    BurnCurve curve;
    BurnVideoFrame record;
    record.timeS = 0.5;
    record.chamberPressurePa = 3e6;
    record.nozzlePlumeConverged = true;
    BurnVideoFrameInput in;
    in.record = &record;

    const QImage plain = drawBurnVideoFrame(sceneOf(640, 360, true, curve), in);
    ASSERT_EQ(plain.size(), QSize(640, 360));
    // The top band, where an overlay puts its title and values, is all background.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(plain.pixel(x, y), qRgb(10, 20, 30)) << x << "," << y;

    const QImage hd = drawBurnVideoFrame(sceneOf(1920, 1080, false, curve), in);
    const QImage uhd = drawBurnVideoFrame(sceneOf(3840, 2160, false, curve), in);
    EXPECT_EQ(hd.pixel(5, 5), qRgb(255, 255, 255));
    // The title band (30 to 66 design pixels) is inked, and twice as tall in the doubled frame.
    const int title = inkedRows(hd, 30, 66);
    EXPECT_GT(title, 10);
    EXPECT_NEAR(inkedRows(uhd, 60, 132), 2 * title, 3);
}

}  // namespace
}  // namespace thlm
