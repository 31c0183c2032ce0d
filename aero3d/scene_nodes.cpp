// Corner data for smooth colours: node values as the mean of the cells around a node, and wall
// corners averaged over neighbouring faces of one part. Neither ever mixes the two faces of a fin
// plate, which belong to cells on different sides and show different flows.

#include "aero3d/scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm::aero3d {

// Binary search: finNodes has to be sorted in ascending order.
bool Scene::onFin(int node) const { return std::binary_search(finNodes.begin(), finNodes.end(), node); }

// Averages the finite cell values around one node, at most eight in the main block away from the
// core. The layer argument is the azimuthal layer of the polygon asking and matters only at fin
// nodes. Without a finite cell the result is NaN, and the callers here then use the polygon's own
// value.
double Scene::nodeValue(int block, int column, int row, int plane, int layer, FlowfieldField field) const
{
    if (!ok)
        return std::numeric_limits<double>::quiet_NaN();
    const Mesh& m = *mesh;
    const int nx = m.columns;
    const int nr = m.rows;
    const int nw = m.coreRows;
    const int nk = m.azimuthalCells;
    const int ib = m.baseColumn;
    const bool core = !m.sting && nw > 0;
    const int mainCells = nx * nr * nk;
    double sum = 0.0;
    int count = 0;
    // A cell without a finite value counts neither in the sum nor in the divisor: 2, NaN and 4
    // give 3.
    auto take = [&](int cell) {
        if (cell < 0 || cell >= cellCount())
            return;
        const double v = cellValue(cell, field);
        if (std::isfinite(v)) {
            sum += v;
            ++count;
        }
    };
    auto mainCell = [&](int i, int j, int k) { return i + nx * (j + nr * k); };
    auto coreCell = [&](int i, int j, int k) { return mainCells + (i - ib) + (nx - ib) * (j + nw * k); };
    // The core's top row shares its nodes with row 0 of the main block. Switching to that block
    // gives one value from either side, so smooth colours meet without a seam.
    if (block == 1 && row >= nw) {
        block = 0;
        row = 0;
    }
    if (block == 1) {
        if (!core)
            return std::numeric_limits<double>::quiet_NaN();
        // Planes 0 and nk have a layer on one side only, and the mean is then taken over that
        // layer.
        for (int k = plane - 1; k <= plane; ++k) {
            if (k < 0 || k >= nk)
                continue;
            for (int i = column - 1; i <= column; ++i) {
                if (i < ib || i >= nx)
                    continue;
                if (row >= 1)
                    take(coreCell(i, row - 1, k));
                take(coreCell(i, row, k));
            }
        }
    } else {
        const int node = column + (nx + 1) * (row + (nr + 1) * plane);
        // Plane p lies between layers p - 1 and p. For a polygon in layer 4 at fin plane 5 only k
        // = 4 passes the test below; for one in layer 5 only k = 5 does.
        const bool fin = onFin(node);
        for (int k = plane - 1; k <= plane; ++k) {
            if (k < 0 || k >= nk)
                continue;
            // On a fin plate only the layer on the polygon's own side.
            if (fin && ((k == plane - 1) != (layer < plane)))
                continue;
            for (int i = column - 1; i <= column; ++i) {
                if (i < 0 || i >= nx)
                    continue;
                if (row >= 1 && row <= nr)
                    take(mainCell(i, row - 1, k));
                if (row < nr)
                    take(mainCell(i, row, k));
                // Below row 0 lie the core's top cells, but only from column ib on; without them
                // this node would differ from what the core side expects.
                if (row == 0 && core && i >= ib)
                    take(coreCell(i, nw - 1, k));
            }
        }
    }
    return count > 0 ? sum / count : std::numeric_limits<double>::quiet_NaN();
}

// Returns one entry for each wall face, in the order of wallFaces: four corner values, then four
// normals. Faces meeting at a node are found through a sorted list of node and sample pairs
// instead of a search over all faces for each corner.
std::vector<WallCorners> Scene::wallCorners(FlowfieldField field) const
{
    std::vector<WallCorners> corners;
    if (!ok)
        return corners;
    const Mesh& m = *mesh;
    const size_t n = wallFaces.size();
    struct Sample {
        double value;
        Vec3 normal;
        int part;
        int layer;
    };
    std::vector<Sample> samples(n);
    std::vector<std::pair<int, int>> pairs;  // (corner node, sample)
    pairs.reserve(4 * n);
    for (size_t s = 0; s < n; ++s) {
        const Mesh::Face& f = m.faces[static_cast<size_t>(wallFaces[s])];
        Sample& a = samples[s];
        a.value = wallValue(s, f.owner, field);
        // A face without area gets a zero normal. It then fails the angle test below against every
        // face, itself included, so it neither affects its neighbours nor takes their values.
        a.normal = f.areaMagnitude > 0.0
                       ? Vec3{f.area.x / f.areaMagnitude, f.area.y / f.areaMagnitude, f.area.z / f.areaMagnitude}
                       : Vec3{};
        a.part = f.tag;
        a.layer = m.cells[static_cast<size_t>(f.owner)].k;
        for (int q : f.nodes)
            pairs.emplace_back(q, static_cast<int>(s));
    }
    // Sorting brings the faces of one node together. The lookup below starts at (q, -1), which
    // precedes every real pair of node q because sample indices start at 0.
    std::sort(pairs.begin(), pairs.end());
    const long long mainNodes = static_cast<long long>(m.columns + 1) * (m.rows + 1) * (m.azimuthalCells + 1);
    const int planeNodes = (m.columns + 1) * (m.rows + 1);
    corners.resize(n);
    for (size_t s = 0; s < n; ++s) {
        const Sample& a = samples[s];
        const Mesh::Face& f = m.faces[static_cast<size_t>(wallFaces[s])];
        WallCorners& out = corners[s];
        for (int c = 0; c < 4; ++c) {
            const int q = f.nodes[static_cast<size_t>(c)];
            // Fin nodes are looked up only among main block nodes. The plane computed next has a
            // meaning only for those, as core nodes are numbered after them in another layout.
            const bool fin = q < mainNodes && onFin(q);
            // Main nodes are numbered plane by plane: with 12 nodes to a plane, node 29 is on
            // plane 2.
            const int plane = planeNodes > 0 ? q / planeNodes : 0;
            Vec3 normalSum;
            double valueSum = 0.0;
            int values = 0;
            auto it = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(q, -1));
            for (; it != pairs.end() && it->first == q; ++it) {
                const Sample& b = samples[static_cast<size_t>(it->second)];
                if (b.part != a.part)
                    continue;
                // The unit normals must lie within 60 degrees of each other (cosine 0.5). A 45
                // degree bend is smoothed, a 90 degree corner keeps its crease in both colour and
                // light.
                if (b.normal.x * a.normal.x + b.normal.y * a.normal.y + b.normal.z * a.normal.z < 0.5)
                    continue;
                // Both faces must belong to layers on the same side of the fin's plane.
                if (fin && ((b.layer < plane) != (a.layer < plane)))
                    continue;
                normalSum = {normalSum.x + b.normal.x, normalSum.y + b.normal.y, normalSum.z + b.normal.z};
                if (std::isfinite(b.value)) {
                    valueSum += b.value;
                    ++values;
                }
            }
            const double len = std::sqrt(normalSum.x * normalSum.x + normalSum.y * normalSum.y + normalSum.z * normalSum.z);
            const Vec3 normal = len > 0.0 ? Vec3{normalSum.x / len, normalSum.y / len, normalSum.z / len} : a.normal;
            // The face's own value fills in when no neighbour has a finite one. Normals start at
            // index 4, three numbers to a corner, so corner 2 uses 10 to 12.
            out[static_cast<size_t>(c)] = static_cast<float>(values > 0 ? valueSum / values : a.value);
            out[static_cast<size_t>(4 + 3 * c)] = static_cast<float>(normal.x);
            out[static_cast<size_t>(5 + 3 * c)] = static_cast<float>(normal.y);
            out[static_cast<size_t>(6 + 3 * c)] = static_cast<float>(normal.z);
        }
    }
    return corners;
}

}  // namespace thlm::aero3d
