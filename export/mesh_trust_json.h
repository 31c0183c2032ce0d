#pragma once

// The mesh-trust report as one JSON object: what the check is, the flags of the sweep, the overall
// class, the refinement ratios, the levels coarse to fine and every quantity of interest with its
// change, class and grid-convergence index. Pure; never fails.

#include "flowfield/mesh/mesh_trust_report.h"

#include <QJsonObject>

namespace thlm {

QJsonObject meshTrustReportToJson(const MeshTrustReport& report);

}  // namespace thlm
