// The convergence chart and the three axial profile charts of the analysis workspace: from the
// stored Euler field on one structured block, else from the quasi-1D stations. Computed afresh on
// every refresh, one primitive conversion per cell.
#include "pages/flowfield_status/diagnostics_workspace.h"

#include "flowfield/euler/euler_state.h"

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Marks a reference not yet found or a Mach number that cannot be formed; the code below detects
// it with std::isfinite.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool positiveAndFinite(double v)
{
    return std::isfinite(v) && v > 0.0;
}

DiagnosticsSeries series(const char* name, const char* colour)
{
    DiagnosticsSeries s;
    s.name = QString::fromUtf8(name);
    s.colour = QColor(QString::fromLatin1(colour));
    return s;
}

// Zero, negative and non-finite entries are left out because the convergence chart has a
// logarithmic axis. The remaining points keep their own iteration numbers, so a dropped entry does
// not shift the later ones.
DiagnosticsSeries historySeries(const char* name, const char* colour, const std::vector<double>& values,
                                const std::vector<int>& iterations)
{
    DiagnosticsSeries s = series(name, colour);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!positiveAndFinite(values[i]))
            continue;
        // Without a recorded iteration the 1-based position is used, so values[0] is plotted at x
        // = 1.
        const double x = i < iterations.size() ? iterations[i] : static_cast<double>(i + 1);
        s.points.append(QPointF(x, values[i]));
    }
    return s;
}

// The speed combines the axial and radial components. A sound speed that is zero, negative or NaN
// fails the comparison and gives NaN instead of a division.
double machOf(const EulerPrimitiveState& w, double gamma)
{
    const double a = eulerSoundSpeed(w, gamma);
    // sqrt of the sum of squares: a physical velocity cannot overflow it, and std::hypot's care
    // costs more than the rest of the per-cell work.
    return a > 0.0 ? std::sqrt(w.ux * w.ux + w.ur * w.ur) / a : kNaN;
}

// The quasi-1D titles also serve when neither source is available, so the empty charts still carry
// titles and axes.
void chartTitles(FlowfieldDiagnosticsContent& c, bool euler)
{
    c.centerline.title = euler ? QStringLiteral("Euler Centerline Profiles") : QStringLiteral("Quasi-1D Axial Profiles");
    c.centerline.xTitle = QStringLiteral("x (m)");
    c.centerline.yTitle = QStringLiteral("Mach, P/Pin, T/Tin");
    c.wallPressure.title = euler ? QStringLiteral("Euler Wall-Adjacent Pressure") : QStringLiteral("Quasi-1D Static Pressure");
    c.wallPressure.xTitle = QStringLiteral("x (m)");
    c.wallPressure.yTitle = QStringLiteral("Pressure (kPa)");
    c.areaAverage.title = euler ? QStringLiteral("Euler Area-Averaged Axial Profile") : QStringLiteral("Quasi-1D Axial Profile");
    c.areaAverage.xTitle = QStringLiteral("x (m)");
    c.areaAverage.yTitle = QStringLiteral("Mach, P/Pin");
}

// Walks the mesh one axial column at a time. Cells are stored column by column, with radial index
// 0 at the axis, so cell (i, j) sits at i * nr + j. With nr = 20, column 3 starts at cell 60 and
// ends at cell 79. This holds only for a single structured block, which the caller's flag
// guarantees.
void eulerProfiles(const FlowfieldMesh& mesh, const EulerSolverResult& r, FlowfieldDiagnosticsContent& c)
{
    DiagnosticsSeries mach = series("Mach", "#1f6feb");
    DiagnosticsSeries pRatio = series("P/P inlet", "#d73a49");
    DiagnosticsSeries tRatio = series("T/T inlet", "#22863a");
    DiagnosticsSeries wall = series("Wall-adjacent p", "#d73a49");
    DiagnosticsSeries areaMach = series("Area-avg Mach", "#1f6feb");
    DiagnosticsSeries areaP = series("Area-avg P/P inlet", "#d73a49");
    // Signed 64-bit counts keep the index products and the range tests free of unsigned
    // wraparound. The usable-field flag requires as many states as cells, so testing an index
    // against states also covers mesh.cells.
    const long long states = static_cast<long long>(r.cellStates.size());
    const long long nodes = static_cast<long long>(mesh.nodes.size());
    const long long nx = mesh.axialCells;
    const long long nr = mesh.radialCells;
    const double gamma = r.gamma;
    // Each reference is taken once, from the first column that offers a positive value, and then
    // kept for the rest of the walk.
    double pRef = kNaN;
    double tRef = kNaN;
    double areaPRef = kNaN;
    for (long long i = 0; i < nx; ++i) {
        const long long axis = i * nr;
        if (axis < 0 || axis >= states)
            continue;
        const EulerPrimitiveState w = conservedToPrimitive(r.cellStates[static_cast<std::size_t>(axis)], gamma);
        // An unphysical axis cell drops the whole column: its area average and wall pressure are
        // skipped along with the centerline points.
        if (!eulerStatePhysical(w))
            continue;
        const double m = machOf(w, gamma);
        const double t = eulerTemperature(w, r.gasConstantJKgK);
        // The column that sets the reference plots as 1. If it holds 2,000,000 Pa, a later 500,000
        // Pa plots as 0.25.
        if (!std::isfinite(pRef) && w.p > 0.0)
            pRef = w.p;
        if (!std::isfinite(tRef) && t > 0.0)
            tRef = t;
        const double x = mesh.cells[static_cast<std::size_t>(axis)].x;
        mach.points.append(QPointF(x, m));
        if (positiveAndFinite(pRef))
            pRatio.points.append(QPointF(x, w.p / pRef));
        if (positiveAndFinite(tRef))
            tRatio.points.append(QPointF(x, t / tRef));
        double weights = 0.0;
        double weightedMach = 0.0;
        double weightedP = 0.0;
        for (long long j = 0; j < nr; ++j) {
            const long long k = axis + j;
            if (k < 0 || k >= states)
                continue;
            const FlowfieldMeshCell& cell = mesh.cells[static_cast<std::size_t>(k)];
            // The radii below are read through these four indices, so a cell with any index out of
            // range is left out of the average.
            bool nodesOk = true;
            for (int n : cell.nodes)
                nodesOk = nodesOk && n >= 0 && n < nodes;
            if (!nodesOk)
                continue;
            // Nodes 0 and 1 form the inner edge and nodes 2 and 3 the outer one; each edge counts
            // at its mean radius.
            const double ra = 0.5 * (mesh.nodes[static_cast<std::size_t>(cell.nodes[0])].r + mesh.nodes[static_cast<std::size_t>(cell.nodes[1])].r);
            const double rb = 0.5 * (mesh.nodes[static_cast<std::size_t>(cell.nodes[2])].r + mesh.nodes[static_cast<std::size_t>(cell.nodes[3])].r);
            // The factor pi cancels in the average. For equal thickness an outer ring weighs more:
            // radii 0.01 to 0.02 give 0.0003, and 0.02 to 0.03 give 0.0005.
            const double weight = rb * rb - ra * ra;  // proportional to the annulus area
            // Written as a negated test so that a NaN weight is rejected together with zero and
            // negative ones.
            if (!(weight > 0.0))
                continue;
            const EulerPrimitiveState wk = conservedToPrimitive(r.cellStates[static_cast<std::size_t>(k)], gamma);
            if (!eulerStatePhysical(wk))
                continue;
            const double mk = machOf(wk, gamma);
            // Skipping the cell before any sum is touched keeps Mach and pressure averaged over
            // the same cells and the same total weight.
            if (!std::isfinite(mk))
                continue;
            weights += weight;
            weightedMach += weight * mk;
            weightedP += weight * wk.p;
        }
        // A column with no accepted cell gets no averaged point, which also avoids dividing by
        // zero.
        if (weights > 0.0) {
            const double pAvg = weightedP / weights;
            // The averaged pressure has its own reference, since the first average generally
            // differs from the first axis pressure.
            if (!std::isfinite(areaPRef) && pAvg > 0.0)
                areaPRef = pAvg;
            areaMach.points.append(QPointF(x, weightedMach / weights));
            if (positiveAndFinite(areaPRef))
                areaP.points.append(QPointF(x, pAvg / areaPRef));
        }
        // The last cell of the column lies next to the wall. It is plotted at its own x, which
        // need not equal the axis cell's, and in kPa.
        const long long outer = nr * (i + 1) - 1;
        if (outer >= 0 && outer < states) {
            const EulerPrimitiveState wo = conservedToPrimitive(r.cellStates[static_cast<std::size_t>(outer)], gamma);
            if (eulerStatePhysical(wo))
                wall.points.append(QPointF(mesh.cells[static_cast<std::size_t>(outer)].x, wo.p / 1000.0));
        }
    }
    c.centerline.series = {mach, pRatio, tRatio};
    c.wallPressure.series = {wall};
    c.areaAverage.series = {areaMach, areaP};
}

// Reads the first station straight away, so the list must not be empty; the quasi1DAvailable flag
// establishes that.
void quasi1dProfiles(const FlowfieldSolution& s, FlowfieldDiagnosticsContent& c)
{
    DiagnosticsSeries mach = series("Mach", "#1f6feb");
    DiagnosticsSeries pRatio = series("P/P inlet", "#d73a49");
    DiagnosticsSeries tRatio = series("T/T inlet", "#22863a");
    DiagnosticsSeries pressure = series("Quasi-1D p", "#d73a49");
    DiagnosticsSeries q1dMach = series("Quasi-1D Mach", "#1f6feb");
    DiagnosticsSeries areaP = series("P/P inlet", "#d73a49");
    // The first station is the reference for both ratios. If its pressure or temperature is not
    // positive, the matching ratio series stay empty while Mach and pressure are still drawn.
    const double p0 = s.stations.front().pressurePa;
    const double t0 = s.stations.front().temperatureK;
    for (const FlowfieldStation& st : s.stations) {
        mach.points.append(QPointF(st.xM, st.mach));
        if (p0 > 0.0)
            pRatio.points.append(QPointF(st.xM, st.pressurePa / p0));
        if (t0 > 0.0)
            tRatio.points.append(QPointF(st.xM, st.temperatureK / t0));
        pressure.points.append(QPointF(st.xM, st.pressurePa / 1000.0));
        q1dMach.points.append(QPointF(st.xM, st.mach));
        if (p0 > 0.0)
            areaP.points.append(QPointF(st.xM, st.pressurePa / p0));
    }
    c.centerline.series = {mach, pRatio, tRatio};
    c.wallPressure.series = {pressure};
    c.areaAverage.series = {q1dMach, areaP};
}

}  // namespace

DiagnosticsChartContent flowfieldConvergenceChart(const EulerSolverResult& r, bool eulerFieldUsable)
{
    DiagnosticsChartContent c;
    c.title = QStringLiteral("Convergence: state-scaled update vs raw RHS");
    c.xTitle = QStringLiteral("Iteration");
    c.yTitle = QStringLiteral("Update norm / raw RHS L2 (log)");
    c.logY = true;
    // The titles and the log axis are already set, so an unusable field yields a labelled chart
    // without series.
    if (!eulerFieldUsable)
        return c;
    const EulerResidualHistory& h = r.residualHistory;
    const DiagnosticsSeries update =
        historySeries("State-scaled update (convergence measure)", "#1a7f37", h.updateNormHistory, h.iterationHistory);
    // The update series is added only when it has points, whereas the two raw residuals are added
    // even when empty.
    if (!update.points.isEmpty())
        c.series.append(update);
    c.series.append(historySeries("Density L2 (raw RHS, mesh-dependent)", "#9aa0a6", h.densityResidualHistory, h.iterationHistory));
    c.series.append(historySeries("Total L2 (raw RHS, mesh-dependent)", "#c0c4c8", h.totalResidualHistory, h.iterationHistory));
    return c;
}

// The flags must be computed from the same inputs, because they are what establishes that the
// pointers dereferenced here are not null. The Euler field wins when both sources are available.
void flowfieldProfileCharts(const FlowfieldDiagnosticsInputs& in, const FlowfieldDiagnosticsFlags& f, FlowfieldDiagnosticsContent& c)
{
    chartTitles(c, f.eulerProfilesShown);
    if (f.eulerProfilesShown)
        eulerProfiles(*in.mesh, *in.result, c);
    else if (f.quasi1DAvailable)
        quasi1dProfiles(*in.solution, c);
}

}  // namespace thlm
