#pragma once

// The convergence history of a steady flowfield solve as a table, one row per retained sample, and
// the live outlet monitors as a companion table with the relative change between samples.

#include "flowfield/euler/euler_solver_result.h"

#include <QList>
#include <QStringList>

namespace thlm {

// A valid, marched result with a density or total residual series.
bool flowfieldResidualHistoryAvailable(const EulerSolverResult& result);
QString flowfieldResidualHistoryMissingText();

QStringList flowfieldResidualCsvHeader();
QList<QStringList> flowfieldResidualCsvRows(const EulerSolverResult& result, bool stale);

QStringList flowfieldMonitorCsvHeader();
QList<QStringList> flowfieldMonitorCsvRows(const EulerSolverResult& result);

// Beside the main file: its complete base name followed by "_monitors.csv".
QString flowfieldMonitorCsvPath(const QString& mainPath);

struct FlowfieldResidualCsvOutcome {
    bool ok = false;
    bool monitorsWritten = false;
    QString statusText;
};

// The main table, then the monitors table when there are monitor samples.
FlowfieldResidualCsvOutcome writeFlowfieldResidualCsv(const QString& path, const EulerSolverResult& result, bool stale);

}  // namespace thlm
