#include "engine/engine_solve_or_refusal.h"

#include "engine/engine_solve.h"

#include <exception>
#include <new>
#include <system_error>

namespace thlm {

EngineSolveResult solveEngineOrRefusal(const ProjectData& project)
{
    try {
        EngineSolveResult result = solveEngine(project, nullptr, nullptr);
        // A motor solve tells memory that ran out in its result, not by throwing.
        if (result.outOfMemory)
            throw std::bad_alloc();
        return result;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::system_error&) {
        // A worker thread that could not start is no refusal either: it leaves as memory does.
        throw std::bad_alloc();
    } catch (const std::exception& e) {
        EngineSolveResult failed;
        failed.summary.engineType = project.engineType;
        failed.summary.fidelity = ResultFidelity::Invalid;
        failed.summary.warnings.push_back(QString::fromUtf8(e.what()));
        return failed;
    }
}

}  // namespace thlm
