#pragma once

#include "app/modekit/cli_context.h"

namespace thlm {

// --mesh-selftest: the nozzle mesh of the default project, its counts, labels, quality, throat
// resolution, refusals, size estimate and wall distances. Exit 0 when every check passed, else 2.
int runMeshSelftestMode(const CliContext& context);

// --plume-mesh-selftest: the plume domains of the mesh generator, presets, seam flare, farfield
// shapes, adequacy and auto-size. Exit 0 when every check passed, else 2.
int runPlumeMeshSelftestMode(const CliContext& context);

// --flowfield-vtk-selftest [--out <path>]: a small nozzle solve written as legacy VTK and read
// back. Exit 0 when every check passed, else 1.
int runFlowfieldVtkSelftestMode(const CliContext& context);

// --flowfield-ambient-sweep-selftest: the standard atmosphere and the off-design study of a solve.
// Exit 0 when every check passed, else 1.
int runFlowfieldAmbientSweepSelftestMode(const CliContext& context);

// --flowfield-mesh-trust-selftest: the mesh-trust report from hand-made levels and the source key.
// Exit 0 when every check passed, else 1.
int runFlowfieldMeshTrustSelftestMode(const CliContext& context);

// --flowfield-preflight-selftest: the large-solve readiness classifier on fifteen requests. Exit 0
// when every check passed, else 2.
int runFlowfieldPreflightSelftestMode(const CliContext& context);
int runFlowfieldConvergenceSelftestMode(const CliContext& context);
int runViscousSelftestMode(const CliContext& context);

// --flowfield-vorticity-selftest: the vorticity magnitude on analytic velocity fields, degenerate
// inputs and a real Euler solution. Exit 0 when every check passed, else 2.
int runFlowfieldVorticitySelftestMode(const CliContext& context);

// --flowfield-radial-velocity-selftest: the solved radial velocity of a plume is signed and of sane
// size. Exit 0 when every check passed, else 2.
int runFlowfieldRadialVelocitySelftestMode(const CliContext& context);

// --flowfield-extreme-preset-selftest: the Extreme plume-domain preset's mesh and a steady solve on
// it. Exit 0 when every check passed, else 2.
int runFlowfieldExtremePresetSelftestMode(const CliContext& context);

// --euler-selftest: the steady Euler solver from its state model to its march controls. Exit 0
// when every reported check passed, else 2.
int runEulerSelftestMode(const CliContext& context);

// --plume-euler-selftest: the nozzle with its external plume domain on the pinned engine and
// everything reported about the plume; --plume-viscous-selftest runs it on laminar viscous flow,
// without the inviscid open-boundary studies. Exit 0 when every check passed, else 2.
int runPlumeEulerSelftestMode(const CliContext& context);

}  // namespace thlm
