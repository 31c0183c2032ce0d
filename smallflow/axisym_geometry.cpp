/*
 * Converts between conserved states and primitive ones, and turns a mesh into the flat face and
 * cell arrays the march runs on. Connectivity supplies each face once, boundary faces get their
 * kind from the caller's mapping, and a second pass gives every cell its signed face list. The
 * result becomes valid only at the end, so an early return carries just a message.
 */
#include "smallflow/axisym.h"

#include "flowfield/euler/euler_connectivity.h"

#include <algorithm>

namespace thlm::axisym {

State toPrimitive(const State& u, double gamma)
{
    const double ux = u[1] / u[0];
    const double ur = u[2] / u[0];
    return {u[0], ux, ur, (gamma - 1.0) * (u[3] - 0.5 * u[0] * (ux * ux + ur * ur))};
}

State toConserved(const State& w, double gamma)
{
    return {w[0], w[0] * w[1], w[0] * w[2], w[3] / (gamma - 1.0) + 0.5 * w[0] * (w[1] * w[1] + w[2] * w[2])};
}

Geometry buildGeometry(const FlowfieldMesh& mesh, const BoundaryMapping& boundaryOf)
{
    Geometry g;
    if (!mesh.valid || mesh.cells.empty()) {
        g.message = QStringLiteral("The mesh is not valid.");
        return g;
    }
    // Without a mapping no boundary face could be given a kind.
    if (!boundaryOf) {
        g.message = QStringLiteral("The geometry needs a mapping from the mesh's boundary labels to boundary kinds.");
        return g;
    }
    const EulerConnectivity connectivity = buildEulerConnectivity(mesh);
    if (!connectivity.valid) {
        g.message = QStringLiteral("Mesh connectivity: ") + connectivity.message;
        return g;
    }
    const size_t cells = mesh.cells.size();
    g.faces.reserve(connectivity.faces.size());
    g.cellFaces.assign(cells, {});
    for (const EulerFace& e : connectivity.faces) {
        Face f;
        f.owner = e.owner;
        f.neighbour = e.neighbor;
        f.nx = e.nx;
        f.nr = e.nr;
        f.x = 0.5 * (mesh.nodes[size_t(e.nodeA)].x + mesh.nodes[size_t(e.nodeB)].x);
        f.r = e.rMid;
        f.length = e.length;
        // Radius times length is the swept area per radian; a face at r = 0.5 of length 0.2 gets
        // 0.1, and one on the axis gets zero.
        f.area = f.r * f.length;
        // The mapping sees the face with its normal, midpoint and area already filled in.
        if (e.neighbor < 0)
            f.boundary = boundaryOf(e.label, f);
        g.faces.push_back(f);
    }
    for (size_t k = 0; k < g.faces.size(); ++k) {
        const Face& f = g.faces[k];
        // The sign is +1 where the stored normal points out of the cell.
        g.cellFaces[size_t(f.owner)].emplace_back(int(k), 1.0);
        if (f.neighbour >= 0)
            g.cellFaces[size_t(f.neighbour)].emplace_back(int(k), -1.0);
    }
    g.cellArea.resize(cells);
    g.cellX.resize(cells);
    g.cellR.resize(cells);
    for (size_t c = 0; c < cells; ++c) {
        g.cellArea[c] = mesh.cells[c].area;
        g.cellX[c] = mesh.cells[c].x;
        g.cellR[c] = mesh.cells[c].r;
    }
    const auto [lo, hi] = std::minmax_element(g.cellX.begin(), g.cellX.end());
    // The floor keeps the march's division by this extent finite when all centroids share one x.
    g.axialExtent = std::max(*hi - *lo, 1e-12);
    g.valid = true;
    return g;
}

} // namespace thlm::axisym
