/*
 * Answers distance and inside queries on a closed polygon outline and finds where an outline
 * crosses itself. Building the index sorts the edges into a tree of bounding boxes for the
 * distance and into horizontal bands for the inside test; both queries then only read it. Small
 * outlines also get a flat list of edge boxes, which the distance query scans in place of the
 * tree. The crossing search works on the bare points with its own temporary buckets and needs no
 * index.
 */
#include "motors/solid/port_outline_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

constexpr int kLeafEdges = 4;
// Outlines of at most this many edges are scanned edge by edge: the tree costs more than it saves.
constexpr int kScannedEdges = 32;

struct EdgeBox {
    double minX, minY, maxX, maxY, centreX, centreY;
};

// Edge e runs from point e to the next one, and the last edge returns to point 0, so the outline
// is closed without repeating its first point.
EdgeBox edgeBox(const std::vector<PortPoint>& points, int edge)
{
    const int n = static_cast<int>(points.size());
    const PortPoint& a = points[edge];
    const PortPoint& b = points[(edge + 1) % n];
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y),
            0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
}

// Builds the subtree over edgeOrder[begin, end) and returns its node number. The node claims its
// place before its children, which makes the root node 0, but is written by index afterwards
// because the children's push_back calls may move the array.
int buildNode(OutlineIndex& index, const std::vector<EdgeBox>& boxes, int begin, int end)
{
    const int nodeIndex = static_cast<int>(index.nodes.size());
    index.nodes.push_back({});
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    // The spread of the edge centres picks the axis to split, so one long edge does not decide it
    // by its extent.
    double cMinX = minX, cMinY = minX, cMaxX = -minX, cMaxY = -minX;
    for (int k = begin; k < end; ++k) {
        const EdgeBox& box = boxes[index.edgeOrder[k]];
        minX = std::min(minX, box.minX);
        minY = std::min(minY, box.minY);
        maxX = std::max(maxX, box.maxX);
        maxY = std::max(maxY, box.maxY);
        cMinX = std::min(cMinX, box.centreX);
        cMinY = std::min(cMinY, box.centreY);
        cMaxX = std::max(cMaxX, box.centreX);
        cMaxY = std::max(cMaxY, box.centreY);
    }
    if (end - begin <= kLeafEdges) {
        // A leaf stores its range in edgeOrder and a positive count. An inner node has count 0 and
        // uses the same field for its left child, so count must be tested before that field is
        // read.
        index.nodes[nodeIndex] = {minX, minY, maxX, maxY, begin, end - begin, -1};
        return nodeIndex;
    }
    const bool splitX = (cMaxX - cMinX) >= (cMaxY - cMinY);
    const int middle = begin + (end - begin) / 2;
    // Splits by position at the median, not by coordinate, so both halves are filled even when
    // centres coincide. 33 edges part into 16 and 17, and the depth grows only with the logarithm
    // of the edge count.
    std::nth_element(index.edgeOrder.begin() + begin, index.edgeOrder.begin() + middle,
                     index.edgeOrder.begin() + end, [&](int a, int b) {
                         return splitX ? boxes[a].centreX < boxes[b].centreX
                                       : boxes[a].centreY < boxes[b].centreY;
                     });
    const int left = buildNode(index, boxes, begin, middle);
    const int right = buildNode(index, boxes, middle, end);
    index.nodes[nodeIndex] = {minX, minY, maxX, maxY, left, 0, right};
    return nodeIndex;
}

// Zero inside the box. No edge within the box can be nearer than this, which is what lets a search
// pass over a whole subtree.
double squaredBoxDistance(const OutlineIndex::Node& node, double x, double y)
{
    const double dx = std::max({node.minX - x, 0.0, x - node.maxX});
    const double dy = std::max({node.minY - y, 0.0, y - node.maxY});
    return dx * dx + dy * dy;
}

} // namespace

double squaredDistanceToEdge(const PortPoint& a, const PortPoint& b, double x, double y)
{
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    const double lengthSquared = ex * ex + ey * ey;
    double t = 0.0;
    // Clamping t holds the nearest point on the edge: from (0, 0) to (4, 0) the point (6, 0) gives
    // t = 1.5, cut to 1, and a squared distance of 4. An edge without length keeps t = 0 and
    // measures to its point.
    if (lengthSquared > 0.0)
        t = std::clamp(((x - a.x) * ex + (y - a.y) * ey) / lengthSquared, 0.0, 1.0);
    const double dx = x - (a.x + t * ex);
    const double dy = y - (a.y + t * ey);
    return dx * dx + dy * dy;
}

bool edgeCrossesRayToRight(const PortPoint& a, const PortPoint& b, double x, double y)
{
    // An end exactly at height y counts as below. A ray through a corner where the outline passes
    // upwards thus meets one edge and not two, and horizontal edges drop out before the division.
    if ((a.y > y) == (b.y > y))
        return false;
    const double crossingX = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
    return crossingX > x;
}

OutlineIndex buildOutlineIndex(const std::vector<PortPoint>& points)
{
    OutlineIndex index;
    index.points = points;
    const int n = static_cast<int>(points.size());
    if (n == 0)
        return index;
    std::vector<EdgeBox> boxes(n);
    for (int e = 0; e < n; ++e)
        boxes[e] = edgeBox(points, e);
    // Boxes are stored here only for small outlines; their number equal to the edge count is the
    // sign by which outlineEdgeDistance chooses the scan.
    if (n <= kScannedEdges)
        for (const EdgeBox& box : boxes)
            index.edgeBoxes.push_back({box.minX, box.minY, box.maxX, box.maxY, 0, 0, -1});
    index.edgeOrder.resize(n);
    for (int e = 0; e < n; ++e)
        index.edgeOrder[e] = e;
    index.nodes.reserve(2 * (n / kLeafEdges + 1));
    buildNode(index, boxes, 0, n);

    // Horizontal bands for the inside test.
    double minY = boxes[0].minY, maxY = boxes[0].maxY;
    for (const EdgeBox& box : boxes) {
        minY = std::min(minY, box.minY);
        maxY = std::max(maxY, box.maxY);
    }
    // About one band for two edges: 100 edges give 50 bands.
    const int bands = std::clamp(n / 2, 1, 8192);
    index.bandMinY = minY;
    index.bandMaxY = maxY;
    // An outline without height gets a band height of 1 to keep the division below defined.
    index.bandHeight = (maxY > minY) ? (maxY - minY) / bands : 1.0;
    // The top height would land one band too far, so it is clamped into the last. outlineContains
    // repeats this formula and the two must stay alike: a query height between an edge's ends then
    // falls into one of the bands that list the edge, even after rounding.
    auto bandOf = [&](double y) {
        const double f = std::floor((y - minY) / index.bandHeight);
        return static_cast<int>(std::clamp(f, 0.0, static_cast<double>(bands - 1)));
    };
    std::vector<int> counts(bands + 1, 0);
    for (const EdgeBox& box : boxes) {
        if (!(box.maxY > box.minY))
            continue;  // a horizontal edge never has exactly one end above a line
        for (int b = bandOf(box.minY); b <= bandOf(box.maxY); ++b)
            ++counts[b + 1];
    }
    // Running totals turn the counts into start positions: 2, 0 and 3 edges give the starts 0, 2,
    // 2 and the end 5. An edge appears once in each band it spans.
    for (int b = 0; b < bands; ++b)
        counts[b + 1] += counts[b];
    index.bandStart = counts;
    index.bandEdges.resize(counts[bands]);
    // The next free place in each band. This pass must visit the same edges and bands as the
    // counting pass, or entries would spill into a neighbouring band.
    std::vector<int> fill(counts.begin(), counts.end() - 1);
    for (int e = 0; e < n; ++e) {
        const EdgeBox& box = boxes[e];
        if (!(box.maxY > box.minY))
            continue;
        for (int b = bandOf(box.minY); b <= bandOf(box.maxY); ++b)
            index.bandEdges[fill[b]++] = e;
    }
    return index;
}

// Returns the unsigned distance, infinity for an empty outline, and leaves the nearest edge in the
// hint for the next query. Equal distances go to the lower edge number, so the edge reported does
// not depend on the search order.
double outlineEdgeDistance(const OutlineIndex& index, double x, double y, int* hintEdge)
{
    const int n = static_cast<int>(index.points.size());
    if (n == 0)
        return std::numeric_limits<double>::infinity();
    const std::vector<PortPoint>& p = index.points;
    auto edgeSquared = [&](int e) { return squaredDistanceToEdge(p[e], p[(e + 1) % n], x, y); };

    double best = std::numeric_limits<double>::infinity();
    int bestEdge = -1;
    // The hint only supplies a first bound that lets far boxes be skipped early; the search still
    // runs, so a poor hint costs time and not accuracy. A hint out of range, such as -1, is
    // ignored.
    if (hintEdge && *hintEdge >= 0 && *hintEdge < n) {
        best = edgeSquared(*hintEdge);
        bestEdge = *hintEdge;
    }
    // A box is passed over only when it lies clearly farther than the best edge, so rounding in
    // the box bound can never hide the nearest edge.
    auto clearlyFarther = [&](double boxSquared) { return boxSquared > best * (1.0 + 1e-9); };

    if (static_cast<int>(index.edgeBoxes.size()) == n) {
        // The same edges as the tree would leave, in index order.
        for (int e = 0; e < n; ++e) {
            if (clearlyFarther(squaredBoxDistance(index.edgeBoxes[e], x, y)))
                continue;
            const double d = edgeSquared(e);
            if (d < best || (d == best && e < bestEdge)) {
                best = d;
                bestEdge = e;
            }
        }
        if (hintEdge)
            *hintEdge = bestEdge;
        return std::sqrt(best);
    }
    // Each level of descent takes one entry off and puts two on, so the stack grows by one per
    // level. The median split keeps the depth near 30 even for the largest int edge count, well
    // below 128.
    int stack[128];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const OutlineIndex::Node& node = index.nodes[stack[--top]];
        if (clearlyFarther(squaredBoxDistance(node, x, y)))
            continue;
        if (node.count > 0) {
            for (int k = node.first; k < node.first + node.count; ++k) {
                const int e = index.edgeOrder[k];
                const double d = edgeSquared(e);
                if (d < best || (d == best && e < bestEdge)) {
                    best = d;
                    bestEdge = e;
                }
            }
            continue;
        }
        const double dl = squaredBoxDistance(index.nodes[node.first], x, y);
        const double dr = squaredBoxDistance(index.nodes[node.right], x, y);
        // Push the farther child first so the nearer one is searched first.
        if (dl <= dr) {
            stack[top++] = node.right;
            stack[top++] = node.first;
        } else {
            stack[top++] = node.first;
            stack[top++] = node.right;
        }
    }
    if (hintEdge)
        *hintEdge = bestEdge;
    return std::sqrt(best);
}

bool outlineContains(const OutlineIndex& index, double x, double y)
{
    const int n = static_cast<int>(index.points.size());
    // The lower bound belongs to the range and the upper does not: at the top height no edge end
    // lies above the line, so nothing could cross.
    if (n == 0 || !(y >= index.bandMinY) || !(y < index.bandMaxY))
        return false;
    const int bands = static_cast<int>(index.bandStart.size()) - 1;
    const double f = std::floor((y - index.bandMinY) / index.bandHeight);
    const int band = static_cast<int>(std::clamp(f, 0.0, static_cast<double>(bands - 1)));
    // Each crossing to the right of the point flips the state, so an odd number means inside,
    // whichever way round the outline runs.
    bool inside = false;
    const std::vector<PortPoint>& p = index.points;
    for (int k = index.bandStart[band]; k < index.bandStart[band + 1]; ++k) {
        const int e = index.bandEdges[k];
        if (edgeCrossesRayToRight(p[e], p[(e + 1) % n], x, y))
            inside = !inside;
    }
    return inside;
}

// Touching counts as meeting, including an end that lies on the other edge.
bool outlineEdgesMeet(const PortPoint& a1, const PortPoint& a2, const PortPoint& b1, const PortPoint& b2)
{
    // This test also settles edges on one common line, for which the side values below are zero
    // and reject nothing: (0, 0)-(1, 0) and (2, 0)-(3, 0) are told apart here alone.
    if (std::max(a1.x, a2.x) < std::min(b1.x, b2.x) || std::max(b1.x, b2.x) < std::min(a1.x, a2.x)
        || std::max(a1.y, a2.y) < std::min(b1.y, b2.y) || std::max(b1.y, b2.y) < std::min(a1.y, a2.y))
        return false;
    auto side = [](const PortPoint& o, const PortPoint& d, const PortPoint& q) {
        // Cross product whose sign tells on which side of the line from o to d the point q lies;
        // zero means on the line.
        return (d.x - o.x) * (q.y - o.y) - (d.y - o.y) * (q.x - o.x);
    };
    auto strictlySameSide = [](double s1, double s2) { return (s1 > 0.0 && s2 > 0.0) || (s1 < 0.0 && s2 < 0.0); };
    if (strictlySameSide(side(a1, a2, b1), side(a1, a2, b2)))
        return false;
    return !strictlySameSide(side(b1, b2, a1), side(b1, b2, a2));
}

// Reports the lowest edge that meets a non-neighbour, paired with the lowest such partner after
// it. Without a crossing it returns false and leaves edgeI and edgeJ as they were.
bool firstOutlineCrossing(const std::vector<PortPoint>& points, int& edgeI, int& edgeJ)
{
    const int n = static_cast<int>(points.size());
    if (n < 4)
        return false;  // no two edges that share no point
    std::vector<EdgeBox> boxes(n);
    double minX = std::numeric_limits<double>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
    for (int e = 0; e < n; ++e) {
        boxes[e] = edgeBox(points, e);
        minX = std::min(minX, boxes[e].minX);
        minY = std::min(minY, boxes[e].minY);
        maxX = std::max(maxX, boxes[e].maxX);
        maxY = std::max(maxY, boxes[e].maxY);
    }
    // Buckets over the bounding box; an edge sits in every bucket its box overlaps, so two edges
    // whose boxes overlap (ends included) always share a bucket.
    const int g = std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))), 1, 1024);
    const double cellX = (maxX > minX) ? (maxX - minX) / g : 1.0;
    const double cellY = (maxY > minY) ? (maxY - minY) / g : 1.0;
    auto cellOf = [g](double v, double origin, double size) {
        const double f = std::floor((v - origin) / size);
        return static_cast<int>(std::clamp(f, 0.0, static_cast<double>(g - 1)));
    };
    std::vector<int> start(static_cast<size_t>(g) * g + 1, 0);
    auto forCells = [&](int e, auto&& visit) {
        const int x0 = cellOf(boxes[e].minX, minX, cellX), x1 = cellOf(boxes[e].maxX, minX, cellX);
        const int y0 = cellOf(boxes[e].minY, minY, cellY), y1 = cellOf(boxes[e].maxY, minY, cellY);
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx)
                visit(cy * g + cx);
    };
    for (int e = 0; e < n; ++e)
        forCells(e, [&](int c) { ++start[c + 1]; });
    for (size_t c = 1; c < start.size(); ++c)
        start[c] += start[c - 1];
    std::vector<int> members(start.back());
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int e = 0; e < n; ++e)
        forCells(e, [&](int c) { members[fill[c]++] = e; });

    // The last edge i that was tested against each j, so a pair sharing several buckets is tested
    // once; a new i makes the old marks void without clearing them.
    std::vector<int> seenBy(n, -1);
    for (int i = 0; i < n; ++i) {
        int bestJ = n;
        const PortPoint& a1 = points[i];
        const PortPoint& a2 = points[(i + 1) % n];
        forCells(i, [&](int c) {
            for (int k = start[c]; k < start[c + 1]; ++k) {
                const int j = members[k];
                // Skips pairs already handled from the other side, neighbours that share a point,
                // including the first and last edge, and partners that could not improve on the
                // one found.
                if (j < i + 2 || j >= bestJ || (i == 0 && j == n - 1) || seenBy[j] == i)
                    continue;
                seenBy[j] = i;
                if (outlineEdgesMeet(a1, a2, points[j], points[(j + 1) % n]))
                    bestJ = j;
            }
        });
        if (bestJ < n) {
            edgeI = i;
            edgeJ = bestJ;
            return true;
        }
    }
    return false;
}

} // namespace thlm
