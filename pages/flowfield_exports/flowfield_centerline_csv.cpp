/*
 * Builds rows of text for the flow along the nozzle axis, under one sixteen-column header, from
 * either a 2-D cell field or the stations of a quasi-1D solution. The 2-D path walks the axial
 * columns, turns conserved states into primitive ones and averages each column over its annuli.
 * Both paths fill the columns by position, so the header and the two row builders must change
 * together. Nothing is written to disk here; the rows go back to the caller.
 */
#include "pages/flowfield_exports/flowfield_centerline_csv.h"

#include "pages/flowfield_exports/flowfield_export_numbers.h"

#include "flowfield/euler/euler_state.h"

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Speed over sound speed, or not-a-number when the sound speed is not positive. The centreline
// cell then shows "--", and the averaging loop drops such a cell by its finite check.
double machOf(const EulerPrimitiveState& w, double gamma)
{
    const double a = eulerSoundSpeed(w, gamma);
    return a > 0.0 ? std::hypot(w.ux, w.ur) / a : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

QString formatNumberOrDash(double value, int precision)
{
    return flowfieldExportNumber(value, precision);
}

QStringList flowfieldCenterlineCsvHeader()
{
    return {QStringLiteral("source"),
            QStringLiteral("sample"),
            QStringLiteral("x_m"),
            QStringLiteral("centerline_r_m"),
            QStringLiteral("centerline_mach"),
            QStringLiteral("centerline_pressure_pa"),
            QStringLiteral("centerline_temperature_k"),
            QStringLiteral("centerline_density_kg_m3"),
            QStringLiteral("centerline_velocity_m_s"),
            QStringLiteral("centerline_ux_m_s"),
            QStringLiteral("centerline_ur_m_s"),
            QStringLiteral("area_avg_mach"),
            QStringLiteral("area_avg_pressure_pa"),
            QStringLiteral("area_avg_temperature_k"),
            QStringLiteral("converged"),
            QStringLiteral("stale")};
}

QList<QStringList> flowfieldCenterlineRows2d(const FlowfieldMesh& mesh, const EulerSolverResult& r, bool stale)
{
    QList<QStringList> rows;
    const long long states = static_cast<long long>(r.cellStates.size());
    const long long nodes = static_cast<long long>(mesh.nodes.size());
    const int nr = mesh.radialCells;
    for (int i = 0; i < mesh.axialCells; ++i) {
        // Cells are stored column by column with the axis cell first: with nr = 20, column 3
        // covers cells 60 to 79. The index is widened before the product so that it cannot
        // overflow int.
        const long long centre = static_cast<long long>(i) * nr;
        // A column without a stored state or mesh cell gives no row, and the sample number stays
        // i, so the numbers may have gaps.
        if (centre < 0 || centre >= states || centre >= static_cast<long long>(mesh.cells.size()))
            continue;
        const EulerPrimitiveState w = conservedToPrimitive(r.cellStates[static_cast<size_t>(centre)], r.gamma);
        double sw = 0.0, sm = 0.0, sp = 0.0, st = 0.0;
        for (int j = 0; j < nr; ++j) {
            const long long c = centre + j;
            if (c >= states || c >= static_cast<long long>(mesh.cells.size()))
                continue;
            const FlowfieldMeshCell& cell = mesh.cells[static_cast<size_t>(c)];
            bool nodesOk = true;
            for (int n : cell.nodes)
                nodesOk = nodesOk && n >= 0 && n < nodes;
            if (!nodesOk)
                continue;
            const auto radius = [&](int k) { return mesh.nodes[static_cast<size_t>(cell.nodes[static_cast<size_t>(k)])].r; };
            // Nodes 0 and 1 are taken as the inner edge, 2 and 3 as the outer one. Edges at 0.1
            // and 0.2 give a weight of 0.04 - 0.01 = 0.03, three times the 0.01 of a cell between
            // 0 and 0.1.
            const double low = 0.5 * (radius(0) + radius(1));
            const double up = 0.5 * (radius(2) + radius(3));
            const double weight = up * up - low * low;  // the swept annulus, up to π
            const EulerPrimitiveState cw = conservedToPrimitive(r.cellStates[static_cast<size_t>(c)], r.gamma);
            const double m = machOf(cw, r.gamma);
            // The negated test also drops a weight that is not a number. A dropped cell enters
            // neither the sums nor sw, so the average covers the remaining area.
            if (!(weight > 0.0) || !eulerStatePhysical(cw) || !std::isfinite(m))
                continue;
            sw += weight;
            sm += weight * m;
            sp += weight * cw.p;
            st += weight * eulerTemperature(cw, r.gasConstantJKgK);
        }
        const FlowfieldMeshCell& cell = mesh.cells[static_cast<size_t>(centre)];
        // The centreline values are written even when the state is unphysical, with "--" for those
        // not finite; the averages are blank when no cell of the column counted.
        rows.append(QStringList{QStringLiteral("2D inviscid Euler"), QString::number(i), formatNumberOrDash(cell.x, 10),
                                formatNumberOrDash(cell.r, 10), formatNumberOrDash(machOf(w, r.gamma), 10),
                                formatNumberOrDash(w.p, 10), formatNumberOrDash(eulerTemperature(w, r.gasConstantJKgK), 10),
                                formatNumberOrDash(w.rho, 10), formatNumberOrDash(std::hypot(w.ux, w.ur), 10),
                                formatNumberOrDash(w.ux, 10), formatNumberOrDash(w.ur, 10),
                                sw > 0.0 ? formatNumberOrDash(sm / sw, 10) : QString(),
                                sw > 0.0 ? formatNumberOrDash(sp / sw, 10) : QString(),
                                sw > 0.0 ? formatNumberOrDash(st / sw, 10) : QString(), flowfieldExportFlag(r.converged),
                                flowfieldExportFlag(stale)});
    }
    return rows;
}

QList<QStringList> flowfieldCenterlineRowsQuasi1d(const FlowfieldSolution& q, bool resultsStale)
{
    QList<QStringList> rows;
    for (size_t k = 0; k < q.stations.size(); ++k) {
        const FlowfieldStation& s = q.stations[k];
        // A station has a single value per quantity, so the averages repeat it, the axial velocity
        // equals the speed, and the radial velocity is left blank.
        rows.append(QStringList{QStringLiteral("quasi-1D mapped"), QString::number(static_cast<qulonglong>(k)),
                                formatNumberOrDash(s.xM, 10), QStringLiteral("0"), formatNumberOrDash(s.mach, 10),
                                formatNumberOrDash(s.pressurePa, 10), formatNumberOrDash(s.temperatureK, 10),
                                formatNumberOrDash(s.densityKgM3, 10), formatNumberOrDash(s.velocityMS, 10),
                                formatNumberOrDash(s.velocityMS, 10), QString(), formatNumberOrDash(s.mach, 10),
                                formatNumberOrDash(s.pressurePa, 10), formatNumberOrDash(s.temperatureK, 10),
                                flowfieldExportFlag(q.sourceConverged), flowfieldExportFlag(resultsStale)});
    }
    return rows;
}

}  // namespace thlm
