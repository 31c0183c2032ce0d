// --flowfield-mission-control-selftest: the mission-control card's state words, its refusal to call
// a plume outlet nozzle thrust, and on a real small solve its sections, scope and verdict.
#include "app/selftests/flowfield/flowfield_card_selftest_modes.h"
#include "project/memory_outcome.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/selftest_report.h"

#include "flowfield/euler/euler_quality_badge.h"
#include "flowfield/euler/euler_solver.h"
#include "pages/flowfield_status/flowfield_mission_control_card.h"

namespace thlm {
namespace {

// The match is case-sensitive and runs over the raw HTML, so a phrase counts only when no markup
// or escaped character interrupts it.
bool has(const QString& html, const char* text)
{
    return html.contains(QString::fromUtf8(text));
}

}  // namespace

int runFlowfieldMissionControlSelftestMode(const CliContext&)
{
    bool ok = true;
    printText(QStringLiteral("[flowfield-mission-control-selftest]\n"));
    // An empty result and an empty mesh serve all three state words. Only the trailing flags
    // differ between these calls: all false gives NOT RUN, the first two true gives STALE, the
    // first and third true gives TRANSIENT.
    const EulerSolverResult none;
    const FlowfieldMesh noMesh;
    reportCheck(ok, QStringLiteral("html: NOT RUN state"),
                has(buildFlowfieldMissionControlHtml(none, noMesh, false, false, false), "NOT RUN"));
    reportCheck(ok, QStringLiteral("html: STALE state"), has(buildFlowfieldMissionControlHtml(none, noMesh, true, true, false), "STALE"));
    reportCheck(ok, QStringLiteral("html: TRANSIENT state"),
                has(buildFlowfieldMissionControlHtml(none, noMesh, true, false, true), "TRANSIENT"));

    // Marked valid, converged and marched so that no run state can stand in for the domain
    // message. The exit-plane integrals exist but are not at the nozzle exit, which is the one
    // case the card must caveat.
    EulerSolverResult plume;
    plume.valid = true;
    plume.converged = true;
    plume.marched = true;
    plume.exitPlaneIntegrals.available = true;
    plume.exitPlaneIntegrals.isNozzleExit = false;
    const QString plumeCard = buildFlowfieldMissionControlHtml(plume, noMesh, true, false, false);
    reportCheck(ok, QStringLiteral("html: plume domain is flagged as NOT nozzle thrust"),
                has(plumeCard, "Plume / farfield domain") && has(plumeCard, "NOT the nozzle exit") &&
                    has(plumeCard, "nozzle-only mesh"));

    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    const FlowfieldMesh mesh = unlessOutOfMemory(flowfieldStudyMesh(study, 60, 16));
    EulerSolverSettings settings = flowfieldStudyEulerSettings(study, 8000);
    // Set after the helper has filled the settings, because the assignment would be lost if it
    // came first.
    settings.tolerance = 1e-4;
    const EulerSolverResult solved = unlessOutOfMemory(solveEuler(mesh, study.reference, settings));
    const QString card = buildFlowfieldMissionControlHtml(solved, mesh, true, false, false);
    reportCheck(ok, QStringLiteral("html: carries the interpretation sections"),
                has(card, "Trust:") && has(card, "Domain:") && has(card, "Performance:") && has(card, "Expansion:") &&
                    has(card, "Next:"));
    reportCheck(ok, QStringLiteral("html: honest scope (not validated thrust; heuristics are screens)"),
                has(card, "not validated thrust") && has(card, "screens, not predictions"));
    reportCheck(ok, QStringLiteral("html: nozzle-exit domain stated"), has(card, "Nozzle-only"));
    const int level = eulerResultQualityBadge(solved).level;
    // The expected word comes from the badge of this very result, so the check holds whatever
    // verdict the solve earns. Level 3 maps to DO NOT USE and level 1 to USABLE; every other
    // level, not only 2, falls to CAUTION.
    const char* word = level == 3 ? "DO NOT USE" : level == 1 ? "USABLE" : "CAUTION";
    reportCheck(ok, QStringLiteral("html: verdict pill matches resultQualityBadge"), has(card, word));
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 1;
}

}  // namespace thlm
