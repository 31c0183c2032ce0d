// --flowfield-altitude-study-selftest and --flowfield-separation-provenance-selftest: what the
// Flowfield Studio shows of the off-design altitude study (card, rows, result JSON) and how every
// separation text credits its screen.
#include "app/selftests/flowfield/flowfield_card_selftest_modes.h"
#include "project/memory_outcome.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/selftest_report.h"

#include "export/flowfield_result_json.h"
#include "flowfield/euler/euler_solver.h"
#include "pages/flowfield_exports/flowfield_altitude_csv.h"
#include "pages/flowfield_status/flowfield_ambient_study_card.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace thlm {
namespace {

// Case-sensitive substring test. The literal is decoded as UTF-8, so text outside ASCII in a check
// would still compare correctly.
bool has(const QString& html, const char* text)
{
    return html.contains(QString::fromUtf8(text));
}

}  // namespace

// Builds a result by hand, without a solve, holding the exit-plane integrals the altitude study
// works from. Callers vary two things: the converged flag, which drives the NON-CONVERGED label,
// and the minimum wall pressure, which sets the ambient pressure at which separation is flagged.
EulerSolverResult syntheticAmbientResult(bool converged, double minWallPressurePa)
{
    EulerSolverResult r;
    r.valid = true;
    r.physical = true;
    r.converged = converged;
    EulerExitPlaneIntegrals& e = r.exitPlaneIntegrals;
    e.available = true;
    // Needed for the study to accept the result: the plume check below shows that a result with
    // integrals but without this flag is refused.
    e.isNozzleExit = true;
    e.ambientAvailable = true;
    e.areaM2 = 0.01;
    e.massFlowKgS = 1.0;
    e.vacuumThrustN = 1000.0;
    e.massAvgPressurePa = 5000.0;
    // Chamber pressure times throat area is 1e6 × 0.001 = 1000 N, equal to the vacuum thrust
    // above, so the vacuum thrust coefficient of this fixture is 1.0.
    e.referenceChamberPressurePa = 1e6;
    e.referenceThroatAreaM2 = 0.001;
    // With the 0.583 ratio of the separation screen, the onset ambient pressure is this value
    // divided by 0.583.
    r.wallSeparationScreen.minDownstreamWallPressurePa = minWallPressurePa;
    return r;
}

// Checks the study in three stages: the card's state labels on empty results, then card, CSV and
// JSON against the rows of one real solve, then the separation wording on two synthetic results.
// Every check feeds the same ok flag, which alone decides the exit code: 0 for pass, 1 for fail.
int runFlowfieldAltitudeStudySelftestMode(const CliContext&)
{
    bool ok = true;
    printText(QStringLiteral("[flowfield-altitude-study-selftest]\n"));
    // A default result is enough here, because the three labels below are selected by the boolean
    // arguments and not by solver data.
    const EulerSolverResult none;
    reportCheck(ok, QStringLiteral("html: NOT RUN state"), has(buildFlowfieldAmbientStudyHtml(none, false, false, false), "NOT RUN"));
    reportCheck(ok, QStringLiteral("html: STALE state"), has(buildFlowfieldAmbientStudyHtml(none, true, true, false), "STALE"));
    reportCheck(ok, QStringLiteral("html: TRANSIENT state"), has(buildFlowfieldAmbientStudyHtml(none, true, false, true), "TRANSIENT"));
    // Integrals are marked available but not taken at a nozzle exit, so a refusal has to come from
    // the exit flag and not from missing data.
    EulerSolverResult plume;
    plume.exitPlaneIntegrals.available = true;
    plume.exitPlaneIntegrals.isNozzleExit = false;
    const QString plumeCard = buildFlowfieldAmbientStudyHtml(plume, true, false, false);
    reportCheck(ok, QStringLiteral("html: plume far-outlet is refused (not nozzle thrust)"),
                has(plumeCard, "plume far-outlet") && has(plumeCard, "N/A"));

    // Mesh, reference and settings must all come from the same study case, since the solver
    // combines them. The default project keeps the case fixed from run to run.
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    const FlowfieldMesh mesh = unlessOutOfMemory(flowfieldStudyMesh(study, 60, 16));
    EulerSolverSettings settings = flowfieldStudyEulerSettings(study, 8000);
    settings.tolerance = 1e-4;
    const EulerSolverResult solved = unlessOutOfMemory(solveEuler(mesh, study.reference, settings));
    // These rows are the yardstick for the CSV and JSON checks below. Those checks also test that
    // the list is not empty, so that two empty outputs do not count as a match.
    const std::vector<AmbientStudyRow> rows = flowfieldAmbientStudyRows(solved);
    reportCheck(ok, QStringLiteral("study produced rows for a nozzle-exit solve"), !rows.empty());
    const QString card = buildFlowfieldAmbientStudyHtml(solved, true, false, false);
    reportCheck(ok, QStringLiteral("html: carries the table headers"),
                has(card, "Altitude") && has(card, "Pe/Pa") && has(card, "Separation"));
    reportCheck(ok, QStringLiteral("html: carries honest scope + provenance"),
                has(card, "US Standard Atmosphere 1976") && has(card, "0.583") && has(card, "not validated thrust") &&
                    has(card, "no CFD is re-run"));
    // The CSV is built from the same rows the card shows, so what the user saves is what they read.
    const QStringList csvHeader = flowfieldAmbientStudyCsvHeaders();
    const QList<QStringList> csvRows = flowfieldAmbientStudyCsvRows(rows);
    const QString headerLine = csvHeader.join(QLatin1Char(','));
    // Starts true and is ANDed per column, so one missing name fails the check. Searching the
    // joined line tests for presence, not for order.
    bool headerOk = true;
    for (const char* column : {"altitude_km", "ambient_pa", "pe_over_pa", "expansion_regime", "ambient_thrust_n", "cf_ambient",
                               "equivalent_isp_s", "separation_screen", "full_flowing_thrust_valid"})
        headerOk = headerOk && has(headerLine, column);
    reportCheck(ok, QStringLiteral("csv: header carries altitude/ambient/regime/thrust/cf/isp/separation + units"), headerOk);
    // The order of the conditions matters: first() is reached only once the rows are known to be
    // non-empty and the CSV to have as many. The cast makes the unsigned vector size comparable
    // with Qt's signed one.
    reportCheck(ok, QStringLiteral("csv: one row per study row, full width (screen == file source)"),
                !rows.empty() && csvRows.size() == static_cast<qsizetype>(rows.size()) &&
                    csvRows.first().size() == csvHeader.size());
    bool ambientParsed = false;
    // The vacuum row is expected last and its ambient pressure in the second column. If either is
    // absent, -1.0 stands in, a value the check cannot accept.
    const double vacuumAmbient = csvRows.isEmpty() || csvRows.last().size() < 2 ? -1.0 : csvRows.last().at(1).toDouble(&ambientParsed);
    reportCheck(ok, QStringLiteral("csv: vacuum row labelled vacuum, ambient 0"),
                !csvRows.isEmpty() && csvRows.last().value(0) == QLatin1String("vacuum") && ambientParsed && vacuumAmbient == 0.0);
    const qsizetype separationColumn = csvHeader.indexOf(QStringLiteral("separation_screen"));
    // indexOf gives -1 for a missing column, which fails the check here. The loop can still run,
    // because value() returns an empty string for an index out of range.
    bool separationOk = !csvRows.isEmpty() && separationColumn >= 0;
    for (const QStringList& row : csvRows) {
        const QString cell = row.value(separationColumn);
        separationOk = separationOk && (cell == QLatin1String("clear") || cell == QLatin1String("flagged") ||
                                        cell == QLatin1String("unavailable"));
    }
    reportCheck(ok, QStringLiteral("csv: separation column is one of clear/flagged/unavailable"), separationOk);

    // 8e4 / 0.583 is about 137221 Pa, above the 101325 Pa of sea level, so no altitude reaches the
    // onset pressure.
    const EulerSolverResult high = syntheticAmbientResult(true, 8e4);
    const std::vector<AmbientStudyRow> highRows = flowfieldAmbientStudyRows(high);
    // Seeded from the row count, so an empty study cannot pass as one with nothing flagged.
    bool noneFlagged = !highRows.empty();
    for (const AmbientStudyRow& row : highRows)
        noneFlagged = noneFlagged && !row.separationFlagged;
    const QString highCard = buildFlowfieldAmbientStudyHtml(high, true, false, false);
    // The prose is tested both ways: the all-clear sentence must be there and the onset sentence
    // must not.
    reportCheck(ok, QStringLiteral("separation: high wall pressure -> no row flagged AND 'clear down to sea level' prose"),
                noneFlagged && has(highCard, "no separation flagged at any altitude") && !has(highCard, "Separation-onset altitude"));
    // 2000 / 0.583 is about 3431 Pa, far below sea-level pressure, so the first row must be
    // flagged. The false converged flag also prepares the NON-CONVERGED check below.
    const EulerSolverResult low = syntheticAmbientResult(false, 2000.0);
    const std::vector<AmbientStudyRow> lowRows = flowfieldAmbientStudyRows(low);
    const QString lowCard = buildFlowfieldAmbientStudyHtml(low, true, false, false);
    reportCheck(ok, QStringLiteral("separation: low wall pressure -> sea-level row flagged AND onset-altitude prose"),
                !lowRows.empty() && lowRows.front().separationFlagged && has(lowCard, "Separation-onset altitude"));
    reportCheck(ok, QStringLiteral("non-converged solve is labelled NON-CONVERGED in the study"),
                has(lowCard, "NON-CONVERGED") && !has(highCard, "NON-CONVERGED"));

    // The export receives only the solver result, not the rows above, so the row comparisons test
    // that both routes lead to the same study. A missing key yields an empty object or array,
    // which makes a check fail instead of stopping the run.
    const QJsonObject json = eulerSolverResultToJson(solved);
    const QJsonObject studyJson = json.value(QLatin1String("ambient_altitude_study")).toObject();
    const QJsonArray jsonRows = studyJson.value(QLatin1String("rows")).toArray();
    reportCheck(ok, QStringLiteral("json: ambient_altitude_study present, one row per study row (screen == file)"),
                json.contains(QLatin1String("ambient_altitude_study")) && !rows.empty() &&
                    jsonRows.size() == static_cast<qsizetype>(rows.size()));
    reportCheck(ok, QStringLiteral("json: carries atmosphere + separation-criterion provenance"),
                studyJson.value(QLatin1String("atmosphere")).toString().contains(QLatin1String("US Standard Atmosphere 1976")) &&
                    studyJson.value(QLatin1String("separation_criterion")).toString().contains(QLatin1String("0.583")));
    reportCheck(ok, QStringLiteral("json: first row ambient pressure matches the study row"),
                !jsonRows.isEmpty() && !rows.empty() &&
                    std::fabs(jsonRows.first().toObject().value(QLatin1String("ambient_pa")).toDouble() - rows.front().ambientPa) <= 1e-6);
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 1;
}

// Runs the same attribution test on four texts: the wall-screen JSON, the altitude-study JSON, the
// card footer and the quasi-1D assessment. Each must describe a fixed-ratio screen and must not
// credit it to Summerfield.
int runFlowfieldSeparationProvenanceSelftestMode(const CliContext&)
{
    bool ok = true;
    printText(QStringLiteral("[flowfield-separation-provenance-selftest]\n"));
    EulerSolverResult r = syntheticAmbientResult(true, 2000.0);
    r.converged = true;
    EulerWallSeparationScreen& s = r.wallSeparationScreen;
    s.available = true;
    s.flagged = true;
    // Gives an onset pressure of 12000 Pa and, on the next line, an exit wall pressure of 24000
    // Pa.
    s.onsetWallPressurePa = 0.3 * 40000.0;
    s.wallExitStaticPressurePa = 0.6 * 40000.0;
    // This is 0.667 × 101325 Pa; the value below it is 0.583 × 101325 Pa, the ratio the texts must
    // quote.
    s.summerfieldPSepPa = 67583.775;
    s.starkPSepPa = 59072.475;
    const QJsonObject json = eulerSolverResultToJson(r);
    const QString wallCriterion =
        json.value(QLatin1String("wall_separation_screen")).toObject().value(QLatin1String("criterion")).toString();
    reportCheck(ok, QStringLiteral("json wall-screen: fixed-ratio + compared with Summerfield + 0.583"),
                has(wallCriterion, "fixed-ratio") && has(wallCriterion, "more conservative than the Summerfield criterion") &&
                    has(wallCriterion, "0.583"));
    // The non-empty condition matters because a missing criterion would also lack the unwanted
    // phrase.
    reportCheck(ok, QStringLiteral("json wall-screen: drops the bare 'Summerfield p_sep' attribution"),
                !wallCriterion.isEmpty() && !has(wallCriterion, "Summerfield p_sep"));
    const QString studyCriterion =
        json.value(QLatin1String("ambient_altitude_study")).toObject().value(QLatin1String("separation_criterion")).toString();
    reportCheck(ok, QStringLiteral("json altitude-study: fixed-ratio + 0.583, drops 'Summerfield p_wall' attribution"),
                has(studyCriterion, "fixed-ratio") && has(studyCriterion, "0.583") && !has(studyCriterion, "Summerfield p_wall"));
    const QString card = buildFlowfieldAmbientStudyHtml(r, true, false, false);
    reportCheck(ok, QStringLiteral("html footer: fixed-ratio screen + compared with Summerfield + 0.583"),
                has(card, "fixed-ratio screen") && has(card, "more conservative than the Summerfield criterion") && has(card, "0.583"));
    // Requiring the estimate heading shows that a full card was built, so the missing phrase is
    // not just the result of an empty one.
    reportCheck(ok, QStringLiteral("html footer: drops the 'empirical Summerfield screen' claim"),
                has(card, "OFF-DESIGN ESTIMATE") && !has(card, "empirical Summerfield screen"));
    // This part needs no Euler solve: the assessment text comes with the quasi-1D result of the
    // study case.
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    const QString note = study.result.separation.assessment;
    reportCheck(ok, QStringLiteral("quasi-1D separation: fixed-ratio wording, compared with (not credited to) Summerfield"),
                has(note, "fixed-ratio separation screen") && has(note, "more conservative than the Summerfield criterion") &&
                    !has(note, "Summerfield criterion met"));
    reportCheck(ok, QStringLiteral("quasi-1D separation: criterion token is not the bare 'Summerfield'"),
                study.result.separation.criterion != QLatin1String("Summerfield"));
    printText(ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return ok ? 0 : 1;
}

}  // namespace thlm
