/*
 * Maps a sensitivity class to its display text through one switch, so the table rows and the
 * mission-control line share their wording; Unavailable and unknown values reach the final return.
 */
#include "flowfield/mesh/mesh_trust_report.h"

namespace thlm {

QString meshTrustClassLabel(MeshTrustClass trustClass)
{
    switch (trustClass) {
    case MeshTrustClass::GridStable: return QStringLiteral("grid-stable");
    case MeshTrustClass::MildSensitivity: return QStringLiteral("mild sensitivity");
    case MeshTrustClass::Caution: return QStringLiteral("caution");
    case MeshTrustClass::GridSensitive: return QStringLiteral("grid-sensitive");
    case MeshTrustClass::Indeterminate: return QStringLiteral("indeterminate");
    default: break;
    }
    return QStringLiteral("unavailable");
}

}  // namespace thlm
