// A vehicle flight as a kept record and in comparisons, what the 3-D flow and the motor exports do
// with a project that designs no motor.
#include "app/selftests/window/vehicle_first_run.h"
#include "app/selftests/window/driver_solve_steps.h"
#include "app/selftests/window/window_selftest_steps.h"
#include "app/window/main_window.h"
#include "export/reports/motor_report_pngs.h"
#include "export/reports/solid_report.h"
#include "flowfield/mesh/dxf_export.h"
#include "pages/compare/compare_pages.h"
#include "pages/compare/compare_panel.h"
#include "pages/compare/compare_rows.h"
#include "pages/compare/kept_rows.h"
#include "pages/flight/flight_pages.h"
#include "pages/flight/vehicle_flow_results.h"
#include "project/aero3d_settings.h"
#include "studio/studio_tunnel.h"
#include "studio/vehicle_studio.h"

#include <QFileInfo>
#include <QLineEdit>

namespace thlm {

namespace {

// Gives the first row with the key, or null. The pointer leads into record.rows, so the record
// must outlive it and its rows must not change meanwhile.
const KeptRow* keptRow(const KeptResult& record, const char* key)
{
    for (const KeptRow& r : record.rows)
        if (r.key == QLatin1String(key))
            return &r;
    return nullptr;
}

// Runs through to the end and gives the last match, where keptRow stops at the first. The result
// points into rows, which must outlive it.
template <class Rows>
const CompareRow* lastCompareRow(const Rows& rows, const char* key)
{
    const CompareRow* found = nullptr;
    for (const CompareRow& r : rows)
        if (r.key == QLatin1String(key))
            found = &r;
    return found;
}

// Null when the window has no compare pages; the callers test for that before they use the panel.
ComparePanel* comparePanelOf(MainWindow& window)
{
    return window.comparePages ? window.comparePages->panel : nullptr;
}

// Keeps the first flight and stores its record as the baseline of the comparisons that follow. It
// must run before the fins are changed, while the window's result is still that flight.
void keepFirstFlight(VehicleFirstRun& run)
{
    MainWindow& window = *run.window;
    QString reason;
    run.check(QStringLiteral("keep: the vehicle flight is kept (its flight solved; no motor convergence asked)"),
              window.keepPresentResult(QStringLiteral("Vehicle A"), &reason), reason);
    // last() must not be called on an empty list. If the keep was refused, an empty record takes
    // its place, and the check below fails instead of the program.
    run.recordA = window.project.keptResults.isEmpty() ? KeptResult() : window.project.keptResults.last();
    const KeptResult& a = run.recordA;
    const KeptRow* fileImpulse = keptRow(a, "file.totalImpulse");
    const KeptRow* apogee = keptRow(a, "flight.apogee");
    // The figures are compared exactly, because the record must hold the flight's and the file's
    // own values and not rounded ones. The row pointers come before their values in the && chain,
    // so a missing row fails the check without being read.
    run.check(QStringLiteral("record: engineType vehicle_flight, no designed motor, no thrust curve, the motor flown "
                             "named, the file's rows"),
              a.engineType == QLatin1String("vehicle_flight") && a.designedMotor.isEmpty() && a.thrustTimeS.isEmpty() &&
                  !a.flightTimeS.isEmpty() &&
                  QStringList(a.motorsFlown).join(QLatin1Char(' ')).contains(QStringLiteral("(motor file)")) &&
                  !keptRow(a, "motor.totalImpulse") && fileImpulse &&
                  fileImpulse->value == motorFileTotalImpulseNs(run.exampleMotor) && apogee &&
                  apogee->value == run.firstFlight.flight.apogee_m);
}

// The fin span grows by 15 % through the Vehicle Studio, as a user makes the edit; the results go
// stale and a keep is refused until the vehicle is solved again.
void enlargeFins(VehicleFirstRun& run)
{
    MainWindow& window = *run.window;
    window.showVehicleStudio();
    studio::VehicleStudio* page = window.testStudio();
    // Brings the project up to date with the pages, so that the 15 % is taken from the span they
    // hold now.
    window.readProjectFromUi();
    // value(0) gives a default fin set, not an error, if the vehicle has no fins.
    const double span = window.project.flight.vehicle.fins.value(0).spanM;
    const QString label = QStringLiteral("edit: the fin span +15 % in Vehicle Studio makes the results stale; keep is "
                                         "refused");
    QString error;
    bool edited = false;
    if (page) {
        // editSelected works on the selected part, so fin set 0, whose span was just read, is
        // selected first.
        page->select(studio::PartId{static_cast<qint32>(studio::PartKind::FinSet), 0});
        // The span is stored in metres and entered in millimetres with one decimal: 0.06 m gives
        // 0.06 * 1.15 * 1000, entered as 69.0. The rounding can move the new span by up to 0.05
        // mm.
        edited = page->editSelected(QStringLiteral("spanM"), QString::number(span * 1.15 * 1000.0, 'f', 1), &error);
    } else {
        error = QStringLiteral("the window shows no Vehicle Studio");
    }
    // Ends here when the edit failed or the results still count as current. Trying to keep them
    // anyway could succeed and add a record that the later steps don't expect.
    if (!edited || !window.resultsStale) {
        run.check(label, false, edited ? QStringLiteral("the results were not marked stale") : error);
        return;
    }
    QString reason;
    const bool kept = window.keepPresentResult(QStringLiteral("stale"), &reason);
    // Being refused is not enough: the reason must be the changed inputs, so a keep refused on
    // other grounds fails the check.
    run.check(label, !kept && reason.contains(QStringLiteral("Inputs changed")), reason);
}

void keepSecondAndCompare(VehicleFirstRun& run)
{
    MainWindow& window = *run.window;
    // The edited fins left the results stale, and a keep would be refused again without this
    // solve.
    solveMotorCaseStep(window);
    const EngineSolveResult second = window.lastResult;
    QString reason;
    // The flight is tested first, so nothing is kept when the second solve did not fly.
    run.check(QStringLiteral("keep B: solved again and kept"),
              second.flight.solved && window.keepPresentResult(QStringLiteral("Vehicle B"), &reason), reason);
    run.recordB = window.project.keptResults.isEmpty() ? KeptResult() : window.project.keptResults.last();

    // The first record is the baseline and the second the candidate, so a difference is B minus A.
    const QList<CompareRow> rows = compareRows(run.recordA.rows, run.recordB.rows);
    const CompareRow* apogee = lastCompareRow(rows, "flight.apogee");
    // Set by a row of either designed-motor group, solid or hybrid; neither record has such a
    // motor, so it must stay false.
    bool motorRows = false;
    for (const CompareRow& r : rows)
        motorRows = motorRows || r.key.startsWith(QStringLiteral("motor.")) || r.key.startsWith(QStringLiteral("hybrid."));
    const double first = run.firstFlight.flight.apogee_m;
    const double secondApogee = second.flight.apogee_m;
    // Exact equality is fair here, as the same two doubles are subtracted on both sides. The
    // apogees must also differ: if the larger fins had changed nothing, a difference of 0 would
    // prove little.
    run.check(QStringLiteral("compare: apogee difference B - A recomputed from the two results; no designed-motor rows"),
              apogee && apogee->hasDifference && apogee->difference == secondApogee - first && secondApogee != first &&
                  !motorRows);

    // The page is shown before the pair is chosen by record id, and the text is read last, so that
    // it belongs to these two records.
    window.showCompare(0);
    ComparePanel* panel = comparePanelOf(window);
    if (panel)
        panel->selectPair(run.recordA.id, run.recordB.id);
    const QString text = panel ? panel->resultsText() : QString();
    // The path names fin set 0, the one edited in Vehicle Studio, so the text must trace the
    // difference back to that edit.
    run.check(QStringLiteral("compare tab: no designed-motor chart, and the sentence why; the input that differs is the "
                             "fin span"),
              text.contains(QStringLiteral("These records have no designed motor.")) &&
                  !text.contains(QStringLiteral("CHART Designed motor thrust")) &&
                  text.contains(QStringLiteral("flight.vehicle.fins[0].spanM")));
}

// The exterior 3-D flow of the vehicle on a reduced mesh: solving the case flies the motor file
// and solves no motor, and the flow has no jet; the jet is refused for a motor file.
void exteriorFlowAndJet(VehicleFirstRun& run)
{
    MainWindow& window = *run.window;
    // Taken before both the flight solve and the flow solve below, so the check covers the two
    // together.
    const long motorSolves = window.motorSolveCount;
    studio::VehicleStudio* page = window.testStudio();
    // Starts from the studio page's own settings where it offers them, else from the defaults;
    // withTunnelCounts then sets the cell counts.
    const aero3d::MeshSettings mesh =
        studio::withTunnelCounts(page && page->meshSettingsFor ? page->meshSettingsFor(false) : aero3d::MeshSettings{});
    Body3dRequest request;
    request.mach = 2.0;
    request.alphaDeg = 2.0;
    request.model = 0;
    QString error;
    bool solved = false;
    solveMotorCaseStep(window);
    {
        // The flow solve starts only if the guard is held; otherwise solved stays false and the
        // check fails. The block ends the guard's life before the jet setups are asked for.
        MainWindow::FlowSolveGuard guard(window, QStringLiteral("a 3-D flow solve"));
        solved = guard.held && window.solveBody3dAt(request, &mesh, 600, false, error);
    }
    // Null when there are no flight pages. The conditional makes a temporary, and binding it to a
    // const reference keeps it alive to the end of the function.
    const auto& held = window.flightPages ? window.flightPages->flows.body3dResult : nullptr;
    run.check(QStringLiteral("exterior CFD: a reduced-mesh 3-D solve of the vehicle with no motor solved; no jet in it"),
              solved && held && held->ok && !held->jetOn && window.motorSolveCount == motorSolves, error);

    // The setup is asked twice, without and with the jet. Each call writes to variables of its
    // own, so values left by the first can't pass for an answer of the second.
    aero3d::MeshSettings firstMesh;
    aero3d::FlowSettings::Jet firstJet;
    QString firstError;
    const bool first = window.body3dSetup(false, -1.0, firstMesh, firstJet, firstError);
    window.testSetJetRequested(true);
    aero3d::MeshSettings secondMesh;
    aero3d::FlowSettings::Jet secondJet;
    QString secondError;
    const bool second = window.body3dSetup(false, -1.0, secondMesh, secondJet, secondError);
    // Taken back at once, so that the request doesn't stay on for the steps after this one.
    window.testSetJetRequested(false);
    // The first setup must succeed, which shows that the second was refused because of the jet and
    // not for the vehicle or its mesh. The message is compared whole.
    run.check(QStringLiteral("jet: without the jet the setup gives no jet; with it, refused with the message and no "
                             "jet values"),
              first && !firstJet.on && !second && !secondJet.on &&
                  secondError == QStringLiteral("The jet needs a designed motor's nozzle exit state; a motor file gives "
                                                "thrust only."),
              secondError);
}

// Does nothing without an output folder. It needs both kept records, since the comparison picture
// shows that pair.
void windowPictures(VehicleFirstRun& run)
{
    if (run.outputDirectory.isEmpty())
        return;
    MainWindow& window = *run.window;
    ComparePanel* panel = comparePanelOf(window);
    window.testShowPage(QStringLiteral("Flight"), QStringLiteral("Flight results"));
    window.showCompare(0);
    if (panel)
        panel->selectPair(run.recordA.id, run.recordB.id);
    takeWindowPicture(run.checks, &window, run.outputDirectory,
                      QStringLiteral("vehicle05_02_compare_two_vehicle_flights.png"));
    window.testShowPage(QStringLiteral("Flight"), QStringLiteral("Flight results"));
    takeWindowPicture(run.checks, &window, run.outputDirectory,
                      QStringLiteral("vehicle05_01_flight_results_vehicle_project.png"));
}

// Makes the solid example's record straight from the project and result stored by the opening
// phases, as the window now holds the vehicle project. The record is used here and not added to
// the project.
void designedAgainstFlown(VehicleFirstRun& run)
{
    const KeptResult solid = makeKeptResult(run.solidSolvedProject, run.solidResult, QStringLiteral("Solid example"),
                                            QStringLiteral("Aerodynamics flown: the build-up"), QStringLiteral("k"));
    QString caveats;
    for (const CompareCaveat& c : compareCaveats(solid, run.recordA))
        caveats += c.text + QLatin1Char('\n');
    const QList<CompareRow> rows = compareRows(solid.rows, run.recordA.rows);
    // The designed motor's impulse exists only in the solid record, so its row must be marked as
    // present in the baseline, absent in the candidate and without a difference, not differenced
    // against zero.
    const CompareRow* impulse = lastCompareRow(rows, "motor.totalImpulse");
    run.check(QStringLiteral("mixed: a designed solid record against a vehicle flight names both kinds; rows only one has "
                             "are not differenced"),
              caveats.contains(QStringLiteral("a designed solid motor")) &&
                  caveats.contains(QStringLiteral("a vehicle flown on a motor file, with no designed motor")) && impulse &&
                  impulse->inBaseline && !impulse->inCandidate && !impulse->hasDifference,
              caveats);
}

// Calls the three exporters directly, not through their disabled buttons, so each has to refuse on
// its own. The paths lie in the run's temporary folder.
void exportsRefuse(VehicleFirstRun& run)
{
    MainWindow& window = *run.window;
    const QString base = run.temp.path();
    QString pdfError;
    const bool pdf = exportSolidPdfReport(base + QStringLiteral("/x.pdf"), window.solvedProject, window.lastResult,
                                          QString(), pdfError);
    QList<QString> written;
    QString pngError;
    const bool pngs =
        exportSolidReportPngs(base, QStringLiteral("x"), window.solvedProject, window.lastResult, written, pngError);
    const DxfExportResult dxf =
        exportGeometryDxf(base + QStringLiteral("/x.dxf"), window.solvedProject, window.lastResult, DxfExportOptions());
    const QString scope = QStringLiteral("describes a designed motor");
    // Each error must give the scope, so a failure such as an unwritable path doesn't pass for a
    // refusal. The PDF must not exist either: refusing has to leave no file behind.
    run.check(QStringLiteral("exporters: the solid PDF, its images and the DXF refuse a vehicle flight project, with the "
                             "scope"),
              !pdf && !pngs && !dxf.ok && pdfError.contains(scope) && pngError.contains(scope) &&
                  dxf.error.contains(scope) && !QFileInfo::exists(base + QStringLiteral("/x.pdf")));
}

}  // namespace

// The order matters: the first record is kept before the fins grow, the second needs the edited
// vehicle solved again, and the pictures and comparisons need the records. The exports come last
// and work on the flight solved again for the exterior flow.
void runVehicleFirstKeepAndCompare(VehicleFirstRun& run)
{
    keepFirstFlight(run);
    enlargeFins(run);
    keepSecondAndCompare(run);
    windowPictures(run);
    designedAgainstFlown(run);
    exteriorFlowAndJet(run);
    exportsRefuse(run);
}

}  // namespace thlm
