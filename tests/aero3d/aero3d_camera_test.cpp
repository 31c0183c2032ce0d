/*
 * Checks how points on the body map to picture pixels and back, and which view settings feed that
 * mapping. View options, either the defaults or a preset laid over them, go with a body length and
 * a picture size into Camera::make, and the camera it returns does the projecting. The last test
 * works at the edges: the near limit, a body without length, and a view straight down.
 */
#include "aero3d/view_options.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace thlm;
using namespace thlm::aero3d;

TEST(Aero3dCamera, DefaultsAndPresets)
{
    const ViewOptions o;
    EXPECT_EQ(o.field, FlowfieldField::PressureCoefficient);
    EXPECT_EQ(o.palette, FlowfieldColormap::BlueOrange);
    EXPECT_EQ(o.yawDeg, 35.0);
    EXPECT_EQ(o.pitchDeg, 18.0);
    EXPECT_EQ(o.distance, 1.45);
    EXPECT_EQ(o.target, 0.5);
    EXPECT_EQ(o.fovDeg, 30.0);
    EXPECT_EQ(o.background, QColor(247, 247, 245));
    const std::vector<CameraPreset>& presets = cameraPresets();
    ASSERT_EQ(presets.size(), 4u);
    EXPECT_STREQ(presets[0].name, "Three-quarter");
    EXPECT_STREQ(presets[3].name, "Base, three-quarter");
    EXPECT_EQ(&presets, &cameraPresets());
    ViewOptions v;
    // The preset must move the view and leave the field of view alone, so it is set to 50 here,
    // away from the default 30.
    v.fovDeg = 50.0;
    v.sliceAzimuthDeg = 40.0;
    applyCamera(v, presets[2]);
    EXPECT_EQ(v.distance, 0.42);
    EXPECT_EQ(v.target, 1.08);
    EXPECT_EQ(v.fovDeg, 50.0);
    EXPECT_EQ(v.sliceAzimuthDeg, 40.0);
}

TEST(Aero3dCamera, ProjectThenUnprojectReturnsThePoint)
{
    const double length = 1.7;
    for (const CameraPreset& p : cameraPresets()) {
        SCOPED_TRACE(p.name);
        ViewOptions o;
        applyCamera(o, p);
        // The odd width puts the centre on half a pixel, 801 / 2 = 400.5, which integer division
        // would lose. The focal length is in pixels: half the height over the tangent of half the
        // 30° field of view, about 1120.
        const Camera c = Camera::make(length, o, QSize(801, 600));
        EXPECT_EQ(c.centreX, 400.5);
        EXPECT_NEAR(c.focal, 300.0 / std::tan(15.0 * M_PI / 180.0), 1e-9);
        for (const Vec3& v : {Vec3{0.0, 0.0, 0.0}, Vec3{1.7, 0.1, -0.05}, Vec3{0.9, -0.2, 0.3}}) {
            double x = 0.0, y = 0.0, depth = 0.0;
            ASSERT_TRUE(c.project(v, x, y, &depth));
            // unproject takes the reciprocal of the depth that project reports.
            const Vec3 back = c.unproject(x, y, 1.0 / depth);
            EXPECT_NEAR(back.x, v.x, 1e-9 * length);
            EXPECT_NEAR(back.y, v.y, 1e-9 * length);
            EXPECT_NEAR(back.z, v.z, 1e-9 * length);
        }
        // An inverse depth of 0 gives the eye rather than a point at infinity.
        EXPECT_NEAR(c.unproject(10, 20, 0.0).x, c.eye.x, 0.0);
    }
    // Yaw 0, pitch 0 looks along -z at the pitch plane: the target lands on the centre.
    ViewOptions side;
    side.yawDeg = 0.0;
    side.pitchDeg = 0.0;
    const Camera c = Camera::make(2.0, side, QSize(400, 300));
    EXPECT_NEAR(c.forward.z, -1.0, 1e-15);
    double x = 0.0, y = 0.0;
    ASSERT_TRUE(c.project({1.0, 0.0, 0.0}, x, y, nullptr));
    EXPECT_NEAR(x, 200.0, 1e-9);
    EXPECT_NEAR(y, 150.0, 1e-9);
    ASSERT_TRUE(c.project({1.0, 0.1, 0.0}, x, y, nullptr));
    EXPECT_LT(y, 150.0);  // up in the picture
}

TEST(Aero3dCamera, NearPlaneDegenerateLengthAndPitch)
{
    ViewOptions o;
    o.yawDeg = 0.0;
    o.pitchDeg = 0.0;
    o.target = 0.0;
    o.distance = 2.0;
    // A body of 1000 m puts the near limit at exactly 1 m, with the eye at (0, 0, 2000).
    const Camera c = Camera::make(1000.0, o, QSize(100, 100));
    ASSERT_EQ(c.eye.z, 2000.0);
    double x = -5.0, y = -6.0, depth = 0.0;
    EXPECT_TRUE(c.project({0.0, 0.0, 1999.0}, x, y, &depth));
    EXPECT_EQ(depth, 1.0);
    x = -5.0;
    y = -6.0;
    // One millimetre nearer the eye the depth falls under the limit and the point is refused, yet
    // its depth is still reported.
    EXPECT_FALSE(c.project({0.0, 0.0, 1999.001}, x, y, &depth));
    EXPECT_NEAR(depth, 0.999, 1e-9);
    o.target = 0.5;
    o.distance = 1.45;
    // The camera c was made before the options changed, so its eye is still at z = 2000 and this
    // point lies one metre behind it. A refused point leaves x and y as they were.
    EXPECT_FALSE(c.project({c.eye.x, c.eye.y, c.eye.z + 1.0}, x, y, &depth));
    EXPECT_EQ(x, -5.0);
    EXPECT_EQ(y, -6.0);
    EXPECT_EQ(Camera::make(0.0, o, QSize(10, 10)).scale, 1e-6);
    EXPECT_EQ(Camera::make(-3.0, o, QSize(10, 10)).scale, 1e-6);
    o.pitchDeg = 90.0;
    const Camera top = Camera::make(1.0, o, QSize(100, 100));
    EXPECT_NEAR(top.forward.y, -1.0, 1e-12);
    // Straight down, the view direction is parallel to the vertical and the right vector shrinks
    // to zero, so an off-axis point lands on the picture's centre instead of giving a NaN.
    EXPECT_NEAR(std::hypot(top.right.x, top.right.y, top.right.z), 0.0, 1e-12);
    ASSERT_TRUE(top.project({0.9, 0.0, 0.2}, x, y, nullptr));
    EXPECT_NEAR(x, 50.0, 1e-9);
    EXPECT_NEAR(y, 50.0, 1e-9);
}
