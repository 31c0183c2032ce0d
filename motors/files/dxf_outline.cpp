/*
 * Reads the text of an ASCII DXF drawing and returns one port outline in metres. The text is cut
 * into code and value pairs and gathered into entities, the entities become point paths with arcs
 * split into short segments, and the open paths are joined end to end into closed outlines. One of
 * these is then chosen as the port, scaled and checked for area. A refusal inside the helpers
 * travels up through a shared optional Stop, which the reader must test after each stage because
 * the paths or outlines handed back with it may be incomplete.
 */
#include "motors/files/dxf_outline.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <cmath>
#include <numbers>
#include <optional>

namespace thlm {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct Group {
    int code = 0;
    QString value;
};

struct Entity {
    QString type;
    std::vector<Group> groups;

    // Returns the earliest group with the code, or null. Codes that repeat within an entity, such
    // as the vertices of an LWPOLYLINE, need a walk over groups instead. The pointer is valid only
    // while groups is unchanged.
    const Group* first(int code) const
    {
        for (const Group& g : groups)
            if (g.code == code)
                return &g;
        return nullptr;
    }
    // An unreadable or non-finite number counts as missing.
    double number(int code, double fallback = 0.0) const
    {
        const Group* g = first(code);
        if (!g)
            return fallback;
        bool ok = false;
        const double v = g->value.toDouble(&ok);
        return ok && std::isfinite(v) ? v : fallback;
    }
};

struct Path {
    std::vector<QPointF> points;
    bool closed = false;
};

struct Vertex {
    double x = 0.0;
    double y = 0.0;
    double bulge = 0.0;
};

// A refusal on its way up to the caller.
struct Stop {
    QString sentence;
};

double distance(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The lowest bit of code 70 marks a closed polyline: 129 is odd and so closed, 128 is open. The
// range test comes first because converting a huge double to an integer is undefined.
bool isClosedFlag(const Entity& e)
{
    const double flags = e.number(70, 0.0);
    if (!(std::fabs(flags) < 1e15))
        return false;
    return (static_cast<long long>(std::trunc(flags)) % 2) != 0;
}

QString tooManyPoints()
{
    return QStringLiteral("The drawing's outlines have more than %1 points; a port drawing may have at most that many.")
        .arg(kDxfMaxPoints);
}

// Adds points to paths while keeping one count for the whole drawing. A path under construction is
// counted through its own size and joins total_ only in add, so a path that is dropped costs
// nothing. Loops that add points must test stopped, since the builder records the refusal but does
// not refuse further points.
class PathBuilder {
public:
    PathBuilder(double step, std::optional<Stop>& stop) : step_(step), stop_(stop) {}

    void arc(Path& path, double cx, double cy, double r, double a0, double s)
    {
        tessellateDxfArc(path.points, cx, cy, r, a0, s, step_);
        count(path);
    }
    void point(Path& path, const QPointF& p)
    {
        path.points.push_back(p);
        count(path);
    }
    bool stopped() const { return stop_.has_value(); }
    void add(Path&& path, std::vector<Path>& paths)
    {
        // The size is read before the move empties the path.
        total_ += path.points.size();
        paths.push_back(std::move(path));
    }

private:
    void count(const Path& path)
    {
        // Exactly kDxfMaxPoints points still pass. The first refusal is kept if more follow.
        if (total_ + path.points.size() > size_t(kDxfMaxPoints) && !stop_)
            stop_ = Stop{tooManyPoints()};
    }
    double step_;
    std::optional<Stop>& stop_;
    size_t total_ = 0;
};

// Arcs, circles and polylines are drawn in their own plane. One seen from below (extrusion direction
// 0, 0, -1, as CAD programs save mirrored sketches) has its x axis pointing the other way.
bool seenFromBelow(const Entity& e)
{
    return e.number(230, 1.0) < 0.0 && std::fabs(e.number(210)) < 1.0 / 64.0 && std::fabs(e.number(220)) < 1.0 / 64.0;
}

// Mirrors the finished points, so angles and bulges are worked out in the entity's own plane
// beforehand. LINE does not pass through here, because its end points are already in drawing
// coordinates.
Path inDrawingPlane(Path path, const Entity& e)
{
    if (seenFromBelow(e))
        for (QPointF& q : path.points)
            q.setX(-q.x());
    return path;
}

// Each segment appends its points up to and including the next vertex, so vertex 0 is added once
// before the loop. A closed polyline has one segment more, from the last vertex back to vertex 0.
// Fewer than two vertices give no path.
std::optional<Path> polylinePath(const std::vector<Vertex>& v, bool closed, PathBuilder& builder)
{
    if (v.size() < 2)
        return std::nullopt;
    Path path;
    path.closed = closed;
    builder.point(path, QPointF(v[0].x, v[0].y));
    const size_t segments = closed ? v.size() : v.size() - 1;
    for (size_t k = 0; k < segments && !builder.stopped(); ++k) {
        const Vertex& a = v[k];
        const Vertex& b = v[(k + 1) % v.size()];
        const double bulge = a.bulge;
        // A bulge this small is a straight line, and the formula for the centre below would divide
        // by nearly zero.
        if (std::fabs(bulge) < 1e-12) {
            builder.point(path, QPointF(b.x, b.y));
            continue;
        }
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double chord = std::hypot(dx, dy);
        // Both vertices coincide, so the path already ends on b and skipping the segment loses no
        // point.
        if (!(chord > 0.0))
            continue;
        // The bulge is the tangent of a quarter of the sweep, positive for counter-clockwise. d is
        // the signed distance from the chord's midpoint to the centre, to the left of the
        // direction a to b. From (0, 0) to (2, 0) with bulge 0.5 the sweep is about 1.855 rad, d =
        // 0.75 * 1 / 1 = 0.75, the centre (1, 0.75) and the radius 1.25. With bulge 1 d is 0 and
        // the arc is a half circle.
        const double sweep = 4.0 * std::atan(bulge);
        const double d = (1.0 - bulge * bulge) * (chord / 2.0) / (2.0 * bulge);
        const double cx = (a.x + b.x) / 2.0 - d * dy / chord;
        const double cy = (a.y + b.y) / 2.0 + d * dx / chord;
        const double r = std::hypot(a.x - cx, a.y - cy);
        const double a0 = std::atan2(a.y - cy, a.x - cx);
        builder.arc(path, cx, cy, r, a0, sweep);
        path.points.back() = QPointF(b.x, b.y);  // end exactly on the next vertex
    }
    if (closed && path.points.size() > 1)
        path.points.pop_back();  // the return to vertex 0
    return path;
}

// Each entity in order gives at most one path; a POLYLINE takes its VERTEX run with it.
std::vector<Path> entityPaths(const std::vector<Entity>& entities, double step, std::optional<Stop>& stop)
{
    std::vector<Path> paths;
    PathBuilder builder(step, stop);
    for (size_t i = 0; i < entities.size() && !builder.stopped(); ++i) {
        const Entity& e = entities[i];
        if (e.type == QLatin1String("LINE")) {
            Path p;
            builder.point(p, QPointF(e.number(10), e.number(20)));
            builder.point(p, QPointF(e.number(11), e.number(21)));
            builder.add(std::move(p), paths);
        } else if (e.type == QLatin1String("ARC") || e.type == QLatin1String("CIRCLE")) {
            const double cx = e.number(10);
            const double cy = e.number(20);
            const double r = e.number(40);
            // A missing or unreadable radius reads as 0 and is skipped here too.
            if (!(r > 0.0))
                continue;
            Path p;
            if (e.type == QLatin1String("CIRCLE")) {
                p.closed = true;
                // The arc over a full turn ends where it began, so its last point is removed again
                // and the path keeps the rule that closed paths do not repeat their first point.
                builder.point(p, QPointF(cx + r, cy));
                builder.arc(p, cx, cy, r, 0.0, kTwoPi);
                p.points.pop_back();
            } else {
                const double start = e.number(50, 0.0) * std::numbers::pi / 180.0;
                double end = e.number(51, 360.0) * std::numbers::pi / 180.0;
                // Arcs run counter-clockwise, so the end must lie beyond the start. From 350 to 10
                // degrees the floor gives 0 turns and the loop adds one, making the end 370 and
                // the sweep 20. From 1000 to 10 the floor adds two turns at once, to 730, and the
                // loop one more, to 1090, for a sweep of 90. Equal angles become a full turn.
                if (end <= start)
                    end += kTwoPi * std::floor((start - end) / kTwoPi);
                for (int guard = 0; end <= start && guard < 4; ++guard)
                    end += kTwoPi;
                if (end <= start)
                    continue;  // angles too large to tell apart
                builder.point(p, QPointF(cx + r * std::cos(start), cy + r * std::sin(start)));
                builder.arc(p, cx, cy, r, start, end - start);
            }
            builder.add(inDrawingPlane(std::move(p), e), paths);
        } else if (e.type == QLatin1String("LWPOLYLINE")) {
            std::vector<Vertex> vertices;
            // Vertices are flat runs of groups: code 10 opens a vertex, and the 20 and 42 that
            // follow belong to it until the next 10. Groups that hold text fail to parse and
            // become 0, which does no harm because only these three codes are used.
            for (const Group& g : e.groups) {
                bool ok = false;
                double v = g.value.toDouble(&ok);
                if (!ok || !std::isfinite(v))
                    v = 0.0;
                if (g.code == 10)
                    vertices.push_back({v, 0.0, 0.0});
                else if (g.code == 20 && !vertices.empty())
                    vertices.back().y = v;
                else if (g.code == 42 && !vertices.empty())
                    vertices.back().bulge = v;
            }
            if (auto p = polylinePath(vertices, isClosedFlag(e), builder))
                builder.add(inDrawingPlane(std::move(*p), e), paths);
        } else if (e.type == QLatin1String("POLYLINE")) {
            std::vector<Vertex> vertices;
            size_t j = i + 1;
            for (; j < entities.size() && entities[j].type == QLatin1String("VERTEX"); ++j)
                vertices.push_back({entities[j].number(10), entities[j].number(20), entities[j].number(42)});
            i = std::min(j, entities.size() - 1);  // the entity that ends the run goes with the polyline
            if (auto p = polylinePath(vertices, isClosedFlag(e), builder))
                builder.add(inDrawingPlane(std::move(*p), e), paths);
        }
    }
    return paths;
}

using Outline = std::vector<QPointF>;

// The end points of the open pieces on a grid of tolerance-sized cells, so that finding the piece
// that continues a chain looks at a few cells instead of every piece.
class PieceEnds {
public:
    PieceEnds(const std::vector<Outline*>& pieces, double tolerance) : pieces_(pieces), tol_(tolerance)
    {
        for (size_t k = 0; k < pieces.size(); ++k) {
            add(pieces[k]->front(), k);
            add(pieces[k]->back(), k);
        }
    }

    // The first unused piece, in the pieces' order, with an end within the tolerance of p, and
    // whether it continues from its first point (else from its last, reversed).
    std::optional<std::pair<size_t, bool>> firstContinuing(const QPointF& p, const std::vector<bool>& used) const
    {
        const auto c = cell(p);
        if (!c)
            return std::nullopt;
        std::optional<size_t> best;
        // Cells are as wide as the tolerance, so an end within it lies in the cell of p or in one
        // of its eight neighbours. With a tolerance of 0.1, x = 0.25 is in cell 2 and an end at
        // 0.31 in cell 3.
        for (qint64 dx = -1; dx <= 1; ++dx) {
            for (qint64 dy = -1; dy <= 1; ++dy) {
                const auto it = cells_.find({c->first + dx, c->second + dy});
                if (it == cells_.end())
                    continue;
                for (size_t k : it->second) {
                    // Cells are visited in grid order, not piece order, so the lowest index is
                    // tracked to make the choice follow the drawing.
                    if (used[k] || (best && *best <= k))
                        continue;
                    if (distance(pieces_[k]->front(), p) <= tol_ || distance(pieces_[k]->back(), p) <= tol_)
                        best = k;
                }
            }
        }
        if (!best)
            return std::nullopt;
        // The first point is preferred when both ends of the piece are near p.
        return std::pair{*best, distance(pieces_[*best]->front(), p) <= tol_};
    }

private:
    using Cell = std::pair<qint64, qint64>;
    std::optional<Cell> cell(const QPointF& p) const
    {
        const double x = std::floor(p.x() / cellSize());
        const double y = std::floor(p.y() / cellSize());
        if (!(std::fabs(x) < 1e15 && std::fabs(y) < 1e15))
            return std::nullopt;  // not finite, or too far out to index: such ends match nothing
        return Cell{qint64(x), qint64(y)};
    }
    // Keeps the division in cell defined when the tolerance is 0.
    double cellSize() const { return tol_ > 0.0 ? tol_ : 1e-300; }
    void add(const QPointF& p, size_t piece)
    {
        if (const auto c = cell(p))
            cells_[*c].push_back(piece);
    }

    // The vector and the outlines it points to must outlive this object and keep their ends: the
    // grid holds only indexes, and each lookup measures against the real points again.
    const std::vector<Outline*>& pieces_;
    double tol_;
    std::map<Cell, std::vector<size_t>> cells_;
};

// Sorts the paths into finished outlines, strays and open pieces, then chains the pieces. Closed
// paths are moved out of paths, while pieces holds pointers into it, so paths must not grow or
// shrink until the joining is done. No outline returned repeats its first point at the end.
std::vector<Outline> joinOutlines(std::vector<Path>& paths, const QString& unitsName, std::optional<Stop>& stop)
{
    double extent = 0.0;
    for (const Path& p : paths)
        for (const QPointF& q : p.points)
            extent = std::max({extent, std::fabs(q.x()), std::fabs(q.y())});
    // The tolerance follows the largest coordinate, whatever the units: a drawing that reaches 50
    // joins ends up to 0.00005 apart. The lower bound keeps it above zero when all points are at
    // the origin.
    const double tol = 1e-6 * std::max(1e-9, extent);

    std::vector<Outline> outlines;
    std::vector<Outline*> pieces;
    for (Path& p : paths) {
        if (p.closed) {
            outlines.push_back(std::move(p.points));
        } else if (p.points.size() > 2 && distance(p.points.front(), p.points.back()) <= tol) {
            // An open polyline drawn back to its start, or an arc of a full turn, is already an
            // outline once the repeated point is gone.
            p.points.pop_back();
            outlines.push_back(std::move(p.points));
        } else if (std::all_of(p.points.begin(), p.points.end(),
                               [&](const QPointF& q) { return distance(q, p.points.front()) <= tol; })) {
            // A line of no length (CAD files keep such strays) would close on itself into an
            // outline of one point and be counted as a second outline.
            continue;
        } else {
            pieces.push_back(&p.points);
        }
    }
    if (pieces.size() > size_t(kDxfMaxPieces)) {
        stop = Stop{QStringLiteral("The drawing has %1 separate lines and arcs; a port drawing may have at most %2. "
                                   "Join them into polylines first.")
                        .arg(pieces.size())
                        .arg(kDxfMaxPieces)};
        return {};
    }
    const PieceEnds ends(pieces, tol);
    std::vector<bool> used(pieces.size(), false);
    for (size_t start = 0; start < pieces.size(); ++start) {
        if (used[start])
            continue;
        used[start] = true;
        // A copy, because the grid still measures against the ends of the original piece.
        Outline chain = *pieces[start];
        // Each pass uses up one piece or refuses, so the loop ends. Take pieces (0,0)-(1,0),
        // (1,1)-(1,0) and (1,1)-(0,0). The second touches (1,0) with its last point and is added
        // reversed, the third is added forwards and returns to (0,0). The point shared at each
        // joint is left out by the + 1, and the final return by the pop_back below, which leaves
        // three points.
        while (distance(chain.front(), chain.back()) > tol) {
            const auto next = ends.firstContinuing(chain.back(), used);
            const bool found = next.has_value();
            if (found) {
                const Outline& piece = *pieces[next->first];
                if (next->second)
                    chain.insert(chain.end(), piece.begin() + 1, piece.end());
                else
                    chain.insert(chain.end(), piece.rbegin() + 1, piece.rend());
                used[next->first] = true;
            }
            if (!found) {
                stop = Stop{QStringLiteral("An outline is open: nothing continues it from (%1, %2) %3.")
                                .arg(QString::number(chain.back().x(), 'g', 6), QString::number(chain.back().y(), 'g', 6),
                                     unitsName)};
                return {};
            }
        }
        chain.pop_back();
        outlines.push_back(std::move(chain));
    }
    return outlines;
}

// Even-odd rule with a ray towards +x.
bool insideOutline(const QPointF& p, const Outline& polygon)
{
    bool inside = false;
    const size_t n = polygon.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[j];
        // One end counts as above only when strictly higher, so a vertex level with p is not
        // counted for both edges that pass through it. Level edges fail the test, so the division
        // below never has a zero height.
        if ((a.y() > p.y()) != (b.y() > p.y())) {
            const double x = a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            if (x > p.x())
                inside = !inside;
        }
    }
    return inside;
}

// Twice the signed area of the triangle o, a, b: positive when b lies to the left of the line from
// o to a.
double cross(const QPointF& o, const QPointF& a, const QPointF& b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// The largest distance between two points: rotating calipers on the convex hull, so large outlines
// stay fast.
double largestAcross(Outline points)
{
    // Sorting needs its own copy, hence the parameter by value: the caller's outline keeps its
    // drawing order. Left to right order is what lets the hull be built in two sweeps.
    std::sort(points.begin(), points.end(),
              [](const QPointF& a, const QPointF& b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3)
        return points.size() == 2 ? distance(points[0], points[1]) : 0.0;
    Outline hull(2 * points.size());
    size_t k = 0;
    for (const QPointF& p : points) {
        // Drops points that turn right or lie straight on, so only true corners stay on the lower
        // half.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.0)
            --k;
        hull[k++] = p;
    }
    // The upper half runs back from the second-to-last point, since the last is already on the
    // hull. lower stops this sweep from removing corners of the lower half.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0)
            --k;
        hull[k++] = points[i];
    }
    // The second sweep ends on the starting point again, which is dropped here. Points all on one
    // line leave just the two extremes, handled next.
    hull.resize(k - 1);
    const size_t m = hull.size();
    if (m < 3)
        return m == 2 ? distance(hull[0], hull[1]) : 0.0;
    double best = 0.0;
    size_t j = 1;
    for (size_t i = 0; i < m; ++i) {
        const size_t ni = (i + 1) % m;
        // The cross product grows with the distance from edge i, so j climbs to the corner
        // farthest from that edge. It only moves forwards as i goes round, which keeps the work
        // proportional to the corners. On a unit square edge 0 moves j from 1 to 2, and corners 0
        // and 2 give 1.414. The strict comparison stops j at a tie.
        while (std::fabs(cross(hull[i], hull[ni], hull[(j + 1) % m])) > std::fabs(cross(hull[i], hull[ni], hull[j])))
            j = (j + 1) % m;
        best = std::max({best, distance(hull[i], hull[j]), distance(hull[ni], hull[j])});
    }
    return best;
}

// Clears the points but keeps what was learnt before the refusal, such as the units and the number
// of outlines.
DxfOutline failed(DxfOutline result, const QString& sentence)
{
    result.ok = false;
    result.error = sentence;
    result.points.clear();
    return result;
}

}  // namespace

// Built on the first call and kept, so the reference stays valid. The refusal in readDxfOutline
// spells out these same units, so a new row needs that sentence changed too.
const std::vector<DxfUnitsEntry>& dxfUnitsTable()
{
    static const std::vector<DxfUnitsEntry> table = {
        {1, QStringLiteral("inches"), 0.0254},     {2, QStringLiteral("feet"), 0.3048},
        {4, QStringLiteral("millimetres"), 0.001}, {5, QStringLiteral("centimetres"), 0.01},
        {6, QStringLiteral("metres"), 1.0},
    };
    return table;
}

void tessellateDxfArc(std::vector<QPointF>& path, double cx, double cy, double r, double a0, double s,
                      double maxArcStepRad)
{
    // The small subtraction keeps rounding from adding a segment when the step divides the sweep
    // exactly. A quarter turn with step 0.1 gives 15.7, so 16 segments. At least one point is
    // always added, which callers rely on when they overwrite or remove the last one.
    double steps = std::ceil(std::fabs(s) / maxArcStepRad - 1e-9);
    if (std::isnan(steps) || steps < 1.0)
        steps = 1.0;
    // A tiny or zero step would split one arc without end.
    const int n = int(std::min(steps, double(kDxfMaxArcPoints)));
    for (int h = 1; h <= n; ++h) {
        const double a = a0 + s * double(h) / double(n);
        path.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
}

DxfOutline readDxfOutline(const QString& text, double maxArcStepRad)
{
    DxfOutline result;
    if (text.size() > kDxfMaxChars)
        return failed(result, QStringLiteral("The file is %1 characters long; a port drawing may be at most %2 characters.")
                                  .arg(text.size())
                                  .arg(kDxfMaxChars));
    // A byte-order mark would make the first group code unreadable.
    const QStringList lines = (text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text).split(QLatin1Char('\n'));
    if (lines.size() < 2)
        return failed(result, QStringLiteral("The file is empty or is not an ASCII DXF drawing."));

    // Pairs of lines: a group code and its value.
    std::vector<Entity> entities;
    QString section;
    bool expectSectionName = false;
    bool expectUnits = false;
    std::optional<int> unitsCode;
    // A single line left at the end, such as the empty one after a final line break, has no
    // partner and is ignored. Trimming both lines also removes the carriage return of Windows line
    // ends.
    for (qsizetype k = 0; k + 1 < lines.size(); k += 2) {
        bool ok = false;
        const int code = lines[k].trimmed().toInt(&ok, 10);
        if (!ok)
            return failed(result, QStringLiteral("Line %1 is not a group code: the file is not an ASCII DXF drawing.")
                                      .arg(k + 1));
        const QString value = lines[k + 1].trimmed();
        if (code == 0 && value == QLatin1String("SECTION")) {
            expectSectionName = true;
            continue;
        }
        // Code 2 names a section only right after SECTION. Elsewhere it is ordinary data and falls
        // through to the entity it belongs to.
        if (code == 2 && expectSectionName) {
            section = value;
            expectSectionName = false;
            continue;
        }
        if (code == 0 && value == QLatin1String("ENDSEC")) {
            section.clear();
            expectUnits = false;
            continue;
        }
        if (section == QLatin1String("ENTITIES")) {
            if (code == 0) {
                if (entities.size() >= size_t(kDxfMaxEntities))
                    return failed(result, QStringLiteral("The drawing has more than %1 entities; a port drawing may "
                                                         "have at most that many.")
                                              .arg(kDxfMaxEntities));
                entities.push_back({value, {}});
            } else if (!entities.empty()) {
                entities.back().groups.push_back({code, value});
            }
        } else if (section == QLatin1String("HEADER")) {
            // Each code 9 names a new header variable, so the expectation is set or cleared every
            // time and a 70 belonging to another variable is not taken for the units.
            if (code == 9) {
                expectUnits = value == QLatin1String("$INSUNITS");
            } else if (code == 70 && expectUnits) {
                bool isInt = false;
                const int units = value.toInt(&isInt);
                unitsCode = isInt ? units : 0;
                expectUnits = false;
            }
        }
    }

    result.units = QStringLiteral("millimetres");
    double factor = 0.001;
    // Missing, zero, negative or unreadable units all fall back to millimetres and are flagged as
    // assumed. A positive code outside the table is refused, since a guess would give a port of
    // the wrong size.
    if (unitsCode && *unitsCode > 0) {
        const auto& table = dxfUnitsTable();
        const auto it = std::find_if(table.begin(), table.end(), [&](const DxfUnitsEntry& u) { return u.code == *unitsCode; });
        if (it == table.end())
            return failed(result, QStringLiteral("The drawing's units ($INSUNITS %1) are not inches, feet, millimetres, "
                                                 "centimetres or metres.")
                                      .arg(*unitsCode));
        result.units = it->name;
        factor = it->metresPerUnit;
    } else {
        result.unitsAssumed = true;
    }

    const QString noGeometry =
        QStringLiteral("No lines, arcs, circles or polylines in the drawing's ENTITIES section.");
    if (entities.empty())
        return failed(result, noGeometry);
    std::optional<Stop> stop;
    std::vector<Path> paths = entityPaths(entities, maxArcStepRad, stop);
    if (stop)
        return failed(result, stop->sentence);
    if (paths.empty())
        return failed(result, noGeometry);

    std::vector<Outline> outlines = joinOutlines(paths, result.units, stop);
    if (stop)
        return failed(result, stop->sentence);
    // Set before the choice, so a refused drawing still reports how many outlines it had.
    result.closedOutlineCount = int(outlines.size());

    const Outline* port = nullptr;
    if (outlines.size() == 1) {
        port = &outlines[0];
    } else if (outlines.size() == 2) {
        // One point of each outline is tested against the other, which settles the nesting of
        // outlines that do not cross. Two outlines side by side leave port null and are refused
        // below, as are three or more.
        const Outline* outer = nullptr;
        if (!outlines[0].empty() && outlines[1].size() >= 3 && insideOutline(outlines[0].front(), outlines[1])) {
            port = &outlines[0];
            outer = &outlines[1];
        } else if (!outlines[1].empty() && outlines[0].size() >= 3 && insideOutline(outlines[1].front(), outlines[0])) {
            port = &outlines[1];
            outer = &outlines[0];
        }
        if (outer)
            result.outerAcrossM = factor * largestAcross(*outer);
    }
    if (!port)
        return failed(result, QStringLiteral("The drawing holds %1 closed outlines. Keep the port's outline only, or the "
                                             "port inside the grain's outer edge.")
                                  .arg(outlines.size()));
    if (port->size() < 3)
        return failed(result, QStringLiteral("The port's outline has fewer than 3 points."));
    // Extreme bulges or coordinates can overflow; such an outline cannot be burnt back.
    for (const QPointF& p : *port)
        if (!std::isfinite(p.x() * factor) || !std::isfinite(p.y() * factor))
            return failed(result, QStringLiteral("The port's outline has points that are not finite numbers."));
    result.points.reserve(port->size());
    for (const QPointF& p : *port)
        result.points.emplace_back(p.x() * factor, p.y() * factor);
    // Points on one line (or an outline that doubles back on itself) bound no port: the solve
    // would refuse it later, so the reader does now. Rounding of collinear points leaves an area of
    // the order of the last digit of the extent squared.
    double twiceArea = 0.0;
    // Measured from the first point, so the limit depends on the port's size and not on where it
    // was drawn. A square of side 0.02 m has a twiceArea of 0.0008 against a limit of 4e-16. The
    // sum is negative for clockwise outlines, hence the fabs, and the negated comparison also
    // refuses NaN.
    double extent = 0.0;
    for (size_t i = 0; i < result.points.size(); ++i) {
        const QPointF& a = result.points[i];
        const QPointF& b = result.points[(i + 1) % result.points.size()];
        twiceArea += a.x() * b.y() - b.x() * a.y();
        extent = std::max({extent, std::fabs(a.x() - result.points.front().x()), std::fabs(a.y() - result.points.front().y())});
    }
    if (!(std::fabs(twiceArea) > 1e-12 * extent * extent))
        return failed(result, QStringLiteral("The port's outline encloses no area: its points lie on one line."));
    result.ok = true;
    return result;
}

}  // namespace thlm
