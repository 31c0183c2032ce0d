/*
 * Solves the engine once, derives the quasi-1D reference field from it, then meshes and solves the
 * same nozzle at each requested pair of cell counts. Every pair adds one row and one mesh-trust
 * level, in the order given, and the report is built from the collected levels after the last
 * solve.
 */
#include "app/cli/grid_convergence_study.h"

#include "engine/engine_profile.h"
#include "engine/liquid_solver.h"
#include "export/mesh_trust_source_key.h"
#include "flowfield/euler/euler_result_adapters.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/mesh/quasi1d_flowfield.h"

#include <exception>
#include <new>
#include <system_error>

namespace thlm {

GridConvergenceStudy solveGridConvergenceLevel(const ProjectData& project,
                                               const std::vector<std::pair<int, int>>& levels)
{
    GridConvergenceStudy study;
    if (levels.empty())
        return study;
    // Both flags are ANDed down in the loop, so one bad level clears a flag for good. The empty
    // list has already returned, since an AND over no levels would read as success.
    study.allLevelsProducedResult = true;
    study.allLevelsConverged = true;
    // Declared outside the try, so after an ordinary solver exception the default result still
    // reaches the profile, the reference and every mesh.
    EngineSolveResult engine;
    try {
        engine = Solver().solve(project, nullptr);
    } catch (const std::bad_alloc&) {
        throw;  // memory that ran out ends the study as such
    } catch (const std::system_error&) {
        throw;  // and so does a thread the system would not start
    } catch (const std::exception&) {
        // No engine: every level's mesh and solve refuse, which the flags and the report show.
    }
    const EngineProfile profile = buildEngineProfile(project, engine);
    const FlowfieldSolution reference = generateQuasi1DFlowfield(project, engine, profile, FlowfieldVisualizationSettings{});
    std::vector<MeshTrustLevel> captured;
    for (const auto& [axial, radial] : levels) {
        FlowfieldMeshSettings meshSettings;
        meshSettings.axialCells = axial;
        meshSettings.radialCells = radial;
        const FlowfieldMesh mesh = generateAxisymmetricMesh(project, engine, profile, meshSettings);
        EulerSolverSettings settings = eulerSettingsFromQuasi1D(reference);
        settings.backend = EulerExecutionBackend::SerialCpu;
        const EulerSolverResult result = solveEuler(mesh, reference, settings);
        // The label carries the counts of the mesh as made; the row keeps them beside the
        // requested ones.
        MeshTrustLevel level = eulerMeshTrustLevel(
            result, mesh, QStringLiteral("%1x%2").arg(mesh.axialCells).arg(mesh.radialCells), false);
        level.sourceKey = meshTrustSourceKey(project, meshSettings, result, settings);
        GridConvergenceLevelRow row;
        row.requestedAxialCells = axial;
        row.requestedRadialCells = radial;
        row.meshAxialCells = mesh.axialCells;
        row.meshRadialCells = mesh.radialCells;
        row.cells = static_cast<std::int64_t>(mesh.cells.size());
        row.resultValid = result.valid;
        row.converged = level.converged;
        row.nozzleExit = level.nozzleExit;
        study.levels.push_back(row);
        study.allLevelsProducedResult = study.allLevelsProducedResult && result.valid;
        study.allLevelsConverged = study.allLevelsConverged && level.converged;
        // The move comes last because the row and the flags still read the level.
        captured.push_back(std::move(level));
    }
    study.report = buildMeshTrustReport(std::move(captured));
    return study;
}

}  // namespace thlm
