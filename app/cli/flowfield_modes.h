#pragma once

#include "app/modekit/cli_context.h"

namespace thlm {

// --export-dxf <path> [--compat | --spline] [--mm] [--half] [--construction]: solves the liquid
// project on standard input and writes its chamber and nozzle contour as DXF R12; prints the
// exporter's report as one JSON object and returns 0, or an error object on standard error and 1
// when there is no path or the input is not a liquid project.
int runExportDxfMode(const CliContext& context);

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

// --flowfield-benchmark: the steady solver timed on every backend with a consistency verdict.
// Exit 0 (PASS) or 2 (FAIL).
int runFlowfieldBenchmarkMode(const CliContext& context);

}  // namespace thlm
