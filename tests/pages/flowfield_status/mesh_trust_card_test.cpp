/*
 * Covers the mesh trust feature from capture to display. captureMeshTrustLevel gathers levels,
 * buildMeshTrustReport compares them, and buildFlowfieldMeshTrustHtml draws the report. Most tests
 * feed synthetic levels through the last two steps, while one fills in a report by hand to reach
 * cells that are hard to get from real levels. The capture rules, the button's label and the
 * reasons for refusing a capture are tested without any HTML.
 */
#include "pages/flowfield_status/flowfield_mesh_trust_card.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

// Makes a level whose only quantity is the vacuum thrust, the true beside it marking the value as
// available. One cell count is fixed at 10 and the other is cells / 10, so 1000 cells become a
// 10×100 mesh. The levels share one sourceKey, as captures of a single case would.
MeshTrustLevel level(const QString& label, std::int64_t cells, double thrustN, bool converged = true, bool stale = false)
{
    MeshTrustQoiInputs q;
    q.vacuumThrustN = {thrustN, true};
    MeshTrustLevel l = makeMeshTrustLevel(label, cells, 10, static_cast<int>(cells / 10), converged, stale, true, false, false, q);
    l.sourceKey = QStringLiteral("synthetic-case");
    return l;
}

TEST(FlowfieldMeshTrustCard, EmptyReportAsksForACaptureAndDisclaimsValidation)
{
    const MeshTrustReport report = buildMeshTrustReport({});
    const QString html = buildFlowfieldMeshTrustHtml(report);
    EXPECT_TRUE(html.contains(QLatin1String("Mesh trust")));
    EXPECT_TRUE(html.contains(QLatin1String("background:#6e6e73")));
    EXPECT_TRUE(html.contains(QLatin1String(">UNAVAILABLE</span>")));
    EXPECT_TRUE(html.contains(QLatin1String("not validation")));
    EXPECT_TRUE(html.contains(QLatin1String("capture"), Qt::CaseInsensitive));
    // With no levels there is nothing to tabulate, so the card holds the pill and the text but no
    // empty table.
    EXPECT_FALSE(html.contains(QLatin1String("<table")));
}

TEST(FlowfieldMeshTrustCard, LevelsListCoarseToFineWithStaleAndNonConvergedInRed)
{
    const MeshTrustReport report = buildMeshTrustReport(
        {level(QStringLiteral("fine"), 4000, 1004.0), level(QStringLiteral("coarse"), 1000, 1000.0, false, true)});
    const QString html = buildFlowfieldMeshTrustHtml(report);
    EXPECT_LT(html.indexOf(QLatin1String(">coarse<")), html.indexOf(QLatin1String(">fine<")));
    EXPECT_TRUE(html.contains(QLatin1String("<td style='padding-right:12px;color:#b3261e;'>no</td>")));
    EXPECT_TRUE(html.contains(QLatin1String("<td style='padding-right:12px;color:#b3261e;font-weight:600;'>STALE</td>")));
    EXPECT_TRUE(html.contains(QString::fromUtf8("<td style='padding-right:12px;'>10×100</td>")));
    EXPECT_TRUE(html.contains(QLatin1String("<div style='margin-top:4px;color:#6e6e73;font-size:11px;'>")));
}

TEST(FlowfieldMeshTrustCard, GridSensitiveReportShowsTheQuantityTable)
{
    const QString html = buildFlowfieldMeshTrustHtml(
        buildMeshTrustReport({level(QStringLiteral("coarse"), 1000, 1000.0), level(QStringLiteral("fine"), 4000, 1100.0)}));
    EXPECT_TRUE(html.contains(QLatin1String("background:#b3261e")));
    EXPECT_TRUE(html.contains(QLatin1String(">GRID-SENSITIVE</span>")));
    EXPECT_TRUE(html.contains(QLatin1String("Vacuum thrust")));
    EXPECT_TRUE(html.contains(QLatin1String("<td style='padding-right:12px;'>1100</td>")));
    // (1100 - 1000) / 1100 of the finest value, with no GCI from two levels.
    EXPECT_TRUE(html.contains(QLatin1String("<td style='padding-right:12px;color:#b3261e;'>9.09%</td>")));
    // Two levels give a change but no GCI, so the cell after the class holds a dash and not a zero
    // that could be read as a perfect result.
    EXPECT_TRUE(html.contains(QString::fromUtf8("grid-sensitive</td><td style='padding-right:12px;'>—</td>")));
    EXPECT_TRUE(html.contains(QLatin1String("NOT validation")));
}

// Rows of the quantity table are cut from a hand-made report: change without GCI, GCI without
// change, neither, and a finest level that lacks the value.
TEST(FlowfieldMeshTrustCard, QuantityCellsShowDashesAndNa)
{
    MeshTrustReport report;
    // No builder runs here, so the level count and the comparison flag have to be set by hand to
    // agree with the two levels.
    report.levelCount = 2;
    report.comparisonAvailable = true;
    report.levels = {{QStringLiteral("a"), 10, 5, 2}, {QStringLiteral("b"), 40, 10, 4}};
    MeshTrustQoi gciOnly;
    gciOnly.label = QStringLiteral("GciOnly");
    gciOnly.gciAvailable = true;
    gciOnly.gciFinePct = 0.456;
    // The finest mesh lacks the value, so its cell reads "n/a", while the missing change is a grey
    // dash. The two marks differ because one is a missing value and the other a missing
    // comparison. The GCI of 0.456 is still shown, rounded to 0.46%.
    gciOnly.finestAvailable = false;
    MeshTrustQoi neither;
    neither.label = QStringLiteral("Neither");
    report.qois = {gciOnly, neither};
    const QString html = buildFlowfieldMeshTrustHtml(report);
    EXPECT_TRUE(html.contains(QString::fromUtf8(
        "GciOnly</td><td style='padding-right:12px;'></td><td style='padding-right:12px;'>n/a</td>"
        "<td style='padding-right:12px;color:#6e6e73;'>—</td>")));
    EXPECT_TRUE(html.contains(QLatin1String(">0.46%</td>")));
    // A quantity with neither a change nor a GCI says nothing about the mesh, so its row is left
    // out.
    EXPECT_FALSE(html.contains(QLatin1String("Neither")));
    EXPECT_TRUE(html.contains(QLatin1String("<div style='margin-top:4px;color:#6e6e73;font-size:11px;'></div>")));
}

TEST(FlowfieldMeshTrustCard, ClassColours)
{
    EXPECT_EQ(meshTrustClassColour(MeshTrustClass::GridStable), QStringLiteral("#1a7f37"));
    EXPECT_EQ(meshTrustClassColour(MeshTrustClass::MildSensitivity), QStringLiteral("#8a5a00"));
    EXPECT_EQ(meshTrustClassColour(MeshTrustClass::Caution), QStringLiteral("#c86c00"));
    EXPECT_EQ(meshTrustClassColour(MeshTrustClass::GridSensitive), QStringLiteral("#b3261e"));
    EXPECT_EQ(meshTrustClassColour(MeshTrustClass::Indeterminate), QStringLiteral("#6e6e73"));
    // A value outside the listed classes falls back to the grey of Indeterminate, so an unknown
    // class cannot look like a good one.
    EXPECT_EQ(meshTrustClassColour(static_cast<MeshTrustClass>(42)), QStringLiteral("#6e6e73"));
}

TEST(FlowfieldMeshTrustCard, CaptureKeepsOneLevelPerCellCountTheNewerWins)
{
    std::vector<MeshTrustLevel> levels;
    captureMeshTrustLevel(levels, level(QStringLiteral("a"), 1000, 1000.0));
    captureMeshTrustLevel(levels, level(QStringLiteral("b"), 4000, 1001.0));
    // The cell count is the key and the label is not: this third capture has the 1000 cells of "a"
    // and replaces it, so the size stays at 2. Without that rule the same mesh would be compared
    // with itself.
    captureMeshTrustLevel(levels, level(QStringLiteral("a again"), 1000, 999.0));
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].label, QStringLiteral("a again"));
    EXPECT_EQ(levels[1].label, QStringLiteral("b"));
    captureMeshTrustLevel(levels, level(QStringLiteral("c"), 16000, 1001.0));
    EXPECT_EQ(levels.size(), 3u);
}


TEST(FlowfieldMeshTrustCapture, LabelAndRefusals)
{
    FlowfieldMesh mesh;
    mesh.axialCells = 240;
    mesh.radialCells = 64;
    mesh.cellCount = 15360;
    EXPECT_EQ(meshTrustCaptureLabel(mesh), QStringLiteral("240x64 (15360 cells)"));

    EulerSolverResult r;
    r.valid = true;
    r.marched = true;
    // An empty text means that the capture is allowed; any other text is the reason to show the
    // user.
    EXPECT_TRUE(meshTrustCaptureRefusal(true, r, false).isEmpty());
    EXPECT_TRUE(meshTrustCaptureRefusal(false, r, false).startsWith(QLatin1String("Run a 2D Euler field solve first")));
    EXPECT_TRUE(meshTrustCaptureRefusal(true, r, true).startsWith(QLatin1String("Mesh trust compares steady solves.")));
    // With nothing marched there is no field to capture, and that reason comes before the one
    // about steady solves, although the last flag is still true.
    r.marched = false;
    EXPECT_TRUE(meshTrustCaptureRefusal(true, r, true).startsWith(QLatin1String("Run a 2D Euler field solve first")));
}

}  // namespace
}  // namespace thlm
