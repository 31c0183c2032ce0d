/*
 * Checks the monitor card, the table of exit flow, mass balance, convergence, thrust, separation
 * and expansion for a result. Tests start from test::goodResult, switch on one optional block
 * through its available flag and compare label and value cells, often with the style between them,
 * since the style carries the warning colour. Rows that must not appear matter as much as those
 * that must: a plume outlet, a separated nozzle or an unavailable balance may not show a plausible
 * number. One test also compares this card with its two neighbours under both unit systems.
 */
#include "pages/flowfield_status/flowfield_monitor_card.h"
#include "tests/pages/flowfield_status/status_card_fixtures.h"

#include "flowfield/euler/euler_convergence.h"

#include "pages/flowfield_status/flowfield_mission_control_card.h"
#include "pages/flowfield_status/flowfield_ambient_study_card.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

#include <limits>

namespace thlm {
namespace {

QString card(const EulerSolverResult& r)
{
    return buildFlowfieldMonitorHtml(r, true, false, false);
}

TEST(FlowfieldMonitorCard, ShowsTheExitFlowMassBalanceAndConvergenceOfAResult)
{
    const QString html = card(test::goodResult());
    // The limit is written as "&lt;" because the search runs over the HTML source and not over the
    // text as displayed.
    for (const char* text : {"Exit Mach", "3.420", "Exit pressure", "54.213 kPa", "Mass imbalance", "2.0%  (good &lt; 5%)",
                             "1.23 / 1.21 kg/s", "Backend", "Serial CPU", "tol 1.00e-05", "Area-Mach agreement", "1.8% Mach",
                             "4200 / 150000"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(text))) << text;
    // The badge of a converged, good result is green.
    EXPECT_TRUE(html.contains(QLatin1String("background:#1a7f37")));
    // Nothing here has switched on the exit-plane integrals or the wall screen, so their rows must
    // be absent altogether and not filled with zeros.
    EXPECT_FALSE(html.contains(QLatin1String("thrust"), Qt::CaseInsensitive));
    EXPECT_FALSE(html.contains(QLatin1String("Isp"), Qt::CaseInsensitive));
    EXPECT_FALSE(html.contains(QLatin1String("Separation screen")));
}

TEST(FlowfieldMonitorCard, ExitPressureUnitFollowsTheExactValue)
{
    struct Case {
        double pa;
        const char* text;
    };
    // The pairs sit on either side of the limits at 1000 and 100000 Pa. 999.94 stays in Pa, 99999
    // is in kPa with three decimals, and from 100000 on one decimal is left. Zero and NaN are no
    // usable pressure and give a dash.
    const Case cases[] = {{999.94, "999.9 Pa"}, {1000.0, "1.000 kPa"}, {99999.0, "99.999 kPa"},
                          {100000.0, "100.0 kPa"}, {0.0, "—"},          {std::numeric_limits<double>::quiet_NaN(), "—"}};
    for (const Case& c : cases) {
        EulerSolverResult r = test::goodResult();
        r.quasi1dReference.exitPressure2dPa = c.pa;
        EXPECT_TRUE(card(r).contains(QStringLiteral("Exit pressure</td><td style=''>%1</td>").arg(QString::fromUtf8(c.text))))
            << c.pa;
    }
}

TEST(FlowfieldMonitorCard, ThrustOnlyAtTheNozzleExitAndNeverForAPlumeOutlet)
{
    EulerSolverResult r = test::goodResult();
    // A reference into r, so the later change of isNozzleExit reaches the next card without being
    // copied back.
    EulerExitPlaneIntegrals& e = r.exitPlaneIntegrals;
    e.available = true;
    e.isNozzleExit = true;
    e.ambientAvailable = true;
    e.vacuumThrustN = 4520.0;
    e.ambientThrustN = 3980.0;
    e.effectiveExhaustVelocityMS = 3735.0;
    e.equivalentVacuumIspS = 380.8;
    e.cfVacuum = 1.62;
    e.cfAmbient = 1.43;
    e.massFlowKgS = 1.21;
    e.massAvgMach = 3.4;
    const QString nozzle = card(r);
    for (const char* text : {"Thrust &amp; flow (exit plane, inviscid)", "4.520 kN", "3.980 kN", "3735 m/s  (Isp_vac 381 s)",
                             "Cf (vacuum)", "1.620", "1.430", "1.21 kg/s", "3.400"})
        EXPECT_TRUE(nozzle.contains(QString::fromUtf8(text))) << text;
    // Same result, with only the second flag turned on: the thrust block must go although its
    // integrals are still available.
    EXPECT_FALSE(buildFlowfieldMonitorHtml(r, true, true, false).contains(QLatin1String("Vacuum thrust")));

    // The thrust and Isp values stay filled in, so their absence below shows that the card goes by
    // this flag and not by missing data.
    e.isNozzleExit = false;
    const QString plume = card(r);
    EXPECT_FALSE(plume.contains(QLatin1String("Vacuum thrust")));
    EXPECT_FALSE(plume.contains(QLatin1String("Isp")));
    EXPECT_TRUE(plume.contains(QString::fromUtf8("Outlet plane (plume — not nozzle thrust)")));
}

// The thrust at the solve's ambient, F_vac - p_a A_e, stands only where the nozzle flows full and
// the estimate is positive, the rule mission control applies at sea level: 4520 N in vacuum less
// 101325 Pa over a 0.05 m^2 exit is -546 N, no thrust at all.
TEST(FlowfieldMonitorCard, ThrustAtAmbientOnlyWhereTheNozzleFlowsFullAndItIsPositive)
{
    const double vacuumN = 4520.0;
    const struct {
        const char* name;
        double exitAreaM2;
        bool separated;
        const char* thrust;
        const char* cf;
    } cases[] = {
        {"attached, positive", 0.01, false, "3.507 kN", "1.430"},
        {"attached, negative", 0.05, false, "not shown: the full-flowing estimate F − p_a·A_e is not positive there.", "—"},
        {"separated, positive", 0.01, true,
         "not shown: the wall flow is screened as separating there, where the full-flowing estimate does not apply.", "—"},
        {"separated, negative", 0.05, true,
         "not shown: the wall flow is screened as separating there, where the full-flowing estimate does not apply.", "—"},
    };
    for (const auto& c : cases) {
        EulerSolverResult r = test::goodResult();
        EulerExitPlaneIntegrals& e = r.exitPlaneIntegrals;
        e.available = true;
        e.isNozzleExit = true;
        e.ambientAvailable = true;
        e.vacuumThrustN = vacuumN;
        // An exit of 0.01 m^2 gives 4520 - 1013.25 = 3506.75 N, shown as 3.507 kN; 0.05 m^2 gives
        // 4520 - 5066.25 = -546.25 N.
        e.ambientThrustN = vacuumN - 101325.0 * c.exitAreaM2;
        e.cfVacuum = 1.62;
        // The coefficient is the same positive number in the four cases, so a dash in its cell can
        // only come from the thrust being withheld.
        e.cfAmbient = 1.43;
        r.wallSeparationScreen.available = true;
        r.wallSeparationScreen.flagged = c.separated;
        const QString html = card(r);
        EXPECT_TRUE(html.contains(QStringLiteral("Thrust at ambient</td><td style='%1'>%2</td>")
                                      .arg(c.thrust[0] == 'n' ? QStringLiteral("color:#8a5a00;font-weight:600;") : QString(),
                                           QString::fromUtf8(c.thrust).toHtmlEscaped())))
            << c.name << "\n" << html.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("Cf (ambient)</td><td style=''>%1</td>").arg(QString::fromUtf8(c.cf))))
            << c.name;
        // Searches the whole card, so the negative estimate cannot turn up in another row either.
        EXPECT_FALSE(html.contains(QLatin1String("-546"))) << c.name;
    }
}

TEST(FlowfieldMonitorCard, ThrustTextChoosesItsUnitOnTheExactValue)
{
    // Below 1000 the value stays in newtons even where one decimal rounds it up to 1000.0. The
    // limit applies to the magnitude, so -1500 is written in kN, and infinity gives a dash.
    EXPECT_EQ(monitorThrustText(999.96), QStringLiteral("1000.0 N"));
    EXPECT_EQ(monitorThrustText(1000.0), QStringLiteral("1.000 kN"));
    EXPECT_EQ(monitorThrustText(-1500.0), QStringLiteral("-1.500 kN"));
    EXPECT_EQ(monitorThrustText(std::numeric_limits<double>::infinity()), QStringLiteral("—"));
}

// The three cards write their thrusts, pressures, flows and altitudes in the units their texts
// name, whatever the page's unit system: a US customary page gets the same card, word for word.
TEST(FlowfieldCards, ReadTheSameInEitherUnitSystem)
{
    EulerSolverResult r = test::nozzleResult(2000.0);
    r.exitPlaneIntegrals.vacuumThrustN = 4520.0;
    r.exitPlaneIntegrals.ambientAvailable = true;
    r.exitPlaneIntegrals.ambientThrustN = 3506.75;
    r.exitPlaneIntegrals.effectiveExhaustVelocityMS = 1000.0;
    // The lambda holds r by reference and builds the cards anew at each call, so they are written
    // under the unit system in force at that moment.
    const auto cards = [&r]() {
        return QStringList{buildFlowfieldMonitorHtml(r, true, false, false),
                           buildFlowfieldMissionControlHtml(r, FlowfieldMesh(), true, false, false),
                           buildFlowfieldAmbientStudyHtml(r, true, false, false)};
    };
    // Declared outside the block because it must outlast the SI scope, which has to end before the
    // US customary one opens.
    QStringList si;
    {
        const UnitSystemScope scope(EngineeringUnitSystem::Si);
        si = cards();
    }
    const UnitSystemScope scope(EngineeringUnitSystem::UsCustomary);
    EXPECT_EQ(cards(), si);
    // These calls still run under the US customary scope. 33361.66 N is 7500 lbf and 44.48 N is 10
    // lbf, so a converted value would stand out at once. The table also fixes the precision: three
    // decimals in kN for the monitor, two for the other cards.
    const struct {
        QString (*text)(double);
        double thrustN;
        const char* shown;
    } thrusts[] = {{monitorThrustText, -33361.66, "-33.362 kN"},
                   {missionControlThrustText, -33361.66, "-33.36 kN"},
                   {ambientStudyThrustText, -33361.66, "-33.36 kN"},
                   {monitorThrustText, 44.48, "44.5 N"}};
    for (const auto& t : thrusts)
        EXPECT_EQ(t.text(t.thrustN), QString::fromUtf8(t.shown)) << t.shown;
    // The sea-level row of the study: 0 km, the standard 101.325 kPa.
    EXPECT_TRUE(si[2].contains(QStringLiteral(">0 km</td>")));
    EXPECT_TRUE(si[2].contains(QStringLiteral(">101.3 kPa</td>")));
}

TEST(FlowfieldMonitorCard, SeparationScreenAndExpansionVerdict)
{
    EulerSolverResult r = test::goodResult();
    r.wallSeparationScreen.available = true;
    r.wallSeparationScreen.flagged = true;
    r.wallSeparationScreen.onsetXOverL = 0.78;
    const QString flagged = card(r);
    EXPECT_TRUE(flagged.contains(QLatin1String("flagged at x/L = 0.78")));
    EXPECT_TRUE(flagged.contains(QLatin1String("Side load")));
    // Only the flag is turned back and the screen stays available, so the card has to say that the
    // wall was checked and passed instead of dropping the row.
    r.wallSeparationScreen.flagged = false;
    EXPECT_TRUE(card(r).contains(QString::fromUtf8("not flagged (wall p ≥ 0.583·Pa)")));

    r.plumeDiagnosticsAvailable = true;
    r.expansionRegime = QStringLiteral("Overexpanded");
    r.exitToAmbientPressureRatio = 0.62;
    EXPECT_TRUE(card(r).contains(QLatin1String("Expansion</td><td style='color:#8a5a00;font-weight:600;'>Overexpanded (Pe/Pa = 0.62)")));
    r.expansionRegime = QStringLiteral("underexpanded");
    // A ratio of 0 means that none is known. The expected cell closes right after the word, so no
    // "Pe/Pa = 0.00" may follow it, and the amber style is gone because the flow is no longer
    // overexpanded.
    r.exitToAmbientPressureRatio = 0.0;
    EXPECT_TRUE(card(r).contains(QLatin1String("Expansion</td><td style=''>underexpanded</td>")));
}

// An unavailable balance is said to be unavailable: never 0.0 %, never "good".
TEST(FlowfieldMonitorCard, UnavailableMassBalanceIsNotShownAsZero)
{
    EulerSolverResult r = test::goodResult();
    r.massBalanceSeverity = EulerMassBalanceSeverity::Unavailable;
    // The result still carries the imbalance of the good fixture, so the card and the percent text
    // have to go by availability and not by the stored number.
    r.inletMassFlowKgS = 0.0;
    r.massBalanceStatus = QStringLiteral("Mass balance unavailable — inlet mass flow is zero");
    const QString html = card(r);
    EXPECT_TRUE(html.contains(QLatin1String("Inlet / outlet mdot</td><td style=''>unavailable")));
    EXPECT_TRUE(html.contains(QLatin1String("color:#6e6e73;font-weight:600;'>Mass balance unavailable")));
    EXPECT_FALSE(html.contains(QLatin1String("0.0%")));
    EXPECT_FALSE(html.contains(QLatin1String("good &lt; 5%")));
    EXPECT_EQ(eulerMassImbalancePercentText(r), QStringLiteral("n/a"));
    EXPECT_EQ(eulerMassImbalancePercentText(test::goodResult()), QStringLiteral("2.0%"));

    // With no status text to show, the row falls back to the bare word "unavailable" and not to an
    // empty cell.
    r.massBalanceStatus.clear();
    EXPECT_TRUE(card(r).contains(QLatin1String("font-weight:600;'>unavailable</td>")));
}

TEST(FlowfieldMonitorCard, BadgeColourFollowsTheQualityBadge)
{
    EulerSolverResult r = test::goodResult();
    // The converged flag is untouched, so the divergence reason alone turns the badge red. Below,
    // a result that is merely not converged gets amber.
    r.convergenceReason = EulerConvergenceReason::ResidualDiverged;
    EXPECT_TRUE(card(r).contains(QLatin1String("background:#b3261e")));
    r = test::goodResult();
    r.converged = false;
    EXPECT_TRUE(card(r).contains(QLatin1String("background:#8a5a00")));
    // A result that carries no badge text shows the dash, never an empty pill.
    r.valid = false;
    EXPECT_TRUE(card(r).contains(QString::fromUtf8("font-weight:600;'>—</span>")));
}

}  // namespace
}  // namespace thlm
