#include "pages/flight/launch_view.h"

#include "pages/flight/vehicle_scene_state.h"
#include "pages/flight/vehicle_view.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

constexpr double kTickS = 0.033;
const QColor kBlue(47, 111, 208);
const QColor kOrange(211, 84, 0);

} // namespace

double launchValueAt(const std::vector<double>& timeS, const std::vector<double>& values, double t)
{
    return curveValueAt(timeS, values, t);
}

LaunchScene launchSceneFor(const ProjectData& project, const EngineSolveResult& result)
{
    LaunchScene scene;
    const FlightCurve& curve = result.flight.curve;
    if (!result.flight.solved || curve.time_s.size() < 2 || curve.altitude_m.size() != curve.time_s.size()) {
        scene.message = result.flight.attempted ? QStringLiteral("The flight did not fly: nothing to replay.")
                                                : QStringLiteral("Solve to replay the flight.");
        return scene;
    }
    scene.valid = true;
    scene.timeS = curve.time_s;
    scene.altitudeM = curve.altitude_m;
    scene.downrangeM = curve.downrange_m.size() == curve.time_s.size() ? curve.downrange_m
                                                                       : std::vector<double>(curve.time_s.size(), 0.0);
    scene.endTimeS = curve.time_s.back();
    scene.vehicle = vehicleCardState(project, &result, false, 0).scene;
    scene.vehicle.compact = true;
    return scene;
}

LaunchView::LaunchView(QWidget* parent) : QWidget(parent), timer_(new QTimer(this))
{
    timer_->setInterval(33);
    connect(timer_, &QTimer::timeout, this, [this]() { advanceTick(); });
}

LaunchView::~LaunchView() = default;

void LaunchView::setScene(const LaunchScene& scene)
{
    scene_ = scene;
    setTime(std::min(time_, length()));
}

void LaunchView::setTime(double t)
{
    // A time that is not a number seeks to the start rather than poisoning the replay.
    time_ = std::isfinite(t) ? std::clamp(t, 0.0, std::max(0.0, length())) : 0.0;
    update();
    if (timeCallback_)
        timeCallback_(time_);
}

bool LaunchView::isPlaying() const { return timer_->isActive(); }

void LaunchView::setPlaying(bool playing)
{
    if (!playing) {
        timer_->stop();
        return;
    }
    if (time_ >= length()) {
        time_ = 0.0;
        update();
        if (timeCallback_)
            timeCallback_(0.0);
    }
    timer_->start();
}

void LaunchView::advanceTick()
{
    const double next = time_ + kTickS * speed_;
    if (next >= length())
        timer_->stop();
    setTime(next);
}

void LaunchView::fitFlight()
{
    camera_ = Camera::Flight;
    update();
}

void LaunchView::showVehicle(double factor)
{
    camera_ = Camera::Vehicle;
    vehicleFactor_ = factor > 0.0 ? factor : 4.0;
    update();
}

void LaunchView::showMotor()
{
    camera_ = Camera::Motor;
    update();
}

QSize LaunchView::minimumSizeHint() const { return QSize(320, 240); }

QImage LaunchView::renderToImage(const QSize& size) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(palette().color(QPalette::Base));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), scene_, time_, camera_, palette());
    return image;
}

void LaunchView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    paint(painter, QRectF(rect()), scene_, time_, camera_, palette());
}

void LaunchView::paint(QPainter& painter, const QRectF& rect, const LaunchScene& scene, double time, Camera camera,
                       const QPalette& palette)
{
    painter.save();
    const QColor text = palette.color(QPalette::Text);
    if (!scene.valid) {
        painter.setPen(text);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap,
                         scene.message.isEmpty() ? QStringLiteral("Solve to replay the flight.") : scene.message);
        painter.restore();
        return;
    }
    // The path from the side, to one scale both ways, with the ground at the foot.
    double minX = 0.0, maxX = 0.0, maxY = 1.0;
    for (size_t i = 0; i < scene.timeS.size(); ++i) {
        if (!std::isfinite(scene.downrangeM[i]) || !std::isfinite(scene.altitudeM[i]))
            continue;
        minX = std::min(minX, scene.downrangeM[i]);
        maxX = std::max(maxX, scene.downrangeM[i]);
        maxY = std::max(maxY, scene.altitudeM[i]);
    }
    const QRectF plot = rect.adjusted(40, 24, -24, -32);
    const double span = std::max({maxX - minX, maxY, 1.0});
    const double scale = std::min(plot.width(), plot.height()) / span;
    const double originX = plot.center().x() - (minX + maxX) / 2.0 * scale;
    const double groundY = plot.bottom();
    const auto toScreen = [&](double x, double y) { return QPointF(originX + x * scale, groundY - y * scale); };
    painter.setPen(QPen(palette.color(QPalette::Mid), 1.0));
    painter.drawLine(QPointF(rect.left() + 8, groundY), QPointF(rect.right() - 8, groundY));
    QPainterPath flown, ahead;
    bool flownStarted = false, aheadStarted = false;
    for (size_t i = 0; i < scene.timeS.size(); ++i) {
        if (!std::isfinite(scene.downrangeM[i]) || !std::isfinite(scene.altitudeM[i]))
            continue;
        const QPointF p = toScreen(scene.downrangeM[i], scene.altitudeM[i]);
        QPainterPath& path = scene.timeS[i] <= time ? flown : ahead;
        bool& started = scene.timeS[i] <= time ? flownStarted : aheadStarted;
        if (!started) {
            path.moveTo(p);
            started = true;
        } else {
            path.lineTo(p);
        }
    }
    painter.setPen(QPen(palette.color(QPalette::Mid), 1.2, Qt::DashLine));
    painter.drawPath(ahead);
    painter.setPen(QPen(kBlue, 2.0));
    painter.drawPath(flown);
    const QPointF here = toScreen(launchValueAt(scene.timeS, scene.downrangeM, time),
                                  launchValueAt(scene.timeS, scene.altitudeM, time));
    painter.setBrush(kOrange);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(here, 4.0, 4.0);
    // The vehicle as it is, in an inset: small for the whole flight, larger close in.
    if (scene.vehicle.hasVehicle) {
        const double share = camera == Camera::Flight ? 0.22 : (camera == Camera::Motor ? 0.6 : 0.45);
        const QRectF inset(rect.right() - rect.width() * share - 10, rect.top() + 10, rect.width() * share,
                           std::max(60.0, rect.height() * share * 0.5));
        painter.setPen(QPen(palette.color(QPalette::Mid), 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(inset);
        VehicleScene vehicle = scene.vehicle;
        vehicle.compact = camera == Camera::Flight;
        VehicleView::paintScene(painter, inset.adjusted(4, 4, -4, -4), vehicle, palette);
    }
    painter.setPen(text);
    painter.drawText(rect.adjusted(12, 6, -12, -6), Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("t = %1 s").arg(time, 0, 'f', 2));
    painter.restore();
}

} // namespace thlm
