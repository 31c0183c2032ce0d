#pragma once

// A polyline cut to a rectangle: the runs of it that lie inside, each with the length of the line
// before it, so a dashed pen keeps its phase across the cuts. Stroking only what can be seen keeps
// a trajectory of kilometres drawn at centimetres a pixel from costing millions of dashes.

#include <QPolygonF>
#include <QRectF>

#include <vector>

namespace thlm {

struct PolylineRun {
    QPolygonF points;
    double lengthBefore = 0.0;  // along the whole line, to the run's first point
};

// The parts of `line` inside `clip` (its edges count as inside), in order along the line.
std::vector<PolylineRun> clipPolyline(const QPolygonF& line, const QRectF& clip);

}  // namespace thlm
