/*
 * Moves a solved motor to one burn point and converts that instant into a nozzle flow source.
 */
#include "smallflow/motor_flow_source.h"

#include "motors/hybrid/hybrid_flow_instant.h"
#include "motors/solid/solid_flow_instant.h"
#include "project/project_data.h"
#include "project/solve_result.h"

namespace thlm {

bool motorFlowSourceAt(const ProjectData& project, const EngineSolveResult& result, int point, FlowSource& source)
{
    // The instant is set in a copy, so the caller's result stays as solved.
    EngineSolveResult copy = result;
    const bool set = project.engineType == EngineType::Hybrid ? setHybridFlowInstant(copy, point)
                                                              : setSolidFlowInstant(copy, point);
    if (!set)
        return false;
    source = flowSourceFromSolve(project, copy);
    return true;
}

}  // namespace thlm
