/*
 * Builds the boundary-condition document as HTML from a snapshot of what the page holds. Flags are
 * worked out first and decide which result counts: shown transient frames push the steady result
 * aside, and a stale steady result gives no plume or wall statements. The pre-run domain check is
 * then made once, and the same flags and check feed both the diagnostics rows and the warnings, so
 * the two parts rest on one judgement. Unknown numbers travel as NaN, which makes a threshold test
 * false and prints as n/a for pressures.
 */
#include "pages/flowfield_status/boundary_summary.h"
#include "pages/flowfield_status/html_view_update.h"

#include "pages/flowfield_status/status_card_html.h"
#include "project/units.h"

#include <QTextEdit>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

QString pressureOrNa(double pa)
{
    return std::isfinite(pa) ? formatPressure(pa) : QStringLiteral("n/a");
}

// A true result promises at least one station, which is what allows the caller to take the last
// one.
bool usable(const FlowfieldSolution* s)
{
    return s && s->valid && !s->stations.empty();
}

// |(outlet + farfield + wall + axis − inlet) / inlet|; NaN when the inlet carries no flow.
double openDomainImbalance(const EulerSolverResult& r)
{
    // The negated test also catches a NaN inlet flow, which a plain "<=" would let through to the
    // division.
    if (!(std::fabs(r.inletMassFlowKgS) > 1e-9))
        return kNaN;
    // Outflows count as positive here, so a balanced domain gives 0. With 2.0 kg/s in, 1.4 out and
    // 0.1 through the farfield, the result is |1.5 - 2.0| / 2.0 = 0.25, above the 0.2 limit for a
    // warning.
    return std::fabs((r.outletMassFlowKgS + r.farfieldMassFlowKgS + r.wallMassFlowKgS + r.axisMassFlowKgS - r.inletMassFlowKgS) /
                     r.inletMassFlowKgS);
}

// Appends the warnings drawn from a finished steady result. The caller must have checked the
// plumeDiagnostics flag first, as the numbers are taken as current. The tests are independent, so
// one result can add several lines.
void steadyPlumeWarnings(const EulerSolverResult& r, QStringList& w)
{
    const double ratio = r.exitToAmbientPressureRatio;
    // A ratio of 0.35 gives the severe text, 0.6 the milder one, and exactly 0.9 gives none.
    if (std::isfinite(ratio) && ratio < 0.9)
        w << (ratio < 0.4 ? QStringLiteral("Severely overexpanded plume: compression/separation physics may dominate; compare "
                                           "against nozzle-only and refined-domain runs before blaming the boundary.")
                          : QStringLiteral("Overexpanded plume: compression/shock behavior is physically plausible; check "
                                           "nozzle-only and domain-refinement runs to separate physics from boundary artifacts."));
    // This band overlaps the one above: a ratio of 0.85 with a 20 degree half-angle gives both the
    // overexpanded and the flare warning. A NaN ratio gives neither.
    if (ratio > 0.8 && ratio < 1.25 && r.initialPlumeHalfAngleDeg > 15.0)
        w << QStringLiteral("Near-optimally expanded (Pe/Pa ~ 1) but a large initial plume flare — the farfield boundary may be "
                            "forcing the near-exit jet.");
    // Without inlet flow the imbalance is NaN, the comparison is false and no warning appears.
    if (openDomainImbalance(r) > 0.2)
        w << QStringLiteral("Large open-domain mass imbalance (>20%): the approximate farfield BC is not strictly conservative — "
                            "treat plume results as preliminary.");
    // Solver warnings are picked by their wording, and only this one is carried over. If the
    // phrase changes in the solver, the warning silently drops out of this document.
    for (const EulerSolverWarning& warning : r.warnings)
        if (warning.message.contains(QLatin1String("Large plume farfield mass exchange"), Qt::CaseInsensitive))
            w << warning.message;
    // Shock-cell remarks are for underexpanded jets only, so they start above 1.1 and never join
    // the overexpanded texts.
    if (r.shockCellDiagnosticsAvailable && ratio > 1.1) {
        if (!r.converged)
            w << QStringLiteral("Non-converged underexpanded plume — shock-cell interpretation remains preliminary.");
        // Any adequacy text that does not begin with "adequate" counts as limited, including an
        // empty one.
        if (!r.domainAdequacy.startsWith(QLatin1String("adequate"), Qt::CaseInsensitive))
            w << QStringLiteral("Underexpanded shock-cell readiness is limited by the reported mesh/domain adequacy.");
        const QString& res = r.shockCellResolution;
        // These phrases must match the wording of the resolution text; case does not matter. One
        // match is enough and adds a single line.
        if (res.contains(QLatin1String("not resolved"), Qt::CaseInsensitive) ||
            res.contains(QLatin1String("weak/ambiguous"), Qt::CaseInsensitive) ||
            res.contains(QLatin1String("insufficient"), Qt::CaseInsensitive))
            w << QStringLiteral("Solved field does not show a reliable shock-cell pattern at this resolution.");
    }
}

}  // namespace

FlowfieldBoundarySummaryFlags flowfieldBoundarySummaryFlags(const FlowfieldBoundarySummaryInputs& in)
{
    FlowfieldBoundarySummaryFlags f;
    f.plumeDomain = in.meshSettings.includePlume;
    // Playback alone is not enough: a transient record without frames leaves the steady result in
    // charge.
    f.transientFramesShown = in.playbackActive && in.transient && !in.transient->frames.empty();
    // A set currentSteady implies a non-null steady pointer, which the two flags below and the
    // warnings rely on when they dereference it.
    f.currentSteady = !f.transientFramesShown && in.steady && in.steady->valid && in.steady->marched && !in.stale;
    f.plumeDiagnostics = f.currentSteady && in.steady->plumeDiagnosticsAvailable;
    // Wall results need a converged viscous solve, while the plume flag above accepts a
    // non-converged one; steadyPlumeWarnings then says so itself.
    f.wallResults = f.currentSteady && in.steady->converged && in.steady->viscousUsed && !in.steady->wallStations.empty();
    return f;
}

std::optional<FlowfieldPlumeDomainAdequacy> flowfieldPreRunAdequacy(const FlowfieldBoundarySummaryInputs& in)
{
    if (!in.meshSettings.includePlume)
        return std::nullopt;
    double mach = kNaN;
    double pressure = kNaN;
    double diameter = kNaN;
    // Mach number and pressure are passed on even when the exit radius is missing or not positive;
    // only the diameter then stays NaN. A wall radius of 0.05 m gives a diameter of 0.1 m.
    if (usable(in.solution)) {
        const FlowfieldStation& exit = in.solution->stations.back();
        mach = exit.mach;
        pressure = exit.pressurePa;
        if (std::isfinite(exit.wallRadiusM) && exit.wallRadiusM > 0.0)
            diameter = 2.0 * exit.wallRadiusM;
    }
    return assessFlowfieldPlumeDomainAdequacy(in.meshSettings, mach, pressure, in.ambientPressurePa, diameter);
}

// Gives five rows with the plume domain on and four without, in the order they are displayed. Each
// row must hold eight cells to line up with the fixed table head in flowfieldBoundarySummaryHtml;
// nothing checks this.
std::vector<QStringList> flowfieldBoundaryRows(const FlowfieldBoundarySummaryInputs& in)
{
    const bool plume = in.meshSettings.includePlume;
    const double p0 = in.solution ? in.solution->chamberPressurePa : kNaN;
    const double t0 = in.solution ? in.solution->chamberTemperatureK : kNaN;
    std::vector<QStringList> rows;
    rows.push_back({QStringLiteral("Chamber / inlet"), QStringLiteral("Stagnation inflow"),
                    QStringLiteral("P0 %1 from solved chamber").arg(pressureOrNa(p0)),
                    QStringLiteral("T0 %1 K from solved chamber").arg(fixedText(t0, 1)),
                    QStringLiteral("Axial inflow from total enthalpy; ur = 0"), QStringLiteral("Solver-imposed for subsonic inflow"),
                    QStringLiteral("Yes"), QStringLiteral("Approximate reservoir BC for steady marching")});
    // The same outlet row serves both domains: with a plume the outlet lies far downstream,
    // otherwise at the nozzle exit, so its name, handling and note change together.
    rows.push_back({plume ? QStringLiteral("Far downstream outlet") : QStringLiteral("Nozzle exit outlet"),
                    QStringLiteral("Pressure / supersonic outflow"),
                    QStringLiteral("Static back-pressure %1 when subsonic; extrapolated when supersonic").arg(pressureOrNa(in.ambientPressurePa)),
                    QStringLiteral("Extrapolated"), QStringLiteral("Extrapolated"),
                    plume ? QStringLiteral("Downstream outlet; diagnostic mass flux tracked") : QStringLiteral("Outlet flux boundary"),
                    QStringLiteral("Yes"),
                    plume ? QStringLiteral("Move downstream/farfield farther out if it reflects the plume")
                          : QStringLiteral("Subsonic outlet uses ambient pressure")});
    if (plume)
        rows.push_back({QStringLiteral("Plume farfield"), QStringLiteral("Ambient pressure / entrainment"),
                        QStringLiteral("Ambient %1 for subsonic pressure condition").arg(pressureOrNa(in.ambientPressurePa)),
                        QStringLiteral("Ambient inflow T %1 K; outflow extrapolated").arg(fixedText(in.meshSettings.ambientTemperatureK, 1)),
                        QStringLiteral("Ambient-at-rest on inflow; outflow extrapolated"),
                        QStringLiteral("Solver-imposed for inflow/pressure, extrapolated for outflow"), QStringLiteral("Yes"),
                        QStringLiteral("Approximate open boundary, not a validated free-jet model")});
    // The empty last string keeps the Notes column filled, so this row has eight cells like the
    // others.
    rows.push_back({QStringLiteral("Axis (r = 0)"), QStringLiteral("Axisymmetric symmetry"), QStringLiteral("Diagnostic / extrapolated"),
                    QStringLiteral("No thermal BC"), QStringLiteral("No radial leakage through zero-area axis faces"),
                    QStringLiteral("Reflected/symmetry; zero revolved area"), QStringLiteral("Yes"), QString()});
    // The wall temperature choice matters only for a laminar wall; a slip wall ignores
    // fixedTemperatureWall.
    if (in.laminarWall)
        rows.push_back({QStringLiteral("Wall"), QStringLiteral("Laminar no-slip wall"), QStringLiteral("Pressure from viscous finite-volume state"),
                        in.fixedTemperatureWall ? QStringLiteral("Fixed wall temperature") : QStringLiteral("Adiabatic wall"),
                        QStringLiteral("No-slip viscous boundary"), QStringLiteral("Solver-imposed laminar wall"), QStringLiteral("Yes"),
                        QStringLiteral("Wall shear/heat flux only reported for converged laminar results")});
    else
        rows.push_back({QStringLiteral("Wall"), QStringLiteral("Inviscid slip wall"),
                        QStringLiteral("Pressure flux only through reflected normal velocity"), QStringLiteral("No wall heat-transfer model"),
                        QStringLiteral("Normal velocity reflected; tangential slip"), QStringLiteral("Reflected inviscid ghost state"),
                        QStringLiteral("Yes"), QStringLiteral("No shear or heat flux is produced in inviscid mode")});
    return rows;
}

// Collects warnings in display order: steady result, wall setup, then plume setup. The setup
// checks need no solve, so they can appear before the first run and during playback.
QStringList flowfieldBoundaryWarnings(const FlowfieldBoundarySummaryInputs& in, const FlowfieldBoundarySummaryFlags& f,
                                      const std::optional<FlowfieldPlumeDomainAdequacy>& adequacy)
{
    QStringList w;
    if (f.plumeDiagnostics)
        steadyPlumeWarnings(*in.steady, w);
    // The wallResults flag is also false for a stale result or while transient frames are shown,
    // so the warning returns in those cases.
    if (in.laminarWall && in.fixedTemperatureWall && !f.wallResults)
        w << QStringLiteral("Wall heat flux requested (fixed-T wall) but no valid converged laminar/thermal solve is available yet.");
    // 23 radial cells warn and 24 do not. The plume check below has the same radial limit, so 23
    // cells with a laminar wall and a plume give both warnings.
    if (in.laminarWall && in.meshSettings.radialCells <= 23)
        w << QStringLiteral("Few wall-normal cells for a laminar wall result (raise radial cells).");
    if (f.plumeDomain) {
        const FlowfieldMeshSettings& s = in.meshSettings;
        if (s.radialCells < 24 || s.plumeAxialCells <= 39)
            w << QStringLiteral("Plume shear layer likely under-resolved — raise radial cells and plume axial cells (exit refinement "
                                "clusters the nozzle side only).");
        if (s.plumeLengthExitDiam < 3.0 || s.plumeRadiusExitDiam < 2.0)
            w << QStringLiteral("Plume domain is small (length/farfield radius) — the boundary sits close to the jet and can distort "
                                "the near field.");
        // The mesh belongs to the last solve, so its risk rating is ignored once the inputs are
        // stale.
        if (in.mesh && in.mesh->valid && !in.stale &&
            in.mesh->farfieldForcingRisk.compare(QLatin1String("high"), Qt::CaseInsensitive) == 0)
            w << QStringLiteral("Farfield forcing risk is high for the generated plume mesh; increase the plume length/farfield radius "
                                "so the boundary clears the jet.");
        if (adequacy) {
            for (const QString& issue : adequacy->blockingIssues)
                w << QStringLiteral("Blocked setup: ") + issue;
            // Only exact repeats of a line already in the list are dropped; similar warnings in
            // other words are both kept. Blocking issues are added without this test.
            for (const QString& warning : adequacy->warnings)
                if (!w.contains(warning))
                    w << warning;
        }
    }
    return w;
}

QString flowfieldBoundarySummaryHtml(const FlowfieldBoundarySummaryInputs& in)
{
    const FlowfieldBoundarySummaryFlags flags = flowfieldBoundarySummaryFlags(in);
    const std::optional<FlowfieldPlumeDomainAdequacy> adequacy = flowfieldPreRunAdequacy(in);
    QString html = QStringLiteral("<p style='margin:0 0 4px 0;'><b>Boundary conditions</b></p>"
                                  "<table cellspacing='0' cellpadding='3' style='border-collapse:collapse;width:100%;'>"
                                  "<tr style='font-weight:600;color:#303030;'><td>Boundary</td><td>Type</td><td>Pressure</td>"
                                  "<td>Temperature</td><td>Velocity</td><td>Handling</td><td>Active</td><td>Notes</td></tr>");
    for (const QStringList& row : flowfieldBoundaryRows(in)) {
        QStringList cells;
        // Cell and warning texts are plain text and are escaped here, as they may hold characters
        // with a meaning in HTML, such as the ">" in the mass imbalance warning.
        for (const QString& cell : row)
            cells << statusHtmlEscaped(cell);
        html += QStringLiteral("<tr><td>") + cells.join(QStringLiteral("</td><td>")) + QStringLiteral("</td></tr>");
    }
    html += QStringLiteral("</table><p style='margin:8px 0 4px 0;'><b>Plume / mass-flow diagnostics</b></p>");
    // This table is inserted as returned, without the escaping given to the other cells.
    html += flowfieldPlumeMassFlowTableHtml(flowfieldPlumeMassFlowRows(in, flags, adequacy));
    const QStringList warnings = flowfieldBoundaryWarnings(in, flags, adequacy);
    // Without warnings the heading is left out too, so no empty list is shown.
    if (!warnings.isEmpty()) {
        html += QStringLiteral("<p style='margin:0 0 4px 0;color:#9a6700;'><b>Warnings</b></p><ul style='margin:0;color:#9a6700;'>");
        for (const QString& warning : warnings)
            html += QStringLiteral("<li>") + statusHtmlEscaped(warning) + QStringLiteral("</li>");
        html += QStringLiteral("</ul>");
    }
    return html;
}

void showFlowfieldBoundarySummary(QTextEdit* view, const FlowfieldBoundarySummaryInputs& inputs)
{
    // The document is built only when there is a view to receive it, so a missing view costs no
    // formatting.
    if (view)
        setFlowfieldHtmlIfChanged(view, flowfieldBoundarySummaryHtml(inputs));
}

}  // namespace thlm
