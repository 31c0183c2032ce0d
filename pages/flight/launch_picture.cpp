/*
 * Paints one instant of a launch, turning scene positions in metres into pixels through the
 * camera. The time first picks the stage to show, and the state at that time then gives the
 * position and attitude by which the vehicle, canopy, flame and flow layers are placed. Order
 * matters because later shapes cover earlier ones: ground, rail and paths come first, then the
 * air, the vehicle, the motor's flow, and the bars and readouts on top. Pen and brush carry over
 * from step to step, so each step sets what it needs.
 */
#include "pages/flight/launch_picture.h"

#include "pages/flight/clipped_polyline.h"
#include "pages/flight/launch_flow_layers.h"
#include "pages/flight/launch_scene.h"
#include "pages/flight/vehicle_view.h"
#include "project/solve_result.h"
#include "project/units.h"
#include "vehicle/vehicle_stability.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <functional>
#include <cmath>

namespace thlm {

namespace {

constexpr double kPi = 3.14159265358979323846;
const QColor kFlame(211, 84, 0);

struct Frame {
    QPainter& p;
    QRectF rect;
    const LaunchCamera& camera;
    double cx, cy, s;
    QColor ink, base, faint;
    const QPalette& palette;

    // Altitude grows upwards and screen y downwards, hence the subtraction. At 10 pixels a metre,
    // a point 3 m above the camera centre lands 30 px above the middle of the frame.
    QPointF screen(double x, double y) const
    {
        return QPointF(cx + (x - camera.centreRangeM) * s, cy - (y - camera.centreAltitudeM) * s);
    }
};

// Strokes only what lies within a few pixels of the frame: close in, a trajectory is kilometres of
// line at hundreds of pixels a metre. A dashed pen keeps its phase across the cuts.
void strokeVisible(QPainter& p, const QPolygonF& line, const QRectF& rect)
{
    const QPen pen = p.pen();
    // Qt counts dash offsets in pen widths, so the length skipped is divided by the width. A
    // zero-width pen draws one pixel wide and counts as 1, which also avoids a division by zero.
    const double width = pen.widthF() > 0.0 ? pen.widthF() : 1.0;
    for (const PolylineRun& run : clipPolyline(line, rect.adjusted(-8.0, -8.0, 8.0, 8.0))) {
        if (pen.style() != Qt::SolidLine) {
            QPen phased = pen;
            phased.setDashOffset(pen.dashOffset() + run.lengthBefore / width);
            p.setPen(phased);
        }
        p.drawPolyline(run.points);
    }
    p.setPen(pen);
}

// Leaves the ink pen and the base brush set, so a caller must choose its own before it draws
// anything else.
void pointLabel(const Frame& f, const QPointF& at, const QString& text)
{
    f.p.setPen(QPen(f.ink, 1.2));
    f.p.setBrush(f.base);
    f.p.drawEllipse(at, 3.5, 3.5);
    f.p.drawText(QRectF(at.x() + 7, at.y() - 18, 240, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
}

// The height is the flight's stored burnout altitude, while the range is interpolated from the
// curve. The pad offset moves the mark but stays out of the altitude in the text.
void burnoutMark(const Frame& f, const LaunchScene& scene, const QString& name)
{
    const double x = launchSeriesAt(scene.timeS, scene.rangeM, scene.burnoutTimeS) + scene.padOffsetM[0];
    const double y = scene.burnoutAltitudeM + scene.padOffsetM[1];
    pointLabel(f, f.screen(x, y), name + QStringLiteral(" ") + launchDistanceText(scene.burnoutAltitudeM));
}

// Takes the whole-flight scene, because launchSceneFor fills the booster lists there and not in
// the sustainer's scene.
void drawBooster(const Frame& f, const LaunchScene& scene, double now)
{
    if (scene.boosterTimeS.empty() || scene.separationTimeS > now)
        return;
    const std::size_t n = scene.boosterTimeS.size();
    if (scene.boosterAltitudeM.size() != n || scene.boosterRangeM.size() != n)
        return;
    const auto at = [&](std::size_t i) {
        return f.screen(scene.boosterRangeM[i] + scene.padOffsetM[0], scene.boosterAltitudeM[i] + scene.padOffsetM[1]);
    };
    QPolygonF whole, flown;
    for (std::size_t i = 0; i < n; ++i) {
        whole << at(i);
        if (scene.boosterTimeS[i] <= now)
            flown << at(i);
    }
    const bool landed = scene.boosterTimeS.back() <= now;
    // Ends the solid line at now and not at the last sample passed: with samples at 10 s and 12 s
    // and now at 11 s, it ends halfway between them. After landing the line already holds the
    // whole path.
    if (!landed)
        flown << f.screen(launchSeriesAt(scene.boosterTimeS, scene.boosterRangeM, now) + scene.padOffsetM[0],
                          launchSeriesAt(scene.boosterTimeS, scene.boosterAltitudeM, now) + scene.padOffsetM[1]);
    f.p.setBrush(Qt::NoBrush);
    f.p.setPen(QPen(f.faint, 1.0, Qt::DotLine));
    strokeVisible(f.p, whole, f.rect);
    f.p.setPen(QPen(f.ink, 1.0));
    strokeVisible(f.p, flown, f.rect);
    if (landed) {
        // Sits at height 0, on the drawn ground. The distance in the text is the full one from the
        // pad, which exceeds the drawn range when the booster lands off the picture plane.
        pointLabel(f, f.screen(scene.boosterRangeM.back() + scene.padOffsetM[0], 0.0),
                   QStringLiteral("Booster lands ") + launchDistanceText(scene.boosterLandingDistanceM) +
                       QStringLiteral(" from the pad"));
    } else if (!flown.isEmpty()) {
        const QPointF dot = flown.back();
        f.p.setPen(Qt::NoPen);
        f.p.setBrush(f.ink);
        f.p.drawEllipse(dot, 2.5, 2.5);
        f.p.setPen(QPen(f.ink, 1.0));
        f.p.drawText(QRectF(dot.x() + 6, dot.y() - 8, 120, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Booster"));
    }
}

QString timeText(double now)
{
    if (now < 0.1)
        return QStringLiteral("%1 ms").arg(now * 1000.0, 0, 'f', 2);
    return QStringLiteral("%1 s").arg(now, 0, 'f', 2);
}

// Expects the painter already moved to the centre of gravity and turned so that x runs aft along
// the vehicle's axis, as `rotated` in paintLaunchFrame does.
void drawSection(const Frame& f, const LaunchScene& shown, const LaunchState& state, const VehicleMassState& mass,
                 double now, double machNow)
{
    VehicleScene section;
    section.hasVehicle = true;
    section.build = shown.build;
    section.vehicle = shown.vehicleInputs;
    section.mass = mass;
    section.massKnown = true;
    const VehicleGeometry& g = shown.build.geometry;
    const VehicleStability stability = vehicleStability(g, machNow, 0.0);
    section.cpStationM = stability.cpM;
    section.marginCal = g.referenceDiameterM > 0.0 ? (stability.cpM - state.cgStationM) / g.referenceDiameterM : 0.0;
    section.cpKnown = true;
    // launchStateAt reports OnRail ahead of Burning, so on the rail the phase alone can't tell
    // whether the motor burns; the burnout time decides.
    section.burning = state.phase == LaunchPhase::Burning ||
                      (state.phase == LaunchPhase::OnRail && now < shown.burnoutTimeS);
    section.compact = true;
    // Half-heights above and below the axis, at least the body radius. With an odd number of fins
    // and one pointing up, the lower ones reach less far down: three fins with tips at 0.2 m reach
    // 0.2 * cos(60 deg) = 0.1 m.
    double h1 = g.referenceDiameterM / 2.0, h2 = h1;
    for (const VehicleFinPlaced& fins : g.fins) {
        const double tip = fins.bodyRadiusM + fins.spanM;
        h1 = std::max(h1, tip);
        h2 = std::max(h2, fins.count % 2 == 1 ? tip * std::cos(kPi / fins.count) : tip);
    }
    const double L = shown.vehicleLengthM, gcs = state.cgStationM;
    VehicleView::paintScene(f.p, QRectF(-gcs * f.s, -h1 * f.s, L * f.s, (h1 + h2) * f.s), section, f.palette);
}

}  // namespace

bool paintLaunchFrame(QPainter& painter, const QRectF& rect, const LaunchScene& scene, const LaunchCamera& camera,
                      double nowS, const QPalette& palette)
{
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink = palette.color(QPalette::WindowText);
    const QColor base = palette.color(QPalette::Base);
    QColor faint = ink;
    faint.setAlphaF(0.45f);
    painter.fillRect(rect, base);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    // From separation on this is the sustainer's scene, with its own vehicle and burnout. `scene`
    // remains the whole flight, which the booster and launchStateAt still need.
    const LaunchScene& shown = launchShownScene(scene, nowS);
    if (!shown.ok) {
        painter.setPen(faint);
        painter.drawText(rect, Qt::AlignCenter, shown.message);
        painter.restore();
        return true;
    }
    const double s = camera.pixelsPerMetre;
    const Frame f{painter, rect, camera, rect.center().x(), rect.center().y(), s, ink, base, faint, palette};

    // 3. Ground, with hatching fixed to it.
    const double gy = f.screen(0.0, 0.0).y();
    if (gy < rect.bottom() + 20.0) {
        painter.setPen(QPen(ink, 1.4));
        painter.drawLine(QPointF(rect.left(), gy), QPointF(rect.right(), gy));
        painter.setPen(QPen(faint, 1.0));
        // Starts on a multiple of 12 px counted from range zero, so the hatching moves with the
        // ground when the camera pans. With the centre at 10 m, 5 px a metre and the left edge 300
        // px from the middle, the remainder of -250 is -10 and the first stroke starts 10 px in.
        for (double x = rect.left() - std::fmod(camera.centreRangeM * s + rect.left() - f.cx, 12.0); x < rect.right();
             x += 12.0)
            painter.drawLine(QPointF(x, gy), QPointF(x - 7.0, gy + 7.0));
    }
    // 4. Rail.
    if (shown.railLengthM > 0.0) {
        const double tau = shown.railTiltDeg * kPi / 180.0;
        const double o = shown.bodyDiameterM / 2.0 + 0.01;
        // The rail stands beside the body, its radius plus 1 cm off the axis and square to the
        // tilt. The max keeps the foot from going below ground when the tilt is negative.
        const QPointF B(-o * std::cos(tau), std::max(0.0, o * std::sin(tau)));
        const QPointF T = B + shown.railLengthM * QPointF(std::sin(tau), std::cos(tau));
        const QPointF b = f.screen(B.x(), B.y()), t = f.screen(T.x(), T.y());
        // The rail is 20 mm wide, so below 150 pixels a metre it would be under 3 px and becomes a
        // single line.
        if (s * 0.02 < 3.0) {
            painter.setPen(QPen(ink, 2.0));
            painter.drawLine(b, t);
        } else {
            const QPointF side = 0.01 * s * QPointF(std::cos(tau), std::sin(tau));
            painter.setPen(QPen(ink, 1.2));
            painter.setBrush(base);
            painter.drawPolygon(QPolygonF({b - side, t - side, t + side, b + side}));
        }
    }
    // 5. Trajectory: the whole path faint and dashed, the part flown strong.
    const LaunchState state0 = launchStateAt(scene, nowS);
    QPolygonF whole, flown;
    for (std::size_t i = 0; i < shown.timeS.size(); ++i) {
        const QPointF at = f.screen(launchSeriesAt(shown.timeS, shown.rangeM, shown.timeS[i]) + shown.padOffsetM[0],
                                    launchSeriesAt(shown.timeS, shown.altitudeM, shown.timeS[i]) + shown.padOffsetM[1]);
        whole << at;
        if (shown.timeS[i] <= nowS)
            flown << at;
    }
    // Ends the flown line on the vehicle's centre of gravity, including any lift launchStateAt
    // gives it to keep the tail above ground.
    flown << f.screen(state0.xM, state0.yM);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(faint, 1.0, Qt::DashLine));
    strokeVisible(painter, whole, rect);
    painter.setPen(QPen(ink, 1.6));
    strokeVisible(painter, flown, rect);
    // 6, 7. Events.
    if (scene.sustainer) {
        // Both burnouts are marked at all times, so they come from the two scenes and not from
        // `shown`.
        burnoutMark(f, scene, QStringLiteral("Booster burnout"));
        burnoutMark(f, *scene.sustainer, QStringLiteral("Sustainer burnout"));
        drawBooster(f, scene, nowS);
    } else {
        burnoutMark(f, shown, QStringLiteral("Burnout"));
    }
    pointLabel(f, f.screen(shown.apogeeRangeM + shown.padOffsetM[0], shown.apogeeM + shown.padOffsetM[1]),
               QStringLiteral("Apogee ") + launchDistanceText(shown.apogeeM));
    if (shown.apogeeTimeS <= nowS)
        pointLabel(f, f.screen(shown.landingRangeM + shown.padOffsetM[0], 0.0), launchLandingLabel(shown));

    // 8. The vehicle's state.
    VehicleMassState mass;
    // `mass` is filled only when the shown vehicle was built; otherwise it keeps its defaults.
    const LaunchState state = launchStateAt(scene, nowS, &mass);
    const QPointF P = f.screen(state.xM, state.yM);
    const double a = state.attitudeRad, g = state.cgStationM, L = shown.vehicleLengthM, Lpx = L * s;
    const QPointF noseward(std::sin(a), -std::cos(a));
    // Takes a station aft of the nose and an offset from the axis, both in metres. Station g falls
    // on P, and the nose, at station 0, lies g * s pixels noseward.
    const auto vehiclePoint = [&](double x, double y) {
        return P + s * ((g - x) * noseward + y * QPointF(std::cos(a), std::sin(a)));
    };
    // 9. Canopy.
    if (state.phase == LaunchPhase::UnderParachute) {
        // The main is drawn once its deploy time has come, or from the start of the phase when
        // that time is negative. Until then the drogue's diameter sets the size.
        const bool main = shown.parachuteDiameterM > 0.0 && (shown.mainDeployTimeS < 0.0 || nowS >= shown.mainDeployTimeS);
        const double c = main ? shown.parachuteDiameterM : shown.drogueDiameterM;
        const double w = c * s;
        if (w > 2.0) {
            const QPointF N = P + g * s * noseward;
            // The canopy is the upper half of this ellipse. For w = 100 px its flat edge lies 120
            // px above the nose and its top 155 px above.
            const QRectF ellipse(N.x() - w / 2.0, N.y() - 1.2 * w - 0.35 * w, w, 0.7 * w);
            QPainterPath canopy;
            canopy.moveTo(N.x() + w / 2.0, N.y() - 1.2 * w);
            canopy.arcTo(ellipse, 0.0, 180.0);
            canopy.closeSubpath();
            painter.setPen(QPen(ink, 1.4));
            painter.setBrush(base);
            painter.drawPath(canopy);
            painter.setPen(QPen(faint, 1.0));
            for (double k : {0.0, 0.33, 0.67, 1.0})
                painter.drawLine(N, QPointF(N.x() - w / 2.0 + k * w, N.y() - 1.2 * w));
        }
    }
    // 10. Too small to draw: a dot with a stick towards the nose.
    if (Lpx < 8.0) {
        painter.setPen(QPen(ink, 1.4));
        painter.setBrush(ink);
        painter.drawEllipse(P, 3.0, 3.0);
        painter.drawLine(P, P + 12.0 * noseward);
    }
    // 11. The motor-flow instant and the air behind the vehicle.
    LaunchFlowContext flow{shown, state, mass, nowS, P, s, Lpx, ink, faint};
    flow.instant = launchFlowInstantShown(shown, nowS);
    // The angle of the aft direction on the screen, (-sin a, cos a). An upright vehicle has a = 0
    // and gives 90 degrees, which turns the painter's x axis straight down, from nose to tail.
    const double rotation = std::atan2(std::cos(a), -std::sin(a)) * 180.0 / kPi;
    const auto rotated = [&](const std::function<void()>& draw) {
        painter.save();
        painter.translate(P);
        painter.rotate(rotation);
        draw();
        painter.restore();
    };
    const bool inSection = shown.vehicleBuilt && Lpx >= 480.0;
    flow.inSection = inSection;
    bool airDrawn = false;
    // Painted before the vehicle, so that the body covers the air where they overlap.
    if (Lpx >= 8.0)
        rotated([&]() { airDrawn = paintLaunchAirLayer(painter, rect, flow); });
    // 12. The vehicle.
    if (Lpx >= 8.0) {
        if (inSection) {
            rotated([&]() { drawSection(f, shown, state, mass, nowS, launchSeriesAt(shown.timeS, shown.mach, nowS)); });
        } else {
            painter.setPen(QPen(ink, 1.2));
            painter.setBrush(base);
            for (const QPolygonF& outline : shown.outlines) {
                QPolygonF placed;
                for (const QPointF& q : outline)
                    placed << vehiclePoint(q.x(), q.y());
                painter.drawPolygon(placed);
            }
            const bool burning = state.phase == LaunchPhase::Burning ||
                                 (state.phase == LaunchPhase::OnRail && nowS < shown.burnoutTimeS);
            // The plain flame line stands in only when no solved motor-flow instant is shown. It
            // starts at the nozzle exit, or at the vehicle's end when no motor was built.
            if (flow.instant < 0 && burning) {
                const double e = shown.vehicleBuilt && shown.build.hasMotor ? shown.build.nozzleExitM : L;
                // At least 12 px long, so that the flame still shows on a small vehicle.
                const double end = e + std::max(0.6 * L, 12.0 / s);
                painter.save();
                if (gy < rect.bottom())
                    painter.setClipRect(QRectF(rect.left(), rect.top(), rect.width(), gy - rect.top()),
                                        Qt::IntersectClip);
                painter.setPen(QPen(kFlame, std::max(0.3 * shown.bodyDiameterM * s, 1.5)));
                painter.drawLine(vehiclePoint(e, 0.0), vehiclePoint(end, 0.0));
                painter.restore();
            }
        }
    }
    // 13. The motor's flow over the vehicle, and the colour bars.
    rotated([&]() { paintLaunchMotorLayer(painter, rect, flow); });
    paintLaunchFlowBars(painter, rect, flow, airDrawn);
    painter.setFont(font);

    // 14. Readouts.
    QFont small = font, large = font;
    small.setPixelSize(11);
    large.setPixelSize(20);
    // Reads zero from burnout on, whatever the curve still holds.
    const double thrust = nowS < shown.burnoutTimeS ? launchSeriesAt(shown.timeS, shown.thrustN, nowS) : 0.0;
    const QString values[] = {timeText(nowS), launchDistanceText(state.altitudeM),
                              formatVelocity(launchSeriesAt(shown.timeS, shown.airspeedMS, nowS)),
                              QString::number(launchSeriesAt(shown.timeS, shown.mach, nowS), 'f', 2),
                              formatForce(thrust)};
    const char* labels[] = {"Time", "Altitude", "Airspeed", "Mach", "Thrust"};
    const QFontMetricsF largeMetrics(large);
    double x = rect.left() + 14.0;
    for (int i = 0; i < 5; ++i) {
        painter.setFont(small);
        painter.setPen(faint);
        painter.drawText(QPointF(x, rect.top() + 18.0), QString::fromLatin1(labels[i]));
        painter.setFont(large);
        painter.setPen(ink);
        painter.drawText(QPointF(x, rect.top() + 42.0), values[i]);
        // The minimum step of 110 px keeps the columns from shifting as short values change width.
        x += std::max(largeMetrics.horizontalAdvance(values[i]) + 24.0, 110.0);
    }
    // 15. Phase.
    painter.setFont(small);
    painter.setPen(ink);
    painter.drawText(QPointF(rect.left() + 14.0, rect.top() + 62.0), launchPhaseName(state.phase));
    // 16. Scale bar: 1, 2 or 5 times a power of ten under 160 px.
    const double u = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si ? 1.0 : 3.280839895013123;
    // The length 160 px covers, in the units shown. At 20 pixels a metre in SI it is 8 m, so power
    // is 1 and the bar 5 m, or 100 px. In feet it is 26.2, so power is 10 and the bar 20 ft, or
    // about 122 px.
    const double under = 160.0 / s * u;
    const double power = std::pow(10.0, std::floor(std::log10(under)));
    const double bar = under >= 5.0 * power ? 5.0 * power : under >= 2.0 * power ? 2.0 * power : power;
    const double barPx = s * bar / u;
    const double right = rect.right() - 16.0, left = right - barPx, yb = rect.top() + 26.0;
    painter.setPen(QPen(ink, 1.4));
    painter.drawLine(QPointF(left, yb), QPointF(right, yb));
    painter.drawLine(QPointF(left, yb - 4.0), QPointF(left, yb + 4.0));
    painter.drawLine(QPointF(right, yb - 4.0), QPointF(right, yb + 4.0));
    // Back to metres, since launchDistanceText does its own conversion.
    painter.drawText(QRectF(left, rect.top() + 32.0, barPx, 14.0), Qt::AlignCenter, launchDistanceText(bar / u));
    painter.restore();
    return !flow.layerOutOfMemory;
}

}  // namespace thlm
