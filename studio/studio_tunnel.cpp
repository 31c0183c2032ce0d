#include "studio/studio_tunnel.h"

namespace thlm::studio {

aero3d::MeshSettings defaultTunnelMeshSettings()
{
    aero3d::MeshSettings settings;
    settings.finInPitchPlane = true;
    return settings;
}

QString tunnelSolverNeedsText()
{
    return QStringLiteral("The 3-D vehicle flow solver is not part of this build yet: the mesh cannot be checked "
                          "and the flow cannot be solved here.");
}

}  // namespace thlm::studio
