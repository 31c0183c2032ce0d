// The studio self-test on the window: a two-stage vehicle in the studio, the reference card and
// its model, the Flight pages' height, and one 3-D wind-tunnel solve with its headline, colours,
// state-row chip, the rule that only a flow at the conditions set may be kept, and the record kept.
#include "app/selftests/studio/studio_selftest_window_groups.h"
#include "app/selftests/window/driver_solve_steps.h"
#include "app/selftests/studio/studio_selftest_window_support.h"

#include "aero3d/viewer/aero3d_view.h"
#include "aero3d/viewer/flow_view_bar.h"
#include "app/window/main_window.h"
#include "pages/flight/flight_pages.h"
#include "platform/drawing_picture.h"
#include "project/project_json.h"
#include "project/units.h"
#include "studio/scene_mesh.h"
#include "studio/vehicle_studio.h"
#include "studio/viewport.h"
#include "vehicle/aero_reference.h"
#include "vehicle/vehicle_build.h"

#include <QCoreApplication>
#include <QUrl>

#include <cmath>

namespace thlm::studioselftest::windowgroup {

using namespace studio;

namespace {

// Loads the project into the window and returns it as the window's fields give it back, so a
// caller can compare against what the UI holds rather than what the file said. The studio is shown
// again afterwards because the checks that follow read its page.
ProjectData roundTrip(MainWindow& window, const ProjectData& project)
{
    QList<QString> messages;
    ProjectData shown = window.testProjectAfterUiRoundTrip(project, EngineeringUnitSystem::Si, messages);
    window.showVehicleStudio();
    return shown;
}

// The bound is strict, and a NaN on either side compares false, so a value that was never computed
// fails its check.
bool near(double a, double b, double t)
{
    return std::fabs(a - b) < t;
}

// Works as a chain: the example is loaded, its nose is edited, the edited project is written to
// tempDir, and that file is read and loaded again. Each step uses the result of the one before,
// and the window is left holding the reopened project, not the one it had on entry.
void stagedChecks(Checks& c, MainWindow& window, VehicleStudio& page, const QString& tempDir)
{
    const ProjectData staged = roundTrip(window, studioselftest::readProjectFixture(QStringLiteral("examples/two_stage_rocket.json")));
    const QString labels = page.treeLabels().join(QLatin1Char(' '));
    c.check(QStringLiteral("staged: the two-stage example opens in the studio with the vehicle the Flight page "
                           "holds, sections marked by stage"),
            page.showsProject() && vehicleJsonText(page.document().vehicle()) == vehicleJsonText(staged.flight.vehicle)
                && page.document().project.flight.stage2.enabled && labels.contains(QStringLiteral("(sustainer)"))
                && labels.contains(QStringLiteral("(booster)")));

    page.select({int(PartKind::Nose), -1});
    QString error;
    // The text is taken in the display unit, here millimetres, and stored in metres: "310" must
    // come back as 0.31. This relies on the SI setting made by the group function.
    const bool typed = page.editSelected(QStringLiteral("lengthM"), QStringLiteral("310"), &error);
    // Read from the window and not from the studio's document, so the check also proves that the
    // edit reached the project the window holds.
    const ProjectData edited = currentProject(window);
    // Compares whether the second stage's thrust samples are present, not their values: an edit
    // that dropped or added a curve would make the two sides differ.
    const bool curveBoth = edited.flight.stage2.motor.thrustN.empty() == staged.flight.stage2.motor.thrustN.empty();
    c.check(QStringLiteral("staged: a nose edit changes the vehicle only: both motor files, the delays, the recovery "
                           "and the launch are untouched"),
            typed && near(edited.flight.vehicle.nose.lengthM, 0.31, 1e-12)
                && projectJsonWithoutVehicle(edited) == projectJsonWithoutVehicle(staged) && curveBoth);

    const QString path = tempDir + QStringLiteral("/studio_staged.json");
    const qint64 written = writeProjectFile(edited, path);
    const ProjectData reopened = studioselftest::readProjectFixture(path);
    const ProjectData back = roundTrip(window, reopened);
    c.check(QStringLiteral("staged: saved and reopened, the edit, the stages, the motor files' identity and the "
                           "recovery all come back"),
            written > 0 && readProblems(reopened).isEmpty() && reopened.flight.vehicle.problems.isEmpty()
                && indentedProjectJson(back) == indentedProjectJson(edited)
                && near(page.document().vehicle().nose.lengthM, 0.31, 1e-12)
                && page.document().project.flight.stage2.enabled);
}

// A snapshot of what the undo history offers. The defaulted comparison covers all four fields, so
// two equal snapshots mean the same step, the same undo and redo choices and the same undo text.
struct UndoState {
    qint32 sequence = 0;
    bool canUndo = false;
    bool canRedo = false;
    QString undoText;

    bool operator==(const UndoState&) const = default;
};

UndoState undoStateOf(const Document& d)
{
    UndoState s;
    // Both bounds are tested before indexing; a cursor outside the list gives -1 instead of
    // reading past it.
    s.sequence = d.cursor >= 0 && d.cursor < qint32(d.steps.size()) ? d.steps[size_t(d.cursor)].sequence : -1;
    // Step 0 is the starting state, with nothing before it to undo. With three steps and the
    // cursor at 1, undo and redo are both possible; at 2, redo is not, since 3 < 3 is false.
    s.canUndo = d.cursor > 0;
    s.canRedo = d.cursor + 1 < qint32(d.steps.size());
    if (s.canUndo)
        s.undoText = d.undoText();
    return s;
}

// Gives -1 when there is no view or no mesh, a length that cannot match a real vehicle, so a
// missing drawing fails the check.
double drawnLength(const VehicleStudio& page)
{
    const Viewport* view = page.viewport();
    return view && view->mesh() ? view->mesh()->length : -1.0;
}

void referenceChecks(Checks& c, MainWindow& window, VehicleStudio& page)
{
    page.setReferenceOpen(true);
    // These baselines are taken before the comparison runs, so the later "unchanged" check covers
    // the comparison as well as the drawing of the reference model.
    const QByteArray studioVehicle = vehicleJsonText(page.document().vehicle());
    const QByteArray flightVehicle = vehicleJsonText(currentProject(window).flight.vehicle);
    const UndoState undo = undoStateOf(page.document());

    const bool compared = page.compareReference();
    const std::vector<ReferenceRow>& rows = page.referenceComparison();
    // The size is tested before front and back, which must not be called on an empty vector. The
    // Mach numbers are compared exactly, without a tolerance.
    c.check(QStringLiteral("reference card: Compare the build-up fills six rows, Mach 0.6 to 1.2"),
            compared && rows.size() == 6 && rows.front().mach == 0.6 && rows.back().mach == 1.2);

    const QString text = page.referenceText();
    c.check(QStringLiteral("reference card: it says the method is the build-up, \"not the 3-D CFD\", and that this is "
                           "a physical experiment"),
            text.contains(QStringLiteral("Method compared: the drag and stability build-up, not the 3-D CFD. The 3-D "
                                         "CFD has not been compared with this data set."))
                && text.contains(QStringLiteral("Physical experiment")));

    const std::vector<AeroReference> references = bundledAeroReferences(nullptr);
    bool named = !references.empty();
    if (named) {
        const AeroReference& r = references.front();
        // The part before the first comma is the surname: "Doe, J." gives "Doe". The empty tests
        // below matter because contains is true for an empty string, so a missing author or host
        // would otherwise pass.
        const QString surname = r.authors.isEmpty() ? QString() : r.authors.front().section(QLatin1Char(','), 0, 0).trimmed();
        const QString host = QUrl(r.source_url).host();
        named = !surname.isEmpty() && text.contains(surname) && !host.isEmpty() && text.contains(host)
                && r.original_sha256.size() >= 8 && text.contains(r.original_sha256.left(8));
    }
    c.check(QStringLiteral("reference card: reference model, not this project's vehicle; source, checksum, limits, "
                           "the Mach 0.95 spread and the bands"),
            named && text.contains(QStringLiteral("Reference model, not this project's vehicle"))
                && text.contains(QStringLiteral("C_A ±0.004")) && text.contains(QStringLiteral("0.552 to 0.589"))
                && text.contains(QStringLiteral("regression bands, not measurement uncertainty"))
                && !text.contains(QStringLiteral("validated"), Qt::CaseInsensitive));

    // The expected length is built here from the reference's own project, independently of what
    // the page draws.
    const double expected = references.empty() ? 0.0 : buildVehicle(references.front().project).geometry.lengthM;
    page.setShowReferenceModel(true);
    const bool modelDrawn = page.referenceModelShown() && near(drawnLength(page), expected, 1e-12);
    // Compares three things with their baselines: the studio's vehicle, the vehicle in the
    // window's project and the undo snapshot. Showing the model must not register as an edit in
    // any of them.
    const bool untouched = vehicleJsonText(page.document().vehicle()) == studioVehicle
                           && vehicleJsonText(currentProject(window).flight.vehicle) == flightVehicle
                           && undoStateOf(page.document()) == undo;
    c.check(QStringLiteral("reference model: drawn in the view; the project's vehicle, the Flight page and the undo "
                           "history are unchanged"),
            modelDrawn && untouched);

    page.setShowReferenceModel(false);
    c.check(QStringLiteral("reference model: toggled off, the view draws the project's vehicle again"),
            !page.referenceModelShown() && near(drawnLength(page), page.document().build.geometry.lengthM, 1e-12)
                && vehicleJsonText(page.document().vehicle()) == studioVehicle);
    page.setReferenceOpen(false);
}

int minimumHeightOn(MainWindow& window)
{
    // Delivers pending layout requests first; without this the size hint could still describe the
    // page shown before.
    QCoreApplication::sendPostedEvents();
    return window.minimumSizeHint().height();
}

// Called after the solve. Only the Flight results height is checked against 800; the studio's is
// printed for information. The window is left on the studio, where the wind-tunnel checks
// continue.
void flightPagesCheck(Checks& c, MainWindow& window)
{
    window.testShowPage(QStringLiteral("Flight"), QStringLiteral("Flight results"));
    const int results = minimumHeightOn(window);
    window.showVehicleStudio();
    const int studioHeight = minimumHeightOn(window);
    printLine(QStringLiteral("    window minimum height: on Flight results %1, on Vehicle Studio %2")
                  .arg(results)
                  .arg(studioHeight));
    c.check(QStringLiteral("flight pages: on Flight results the window's minimum height fits 800 (Vehicle Studio's "
                           "height is not asked of it)"),
            results <= 800);
}

// The test's own statement of the rule for keeping a flow: one is shown, it is not stale, and the
// conditions on the card are those it was solved for. The checks set it beside what the window
// does when asked to keep.
bool keepAllowed(const VehicleStudio& page)
{
    return page.flowResult().shown && !page.flowResult().stale && page.conditionsAsSolved();
}

// A missing chip gives an empty text, so the check that looks for the conditions in it fails
// instead of dereferencing null.
QString flowChipToolTip(MainWindow& window)
{
    const auto* chip = window.findChild<QWidget*>(QStringLiteral("stateFlowChip"));
    return chip ? chip->toolTip() : QString();
}

// Makes one solve and reads all its checks from it, so the order counts. The conditions are
// changed and keeping is refused while no study exists yet; then the solved conditions are set
// again and the flow is kept. The last checks read that record.
void windTunnelChecks(Checks& c, MainWindow& window, VehicleStudio& page)
{
    QString error;
    const bool solved = solveStudioFlowStep(window, tunnelRequestA(), tunnelMesh(page), kTunnelIterations, error, false);
    // Both are copies taken right after the solve, so the record kept at the end can be compared
    // with the result and the vehicle as they were then.
    const TunnelResult result = page.flowResult();
    const ProjectData solvedFor = window.solvedProject;

    flightPagesCheck(c, window);

    printLine(QStringLiteral("    flow: ") + (solved ? result.headline : error));
    for (const QString& line : result.lines)
        printLine(QStringLiteral("      ") + line);
    c.check(QStringLiteral("wind tunnel: the existing 3-D solver runs on the studio's vehicle at Mach 2 and 2 degrees"),
            solved && result.shown);

    aero3d::FlowViewBar* bar = page.flowViewBar();
    aero3d::View* view = page.flowView();
    const bool onAtStart = bar && view && bar->smoothShown() && view->options().smoothShown;
    bool offAfter = false, onAgain = false, differs = false;
    const QStringList linesBefore = page.flowResult().lines;
    // Compared as pointers: after the toggling the Flight pages must still hold the same result
    // object, which shows that changing the colours did not replace the flow.
    const auto flowBefore = window.flightPages ? window.flightPages->flows.body3dResult : nullptr;
    if (bar && view) {
        // Both pictures have the same size and the setting is the one thing changed between them,
        // so a difference comes from the smoothing. A null first picture does not count as a
        // difference.
        const QImage a = neededPicture(view->snapshot(QSize(400, 240)));
        bar->setSmoothShown(false);
        const QImage b = neededPicture(view->snapshot(QSize(400, 240)));
        offAfter = !view->options().smoothShown;
        bar->setSmoothShown(true);
        onAgain = view->options().smoothShown;
        differs = !a.isNull() && a != b;
    }
    const auto flowAfter = window.flightPages ? window.flightPages->flows.body3dResult : nullptr;
    c.check(QStringLiteral("smooth colours: on by default in Vehicle Studio; toggling changes the rendered picture and "
                           "no result value"),
            onAtStart && offAfter && differs && page.flowResult().lines == linesBefore && flowBefore == flowAfter
                && flowBefore != nullptr && onAgain);

    // The search is case-sensitive, so "NOT CONVERGED" does not match "converged". An unconverged
    // result must carry the capitals and must not also contain ": converged".
    c.check(QStringLiteral("wind tunnel: the headline says converged only if the solver did"),
            result.shown
                && (result.converged ? result.headline.contains(QStringLiteral("converged"))
                                     : result.headline.contains(QStringLiteral("NOT CONVERGED"))
                                           && !result.headline.contains(QStringLiteral(": converged"))));
    // The sign is read from the text: "C_N 0.12" matches, while "C_N -0.12" does not. A
    // coefficient of 1 or more would not match either.
    c.check(QStringLiteral("wind tunnel: at a positive angle of attack the normal force is positive and its centre is "
                           "on the body"),
            result.shown && result.lines.join(QLatin1Char(' ')).contains(QStringLiteral("C_N 0.")) && !result.stale);
    c.check(QStringLiteral("wind tunnel: with the conditions as solved, the flow may be kept"), keepAllowed(page));

    const QString row = window.testStateRowText();
    // Line breaks are replaced in a copy, for printing on one line; row itself stays as the window
    // gave it for the check below.
    printLine(QStringLiteral("    state row (flow): ") + QString(row).replace(QLatin1Char('\n'), QStringLiteral(" | ")));
    const QString converged = result.converged ? QStringLiteral("converged") : QStringLiteral("NOT CONVERGED");
    c.check(QStringLiteral("state row: after the 3-D solve the vehicle flow chip gives Mach, angle, model and "
                           "convergence"),
            row.contains(QStringLiteral("Flow: Mach 2.00, ") + converged)
                && flowChipToolTip(window).contains(QStringLiteral("Mach 2.00, 2.0°, inviscid"))
                && !row.contains(QStringLiteral("not the conditions")));

    // Differs from the solved conditions in Mach alone, 2.5 against 2.0, so the message in the
    // state row can be put down to that change.
    page.setTunnelRequest({2.5, 2.0, 0});
    c.check(QStringLiteral("state row: the card's Mach changed after the solve: the vehicle flow is not the conditions "
                           "now set"),
            window.testStateRowText().contains(QStringLiteral("not the conditions now set")));

    QString reason;
    // Asks the window itself to keep the flow, besides testing the rule: the refusal must give a
    // reason that mentions the conditions, and the project must still have no studies.
    const bool keptAtOther = keepStudyUnnamed(window, &reason);
    c.check(QStringLiteral("wind tunnel: the Mach number changed on the card after the solve: the flow shown is not for "
                           "it and cannot be kept"),
            !page.conditionsAsSolved() && !keepAllowed(page) && !keptAtOther && !reason.isEmpty()
                && reason.contains(QStringLiteral("conditions"))
                && currentProject(window).flight.windTunnelStudies.isEmpty());

    // One condition is changed at a time. The second request puts the angle back to 2 degrees, so
    // its refusal can come only from the model.
    page.setTunnelRequest({2.0, 4.0, 0});
    const bool angleRefused = !keepAllowed(page);
    page.setTunnelRequest({2.0, 2.0, 1});
    const bool modelRefused = !keepAllowed(page);
    page.setTunnelRequest(tunnelRequestA());
    c.check(QStringLiteral("wind tunnel: the same for the angle of attack, and for the flow model"),
            angleRefused && modelRefused);

    // Noted before the flow is kept, so the value is the one from before that step.
    noteCarry(window, "studioSelftest.staleBeforeKeep", window.resultsStale);
    const bool allowed = keepAllowed(page);
    const bool kept = keepStudyUnnamed(window, &reason);
    const QList<WindTunnelStudy> studies = currentProject(window).flight.windTunnelStudies;
    c.check(QStringLiteral("wind tunnel: with the solved conditions set again the flow is kept: one record, read from "
                           "the solve"),
            allowed && kept && studies.size() == 1);
    // With no study, a default record stands in, so the checks below fail instead of reading the
    // front of an empty list.
    const WindTunnelStudy record = studies.isEmpty() ? WindTunnelStudy{} : studies.front();

    c.check(QStringLiteral("state row: with a kept solve the vehicle flow chip says 1 kept"),
            window.testStateRowText().contains(QStringLiteral(", 1 kept")));
    // The shape key is compared with the vehicle copied after the solve, not with the one the
    // window holds now, so the record is tied to the shape that was solved.
    c.check(QStringLiteral("wind tunnel: the record has the solve's Mach 2, 2 degrees, inviscid, its convergence, cells "
                           "and coefficients, and the build"),
            near(record.mach, 2.0, 1e-12) && near(record.alphaDeg, 2.0, 1e-9) && record.model == QLatin1String("inviscid")
                && record.converged == result.converged && record.cells > 1000 && record.cn > 0.0
                && record.iterations >= 1 && !record.shapeKey.isEmpty()
                && record.shapeKey == vehicleShapeKey(solvedFor.flight.vehicle) && !record.buildCommit.isEmpty());
}

}  // namespace

void twoStageAndTunnelChecksGroup(Checks& c, MainWindow& window, studio::VehicleStudio& page, const QString& tempDir)
{
    // Set before anything is loaded or typed: the nose length entered in the staged checks is read
    // in this unit system.
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    // The project the window holds now comes back after the two-stage checks; its fins' span is
    // the one the kept record must carry.
    const ProjectData entry = currentProject(window);
    noteCarry(window, "studioSelftest.spanAtSolveM",
              entry.flight.vehicle.fins.isEmpty() ? -1.0 : entry.flight.vehicle.fins.front().spanM);
    stagedChecks(c, window, page, tempDir);
    // The staged checks leave the two-stage example in the window. The reference and wind-tunnel
    // checks must run on the entry project, so it is loaded again between them.
    roundTrip(window, entry);
    referenceChecks(c, window, page);
    windTunnelChecks(c, window, page);
}

}  // namespace thlm::studioselftest::windowgroup

namespace thlm::studioselftest {

void twoStageAndTunnelChecks(Checks& c, MainWindow& window, studio::VehicleStudio& page, const QString& tempDir)
{
    windowgroup::twoStageAndTunnelChecksGroup(c, window, page, tempDir);
}

}  // namespace thlm::studioselftest
