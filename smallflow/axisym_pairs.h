#pragma once

// Two doubles in one register for the marcher's hot loops. Each lane does exactly the scalar
// arithmetic (the build contracts no multiply-add, and a square root is correctly rounded either
// way), so code written on pairs gives the scalar code's results bit for bit, with half the
// instructions to issue.

#include <array>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace thlm::axisym {

using Pair = double __attribute__((vector_size(16)));

inline Pair pairOf(const std::array<double, 4>& s, int first)
{
    return Pair{s[std::size_t(first)], s[std::size_t(first + 1)]};
}

inline Pair sqrtOf(Pair v)
{
#if defined(__SSE2__)
    return Pair(_mm_sqrt_pd(__m128d(v)));
#else
    return Pair{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
}

} // namespace thlm::axisym
