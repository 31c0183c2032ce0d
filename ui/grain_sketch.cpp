#include "ui/grain_sketch.h"

#include "motors/files/motor_section_drawing.h"

#include <QPainter>

namespace thlm::motorui {

GrainSketch::GrainSketch(QWidget* parent) : QWidget(parent) {}

QSize GrainSketch::minimumSizeHint() const { return QSize(360, 210); }

void GrainSketch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The text colour of the palette in force, so the sketch follows the light or dark theme.
    const QColor ink = palette().brush(QPalette::WindowText).color();
    MotorSectionStyle style;
    style.textColor = ink;
    style.lineColor = ink;
    style.lineColor.setAlphaF(0.55f);
    style.propellantColor = ink;
    style.propellantColor.setAlphaF(0.1f);
    drawMotorSection(painter, QRectF(0, 0, width(), height()), motor, style);
}

} // namespace thlm::motorui
