/*
 * Solves the engine for a video, turning ordinary exceptions into an empty result.
 */
#include "app/cli/video_tool_solve.h"

#include "engine/engine_solve.h"

#include <exception>
#include <new>

namespace thlm {

EngineSolveResult solveForVideoTool(const ProjectData& project)
{
    try {
        return solveEngine(project, nullptr, nullptr);
    } catch (const std::bad_alloc&) {
        // Must precede the std::exception handler, which would also catch std::bad_alloc.
        throw;
    } catch (const std::exception&) {
        return EngineSolveResult();
    }
}

} // namespace thlm
