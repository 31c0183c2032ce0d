/*
 * Turns one resolution factor into cell counts and an iteration limit, then into complete mesh
 * settings whose domain lengths stay the same at every factor.
 */
#include "aero3d/mesh_presets.h"

#include <algorithm>
#include <cmath>

namespace thlm::aero3d {

namespace {

int scaled(double base, double f)
{
    return static_cast<int>(std::lround(base * f));
}

}  // namespace

ResolutionPreset resolutionPreset(double f)
{
    ResolutionPreset p;
    p.bodyColumns = scaled(240.0, f);
    p.aheadColumns = scaled(40.0, f);
    p.wakeColumns = scaled(60.0, f);
    p.radialCells = scaled(100.0, f);
    p.azimuthalCells = scaled(32.0, f);
    p.finSpanCells = scaled(16.0, f);
    p.iterationLimit = scaled(20000.0, f);
    return p;
}

MeshSettings presetMeshSettings(double factor, bool viscous, double viscousFirstCellM)
{
    const ResolutionPreset p = resolutionPreset(factor);
    MeshSettings s;
    s.bodyColumns = p.bodyColumns;
    s.aheadColumns = p.aheadColumns;
    s.wakeColumns = p.wakeColumns;
    s.radialCells = p.radialCells;
    // At factor 1 the cap is 94, so the 16 fin rows stand; it binds only at very small factors.
    s.finSpanCells = std::min(p.radialCells - 6, p.finSpanCells);
    // Integer division: 100 rows give 25, while 12 would give 3 and are raised to 4.
    s.wakeRadialCells = std::max(p.radialCells / 4, 4);
    s.azimuthalCells = p.azimuthalCells;
    s.aheadLengths = 0.5;
    s.wakeLengths = 0.6;
    s.farRadiusLengths = 0.8;
    // An inviscid mesh passes 0 and ignores the viscousFirstCellM argument.
    s.firstCellM = viscous ? viscousFirstCellM : 0.0;
    s.finInPitchPlane = true;
    s.sting = !viscous;
    return s;
}

}  // namespace thlm::aero3d
