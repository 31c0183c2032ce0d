// The studio self-test's kept wind-tunnel solve: the history the solve records and the chart
// shows, the record as the project file stores it, the strict reading of records, an edit of the
// vehicle against the flow shown and the record, solving again from the record alone, and putting
// the recorded vehicle back.
#include "app/selftests/studio/studio_selftest_window_groups.h"
#include "app/selftests/studio/studio_selftest_window_support.h"

#include "aero3d/flow_result.h"
#include "app/window/main_window.h"
#include "pages/flight/kept_study_window.h"
#include "project/project_json.h"
#include "project/units.h"
#include "studio/vehicle_studio.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace thlm::studioselftest::windowgroup {

using namespace studio;

namespace {

// The comparison is strict and false when either value is NaN, so a span that could not be read
// fails its check instead of passing.
bool near(double a, double b, double t)
{
    return std::fabs(a - b) < t;
}

// A vehicle without fins gives NaN, which near rejects at any tolerance, so an empty fin list
// shows up as a failed check and front() is not called on it.
double firstSpan(const VehicleInputs& v)
{
    return v.fins.isEmpty() ? qQNaN() : v.fins.front().spanM;
}

// Compares two vehicles whole: equal text means that everything vehicleInputsToJson writes is
// equal, with no list of fields to keep up here.
QByteArray indentedVehicle(const VehicleInputs& v)
{
    return QJsonDocument(vehicleInputsToJson(v)).toJson(QJsonDocument::Indented);
}

// The window's project as JSON with the first kept record changed, written back level by level.
QJsonObject withFirstRecord(MainWindow& window, const std::function<void(QJsonObject&)>& change)
{
    // Qt's toObject and toArray return values, not references, so the changed record reaches root
    // only because each level is inserted again below. The window keeps its own project; the
    // change lives in the JSON returned.
    QJsonObject root = projectToJson(currentProject(window));
    QJsonObject flight = root.value(QStringLiteral("flight")).toObject();
    QJsonArray studies = flight.value(QStringLiteral("windTunnelStudies")).toArray();
    QJsonObject record = studies.isEmpty() ? QJsonObject{} : studies.at(0).toObject();
    change(record);
    // replace needs an existing element. With no record kept, the change has been applied to an
    // empty object, which is appended as the first entry.
    if (studies.isEmpty())
        studies.append(record);
    else
        studies.replace(0, record);
    flight.insert(QStringLiteral("windTunnelStudies"), studies);
    root.insert(QStringLiteral("flight"), flight);
    return root;
}

// Has to run before editChecks: its last check keeps the same solve a second time, and after an
// edit the refusal would no longer be about a record already kept.
void historyChecks(Checks& c, MainWindow& window, VehicleStudio& page, const TunnelResult& result,
                   const WindTunnelStudy& record)
{
    const std::vector<HistoryPoint>& h = result.history;
    // An empty history gives a default point, so back() is not called on an empty vector; the
    // checks that use the point test for emptiness first.
    const HistoryPoint last = h.empty() ? HistoryPoint{} : h.back();
    // Without a flow shown (its solve refused, as the flow line above says) there is no history:
    // an empty point's zeros are no iteration count or residual of it.
    if (!result.shown)
        printLine(QStringLiteral("    history: none, no flow is shown (the wind tunnel's solve gave none)"));
    else
        printLine(QStringLiteral("    history: %1 points, last %2 iterations, update RMS %3, tolerance %4")
                      .arg(h.size())
                      .arg(last.iteration)
                      .arg(streamed(last.updateRms), streamed(result.tolerance)));
    // Starts false for an empty history, so the loop cannot turn "no points" into a pass.
    // Iterations 10, 20, 20 fail too, since each must be greater than the one before.
    bool increasing = !h.empty();
    for (size_t i = 1; i < h.size(); ++i)
        increasing = increasing && h[i].iteration > h[i - 1].iteration;
    c.check(QStringLiteral("history: the solve's history is not empty and its iterations increase"), increasing);
    // Compared exactly, without a tolerance: the record should hold the very number of the last
    // point, not one worked out again.
    c.check(QStringLiteral("history: its last point is the result's iteration count and update RMS"),
            !h.empty() && last.iteration == record.iterations && last.updateRms == record.updateRms);
    // Only a converged solve must have its RMS at or below the tolerance; one stopped early passes
    // that part. In both cases the tolerance must be finite and equal to the one in the record's
    // settings.
    c.check(QStringLiteral("history: a converged solve's last update RMS is at or below the tolerance used"),
            !h.empty() && std::isfinite(result.tolerance) && (!result.converged || last.updateRms <= result.tolerance)
                && result.tolerance == record.flowSettings.tolerance);
    const QString chart = page.historyText();
    c.check(QStringLiteral("history: the chart is titled for update RMS, and says the force history is not recorded"),
            chart.contains(QStringLiteral("Update RMS against iteration"))
                && chart.contains(QStringLiteral("Force history: not recorded by the solver."))
                && chart.contains(QStringLiteral("CFL")));
    // The sizes are compared first so that the indexing below stays in range, and the loop stops
    // at the first difference.
    bool same = record.history.iteration.size() == h.size() && record.history.updateRms.size() == h.size();
    for (size_t i = 0; same && i < h.size(); ++i)
        same = record.history.iteration[i] == h[i].iteration && record.history.updateRms[i] == h[i].updateRms;
    c.check(QStringLiteral("history: the kept record holds the same history"), same);

    QString reason;
    // The flag as it was noted earlier in the run. It must have been clear then and be clear now;
    // a flag that was already set would say nothing about what keeping a record does.
    const bool staleBefore = carried(window, "studioSelftest.staleBeforeKeep").toBool();
    // Nothing was solved or edited since the record was kept, so this second call must return
    // false and give its reason. The count of one study in the check shows that no duplicate was
    // added.
    const bool keptAgain = keepStudyUnnamed(window, &reason);
    c.check(QStringLiteral("wind tunnel: keeping a record does not make the results stale, and keeping the same solve "
                           "again is refused as already kept"),
            !staleBefore && !window.resultsStale && !keptAgain && reason.contains(QStringLiteral("already kept"))
                && currentProject(window).flight.windTunnelStudies.size() == 1);
}

// Works on files and parsed copies. The altered records made here are not loaded into the window,
// so editChecks still finds the flow and the record as they were.
void fileChecks(Checks& c, MainWindow& window, const QString& tempDir, const WindTunnelStudy& record,
                const ProjectData& fixture)
{
    const QString path = tempDir + QStringLiteral("/studio_study.json");
    const qint64 written = writeProjectFile(currentProject(window), path);
    const ProjectData reopened = studioselftest::readProjectFixture(path);
    const QList<WindTunnelStudy>& back = reopened.flight.windTunnelStudies;
    // The coefficients are compared with ==, so they must survive being written as decimal text
    // and read back without losing a digit.
    c.check(QStringLiteral("study: saved and reopened, the record comes back identical and with no read problems"),
            written > 0 && readProblems(reopened).isEmpty() && back.size() == 1 && back.front().cn == record.cn
                && back.front().xcpM == record.xcpM && back.front().shapeKey == record.shapeKey
                && back.front().solvedAtUtc == record.solvedAtUtc);
    // The history must not be empty, because two empty lists would compare equal and prove
    // nothing.
    c.check(QStringLiteral("study: the record's history round-trips through JSON exactly"),
            back.size() == 1 && !record.history.iteration.empty()
                && back.front().history.iteration == record.history.iteration
                && back.front().history.updateRms == record.history.updateRms);

    // Takes one value off the RMS list and leaves the iteration list alone: 5 iterations would
    // then stand beside 4 RMS values. The inner object is a copy, hence the two inserts at the
    // end.
    const ProjectData shortened = projectFromJson(withFirstRecord(window, [](QJsonObject& r) {
        QJsonObject history = r.value(QStringLiteral("history")).toObject();
        QJsonArray rms = history.value(QStringLiteral("updateRms")).toArray();
        // QJsonArray::removeLast must not be called on an empty array.
        if (!rms.isEmpty())
            rms.removeLast();
        history.insert(QStringLiteral("updateRms"), rms);
        r.insert(QStringLiteral("history"), history);
    }));
    // The record itself must still be read: one study remains, with its history left empty and the
    // problem reported.
    c.check(QStringLiteral("study: a history whose two lists differ in length is reported and not read"),
            readProblems(shortened).join(QLatin1Char(' ')).contains(QStringLiteral("history"))
                && shortened.flight.windTunnelStudies.size() == 1
                && shortened.flight.windTunnelStudies.front().history.iteration.empty());

    // Adds a key the reader does not know. The check looks for the key's name in the problem text,
    // so a general complaint about the record would not be enough.
    const ProjectData unknown = projectFromJson(
        withFirstRecord(window, [](QJsonObject& r) { r.insert(QStringLiteral("liftCurve"), 1); }));
    c.check(QStringLiteral("study: a project without studies reads as before; an unknown key inside a record is "
                           "reported, not ignored"),
            fixture.flight.windTunnelStudies.isEmpty() && readProblems(fixture).isEmpty()
                && readProblems(unknown).join(QLatin1Char(' ')).contains(QStringLiteral("liftCurve")));
}

// Leaves the window with fins of 90 mm span, which reopenChecks saves and then expects to find as
// 0.09 m.
void editChecks(Checks& c, MainWindow& window, VehicleStudio& page, const WindTunnelStudy& record)
{
    page.select({int(PartKind::FinSet), 0});
    QString error;
    // The text is in the display unit, millimetres here because the group set SI, so 90 becomes
    // 0.09 m.
    const bool typed = page.editSelected(QStringLiteral("spanM"), QStringLiteral("90"), &error);
    const bool stale = page.flowResult().shown && page.flowResult().stale;
    QString reason;
    // The attempt to keep is made only when the edit was taken and the flow is stale, since &&
    // stops at the first false.
    c.check(QStringLiteral("wind tunnel: editing the vehicle marks the solved flow out of date, and it can no longer "
                           "be kept"),
            typed && stale && !keepStudyUnnamed(window, &reason));
    const QList<WindTunnelStudy> studies = currentProject(window).flight.windTunnelStudies;
    // The record holds the key of the vehicle that was solved, and the page now shows a 90 mm
    // span, so the two keys have to differ. Equal keys would mean the record had followed the
    // edit.
    c.check(QStringLiteral("wind tunnel: the record kept earlier stays, now marked as for another shape"),
            studies.size() == 1 && studies.front().shapeKey != vehicleShapeKey(page.document().vehicle()));
    c.check(QStringLiteral("wind tunnel: editing the vehicle marks the solved flow out of date"),
            page.flowResult().shown && page.flowResult().stale);

    const double spanAtSolve = carried(window, "studioSelftest.spanAtSolveM").toDouble();
    // The shape key is worked out again from the recorded vehicle and must equal the stored one,
    // which ties the two parts of the record together. The mesh counts and the iteration limit
    // must be those of the earlier solve.
    c.check(QStringLiteral("study: the record carries the solved vehicle (80 mm fins were 95 mm at the solve) and all "
                           "settings"),
            record.vehicleRecorded && record.settingsKnown && near(firstSpan(record.vehicle), spanAtSolve, 1e-12)
                && vehicleShapeKey(record.vehicle) == record.shapeKey && record.meshSettings.bodyColumns == 64
                && record.meshSettings.azimuthalCells == 18 && record.flowSettings.maxIterations == kTunnelIterations
                && record.vehicle.aeroTable.isEmpty());
}

// The steps build on each other: save the edited project, reopen it, solve from its record,
// restore and undo, then load a stripped record. The window is left on the stripped project.
void reopenChecks(Checks& c, MainWindow& window, VehicleStudio& page, const QString& tempDir,
                  const WindTunnelStudy& record, const ProjectData& fixture)
{
    const QString path = tempDir + QStringLiteral("/studio_study_then_edited.json");
    c.check(QStringLiteral("study: the project is saved with the present vehicle edited (90 mm span) and the record of "
                           "the 95 mm one"),
            writeProjectFile(currentProject(window), path) > 0);

    QList<QString> messages;
    // Another project is opened in between, so that what is checked after the reopening comes from
    // the file and not from what the window still held.
    window.testProjectAfterUiRoundTrip(fixture, EngineeringUnitSystem::Si, messages);
    const ProjectData reread = studioselftest::readProjectFixture(path);
    window.testProjectAfterUiRoundTrip(reread, EngineeringUnitSystem::Si, messages);
    window.showVehicleStudio();
    const ProjectData present = currentProject(window);
    const QList<WindTunnelStudy>& studies = present.flight.windTunnelStudies;
    c.check(QStringLiteral("study: reopened, the present vehicle is the edited one and the record is intact, with no "
                           "read problems"),
            readProblems(reread).isEmpty() && near(firstSpan(present.flight.vehicle), 0.09, 1e-12)
                && studies.size() == 1 && studies.front().vehicleRecorded && studies.front().settingsKnown
                && indentedVehicle(studies.front().vehicle) == indentedVehicle(record.vehicle));

    aero3d::FlowResult again;
    QString error;
    // The present vehicle has a 90 mm span and the record a 95 mm one. Coefficients equal to the
    // recorded ones therefore show that the solve took its inputs from the record.
    const bool solved = solveKeptStudyAgain(window, 0, false, &again, &error);
    printLine(solvedAgainLine(solved, error, again, record));
    c.check(QStringLiteral("study: solved again from the record alone, after the edit and the reopen, it gives the "
                           "recorded coefficients"),
            solved && again.converged == record.converged && std::fabs(again.cn - record.cn) < 1e-9
                && std::fabs(again.ca - record.ca) < 1e-9 && std::fabs(again.cm - record.cm) < 1e-9
                && std::fabs(again.xcpM - record.xcpM) < 1e-9);
    // Read from the window again after the solve, so that a change the solve made to the project
    // would be seen.
    const ProjectData after = currentProject(window);
    c.check(QStringLiteral("study: solving it again changed neither the present vehicle nor the record"),
            near(firstSpan(after.flight.vehicle), 0.09, 1e-12) && after.flight.windTunnelStudies.size() == 1
                && after.flight.windTunnelStudies.front().cn == record.cn);

    // The shape and the Mach number must be read before the undo below, which takes the restored
    // vehicle away again.
    const bool restored = window.restoreStudioStudy(0, &error);
    const bool recordedShape = vehicleShapeKey(currentProject(window).flight.vehicle) == record.shapeKey;
    const bool card = near(page.tunnelRequest().mach, 2.0, 1e-12);
    // A single undo has to bring back the 90 mm span; a restore recorded as several steps could
    // stop part of the way.
    const bool undone = page.undo();
    c.check(QStringLiteral("study: its vehicle and conditions can be put back as the present ones, in one step that "
                           "undo takes back"),
            restored && recordedShape && card && undone
                && near(firstSpan(currentProject(window).flight.vehicle), 0.09, 1e-12));

    // Takes out the three parts a new solve needs. Their absence must read as "not recorded" and
    // not as a read problem.
    const ProjectData stripped = projectFromJson(withFirstRecord(window, [](QJsonObject& r) {
        r.remove(QStringLiteral("vehicle"));
        r.remove(QStringLiteral("meshSettings"));
        r.remove(QStringLiteral("flowSettings"));
    }));
    window.testProjectAfterUiRoundTrip(stripped, EngineeringUnitSystem::Si, messages);
    window.showVehicleStudio();
    // Cleared so that the text checked below can only come from the refused call.
    error.clear();
    const bool againStripped = solveKeptStudyAgain(window, 0, false, nullptr, &error);
    c.check(QStringLiteral("study: a record without its vehicle and settings reads without problems and is refused for "
                           "solving again, with the reason"),
            readProblems(stripped).isEmpty() && !stripped.flight.windTunnelStudies.isEmpty()
                && !stripped.flight.windTunnelStudies.front().vehicleRecorded && !againStripped
                && error.contains(QStringLiteral("without its vehicle")));
}

}  // namespace

// The order matters: the first two groups need the flow as solved, the third edits the vehicle,
// and the fourth starts from that edit.
void keptStudyChecksGroup(Checks& c, MainWindow& window, studio::VehicleStudio& page, const QString& tempDir)
{
    // The spans typed and checked below are in millimetres, so the display units must be SI
    // whatever an earlier group left.
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    // The flow and the record the wind-tunnel checks left: nothing has changed them since.
    const TunnelResult result = page.flowResult();
    const QList<WindTunnelStudy> studies = currentProject(window).flight.windTunnelStudies;
    // Held by value, so it stays the reference the later groups compare with while the window's
    // project is edited and replaced. With no study kept, the checks run against a default record
    // instead of calling front() on an empty list.
    const WindTunnelStudy record = studies.isEmpty() ? WindTunnelStudy{} : studies.front();
    const ProjectData fixture = studioselftest::readProjectFixture(QStringLiteral("examples/solid_rocket_knsb.json"));
    historyChecks(c, window, page, result, record);
    fileChecks(c, window, tempDir, record, fixture);
    editChecks(c, window, page, record);
    reopenChecks(c, window, page, tempDir, record, fixture);
}

}  // namespace thlm::studioselftest::windowgroup

namespace thlm::studioselftest {

// Expects a page whose flow is solved and one record of it already kept; nothing here solves or
// keeps that first one.
void keptStudyChecks(Checks& c, MainWindow& window, studio::VehicleStudio& page, const QString& tempDir)
{
    windowgroup::keptStudyChecksGroup(c, window, page, tempDir);
}

}  // namespace thlm::studioselftest
