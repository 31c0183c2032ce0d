#pragma once

// The fill of the picture's scalar raster: convex quadrilaterals written straight into an ARGB32
// image, sampled at pixel centres with half-open edges so that cells sharing an edge neither
// overlap nor leave gaps. Cells smaller than a pixel cost a bounding-box test.

#include <QImage>
#include <QPointF>

namespace thlm {

void fillRasterQuad(QImage& image, const QPointF (&corners)[4], QRgb color);
// The same on the pixels of a width x height image with `bytesPerLine` bytes a row, so that
// threads filling disjoint rows never touch the image object itself.
void fillRasterQuad(uchar* bits, qsizetype bytesPerLine, int width, int height, const QPointF (&corners)[4], QRgb color);

}  // namespace thlm
