/*
 * Samples the signed distance to a port edge on a square grid and traces from it the burning
 * fronts at given web distances. The grid is filled first, by threads that each own a band of
 * rows; the traces then only read it. A trace finds the levels that pass through each cell, turns
 * them into straight pieces by marching squares and cuts these to the sector and the case disc.
 * One trace hands the pieces to a sink in a single thread, the other shares the work among threads
 * and returns only the length per level.
 */
#include "motors/solid/port_grid.h"

#include "platform/processor_count.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>

namespace thlm {
namespace {

constexpr double kPi = std::numbers::pi;

// Fills rows [rowBegin, rowEnd) and writes nowhere else, so several threads can work on one grid
// without a lock as long as their row ranges do not overlap.
void fillRows(PortDistanceGrid& grid, int rowBegin, int rowEnd)
{
    const PortShape& shape = grid.shape;
    const double h = grid.cellM;
    // The margin of 2h is wider than a cell's diagonal of about 1.41h, so a cell that reaches into
    // the case disc has four corners within this limit and never interpolates towards an infinite
    // value.
    const double limit = shape.outerRadiusM + 2.0 * h;
    const double limitSquared = limit * limit;
    const bool custom = shape.kind == SolidPortKind::Custom && shape.outlineIndex && !shape.polygon.empty();
    for (int j = rowBegin; j < rowEnd; ++j) {
        const double y = grid.originYM + j * h;
        int hint = -1;  // neighbouring points share their nearest edge more often than not
        for (int i = 0; i < grid.columns; ++i) {
            const double x = grid.originXM + i * h;
            if (x * x + y * y > limitSquared) {
                grid.values[static_cast<size_t>(j) * grid.columns + i] = std::numeric_limits<double>::infinity();
                continue;
            }
            double value;
            if (custom) {
                // The index gives an unsigned distance; the inside test adds the sign, negative
                // within the port opening and positive outside it, so a level of 0.002 is the
                // front 2 mm beyond the port edge.
                const double d = outlineEdgeDistance(*shape.outlineIndex, x, y, &hint);
                value = outlineContains(*shape.outlineIndex, x, y) ? -d : d;
            } else {
                value = portDistance(shape, x, y);
            }
            grid.values[static_cast<size_t>(j) * grid.columns + i] = value;
        }
    }
}

// Keeps the part t in [lo, hi] of p0 + t·(p1 − p0) where a·x + b·y ≥ 0.
bool clipHalfPlane(double a, double b, const FrontSegment& s, double& lo, double& hi)
{
    const double f0 = a * s.x1 + b * s.y1;
    const double f1 = a * s.x2 + b * s.y2;
    if (f0 >= 0.0 && f1 >= 0.0)
        return true;
    if (f0 < 0.0 && f1 < 0.0)
        return false;
    // The expression is linear in t, so this is where it reaches zero: f0 = -1 and f1 = 3 give t =
    // 0.25, and the kept part starts there. The signs differ at this point, so the divisor is not
    // zero.
    const double t = f0 / (f0 - f1);
    if (f0 < 0.0)
        lo = std::max(lo, t);
    else
        hi = std::min(hi, t);
    // Earlier cuts may already have narrowed the range; a range shrunk to a single point counts as
    // nothing left.
    return hi > lo;
}

} // namespace

int portGridThreadCount()
{
    const unsigned hardware = usableProcessorCount();
    // At least one, so that a processor count of zero still leaves the calling thread to do the
    // work.
    return std::clamp(static_cast<int>(hardware), 1, 16);
}

// `cells` is the number of grid cells along the outer radius and must be positive. The sector
// starts at the positive x axis and opens anticlockwise, and the grid covers its bounding box plus
// a margin.
PortDistanceGrid fillPortDistanceGrid(const PortShape& shape, int cells)
{
    PortDistanceGrid grid;
    grid.shape = shape;
    const double R = shape.outerRadiusM;
    const double s = shape.sectorRad;
    const double h = R / cells;
    grid.cellM = h;
    double smallestX = 0.0;
    if (s >= 2.0 * kPi)
        smallestX = -R;
    else if (s >= 0.5 * kPi)
        smallestX = R * std::cos(s);
    const double largestY = (s >= 0.5 * kPi) ? R : R * std::sin(s);
    // Two cells of margin on each side match the limit in fillRows. A 60 degree sector with 100
    // cells per radius spans 104 cells in x, hence 105 columns of points, or one more if the
    // division rounds up.
    grid.originXM = smallestX - 2.0 * h;
    grid.originYM = (s >= 2.0 * kPi) ? -R - 2.0 * h : -2.0 * h;
    grid.columns = static_cast<int>(std::ceil((R + 2.0 * h - grid.originXM) / h)) + 1;
    grid.rows = static_cast<int>(std::ceil((2.0 * h + largestY - grid.originYM) / h)) + 1;
    // Every value is written by the thread that fills its row.
    grid.values.resize(static_cast<size_t>(grid.columns) * grid.rows);

    const int threads = portGridThreadCount();
    const int rows = grid.rows;
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    try {
        // The ranges join without gaps because each end is computed like the next start: 105 rows
        // on 4 threads split into 0-26, 26-52, 52-78 and 78-105, ends excluded. The calling thread
        // takes the first range below.
        for (int k = 1; k < threads; ++k)
            workers.emplace_back(fillRows, std::ref(grid), k * rows / threads, (k + 1) * rows / threads);
    } catch (...) {
        // The started workers still write into the local grid, and destroying a joinable
        // std::thread ends the program, so they must be joined before the exception leaves.
        for (std::thread& worker : workers)
            worker.join();
        throw;
    }
    fillRows(grid, 0, rows / threads);
    for (std::thread& worker : workers)
        worker.join();
    return grid;
}

namespace {

// The sector's sine and cosine worked out once, so that a trace does not repeat them for each
// piece.
struct SectorCut {
    double sectorRad;
    double sine;
    double cosine;
    double outerRadiusM;
};

SectorCut sectorCut(const PortShape& shape)
{
    return {shape.sectorRad, std::sin(shape.sectorRad), std::cos(shape.sectorRad), shape.outerRadiusM};
}

// Narrows the parameter range [lo, hi] of the piece by the two sector edges and the disc, then
// moves the end points once. When it returns false the piece is unchanged.
bool cutSegment(const SectorCut& cut, FrontSegment& piece)
{
    const double dx = piece.x2 - piece.x1;
    const double dy = piece.y2 - piece.y1;
    // A piece without length has no direction and would make the divisor 2a below zero.
    if (dx == 0.0 && dy == 0.0)
        return false;
    double lo = 0.0, hi = 1.0;
    const double s = cut.sectorRad;
    if (s < 2.0 * kPi && !clipHalfPlane(0.0, 1.0, piece, lo, hi))
        return false;
    // Keeps the side of the ray at angle s that faces the x axis: for 90 degrees the test reduces
    // to x >= 0. A half disc needs only the y >= 0 cut above.
    if (s < kPi && !clipHalfPlane(cut.sine, -cut.cosine, piece, lo, hi))
        return false;
    // The disc of the case: |p1 + t·d|² ≤ R².
    const double R = cut.outerRadiusM;
    const double a = dx * dx + dy * dy;
    const double b = 2.0 * (piece.x1 * dx + piece.y1 * dy);
    const double c = piece.x1 * piece.x1 + piece.y1 * piece.y1 - R * R;
    const double discriminant = b * b - 4.0 * a * c;
    // Without two distinct roots the piece's line misses the circle or merely touches it, which
    // leaves no length inside.
    if (!(discriminant > 0.0))
        return false;
    const double root = std::sqrt(discriminant);
    lo = std::max(lo, (-b - root) / (2.0 * a));
    hi = std::min(hi, (-b + root) / (2.0 * a));
    if (!(hi > lo))
        return false;
    // Both new ends are measured from the old start point, which the next two assignments
    // overwrite.
    const FrontSegment original = piece;
    piece.x1 = original.x1 + lo * dx;
    piece.y1 = original.y1 + lo * dy;
    piece.x2 = original.x1 + hi * dx;
    piece.y2 = original.y1 + hi * dy;
    return true;
}

} // namespace

// Works out the sine and cosine anew on each call; the traces instead keep one SectorCut for the
// whole run.
bool addFrontSegment(const PortShape& shape, FrontSegment& piece)
{
    return cutSegment(sectorCut(shape), piece);
}

namespace {

// Cells per run of a cell row whose level ranges are summarised for the threaded trace.
constexpr int kRunCells = 16;

// Whether the cell at (x, y) reaches into the disc of the case.
bool cellReachesCase(double x, double y, double h, double RSquared)
{
    // Coordinate of the cell's point nearest the centre: the lower side when the cell lies above
    // zero, the upper side when it lies below, and zero when it straddles the axis.
    const double nearY = (y > 0.0) ? y : (y + h < 0.0 ? y + h : 0.0);
    const double nearX = (x > 0.0) ? x : (x + h < 0.0 ? x + h : 0.0);
    return nearX * nearX + nearY * nearY <= RSquared;
}

// The levels a cell holds, as indices [from, to): those L with min(d0 … d3) <= L < max(d0 … d3).
struct CellLevels {
    int from = 0;
    int to = 0;
};

// std::lower_bound over all the levels, searched outward from `hint` (the answer for a nearby
// value, as neighbouring cells hold neighbouring levels).
int lowerBoundNear(const std::vector<double>& levels, double value, int hint)
{
    const int n = static_cast<int>(levels.size());
    hint = std::clamp(hint, 0, n);
    int lo = 0, hi = n;  // the answer lies in [lo, hi]
    // Steps away from the hint in growing strides until the answer is enclosed. With hint 10 and
    // answer 20 the probes are 11, 13, 16 and 21, which leaves [17, 21] for the binary search.
    if (hint < n && levels[static_cast<size_t>(hint)] < value) {
        lo = hint + 1;
        int probe = lo, step = 1;
        while (probe < n && levels[static_cast<size_t>(probe)] < value) {
            lo = probe + 1;
            probe = lo + step;
            step *= 2;
        }
        hi = std::min(probe, n);
    } else {
        // The level at the hint is not below the value, or the hint is past the end, so the answer
        // is at the hint or before it and the search strides downwards.
        hi = hint;
        int probe = hi - 1, step = 1;
        while (probe >= 0 && !(levels[static_cast<size_t>(probe)] < value)) {
            hi = probe;
            probe = hi - 1 - step;
            step *= 2;
        }
        lo = std::max(probe + 1, 0);
    }
    return static_cast<int>(std::lower_bound(levels.begin() + lo, levels.begin() + hi, value) - levels.begin());
}

// `near` holds the levels of a nearby cell and receives this cell's.
CellLevels cellLevels(const PortDistanceGrid& grid, const std::vector<double>& levels, size_t base, CellLevels& near)
{
    const int columns = grid.columns;
    const double d0 = grid.values[base], d1 = grid.values[base + 1];
    const double d2 = grid.values[base + columns + 1], d3 = grid.values[base + columns];
    const double low = std::min({d0, d1, d2, d3});
    const double high = std::max({d0, d1, d2, d3});
    // A level equal to the lowest corner is held, one equal to the highest is not, which agrees
    // with the strict d > L test in traceCell. Corners from 1 to 3 with levels 0, 1, 2, 3 give [1,
    // 3), the levels 1 and 2.
    const int from = lowerBoundNear(levels, low, near.from);
    // As std::lower_bound from `from`: a maximum that is not a number gives `from` itself.
    const int to = std::max(from, lowerBoundNear(levels, high, std::max(near.to, from)));
    near = {from, to};
    return near;
}

// The pieces of the levels [from, to) in the cell at column i and row j, handed to the sink.
template <typename Sink>
void traceCell(const PortDistanceGrid& grid, const SectorCut& cut, int i, int j, const std::vector<double>& levels,
               int from, int to, const Sink& sink)
{
    const double h = grid.cellM;
    const double RSquared = grid.shape.outerRadiusM * grid.shape.outerRadiusM;
    const int columns = grid.columns;
    const double x = grid.originXM + i * h;
    const double y = grid.originYM + j * h;
    // A cell wholly inside the case and the sector needs no cut of its pieces.
    const double farX = std::max(std::fabs(x), std::fabs(x + h));
    const double farY = std::max(std::fabs(y), std::fabs(y + h));
    bool whole = farX * farX + farY * farY < RSquared;
    if (whole && cut.sectorRad < 2.0 * kPi)
        whole = y >= 0.0;
    if (whole && cut.sectorRad < kPi) {
        // A sector below 180 degrees is convex, so the cell lies within it once its four corners
        // do.
        for (const double cx : {x, x + h})
            for (const double cy : {y, y + h})
                whole = whole && cx * cut.sine - cy * cut.cosine >= 0.0;
    }
    const size_t base = static_cast<size_t>(j) * columns + i;
    const double d0 = grid.values[base];
    const double d1 = grid.values[base + 1];
    const double d2 = grid.values[base + columns + 1];
    const double d3 = grid.values[base + columns];
    for (int levelIndex = from; levelIndex < to; ++levelIndex) {
        const double L = levels[static_cast<size_t>(levelIndex)];
        // One bit per corner above the level, anticlockwise from the lower left. If only d0 is
        // above, the index is 1 and the piece runs from the left side to the bottom, cutting off
        // that corner.
        const int index = (d0 > L) + 2 * (d1 > L) + 4 * (d2 > L) + 8 * (d3 > L);
        if (index == 0 || index == 15)
            continue;
        // Linear interpolation along a cell side: d0 = -1, d1 = 3 and L = 0 put the point a
        // quarter of the way along. Each of these is called only in cases where the side's two
        // corners lie on opposite sides of the level, so the divisor is not zero.
        auto bottom = [&] { return PortPoint{x + h * (L - d0) / (d1 - d0), y}; };
        auto right = [&] { return PortPoint{x + h, y + h * (L - d1) / (d2 - d1)}; };
        auto top = [&] { return PortPoint{x + h * (L - d3) / (d2 - d3), y + h}; };
        auto left = [&] { return PortPoint{x, y + h * (L - d0) / (d3 - d0)}; };
        auto addPiece = [&](const PortPoint& a, const PortPoint& b) {
            FrontSegment piece{a.x, a.y, b.x, b.y};
            // Uncut pieces lose their zero-length cases here, as cutSegment drops them for the
            // others; they arise when the front passes exactly through a corner.
            if (whole ? (a.x != b.x || a.y != b.y) : cutSegment(cut, piece))
                sink(levelIndex, piece);
        };
        switch (index) {
        // Complementary indices share a piece with the same direction, so a sink cannot tell from
        // the direction which side has the larger distance.
        case 1: case 14: addPiece(left(), bottom()); break;
        case 2: case 13: addPiece(bottom(), right()); break;
        case 3: case 12: addPiece(left(), right()); break;
        case 4: case 11: addPiece(right(), top()); break;
        case 6: case 9: addPiece(bottom(), top()); break;
        case 7: case 8: addPiece(left(), top()); break;
        case 5: case 10: {
            // With opposite corners above the level, two pairings are possible and the mean of the
            // corners decides. For d0 = d2 = 2, d1 = d3 = 0 and L = 1.5 the index is 5 and the
            // mean 1, so d0 and d2 are each cut off on their own.
            const double centre = 0.25 * (d0 + d1 + d2 + d3);
            if ((index == 5 && centre <= L) || (index == 10 && centre > L)) {
                addPiece(left(), bottom());
                addPiece(right(), top());
            } else {
                addPiece(bottom(), right());
                addPiece(top(), left());
            }
            break;
        }
        default: break;
        }
    }
}

// Runs work(k) for k = 0 ... count - 1 on up to portGridThreadCount() threads, the calling one
// included, each taking the next k as it finishes one. A worker that cannot be started raises the
// platform's exception after the started ones have joined.
void shareOut(int count, const std::function<void(int)>& work)
{
    std::atomic<int> next{0};
    const auto worker = [&] {
        // The atomic increment gives each k to one thread alone; a thread stops when it draws a
        // number past the end.
        for (int k = next++; k < count; k = next++)
            work(k);
    };
    const int threads = std::min(portGridThreadCount(), count);
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(std::max(threads - 1, 0)));
    try {
        for (int t = 1; t < threads; ++t)
            workers.emplace_back(worker);
    } catch (...) {
        // Uses up the remaining numbers, so the started workers finish only the item in hand and
        // the joins do not wait for the whole job.
        next = count;
        for (std::thread& w : workers)
            w.join();
        throw;
    }
    worker();
    for (std::thread& w : workers)
        w.join();
}

} // namespace

// Visits the cells row by row in the calling thread. The levels must ascend, since each cell finds
// its range by binary search, starting from the range of the cell searched before.
void tracePortFronts(const PortDistanceGrid& grid, const std::vector<double>& levels,
                     const std::function<void(int level, const FrontSegment& piece)>& sink)
{
    const double h = grid.cellM;
    const double RSquared = grid.shape.outerRadiusM * grid.shape.outerRadiusM;
    const SectorCut cut = sectorCut(grid.shape);
    CellLevels near;
    for (int j = 0; j + 1 < grid.rows; ++j)
        for (int i = 0; i + 1 < grid.columns; ++i) {
            if (!cellReachesCase(grid.originXM + i * h, grid.originYM + j * h, h, RSquared))
                continue;
            const CellLevels held = cellLevels(grid, levels, static_cast<size_t>(j) * grid.columns + i, near);
            if (held.from < held.to)
                traceCell(grid, cut, i, j, levels, held.from, held.to, sink);
        }
}

// Works in two passes: the first stores the level range of each cell, the second adds up the
// lengths by groups of levels. No lock is needed, because threads write to separate rows in the
// first pass and to separate levels in the second.
std::vector<double> tracePortFrontLengths(const PortDistanceGrid& grid, const std::vector<double>& levels)
{
    std::vector<double> lengths(levels.size(), 0.0);
    const auto add = [&lengths](int level, const FrontSegment& piece) {
        const double dx = piece.x2 - piece.x1, dy = piece.y2 - piece.y1;
        lengths[static_cast<size_t>(level)] += std::sqrt(dx * dx + dy * dy);
    };
    const int count = static_cast<int>(levels.size());
    if (count == 0 || grid.rows < 2 || grid.columns < 2)
        return lengths;
    // Level indices, and the count itself as an end value, are stored in 16 bits below; longer
    // lists take the serial trace.
    if (count >= 65535) {
        tracePortFronts(grid, levels, add);
        return lengths;
    }
    // First the levels of every cell (16-bit indices), with the range over each run of a row.
    const int cellColumns = grid.columns - 1, cellRows = grid.rows - 1;
    const int runsPerRow = (cellColumns + kRunCells - 1) / kRunCells;
    std::vector<uint16_t> from(static_cast<size_t>(cellColumns) * cellRows), to(from.size());
    std::vector<uint16_t> runFrom(static_cast<size_t>(runsPerRow) * cellRows), runTo(runFrom.size());
    const double h = grid.cellM;
    const double RSquared = grid.shape.outerRadiusM * grid.shape.outerRadiusM;
    constexpr int kRowsPerBlock = 32;
    shareOut((cellRows + kRowsPerBlock - 1) / kRowsPerBlock, [&](int block) {
        CellLevels near;
        for (int j = block * kRowsPerBlock; j < std::min((block + 1) * kRowsPerBlock, cellRows); ++j)
            for (int run = 0; run < runsPerRow; ++run) {
                // A run that holds no level keeps this reversed range, and its end of 0 makes the
                // second pass skip it for every group.
                int lowest = count, highest = 0;
                for (int i = run * kRunCells; i < std::min((run + 1) * kRunCells, cellColumns); ++i) {
                    CellLevels held;
                    if (cellReachesCase(grid.originXM + i * h, grid.originYM + j * h, h, RSquared))
                        held = cellLevels(grid, levels, static_cast<size_t>(j) * grid.columns + i, near);
                    if (held.from >= held.to)
                        held = {};
                    else {
                        lowest = std::min(lowest, held.from);
                        highest = std::max(highest, held.to);
                    }
                    const size_t c = static_cast<size_t>(j) * cellColumns + i;
                    from[c] = static_cast<uint16_t>(held.from);
                    to[c] = static_cast<uint16_t>(held.to);
                }
                runFrom[static_cast<size_t>(j) * runsPerRow + run] = static_cast<uint16_t>(lowest);
                runTo[static_cast<size_t>(j) * runsPerRow + run] = static_cast<uint16_t>(highest);
            }
    });
    // Then contiguous groups of levels, many more than threads, so that a thread that finishes
    // early takes another group. Each level belongs to one group, so its sum is made by one thread,
    // over the cells in the serial trace's order.
    const SectorCut cut = sectorCut(grid.shape);
    // No more groups than levels, so none is empty. 100 levels on 4 threads make 16 groups of 6 or
    // 7 levels, the first being [0, 6) and the second [6, 12).
    const int groups = std::min(count, 4 * portGridThreadCount());
    shareOut(groups, [&](int g) {
        const int first = static_cast<int>(static_cast<long long>(count) * g / groups);
        const int last = static_cast<int>(static_cast<long long>(count) * (g + 1) / groups);
        for (int j = 0; j < cellRows; ++j)
            for (int run = 0; run < runsPerRow; ++run) {
                const size_t r = static_cast<size_t>(j) * runsPerRow + run;
                // Passes over up to 16 cells at once when their combined range lies outside this
                // group.
                if (runTo[r] <= first || runFrom[r] >= last)
                    continue;
                for (int i = run * kRunCells; i < std::min((run + 1) * kRunCells, cellColumns); ++i) {
                    const size_t c = static_cast<size_t>(j) * cellColumns + i;
                    // The part of the cell's levels that belongs to this group; the rest is traced
                    // by the other groups.
                    const int a = std::max<int>(from[c], first), b = std::min<int>(to[c], last);
                    if (a < b)
                        traceCell(grid, cut, i, j, levels, a, b, add);
                }
            }
    });
    return lengths;
}

} // namespace thlm
