/*
 * Writes a steady result into a fixed folder as a set of named entries and reports what happened
 * to them. FolderWriter turns JSON objects and tables into bytes, saves them and records each name
 * as included or skipped; the field file is recorded separately. The manifest comes first because
 * the README takes its status, claims and warnings from it. Leftover entries are removed after the
 * evidence files have been tried, and the README goes last because it lists those outcomes. One
 * stale flag feeds the manifest, the README, the CSV files and the field file's note.
 */
#include "pages/flowfield_exports/flowfield_evidence_folder.h"

#include "pages/flowfield_exports/flowfield_altitude_csv.h"
#include "pages/flowfield_exports/flowfield_csv_writer.h"
#include "pages/flowfield_exports/flowfield_profile_csv.h"

#include "export/evidence_manifest.h"
#include "export/flowfield_result_json.h"
#include "export/mesh_trust_json.h"
#include "flowfield/euler/euler_result_adapters.h"
#include "flowfield/euler/euler_vtk_export.h"
#include "flowfield/mesh/mesh_trust_report.h"
#include "platform/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace thlm {
namespace {

const char* const kManifest = "manifest.json";
const char* const kResult = "flowfield_result.json";
const char* const kTrustJson = "mesh_trust.json";
const char* const kTrustCsv = "mesh_trust.csv";
const char* const kAltitude = "ambient_altitude_study.csv";
const char* const kWall = "wall_profile.csv";
const char* const kExit = "exit_profile.csv";
const char* const kField = "flowfield_field.vtk";
const char* const kReadme = "README.txt";

// Collects what was written and what was not, in order.
class FolderWriter {
public:
    // The outcome is held by reference and filled as entries are written, so it must outlive the
    // writer.
    FolderWriter(const QDir& dir, FlowfieldEvidenceFolderOutcome& out) : dir_(dir), out_(out) {}

    // A failed entry is recorded and the export goes on, so one unwritable file does not lose the
    // others.
    void bytes(const QString& name, const QByteArray& content)
    {
        QString error;
        if (writeFileAtomically(dir_.filePath(name), content, error))
            out_.included << name;
        else
            out_.skipped << name + QStringLiteral(" (open failed)");
    }
    void json(const QString& name, const QJsonObject& object) { bytes(name, QJsonDocument(object).toJson(QJsonDocument::Indented)); }
    void csv(const QString& name, const QString& staleLine, const QStringList& comments, const QStringList& header,
             const QList<QStringList>& rows)
    {
        // The stale line goes ahead of the other comments, so it is the first thing read in the
        // table. The whole text is built in memory and passed to bytes(), so a failure lands in
        // the skipped list just as for JSON.
        QByteArray text = "# " + staleLine.toUtf8() + '\n';
        for (const QString& c : comments)
            text += "# " + c.toUtf8() + '\n';
        text += csvLine(header).toUtf8() + '\n';
        for (const QStringList& row : rows)
            text += csvLine(row).toUtf8() + '\n';
        bytes(name, text);
    }

private:
    QDir dir_;
    FlowfieldEvidenceFolderOutcome& out_;
};

QString str(const QJsonObject& o, const char* key)
{
    // A missing key or a value that is not a string gives an empty text, so the README line then
    // has its label alone.
    return o.value(QLatin1String(key)).toString();
}

QStringList meshTrustComments(const MeshTrustReport& report)
{
    // Line feeds in the verdict become spaces, since csv() marks only the start of each comment
    // and the rest would read as table rows.
    QStringList lines{QStringLiteral("mesh comparison (grid sensitivity): a numerical check, NOT validation"),
                      QStringLiteral("overall,%1").arg(meshTrustClassLabel(report.overall)),
                      QStringLiteral("gci,%1").arg(report.gciNote),
                      QStringLiteral("verdict,%1").arg(QString(report.verdict).replace(QLatin1Char('\n'), QLatin1Char(' ')))};
    for (const MeshTrustReportLevel& level : report.levels)
        lines << QStringLiteral("level %1,cells=%2,converged=%3,stale=%4")
                     .arg(level.label, QString::number(level.totalCells),
                          level.converged ? QStringLiteral("yes") : QStringLiteral("no"),
                          level.stale ? QStringLiteral("yes") : QStringLiteral("no"));
    return lines;
}

QList<QStringList> tableRows(const std::vector<std::vector<QString>>& rows)
{
    QList<QStringList> out;
    for (const std::vector<QString>& row : rows)
        out.append(QStringList(row.begin(), row.end()));
    return out;
}

}  // namespace

QStringList flowfieldEvidenceEntryNames()
{
    // The cleanup in writeFlowfieldEvidenceFolder walks this list, so a new entry must be added
    // here or an old copy of it would stay behind.
    return {QString::fromUtf8(kManifest), QString::fromUtf8(kResult), QString::fromUtf8(kTrustJson),
            QString::fromUtf8(kTrustCsv), QString::fromUtf8(kAltitude), QString::fromUtf8(kWall),
            QString::fromUtf8(kExit),     QString::fromUtf8(kField),    QString::fromUtf8(kReadme)};
}

QString flowfieldEvidenceNoResultText()
{
    return QStringLiteral("Run a steady Flowfield solve first. There is no field result to export.");
}

QString flowfieldEvidenceTransientText()
{
    return QStringLiteral("The results folder records a steady solve. The current result is a transient frame; run a "
                          "steady solve first.");
}

QString flowfieldEvidenceStaleQuestionText()
{
    return QStringLiteral("The current solve is STALE: inputs changed after it ran. The folder will mark it stale in the "
                          "manifest, the README and every CSV. Solve again first for current results.\n\nExport anyway "
                          "(Yes) or cancel (No)?");
}

QString flowfieldEvidenceStaleLine(bool stale)
{
    return stale ? QStringLiteral("stale,YES — inputs changed after this solve; treat as indicative only")
                 : QStringLiteral("stale,no");
}

FlowfieldEvidenceFolderOutcome writeFlowfieldEvidenceFolder(const QString& parentFolder,
                                                            const FlowfieldEvidenceInputs& inputs)
{
    FlowfieldEvidenceFolderOutcome out;
    const QDir parent(parentFolder);
    const QString folderName = QStringLiteral("flowfield_results");
    const QFileInfo existing(parent.filePath(folderName));
    // An existing folder is used again; otherwise the parent must exist and the folder is made. A
    // plain file with that name fails both branches, and the export stops before anything is
    // written.
    if (!(existing.isDir() || (!existing.exists() && parent.exists() && parent.mkdir(folderName)))) {
        out.statusText = QStringLiteral("Could not create the results folder in ") + parentFolder;
        return out;
    }
    const QDir dir(parent.filePath(folderName));
    // This says that the folder is there, not that the entries succeeded: it stays true even if
    // each one ends up in skipped.
    out.written = true;
    out.folderPath = dir.absolutePath();
    const EulerSolverResult& result = inputs.result;
    const bool stale = inputs.stale;
    const QString staleLine = flowfieldEvidenceStaleLine(stale);
    FolderWriter write(dir, out);

    // The README below reads this same object, so its claims and warnings match the manifest's.
    const QJsonObject manifest = flowfieldEvidenceManifest(result, inputs.build, stale);
    write.json(QString::fromUtf8(kManifest), manifest);
    const QJsonObject status = manifest.value(QStringLiteral("status")).toObject();
    const QJsonObject& build = inputs.build;

    QStringList readme{QStringLiteral("KVR Thrustloom — Flowfield results"),
                       QString(39, QLatin1Char('=')),
                       QString(),
                       QStringLiteral("Build: ") + str(build, "app_version") + QStringLiteral("  (") + str(build, "branch")
                           + QStringLiteral(" @ ") + str(build, "commit") + QStringLiteral(", ")
                           + str(build, "build_type") + QStringLiteral(")"),
                       QStringLiteral("Binary: ") + str(build, "binary_path"),
                       QStringLiteral("Binary modified: ") + str(build, "binary_mtime"),
                       QString(),
                       QStringLiteral("Solve state: ") + str(status, "domain_type"),
                       QStringLiteral("Converged: ") + (result.converged ? QStringLiteral("yes") : QStringLiteral("NO")),
                       QStringLiteral("Stale: ")
                           + (stale ? QStringLiteral("YES — inputs changed after this solve") : QStringLiteral("no")),
                       QStringLiteral("Mass balance: ") + str(status, "mass_balance"),
                       QString(),
                       QStringLiteral("WHAT THESE RESULTS SHOW:")};
    for (const QJsonValue& v : manifest.value(QStringLiteral("can_prove")).toArray())
        readme << QStringLiteral("  - ") + v.toString();
    readme << QString() << QStringLiteral("WHAT THEY DO NOT SHOW:");
    for (const QJsonValue& v : manifest.value(QStringLiteral("cannot_prove")).toArray())
        readme << QStringLiteral("  - ") + v.toString();
    readme << QString() << QStringLiteral("WARNINGS:");
    const QJsonArray warnings = manifest.value(QStringLiteral("warnings")).toArray();
    if (warnings.isEmpty())
        readme << QStringLiteral("  (none)");
    for (const QJsonValue& v : warnings)
        readme << QStringLiteral("  ! ") + v.toString();
    readme << QString() << manifest.value(QStringLiteral("disclaimer")).toString() << QString();
    // The file names follow this heading much later, after the writes and the cleanup have settled
    // which entries exist.
    readme << QStringLiteral("Text cells that begin with =, +, - or @ are written with a leading apostrophe, so a "
                             "spreadsheet shows them as text instead of running them as formulas.")
           << QString() << QStringLiteral("Files:");

    write.json(QString::fromUtf8(kResult), eulerSolverResultToJson(result));

    // Without captured levels the two mesh trust entries are not tried, so they appear in neither
    // included nor skipped; copies from an earlier export fall to the cleanup. The altitude and
    // profile tables below work the same way when they have no rows.
    if (!inputs.meshTrustLevels.empty()) {
        const MeshTrustReport report = buildMeshTrustReport(inputs.meshTrustLevels);
        write.json(QString::fromUtf8(kTrustJson), meshTrustReportToJson(report));
        const std::vector<QString> header = meshTrustCsvHeader();
        write.csv(QString::fromUtf8(kTrustCsv), staleLine, meshTrustComments(report),
                  QStringList(header.begin(), header.end()), tableRows(meshTrustCsvRows(report)));
    }
    const std::vector<AmbientStudyRow> study = eulerAmbientAltitudeStudy(result);
    // To compare the two criteria named in the comment text: at an ambient pressure of 100000 Pa
    // the screen means a wall pressure below 58300 Pa, against about 40000 Pa for the Summerfield
    // one, so it trips earlier.
    if (!study.empty())
        write.csv(QString::fromUtf8(kAltitude), staleLine,
                  {QStringLiteral("off-design pressure-thrust from the inviscid exit-plane integrals (no CFD re-run)"),
                   QStringLiteral("separation = fixed-ratio screen p_w<0.583*p_a (more conservative than the "
                                  "Summerfield criterion of about 0.4)")},
                  flowfieldAmbientStudyCsvHeaders(), flowfieldAmbientStudyCsvRows(study));
    const QList<QStringList> wall = flowfieldWallProfileRows(inputs.mesh, result, stale);
    if (!wall.isEmpty())
        write.csv(QString::fromUtf8(kWall), staleLine, {QStringLiteral("nozzle-wall row, inlet->exit")},
                  flowfieldWallProfileHeaders(), wall);
    const QList<QStringList> exit = flowfieldExitProfileRows(inputs.mesh, result, stale);
    if (!exit.isEmpty())
        write.csv(QString::fromUtf8(kExit), staleLine, {QStringLiteral("radial sweep at the outlet column")},
                  flowfieldExitProfileHeaders(), exit);

    VtkExportOptions vtk;
    // Either sign is enough to ask for these fields: a stored nuTilde field or the sstRan flag.
    vtk.includeTurbulenceFields = !result.nuTildeField.empty() || result.sstRan;
    // The folder accepts an unconverged result, which the README marks as "Converged: NO", so the
    // field file must not be refused for it.
    vtk.allowNonConverged = true;
    vtk.note = (stale ? QStringLiteral("STALE (inputs changed after solve); ") : QString())
               + QStringLiteral("Results folder export; ") + inputs.identityText;
    // This export writes its own file, so its outcome is added by hand, with the exporter's
    // message as the reason for a skip.
    const VtkExportResult field = exportFlowfieldVtk(inputs.mesh, result, dir.filePath(QString::fromUtf8(kField)), vtk);
    if (field.ok)
        out.included << QString::fromUtf8(kField);
    else
        out.skipped << QString::fromUtf8(kField) + QStringLiteral(" (") + field.message + QStringLiteral(")");

    // Known entries of an earlier export that this one did not write would read as current evidence.
    for (const QString& name : flowfieldEvidenceEntryNames()) {
        // The README is spared because it is written after this loop and is not in included yet.
        if (name == QString::fromUtf8(kReadme) || out.included.contains(name))
            continue;
        const QFileInfo info(dir.filePath(name));
        // An entry whose write failed can be in both skipped and removed: if mesh_trust.csv could
        // not be saved, its earlier copy is deleted here. A directory with an entry's name is left
        // alone, and a failed delete is not listed.
        if (info.isFile() && QFile::remove(info.absoluteFilePath()))
            out.removed << name;
    }

    // The README has not been written at this point, so it does not list itself.
    for (const QString& entry : out.included)
        readme << QStringLiteral("  ") + entry;
    if (!out.skipped.isEmpty()) {
        readme << QString() << QStringLiteral("Not included:");
        for (const QString& entry : out.skipped)
            readme << QStringLiteral("  (skipped) ") + entry;
    }
    if (!out.removed.isEmpty()) {
        readme << QString() << QStringLiteral("Removed (left by an earlier export, not written by this one):");
        for (const QString& entry : out.removed)
            readme << QStringLiteral("  (removed) ") + entry;
    }
    // The text is kept in the outcome before it is saved, so the caller has it even if the file
    // fails.
    out.readme = readme.join(QLatin1Char('\n')) + QLatin1Char('\n');
    write.bytes(QString::fromUtf8(kReadme), out.readme.toUtf8());

    // Built after the README write, so the summary, unlike the README, also tells whether the
    // README was saved.
    out.summaryText = QStringLiteral("Results folder written to:\n") + out.folderPath + QStringLiteral("\n\nIncluded:\n  ")
                      + out.included.join(QStringLiteral("\n  "));
    if (!out.skipped.isEmpty())
        out.summaryText += QStringLiteral("\n\nSkipped:\n  ") + out.skipped.join(QStringLiteral("\n  "));
    if (!out.removed.isEmpty())
        out.summaryText += QStringLiteral("\n\nRemoved:\n  ") + out.removed.join(QStringLiteral("\n  "));
    if (stale)
        out.summaryText += QStringLiteral("\n\nNOTE: marked STALE in the manifest, README and CSVs.");
    // The status line says written even with skipped entries; those are named in the summary.
    out.statusText = QStringLiteral("Results folder written: ") + out.folderPath;
    return out;
}

}  // namespace thlm
