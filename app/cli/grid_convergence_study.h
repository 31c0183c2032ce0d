#pragma once

// The automated grid-refinement study of the steady nozzle: the default mesh at each requested
// pair of cell counts, solved on the Serial CPU backend and captured as mesh-trust levels with
// their source key, and the mesh-trust report over them.

#include "flowfield/mesh/mesh_trust_report.h"
#include "project/project_data.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace thlm {

struct GridConvergenceLevelRow {
    int requestedAxialCells = 0;
    int requestedRadialCells = 0;
    int meshAxialCells = 0;
    int meshRadialCells = 0;
    std::int64_t cells = 0;
    bool resultValid = false;
    bool converged = false;
    bool nozzleExit = false;
};

struct GridConvergenceStudy {
    MeshTrustReport report;
    std::vector<GridConvergenceLevelRow> levels;
    bool allLevelsProducedResult = false;
    bool allLevelsConverged = false;
};

// Prints nothing and never throws; an empty list gives an empty study with both flags false.
GridConvergenceStudy solveGridConvergenceLevel(const ProjectData& project,
                                               const std::vector<std::pair<int, int>>& levels);

}  // namespace thlm
