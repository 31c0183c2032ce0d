/*
 * Computes cell areas, centroids and aspect ratios, then sums up how good the mesh is as a whole
 * and in four radial plume bands. setCellGeometry has to run on the cells first, because the later
 * passes read the stored area and centroid. measureAspectRatios fills the per-cell array that
 * computeBandDiagnostics takes, indexed like mesh.cells. Neighbour growth comes from
 * forEachInteriorEdge, which hands pairs of cell indices to a callback. A cell without a positive
 * area counts as inverted and is kept out of the area extremes and the bands.
 */
#include "flowfield/mesh/mesh_quality.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace thlm {
namespace {

double distance(const FlowfieldMeshNode& a, const FlowfieldMeshNode& b)
{
    return std::hypot(b.x - a.x, b.r - a.r);
}

// Symmetric and at least 1 for positive areas: 2 and 3 give 1.5 in either order. Callers must
// exclude zero and negative areas first.
double areaRatio(double a, double b)
{
    return std::max(a / b, b / a);
}

}  // namespace

// The sign of the area follows the node order: counter-clockwise in the (x, r) plane is positive.
// Reversing a cell's nodes therefore makes measureCellAreas count it as inverted.
void setCellGeometry(FlowfieldMeshCell& cell, const std::vector<FlowfieldMeshNode>& nodes)
{
    double twiceArea = 0.0;
    double cx = 0.0;
    double cr = 0.0;
    for (int k = 0; k < 4; ++k) {
        const FlowfieldMeshNode& a = nodes[static_cast<size_t>(cell.nodes[static_cast<size_t>(k)])];
        const FlowfieldMeshNode& b = nodes[static_cast<size_t>(cell.nodes[static_cast<size_t>((k + 1) % 4)])];
        const double cross = a.x * b.r - b.x * a.r;
        twiceArea += cross;
        cx += (a.x + b.x) * cross;
        cr += (a.r + b.r) * cross;
    }
    cell.area = 0.5 * twiceArea;
    // The centroid formula divides by the area, so a collapsed cell takes the node mean instead.
    // The sums are reset because they already hold cross-product terms.
    if (std::fabs(twiceArea) <= 1e-18) {
        cx = cr = 0.0;
        for (int node : cell.nodes) {
            cx += nodes[static_cast<size_t>(node)].x;
            cr += nodes[static_cast<size_t>(node)].r;
        }
        cell.x = 0.25 * cx;
        cell.r = 0.25 * cr;
        return;
    }
    // The shoelace centroid divides by six areas, which is three times twiceArea. For the unit
    // square cx = 3 and twiceArea = 2, giving x = 0.5.
    cell.x = cx / (3.0 * twiceArea);
    cell.r = cr / (3.0 * twiceArea);
}

double cellAspectRatio(const FlowfieldMeshCell& cell, const std::vector<FlowfieldMeshNode>& nodes)
{
    const FlowfieldMeshNode& n0 = nodes[static_cast<size_t>(cell.nodes[0])];
    const FlowfieldMeshNode& n1 = nodes[static_cast<size_t>(cell.nodes[1])];
    const FlowfieldMeshNode& n2 = nodes[static_cast<size_t>(cell.nodes[2])];
    const FlowfieldMeshNode& n3 = nodes[static_cast<size_t>(cell.nodes[3])];
    const double a = 0.5 * (distance(n0, n1) + distance(n3, n2));
    const double b = 0.5 * (distance(n0, n3) + distance(n1, n2));
    return std::max(a, b) / std::max(std::min(a, b), 1e-15);
}

void measureCellAreas(FlowfieldMesh& mesh)
{
    mesh.cellCount = static_cast<int>(mesh.cells.size());
    mesh.invertedCells = 0;
    mesh.minAreaM2 = 0.0;
    mesh.maxAreaM2 = 0.0;
    bool anyPositive = false;
    for (const FlowfieldMeshCell& cell : mesh.cells) {
        // The negated test also counts zero and NaN areas as inverted.
        if (!(cell.area > 0.0)) {
            ++mesh.invertedCells;
            continue;
        }
        // The first positive area seeds both extremes; starting the minimum from 0 would keep it
        // at 0.
        if (!anyPositive) {
            mesh.minAreaM2 = mesh.maxAreaM2 = cell.area;
            anyPositive = true;
        } else {
            mesh.minAreaM2 = std::min(mesh.minAreaM2, cell.area);
            mesh.maxAreaM2 = std::max(mesh.maxAreaM2, cell.area);
        }
    }
    // An empty mesh, or one with no positive area, leaves the minimum at 0 and so is not ok.
    mesh.qualityOk = mesh.minAreaM2 > 0.0 && mesh.invertedCells == 0;
}

void measureAspectRatios(FlowfieldMesh& mesh, bool positiveAreaOnly, std::vector<double>& aspect)
{
    aspect.assign(mesh.cells.size(), 0.0);
    mesh.maxAspectRatio = 0.0;
    mesh.worstAspectCell = -1;
    for (size_t c = 0; c < mesh.cells.size(); ++c) {
        if (positiveAreaOnly && !(mesh.cells[c].area > 0.0))
            continue;
        aspect[c] = cellAspectRatio(mesh.cells[c], mesh.nodes);
        if (mesh.worstAspectCell < 0 || aspect[c] > mesh.maxAspectRatio) {
            mesh.maxAspectRatio = aspect[c];
            mesh.worstAspectCell = static_cast<int>(c);
        }
    }
}

void forEachInteriorEdge(const FlowfieldMesh& mesh, const std::function<void(int, int)>& visit)
{
    const int cellCount = static_cast<int>(mesh.cells.size());
    if (mesh.singleBlock && mesh.radialCells > 0 && cellCount == mesh.axialCells * mesh.radialCells) {
        // A structured block meets its lower neighbour on a cell's first side and its upstream
        // neighbour on its last: the same order as the general walk below, without the table.
        const int ny = mesh.radialCells;
        // Cells are numbered axis to wall within a column, column after column. With ny = 4, cell
        // 5 meets cell 4 below it and cell 1 upstream.
        for (int c = 0; c < cellCount; ++c) {
            if (c % ny > 0)
                visit(c - 1, c);
            if (c >= ny)
                visit(c - ny, c);
        }
        return;
    }
    std::unordered_map<std::uint64_t, int> open;
    open.reserve(mesh.cells.size() * 2);
    for (int c = 0; c < cellCount; ++c) {
        const std::array<int, 4>& n = mesh.cells[static_cast<size_t>(c)].nodes;
        for (int k = 0; k < 4; ++k) {
            const std::uint32_t a = static_cast<std::uint32_t>(n[static_cast<size_t>(k)]);
            const std::uint32_t b = static_cast<std::uint32_t>(n[static_cast<size_t>((k + 1) % 4)]);
            // Two neighbours may run along their shared side in opposite directions, so the
            // smaller node index goes into the upper 32 bits: sides 3-7 and 7-3 get the same key.
            const std::uint64_t key = (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
            const auto found = open.find(key);
            if (found == open.end()) {
                open.emplace(key, c);
            } else {
                visit(found->second, c);
                // Erasing a matched side keeps the table to sides still waiting for a partner.
                // What remains at the end belongs to one cell and is not visited.
                open.erase(found);
            }
        }
    }
}

void computeBandDiagnostics(FlowfieldMesh& mesh, const std::vector<double>& aspect, double seamBase, double exitX,
                            double flare, double cap)
{
    mesh.plumeBands = {};
    mesh.bandDiagnosticsAvailable = false;
    if (!(seamBase > 0.0) || mesh.cells.empty())
        return;
    double rMax = 0.0;
    for (const FlowfieldMeshNode& node : mesh.nodes)
        rMax = std::max(rMax, node.r);
    if (rMax <= 1.5 * seamBase)
        return;
    if (flare < 0.0)
        flare = 0.0;
    const double rMid = seamBase + 0.5 * (rMax - seamBase);

    std::vector<int> band(mesh.cells.size(), -1);
    for (size_t c = 0; c < mesh.cells.size(); ++c) {
        const FlowfieldMeshCell& cell = mesh.cells[c];
        if (!(cell.area > 0.0))
            continue;
        double seam = seamBase + flare * std::max(cell.x - exitX, 0.0);
        // The cap acts only when it lies above the seam base and below the flared seam. A cap at
        // or below the base leaves the flare unlimited.
        if (cap < seam && cap != seamBase && cap >= seamBase)
            seam = cap;
        // With seam and base 1 and rMax 4, the limits are 0.85, 1.15 and 2.5, so r = 2 falls in
        // band 2. Once a flaring seam carries 1.15 * seam past rMid, band 2 is empty there and
        // band 3 starts directly outside the seam.
        int b = 3;
        if (cell.r <= 0.85 * seam)
            b = 0;
        else if (cell.r <= 1.15 * seam)
            b = 1;
        else if (cell.r <= std::max(1.15 * seam, rMid))
            b = 2;
        band[c] = b;
        FlowfieldMeshBandStats& stats = mesh.plumeBands[static_cast<size_t>(b)];
        ++stats.cellCount;
        if (aspect[c] > stats.maxAspectRatio) {
            stats.maxAspectRatio = aspect[c];
            stats.worstAspectCell = static_cast<int>(c);
        }
    }
    // Indexes by band, which is -1 for a skipped cell, so it may be called only for cells of
    // positive area.
    const auto note = [&](int cell, double ratio) {
        FlowfieldMeshBandStats& stats = mesh.plumeBands[static_cast<size_t>(band[static_cast<size_t>(cell)])];
        if (ratio > stats.maxGrowthRatio) {
            stats.maxGrowthRatio = ratio;
            stats.worstGrowthCell = cell;
        }
    };
    forEachInteriorEdge(mesh, [&](int first, int second) {
        const double a = mesh.cells[static_cast<size_t>(first)].area;
        const double b = mesh.cells[static_cast<size_t>(second)].area;
        if (!(a > 0.0) || !(b > 0.0))
            return;
        // The ratio is charged to both cells, so an edge crossing a band limit counts in both
        // bands.
        const double ratio = areaRatio(a, b);
        note(first, ratio);
        note(second, ratio);
    });
    mesh.bandDiagnosticsAvailable = true;
}

}  // namespace thlm
