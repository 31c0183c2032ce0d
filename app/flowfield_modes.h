#pragma once

#include "app/cli_modes.h"

namespace thlm {

// --export-dxf <path> [--compat | --spline] [--mm] [--half] [--construction]: solves the liquid
// project on standard input and writes its chamber and nozzle contour as DXF R12; prints the
// exporter's report as one JSON object and returns 0, or an error object on standard error and 1
// when there is no path or the input is not a liquid project.
int runExportDxfMode(const CliContext& context);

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

// --flowfield-grid-convergence: the default nozzle on three successively finer meshes and the
// mesh-trust report over them. Exit 0 (DONE) when every level produced a converged result, else 2.
int runFlowfieldGridConvergenceMode(const CliContext& context);

// --flowfield-gci-selftest: the same study and a two-level one, checked for a complete and honest
// report. Exit 0 when every check passed, else 2.
int runFlowfieldGciSelftestMode(const CliContext& context);

// --flowfield-residual-study [options]: the convergence metrics side by side on meshes of growing
// radial resolution. Always exit 0 (DONE).
int runFlowfieldResidualStudyMode(const CliContext& context);

// --flowfield-large-solve-ladder [options]: how large a steady solve runs on this machine, rung by
// rung, optionally written as JSON. Exit 0 (DONE), 1 (NO RUNS) or 2 (bad arguments, JSON write).
int runLargeSolveLadderMode(const CliContext& context);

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
// everything reported about the plume. Exit 0 when every check passed, else 2. With
// --plume-viscous-selftest also present it reports the laminar mode as not built yet.
int runPlumeEulerSelftestMode(const CliContext& context);

// --flowfield-benchmark: the steady solver timed on every backend with a consistency verdict.
// Exit 0 (PASS) or 2 (FAIL).
int runFlowfieldBenchmarkMode(const CliContext& context);

}  // namespace thlm
