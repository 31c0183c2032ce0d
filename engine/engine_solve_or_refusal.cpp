#include "engine/engine_solve_or_refusal.h"

#include "engine/engine_solve.h"

#include <exception>
#include <new>

namespace thlm {

EngineSolveResult solveEngineOrRefusal(const ProjectData& project)
{
    try {
        return solveEngine(project, nullptr, nullptr);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        EngineSolveResult failed;
        failed.summary.engineType = project.engineType;
        failed.summary.fidelity = ResultFidelity::Invalid;
        failed.summary.warnings.push_back(QString::fromUtf8(e.what()));
        return failed;
    }
}

}  // namespace thlm
