// The Compare scenario on a real window: keep a solved design, change it, solve and keep again,
// and read the comparison as the Compare tab shows it. The steps that need a 3-D flow solve or the
// Vehicle Studio say so and are not counted.
#include "app/selftests/window/compare_selftest.h"

#include "app/modekit/cli_options.h"
#include "app/selftests/window_selftest_report.h"
#include "app/selftests/window/window_selftest_steps.h"
#include "app/window/main_window.h"
#include "pages/compare/compare_pages.h"
#include "pages/compare/compare_panel.h"
#include "pages/compare/compare_rows.h"
#include "pages/flight/flight_pages.h"
#include "project/project_json.h"
#include "platform/picture_file.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>

namespace thlm {

namespace {

void reportSkip(const QString& label, const char* needs)
{
    std::printf("  [SKIP] %s (needs the %s)\n", label.toUtf8().constData(), needs);
    std::fflush(stdout);
}

QTabWidget* findCompareTabWidget(const MainWindow& window)
{
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QLatin1String("Compare"))
                return tabs;
    return nullptr;
}

bool compareTabShown(const MainWindow& window)
{
    QTabWidget* tabs = findCompareTabWidget(window);
    if (!tabs)
        return false;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QLatin1String("Compare"))
            return tabs->isTabVisible(i);
    return false;
}

QByteArray keptRecordJson(const KeptResult& record)
{
    return QJsonDocument(keptResultToJson(record)).toJson(QJsonDocument::Compact);
}

template <class Records>
QByteArray keptRecordsJson(const Records& records)
{
    QByteArray out;
    for (const KeptResult& r : records)
        out += keptRecordJson(r) + '\n';
    return out;
}

template <class Caveats>
QString caveatLines(const Caveats& caveats)
{
    QStringList lines;
    for (const CompareCaveat& c : caveats)
        lines.append(c.text);
    return lines.join(QLatin1Char('\n'));
}

template <class Rows>
const CompareRow* findCompareRow(const Rows& rows, const QString& key)
{
    for (const CompareRow& r : rows)
        if (r.key == key)
            return &r;
    return nullptr;
}

const KeptRow* findKeptRow(const KeptResult& record, const char* key)
{
    for (const KeptRow& r : record.rows)
        if (r.key == QLatin1String(key))
            return &r;
    return nullptr;
}

bool vehicleNotEmpty(const VehicleInputs& v)
{
    return v.bodyDiameterM != 0.0 || v.nose.lengthM != 0.0 || !v.body.isEmpty() || !v.fins.isEmpty() ||
           !v.masses.isEmpty();
}

bool near(double a, double b)
{
    return std::fabs(a - b) <= 1e-12 * std::max({std::fabs(a), std::fabs(b), 1.0});
}

KeptRow plainRow(const char* key, const char* quantity, double value, bool available)
{
    return {QLatin1String(key), QStringLiteral("g"), QLatin1String(key), QLatin1String(quantity),
            available ? value : std::nan(""), available};
}

void takePagePicture(WindowSelftestChecks& checks, ComparePanel* panel, int page, const QString& outputDirectory,
                     const QString& name)
{
    if (outputDirectory.isEmpty() || !panel)
        return;
    auto* area = qobject_cast<QScrollArea*>(panel->pageTabs->widget(page));
    if (!area || !area->widget())
        return;
    panel->setPage(page);
    QWidget* inner = area->widget();
    inner->resize(1280, inner->sizeHint().height());
    deliverPostedEvents(3);
    const bool saved = savePictureFile(inner->grab(), QDir(outputDirectory).filePath(name));
    std::printf("    picture %s: page %d x %d\n", name.toUtf8().constData(), inner->width(), inner->height());
    checks.report(QStringLiteral("picture: ") + name, saved);
}

}  // namespace

int runCompareSelftest(const QString& outputDirectory)
{
    beginWindowSelftest("compare-selftest", outputDirectory);
    WindowSelftestChecks checks;
    const auto check = [&checks](const QString& label, bool pass, const QString& detail = QString()) {
        checks.report(label, pass, detail);
    };

    // Set-up, the fixture and an old file.
    const ProjectData fixture = projectFromJson(readProjectFixture(QStringLiteral("examples/solid_rocket_knsb.json")));
    check(QStringLiteral("fixture: the solid example with its vehicle reads (run from loomwright_native)"),
          fixture.engineType == EngineType::Solid && vehicleNotEmpty(fixture.flight.vehicle));
    check(QStringLiteral("old file: a project without \"keptResults\" reads with no records and no problems, and writes "
                         "no such key"),
          fixture.keptResults.isEmpty() && fixture.keptResultProblems.isEmpty() &&
              !projectToJson(fixture).contains(QStringLiteral("keptResults")));

    QTemporaryDir temp;
    auto window = std::make_unique<MainWindow>(temp.path() + QStringLiteral("/compare_selftest.sqlite3"));
    showSelftestWindow(*window);
    QList<QString> messages;
    window->testProjectAfterUiRoundTrip(fixture, EngineeringUnitSystem::Si, messages);
    ComparePanel* panel = window->comparePages ? window->comparePages->panel : nullptr;
    const auto picture = [&](const QString& name) { takeWindowPicture(checks, window.get(), outputDirectory, name); };
    QString reason;

    check(QStringLiteral("tab: a Compare tab exists and is shown for a solid project"), panel && compareTabShown(*window));
    check(QStringLiteral("keep: refused while nothing is solved, with the reason"),
          !window->keepPresentResult(QStringLiteral("x"), &reason) && reason.contains(QStringLiteral("Nothing is solved")),
          reason);
    window->showCompare(0);
    const QString empty = panel ? panel->resultsText() : QString();
    check(QStringLiteral("empty state: one sentence on what to do, and the present result is not offered"),
          empty.contains(QStringLiteral("No result is kept yet")) &&
              empty.contains(QStringLiteral("not solved: solve to compare")));
    picture(QStringLiteral("compare04_01_empty_motor_flight_1280x800.png"));
    window->showCompare(1);
    const QString emptyStudies = panel ? panel->studiesText() : QString();
    check(QStringLiteral("empty state (wind tunnel): it points to Vehicle Studio's Keep in the project"),
          emptyStudies.contains(QStringLiteral("Vehicle Studio")) &&
              emptyStudies.contains(QStringLiteral("Keep in the project")));
    picture(QStringLiteral("compare04_02_empty_wind_tunnel_1280x800.png"));

    // Solve A and keep it.
    window->testSolveMotorCase();
    const EngineSolveResult resultA = window->lastResult;
    check(QStringLiteral("solve A: the motor converged and the flight solved"),
          window->hasResult && !window->resultsStale && resultA.summary.convergence.converged && resultA.flight.solved);
    check(QStringLiteral("status: no pointer to the Compare tab while nothing is kept"),
          !window->testStatusText().contains(QStringLiteral("Compare with a kept result")));
    window->readProjectFromUi();
    const QString keyBefore = window->solveKeyHash(window->project);
    check(QStringLiteral("keep A: kept, one record"),
          window->keepPresentResult(QStringLiteral("Baseline A"), &reason) && window->project.keptResults.size() == 1,
          reason);
    const KeptResult recordA = window->project.keptResults.value(0);
    const QByteArray recordAText = keptRecordJson(recordA);
    bool keyKept = false;
    if (window->hasResult && !window->resultsStale) {
        window->readProjectFromUi();
        const QString key = window->solveKeyHash(window->project);
        keyKept = key == keyBefore && key == recordA.solveKey;
    }
    check(QStringLiteral("keep A: results stay current and the solve key of the inputs is unchanged by keeping"), keyKept);
    const QJsonObject flightInputs = recordA.inputs.value(QStringLiteral("flight")).toObject();
    check(QStringLiteral("keep A: the record's inputs hold no keptResults and no windTunnelStudies"),
          !recordA.inputs.contains(QStringLiteral("keptResults")) &&
              !flightInputs.contains(QStringLiteral("windTunnelStudies")) && flightInputs.contains(QStringLiteral("vehicle")));
    check(QStringLiteral("keep A: a second keep of the same solve is refused, naming the record"),
          !window->keepPresentResult(QStringLiteral("again"), &reason) &&
              reason.contains(QStringLiteral("already kept as \"Baseline A\"")) && window->project.keptResults.size() == 1,
          reason);
    check(QStringLiteral("keep A: provenance: build, motors flown, designed motor, thrust basis, aerodynamic basis"),
          !recordA.buildCommit.isEmpty() &&
              QStringList(recordA.motorsFlown).join(QLatin1Char(' ')).contains(QStringLiteral("this project's motor")) &&
              recordA.designedMotor.contains(QStringLiteral("Designed solid motor")) &&
              recordA.thrustBasis.contains(QStringLiteral("ambient pressure")) &&
              recordA.aeroBasis.startsWith(QStringLiteral("Aerodynamics flown:")),
          recordA.aeroBasis.left(80));

    // The record's rows and curves.
    const KeptRow* drogue = findKeptRow(recordA, "flight.drogueDescentRate");
    const KeptRow* apogee = findKeptRow(recordA, "flight.apogee");
    check(QStringLiteral("rows: apogee is the result's apogee; the drogue's rate, with no drogue in the example, is not "
                         "available (not 0)"),
          apogee && apogee->available && apogee->value == resultA.flight.apogee_m &&
              (fixture.flight.drogueDiameterM > 0.0 || (drogue && !drogue->available && std::isnan(drogue->value))));
    check(QStringLiteral("curves: thrust and altitude kept, at most 401 points each"),
          !recordA.thrustN.isEmpty() && recordA.thrustN.size() <= 401 && !recordA.altitudeM.isEmpty() &&
              recordA.altitudeM.size() <= 401);
    reportSkip(QStringLiteral("study A: a reduced-mesh 3-D solve of A, kept with its name"), "3-D flow solver");
    reportSkip(QStringLiteral("study A: a second keep of the same 3-D solve is refused as already kept"),
               "3-D flow solver");

    // An edit of the first fin set's span, through the Flight tab's fin form.
    window->readProjectFromUi();
    const double spanBefore = window->project.flight.vehicle.fins.value(0).spanM;
    QLineEdit* spanEdit = window->flightPages ? window->flightPages->finSpanEdit : nullptr;
    if (spanEdit)
        typeInto(spanEdit, QStringLiteral("110"));
    window->readProjectFromUi();
    const double spanAfter = window->project.flight.vehicle.fins.value(0).spanM;
    reportSkip(QStringLiteral("edit: the first fin set's span to 110 mm through the studio"), "Vehicle Studio");
    check(QStringLiteral("edit: the first fin set's span to 110 mm through the Flight tab's fin form"),
          spanEdit && std::fabs(spanAfter - 0.11) <= 1e-12 && std::fabs(spanBefore - 0.11) > 1e-6,
          QString::number(spanAfter, 'g', 17));

    // Stale inputs.
    check(QStringLiteral("keep: refused while the inputs are stale"),
          !window->keepPresentResult(QStringLiteral("stale"), &reason) && reason.contains(QStringLiteral("Inputs changed")),
          reason);
    window->showCompare(0);
    KeptResult unused;
    QString unusedReason;
    check(QStringLiteral("compare: with stale inputs the present result is not offered, and one line says why"),
          !window->presentResultRecord(unused, &unusedReason) && panel &&
              panel->resultsText().contains(QStringLiteral("The present inputs are not solved: solve to compare them.")));
    QString loadReason;
    const bool canLoad = window->canLoadKeptInputs(&loadReason);
    if (panel)
        panel->selectRecordRow(0);
    check(QStringLiteral("load: disabled while the present design is not a kept record, with the reason"),
          !canLoad && loadReason.contains(QStringLiteral("Keep the present result first")) && panel &&
              !panel->loadInputsButton->isEnabled() &&
              panel->loadInputsButton->toolTip().contains(QStringLiteral("Keep the present result first")),
          loadReason);

    // Solve B.
    window->testSolveMotorCase();
    const EngineSolveResult resultB = window->lastResult;
    check(QStringLiteral("solve B: converged and flown"), resultB.summary.convergence.converged && resultB.flight.solved);
    check(QStringLiteral("status: after a solve with a kept result the status line points to the Compare tab"),
          window->testStatusText().contains(QStringLiteral("Compare with a kept result on the Compare tab.")),
          window->testStatusText());
    check(QStringLiteral("record A: unchanged bit for bit after the edit and the solve of B"),
          keptRecordJson(window->project.keptResults.value(0)) == recordAText);
    KeptResult presentB;
    check(QStringLiteral("present B: offered as a record built as a keep would build it, not stored"),
          window->presentResultRecord(presentB, &reason) && window->project.keptResults.size() == 1);

    // Differences of two kept results.
    const QList<CompareRow> rows = compareRows(recordA.rows, presentB.rows);
    const CompareRow* apogeeRow = findCompareRow(rows, QStringLiteral("flight.apogee"));
    std::cout << "    apogee A " << resultA.flight.apogee_m << " m, B " << resultB.flight.apogee_m << " m; difference "
              << (apogeeRow ? apogeeRow->difference : 0.0) << " m, " << (apogeeRow ? apogeeRow->percent : 0.0) << " %"
              << std::endl;
    const double dApogee = resultB.flight.apogee_m - resultA.flight.apogee_m;
    const double pApogee = 100.0 * dApogee / std::fabs(resultA.flight.apogee_m);
    check(QStringLiteral("compare: apogee difference is B - A and the percent is 100 (B - A)/|A|, recomputed from the two "
                         "results"),
          apogeeRow && apogeeRow->hasDifference && near(apogeeRow->difference, dApogee) && apogeeRow->percentState == 0 &&
              near(apogeeRow->percent, pApogee) && resultA.flight.apogee_m != resultB.flight.apogee_m);
    const CompareRow* impulseRow = findCompareRow(rows, QStringLiteral("motor.totalImpulse"));
    check(QStringLiteral("compare: the motor is the same: total impulse difference 0 (same grain), percent 0"),
          impulseRow && impulseRow->hasDifference &&
              near(impulseRow->difference, resultB.burn.totalImpulseAmbientNS - resultA.burn.totalImpulseAmbientNS) &&
              impulseRow->difference == 0.0);
    const CompareRow* drogueRow = findCompareRow(rows, QStringLiteral("flight.drogueDescentRate"));
    check(QStringLiteral("compare: a row unavailable on both sides gives no difference (not available, not 0)"),
          fixture.flight.drogueDiameterM > 0.0 || (drogueRow && !drogueRow->hasDifference && std::isnan(drogueRow->difference)));
    const QList<CompareRow> zero = compareRows({plainRow("x", "force", 0.0, true)}, {plainRow("x", "force", 5.0, true)});
    check(QStringLiteral("compare: a zero baseline gives the difference and the percent undefined"),
          zero.size() == 1 && zero[0].hasDifference && zero[0].difference == 5.0 && zero[0].percentState == 1);
    const QList<CompareRow> missing = compareRows({plainRow("rail", "speed", 0.0, false), plainRow("a", "time", 1.0, true)},
                                                  {plainRow("rail", "speed", 30.0, true)});
    check(QStringLiteral("compare: unavailable on one side, or missing on one side: difference not available"),
          missing.size() == 2 && missing[0].key == QLatin1String("rail") && missing[1].key == QLatin1String("a") &&
              !missing[0].hasDifference && !missing[1].hasDifference && missing[1].inBaseline && !missing[1].inCandidate);

    // Input differences.
    const QList<InputDifference> inputs = inputDifferences(recordA.inputs, presentB.inputs);
    QStringList listed;
    for (const InputDifference& d : inputs)
        listed.append(d.path + QStringLiteral(" = ") + d.baseline + QStringLiteral(" -> ") + d.candidate);
    std::printf("    inputs that differ: %s\n", listed.join(QStringLiteral("; ")).toUtf8().constData());
    check(QStringLiteral("inputs: exactly the changed field, flight.vehicle.fins[0].spanM, the example's span -> 0.11"),
          inputs.size() == 1 && inputs[0].path == QLatin1String("flight.vehicle.fins[0].spanM") &&
              inputs[0].baseline == QString::number(spanBefore, 'g', 10) && inputs[0].candidate == QLatin1String("0.11"));
    const QJsonObject listA{{QStringLiteral("t"), QJsonArray{1, 2, 3}}, {QStringLiteral("n"), QStringLiteral("a")}};
    const QJsonObject listB{{QStringLiteral("t"), QJsonArray{1, 2, 4, 5}},
                            {QStringLiteral("n"), QStringLiteral("a")},
                            {QStringLiteral("m"), 1}};
    const QList<InputDifference> lists = inputDifferences(listA, listB);
    check(QStringLiteral("inputs: a list of numbers that differs is one line (3 values -> 4 values); an added field is "
                         "listed as added"),
          lists.size() == 2 && lists[0].path == QLatin1String("t") && lists[0].kind == QLatin1String("array") &&
              lists[0].baseline == QLatin1String("3 values") && lists[0].candidate == QLatin1String("4 values") &&
              lists[1].path == QLatin1String("m") && lists[1].kind == QLatin1String("added"));

    // Keep B.
    check(QStringLiteral("keep B: kept as a second, independent record"),
          window->keepPresentResult(QStringLiteral("Candidate B"), &reason) && window->project.keptResults.size() == 2 &&
              keptRecordJson(window->project.keptResults.value(0)) == recordAText,
          reason);
    const KeptResult recordB = window->project.keptResults.value(1);
    window->readProjectFromUi();
    const QString keyB = window->solveKeyHash(window->project);
    check(QStringLiteral("solve key: B's record is the present inputs' key, A's is not"),
          keyB == recordB.solveKey && keyB != recordA.solveKey);
    reportSkip(QStringLiteral("study B: a reduced-mesh 3-D solve of the 110 mm fins, kept"), "3-D flow solver");

    // The Compare tab as shown.
    window->readProjectFromUi();
    const QString keyBeforeTab = window->solveKeyHash(window->project);
    const bool resultBefore = window->hasResult;
    const bool staleBefore = window->resultsStale;
    const quint64 solvesBefore = window->solveCount;
    window->showCompare(0);
    const bool selected = panel && panel->selectPair(recordA.id, recordB.id);
    window->showCompare(1);
    window->readProjectFromUi();
    check(QStringLiteral("compare tab: opening it and selecting records changes no input, no result and no stale state"),
          selected && window->solveKeyHash(window->project) == keyBeforeTab && window->hasResult == resultBefore &&
              window->resultsStale == staleBefore && window->solveCount == solvesBefore);
    window->testShowPage(QStringLiteral("Flight"), QStringLiteral("Flight results"));
    window->showCompare(0);
    if (panel)
        panel->selectPair(recordA.id, recordB.id);
    const QString shown = panel ? panel->resultsText() : QString();
    check(QStringLiteral("compare tab: the table shows the apogee row, the difference column and the one input that "
                         "differs"),
          shown.contains(QStringLiteral("Apogee above the launch site")) &&
              shown.contains(QStringLiteral("flight.vehicle.fins[0].spanM")) &&
              shown.contains(QStringLiteral("CHART Designed motor thrust against time")));
    picture(QStringLiteral("compare04_03_motor_flight_A_vs_B_1280x800.png"));
    takePagePicture(checks, panel, 0, outputDirectory, QStringLiteral("compare04_04_motor_flight_A_vs_B_full_page.png"));
    if (panel)
        panel->selectPair(recordA.id, QStringLiteral("present"));
    check(QStringLiteral("compare tab: the present result (not kept) can be the candidate while results are current"),
          panel && panel->resultsText().contains(QStringLiteral("Apogee above the launch site")));
    if (!outputDirectory.isEmpty()) {
        // The same comparison in US customary units, for the eye.
        engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
        window->engineeringUnitSystem = EngineeringUnitSystem::UsCustomary;
        window->refreshEngineeringUnitUi();
        window->showCompare(0);
        panel->selectPair(recordA.id, recordB.id);
        picture(QStringLiteral("compare04_07_motor_flight_A_vs_B_us_1280x800.png"));
        takePagePicture(checks, panel, 0, outputDirectory,
                        QStringLiteral("compare04_08_motor_flight_A_vs_B_us_full_page.png"));
        engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
        window->engineeringUnitSystem = EngineeringUnitSystem::Si;
        window->refreshEngineeringUnitUi();
    }
    reportSkip(QStringLiteral("compare tab (wind tunnel): study A against study B: shapes differ (a design comparison), "
                              "the inviscid caveat names each record"),
               "3-D flow solver");

    // Rename, load and remove.
    check(QStringLiteral("rename: a blank name is refused and changes nothing"),
          !window->renameKeptResult(0, QStringLiteral("   "), &reason) &&
              window->project.keptResults.value(0).name == QLatin1String("Baseline A"),
          reason);
    check(QStringLiteral("rename: record A gets its new name, nothing else in it changes"),
          window->renameKeptResult(0, QStringLiteral("  Baseline A (80 mm fins) "), &reason) &&
              window->project.keptResults.value(0).name == QLatin1String("Baseline A (80 mm fins)"),
          reason);
    const QByteArray keptBeforeLoad = keptRecordsJson(window->project.keptResults);
    check(QStringLiteral("load: the present design is kept, so the inputs of A may be loaded"),
          window->canLoadKeptInputs(&reason), reason);
    const bool loaded = window->loadKeptInputs(0, &reason);
    window->readProjectFromUi();
    check(QStringLiteral("load: A's inputs are the project's, unsolved, the kept records unchanged"),
          loaded && !window->hasResult && window->solveKeyHash(window->project) == recordA.solveKey &&
              keptRecordsJson(window->project.keptResults) == keptBeforeLoad &&
              std::fabs(window->project.flight.vehicle.fins.value(0).spanM - spanBefore) < 1e-12,
          reason);
    check(QStringLiteral("remove: B is taken out, A stays"),
          window->removeKeptResult(1, &reason) && window->project.keptResults.size() == 1 &&
              window->project.keptResults.value(0).id == recordA.id,
          reason);
    window->showCompare(0);
    check(QStringLiteral("remove: with one record and nothing solved the tab asks for a second result"),
          panel && panel->resultsText().contains(QStringLiteral("A second result is needed")));

    // A liquid project keeps nothing.
    ProjectData liquid;
    window->testProjectAfterUiRoundTrip(liquid, EngineeringUnitSystem::Si, messages);
    window->hasResult = false;
    check(QStringLiteral("liquid: keeping is refused with the liquid sentence"),
          !window->keepPresentResult(QString(), &reason) && reason.contains(QStringLiteral("a liquid engine is not kept here")),
          reason);

    return finishWindowSelftest(checks, window);
}

int runCompareSelftestMode(const CliContext& context)
{
    return runCompareSelftest(pathOptionValue(context.arguments, QStringLiteral("--compare-selftest")));
}

}  // namespace thlm
