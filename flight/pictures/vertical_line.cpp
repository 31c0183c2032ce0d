#include "flight/pictures/vertical_line.h"

#include "platform/drawing_picture.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <algorithm>

namespace thlm {

namespace {

// Rows between the reach of the piece's two ends, so its middle row is the line's own.
constexpr int kClearRows = 8;

// Worth it for a see-through pen only: the engine spreads a see-through line's spans over its
// worker threads and waits for them, while an opaque one it copies in place, quicker than a piece.
bool canRepeatAPiece(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    const QPen& pen = painter.pen();
    return engine && engine->type() == QPaintEngine::Raster && engine->paintDevice() &&
           painter.deviceTransform().type() <= QTransform::TxTranslate &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0 &&
           pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern && pen.color().alpha() < 255 &&
           std::isfinite(pen.widthF());
}

}  // namespace

void drawVerticalLine(QPainter& painter, double x, double from, double to)
{
    if (!std::isfinite(x) || !std::isfinite(from) || !std::isfinite(to))
        return;
    const double top = std::min(from, to);
    const double bottom = std::max(from, to);
    const double half = std::max(painter.pen().widthF(), 1.0) / 2.0;  // a thin pen still shades a pixel
    const int endRows = int(std::ceil(half)) + 2;
    const int repeated = int(std::floor(bottom - top)) - 2 * endRows - kClearRows;
    if (repeated < 1 || !canRepeatAPiece(painter)) {
        painter.drawLine(QPointF(x, from), QPointF(x, to));
        return;
    }
    // Device pixels around the line, two past its pen on every side.
    const QTransform toDevice = painter.deviceTransform();
    const double dx = toDevice.dx();
    const double dy = toDevice.dy();
    const int left = int(std::floor(x + dx - half)) - 2;
    const int right = int(std::floor(x + dx + half)) + 2;
    const int first = int(std::floor(top + dy - half)) - 2;
    const int last = int(std::floor(bottom + dy + half)) + 2;
    const QPaintDevice* target = painter.paintEngine()->paintDevice();
    if (left < 0 || first < 0 || right >= target->width() || last >= target->height()) {
        painter.drawLine(QPointF(x, from), QPointF(x, to));  // ends cut by the device are the engine's to shade
        return;
    }

    // The piece: the same top end and its bottom end moved up by whole rows, at the same
    // sub-pixel place, drawn the same way round with the same pen and hints.
    // Where the memory of the piece or of the whole line runs out, the engine draws the line itself.
    const int columns = right - left + 1;
    QImage piece = drawingPicture(QSize(columns, last - first + 1 - repeated), QImage::Format_ARGB32_Premultiplied,
                                  Qt::transparent);
    QImage line = drawingPicture(QSize(columns, last - first + 1), QImage::Format_ARGB32_Premultiplied);
    if (piece.isNull() || line.isNull()) {
        painter.drawLine(QPointF(x, from), QPointF(x, to));
        return;
    }
    {
        QPainter p(&piece);
        p.setRenderHints(painter.renderHints());
        p.setPen(painter.pen());
        p.translate(dx - left, dy - first);
        if (from <= to)
            p.drawLine(QPointF(x, top), QPointF(x, bottom - repeated));
        else
            p.drawLine(QPointF(x, bottom - repeated), QPointF(x, top));
    }
    // A row past the top end's reach and short of the bottom end's: the whole line is the piece
    // with that row repeated.
    const int middle = int(std::floor(top + dy)) - first + endRows + kClearRows / 2;
    const size_t rowBytes = size_t(columns) * sizeof(quint32);
    for (int row = 0; row < line.height(); ++row) {
        const int from = row <= middle ? row : (row <= middle + repeated ? middle : row - repeated);
        std::memcpy(line.scanLine(row), piece.constScanLine(from), rowBytes);
    }
    painter.drawImage(QPointF(left - dx, first - dy), line);
}

}  // namespace thlm
