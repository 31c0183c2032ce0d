/*
 * Plots the residual histories of a solve on a logarithmic axis, with decade grid lines, a dashed
 * tolerance line and a status line beneath. setData copies the history and settles what can be
 * shown; paintEvent then finds the range over the positive finite values, maps through levelY and
 * draws the curves. The density history sets the iteration count for the x axis, and its being
 * non-empty decides whether there is a chart at all. Showing the update norm adds a fourth curve
 * and changes the wording of the status.
 */
#include "flowfield/views/flowfield_plot_frame.h"
#include "flowfield/views/flowfield_plots.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace thlm {

FlowfieldResidualPlot::FlowfieldResidualPlot(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(150);
}

FlowfieldResidualPlot::~FlowfieldResidualPlot() = default;

QSize FlowfieldResidualPlot::sizeHint() const
{
    return QSize(260, 170);
}

void FlowfieldResidualPlot::setData(const EulerResidualHistory& h, bool converged, double tol, const QString& cap,
                                    bool showUpdate)
{
    history = h;
    convergedFlag = converged;
    tolerance = tol;
    caption = cap;
    // Reads the history assigned just above, so the order matters. The curve also needs recorded
    // values, since statusText takes the last one.
    showUpdateSeries = showUpdate && !history.updateNormHistory.empty();
    hasData = !history.densityResidualHistory.empty();
    update();
}

void FlowfieldResidualPlot::clear()
{
    history = EulerResidualHistory();
    hasData = false;
    caption.clear();
    update();
}

QString FlowfieldResidualPlot::statusText() const
{
    const int n = static_cast<int>(history.densityResidualHistory.size());
    // Falls back to the number of density samples when the solver reported no iteration count.
    const int iterations = history.iterations >= 1 ? history.iterations : n;
    const double rho = n > 0 ? history.densityResidualHistory.back() : 0.0;
    QString text;
    // The "(tol)" mark sits beside the quantity tied to the tolerance: the update norm when it is
    // shown, otherwise the density residual.
    if (showUpdateSeries) {
        const double upd = history.updateNormHistory.back();
        text = QStringLiteral("%1 iters, upd %2 (tol), ρ-res %3").arg(iterations).arg(upd, 0, 'e', 2).arg(rho, 0, 'e', 2);
    } else {
        text = QStringLiteral("%1 iters, ρ-res %2 (tol)").arg(iterations).arg(rho, 0, 'e', 2);
    }
    if (!caption.isEmpty())
        text += QStringLiteral("  •  ") + caption;
    return text;
}

void FlowfieldResidualPlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    drawFlowfieldPlotFrame(painter, *this, QStringLiteral("Convergence residual"));
    const QPalette& pal = palette();
    if (!hasData) {
        drawFlowfieldPlotMessage(painter, *this, QStringLiteral("Run a 2D solve to see residual history."), 10);
        return;
    }
    std::vector<const std::vector<double>*> all = {&history.densityResidualHistory, &history.momentumResidualHistory,
                                                   &history.energyResidualHistory};
    if (showUpdateSeries)
        all.push_back(&history.updateNormHistory);
    // Zero, negative and non-finite entries have no place on a log axis, so they are passed over;
    // if nothing remains, mx stays 0 and the check below ends the paint.
    double mn = 1e300, mx = 0.0;
    for (const std::vector<double>* v : all)
        for (double x : *v)
            if (std::isfinite(x) && x > 0.0) {
                mn = std::min(mn, x);
                mx = std::max(mx, x);
            }
    // Extends the axis down to a tolerance not yet reached: with a smallest residual of 1e-4 and a
    // tolerance of 1e-6, the axis starts at 1e-6.
    const double lower = tolerance > 0.0 && tolerance < mn ? tolerance : mn;
    if (!(mx > 0.0) || !(lower > 0.0) || lower > mx) {
        drawFlowfieldPlotMessage(painter, *this, QStringLiteral("Residual history not plottable."), 11, 600);
        return;
    }
    const double lo = std::log10(std::max(lower, 1e-16));
    // The factor keeps hi just above lo when all values are equal.
    const double hi = std::log10(std::max(mx, 1.0001 * lower));
    const int n = static_cast<int>(history.densityResidualHistory.size());
    const QRectF w = rect();
    const QRectF plot(w.x() + 46, w.y() + 28, w.width() - 58, w.height() - 62);
    painter.setPen(QPen(pal.color(QPalette::Mid), 1.0));
    painter.drawRect(plot);
    painter.setFont(flowfieldPlotFont(QStringLiteral("Menlo"), 8));
    const auto levelY = [&](double v) {
        // With lo = -8 and hi = -2, a value of 1e-5 gives (-5 + 8) / 6 = 0.5, the middle of the
        // plot. The clamp pins values beyond the range to the plot's edge, and the 1e-9 floor
        // prevents a division by zero.
        return plot.bottom() - std::clamp((std::log10(v) - lo) / std::max(hi - lo, 1e-9), 0.0, 1.0) * plot.height();
    };
    for (int k = static_cast<int>(std::floor(lo)); k <= static_cast<int>(std::ceil(hi)); ++k) {
        const double v = std::pow(10.0, k);
        // Since levelY clamps, a decade far outside the range would be drawn on the frame with a
        // wrong label; this drops those more than a factor of two beyond the ends.
        if (v < 0.5 * lower || v > 2.0 * mx)
            continue;
        const double py = levelY(v);
        if (py < plot.top() - 1 || py > plot.bottom() + 1)
            continue;
        QColor grid = pal.color(QPalette::Text);
        grid.setAlpha(38);
        painter.setPen(QPen(grid, 1.0));
        painter.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
        painter.setPen(pal.color(QPalette::WindowText));
        painter.drawText(QRectF(w.x() + 4, py - 7, 40, 14), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("1e%1").arg(k));
    }
    // The same factor of two decides whether the tolerance line is drawn, again because levelY
    // would otherwise pin it to an edge.
    if (tolerance > 0.0 && tolerance <= 2.0 * mx && tolerance >= 0.5 * lower) {
        QPen pen(pal.color(QPalette::WindowText), 1.0);
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        const double ty = levelY(tolerance);
        painter.drawLine(QPointF(plot.left(), ty), QPointF(plot.right(), ty));
    }
    struct Series {
        const std::vector<double>* values;
        QColor color;
    };
    // Later entries paint over earlier ones, so density covers momentum and energy, and the update
    // norm, when shown, covers all three.
    std::vector<Series> order = {{&history.momentumResidualHistory, QColor(0xd6, 0x7a, 0x16)},
                                 {&history.energyResidualHistory, QColor(0x1d, 0x7a, 0x46)},
                                 {&history.densityResidualHistory, QColor(0x1f, 0x6f, 0xeb)}};
    if (showUpdateSeries)
        order.push_back({&history.updateNormHistory, QColor(0x8c, 0x3c, 0xbe)});
    for (const Series& s : order) {
        if (s.values->size() < 2)
            continue;
        QPainterPath path;
        bool pen = false;
        // Stops at the density length n, because x is scaled by n and a longer history would run
        // past the right edge.
        for (int i = 0; i < static_cast<int>(s.values->size()) && i < n; ++i) {
            const double v = (*s.values)[i];
            if (!(std::isfinite(v) && v > 0.0)) {
                // A value that cannot be plotted breaks the curve, and the next good one starts a
                // new piece.
                pen = false;
                continue;
            }
            // With n = 101, entry 25 lands a quarter of the way across. The n < 2 case avoids
            // dividing by zero.
            const double x = n < 2 ? plot.left() : plot.left() + plot.width() * i / (n - 1);
            const QPointF q(x, levelY(v));
            if (!pen)
                path.moveTo(q);
            else
                path.lineTo(q);
            pen = true;
        }
        painter.setPen(QPen(s.color, 1.4));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.setFont(flowfieldPlotFont(QStringLiteral("Helvetica Neue"), 8, 600));
    // The key repeats the curve colours as literals, so a colour changed in the list above must be
    // changed here too.
    painter.setPen(QColor(0x1f, 0x6f, 0xeb));
    painter.drawText(QRectF(plot.left(), w.y() + 24, 24, 12), Qt::AlignLeft, QStringLiteral("ρ"));
    painter.setPen(QColor(0xd6, 0x7a, 0x16));
    painter.drawText(QRectF(plot.left() + 22, w.y() + 24, 36, 12), Qt::AlignLeft, QStringLiteral("mom"));
    painter.setPen(QColor(0x1d, 0x7a, 0x46));
    painter.drawText(QRectF(plot.left() + 58, w.y() + 24, 24, 12), Qt::AlignLeft, QStringLiteral("E"));
    if (showUpdateSeries) {
        painter.setPen(QColor(0x8c, 0x3c, 0xbe));
        painter.drawText(QRectF(plot.left() + 80, w.y() + 24, 80, 12), Qt::AlignLeft, QStringLiteral("upd (tol)"));
    }
    const QFont f = flowfieldPlotFont(QStringLiteral("Menlo"), 8);
    painter.setFont(f);
    painter.setPen(pal.color(QPalette::WindowText));
    // Measured with the same font that draws it, so a long caption ends in an ellipsis at the
    // right margin.
    const QString status = QFontMetrics(f).elidedText(statusText(), Qt::ElideRight, static_cast<int>(w.width() - 20));
    painter.drawText(QRectF(w.x() + 10, w.y() + w.height() - 16, w.width() - 20, 14), Qt::AlignLeft | Qt::AlignVCenter,
                     status);
}

}  // namespace thlm
