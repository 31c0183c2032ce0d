#include "flowfield/euler/euler_connectivity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace thlm {
namespace {

std::uint64_t edgeKey(int a, int b)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::min(a, b))) << 32)
           | static_cast<std::uint32_t>(std::max(a, b));
}

struct OpenEdge {
    int nodeA;
    int nodeB;
    int cell;
    int high;  // the larger node of the edge; the list it hangs in is the smaller node's
    int next;  // the next open edge of the same smaller node, or -1
};

// The edges met once so far, kept in one short list per smaller node: the cells of a node share
// only a handful of edges, so a walk of its list is cheaper than hashing every edge.
class OpenEdges {
public:
    explicit OpenEdges(int nodeCount, std::size_t expected) : head(static_cast<std::size_t>(nodeCount), -1)
    {
        pool.reserve(expected);
    }

    // Takes the open edge between a and b out of the lists when there is one.
    bool take(int a, int b, OpenEdge& edge)
    {
        const int low = std::min(a, b);
        const int high = std::max(a, b);
        int* link = &head[static_cast<std::size_t>(low)];
        while (*link >= 0) {
            OpenEdge& candidate = pool[static_cast<std::size_t>(*link)];
            if (candidate.high == high) {
                const int k = *link;
                edge = candidate;
                *link = candidate.next;
                candidate.next = freeList;
                freeList = k;
                return true;
            }
            link = &candidate.next;
        }
        return false;
    }

    void open(int a, int b, int cell)
    {
        const int low = std::min(a, b);
        const OpenEdge edge{a, b, cell, std::max(a, b), head[static_cast<std::size_t>(low)]};
        int k = freeList;
        if (k >= 0) {
            freeList = pool[static_cast<std::size_t>(k)].next;
            pool[static_cast<std::size_t>(k)] = edge;
        } else {
            k = static_cast<int>(pool.size());
            pool.push_back(edge);
        }
        head[static_cast<std::size_t>(low)] = k;
    }

    // True when f(key) holds for every edge still open.
    template <typename F>
    bool allOf(F f) const
    {
        for (std::size_t low = 0; low < head.size(); ++low)
            for (int k = head[low]; k >= 0; k = pool[static_cast<std::size_t>(k)].next)
                if (!f(edgeKey(static_cast<int>(low), pool[static_cast<std::size_t>(k)].high)))
                    return false;
        return true;
    }

private:
    std::vector<int> head;
    std::vector<OpenEdge> pool;
    int freeList = -1;
};

EulerConnectivity blocked(const QString& message)
{
    EulerConnectivity c;
    c.message = message;
    return c;
}

// Length, midpoint radius and the unit normal turned towards the reference point (a normal at right
// angles to it keeps its first orientation).
void setGeometry(EulerFace& face, const FlowfieldMeshNode& a, const FlowfieldMeshNode& b, double towardsX,
                 double towardsR)
{
    const double dx = b.x - a.x;
    const double dr = b.r - a.r;
    face.length = std::hypot(dx, dr);
    face.rMid = 0.5 * (a.r + b.r);
    if (!(face.length > 0.0)) {
        face.nx = 0.0;
        face.nr = 0.0;
        return;
    }
    face.nx = dr / face.length;
    face.nr = -dx / face.length;
    const double mx = 0.5 * (a.x + b.x);
    const double mr = 0.5 * (a.r + b.r);
    if (face.nx * (towardsX - mx) + face.nr * (towardsR - mr) < 0.0) {
        face.nx = -face.nx;
        face.nr = -face.nr;
    }
}

}  // namespace

EulerConnectivity buildEulerConnectivity(const FlowfieldMesh& mesh)
{
    if (!mesh.valid || mesh.cells.empty() || mesh.nodes.empty())
        return blocked(QStringLiteral("Cannot build face connectivity: the mesh is invalid or empty."));
    const int nodeCount = static_cast<int>(mesh.nodes.size());
    const int cellCount = static_cast<int>(mesh.cells.size());

    EulerConnectivity c;
    // The boundary faces are appended to the interior ones: room for both at once.
    std::vector<EulerFace> interior;
    interior.reserve(2 * mesh.cells.size() + mesh.boundaryEdges.size());
    OpenEdges open(nodeCount, 2 * mesh.cells.size() + 16);
    for (int cell = 0; cell < cellCount; ++cell) {
        const auto& nodes = mesh.cells[static_cast<size_t>(cell)].nodes;
        for (int e = 0; e < 4; ++e) {
            const int a = nodes[static_cast<size_t>(e)];
            const int b = nodes[static_cast<size_t>((e + 1) % 4)];
            if (a < 0 || a >= nodeCount || b < 0 || b >= nodeCount)
                return blocked(QStringLiteral("Cell edge references an invalid node or owner; connectivity blocked."));
            OpenEdge edge{};
            if (!open.take(a, b, edge)) {
                open.open(a, b, cell);
                continue;
            }
            if (edge.cell == cell)
                return blocked(
                    QStringLiteral("Duplicate cell edge found on the same owner; connectivity blocked."));
            EulerFace face;
            face.nodeA = edge.nodeA;
            face.nodeB = edge.nodeB;
            face.owner = edge.cell;
            face.neighbor = cell;
            const FlowfieldMeshCell& neighbour = mesh.cells[static_cast<size_t>(cell)];
            setGeometry(face, mesh.nodes[static_cast<size_t>(edge.nodeA)], mesh.nodes[static_cast<size_t>(edge.nodeB)],
                        neighbour.x, neighbour.r);
            interior.push_back(face);
        }
    }

    std::vector<EulerFace> boundary;
    boundary.reserve(mesh.boundaryEdges.size());
    std::unordered_set<std::uint64_t> boundaryKeys;
    boundaryKeys.reserve(mesh.boundaryEdges.size() + 16);
    for (const FlowfieldBoundaryEdge& edge : mesh.boundaryEdges) {
        if (edge.cell < 0 || edge.cell >= cellCount || edge.node0 < 0 || edge.node0 >= nodeCount || edge.node1 < 0
            || edge.node1 >= nodeCount)
            return blocked(QStringLiteral("Boundary edge references an invalid node or cell; connectivity blocked."));
        EulerFace face;
        face.nodeA = edge.node0;
        face.nodeB = edge.node1;
        face.owner = edge.cell;
        face.neighbor = -1;
        face.label = edge.label;
        const FlowfieldMeshNode& a = mesh.nodes[static_cast<size_t>(edge.node0)];
        const FlowfieldMeshNode& b = mesh.nodes[static_cast<size_t>(edge.node1)];
        const FlowfieldMeshCell& owner = mesh.cells[static_cast<size_t>(edge.cell)];
        // The owner's centroid mirrored through the edge midpoint: the normal points away from it.
        const double mirrorX = (a.x + b.x) - owner.x;
        const double mirrorR = (a.r + b.r) - owner.r;
        setGeometry(face, a, b, mirrorX, mirrorR);
        boundary.push_back(face);
        boundaryKeys.insert(edgeKey(edge.node0, edge.node1));
    }
    if (!open.allOf([&](std::uint64_t key) { return boundaryKeys.find(key) != boundaryKeys.end(); }))
        return blocked(QStringLiteral("Mesh has an unpaired, untagged cell edge; connectivity blocked."));

    c.interiorFaceCount = static_cast<int>(interior.size());
    c.boundaryFaceCount = static_cast<int>(boundary.size());
    c.faces = std::move(interior);
    c.faces.insert(c.faces.end(), boundary.begin(), boundary.end());
    c.singleBlock = mesh.singleBlock;
    c.valid = true;
    c.message = QStringLiteral("Euler connectivity: %1 interior + %2 boundary faces.")
                    .arg(c.interiorFaceCount)
                    .arg(c.boundaryFaceCount);
    return c;
}

}  // namespace thlm
