#pragma once

// The Vehicle Studio's command-line proofs: the studio self-test (document, scene, view, page,
// reference data and the window's hosting), the fin outline self-test (outline geometry, old
// projects and their mesh digests, editor, studio, build-up, 3-D meshes and solves, drawings) and
// the studio capture (pictures of the page). Each prints one line
// per check and ends "RESULT: PASS" or "RESULT: FAIL"; the return value is the exit code.

#include "app/modekit/cli_context.h"

#include <QString>

#include <functional>

namespace thlm {

namespace aero3d {
struct MeshSettings;
}

// What a test changes in one run of the studio self-test: the mesh of its one solve under the
// progress dialog, given the mesh the run would use (a mesh that cannot be made, say).
struct StudioSelftestChanges {
    std::function<void(aero3d::MeshSettings&)> dialogSolveMesh;
};

// --studio-selftest: 0 when every check passed, else 1.
int runStudioSelftest();
int runStudioSelftest(const StudioSelftestChanges& changes);
int runStudioSelftestMode(const CliContext& context);
// --fin-outline-selftest [folder]: the folder is the next argument unless it starts with "--".
int runFinOutlineSelftest(const QString& folder);
int runFinOutlineSelftestMode(const CliContext& context);
// What a test changes in one studio capture: the mesh of its flow solve, given the one the run
// would use (a mesh that cannot be made, say).
struct StudioCaptureChanges {
    std::function<void(aero3d::MeshSettings&)> flowMesh;
};

// --studio-capture <folder>: the pictures are written whatever the flow's outcome, but for those
// named for the solved flow, which a flow that did not solve leaves out.
int runStudioCapture(const QString& folder);
int runStudioCapture(const QString& folder, const StudioCaptureChanges& changes);
int runStudioCaptureMode(const CliContext& context);

}  // namespace thlm
