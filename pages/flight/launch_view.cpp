/*
 * Holds a launch scene, a replay time and a camera, and asks for a repaint when one of them
 * changes. Timer ticks and seeks move the time, and while following is on they recentre the camera
 * before the repaint. Fitting, zooming, dragging and following all write the same camera, so the
 * follow flag decides whether the next tick keeps or replaces a position set by hand. Painting
 * only reads this state, and the screen and image paths share one paint function.
 */
#include "pages/flight/launch_view.h"

#include "platform/drawing_picture.h"
#include "ui/widget_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// Flight seconds added per tick at speed 1, matching the timer's 33 ms interval; change both
// together or speed 1 is no longer real time. The step is fixed, so late ticks slow the replay
// instead of skipping flight time.
constexpr double kTickS = 0.033;

}  // namespace

LaunchView::LaunchView(QWidget* parent) : QWidget(parent), timer_(new QTimer(this))
{
    setMouseTracking(false);
    timer_->setInterval(33);
    connect(timer_, &QTimer::timeout, this, [this]() { advanceTick(); });
}

LaunchView::~LaunchView() = default;

void LaunchView::report()
{
    if (timeCallback_)
        timeCallback_(now_);
}

void LaunchView::setScene(const LaunchScene& scene)
{
    scene_ = scene;
    // length() is never below 0, so the clamp's bounds stay in order even if the landing time is
    // negative.
    now_ = std::clamp(now_, 0.0, length());
    if (scene_.ok && follow_)
        recentre();
    update();
}

void LaunchView::setTime(double t)
{
    // A time that is not a number seeks to the start rather than poisoning the replay.
    now_ = std::isfinite(t) ? std::clamp(t, 0.0, length()) : 0.0;
    if (follow_ && scene_.ok)
        recentre();
    update();
    report();
}

bool LaunchView::isPlaying() const { return timer_->isActive(); }

void LaunchView::setPlaying(bool playing)
{
    if (!playing) {
        timer_->stop();
        return;
    }
    // With a landing time of 0 this holds at once, and the first tick stops the timer again.
    if (now_ >= scene_.landingTimeS) {
        now_ = 0.0;
        if (follow_ && scene_.ok)
            recentre();
        update();
        report();
    }
    timer_->start();
}

void LaunchView::advanceTick()
{
    // The min lands the last step exactly on the landing time: at speed 2 from 9.95 s with a
    // landing at 10 s, 10.016 becomes 10. The clamp keeps a negative speed from going below 0.
    now_ = std::clamp(std::min(now_ + speed_ * kTickS, scene_.landingTimeS), 0.0, length());
    if (follow_ && scene_.ok)
        recentre();
    update();
    report();
    if (now_ >= scene_.landingTimeS)
        timer_->stop();
}

void LaunchView::setFollow(bool on)
{
    follow_ = on;
    if (on && scene_.ok)
        recentre();
    update();
}

void LaunchView::recentre()
{
    const LaunchState s = launchStateAt(scene_, now_);
    // A negative followStationM_ means centring on the state's own position. Otherwise c is the
    // distance along the axis from that station to the centre of gravity: with the latter at 1.2 m
    // and the station at 2.0 m, c is -0.8, and at attitude 0 the centre sits 0.8 m lower.
    const double c = followStationM_ >= 0.0 ? s.cgStationM - followStationM_ : 0.0;
    camera_.centreRangeM = s.xM + c * std::sin(s.attitudeRad);
    camera_.centreAltitudeM = s.yM + c * std::cos(s.attitudeRad);
}

double LaunchView::fitScale(const QSize& size) const
{
    double lo = 0.0, hi = 0.0;
    launchExtent(scene_, lo, hi);
    const double A = std::max(scene_.apogeeM, 1.0);
    // The smaller scale wins, so height and range both fit. Counting the range as at least a fifth
    // of the apogee keeps a vertical flight from dividing by zero.
    return std::min(0.72 * size.height() / A, 0.85 * size.width() / std::max(hi - lo, 0.2 * A));
}

void LaunchView::fitFlight()
{
    if (!scene_.ok)
        return;
    // Following must go off, or the next tick would recentre on the vehicle.
    follow_ = false;
    followStationM_ = -1.0;
    double lo = 0.0, hi = 0.0;
    launchExtent(scene_, lo, hi);
    camera_.pixelsPerMetre = fitScale(size());
    camera_.centreRangeM = (lo + hi) / 2.0;
    camera_.centreAltitudeM = std::max(scene_.apogeeM, 1.0) / 2.0;
    update();
}

void LaunchView::showVehicle(double zoomDivisor)
{
    if (!scene_.ok)
        return;
    const LaunchState s = launchStateAt(scene_, now_);
    const LaunchScene& shown = launchShownScene(scene_, now_);
    const double L = std::max(shown.vehicleLengthM, 0.001), D = shown.bodyDiameterM;
    const double a = s.attitudeRad;
    const double w = width(), h = height();
    // The height gives up 80 pixels as a margin, and the floor of 81 keeps the scale positive. An
    // upright vehicle 2 m long and 0.1 m across in 520 pixels of height gets 440 / 2.2 = 200
    // pixels per metre, or 160 with a divisor of 1.25.
    camera_.pixelsPerMetre = std::min((std::max(h, 81.0) - 80.0) / (L * std::fabs(std::cos(a)) + 2.0 * D),
                                      std::max(w, 1.0) / (L * std::fabs(std::sin(a)) + 2.0 * D)) /
                             (zoomDivisor > 0.0 ? zoomDivisor : 1.0);
    // Cleared before recentre(), which would otherwise still hold the station left by showMotor().
    followStationM_ = -1.0;
    follow_ = true;
    recentre();
    update();
}

void LaunchView::showMotor()
{
    const LaunchScene& shown = launchShownScene(scene_, now_);
    if (!scene_.ok || !shown.vehicleBuilt || !shown.build.hasMotor) {
        showVehicle(1.25);
        return;
    }
    const VehicleBuild& b = shown.build;
    // The framed span starts at the tank's forward end when that lies ahead of the motor's, and
    // ends at the nozzle exit.
    const double f = b.hasTank ? std::min(b.motorForwardM, b.tankForwardM) : b.motorForwardM;
    const double e = b.nozzleExitM, R = b.motorRadiusM;
    const double span = std::max(e - f, 0.001);
    const double a = launchStateAt(scene_, now_).attitudeRad;
    camera_.pixelsPerMetre = std::min((std::max(double(height()), 81.0) - 80.0) / (span * std::fabs(std::cos(a)) + 4.0 * R),
                                      std::max(double(width()), 1.0) / (span * std::fabs(std::sin(a)) + 4.0 * R)) /
                             1.15;
    followStationM_ = (f + e) / 2.0;
    follow_ = true;
    recentre();
    update();
}

void LaunchView::zoomBy(double factor)
{
    const double lower = 0.2 * fitScale(size());
    const double upper = std::max(double(width()), 1.0) * 6.0 / std::max(scene_.vehicleLengthM, 0.001);
    // The limits are a fifth of the whole-flight scale and the vehicle spanning six widget widths.
    // If they cross, the outer max lets the lower limit win.
    camera_.pixelsPerMetre = std::max(std::min(camera_.pixelsPerMetre * factor, upper), lower);
    if (follow_ && scene_.ok)
        recentre();
    update();
}

QSize LaunchView::minimumSizeHint() const { return QSize(560, 360); }

QImage LaunchView::renderToImage(const QSize& size) const
{
    QImage image = drawingPicture(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    if (!paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), scene_, camera_, now_, palette()))
        return {};
    return image;
}

bool LaunchView::paint(QPainter& painter, const QRectF& rect, const LaunchScene& scene, const LaunchCamera& camera,
                       double nowS, const QPalette& palette)
{
    return paintLaunchFrame(painter, rect, scene, camera, nowS, palette);
}

void LaunchView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    markPaintedWithoutLayer(*this, !paint(painter, QRectF(0, 0, width(), height()), scene_, camera_, now_, palette()));
}

void LaunchView::resizeEvent(QResizeEvent*)
{
    // Only a wide view, at most 1 pixel per metre and not following, is fitted again; a closer one
    // keeps its scale and centre.
    if (scene_.ok && !follow_ && camera_.pixelsPerMetre <= 1.0)
        fitFlight();
}

void LaunchView::wheelEvent(QWheelEvent* event)
{
    // A usual wheel notch of 120 zooms by about 1.2, and within the limits an equal turn back
    // undoes it.
    zoomBy(std::pow(1.0015, event->angleDelta().y()));
    event->accept();
}

void LaunchView::mousePressEvent(QMouseEvent* event)
{
    dragging_ = true;
    lastMouse_ = event->position();
}

void LaunchView::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
}

void LaunchView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    const QPointF move = event->position() - lastMouse_;
    lastMouse_ = event->position();
    // Without this the next tick would pull the camera back to the vehicle.
    follow_ = false;
    camera_.centreRangeM -= move.x() / camera_.pixelsPerMetre;
    // The sign differs from the range's because widget y grows downwards while altitude grows
    // upwards.
    camera_.centreAltitudeM += move.y() / camera_.pixelsPerMetre;
    update();
}

}  // namespace thlm
