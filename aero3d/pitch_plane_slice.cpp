/*
 * Cuts a flat mesh in x and radius out of the 3-D mesh, with the flow states of the first and last
 * azimuthal layers on it. Nodes and cells go in as the outer block, then the core behind the base,
 * and the index helpers depend on that order. Both state lists run parallel to the cells and share
 * one geometry, taken from the first azimuthal plane. Unless the mesh is ok and has one state per
 * cell, the slice is returned before ok is set.
 */
#include "aero3d/pitch_plane_slice.h"

#include <cmath>

namespace thlm::aero3d {

namespace {

EulerCellState sliceState(const CellState& w, const Vec3& c)
{
    const double rc = std::sqrt(c.y * c.y + c.z * c.z);
    // Projects the y and z velocity onto the direction of the cell centre: centre (3, 4) and
    // velocity (10, 0) give 6. On the axis there is no direction, so 0 is used.
    const double ur = rc > 0.0 ? (w[2] * c.y + w[3] * c.z) / rc : 0.0;
    EulerCellState s;
    s.rho = w[0];
    s.rhoUx = w[0] * w[1];
    s.rhoUr = w[0] * ur;
    // Only the two velocity components kept here enter the energy, so that subtracting their
    // kinetic part gives back the pressure term w[4].
    s.rhoE = w[4] / kAirGammaMinusOne + 0.5 * w[0] * (w[1] * w[1] + ur * ur);
    return s;
}

}  // namespace

PitchPlaneSlice pitchPlaneSlice(const Mesh& mesh, const FlowResult& result)
{
    PitchPlaneSlice slice;
    if (!mesh.ok || result.cellStates.size() != mesh.cells.size())
        return slice;
    const int nx = mesh.columns;
    const int nr = mesh.rows;
    const int nc = mesh.coreRows;
    const int nphi = mesh.azimuthalCells;
    const int ib = mesh.baseColumn;
    const int nb = nx - ib;
    // Counts the outer nodes over all azimuthal planes, which is where the core's nodes begin in
    // the 3-D list.
    const int outerNodes = (nx + 1) * (nr + 1) * (nphi + 1);
    FlowfieldMesh& m = slice.mesh;
    m.description = QStringLiteral("Pitch plane of the 3-D half-model mesh around the vehicle");
    m.axialCells = nx;
    m.radialCells = nr + nc;
    m.singleBlock = false;
    auto node2d = [&](int index3d, int i, int j) {
        const Vec3& p = mesh.nodes[static_cast<size_t>(index3d)];
        FlowfieldMeshNode n;
        n.x = p.x;
        n.r = std::sqrt(p.y * p.y + p.z * p.z);
        n.i = i;
        n.j = j;
        m.nodes.push_back(n);
    };
    for (int j = 0; j <= nr; ++j)
        for (int i = 0; i <= nx; ++i)
            node2d(i + (nx + 1) * j, i, j);
    // Core rows get negative j, and row nc is not added because it is row 0 of the outer block.
    for (int j = 0; j < nc; ++j)
        for (int i = ib; i <= nx; ++i)
            node2d(outerNodes + (i - ib) + (nb + 1) * j, i, j - nc);
    const int coreStart = (nr + 1) * (nx + 1);
    auto outerIndex = [&](int i, int j) { return j * (nx + 1) + i; };
    // Sends the core's top row to the outer block's nodes, which joins the two blocks without
    // duplicates.
    auto coreIndex = [&](int i, int j) { return j == nc ? outerIndex(i, 0) : coreStart + j * (nb + 1) + (i - ib); };
    auto addCell = [&](std::array<int, 4> nodes, int i, int j) {
        FlowfieldMeshCell c;
        c.nodes = nodes;
        c.i = i;
        c.j = j;
        double s = 0.0, cx = 0.0, cr = 0.0;
        for (int k = 0; k < 4; ++k) {
            const FlowfieldMeshNode& a = m.nodes[static_cast<size_t>(nodes[static_cast<size_t>(k)])];
            const FlowfieldMeshNode& b = m.nodes[static_cast<size_t>(nodes[static_cast<size_t>((k + 1) % 4)])];
            // Shoelace sums: s is twice the signed area, and its sign cancels in the centroid. A
            // unit square gives s = 2, cx = 3 and a centre at 0.5.
            const double ck = a.x * b.r - b.x * a.r;
            s += ck;
            cx += (a.x + b.x) * ck;
            cr += (a.r + b.r) * ck;
        }
        c.area = 0.5 * std::abs(s);
        // A collapsed cell has no centroid to divide out, so its first node stands in.
        if (s != 0.0 && std::isfinite(s)) {
            c.x = cx / (3.0 * s);
            c.r = cr / (3.0 * s);
        } else {
            c.x = m.nodes[static_cast<size_t>(nodes[0])].x;
            c.r = m.nodes[static_cast<size_t>(nodes[0])].r;
        }
        m.cells.push_back(c);
    };
    auto states = [&](int cellTop, int cellBottom) {
        slice.topStates.push_back(sliceState(result.cellStates[static_cast<size_t>(cellTop)],
                                             mesh.cells[static_cast<size_t>(cellTop)].centre));
        slice.bottomStates.push_back(sliceState(result.cellStates[static_cast<size_t>(cellBottom)],
                                                mesh.cells[static_cast<size_t>(cellBottom)].centre));
    };
    for (int j = 0; j < nr; ++j)
        for (int i = 0; i < nx; ++i) {
            addCell({outerIndex(i, j), outerIndex(i + 1, j), outerIndex(i + 1, j + 1), outerIndex(i, j + 1)}, i, j);
            // The azimuthal layer is the slowest index. With nx = 4, nr = 3 and nphi = 8, cell (1,
            // 2) reads 9 for the top and 93 for the bottom.
            states(i + nx * j, i + nx * (j + nr * (nphi - 1)));
        }
    // Core cells follow all the outer ones and have nb to a row, so i counts from the base column.
    const int coreCells = nx * nr * nphi;
    for (int j = 0; j < nc; ++j)
        for (int i = ib; i < nx; ++i) {
            addCell({coreIndex(i, j), coreIndex(i + 1, j), coreIndex(i + 1, j + 1), coreIndex(i, j + 1)}, i, j);
            states(coreCells + (i - ib) + nb * j, coreCells + (i - ib) + nb * (j + nc * (nphi - 1)));
        }
    m.valid = true;
    slice.ok = true;
    return slice;
}

}  // namespace thlm::aero3d
