#pragma once

// A mesh, solve or video that a mode relies on and that gave up because the memory it needed ran
// out (its record's `outOfMemory`) is no finding of the mode, as an allocation of the mode's own
// that failed is none: the mode ends in its memory failure. The mode table reports the
// std::bad_alloc thrown here in the mode's memory form.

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
