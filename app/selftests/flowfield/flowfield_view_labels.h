#pragma once

// What the flowfield picture says about a result: its title, its export metadata, its note and its
// renderer, read from a view that is given the result and never shown. The solver self-tests use
// it to check that pictures label their results honestly.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"

#include <QString>

namespace thlm {

struct FlowfieldViewLabels {
    QString title;
    QString metadata;
    QString note;
    QString rendererName;
    bool pngSaved = false;  // only when a path was given
};

// The labels of the 2-D view of `result` on `mesh` over the reference field; with a path, the PNG
// is exported there at 640 × 360.
FlowfieldViewLabels flowfieldViewLabels(const FlowfieldSolution& reference, const EulerSolverResult& result,
                                        const FlowfieldMesh& mesh, const QString& pngPath = QString());

}  // namespace thlm
