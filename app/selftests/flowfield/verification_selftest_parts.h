#pragma once

// The case groups of the verification self-test, each printing its own check and information
// lines and clearing `ok` on a failure.

#include "flowfield/mesh/flowfield_mesh.h"

#include <QString>

namespace thlm {

struct FlowfieldStudyCase;
struct TransientSolveResult;

// 201 node stations at x = i/200 m and node rows at radii 100, 100.005 and 100.01 m: 200 x 2 cells
// walled on every side. The large radius keeps the axisymmetric terms negligible.
FlowfieldMesh verificationStripMesh();

// The exact Riemann star state, the normal-shock relations and the Sod transient run on the strip.
// Returns the Sod run for the frame-metadata checks.
TransientSolveResult runShockTubeVerification(bool& ok);

// The isentropic nozzle at first and second order, the residual metrics on a uniform and a
// radially clustered mesh, and the steady k-omega SST display fields.
void runNozzleVerification(bool& ok, const FlowfieldStudyCase& study);

// The lines of a frame-sequence manifest (split at every "\n") that start with "flowfield_frame_".
int countFrameEntries(const QString& text);

}  // namespace thlm
