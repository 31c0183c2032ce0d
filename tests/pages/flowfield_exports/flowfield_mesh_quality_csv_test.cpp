// The mesh-quality table: edge counts by label, the stored quality values and the band rows.
#include "tests/flowfield/euler/euler_test_meshes.h"

#include "pages/flowfield_exports/flowfield_mesh_quality_csv.h"

#include <gtest/gtest.h>

#include <limits>

namespace thlm {
namespace {

// Checks the metric and value rows of the mesh-quality table in memory, then which of two meshes
// the table is taken from. valueOf() finds a row by its first cell and returns its last; an absent
// metric yields a marker text, so it cannot be mistaken for the empty value that some metrics
// rightly have.
QString valueOf(const QList<QStringList>& rows, const char* metric)
{
    for (const QStringList& row : rows)
        if (row.front() == QLatin1String(metric))
            return row.back();
    return QStringLiteral("<missing>");
}

TEST(FlowfieldMeshQualityCsv, CountsEdgesByLabelAndWritesEveryBandRow)
{
    FlowfieldMesh mesh = test::rectangleMesh(4, 3, 0.0, 1.0, 0.0, 0.3);
    mesh.description = QStringLiteral("Structured 2D axisymmetric mesh from solved nozzle contour");
    // The 4 by 3 rectangle has 4 + 4 + 3 + 3 = 14 boundary edges, and this one makes 15 without
    // changing any of the four labelled counts.
    mesh.boundaryEdges.push_back({0, 1, FlowfieldBoundaryLabel::Farfield, 0});
    mesh.minAreaM2 = 0.025;
    // A stored value that is not finite is written as a dash, whereas a growth ratio flagged as
    // unavailable is written as an empty cell.
    mesh.maxAspectRatio = std::numeric_limits<double>::quiet_NaN();
    mesh.growthRatioAvailable = false;
    const QList<QStringList> rows = flowfieldMeshQualityCsvRows(mesh);
    // The table has a fixed length, so adding or dropping a metric means updating this number.
    ASSERT_EQ(rows.size(), 43);
    EXPECT_EQ(rows.front().back(), mesh.description);
    EXPECT_EQ(valueOf(rows, "boundary_edge_count"), QStringLiteral("15"));  // the farfield edge counts only here
    EXPECT_EQ(valueOf(rows, "inlet_edges"), QStringLiteral("3"));
    EXPECT_EQ(valueOf(rows, "outlet_edges"), QStringLiteral("3"));
    EXPECT_EQ(valueOf(rows, "wall_edges"), QStringLiteral("4"));
    EXPECT_EQ(valueOf(rows, "axis_edges"), QStringLiteral("4"));
    EXPECT_EQ(valueOf(rows, "min_area_m2"), QStringLiteral("0.025"));
    EXPECT_EQ(valueOf(rows, "max_aspect_ratio"), QStringLiteral("--"));
    EXPECT_EQ(valueOf(rows, "max_growth_ratio"), QString());
    EXPECT_EQ(valueOf(rows, "plume_seam_flare_tangent"), QString());
    // Band rows are written even when no bands are available, with -1 standing for no worst cell.
    EXPECT_EQ(valueOf(rows, "bands_available"), QStringLiteral("false"));
    EXPECT_EQ(valueOf(rows, "core_band_worst_aspect_cell"), QStringLiteral("-1"));
    EXPECT_EQ(rows.back().front(), QStringLiteral("farfield_band_worst_growth_cell"));
}

TEST(FlowfieldMeshQualityCsv, TheSolvedMeshWinsWhenValid)
{
    FlowfieldMesh solved;
    FlowfieldMesh preview = test::rectangleMesh(2, 2, 0.0, 1.0, 0.0, 1.0);
    // Comparing addresses proves that the function hands back one of its own arguments and not a
    // copy, so the result lives only as long as the mesh passed in.
    EXPECT_EQ(&flowfieldMeshQualitySource(solved, preview), &preview);
    solved.valid = true;
    EXPECT_EQ(&flowfieldMeshQualitySource(solved, preview), &solved);
}

}  // namespace
}  // namespace thlm
