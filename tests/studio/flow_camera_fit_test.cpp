// The studio's flow camera fit: the framed points stay inside the picture's margins at the
// distance found, a nearer camera at the same target cuts one of them off, and a view too narrow
// for any distance up to 6 body lengths keeps the start camera.

#include "studio/flow_camera_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using thlm::studio::FlowCameraFit;
using thlm::studio::fitFlowCamera;

struct P {
    double x, y, z;
};

// Whether every framed point lies within the margins, by the projection of a perspective camera
// written out here from the viewing angles: depth along the view, offsets along right and up.
bool framed(const FlowCameraFit& c, double aspect, double ahead, double behind, double radius, double fovDeg)
{
    const double az = c.azimuthDeg * std::numbers::pi / 180.0, el = c.elevationDeg * std::numbers::pi / 180.0;
    const P back{std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};
    const P eye{c.targetX + c.distance * back.x, c.distance * back.y, c.distance * back.z};
    const double h = std::hypot(back.x, back.z);
    const P right{back.z / h, 0.0, -back.x / h};
    const P up{-back.x * back.y / h, h, -back.z * back.y / h};
    const double t = std::tan(fovDeg * std::numbers::pi / 360.0);
    const P points[] = {{-0.03, -0.1, -0.1}, {-0.03, 0.1, 0.1},     {1 + behind, -0.1, 0.1}, {1 + behind, 0.1, -0.1},
                        {-ahead, radius, 0}, {-ahead, -radius, 0}, {1 + behind, radius, 0}, {1 + behind, -radius, 0}};
    for (const P& p : points) {
        const P d{p.x - eye.x, p.y - eye.y, p.z - eye.z};
        const double depth = -(d.x * back.x + d.y * back.y + d.z * back.z);
        const double across = d.x * right.x + d.y * right.y + d.z * right.z;
        const double upward = d.x * up.x + d.y * up.y + d.z * up.z;
        if (depth < 0.05 || std::fabs(upward) > 0.84 * t * depth + 1e-12
            || std::fabs(across) > 0.92 * t * aspect * depth + 1e-12)
            return false;
    }
    return true;
}

TEST(FlowCameraFit, FramesTheBodyAndSheetAtTheNearestDistance)
{
    struct Case {
        double aspect, ahead, behind, radius, fov;
    };
    for (const Case& k : {Case{2.0, 0.1, 0.15, 0.2, 30.0}, Case{1.0, 0.1, 0.15, 0.2, 30.0}, Case{3.5, 0.3, 0.5, 0.4, 45.0}}) {
        const FlowCameraFit fit = fitFlowCamera(k.aspect, k.ahead, k.behind, k.radius, k.fov);
        ASSERT_TRUE(fit.fits);
        EXPECT_EQ(fit.azimuthDeg, 35.0);
        EXPECT_EQ(fit.elevationDeg, 18.0);
        EXPECT_GE(fit.targetX, 0.25);
        EXPECT_LE(fit.targetX, 0.75);
        EXPECT_TRUE(framed(fit, k.aspect, k.ahead, k.behind, k.radius, k.fov));
        FlowCameraFit nearer = fit;
        nearer.distance *= 0.99;
        EXPECT_FALSE(framed(nearer, k.aspect, k.ahead, k.behind, k.radius, k.fov));
    }
}

TEST(FlowCameraFit, AWiderViewNeedsNoFartherCamera)
{
    EXPECT_LE(fitFlowCamera(3.0, 0.1, 0.15, 0.2, 30.0).distance, fitFlowCamera(1.0, 0.1, 0.15, 0.2, 30.0).distance);
}

TEST(FlowCameraFit, NothingFitsKeepsTheStartCamera)
{
    const FlowCameraFit fit = fitFlowCamera(2.0, 0.1, 0.15, 0.2, 1.0);
    EXPECT_FALSE(fit.fits);
    EXPECT_EQ(fit.distance, 6.0);
    EXPECT_EQ(fit.targetX, 0.5);
}

}  // namespace
