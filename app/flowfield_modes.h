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

}  // namespace thlm
