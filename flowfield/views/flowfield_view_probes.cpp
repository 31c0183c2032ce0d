// Cell location, point sampling, the hover and callout texts, and the pinned probes.
#include "flowfield/views/flowfield_view.h"

#include "flowfield/euler/euler_reference_check.h"
#include "flowfield/views/flowfield_view_cells.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Finds the flow state at a domain point, turns it into hover and probe texts, and keeps the list
// of pinned probes. With a 2D field the point is matched to a mesh cell whose conserved state is
// converted to pressure, temperature and velocity; otherwise values are interpolated between the
// two stations around x. The cell locator, density gradient and vorticity are computed on first
// use and kept until their valid flags are cleared, which has to happen when the mesh or result
// changes. kNaN marks a value that cannot be given, and the number formatters show it as n/a.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An empty unit adds no trailing space, as for Mach numbers and ratios.
QString formatProbeNumber(double value, int decimals, const QString& unit)
{
    if (!std::isfinite(value))
        return QStringLiteral("n/a");
    QString s = QString::number(value, 'f', decimals);
    if (!unit.isEmpty())
        s += QLatin1Char(' ') + unit;
    return s;
}

QString formatProbeScientific(double value, const QString& unit)
{
    if (!std::isfinite(value))
        return QStringLiteral("n/a");
    QString s = QString::number(value, 'e', 3);
    if (!unit.isEmpty())
        s += QLatin1Char(' ') + unit;
    return s;
}

// Indices of two neighbouring stations and the weight of hi between them: t = 0 is at lo, t = 1 at
// hi.
struct StationBracket {
    int lo = 0;
    int hi = 0;
    double t = 0.0;
};

// Binary search that needs a non-empty list sorted by xM; the callers ask for at least two
// stations. With stations at 0, 1 and 3, x = 1.5 gives lo = 1, hi = 2 and t = 0.25. An x outside
// the list is not clamped and gives t below 0 or above 1.
StationBracket bracketStations(const std::vector<FlowfieldStation>& s, double x)
{
    StationBracket b;
    b.hi = static_cast<int>(s.size()) - 1;
    while (b.hi - b.lo > 1) {
        const int mid = (b.lo + b.hi) / 2;
        if (x >= s[mid].xM)
            b.lo = mid;
        else
            b.hi = mid;
    }
    const double span = s[b.hi].xM - s[b.lo].xM;
    // Two stations at the same x have no span; the lower one is then used as it is, without
    // dividing by zero.
    b.t = span > 0.0 ? (x - s[b.lo].xM) / span : 0.0;
    return b;
}

// One missing end makes the result missing, so a gap in the data is never passed off as the other
// end's value.
double interpolate(double a, double b, double t)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return kNaN;
    return a + (b - a) * t;
}

// Builds a filtered and sorted copy on each call, because bracketStations relies on the order and
// the wall radius is interpolated without a further check of its inputs.
std::vector<FlowfieldStation> sortedFiniteStations(const FlowfieldSolution& solution)
{
    std::vector<FlowfieldStation> s;
    for (const FlowfieldStation& st : solution.stations)
        if (std::isfinite(st.xM) && std::isfinite(st.wallRadiusM) && st.wallRadiusM >= 0.0)
            s.push_back(st);
    std::sort(s.begin(), s.end(), [](const FlowfieldStation& a, const FlowfieldStation& b) { return a.xM < b.xM; });
    return s;
}

}  // namespace

// Decides between cell values and station values in probeSampleAt, and whether the timer events
// may animate.
bool FlowfieldView::traceFieldAvailable() const
{
    return viewMode == FlowfieldViewMode::Field2D && hasRenderableEulerField();
}

std::size_t FlowfieldView::eulerCellCount() const
{
    return shownStates().size();
}

// While sampleLowerHalf is set, lowerHalfField takes the place of the shown states for the cells
// it covers. The pointer leads into the vector itself and must not be kept once that changes;
// nullptr means no state for this cell.
const EulerConservedState* FlowfieldView::eulerCellU(std::size_t i) const
{
    // Every read is range-checked here, so a frame of the wrong length can never be read past its end.
    if (sampleLowerHalf && i < lowerHalfField.size())
        return &lowerHalfField[i];
    const std::vector<EulerConservedState>& states = shownStates();
    return i < states.size() ? &states[i] : nullptr;
}

// Returns the index of the cell holding the point, or -1. Only r >= 0 is accepted, so callers pass
// the absolute radius. Where several cells claim the point, the one with the nearest centroid
// wins.
int FlowfieldView::eulerCellIndexAt(double x, double r) const
{
    if (!(r >= 0.0) || !std::isfinite(x))
        return -1;
    if (!eulerResult.valid || !eulerResult.marched || !eulerMesh.valid || eulerMesh.cells.empty())
        return -1;
    // The index found here is used for the mesh as well as the states, so the two must have equal
    // length.
    const std::size_t stateCount = shownStates().size();
    if (stateCount != eulerMesh.cells.size())
        return -1;
    const int ni = eulerMesh.axialCells;
    const int nj = eulerMesh.radialCells;
    const int nodeCount = static_cast<int>(eulerMesh.nodes.size());
    if (ni <= 0 || nj <= 0 || nodeCount == 0)
        return -1;
    const auto nodeValid = [nodeCount](int n) { return n >= 0 && n < nodeCount; };
    // A structured single block: cell (i, j) at i·nj + j, the nodes of axial station i from i·stride.
    const int stride = eulerMesh.radialNodes;
    // The products are formed in 64 bits so that large meshes cannot overflow int. The last test
    // ensures that the first node of the final axial station exists: ni = 2 and a stride of 4 need
    // node 8, so at least 9 nodes.
    const bool structured = eulerMesh.singleBlock && stride > 0 &&
                            static_cast<long long>(ni) * nj == static_cast<long long>(eulerMesh.cells.size()) &&
                            static_cast<long long>(ni) * stride < nodeCount;
    int best = -1;
    double bestD = std::numeric_limits<double>::infinity();
    const auto consider = [&](int c) {
        const FlowfieldMeshCell& cell = eulerMesh.cells[c];
        const double d = (x - cell.x) * (x - cell.x) + (r - cell.r) * (r - cell.r);
        // Squared distances suffice for comparing, and the strict test keeps the cell considered
        // first on a tie.
        if (d < bestD) {
            bestD = d;
            best = c;
        }
    };
    if (structured) {
        const CellLocator& loc = cachedCellLocator();
        // cachedCellLocator hands back an empty locator for a mesh it rejects; the sizes then
        // differ and the lookup ends without a cell.
        if (loc.columnX.size() != static_cast<std::size_t>(ni) + 1 || loc.rlo.size() != eulerMesh.cells.size())
            return -1;
        if (!(x >= loc.columnX.front() && x <= loc.columnX.back()))
            return -1;
        // The first station beyond x, less one, is the column. With stations at 0, 1 and 2, x = 1
        // falls in column 1; x = 2 would give 2 and is clamped back to the last column, 1.
        const auto upper = std::upper_bound(loc.columnX.begin(), loc.columnX.end(), x);
        const int column = std::clamp(static_cast<int>(upper - loc.columnX.begin()) - 1, 0, ni - 1);
        const double* rlo = loc.rlo.data() + static_cast<std::size_t>(column) * nj;
        const double* rhi = loc.rhi.data() + static_cast<std::size_t>(column) * nj;
        int j = 0;
        if (loc.monotone) {
            // The cells of a column climb in r: start at the first whose top reaches r; the ones
            // after it that still hold r share its edge.
            j = static_cast<int>(std::lower_bound(rhi, rhi + nj, r) - rhi);
            j = std::max(0, j - 1);
        }
        // Most points lie in one cell; only a point on a shared edge needs the nearer centroid.
        int candidates[4];
        int found = 0;
        for (; j < nj; ++j) {
            // In a climbing column all later cells start higher still, so none of them can hold r.
            if (loc.monotone && rlo[j] > r)
                break;
            // Both ends count as inside, so a point on a shared edge matches both neighbours.
            // Matches beyond the fourth skip the array and are compared right away, so none is
            // lost.
            if (r >= rlo[j] && r <= rhi[j]) {
                if (found < 4)
                    candidates[found++] = column * nj + j;
                else
                    consider(column * nj + j);
            }
        }
        if (found == 1 && best < 0)
            return candidates[0];
        for (int k = 0; k < found; ++k)
            consider(candidates[k]);
        return best;
    }
    // Fallback for other meshes: each cell is tested by the bounding box of its nodes. A cell
    // without a usable node keeps its inverted infinite box and holds no point.
    for (std::size_t c = 0; c < stateCount; ++c) {
        const FlowfieldMeshCell& cell = eulerMesh.cells[c];
        double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, r0 = x0, r1 = -x0;
        for (int n : cell.nodes) {
            if (!nodeValid(n))
                continue;
            x0 = std::min(x0, eulerMesh.nodes[n].x);
            x1 = std::max(x1, eulerMesh.nodes[n].x);
            r0 = std::min(r0, eulerMesh.nodes[n].r);
            r1 = std::max(r1, eulerMesh.nodes[n].r);
        }
        if (x >= x0 && x <= x1 && r >= r0 && r <= r1)
            consider(static_cast<int>(c));
    }
    return best;
}

const FlowfieldView::CellLocator& FlowfieldView::cachedCellLocator() const
{
    // Built once per mesh: the axial node stations and each cell's radial extent, packed so that a
    // probe finds its cell by two binary searches over a few cache lines.
    if (cellLocatorValid)
        return cellLocator;
    // Set before the checks below, so a rejected mesh is remembered as well and not examined again
    // on every lookup.
    cellLocatorValid = true;
    cellLocator = CellLocator();
    const int ni = eulerMesh.axialCells;
    const int nj = eulerMesh.radialCells;
    const int stride = eulerMesh.radialNodes;
    const int nodeCount = static_cast<int>(eulerMesh.nodes.size());
    if (ni <= 0 || nj <= 0 || stride <= 0 || static_cast<long long>(ni) * stride >= nodeCount ||
        static_cast<long long>(ni) * nj != static_cast<long long>(eulerMesh.cells.size()))
        return cellLocator;
    cellLocator.columnX.resize(static_cast<std::size_t>(ni) + 1);
    // The first node of each axial station stands for the whole station, so column borders are
    // treated as lines of constant x.
    for (int k = 0; k <= ni; ++k)
        cellLocator.columnX[k] = eulerMesh.nodes[static_cast<std::size_t>(k) * stride].x;
    // The binary search over columnX needs ascending order, and NaN would upset that comparison,
    // hence the separate finite test.
    if (!std::is_sorted(cellLocator.columnX.begin(), cellLocator.columnX.end()) ||
        !std::all_of(cellLocator.columnX.begin(), cellLocator.columnX.end(), [](double v) { return std::isfinite(v); })) {
        cellLocator = CellLocator();
        return cellLocator;
    }
    const std::size_t n = eulerMesh.cells.size();
    // Cells rejected below keep these inverted limits, which no r can satisfy.
    cellLocator.rlo.assign(n, std::numeric_limits<double>::infinity());
    cellLocator.rhi.assign(n, -std::numeric_limits<double>::infinity());
    cellLocator.monotone = true;
    for (std::size_t c = 0; c < n; ++c) {
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        bool ok = !eulerMesh.cells[c].nodes.empty();
        for (int node : eulerMesh.cells[c].nodes) {
            if (node < 0 || node >= nodeCount) {
                ok = false;
                break;
            }
            lo = std::min(lo, eulerMesh.nodes[node].r);
            hi = std::max(hi, eulerMesh.nodes[node].r);
        }
        // A cell with a missing node holds no point; the column is then scanned, not searched.
        if (ok && std::isfinite(lo) && std::isfinite(hi)) {
            cellLocator.rlo[c] = lo;
            cellLocator.rhi[c] = hi;
        } else {
            cellLocator.monotone = false;
        }
        // Compares each cell with the one before it in the same column; c % nj == 0 is a column's
        // first cell and has none. With nj = 3, cell 3 is not compared with cell 2. A single fault
        // turns off the search for all columns, since the flag covers the whole mesh.
        if (c % nj != 0 && (cellLocator.rlo[c] < cellLocator.rlo[c - 1] || cellLocator.rhi[c] < cellLocator.rhi[c - 1]))
            cellLocator.monotone = false;
    }
    return cellLocator;
}

// An empty result is cached too, so callers check their index against the size before reading. The
// reference stays with the cache and shows new contents after a refill. cachedVorticity works the
// same way.
const std::vector<double>& FlowfieldView::cachedDensityGradient() const
{
    if (!densityGradientCacheValid) {
        densityGradientCache.clear();
        if (hasRenderableEulerField())
            densityGradientCache = eulerDensityGradientMagnitude(eulerMesh, eulerResultWithMaterializedCells());
        densityGradientCacheValid = true;
    }
    return densityGradientCache;
}

const std::vector<double>& FlowfieldView::cachedVorticity() const
{
    if (!vorticityCacheValid) {
        vorticityCache.clear();
        if (hasRenderableEulerField())
            vorticityCache = eulerVorticityMagnitude(eulerMesh, eulerResultWithMaterializedCells());
        vorticityCacheValid = true;
    }
    return vorticityCache;
}

std::vector<EulerConservedState> FlowfieldView::eulerConservedCopy() const
{
    // Counts how often the whole state vector is copied, which is costly compared with reading
    // single cells through eulerCellU.
    ++conservedCopyCount;
    return shownStates();
}

// Every early return leaves valid unset, with only x and the absolute r filled in, so callers test
// valid before using the rest. The cell path and the station path fill in different fields, told
// apart by source and the has flags.
FlowfieldProbeSample FlowfieldView::probeSampleAt(double x, double r) const
{
    FlowfieldProbeSample s;
    s.x = x;
    s.r = std::abs(r);
    const double ar = std::abs(r);
    if (traceFieldAvailable()) {
        const int c = eulerCellIndexAt(x, ar);
        if (c < 0)
            return s;
        const EulerConservedState* u = eulerCellU(static_cast<std::size_t>(c));
        if (!u)
            return s;
        const double gamma = eulerResult.gamma;
        const EulerPrimitiveState w = conservedToPrimitive(*u, gamma);
        const bool physical = eulerStatePhysical(w);
        s.cellIndex = c;
        s.source = QStringLiteral("2D inviscid Euler cell");
        s.speed = std::hypot(w.ux, w.ur);
        // A state that is not physical gets sound speed 0 and thus a NaN Mach number, while its
        // velocities are still reported.
        const double a = physical ? eulerSoundSpeed(w, gamma) : 0.0;
        s.mach = a > 0.0 ? s.speed / a : kNaN;
        // A NaN or negative-pressure cell has no thermodynamic state to show.
        s.pressure = physical ? w.p : kNaN;
        s.temperature = physical && eulerResult.gasConstantJKgK > 0.0 ? eulerTemperature(w, eulerResult.gasConstantJKgK)
                                                                      : kNaN;
        s.density = physical ? w.rho : kNaN;
        s.axialVelocity = w.ux;
        s.radialVelocity = w.ur;
        s.hasRadialVelocity = true;
        const std::size_t k = static_cast<std::size_t>(c);
        const std::vector<double>& grad = cachedDensityGradient();
        // Each optional quantity is copied only if its vector reaches this cell, and its has flag
        // tells the reader so. A run without the model leaves the flag unset instead of showing
        // zeros.
        if (k < grad.size()) {
            s.densityGradient = grad[k];
            s.hasDensityGradient = true;
        }
        const std::vector<double>& vort = cachedVorticity();
        if (k < vort.size()) {
            s.vorticity = vort[k];
            s.hasVorticity = true;
        }
        if (eulerResult.passiveScalarAvailable && k < eulerResult.passiveScalarField.size()) {
            s.exhaustFraction = eulerResult.passiveScalarField[k];
            s.hasExhaustFraction = true;
        }
        if (eulerResult.turbulencePreviewAvailable && k < eulerResult.effectiveViscosityField.size() &&
            k < eulerResult.eddyViscosityField.size()) {
            s.effectiveViscosity = eulerResult.effectiveViscosityField[k];
            s.turbulentViscosity = eulerResult.eddyViscosityField[k];
            s.hasViscosity = true;
        }
        if (k < eulerResult.nuTildeField.size()) {
            s.nuTilde = eulerResult.nuTildeField[k];
            s.hasNuTilde = true;
        }
        if (eulerResult.turbulenceModelUsed == FlowfieldTurbulenceModel::KOmegaSst && k < eulerResult.kField.size() &&
            k < eulerResult.omegaField.size()) {
            s.turbulentKineticEnergy = eulerResult.kField[k];
            s.specificDissipation = eulerResult.omegaField[k];
            s.hasSst = true;
        }
        s.valid = true;
        return s;
    }
    // The station values hold across the whole section, so the radius only decides whether the
    // point lies inside the wall.
    const std::vector<FlowfieldStation> st = sortedFiniteStations(solution);
    if (st.size() < 2 || !(x >= st.front().xM && x <= st.back().xM))
        return s;
    const StationBracket b = bracketStations(st, x);
    const double t = b.t;
    const FlowfieldStation& lo = st[b.lo];
    const FlowfieldStation& hi = st[b.hi];
    // Wall radii of 0.1 and 0.2 with t = 0.25 give 0.125, so a point at 0.13 is outside.
    const double rw = lo.wallRadiusM + (hi.wallRadiusM - lo.wallRadiusM) * t;
    if (!std::isfinite(rw) || ar > rw)
        return s;
    s.mach = interpolate(lo.mach, hi.mach, t);
    s.pressure = interpolate(lo.pressurePa, hi.pressurePa, t);
    s.temperature = interpolate(lo.temperatureK, hi.temperatureK, t);
    s.density = interpolate(lo.densityKgM3, hi.densityKgM3, t);
    s.speed = interpolate(lo.velocityMS, hi.velocityMS, t);
    // One-dimensional flow has no radial part, so the speed is the axial velocity and
    // hasRadialVelocity is left unset.
    s.axialVelocity = s.speed;
    s.source = viewMode == FlowfieldViewMode::MeshPreview ? QStringLiteral("quasi-1D mapped + mesh preview")
                                                          : QStringLiteral("quasi-1D mapped");
    s.cellIndex = -1;
    s.valid = true;
    return s;
}

FlowfieldProbeSample FlowfieldView::probeSample(int i) const
{
    const PinnedProbe* p = probe(i);
    // A pinned probe stores a place, not a reading; it is sampled anew here and so follows the
    // current field.
    return p ? probeSampleAt(p->x, p->r) : FlowfieldProbeSample();
}

QString FlowfieldView::probeValuesText(int i) const
{
    const PinnedProbe* p = probe(i);
    if (!p)
        return QString();
    QStringList lines{p->name};
    const FlowfieldProbeSample s = probeSampleAt(p->x, p->r);
    if (!s.valid) {
        lines << QStringLiteral("outside the current field");
        return lines.join(QLatin1Char('\n'));
    }
    // An empty choice of values stands for the default set.
    const QList<FlowfieldProbeValue>& values = p->values.isEmpty() ? flowfieldProbeDefaultValues() : p->values;
    for (FlowfieldProbeValue q : values) {
        const double v = s.value(q);
        const QString label = flowfieldProbeValueLabel(q);
        if (!std::isfinite(v)) {
            lines << QStringLiteral("%1: n/a").arg(label);
            continue;
        }
        QString text;
        // The format follows the usual size of the quantity: pressure without decimals, so
        // 101325.4 reads 101325, Mach with three, and quantities of widely varying size in
        // scientific form.
        switch (q) {
        case FlowfieldProbeValue::X:
        case FlowfieldProbeValue::R:
        case FlowfieldProbeValue::Density: text = QString::number(v, 'f', 4); break;
        case FlowfieldProbeValue::Pressure: text = QString::number(v, 'f', 0); break;
        case FlowfieldProbeValue::Mach:
        case FlowfieldProbeValue::ExhaustFraction: text = QString::number(v, 'f', 3); break;
        case FlowfieldProbeValue::Temperature:
        case FlowfieldProbeValue::VelocityMagnitude:
        case FlowfieldProbeValue::AxialVelocity:
        case FlowfieldProbeValue::RadialVelocity: text = QString::number(v, 'f', 1); break;
        default: text = QString::number(v, 'e', 3); break;
        }
        lines << QStringLiteral("%1: %2").arg(label, text);
    }
    return lines.join(QLatin1Char('\n'));
}

// An empty string means the point is off the plot, which currentProbeText relies on; a point on
// the plot without flow gets a text saying so.
QString FlowfieldView::probeTextAt(const QPointF& point) const
{
    double x = 0.0, r = 0.0;
    PlotTransform t;
    if (!screenToDomain(point, x, r, &t) || !t.dataRect.contains(point))
        return QString();
    const bool available = traceFieldAvailable();
    const std::vector<FlowfieldStation>& S = stationCache;
    const QString outside = QStringLiteral("outside flowfield");
    // The station range binds only without a 2D field, because the mesh may reach past the last
    // station. bracketStations also needs stationCache to be sorted by xM.
    if (S.size() < 2 || (!available && !(x >= S.front().xM && x <= S.back().xM)))
        return outside;
    // The clamp keeps t between 0 and 1 when x lies beyond the stations.
    const StationBracket b = bracketStations(S, std::clamp(x, S.front().xM, S.back().xM));
    const FlowfieldStation& lo = S[b.lo];
    const FlowfieldStation& hi = S[b.hi];
    const double t2 = b.t;
    const double ar = std::abs(r);
    if (!available) {
        const double rw = lo.wallRadiusM + (hi.wallRadiusM - lo.wallRadiusM) * t2;
        if (!std::isfinite(rw) || ar > rw)
            return outside;
    }
    QStringList lines;
    lines << QStringLiteral("x %1 m    r %2 m").arg(QString::number(x, 'f', 4), QString::number(ar, 'f', 4));
    if (viewMode != FlowfieldViewMode::Field2D) {
        const double mach = interpolate(lo.mach, hi.mach, t2);
        const double p = interpolate(lo.pressurePa, hi.pressurePa, t2);
        const double T = interpolate(lo.temperatureK, hi.temperatureK, t2);
        const double rho = interpolate(lo.densityKgM3, hi.densityKgM3, t2);
        const double v = interpolate(lo.velocityMS, hi.velocityMS, t2);
        lines << (viewMode == FlowfieldViewMode::MeshPreview ? QStringLiteral("source: quasi-1D mapped + mesh preview")
                                                             : QStringLiteral("source: quasi-1D mapped"));
        lines << QStringLiteral("Mach %1").arg(formatProbeNumber(mach, 3, QString()));
        lines << QStringLiteral("p %1    T %2")
                     .arg(formatProbeNumber(p, 0, QStringLiteral("Pa")), formatProbeNumber(T, 1, QStringLiteral("K")));
        lines << QStringLiteral("rho %1    |V| %2")
                     .arg(formatProbeNumber(rho, 4, QStringLiteral("kg/m^3")),
                          formatProbeNumber(v, 1, QStringLiteral("m/s")));
        lines << QStringLiteral("u_x %1    u_r n/a").arg(formatProbeNumber(v, 1, QStringLiteral("m/s")));
        return lines.join(QLatin1Char('\n'));
    }
    // In Field2D without a result the text says so; the station values are not shown in its place,
    // as they would look like 2D data.
    if (!available) {
        lines << QStringLiteral("source: 2D inviscid Euler (not run or unavailable)");
        return lines.join(QLatin1Char('\n'));
    }
    const int c = eulerCellIndexAt(x, ar);
    if (c < 0)
        return outside;
    // The mesh is searched with the absolute radius, so both halves share a cell index and only
    // the state differs. Below the axis it comes from lowerHalfField if that reaches the cell.
    const bool lower = r < 0.0 && !lowerHalfField.empty() && static_cast<std::size_t>(c) < lowerHalfField.size();
    // Raised for this one read and lowered before any return, since it redirects every call of
    // eulerCellU.
    sampleLowerHalf = lower;
    const EulerConservedState* u = eulerCellU(static_cast<std::size_t>(c));
    sampleLowerHalf = false;
    if (!u)
        return outside;
    const double gamma = eulerResult.gamma;
    const EulerPrimitiveState w = conservedToPrimitive(*u, gamma);
    const bool physical = eulerStatePhysical(w);
    const double a = physical ? eulerSoundSpeed(w, gamma) : 0.0;
    const double speed = std::hypot(w.ux, w.ur);
    const double mach = a > 0.0 ? speed / a : kNaN;
    const double p = physical ? w.p : kNaN;
    const double T = physical ? eulerTemperature(w, eulerResult.gasConstantJKgK) : kNaN;
    const double rho = physical ? w.rho : kNaN;
    lines << QStringLiteral("source: 2D inviscid Euler cell");
    lines << QStringLiteral("cell %1    Mach %2").arg(c).arg(formatProbeNumber(mach, 3, QString()));
    lines << QStringLiteral("p %1    T %2")
                 .arg(formatProbeNumber(p, 0, QStringLiteral("Pa")), formatProbeNumber(T, 1, QStringLiteral("K")));
    lines << QStringLiteral("rho %1    |V| %2")
                 .arg(formatProbeNumber(rho, 4, QStringLiteral("kg/m^3")),
                      formatProbeNumber(speed, 1, QStringLiteral("m/s")));
    const std::size_t k = static_cast<std::size_t>(c);
    // Only the field on display adds its own line, so the gradient or vorticity of the whole mesh
    // is not computed here for other fields.
    switch (field) {
    case FlowfieldField::DensityGradient: {
        const std::vector<double>& g = cachedDensityGradient();
        lines << QStringLiteral("|grad rho| %1")
                     .arg(formatProbeScientific(k < g.size() ? g[k] : kNaN, QStringLiteral("kg/m^4")));
        break;
    }
    case FlowfieldField::Vorticity: {
        const std::vector<double>& g = cachedVorticity();
        lines << QStringLiteral("|omega| %1").arg(formatProbeScientific(k < g.size() ? g[k] : kNaN, QStringLiteral("1/s")));
        break;
    }
    case FlowfieldField::EddyViscosity:
    case FlowfieldField::TurbViscosityRatio:
    case FlowfieldField::EffectiveViscosity:
        if (eulerResult.turbulencePreviewAvailable && k < eulerResult.eddyViscosityField.size()) {
            // The vectors may differ in length, so each is checked on its own and a short one
            // shows n/a.
            const auto at = [k](const std::vector<double>& v) { return k < v.size() ? v[k] : kNaN; };
            lines << QStringLiteral("mu_t %1    mu_t/mu %2    mu_eff %3")
                         .arg(formatProbeScientific(at(eulerResult.eddyViscosityField), QStringLiteral("Pa-s")),
                              formatProbeNumber(at(eulerResult.viscosityRatioField), 2, QString()),
                              formatProbeScientific(at(eulerResult.effectiveViscosityField), QStringLiteral("Pa-s")));
            lines << QStringLiteral("eddy preview: %1 (not validated RANS)")
                         .arg(eulerResult.turbulenceCoupled ? QStringLiteral("coupled to viscous solve")
                                                            : QStringLiteral("visualization-only"));
        }
        break;
    case FlowfieldField::TurbulentKineticEnergy:
    case FlowfieldField::SpecificDissipationRate: {
        const std::vector<double>* v = eulerFieldVector(eulerResult, field);
        // Without a matching vector the line is simply left out.
        if (v && k < v->size()) {
            const bool isK = field == FlowfieldField::TurbulentKineticEnergy;
            lines << QStringLiteral("%1 %2 %3 (k-omega SST; preliminary, not validated)")
                         .arg(isK ? QStringLiteral("k") : QStringLiteral("omega"), QString::number((*v)[k], 'e', 3),
                              isK ? QStringLiteral("m^2/s^2") : QStringLiteral("1/s"));
        }
        break;
    }
    default: break;
    }
    lines << QStringLiteral("u_x %1    u_r %2")
                 .arg(formatProbeNumber(w.ux, 1, QStringLiteral("m/s")), formatProbeNumber(w.ur, 1, QStringLiteral("m/s")));
    return lines.join(QLatin1Char('\n'));
}

QString FlowfieldView::currentProbeText() const
{
    if (hasHoverPosition) {
        // The text is computed anew from the stored position, so it follows a changed field or
        // framing while the pointer rests.
        const QString text = probeTextAt(hoverPosition);
        if (!text.isEmpty())
            return text;
    }
    return hoverText;
}

// ---- the probe list ----

void FlowfieldView::refreshProbeSelection()
{
    // The selected flags only mirror selectedProbe. This has to run after every change of the
    // selection or of the probe order.
    for (std::size_t k = 0; k < probes.size(); ++k)
        probes[k].selected = static_cast<int>(k) == selectedProbe;
}

// Leaves the repaint and the notification to the caller. Both indices are reset because they would
// point into an empty list.
void FlowfieldView::clearProbesSilently()
{
    probes.clear();
    selectedProbe = -1;
    draggedProbe = -1;
}

void FlowfieldView::notifyProbesChanged()
{
    if (probesChanged)
        probesChanged();
}

int FlowfieldView::addProbe(double x, double r)
{
    // A probe can be pinned only where there is something to read; elsewhere nothing changes and
    // the caller gets -1.
    const FlowfieldProbeSample s = probeSampleAt(x, r);
    if (!s.valid)
        return -1;
    PinnedProbe p;
    // The counter does not step back when a probe is removed: after P1 and P2, removing P1 makes
    // the next one P3.
    p.name = QStringLiteral("P%1").arg(nextProbeNumber++);
    p.x = x;
    p.r = r;
    double x0 = 0.0, x1 = 0.0, rm = 0.0;
    if (domainBounds(x0, x1, rm)) {
        p.calloutX = x + 0.05 * (x1 - x0);
        // The callout is placed away from the axis on the probe's own side. With x from 0 to 2 and
        // rm 0.5 it sits 0.1 to the right and 0.06 outwards.
        p.calloutR = r >= 0.0 ? r + 0.12 * rm : r - 0.12 * rm;
    } else {
        p.calloutX = x;
        p.calloutR = r;
    }
    p.values = flowfieldProbeDefaultValues();
    probes.push_back(p);
    selectedProbe = static_cast<int>(probes.size()) - 1;
    refreshProbeSelection();
    requestRepaint();
    notifyProbesChanged();
    return selectedProbe;
}

void FlowfieldView::removeProbe(int i)
{
    if (i < 0 || i >= static_cast<int>(probes.size()))
        return;
    probes.erase(probes.begin() + i);
    // Later probes move down by one, so the selection follows its probe: with 3 selected, removing
    // 1 makes it 2. Removing the selected probe leaves none selected.
    if (selectedProbe == i)
        selectedProbe = -1;
    else if (selectedProbe > i)
        --selectedProbe;
    refreshProbeSelection();
    requestRepaint();
    notifyProbesChanged();
}

void FlowfieldView::setSelectedProbe(int i)
{
    // An index out of range clears the selection instead of being ignored, so -1 is the way to
    // deselect.
    selectedProbe = (i < -1 || i >= static_cast<int>(probes.size())) ? -1 : i;
    refreshProbeSelection();
    requestRepaint();
    notifyProbesChanged();
}

void FlowfieldView::clearProbes()
{
    // Nothing to clear means no notification either, so listeners are not called without a change.
    if (probes.empty())
        return;
    clearProbesSilently();
    requestRepaint();
    notifyProbesChanged();
}

void FlowfieldView::setProbeName(int i, const QString& name)
{
    if (i < 0 || i >= static_cast<int>(probes.size()))
        return;
    probes[i].name = name;
    requestRepaint();
    notifyProbesChanged();
}

void FlowfieldView::setProbeValues(int i, const QList<FlowfieldProbeValue>& values)
{
    if (i < 0 || i >= static_cast<int>(probes.size()))
        return;
    // An empty list brings back the default values in probeValuesText.
    probes[i].values = values;
    requestRepaint();
    notifyProbesChanged();
}

// Returns nullptr for an index out of range. The pointer leads into the probe vector, so adding or
// removing a probe can make it stale.
const FlowfieldView::PinnedProbe* FlowfieldView::probe(int i) const
{
    return (i < 0 || i >= static_cast<int>(probes.size())) ? nullptr : &probes[i];
}

}  // namespace thlm
