// What every status card shares: the order in which it reads its flags, escaping of inserted texts
// and C-locale numbers.
#include "pages/flowfield_status/flowfield_ambient_study_card.h"
#include "pages/flowfield_status/flowfield_guidance_card.h"
#include "pages/flowfield_status/flowfield_mesh_trust_card.h"
#include "pages/flowfield_status/flowfield_mission_control_card.h"
#include "pages/flowfield_status/flowfield_monitor_card.h"
#include "pages/flowfield_status/flowfield_status_cards.h"
#include "tests/pages/flowfield_status/status_card_fixtures.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <functional>

namespace thlm {
namespace {

using CardBuilder = std::function<QString(const EulerSolverResult&, bool, bool, bool)>;

// Gives the cards one call signature, so that a single loop can run them, and a name that tells
// them apart when a check fails.
struct NamedBuilder {
    const char* name;
    CardBuilder build;
};

std::vector<NamedBuilder> builders()
{
    // Static storage lets the lambdas below use the mesh without capturing it, and keeps it alive
    // after this function has returned them.
    static const FlowfieldMesh mesh;
    // Two builders fit the signature as they are; the other two take a mesh as second argument,
    // which a lambda supplies. The three flags are plain bools in the order result, stale,
    // transient, so a swapped pair would still compile.
    return {
        {"monitor", buildFlowfieldMonitorHtml},
        {"mission control",
         [](const EulerSolverResult& r, bool h, bool s, bool t) { return buildFlowfieldMissionControlHtml(r, mesh, h, s, t); }},
        {"guidance", [](const EulerSolverResult& r, bool h, bool s, bool t) { return buildFlowfieldGuidanceHtml(r, mesh, h, s, t); }},
        {"altitude study", buildFlowfieldAmbientStudyHtml},
    };
}

struct FlagCase {
    bool hasResult;
    bool stale;
    bool transient;
    const char* badge;
};

// Transient playback wins over everything, then a missing result, then staleness; none of them
// reads the result, so a good, fully populated result shows none of its numbers.
TEST(FlowfieldCardStates, FlagsAreReadTransientThenNoResultThenStale)
{
    // Six of the eight flag combinations. The two left out are all three flags set, and a present,
    // current, steady result, which is the ordinary card without one of these badges.
    const FlagCase cases[] = {
        {true, false, true, "TRANSIENT"}, {false, true, true, "TRANSIENT"}, {false, false, true, "TRANSIENT"},
        {false, true, false, "NOT RUN"},  {false, false, false, "NOT RUN"}, {true, true, false, "STALE"},
    };
    const EulerSolverResult result = test::nozzleResult(2000.0);
    for (const NamedBuilder& b : builders()) {
        for (const FlagCase& c : cases) {
            const QString html = b.build(result, c.hasResult, c.stale, c.transient);
            // Four builders times six cases share the checks below, so the trace names the card
            // and the badge that failed.
            SCOPED_TRACE(std::string(b.name) + " " + c.badge);
            EXPECT_TRUE(html.contains(QLatin1String(c.badge)));
            for (const char* other : {"TRANSIENT", "NOT RUN", "STALE"})
                if (QLatin1String(other) != QLatin1String(c.badge))
                    EXPECT_FALSE(html.contains(QLatin1String(other))) << other;
            // A thrust unit, the fixture's exit Mach number and a table tag are signs that the
            // result was read after all; the locale test below finds 3.420 in the monitor card of
            // the same fixture.
            EXPECT_FALSE(html.contains(QLatin1String("kN")));
            EXPECT_FALSE(html.contains(QLatin1String("3.420")));
            EXPECT_FALSE(html.contains(QLatin1String("<table")));
        }
    }
}

// A '%' or '<' that comes from a result or a report is shown as text: never read as a
// placeholder, never as markup.
TEST(FlowfieldCardStates, InsertedTextsAreEscapedAndNeverReadAsPlaceholders)
{
    // With chained arg() calls, the %1 inserted by one call would be filled by the next, and the
    // escaped form below would no longer be found.
    const QString hostile = QStringLiteral("%1 <b>&");
    const QString shown = QStringLiteral("%1 &lt;b&gt;&amp;");
    EulerSolverResult r = test::nozzleResult(2000.0);
    r.stopReason = hostile;
    r.residualQuality = QStringLiteral("good ") + hostile;
    r.residualQualityDetail = hostile;
    r.plumeConvergenceRecommendation = hostile;
    r.massBalanceStatus = hostile;
    r.recoverySuggestions = {hostile};
    r.plumeDiagnosticsAvailable = true;
    r.expansionRegime = hostile;
    r.domainAdequacy = hostile;
    const FlowfieldMesh mesh;
    // Finding the escaped form proves that at least one of the fields set above was inserted; the
    // missing raw form covers them all, in both cards.
    for (const QString& html : {buildFlowfieldMonitorHtml(r, true, false, false), buildFlowfieldGuidanceHtml(r, mesh, true, false, false)}) {
        EXPECT_TRUE(html.contains(shown));
        EXPECT_FALSE(html.contains(QLatin1String("<b>&")));
    }

    // The cell counts agree with the dimensions: 40 x 25 = 1000 here and 80 x 50 = 4000 below, so
    // the second level doubles the resolution in both directions.
    MeshTrustLevel level = makeMeshTrustLevel(hostile, 1000, 40, 25, true, false, true, false, false, {});
    MeshTrustLevel fine = makeMeshTrustLevel(QStringLiteral("fine"), 4000, 80, 50, true, false, true, false, false, {});
    const QString trust = buildFlowfieldMeshTrustHtml(buildMeshTrustReport({level, fine}));
    EXPECT_TRUE(trust.contains(shown));
    EXPECT_FALSE(trust.contains(QLatin1String("<b>&")));

    // The mission-control card inserts no text of the result, only its own sentences and numbers;
    // the mesh-trust line it appends is escaped as well.
    const QString mission = flowfieldMissionControlCardHtml(r, mesh, {true, false, false}, {level, fine});
    EXPECT_FALSE(mission.contains(QLatin1String("<b>&")));
    EXPECT_TRUE(mission.contains(QLatin1String("<p style='color:#1a5fb4;font-size:12px;margin-top:4px;'>")));
    // Shows that the mesh-trust line was really appended, so the missing raw markup above is not
    // just the effect of a missing line.
    EXPECT_TRUE(mission.contains(QLatin1String("Mesh trust")));
}

TEST(FlowfieldCardStates, NumbersAreCLocaleUnderAGermanSystemLocale)
{
    // A default-constructed QLocale takes the current default, so this has to come before
    // setDefault to remember the one to restore.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const EulerSolverResult r = test::nozzleResult(2000.0);
    const QString monitor = buildFlowfieldMonitorHtml(r, true, false, false);
    const QString study = buildFlowfieldAmbientStudyHtml(r, true, false, false);
    // The default locale is shared by the whole process. It is put back once both texts are built
    // and before the first check, so later tests do not run under German settings.
    QLocale::setDefault(before);
    EXPECT_TRUE(monitor.contains(QLatin1String("3.420")));
    EXPECT_TRUE(monitor.contains(QLatin1String("2.0%")));
    // German writes a decimal comma, so a number formatted through the default locale would turn
    // 3.420 into 3,420.
    EXPECT_FALSE(monitor.contains(QLatin1String("3,420")));
    EXPECT_TRUE(study.contains(QLatin1String("101.3 kPa")));
}

// Values that are not numbers never crash a card or leave an unclosed table.
TEST(FlowfieldCardStates, NonFiniteValuesKeepTheCardsWhole)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The fixture is itself built from NaN, so values it derives from its argument can be
    // non-finite in addition to the members overwritten below.
    EulerSolverResult r = test::nozzleResult(nan);
    r.exitPlaneIntegrals.vacuumThrustN = inf;
    r.exitPlaneIntegrals.massAvgMach = inf;
    r.exitPlaneIntegrals.massFlowKgS = nan;
    r.quasi1dReference.exitMach2d = nan;
    r.quasi1dReference.exitPressure2dPa = -inf;
    r.massImbalanceFraction = nan;
    r.finalValue = nan;
    for (const NamedBuilder& b : builders()) {
        const QString html = b.build(r, true, false, false);
        SCOPED_TRACE(b.name);
        EXPECT_EQ(html.count(QLatin1String("<table")), html.count(QLatin1String("</table>")));
        // A row may open bare or with attributes, so both spellings are added up before comparing
        // with the closing tags.
        EXPECT_EQ(html.count(QLatin1String("<tr>")) + html.count(QLatin1String("<tr ")), html.count(QLatin1String("</tr>")));
    }
    const QString monitor = buildFlowfieldMonitorHtml(r, true, false, false);
    // Both exit Mach members set above are non-finite, one infinite and one NaN. The cell must
    // show a dash with an empty style, so a missing value gets no colour either.
    EXPECT_TRUE(monitor.contains(QStringLiteral("<td style='color:#6e6e73;padding-right:18px;'>Exit Mach</td><td style=''>—</td>")));
    EXPECT_TRUE(monitor.contains(QStringLiteral("Vacuum thrust</td><td style=''>—</td>")));
}

}  // namespace
}  // namespace thlm
