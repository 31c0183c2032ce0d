/*
 * Paints two views of a solid motor with QPainter: a side section along the axis and an end view
 * of one grain. The side view picks out the segments it can draw, lays them out in metres, adds
 * case and nozzle, and only then fixes one scale in a SideMap that the later steps share. The end
 * view works out outline, web and fronts before it paints. A hybrid is first turned into a solid
 * motor with one grain, so that the side view can serve it too. Both views save the painter's
 * state and put it back.
 */
#include "motors/files/motor_section_drawing.h"

#include "motors/solid/port_shape.h"
#include "motors/solid/port_table.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace thlm {
namespace {

// Bounds the drawing work when a segment's count is very large; pieces past it are left out.
constexpr int kMaxPieces = 80;

QPen sectionPen(const QColor& color, double width, Qt::PenStyle style = Qt::SolidLine)
{
    // Square caps reach half a pen width past the ends, so lines drawn one by one close at their
    // corners. Bevel joins keep the corners of the nozzle cones from growing spikes.
    QPen pen(color, width, style, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

double unitOf(const QRectF& rect)
{
    // Size unit for pens and lettering: 2 at a height of 520, and held at 1 for heights under 260
    // so that lines and text stay legible in a small sketch.
    return std::max(rect.height() / 260.0, 1.0);
}

bool drawable(const SolidGrainSegment& s)
{
    // Written as negated comparisons so that NaN fails too. A core of 0 passes, and drawPiece has
    // its own case for it. The port check then runs only on sizes already in range.
    if (!(s.outerDiameterM > 0.0) || !(s.lengthM > 0.0) || !(s.coreDiameterM >= 0.0) ||
        !(s.coreDiameterM < s.outerDiameterM) || s.count <= 0)
        return false;
    QList<QString> problems;
    checkSolidPortShape(s, QStringLiteral("segment"), problems);
    return problems.isEmpty();
}

// The painter's state saved for a drawing and restored however it ends: the port's table and fronts
// throw where their memory runs out.
struct PainterStateScope {
    explicit PainterStateScope(QPainter& painter) : painter(painter) { painter.save(); }
    ~PainterStateScope() { painter.restore(); }
    PainterStateScope(const PainterStateScope&) = delete;
    PainterStateScope& operator=(const PainterStateScope&) = delete;
    QPainter& painter;
};

// Maps model points (axial x, radius r, metres) to the painter.
struct SideMap {
    double x0 = 0.0;
    double yc = 0.0;
    double s = 0.0;
    // Painter y grows downwards, so r is subtracted; a negative r gives the mirror point below the
    // axis.
    QPointF at(double x, double r) const { return {x0 + s * x, yc - s * r}; }
};

struct Piece {
    const SolidGrainSegment* segment = nullptr;
    double xa = 0.0;
};

void drawPiece(QPainter& painter, const SideMap& map, const Piece& piece, const MotorSectionStyle& style,
               const QPen& burning, const QPen& inert)
{
    const SolidGrainSegment& seg = *piece.segment;
    const double xa = piece.xa;
    const double xb = xa + seg.lengthM;
    const double outer = seg.outerDiameterM / 2.0;
    auto pen = [&](bool burns) -> const QPen& { return burns ? burning : inert; };
    auto band = [&](double r1, double r2) {
        // In the lower half both radii are negative and the corners come out swapped; normalized()
        // restores a positive height.
        painter.fillRect(QRectF(map.at(xa, r2), map.at(xb, r1)).normalized(), style.propellantColor);
    };
    auto axial = [&](const QPen& p, double r) {
        painter.setPen(p);
        painter.drawLine(map.at(xa, r), map.at(xb, r));
    };
    auto faces = [&](double r1, double r2) {
        painter.setPen(pen(seg.forwardEndBurning));
        painter.drawLine(map.at(xa, r1), map.at(xa, r2));
        painter.setPen(pen(seg.aftEndBurning));
        painter.drawLine(map.at(xb, r1), map.at(xb, r2));
    };

    if (seg.port == SolidPortKind::Circular) {
        const double core = seg.coreDiameterM / 2.0;
        const double a = core > 0.0 ? core : -outer;
        for (const double sign : {1.0, -1.0}) {
            // A second pass would paint the same band again, and a translucent propellant colour
            // would come out darker.
            if (sign < 0.0 && !(core > 0.0))
                break;  // a coreless segment is one band across the whole diameter
            band(sign * a, sign * outer);
            if (core > 0.0)
                axial(pen(seg.coreBurning), sign * core);
            faces(sign * a, sign * outer);
        }
        return;
    }
    // Other ports: the cut along the port's own x axis, the ray at 0 above and at π below.
    for (const double sign : {1.0, -1.0}) {
        // Gives the port's stretches along the ray; what lies between them is propellant. With an
        // outer radius of 50 mm and port stretches 0 to 10 and 20 to 30, c moves from 0 to 10 to
        // 30, and the propellant is 10 to 20 and 30 to 50. This relies on the stretches coming in
        // order of their start; the max allows for overlaps.
        const auto ports = solidPortAlongRay(seg, sign > 0.0 ? 0.0 : std::numbers::pi);
        double c = 0.0;
        std::vector<std::pair<double, double>> propellant;
        for (const auto& [r1, r2] : ports) {
            if (c < r1)
                propellant.emplace_back(c, r1);
            c = std::max(c, r2);
        }
        if (c < outer)
            propellant.emplace_back(c, outer);
        for (const auto& [r1, r2] : propellant) {
            band(sign * r1, sign * r2);
            faces(sign * r1, sign * r2);
        }
        // An edge at radius 0 is merely where the ray starts, and one at the outer radius is where
        // the port runs out of the grain, so neither is drawn as a port wall.
        for (const auto& [r1, r2] : ports) {
            if (r1 > 0.0)
                axial(pen(seg.coreBurning), sign * r1);
            if (r2 < outer)
                axial(pen(seg.coreBurning), sign * r2);
        }
    }
}

void drawLegend(QPainter& painter, const QRectF& rect, double u, double margin, bool nozzle,
                const MotorSectionStyle& style, const QPen& burning, const QPen& inert)
{
    QFont font = painter.font();
    // The new font stays on the painter until the caller's restore().
    font.setPixelSize(std::max(1, int(11.0 * u)));
    painter.setFont(font);
    // Halfway up the band of 22 u that drawMotorSection keeps free at the bottom. The text
    // baselines sit 4 u lower so that the words look centred on the line samples.
    const double ly = rect.y() + rect.height() - 11.0 * u;
    const double lx = rect.x() + margin;
    painter.setPen(burning);
    painter.drawLine(QPointF(lx, ly), QPointF(lx + 22.0 * u, ly));
    painter.setPen(style.textColor);
    painter.drawText(QPointF(lx + 28.0 * u, ly + 4.0 * u), QStringLiteral("burning surface"));
    painter.setPen(inert);
    painter.drawLine(QPointF(lx + 140.0 * u, ly), QPointF(lx + 162.0 * u, ly));
    // Longest wording first: the first that fits is taken, and the last is drawn even if it is too
    // wide. At a width of 600 and u = 1 the margin is 24 and the room 600 - 48 - 168 = 384 pixels.
    const QStringList texts =
        nozzle ? QStringList{QStringLiteral("bonded or inhibited surface, case and nozzle cones (throat rounding not "
                                            "drawn)"),
                             QStringLiteral("bonded or inhibited surface, case and nozzle cones"),
                             QStringLiteral("inhibited surface, case, nozzle")}
               : QStringList{QStringLiteral("bonded or inhibited surface and case"),
                             QStringLiteral("inhibited surface, case")};
    const QFontMetricsF metrics(font);
    const double room = rect.width() - 2.0 * margin - 168.0 * u;
    QString chosen = texts.back();
    for (const QString& t : texts) {
        if (metrics.horizontalAdvance(t) <= room) {
            chosen = t;
            break;
        }
    }
    painter.setPen(style.textColor);
    painter.drawText(QPointF(lx + 168.0 * u, ly + 4.0 * u), chosen);
}

}  // namespace

SolidMotorInputs hybridMotorSection(const HybridMotorInputs& hybrid)
{
    SolidMotorInputs motor;
    SolidGrainSegment grain;
    grain.outerDiameterM = hybrid.grainOuterDiameterM;
    grain.coreDiameterM = hybrid.portDiameterM;
    grain.lengthM = hybrid.grainLengthM;
    grain.count = 1;
    // The port wall is the one burning surface here, so drawPiece gives both end faces the inert
    // pen.
    grain.coreBurning = true;
    grain.forwardEndBurning = false;
    grain.aftEndBurning = false;
    grain.port = SolidPortKind::Circular;
    grain.portPoints = 0;
    grain.portTipDiameterM = 0.0;
    grain.finWidthM = 0.0;
    grain.coreOffsetM = 0.0;
    grain.slotsThrough = false;
    motor.segments = {grain};
    motor.throatDiameterM = hybrid.throatDiameterM;
    motor.expansionRatio = hybrid.expansionRatio;
    motor.nozzleHalfAngleDeg = hybrid.nozzleHalfAngleDeg;
    motor.convergingAngleDeg = hybrid.convergingAngleDeg;
    return motor;
}

void drawMotorSection(QPainter& painter, const QRectF& rect, const SolidMotorInputs& motor,
                      const MotorSectionStyle& style)
{
    // The two early returns and the normal end have a restore() of their own. A new way out needs
    // one too, or the caller's painter keeps these settings.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double u = unitOf(rect);

    std::vector<const SolidGrainSegment*> usable;
    double stackLength = 0.0;
    for (const SolidGrainSegment& s : motor.segments) {
        if (drawable(s)) {
            // Points into motor.segments, which outlives the call. A segment that fails the check
            // is skipped and the others are still drawn.
            usable.push_back(&s);
            stackLength += double(s.count) * s.lengthM;
        }
    }
    if (usable.empty()) {
        painter.setPen(style.lineColor);
        painter.drawText(rect, Qt::AlignCenter, QStringLiteral("Add a grain segment to see the motor section."));
        painter.restore();
        return;
    }
    // The gaps set the pieces apart for the eye and come on top of the real lengths. Three grains
    // of 100 mm make a stack of 300 and a gap of 3.6, so they start at 0, 103.6 and 207.2, and
    // xEnd is 310.8.
    const double gap = 0.012 * stackLength;
    std::vector<Piece> pieces;
    double x = 0.0;
    double grainRadius = 0.0;
    for (const SolidGrainSegment* s : usable) {
        for (int k = 0; k < s->count && int(pieces.size()) < kMaxPieces; ++k) {
            pieces.push_back({s, x});
            x += s->lengthM + gap;
            grainRadius = std::max(grainRadius, s->outerDiameterM / 2.0);
        }
    }
    const double xEnd = x;

    // The given case is used only if the grain fits inside it. For a grain radius of 25 mm, an
    // inner diameter of 54 gives 27, while one of 48 is ignored and the case hugs the grain at 25.
    const double caseInner = motor.motorCase.innerDiameterM > 0.0 && grainRadius < motor.motorCase.innerDiameterM / 2.0
                                 ? motor.motorCase.innerDiameterM / 2.0
                                 : grainRadius;
    // Without a wall thickness both radii are equal, and the case is later drawn as single lines.
    const double caseOuter =
        motor.motorCase.wallThicknessM > 0.0 ? caseInner + motor.motorCase.wallThicknessM : caseInner;

    const double throat = motor.throatDiameterM / 2.0;
    // These conditions also keep both cone lengths positive. When they fail, a flat line closes
    // the aft end instead.
    const bool nozzle = throat > 0.0 && throat < caseInner && motor.expansionRatio > 1.0;
    double convergingLength = 0.0, divergingLength = 0.0, exitRadius = 0.0;
    if (nozzle) {
        // The ratio is one of areas, so the radius grows with its square root: a throat radius of
        // 10 mm and a ratio of 9 give 30 mm. At 15 degrees the diverging cone is then 20 / tan 15°
        // = 74.6 mm long.
        exitRadius = throat * std::sqrt(motor.expansionRatio);
        // An angle outside its range, NaN included, falls back to a fixed one. At 0 degrees the
        // tangent would be 0 and the cone endless.
        const double beta = motor.convergingAngleDeg >= 5.0 && motor.convergingAngleDeg <= 80.0
                                ? motor.convergingAngleDeg
                                : 45.0;
        const double alpha = motor.nozzleHalfAngleDeg >= 1.0 && motor.nozzleHalfAngleDeg <= 45.0
                                 ? motor.nozzleHalfAngleDeg
                                 : 15.0;
        convergingLength = (caseInner - throat) / std::tan(beta * std::numbers::pi / 180.0);
        divergingLength = (exitRadius - throat) / std::tan(alpha * std::numbers::pi / 180.0);
    }

    const double total = xEnd + convergingLength + divergingLength;
    const double radiusMax = std::max(exitRadius, caseOuter);
    const double margin = 0.04 * rect.width();
    const double legendBand = style.showLegend ? 22.0 * u : 0.0;
    SideMap map;
    // The tighter direction sets the scale for both, which keeps proportions true. A 600 by 260
    // rectangle with legend leaves 552 by 190 pixels; a motor 0.4 m long and 0.06 m across allows
    // 1380 or 3167 pixels per metre, so 1380 is taken.
    map.s = std::min((rect.width() - 2.0 * margin) / total, (rect.height() - 2.0 * margin - legendBand) / (2.0 * radiusMax));
    if (!(map.s > 0.0) || !std::isfinite(map.s)) {
        painter.restore();  // too small a rectangle for the margins and the legend
        return;
    }
    // Centres the stretch from 0 to total; the forward end of the case lies at -gap, which total
    // does not count.
    map.x0 = rect.x() + (rect.width() - map.s * total) / 2.0;
    map.yc = rect.y() + (rect.height() - legendBand) / 2.0;

    const QPen casePen = sectionPen(style.lineColor, 1.4 * u);
    painter.setPen(casePen);
    painter.setBrush(Qt::NoBrush);
    for (const double sign : {1.0, -1.0})
        painter.drawLine(map.at(-gap, sign * caseInner), map.at(xEnd, sign * caseInner));
    painter.drawLine(map.at(-gap, -caseInner), map.at(-gap, caseInner));
    if (caseOuter > caseInner) {
        for (const double sign : {1.0, -1.0}) {
            painter.drawLine(map.at(-gap, sign * caseOuter), map.at(xEnd, sign * caseOuter));
            for (const double end : {-gap, xEnd})
                painter.drawLine(map.at(end, sign * caseOuter), map.at(end, sign * caseInner));
        }
    }
    if (nozzle) {
        for (const double sign : {1.0, -1.0}) {
            const QPointF cone[] = {map.at(xEnd, sign * caseInner), map.at(xEnd + convergingLength, sign * throat),
                                    map.at(total, sign * exitRadius)};
            painter.drawPolyline(cone, 3);
        }
    } else {
        painter.drawLine(map.at(xEnd, -caseInner), map.at(xEnd, caseInner));
    }

    // The pieces go on after the case, so that their edges lie over the case lines where the two
    // coincide, as they do when the case takes the grain's radius.
    const QPen burning = sectionPen(style.burningColor, 2.4 * u);
    const QPen inert = sectionPen(style.lineColor, 1.0 * u);
    for (const Piece& piece : pieces)
        drawPiece(painter, map, piece, style, burning, inert);

    painter.setPen(sectionPen(style.lineColor, 0.8 * u, Qt::DashDotLine));
    painter.drawLine(QPointF(map.at(-gap, 0.0).x() - 6.0 * u, map.yc), QPointF(map.at(total, 0.0).x() + 6.0 * u, map.yc));

    if (style.showLegend)
        drawLegend(painter, rect, u, margin, nozzle, style, burning, inert);
    painter.restore();
}

void drawPortSection(QPainter& painter, const QRectF& rect, const SolidGrainSegment& segment,
                     const MotorSectionStyle& style, int frontCount)
{
    const PainterStateScope scope(painter);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double u = unitOf(rect);
    const double outer = segment.outerDiameterM / 2.0;
    const double core = segment.coreDiameterM / 2.0;
    const bool circular = segment.port == SolidPortKind::Circular;
    if (!(outer > 0.0) || !(core >= 0.0) || !(core < outer))
        return;

    PortOutline polygon;
    double web = outer - core;
    std::shared_ptr<const SolidPortTable> table;
    // A circular grain without a core has no port: the polygon stays empty and the disc is painted
    // whole.
    if (!circular || core > 0.0)
        polygon = solidPortOutline(segment, std::numbers::pi / 360.0);
    if (!circular) {
        table = solidPortTable(segment);
        if (polygon.isEmpty() || !table || !table->message.isEmpty())
            return;
        // The plain difference of the radii holds for a round port; for the others the table's
        // value replaces it.
        web = table->endWebM;
    }
    // Dividing by frontCount + 1 keeps the fronts off both the port wall and the end of the web: a
    // web of 15 mm and 4 fronts give 3, 6, 9 and 12.
    std::vector<double> webs;
    if (frontCount > 0 && core > 0.0 && segment.coreBurning)
        for (int i = 1; i <= frontCount; ++i)
            webs.push_back(web * i / (frontCount + 1));
    // Traced before anything is painted, so that a drawing whose memory ran out has drawn nothing.
    const std::vector<std::vector<FrontSegment>> fronts =
        circular || webs.empty() ? std::vector<std::vector<FrontSegment>>() : solidPortFronts(segment, webs, 300);

    // The disc's radius is 0.46 of the shorter side and the centre lines reach 1.06 times as far,
    // 0.4876, so they end inside rect. For a side of 200 pixels that is 92 and 97.5.
    const double k = 0.46 * std::min(rect.width(), rect.height()) / outer;
    const QPointF centre = rect.center();
    auto at = [&](double x, double y) { return QPointF(centre.x() + k * x, centre.y() - k * y); };
    QPolygonF port;
    for (const QPointF& p : polygon)
        port << at(p.x(), p.y());

    QPainterPath disc;
    // With this rule a point inside both the disc and the port counts twice and is left unpainted,
    // which makes the port a hole.
    disc.setFillRule(Qt::OddEvenFill);
    disc.addEllipse(centre, k * outer, k * outer);
    if (!port.isEmpty())
        disc.addPolygon(port);
    painter.fillPath(disc, style.propellantColor);

    QColor frontColor = style.burningColor;
    frontColor.setAlphaF(0.55f);
    painter.setPen(sectionPen(frontColor, 0.9 * u));
    // The ellipses and the polygon below would otherwise be filled with the caller's brush and
    // cover the propellant and the port.
    painter.setBrush(Qt::NoBrush);
    if (circular) {
        // A round port burns outwards in circles, so these fronts need only a radius and no
        // tracing.
        for (const double w : webs)
            painter.drawEllipse(centre, k * (core + w), k * (core + w));
    } else {
        for (const auto& front : fronts)
            for (const FrontSegment& piece : front)
                painter.drawLine(at(piece.x1, piece.y1), at(piece.x2, piece.y2));
    }

    if (!port.isEmpty()) {
        // Drawn after the fronts so that the present port wall stands out from them; the pen tells
        // whether it burns.
        painter.setPen(segment.coreBurning ? sectionPen(style.burningColor, 2.0 * u) : sectionPen(style.lineColor, u));
        painter.drawPolygon(port);
    }
    painter.setPen(sectionPen(style.lineColor, 1.4 * u));
    painter.drawEllipse(centre, k * outer, k * outer);
    painter.setPen(sectionPen(style.lineColor, 0.8 * u, Qt::DashDotLine));
    const double reach = 1.06 * outer;
    painter.drawLine(at(-reach, 0.0), at(reach, 0.0));
    painter.drawLine(at(0.0, -reach), at(0.0, reach));
}

}  // namespace thlm
