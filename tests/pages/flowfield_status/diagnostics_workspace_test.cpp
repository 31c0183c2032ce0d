/*
 * Tests the content builder of the diagnostics workspace, which turns a mesh, a solver result, a
 * quasi-1D solution or a transient run into chart series and table rows, without widgets. Inputs
 * hold pointers to these sources; flags derived from the inputs then decide which source feeds the
 * profiles and rows. The tests cover that choice, including the fall back to quasi-1D data when
 * the Euler field does not fit the mesh, and the numbers themselves against hand-made fields with
 * closed-form answers. Because of the pointers, a source changed after being attached is seen by
 * the next call.
 */
#include "pages/flowfield_status/diagnostics_workspace.h"

#include "flowfield/euler/euler_state.h"
#include "tests/pages/flowfield_status/status_card_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

constexpr double kGamma = 1.4;
// Goes into the result so that temperature p / (rho R) can be formed. The profile test compares
// temperature ratios, from which it cancels.
constexpr double kGas = 287.0;

// A structured block nx x nr on 0.1 m by 0.01 m cells; axial velocity 100 (i + 1) m/s, and the
// outer row of each column at twice the axis pressure.
struct SmallField {
    FlowfieldMesh mesh;
    EulerSolverResult result;
};

SmallField smallField(int nx, int nr)
{
    SmallField f;
    f.mesh.valid = true;
    f.mesh.axialCells = nx;
    f.mesh.radialCells = nr;
    // Nodes are numbered column by column with nr + 1 per column, in the order the loop below
    // pushes them. For nr = 2, node (1, 0) has index 3 and cell (0, 0) uses nodes 0, 3, 4 and 1.
    const auto node = [nr](int i, int j) { return i * (nr + 1) + j; };
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= nr; ++j)
            f.mesh.nodes.push_back({0.1 * i, 0.01 * j, i, j});
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nr; ++j) {
            FlowfieldMeshCell c;
            c.nodes = {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)};
            c.i = i;
            c.j = j;
            // The centre lies half a cell beyond the lower node in both directions, and the area
            // is 0.1 x 0.01 = 1e-3 m^2.
            c.x = 0.1 * i + 0.05;
            c.r = 0.01 * j + 0.005;
            c.area = 1e-3;
            f.mesh.cells.push_back(c);
        }
    EulerSolverResult& r = f.result;
    r.valid = r.marched = r.converged = true;
    r.gamma = kGamma;
    r.gasConstantJKgK = kGas;
    // The loops run in the same order as the cell loops above, so state i * nr + j belongs to cell
    // (i, j); changing one order alone would mix up the field.
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nr; ++j)
            r.cellStates.push_back(primitiveToConserved({1.0, 100.0 * (i + 1), 0.0, j == nr - 1 && j > 0 ? 2e5 : 1e5}, kGamma));
    return f;
}

FlowfieldSolution twoStations()
{
    FlowfieldSolution s;
    s.valid = true;
    s.massFlowKgS = 1.5;
    FlowfieldStation a;
    a.xM = 0.0;
    a.mach = 0.2;
    a.pressurePa = 2e6;
    a.temperatureK = 3000.0;
    a.densityKgM3 = 2.0;
    a.velocityMS = 200.0;
    a.areaRatio = 3.0;
    // Copying the first station leaves density and velocity equal at both ends; the members set
    // below are the ones that give a range.
    FlowfieldStation b = a;
    b.xM = 0.3;
    b.mach = 3.0;
    b.pressurePa = 5e4;
    b.temperatureK = 1500.0;
    b.areaRatio = 8.0;
    s.stations = {a, b};
    return s;
}

// Looks a row up by its label and returns the second column. The marker for a missing row differs
// from an empty cell and from "--", so a test can tell an absent row from one without a value.
QString valueOf(const QList<QStringList>& rows, const char* label)
{
    for (const QStringList& row : rows)
        if (row.value(0) == QLatin1String(label))
            return row.value(1);
    return QStringLiteral("<absent>");
}

TEST(FlowfieldDiagnosticsWorkspace, BeforeAnySolveChartsAreEmptyAndRowsSayWhy)
{
    // Default inputs attach no source, yet the charts keep their titles and axis settings; only
    // their series are empty.
    const FlowfieldDiagnosticsContent c = flowfieldDiagnosticsContent({});
    EXPECT_EQ(c.residual.title, QStringLiteral("Convergence: state-scaled update vs raw RHS"));
    EXPECT_TRUE(c.residual.logY);
    EXPECT_EQ(c.centerline.title, QStringLiteral("Quasi-1D Axial Profiles"));
    EXPECT_EQ(c.wallPressure.title, QStringLiteral("Quasi-1D Static Pressure"));
    EXPECT_EQ(c.areaAverage.title, QStringLiteral("Quasi-1D Axial Profile"));
    EXPECT_TRUE(c.residual.series.isEmpty() && c.centerline.series.isEmpty());
    ASSERT_FALSE(c.diagnosticsRows.isEmpty());
    EXPECT_EQ(c.diagnosticsRows.first(), (QStringList{QStringLiteral("Displayed source"), QStringLiteral("Unavailable")}));
    EXPECT_EQ(valueOf(c.diagnosticsRows, "Selected solver mode"), QStringLiteral("<absent>"));
    EXPECT_EQ(valueOf(c.diagnosticsRows, "Normalized update (rho/mom/ene)"), QStringLiteral("-- (the GPU march records the raw RHS only)"));
    EXPECT_EQ(valueOf(c.diagnosticsRows, "Execution path (actual solve)"), QStringLiteral("Serial CPU"));
    EXPECT_EQ(valueOf(c.diagnosticsRows, "Execution thread count"), QStringLiteral("1"));
    EXPECT_EQ(c.diagnosticsRows.last(), (QStringList{QStringLiteral("Unsupported Level 4 quantities"), QStringLiteral("Not exposed")}));
    ASSERT_EQ(c.fieldRangeRows.size(), 9);
    // The nine quantities keep their rows without a source, with dashes for both minimum and
    // maximum.
    for (const QStringList& row : c.fieldRangeRows)
        EXPECT_EQ(row.mid(1), (QStringList{QStringLiteral("--"), QStringLiteral("--")})) << row.value(0).toStdString();
    EXPECT_EQ(c.meshQualityRows, (QList<QStringList>{{QStringLiteral("Source"), QStringLiteral("Unavailable")},
                                                      {QStringLiteral("Status"), QStringLiteral("No mesh generated")}}));
}

// Mach at the axis is u / sqrt(gamma p / rho); the area average weights each cell by r_out² − r_in².
TEST(FlowfieldDiagnosticsWorkspace, EulerProfilesFollowClosedForms)
{
    const SmallField f = smallField(3, 2);
    FlowfieldDiagnosticsInputs in;
    in.mesh = &f.mesh;
    in.result = &f.result;
    in.eulerViewShown = true;
    // The flags are computed once and passed on, as the chart builder takes them as an argument.
    const FlowfieldDiagnosticsFlags flags = flowfieldDiagnosticsFlags(in);
    ASSERT_TRUE(flags.eulerProfilesShown);
    FlowfieldDiagnosticsContent c;
    flowfieldProfileCharts(in, flags, c);
    EXPECT_EQ(c.centerline.title, QStringLiteral("Euler Centerline Profiles"));
    ASSERT_EQ(c.centerline.series.size(), 3);
    const QList<QPointF>& mach = c.centerline.series[0].points;
    ASSERT_EQ(mach.size(), 3);
    // Speed of sound at the axis: sqrt(1.4 x 1e5) is about 374.2 m/s, so the three Mach numbers
    // are about 0.267, 0.535 and 0.802.
    const double a = std::sqrt(kGamma * 1e5 / 1.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(mach[i].y(), 100.0 * (i + 1) / a, 1e-12);
    // T = p / (rho R) is the same in every axis cell, so the ratio stays 1.
    for (const QPointF& p : c.centerline.series[2].points)
        EXPECT_NEAR(p.y(), 1.0, 1e-12);
    ASSERT_EQ(c.areaAverage.series.size(), 2);
    // Weights 1e-4 and 3e-4: the Mach average is (1e-4 M0 + 3e-4 M1) / 4e-4.
    const double a1 = std::sqrt(kGamma * 2e5);
    // With axis Mach 0.267 and outer Mach 0.189 in the first column, the weighted average is
    // (0.267 + 3 x 0.189) / 4, about 0.209. A plain mean would give 0.228.
    EXPECT_NEAR(c.areaAverage.series[0].points[0].y(), (1.0 * 100.0 / a + 3.0 * 100.0 / a1) / 4.0, 1e-12);
    EXPECT_NEAR(c.areaAverage.series[1].points[0].y(), 1.0, 1e-12);  // its own reference
    ASSERT_EQ(c.wallPressure.series.size(), 1);
    EXPECT_NEAR(c.wallPressure.series[0].points[0].y(), 200.0, 1e-9);  // kPa of the outer row

    // One state short of the mesh: no usable field, quasi-1D profiles instead.
    SmallField shortField = smallField(3, 2);
    // Five states for six cells. The Euler view is still requested, but a field that cannot be
    // matched to the cells must not be drawn.
    shortField.result.cellStates.pop_back();
    const FlowfieldSolution q = twoStations();
    in.result = &shortField.result;
    in.mesh = &shortField.mesh;
    in.solution = &q;
    const FlowfieldDiagnosticsContent fallback = flowfieldDiagnosticsContent(in);
    EXPECT_EQ(fallback.centerline.title, QStringLiteral("Quasi-1D Axial Profiles"));
    // The solver-mode row belongs to the Euler source, so it disappears along with the profiles.
    EXPECT_EQ(valueOf(fallback.diagnosticsRows, "Selected solver mode"), QStringLiteral("<absent>"));
    EXPECT_EQ(valueOf(fallback.diagnosticsRows, "Displayed source"), QStringLiteral("Quasi-1D mapped flowfield"));
}

TEST(FlowfieldDiagnosticsWorkspace, ConvergenceSeriesSkipNonPositiveSamplesAndNumberBeyondTheIterationList)
{
    EulerSolverResult r;
    // Samples that are zero, negative or infinite are skipped, as a logarithmic axis cannot place
    // them. The value 1e-3 has index 3, beyond the two listed iterations, so its x is index + 1 =
    // 4; iteration 20 belongs to the skipped zero.
    r.residualHistory.densityResidualHistory = {1e-2, 0.0, -1.0, 1e-3, std::numeric_limits<double>::infinity()};
    r.residualHistory.totalResidualHistory = {1e-1};
    r.residualHistory.iterationHistory = {10, 20};
    const DiagnosticsChartContent c = flowfieldConvergenceChart(r, true);
    ASSERT_EQ(c.series.size(), 2);  // no update-norm series when that list is empty
    EXPECT_EQ(c.series[0].points, (QList<QPointF>{QPointF(10, 1e-2), QPointF(4, 1e-3)}));
    EXPECT_EQ(c.series[1].points, (QList<QPointF>{QPointF(10, 1e-1)}));
    // With the second argument false the same history yields no series at all.
    EXPECT_TRUE(flowfieldConvergenceChart(r, false).series.isEmpty());
}

TEST(FlowfieldDiagnosticsWorkspace, StaleNonConvergedSourceAndSteadyRows)
{
    SmallField f = smallField(2, 1);
    f.result.converged = false;
    f.result.inletMassFlowKgS = 2.0;
    // A fraction in the result, a percentage in the row: 0.0012345 becomes 0.12345 %.
    f.result.massImbalanceFraction = 0.0012345;
    f.result.massBalanceSeverity = EulerMassBalanceSeverity::Good;
    // The row counts outflow as positive, so the minus sign of a net inflow must survive
    // formatting.
    f.result.farfieldMassFlowKgS = -0.25;
    FlowfieldDiagnosticsInputs in;
    in.mesh = &f.mesh;
    in.result = &f.result;
    in.eulerViewShown = true;
    in.stale = true;
    // The cap is taken from the inputs and the count from the result, and the two meet in one row
    // as 1234 / 40000.
    in.maxIterations = 40000;
    f.result.residualHistory.iterations = 1234;
    const QList<QStringList> rows = flowfieldDiagnosticsContent(in).diagnosticsRows;
    // Staleness goes in front of the source name and non-convergence behind it, so the two notes
    // can appear together.
    EXPECT_EQ(valueOf(rows, "Displayed source"),
              QStringLiteral("STALE - 2D inviscid Euler (preliminary, not validated CFD); non-converged"));
    EXPECT_EQ(valueOf(rows, "Selected solver mode"), QStringLiteral("Preliminary 2D solver"));
    EXPECT_EQ(valueOf(rows, "Euler mass imbalance (out+far+wall+axis)"), QStringLiteral("0.12345 % (good)"));
    EXPECT_EQ(valueOf(rows, "Euler farfield mdot (net out)"), QStringLiteral("-0.25 kg/s"));
    EXPECT_EQ(valueOf(rows, "Euler iterations / cap"), QStringLiteral("1234 / 40000"));
    EXPECT_EQ(valueOf(rows, "Euler result state"), QStringLiteral("Non-converged"));
    EXPECT_EQ(valueOf(rows, "Euler limiter / recon. fallbacks"), QStringLiteral("--"));
    // The retained count follows the stored samples, of which there are none, and not the
    // iteration count of 1234.
    EXPECT_EQ(valueOf(rows, "Residual points retained"), QStringLiteral("0 retained / cap full"));
}

TEST(FlowfieldDiagnosticsWorkspace, FieldRangesBySource)
{
    const FlowfieldSolution q = twoStations();
    FlowfieldDiagnosticsInputs in;
    in.solution = &q;
    QList<QStringList> rows = flowfieldFieldRangeRows(in, flowfieldDiagnosticsFlags(in));
    ASSERT_EQ(rows.size(), 9);
    // Rows are addressed by position from here on, so the order of the nine quantities is part of
    // what this test fixes.
    EXPECT_EQ(rows[0].mid(1), (QStringList{QStringLiteral("0.2"), QStringLiteral("3")}));  // Mach, g4
    // Quasi-1D stations carry no radial velocity, so the row stays but has no range.
    EXPECT_EQ(rows[5].mid(1), (QStringList{QStringLiteral("--"), QStringLiteral("--")}));  // radial velocity
    EXPECT_EQ(rows[8].mid(1), (QStringList{QStringLiteral("3"), QStringLiteral("8")}));    // area ratio

    SmallField f = smallField(2, 2);
    // Index 1 is the outer cell of the first column. The minimum must keep its sign, which a range
    // of magnitudes would lose.
    f.result.cellStates[1] = primitiveToConserved({1.0, 0.0, -40.0, 1e5}, kGamma);  // signed radial velocity
    in.mesh = &f.mesh;
    in.result = &f.result;
    in.eulerViewShown = true;
    rows = flowfieldFieldRangeRows(in, flowfieldDiagnosticsFlags(in));
    // The stations are still attached and hold ratios 3 and 8, but a single-block Euler field must
    // not borrow them.
    EXPECT_EQ(rows[8].mid(1), (QStringList{QStringLiteral("Unavailable in Euler field"), QStringLiteral("geometry-only")}));
    EXPECT_TRUE(rows[5].value(1).startsWith(QLatin1Char('-'))) << rows[5].value(1).toStdString();
    // The fastest axis cell sets the maximum, 200 / 374.2 or about 0.535; the outer cell at the
    // same speed has twice the pressure and reaches just 0.378.
    EXPECT_EQ(rows[0].value(2), QStringLiteral("%1").arg(200.0 / std::sqrt(kGamma * 1e5), 0, 'g', 4));
    // The picture's own per-cell lists are taken when they match the field; a list of another
    // size is not.
    const std::vector<double> gradient = {3.0, 7.0, std::numeric_limits<double>::quiet_NaN(), 5.0};
    in.densityGradient = &gradient;
    rows = flowfieldFieldRangeRows(in, flowfieldDiagnosticsFlags(in));
    EXPECT_EQ(rows[6].mid(1), (QStringList{QStringLiteral("3 kg/m^4"), QStringLiteral("7 kg/m^4")}));
    const std::vector<double> wrongSize = {1.0};
    in.densityGradient = &wrongSize;
    // Checks merely that the short list was not used; the range shown in its place is not fixed
    // here.
    EXPECT_NE(flowfieldFieldRangeRows(in, flowfieldDiagnosticsFlags(in))[6].value(1), QStringLiteral("1 kg/m^4"));
    in.densityGradient = nullptr;
    f.mesh.singleBlock = false;  // multiblock: the area ratio comes from the stations again
    rows = flowfieldFieldRangeRows(in, flowfieldDiagnosticsFlags(in));
    EXPECT_EQ(rows[8].mid(1), (QStringList{QStringLiteral("3"), QStringLiteral("8")}));
}

TEST(FlowfieldDiagnosticsWorkspace, MeshQualityRows)
{
    FlowfieldMesh m;
    m.valid = true;
    // Square metres become square millimetres: 2.5e-7 x 1e6 = 0.25.
    m.minAreaM2 = 2.5e-7;
    m.upstreamAmbientOffsetExitDiam = 1.5;
    m.upstreamOffsetApplied = true;
    // Two kinds of missing growth ratio are kept apart: not available for the topology gives a
    // sentence here, while available but NaN gives "--" further down.
    m.growthRatioAvailable = false;
    // Inverted cells alter the quality status even though the mesh is marked valid.
    m.invertedCells = 3;
    QList<QStringList> rows = flowfieldMeshQualityRows(m);
    EXPECT_EQ(valueOf(rows, "Source"), QStringLiteral("Structured axisymmetric mesh"));
    EXPECT_EQ(valueOf(rows, "Minimum cell area"), QStringLiteral("0.25 mm^2"));
    EXPECT_EQ(valueOf(rows, "Upstream boundary offset"), QStringLiteral("1.50 De (extended)"));
    EXPECT_EQ(valueOf(rows, "Maximum growth ratio"), QStringLiteral("Unavailable for multiblock topology"));
    // Optional rows are left out when the mesh has no such data, not shown with a blank value.
    EXPECT_EQ(valueOf(rows, "Farfield shape"), QStringLiteral("<absent>"));
    EXPECT_EQ(valueOf(rows, "Plume seam-flare anchor"), QStringLiteral("<absent>"));
    EXPECT_EQ(valueOf(rows, "Inverted cells"), QStringLiteral("3"));
    EXPECT_EQ(valueOf(rows, "Quality status"), QStringLiteral("Warning / blocking issue"));
    m.growthRatioAvailable = true;
    m.maxGrowthRatio = std::numeric_limits<double>::quiet_NaN();
    m.farfieldShapeName = QStringLiteral("Rectangular");
    // Turning the band diagnostics on is enough to bring in their row, which then prints the
    // default zeros with its own number of decimals.
    m.bandDiagnosticsAvailable = true;
    rows = flowfieldMeshQualityRows(m);
    EXPECT_EQ(valueOf(rows, "Maximum growth ratio"), QStringLiteral("--"));
    EXPECT_EQ(valueOf(rows, "Farfield forcing risk"), QStringLiteral("--"));
    EXPECT_EQ(valueOf(rows, "Farfield band (quiet)"), QStringLiteral("0 cells, aspect 0.0, growth 0.00"));
}

TEST(FlowfieldDiagnosticsWorkspace, TransientBranchDescribesTheClampedFrame)
{
    TransientSolveResult t;
    t.frames.resize(2);
    // Just the second frame is filled in, so step 77 and the density 0.5 below show which frame
    // was picked.
    t.frames[1].physicalStep = 77;
    t.frames[1].minDensity = 0.5;
    t.frames[1].minPressure = std::numeric_limits<double>::quiet_NaN();
    t.stepHistory.resize(3);
    // A CFL of zero is a valid point in this chart, unlike a zero residual in the convergence
    // chart; the infinite one is dropped.
    t.stepHistory[0].maxCfl = 0.0;
    t.stepHistory[1].maxCfl = std::numeric_limits<double>::infinity();
    t.stepHistory[2].maxCfl = 0.4;
    t.requestedTurbulenceModel = FlowfieldTurbulenceModel::SpalartAllmaras;
    FlowfieldDiagnosticsInputs in;
    in.transient = &t;
    in.transientAvailable = true;
    // Far beyond the two frames; the index is clamped to the last one, and the row counts from
    // one, giving 2 / 2.
    in.transientFrameIndex = 9;
    const FlowfieldDiagnosticsContent c = flowfieldDiagnosticsContent(in);
    EXPECT_EQ(c.residual.title, QStringLiteral("Transient Step History"));
    ASSERT_EQ(c.residual.series.size(), 1);
    EXPECT_EQ(c.residual.series[0].points.size(), 2);  // the infinite CFL has no point, zero has one
    EXPECT_EQ(c.centerline.title, QStringLiteral("Transient Frame Diagnostics Deferred"));
    EXPECT_EQ(valueOf(c.diagnosticsRows, "Displayed frame"), QStringLiteral("2 / 2"));
    EXPECT_EQ(valueOf(c.diagnosticsRows, "Physical step"), QStringLiteral("77"));
    // The model was requested, but this run has no turbulence transport, so the row says so; the
    // row with the maxima is missing while the wall-distance row remains.
    EXPECT_EQ(valueOf(c.diagnosticsRows, "Turbulence transport / coupling"), QStringLiteral("not run"));
    EXPECT_EQ(valueOf(c.diagnosticsRows, "SA max nu_tilde / (mu_t/mu)"), QStringLiteral("<absent>"));
    EXPECT_EQ(valueOf(c.diagnosticsRows, "SA wall-distance field"), QStringLiteral("INVALID"));
    EXPECT_EQ(c.fieldRangeRows.value(1), (QStringList{QStringLiteral("Minimum density / pressure"), QStringLiteral("0.5"), QStringLiteral("--")}));
    EXPECT_EQ(c.meshQualityRows, (QList<QStringList>{{QStringLiteral("Source"), QStringLiteral("Unavailable")}}));
    // An empty frame list falls through to the steady branch.
    t.frames.clear();
    EXPECT_EQ(flowfieldDiagnosticsContent(in).residual.title, QStringLiteral("Convergence: state-scaled update vs raw RHS"));
}

}  // namespace
}  // namespace thlm
