#pragma once

// The liquid engine design report: an A4 PDF of one solved liquid engine, its inputs, what the
// solve produced and how far each model can be trusted, in numbered sections 1 to 17.

#include <QImage>
#include <QList>
#include <QString>

namespace thlm {

struct EngineSolveResult;
struct EulerSolverResult;
struct MassBudgetResult;
struct ProjectData;

// What the Flowfield Studio viewer and a time-accurate run add to the report; the report prints
// these texts unchanged.
struct FlowfieldReportExtras {
    QImage viewerScreenshot;  // null when there is none
    QString displayedFieldLabel;
    QList<QString> probeColumns;
    QList<QList<QString>> probeRows;  // per probe: its name, then one text per column
    bool tracesPresent = false;
    int traceSeedCount = 0;
    QString traceColoring;
    QString traceThickness;
    QString traceColorScalar;  // empty for a fixed colour
    QString traceDirection;
    QString traceFrames;
    bool transientActive = false;  // a time-accurate result was shown when the report was made
    QString transientInitialCondition;
    QString frameZeroGuard;
    QString timeStorage;
    QString boundaryReflectionHeuristic;
    QString executionPath;
    QString turbulenceClampCounts;
    QList<QString> transientAdvisories;
};

// Writes the report to path. The steady flowfield result and the extras may be null. False with
// the error text when the PDF cannot be started or did not come out whole; the inputs are only
// read. GUI thread only: the charts are painted with widgets.
bool exportPdfReport(const QString& path, const ProjectData& project, const EngineSolveResult& result,
                     const MassBudgetResult& massBudget, const QString& logoPath, QString& error,
                     const EulerSolverResult* flowfield = nullptr, const FlowfieldReportExtras* extras = nullptr);

}  // namespace thlm
