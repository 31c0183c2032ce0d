/*
 * Checks the boundary-condition summary: a table of boundaries, a list of plume and mass-flow
 * diagnostics, and warnings, joined into one HTML text. The tests fill one inputs struct, which
 * points to a steady result, a transient run or a mesh, and pass it through the flags and the
 * pre-run adequacy check before asking for rows. The choice of rows depends on that state: nothing
 * solved, a fresh steady plume, a stale one, or transient playback. Because the struct holds
 * pointers, a test can change a result and ask again without setting the inputs anew.
 */
#include "pages/flowfield_status/boundary_summary.h"

#include "tests/pages/flowfield_status/status_card_fixtures.h"

#include <QSet>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <limits>

namespace thlm {
namespace {

// Gives the value of the first row with this label. The marker for a missing row differs from an
// empty value, so a test can tell a row that was left out from one that is blank.
QString valueOf(const std::vector<FlowfieldDiagnosticsRow>& rows, const char* label)
{
    for (const FlowfieldDiagnosticsRow& row : rows)
        if (row.first == QLatin1String(label))
            return row.second;
    return QStringLiteral("<absent>");
}

// Takes the flags and the adequacy check from the same inputs as the rows, so the three cannot
// disagree within a test.
std::vector<FlowfieldDiagnosticsRow> rowsOf(const FlowfieldBoundarySummaryInputs& in)
{
    return flowfieldPlumeMassFlowRows(in, flowfieldBoundarySummaryFlags(in), flowfieldPreRunAdequacy(in));
}

// A plume result with an uneven mass balance: 2.0 kg/s enters and 1.5 + 0.1 leaves, so 0.4 is
// missing. The pressure ratio of 0.3 is low enough to bring up the warning about severe
// overexpansion.
EulerSolverResult plumeResult()
{
    EulerSolverResult r = test::goodResult();
    r.plumeDiagnosticsAvailable = true;
    r.exitToAmbientPressureRatio = 0.3;
    r.expansionRegime = QStringLiteral("overexpanded");
    r.inletMassFlowKgS = 2.0;
    r.outletMassFlowKgS = 1.5;
    r.farfieldMassFlowKgS = 0.1;
    return r;
}

TEST(FlowfieldBoundarySummary, NozzleOnlyWithoutAResult)
{
    FlowfieldBoundarySummaryInputs in;
    const std::vector<QStringList> rows = flowfieldBoundaryRows(in);
    // Four boundaries without a plume; switching the plume on adds the farfield row at index 2 and
    // makes five.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].value(0), QStringLiteral("Nozzle exit outlet"));
    EXPECT_EQ(rows[1].value(5), QStringLiteral("Outlet flux boundary"));
    EXPECT_EQ(rows[1].value(7), QStringLiteral("Subsonic outlet uses ambient pressure"));
    const std::vector<FlowfieldDiagnosticsRow> diag = rowsOf(in);
    ASSERT_EQ(diag.size(), 1u);
    EXPECT_EQ(diag[0].first, QStringLiteral("Expansion diagnostics"));
    EXPECT_EQ(diag[0].second, QStringLiteral("Enable the plume domain and solve to compute expansion-regime diagnostics."));
    const QString html = flowfieldBoundarySummaryHtml(in);
    EXPECT_FALSE(html.contains(QLatin1String("<b>Warnings</b>")));
    // Ending on the closing table tag shows that no empty warnings section follows.
    EXPECT_TRUE(html.endsWith(QLatin1String("</table>")));
}

TEST(FlowfieldBoundarySummary, PlumeOnBeforeAnySolve)
{
    FlowfieldBoundarySummaryInputs in;
    in.meshSettings.includePlume = true;
    // An empty preset name stands for settings that match no preset, and the row then reads
    // Custom.
    in.meshSettings.presetName.clear();
    in.meshSettings.upstreamBoundaryOffsetExitDiam = 1.5;
    // A NaN pressure must appear as n/a inside the sentences below and not as a printed nan.
    in.ambientPressurePa = std::numeric_limits<double>::quiet_NaN();
    const std::vector<QStringList> rows = flowfieldBoundaryRows(in);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[2].value(0), QStringLiteral("Plume farfield"));
    EXPECT_EQ(rows[1].value(2), QStringLiteral("Static back-pressure n/a when subsonic; extrapolated when supersonic"));
    EXPECT_EQ(rows[2].value(2), QStringLiteral("Ambient n/a for subsonic pressure condition"));
    const std::vector<FlowfieldDiagnosticsRow> diag = rowsOf(in);
    EXPECT_EQ(diag.front().first, QStringLiteral("Pre-run domain check"));
    EXPECT_EQ(valueOf(diag, "Domain preset"), QStringLiteral("Custom"));
    EXPECT_EQ(valueOf(diag, "Full upstream ambient boundary"), QStringLiteral("1.50 De (standard inlet plane)"));
    EXPECT_EQ(valueOf(diag, "Farfield clearance"), QStringLiteral("generated after the next plume mesh/solve"));
    EXPECT_EQ(diag.back().second, QStringLiteral("Run the plume solve to compute Pe/Pa, plume angle, and boundary fluxes."));
    // Without a quasi-1D field the adequacy check names its own blocks, listed with their prefix.
    const std::optional<FlowfieldPlumeDomainAdequacy> adequacy = flowfieldPreRunAdequacy(in);
    // The check gives an optional, so its presence is asserted before the loop below reads through
    // it.
    ASSERT_TRUE(adequacy.has_value());
    const QStringList warnings = flowfieldBoundaryWarnings(in, flowfieldBoundarySummaryFlags(in), adequacy);
    for (const QString& issue : adequacy->blockingIssues)
        EXPECT_TRUE(warnings.contains(QStringLiteral("Blocked setup: ") + issue));
    // A set drops repeats, so equal sizes mean that no warning is listed twice.
    EXPECT_EQ(warnings.size(), QSet<QString>(warnings.begin(), warnings.end()).size());
}

TEST(FlowfieldBoundarySummary, WallRowAndHeatFluxWarning)
{
    const QString heatFlux =
        QStringLiteral("Wall heat flux requested (fixed-T wall) but no valid converged laminar/thermal solve is available yet.");
    FlowfieldBoundarySummaryInputs in;
    in.laminarWall = true;
    in.fixedTemperatureWall = true;
    EXPECT_EQ(flowfieldBoundaryRows(in).back().value(3), QStringLiteral("Fixed wall temperature"));
    // The warning needs a laminar wall and a fixed temperature together, with no suitable solve at
    // hand.
    EXPECT_TRUE(flowfieldBoundaryWarnings(in, flowfieldBoundarySummaryFlags(in), std::nullopt).contains(heatFlux));
    EulerSolverResult laminar = test::goodResult();
    laminar.viscousUsed = true;
    laminar.wallStations.resize(3);
    // A converged result with viscous terms and wall stations is what the warning was waiting for,
    // so attaching it makes the warning go away.
    in.steady = &laminar;
    EXPECT_FALSE(flowfieldBoundaryWarnings(in, flowfieldBoundarySummaryFlags(in), std::nullopt).contains(heatFlux));
    // The fixed temperature stays switched on, but without the laminar wall it has no effect on
    // the wall row.
    in.laminarWall = false;
    EXPECT_EQ(flowfieldBoundaryRows(in).back().value(3), QStringLiteral("No wall heat-transfer model"));
    // Now there is no solve at all, and still no warning: the laminar wall is off, so no heat flux
    // is being asked for.
    in.steady = nullptr;
    EXPECT_FALSE(flowfieldBoundaryWarnings(in, flowfieldBoundarySummaryFlags(in), std::nullopt).contains(heatFlux));
}

TEST(FlowfieldBoundarySummary, SteadyPlumeRowsAndMassImbalance)
{
    EulerSolverResult r = plumeResult();
    r.shockCellDiagnosticsAvailable = true;
    // The first-order scheme shows no row for shock-capturing fallbacks. The row comes back below
    // with the second-order scheme, where the shock sensor has counted three.
    r.accuracyUsed = EulerAccuracy::FirstOrder;
    FlowfieldBoundarySummaryInputs in;
    in.steady = &r;
    std::vector<FlowfieldDiagnosticsRow> rows = rowsOf(in);
    EXPECT_EQ(valueOf(rows, "Result state"), QStringLiteral("converged"));
    EXPECT_EQ(valueOf(rows, "Shock-capturing fallback"), QStringLiteral("<absent>"));
    // (2.0 - 1.5 - 0.1) / 2.0 = 0.2: what enters and does not leave, as a share of the inflow.
    EXPECT_EQ(valueOf(rows, "Net mass imbalance"), QStringLiteral("20.0%"));
    EXPECT_EQ(valueOf(rows, "Downstream outlet mass flux"), QStringLiteral("1.5 kg/s"));
    r.outletMassFlowKgS = 1.234567;
    // Mass flows are printed with four significant digits, so 1.234567 becomes 1.235, while 1.5
    // above is not padded with zeros.
    EXPECT_EQ(valueOf(rowsOf(in), "Downstream outlet mass flux"), QStringLiteral("1.235 kg/s"));
    r.accuracyUsed = EulerAccuracy::SecondOrderMuscl;
    r.shockSensorFallbacks = 3;
    EXPECT_EQ(valueOf(rowsOf(in), "Shock-capturing fallback"), QStringLiteral("3 shock-sensor / 0 reconstruction / 0 non-physical"));
    // The imbalance is a share of the inflow, so with zero inflow it has no value. The separate
    // fluxes are still printed.
    r.inletMassFlowKgS = 0.0;
    rows = rowsOf(in);
    EXPECT_EQ(valueOf(rows, "Net mass imbalance"), QStringLiteral("n/a"));
    EXPECT_EQ(valueOf(rows, "Farfield net mass flux"), QStringLiteral("0.1 kg/s"));
    // Stale: the steady group gives way to the one-line hint.
    in.stale = true;
    rows = rowsOf(in);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].first, QStringLiteral("Expansion diagnostics"));
}

TEST(FlowfieldBoundarySummary, TransientGroupClampsThePlaybackIndex)
{
    TransientSolveResult run;
    run.frames.resize(3);
    // Frame i gets step 100 * (i + 1) and a matching time, so the text of the displayed row tells
    // which frame was picked.
    for (int i = 0; i < 3; ++i) {
        run.frames[static_cast<std::size_t>(i)].physicalStep = 100 * (i + 1);
        run.frames[static_cast<std::size_t>(i)].physicalTimeS = 1e-4 * (i + 1);
    }
    const EulerSolverResult steady = plumeResult();
    FlowfieldBoundarySummaryInputs in;
    in.transient = &run;
    in.steady = &steady;
    in.playbackActive = true;
    // Index 7 is past the three frames and is limited to the last, step 300. The -2 further down
    // is limited to the first, step 100.
    in.playbackFrameIndex = 7;
    EXPECT_EQ(valueOf(rowsOf(in), "Displayed result"), QStringLiteral("Transient frame at t = 3.0000e-04 s, step 300"));
    in.playbackFrameIndex = -2;
    const std::vector<FlowfieldDiagnosticsRow> rows = rowsOf(in);
    EXPECT_EQ(valueOf(rows, "Displayed result"), QStringLiteral("Transient frame at t = 1.0000e-04 s, step 100"));
    EXPECT_EQ(valueOf(rows, "Frame-zero guard"), QStringLiteral("not recorded"));
    // A steady plume with a known pressure ratio is attached as well, so its absence shows that
    // playback replaces the steady group and does not add to it.
    EXPECT_EQ(valueOf(rows, "Pe/Pa"), QStringLiteral("<absent>"));
    // The steady-only warnings stay out during playback.
    EXPECT_FALSE(flowfieldBoundarySummaryHtml(in).contains(QLatin1String("overexpanded plume")));
    // With playback off and the same two results attached, the summary goes back to the steady one
    // and its warning returns.
    in.playbackActive = false;
    EXPECT_TRUE(flowfieldBoundarySummaryHtml(in).contains(QLatin1String("Severely overexpanded plume")));
}

TEST(FlowfieldBoundarySummary, ForcingRiskNeedsAFreshMesh)
{
    FlowfieldMesh mesh;
    mesh.valid = true;
    mesh.farfieldForcingRisk = QStringLiteral("High");
    FlowfieldBoundarySummaryInputs in;
    in.meshSettings.includePlume = true;
    in.mesh = &mesh;
    const QString risk = QStringLiteral("Farfield forcing risk is high");
    // The plume is on and the mesh is fresh, so the risk recorded in the mesh is reported even
    // though no result is attached.
    EXPECT_TRUE(flowfieldBoundarySummaryHtml(in).contains(risk));
    // Stale inputs mean that the mesh may no longer match the settings, so its risk rating is not
    // repeated.
    in.stale = true;
    EXPECT_FALSE(flowfieldBoundarySummaryHtml(in).contains(risk));
}

TEST(FlowfieldBoundarySummary, TextsAreEscapedAndTheViewIsOptional)
{
    EulerSolverResult r = plumeResult();
    // The text carries both markup and a %1. The markup must be escaped, and the %1 must come
    // through as it is: if the text were put in before a later arg() call, that call would replace
    // it.
    r.sourceModel = QStringLiteral("%1 <b>&");
    r.warnings.push_back({QStringLiteral("Large plume farfield mass exchange %1 <b>&"), false});
    FlowfieldBoundarySummaryInputs in;
    in.steady = &r;
    const QString html = flowfieldBoundarySummaryHtml(in);
    EXPECT_TRUE(html.contains(QLatin1String("<td>%1 &lt;b&gt;&amp;</td>")));
    EXPECT_TRUE(html.contains(QLatin1String("<li>Large plume farfield mass exchange %1 &lt;b&gt;&amp;</li>")));
    showFlowfieldBoundarySummary(nullptr, in);  // no view: nothing to do
    // QTextEdit is a widget, so the test program must have created a QApplication before this line
    // runs.
    QTextEdit view;
    showFlowfieldBoundarySummary(&view, in);
    EXPECT_TRUE(view.toPlainText().contains(QLatin1String("Boundary conditions")));
}

}  // namespace
}  // namespace thlm
