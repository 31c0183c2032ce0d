/*
 * Builds the duct inputs in which every number can be worked out by hand. Mesh and result are tied
 * by position: ductResult writes one state for each cell in the order ductMesh stored them, so a
 * cell's index also finds its state.
 */
#include "view_fixtures.h"

#include "flowfield/euler/euler_state.h"

namespace thlm::test {

// Needs at least two stations, because the fraction f divides by stations - 1. The quantities are
// independent straight ramps, not a solved flow; only density is derived, by the ideal gas law.
FlowfieldSolution ductSolution(double length, double radius, int stations)
{
    FlowfieldSolution s;
    s.valid = true;
    s.gamma = kGamma;
    s.gasConstantJKgK = kGas;
    for (int k = 0; k < stations; ++k) {
        FlowfieldStation st;
        const double f = static_cast<double>(k) / (stations - 1);
        st.xM = f * length;
        st.wallRadiusM = radius;
        st.mach = 0.2 + 2.0 * f;
        st.pressurePa = 1e5 * (1.0 - 0.5 * f);
        st.temperatureK = 3000.0 - 1000.0 * f;
        st.densityKgM3 = st.pressurePa / (kGas * st.temperatureK);
        st.velocityMS = 300.0 + 1500.0 * f;
        s.stations.push_back(st);
    }
    s.throatIndex = stations / 2;
    return s;
}

FlowfieldMesh ductMesh(double length, double radius, int ni, int nj)
{
    FlowfieldMesh m;
    m.valid = true;
    m.axialCells = ni;
    m.radialCells = nj;
    m.axialNodes = ni + 1;
    m.radialNodes = nj + 1;
    m.singleBlock = true;
    // Radial index runs fastest: with nj = 8, node(1, 0) is 9. The loops below must push nodes in
    // this order, or the cells would point at wrong corners.
    const auto node = [nj](int i, int j) { return i * (nj + 1) + j; };
    for (int i = 0; i <= ni; ++i)
        for (int j = 0; j <= nj; ++j)
            m.nodes.push_back({length * i / ni, radius * j / nj, i, j});
    for (int i = 0; i < ni; ++i)
        for (int j = 0; j < nj; ++j) {
            FlowfieldMeshCell c;
            // The corners run counter-clockwise in the x-r plane, starting nearest the inlet and
            // the axis.
            c.nodes = {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)};
            c.i = i;
            c.j = j;
            c.area = (length / ni) * (radius / nj);
            c.x = length * (i + 0.5) / ni;
            c.r = radius * (j + 0.5) / nj;
            m.cells.push_back(c);
        }
    // Edges also run counter-clockwise, with the duct on their left, and end with the index of the
    // cell they bound, i * nj + j. For 40 × 8 cells the outlet edge at j = 3 belongs to cell 315.
    for (int j = 0; j < nj; ++j) {
        m.boundaryEdges.push_back({node(0, j + 1), node(0, j), FlowfieldBoundaryLabel::Inlet, j});
        m.boundaryEdges.push_back({node(ni, j), node(ni, j + 1), FlowfieldBoundaryLabel::Outlet, (ni - 1) * nj + j});
    }
    for (int i = 0; i < ni; ++i)
        m.boundaryEdges.push_back({node(i + 1, nj), node(i, nj), FlowfieldBoundaryLabel::Wall, i * nj + nj - 1});
    m.cellCount = ni * nj;
    return m;
}

EulerSolverResult ductResult(const FlowfieldMesh& mesh,
                             const std::function<EulerPrimitiveState(double x, double r)>& state)
{
    EulerSolverResult r;
    r.valid = true;
    r.marched = true;
    r.converged = true;
    r.gamma = kGamma;
    r.gasConstantJKgK = kGas;
    r.cellCount = static_cast<int>(mesh.cells.size());
    // Converts with the same gamma that is stored in the result, so pressure recovered from a
    // state matches the one put in.
    for (const FlowfieldMeshCell& c : mesh.cells)
        r.cellStates.push_back(primitiveToConserved(state(c.x, c.r), kGamma));
    return r;
}

}  // namespace thlm::test
