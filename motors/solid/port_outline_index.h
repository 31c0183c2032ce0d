#pragma once

#include <vector>

namespace thlm {

struct PortPoint {
    double x = 0.0;
    double y = 0.0;
};

// Spatial indices over the edges of a closed outline (edge i runs from point i to point i + 1,
// the last edge closes the outline). They answer exactly what a pass over every edge answers,
// so a custom port of thousands of points can be sampled on a fine grid.
struct OutlineIndex {
    struct Node {
        double minX, minY, maxX, maxY;
        int first;  // leaf: first slot in edgeOrder; inner: left child
        int count;  // leaf: number of edges; inner: 0
        int right;  // inner: right child
    };
    std::vector<PortPoint> points;
    std::vector<Node> nodes;        // bounding-volume tree, root at 0
    std::vector<int> edgeOrder;     // edge indices in leaf order
    // Each edge's box (first and count unused), for a small outline scanned edge by edge.
    std::vector<Node> edgeBoxes;
    // Edges that span each horizontal band, for the inside test.
    double bandMinY = 0.0;
    double bandMaxY = 0.0;
    double bandHeight = 0.0;
    std::vector<int> bandStart;     // bandCount + 1 offsets into bandEdges
    std::vector<int> bandEdges;
};

OutlineIndex buildOutlineIndex(const std::vector<PortPoint>& points);

// Smallest distance from (x, y) to any edge. hintEdge, when not null, holds an edge likely to be
// near (for example the nearest edge of the previous query) and receives the nearest edge found.
double outlineEdgeDistance(const OutlineIndex& index, double x, double y, int* hintEdge = nullptr);
// Even-odd inside test along +x: edges with exactly one end above the point's y whose crossing
// with the horizontal line through the point lies at a larger x.
bool outlineContains(const OutlineIndex& index, double x, double y);

// The two formulas every distance and inside test shares, so indexed and plain passes agree.
double squaredDistanceToEdge(const PortPoint& a, const PortPoint& b, double x, double y);
bool edgeCrossesRayToRight(const PortPoint& a, const PortPoint& b, double x, double y);

// First pair (i ascending, then j ascending from i + 2, leaving out the pair (0, n - 1)) of edges
// that do not share a point and meet (touching, overlapping and T contacts count). Returns false
// when no such pair exists.
bool firstOutlineCrossing(const std::vector<PortPoint>& points, int& edgeI, int& edgeJ);
// The meeting test of two edges (a1, a2) and (b1, b2).
bool outlineEdgesMeet(const PortPoint& a1, const PortPoint& a2, const PortPoint& b1, const PortPoint& b2);

} // namespace thlm
