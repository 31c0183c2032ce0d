#pragma once

// The mesh of one rung of a flowfield study (the large-solve ladder): the default mesh at the rung's
// cell counts, shaped by the study's domain switches, or a named plume-domain preset, and then the
// user's positive overrides.

#include "flowfield/mesh/mesh_settings.h"

#include <QString>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;

// What the study hands over; nothing is changed. The result gives the nozzle exit Mach number and
// exit pressure, the project the ambient pressure.
struct StudyMeshOptions {
    bool plume = false;
    bool rectangularFarfield = false;
    bool fullExternal = false;
    QString domainPreset = QString();  // trimmed and lower-cased; empty: no preset
    const EngineSolveResult& result;
    const ProjectData& project;
    double plumeLengthExitDiam = 0.0;  // each override is used only when positive
    double plumeRadiusExitDiam = 0.0;
    double wallRefinement = 0.0;
    double exitRefinement = 0.0;
};

// The defaults at `axialCells` x `radialCells`; the plume with max(20, axial / 3) plume cells; the
// rectangular farfield; the full external domain (upstream offset 1.5 De with its permission, lip
// clearance 0.75 De). A preset replaces all of that, cell counts included, by its own settings at
// the engine's exit Mach number and Pe/Pa (1 without a positive ambient). Overrides come last.
FlowfieldMeshSettings ladderMeshSettings(int axialCells, int radialCells, const StudyMeshOptions& options);

} // namespace thlm
