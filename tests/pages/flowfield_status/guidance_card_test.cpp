/*
 * Checks the guidance card: the grade pill, the table of reasons, the mass row, the next steps and
 * the mesh table. The tests start from test::goodResult, spoil single fields and search the HTML
 * for exact cells, so a change of markup or of number format fails them as a change of wording
 * does. guidanceNextSteps is also called directly with a badge level, which separates the choice
 * of steps from the way they are drawn.
 */
#include "pages/flowfield_status/flowfield_guidance_card.h"
#include "tests/pages/flowfield_status/status_card_fixtures.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

// The default mesh is an empty one, so tests that pass no mesh get a card with an empty mesh
// table.
QString card(const EulerSolverResult& r, const FlowfieldMesh& mesh = FlowfieldMesh())
{
    return buildFlowfieldGuidanceHtml(r, mesh, true, false, false);
}

TEST(FlowfieldGuidanceCard, GradeFollowsTheBadgeLevel)
{
    EulerSolverResult marginal = test::goodResult();
    marginal.residualQuality = QStringLiteral("marginal for fine plume/density-gradient interpretation");
    EulerSolverResult failed = test::goodResult();
    failed.converged = false;
    // The reason is changed together with the flag: a stalled solve is graded FAILED, not merely
    // as one that has yet to converge.
    failed.convergenceReason = EulerConvergenceReason::AdaptiveCflFloorStall;
    EulerSolverResult ungraded = test::goodResult();
    // The other fields keep their good values, so this flag alone takes the grade back to NOT RUN.
    ungraded.valid = false;
    EXPECT_TRUE(card(test::goodResult()).contains(QLatin1String("background:#1a7f37;color:#ffffff;padding:2px 10px;")));
    EXPECT_TRUE(card(test::goodResult()).contains(QLatin1String("Result quality: GOOD")));
    EXPECT_TRUE(card(marginal).contains(QLatin1String("Result quality: MARGINAL")));
    EXPECT_TRUE(card(failed).contains(QLatin1String("Result quality: FAILED")));
    EXPECT_TRUE(card(ungraded).contains(QLatin1String("Result quality: NOT RUN")));
}

TEST(FlowfieldGuidanceCard, WhyTableRows)
{
    EulerSolverResult r = test::goodResult();
    const QString html = card(r);
    EXPECT_TRUE(html.contains(QLatin1String("<td>yes (8.00e-06 vs tol 1.00e-05)</td>")));
    EXPECT_TRUE(html.contains(QLatin1String("<td>4200 / 150000</td>")));
    EXPECT_TRUE(html.contains(QLatin1String("<td>convergence tolerance reached</td>")));
    // The internal name of the convergence metric must not leak into the text a user reads.
    EXPECT_FALSE(html.contains(QLatin1String("StateScaledUpdateRms")));

    // A gate that never reported a value leaves the bare word.
    r.finalValue = 0.0;
    r.converged = false;
    // A cap of 0 counts as no cap, so "4200 / 150000" shrinks to "4200". The cleared stop reason
    // drops its whole row instead of leaving an empty cell.
    r.iterationCap = 0;
    r.stopReason.clear();
    const QString bare = card(r);
    EXPECT_TRUE(bare.contains(QLatin1String("Converged</td><td>no</td>")));
    EXPECT_TRUE(bare.contains(QLatin1String("Iterations</td><td>4200</td>")));
    EXPECT_FALSE(bare.contains(QLatin1String("Stop reason")));
}

TEST(FlowfieldGuidanceCard, MassRowUsesTheStatusOrElseTheSeverityName)
{
    EulerSolverResult r = test::goodResult();
    r.massBalanceStatus = QStringLiteral("GOOD — mass imbalance <5%");
    // The status is plain text and has to be escaped on its way into the HTML, so "<5%" is
    // expected as "&lt;5%". The dash is outside Latin-1, hence fromUtf8.
    EXPECT_TRUE(card(r).contains(QString::fromUtf8("<td>2.0%  GOOD — mass imbalance &lt;5%</td>")));
    r.massBalanceStatus.clear();
    EXPECT_TRUE(card(r).contains(QLatin1String("<td>2.0%  good</td>")));
    // A balanced net flux on an outlet-backflow plume is no GOOD beside an invalid result.
    r.massBalanceStatus = QStringLiteral("GOOD — mass imbalance <5%");
    r.plumeOutletBackflow = true;
    // The fraction is a ratio and not a percentage: 33.73 times 100 gives the 3373% expected
    // below. The net imbalance of 2.0% is still printed beside it.
    r.plumeOutletBackflowFraction = 33.73;
    const QString backflow = card(r);
    EXPECT_FALSE(backflow.contains(QLatin1String("GOOD")));
    // Nor is the result graded as usable with caution: the regime makes it a failure.
    EXPECT_TRUE(backflow.contains(QLatin1String("Result quality: FAILED")));
    EXPECT_FALSE(backflow.contains(QLatin1String("MARGINAL")));
    EXPECT_TRUE(backflow.contains(QLatin1String("<td>2.0%  net flux balanced, but NOT A VALID RESULT: 3373% of the jet mass "
                                                "flow enters backward through the outlet plane (outlet-backflow regime)</td>")));
}

TEST(FlowfieldGuidanceCard, NextStepsTakeAtMostThreeNonBlankSuggestionsAsStored)
{
    EulerSolverResult r = test::goodResult();
    // The two blank entries are skipped without using up one of the three places, so "three" still
    // gets in and "four" is cut. The leading space of " one" stays, because trimming serves only
    // the test for blankness.
    r.recoverySuggestions = {QStringLiteral("  "), QStringLiteral(" one"), QString(), QStringLiteral("two"),
                             QStringLiteral("three"), QStringLiteral("four")};
    EXPECT_EQ(guidanceNextSteps(r, 1), (std::vector<QString>{QStringLiteral(" one"), QStringLiteral("two"), QStringLiteral("three")}));
    const QString html = card(r);
    EXPECT_EQ(html.count(QLatin1String("<li>")), 3);
    EXPECT_FALSE(html.contains(QLatin1String("four")));

    // A list that holds only white space counts as empty, which lets the setup recommendation take
    // its place.
    r.recoverySuggestions = {QStringLiteral(" \t")};
    r.setupRecommendation = QStringLiteral("Use the Balanced preset.");
    EXPECT_EQ(guidanceNextSteps(r, 2), std::vector<QString>{QStringLiteral("Use the Balanced preset.")});
    r.setupRecommendation.clear();
    // With neither suggestions nor a recommendation the level decides: level 1 gets one closing
    // sentence, level 2 gets nothing.
    EXPECT_EQ(guidanceNextSteps(r, 1).size(), 1u);
    EXPECT_TRUE(guidanceNextSteps(r, 1).front().startsWith(QLatin1String("Converged with good quality.")));
    EXPECT_TRUE(guidanceNextSteps(r, 2).empty());
    // An empty list of steps removes the section with its heading, so a marginal result without
    // suggestions shows no bare title.
    r.residualQuality = QStringLiteral("marginal");
    EXPECT_FALSE(card(r).contains(QLatin1String("What to do next")));
}

TEST(FlowfieldGuidanceCard, MeshAndDomainAdequacy)
{
    FlowfieldMesh mesh;
    mesh.valid = true;
    mesh.cellCount = 1920;
    mesh.qualityOk = true;
    // The numbers are rounded for display: 41.6 becomes 42 and 1.74 becomes 1.7. The advisory flag
    // is set while qualityOk stays true, so both rows have to appear side by side.
    mesh.maxAspectRatio = 41.6;
    mesh.maxGrowthRatio = 1.74;
    mesh.growthThresholdExceeded = true;
    mesh.throatAxialCells = 4;
    mesh.throatRadialCells = 16;
    mesh.throatResolutionLow = true;
    const QString html = card(test::goodResult(), mesh);
    // The quality row says the cells are valid; the advisory row below it says the rest.
    EXPECT_TRUE(html.contains(QLatin1String("<td>OK (max aspect 42)</td>")));
    EXPECT_TRUE(html.contains(QLatin1String("<td>exceeds advisory (aspect 42, growth 1.7)</td>")));
    EXPECT_TRUE(html.contains(QString::fromUtf8("<td>4 axial x 16 radial — low; refine the throat</td>")));
    EXPECT_TRUE(html.contains(QString::fromUtf8("<td>nozzle-only — no plume farfield</td>")));

    EulerSolverResult plume = test::goodResult();
    plume.plumeDiagnosticsAvailable = true;
    plume.plumeLengthExitDiamActual = 6.04;
    plume.domainAdequacy = QStringLiteral("adequate");
    // The domain row needs this flag on the mesh as well as the plume figures on the result.
    // Before it is set the same mesh reads as nozzle-only; afterwards the length 6.04 is shown as
    // 6.0.
    mesh.fullExternalAmbientDomain = true;
    EXPECT_TRUE(card(plume, mesh).contains(QString::fromUtf8("<td>6.0 exit-dia length  ·  adequate</td>")));

    // An empty mesh writes the heading and an empty table.
    EXPECT_TRUE(card(test::goodResult()).contains(QString::fromUtf8(
        "Mesh &amp; domain adequacy</div><table cellspacing='0' cellpadding='2'></table>")));
}

}  // namespace
}  // namespace thlm
