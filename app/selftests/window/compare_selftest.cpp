// The Compare scenario on a real window: keep a solved design and a 3-D solve of it, change the
// design through the Vehicle Studio, solve and keep again, read the comparisons as the Compare tab
// shows them, take the records through the project file, and load, rename and remove them.
// This file holds the driver, the readers the phases share, and the first phase.
#include "app/selftests/window/compare_selftest.h"
#include "app/selftests/window/driver_solve_steps.h"
#include "app/selftests/selftest_store.h"

#include "app/modekit/cli_options.h"
#include "app/selftests/window/compare_selftest_run.h"
#include "app/selftests/window/window_selftest_steps.h"
#include "app/window/main_window.h"
#include "pages/compare/compare_pages.h"
#include "pages/compare/compare_panel.h"
#include "platform/drawing_picture.h"
#include "platform/picture_file.h"
#include "project/project_json.h"
#include "studio/vehicle_studio.h"
#include "ui/widget_picture.h"

#include <QDir>
#include <QJsonDocument>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>

namespace thlm {

// Searches at every depth below the window, since findChildren is recursive, and knows the widget
// by the exact label of one of its tabs. Relabelling the tab therefore makes this return null and
// compareTabShown answer false. The pointer is borrowed: the window's widget tree owns it.
QTabWidget* findCompareTabWidget(const MainWindow& window)
{
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QLatin1String("Compare"))
                return tabs;
    return nullptr;
}

// A hidden tab keeps its index and text in a QTabWidget, so findCompareTabWidget finds it all the
// same and isTabVisible has to decide. False covers both a hidden tab and a window that has no
// such tab.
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

// Records are compared as text: two count as equal when keptResultToJson writes the same for both.
// QJsonObject keeps its keys sorted, so the order in which members were inserted makes no
// difference.
QByteArray keptRecordJson(const KeptResult& record)
{
    return QJsonDocument(keptResultToJson(record)).toJson(QJsonDocument::Compact);
}

// One line per record in list order, so a missing, extra or reordered record changes the text just
// as a changed value does. Compact JSON holds no raw line break, so the line ends divide the
// records without doubt.
QByteArray keptRecordsJson(const QList<KeptResult>& records)
{
    QByteArray out;
    for (const KeptResult& r : records)
        out += keptRecordJson(r) + '\n';
    return out;
}

QString caveatLines(const QList<CompareCaveat>& caveats)
{
    QStringList lines;
    for (const CompareCaveat& c : caveats)
        lines.append(c.text);
    return lines.join(QLatin1Char('\n'));
}

// Takes off a single full stop so that a separator can follow: "No file." gives "No file", while
// "Wait..." keeps two of its dots. Empty text comes back unchanged.
QString asClause(const QString& reason)
{
    return reason.endsWith(QLatin1Char('.')) ? reason.chopped(1) : reason;
}

// Each reason is trimmed before asClause sees it, because a space after the full stop would hide
// the stop. Blank reasons are skipped, so callers can pass ones that may not be set: "", "A. " and
// "B." give "A; B".
QString joinedReasons(const QStringList& reasons)
{
    QStringList clauses;
    for (const QString& reason : reasons)
        if (!reason.trimmed().isEmpty())
            clauses << asClause(reason.trimmed());
    return clauses.join(QStringLiteral("; "));
}

// The result points into the caller's list, so that list must be a named one that outlives the
// pointer and is not changed meanwhile. Null means no row has the key, which callers test before
// reading a member.
const CompareRow* findCompareRow(const QList<CompareRow>& rows, const QString& key)
{
    for (const CompareRow& r : rows)
        if (r.key == key)
            return &r;
    return nullptr;
}

// The pointer leads into record.rows, so it must not be taken from a temporary record. With a
// repeated key the first row wins.
const KeptRow* findKeptRow(const KeptResult& record, const QString& key)
{
    for (const KeptRow& r : record.rows)
        if (r.key == key)
            return &r;
    return nullptr;
}

void CompareRun::picture(const QString& name)
{
    takeWindowPicture(checks, window.get(), outputDirectory, name);
}

namespace {

// The scroll areas below a widget in child order, a stack's pages in their index order: a stack
// raises the page it shows to the end of its children, which would otherwise reorder them.
void collectScrollAreas(QWidget* widget, QList<QScrollArea*>& areas)
{
    QList<QWidget*> children;
    if (auto* stack = qobject_cast<QStackedWidget*>(widget)) {
        for (int i = 0; i < stack->count(); ++i)
            children.append(stack->widget(i));
    } else {
        // children() also holds layouts and other objects that are no widgets, so those that fail
        // the cast are dropped.
        for (QObject* child : widget->children())
            if (auto* w = qobject_cast<QWidget*>(child))
                children.append(w);
    }
    for (QWidget* child : children) {
        // An area is added before its own contents are searched, so an outer area has a lower
        // index than those nested in it. The index given to pagePicture counts in this order.
        if (auto* area = qobject_cast<QScrollArea*>(child))
            areas.append(area);
        collectScrollAreas(child, areas);
    }
}

}  // namespace

// Pictures the content widget of one scroll area instead of the window. The index counts the areas
// as collectScrollAreas lists them. With no output folder, no panel or an index out of range it
// returns without reporting a check, so a run without pictures has fewer check lines.
void CompareRun::pagePicture(const QString& name, int index)
{
    if (outputDirectory.isEmpty() || !panel)
        return;
    QList<QScrollArea*> areas;
    collectScrollAreas(panel, areas);
    if (index < 0 || index >= areas.size() || !areas[index]->widget())
        return;
    deliverPostedEvents(3);
    QWidget* content = areas[index]->widget();
    check(QStringLiteral("picture: ") + name,
          savePictureFile(neededPicture(widgetPicture(*content)), QDir(outputDirectory).filePath(name)));
}

// Solves with the run's own tunnel request and mesh. On failure the reason is left in solveError,
// which is cleared first so that an earlier failure cannot be reported for this solve.
bool CompareRun::solveStudioFlow()
{
    solveError.clear();
    if (!studio) {
        solveError = QStringLiteral("the window has no Vehicle Studio to solve in");
        return false;
    }
    const bool solved = solveStudioFlowStep(*window, tunnel, tunnelMesh, 600, solveError, false);
    // Done after a failed solve too, so the studio is given the run's request whichever way the
    // solve ended.
    studio->setTunnelRequest(tunnel);
    return solved;
}

// The keep is tried only after a successful solve, so a false result has one cause, and `why`
// holds it: the solve's error, or the refusal with its own prefix. On success `why` is empty.
bool CompareRun::solveAndKeepStudy(const QString& name, QString& why)
{
    why.clear();
    if (!solveStudioFlow()) {
        why = solveError;
        return false;
    }
    QString refusal;
    if (!window->keepStudioStudy(&refusal, name)) {
        why = QStringLiteral("its keep was refused: ") + refusal;
        return false;
    }
    return true;
}

namespace {

// One filled part is enough, for example a nose length with no fins. The first check uses it to
// tell a fixture that was really read from a project with an empty vehicle.
bool vehicleNotEmpty(const VehicleInputs& v)
{
    return v.bodyDiameterM != 0.0 || v.nose.lengthM != 0.0 || !v.body.isEmpty() || !v.fins.isEmpty() ||
           !v.masses.isEmpty();
}

}  // namespace

// Needs storePath to be set. It creates the window and leaves the fixture, the panel pointer,
// result A and record A in `run`, where later phases read them, so it has to run first.
void runCompareFirstRecord(CompareRun& run)
{
    run.fixture = projectFromJson(readProjectFixture(QStringLiteral("examples/solid_rocket_knsb.json")));
    run.check(QStringLiteral("fixture: the solid example with its vehicle reads (run from the build or source folder)"),
              run.fixture.engineType == EngineType::Solid && vehicleNotEmpty(run.fixture.flight.vehicle));
    run.check(QStringLiteral("old file: a project without \"keptResults\" reads with no records and no problems, and "
                             "writes no such key"),
              run.fixture.keptResults.isEmpty() && run.fixture.keptResultProblems.isEmpty() &&
                  !projectToJson(run.fixture).contains(QStringLiteral("keptResults")));

    run.window = std::make_unique<MainWindow>(run.storePath);
    showSelftestWindow(*run.window);
    MainWindow& window = *run.window;
    window.testProjectAfterUiRoundTrip(run.fixture, EngineeringUnitSystem::Si, run.messages);
    // Borrowed from the window, and null when the window has no Compare pages; each later use
    // tests it.
    run.panel = window.comparePages ? window.comparePages->panel : nullptr;
    ComparePanel* panel = run.panel;

    run.check(QStringLiteral("tab: a Compare tab exists and is shown for a solid project"),
              panel && compareTabShown(window));
    // The && makes the order certain: the keep runs first and writes its refusal, and only then is
    // run.reason searched.
    run.check(QStringLiteral("keep: refused while nothing is solved, with the reason"),
              !window.keepPresentResult(QStringLiteral("x"), run.freshReason()) &&
                  run.reason.contains(QStringLiteral("Nothing is solved")),
              run.reason);
    window.showCompare(0);
    const QString empty = panel ? panel->resultsText() : QString();
    run.check(QStringLiteral("empty state: one sentence on what to do, and the present result is not offered"),
              empty.contains(QStringLiteral("No result is kept yet")) &&
                  empty.contains(QStringLiteral("not solved: solve to compare")));
    run.picture(QStringLiteral("compare04_01_empty_motor_flight_1280x800.png"));
    window.showCompare(1);
    const QString emptyStudies = panel ? panel->studiesText() : QString();
    run.check(QStringLiteral("empty state (wind tunnel): it points to Vehicle Studio's Keep in the project"),
              emptyStudies.contains(QStringLiteral("Vehicle Studio")) &&
                  emptyStudies.contains(QStringLiteral("Keep in the project")));
    run.picture(QStringLiteral("compare04_02_empty_wind_tunnel_1280x800.png"));

    solveMotorCaseStep(window);
    run.resultA = window.lastResult;
    run.check(QStringLiteral("solve A: the motor converged and the flight solved"),
              window.hasResult && !window.resultsStale && run.resultA.summary.convergence.converged &&
                  run.resultA.flight.solved);
    // Has to be read before the first keep, while the project still holds no record.
    run.check(QStringLiteral("status: no pointer to the Compare tab while nothing is kept"),
              !window.testStatusText().contains(QStringLiteral("Compare with a kept result")));
    // The screen is read into the project before hashing, so keyBefore stands for the inputs as
    // shown. It is the reference for the key taken after the keep.
    window.readProjectFromUi();
    const QString keyBefore = window.solveKeyHash(window.project);
    run.check(QStringLiteral("keep A: kept, one record"),
              window.keepPresentResult(QStringLiteral("Baseline A"), run.freshReason()) &&
                  window.project.keptResults.size() == 1,
              run.reason);
    // value(0) gives a default record when the keep failed, so the phase goes on and its checks
    // fail instead of the list being read out of range. The text is stored now because the last
    // phase compares record A with it after a removal.
    run.recordA = window.project.keptResults.value(0);
    run.recordAText = keptRecordJson(run.recordA);
    const KeptResult& a = run.recordA;
    // Stays false unless the result is still current. The key then has to match twice: with the
    // one from before the keep, and with the one stored in the record.
    bool keyKept = false;
    if (window.hasResult && !window.resultsStale) {
        window.readProjectFromUi();
        const QString key = window.solveKeyHash(window.project);
        keyKept = key == keyBefore && key == a.solveKey;
    }
    run.check(QStringLiteral("keep A: results stay current and the solve key of the inputs is unchanged by keeping"),
              keyKept);
    // A missing "flight" member would give an empty object here, and an empty object holds no
    // windTunnelStudies either. The test for "vehicle" below rules that out.
    const QJsonObject flightInputs = a.inputs.value(QStringLiteral("flight")).toObject();
    run.check(QStringLiteral("keep A: the record's inputs hold no keptResults and no windTunnelStudies"),
              !a.inputs.contains(QStringLiteral("keptResults")) &&
                  !flightInputs.contains(QStringLiteral("windTunnelStudies")) &&
                  flightInputs.contains(QStringLiteral("vehicle")));
    // The new name "again" does not make it a new result: the refusal goes by the solve, and the
    // count must still be one.
    run.check(QStringLiteral("keep A: a second keep of the same solve is refused, naming the record"),
              !window.keepPresentResult(QStringLiteral("again"), run.freshReason()) &&
                  run.reason.contains(QStringLiteral("already kept as \"Baseline A\"")) &&
                  window.project.keptResults.size() == 1,
              run.reason);
    run.check(QStringLiteral("keep A: provenance: build, motors flown, designed motor, thrust basis, aerodynamic basis"),
              !a.buildCommit.isEmpty() &&
                  QStringList(a.motorsFlown).join(QLatin1Char(' ')).contains(QStringLiteral("this project's motor")) &&
                  a.designedMotor.contains(QStringLiteral("Designed solid motor")) &&
                  a.thrustBasis.contains(QStringLiteral("ambient pressure")) &&
                  a.aeroBasis.startsWith(QStringLiteral("Aerodynamics flown:")),
              a.aeroBasis.left(80));
}

// The phases share one CompareRun and build on each other's records, so their order is fixed. If
// the store cannot be prepared, that is reported as a failed check and the run ends before a
// window exists.
int runCompareSelftest(const QString& outputDirectory, CompareTunnelMesh mesh)
{
    beginWindowSelftest("compare-selftest", outputDirectory);
    CompareRun run;
    run.outputDirectory = outputDirectory;
    // Set before the first phase, so that each tunnel solve of the run can follow the same choice.
    run.coarseTunnel = mesh == CompareTunnelMesh::Coarse;
    const SelftestStore store = prepareSelftestStore(run.temp, QStringLiteral("compare_selftest.sqlite3"));
    if (!store.failure.isEmpty()) {
        run.checks.report(QString::fromLatin1(kSelftestStoreCheck), false, store.failure);
        return run.checks.finish();
    }
    run.storePath = store.path;
    runCompareFirstRecord(run);
    runCompareRowsAndStudyA(run);
    runCompareSecondRecord(run);
    runCompareTab(run);
    runCompareProjectFile(run);
    runCompareLoadAndRemove(run);
    return finishWindowSelftest(run.checks, run.window);
}

// Passes no mesh, so the command line runs with the default Reduced one; Coarse is reached only by
// calling runCompareSelftest directly.
int runCompareSelftestMode(const CliContext& context)
{
    return runCompareSelftest(pathOptionValue(context.arguments, QStringLiteral("--compare-selftest")));
}

}  // namespace thlm
