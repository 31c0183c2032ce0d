#pragma once

#include "app/modekit/cli_context.h"

#include <QString>

namespace thlm {

// The 3-D mesh of the scenario's three wind-tunnel solves: the studio's settings with the reduced
// cell counts, or a coarser one that runs the same checks in a fraction of the time (the tests).
enum class CompareTunnelMesh { Reduced, Coarse };

// --compare-selftest [dir]: keeps solved results and wind-tunnel solves on a real window, compares
// them on the Compare tab, takes them through the project file, loads, renames and removes them,
// one line per check; pictures at 1280 x 800 when a folder is given. Returns the exit code.
int runCompareSelftest(const QString& outputDirectory, CompareTunnelMesh mesh = CompareTunnelMesh::Reduced);
int runCompareSelftestMode(const CliContext& context);

}  // namespace thlm
