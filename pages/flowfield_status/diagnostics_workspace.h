#pragma once

// The analysis workspace of the Flowfield Studio page: four charts (convergence and three axial
// profiles) and three tables (diagnostics, field ranges, mesh quality), rebuilt whole from the
// displayed result on every refresh. The content is worked out without widgets, then shown.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/transient/transient_records.h"
#include "pages/flowfield_status/diagnostics_helpers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QTableWidget;
class SimpleLineChart;

namespace thlm {

class FlowfieldView;

// What the page holds; a record that is not there counts as empty.
struct FlowfieldDiagnosticsInputs {
    const FlowfieldSolution* solution = nullptr;
    const FlowfieldMesh* previewMesh = nullptr;
    const FlowfieldMesh* mesh = nullptr;  // of the displayed solve
    const EulerSolverResult* result = nullptr;
    bool stale = false;
    bool eulerViewShown = false;  // the picture exists and shows the 2-D Euler field
    const FlowfieldView* view = nullptr;  // its renderer rows; none until the page is built
    // The picture's own per-cell |grad rho| and vorticity of the same field, when it holds them;
    // the field ranges then take them instead of working them out again.
    const std::vector<double>* densityGradient = nullptr;
    const std::vector<double>* vorticity = nullptr;
    const TransientSolveResult* transient = nullptr;
    bool transientAvailable = false;
    int transientFrameIndex = 0;
    // What the page recorded of the displayed solve when it landed.
    QString strategyText;
    int maxIterations = 0;
    double tolerance = 0.0;
    int residualHistoryCap = 0;  // below 1: the whole history is kept
    bool residualHistoryDownsampled = false;
};

struct FlowfieldDiagnosticsFlags {
    bool quasi1DAvailable = false;
    bool eulerFieldUsable = false;  // a marched field with one physical-gas state per mesh cell
    bool eulerViewActive = false;
    bool eulerProfilesShown = false;  // ... on one structured block
};

FlowfieldDiagnosticsFlags flowfieldDiagnosticsFlags(const FlowfieldDiagnosticsInputs& inputs);

struct DiagnosticsChartContent {
    QString title;
    QString xTitle;
    QString yTitle;
    bool logY = false;
    QList<DiagnosticsSeries> series;
};

struct FlowfieldDiagnosticsContent {
    DiagnosticsChartContent residual;
    DiagnosticsChartContent centerline;
    DiagnosticsChartContent wallPressure;
    DiagnosticsChartContent areaAverage;
    QList<QStringList> diagnosticsRows;  // label, value
    QList<QStringList> fieldRangeRows;   // field, minimum, maximum
    QList<QStringList> meshQualityRows;  // label, value
};

// The transient branch while a time-accurate result with saved frames is loaded, else the steady one.
FlowfieldDiagnosticsContent flowfieldDiagnosticsContent(const FlowfieldDiagnosticsInputs& inputs);

// The pieces, for the refresh and its tests.
DiagnosticsChartContent flowfieldConvergenceChart(const EulerSolverResult& result, bool eulerFieldUsable);
void flowfieldProfileCharts(const FlowfieldDiagnosticsInputs& inputs, const FlowfieldDiagnosticsFlags& flags,
                            FlowfieldDiagnosticsContent& content);
QList<QStringList> flowfieldFieldRangeRows(const FlowfieldDiagnosticsInputs& inputs, const FlowfieldDiagnosticsFlags& flags);
QList<QStringList> flowfieldMeshQualityRows(const FlowfieldMesh& mesh);
void flowfieldTransientDiagnostics(const FlowfieldDiagnosticsInputs& inputs, FlowfieldDiagnosticsContent& content);
void appendSteadyDiagnosticsRows(const FlowfieldDiagnosticsInputs& inputs, const FlowfieldDiagnosticsFlags& flags,
                                 QList<QStringList>& rows);
// The performance, renderer, execution-path, GPU and final-residual rows that close the table.
void appendPerformanceRows(const FlowfieldDiagnosticsInputs& inputs, const FlowfieldDiagnosticsFlags& flags,
                           QList<QStringList>& rows);

// The solved mesh when valid, else the preview, else an empty mesh.
const FlowfieldMesh& flowfieldDiagnosticsMesh(const FlowfieldDiagnosticsInputs& inputs);

struct FlowfieldDiagnosticsWidgets {
    SimpleLineChart* residual = nullptr;
    SimpleLineChart* centerline = nullptr;
    SimpleLineChart* wallPressure = nullptr;
    SimpleLineChart* areaAverage = nullptr;
    QTableWidget* diagnostics = nullptr;
    QTableWidget* fieldRange = nullptr;
    QTableWidget* meshQuality = nullptr;
};

// Every chart and table that exists gets its whole content replaced.
void showFlowfieldDiagnostics(const FlowfieldDiagnosticsWidgets& widgets, const FlowfieldDiagnosticsContent& content);

}  // namespace thlm
