/*
 * Checks how the view lays out its picture and chooses what part of the duct to show: the plot
 * rectangles, the zoom limits and the domain behind both. Zooming and fitting depend on a domain,
 * which comes from the solution or from an Euler mesh, so the tests set that data before they
 * expect a zoom to change. Replacing the mesh with a different one drops the zoom and centre,
 * while the same mesh keeps them.
 */
#include "flowfield/views/flowfield_view.h"

#include "view_fixtures.h"

#include <gtest/gtest.h>

#include <limits>

namespace thlm {
namespace {

// Takes a corner and a size, not two corners, in the order in which QRectF is built.
void expectRect(const QRectF& r, double x, double y, double w, double h)
{
    EXPECT_DOUBLE_EQ(r.x(), x);
    EXPECT_DOUBLE_EQ(r.y(), y);
    EXPECT_DOUBLE_EQ(r.width(), w);
    EXPECT_DOUBLE_EQ(r.height(), h);
}

TEST(FlowfieldViewFraming, PlotTransformLayoutAt640By360)
{
    FlowfieldView view;
    view.setCompactHud(false);
    FlowfieldView::PlotTransform t = view.makePlotTransform(QRectF(0, 0, 640, 360), 0.0, 1.0, 0.2, true);
    ASSERT_TRUE(t.valid);
    // The numbers follow from fixed margins: 640 - 2 x 12 = 616 wide. Upward from the bottom, the
    // footer ends at 350, the legend at 314 and the plot at 270, leaving gaps of 10, 6 and 8.
    expectRect(t.titleRect, 12, 10, 616, 20);
    expectRect(t.footerRect, 12, 320, 616, 30);
    expectRect(t.legendRect, 12, 278, 616, 36);
    expectRect(t.plotRect, 12, 38, 616, 232);
    // The data area is inset from the plot by 18 at each side and 24 above and below: 616 - 36 =
    // 580 and 232 - 48 = 184.
    expectRect(t.dataRect, 30, 62, 580, 184);
    view.setCompactHud(true);
    t = view.makePlotTransform(QRectF(0, 0, 640, 360), 0.0, 1.0, 0.2, true);
    expectRect(t.footerRect, 12, 332, 616, 18);
    expectRect(t.legendRect, 12, 296, 616, 30);
    expectRect(t.plotRect, 12, 36, 616, 252);
    // The compact insets are 10 and 14, so the data area gains 16 in width and 40 in height.
    expectRect(t.dataRect, 22, 50, 596, 224);
}

TEST(FlowfieldViewFraming, InvalidTransforms)
{
    FlowfieldView view;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each call spoils one thing: too little height, a domain of no length, no radius, a NaN end,
    // and an empty rectangle.
    EXPECT_FALSE(view.makePlotTransform(QRectF(0, 0, 640, 60), 0.0, 1.0, 0.2, true).valid);
    EXPECT_FALSE(view.makePlotTransform(QRectF(0, 0, 640, 360), 1.0, 1.0, 0.2, true).valid);
    EXPECT_FALSE(view.makePlotTransform(QRectF(0, 0, 640, 360), 0.0, 1.0, 0.0, true).valid);
    EXPECT_FALSE(view.makePlotTransform(QRectF(0, 0, 640, 360), nan, 1.0, 0.2, true).valid);
    EXPECT_FALSE(view.makePlotTransform(QRectF(0, 0, 0, 0), 0.0, 1.0, 0.2, true).valid);
}

TEST(FlowfieldViewFraming, ZoomStepsAndLimits)
{
    FlowfieldView view;
    view.resize(640, 520);
    view.zoomInStep();  // no domain yet: ignored
    EXPECT_DOUBLE_EQ(view.currentZoom(), 1.0);
    view.setSolution(test::ductSolution(1.0, 0.1));
    view.zoomInStep();
    EXPECT_DOUBLE_EQ(view.currentZoom(), 1.25);
    EXPECT_TRUE(view.hasCustomCenter());
    view.zoomOutStep();
    EXPECT_DOUBLE_EQ(view.currentZoom(), 1.0);
    // Sixty steps of 1.25 go far past the limit, which is reached on the 20th. Going out, 0.35 is
    // reached on the 5th, since 0.8^5 is about 0.33.
    for (int k = 0; k < 60; ++k)
        view.zoomInStep();
    EXPECT_DOUBLE_EQ(view.currentZoom(), 80.0);
    view.resetView();
    for (int k = 0; k < 60; ++k)
        view.zoomOutStep();
    EXPECT_DOUBLE_EQ(view.currentZoom(), 0.35);
    view.resetView();
    // A factor that is NaN or negative is ignored altogether: neither the zoom nor the centre
    // changes.
    view.applyZoomFactor(std::numeric_limits<double>::quiet_NaN());
    view.applyZoomFactor(-2.0);
    EXPECT_DOUBLE_EQ(view.currentZoom(), 1.0);
    EXPECT_FALSE(view.hasCustomCenter());
}

TEST(FlowfieldViewFraming, SameMeshKeepsZoomAndNewMeshResetsIt)
{
    FlowfieldView view;
    view.resize(640, 520);
    view.setSolution(test::ductSolution(1.0, 0.1));
    view.setViewMode(FlowfieldViewMode::Field2D);
    const FlowfieldMesh mesh = test::ductMesh(1.0, 0.1, 20, 5);
    const auto uniform = [](double, double) { return EulerPrimitiveState{1.0, 100.0, 0.0, 1e5}; };
    view.setEulerField(test::ductResult(mesh, uniform), mesh);
    view.fitNozzle();
    view.zoomInStep();
    // Read back, not written as a number, because the zoom that fitNozzle picks depends on the
    // widget's size.
    const double zoom = view.currentZoom();
    view.setEulerField(test::ductResult(mesh, uniform), mesh);
    EXPECT_DOUBLE_EQ(view.currentZoom(), zoom);
    const FlowfieldMesh other = test::ductMesh(1.2, 0.1, 10, 5);
    view.setEulerField(test::ductResult(other, uniform), other);
    EXPECT_DOUBLE_EQ(view.currentZoom(), 1.0);
    EXPECT_FALSE(view.hasCustomCenter());
    double x0 = 0, x1 = 0, r = 0;
    ASSERT_TRUE(view.domainBounds(x0, x1, r));
    // The solution is still 1.0 long, so 1.2 shows that the extent now reaches the new mesh's end.
    EXPECT_DOUBLE_EQ(x1, 1.2);
}

TEST(FlowfieldViewFraming, NoSolutionMeansNoDomain)
{
    FlowfieldView view;
    view.resize(640, 520);
    view.zoomInStep();
    view.fitNozzle();
    EXPECT_DOUBLE_EQ(view.currentZoom(), 1.0);
    EXPECT_FALSE(view.hasCustomCenter());
    FlowfieldSolution negative = test::ductSolution(1.0, 0.1);
    // With no positive wall radius at any station the solution gives no domain, even though it is
    // set.
    for (FlowfieldStation& s : negative.stations)
        s.wallRadiusM = -0.1;
    view.setSolution(negative);
    double a = 0, b = 0, c = 0;
    EXPECT_FALSE(view.domainBounds(a, b, c));
    // A valid Euler mesh in view mode 2 supplies the whole extent.
    const FlowfieldMesh mesh = test::ductMesh(1.0, 0.1, 8, 4);
    view.setViewMode(FlowfieldViewMode::Field2D);
    view.setEulerField(test::ductResult(mesh, [](double, double) { return EulerPrimitiveState{1, 1, 0, 1}; }), mesh);
    ASSERT_TRUE(view.domainBounds(a, b, c));
    EXPECT_DOUBLE_EQ(a, 0.0);
    EXPECT_DOUBLE_EQ(b, 1.0);
    EXPECT_DOUBLE_EQ(c, 0.1);
}

}  // namespace
}  // namespace thlm
