#include "aero3d/viewer/aero3d_view.h"

#include "scene_fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>
#include <set>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

namespace {

std::shared_ptr<const Scene> leastScene()
{
    static const std::shared_ptr<const Scene> scene = [] {
        const auto mesh = leastMesh();
        return std::make_shared<const Scene>(mesh, syntheticFlow(*mesh, 2.0, [](int, const Mesh::Cell& c, CellState& w) {
            w[4] = 101325.0 * (1.0 + 0.2 * c.centre.x);
        }));
    }();
    return scene;
}

// Sends mouse events as a user's hand would: press, moves, release.
struct Mouse {
    View& view;
    void send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers mods = {})
    {
        QMouseEvent e(type, QPointF(p), view.mapToGlobal(QPointF(p)), button, held, mods);
        QApplication::sendEvent(&view, &e);
    }
    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) { send(QEvent::MouseButtonPress, p, b, b, m); }
    void move(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) { send(QEvent::MouseMove, p, Qt::NoButton, b, m); }
    void release(QPoint p, Qt::MouseButton b = Qt::LeftButton) { send(QEvent::MouseButtonRelease, p, b, Qt::NoButton); }
};

struct Counts {
    int clicks = 0, menus = 0, changes = 0;
    QPoint lastClick;
    void attach(View& v)
    {
        v.onClick = [this](const QPoint& p) { ++clicks; lastClick = p; };
        v.onContextMenu = [this](const QPoint&, const QPoint&) { ++menus; };
        v.onOptionsChanged = [this] { ++changes; };
    }
};

}  // namespace

TEST(Aero3dView, ClicksDragsAndTheirLimits)
{
    View view;
    view.resize(400, 300);
    view.setScene(leastScene());
    Counts counts;
    counts.attach(view);
    Mouse mouse{view};
    // Three pixels in all is a click; the camera stays.
    mouse.press({100, 100});
    mouse.move({102, 101});
    mouse.release({102, 101});
    EXPECT_EQ(counts.clicks, 1);
    EXPECT_EQ(counts.lastClick, QPoint(102, 101));
    EXPECT_EQ(view.options().yawDeg, 35.0);
    // Four pixels turn the camera instead, and the end of the drag reports the options once.
    mouse.press({100, 100});
    mouse.move({104, 100});
    mouse.release({104, 100});
    EXPECT_EQ(counts.clicks, 1);
    EXPECT_EQ(counts.changes, 1);
    EXPECT_NEAR(view.options().yawDeg, 35.0 - 1.6, 1e-12);
    // A right drag, or a left drag with Shift, moves the target along the body; no menu.
    const double target = view.options().target;
    mouse.press({100, 100}, Qt::RightButton);
    mouse.move({120, 100}, Qt::RightButton);
    mouse.release({120, 100}, Qt::RightButton);
    EXPECT_EQ(counts.menus, 0);
    EXPECT_NEAR(view.options().target, target - 0.002 * 20 * 1.45, 1e-12);
    mouse.press({100, 100}, Qt::LeftButton, Qt::ShiftModifier);
    mouse.move({2000, 100}, Qt::LeftButton, Qt::ShiftModifier);
    mouse.release({2000, 100});
    EXPECT_EQ(view.options().target, -0.3);
    mouse.press({100, 100}, Qt::RightButton);
    mouse.release({100, 100}, Qt::RightButton);
    EXPECT_EQ(counts.menus, 1);
    // Pitch stops at 85°; yaw runs on past 360° unwrapped.
    mouse.press({0, 0});
    mouse.move({0, 1000});
    mouse.move({-1000, 1000});
    mouse.release({-1000, 1000});
    EXPECT_EQ(view.options().pitchDeg, 85.0);
    EXPECT_GT(view.options().yawDeg, 360.0);
    // The wheel zooms within [0.08, 6] without a report; a double click restores the start.
    const int changes = counts.changes;
    for (int k = 0; k < 40; ++k) {
        QWheelEvent w(QPointF(10, 10), view.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &w);
    }
    EXPECT_EQ(view.options().distance, 0.08);
    EXPECT_EQ(counts.changes, changes);
    ViewOptions o = view.options();
    o.fovDeg = 50.0;
    view.setOptions(o);
    EXPECT_EQ(counts.changes, changes + 1);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), view.mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(&view, &dbl);
    EXPECT_EQ(view.options().yawDeg, 35.0);
    EXPECT_EQ(view.options().pitchDeg, 18.0);
    EXPECT_EQ(view.options().distance, 1.45);
    EXPECT_EQ(view.options().target, 0.5);
    EXPECT_EQ(view.options().fovDeg, 50.0);
    EXPECT_EQ(counts.changes, changes + 2);
}

TEST(Aero3dView, PickBufferAndMarkers)
{
    View view;
    view.resize(400, 400);  // the view is at least 360 px high
    EXPECT_EQ(view.pickBuffer().at(10, 10), -1);  // no scene: nothing to pick
    view.setScene(leastScene());
    const PickBuffer& pick = view.pickBuffer();
    const double r = view.devicePixelRatioF();
    EXPECT_EQ(pick.imageSize, QSize(qRound(800 * r), qRound(800 * r)));
    EXPECT_EQ(pick.columns, qRound(400 * r));
    EXPECT_EQ(view.renderPixel(QPoint(10, 20)), QPointF(21.0 * r, 41.0 * r));
    // The body's middle is seen; a marker put on it blocks the pick under its label and dot.
    const QPoint middle(200, 200);
    int id = pick.at(view.renderPixel(middle).x(), view.renderPixel(middle).y());
    ASSERT_GE(id, 0);
    float s = 0.0f;
    pick.at(view.renderPixel(middle).x(), view.renderPixel(middle).y(), &s);
    const Vec3 hit = pick.camera.unproject(view.renderPixel(middle).x(), view.renderPixel(middle).y(), s);
    view.setMarkers({View::Marker{hit, 1, QStringLiteral("Cp 0.1")}});
    const PickBuffer& masked = view.pickBuffer();
    EXPECT_EQ(masked.at(view.renderPixel(middle).x(), view.renderPixel(middle).y()), -1);
    // A marker behind the camera is neither drawn nor masked.
    const Camera camera = Camera::make(leastScene()->bodyLength, view.options(), QSize(400, 400));
    const Vec3 behind{camera.eye.x - camera.forward.x, camera.eye.y - camera.forward.y, camera.eye.z - camera.forward.z};
    view.setMarkers({View::Marker{behind, 2, QStringLiteral("x")}});
    EXPECT_EQ(view.pickBuffer().at(view.renderPixel(middle).x(), view.renderPixel(middle).y()), id);
}

TEST(Aero3dView, SnapshotsWithAndWithoutAScene)
{
    View view;
    view.resize(320, 180);
    ViewOptions o;
    o.background = QColor(12, 34, 56);
    view.setOptions(o);
    const QImage empty = view.snapshot(QSize(640, 360));
    EXPECT_EQ(empty.size(), QSize(640, 360));
    std::set<QRgb> colours;
    for (int y = 0; y < empty.height(); y += 7)
        for (int x = 0; x < empty.width(); x += 7)
            colours.insert(empty.pixel(x, y));
    EXPECT_EQ(colours, std::set<QRgb>{qRgb(12, 34, 56)});
    view.setScene(leastScene());
    const QImage shown = view.snapshot(QSize(640, 360));
    EXPECT_EQ(shown.size(), QSize(640, 360));
    EXPECT_NE(shown.pixel(320, 180), qRgb(12, 34, 56));
    // Drawn at twice the size asked for, whatever the widget's own size, then scaled down.
    const QImage reference = view.scene()->render(QSize(1280, 720), view.options(), nullptr, nullptr, nullptr, nullptr, 1)
                                 .scaled(QSize(640, 360), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_EQ(shown, reference);
    // A paint off screen fills the pick cache as the user would see it.
    const QImage grabbed = view.grab().toImage();
    EXPECT_FALSE(grabbed.isNull());
    EXPECT_GE(view.pickBuffer().columns, 320);
}

TEST(Aero3dView, ASnapshotThatCannotBeHadIsNullWithOrWithoutAScene)
{
    View view;
    view.resize(320, 180);
    EXPECT_TRUE(view.snapshot(QSize(70'000'000, 2)).isNull());
    view.setScene(leastScene());
    EXPECT_TRUE(view.snapshot(QSize(35'000'000, 2)).isNull());
    EXPECT_FALSE(view.snapshot(QSize(64, 36)).isNull());
}

TEST(Aero3dView, EveryDragFrameIsDrawnAfreshInTheKeptBuffers)
{
    // The view keeps its render buffers and its polygon list between frames; each frame must still
    // be exactly the scene's own picture of the options it holds, whether the camera, the field or
    // the parts shown changed since the last one.
    View view;
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(320, 180);
    view.setScene(leastScene());
    Mouse mouse{view};
    mouse.press(QPoint(100, 90));
    ViewOptions o;
    std::vector<ViewOptions> steps;
    o.yawDeg = 20.0;
    steps.push_back(o);
    o.yawDeg = 80.0;
    o.pitchDeg = -30.0;
    steps.push_back(o);
    o.field = FlowfieldField::StaticPressure;
    steps.push_back(o);
    o.sliceAzimuthDeg = 45.0;
    o.smoothShown = true;
    steps.push_back(o);
    o.surfaceOn = false;
    o.distance = 0.9;
    steps.push_back(o);
    for (size_t k = 0; k < steps.size(); ++k) {
        view.setOptions(steps[k]);
        const QImage frame = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage expected = leastScene()
                                    ->render(view.deviceSize(), steps[k], nullptr, nullptr, nullptr, nullptr, 1)
                                    .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(frame, expected) << "frame " << k;
    }
    mouse.release(QPoint(100, 90));
}
