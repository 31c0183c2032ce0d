/*
 * Checks the altitude table that is worked out from one finished nozzle solve, both as HTML and as
 * plain rows. The tests build a result from the shared fixtures, render the card, cut out single
 * table rows and compare them with thrust, thrust coefficient and specific impulse computed here
 * by hand. The lowest wall pressure in the fixture steers the separation screen: divided by 0.583
 * it gives the ambient pressure above which a row is flagged. Results that lack usable nozzle-exit
 * integrals must give a refusal and no table.
 */
#include "pages/flowfield_status/flowfield_ambient_study_card.h"
#include "tests/pages/flowfield_status/status_card_fixtures.h"

#include "flowfield/mesh/ambient_study.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

// Holds the three flags fixed, so that differences between cards come from the result alone.
QString card(const EulerSolverResult& r)
{
    return buildFlowfieldAmbientStudyHtml(r, true, false, false);
}

// Returns the text of the row whose first cell matches, without its closing tag, or an empty
// string if there is none. A negative check on an empty string would pass, so callers first
// establish that the row is there.
QString row(const QString& html, const QString& firstCell)
{
    const int at = html.indexOf(QStringLiteral("<tr><td style='padding-right:14px;'>%1</td>").arg(firstCell));
    if (at < 0)
        return QString();
    return html.mid(at, html.indexOf(QLatin1String("</tr>"), at) - at);
}

TEST(FlowfieldAmbientStudyCard, RefusesResultsWithoutNozzleExitIntegrals)
{
    EulerSolverResult plume = test::goodResult();
    // Marking the integrals as available is not enough: taken at a plume's far outlet, they do not
    // describe the nozzle exit, and the card must still refuse.
    plume.exitPlaneIntegrals.available = true;
    const QString html = card(plume);
    EXPECT_TRUE(html.contains(QLatin1String(">N/A</span>")));
    EXPECT_TRUE(html.contains(QLatin1String("plume far-outlet")));
    EXPECT_FALSE(html.contains(QLatin1String("<table")));

    EulerSolverResult noThrust = test::nozzleResult(2000.0);
    noThrust.exitPlaneIntegrals.vacuumThrustN = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(card(noThrust).contains(QLatin1String("Exit-plane integrals are unavailable for this result.")));
}

// Each row: F = F_vac - p_a A_e, Cf = F / (P0 At), Isp = F / (mdot g0). For 1000 N and 0.01 m²
// the sea-level thrust is 1000 - 1013.25 = -13.25 N, shown honestly as a negative number.
TEST(FlowfieldAmbientStudyCard, RowsFollowTheClosedFormsAndAreShownHonestly)
{
    // 8e4 / 0.583 is about 137 kPa, above sea-level pressure, so even the lowest row stays clear
    // of the separation screen.
    const QString html = card(test::nozzleResult(8e4));
    const double g0 = 9.80665;
    const double fSea = 1000.0 - 101325.0 * 0.01;
    const QString sea = row(html, QStringLiteral("0 km"));
    ASSERT_FALSE(sea.isEmpty());
    EXPECT_TRUE(sea.contains(QLatin1String(">101.3 kPa<")));
    EXPECT_TRUE(sea.contains(QLatin1String(">0.05<")));
    EXPECT_TRUE(sea.contains(QLatin1String("color:#8a5a00;'>overexpanded<")));
    EXPECT_TRUE(sea.contains(QStringLiteral(">%1 N<").arg(std::round(fSea))));
    // The divisor is P0 * At = 1e6 * 0.001 = 1000 N, so the sea-level coefficient is -0.01325 and
    // prints as -0.013. The same divisor gives exactly 1.000 in vacuum.
    EXPECT_TRUE(sea.contains(QStringLiteral(">%1<").arg(QString::number(fSea / (1e6 * 0.001), 'f', 3))));
    // The fixture's mass flow is 1 kg/s, which is why only g0 appears in the divisor.
    EXPECT_TRUE(sea.contains(QStringLiteral(">%1 s<").arg(QString::number(fSea / g0, 'f', 0))));
    EXPECT_TRUE(sea.contains(QLatin1String("color:#1a7f37;'>clear<")));

    const QString vacuum = row(html, QStringLiteral("vacuum"));
    ASSERT_FALSE(vacuum.isEmpty());
    EXPECT_TRUE(vacuum.contains(QLatin1String(">0</td>")));
    // The pressure ratio divides by the ambient pressure, which is zero in this row, so it is
    // shown as infinity.
    EXPECT_TRUE(vacuum.contains(QString::fromUtf8(">∞<")));
    EXPECT_TRUE(vacuum.contains(QLatin1String(">underexpanded<")));
    EXPECT_TRUE(vacuum.contains(QLatin1String(">1.00 kN<")));
    EXPECT_TRUE(vacuum.contains(QLatin1String(">1.000<")));
    EXPECT_TRUE(vacuum.contains(QStringLiteral(">%1 s<").arg(QString::number(1000.0 / g0, 'f', 0))));

    EXPECT_TRUE(html.contains(QLatin1String("no separation flagged at any altitude")));
    // The note explaining the asterisk belongs only to tables that contain marked rows.
    EXPECT_FALSE(html.contains(QLatin1String("rows marked *")));
    EXPECT_FALSE(html.contains(QLatin1String("NON-CONVERGED")));
    for (const char* text : {"fixed-ratio screen", "more conservative than the Summerfield criterion", "0.583",
                             "US Standard Atmosphere 1976", "no CFD is re-run", "not validated thrust"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(text))) << text;
}

// The onset is p_wall,min / 0.583; with 2000 Pa it lies near 23 km, so every row from sea level to
// 20 km is flagged and marked, and the footer says what the mark means.
TEST(FlowfieldAmbientStudyCard, LowWallPressureFlagsLowRowsAndNamesTheOnsetAltitude)
{
    EulerSolverResult r = test::nozzleResult(2000.0);
    r.converged = false;
    const QString html = card(r);
    EXPECT_TRUE(html.contains(QLatin1String("Based on a NON-CONVERGED solve")));
    EXPECT_TRUE(html.contains(QLatin1String("Separation-onset altitude (screen): ~23.")));
    EXPECT_TRUE(html.contains(QLatin1String("; rows marked * are below the separation onset")));
    EXPECT_TRUE(row(html, QStringLiteral("0 km")).contains(QLatin1String("-13 N *")));
    EXPECT_TRUE(row(html, QStringLiteral("20 km")).contains(QLatin1String("font-weight:600;'>flagged<")));
    EXPECT_TRUE(row(html, QStringLiteral("30 km")).contains(QLatin1String(">clear<")));
    // This means something only because the line before has shown that the 30 km row exists.
    EXPECT_FALSE(row(html, QStringLiteral("30 km")).contains(QLatin1String(" *")));
}

TEST(FlowfieldAmbientStudyCard, OnsetPressureAndItsAltitude)
{
    AmbientStudyInputs in;
    in.minDownstreamWallPressurePa = 5000.0;
    in.valid = true;
    EXPECT_NEAR(separationOnsetAmbientPressurePa(in), 8576.329331, 9.6e-6);
    // 50 kPa: troposphere closed form, h_geopotential = (1 - (p/p0)^(1/5.25588)) / 2.25577e-5.
    const double hGeo = (1.0 - std::pow(50000.0 / 101325.0, 1.0 / 5.25588)) / 2.25577e-5;
    // Converts geopotential to geometric height with the Earth radius of the standard atmosphere.
    // Here about 5574 m becomes 5579 m, which prints as 5.6 km.
    const double hKm = 6356766.0 * hGeo / (6356766.0 - hGeo) / 1000.0;
    ASSERT_NEAR(hKm, 5.58, 0.01);
    // Multiplying by 0.583 undoes the division in the screen, so the onset falls at exactly 50
    // kPa.
    EXPECT_TRUE(card(test::nozzleResult(50000.0 * 0.583))
                    .contains(QStringLiteral("~%1 km — below this altitude").arg(QString::number(hKm, 'f', 1))));
    // An onset at or above sea-level pressure flags nothing.
    EXPECT_TRUE(card(test::nozzleResult(6e4)).contains(QLatin1String("no separation flagged at any altitude in this table")));
}

TEST(FlowfieldAmbientStudyCard, ThrustUnitIsChosenOnTheExactValue)
{
    // 999.6 is below 1000 and stays in newtons, although rounding then prints it as 1000 N.
    // Choosing the unit after rounding would give 1.00 kN instead.
    EXPECT_EQ(ambientStudyThrustText(999.6), QStringLiteral("1000 N"));
    EXPECT_EQ(ambientStudyThrustText(1000.0), QStringLiteral("1.00 kN"));
    // The size decides the unit and the sign is kept, so a large negative thrust is also shown in
    // kilonewtons.
    EXPECT_EQ(ambientStudyThrustText(-1500.0), QStringLiteral("-1.50 kN"));
    EXPECT_EQ(ambientStudyThrustText(-13.25), QStringLiteral("-13 N"));
    EXPECT_EQ(ambientStudyThrustText(std::numeric_limits<double>::infinity()), QStringLiteral("—"));
}

TEST(FlowfieldAmbientStudyCard, RowsAreTheStudyUnchanged)
{
    const EulerSolverResult r = test::nozzleResult(2000.0);
    const std::vector<AmbientStudyRow> rows = flowfieldAmbientStudyRows(r);
    ASSERT_EQ(rows.size(), 9u);
    // The end points are compared exactly: the first row is sea level and the last a true zero for
    // vacuum.
    EXPECT_EQ(rows.front().ambientPa, 101325.0);
    EXPECT_EQ(rows.back().ambientPa, 0.0);
    EXPECT_TRUE(flowfieldAmbientStudyRows(EulerSolverResult()).empty());
}

}  // namespace
}  // namespace thlm
