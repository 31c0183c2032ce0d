#pragma once

// The "flowfield_results" evidence folder of a steady 2-D result: manifest, result JSON, mesh
// trust, altitude study, wall and exit profiles, the field file and a README that says which build
// produced it, whether it converged and is current, and what it can and cannot show. Every file
// goes through a save file, so an earlier file is replaced only by a complete one. Known entries
// that an earlier export wrote and this one does not are removed, so no stale evidence sits beside
// current evidence; other files in the folder are never touched.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/mesh_trust.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace thlm {

struct FlowfieldEvidenceInputs {
    FlowfieldMesh mesh;
    EulerSolverResult result;
    bool stale = false;  // the window's or the page's stale flag, read once
    std::vector<MeshTrustLevel> meshTrustLevels;  // as captured
    QJsonObject build;      // buildIdentityJson()
    QString identityText;   // buildIdentityText(), for the field file's note
};

struct FlowfieldEvidenceFolderOutcome {
    bool written = false;      // the folder existed or was made, and writing was tried
    QString folderPath;        // absolute path of "flowfield_results"
    QStringList included;      // entries written, in order
    QStringList skipped;       // entries not written, each with its reason
    QStringList removed;       // known entries of an earlier export that this one did not write
    QString readme;
    QString summaryText;       // the summary box's text
    QString statusText;        // the status line's text, or the warning when the folder failed
};

// The file names of the folder, in the order they are written.
QStringList flowfieldEvidenceEntryNames();

// The guard texts of the page's button.
QString flowfieldEvidenceNoResultText();
QString flowfieldEvidenceTransientText();
QString flowfieldEvidenceStaleQuestionText();

// The stale line every CSV of the folder starts with (after "# ").
QString flowfieldEvidenceStaleLine(bool stale);

// Writes the folder inside `parentFolder`. The caller has checked the guard (a valid marched 2-D
// result shown) and asked the stale question.
FlowfieldEvidenceFolderOutcome writeFlowfieldEvidenceFolder(const QString& parentFolder,
                                                            const FlowfieldEvidenceInputs& inputs);

}  // namespace thlm
