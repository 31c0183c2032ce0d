/*
 * Checks the mission control card, which turns a result into a verdict word, a trust sentence and
 * short rows on performance, expansion and separation. The tests on trust and mass use
 * test::goodResult; those on thrust and altitude use test::nozzleResult, whose argument is the
 * wall pressure in Pa. That pressure decides whether the separation screen trips, and so which
 * thrust text may appear. The checks look for whole phrases, so wording and rounding are fixed
 * together.
 */
#include "pages/flowfield_status/flowfield_mission_control_card.h"
#include "tests/pages/flowfield_status/status_card_fixtures.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

QString card(const EulerSolverResult& r)
{
    return buildFlowfieldMissionControlHtml(r, FlowfieldMesh(), true, false, false);
}

TEST(FlowfieldMissionControlCard, ShortStatesCarryTheirOneRow)
{
    const QString none = buildFlowfieldMissionControlHtml(EulerSolverResult(), FlowfieldMesh(), false, false, false);
    EXPECT_TRUE(none.contains(QLatin1String("No result yet.")));
    EXPECT_TRUE(none.contains(QLatin1String("Run a 2D field solve to get an interpretation.")));
    // Without a result there is nothing to judge, so the trust row must be missing and not filled
    // from a default result.
    EXPECT_FALSE(none.contains(QLatin1String("Trust:")));
}

TEST(FlowfieldMissionControlCard, VerdictWordAndTrustSentenceFollowTheBadge)
{
    // The name is used only in the failure message. The word is the verdict and the sentence is
    // the trust text that has to go with it.
    struct Case {
        const char* name;
        EulerSolverResult result;
        const char* word;
        const char* sentence;
    };
    EulerSolverResult failed = test::goodResult();
    // The result stays flagged as converged, so the reason alone is enough to reach DO NOT USE.
    failed.convergenceReason = EulerConvergenceReason::NonPhysicalState;
    EulerSolverResult notConverged = test::goodResult();
    notConverged.converged = false;
    // Level 0 (a result the badge cannot grade) still gets a whole sentence.
    EulerSolverResult ungraded = test::goodResult();
    ungraded.marched = false;
    const Case cases[] = {
        {"good", test::goodResult(), "USABLE", "Numerically usable: converged, mass imbalance 2.0%."},
        {"failed", failed, "DO NOT USE", "Do not interpret this field: Failed — do not trust — mass imbalance 2.0%."},
        {"not converged", notConverged, "CAUTION",
         "Treat as preliminary: Not converged (mass imbalance 2.0%). Confirm before quoting any number."},
        {"ungraded", ungraded, "CAUTION",
         "Treat as preliminary: not fully converged (mass imbalance 2.0%). Confirm before quoting any number."},
    };
    for (const Case& c : cases) {
        const QString html = card(c.result);
        EXPECT_TRUE(html.contains(QLatin1String(c.word))) << c.name;
        EXPECT_TRUE(html.contains(QString::fromUtf8(c.sentence))) << c.name;
    }
}

TEST(FlowfieldMissionControlCard, AdvisoryCountTakesTheSingularForOne)
{
    EulerSolverResult r = test::goodResult();
    // The stem "advisor" matches both "advisory" and "advisories", so one check rules out either
    // form when there are no warnings.
    EXPECT_FALSE(card(r).contains(QLatin1String("advisor")));
    r.warnings.push_back({QStringLiteral("Plume domain is short."), false});
    EXPECT_TRUE(card(r).contains(QString::fromUtf8(" 1 mesh/domain advisory — see the solve-quality card.")));
    // This warning is blocking while the first is not; both are counted, which gives 2 and the
    // plural.
    r.warnings.push_back({QStringLiteral("Refused."), true});
    EXPECT_TRUE(card(r).contains(QString::fromUtf8(" 2 mesh/domain advisories — see the solve-quality card.")));
}

TEST(FlowfieldMissionControlCard, MassTextNeedsAClassAndAnInletFlow)
{
    EulerSolverResult r = test::goodResult();
    r.massBalanceSeverity = EulerMassBalanceSeverity::Unavailable;
    EXPECT_TRUE(card(r).contains(QLatin1String("converged, mass balance unavailable.")));
    r = test::goodResult();
    // The severity is good again here, so the missing inlet flow by itself is enough to withdraw
    // the percentage.
    r.inletMassFlowKgS = 0.0;
    EXPECT_TRUE(card(r).contains(QLatin1String("converged, mass balance unavailable.")));
    EXPECT_FALSE(card(r).contains(QLatin1String("2.0%")));
}

TEST(FlowfieldMissionControlCard, PerformanceThrustUnitsAndPlumeRefusal)
{
    // With the wall at 80 kPa the screen is clear at sea level and the full-flowing estimate stands.
    EulerSolverResult clear = test::nozzleResult(8e4);
    clear.exitPlaneIntegrals.vacuumThrustN = 4520.0;
    // Sea-level thrust is the vacuum value less ambient pressure times exit area. The drop from
    // 4.52 to 3.51 kN is about 1013 N, that is 101325 Pa over 0.01 m^2.
    EXPECT_TRUE(card(clear).contains(
        QString::fromUtf8("Vacuum thrust ≈ 4.52 kN (Isp_vac ≈ 102 s), Cf_vac ≈ 1.00. At sea level ≈ 3.51 kN.")));
    // At 2 kPa the wall flow is screened as separating at sea level: no full-flowing thrust is
    // quoted there, as the result pages and the report leave it out; nor is a negative one.
    EulerSolverResult r = test::nozzleResult(2000.0);
    r.exitPlaneIntegrals.vacuumThrustN = 4520.0;
    const QString html = card(r);
    EXPECT_TRUE(html.contains(QString::fromUtf8("Cf_vac ≈ 1.00. At sea level no thrust is shown: the wall flow is screened "
                                                "as separating there")));
    EXPECT_FALSE(html.contains(QString::fromUtf8("At sea level ≈")));
    // The wall is still clear of separation, but 10 N less about 1013 N is negative. The refusal
    // therefore gives the other reason, the estimate itself.
    clear.exitPlaneIntegrals.vacuumThrustN = 10.0;
    EXPECT_TRUE(card(clear).contains(QString::fromUtf8("At sea level no thrust is shown: the full-flowing estimate")));
    EXPECT_TRUE(html.contains(QLatin1String("Nozzle-only")));
    EXPECT_TRUE(html.contains(QLatin1String("Separation:")));

    EXPECT_EQ(missionControlThrustText(850.0), QStringLiteral("850 N"));
    EXPECT_EQ(missionControlThrustText(4520.0), QStringLiteral("4.52 kN"));
    // The unit is chosen before rounding: 999.6 is below 1000 and stays in newtons, although it
    // then prints as 1000.
    EXPECT_EQ(missionControlThrustText(999.6), QStringLiteral("1000 N"));

    // The integrals keep their numbers, but a plane that is not the nozzle exit cannot give nozzle
    // thrust. The performance row has to go and a note takes its place.
    r.exitPlaneIntegrals.isNozzleExit = false;
    const QString plume = card(r);
    EXPECT_TRUE(plume.contains(QLatin1String("NOT the nozzle exit")));
    EXPECT_TRUE(plume.contains(QLatin1String("nozzle-only mesh")));
    EXPECT_FALSE(plume.contains(QLatin1String("Performance:")));
}

// Sea level is overexpanded for the synthetic nozzle (Pe/Pa = 5000/101325); a 2000 Pa wall
// pressure puts the screen's onset at 2000/0.583 Pa, about 23 km in the standard atmosphere.
TEST(FlowfieldMissionControlCard, ExpansionAndSeparationRowsOfTheSeaLevelRow)
{
    const QString low = card(test::nozzleResult(2000.0));
    EXPECT_TRUE(low.contains(QString::fromUtf8("overexpanded (Pe/Pa ≈ 0.05)")));
    EXPECT_TRUE(low.contains(QLatin1String("consider a lower expansion ratio")));
    EXPECT_TRUE(low.contains(QLatin1String("The screen flags possible flow separation below ~23.")));
    // The screen trips where the wall pressure is below 0.583 of ambient. At sea level that limit
    // is 0.583 x 101325, about 59 kPa, and it falls with altitude, so a wall at 80 kPa clears it
    // at every height.
    const QString high = card(test::nozzleResult(8e4));
    EXPECT_TRUE(high.contains(QLatin1String("no separation flagged at any altitude in the study")));
}

}  // namespace
}  // namespace thlm
