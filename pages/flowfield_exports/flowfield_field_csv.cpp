#include "pages/flowfield_exports/flowfield_field_csv.h"

#include "pages/flowfield_exports/flowfield_csv_writer.h"
#include "pages/flowfield_exports/flowfield_export_numbers.h"

#include "flowfield/euler/euler_reference_check.h"
#include "flowfield/euler/euler_state.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

namespace thlm {

bool flowfieldEulerFieldCsvEligible(const FlowfieldMesh& mesh, const EulerSolverResult& result)
{
    return mesh.valid && result.valid && result.marched && mesh.cells.size() == result.cellStates.size();
}

QStringList flowfieldEulerFieldCsvHeader()
{
    return {QStringLiteral("source"),        QStringLiteral("cell"),
            QStringLiteral("i"),             QStringLiteral("j"),
            QStringLiteral("x_m"),           QStringLiteral("r_m"),
            QStringLiteral("mach"),          QStringLiteral("pressure_pa"),
            QStringLiteral("temperature_k"), QStringLiteral("density_kg_m3"),
            QStringLiteral("density_gradient_kg_m4"), QStringLiteral("vorticity_1_s"),
            QStringLiteral("exhaust_fraction"), QStringLiteral("velocity_m_s"),
            QStringLiteral("ux_m_s"),        QStringLiteral("ur_m_s"),
            QStringLiteral("converged"),     QStringLiteral("result_state"),
            QStringLiteral("engineering_usable"), QStringLiteral("stale")};
}

QList<QStringList> flowfieldEulerFieldCsvRows(const FlowfieldMesh& mesh, const EulerSolverResult& result, bool stale)
{
    QList<QStringList> rows;
    if (!flowfieldEulerFieldCsvEligible(mesh, result))
        return rows;
    const size_t cells = mesh.cells.size();
    // Both fields are computed once for the whole table.
    const std::vector<double> gradient = eulerDensityGradientMagnitude(mesh, result);
    const std::vector<double> vorticity = eulerVorticityMagnitude(mesh, result);
    const bool scalar = result.passiveScalarAvailable;
    const QString source = QStringLiteral("2D inviscid Euler");
    const QString converged = flowfieldExportFlag(result.converged);
    const QString usable = flowfieldExportFlag(result.engineeringUsable);
    const QString staleText = flowfieldExportFlag(stale);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    rows.reserve(static_cast<qsizetype>(cells));
    for (size_t c = 0; c < cells; ++c) {
        const FlowfieldMeshCell& cell = mesh.cells[c];
        const EulerPrimitiveState w = conservedToPrimitive(result.cellStates[c], result.gamma);
        const double a = eulerSoundSpeed(w, result.gamma);
        const double speed = std::hypot(w.ux, w.ur);
        const double mach = a > 0.0 ? speed / a : nan;
        const double fraction = scalar && c < result.passiveScalarField.size() ? result.passiveScalarField[c] : nan;
        rows.append(QStringList{source,
                                QString::number(static_cast<qulonglong>(c)),
                                QString::number(cell.i),
                                QString::number(cell.j),
                                flowfieldExportNumber(cell.x),
                                flowfieldExportNumber(cell.r),
                                flowfieldExportNumber(mach),
                                flowfieldExportNumber(w.p),
                                flowfieldExportNumber(eulerTemperature(w, result.gasConstantJKgK)),
                                flowfieldExportNumber(w.rho),
                                flowfieldExportNumber(c < gradient.size() ? gradient[c] : nan),
                                flowfieldExportNumber(c < vorticity.size() ? vorticity[c] : nan),
                                flowfieldExportNumber(fraction),
                                flowfieldExportNumber(speed),
                                flowfieldExportNumber(w.ux),
                                flowfieldExportNumber(w.ur),
                                converged,
                                result.resultState,
                                usable,
                                staleText});
    }
    return rows;
}

QStringList flowfieldQuasi1dFieldCsvHeader()
{
    return {QStringLiteral("source"),        QStringLiteral("station"),       QStringLiteral("x_m"),
            QStringLiteral("wall_radius_m"), QStringLiteral("area_m2"),       QStringLiteral("area_ratio"),
            QStringLiteral("mach"),          QStringLiteral("pressure_pa"),   QStringLiteral("temperature_k"),
            QStringLiteral("density_kg_m3"), QStringLiteral("velocity_m_s"),  QStringLiteral("solver_anchored"),
            QStringLiteral("stale")};
}

QList<QStringList> flowfieldQuasi1dFieldCsvRows(const FlowfieldSolution& solution, bool resultsStale)
{
    QList<QStringList> rows;
    rows.reserve(static_cast<qsizetype>(solution.stations.size()));
    const QString staleText = flowfieldExportFlag(resultsStale);
    for (size_t k = 0; k < solution.stations.size(); ++k) {
        const FlowfieldStation& s = solution.stations[k];
        rows.append(QStringList{QStringLiteral("quasi-1D mapped"), QString::number(static_cast<qulonglong>(k)),
                                flowfieldExportNumber(s.xM), flowfieldExportNumber(s.wallRadiusM),
                                flowfieldExportNumber(s.areaM2), flowfieldExportNumber(s.areaRatio),
                                flowfieldExportNumber(s.mach), flowfieldExportNumber(s.pressurePa),
                                flowfieldExportNumber(s.temperatureK), flowfieldExportNumber(s.densityKgM3),
                                flowfieldExportNumber(s.velocityMS), flowfieldExportFlag(s.solverAnchored), staleText});
    }
    return rows;
}

FlowfieldFieldCsvOutcome writeFlowfieldFieldCsv(const QString& path, bool showsEulerField, const FlowfieldMesh& mesh,
                                                const EulerSolverResult& result, bool flowfieldStale,
                                                const FlowfieldSolution& solution, bool resultsStale)
{
    FlowfieldFieldCsvOutcome out;
    out.eulerVariant = showsEulerField && flowfieldEulerFieldCsvEligible(mesh, result);
    QString error;
    if (out.eulerVariant)
        out.ok = writeCsvFile(path, flowfieldEulerFieldCsvHeader(), flowfieldEulerFieldCsvRows(mesh, result, flowfieldStale),
                              error);
    else
        out.ok = writeCsvFile(path, flowfieldQuasi1dFieldCsvHeader(), flowfieldQuasi1dFieldCsvRows(solution, resultsStale),
                              error);
    const QString name = QFileInfo(path).fileName();
    if (!out.ok)
        out.statusText = error;
    else
        out.statusText = (out.eulerVariant ? QStringLiteral("Euler field CSV saved to ")
                                           : QStringLiteral("Flowfield field CSV saved to "))
                         + name;
    return out;
}

}  // namespace thlm
