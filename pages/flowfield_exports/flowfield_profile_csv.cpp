/*
 * Extracts two line profiles from a marched 2-D result: the cells along the nozzle wall and the
 * last axial column of the mesh. Each function first checks eligibility, then selects cell indices
 * and lets profileRow convert the stored state into the shared columns. An ineligible pair yields
 * an empty list, not an error.
 */
#include "pages/flowfield_exports/flowfield_profile_csv.h"

#include "pages/flowfield_exports/flowfield_export_numbers.h"

#include "flowfield/euler/euler_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Both tables differ only in the name of the second column. The order must match the list returned
// by profileRow.
QStringList profileHeaders(const QString& indexColumn)
{
    return {QStringLiteral("source"),        indexColumn,
            QStringLiteral("x_m"),           QStringLiteral("r_m"),
            QStringLiteral("mach"),          QStringLiteral("pressure_pa"),
            QStringLiteral("temperature_k"), QStringLiteral("density_kg_m3"),
            QStringLiteral("velocity_m_s"),  QStringLiteral("ux_m_s"),
            QStringLiteral("ur_m_s"),        QStringLiteral("converged"),
            QStringLiteral("stale")};
}

// The suffixes contain a long dash, so they are decoded as UTF-8.
QString profileSource(const EulerSolverResult& result, const char* suffix)
{
    const QString model = result.sourceModel.isEmpty() ? QStringLiteral("2D Euler flowfield") : result.sourceModel;
    return model + QString::fromUtf8(suffix);
}

// Reads the state without a bounds check; both callers test the index first.
QStringList profileRow(const QString& source, int index, const FlowfieldMeshCell& cell, const EulerSolverResult& result,
                       int stateIndex, bool stale)
{
    const EulerPrimitiveState w = conservedToPrimitive(result.cellStates[static_cast<size_t>(stateIndex)], result.gamma);
    const double a = eulerSoundSpeed(w, result.gamma);
    const double speed = std::hypot(w.ux, w.ur);
    const double mach = a > 0.0 ? speed / a : std::numeric_limits<double>::quiet_NaN();
    return {source,
            QString::number(index),
            flowfieldExportNumber(cell.x),
            flowfieldExportNumber(cell.r),
            flowfieldExportNumber(mach),
            flowfieldExportNumber(w.p),
            flowfieldExportNumber(eulerTemperature(w, result.gasConstantJKgK)),
            flowfieldExportNumber(w.rho),
            flowfieldExportNumber(speed),
            flowfieldExportNumber(w.ux),
            flowfieldExportNumber(w.ur),
            flowfieldExportFlag(result.converged),
            flowfieldExportFlag(stale)};
}

}  // namespace

// The exit profile computes its indices from the mesh's axial and radial counts, which requires a
// single block. Equal sizes let one bounds check cover cells and states.
bool flowfieldProfileEligible(const FlowfieldMesh& mesh, const EulerSolverResult& result)
{
    return mesh.valid && mesh.singleBlock && result.valid && result.marched
           && mesh.cells.size() == result.cellStates.size();
}

QStringList flowfieldWallProfileHeaders()
{
    return profileHeaders(QStringLiteral("sample"));
}

QStringList flowfieldExitProfileHeaders()
{
    return profileHeaders(QStringLiteral("radial_index"));
}

QList<QStringList> flowfieldWallProfileRows(const FlowfieldMesh& mesh, const EulerSolverResult& result, bool stale)
{
    QList<QStringList> rows;
    if (!flowfieldProfileEligible(mesh, result))
        return rows;
    const int states = static_cast<int>(result.cellStates.size());
    std::vector<int> wallCells;
    for (const FlowfieldBoundaryEdge& edge : mesh.boundaryEdges) {
        if (edge.label == FlowfieldBoundaryLabel::Wall && edge.cell >= 0 && edge.cell < states)
            wallCells.push_back(edge.cell);
    }
    // A cell with several wall edges would appear more than once, and unique removes only
    // neighbouring repeats, hence the sort by index first: 7, 3, 7 becomes 3, 7. The stable sort
    // by x then keeps index order among cells at the same x.
    std::sort(wallCells.begin(), wallCells.end());
    wallCells.erase(std::unique(wallCells.begin(), wallCells.end()), wallCells.end());
    std::stable_sort(wallCells.begin(), wallCells.end(), [&](int a, int b) {
        return mesh.cells[static_cast<size_t>(a)].x < mesh.cells[static_cast<size_t>(b)].x;
    });
    const QString source = profileSource(result, " — nozzle wall");
    // Numbers the rows from 0 along increasing x; it is not the cell index.
    int sample = 0;
    for (int c : wallCells)
        rows.append(profileRow(source, sample++, mesh.cells[static_cast<size_t>(c)], result, c, stale));
    return rows;
}

QList<QStringList> flowfieldExitProfileRows(const FlowfieldMesh& mesh, const EulerSolverResult& result, bool stale)
{
    QList<QStringList> rows;
    if (!flowfieldProfileEligible(mesh, result) || mesh.axialCells < 1)
        return rows;
    const int states = static_cast<int>(result.cellStates.size());
    const QString source = profileSource(result, " — domain outlet plane");
    for (int j = 0; j < mesh.radialCells; ++j) {
        // Cells are taken to lie column by column with the radial index running fastest. With 10
        // axial and 4 radial cells the last column is 36 to 39. The product is formed in 64 bits
        // so that it cannot overflow int.
        const long long index = static_cast<long long>(mesh.axialCells - 1) * mesh.radialCells + j;
        // A skipped cell leaves a gap in radial_index, since the remaining rows keep their own j.
        if (index < 0 || index >= states)
            continue;
        const int c = static_cast<int>(index);
        rows.append(profileRow(source, j, mesh.cells[static_cast<size_t>(c)], result, c, stale));
    }
    return rows;
}

}  // namespace thlm
