#pragma once

// The CFD panel's resolution presets as 3-D mesh settings: every count of the Standard preset
// scaled by a factor (0.5 Coarse, 1 Standard, 1.5 Fine, 2 Very fine), rounded half away from
// zero, with the panel's domain; inviscid solves take the sting.

#include "aero3d/aero3d_mesh.h"

namespace thlm::aero3d {

struct ResolutionPreset {
    int bodyColumns = 240;
    int aheadColumns = 40;
    int wakeColumns = 60;
    int radialCells = 100;
    int azimuthalCells = 32;
    int finSpanCells = 16;
    int iterationLimit = 20000;
};

// The counts of the preset of factor f.
ResolutionPreset resolutionPreset(double factor);

// The mesh a 3-D solve takes from the panel at that preset: fin rows at most six fewer than the
// rows, a wake core of a quarter of the rows (at least 4), the pitch plane between fins; inviscid
// solves with a sting, viscous ones on the real base with their first cell.
MeshSettings presetMeshSettings(double factor, bool viscous, double viscousFirstCellM = 20e-6);

}  // namespace thlm::aero3d
