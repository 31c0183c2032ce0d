/*
 * Paints two profile drawings of a chamber and nozzle with QPainter, sharing helpers for the
 * frame, the font and the dimension lines. The definition drawing has fixed proportions that
 * follow the widget's size alone. The sketch scales a contour sampled from the stored project and
 * result, or shows a hint while it holds none. Its setters only change that state and ask for a
 * repaint; the layout is worked out afresh in each paintEvent. Widget y grows downwards, so the
 * upper wall lies at the centreline c minus a radius and the lower wall at c plus it.
 */
#include "flowfield/views/geometry_sketch_widgets.h"

#include "engine/engine_profile.h"
#include "project/units.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

QFont sketchFont(const char* family, int points, int weight = 400)
{
    QFont f(QString::fromUtf8(family));
    f.setPointSize(points);
    // The weight is a plain number on the QFont::Weight scale, where 400 is normal and 600 is
    // demi-bold.
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

void drawFrame(QPainter& painter, const QWidget& w, const QColor& background, const QColor& frame, const QString& title,
               const QRectF& titleBand)
{
    // Antialiasing stays on and the brush stays empty for the caller, whose open wall paths would
    // be filled if a brush were set. Pen and font are left changed too, so callers set their own
    // before drawing.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(w.rect(), background);
    painter.setPen(QPen(frame, 1.0));
    painter.setBrush(Qt::NoBrush);
    // One pixel is taken off width and height so that the right and bottom edges of the outline
    // fall inside the widget.
    painter.drawRoundedRect(QRectF(0, 0, w.width() - 1, w.height() - 1), 14, 14);
    painter.setFont(sketchFont("Helvetica Neue", 13, 600));
    painter.setPen(QColor(0x11, 0x11, 0x11));
    painter.drawText(titleBand, Qt::AlignLeft | Qt::AlignVCenter, title);
}

// A dimension line from x0 to x1 at y with end ticks and a centred label above it.
void dimension(QPainter& painter, double x0, double x1, double y, double tick, double labelWidth, double labelHeight,
               double labelRise, const QString& label)
{
    painter.drawLine(QPointF(x0, y), QPointF(x1, y));
    painter.drawLine(QPointF(x0, y - tick), QPointF(x0, y + tick));
    painter.drawLine(QPointF(x1, y - tick), QPointF(x1, y + tick));
    // labelRise is the distance from the line up to the top of the label box, so a rise of 22 with
    // a height of 18 leaves 4 pixels between text box and line.
    painter.drawText(QRectF(0.5 * (x0 + x1) - 0.5 * labelWidth, y - labelRise, labelWidth, labelHeight), Qt::AlignCenter,
                     label);
}

}  // namespace

GeometryDefinitionWidget::GeometryDefinitionWidget(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(280);
}

GeometryDefinitionWidget::~GeometryDefinitionWidget() = default;

void GeometryDefinitionWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double W = width(), H = height();
    drawFrame(painter, *this, QColor(0xff, 0xff, 0xff), QColor(0xd2, 0xd2, 0xd7), QStringLiteral("Geometry Definitions"),
              QRectF(QPointF(18, 16), QPointF(W - 19, 39)));
    // Margins are taken off first and the profile is placed in fractions of the rest. At the
    // minimum height of 280, h is 182 and c is 147, which puts the chamber wall at about y = 96,
    // the throat at 128.8 and the exit at 101.5.
    const double h = H - 98, w = W - 52;
    const double c = 56 + h / 2;
    const double xc = 26 + 0.38 * w, xt = 26 + 0.48 * w, xe = W - 38;
    QPainterPath upper;
    upper.moveTo(36, c - 0.28 * h);
    upper.lineTo(xc, c - 0.28 * h);
    // The first control point keeps the chamber's height, so the curve leaves the straight wall
    // without a kink.
    upper.cubicTo(xc + 18, c - 0.28 * h, xt - 18, c - 0.14 * h, xt, c - 0.1 * h);
    upper.cubicTo(xt + 26, c - 0.1 * h, xe - 50, c - 0.2125 * h, xe, c - 0.25 * h);
    QTransform mirror;
    // Qt applies the later call to a point first: y is negated, then shifted by 2c, giving 2c - y.
    // With c = 147 a wall point at 96 lands at 198. In the other order the lower wall would fall
    // outside the widget.
    mirror.translate(0, 2 * c);
    mirror.scale(1, -1);
    painter.setPen(QPen(QColor(0x11, 0x11, 0x11), 2.0));
    painter.drawPath(upper);
    painter.drawPath(mirror.map(upper));
    painter.setPen(QPen(QColor(0xc7, 0xc7, 0xcc), 1.0));
    painter.drawLine(QPointF(28, c), QPointF(xe + 10, c));
    painter.setPen(QPen(QColor(0x11, 0x11, 0x11), 1.0));
    painter.setFont(sketchFont("Menlo", 10));
    // Lc runs from the left end of the profile to the throat and so includes the converging part;
    // Ln takes over from there to the exit.
    dimension(painter, 36, xt, h + 68, 5, 120, 18, 22, QStringLiteral("Lc"));
    dimension(painter, xt, xe, h + 90, 5, 120, 18, 22, QStringLiteral("Ln"));
    painter.drawText(QPointF(40, c - 0.28 * h - 10), QStringLiteral("Dc"));
    painter.drawText(QPointF(xt - 10, c - 0.1 * h - 10), QStringLiteral("Dt"));
    painter.drawText(QPointF(xe - 18, c - 0.25 * h - 10), QStringLiteral("De"));
    painter.drawText(QPointF(xe - 44, c + 0.25 * h + 18), QStringLiteral("Ae/At"));
    painter.drawText(QPointF(58, c + 0.28 * h + 18), QStringLiteral("Centerline"));
}

GeometrySketchWidget::GeometrySketchWidget(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(320);
}

GeometrySketchWidget::~GeometrySketchWidget() = default;

void GeometrySketchWidget::setGeometryData(const ProjectData& p, const EngineSolveResult& r)
{
    // Later repaints work from these members, so a new solve shows only after another call.
    // update() queues the repaint and does not paint at once.
    hasGeometry = true;
    project = p;
    result = r;
    update();
}

void GeometrySketchWidget::clear()
{
    // The old project and result stay in place; the flag alone keeps paintEvent from reading them.
    hasGeometry = false;
    update();
}

void GeometrySketchWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double W = width(), H = height();
    const QColor muted(0x5b, 0x55, 0x4b);
    drawFrame(painter, *this, QColor(0xfb, 0xf8, 0xef), QColor(0x2f, 0x2a, 0x24), QStringLiteral("Engine Geometry Sketch"),
              QRectF(QPointF(20, 18), QPointF(W - 21, 43)));
    if (!hasGeometry) {
        painter.setFont(sketchFont("Helvetica Neue", 11));
        painter.setPen(muted);
        painter.drawText(QRectF(QPointF(20, 58), QPointF(W - 21, H - 21)), Qt::AlignCenter,
                         QStringLiteral("Solve a case to generate chamber and nozzle geometry."));
        return;
    }
    const GeometryResult& g = result.geometry;
    // A NaN or infinite dimension would spoil every coordinate derived from it, so it counts as 0
    // in the layout. The labels below still receive the raw values.
    const auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
    const double Lc = finite(g.chamberLengthM), Ln = finite(g.nozzleLengthM);
    const double Dt = finite(g.throatDiameterM), De = finite(g.exitDiameterM), Dc = finite(g.chamberDiameterM);
    const std::vector<ContourPoint> contour = sampleUpperContour(project, result, 48);
    const double L = Lc + Ln;
    // Leaves 60 pixels at each side: a width of 620 and a length of 0.5 m give 1000 pixels per
    // metre. The floor of 1e-6 prevents division by zero when both lengths are 0. The radial scale
    // is separate, so the sketch is not to proportion.
    const double sx = (W - 120) / std::max(L, 1e-6);
    // Starts from the larger end radius and grows with the contour, so that its widest finite
    // point still fits.
    double rref = std::max(Dc, De) / 2.0;
    for (const ContourPoint& p : contour)
        if (std::isfinite(p.second))
            rref = std::max(rref, p.second);
    const double hp = H - 150;
    // The largest radius takes 45% of hp on each side of the centreline. At a height of 320, hp is
    // 170, so a radius of 0.15 m spans 76.5 pixels at 510 pixels per metre, around c = 165.
    const double sr = 0.45 * hp / std::max(rref, 1e-6);
    const double c = hp / 2 + 80;
    QPainterPath upper, lower;
    bool started = false;
    for (const ContourPoint& p : contour) {
        // An unusable sample is skipped and its neighbours are joined directly. As the first
        // sample may be the one skipped, the started flag, not the index, decides which point
        // opens the paths.
        if (!std::isfinite(p.first) || !std::isfinite(p.second))
            continue;
        const QPointF u(60 + sx * p.first, c - sr * p.second), d(60 + sx * p.first, c + sr * p.second);
        if (!started) {
            upper.moveTo(u);
            lower.moveTo(d);
            started = true;
        } else {
            upper.lineTo(u);
            lower.lineTo(d);
        }
    }
    painter.setPen(QPen(QColor(0x11, 0x11, 0x11), 2.0));
    painter.drawPath(upper);
    painter.drawPath(lower);
    painter.setPen(QPen(QColor(0x9a, 0x93, 0x85), 1.0));
    painter.drawLine(QPointF(48, c), QPointF(60 + sx * L + 12, c));
    painter.setPen(QPen(QColor(0x11, 0x11, 0x11), 1.0));
    painter.setFont(sketchFont("Menlo", 10));
    const double xLc = 60 + sx * Lc, xEnd = 60 + sx * L;
    dimension(painter, 60, xLc, hp + 96, 6, 160, 20, 24, QStringLiteral("Lc ") + formatLengthWithUnits(g.chamberLengthM));
    dimension(painter, xLc, xEnd, hp + 120, 6, 160, 20, 24, QStringLiteral("Ln ") + formatLengthWithUnits(g.nozzleLengthM));
    painter.drawText(QPointF(xLc - 34, c - sr * Dt / 2 - 12), QStringLiteral("Dt ") + formatLengthWithUnits(g.throatDiameterM));
    painter.drawText(QPointF(xEnd - 70, c - sr * De / 2 - 12), QStringLiteral("De ") + formatLengthWithUnits(g.exitDiameterM));
    painter.drawText(QPointF(66, c - sr * Dc / 2 - 12), QStringLiteral("Dc ") + formatLengthWithUnits(g.chamberDiameterM));
    painter.setPen(muted);
    painter.drawText(QRectF(20, H - 44, W - 40, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Area ratio %1   |   Contraction ratio %2   |   Centerline included in DXF export")
                         .arg(QString::number(g.expansionRatio, 'f', 3), QString::number(project.contractionRatio, 'f', 3)));
}

}  // namespace thlm
