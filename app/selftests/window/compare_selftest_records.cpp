// The Compare scenario, second and third phases: record A's rows and curves and its 3-D study, then
// the studio edit, the refusals while the inputs are stale, solve B and how two records differ.
#include "app/selftests/window/compare_selftest_run.h"

#include "app/selftests/flight_figures.h"
#include "app/selftests/window/driver_solve_steps.h"

#include "app/window/main_window.h"
#include "pages/compare/compare_panel.h"
#include "studio/studio_tunnel.h"
#include "studio/vehicle_studio.h"

#include <QJsonArray>
#include <QPushButton>

#include <cmath>
#include <iostream>

namespace thlm {
namespace {

// The tolerance is relative to the larger magnitude but does not drop below 1e-12, because 1.0 is
// among the candidates for the scale. Two figures near 3000 may differ by about 3e-9, while two
// figures near 0.001 may still differ by 1e-12. A NaN on either side makes the comparison false,
// so a figure that is not available cannot pass as equal.
bool near(double a, double b)
{
    return std::fabs(a - b) <= 1e-12 * std::max({std::fabs(a), std::fabs(b), 1.0});
}

// An empty reason from unflownReason is what marks the flight as flown. Otherwise the reason takes
// the place of the figure, so the printed line does not show a zero apogee that no flight reached.
QString flownApogee(const FlightResult& flight)
{
    const QString unflown = unflownReason(flight);
    return unflown.isEmpty() ? QStringLiteral("%1 m").arg(flight.apogee_m) : QStringLiteral("not flown (%1)").arg(unflown);
}

// Builds a row by hand so that compareRows can be checked on chosen values. The key text fills two
// of the fields. An unavailable row carries NaN whatever value was passed: the 0.0 given for
// "rail" below does not reach the row as a zero.
KeptRow plainRow(const char* key, const char* quantity, double value, bool available)
{
    return {QLatin1String(key), QStringLiteral("g"), QLatin1String(key), QLatin1String(quantity),
            available ? value : std::nan(""), available};
}

}  // namespace

// Needs recordA and resultA from the phase before. It leaves the studio pointer, the tunnel mesh
// and, on failure, studiesMissing in the run, where the later phases read them.
void runCompareRowsAndStudyA(CompareRun& run)
{
    MainWindow& window = *run.window;
    const KeptResult& a = run.recordA;
    const KeptRow* drogue = findKeptRow(a, QStringLiteral("flight.drogueDescentRate"));
    const KeptRow* apogee = findKeptRow(a, QStringLiteral("flight.apogee"));
    // The apogee is compared exactly, with no tolerance, because the record should hold the very
    // number of the result. The drogue half applies only while the fixture has no drogue: with a
    // diameter above 0 it is passed over, since a real descent rate would then be expected.
    run.check(QStringLiteral("rows: apogee is the result's apogee; the drogue's rate, with no drogue in the example, is "
                             "not available (not 0)"),
              apogee && apogee->available && apogee->value == run.resultA.flight.apogee_m &&
                  (run.fixture.flight.drogueDiameterM > 0.0 ||
                   (drogue && !drogue->available && std::isnan(drogue->value))));
    run.check(QStringLiteral("curves: thrust and altitude kept, at most 401 points each"),
              !a.thrustN.isEmpty() && a.thrustN.size() <= 401 && !a.altitudeM.isEmpty() && a.altitudeM.size() <= 401);

    run.studio = window.testStudio();
    window.showVehicleStudio();
    // meshSettingsFor is tested before it is called, and default mesh settings stand in when it is
    // not set. Without a studio the run's tunnelMesh keeps the value it already had.
    if (run.studio)
        run.tunnelMesh = studio::withTunnelCounts(run.studio->meshSettingsFor ? run.studio->meshSettingsFor(false)
                                                                            : aero3d::MeshSettings{});
    // These counts go on top of the settings chosen above, so this has to come after that
    // assignment, which would otherwise overwrite them. Mesh settings not named here keep their
    // values.
    if (run.coarseTunnel) {
        run.tunnelMesh.bodyColumns = 24;
        run.tunnelMesh.aheadColumns = 4;
        run.tunnelMesh.wakeColumns = 6;
        run.tunnelMesh.radialCells = 14;
        run.tunnelMesh.finSpanCells = 4;
        run.tunnelMesh.wakeRadialCells = 4;
        run.tunnelMesh.azimuthalCells = 12;
    }
    QString why;
    const bool kept = run.solveAndKeepStudy(QStringLiteral("Study A"), why);
    const qsizetype studies = window.project.flight.windTunnelStudies.size();
    // A keep that succeeded gives no refusal to report, so a wrong number of studies needs a
    // sentence of its own; without it the check would fail with no explanation.
    if (kept && studies != 1)
        why = QStringLiteral("kept, but the project holds %1 studies").arg(studies);
    // Stored in the run and not just reported here, because runCompareTab puts this reason first
    // when it explains why fewer than three studies are there.
    if (!kept || studies != 1)
        run.studiesMissing = QStringLiteral("study A was not kept: ") + asClause(why);
    run.check(QStringLiteral("study A: a reduced-mesh 3-D solve of A, kept with its name"), kept && studies == 1, why);
    // With no study A kept there is no keep to repeat: the refusal below would be of another kind.
    const bool refused = !window.keepStudioStudy(run.freshReason(), QString());
    // The keep was called in its own statement above because the detail built here copies
    // run.reason, and C++ does not fix the order in which arguments are evaluated. The size of 1
    // also shows that the refused keep added nothing.
    run.check(QStringLiteral("study A: a second keep of the same 3-D solve is refused as already kept"),
              refused && run.reason.contains(QStringLiteral("already kept")) &&
                  window.project.flight.windTunnelStudies.size() == 1,
              run.studiesMissing.isEmpty() ? run.reason
                                           : joinedReasons({run.studiesMissing, QStringLiteral("this keep said: ") + run.reason}));
}

void runCompareSecondRecord(CompareRun& run)
{
    MainWindow& window = *run.window;
    ComparePanel* panel = run.panel;

    // The first fin set's span, changed in the studio as a user would.
    window.showVehicleStudio();
    // Brings the project in line with the widgets before the span is read, so that spanBeforeEdit
    // is the value the user interface holds. With no fin sets, value(0) gives a default one
    // instead of reading out of range.
    window.readProjectFromUi();
    run.spanBeforeEdit = window.project.flight.vehicle.fins.value(0).spanM;
    bool edited = false;
    // Cleared by hand because freshReason() runs only if there is a studio. Otherwise the check
    // below would show the refusal of the repeated study keep as if it belonged to this edit.
    run.reason.clear();
    if (run.studio) {
        // The edit acts on the selected part, so the selection must come first. The text is in
        // millimetres while the project stores metres: "110" has to arrive as 0.11.
        run.studio->select(studio::PartId{3, 0});
        edited = run.studio->editSelected(QStringLiteral("spanM"), QStringLiteral("110"), run.freshReason());
    }
    window.readProjectFromUi();
    // The last condition requires that the span was not 0.11 already. An edit that changed nothing
    // would leave the inputs current, and the refusals checked next would have no cause.
    run.check(QStringLiteral("edit: the first fin set's span to 110 mm through the studio"),
              edited && std::fabs(window.project.flight.vehicle.fins.value(0).spanM - 0.11) <= 1e-12 &&
                  std::fabs(run.spanBeforeEdit - 0.11) > 1e-6,
              run.reason);

    // Stale inputs: keeping, comparing and loading each say why they refuse.
    run.check(QStringLiteral("keep: refused while the inputs are stale"),
              !window.keepPresentResult(QStringLiteral("stale"), run.freshReason()) &&
                  run.reason.contains(QStringLiteral("Inputs changed")),
              run.reason);
    window.showCompare(0);
    KeptResult notOffered;
    const bool offered = window.presentResultRecord(notOffered, run.freshReason());
    run.check(QStringLiteral("compare: with stale inputs the present result is not offered, and one line says why"),
              !offered && panel &&
                  panel->resultsText().contains(QStringLiteral("The present inputs are not solved: solve to compare them.")));
    QString loadReason;
    // The window's own answer and the state of the panel's button are fetched separately, and the
    // check asks both for the same reason, so the two cannot drift apart unnoticed.
    const bool canLoad = window.canLoadKeptInputs(&loadReason);
    if (panel)
        panel->selectRecordRow(0);
    run.check(QStringLiteral("load: disabled while the present design is not a kept record, with the reason"),
              !canLoad && loadReason.contains(QStringLiteral("Keep the present result first")) && panel &&
                  !panel->loadInputsButton->isEnabled() &&
                  panel->loadInputsButton->toolTip().contains(QStringLiteral("Keep the present result first")));

    // Solve B.
    solveMotorCaseStep(window);
    // Copied into the run, so design B's figures stay available whatever the window solves later.
    run.resultB = window.lastResult;
    const EngineSolveResult& resultA = run.resultA;
    const EngineSolveResult& resultB = run.resultB;
    run.check(QStringLiteral("solve B: converged and flown"),
              resultB.summary.convergence.converged && resultB.flight.solved);
    run.check(QStringLiteral("status: after a solve with a kept result the status line points to the Compare tab"),
              window.testStatusText().contains(QStringLiteral("Compare with a kept result on the Compare tab.")),
              window.testStatusText());
    // Comparing the JSON text covers the whole record as it is written out, not just a few chosen
    // figures. Record A is expected to stay at index 0, and the same comparison is made again
    // after B is kept.
    run.check(QStringLiteral("record A: unchanged bit for bit after the edit and the solve of B"),
              keptRecordJson(window.project.keptResults.value(0)) == run.recordAText);
    KeptResult presentB;
    // The call is made inside the check, yet its reason can still be shown: run.reason is passed
    // by reference and read only once the call has finished. A list that still has one record
    // shows that building presentB did not store it.
    run.check(QStringLiteral("present B: offered as a record built as a keep would build it, not stored"),
              window.presentResultRecord(presentB, run.freshReason()) && window.project.keptResults.size() == 1,
              run.reason);

    // How two records differ.
    const QList<CompareRow> rows = compareRows(run.recordA.rows, presentB.rows);
    // Points into rows, which therefore has to stay alive and unchanged while the pointer is in
    // use.
    const CompareRow* apogeeRow = findCompareRow(rows, QStringLiteral("flight.apogee"));
    // A flight that was not flown has no apogee, and a row without a difference no difference: their
    // zeros are not printed as figures.
    if (!resultA.flight.solved || !resultB.flight.solved)
        std::cout << "    apogee A " << flownApogee(resultA.flight).toStdString() << ", B "
                  << flownApogee(resultB.flight).toStdString() << std::endl;
    else if (!apogeeRow || !apogeeRow->hasDifference)
        std::cout << "    apogee A " << resultA.flight.apogee_m << " m, B " << resultB.flight.apogee_m
                  << " m; no difference in the comparison" << std::endl;
    else
        std::cout << "    apogee A " << resultA.flight.apogee_m << " m, B " << resultB.flight.apogee_m << " m; difference "
                  << apogeeRow->difference << " m, " << apogeeRow->percent << " %" << std::endl;
    // Worked out from the two solve results and not from the records, so the check is independent
    // of compareRows. Apogees of 1000 m for A and 990 m for B would give -10 m and -1 %.
    const double dApogee = resultB.flight.apogee_m - resultA.flight.apogee_m;
    const double pApogee = 100.0 * dApogee / std::fabs(resultA.flight.apogee_m);
    // Requiring the two apogees to differ keeps the check from passing on 0 = 0, which would say
    // nothing about the sign or the baseline of the percent.
    run.check(QStringLiteral("compare: apogee difference is B - A and the percent is 100 (B - A)/|A|, recomputed from "
                             "the two results"),
              apogeeRow && apogeeRow->hasDifference && near(apogeeRow->difference, dApogee) &&
                  apogeeRow->percentState == 0 && near(apogeeRow->percent, pApogee) &&
                  resultA.flight.apogee_m != resultB.flight.apogee_m);
    // Only the fin span was edited, so both solves burn the same grain. The difference is
    // therefore required to be exactly 0.0, besides agreeing with the one recomputed from the
    // results.
    const CompareRow* impulseRow = findCompareRow(rows, QStringLiteral("motor.totalImpulse"));
    run.check(QStringLiteral("compare: the motor is the same: total impulse difference 0 (same grain), percent 0"),
              impulseRow && impulseRow->hasDifference &&
                  near(impulseRow->difference, resultB.burn.totalImpulseAmbientNS - resultA.burn.totalImpulseAmbientNS) &&
                  impulseRow->difference == 0.0);
    const CompareRow* drogueRow = findCompareRow(rows, QStringLiteral("flight.drogueDescentRate"));
    run.check(QStringLiteral("compare: a row unavailable on both sides gives no difference (not available, not 0)"),
              run.fixture.flight.drogueDiameterM > 0.0 ||
                  (drogueRow && !drogueRow->hasDifference && std::isnan(drogueRow->difference)));
    // The difference is 5 - 0 = 5, but a percent would divide by 0. percentState must be 1 here,
    // where the apogee row with its usable percent has 0.
    const QList<CompareRow> zero = compareRows({plainRow("x", "force", 0.0, true)}, {plainRow("x", "force", 5.0, true)});
    run.check(QStringLiteral("compare: a zero baseline gives the difference and the percent undefined"),
              zero.size() == 1 && zero[0].hasDifference && zero[0].difference == 5.0 && zero[0].percentState == 1);
    // Two ways to lack a value: "rail" is in both lists but unavailable in the baseline, and "a"
    // is in the baseline alone. Both must come back, in the baseline's order, with no difference.
    const QList<CompareRow> missing = compareRows(
        {plainRow("rail", "speed", 0.0, false), plainRow("a", "time", 1.0, true)}, {plainRow("rail", "speed", 30.0, true)});
    run.check(QStringLiteral("compare: unavailable on one side, or missing on one side: difference not available"),
              missing.size() == 2 && missing[0].key == QLatin1String("rail") && missing[1].key == QLatin1String("a") &&
                  !missing[0].hasDifference && !missing[1].hasDifference && missing[1].inBaseline &&
                  !missing[1].inCandidate);

    // The inputs that differ.
    const QList<InputDifference> inputs = inputDifferences(run.recordA.inputs, presentB.inputs);
    // Printed before the check and whether or not it passes, so that an unexpected extra field can
    // be named from the output.
    QStringList listed;
    for (const InputDifference& d : inputs)
        listed.append(d.path + QStringLiteral(" = ") + d.baseline + QStringLiteral(" -> ") + d.candidate);
    std::cout << "    inputs that differ: " << listed.join(QStringLiteral("; ")).toStdString() << std::endl;
    // The differences hold text, so the earlier span is formatted with up to 10 significant digits
    // to match. The size of 1 is what shows that the edit and the solve changed no other input.
    run.check(QStringLiteral("inputs: exactly the changed field, flight.vehicle.fins[0].spanM, the example's span -> "
                             "0.11"),
              inputs.size() == 1 && inputs[0].path == QLatin1String("flight.vehicle.fins[0].spanM") &&
                  inputs[0].baseline == QString::number(run.spanBeforeEdit, 'g', 10) &&
                  inputs[0].candidate == QLatin1String("0.11"));
    // "t" differs in length and content, "n" is equal and must give no line, and "m" exists in the
    // second object alone.
    const QJsonObject listA{{QStringLiteral("t"), QJsonArray{1, 2, 3}}, {QStringLiteral("n"), QStringLiteral("a")}};
    const QJsonObject listB{{QStringLiteral("t"), QJsonArray{1, 2, 4, 5}},
                            {QStringLiteral("n"), QStringLiteral("a")},
                            {QStringLiteral("m"), 1}};
    const QList<InputDifference> lists = inputDifferences(listA, listB);
    // QJsonObject keeps its keys sorted, which would put "m" before "t". Expecting "t" first
    // therefore fixes the order of the list: fields of the baseline, then those that were added.
    run.check(QStringLiteral("inputs: a list of numbers that differs is one line (3 values -> 4 values); an added field "
                             "is listed as added"),
              lists.size() == 2 && lists[0].path == QLatin1String("t") && lists[0].kind == QLatin1String("array") &&
                  lists[0].baseline == QLatin1String("3 values") && lists[0].candidate == QLatin1String("4 values") &&
                  lists[1].path == QLatin1String("m") && lists[1].kind == QLatin1String("added"));

    // Keep B, and whose solve key the present inputs have.
    run.check(QStringLiteral("keep B: kept as a second, independent record"),
              window.keepPresentResult(QStringLiteral("Candidate B"), run.freshReason()) &&
                  window.project.keptResults.size() == 2 &&
                  keptRecordJson(window.project.keptResults.value(0)) == run.recordAText,
              run.reason);
    // Taken after the keep, at index 1 behind record A. The Compare tab phase selects this record
    // by its id.
    run.recordB = window.project.keptResults.value(1);
    window.readProjectFromUi();
    const QString keyB = window.solveKeyHash(window.project);
    // Both halves are needed: equality with B shows that keeping did not disturb the key, and
    // inequality with A shows that the fin span is part of it.
    run.check(QStringLiteral("solve key: B's record is the present inputs' key, A's is not"),
              keyB == run.recordB.solveKey && keyB != run.recordA.solveKey);
}

}  // namespace thlm
