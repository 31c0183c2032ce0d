/*
 * Draws a widget through QPainter into a QSvgGenerator that writes to the device of an
 * AtomicFileWriter, so drawing and file output share one path. A failed start or finish of the
 * painter cancels the file and fills the error; otherwise commit decides the result.
 */
#include "pages/liquid_review/widget_svg_file.h"

#include "platform/atomic_file.h"

#include <QPainter>
#include <QSvgGenerator>
#include <QWidget>

namespace thlm {

bool writeWidgetSvg(QWidget& widget, const QString& path, const QString& title, const QString& description,
                    QString& error)
{
    AtomicFileWriter file(path);
    if (!file.open(error))
        return false;
    QSvgGenerator svg;
    svg.setOutputDevice(&file.device());
    svg.setSize(widget.size());
    svg.setViewBox(QRect(0, 0, widget.width(), widget.height()));
    svg.setTitle(title);
    svg.setDescription(description);
    QPainter painter;
    if (!painter.begin(&svg)) {
        file.cancel();
        error = QStringLiteral("Could not write %1: the picture could not be started.").arg(path);
        return false;
    }
    widget.render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // Must come before commit: the generator completes the document when painting ends, and the
    // commit check looks for its closing tag.
    if (!painter.end()) {
        file.cancel();
        error = QStringLiteral("Could not write %1: the picture could not be finished.").arg(path);
        return false;
    }
    return file.commit(error, [](const QByteArray& tail) {
        return tail.trimmed().endsWith("</svg>") ? QString() : QStringLiteral("the SVG document is not closed");
    });
}

} // namespace thlm
