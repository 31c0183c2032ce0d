#include "pages/flight/clipped_polyline.h"

#include <cmath>

namespace thlm {

namespace {

// Liang-Barsky: the part [t0, t1] of the segment a -> b inside the clip; false when none.
bool clipSegment(const QPointF& a, const QPointF& b, const QRectF& clip, double& t0, double& t1)
{
    t0 = 0.0;
    t1 = 1.0;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - clip.left(), clip.right() - a.x(), a.y() - clip.top(), clip.bottom() - a.y()};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0) {
            if (q[k] < 0.0)
                return false;
            continue;
        }
        const double r = q[k] / p[k];
        if (p[k] < 0.0) {
            if (r > t1)
                return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0)
                return false;
            t1 = std::min(t1, r);
        }
    }
    return t0 <= t1;
}

}  // namespace

std::vector<PolylineRun> clipPolyline(const QPolygonF& line, const QRectF& clip)
{
    std::vector<PolylineRun> runs;
    if (line.size() == 1 && clip.contains(line.front()))
        runs.push_back(PolylineRun{line, 0.0});
    double length = 0.0;
    bool open = false;  // the last run reaches the end of the previous segment
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QPointF a = line[i], b = line[i + 1];
        const double segment = std::hypot(b.x() - a.x(), b.y() - a.y());
        double t0 = 0.0, t1 = 0.0;
        if (!std::isfinite(segment) || !clipSegment(a, b, clip, t0, t1)) {
            open = false;
        } else {
            const QPointF from = a + t0 * (b - a), to = a + t1 * (b - a);
            if (!open || t0 > 0.0) {
                runs.push_back(PolylineRun{QPolygonF{from}, length + t0 * segment});
            }
            runs.back().points << to;
            open = t1 >= 1.0;
        }
        if (std::isfinite(segment))
            length += segment;
    }
    return runs;
}

}  // namespace thlm
