/*
 * Writes a flowfield as one CSV table, taken either from the cells of a marched 2-D result or from
 * the stations of the quasi-1D solution. writeFlowfieldFieldCsv makes the choice and turns the
 * writer's answer into a status line. The 2-D path prepares the two derived fields and the
 * constant texts at both ends of a row once, then formats each cell straight into the writer's
 * byte buffer. The quasi-1D path builds its rows as string lists and hands them over whole.
 */
#include "pages/flowfield_exports/flowfield_field_csv.h"

#include "pages/flowfield_exports/flowfield_csv_writer.h"
#include "pages/flowfield_exports/flowfield_export_numbers.h"

#include "flowfield/euler/euler_reference_check.h"
#include "flowfield/euler/euler_state.h"
#include "project/number_text.h"

#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <limits>

namespace thlm {

// The equal sizes let a row use one index for both the cell and its state without a bounds check,
// so they must stay part of this test.
bool flowfieldEulerFieldCsvEligible(const FlowfieldMesh& mesh, const EulerSolverResult& result)
{
    return mesh.valid && result.valid && result.marched && mesh.cells.size() == result.cellStates.size();
}

// The twenty columns must keep the order in which appendEulerFieldRow writes them: the source from
// the head, the cell index with i and j, the twelve entries of its value array, then the four
// verdict columns of the tail.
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

namespace {

// A table value as flowfieldExportNumber writes it, without making a text object per value.
char* exportNumber(char* out, double value)
{
    // NaN and both infinities become the two bytes "--". No terminator is written; the returned
    // pointer is where the next byte goes.
    if (!std::isfinite(value)) {
        std::memcpy(out, "--", 2);
        return out + 2;
    }
    return formatGeneralNumber(out, value, 10);
}

// The per-table values of the 2-D rows, made once.
struct EulerFieldRows {
    // The mesh and result are borrowed, so both must outlive this record.
    const FlowfieldMesh& mesh;
    const EulerSolverResult& result;
    std::vector<double> gradient;
    std::vector<double> vorticity;
    QByteArray head;  // the source column and its comma
    QByteArray tail;  // the verdict columns and the line feed
};

// Formats cell c as one complete line at the end of the buffer. The index is not checked here; the
// caller keeps it below the cell count, which eligibility has matched to the state count.
void appendEulerFieldRow(QByteArray& out, const EulerFieldRows& t, size_t c)
{
    const FlowfieldMeshCell& cell = t.mesh.cells[c];
    const EulerSolverResult& result = t.result;
    const EulerPrimitiveState w = conservedToPrimitive(result.cellStates[c], result.gamma);
    const double a = eulerSoundSpeed(w, result.gamma);
    const double speed = std::hypot(w.ux, w.ur);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A sound speed of zero or NaN fails the comparison, so the Mach column shows "--" instead of
    // the result of a division by zero. With speed 600 and sound speed 300 it is 2.
    const double mach = a > 0.0 ? speed / a : nan;
    // An absent or too short scalar field gives NaN rather than a dropped value, as do the
    // gradient and vorticity below, so the row keeps all its columns.
    const double fraction =
        result.passiveScalarAvailable && c < result.passiveScalarField.size() ? result.passiveScalarField[c] : nan;
    const double values[] = {cell.x,
                             cell.r,
                             mach,
                             w.p,
                             eulerTemperature(w, result.gasConstantJKgK),
                             w.rho,
                             c < t.gradient.size() ? t.gradient[c] : nan,
                             c < t.vorticity.size() ? t.vorticity[c] : nan,
                             fraction,
                             speed,
                             w.ux,
                             w.ur};
    // Written in place at the end of the buffer: the source, three integers, twelve numbers and
    // the verdict columns, with room for the scratch the number texts may leave.
    const qsizetype at = out.size();
    // An upper bound, since the pieces are written without further checks. A 64-bit integer needs
    // at most 20 characters with its sign, so 22 also holds its comma; the extra one per number is
    // the comma before it. A new column must be added to this sum.
    out.resize(at + t.head.size() + 3 * 22 + 12 * (kGeneralNumberMaxChars + 1) + t.tail.size());
    // Taken after the resize, which may move the buffer and would leave an earlier pointer
    // dangling.
    char* const line = out.data() + at;
    std::memcpy(line, t.head.constData(), static_cast<size_t>(t.head.size()));
    char* end = formatInteger(line + t.head.size(), static_cast<long long>(c));
    *end++ = ',';
    end = formatInteger(end, cell.i);
    *end++ = ',';
    end = formatInteger(end, cell.j);
    for (double v : values) {
        *end++ = ',';
        end = exportNumber(end, v);
    }
    // The tail starts with its own comma and ends with the line feed, so nothing is added around
    // it.
    std::memcpy(end, t.tail.constData(), static_cast<size_t>(t.tail.size()));
    // Cuts the buffer back to the bytes really written; otherwise the unused reserve would end up
    // in the file between rows.
    out.resize(end + t.tail.size() - out.data());
}

}  // namespace

QStringList flowfieldQuasi1dFieldCsvHeader()
{
    return {QStringLiteral("source"),        QStringLiteral("station"),       QStringLiteral("x_m"),
            QStringLiteral("wall_radius_m"), QStringLiteral("area_m2"),       QStringLiteral("area_ratio"),
            QStringLiteral("mach"),          QStringLiteral("pressure_pa"),   QStringLiteral("temperature_k"),
            QStringLiteral("density_kg_m3"), QStringLiteral("velocity_m_s"),  QStringLiteral("solver_anchored"),
            QStringLiteral("stale")};
}

// Makes one row per station in stored order, numbered from 0; an empty solution gives no rows. The
// cells must follow flowfieldQuasi1dFieldCsvHeader.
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

// Asking for the 2-D field is not enough: when the pair is not eligible, the quasi-1D table is
// written instead and eulerVariant stays false, which also selects the wording of the status text.
// Each table takes its own stale flag, flowfieldStale for the 2-D one and resultsStale for the
// other.
FlowfieldFieldCsvOutcome writeFlowfieldFieldCsv(const QString& path, bool showsEulerField, const FlowfieldMesh& mesh,
                                                const EulerSolverResult& result, bool flowfieldStale,
                                                const FlowfieldSolution& solution, bool resultsStale)
{
    FlowfieldFieldCsvOutcome out;
    out.eulerVariant = showsEulerField && flowfieldEulerFieldCsvEligible(mesh, result);
    QString error;
    if (out.eulerVariant) {
        // Both per-cell fields are computed once for the whole table.
        const EulerFieldRows rows{mesh,
                                  result,
                                  eulerDensityGradientMagnitude(mesh, result),
                                  eulerVorticityMagnitude(mesh, result),
                                  csvQuote(QStringLiteral("2D inviscid Euler")).toUtf8() + ',',
                                  ',' + csvQuote(flowfieldExportFlag(result.converged)).toUtf8() + ','
                                      + csvQuote(result.resultState).toUtf8() + ','
                                      + csvQuote(flowfieldExportFlag(result.engineeringUsable)).toUtf8() + ','
                                      + csvQuote(flowfieldExportFlag(flowfieldStale)).toUtf8() + '\n'};
        // The callback refers to the prepared rows by reference, so it may be used only while this
        // block is running.
        out.ok = writeCsvRows(
            path, flowfieldEulerFieldCsvHeader(), static_cast<qsizetype>(mesh.cells.size()),
            [&](QByteArray& buffer, qsizetype c) { appendEulerFieldRow(buffer, rows, static_cast<size_t>(c)); }, error);
    } else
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
