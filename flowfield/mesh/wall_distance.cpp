#include "flowfield/mesh/wall_distance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace thlm {
namespace {

struct Segment {
    double x1, r1, x2, r2;
};

// The offset from the nearest point of the segment to (x, r), the projection parameter clamped to
// the segment.
void segmentOffset(const Segment& s, double x, double r, double& ox, double& orr)
{
    const double dx = s.x2 - s.x1;
    const double dr = s.r2 - s.r1;
    const double lengthSquared = dx * dx + dr * dr;
    double u = lengthSquared > 0.0 ? ((x - s.x1) * dx + (r - s.r1) * dr) / lengthSquared : 0.0;
    u = std::clamp(u, 0.0, 1.0);
    ox = x - (s.x1 + u * dx);
    orr = r - (s.r1 + u * dr);
}

double segmentDistance(const Segment& s, double x, double r)
{
    double ox = 0.0;
    double orr = 0.0;
    segmentOffset(s, x, r, ox, orr);
    return std::hypot(ox, orr);
}

// The mesh's usable wall segments; empty when it has none. The field is filled with the
// unavailable reason when the mesh cannot give distances.
bool collectWallSegments(const FlowfieldMesh& mesh, WallDistanceField& field, std::vector<Segment>& segments)
{
    if (!mesh.valid || mesh.cells.empty() || mesh.nodes.empty()) {
        field.statusText = QStringLiteral("Wall distance unavailable: invalid or empty mesh.");
        return false;
    }
    const int nodeCount = static_cast<int>(mesh.nodes.size());
    for (const FlowfieldBoundaryEdge& edge : mesh.boundaryEdges) {
        if (edge.label != FlowfieldBoundaryLabel::Wall || edge.node0 < 0 || edge.node1 < 0 || edge.node0 >= nodeCount
            || edge.node1 >= nodeCount)
            continue;
        const FlowfieldMeshNode& a = mesh.nodes[static_cast<size_t>(edge.node0)];
        const FlowfieldMeshNode& b = mesh.nodes[static_cast<size_t>(edge.node1)];
        segments.push_back({a.x, a.r, b.x, b.r});
    }
    if (segments.empty()) {
        field.statusText = QStringLiteral("Wall distance unavailable: mesh has no solid wall edges.");
        return false;
    }
    return true;
}

void finishField(const FlowfieldMesh& mesh, size_t segmentCount, WallDistanceField& field)
{
    for (double& d : field.distances)
        if (!std::isfinite(d))
            d = 0.0;
    const auto [lo, hi] = std::minmax_element(field.distances.begin(), field.distances.end());
    field.minDistanceM = *lo;
    field.maxDistanceM = *hi;
    field.valid = true;
    field.coarseWallNormalMesh = mesh.radialCells < 16;
    if (field.coarseWallNormalMesh)
        field.statusText = QStringLiteral("Wall distance available (%1 wall edges); wall-normal mesh is coarse (%2 radial "
                                          "cells) — turbulence preview will be under-resolved near walls.")
                               .arg(segmentCount)
                               .arg(mesh.radialCells);
    else
        field.statusText = QStringLiteral("Wall distance available (%1 wall edges).").arg(segmentCount);
}

double exhaustiveDistance(const std::vector<Segment>& segments, double x, double r)
{
    double best = std::numeric_limits<double>::infinity();
    for (const Segment& s : segments) {
        const double d = segmentDistance(s, x, r);
        if (d < best)
            best = d;
    }
    return best;
}

// A bounding-box tree over the segments, leaves of a few segments each, built by splitting along
// the wider side at the median.
class SegmentTree {
public:
    explicit SegmentTree(const std::vector<Segment>& segments) : segments_(segments)
    {
        order_.resize(segments.size());
        std::iota(order_.begin(), order_.end(), 0);
        for (const Segment& s : segments)
            scale_ = std::max({scale_, std::fabs(s.x1), std::fabs(s.x2), std::fabs(s.r1), std::fabs(s.r2)});
        nodes_.reserve(2 * segments.size() / kLeafSize + 2);
        build(0, order_.size());
    }

    // The distance to the nearest segment; `hint` is a segment likely to be near (the previous
    // cell's), measured first so that most boxes are passed over at once, and is updated.
    double nearest(double x, double r, size_t& hint) const
    {
        double best = segmentDistance(segments_[hint], x, r);
        // Rounding can leave a computed distance a few ulps below the true distance to a box, so
        // a box is passed over only when it lies clearly beyond the best distance found.
        const double slack = 1e-12 * std::max({scale_, std::fabs(x), std::fabs(r)});
        const auto beyond = [&](const Node& node) {
            const double bound = best * (1.0 + 1e-9) + slack;
            return boxDistanceSquared(node, x, r) > bound * bound;
        };
        int stack[128];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& node = nodes_[static_cast<size_t>(stack[--top])];
            if (beyond(node))
                continue;
            if (node.left < 0) {
                for (size_t k = node.begin; k < node.end; ++k) {
                    double ox = 0.0;
                    double orr = 0.0;
                    segmentOffset(segments_[order_[k]], x, r, ox, orr);
                    // The plain square is within a few ulps of the square of the hypot, so a
                    // segment whose square is clearly larger cannot be nearer.
                    if (ox * ox + orr * orr > best * best * (1.0 + 1e-6))
                        continue;
                    const double d = std::hypot(ox, orr);
                    if (d < best) {
                        best = d;
                        hint = order_[k];
                    }
                }
                continue;
            }
            const Node& left = nodes_[static_cast<size_t>(node.left)];
            const Node& right = nodes_[static_cast<size_t>(node.right)];
            // Nearer child last, so that it is searched first.
            if (boxDistanceSquared(left, x, r) < boxDistanceSquared(right, x, r)) {
                stack[top++] = node.right;
                stack[top++] = node.left;
            } else {
                stack[top++] = node.left;
                stack[top++] = node.right;
            }
        }
        return best;
    }

private:
    static constexpr size_t kLeafSize = 8;

    struct Node {
        double xMin, xMax, rMin, rMax;
        size_t begin, end;
        int left = -1;
        int right = -1;
    };

    static double boxDistanceSquared(const Node& node, double x, double r)
    {
        const double dx = std::max({node.xMin - x, 0.0, x - node.xMax});
        const double dr = std::max({node.rMin - r, 0.0, r - node.rMax});
        return dx * dx + dr * dr;
    }

    int build(size_t begin, size_t end)
    {
        Node node{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), begin, end};
        for (size_t k = begin; k < end; ++k) {
            const Segment& s = segments_[order_[k]];
            node.xMin = std::min({node.xMin, s.x1, s.x2});
            node.xMax = std::max({node.xMax, s.x1, s.x2});
            node.rMin = std::min({node.rMin, s.r1, s.r2});
            node.rMax = std::max({node.rMax, s.r1, s.r2});
        }
        const int index = static_cast<int>(nodes_.size());
        nodes_.push_back(node);
        if (end - begin <= kLeafSize)
            return index;
        const bool alongX = node.xMax - node.xMin >= node.rMax - node.rMin;
        const size_t middle = begin + (end - begin) / 2;
        std::nth_element(order_.begin() + static_cast<std::ptrdiff_t>(begin),
                         order_.begin() + static_cast<std::ptrdiff_t>(middle),
                         order_.begin() + static_cast<std::ptrdiff_t>(end), [&](size_t a, size_t b) {
                             const Segment& sa = segments_[a];
                             const Segment& sb = segments_[b];
                             return alongX ? sa.x1 + sa.x2 < sb.x1 + sb.x2 : sa.r1 + sa.r2 < sb.r1 + sb.r2;
                         });
        const int left = build(begin, middle);
        const int right = build(middle, end);
        nodes_[static_cast<size_t>(index)].left = left;
        nodes_[static_cast<size_t>(index)].right = right;
        return index;
    }

    const std::vector<Segment>& segments_;
    std::vector<size_t> order_;
    std::vector<Node> nodes_;
    double scale_ = 0.0;
};

bool allFinite(const std::vector<Segment>& segments)
{
    for (const Segment& s : segments)
        if (!std::isfinite(s.x1) || !std::isfinite(s.x2) || !std::isfinite(s.r1) || !std::isfinite(s.r2))
            return false;
    return true;
}

bool coordinatesModest(const std::vector<Segment>& segments)
{
    for (const Segment& s : segments)
        if (std::max({std::fabs(s.x1), std::fabs(s.x2), std::fabs(s.r1), std::fabs(s.r2)}) > 1e100)
            return false;
    return true;
}

}  // namespace

WallDistanceField computeWallDistancesExhaustive(const FlowfieldMesh& mesh)
{
    WallDistanceField field;
    std::vector<Segment> segments;
    if (!collectWallSegments(mesh, field, segments))
        return field;
    field.distances.resize(mesh.cells.size());
    for (size_t c = 0; c < mesh.cells.size(); ++c)
        field.distances[c] = exhaustiveDistance(segments, mesh.cells[c].x, mesh.cells[c].r);
    finishField(mesh, segments.size(), field);
    return field;
}

WallDistanceField computeWallDistances(const FlowfieldMesh& mesh)
{
    WallDistanceField field;
    std::vector<Segment> segments;
    if (!collectWallSegments(mesh, field, segments))
        return field;
    // The tree's box distances square the gaps: a mesh whose coordinates are not finite or could
    // overflow them is searched exhaustively.
    if (!allFinite(segments) || !coordinatesModest(segments))
        return computeWallDistancesExhaustive(mesh);
    const SegmentTree tree(segments);
    field.distances.resize(mesh.cells.size());
    size_t hint = 0;  // neighbouring cells, met one after the other, share their nearest segment
    for (size_t c = 0; c < mesh.cells.size(); ++c) {
        const double x = mesh.cells[c].x;
        const double r = mesh.cells[c].r;
        const bool modest = std::isfinite(x) && std::isfinite(r) && std::fabs(x) <= 1e100 && std::fabs(r) <= 1e100;
        field.distances[c] = modest ? tree.nearest(x, r, hint) : exhaustiveDistance(segments, x, r);
    }
    finishField(mesh, segments.size(), field);
    return field;
}

}  // namespace thlm
