/*
 * Checks a generated mesh by counting how often each cell side occurs and then striking off the
 * sides listed as boundary edges. What is left must be interior sides met exactly twice, which
 * catches gaps, overlaps and edges listed twice without knowing how the mesh was built. Companion
 * checks cover the form of a refused mesh and the agreement with the size estimate. They return an
 * AssertionResult, so a test wraps them in EXPECT_TRUE and gets the reason printed on failure.
 */
#pragma once

// The invariants every valid mesh keeps, and the failure form every refused one takes, checked
// from the lists alone.

#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/mesh_size_estimate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

namespace thlm::test {

// Gives a side one key whichever way round it is walked: the smaller index goes in the upper 32
// bits and the larger in the lower, so (7, 3) and (3, 7) both become 3 * 2^32 + 7. Neighbouring
// cells walk a shared side in opposite directions, so without the ordering it would count as two
// sides.
inline std::uint64_t edgeKey(int a, int b)
{
    return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | static_cast<std::uint32_t>(std::max(a, b));
}

// Positive areas (counter-clockwise nodes), radii never negative, axis nodes at r = 0 exactly,
// every boundary edge a side of its owner cell, every other side shared by exactly two cells.
inline ::testing::AssertionResult meshInvariantsHold(const FlowfieldMesh& mesh)
{
    if (!mesh.valid)
        return ::testing::AssertionFailure() << "invalid: " << mesh.statusText.toStdString();
    const int nodes = static_cast<int>(mesh.nodes.size());
    // Written as "not >= 0" so that a NaN radius fails as well; "r < 0" would let it through.
    for (const FlowfieldMeshNode& n : mesh.nodes)
        if (!(n.r >= 0.0) || !std::isfinite(n.x))
            return ::testing::AssertionFailure() << "bad node radius " << n.r;
    // How many cells use each side. A side appears with count zero on first use and is then
    // incremented.
    std::map<std::uint64_t, int> sides;
    for (size_t c = 0; c < mesh.cells.size(); ++c) {
        const FlowfieldMeshCell& cell = mesh.cells[c];
        if (!(cell.area > 0.0))
            return ::testing::AssertionFailure() << "cell " << c << " area " << cell.area;
        for (int k = 0; k < 4; ++k) {
            const int a = cell.nodes[static_cast<size_t>(k)];
            // The modulo closes the quadrilateral: the fourth side runs from node 3 back to node
            // 0.
            const int b = cell.nodes[static_cast<size_t>((k + 1) % 4)];
            if (a < 0 || a >= nodes || b < 0 || b >= nodes)
                return ::testing::AssertionFailure() << "cell " << c << " node out of range";
            ++sides[edgeKey(a, b)];
        }
    }
    for (const FlowfieldBoundaryEdge& e : mesh.boundaryEdges) {
        const int label = static_cast<int>(e.label);
        // The owner index is checked here because the next lines use it to reach into the cell
        // list.
        if (label < 1 || label > 5 || e.cell < 0 || e.cell >= static_cast<int>(mesh.cells.size()))
            return ::testing::AssertionFailure() << "bad boundary edge label or owner";
        const auto& owner = mesh.cells[static_cast<size_t>(e.cell)].nodes;
        bool side = false;
        // A match also proves that both edge nodes are valid indices, since the owner's nodes were
        // range-checked above. The axis test below relies on that when it looks up the radii.
        for (int k = 0; k < 4; ++k)
            side = side || edgeKey(owner[static_cast<size_t>(k)], owner[static_cast<size_t>((k + 1) % 4)]) == edgeKey(e.node0, e.node1);
        if (!side)
            return ::testing::AssertionFailure() << "boundary edge is not a side of its owner";
        auto found = sides.find(edgeKey(e.node0, e.node1));
        if (found == sides.end() || found->second != 1)
            return ::testing::AssertionFailure() << "boundary edge shared by " << (found == sides.end() ? 0 : found->second);
        // Marks the side as accounted for. A second boundary edge on the same side then finds 0
        // instead of 1 and fails, and the last pass accepts the zero.
        found->second = 0;
        if (e.label == FlowfieldBoundaryLabel::Axis
            && (mesh.nodes[static_cast<size_t>(e.node0)].r != 0.0 || mesh.nodes[static_cast<size_t>(e.node1)].r != 0.0))
            return ::testing::AssertionFailure() << "axis node off the axis";
    }
    // Two cells side by side have 8 sides in all, 7 of them distinct: one is counted twice and six
    // must be struck off as boundary. A count of 1 left here is an outer side that no boundary
    // edge names, and 3 or more means overlapping cells.
    for (const auto& [key, count] : sides)
        if (count != 0 && count != 2)
            return ::testing::AssertionFailure() << "side shared by " << count << " cells and not on the boundary";
    for (const FlowfieldMeshAdvisory& a : mesh.advisories)
        if (a.blocking)
            return ::testing::AssertionFailure() << "valid mesh with a blocking advisory";
    return ::testing::AssertionSuccess();
}

// A refused mesh must carry no partial lists, and its reason must stand both in the status text
// and in the last advisory.
inline ::testing::AssertionResult failureFormHolds(const FlowfieldMesh& mesh)
{
    if (mesh.valid)
        return ::testing::AssertionFailure() << "valid";
    if (!mesh.nodes.empty() || !mesh.cells.empty() || !mesh.boundaryEdges.empty())
        return ::testing::AssertionFailure() << "lists not emptied";
    if (mesh.advisories.empty() || !mesh.advisories.back().blocking || mesh.advisories.back().text != mesh.statusText)
        return ::testing::AssertionFailure() << "last advisory is not the blocking status";
    // The last advisory is already known to be blocking, so a count of one means that all those
    // before it are only warnings.
    const auto blocking = std::count_if(mesh.advisories.begin(), mesh.advisories.end(),
                                        [](const FlowfieldMeshAdvisory& a) { return a.blocking; });
    if (blocking != 1)
        return ::testing::AssertionFailure() << blocking << " blocking advisories";
    return ::testing::AssertionSuccess();
}

// Compares all five counts with the mesh built from the same settings; on a mismatch it prints
// both sets, as cells/nodes/edges and then axial x radial.
inline ::testing::AssertionResult estimateMatches(const FlowfieldMesh& mesh, const FlowfieldMeshSettings& settings)
{
    const AxisymmetricMeshSizeEstimate e = estimateAxisymmetricMeshSize(settings);
    if (e.cellCount != static_cast<qint64>(mesh.cells.size()) || e.nodeCount != static_cast<qint64>(mesh.nodes.size())
        || e.boundaryEdgeCount != static_cast<qint64>(mesh.boundaryEdges.size()) || e.axialCells != mesh.axialCells
        || e.radialCells != mesh.radialCells)
        return ::testing::AssertionFailure()
               << "estimate " << e.cellCount << "/" << e.nodeCount << "/" << e.boundaryEdgeCount << " " << e.axialCells
               << "x" << e.radialCells << " against " << mesh.cells.size() << "/" << mesh.nodes.size() << "/"
               << mesh.boundaryEdges.size() << " " << mesh.axialCells << "x" << mesh.radialCells;
    return ::testing::AssertionSuccess();
}

inline int countEdges(const FlowfieldMesh& mesh, FlowfieldBoundaryLabel label)
{
    return static_cast<int>(std::count_if(mesh.boundaryEdges.begin(), mesh.boundaryEdges.end(),
                                          [&](const FlowfieldBoundaryEdge& e) { return e.label == label; }));
}

// The match is case-sensitive and may fall anywhere in the advisory text.
inline bool hasAdvisoryContaining(const FlowfieldMesh& mesh, const QString& text)
{
    return std::any_of(mesh.advisories.begin(), mesh.advisories.end(),
                       [&](const FlowfieldMeshAdvisory& a) { return a.text.contains(text); });
}

}  // namespace thlm::test
