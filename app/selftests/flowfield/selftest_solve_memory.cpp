/*
 * Takes a mesh or result by value and returns it unchanged, unless its outOfMemory flag is set,
 * which becomes std::bad_alloc.
 */
#include "app/selftests/flowfield/selftest_solve_memory.h"

#include <new>

namespace thlm {

FlowfieldMesh throwIfOutOfMemory(FlowfieldMesh mesh)
{
    if (mesh.outOfMemory)
        throw std::bad_alloc();
    return mesh;
}

EulerSolverResult throwIfOutOfMemory(EulerSolverResult result)
{
    if (result.outOfMemory)
        throw std::bad_alloc();
    return result;
}

}  // namespace thlm
