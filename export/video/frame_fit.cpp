/*
 * Brings a picture to the exact pixel size of a video frame by cropping or padding at the right
 * and bottom, never by scaling.
 */
#include "export/video/frame_fit.h"

#include <algorithm>
#include <cstring>

namespace thlm {

QImage fitVideoFrame(const QImage& picture, int width, int height)
{
    if (picture.isNull() || width <= 0 || height <= 0)
        return {};
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    if (source.isNull())
        return {};
    if (source.width() == width && source.height() == height)
        return source;
    QImage fitted(width, height, QImage::Format_ARGB32);
    if (fitted.isNull())
        return {};
    const int copyWidth = std::min(width, source.width());
    const int lastRow = source.height() - 1;
    for (int y = 0; y < height; ++y) {
        // Rows past the picture reuse its last one: 3 rows fitted to 5 read rows 0, 1, 2, 2, 2.
        const auto* from = reinterpret_cast<const quint32*>(source.constScanLine(std::min(y, lastRow)));
        auto* to = reinterpret_cast<quint32*>(fitted.scanLine(y));
        std::memcpy(to, from, size_t(copyWidth) * sizeof(quint32));
        // An empty range unless the picture is narrower than the frame.
        std::fill(to + copyWidth, to + width, from[copyWidth - 1]);
    }
    return fitted;
}

} // namespace thlm
