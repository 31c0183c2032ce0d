#include "pages/solid/port_sketch.h"

#include "motors/files/motor_section_drawing.h"
#include "pages/solid/grain_table.h"

#include <QPainter>

namespace thlm::motorui {

PortSketch::PortSketch(QWidget* parent) : QWidget(parent), segment(defaultGrainSegment()) {}

PortSketch::~PortSketch() = default;

QSize PortSketch::minimumSizeHint() const { return QSize(220, 220); }

void PortSketch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor ink = palette().brush(QPalette::WindowText).color();
    MotorSectionStyle style;
    style.textColor = ink;
    style.lineColor = ink;
    style.lineColor.setAlphaF(0.55f);
    style.propellantColor = ink;
    style.propellantColor.setAlphaF(0.1f);
    if (valid) {
        drawPortSection(painter, QRectF(0, 0, width(), height()), segment, style, 7);
        return;
    }
    painter.setPen(style.lineColor);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Select a segment with a valid port."));
}

} // namespace thlm::motorui
