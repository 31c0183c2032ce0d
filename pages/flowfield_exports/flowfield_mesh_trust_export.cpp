/*
 * Renders the captured mesh-trust levels as CSV or JSON. Both writers build a report from the
 * levels, turn it into bytes in memory and pass them to writeBytes, which alone touches the file
 * and fills the outcome. No check for an empty list of levels is made on this path;
 * flowfieldMeshTrustNoLevelsText only supplies the text for that case.
 */
#include "pages/flowfield_exports/flowfield_mesh_trust_export.h"

#include "pages/flowfield_exports/flowfield_csv_writer.h"

#include "export/mesh_trust_json.h"
#include "flowfield/mesh/mesh_trust_report.h"
#include "platform/atomic_file.h"

#include <QJsonDocument>

namespace thlm {
namespace {

QString yesNo(bool v)
{
    return v ? QStringLiteral("yes") : QStringLiteral("no");
}

// Success fills statusText with the given text and the full path, failure fills only warningText.
// The commit is tried only after every byte has been accepted, so a short write never reaches it.
FlowfieldMeshTrustExportOutcome writeBytes(const QString& path, const QByteArray& bytes, const QString& success)
{
    FlowfieldMeshTrustExportOutcome out;
    AtomicFileWriter file(path);
    QString writeError;
    if (!file.open(writeError)) {
        out.warningText = QStringLiteral("Could not open ") + path + QStringLiteral(" for writing.");
        return out;
    }
    // Only a complete file replaces an earlier export.
    if (file.device().write(bytes) != bytes.size() || !file.commit(writeError)) {
        out.warningText = QStringLiteral("Could not write ") + path + QStringLiteral("; the earlier file, if any, is unchanged.");
        return out;
    }
    out.ok = true;
    out.statusText = success + path;
    return out;
}

}  // namespace

QString flowfieldMeshTrustNoLevelsText()
{
    return QStringLiteral("No mesh-trust levels captured yet. Capture at least one solve first.");
}

QStringList flowfieldMeshTrustCsvSummaryLines(const MeshTrustReport& report)
{
    // Line breaks in the verdict become blanks, because a second line would lack the leading "# "
    // and be read as table data. The replacement works on a copy, as the report is const. The mean
    // ratio is given only when the refinement ratio is constant.
    QStringList lines{
        QStringLiteral("# KVR Thrustloom — Flowfield mesh-trust / grid-sensitivity export"),
        QStringLiteral("# scope,numerical repeatability / discretization check only — NOT validation"),
        QStringLiteral("# levels,") + QString::number(report.levelCount),
        QStringLiteral("# overall,") + meshTrustClassLabel(report.overall),
        QStringLiteral("# mean_refinement_ratio,")
            + (report.constantRefinementRatio ? QString::number(report.meanRefinementRatio, 'f', 4)
                                              : QStringLiteral("n/a (not constant)")),
        QStringLiteral("# gci,") + report.gciNote,
        QStringLiteral("# verdict,") + QString(report.verdict).replace(QLatin1Char('\n'), QLatin1Char(' ')),
        QStringLiteral("# level,cells,axial,radial,converged,stale,nozzle_exit"),
    };
    // All seven texts go into one arg call, which replaces the markers in a single pass; with
    // chained calls a label containing "%2" would be filled in by the next one.
    for (const MeshTrustReportLevel& l : report.levels)
        lines << QStringLiteral("# %1,%2,%3,%4,%5,%6,%7")
                     .arg(l.label, QString::number(l.totalCells), QString::number(l.axialCells),
                          QString::number(l.radialCells), yesNo(l.converged), yesNo(l.stale), yesNo(l.nozzleExit));
    return lines;
}

FlowfieldMeshTrustExportOutcome writeFlowfieldMeshTrustCsv(const QString& path, const std::vector<MeshTrustLevel>& levels)
{
    const MeshTrustReport report = buildMeshTrustReport(levels);
    QByteArray text;
    for (const QString& line : flowfieldMeshTrustCsvSummaryLines(report))
        text += line.toUtf8() + '\n';
    const std::vector<QString> header = meshTrustCsvHeader();
    // The column names are joined with bare commas, so none may contain a comma or a quote; the
    // data rows below go through csvLine instead.
    text += QStringList(header.begin(), header.end()).join(QLatin1Char(',')).toUtf8() + '\n';
    for (const std::vector<QString>& row : meshTrustCsvRows(report))
        text += csvLine(QStringList(row.begin(), row.end())).toUtf8() + '\n';
    return writeBytes(path, text, QStringLiteral("Mesh-trust CSV written: "));
}

FlowfieldMeshTrustExportOutcome writeFlowfieldMeshTrustJson(const QString& path, const std::vector<MeshTrustLevel>& levels)
{
    return writeBytes(path, QJsonDocument(meshTrustReportToJson(buildMeshTrustReport(levels))).toJson(QJsonDocument::Indented),
                      QStringLiteral("Mesh-trust JSON written: "));
}

}  // namespace thlm
