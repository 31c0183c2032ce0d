#include "flight/pictures/filled_rectangle.h"

#include "platform/drawing_picture.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace thlm {

namespace {

// An edge shades the pixel it crosses; rows and columns this far inside are the fill's own.
constexpr int kEdgePixels = 2;
constexpr int kClearPixels = 4;

bool canRepeatAPiece(const QPainter& painter, const QColor& colour)
{
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster && engine->paintDevice() &&
           painter.deviceTransform().type() <= QTransform::TxTranslate &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0 &&
           colour.alpha() < 255;
}

// How many whole pixels the piece leaves out along one side of `length` px.
int repeatedPixels(double length)
{
    return int(std::floor(length)) - 2 * kEdgePixels - kClearPixels;
}

}  // namespace

void fillRectangle(QPainter& painter, const QRectF& rect, const QColor& colour)
{
    const QRectF r = rect.normalized();
    // Pixel arithmetic is done in int: a rectangle beyond a billion pixels (a not-finite or absurd
    // size scaled to the view) is left to the engine, which clips it.
    const auto pixelSized = [](double v) { return std::isfinite(v) && std::fabs(v) < 1e9; };
    const bool finite = pixelSized(r.left()) && pixelSized(r.top()) && pixelSized(r.right()) && pixelSized(r.bottom()) &&
                        pixelSized(painter.deviceTransform().dx()) && pixelSized(painter.deviceTransform().dy());
    const int acrossRepeated = finite ? repeatedPixels(r.width()) : 0;
    const int downRepeated = finite ? repeatedPixels(r.height()) : 0;
    if (acrossRepeated < 1 || downRepeated < 1 || !canRepeatAPiece(painter, colour)) {
        painter.fillRect(rect, colour);
        return;
    }
    const QTransform toDevice = painter.deviceTransform();
    const double dx = toDevice.dx();
    const double dy = toDevice.dy();
    const int left = int(std::floor(r.left() + dx)) - 1;
    const int top = int(std::floor(r.top() + dy)) - 1;
    const int right = int(std::floor(r.right() + dx)) + 1;
    const int bottom = int(std::floor(r.bottom() + dy)) + 1;
    const QPaintDevice* target = painter.paintEngine()->paintDevice();
    if (left < 0 || top < 0 || right >= target->width() || bottom >= target->height()) {
        painter.fillRect(rect, colour);  // edges cut by the device are the engine's to shade
        return;
    }

    // The piece keeps the top-left corner and moves the far edges in by whole pixels. Where the
    // memory of the piece or of the whole runs out, the engine fills the rectangle itself.
    const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    QImage piece = drawingPicture(QSize(right - left + 1 - acrossRepeated, bottom - top + 1 - downRepeated), format,
                                  Qt::transparent);
    QImage whole = drawingPicture(QSize(right - left + 1, bottom - top + 1), format);
    if (piece.isNull() || whole.isNull()) {
        painter.fillRect(rect, colour);
        return;
    }
    {
        QPainter p(&piece);
        p.setRenderHints(painter.renderHints());
        p.translate(dx - left, dy - top);
        p.fillRect(QRectF(r.left(), r.top(), r.width() - acrossRepeated, r.height() - downRepeated), colour);
    }
    const int middleColumn = int(std::floor(r.left() + dx)) - left + kEdgePixels + kClearPixels / 2;
    const int middleRow = int(std::floor(r.top() + dy)) - top + kEdgePixels + kClearPixels / 2;
    auto source = [](int index, int middle, int repeated) {
        return index <= middle ? index : (index <= middle + repeated ? middle : index - repeated);
    };
    for (int row = 0; row < whole.height(); ++row) {
        const auto* from = reinterpret_cast<const quint32*>(piece.constScanLine(source(row, middleRow, downRepeated)));
        auto* to = reinterpret_cast<quint32*>(whole.scanLine(row));
        std::memcpy(to, from, size_t(middleColumn + 1) * sizeof(quint32));
        std::fill(to + middleColumn + 1, to + middleColumn + 1 + acrossRepeated, from[middleColumn]);
        std::memcpy(to + middleColumn + 1 + acrossRepeated, from + middleColumn + 1,
                    size_t(piece.width() - middleColumn - 1) * sizeof(quint32));
    }
    painter.drawImage(QPointF(left - dx, top - dy), whole);
}

}  // namespace thlm
