#include "flowfield/euler/euler_connectivity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace thlm {
namespace {

struct OpenEdge {
    int nodeA;
    int nodeB;
    int cell;
};

std::uint64_t edgeKey(int a, int b)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::min(a, b))) << 32)
           | static_cast<std::uint32_t>(std::max(a, b));
}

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
    std::vector<EulerFace> interior;
    interior.reserve(2 * mesh.cells.size());
    // Edges met once so far, keyed by (smaller node, larger node); hashed, since the face order
    // depends only on the order the cells are visited in.
    std::unordered_map<std::uint64_t, OpenEdge> open;
    open.reserve(2 * mesh.cells.size() + 16);
    for (int cell = 0; cell < cellCount; ++cell) {
        const auto& nodes = mesh.cells[static_cast<size_t>(cell)].nodes;
        for (int e = 0; e < 4; ++e) {
            const int a = nodes[static_cast<size_t>(e)];
            const int b = nodes[static_cast<size_t>((e + 1) % 4)];
            if (a < 0 || a >= nodeCount || b < 0 || b >= nodeCount)
                return blocked(QStringLiteral("Cell edge references an invalid node or owner; connectivity blocked."));
            const std::uint64_t key = edgeKey(a, b);
            const auto found = open.find(key);
            if (found == open.end()) {
                open.emplace(key, OpenEdge{a, b, cell});
                continue;
            }
            const OpenEdge edge = found->second;
            open.erase(found);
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
    for (const auto& entry : open)
        if (boundaryKeys.find(entry.first) == boundaryKeys.end())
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
