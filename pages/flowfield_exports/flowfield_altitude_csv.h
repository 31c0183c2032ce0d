#pragma once

// The sea-level-to-vacuum altitude study as a table: nine cells per study row, and the fourteen
// provenance lines ahead of the table in its own export. The evidence folder writes the same
// header and rows.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/ambient_study.h"

#include <QList>
#include <QStringList>

#include <vector>

namespace thlm {

QStringList flowfieldAmbientStudyCsvHeaders();
QList<QStringList> flowfieldAmbientStudyCsvRows(const std::vector<AmbientStudyRow>& rows);

// The fourteen lines that start with "#", without their line ends, from the study inputs of the
// same result. `stale` is the flowfield's or the window's stale state.
QStringList flowfieldAmbientStudyProvenanceLines(const EulerSolverResult& result, bool stale);

struct FlowfieldAmbientStudyCsvOutcome {
    bool ok = false;
    QString statusText;
};

// The export after its gate and dialog: refuses without rows, else writes the provenance lines,
// the header and the rows through a save file.
FlowfieldAmbientStudyCsvOutcome writeFlowfieldAmbientStudyCsv(const QString& path, const EulerSolverResult& result,
                                                              bool stale);

// The refusal when the last steady result gives no study rows.
QString flowfieldAmbientStudyNoRowsText();

}  // namespace thlm
