#pragma once

// Hatch lines at 45°, rising to the right, clipped to a block: the section of a propellant grain.

class QColor;
class QPainter;
class QRectF;

namespace thlm {

// Lines of `width` px every `spacing` px along the block, the first one block-height left of it,
// solid with square caps. On a raster painter that only translates, the lines' coverage is
// worked out exactly per pixel and laid down as one image: the same picture, without a
// rasterising pass per line. Any other painter (PDF, scaled) gets the lines themselves.
void drawHatchLines(QPainter& painter, const QRectF& block, double spacing, double width, const QColor& colour);

}  // namespace thlm
