/*
 * Fills a quadrilateral one pixel row at a time: the QImage overload unpacks the image into its
 * raw pixels and calls the other, which cuts each row's centre line with the four edges and writes
 * the span between the outermost crossings.
 */
#include "flowfield/views/flowfield_view_raster.h"

#include <algorithm>
#include <cmath>

namespace thlm {

void fillRasterQuad(QImage& image, const QPointF (&p)[4], QRgb color)
{
    fillRasterQuad(image.bits(), image.bytesPerLine(), image.width(), image.height(), p, color);
}

void fillRasterQuad(uchar* bits, qsizetype bpl, int w, int h, const QPointF (&p)[4], QRgb color)
{
    double minY = p[0].y(), maxY = p[0].y();
    for (int k = 1; k < 4; ++k) {
        minY = std::min(minY, p[k].y());
        maxY = std::max(maxY, p[k].y());
    }
    if (!std::isfinite(minY) || !std::isfinite(maxY))
        return;
    // Rows whose centre y + 0.5 lies in [minY, maxY).
    int y0 = static_cast<int>(std::ceil(minY - 0.5));
    // Corners from y = 1.2 to 3.5 give rows 1 and 2, with centres 1.5 and 2.5; the centre at 3.5
    // belongs to the quadrilateral below.
    int y1 = static_cast<int>(std::ceil(maxY - 0.5)) - 1;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, h - 1);
    if (y1 < y0)
        return;
    for (int y = y0; y <= y1; ++y) {
        const double yc = y + 0.5;
        double xl = 1e300, xr = -1e300;
        for (int k = 0; k < 4; ++k) {
            const QPointF& a = p[k];
            const QPointF& b = p[(k + 1) & 3];
            const double ya = a.y(), yb = b.y();
            // Edges running up and down both count. A horizontal edge passes neither test, so yb -
            // ya is not zero in the division.
            if ((yc >= ya && yc < yb) || (yc >= yb && yc < ya)) {
                const double x = a.x() + (yc - ya) * (b.x() - a.x()) / (yb - ya);
                xl = std::min(xl, x);
                xr = std::max(xr, x);
            }
        }
        if (!(xr > xl))
            continue;
        int x0 = static_cast<int>(std::ceil(xl - 0.5));
        int x1 = static_cast<int>(std::ceil(xr - 0.5)) - 1;
        x0 = std::max(x0, 0);
        x1 = std::min(x1, w - 1);
        if (x1 < x0)
            continue;
        QRgb* row = reinterpret_cast<QRgb*>(bits + y * bpl);
        std::fill(row + x0, row + x1 + 1, color);
    }
}

}  // namespace thlm
