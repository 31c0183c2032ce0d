// The status-card self-tests called as mode functions, with their header, labels and result line.
// Their small solves take well under a second each.
#include "app/selftests/flowfield/flowfield_card_selftest_modes.h"
#include "app/selftests/flowfield/flowfield_selftest_modes.h"

#include "app/modekit/flowfield_study_support.h"
#include "flowfield/euler/euler_solver.h"
#include "pages/flowfield_status/flowfield_ambient_study_card.h"

#include "tests/app/stdout_capture.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace thlm {
namespace {

struct ModeCase {
    const char* header;
    int (*run)(const CliContext&);
    int passes;
};

template <std::size_t N>
void runModes(const ModeCase (&modes)[N])
{
    for (const ModeCase& c : modes) {
        const test::CapturedRun run = test::captureStdout([&c] { return c.run(CliContext{}); });
        SCOPED_TRACE(c.header);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.front(), QString::fromLatin1(c.header));
        EXPECT_EQ(lines.filter(QStringLiteral("  [PASS] ")).size(), c.passes);
        EXPECT_TRUE(lines.filter(QStringLiteral("[SKIP]")).isEmpty()) << run.output.toStdString();
        EXPECT_TRUE(lines.filter(QStringLiteral("[FAIL]")).isEmpty()) << run.output.toStdString();
        EXPECT_EQ(lines.back(), QStringLiteral("RESULT: PASS"));
    }
}

TEST(FlowfieldCardSelftestModes, ModesPassEveryCheckWithTheirLabelsAndHeaders)
{
    const ModeCase cases[] = {
        {"[flowfield-guidance-selftest]", runFlowfieldGuidanceSelftestMode, 6},
        {"[flowfield-monitor-selftest]", runFlowfieldMonitorSelftestMode, 14},
        {"[flowfield-mesh-trust-selftest]", runFlowfieldMeshTrustSelftestMode, 51},
    };
    const ModeCase solved[] = {
        {"[flowfield-mission-control-selftest]", runFlowfieldMissionControlSelftestMode, 8},
        {"[flowfield-separation-provenance-selftest]", runFlowfieldSeparationProvenanceSelftestMode, 7},
        {"[flowfield-live-monitor-selftest]", runFlowfieldLiveMonitorSelftestMode, 12},
        {"[flowfield-altitude-study-selftest]", runFlowfieldAltitudeStudySelftestMode, 17},
    };
    runModes(cases);
    runModes(solved);
}

TEST(FlowfieldCardSelftestModes, MonitorLabelsAreTheDocumentedOnes)
{
    const test::CapturedRun run = test::captureStdout([] { return runFlowfieldMonitorSelftestMode(CliContext{}); });
    const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("  [PASS] monitor shows mass balance UNAVAILABLE, not a fake 0% good")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  [PASS] eulerMassImbalancePercentText: number normally, n/a when unavailable")));
}


// The default engine (gamma 1.23, area ratio 45.6, 0.841 MPa) is strongly overexpanded at sea
// level: ideal pe is about 1.3 kPa, so the screen flags sea level, the onset (p_wall / 0.583 with
// p_wall near pe) sits near 26 km, and the sea-level thrust F_vac - p_a A_e is negative.
TEST(FlowfieldCardSelftestModes, DefaultEngineAltitudeCardFlagsSeaLevelAndAnOnsetNear26Km)
{
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    const FlowfieldMesh mesh = flowfieldStudyMesh(study, 60, 16);
    EulerSolverSettings settings = flowfieldStudyEulerSettings(study, 8000);
    settings.tolerance = 1e-4;
    const EulerSolverResult solved = solveEuler(mesh, study.reference, settings);
    const std::vector<AmbientStudyRow> rows = flowfieldAmbientStudyRows(solved);
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(rows.front().separationFlagged);
    EXPECT_LT(rows.front().ambientThrustN, 0.0);
    EXPECT_LT(rows.front().peOverPa, 0.9);
    const QString card = buildFlowfieldAmbientStudyHtml(solved, true, false, false);
    const QRegularExpressionMatch onset = QRegularExpression(QStringLiteral("Separation-onset altitude \\(screen\\): ~([0-9.]+) km")).match(card);
    ASSERT_TRUE(onset.hasMatch()) << card.toStdString();
    const double km = onset.captured(1).toDouble();
    EXPECT_GT(km, 18.0);
    EXPECT_LT(km, 33.0);
    EXPECT_TRUE(card.contains(QRegularExpression(QStringLiteral("<td style='padding-right:14px;'>-[0-9.]+ kN \\*</td>"))));
    EXPECT_TRUE(card.contains(QLatin1String("rows marked *")));
}

}  // namespace
}  // namespace thlm
