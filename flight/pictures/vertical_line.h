#pragma once

// A vertical line in the painter's solid pen: the map's grid, the joints and burning faces of the
// vehicle section.

class QPainter;

namespace thlm {

// The line from (x, from) to (x, to) in the painter's pen. On a raster painter that only
// translates, a see-through solid pen's line is laid from a short piece with the same ends,
// drawn off screen, its middle row repeated: the same pixels as the whole line, in one blend
// instead of a pass over many spans. Otherwise the line itself.
void drawVerticalLine(QPainter& painter, double x, double from, double to);

}  // namespace thlm
