/*
 * Draws two profiles along the axis, one solid and one dashed, on a shared pair of axes. setData
 * copies both curves and requests a repaint; paintEvent then asks valueAxis for the padded value
 * range, works out the x range itself and maps the points into the plot. Non-finite points are
 * left out of the ranges and break the line.
 */
#include "flowfield/views/flowfield_plot_frame.h"
#include "flowfield/views/flowfield_plots.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace thlm {

FlowfieldProfilePlot::FlowfieldProfilePlot(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(150);
}

FlowfieldProfilePlot::~FlowfieldProfilePlot() = default;

QSize FlowfieldProfilePlot::sizeHint() const
{
    return QSize(260, 170);
}

void FlowfieldProfilePlot::setData(const std::vector<QPointF>& a, const std::vector<QPointF>& b, const QString& label)
{
    profile2d = a;
    profileQuasi1d = b;
    fieldLabel = label;
    update();
}

void FlowfieldProfilePlot::clear()
{
    // The field label is kept, so the title still names the last field while the chart shows its
    // empty message.
    profile2d.clear();
    profileQuasi1d.clear();
    update();
}

bool FlowfieldProfilePlot::valueAxis(double& lo, double& hi) const
{
    // One curve with two points is enough; the other may be empty. On false, lo and hi are left
    // untouched.
    if (profile2d.size() < 2 && profileQuasi1d.size() < 2)
        return false;
    // The inverted start values let the first finite point set all four limits. If no point is
    // finite, x1 stays below x0 and the next check rejects the data.
    double x0 = 1e300, x1 = -1e300, v0 = 1e300, v1 = -1e300;
    for (const std::vector<QPointF>* s : {&profile2d, &profileQuasi1d})
        for (const QPointF& p : *s)
            if (std::isfinite(p.x()) && std::isfinite(p.y())) {
                x0 = std::min(x0, p.x());
                x1 = std::max(x1, p.x());
                v0 = std::min(v0, p.y());
                v1 = std::max(v1, p.y());
            }
    if (!(x1 > x0))
        return false;
    // A constant profile has no height to scale by, so it gets one unit on either side: a constant
    // 5 gives 4 to 6, then 3.88 to 6.12 with the padding.
    if (v0 < v1) {
        hi = v1;
        lo = v0;
    } else {
        hi = v0 + 1.0;
        lo = v0 - 1.0;
    }
    // Six percent on both ends keeps the curve off the frame: values from 0 to 100 give an axis
    // from -6 to 106.
    const double pad = 0.06 * (hi - lo);
    hi += pad;
    lo -= pad;
    return true;
}

void FlowfieldProfilePlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    drawFlowfieldPlotFrame(painter, *this,
                           QStringLiteral("Near-axis: ") + (fieldLabel.isEmpty() ? QStringLiteral("field") : fieldLabel));
    const QPalette& pal = palette();
    // Tested ahead of valueAxis, which also returns false here, so that too little data and
    // unplottable data get different messages.
    if (profile2d.size() < 2 && profileQuasi1d.size() < 2) {
        drawFlowfieldPlotMessage(painter, *this, QStringLiteral("No near-axis profile for this field/solve."), 10);
        return;
    }
    double lo = 0.0, hi = 0.0;
    if (!valueAxis(lo, hi)) {
        drawFlowfieldPlotMessage(painter, *this, QStringLiteral("Profile not plottable."), 11, 600);
        return;
    }
    // Must use the same points and finite test as valueAxis, whose success then guarantees x1 > x0
    // and so a nonzero divisor in the mapping below.
    double x0 = 1e300, x1 = -1e300;
    for (const std::vector<QPointF>* s : {&profile2d, &profileQuasi1d})
        for (const QPointF& p : *s)
            if (std::isfinite(p.x()) && std::isfinite(p.y())) {
                x0 = std::min(x0, p.x());
                x1 = std::max(x1, p.x());
            }
    const QRectF w = rect();
    const QRectF plot(w.x() + 54, w.y() + 28, w.width() - 66, w.height() - 56);
    painter.setPen(QPen(pal.color(QPalette::Mid), 1.0));
    painter.drawRect(plot);
    painter.setFont(flowfieldPlotFont(QStringLiteral("Menlo"), 8));
    painter.setPen(pal.color(QPalette::WindowText));
    // These are the padded axis ends, a little beyond the extremes of the data.
    painter.drawText(QRectF(w.x() + 4, plot.top() - 7, 48, 14), Qt::AlignRight | Qt::AlignVCenter, QString::number(hi, 'g', 3));
    painter.drawText(QRectF(w.x() + 4, plot.bottom() - 7, 48, 14), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(lo, 'g', 3));
    painter.drawText(QRectF(plot.left(), w.bottom() - 14, plot.width(), 12), Qt::AlignHCenter,
                     QStringLiteral("axial x (m)"));
    const auto drawSeries = [&](const std::vector<QPointF>& s, const QColor& color, bool dashed) {
        QPainterPath path;
        bool pen = false;
        for (const QPointF& p : s) {
            if (!std::isfinite(p.x()) || !std::isfinite(p.y())) {
                // Lifting the pen makes the next finite point start a new subpath, so a gap stays
                // visible instead of being bridged.
                pen = false;
                continue;
            }
            const QPointF q(plot.left() + (p.x() - x0) / (x1 - x0) * plot.width(),
                            plot.bottom() - (p.y() - lo) / (hi - lo) * plot.height());
            if (!pen)
                path.moveTo(q);
            else
                path.lineTo(q);
            pen = true;
        }
        QPen pn(color, 1.5);
        if (dashed)
            pn.setStyle(Qt::DashLine);
        painter.setPen(pn);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    };
    // Drawn first so that the solid 2D curve lies on top where the two coincide.
    drawSeries(profileQuasi1d, pal.color(QPalette::WindowText), true);
    drawSeries(profile2d, QColor(0x1f, 0x6f, 0xeb), false);
    painter.setFont(flowfieldPlotFont(QStringLiteral("Helvetica Neue"), 8, 600));
    // Each key appears for a non-empty curve and takes the colour of its line.
    if (!profile2d.empty()) {
        painter.setPen(QColor(0x1f, 0x6f, 0xeb));
        painter.drawText(QRectF(plot.left() + 4, w.y() + 24, 90, 12), Qt::AlignLeft, QStringLiteral("2D near-axis"));
    }
    if (!profileQuasi1d.empty()) {
        painter.setPen(pal.color(QPalette::WindowText));
        painter.drawText(QRectF(plot.left() + 96, w.y() + 24, 80, 12), Qt::AlignLeft, QStringLiteral("quasi-1D"));
    }
}

}  // namespace thlm
