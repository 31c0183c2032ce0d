// The studio viewport: camera fit and projection, picking through the part buffer, hidden parts,
// and the mouse's orbit, zoom and click rules.
#include "studio/scene_mesh.h"
#include "studio/studio_document.h"
#include "studio/viewport.h"
#include "studio_test_projects.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace thlm;
using namespace thlm::studio;

namespace {

std::shared_ptr<const SceneMesh> exampleMesh()
{
    Document doc;
    doc.reset(fixtures::exampleProject());
    return std::make_shared<const SceneMesh>(buildSceneMesh(doc.build, doc.vehicle(), {}));
}

class StudioViewport : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(1100, 620);
        view.setMesh(exampleMesh(), QString());
        view.grab();  // paints, and so fills the part buffer
    }
    Viewport view;
};

TEST_F(StudioViewport, FirstMeshFitsTheVehicleInsideTheFrame)
{
    const SceneMesh& mesh = *view.mesh();
    QPointF nose, tail;
    ASSERT_TRUE(view.project({0, 0, 0}, view.size(), nose));
    ASSERT_TRUE(view.project({mesh.length, 0, 0}, view.size(), tail));
    for (const QPointF& p : {nose, tail}) {
        EXPECT_GT(p.x(), 0.0);
        EXPECT_LT(p.x(), 1100.0);
        EXPECT_GT(p.y(), 0.0);
        EXPECT_LT(p.y(), 620.0);
    }
    EXPECT_NEAR(view.camera().target.x, mesh.length / 2.0, 1e-12);
    // A later mesh keeps the camera.
    Camera moved = view.camera();
    moved.azimuthDeg = 60.0;
    view.setCamera(moved);
    view.setMesh(exampleMesh(), QString());
    EXPECT_EQ(view.camera().azimuthDeg, 60.0);
    EXPECT_FALSE(view.autoFitting());
}

// The mesh of the example vehicle with its first body section `length` metres long.
std::shared_ptr<const SceneMesh> meshWithFirstSection(double length)
{
    ProjectData project = fixtures::exampleProject();
    project.flight.vehicle.body[0].lengthM = length;
    Document doc;
    doc.reset(project);
    return std::make_shared<const SceneMesh>(buildSceneMesh(doc.build, doc.vehicle(), {}));
}

TEST_F(StudioViewport, AVehicleGrownOrShrunkPastTheViewIsFittedAgain)
{
    // Fitted: the vehicle's middle in the frame and its length a good part of the width, neither
    // off the screen nor a dot (a turned perspective view draws the near end larger).
    const auto wholeInFrame = [this] {
        QPointF nose, tail, middle;
        const double length = view.mesh()->length;
        if (!view.project({0, 0, 0}, view.size(), nose) || !view.project({length, 0, 0}, view.size(), tail) ||
            !view.project({length / 2.0, 0, 0}, view.size(), middle))
            return false;
        const double span = std::abs(tail.x() - nose.x());
        return middle.x() > 0.0 && middle.x() < 1100.0 && span > 300.0 && span < 2.0 * 1100.0;
    };
    // The user turned and zoomed: the camera no longer follows the vehicle by itself.
    Camera turned = view.camera();
    turned.azimuthDeg = 60.0;
    view.setCamera(turned);
    ASSERT_FALSE(view.autoFitting());
    const double zoomed = view.camera().halfHeight;

    // A body tube of 900 m, and back (an undo).
    view.setMesh(meshWithFirstSection(900.0), QString());
    EXPECT_TRUE(wholeInFrame());
    view.setMesh(exampleMesh(), QString());
    EXPECT_TRUE(wholeInFrame());
    EXPECT_EQ(view.camera().azimuthDeg, 60.0);

    // An ordinary edit keeps the user's camera.
    view.setCamera(turned);
    view.setMesh(meshWithFirstSection(view.mesh()->length * 0.5), QString());
    EXPECT_EQ(view.camera().halfHeight, zoomed);
    EXPECT_FALSE(view.autoFitting());
}

TEST_F(StudioViewport, PickGridFindsOnlyPartsOfTheMesh)
{
    // 183 x 103 points across the widget; every hit is a part of the mesh, the centre is the body.
    int hits = 0;
    for (int i = 0; i < 183; ++i) {
        for (int j = 0; j < 103; ++j) {
            PartId part{9, 9};
            const QPoint at(3 + i * 6, 3 + j * 6);
            if (view.partAt(at, part)) {
                ++hits;
                EXPECT_GE(view.mesh()->partIndex(part), 0);
            }
        }
    }
    EXPECT_GT(hits, 100);
    PartId centre;
    ASSERT_TRUE(view.partAt({550, 310}, centre));
    EXPECT_EQ(centre.kind, static_cast<int>(PartKind::BodySection));
    PartId corner;
    EXPECT_FALSE(view.partAt({2, 2}, corner));
}

TEST_F(StudioViewport, HiddenPartIsNeitherDrawnNorPicked)
{
    const int body = view.mesh()->partIndex({2, 0});
    ASSERT_GE(body, 0);
    const auto codesOfBody = [&] {
        return std::count(view.lastFrame().partCodes.begin(), view.lastFrame().partCodes.end(), body + 1);
    };
    EXPECT_GT(codesOfBody(), 0);
    view.setHidden({QStringLiteral("body:0")});
    view.grab();
    PartId part;
    if (view.partAt({550, 310}, part))
        EXPECT_NE(part, (PartId{2, 0}));
    EXPECT_EQ(codesOfBody(), 0);
    EXPECT_FALSE(view.hiddenPart(-1));
    EXPECT_FALSE(view.hiddenPart(99));
}

TEST_F(StudioViewport, OrthographicKeepsTheScaleAtTheTarget)
{
    const double h = view.camera().halfHeight;
    QPointF before, after;
    const Vec3 probe{view.camera().target.x + 0.1, 0.0, 0.0};
    ASSERT_TRUE(view.project(probe, view.size(), before));
    view.setOrthographic(true);
    ASSERT_TRUE(view.project(probe, view.size(), after));
    EXPECT_EQ(view.camera().halfHeight, h);
    EXPECT_NEAR(before.x(), after.x(), 2.0);
}

TEST(StudioCamera, OrbitAndZoomStayInTheirRanges)
{
    Camera c;
    c.azimuthDeg = 179.0;
    orbitCamera(c, -2.5, 0.0);  // +1 degree reaches 180, which wraps to -180
    EXPECT_DOUBLE_EQ(c.azimuthDeg, -180.0);
    c.elevationDeg = 89.0;
    orbitCamera(c, 0.0, 100.0);
    EXPECT_EQ(c.elevationDeg, 90.0);
    orbitCamera(c, 0.0, -1000.0);
    EXPECT_EQ(c.elevationDeg, -90.0);
    EXPECT_EQ(zoomedHalfHeight(2e-4, 100.0), 1e-4);
    EXPECT_EQ(zoomedHalfHeight(5e3, -100.0), 1e4);
    EXPECT_NEAR(zoomedHalfHeight(1.0, 1.0), 0.88, 1e-15);
    ASSERT_EQ(standardViews().size(), 5u);
    EXPECT_STREQ(standardViews()[2].name, "Top");
    EXPECT_EQ(standardViews()[2].elevationDeg, 90.0);
}

TEST_F(StudioViewport, ShortMoveIsAClickAndBackgroundClickPicksNothing)
{
    int calls = 0;
    bool gotNull = false;
    view.onPick = [&](const PartId* part) {
        ++calls;
        gotNull = part == nullptr;
    };
    const Camera before = view.camera();
    const QPointF at(4, 4);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    const QPointF near(7, 4);  // 3 pixels: still a click
    QMouseEvent move(QEvent::MouseMove, near, near, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, near, near, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &release);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(gotNull);
    EXPECT_EQ(view.camera().azimuthDeg, before.azimuthDeg);
    QWheelEvent still(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &still);
    EXPECT_EQ(view.camera().halfHeight, before.halfHeight);
}

TEST(StudioViewportEmpty, ShowsTheOwnersMessageAndPicksNothing)
{
    Viewport view;
    view.resize(400, 300);
    view.setMesh(nullptr, QStringLiteral("The vehicle does not build:\nno body"));
    const QImage image = view.renderImage(view.size(), 2.0);
    EXPECT_EQ(image.size(), QSize(800, 600));
    PartId part;
    EXPECT_FALSE(view.partAt({200, 150}, part));
}

}  // namespace
