#pragma once

// The verification text of a steady 2-D result: the "Flowfield Result" verdict, the residual
// plateau note and the convergence record; the quasi-1D reference and the mass balance; the plume
// diagnosis, the fixed model caveats and the capped warnings list; then the closing note. Every
// box formats what the solver stored; only the nozzle-region sanity check is asked afresh.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "pages/flowfield_status/setup_checks.h"

#include <QString>

namespace thlm {

struct FlowfieldSteadyVerificationInputs {
    const EulerSolverResult* result = nullptr;  // none reads as a default result
    const FlowfieldMesh* mesh = nullptr;        // the mesh of that result
    const FlowfieldSolution* solution = nullptr;  // the page's quasi-1D field
    bool eulerViewActive = false;  // the picture shows the 2-D Euler/RANS field
    bool stale = false;
    bool plumeDomain = false;  // the mesh settings' switch
    FlowfieldSetupChecks setup;
    QString solverModeText;  // of the last solve
    int lastIterationCap = 0;
    double requestedTolerance = 0.0;
};

// What the later boxes reuse of the verdict.
QString steadyResultStateText(const EulerSolverResult& result, bool eulerViewActive, bool stale);
bool steadyRunFailed(const EulerSolverResult& result);
QString steadyWallOutputLine(const EulerSolverResult& result, bool stale);

QString flowfieldResultBoxHtml(const FlowfieldSteadyVerificationInputs& inputs);
// Empty unless a marched, non-converged result stopped on a residual plateau.
QString residualPlateauBoxHtml(const FlowfieldSteadyVerificationInputs& inputs);
QString convergenceDiagnosticsBoxHtml(const FlowfieldSteadyVerificationInputs& inputs);

QString referenceDiagnosticsBoxHtml(const EulerSolverResult& result);
QString massBalanceBoxHtml(const EulerSolverResult& result);

QString plumeDiagnosticsBoxHtml(const FlowfieldSteadyVerificationInputs& inputs);
QString modelAssumptionsBoxHtml(const EulerSolverResult& result, bool stale);
// The solver's warnings, with the setup blocks in front (last found first) and the setup warnings
// behind; four shown, the rest counted.
QStringList steadyWarningItems(const EulerSolverResult& result, const FlowfieldSetupChecks& setup);
QString warningsBoxHtml(const EulerSolverResult& result, const FlowfieldSetupChecks& setup);

// All boxes in order and the closing note, as one string.
QString flowfieldSteadyVerificationHtml(const FlowfieldSteadyVerificationInputs& inputs);

}  // namespace thlm
