/*
 * Shows a scene in a widget and turns mouse input into camera changes. Setters and mouse handlers
 * alter the scene, options or markers and call changed(), which marks the pick buffer stale and
 * asks for a repaint. paintEvent, snapshot and pickBuffer all draw through renderAt, which shares
 * one set of render buffers and one polygon list, so a returned picture lasts until the next
 * render. A still view is drawn at twice the size and scaled down, and that same render fills the
 * pick buffer; a view with a button held is drawn once at device size. Markers are laid over the
 * finished picture and masked in the pick buffer.
 */
#include "aero3d/viewer/aero3d_view.h"

#include "platform/drawing_picture.h"
#include "ui/widget_picture.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace thlm::aero3d {

namespace {

int roundHalfAway(double v) { return static_cast<int>(std::lround(v)); }


}  // namespace

View::View(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(360);
    // Move events arrive only while a button is held.
    setMouseTracking(false);
    // The picture is filled in bands of rows on the machine's cores, so that turning stays fluid.
    buffers_.threads = std::clamp(QThread::idealThreadCount(), 1, 8);
}

View::~View() = default;

void View::changed()
{
    // The polygon list isn't cleared here, because renderAt finds out by itself whether it still
    // fits. update() only schedules the paint, so several changes in a row can share one.
    pickValid_ = false;
    update();
}

void View::setScene(std::shared_ptr<const Scene> scene)
{
    scene_ = std::move(scene);
    changed();
}

void View::setOptions(const ViewOptions& options)
{
    options_ = options;
    changed();
    // Runs even when the new options equal the old ones, so a callback that calls setOptions
    // without a condition would recurse without end.
    if (onOptionsChanged)
        onOptionsChanged();
}

void View::setMarkers(std::vector<Marker> markers)
{
    markers_ = std::move(markers);
    changed();
}

QSize View::deviceSize() const
{
    const double r = devicePixelRatioF();
    // Fractions are cut off: a width of 333 at a ratio of 1.5 gives 499 device pixels, and 998 in
    // the supersampled picture.
    return QSize(static_cast<int>(width() * r), static_cast<int>(height() * r));
}

QSize View::supersampledSize() const
{
    const QSize d = deviceSize();
    return QSize(roundHalfAway(2.0 * d.width()), roundHalfAway(2.0 * d.height()));
}

// Whether two views list the same polygons: the fields Scene::polygons reads are equal (the camera,
// the colours and the range are not among them).
static bool sameListing(const ViewOptions& a, const ViewOptions& b)
{
    // An option that Scene::polygons starts to read must be added here, or renderAt would go on
    // drawing the old list.
    return a.field == b.field && a.surfaceOn == b.surfaceOn && a.sliceOn == b.sliceOn && a.sliceAzimuthDeg == b.sliceAzimuthDeg &&
           a.side == b.side && a.crossSectionOn == b.crossSectionOn && a.crossSectionX == b.crossSectionX &&
           a.sheetRadius == b.sheetRadius && a.sheetUpstream == b.sheetUpstream && a.sheetDownstream == b.sheetDownstream &&
           a.smoothShown == b.smoothShown && a.supportShown == b.supportShown;
}

QImage& View::renderAt(QSize size, PickBuffer* pick, int step) const
{
    Q_ASSERT(QThread::currentThread() == thread());
    // scene_ must not be null; pickBuffer, snapshot and paintEvent test it before they call. A
    // scene that isn't ok empties the list and forgets what was listed, so the next usable scene
    // is listed afresh.
    if (!scene_->ok || size.width() < 1 || size.height() < 1) {
        polygons_.clear();
        listedScene_.reset();
    } else if (listedScene_ != scene_ || !sameListing(listedOptions_, options_)) {
        polygons_.clear();
        scene_->polygons(options_, polygons_);
        // Holding the pointer keeps the listed scene alive, so a new scene can't appear at the
        // same address and pass for the old one.
        listedScene_ = scene_;
        listedOptions_ = options_;
    }
    renderPolygonsInto(*scene_, polygons_, size, options_, nullptr, nullptr, nullptr, pick, step, buffers_);
    return buffers_.image;
}

const PickBuffer& View::pickBuffer() const
{
    // The cache is shared state of the widget: video frames render their own buffers, never this one.
    Q_ASSERT(QThread::currentThread() == thread());
    const QSize s = supersampledSize();
    // The size is compared as well because a resize or a change of pixel ratio alters it without a
    // call to changed().
    if (pickValid_ && pickCache_.imageSize == s)
        return pickCache_;
    const QSize d = deviceSize();
    // Uses the size and step of paintEvent's still picture, so the cache is the same whichever of
    // the two filled it.
    if (scene_ && d.width() >= 1 && d.height() >= 1)
        renderAt(s, &pickCache_, 2);
    else
        pickCache_ = PickBuffer{};
    maskMarkers(pickCache_, d);
    pickValid_ = true;
    return pickCache_;
}

QPointF View::renderPixel(const QPoint& p) const
{
    const double r = devicePixelRatioF();
    // Adds half a pixel to aim at the pixel's centre: point (10, 20) at a ratio of 1.5 maps to
    // (31.5, 61.5).
    return QPointF((p.x() + 0.5) * 2.0 * r, (p.y() + 0.5) * 2.0 * r);
}

QImage View::snapshot(QSize size) const
{
    if (!scene_)
        return drawingPicture(size, QImage::Format_ARGB32_Premultiplied, options_.background);
    // Passes no pick buffer, so a snapshot of another size leaves the widget's pick cache alone.
    // Markers follow after the scaling, which keeps their text sharp.
    QImage image = renderAt(QSize(roundHalfAway(2.0 * size.width()), roundHalfAway(2.0 * size.height())), nullptr, 1)
                       .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.isNull())
        return image;
    drawMarkers(image, size);
    return image;
}

QFont View::markerFont(QSize size) const
{
    // Marker sizes stay fixed up to a height of 700 and grow in proportion above it: at 1400 the
    // factor is 2 and the font 24 pixels.
    const double a = std::max(size.height() / 700.0, 1.0);
    QFont f = font();
    f.setPixelSize(std::max(roundHalfAway(12.0 * a), 9));
    f.setWeight(QFont::Bold);
    return f;
}

std::vector<View::MarkerShape> View::markerShapes(QSize size) const
{
    std::vector<MarkerShape> shapes;
    if (markers_.empty() || !scene_ || size.isEmpty())
        return shapes;
    const Camera camera = Camera::make(scene_->bodyLength, options_, size);
    const double a = std::max(size.height() / 700.0, 1.0);
    const QFontMetricsF metrics(markerFont(size));
    for (const Marker& m : markers_) {
        double sx = 0.0, sy = 0.0;
        // A marker too near the eye or behind it has no place in the picture and gets neither
        // drawing nor mask.
        if (!camera.project(m.position, sx, sy, nullptr))
            continue;
        MarkerShape s;
        s.x = sx;
        s.y = sy;
        s.radius = 4.0 * a;
        s.number = m.number;
        s.text = QStringLiteral("%1  %2").arg(m.number).arg(m.text);
        // Sits up and to the right of the dot: at a factor of 1 it starts 7 pixels to the right
        // and ends 5 above the point, with 8 pixels of spare width around the text.
        s.label = QRectF(sx + 7.0 * a, sy - 7.0 * a - metrics.height(), metrics.horizontalAdvance(s.text) + 8.0 * a,
                         metrics.height() + 2.0 * a);
        shapes.push_back(s);
    }
    return shapes;
}

void View::drawMarkers(QImage& image, QSize size) const
{
    const std::vector<MarkerShape> shapes = markerShapes(size);
    if (shapes.empty() || image.isNull())
        return;
    const double a = std::max(size.height() / 700.0, 1.0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(markerFont(size));
    const QColor ink(20, 20, 22);
    for (const MarkerShape& s : shapes) {
        painter.setPen(QPen(Qt::white, 1.6 * a, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(ink);
        painter.drawEllipse(QRectF(s.x - s.radius, s.y - s.radius, 2.0 * s.radius, 2.0 * s.radius));
        painter.setPen(QPen(ink, a));
        painter.setBrush(QColor(255, 255, 255, 230));
        painter.drawRect(s.label);
        painter.setPen(ink);
        painter.drawText(s.label, Qt::AlignCenter, s.text);
    }
}

void View::maskMarkers(PickBuffer& pick, QSize size) const
{
    // Leaves alone a buffer whose id list doesn't match its columns and rows.
    if (size.width() < 1 || size.height() < 1 || pick.columns < 1 || pick.rows < 1 ||
        pick.ids.size() != static_cast<size_t>(pick.columns) * pick.rows)
        return;
    // Shapes are measured in pixels of size, the mask in those of the pick image: 1600 over 800
    // gives 2. The dot's box is one pixel wider on each side, so a radius of 4 masks 10 pixels, or
    // 20 in the pick image.
    const double e = double(pick.imageSize.width()) / size.width();
    for (const MarkerShape& s : markerShapes(size)) {
        pick.mask(QRectF(e * (s.x - s.radius - 1.0), e * (s.y - s.radius - 1.0), e * (2.0 * s.radius + 2.0), e * (2.0 * s.radius + 2.0)));
        pick.mask(QRectF(e * s.label.x(), e * s.label.y(), e * s.label.width(), e * s.label.height()));
    }
}

void View::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!scene_) {
        markPaintedWithoutLayer(*this, false);
        painter.fillRect(rect(), options_.background);
        painter.setPen(options_.textColor);
        painter.drawText(rect(), Qt::AlignCenter, emptyText_);
        return;
    }
    const QSize d = deviceSize();
    // A scene whose picture could not have its memory leaves the background; the next paint asks again.
    const auto withoutScene = [&]() {
        painter.fillRect(rect(), options_.background);
        markPaintedWithoutLayer(*this, true);
    };
    if (pressed_) {
        // Nothing is supersampled while the user drags, so that turning stays smooth; the frame is
        // drawn in the kept buffers and shown from there.
        QImage& image = renderAt(d, nullptr, 1);
        if (image.isNull() && !d.isEmpty())
            return withoutScene();
        markPaintedWithoutLayer(*this, false);
        drawMarkers(image, d);
        // Must follow drawMarkers, which works in device pixels; a painter opened on an image with
        // a ratio set would scale its coordinates again. Without the ratio the picture would be
        // drawn too large on a scaled screen.
        image.setDevicePixelRatio(devicePixelRatioF());
        painter.drawImage(QPoint(0, 0), image);
        return;
    }
    QImage image = renderAt(supersampledSize(), &pickCache_, 2).scaled(d, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    maskMarkers(pickCache_, d);
    pickValid_ = true;
    if (image.isNull() && !d.isEmpty())
        return withoutScene();
    markPaintedWithoutLayer(*this, false);
    drawMarkers(image, d);
    image.setDevicePixelRatio(devicePixelRatioF());
    painter.drawImage(QPoint(0, 0), image);
}

void View::mousePressEvent(QMouseEvent* event)
{
    pressPosition_ = lastPosition_ = event->position().toPoint();
    pressButton_ = static_cast<int>(event->button());
    dragging_ = false;
    pressed_ = true;
}

void View::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_)
        return;
    const QPoint p = event->position().toPoint();
    // Less than 4 pixels of travel, across plus down, still counts as a click. lastPosition_ stays
    // at the press until then, so the first drag step covers the whole way and nothing is lost.
    if (!dragging_ && std::abs(p.x() - pressPosition_.x()) + std::abs(p.y() - pressPosition_.y()) < 4)
        return;
    const int dx = p.x() - lastPosition_.x();
    const int dy = p.y() - lastPosition_.y();
    dragging_ = true;
    lastPosition_ = p;
    if ((event->buttons() & (Qt::RightButton | Qt::MiddleButton)) || (event->modifiers() & Qt::ShiftModifier)) {
        // Scaled by the distance so that the shift feels alike near and far: 100 pixels at 1.45
        // move the target 0.29 body lengths.
        options_.target = std::clamp(options_.target - 0.002 * dx * options_.distance, -0.3, 1.5);
    } else {
        options_.yawDeg -= 0.4 * dx;
        // 10 pixels turn the camera 4 degrees. Pitch stops at 85 either way, while yaw runs on
        // past a full turn.
        options_.pitchDeg = std::clamp(options_.pitchDeg + 0.4 * dy, -85.0, 85.0);
    }
    changed();
}

void View::mouseReleaseEvent(QMouseEvent* event)
{
    const bool dragged = dragging_;
    const int button = pressButton_;
    // The press state is cleared before any callback, so a paint set off from inside one no longer
    // takes the dragging path.
    dragging_ = false;
    pressed_ = false;
    pressButton_ = 0;
    if (dragged) {
        // Replaces the plain picture of the drag with a supersampled one. Owners hear of the new
        // camera here, once per drag, not at each move.
        update();
        if (onOptionsChanged)
            onOptionsChanged();
        return;
    }
    const QPoint p = event->position().toPoint();
    // The second release of a double click finds pressButton_ at 0, as mouseDoubleClickEvent
    // doesn't set it, so it isn't reported as another click.
    if (button == Qt::LeftButton) {
        if (onClick)
            onClick(p);
    } else if (button == Qt::RightButton) {
        if (onContextMenu)
            onContextMenu(p, event->globalPosition().toPoint());
    }
}

void View::mouseDoubleClickEvent(QMouseEvent*)
{
    // The same four numbers as the defaults in ViewOptions; keep them equal. The other options
    // stay as they are.
    options_.yawDeg = 35.0;
    options_.pitchDeg = 18.0;
    options_.distance = 1.45;
    options_.target = 0.5;
    changed();
    if (onOptionsChanged)
        onOptionsChanged();
}

void View::wheelEvent(QWheelEvent* event)
{
    // One wheel notch is 120 units and multiplies the distance by 0.9, so 1.45 becomes 1.305; a
    // notch back divides by 0.9 and returns there unless a limit was met.
    options_.distance = std::clamp(options_.distance * std::pow(0.9, event->angleDelta().y() / 120.0), 0.08, 6.0);
    changed();
}

}  // namespace thlm::aero3d
