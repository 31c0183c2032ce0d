/*
 * Lays out a mesh's structure and its stored quality figures as name and value pairs. The boundary
 * edges are tallied by label first, then the fixed rows are filled from the mesh's fields, and the
 * records of the four plume bands are appended last. flowfieldMeshQualitySource picks the mesh to
 * describe.
 */
#include "pages/flowfield_exports/flowfield_mesh_quality_csv.h"

#include "pages/flowfield_exports/flowfield_export_numbers.h"

#include <cmath>

namespace thlm {

QStringList flowfieldMeshQualityCsvHeader()
{
    return {QStringLiteral("metric"), QStringLiteral("value")};
}

// Returns one of its arguments by reference, so both meshes must outlive the use of the result.
// The preview is returned without a test of its own validity.
const FlowfieldMesh& flowfieldMeshQualitySource(const FlowfieldMesh& solved, const FlowfieldMesh& preview)
{
    return solved.valid ? solved : preview;
}

QList<QStringList> flowfieldMeshQualityCsvRows(const FlowfieldMesh& m)
{
    // Indexed by the numeric value of the boundary label.
    int counts[6] = {0, 0, 0, 0, 0, 0};
    // Labels outside 0 to 5 are left out of the tally but still count in boundary_edge_count, as
    // do labels without a row of their own, so the four label rows may add up to less than that
    // total.
    for (const FlowfieldBoundaryEdge& edge : m.boundaryEdges) {
        const int label = static_cast<int>(edge.label);
        if (label >= 0 && label < 6)
            ++counts[label];
    }
    // Does not check its index, so it may be called only with labels whose value lies between 0
    // and 5.
    auto count = [&](FlowfieldBoundaryLabel label) { return QString::number(counts[static_cast<int>(label)]); };
    auto integer = [](long long v) { return QString::number(v); };
    auto real = [](double v) { return flowfieldExportNumber(v, 12); };
    // These 23 rows and five for each of the four bands make the 43. An empty value marks
    // something not available: the growth ratio when its flag is off, and the seam tangent when it
    // is not above zero. An infinite tangent is written as "--".
    QList<QStringList> rows{
        {QStringLiteral("source"), m.description},
        {QStringLiteral("n_axial_cells"), integer(m.axialCells)},
        {QStringLiteral("n_radial_cells"), integer(m.radialCells)},
        {QStringLiteral("node_count"), integer(static_cast<long long>(m.nodes.size()))},
        {QStringLiteral("cell_count"), integer(static_cast<long long>(m.cells.size()))},
        {QStringLiteral("boundary_edge_count"), integer(static_cast<long long>(m.boundaryEdges.size()))},
        {QStringLiteral("inlet_edges"), count(FlowfieldBoundaryLabel::Inlet)},
        {QStringLiteral("outlet_edges"), count(FlowfieldBoundaryLabel::Outlet)},
        {QStringLiteral("wall_edges"), count(FlowfieldBoundaryLabel::Wall)},
        {QStringLiteral("axis_edges"), count(FlowfieldBoundaryLabel::Axis)},
        {QStringLiteral("quality_ok"), flowfieldExportFlag(m.qualityOk)},
        {QStringLiteral("inverted_cells"), integer(m.invertedCells)},
        {QStringLiteral("min_area_m2"), real(m.minAreaM2)},
        {QStringLiteral("max_area_m2"), real(m.maxAreaM2)},
        {QStringLiteral("max_aspect_ratio"), real(m.maxAspectRatio)},
        {QStringLiteral("growth_ratio_available"), flowfieldExportFlag(m.growthRatioAvailable)},
        {QStringLiteral("max_growth_ratio"), m.growthRatioAvailable ? real(m.maxGrowthRatio) : QString()},
        {QStringLiteral("worst_aspect_cell"), integer(m.worstAspectCell)},
        {QStringLiteral("worst_growth_cell"), integer(m.worstGrowthCell)},
        {QStringLiteral("aspect_threshold_exceeded"), flowfieldExportFlag(m.aspectThresholdExceeded)},
        {QStringLiteral("growth_threshold_exceeded"), flowfieldExportFlag(m.growthThresholdExceeded)},
        {QStringLiteral("plume_seam_flare_tangent"),
         m.plumeSeamFlareTangent > 0.0
             ? (std::isinf(m.plumeSeamFlareTangent) ? QStringLiteral("--") : QString::number(m.plumeSeamFlareTangent, 'g', 6))
             : QString()},
        {QStringLiteral("bands_available"), flowfieldExportFlag(m.bandDiagnosticsAvailable)},
    };
    // The names pair with the entries of plumeBands by position, so their order must follow that
    // array.
    const char* const bands[] = {"core", "shear", "transition", "farfield"};
    // The band rows do not depend on bands_available; a reader must check that row before using
    // them.
    for (int b = 0; b < 4; ++b) {
        const FlowfieldMeshBandStats& s = m.plumeBands[static_cast<size_t>(b)];
        const QString name = QString::fromLatin1(bands[b]);
        rows.append({name + QStringLiteral("_band_cells"), integer(s.cellCount)});
        rows.append({name + QStringLiteral("_band_max_aspect"), real(s.maxAspectRatio)});
        rows.append({name + QStringLiteral("_band_max_growth"), real(s.maxGrowthRatio)});
        rows.append({name + QStringLiteral("_band_worst_aspect_cell"), integer(s.worstAspectCell)});
        rows.append({name + QStringLiteral("_band_worst_growth_cell"), integer(s.worstGrowthCell)});
    }
    return rows;
}

}  // namespace thlm
