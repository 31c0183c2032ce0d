/*
 * Paints a motor's side section afresh from its inputs on each paint event, caching nothing. A
 * first pass over the segments measures the total length and largest diameter, which fix the
 * scale; a second pass draws the segments from left to right, and the case lines and nozzle
 * continue from where it stops. Both passes must skip the same segments, or the drawing would not
 * fit the measured length.
 */
#include "app/ui/grain_sketch.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace thlm::motorui {

GrainSketch::GrainSketch(QWidget* parent) : QWidget(parent) {}

void GrainSketch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::WindowText);
    double length = 0.0, diameter = 0.0;
    for (const SolidGrainSegment& s : inputs.segments) {
        // Written as a negated test so that a NaN dimension is skipped too.
        if (!(s.outerDiameterM > 0.0 && s.lengthM > 0.0))
            continue;
        // A count of zero or less is drawn as one segment, here and in the drawing loop.
        length += std::max(1, int(s.count)) * s.lengthM;
        diameter = std::max(diameter, s.outerDiameterM);
    }
    // The expansion ratio is one of areas, so the diameter grows with its root: a 0.02 m throat at
    // ratio 9 gives a 0.06 m exit.
    const double exitD = inputs.throatDiameterM > 0.0 && inputs.expansionRatio >= 1.0
                             ? inputs.throatDiameterM * std::sqrt(inputs.expansionRatio)
                             : 0.0;
    // The inputs used here give no nozzle length, so one is chosen for the picture: a 0.06 m exit
    // behind a 0.1 m grain gives 0.08 m.
    const double nozzleLength = exitD > 0.0 ? std::max(exitD, diameter * 0.8) : 0.0;
    const double totalLength = length + nozzleLength;
    const double span = std::max(diameter, exitD);
    if (!(totalLength > 0.0) || !(span > 0.0)) {
        painter.setPen(ink);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("No grain to draw yet."));
        return;
    }
    const double margin = 12.0;
    // One scale serves both axes, and the smaller one is taken so that neither length nor height
    // overruns the margins.
    const double scale = std::min((width() - 2 * margin) / totalLength, (height() - 2 * margin) / span);
    const double cy = height() / 2.0;
    double x = margin;
    const QColor grain(214, 156, 74);
    painter.setPen(QPen(ink, 1.0));
    for (const SolidGrainSegment& s : inputs.segments) {
        if (!(s.outerDiameterM > 0.0 && s.lengthM > 0.0))
            continue;
        for (int i = 0; i < std::max(1, int(s.count)); ++i) {
            const double w = s.lengthM * scale, ro = s.outerDiameterM * scale / 2, rc = s.coreDiameterM * scale / 2;
            // Two strips leave the core between them unfilled; the outline then spans the full
            // diameter, core included.
            painter.fillRect(QRectF(x, cy - ro, w, ro - rc), grain);
            painter.fillRect(QRectF(x, cy + rc, w, ro - rc), grain);
            painter.drawRect(QRectF(x, cy - ro, w, 2 * ro));
            x += w;
        }
    }
    // The case lines follow the widest segment, so narrower segments show a gap to them.
    const double caseR = diameter * scale / 2;
    painter.setPen(QPen(ink, 2.0));
    painter.drawLine(QPointF(margin, cy - caseR), QPointF(x, cy - caseR));
    painter.drawLine(QPointF(margin, cy + caseR), QPointF(x, cy + caseR));
    if (nozzleLength > 0.0) {
        const double rt = inputs.throatDiameterM * scale / 2, re = exitD * scale / 2;
        // The throat sits 30 % along the nozzle: an 80 pixel nozzle narrows over 24 pixels and
        // widens over the other 56.
        const double xt = x + nozzleLength * scale * 0.3, xe = x + nozzleLength * scale;
        QPainterPath upper, lower;
        upper.moveTo(x, cy - caseR);
        upper.lineTo(xt, cy - rt);
        upper.lineTo(xe, cy - re);
        lower.moveTo(x, cy + caseR);
        lower.lineTo(xt, cy + rt);
        lower.lineTo(xe, cy + re);
        painter.drawPath(upper);
        painter.drawPath(lower);
    }
}

} // namespace thlm::motorui
