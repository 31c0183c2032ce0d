#pragma once

// The manifest of a flowfield evidence folder: the build that produced the steady result, the
// solver model and result state, the solved status with the domain type, the warnings a reader
// must see first, and fixed lists of what the folder can and cannot prove. Pure; never fails.

#include "flowfield/euler/euler_solver_result.h"

#include <QJsonObject>

namespace thlm {

// `build` is embedded as given (see buildIdentityJson); `stale` marks a result whose inputs changed
// after the solve.
QJsonObject flowfieldEvidenceManifest(const EulerSolverResult& result, const QJsonObject& build, bool stale);

}  // namespace thlm
