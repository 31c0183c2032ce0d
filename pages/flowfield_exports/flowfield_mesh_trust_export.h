#pragma once

// The mesh-trust report of the captured levels as a CSV (a commented summary and the levels ahead
// of the per-quantity table) or as its JSON object. The report is built fresh at each export.

#include "flowfield/mesh/mesh_trust.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace thlm {

// The "# " lines of the CSV, without their line ends, coarse to fine.
QStringList flowfieldMeshTrustCsvSummaryLines(const MeshTrustReport& report);

struct FlowfieldMeshTrustExportOutcome {
    bool ok = false;
    QString statusText;   // "Mesh-trust CSV written: …" / "Mesh-trust JSON written: …"
    QString warningText;  // the warning box's text when the file could not be written
};

// The refusal with no captured level (an information box titled "Mesh trust").
QString flowfieldMeshTrustNoLevelsText();

FlowfieldMeshTrustExportOutcome writeFlowfieldMeshTrustCsv(const QString& path, const std::vector<MeshTrustLevel>& levels);
// Indented by four spaces, keys sorted, a newline at the end.
FlowfieldMeshTrustExportOutcome writeFlowfieldMeshTrustJson(const QString& path, const std::vector<MeshTrustLevel>& levels);

}  // namespace thlm
