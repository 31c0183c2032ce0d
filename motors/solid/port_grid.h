#pragma once

#include "motors/solid/port_shape.h"

#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace thlm {

// An allocator whose vectors leave new doubles unwritten, so that the threads filling a grid are
// the first to touch its memory, each its own rows, instead of one thread clearing it all first.
template <typename T>
struct UnwrittenAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UnwrittenAllocator<U>;
    };
    UnwrittenAllocator() = default;
    template <typename U>
    UnwrittenAllocator(const UnwrittenAllocator<U>&) noexcept
    {
    }
    template <typename U>
    void construct(U* place) noexcept
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

// The signed distance to a port edge sampled on a square grid over the port's symmetry sector.
struct PortDistanceGrid {
    PortShape shape;
    double cellM = 0.0;
    double originXM = 0.0;
    double originYM = 0.0;
    int columns = 0;
    int rows = 0;
    // portDistance at (originXM + i·cellM, originYM + j·cellM) at j·columns + i; +infinity
    // outside the radius R + 2·cellM. Points are not folded into the sector.
    std::vector<double, UnwrittenAllocator<double>> values;
};

// One straight piece of a burning front.
struct FrontSegment {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
};

// Fills the grid on up to 16 threads (the calling one included). A worker thread that cannot be
// started is reported by the exception of the platform, after every started worker has joined.
PortDistanceGrid fillPortDistanceGrid(const PortShape& shape, int cells);

// Traces the fronts of the ascending levels (web distances) by marching squares, cuts each piece
// to the sector and the case, and hands every kept piece to the sink with its level index.
void tracePortFronts(const PortDistanceGrid& grid, const std::vector<double>& levels,
                     const std::function<void(int level, const FrontSegment& piece)>& sink);

// The summed length of each level's pieces, the pieces of every level added in the order
// tracePortFronts hands them (so each sum is that trace's to the last bit), traced on up to 16
// threads (the calling one included). A worker thread that cannot be started is reported by the
// exception of the platform, after every started worker has joined.
std::vector<double> tracePortFrontLengths(const PortDistanceGrid& grid, const std::vector<double>& levels);

// The cut of one traced piece to the sector and the case disc; false when nothing is left.
bool addFrontSegment(const PortShape& shape, FrontSegment& piece);

int portGridThreadCount();

} // namespace thlm
