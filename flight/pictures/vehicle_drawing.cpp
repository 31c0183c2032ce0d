#include "flight/pictures/vehicle_drawing.h"

#include "flight/pictures/flight_value_texts.h"
#include "flight/pictures/hatch_lines.h"
#include "flight/pictures/vertical_line.h"
#include "project/units.h"
#include "vehicle/vehicle_geometry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

const QColor kBlue(47, 111, 208);
const QColor kOrange(211, 84, 0);
const QColor kRed(208, 69, 69);
const QColor kAmber(199, 138, 16);
constexpr int kMostHatchLines = 100000;

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

QPen linePen(const QColor& colour, double width, Qt::PenStyle style = Qt::SolidLine)
{
    return QPen(QBrush(colour), width, style, Qt::SquareCap, Qt::BevelJoin);
}

// The lower side of an odd fin count shows a fin turned away from the viewer.
double lowerFinFactor(int count)
{
    return count % 2 == 1 ? std::cos(M_PI / count) : 1.0;
}

struct Extents {
    double up = 0.0;
    double down = 0.0;
};

Extents vehicleExtents(const VehicleBuild& build)
{
    const double body = build.geometry.referenceDiameterM / 2.0;
    Extents e{body, body};
    for (const VehicleFinPlaced& fins : build.geometry.fins) {
        const double tip = fins.bodyRadiusM + fins.spanM;
        e.up = std::max(e.up, tip);
        e.down = std::max(e.down, tip * lowerFinFactor(fins.count));
    }
    return e;
}

// The drawing reaches the nozzle exit when it sticks out of the airframe.
double drawingLength(const VehicleBuild& build)
{
    const double length = build.geometry.lengthM;
    if (build.hasMotor && build.nozzleExitM > length)
        return build.nozzleExitM;
    return length;
}

bool positiveFinite(double value)
{
    return std::isfinite(value) && value > 0.0;
}

// Maps stations and radii to pixels: the nose tip at x0, the axis at y0, the upper side up.
struct Frame {
    double x0 = 0.0;
    double y0 = 0.0;
    double k = 0.0;
    double x(double stationM) const { return x0 + k * stationM; }
    double y(double radiusM) const { return y0 - k * radiusM; }
    QPointF at(double stationM, double radiusM) const { return {x(stationM), y(radiusM)}; }
};

QPainterPath bodyOutline(const VehicleGeometry& geometry, const Frame& f)
{
    QList<QPointF> points;  // (station, radius)
    for (qsizetype i = 0; i < geometry.sections.size(); ++i) {
        const VehicleSection& section = geometry.sections[i];
        if (i == 0 && section.isNose) {
            for (int j = 0; j <= 72; ++j) {
                const double x = (j / 72.0) * (j / 72.0) * section.lengthM;
                points.append({section.stationM + x, noseRadius(section.noseShape, section.lengthM, section.aftRadiusM, x)});
            }
            continue;
        }
        if (i == 0) {
            points.append({section.stationM, 0.0});
            points.append({section.stationM, section.foreRadiusM});
        }
        points.append({section.stationM + section.lengthM, section.aftRadiusM});
    }
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(f.at(points.front().x(), points.front().y()));
    for (const QPointF& p : points)
        path.lineTo(f.at(p.x(), p.y()));
    for (auto it = points.crbegin(); it != points.crend(); ++it)
        path.lineTo(f.at(it->x(), -it->y()));
    path.closeSubpath();
    return path;
}

void drawFins(QPainter& painter, const VehicleGeometry& geometry, const Frame& f, double s, const QColor& text,
              const QColor& faded)
{
    for (const VehicleFinPlaced& fins : geometry.fins) {
        for (int side : {1, -1}) {
            const double factor = side > 0 ? 1.0 : lowerFinFactor(fins.count);
            const double sign = side * factor;
            const double le = fins.rootLeadingEdgeM;
            const double root = fins.bodyRadiusM;
            QPolygonF polygon;
            if (fins.outline.isEmpty()) {
                polygon << f.at(le, root * sign) << f.at(le + fins.sweepM, (root + fins.spanM) * sign)
                        << f.at(le + fins.sweepM + fins.tipChordM, (root + fins.spanM) * sign)
                        << f.at(le + fins.rootChordM, root * sign);
            } else {
                for (const QPointF& p : fins.outline)
                    polygon << f.at(le + p.x(), (root + p.y()) * sign);
            }
            painter.setPen(linePen(factor < 1.0 ? faded : text, 1.3 * s));
            painter.setBrush(withAlpha(text, 0.06));
            painter.drawPolygon(polygon);
        }
    }
}

void drawMassItems(QPainter& painter, const VehicleScene& scene, const Frame& f, double s, const QColor& text,
                   const QColor& faded, const QFont& font)
{
    const VehicleGeometry& geometry = scene.build.geometry;
    for (const VehicleMassItem& item : scene.vehicle.masses) {
        if (!(item.massKg > 0.0) || !(item.stationM <= geometry.lengthM))
            continue;
        const double r = vehicleRadiusAt(geometry, item.stationM);
        const double h = 0.62 * r;
        const double half = std::max(item.lengthM, 0.0) / 2.0;
        painter.setPen(linePen(faded, s));
        painter.setBrush(withAlpha(text, 0.06));
        if (half > 0.0) {
            const QRectF box(f.at(item.stationM - half, h), f.at(item.stationM + half, -h));
            painter.drawRect(box);
            if (box.width() > 30.0 * s && !scene.compact) {
                painter.setFont(font);
                const QString name = QFontMetricsF(font).elidedText(item.name, Qt::ElideRight, box.width() - 6.0 * s);
                painter.setPen(linePen(text, s));
                painter.drawText(box, Qt::AlignCenter, name);
            }
        } else {
            const double hp = f.k * h;
            const double x = f.x(item.stationM);
            QPolygonF diamond;
            diamond << QPointF(x, f.y0 - hp) << QPointF(x + 0.6 * hp, f.y0) << QPointF(x, f.y0 + hp)
                    << QPointF(x - 0.6 * hp, f.y0);
            painter.drawPolygon(diamond);
        }
    }
}

void drawTank(QPainter& painter, const VehicleScene& scene, const Frame& f, double s, const QColor& faded)
{
    const VehicleBuild& b = scene.build;
    const QRectF tank(f.at(b.tankForwardM, b.tankRadiusM), f.at(b.tankAftM, -b.tankRadiusM));
    const double column = scene.massKnown ? scene.mass.liquidHeightM : 0.0;
    if (column > 0.0) {
        const QRectF liquid(QPointF(f.x(b.tankAftM - column), tank.top()), QPointF(tank.right(), tank.bottom()));
        painter.fillRect(liquid, withAlpha(kBlue, 0.16));
        painter.setPen(linePen(withAlpha(kBlue, 0.35), 0.9 * s));
        // Counted steps: a column that is not finite must not step forever.
        const double step = 10.0 * s;
        for (int j = 1; j <= kMostHatchLines && liquid.left() + j * step < liquid.right(); ++j)
            drawVerticalLine(painter, liquid.left() + j * step, liquid.top(), liquid.bottom());
        painter.setPen(linePen(kBlue, 1.6 * s));
        drawVerticalLine(painter, liquid.left(), liquid.top(), liquid.bottom());
    }
    painter.setPen(linePen(faded, 1.3 * s));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(tank);
    painter.drawLine(QPointF(f.x(b.tankAftM), f.y0), QPointF(f.x(b.motorForwardM), f.y0));
}

void drawGrain(QPainter& painter, const VehicleScene& scene, const Frame& f, double s, const QColor& text)
{
    const QList<GrainPiece>& pieces = scene.massKnown ? scene.mass.grainPieces : scene.build.grainPieces;
    for (const GrainPiece& piece : pieces) {
        const bool cored = piece.coreRadiusM > 0.0;
        for (int side : {1, -1}) {
            if (!cored && side < 0)
                continue;
            const double outer = piece.outerRadiusM * side;
            const double inner = cored ? piece.coreRadiusM * side : -piece.outerRadiusM;
            const QRectF block = QRectF(f.at(piece.startM, outer), f.at(piece.endM, inner)).normalized();
            painter.fillRect(block, withAlpha(text, 0.07));
            drawHatchLines(painter, block, 5.0 * s, 0.9 * s, withAlpha(text, 0.5));
            painter.setPen(linePen(kOrange, 2.0 * s));
            if (cored && piece.coreBurning)
                painter.drawLine(f.at(piece.startM, inner), f.at(piece.endM, inner));
            if (piece.forwardEndBurning)
                drawVerticalLine(painter, f.x(piece.startM), f.y(inner), f.y(outer));
            if (piece.aftEndBurning)
                drawVerticalLine(painter, f.x(piece.endM), f.y(inner), f.y(outer));
        }
    }
}

void drawMotorOutline(QPainter& painter, const VehicleBuild& b, const Frame& f, double s, const QColor& faded)
{
    painter.setPen(linePen(faded, 1.3 * s));
    painter.setBrush(Qt::NoBrush);
    for (int side : {1, -1}) {
        QPolygonF line;
        line << f.at(b.motorForwardM, b.motorRadiusM * side) << f.at(b.grainAftM, b.motorRadiusM * side);
        if (b.throatRadiusM > 0.0)
            line << f.at(b.throatM, b.throatRadiusM * side) << f.at(b.nozzleExitM, b.exitRadiusM * side);
        painter.drawPolyline(line);
    }
    painter.drawLine(f.at(b.motorForwardM, b.motorRadiusM), f.at(b.motorForwardM, -b.motorRadiusM));
}

void drawScaleBar(QPainter& painter, const VehicleScene& scene, const Frame& f, const Extents& e, double s,
                  const QColor& faded, QFont font)
{
    const bool si = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
    const double length = scene.build.geometry.lengthM;
    const double toDisplay = si ? 1000.0 : 39.37007874015748;
    const double display = length * toDisplay;
    const double step = scaleBarStep(display);
    if (!(step > 0.0))
        return;  // no bar on a vehicle without a finite length
    const double toMetres = si ? 1.0 / 1000.0 : 0.0254;
    const double ys = f.y0 + f.k * e.down + 12.0 * s;
    painter.setPen(linePen(faded, s));
    painter.drawLine(QPointF(f.x0, ys), QPointF(f.x(length), ys));
    font.setPixelSize(int(10.0 * s));
    painter.setFont(font);
    const double end = display * 1.000000001;
    for (int j = 1; j * step / 5.0 <= end; ++j) {
        if (j % 5 == 0)
            continue;
        const double x = f.x(j * step / 5.0 * toMetres);
        painter.drawLine(QPointF(x, ys), QPointF(x, ys + 2.5 * s));
    }
    for (int j = 0; j * step <= end; ++j) {
        const double x = f.x(j * step * toMetres);
        painter.drawLine(QPointF(x, ys), QPointF(x, ys + 5.0 * s));
        painter.drawText(QRectF(x - 40.0 * s, ys + 6.0 * s, 80.0 * s, 14.0 * s), Qt::AlignHCenter | Qt::AlignTop,
                         QString::number(j * step, 'g', 6));
    }
    painter.drawText(QRectF(f.x(length) + 6.0 * s, ys - 8.0 * s, 40.0 * s, 14.0 * s), Qt::AlignLeft | Qt::AlignVCenter,
                     si ? QStringLiteral("mm") : QStringLiteral("in"));
}

void drawStageJoint(QPainter& painter, const VehicleScene& scene, const Frame& f, double s, const QColor& text,
                    const QColor& faded, const QFont& font)
{
    const double joint = scene.stageJointStationM;
    const double r = vehicleRadiusAt(scene.build.geometry, joint);
    const double x = f.x(joint);
    const double reach = f.k * r + 10.0 * s;
    painter.setPen(linePen(text, 1.2 * s, Qt::DashLine));
    painter.drawLine(QPointF(x, f.y0 - reach), QPointF(x, f.y0 + reach));
    painter.setPen(linePen(faded, s));
    painter.setFont(font);
    painter.drawText(QRectF(x - 60.0 * s, f.y0 + f.k * r + 11.0 * s, 120.0 * s, 14.0 * s), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("Stage joint"));
}

void drawMarkerLabel(QPainter& painter, double x, double markerTop, double labelRow, double s, const QString& label,
                     const QColor& colour, bool left, const QFont& bold)
{
    painter.setPen(linePen(withAlpha(colour, 0.8), s, Qt::DotLine));
    painter.drawLine(QPointF(x, markerTop), QPointF(x, labelRow + 3.0 * s));
    painter.setFont(bold);
    painter.setPen(linePen(colour, s));
    const double width = QFontMetricsF(bold).horizontalAdvance(label) + 4.0 * s;
    const QRectF box(left ? x - 4.0 * s - width : x + 4.0 * s, labelRow, width, 15.0 * s);
    painter.drawText(box, (left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, label);
}

void drawMarginArrow(QPainter& painter, const VehicleScene& scene, const Frame& f, double top, double s,
                     const QColor& text, const QColor& base, const QFont& bold)
{
    const double margin = scene.marginCal;
    const QColor colour = margin >= 1.0 ? text : margin > 0.0 ? kAmber : kRed;
    const double ya = top + 47.0 * s;
    const double xg = f.x(scene.mass.cgM);
    const double xp = f.x(scene.cpStationM);
    painter.setPen(linePen(colour, 1.4 * s));
    painter.drawLine(QPointF(xg, ya), QPointF(xp, ya));
    const double span = std::fabs(xp - xg);
    if (span > 0.0) {
        const double a = std::min(0.45 * span, 6.0 * s);
        for (const auto& [tip, other] : {std::pair{xg, xp}, std::pair{xp, xg}}) {
            const double back = tip < other ? a : -a;
            painter.drawLine(QPointF(tip, ya), QPointF(tip + back, ya - a / 2.0));
            painter.drawLine(QPointF(tip, ya), QPointF(tip + back, ya + a / 2.0));
        }
    }
    painter.setFont(bold);
    const QString label = QStringLiteral("%1 cal").arg(margin, 0, 'f', 2);
    const double width = QFontMetricsF(bold).horizontalAdvance(label) + 8.0 * s;
    const QRectF box((xg + xp) / 2.0 - width / 2.0, ya - 17.0 * s, width, 14.0 * s);
    painter.fillRect(box, withAlpha(base, 0.85));
    painter.drawText(box, Qt::AlignCenter, label);
}

}  // namespace

double scaleBarStep(double displayLength)
{
    if (!positiveFinite(displayLength))
        return 0.0;
    const double q = displayLength / 10.0;
    const double p = std::pow(10.0, std::floor(std::log10(q)));
    const double n = q / p;
    const double step = p * (n < 1.5 ? 1.0 : n < 3.5 ? 2.0 : n < 7.5 ? 5.0 : 10.0);
    return positiveFinite(step) ? step : 0.0;
}

int vehicleViewHeight(const VehicleScene& scene, int width)
{
    if (!scene.hasVehicle || width < 1)
        return 250;
    const Extents e = vehicleExtents(scene.build);
    const double length = drawingLength(scene.build);
    const double height = std::ceil((e.up + e.down) * (width - 66) / length + 96.0);
    if (!std::isfinite(height))
        return 250;
    return static_cast<int>(std::clamp(height, 220.0, 460.0));
}

void paintVehicleScene(QPainter& painter, const QRectF& rect, const VehicleScene& scene, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    double s = rect.height() / 300.0;
    s = scene.compact ? std::clamp(s, 0.6, 2.0) : std::max(s, 1.0);
    QFont font = painter.font();
    font.setPixelSize(int(11.5 * s));
    QFont bold = font;
    bold.setWeight(QFont::Bold);
    const QColor text = palette.color(QPalette::WindowText);
    const QColor base = palette.color(QPalette::Base);
    const QColor faded = withAlpha(text, 0.55);

    const VehicleBuild& build = scene.build;
    const VehicleGeometry& geometry = build.geometry;
    const Extents e = vehicleExtents(build);
    const double length = drawingLength(build);
    const double m = scene.compact ? 0.0 : s;
    const double wa = rect.width() - 66.0 * m;
    const double ha = rect.height() - 96.0 * m;
    const double k = std::min(wa / length, ha / (e.up + e.down));

    if (!scene.hasVehicle || !positiveFinite(k)) {
        painter.setFont(font);
        painter.setPen(linePen(faded, 1.0));
        painter.drawText(rect.adjusted(24, 12, -24, -12), Qt::AlignCenter | Qt::TextWordWrap, scene.message);
        painter.restore();
        return;
    }

    Frame f;
    f.k = k;
    f.x0 = rect.left() + 26.0 * m + (wa - k * length) / 2.0;
    f.y0 = rect.top() + 54.0 * m + (ha - k * (e.up + e.down)) / 2.0 + k * e.up;

    drawFins(painter, geometry, f, s, text, faded);
    const QPainterPath body = bodyOutline(geometry, f);
    painter.fillPath(body, base);
    painter.fillPath(body, withAlpha(text, 0.03));
    drawMassItems(painter, scene, f, s, text, faded, font);
    if (build.hasMotor) {
        if (build.hasTank)
            drawTank(painter, scene, f, s, faded);
        drawGrain(painter, scene, f, s, text);
        drawMotorOutline(painter, build, f, s, faded);
    }
    painter.setPen(linePen(text, 1.6 * s));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(body);
    painter.setPen(linePen(faded, s));
    for (qsizetype i = 1; i < geometry.sections.size(); ++i) {
        const VehicleSection& section = geometry.sections[i];
        drawVerticalLine(painter, f.x(section.stationM), f.y(section.foreRadiusM), f.y(-section.foreRadiusM));
    }
    painter.setPen(linePen(faded, 0.8 * s, Qt::DashDotLine));
    painter.drawLine(QPointF(f.x0 - 8.0 * s, f.y0), QPointF(f.x(length) + 8.0 * s, f.y0));
    if (!scene.compact)
        drawScaleBar(painter, scene, f, e, s, faded, font);
    if (scene.stageJointStationM > 0.0 && !scene.compact)
        drawStageJoint(painter, scene, f, s, text, faded, font);

    const double labelRow = rect.top() + 22.0 * s;
    const double rho = 8.5 * s;
    const double cg = scene.mass.cgM;
    const double cp = scene.cpStationM;
    if (scene.massKnown && scene.cgTrackKnown && 3.0 * s < k * std::fabs(scene.cgBurnoutM - scene.cgLiftoffM)) {
        painter.setPen(linePen(withAlpha(text, 0.4), 2.4 * s));
        painter.drawLine(QPointF(f.x(scene.cgLiftoffM), f.y0), QPointF(f.x(scene.cgBurnoutM), f.y0));
        painter.setPen(linePen(withAlpha(text, 0.55), s));
        painter.setBrush(base);
        for (double station : {scene.cgLiftoffM, scene.cgBurnoutM})
            painter.drawEllipse(QPointF(f.x(station), f.y0), 3.2 * s, 3.2 * s);
    }
    if (scene.cpKnown && !scene.compact)
        drawMarkerLabel(painter, f.x(cp), f.y0 - rho, labelRow, s, QStringLiteral("CP ") + markerStationText(cp), kRed,
                        scene.massKnown && cp < cg, bold);
    if (scene.massKnown && !scene.compact)
        drawMarkerLabel(painter, f.x(cg), f.y0 - rho, labelRow, s, QStringLiteral("CG ") + markerStationText(cg), text,
                        !scene.cpKnown || cp >= cg, bold);
    if (scene.massKnown && scene.cpKnown && !scene.compact)
        drawMarginArrow(painter, scene, f, rect.top(), s, text, base, bold);
    if (scene.cpKnown) {
        painter.setPen(linePen(kRed, std::max(rho / 5.0, 1.2)));
        painter.setBrush(base);
        painter.drawEllipse(QPointF(f.x(cp), f.y0), rho, rho);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kRed);
        painter.drawEllipse(QPointF(f.x(cp), f.y0), 0.32 * rho, 0.32 * rho);
    }
    if (scene.massKnown) {
        const QRectF marker(f.x(cg) - rho, f.y0 - rho, 2.0 * rho, 2.0 * rho);
        painter.setPen(linePen(text, std::max(rho / 7.0, 1.0)));
        painter.setBrush(base);
        painter.drawEllipse(marker);
        painter.setPen(Qt::NoPen);
        painter.setBrush(text);
        painter.drawPie(marker, 0, 90 * 16);
        painter.drawPie(marker, 180 * 16, 90 * 16);
    }
    if (!scene.compact) {
        painter.setFont(bold);
        double x = rect.left() + 10.0 * s;
        const double baseline = rect.top() + 15.0 * s;
        if (scene.stale) {
            const QString tag = QStringLiteral("STALE  ");
            painter.setPen(linePen(kAmber, 1.0));
            painter.drawText(QPointF(x, baseline), tag);
            x += QFontMetricsF(bold).horizontalAdvance(tag);
        }
        painter.setPen(linePen(text, 1.0));
        painter.drawText(QPointF(x, baseline), scene.caption);
    }
    painter.restore();
}

}  // namespace thlm
