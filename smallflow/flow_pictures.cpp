#include "smallflow/flow_pictures.h"

#include "flowfield/euler/euler_parallel.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace thlm {

namespace {

bool drawable(const FlowPictureLayer& layer)
{
    // The painters index cells by column and row, so the list must hold every one of them.
    return layer.mesh && layer.cells && layer.cells->size() == layer.mesh->cells.size() && layer.mesh->axialCells > 0 &&
           layer.mesh->radialCells > 0 &&
           layer.mesh->cells.size() == size_t(layer.mesh->axialCells) * size_t(layer.mesh->radialCells) &&
           layer.mesh->nodes.size() >= size_t(layer.mesh->axialNodes) * size_t(layer.mesh->radialNodes) &&
           layer.mesh->axialNodes == layer.mesh->axialCells + 1 && layer.mesh->radialNodes == layer.mesh->radialCells + 1;
}

double cellMach(const EulerCellState& c, double gamma)
{
    const EulerPrimitiveState w = conservedToPrimitive(c, gamma);
    if (!(w.rho > 0.0) || !(w.p > 0.0))
        return 0.0;
    return std::sqrt(w.ux * w.ux + w.ur * w.ur) / std::sqrt(gamma * w.p / w.rho);
}

// ψ at every node, as a fraction of the mass flow passing between the axis and the node.
std::vector<double> streamFunction(const FlowfieldMesh& m, const std::vector<EulerCellState>& cells, double massFlow)
{
    const int cols = m.axialNodes, rows = m.radialNodes, cellRows = m.radialCells;
    std::vector<double> psi(size_t(cols) * size_t(rows), 0.0);
    for (int i = 0; i < cols; ++i)
        for (int k = 1; k < rows; ++k) {
            const FlowfieldMeshNode& a = m.nodes[size_t(i * rows + k - 1)];
            const FlowfieldMeshNode& b = m.nodes[size_t(i * rows + k)];
            double mx = 0.0, mr = 0.0;
            int n = 0;
            for (const int ci : {i - 1, i})
                if (ci >= 0 && ci < m.axialCells) {
                    const EulerCellState& c = cells[size_t(ci * cellRows + k - 1)];
                    mx += c.rhoUx;
                    mr += c.rhoUr;
                    ++n;
                }
            double add = 0.0;
            if (n > 0) {
                mx /= n;
                mr /= n;
                add = 2.0 * M_PI * 0.5 * (a.r + b.r) * (mx * (b.r - a.r) - mr * (b.x - a.x)) / massFlow;
            }
            psi[size_t(i * rows + k)] = psi[size_t(i * rows + k - 1)] + add;
        }
    return psi;
}

// v clamped to [0, 1], a value that is not a number taken as 0; without branches where the
// processor has the instructions for it.
inline double unitClamp(double v)
{
#if defined(__SSE2__)
    const __m128d upTo1 = _mm_min_sd(_mm_set_sd(1.0), _mm_set_sd(v));  // 1 < v ? 1 : v
    return _mm_cvtsd_f64(_mm_max_sd(upTo1, _mm_setzero_pd()));       // above 0 ? it : 0
#else
    return std::max(0.0, std::min(v, 1.0));
#endif
}

int tableIndex(double v)
{
    return int(std::lround(unitClamp(v) * 1023.0));
}


struct Pixel {
    double x, y;
};

// The scan lines [rowBegin, rowEnd) of a 32-bit image, left of `clipColumn` untouched.
struct TriangleRows {
    int rowBegin, rowEnd;
    int clipColumn, width;
    const QRgb* table;  // 1024 colours
    uchar* bits;
    qsizetype stride;
};

// One bound of a row's span: the pixel-centre column where a barycentric weight, linear in the
// centre, reaches -1e-6 on the row through cy.
struct SpanBound {
    double w0, wy, reciprocal;
    double at(double cy) const { return (-1e-6 - (w0 + wy * cy)) * reciprocal; }
};

// Fills the pixels [from, to] of one scan line, shaded linearly along it.
inline void fillSpan(QRgb* line, int from, int to, double rowValue, double vx, const QRgb* table)
{
    double cx = from + 0.5;
    for (int x = from; x <= to; ++x, cx += 1.0)
        line[x] = table[int(unitClamp(rowValue + vx * cx) * 1023.0 + 0.5)];
}

// The columns [from, to] of pixel centres in [lo, hi], within [x0, x1]; false when there are none.
// The ends are clamped to just outside [x0, x1] before rounding, which leaves an empty span empty
// and lets the rounding work on small integers.
inline bool spanColumns(double lo, double hi, int x0, int x1, int& from, int& to)
{
    if (lo > hi)
        return false;
    // ceil(lo − 0.5) and floor(hi − 0.5), both within [x0 − 1, x1 + 1].
    const double start = std::min(lo - 0.5, x1 + 1.0), stop = std::max(hi - 0.5, x0 - 1.0);
    from = int(start);
    from += double(from) < start ? 1 : 0;
    to = int(stop);
    to -= double(to) > stop ? 1 : 0;
    from = std::max(x0, from);
    to = std::min(x1, to);
    return true;
}

// The rows of a triangle bounded by `Lefts` weights rising along x and `Rights` falling, none
// constant along a row: each row's span is the pixel centres right of every left bound and left of
// every right bound.
template <int Lefts, int Rights>
void rasterRows(const TriangleRows& band, int x0, int x1, int y0, int y1, const SpanBound* left, const SpanBound* right,
                double v00, double vx, double vy)
{
#if defined(__SSE2__)
    // Two scan lines at a time, lane 0 the upper one: each lane does what one line at a time does,
    // operation for operation.
    const __m128d lowest = _mm_set1_pd(x0 + 0.5), highest = _mm_set1_pd(x1 + 0.5);
    const __m128d afterLast = _mm_set1_pd(x1 + 1.0), beforeFirst = _mm_set1_pd(x0 - 1.0);
    const __m128d half = _mm_set1_pd(0.5), tolerance = _mm_set1_pd(-1e-6);
    const __m128d rowValue0 = _mm_set1_pd(v00), rowValueY = _mm_set1_pd(vy);
    const auto at = [&](const SpanBound& e, __m128d cy) {
        return _mm_mul_pd(_mm_sub_pd(tolerance, _mm_add_pd(_mm_set1_pd(e.w0), _mm_mul_pd(_mm_set1_pd(e.wy), cy))),
                          _mm_set1_pd(e.reciprocal));
    };
    for (int y = y0; y <= y1; y += 2) {
        const __m128d cy = _mm_set_pd(y + 1.5, y + 0.5);
        __m128d lo = lowest, hi = highest;
        // max(t, lo) and min(t, hi) keep lo and hi where t is not a number, as std::max(lo, t) does.
        for (int e = 0; e < Lefts; ++e)
            lo = _mm_max_pd(at(left[e], cy), lo);
        for (int e = 0; e < Rights; ++e)
            hi = _mm_min_pd(at(right[e], cy), hi);
        const int empty = _mm_movemask_pd(_mm_cmpgt_pd(lo, hi));
        const __m128d start = _mm_min_pd(afterLast, _mm_sub_pd(lo, half));
        const __m128d stop = _mm_max_pd(beforeFirst, _mm_sub_pd(hi, half));
        // ceil(start) and floor(stop): truncated, then moved by one where truncation went the wrong way.
        const __m128i startDown = _mm_cvttpd_epi32(start), stopDown = _mm_cvttpd_epi32(stop);
        const __m128i up = _mm_castpd_si128(_mm_cmplt_pd(_mm_cvtepi32_pd(startDown), start));
        const __m128i down = _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(stopDown), stop));
        alignas(16) int from[4], to[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(from), _mm_sub_epi32(startDown, _mm_shuffle_epi32(up, _MM_SHUFFLE(3, 3, 2, 0))));
        _mm_store_si128(reinterpret_cast<__m128i*>(to), _mm_add_epi32(stopDown, _mm_shuffle_epi32(down, _MM_SHUFFLE(3, 3, 2, 0))));
        alignas(16) double rowValue[2];
        _mm_store_pd(rowValue, _mm_add_pd(rowValue0, _mm_mul_pd(rowValueY, cy)));
        for (int k = 0; k < 2 && y + k <= y1; ++k)
            if (!(empty & (1 << k)))
                fillSpan(reinterpret_cast<QRgb*>(band.bits + band.stride * (y + k)), std::max(x0, from[k]), std::min(x1, to[k]),
                         rowValue[k], vx, band.table);
    }
#else
    for (int y = y0; y <= y1; ++y) {
        const double cy = y + 0.5;
        double lo = x0 + 0.5, hi = x1 + 0.5;
        for (int e = 0; e < Lefts; ++e)
            lo = std::max(lo, left[e].at(cy));
        for (int e = 0; e < Rights; ++e)
            hi = std::min(hi, right[e].at(cy));
        int from, to;
        if (spanColumns(lo, hi, x0, x1, from, to))
            fillSpan(reinterpret_cast<QRgb*>(band.bits + band.stride * y), from, to, v00 + vy * cy, vx, band.table);
    }
#endif
}

// Fills the pixel centres of triangle abc within the band, shaded linearly between its corner
// values. Each row is the span where all three barycentric weights of the pixel centres are at
// least -1e-6; the weights, and so the colour position, are linear in the pixel centre.
void rasterTriangle(const TriangleRows& band, Pixel a, Pixel b, Pixel c, double va, double vb, double vc)
{
    const int y0 = std::max({int(std::floor(std::min({a.y, b.y, c.y}))), 0, band.rowBegin});
    const int y1 = std::min(int(std::ceil(std::max({a.y, b.y, c.y}))), band.rowEnd - 1);
    if (y0 > y1)
        return;
    const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (std::abs(area) < 1e-12)
        return;
    const int x0 = std::max({band.clipColumn, 0, int(std::floor(std::min({a.x, b.x, c.x})))});
    const int x1 = std::min(int(std::ceil(std::max({a.x, b.x, c.x}))), band.width - 1);
    if (x0 > x1)
        return;
    const double inv = 1.0 / area;
    // w = w0 + wx·cx + wy·cy for each weight.
    const double wx[3] = {(b.y - c.y) * inv, (c.y - a.y) * inv, (a.y - b.y) * inv};
    const double wy[3] = {(c.x - b.x) * inv, (a.x - c.x) * inv, (b.x - a.x) * inv};
    const double w0[3] = {(b.x * c.y - c.x * b.y) * inv, (c.x * a.y - a.x * c.y) * inv, (a.x * b.y - b.x * a.y) * inv};
    const double vx = va * wx[0] + vb * wx[1] + vc * wx[2];
    const double vy = va * wy[0] + vb * wy[1] + vc * wy[2];
    const double v00 = va * w0[0] + vb * w0[1] + vc * w0[2];
    // The weights that bound a row's span on the left (rising along x), on the right (falling)
    // and those constant along it, sorted once for all rows.
    SpanBound left[3], right[3], level[3];
    int lefts = 0, rights = 0, levels = 0;
    for (int k = 0; k < 3; ++k) {
        const SpanBound e{w0[k], wy[k], wx[k] != 0.0 ? 1.0 / wx[k] : 0.0};
        if (wx[k] > 0.0)
            left[lefts++] = e;
        else if (wx[k] < 0.0)
            right[rights++] = e;
        else
            level[levels++] = e;
    }
    // Every triangle of some width has two bounds on one side and one on the other.
    if (levels == 0 && lefts == 2)
        return rasterRows<2, 1>(band, x0, x1, y0, y1, left, right, v00, vx, vy);
    if (levels == 0 && rights == 2)
        return rasterRows<1, 2>(band, x0, x1, y0, y1, left, right, v00, vx, vy);
    for (int y = y0; y <= y1; ++y) {
        const double cy = y + 0.5;
        double lo = x0 + 0.5, hi = x1 + 0.5;
        bool empty = false;
        for (int e = 0; e < lefts; ++e)
            lo = std::max(lo, left[e].at(cy));
        for (int e = 0; e < rights; ++e)
            hi = std::min(hi, right[e].at(cy));
        for (int e = 0; e < levels; ++e)
            empty = empty || level[e].w0 + level[e].wy * cy < -1e-6;
        int from, to;
        if (!empty && spanColumns(lo, hi, x0, x1, from, to))
            fillSpan(reinterpret_cast<QRgb*>(band.bits + band.stride * y), from, to, v00 + vy * cy, vx, band.table);
    }
}

} // namespace

double flowPictureMachPosition(double mach, double maxMach, double power)
{
    if (mach <= 1.0)
        return 0.5 * std::pow(std::max(mach, 0.0), power);
    return 0.5 + 0.5 * std::min((mach - 1.0) / std::max(maxMach - 1.0, 1e-9), 1.0);
}

double flowPictureMachMaximum(const std::vector<EulerCellState>& cells, double gamma)
{
    double best = 0.0;
    for (const EulerCellState& c : cells)
        best = std::max(best, cellMach(c, gamma));
    return best;
}

int flowPictureColumnAt(const FlowfieldMesh& mesh, double x)
{
    int best = 0;
    double distance = 0.0;
    for (int i = 0; i < mesh.axialNodes; ++i) {
        const size_t k = size_t(i) * size_t(mesh.radialNodes);
        if (k >= mesh.nodes.size())
            break;
        const double d = std::abs(mesh.nodes[k].x - x);
        if (i == 0 || d < distance) {
            best = i;
            distance = d;
        }
    }
    return best;
}

void paintFlowField(QImage& image, const FlowPictureFrame& frame, const FlowPictureLayer& layer, FlowfieldColormap colormap,
                    double maxMach, double power)
{
    // A picture without pixels has none to shade: its caller asks for it before it is drawn.
    if (!drawable(layer) || image.isNull())
        return;
    const FlowfieldMesh& m = *layer.mesh;
    const std::vector<EulerCellState>& cells = *layer.cells;
    const int cols = m.axialNodes, rows = m.radialNodes, cellCols = m.axialCells, cellRows = m.radialCells;
    const int width = image.width(), height = image.height();

    std::array<QRgb, 1024> table;
    for (int j = 0; j < 1024; ++j)
        table[size_t(j)] = QRgb(0xff000000u | unsigned(flowfieldColormapSampleRgb(colormap, j / 1023.0, false)));

    // The loops below work out each item on its own, so they run on a few of the machine's threads,
    // started once for the whole picture; without threads, all on this one to the same picture.
    std::unique_ptr<EulerFanOut> fan;
    try {
        fan = std::make_unique<EulerWorkerGroup>(std::clamp(int(std::thread::hardware_concurrency()), 1, 8));
    } catch (const std::system_error&) {
        fan = std::make_unique<EulerSpawnFanOut>(1);
    }

    // Node pixels placed once per half as `px` places them, and the rows they reach.
    const auto px = [&](const FlowfieldMeshNode& n, double side) {
        return Pixel{(n.x + layer.xShift - frame.x0) * frame.scale + frame.px0, frame.axisY + side * n.r * frame.scale};
    };
    // The buffers below are written whole by the threads before they are read, so they are left
    // unset here: their fresh pages are then first touched by the threads, not all by this one.
    const size_t nodeCount = m.nodes.size();
    const std::unique_ptr<double[]> nodeX = std::make_unique_for_overwrite<double[]>(nodeCount);
    const std::unique_ptr<double[]> nodeYUpper = std::make_unique_for_overwrite<double[]>(nodeCount);
    const std::unique_ptr<double[]> nodeYLower = std::make_unique_for_overwrite<double[]>(nodeCount);
    // Per slot, the lowest and highest rows and whether every row is a number; a row not a number
    // leaves the lowest and highest unused.
    struct Reach {
        double yMin, yMax;
        bool numbers;
    };
    std::vector<Reach> reaches(size_t(fan->threads()), Reach{frame.axisY, frame.axisY, true});
    fan->parallelForCells(int(std::min<size_t>(nodeCount, size_t(std::numeric_limits<int>::max()))), [&](int slot, int from, int to) {
        Reach r = reaches[size_t(slot)];
        for (size_t k = size_t(from); k < size_t(to); ++k) {
            const Pixel upper = px(m.nodes[k], -1.0), lower = px(m.nodes[k], 1.0);
            nodeX[k] = upper.x;
            nodeYUpper[k] = upper.y;
            nodeYLower[k] = lower.y;
            r.numbers = r.numbers && !std::isnan(upper.y) && !std::isnan(lower.y);
            r.yMin = std::min({r.yMin, upper.y, lower.y});
            r.yMax = std::max({r.yMax, upper.y, lower.y});
        }
        reaches[size_t(slot)] = r;
    });
    double yMin = frame.axisY, yMax = frame.axisY;
    bool numbers = true;
    for (const Reach& r : reaches) {
        numbers = numbers && r.numbers;
        yMin = std::min(yMin, r.yMin);
        yMax = std::max(yMax, r.yMax);
    }

    // Rows drawn per node column: all, or up to the stream surface of 97 % of the mass flow.
    std::vector<int> limit(size_t(cols), cellRows);
    if (layer.jetOnly && layer.massFlow > 0.0) {
        const std::vector<double> psi = streamFunction(m, cells, layer.massFlow);
        for (int i = 0; i < cols; ++i)
            for (int k = 0; k < rows; ++k)
                if (psi[size_t(i * rows + k)] >= 0.97) {
                    limit[size_t(i)] = k;
                    break;
                }
    }
    const bool clipped = layer.clipX > -1e299;
    const int clipColumn = clipped ? int(std::ceil((layer.clipX - frame.x0) * frame.scale + frame.px0 - 0.5)) : 0;
    const int first = std::max(layer.firstColumn, 0);
    const auto drawn = [&](int i, int j) { return j < std::max(limit[size_t(i)], limit[size_t(i + 1)]); };
    // The cells on the outline of the drawn region, which alone need the first pass: the second
    // covers every pixel centre inside the region.
    const auto outline = [&](int i, int j) {
        return j == 0 || i == first || i == cellCols - 1 || !drawn(i, j + 1 < cellRows ? j + 1 : j) || j + 1 == cellRows ||
               (i > first && !drawn(i - 1, j)) || (i + 1 < cellCols && !drawn(i + 1, j));
    };

    // Bands of scan lines over the rows the field can reach, one per thread: each band draws both
    // passes over its own lines, taking the quadrilaterals and the triangles in the same order, so
    // every pixel ends as the serial passes leave it. A node off the picture's number line (not
    // finite), or an image whose painter would scale, leaves it all to the serial passes.
    const bool placed = numbers && std::isfinite(yMin) && std::isfinite(yMax) && yMin > -1e9 && yMax < 1e9;
    const int top = placed ? std::clamp(int(std::floor(yMin)) - 1, 0, height) : 0;
    const int bottom = placed ? std::clamp(int(std::ceil(yMax)) + 2, top, height) : height;
    const int lines = bottom - top;
    const bool banded = placed && lines >= 64 && fan->threads() >= 2 && size_t(cellCols) * size_t(cellRows) >= 2048 &&
                        image.devicePixelRatio() == 1.0;
    // More bands than threads, each claimed by the next free thread, so that a thread the system
    // runs late holds up only a small band.
    const int bands = banded ? std::clamp(lines / 16, 1, 3 * fan->threads()) : 1;
    const auto bandOf = [&](int line) {
        // The band holding scan line `line` of [top, bottom).
        int b = int(static_cast<long long>(line - top) * bands / lines);
        while (b > 0 && top + eulerChunkBegin(lines, b, bands) > line)
            --b;
        while (b + 1 < bands && top + eulerChunkBegin(lines, b + 1, bands) <= line)
            ++b;
        return b;
    };
    // Per band and cell column, the cell rows [first, last) whose triangles reach the band.
    std::vector<std::pair<int, int>> bandRows(banded ? size_t(bands) * size_t(cellCols) : 0, {0, 0});

    // Cell positions and node values, and per cell the scan lines its two triangles can reach in
    // each half, for a band to pass over the cells outside it (a wider reach than the triangles'
    // own only costs a look); a cell not drawn reaches none. Outline cells are marked for the
    // first pass.
    const std::unique_ptr<double[]> v = std::make_unique_for_overwrite<double[]>(cells.size());
    const bool given = layer.values && layer.values->size() == cells.size();
    const auto position = [&](size_t c) {
        return given ? (*layer.values)[c] : flowPictureMachPosition(cellMach(cells[c], layer.gamma), maxMach, power);
    };
    const std::unique_ptr<double[]> nodeV = std::make_unique_for_overwrite<double[]>(size_t(cols) * size_t(rows));
    constexpr int kNone = std::numeric_limits<int>::max();
    const size_t cellCount = size_t(cellCols) * size_t(cellRows);
    const std::unique_ptr<std::array<int, 4>[]> cellLines = std::make_unique_for_overwrite<std::array<int, 4>[]>(cellCount);
    const std::unique_ptr<char[]> edge = std::make_unique_for_overwrite<char[]>(cellCount);
    const auto lineOf = [](double y, bool up) {
        const double line = up ? std::ceil(y) : std::floor(y);
        return line < -1e9 ? -1000000000 : (line > 1e9 ? 1000000000 : int(line));
    };
    // Blocks of node columns, each taken by the next free thread. A block works out the cell
    // positions of its own columns and, for its node values, those of the column before it again.
    constexpr int kBlock = 8;
    const int blocks = (cols + kBlock - 1) / kBlock;
    std::atomic<int> nextBlock{0};
    fan->parallelForCells(cols, [&](int, int, int) {
        std::vector<double> before(static_cast<size_t>(cellRows));
        for (int block; (block = nextBlock.fetch_add(1, std::memory_order_relaxed)) < blocks;) {
            const int fromColumn = block * kBlock, toColumn = std::min(cols, fromColumn + kBlock);
            for (int i = fromColumn; i < std::min(toColumn, cellCols); ++i)
                for (int j = 0; j < cellRows; ++j)
                    v[size_t(i * cellRows + j)] = position(size_t(i * cellRows + j));
            if (fromColumn > 0)
                for (int j = 0; j < cellRows; ++j)
                    before[size_t(j)] = position(size_t((fromColumn - 1) * cellRows + j));
            const auto cellV = [&](int ci, int cj) { return ci < fromColumn ? before[size_t(cj)] : v[size_t(ci * cellRows + cj)]; };
            for (int i = fromColumn; i < toColumn; ++i)
                for (int j = 0; j < rows; ++j) {
                    double sum = 0.0;
                    int n = 0;
                    for (int ci = i - 1; ci <= i; ++ci)
                        for (int cj = j - 1; cj <= j; ++cj)
                            if (ci >= 0 && ci < cellCols && cj >= 0 && cj < cellRows) {
                                sum += cellV(ci, cj);
                                ++n;
                            }
                    nodeV[size_t(i * rows + j)] = n > 0 ? sum / n : 0.0;
                }
            for (int i = fromColumn; i < std::min(toColumn, cellCols); ++i)
                for (int j = 0; j < cellRows; ++j) {
                    cellLines[size_t(i * cellRows + j)] = {kNone, -kNone, kNone, -kNone};
                    edge[size_t(i * cellRows + j)] = 0;
                }
            for (int i = fromColumn; i < toColumn; ++i) {
                if (i < first || i >= cellCols)
                    continue;
                for (int j = 0; j < cellRows; ++j) {
                    if (!drawn(i, j))
                        continue;
                    edge[size_t(i * cellRows + j)] = outline(i, j) ? 1 : 0;
                    const size_t n[4] = {size_t(i * rows + j), size_t((i + 1) * rows + j), size_t((i + 1) * rows + j + 1),
                                         size_t(i * rows + j + 1)};
                    const auto span = [&](const double* ys, int& low, int& high) {
                        low = -1000000000;
                        high = 1000000000;
                        for (const size_t k : n)
                            if (std::isnan(ys[k]))
                                return;  // reaches every line, as far as a band can tell
                        low = lineOf(std::min({ys[n[0]], ys[n[1]], ys[n[2]], ys[n[3]]}), false);
                        high = lineOf(std::max({ys[n[0]], ys[n[1]], ys[n[2]], ys[n[3]]}), true);
                    };
                    std::array<int, 4>& reach = cellLines[size_t(i * cellRows + j)];
                    span(nodeYUpper.get(), reach[0], reach[1]);
                    span(nodeYLower.get(), reach[2], reach[3]);
                    if (!banded)
                        continue;
                    for (int half = 0; half < 2; ++half) {
                        const int low = std::max(reach[size_t(2 * half)], top), high = std::min(reach[size_t(2 * half + 1)], bottom - 1);
                        if (low > high)
                            continue;
                        for (int b = bandOf(low), last = bandOf(high); b <= last; ++b) {
                            std::pair<int, int>& r = bandRows[size_t(b) * size_t(cellCols) + size_t(i)];
                            r = r.first == r.second ? std::pair<int, int>{j, j + 1} : std::pair<int, int>{std::min(r.first, j), j + 1};
                        }
                    }
                }
            }
        }
    });
    std::vector<int> outlineCells;
    for (size_t c = 0; c < cellCount; ++c)
        if (edge[c])
            outlineCells.push_back(int(c));

    // First pass: flat, antialiased quadrilaterals for smooth edges against the background, upper
    // half first, drawn over the scan lines [rowBegin, rowEnd) of a painter clipped to them.
    const auto outlinePass = [&](QPainter& painter, int rowBegin, int rowEnd) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        QPolygonF quad(4);
        for (const int c : outlineCells) {
            const FlowfieldMeshCell& cell = m.cells[size_t(c)];
            const std::array<int, 4>& lines = cellLines[size_t(c)];
            bool brush = false;
            for (int half = 0; half < 2; ++half) {
                // An antialiased fill touches no line beyond the one past each end of its rows.
                if (lines[size_t(2 * half + 1)] + 1 < rowBegin || lines[size_t(2 * half)] - 1 >= rowEnd)
                    continue;
                if (!brush)
                    painter.setBrush(QColor::fromRgb(table[size_t(tableIndex(v[size_t(c)]))]));
                brush = true;
                const double* ys = half == 0 ? nodeYUpper.get() : nodeYLower.get();
                for (int k = 0; k < 4; ++k)
                    quad[k] = QPointF(nodeX[size_t(cell.nodes[size_t(k)])], ys[size_t(cell.nodes[size_t(k)])]);
                painter.drawPolygon(quad);
            }
        }
    };

    // Second pass: the interior shaded between node values, straight into the scan lines.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto cellsInRows = [&](int rowBegin, int rowEnd, const std::pair<int, int>* cellRowsOf) {
        const TriangleRows band{rowBegin, rowEnd, clipColumn, width, table.data(), bits, stride};
        for (int i = first; i < cellCols; ++i)
            for (int j = cellRowsOf ? cellRowsOf[i].first : 0, end = cellRowsOf ? cellRowsOf[i].second : cellRows; j < end; ++j) {
                const std::array<int, 4>& lines = cellLines[size_t(i * cellRows + j)];
                const int n00 = i * rows + j, n10 = (i + 1) * rows + j, n11 = (i + 1) * rows + j + 1, n01 = i * rows + j + 1;
                for (int half = 0; half < 2; ++half) {
                    if (lines[size_t(2 * half + 1)] < rowBegin || lines[size_t(2 * half)] >= rowEnd)
                        continue;
                    const double* ys = half == 0 ? nodeYUpper.get() : nodeYLower.get();
                    const auto at = [&](int n) { return Pixel{nodeX[size_t(n)], ys[n]}; };
                    const Pixel p00 = at(n00), p10 = at(n10), p11 = at(n11), p01 = at(n01);
                    rasterTriangle(band, p00, p10, p11, nodeV[size_t(n00)], nodeV[size_t(n10)], nodeV[size_t(n11)]);
                    rasterTriangle(band, p00, p11, p01, nodeV[size_t(n00)], nodeV[size_t(n11)], nodeV[size_t(n01)]);
                }
            }
    };
    if (!banded) {
        {
            QPainter painter(&image);
            if (clipped)
                painter.setClipRect(QRect(clipColumn, 0, std::max(width - clipColumn, 0), height));
            outlinePass(painter, std::numeric_limits<int>::min() + 1, std::numeric_limits<int>::max());
        }
        cellsInRows(0, height, nullptr);
        return;
    }
    std::atomic<int> nextBand{0};
    const QImage::Format format = image.format();
    const int left = clipped ? clipColumn : 0;
    fan->parallelForCells(lines, [&](int, int, int) {
        int b = nextBand.fetch_add(1, std::memory_order_relaxed);
        if (b >= bands)
            return;
        // A second image over the same pixels, so each thread has its own painter.
        QImage view(bits, width, height, stride, format);
        QPainter painter(&view);
        for (; b < bands; b = nextBand.fetch_add(1, std::memory_order_relaxed)) {
            const int rowBegin = top + eulerChunkBegin(lines, b, bands), rowEnd = top + eulerChunkBegin(lines, b + 1, bands);
            painter.setClipRect(QRect(left, rowBegin, std::max(width - left, 0), rowEnd - rowBegin));
            outlinePass(painter, rowBegin, rowEnd);
            cellsInRows(rowBegin, rowEnd, bandRows.data() + size_t(b) * size_t(cellCols));
        }
    });
}

void paintStreamLines(QPainter& painter, const FlowPictureFrame& frame, const FlowPictureLayer& layer, const QPen& pen)
{
    if (!drawable(layer) || !(layer.massFlow > 0.0) || layer.streamLevels.empty())
        return;
    const FlowfieldMesh& m = *layer.mesh;
    const int cols = m.axialNodes, rows = m.radialNodes;
    std::vector<double> psi = streamFunction(m, *layer.cells, layer.massFlow);
    const double top = *std::max_element(layer.streamLevels.begin(), layer.streamLevels.end());
    // Keep contours out of the outer flow, where ψ need not rise monotonically.
    std::vector<char> has(psi.size(), 1);
    for (int i = 0; i < cols; ++i) {
        int kmax = 0;
        for (int k = 1; k < rows; ++k)
            if (psi[size_t(i * rows + k)] > psi[size_t(i * rows + kmax)])
                kmax = k;
        for (int k = 0; k < rows; ++k)
            if (psi[size_t(i * rows + k)] >= top || k == kmax) {
                for (int above = k + 1; above < rows; ++above)
                    has[size_t(i * rows + above)] = 0;
                break;
            }
    }
    QPainterPath path;
    const auto point = [&](int node, double side) {
        const FlowfieldMeshNode& n = m.nodes[size_t(node)];
        return QPointF((n.x + layer.xShift - frame.x0) * frame.scale + frame.px0, frame.axisY + side * n.r * frame.scale);
    };
    const auto contour = [&](const std::array<int, 3>& t, double g) {
        for (const int node : t)
            if (!has[size_t(node)])
                return;
        std::array<std::pair<int, int>, 2> found{};
        std::array<double, 2> fraction{};
        int crossings = 0;
        const std::array<std::pair<int, int>, 3> edges{{{t[0], t[1]}, {t[1], t[2]}, {t[2], t[0]}}};
        for (int e = 0; e < 3 && crossings < 2; ++e) {
            const auto [a, b] = edges[size_t(e)];
            const double fa = psi[size_t(a)] - g, fb = psi[size_t(b)] - g;
            if ((fa < 0.0) != (fb < 0.0)) {
                found[size_t(crossings)] = {a, b};
                fraction[size_t(crossings)] = fa / (fa - fb);
                ++crossings;
            }
        }
        if (crossings != 2)
            return;
        for (const double side : {-1.0, 1.0}) {
            const auto at = [&](int k) {
                const QPointF pa = point(found[size_t(k)].first, side), pb = point(found[size_t(k)].second, side);
                return pa + (pb - pa) * fraction[size_t(k)];
            };
            path.moveTo(at(0));
            path.lineTo(at(1));
        }
    };
    for (int i = std::max(layer.firstColumn, 0); i < m.axialCells; ++i)
        for (int j = 0; j < m.radialCells; ++j)
            for (const double g : layer.streamLevels) {
                const int n00 = i * rows + j, n10 = (i + 1) * rows + j, n11 = (i + 1) * rows + j + 1, n01 = i * rows + j + 1;
                contour({n00, n10, n11}, g);
                contour({n00, n11, n01}, g);
            }
    painter.save();
    if (layer.clipX > -1e299)
        painter.setClipRect(QRectF((layer.clipX - frame.x0) * frame.scale + frame.px0, -1000000.0, 2000000.0, 4000000.0),
                            Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

} // namespace thlm
