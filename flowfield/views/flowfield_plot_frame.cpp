/*
 * Holds the drawing steps the charts share: font construction, the background with its title, and
 * a centred message for charts with nothing to plot. The frame has to come first in a paint, since
 * its fill covers the whole widget.
 */
#include "flowfield/views/flowfield_plot_frame.h"

namespace thlm {

QFont flowfieldPlotFont(const QString& family, int points, int weight)
{
    QFont f(family);
    f.setPointSize(points);
    // Weight travels as a plain int, such as 600 for titles, and becomes Qt's enum here.
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

void drawFlowfieldPlotFrame(QPainter& painter, const QWidget& widget, const QString& title)
{
    const QPalette& pal = widget.palette();
    const QRectF r = widget.rect();
    painter.fillRect(r, pal.color(QPalette::Base));
    painter.setPen(QPen(pal.color(QPalette::Mid), 1.0));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the one-pixel outline on pixels, keeping it sharp and inside
    // the widget.
    painter.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.setFont(flowfieldPlotFont(QStringLiteral("Helvetica Neue"), 11, 600));
    painter.setPen(pal.color(QPalette::Text));
    painter.drawText(QRectF(r.x() + 10, r.y() + 6, r.width() - 20, 16), Qt::AlignLeft | Qt::AlignVCenter, title);
}

void drawFlowfieldPlotMessage(QPainter& painter, const QWidget& widget, const QString& text, int points, int weight)
{
    painter.setFont(flowfieldPlotFont(QStringLiteral("Helvetica Neue"), points, weight));
    painter.setPen(widget.palette().color(QPalette::WindowText));
    painter.drawText(widget.rect(), Qt::AlignCenter, text);
}

}  // namespace thlm
