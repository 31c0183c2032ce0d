/*
 * Draws the motor's cross-section as hatched line art over a flow picture. Shapes are listed in
 * metres for the upper half, mapped to pixels and mirrored about the axis by mirroredPath, then
 * filled with strokes by hatchPath. drawMotorOutline runs the parts through that path, with metal
 * rising and grain falling, and cuts the grain back by the burnt web.
 */
#include "smallflow/burn_video_frame.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

QPointF pixel(const FlowPictureFrame& f, double x, double r, bool lower)
{
    const double px = (x - f.x0) * f.scale + f.px0;
    // Pixel y grows downwards, so the upper half subtracts the radius.
    return {px, lower ? f.axisY + r * f.scale : f.axisY - r * f.scale};
}

std::vector<QPointF> box(double x0, double x1, double r0, double r1)
{
    return {{x0, r0}, {x1, r0}, {x1, r1}, {x0, r1}};
}

}  // namespace

QPainterPath mirroredPath(const FlowPictureFrame& frame, const std::vector<QPointF>& points)
{
    QPainterPath path;
    // The empty path returned here makes hatchPath draw nothing.
    if (points.size() < 2)
        return path;
    for (bool lower : {false, true}) {
        QPolygonF polygon;
        for (const QPointF& p : points)
            polygon << pixel(frame, p.x(), p.y(), lower);
        polygon << polygon.front();
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    return path;
}

void hatchPath(QPainter& painter, const QPainterPath& path, bool rising, const QPen& pen, double spacing)
{
    if (path.isEmpty())
        return;
    const QRectF bounds = path.boundingRect();
    // The floor of one pixel keeps the loop below finite for a zero or tiny spacing.
    const double step = std::max(spacing, 1.0);
    painter.save();
    // Intersecting keeps any clip that the caller has already set.
    painter.setClipPath(path, Qt::IntersectClip);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Lines x − y = c (falling) or x + y = c (rising) over the box's range of c.
    const double h = bounds.height();
    // Each line runs h sideways over the box's height, so the start must lie h left of the box to
    // reach its far corner: a box from 0 to 100 that is 40 high starts at c = -40.
    for (double c = bounds.left() - h; c <= bounds.right() + h; c += step) {
        if (rising)
            painter.drawLine(QPointF(c, bounds.bottom()), QPointF(c + h, bounds.top()));
        else
            painter.drawLine(QPointF(c, bounds.top()), QPointF(c + h, bounds.bottom()));
    }
    painter.restore();
    // Stroked after the clip is restored, since the clip would cut away the outer half of the
    // line.
    QPen outline = pen;
    outline.setWidthF(pen.widthF() * 1.6);
    painter.save();
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void drawMotorOutline(QPainter& painter, const FlowPictureFrame& frame, const MotorOutline& o, const QColor& colour,
                      bool centreline, double web, double s)
{
    QPen pen(colour, 0.9 * s);
    pen.setCapStyle(Qt::FlatCap);
    const double spacing = 7.0 * s;
    const double outer = o.caseRadius + o.wallThickness;
    hatchPath(painter, mirroredPath(frame, box(o.headX, o.throatX, o.caseRadius, outer)), true, pen, spacing);
    if (o.headClosure)
        hatchPath(painter, mirroredPath(frame, box(-o.closureLength, 0.0, 0.0, outer)), true, pen, spacing);
    std::vector<QPointF> nozzle = o.nozzleWall;
    // The wall points trace the inner surface to the exit; these two corners bring the polygon
    // back along the outside.
    nozzle.push_back({o.exitX, 1.12 * o.exitRadius + 0.45 * o.wallThickness});
    nozzle.push_back({o.throatX, o.caseRadius});
    hatchPath(painter, mirroredPath(frame, nozzle), true, pen, spacing);

    if (o.hasGrain) {
        QPen grain(colour, 0.8 * s);
        // A NaN web also ends up at the case radius, because std::min keeps its first argument
        // when the comparison fails, so no grain is drawn.
        const double port = std::min(o.caseRadius, o.portRadius0 + web);
        if (port < o.caseRadius)
            for (const MotorOutlineSegment& g : o.segments) {
                // Burning ends recede by the web as the bore does. A 0.10 m segment burning at
                // both ends spans 0.02 to 0.08 m at a web of 0.02 m, and is gone past 0.05 m.
                const double x0 = g.x0 + (g.forwardEndBurning ? web : 0.0);
                const double x1 = g.x1 - (g.aftEndBurning ? web : 0.0);
                if (x1 > x0)
                    hatchPath(painter, mirroredPath(frame, box(x0, x1, port, o.caseRadius)), false, grain, 4.0 * s);
            }
    }
    if (centreline) {
        QPen dash(QColor(0x6e, 0x6e, 0x73), 0.8 * s, Qt::DashDotLine);
        painter.save();
        painter.setPen(dash);
        const QPointF from = pixel(frame, -1.6 * o.closureLength, 0.0, false);
        // The extension is added after mapping, so it is in pixels and does not change with the
        // motor's size.
        const QPointF to = pixel(frame, o.exitX, 0.0, false) + QPointF(30.0 * s, 0.0);
        painter.drawLine(from, to);
        painter.restore();
    }
}

}  // namespace thlm
