#pragma once

// Hand-built meshes for the solver tests: a structured rectangle in the (x, r) plane laid out as
// the generator lays out a single block (cells axial-major, nodes i·(nr+1)+j, counter-clockwise
// cell nodes), with labelled boundary edges.

#include "flowfield/mesh/flowfield_mesh.h"

namespace thlm::test {

struct RectangleLabels {
    FlowfieldBoundaryLabel upstream = FlowfieldBoundaryLabel::Inlet;
    FlowfieldBoundaryLabel downstream = FlowfieldBoundaryLabel::Outlet;
    FlowfieldBoundaryLabel bottom = FlowfieldBoundaryLabel::Axis;
    FlowfieldBoundaryLabel top = FlowfieldBoundaryLabel::Wall;
};

// nx × nr cells over [x0, x1] × [r0, r1].
inline FlowfieldMesh rectangleMesh(int nx, int nr, double x0, double x1, double r0, double r1,
                                   RectangleLabels labels = {})
{
    FlowfieldMesh m;
    m.valid = true;
    m.axialCells = nx;
    m.radialCells = nr;
    m.axialNodes = nx + 1;
    m.radialNodes = nr + 1;
    m.singleBlock = true;
    m.throatX = x0;
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= nr; ++j)
            m.nodes.push_back({x0 + (x1 - x0) * i / nx, r0 + (r1 - r0) * j / nr, i, j});
    auto node = [&](int i, int j) { return i * (nr + 1) + j; };
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nr; ++j) {
            FlowfieldMeshCell c;
            c.nodes = {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)};
            c.i = i;
            c.j = j;
            const double dx = (x1 - x0) / nx;
            const double dr = (r1 - r0) / nr;
            c.area = dx * dr;
            c.x = x0 + dx * (i + 0.5);
            c.r = r0 + dr * (j + 0.5);
            m.cells.push_back(c);
        }
    auto cell = [&](int i, int j) { return i * nr + j; };
    for (int j = 0; j < nr; ++j)
        m.boundaryEdges.push_back({node(0, j + 1), node(0, j), labels.upstream, cell(0, j)});
    for (int j = 0; j < nr; ++j)
        m.boundaryEdges.push_back({node(nx, j), node(nx, j + 1), labels.downstream, cell(nx - 1, j)});
    for (int i = 0; i < nx; ++i)
        m.boundaryEdges.push_back({node(i, 0), node(i + 1, 0), labels.bottom, cell(i, 0)});
    for (int i = 0; i < nx; ++i)
        m.boundaryEdges.push_back({node(i + 1, nr), node(i, nr), labels.top, cell(i, nr - 1)});
    m.cellCount = nx * nr;
    return m;
}

}  // namespace thlm::test
