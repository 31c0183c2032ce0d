/*
 * Turns a probe readout and a viscous solve's wall stations into the string rows that a CSV export
 * writes, and supplies the texts for when there is nothing to write. The functions share no state:
 * a header and its rows meet only by column position, so a column added, dropped or moved in one
 * has to change in the other.
 */
#include "pages/flowfield_exports/flowfield_readout_csv.h"

#include "pages/flowfield_exports/flowfield_csv_writer.h"
#include "pages/flowfield_exports/flowfield_export_numbers.h"

namespace thlm {

bool flowfieldProbeReadoutUsable(const QString& readout)
{
    const QString text = readout.trimmed();
    return !text.isEmpty() && !text.startsWith(QStringLiteral("outside flowfield"), Qt::CaseInsensitive);
}

QString flowfieldProbeReadoutMissingText()
{
    return QStringLiteral("Move or click the probe inside the flowfield before exporting probe data.");
}

QStringList flowfieldProbeCsvHeader()
{
    return {QStringLiteral("line"), QStringLiteral("readout")};
}

QList<QStringList> flowfieldProbeCsvRows(const QString& readout)
{
    QList<QStringList> rows;
    // Skipping applies to zero-length parts, so a line holding nothing but spaces between two
    // others still gets a row.
    const QStringList lines = readout.trimmed().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The number is taken before the row is appended, so it starts at 1 and has no gaps: "a", an
    // empty line and "b" give rows 1 and 2.
    for (const QString& line : lines)
        rows.append({QString::number(rows.size() + 1), csvTextCell(line)});
    return rows;
}

QStringList flowfieldWallOutputsCsvHeader()
{
    return {QStringLiteral("model"),
            QStringLiteral("x_m"),
            QStringLiteral("r_m"),
            QStringLiteral("wall_shear_Pa"),
            QStringLiteral("wall_heat_flux_W_m2"),
            QStringLiteral("near_wall_reynolds"),
            QStringLiteral("converged"),
            QStringLiteral("stale"),
            QStringLiteral("wall_normal_distance_m"),
            QStringLiteral("friction_velocity_m_s"),
            QStringLiteral("y_plus")};
}

QList<QStringList> flowfieldWallOutputsCsvRows(const EulerSolverResult& result, bool stale)
{
    // The parentheses make the suffix follow either text, the solver's own basis or the fallback.
    const QString model = (result.yPlusBasis.isEmpty() ? QStringLiteral("laminar wall y+ estimate") : result.yPlusBasis) +
                          QStringLiteral("; not validated RANS");
    const QString converged = flowfieldExportFlag(result.converged);
    const QString staleText = flowfieldExportFlag(stale);
    QList<QStringList> rows;
    rows.reserve(static_cast<qsizetype>(result.wallStations.size()));
    // The model text and the two flags belong to the whole solve, so they are built once and
    // repeated on each row. The cells follow the header's order, which puts the wall distance,
    // friction velocity and y+ after the flags.
    for (const EulerWallStation& s : result.wallStations)
        rows.append({model, flowfieldExportNumber(s.x), flowfieldExportNumber(s.r), flowfieldExportNumber(s.tauW),
                     flowfieldExportNumber(s.qW), flowfieldExportNumber(s.reX), converged, staleText,
                     flowfieldExportNumber(s.y), flowfieldExportNumber(s.uTau), flowfieldExportNumber(s.yPlus)});
    return rows;
}

QString flowfieldWallOutputsMissingText()
{
    return QStringLiteral("No wall outputs \u2014 run a CONVERGED laminar viscous solve first (enable \"Laminar viscous\" "
                          "before Run Euler solve).");
}

}  // namespace thlm
