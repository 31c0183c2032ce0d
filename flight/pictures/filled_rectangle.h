#pragma once

// An axis-aligned rectangle filled with a colour, as the grain blocks, the oxidizer column and the
// margin label's backing are.

class QColor;
class QPainter;
class QRectF;

namespace thlm {

// `QPainter::fillRect` of `rect` in `colour`. On a raster painter that only translates, a
// see-through colour's rectangle is laid from a small piece with the same edges, drawn off
// screen, its middle row and column repeated: the same pixels, in one blend instead of a pass
// over many spans. Otherwise the engine's own fill.
void fillRectangle(QPainter& painter, const QRectF& rect, const QColor& colour);

}  // namespace thlm
