#include "motors/solid/port_grid.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>

namespace thlm {
namespace {

constexpr double kPi = std::numbers::pi;

void fillRows(PortDistanceGrid& grid, int rowBegin, int rowEnd)
{
    const PortShape& shape = grid.shape;
    const double h = grid.cellM;
    const double limit = shape.outerRadiusM + 2.0 * h;
    const double limitSquared = limit * limit;
    const bool custom = shape.kind == SolidPortKind::Custom && shape.outlineIndex && !shape.polygon.empty();
    for (int j = rowBegin; j < rowEnd; ++j) {
        const double y = grid.originYM + j * h;
        int hint = -1;  // neighbouring points share their nearest edge more often than not
        for (int i = 0; i < grid.columns; ++i) {
            const double x = grid.originXM + i * h;
            if (x * x + y * y > limitSquared)
                continue;
            double value;
            if (custom) {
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
    const double t = f0 / (f0 - f1);
    if (f0 < 0.0)
        lo = std::max(lo, t);
    else
        hi = std::min(hi, t);
    return hi > lo;
}

} // namespace

int portGridThreadCount()
{
    const unsigned hardware = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(hardware), 1, 16);
}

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
    grid.originXM = smallestX - 2.0 * h;
    grid.originYM = (s >= 2.0 * kPi) ? -R - 2.0 * h : -2.0 * h;
    grid.columns = static_cast<int>(std::ceil((R + 2.0 * h - grid.originXM) / h)) + 1;
    grid.rows = static_cast<int>(std::ceil((2.0 * h + largestY - grid.originYM) / h)) + 1;
    grid.values.assign(static_cast<size_t>(grid.columns) * grid.rows, std::numeric_limits<double>::infinity());

    const int threads = portGridThreadCount();
    const int rows = grid.rows;
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    try {
        for (int k = 1; k < threads; ++k)
            workers.emplace_back(fillRows, std::ref(grid), k * rows / threads, (k + 1) * rows / threads);
    } catch (...) {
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

bool cutSegment(const SectorCut& cut, FrontSegment& piece)
{
    const double dx = piece.x2 - piece.x1;
    const double dy = piece.y2 - piece.y1;
    if (dx == 0.0 && dy == 0.0)
        return false;
    double lo = 0.0, hi = 1.0;
    const double s = cut.sectorRad;
    if (s < 2.0 * kPi && !clipHalfPlane(0.0, 1.0, piece, lo, hi))
        return false;
    if (s < kPi && !clipHalfPlane(cut.sine, -cut.cosine, piece, lo, hi))
        return false;
    // The disc of the case: |p1 + t·d|² ≤ R².
    const double R = cut.outerRadiusM;
    const double a = dx * dx + dy * dy;
    const double b = 2.0 * (piece.x1 * dx + piece.y1 * dy);
    const double c = piece.x1 * piece.x1 + piece.y1 * piece.y1 - R * R;
    const double discriminant = b * b - 4.0 * a * c;
    if (!(discriminant > 0.0))
        return false;
    const double root = std::sqrt(discriminant);
    lo = std::max(lo, (-b - root) / (2.0 * a));
    hi = std::min(hi, (-b + root) / (2.0 * a));
    if (!(hi > lo))
        return false;
    const FrontSegment original = piece;
    piece.x1 = original.x1 + lo * dx;
    piece.y1 = original.y1 + lo * dy;
    piece.x2 = original.x1 + hi * dx;
    piece.y2 = original.y1 + hi * dy;
    return true;
}

} // namespace

bool addFrontSegment(const PortShape& shape, FrontSegment& piece)
{
    return cutSegment(sectorCut(shape), piece);
}

namespace {

// Cells per run of a cell row whose corner values are summarised for the parallel trace.
constexpr int kRunCells = 16;

// Whether the cell at (x, y) reaches into the disc of the case.
bool cellReachesCase(double x, double y, double h, double RSquared)
{
    const double nearY = (y > 0.0) ? y : (y + h < 0.0 ? y + h : 0.0);
    const double nearX = (x > 0.0) ? x : (x + h < 0.0 ? x + h : 0.0);
    return nearX * nearX + nearY * nearY <= RSquared;
}

// The smallest and largest corner value over the cells of each run that reach into the case,
// so that a trace of a few levels passes over runs that cannot hold them. A run with a value that
// is not a number is never passed over.
struct PortGridRuns {
    int runsPerRow = 0;
    std::vector<double> low;
    std::vector<double> high;
};

void summariseRuns(const PortDistanceGrid& grid, PortGridRuns& runs, int rowBegin, int rowEnd)
{
    const double h = grid.cellM;
    const double RSquared = grid.shape.outerRadiusM * grid.shape.outerRadiusM;
    const int columns = grid.columns;
    for (int j = rowBegin; j < rowEnd; ++j) {
        const double y = grid.originYM + j * h;
        for (int run = 0; run < runs.runsPerRow; ++run) {
            double low = std::numeric_limits<double>::infinity(), high = -low;
            bool number = true;
            const int last = std::min((run + 1) * kRunCells, columns - 1);
            for (int i = run * kRunCells; i < last; ++i) {
                if (!cellReachesCase(grid.originXM + i * h, y, h, RSquared))
                    continue;
                const size_t base = static_cast<size_t>(j) * columns + i;
                for (const double d : {grid.values[base], grid.values[base + 1], grid.values[base + columns + 1],
                                       grid.values[base + columns]}) {
                    number = number && !std::isnan(d);
                    low = std::min(low, d);
                    high = std::max(high, d);
                }
            }
            const size_t k = static_cast<size_t>(j) * runs.runsPerRow + run;
            runs.low[k] = number ? low : -std::numeric_limits<double>::infinity();
            runs.high[k] = number ? high : std::numeric_limits<double>::infinity();
        }
    }
}

// Traces the levels [first, last) over every cell in row order, passing over the runs that
// cannot hold them when `runs` is given. Every level gets exactly the pieces, in exactly the order,
// of a trace of all levels.
template <typename Sink>
void traceLevels(const PortDistanceGrid& grid, const PortGridRuns* runs, const std::vector<double>& levels, int first,
                 int last, const Sink& sink)
{
    if (first >= last)
        return;
    const double h = grid.cellM;
    const double R = grid.shape.outerRadiusM;
    const double RSquared = R * R;
    const int columns = grid.columns;
    const SectorCut cut = sectorCut(grid.shape);
    const auto levelsBegin = levels.begin() + first, levelsEnd = levels.begin() + last;
    const double lowest = *levelsBegin, highest = *(levelsEnd - 1);
    for (int j = 0; j + 1 < grid.rows; ++j) {
        const double y = grid.originYM + j * h;
        for (int run = 0; run * kRunCells < columns - 1; ++run) {
            if (runs) {
                const size_t k = static_cast<size_t>(j) * runs->runsPerRow + run;
                // A level L is traced in a cell when low <= L < high.
                if (runs->high[k] <= lowest || runs->low[k] > highest)
                    continue;
            }
            const int runEnd = std::min((run + 1) * kRunCells, columns - 1);
            for (int i = run * kRunCells; i < runEnd; ++i) {
                const double x = grid.originXM + i * h;
                if (!cellReachesCase(x, y, h, RSquared))
                    continue;
                const size_t base = static_cast<size_t>(j) * columns + i;
                const double d0 = grid.values[base];
                const double d1 = grid.values[base + 1];
                const double d2 = grid.values[base + columns + 1];
                const double d3 = grid.values[base + columns];
                const double low = std::min({d0, d1, d2, d3});
                const double high = std::max({d0, d1, d2, d3});
                auto level = std::lower_bound(levelsBegin, levelsEnd, low);
                if (level == levelsEnd || !(*level < high))
                    continue;
                // A cell wholly inside the case and the sector needs no cut of its pieces.
                const double farX = std::max(std::fabs(x), std::fabs(x + h));
                const double farY = std::max(std::fabs(y), std::fabs(y + h));
                bool whole = farX * farX + farY * farY < RSquared;
                if (whole && cut.sectorRad < 2.0 * kPi)
                    whole = y >= 0.0;
                if (whole && cut.sectorRad < kPi) {
                    for (const double cx : {x, x + h})
                        for (const double cy : {y, y + h})
                            whole = whole && cx * cut.sine - cy * cut.cosine >= 0.0;
                }
                for (; level != levelsEnd && *level < high; ++level) {
                    const double L = *level;
                    const int index = (d0 > L) + 2 * (d1 > L) + 4 * (d2 > L) + 8 * (d3 > L);
                    if (index == 0 || index == 15)
                        continue;
                    auto bottom = [&] { return PortPoint{x + h * (L - d0) / (d1 - d0), y}; };
                    auto right = [&] { return PortPoint{x + h, y + h * (L - d1) / (d2 - d1)}; };
                    auto top = [&] { return PortPoint{x + h * (L - d3) / (d2 - d3), y + h}; };
                    auto left = [&] { return PortPoint{x, y + h * (L - d0) / (d3 - d0)}; };
                    const int levelIndex = static_cast<int>(level - levels.begin());
                    auto addPiece = [&](const PortPoint& a, const PortPoint& b) {
                        FrontSegment piece{a.x, a.y, b.x, b.y};
                        if (whole ? (a.x != b.x || a.y != b.y) : cutSegment(cut, piece))
                            sink(levelIndex, piece);
                    };
                    switch (index) {
                    case 1: case 14: addPiece(left(), bottom()); break;
                    case 2: case 13: addPiece(bottom(), right()); break;
                    case 3: case 12: addPiece(left(), right()); break;
                    case 4: case 11: addPiece(right(), top()); break;
                    case 6: case 9: addPiece(bottom(), top()); break;
                    case 7: case 8: addPiece(left(), top()); break;
                    case 5: case 10: {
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

void tracePortFronts(const PortDistanceGrid& grid, const std::vector<double>& levels,
                     const std::function<void(int level, const FrontSegment& piece)>& sink)
{
    traceLevels(grid, nullptr, levels, 0, static_cast<int>(levels.size()), sink);
}

std::vector<double> tracePortFrontLengths(const PortDistanceGrid& grid, const std::vector<double>& levels)
{
    const int count = static_cast<int>(levels.size());
    std::vector<double> lengths(levels.size(), 0.0);
    if (count == 0 || grid.rows < 2 || grid.columns < 2)
        return lengths;
    PortGridRuns runs;
    runs.runsPerRow = (grid.columns - 1 + kRunCells - 1) / kRunCells;
    const size_t summaries = static_cast<size_t>(grid.rows - 1) * runs.runsPerRow;
    runs.low.resize(summaries);
    runs.high.resize(summaries);
    constexpr int kRowsPerSummary = 64;
    const int rowBlocks = (grid.rows - 1 + kRowsPerSummary - 1) / kRowsPerSummary;
    shareOut(rowBlocks, [&](int k) {
        summariseRuns(grid, runs, k * kRowsPerSummary, std::min((k + 1) * kRowsPerSummary, grid.rows - 1));
    });
    // Contiguous groups of levels, many more than threads, so that a thread that finishes early
    // takes another group. Each level belongs to one group, so its sum is made by one thread in
    // the order of the serial trace.
    const int groups = std::min(count, 4 * portGridThreadCount());
    shareOut(groups, [&](int g) {
        traceLevels(grid, &runs, levels, static_cast<int>(static_cast<long long>(count) * g / groups),
                    static_cast<int>(static_cast<long long>(count) * (g + 1) / groups),
                    [&lengths](int level, const FrontSegment& piece) {
                        const double dx = piece.x2 - piece.x1, dy = piece.y2 - piece.y1;
                        lengths[static_cast<size_t>(level)] += std::sqrt(dx * dx + dy * dy);
                    });
    });
    return lengths;
}

} // namespace thlm
