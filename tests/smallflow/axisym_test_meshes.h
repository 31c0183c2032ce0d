#pragma once

// A structured rectangle in the (x, r) plane with a label on each of its four sides, numbered as
// the mesh generators number theirs: nodes and cells column by column from the lowest row.

#include "flowfield/mesh/flowfield_mesh.h"

namespace thlm::test {

struct RectangleSides {
    FlowfieldBoundaryLabel bottom = FlowfieldBoundaryLabel::Axis;
    FlowfieldBoundaryLabel top = FlowfieldBoundaryLabel::Wall;
    FlowfieldBoundaryLabel left = FlowfieldBoundaryLabel::Inlet;
    FlowfieldBoundaryLabel right = FlowfieldBoundaryLabel::Outlet;
};

inline FlowfieldMesh rectangleMesh(double x0, double x1, double r0, double r1, int nx, int nr, RectangleSides sides = {})
{
    FlowfieldMesh m;
    m.axialCells = nx;
    m.radialCells = nr;
    m.axialNodes = nx + 1;
    m.radialNodes = nr + 1;
    const auto node = [&](int i, int j) { return i * (nr + 1) + j; };
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= nr; ++j)
            m.nodes.push_back({x0 + (x1 - x0) * i / nx, r0 + (r1 - r0) * j / nr, i, j});
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nr; ++j) {
            FlowfieldMeshCell c;
            c.nodes = {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)};
            c.i = i;
            c.j = j;
            const double dx = (x1 - x0) / nx, dr = (r1 - r0) / nr;
            c.area = dx * dr;
            c.x = x0 + (i + 0.5) * dx;
            c.r = r0 + (j + 0.5) * dr;
            m.cells.push_back(c);
        }
    for (int i = 0; i < nx; ++i) {
        m.boundaryEdges.push_back({node(i, 0), node(i + 1, 0), sides.bottom, i * nr});
        m.boundaryEdges.push_back({node(i, nr), node(i + 1, nr), sides.top, i * nr + nr - 1});
    }
    for (int j = 0; j < nr; ++j) {
        m.boundaryEdges.push_back({node(0, j), node(0, j + 1), sides.left, j});
        m.boundaryEdges.push_back({node(nx, j), node(nx, j + 1), sides.right, (nx - 1) * nr + j});
    }
    m.cellCount = int(m.cells.size());
    m.valid = true;
    return m;
}

} // namespace thlm::test
