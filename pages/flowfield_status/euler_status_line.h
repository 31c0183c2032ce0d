#pragma once

// The Euler status line under the quasi-1D label of the Flowfield Studio page: one multi-line
// text saying what the last run did, why it stopped, its mass balance and plume, and which
// warnings stand, with its colour by severity. Formats only; starts and changes nothing.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/transient/transient_records.h"

#include <QString>

namespace thlm {

struct FlowfieldEulerStatusInputs {
    const FlowfieldSolution* solution = nullptr;
    const FlowfieldMesh* meshPreview = nullptr;
    const EulerSolverResult* result = nullptr;
    bool stale = false;
    bool eulerView = false;  // the picture shows the 2-D Euler field
    bool solveRunning = false;
    bool stopRequested = false;
    const TransientSolveResult* transient = nullptr;  // counts only when available with frames
    int transientFrameIndex = 0;
    int maxIterations = 0;  // the iteration cap of the launched or displayed solve
};

struct FlowfieldEulerStatusLine {
    QString text;   // empty: the label is hidden
    QString style;  // "color:#9b1c1c;", "color:#8a6a11;" or "color:#6e6e73;"
};

FlowfieldEulerStatusLine flowfieldEulerStatusLine(const FlowfieldEulerStatusInputs& inputs);

}  // namespace thlm
