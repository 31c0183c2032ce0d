#pragma once

// The "Boundary conditions" document of the Flowfield Studio page: what each boundary of the
// axisymmetric solve imposes and extrapolates, the plume and mass-flow rows of the displayed
// result, and the warnings about the setup and the result. It formats text only (it runs for every
// played-back frame) and never reads the cell fields.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/mesh_settings.h"
#include "flowfield/mesh/plume_domain_adequacy.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/transient/transient_records.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class QTextEdit;

namespace thlm {

// What the page holds, filled by its caller; a field left unset (no solve, no playback) keeps its default.
struct FlowfieldBoundarySummaryInputs {
    FlowfieldMeshSettings meshSettings;
    bool laminarWall = false;           // "Laminar viscous" exists and is checked
    bool fixedTemperatureWall = false;  // "Wall thermal" exists and its data is 1
    const FlowfieldSolution* solution = nullptr;
    double ambientPressurePa = 0.0;  // of the project that produced the last engine result
    const EulerSolverResult* steady = nullptr;
    const FlowfieldMesh* mesh = nullptr;  // of the last solve
    const TransientSolveResult* transient = nullptr;
    bool playbackActive = false;
    int playbackFrameIndex = 0;
    bool stale = false;
};

// The flags every part of the document is steered by, worked out once.
struct FlowfieldBoundarySummaryFlags {
    bool plumeDomain = false;
    bool transientFramesShown = false;
    bool currentSteady = false;
    bool plumeDiagnostics = false;
    bool wallResults = false;
};

FlowfieldBoundarySummaryFlags flowfieldBoundarySummaryFlags(const FlowfieldBoundarySummaryInputs& inputs);

// The pre-run adequacy of the plume domain, asked with the quasi-1D exit values (NaN when the
// field is not usable); none with the plume domain off.
std::optional<FlowfieldPlumeDomainAdequacy> flowfieldPreRunAdequacy(const FlowfieldBoundarySummaryInputs& inputs);

using FlowfieldDiagnosticsRow = std::pair<QString, QString>;

// The "Plume / mass-flow diagnostics" rows: the pre-run group with the plume domain on, then the
// transient group while frames are shown, else the steady group.
std::vector<FlowfieldDiagnosticsRow> flowfieldPlumeMassFlowRows(const FlowfieldBoundarySummaryInputs& inputs,
                                                                const FlowfieldBoundarySummaryFlags& flags,
                                                                const std::optional<FlowfieldPlumeDomainAdequacy>& adequacy);
QString flowfieldPlumeMassFlowTableHtml(const std::vector<FlowfieldDiagnosticsRow>& rows);

// The eight columns of each boundary row: boundary, type, pressure, temperature, velocity,
// handling, active, notes.
std::vector<QStringList> flowfieldBoundaryRows(const FlowfieldBoundarySummaryInputs& inputs);
QStringList flowfieldBoundaryWarnings(const FlowfieldBoundarySummaryInputs& inputs, const FlowfieldBoundarySummaryFlags& flags,
                                      const std::optional<FlowfieldPlumeDomainAdequacy>& adequacy);

QString flowfieldBoundarySummaryHtml(const FlowfieldBoundarySummaryInputs& inputs);

// Replaces the view's document; a page without the view is left alone.
void showFlowfieldBoundarySummary(QTextEdit* view, const FlowfieldBoundarySummaryInputs& inputs);

}  // namespace thlm
