#pragma once

#include "app/modekit/cli_context.h"

namespace thlm {

// --flowfield-colormap-selftest: every colormap's samples are valid colours with distinct ends and
// reverse symmetry; sequential maps have monotonic luminance, diverging ones a light centre.
// Exit 0 when every check passed, else 2.
int runFlowfieldColormapSelftestMode(const CliContext& context);

// --flowfield-viewer-perf-selftest: the picture's retained raster across repeated, view-only, HUD
// and field changes, its framing across re-solves, and a field of about a million cells with its
// timings printed. Exit 0 when every check passed, else 2.
int runFlowfieldViewerPerfSelftestMode(const CliContext& context);

// --flowfield-viewer-overlay-selftest: the streamline, trace and vector caches build once, survive
// zoom and scalar changes and rebuild alone on their own setting. Exit 0 when every check passed,
// else 2.
int runFlowfieldViewerOverlaySelftestMode(const CliContext& context);

// --flowfield-selftest [--out <folder>]: the quasi-1D reference field against the solved throat and
// exit, and the flowfield picture's labels, log view, raster reuse, probes, traces and exports on
// small 2-D solves. With --out the pictures are kept in the folder with mach-snapshot.png, field.vtk
// and flowfield-selftest.json. Exit 0 when every check passed, else 2 (never 1).
int runFlowfieldSelftestMode(const CliContext& context);

// --flowfield-transient-viewer-selftest: the quality badge of a result, the saved frames of a short
// inviscid march shown by pointer, display changes and a copied frame view, and the k, omega and
// mu_t a k-omega SST march keeps in its frames. Exit 0 when every check passed, else 2.
int runFlowfieldTransientViewerSelftestMode(const CliContext& context);

}  // namespace thlm
