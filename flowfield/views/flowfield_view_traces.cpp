// Flow lines over the marched 2-D field: the velocity lookup, the streamline integrator, the
// trace seeds and style, the three caches, and their drawing.
#include "flowfield/views/flowfield_view.h"

#include "flowfield/views/flowfield_view_cells.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace thlm {
namespace {

// Returned by traceColorQuantity when no usable colour value exists at a point; traceRampColor and
// drawPolyline test for it with isfinite and fall back to the low end of the ramp.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Cap on stored seeds. It is larger than the cap on traced seeds below, so seeds 160 to 255 can be
// stored and selected but are neither integrated nor drawn.
constexpr int kMaxTraceSeeds = 256;
constexpr int kMaxTracedSeeds = 160;

// Gives the exact bit pattern for hashing seeds. memcpy is used because reading a double through
// an integer pointer would break the aliasing rules. Bitwise identity also means 0.0 and -0.0 hash
// differently.
quint64 doubleBits(double v)
{
    quint64 b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Fills a triangle whose point is at tip and whose base lies s behind it, 1.2 s wide. With tip
// (10,0), d (2,0) and s 5 the base corners are (5,3) and (5,-3). Only the direction of d matters,
// and a near-zero d draws nothing because it cannot be normalised. The painter's pen and brush
// stay changed afterwards, so callers must set their own before drawing more.
void arrowHead(QPainter& painter, const QPointF& tip, const QPointF& d, double s, const QColor& color)
{
    const double len = std::hypot(d.x(), d.y());
    if (len < 1e-6)
        return;
    const QPointF u(d.x() / len, d.y() / len);
    const QPointF n(-u.y(), u.x());
    const QPointF pts[3] = {tip, tip - s * u + 0.6 * s * n, tip - s * u - 0.6 * s * n};
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(pts, 3);
}

}  // namespace

// Looks up the velocity at a point of the upper half-plane; callers with a signed radius pass its
// absolute value. Returns false when there is no marched field, no cell or no usable state there,
// and early failures leave ux and ur untouched. If cell is given it starts at -1 and receives the
// containing cell's index once a velocity has been computed.
bool FlowfieldView::eulerVelocityAt(double x, double r, double& ux, double& ur, int* cell) const
{
    if (cell)
        *cell = -1;
    // Written as a negated comparison so that a NaN radius is rejected along with a negative one.
    if (!(r >= 0.0) || !eulerResult.valid || !eulerResult.marched || !eulerMesh.valid || eulerMesh.cells.empty())
        return false;
    const std::size_t count = shownStates().size();
    const int ni = eulerMesh.axialCells, nj = eulerMesh.radialCells;
    // The states and the mesh must match one to one, since cell indices found in the mesh are used
    // to read states. A mismatch counts as no field rather than risking a wrong read.
    if (count != eulerMesh.cells.size() || ni <= 0 || nj <= 0 || eulerMesh.nodes.empty())
        return false;
    const int c = eulerCellIndexAt(x, r);
    if (c < 0)
        return false;
    const double gamma = eulerResult.gamma;
    const auto stateAt = [&](std::size_t k, EulerPrimitiveState& w) {
        const EulerConservedState* u = eulerCellU(k);
        return u && flowfieldPhysicalPrimitive(*u, gamma, w);
    };
    // Neighbour lookup by (i, j) only works when the cells form one full ni by nj block stored
    // with j running fastest. The product is taken in 64 bits so a large mesh cannot overflow int.
    const bool structured = eulerMesh.singleBlock && static_cast<long long>(ni) * nj == static_cast<long long>(count);
    if (structured) {
        const FlowfieldMeshCell& cc = eulerMesh.cells[c];
        const int i = cc.i, j = cc.j;
        double sw = 0.0, sx = 0.0, sr = 0.0;
        // Blends the cell and its up to eight neighbours, weighted by inverse squared distance to
        // their centres. This smooths the velocity across cell borders so that streamlines do not
        // kink there. Neighbours off the grid or with unphysical states are left out and the
        // weights are renormalised by sw.
        for (int di = -1; di <= 1; ++di)
            for (int dj = -1; dj <= 1; ++dj) {
                const int ii = i + di, jj = j + dj;
                if (ii < 0 || ii >= ni || jj < 0 || jj >= nj)
                    continue;
                const std::size_t k = static_cast<std::size_t>(ii) * nj + jj;
                if (k >= count)
                    continue;
                EulerPrimitiveState w;
                if (!stateAt(k, w))
                    continue;
                const FlowfieldMeshCell& kc = eulerMesh.cells[k];
                const double d2 = (x - kc.x) * (x - kc.x) + (r - kc.r) * (r - kc.r);
                // The floor keeps the weight finite when the point sits exactly on a cell centre;
                // that cell then dominates the average.
                const double wt = 1.0 / std::max(d2, 1e-18);
                sw += wt;
                sx += wt * w.ux;
                sr += wt * w.ur;
            }
        // No neighbour contributed, not even the containing cell, so there is nothing to divide
        // by.
        if (!(sw > 0.0))
            return false;
        ux = sx / sw;
        ur = sr / sw;
        // Fades the radial velocity to zero towards the axis, as symmetry demands, which the
        // average of off-axis centres would not give. The j = 0 cell of this column has its centre
        // at m, and the factor is r / (2m) up to 1. For m = 0.5 mm, a point at r = 0.25 mm keeps a
        // quarter of ur, and from r = 1 mm on it is unchanged.
        const std::size_t axisCell = static_cast<std::size_t>(i) * nj;
        if (axisCell < count) {
            const double m = eulerMesh.cells[axisCell].r;
            if (2.0 * m > 0.0)
                ur *= std::clamp(r / (2.0 * m), 0.0, 1.0);
        }
    } else {
        // Without a regular block the cell's own state is used as it is, so velocity is piecewise
        // constant, and the radial part is dropped only exactly on the axis.
        EulerPrimitiveState w;
        if (!stateAt(static_cast<std::size_t>(c), w))
            return false;
        ux = w.ux;
        ur = r > 0.0 ? w.ur : 0.0;
    }
    if (cell)
        *cell = c;
    return std::isfinite(ux) && std::isfinite(ur);
}

// Walks along the flow with the midpoint method: half a step with the local direction, a second
// velocity lookup there, then the full step with that direction. Velocities are divided by their
// magnitude, so the step is a fixed length in space and not in time. Work is done at r >= 0, and
// callers mirror the result when drawing. If the field is available, the output holds at least the
// start point, even when the first lookup fails.
void FlowfieldView::integrateStreamline(double x, double r, FlowfieldTraceDirection direction, int maxSteps,
                                        double stepFactor, std::vector<QPointF>& points) const
{
    double xMin = 0.0, xMax = 0.0, rMax = 0.0;
    if (!traceFieldAvailable() || !domainBounds(xMin, xMax, rMax))
        return;
    r = std::abs(r);
    // A caller may pass a line that already has points; the start is then not added a second time.
    if (points.empty())
        points.emplace_back(x, r);
    // The base step is 1/260 of the domain length. For a 2.6 m domain and factor 1 a step is 0.01
    // m, so 900 steps reach at most 9 m of path.
    const double h = (xMax - xMin) / 260.0;
    const double s = std::clamp(stepFactor, 0.1, 8.0) * std::max(h, 1e-5);
    const double sigma = direction == FlowfieldTraceDirection::Backward ? -1.0 : 1.0;
    const int n = std::clamp(maxSteps, 10, 4000);
    const double rLim = 1.4 * rMax;
    int appended = 0;
    while (appended < n) {
        double u = 0.0, v = 0.0;
        if (!eulerVelocityAt(x, r, u, v, nullptr))
            break;
        const double m = std::hypot(u, v);
        // Stagnant flow has no direction to follow, and dividing by the magnitude would blow up.
        if (m <= 1e-9)
            break;
        const double xm = x + 0.5 * s * sigma * u / m;
        // The midpoint is held at or above the axis because eulerVelocityAt refuses negative
        // radii, which would end the line early.
        const double rm = std::max(r + 0.5 * s * sigma * v / m, 0.0);
        double um = 0.0, vm = 0.0;
        if (!eulerVelocityAt(xm, rm, um, vm, nullptr))
            break;
        const double mm = std::hypot(um, vm);
        if (mm <= 1e-9)
            break;
        x += sigma * s * um / mm;
        r += sigma * s * vm / mm;
        if (!std::isfinite(x) || std::isnan(r) || r == std::numeric_limits<double>::infinity() || x < xMin || x > xMax)
            break;
        // A step that overshoots the axis is put back onto it, so lines run along the axis instead
        // of crossing it. The check against rLim comes after this and stops lines well beyond the
        // largest domain radius.
        r = std::max(r, 0.0);
        if (r > rLim)
            break;
        points.emplace_back(x, r);
        ++appended;
    }
}

// Builds one trace in the style's direction. For Both, the backward half is reversed and the
// forward half joined to it, so the points run from upstream to downstream: backward [S, b1, b2]
// and forward [S, f1, f2] give [b2, b1, S, f1, f2]. Each half may use the full maxSteps.
std::vector<QPointF> FlowfieldView::integrateTrace(double x, double r) const
{
    std::vector<QPointF> line;
    const FlowfieldTraceStyle& st = traceStyle;
    if (st.direction != FlowfieldTraceDirection::Both) {
        integrateStreamline(x, r, st.direction, st.maxSteps, st.stepFactor, line);
        return line;
    }
    integrateStreamline(x, r, FlowfieldTraceDirection::Backward, st.maxSteps, st.stepFactor, line);
    std::reverse(line.begin(), line.end());
    std::vector<QPointF> forward;
    integrateStreamline(x, r, FlowfieldTraceDirection::Forward, st.maxSteps, st.stepFactor, forward);
    // Both halves begin at the seed, so the forward copy is skipped. A forward line of one point
    // is just the seed, which is already present.
    if (forward.size() >= 2)
        line.insert(line.end(), forward.begin() + 1, forward.end());
    return line;
}

// Rebuilds the streamlines when the field generation, line count, start or end position or radial
// extent changes. Custom seed points, the external-flow switch and the lower-half field are not
// part of the key, so their setters clear valid themselves; a new input needs one or the other.
void FlowfieldView::ensureStreamlineCache(double xStart, double xEnd, double radialExtent) const
{
    const int n = std::clamp(streamlineSeedCount, 3, 160);
    StreamlineCache& c = streamlineCache;
    if (c.valid && c.keyFieldGeneration == fieldGeneration && c.seedCount == n && c.xStart == xStart &&
        c.xEnd == xEnd && c.radialExtent == radialExtent)
        return;
    c.upper.clear();
    c.lower.clear();
    // Places seed k just inside the inlet end, 0.4 % of the span downstream. Dividing by n + 1
    // keeps seeds off both the axis and the outer edge: n = 3 gives fractions 0.25, 0.5 and 0.75.
    // For external flow they are squared to 0.0625, 0.25 and 0.5625, which crowds the lines
    // towards the axis.
    const auto seed = [&](int k) {
        double f = static_cast<double>(k) / (n + 1);
        if (externalFlow)
            f *= f;
        return QPointF(xStart + 0.004 * (xEnd - xStart), radialExtent * f);
    };
    if (!lowerHalfField.empty()) {
        // The flag is raised only while the lower lines are integrated. It must be down again
        // before the upper pass below, which runs through the same integrator.
        sampleLowerHalf = true;
        for (int k = 1; k <= n; ++k) {
            const QPointF p = streamlineSeedPoints.empty()
                                  ? seed(k)
                                  : QPointF(streamlineSeedPoints[(k - 1) % streamlineSeedPoints.size()].first,
                                            streamlineSeedPoints[(k - 1) % streamlineSeedPoints.size()].second);
            Polyline line;
            integrateStreamline(p.x(), p.y(), FlowfieldTraceDirection::Forward, 900, 1.0, line);
            c.lower.push_back(std::move(line));
        }
        sampleLowerHalf = false;
    }
    if (streamlineSeedPoints.empty()) {
        for (int k = 1; k <= n; ++k) {
            const QPointF p = seed(k);
            Polyline line;
            integrateStreamline(p.x(), p.y(), FlowfieldTraceDirection::Forward, 900, 1.0, line);
            c.upper.push_back(std::move(line));
        }
    } else {
        for (const auto& sp : streamlineSeedPoints) {
            Polyline line;
            integrateStreamline(sp.first, sp.second, FlowfieldTraceDirection::Forward, 900, 1.0, line);
            c.upper.push_back(std::move(line));
        }
    }
    c.valid = true;
    c.keyFieldGeneration = fieldGeneration;
    c.seedCount = n;
    c.xStart = xStart;
    c.xEnd = xEnd;
    c.radialExtent = radialExtent;
    ++c.generation;
    ++streamlineBuildCount;
}

// Rebuilds the seed traces when their positions, the field or a style setting that shapes the path
// changes. Selection, colours, widths and animation phase are left out of the key on purpose of
// cost: they alter only drawing, so changing them does not integrate again.
void FlowfieldView::ensureTraceCache() const
{
    const int m = std::min(static_cast<int>(traceSeeds.size()), kMaxTracedSeeds);
    quint64 hash = 0xcbf29ce484222325ull;
    const quint64 prime = 1099511628211ull;
    // Chains xor and multiply over both coordinates, so order matters and swapping two seeds
    // changes the hash. Only the first m seeds count, matching those that are traced.
    for (int k = 0; k < m; ++k)
        hash = ((hash ^ doubleBits(traceSeeds[k].x)) * prime ^ doubleBits(traceSeeds[k].r)) * prime;
    TraceCache& c = traceCache;
    if (c.valid && c.keyFieldGeneration == fieldGeneration && c.seedCount == m && c.seedHash == hash &&
        c.direction == traceStyle.direction && c.maxSteps == traceStyle.maxSteps &&
        std::abs(c.stepFactor - traceStyle.stepFactor) <= 1e-12)
        return;
    c.polylines.clear();
    for (int k = 0; k < m; ++k)
        c.polylines.push_back(integrateTrace(traceSeeds[k].x, traceSeeds[k].r));
    c.valid = true;
    c.keyFieldGeneration = fieldGeneration;
    c.seedCount = m;
    c.seedHash = hash;
    c.direction = traceStyle.direction;
    c.maxSteps = traceStyle.maxSteps;
    c.stepFactor = traceStyle.stepFactor;
    ++c.generation;
    ++traceBuildCount;
}

// Picks the cells that get an arrow and stores position, unit direction and relative length.
// referenceSpeed is not in the key; drawVectors passes a maximum that itself depends only on the
// field generation, so a caller with another reference would get stale lengths.
void FlowfieldView::ensureVectorCache(double referenceSpeed) const
{
    const int d = std::clamp(vectorDensity, 2, 30);
    VectorCache& c = vectorCache;
    if (c.valid && c.keyFieldGeneration == fieldGeneration && c.density == d)
        return;
    c.glyphs.clear();
    const double ref = referenceSpeed > 0.0 ? referenceSpeed : 1e-9;
    const std::size_t count = shownStates().size();
    const int ni = eulerMesh.axialCells, nj = eulerMesh.radialCells;
    const double gamma = eulerResult.gamma;
    const auto add = [&](std::size_t k) {
        if (k >= count || k >= eulerMesh.cells.size())
            return;
        const EulerConservedState* u = eulerCellU(k);
        if (!u)
            return;
        const EulerPrimitiveState w = conservedToPrimitive(*u, gamma);
        const double v = std::hypot(w.ux, w.ur);
        // Near-zero speeds have no direction, and the negated test also drops NaN before the
        // division below.
        if (!(v > 1e-6) || !std::isfinite(v))
            return;
        const FlowfieldMeshCell& cell = eulerMesh.cells[k];
        VectorGlyph g;
        g.x = static_cast<float>(cell.x);
        g.r = static_cast<float>(cell.r);
        g.dirX = static_cast<float>(w.ux / v);
        g.dirR = static_cast<float>(w.ur / v);
        // Length relative to the reference speed, with a floor so slow cells stay visible. Against
        // a reference of 100, a speed of 50 gives 0.5, while 5 gives 0.2 and not 0.05.
        g.scale = static_cast<float>(std::clamp(v / ref, 0.2, 1.0));
        c.glyphs.push_back(g);
    };
    // On a regular block every d-th cell is taken in both directions: 100 by 40 cells with d = 4
    // give at most 25 x 10 = 250 arrows.
    if (eulerMesh.singleBlock && ni > 0 && nj > 0 && static_cast<long long>(ni) * nj == static_cast<long long>(count)) {
        for (int i = 0; i < ni; i += d)
            for (int j = 0; j < nj; j += d)
                add(static_cast<std::size_t>(i) * nj + j);
    } else {
        // Without (i, j) order the cells are thinned by index alone and the density setting has no
        // effect. 4000 cells give a step of 5 and 800 candidates; the integer division means up to
        // 1599 cells are all taken.
        const std::size_t step = std::max<std::size_t>(count / 800, 1);
        for (std::size_t k = 0; k < count; k += step)
            add(k);
    }
    c.valid = true;
    c.keyFieldGeneration = fieldGeneration;
    c.density = d;
    ++c.generation;
    ++vectorBuildCount;
}

// ---- seeds, style and animation ----

void FlowfieldView::refreshSeedSelection()
{
    for (std::size_t k = 0; k < traceSeeds.size(); ++k)
        traceSeeds[k].selected = static_cast<int>(k) == selectedTraceSeed;
}

// Drops the seeds and the selection without a repaint or callback; the caller must do both if they
// are needed, as clearTraces does.
void FlowfieldView::clearTraceSeedsSilently()
{
    traceSeeds.clear();
    selectedTraceSeed = -1;
}

void FlowfieldView::notifyTracesChanged()
{
    if (tracesChanged)
        tracesChanged();
}

// Adds and selects a seed, returning its index, or -1 when the field is missing, the list is full
// or the point has no velocity. The signed radius is stored although the lookup uses its absolute
// value, because drawFlowLines uses the sign to choose the half to draw in.
int FlowfieldView::addTraceSeed(double x, double r)
{
    double ux = 0.0, ur = 0.0;
    if (!traceFieldAvailable() || static_cast<int>(traceSeeds.size()) >= kMaxTraceSeeds ||
        !eulerVelocityAt(x, std::abs(r), ux, ur, nullptr))
        return -1;
    traceSeeds.push_back({x, r, false});
    selectedTraceSeed = static_cast<int>(traceSeeds.size()) - 1;
    refreshSeedSelection();
    requestRepaint();
    notifyTracesChanged();
    return selectedTraceSeed;
}

// Spreads seeds evenly between two points, both ends included, and returns how many were accepted.
// Points without a velocity are skipped, not moved. The last accepted seed becomes selected, and
// the callback fires even if none was added.
int FlowfieldView::addTraceSeedLine(double x0, double r0, double x1, double r1, int count)
{
    if (!traceFieldAvailable())
        return 0;
    int added = 0;
    const auto tryAdd = [&](double x, double r) {
        double ux = 0.0, ur = 0.0;
        if (static_cast<int>(traceSeeds.size()) >= kMaxTraceSeeds || !eulerVelocityAt(x, std::abs(r), ux, ur, nullptr))
            return;
        traceSeeds.push_back({x, r, false});
        ++added;
    };
    if (count >= 2) {
        // At least 2 here, so the division by m - 1 below is valid. Five seeds fall at t = 0,
        // 0.25, 0.5, 0.75 and 1.
        const int m = std::min(count, 128);
        for (int k = 0; k < m && static_cast<int>(traceSeeds.size()) < kMaxTraceSeeds; ++k) {
            const double t = static_cast<double>(k) / (m - 1);
            tryAdd(x0 + (x1 - x0) * t, r0 + (r1 - r0) * t);
        }
    } else {
        // A count below two cannot span the line, so a single seed goes to its midpoint.
        tryAdd(0.5 * (x0 + x1), 0.5 * (r0 + r1));
    }
    if (added > 0) {
        selectedTraceSeed = static_cast<int>(traceSeeds.size()) - 1;
        refreshSeedSelection();
        requestRepaint();
    }
    notifyTracesChanged();
    return added;
}

// Adds a column of seeds near the inlet, symmetric about the axis, to those already present. The
// span follows the first station's wall radius when that is usable, and otherwise the domain's
// largest radius.
int FlowfieldView::autoSeedTraces(int count)
{
    double xMin = 0.0, xMax = 0.0, rMax = 0.0;
    if (!traceFieldAvailable() || !domainBounds(xMin, xMax, rMax))
        return 0;
    double halfSpan = 0.9 * rMax;
    if (!solution.stations.empty()) {
        const double r0 = solution.stations.front().wallRadiusM;
        if (std::isfinite(r0) && r0 > 0.0)
            halfSpan = 0.92 * r0;
    }
    const double x = xMin + 0.004 * (xMax - xMin);
    const int m = std::clamp(count, 1, 64);
    int added = 0;
    const auto tryAdd = [&](double r) {
        double ux = 0.0, ur = 0.0;
        if (static_cast<int>(traceSeeds.size()) >= kMaxTraceSeeds || !eulerVelocityAt(x, std::abs(r), ux, ur, nullptr))
            return;
        traceSeeds.push_back({x, r, false});
        ++added;
    };
    if (count >= 2) {
        // Runs from -halfSpan to +halfSpan: m = 5 gives -1, -0.5, 0, 0.5 and 1 times halfSpan.
        // Negative radii are kept and drawn in the lower half.
        for (int k = 0; k < m && static_cast<int>(traceSeeds.size()) < kMaxTraceSeeds; ++k)
            tryAdd(halfSpan * (2.0 * k / (m - 1) - 1.0));
    } else {
        tryAdd(0.0);
    }
    if (added > 0) {
        selectedTraceSeed = static_cast<int>(traceSeeds.size()) - 1;
        refreshSeedSelection();
        requestRepaint();
    }
    notifyTracesChanged();
    return added;
}

void FlowfieldView::removeTraceSeed(int i)
{
    if (i < 0 || i >= static_cast<int>(traceSeeds.size()))
        return;
    traceSeeds.erase(traceSeeds.begin() + i);
    // Keeps the selection on the same seed as later ones shift down. With seed 4 selected,
    // removing seed 2 makes the selection 3, and removing seed 4 clears it.
    if (selectedTraceSeed == i)
        selectedTraceSeed = -1;
    else if (selectedTraceSeed > i)
        --selectedTraceSeed;
    refreshSeedSelection();
    requestRepaint();
    notifyTracesChanged();
}

// Any index outside the list, including -1, clears the selection.
void FlowfieldView::setSelectedTraceSeed(int i)
{
    selectedTraceSeed = (i < -1 || i >= static_cast<int>(traceSeeds.size())) ? -1 : i;
    refreshSeedSelection();
    requestRepaint();
    notifyTracesChanged();
}

void FlowfieldView::clearTraces()
{
    if (traceSeeds.empty())
        return;
    clearTraceSeedsSilently();
    requestRepaint();
    notifyTracesChanged();
}

// Returns null for a bad index. The pointer refers into the seed vector, so it must not be kept
// across calls that add or remove seeds.
const FlowfieldView::TraceSeed* FlowfieldView::traceSeed(int i) const
{
    return (i < 0 || i >= static_cast<int>(traceSeeds.size())) ? nullptr : &traceSeeds[i];
}

// Stores the style with its numeric limits applied, so the drawing code can rely on them. Clearing
// the colour range makes the next drawFlowLines scan the field again.
void FlowfieldView::setTraceStyle(const FlowfieldTraceStyle& style)
{
    traceStyle = style;
    // std::clamp passes NaN straight through, so NaN is mapped to the lower limit first.
    // Infinities clamp normally.
    const auto clampFinite = [](double v, double lo, double hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); };
    traceStyle.lineWidth = clampFinite(style.lineWidth, 0.5, 8.0);
    traceStyle.opacity = clampFinite(style.opacity, 0.1, 1.0);
    traceStyle.maxSteps = std::clamp(style.maxSteps, 10, 4000);
    traceStyle.stepFactor = clampFinite(style.stepFactor, 0.1, 8.0);
    traceStyle.phaseStagger = clampFinite(style.phaseStagger, 0.0, 1.0);
    traceColorRangeValid = false;
    requestRepaint();
    notifyTracesChanged();
}

void FlowfieldView::setTraceAnimationEnabled(bool on)
{
    if (on == traceAnimationEnabled)
        return;
    traceAnimationEnabled = on;
    if (on) {
        // The timer is started only while the view is visible and only if none is running, so
        // repeated calls cannot leave a second timer without a stored id.
        if (traceTimerId == 0 && isVisible())
            traceTimerId = startTimer(33, Qt::CoarseTimer);
    } else if (traceTimerId != 0) {
        killTimer(traceTimerId);
        traceTimerId = 0;
    }
    requestRepaint();
    notifyTracesChanged();
}

void FlowfieldView::setTraceAnimationSpeed(double speed)
{
    if (std::isnan(speed))
        return;
    traceAnimationSpeed = std::clamp(speed, 0.1, 8.0);
}

void FlowfieldView::resetTraceAnimation()
{
    traceAnimationPhase = 0.0;
    requestRepaint();
}

// Moves the phase by 0.012 per call at speed 1, so one loop takes about 84 calls. Subtracting the
// floor wraps it into [0, 1), for example 0.995 to 0.007, without a jump in the motion.
void FlowfieldView::advanceTraceAnimation()
{
    const double next = traceAnimationPhase + 0.012 * traceAnimationSpeed;
    traceAnimationPhase = next - std::floor(next);
}

void FlowfieldView::setFreeStreamReference(double pressure, double dynamicPressure)
{
    freeStreamPressure = pressure;
    freeStreamDynamicPressure = dynamicPressure;
    invalidateRenderCache(true);
    requestRepaint();
}

void FlowfieldView::setStreamlineSeedPoints(const std::vector<std::pair<double, double>>& points)
{
    streamlineSeedPoints = points;
    // The seed points are not in the cache key, so the cache must be dropped here or the old lines
    // would stay.
    streamlineCache.valid = false;
    requestRepaint();
}

void FlowfieldView::setExternalFlow(bool on)
{
    if (on == externalFlow)
        return;
    externalFlow = on;
    streamlineCache.valid = false;
    requestRepaint();
}

void FlowfieldView::setLowerHalfField(std::vector<EulerConservedState> states)
{
    lowerHalfField = std::move(states);
    streamlineCache.valid = false;
    invalidateRenderCache(true);
    requestRepaint();
}

// ---- drawing ----

double FlowfieldView::traceColorQuantity(double x, double r) const
{
    const int c = eulerCellIndexAt(x, std::abs(r));
    if (c < 0)
        return kNaN;
    const EulerConservedState* u = eulerCellU(static_cast<std::size_t>(c));
    if (!u)
        return kNaN;
    EulerPrimitiveState w;
    if (!flowfieldPhysicalPrimitive(*u, eulerResult.gamma, w))
        return kNaN;
    switch (traceStyle.colorMode) {
    case FlowfieldTraceColorMode::VelocityMagnitude: return std::hypot(w.ux, w.ur);
    case FlowfieldTraceColorMode::Mach: {
        const double a = eulerSoundSpeed(w, eulerResult.gamma);
        return a > 0.0 ? std::hypot(w.ux, w.ur) / a : kNaN;
    }
    case FlowfieldTraceColorMode::Temperature: return eulerTemperature(w, eulerResult.gasConstantJKgK);
    case FlowfieldTraceColorMode::Pressure: return w.p;
    case FlowfieldTraceColorMode::Density: return w.rho;
    default: return 0.0;
    }
}

// Maps a value onto a blue, green and red ramp over the current colour range. At t = 0 the
// channels are (0, 0.1, 1), at 0.5 (0.35, 1, 0.5) and at 1 (1, 0.1, 0). The range must have been
// filled in by drawFlowLines beforehand.
QColor FlowfieldView::traceRampColor(double q) const
{
    // A uniform field has equal limits, so a span of 1 replaces the zero divisor.
    const double span = traceColorMax - traceColorMin > 0.0 ? traceColorMax - traceColorMin : 1.0;
    const double t = std::isfinite(q) ? std::clamp((q - traceColorMin) / span, 0.0, 1.0) : 0.0;
    const int alpha = std::clamp(static_cast<int>(traceStyle.opacity * 255.0), 25, 255);
    QColor c;
    c.setRgbF(static_cast<float>(std::clamp(1.5 * t - 0.4, 0.0, 1.0)),
              static_cast<float>(std::clamp(1.0 - 1.8 * std::abs(t - 0.5), 0.0, 1.0)),
              static_cast<float>(std::clamp(1.3 - 1.6 * t, 0.0, 1.0)));
    c.setAlpha(alpha);
    return c;
}

// Draws one line, reflected below the axis when mirrored is set, since stored points have r >= 0.
// A fixed colour is drawn as a single path; scalar modes need a separate pen for every segment.
void FlowfieldView::drawPolyline(QPainter& painter, const PlotTransform& t, const Polyline& points, bool mirrored,
                                 double widthFactor) const
{
    if (points.size() < 2)
        return;
    const double sign = mirrored ? -1.0 : 1.0;
    const int alpha = std::clamp(static_cast<int>(traceStyle.opacity * 255.0), 25, 255);
    if (traceStyle.colorMode == FlowfieldTraceColorMode::FixedColor) {
        QColor c = traceStyle.fixedColor;
        c.setAlpha(alpha);
        QPen pen(c, widthFactor * traceStyle.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // One path is stroked once, so a translucent line does not show darker spots where the
        // round caps of separate segments would overlap.
        QPainterPath path;
        path.moveTo(t.sx(points[0].x()), t.sy(sign * points[0].y()));
        for (std::size_t k = 1; k < points.size(); ++k)
            path.lineTo(t.sx(points[k].x()), t.sy(sign * points[k].y()));
        painter.drawPath(path);
        return;
    }
    const double span = traceColorMax - traceColorMin > 0.0 ? traceColorMax - traceColorMin : 1.0;
    for (std::size_t k = 1; k < points.size(); ++k) {
        // The segment takes its colour from its middle, which avoids favouring either end where it
        // crosses a cell border.
        const QPointF mid = 0.5 * (points[k - 1] + points[k]);
        const double q = traceColorQuantity(mid.x(), mid.y());
        const double tt = std::isfinite(q) ? std::clamp((q - traceColorMin) / span, 0.0, 1.0) : 0.0;
        // Scalar thickness ranges from half to one and a half times the base width: a 2-pixel line
        // varies from 1 to 3.
        const double wdt = traceStyle.scalarThickness ? (tt + 0.5) * widthFactor * traceStyle.lineWidth
                                                      : widthFactor * traceStyle.lineWidth;
        painter.setPen(QPen(traceRampColor(q), wdt, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
        painter.drawLine(QPointF(t.sx(points[k - 1].x()), t.sy(sign * points[k - 1].y())),
                         QPointF(t.sx(points[k].x()), t.sy(sign * points[k].y())));
    }
}

// Draws the automatic streamlines first and the seeded traces with their arrows or moving markers
// on top. The colour range is settled before either, because both read it through drawPolyline.
void FlowfieldView::drawFlowLines(QPainter& painter, const PlotTransform& t) const
{
    const bool wantLines = showStreamlines || !traceSeeds.empty();
    if (!wantLines || !traceFieldAvailable())
        return;
    const int mode = static_cast<int>(traceStyle.colorMode);
    if (traceStyle.colorMode != FlowfieldTraceColorMode::FixedColor &&
        !(traceColorRangeValid && traceColorRangeMode == mode)) {
        // The range covers the whole shown field and not just the lines, so a colour means the
        // same on every line. Starting from inverted infinities lets the first finite value set
        // both limits; with none, the range becomes 0 to 1.
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        const double gamma = eulerResult.gamma;
        for (const EulerConservedState& u : shownStates()) {
            EulerPrimitiveState w;
            if (!flowfieldPhysicalPrimitive(u, gamma, w))
                continue;
            double q = 0.0;
            switch (traceStyle.colorMode) {
            case FlowfieldTraceColorMode::VelocityMagnitude: q = std::hypot(w.ux, w.ur); break;
            case FlowfieldTraceColorMode::Mach: {
                const double a = eulerSoundSpeed(w, gamma);
                q = a > 0.0 ? std::hypot(w.ux, w.ur) / a : 0.0;
                break;
            }
            case FlowfieldTraceColorMode::Temperature: q = eulerTemperature(w, eulerResult.gasConstantJKgK); break;
            case FlowfieldTraceColorMode::Pressure: q = w.p; break;
            case FlowfieldTraceColorMode::Density: q = w.rho; break;
            default: break;
            }
            if (std::isfinite(q)) {
                lo = std::min(lo, q);
                hi = std::max(hi, q);
            }
        }
        traceColorMin = std::isfinite(lo) ? lo : 0.0;
        traceColorMax = std::isfinite(hi) ? hi : 1.0;
        traceColorRangeMode = mode;
        traceColorRangeValid = true;
    }
    const int alpha = std::clamp(static_cast<int>(traceStyle.opacity * 255.0), 25, 255);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (showStreamlines) {
        painter.save();
        painter.setClipRect(t.dataRect);
        double xMin = t.xMin, xMax = t.xMax;
        double radialExtent = stationCache.empty() ? 0.0 : 0.92 * stationCache.front().wallRadiusM;
        double xStart = xMin;
        // External flow has no inlet wall to seed from, so seeds start at the most upstream cell
        // centre and span 98 % of the largest cell radius.
        if (externalFlow) {
            double rc = 0.0, xc = std::numeric_limits<double>::infinity();
            for (const FlowfieldMeshCell& c : eulerMesh.cells) {
                rc = std::max(rc, c.r);
                xc = std::min(xc, c.x);
            }
            if (rc > 0.0) {
                radialExtent = 0.98 * rc;
                xStart = xc;
            }
        }
        ensureStreamlineCache(xStart, xMax, radialExtent);
        for (const Polyline& line : streamlineCache.upper) {
            if (line.size() < 3)
                continue;
            drawPolyline(painter, t, line, false, 1.0);
            // Without a separate lower field the flow is symmetric and the upper line is simply
            // reflected. Otherwise the lines integrated for the lower half are drawn in the next
            // loop.
            if (lowerHalfField.empty())
                drawPolyline(painter, t, line, true, 1.0);
        }
        for (const Polyline& line : streamlineCache.lower)
            if (line.size() >= 3)
                drawPolyline(painter, t, line, true, 1.0);
        painter.restore();
        if (!compactHud) {
            painter.setPen(theme.textSecondary);
            painter.setFont(QFont(QStringLiteral("Helvetica Neue"), 9));
            painter.drawText(QRectF(t.plotRect.left() + 12, t.plotRect.bottom() - 22, 380, 16),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("static steady streamlines (chamber-seeded; styled)"));
        }
    }
    if (!traceSeeds.empty()) {
        painter.save();
        painter.setClipRect(t.dataRect);
        ensureTraceCache();
        const int m = std::min(static_cast<int>(traceSeeds.size()), kMaxTracedSeeds);
        const bool animated = traceAnimationEnabled || traceFrameRendering;
        for (int k = 0; k < m && k < static_cast<int>(traceCache.polylines.size()); ++k) {
            const Polyline& P = traceCache.polylines[k];
            const int n = static_cast<int>(P.size());
            if (n < 2)
                continue;
            const bool mirrored = !(traceSeeds[k].r >= 0.0);
            const double sign = mirrored ? -1.0 : 1.0;
            const bool sel = k == selectedTraceSeed;
            drawPolyline(painter, t, P, mirrored, sel ? 1.7 : 1.0);
            const auto screen = [&](const QPointF& p) { return QPointF(t.sx(p.x()), t.sy(sign * p.y())); };
            const auto colourAt = [&](const QPointF& p) {
                if (traceStyle.colorMode == FlowfieldTraceColorMode::FixedColor) {
                    QColor c = traceStyle.fixedColor;
                    c.setAlpha(alpha);
                    return c;
                }
                return traceRampColor(traceColorQuantity(p.x(), p.y()));
            };
            if (!animated) {
                const double size = std::clamp(2.2 * traceStyle.lineWidth + 3.0, 5.0, 12.0);
                for (double f : {0.34, 0.67, 1.0}) {
                    // Arrowheads sit at about a third, two thirds and the end: 101 points give
                    // indices 34, 67 and 100. Index 0 is excluded because the direction comes from
                    // the previous point.
                    const int idx = std::clamp(static_cast<int>(std::lround(f * (n - 1))), 1, n - 1);
                    arrowHead(painter, screen(P[idx]), screen(P[idx]) - screen(P[idx - 1]), size, colourAt(P[idx]));
                }
            }
            painter.setPen(QPen(Qt::white, 1.0));
            painter.setBrush(sel ? QColor(0xd6, 0x5a, 0x18) : QColor(0x28, 0x28, 0x2c));
            const double rad = sel ? 3.6 : 2.6;
            painter.drawEllipse(screen(P[0]), rad, rad);
            if (animated) {
                // The stagger offsets each trace by its index, and only the fraction is kept:
                // stagger 0.1, trace 3 and phase 0.8 give 1.1, so 0.1 of the way along. Points are
                // spaced by step length, so the marker's pace shows progress along the line and
                // not the flow speed.
                const double u0 = traceStyle.phaseStagger * k + traceAnimationPhase;
                const double u = u0 - std::floor(u0);
                const double s = u * (n - 1);
                // Held to n - 2 so that P[i + 1] exists for the interpolation and for the
                // direction of the head.
                const int i = std::clamp(static_cast<int>(std::floor(s)), 0, n - 2);
                const QPointF head = P[i] + (s - i) * (P[i + 1] - P[i]);
                QColor hc = traceStyle.colorMode != FlowfieldTraceColorMode::FixedColor && traceStyle.scalarColoredMarkers
                                ? traceRampColor(traceColorQuantity(head.x(), head.y()))
                                : traceStyle.markerColor;
                const double R = std::clamp(traceStyle.markerSize, 2.0, 14.0);
                // The tail covers about 22 % of the points, within 6 to 80: 101 points give 22,
                // and 20 points give 6.
                int L = static_cast<int>(std::lround(0.22 * n));
                L = std::min(L, 80);
                if (L < 7)
                    L = 6;
                QPointF from = screen(head);
                // Walks back from the head and stops at the start of the line. Opacity and width
                // shrink with distance, and the last of L segments is fully transparent.
                for (int seg = 1; seg <= L && seg <= i; ++seg) {
                    const QPointF to = screen(P[i - seg]);
                    const double fade = std::clamp(1.0 - static_cast<double>(seg) / L, 0.0, 1.0);
                    QColor sc = hc;
                    sc.setAlpha(static_cast<int>(alpha * fade));
                    painter.setPen(QPen(sc, std::max(0.6 * R * fade + 1.0, 1.0), Qt::SolidLine, Qt::RoundCap));
                    painter.drawLine(from, to);
                    from = to;
                }
                if (i > 0) {
                    arrowHead(painter, screen(head), screen(P[i + 1]) - screen(P[i]), 1.7 * R, hc);
                } else {
                    painter.setPen(QPen(hc.darker(160), 1.2));
                    painter.setBrush(hc);
                    painter.drawEllipse(screen(head), R, R);
                }
            }
        }
        painter.restore();
        if (!compactHud) {
            painter.setPen(theme.textSecondary);
            painter.setFont(QFont(QStringLiteral("Helvetica Neue"), 9));
            painter.drawText(QRectF(t.plotRect.left() + 12, t.plotRect.bottom() - 50, 360, 16),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("steady streamline traces (visualization, not transient)"));
        }
    }
    painter.restore();
}

// Draws the cached velocity arrows and their mirror images below the axis, scaled by the fastest
// cell of the shown field.
void FlowfieldView::drawVectors(QPainter& painter, const PlotTransform& t) const
{
    // The maximum is found once per field generation. Its tiny floor keeps later divisions valid
    // in a field at rest.
    if (maxCellSpeedGeneration != fieldGeneration) {
        double m = 1e-9;
        for (const EulerConservedState& u : shownStates()) {
            const EulerPrimitiveState w = conservedToPrimitive(u, eulerResult.gamma);
            const double v = std::hypot(w.ux, w.ur);
            if (std::isfinite(v))
                m = std::max(m, v);
        }
        maxCellSpeed = m;
        maxCellSpeedGeneration = fieldGeneration;
    }
    // Gives the same 2 to 30 limits as ensureVectorCache, so the arrow length matches the actual
    // spacing.
    int d = std::min(vectorDensity, 30);
    if (d < 3)
        d = 2;
    // Longest arrow in pixels, 80 % of the spacing between arrows: a width of 800 with 100 axial
    // cells and d = 4 gives 0.8 x 800 / 25 = 25.6.
    const double A = std::clamp(0.8 * t.dataRect.width() / std::max(static_cast<double>(eulerMesh.axialCells) / d, 1.0),
                                6.0, 40.0);
    ensureVectorCache(maxCellSpeed);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(0x26, 0x26, 0x2a, 190), 0.9));
    for (const VectorGlyph& g : vectorCache.glyphs) {
        for (double sign : {1.0, -1.0}) {
            const QPointF S(t.sx(g.x), t.sy(sign * g.r));
            // Screen y grows downwards, so the radial part is negated; sign flips it again for the
            // mirrored copy.
            const QPointF dir(g.dirX, -sign * g.dirR);
            const QPointF E = S + A * g.scale * dir;
            const double len = std::hypot(dir.x(), dir.y());
            if (len <= 0.0)
                continue;
            const QPointF u = dir / len;
            const double h = std::min(0.35 * A * g.scale, 4.0);
            painter.drawLine(S, E);
            // The two barbs point back at 45 degrees on either side of the shaft. The factor 0.7
            // offsets the diagonal's length of about 1.41, so each is close to h long.
            painter.drawLine(E, E + h * 0.7 * QPointF(-u.x() - u.y(), -u.y() + u.x()));
            painter.drawLine(E, E + h * 0.7 * QPointF(-u.x() + u.y(), -u.y() - u.x()));
        }
    }
    if (!compactHud) {
        painter.setPen(theme.textSecondary);
        painter.setFont(QFont(QStringLiteral("Helvetica Neue"), 9));
        painter.drawText(QRectF(t.plotRect.left() + 12, t.plotRect.bottom() - 36, 320, 16),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("velocity vectors (steady solved field)"));
    }
    painter.restore();
}

// Draws each particle's trail and head in both halves. Trails grow more opaque and thicker from
// oldest to newest point; a particle with fewer than two trail points is skipped, head included.
void FlowfieldView::drawParticles(QPainter& painter, const PlotTransform& t) const
{
    painter.save();
    painter.setClipRect(t.dataRect);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const ParticleTrace& p : particles) {
        const std::size_t n = p.trail.size();
        if (n < 2)
            continue;
        for (std::size_t j = 1; j < n; ++j) {
            // Fraction along the trail: for 5 points the first segment has 0.25, giving alpha 68
            // and width about 1.04, and the last has 1, giving 170 and 1.9.
            const double tt = static_cast<double>(j) / std::max<double>(n - 1, 1);
            QColor c(0x22, 0x63, 0xeb);
            c.setAlpha(std::clamp(static_cast<int>(35 + 135 * tt), 20, 180));
            painter.setPen(QPen(c, 0.75 + 1.15 * tt, Qt::SolidLine, Qt::RoundCap));
            for (double sign : {1.0, -1.0})
                painter.drawLine(QPointF(t.sx(p.trail[j - 1].x()), t.sy(sign * p.trail[j - 1].y())),
                                 QPointF(t.sx(p.trail[j].x()), t.sy(sign * p.trail[j].y())));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x1e, 0x40, 0xaf, 220));
        painter.drawEllipse(QPointF(t.sx(p.x), t.sy(p.r)), 2.2, 2.2);
        painter.drawEllipse(QPointF(t.sx(p.x), t.sy(-p.r)), 2.2, 2.2);
    }
    // The caption is placed relative to the plot rectangle, so clipping to the data rectangle is
    // lifted before it is drawn.
    painter.setClipping(false);
    if (!compactHud) {
        painter.setPen(QColor(0x1e, 0x40, 0xaf, 220));
        painter.setFont(QFont(QStringLiteral("Helvetica Neue"), 9));
        painter.drawText(QRectF(t.plotRect.left() + 12, t.plotRect.bottom() - 40, 320, 16),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("particle trace animation from steady velocity field"));
    }
    painter.restore();
}

}  // namespace thlm
