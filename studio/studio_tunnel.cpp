#include "studio/studio_tunnel.h"

namespace thlm::studio {

aero3d::MeshSettings defaultTunnelMeshSettings()
{
    aero3d::MeshSettings settings = withTunnelCounts(aero3d::MeshSettings{});
    settings.finInPitchPlane = true;
    return settings;
}

aero3d::MeshSettings withTunnelCounts(aero3d::MeshSettings settings)
{
    settings.bodyColumns = 64;
    settings.aheadColumns = 12;
    settings.wakeColumns = 20;
    settings.radialCells = 30;
    settings.finSpanCells = 10;
    settings.wakeRadialCells = 8;
    settings.azimuthalCells = 18;
    return settings;
}

}  // namespace thlm::studio
