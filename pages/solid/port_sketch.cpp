#include "pages/solid/port_sketch.h"

#include "motors/files/motor_section_drawing.h"
#include "pages/solid/grain_table.h"
#include "platform/drawing_picture.h"

#include <QPainter>

#include <new>
#include <system_error>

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
    QString hint = QStringLiteral("Select a segment with a valid port.");
    if (valid) {
        // The port's fronts are traced as it is drawn: where their memory runs out, or a worker of
        // their grid cannot start, the sketch says so in place of a port drawn without them.
        try {
            drawPortSection(painter, QRectF(0, 0, width(), height()), segment, style, 7);
            return;
        } catch (const std::bad_alloc&) {
            hint = pictureMemorySentence(QStringLiteral("The end view"));
        } catch (const std::system_error&) {
            hint = pictureMemorySentence(QStringLiteral("The end view"));
        }
    }
    painter.setPen(style.lineColor);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, hint);
}

} // namespace thlm::motorui
