#pragma once

// A mesh, solve, sizing or video that a caller relies on and that gave up because the memory it
// needed ran out (its record's `outOfMemory`) is no finding of the caller, as an allocation of the
// caller's own that failed is none: the caller ends as that allocation would, with the
// std::bad_alloc thrown here, which a mode reports in its memory form and a design tool or a
// validation case passes on to its own caller.

#include <new>
#include <utility>

namespace thlm {

template <typename Result>
void endWhereMemoryRanOut(const Result& result)
{
    if (result.outOfMemory)
        throw std::bad_alloc();
}

// The same for a step that says it in a flag of its own (a picture export's `outOfMemory`).
inline void endWhereMemoryRanOut(bool outOfMemory)
{
    if (outOfMemory)
        throw std::bad_alloc();
}

// The result itself, for a solve called in place: solveEulerTransient(...) inside the call.
template <typename Result>
Result unlessOutOfMemory(Result result)
{
    endWhereMemoryRanOut(result);
    return result;
}

} // namespace thlm
