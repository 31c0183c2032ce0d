#pragma once

// The cell-field table of a flowfield: one row per cell of a marched 2-D result (primitive state,
// derived quantities and the verdict of the whole result on every row), or one row per station of
// the quasi-1D mapped field.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"

#include <QList>
#include <QStringList>

namespace thlm {

// The 2-D table is written when the viewer shows the 2-D field and the pair is eligible: a valid
// mesh, a valid and marched result (converged or not) and one state per cell.
bool flowfieldEulerFieldCsvEligible(const FlowfieldMesh& mesh, const EulerSolverResult& result);

// The 2-D table's columns. Its rows are written straight into the file's text by
// writeFlowfieldFieldCsv, one per cell; values that cannot be shown are "--".
QStringList flowfieldEulerFieldCsvHeader();

QStringList flowfieldQuasi1dFieldCsvHeader();
QList<QStringList> flowfieldQuasi1dFieldCsvRows(const FlowfieldSolution& solution, bool resultsStale);

// What the field export wrote, for the status line.
struct FlowfieldFieldCsvOutcome {
    bool ok = false;
    bool eulerVariant = false;
    QString statusText;  // "Euler field CSV saved to …", "Flowfield field CSV saved to …" or the writer's error
};

// Writes the 2-D table when `showsEulerField` and the pair is eligible, else the quasi-1D table.
FlowfieldFieldCsvOutcome writeFlowfieldFieldCsv(const QString& path, bool showsEulerField, const FlowfieldMesh& mesh,
                                                const EulerSolverResult& result, bool flowfieldStale,
                                                const FlowfieldSolution& solution, bool resultsStale);

}  // namespace thlm
