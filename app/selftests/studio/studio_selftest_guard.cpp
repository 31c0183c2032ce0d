// The studio self-test's last checks on the window: one vehicle flow solve at a time, cancel, the
// refusals of a mesh that cannot be made and of a vehicle that does not build, conditions changed
// while a solve runs, the progress dialog, the CFD card's place, view switches that change no
// number, a stale flow after an edit, and a liquid project's state row and Window menu.
#include "app/selftests/studio/studio_selftest_window_groups.h"
#include "app/selftests/window/driver_solve_steps.h"
#include "app/selftests/studio/studio_selftest_window_support.h"

#include "aero3d/flow_result.h"
#include "aero3d/viewer/flow_view_bar.h"
#include "aero3d/viewer/slice_controls.h"
#include "app/window/main_window.h"
#include "pages/flight/flight_pages.h"
#include "project/units.h"
#include "studio/vehicle_studio.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

#include <cmath>
#include <memory>

namespace thlm::studioselftest::windowgroup {

using namespace studio;

namespace {

using FlowPtr = std::shared_ptr<const aero3d::FlowResult>;

// Returns a shared pointer, so a caller that keeps it also keeps that result alive. A later solve
// therefore cannot reuse its address, and comparing pointers is enough to tell whether the flow
// shown was replaced. Null without flight pages.
FlowPtr presentFlow(const MainWindow& window)
{
    return window.flightPages ? window.flightPages->flows.body3dResult : nullptr;
}

// Compared before and after a request to show whether a solve was started, even one that left no
// new result. Reads 0 without flight pages.
int body3dSolveCount(const MainWindow& window)
{
    return window.flightPages ? window.flightPages->flows.flowSolveSerial : 0;
}

// May be null, so callers test it before using it.
QWidget* cfdCard(const MainWindow& window)
{
    return window.flightPages ? window.flightPages->aeroCard : nullptr;
}

// A missing card counts as not enabled. For that reason a check that the card is disabled must not
// simply negate this, or a missing card would pass it.
bool cardEnabled(const MainWindow& window)
{
    return cfdCard(window) && cfdCard(window)->isEnabled();
}

// The values are the Mach number, the angle of attack in degrees and the flow model. Request C,
// with 1.8, 3.0 and 0, is thus expected in the headline as "Mach 1.80, 3.0°, inviscid".
const TunnelRequest kCancelRequest{2.5, 3.0, 0};
const TunnelRequest kRequestC{1.8, 3.0, 0};

// Carries results from one group to the next: r0 is the flow solved by guardChecks, r1 the one
// from conditionChecks. Either is null if its solve left no flow, so r1 is tested before it is
// read.
struct Shared {
    FlowPtr r0;
    FlowPtr r1;
};

void guardChecks(Checks& c, MainWindow& window, VehicleStudio& page, const aero3d::MeshSettings& mesh, Shared& s)
{
    QString error;
    // A real solve comes first, because the refusals that follow need an earlier flow that must
    // stay in place. The last argument leaves out the progress dialog.
    const bool ok = solveStudioFlowStep(window, tunnelRequestA(), mesh, kTunnelIterations, error, false);
    c.check(QStringLiteral("guard: a solve starts when none is running; afterwards the guard is free and Solve and "
                           "editing are enabled"),
            ok && !window.flowSolveRunning && page.solveEnabled() && page.editingEnabled() && cardEnabled(window));
    s.r0 = presentFlow(window);
    // Taken before the guard is held, so that any solve which starts in spite of it shows up as a
    // difference in a count, in the flow pointer or in the headline.
    const int solves = body3dSolveCount(window);
    const long motorSolves = window.motorSolveCount;
    const QString headline = page.flowResult().headline;

    {
        // No solve is running here; holding the guard is what makes the window behave as if one
        // were. It is released when this block ends, so the braces set how long the blocked state
        // lasts.
        MainWindow::FlowSolveGuard g1(window, QStringLiteral("a test solve"));
        c.check(QStringLiteral("guard: while one solve runs, Solve, the conditions, editing and the vehicle CFD card "
                               "are disabled"),
                g1.held && window.flowSolveRunning && page.isSolving() && !page.solveEnabled()
                    && !page.editingEnabled() && cfdCard(window) && !cfdCard(window)->isEnabled());

        // Tries the solve entries one after another under the held guard. A single one that got
        // through would raise a solve count or replace the flow, so one comparison afterwards
        // covers them together.
        window.testCallFlowSolveEntries(tunnelRequestA());
        page.select({int(PartKind::FinSet), 0});
        const bool edited = page.editSelected(QStringLiteral("spanM"), QStringLiteral("70"), &error);
        c.check(QStringLiteral("guard: a second request through every entry (studio, CFD card, sweep, runs, start-up, "
                               "axisymmetric, launch flow, video, kept solve, toolbar Solve) is refused and starts "
                               "nothing; the vehicle cannot be edited"),
                body3dSolveCount(window) == solves && window.motorSolveCount == motorSolves
                    && presentFlow(window) == s.r0 && page.flowResult().headline == headline
                    && window.flowSolveRunning && !edited
                    && page.solveStatusText().contains(QStringLiteral("Not started")));
        {
            // Nested inside the first guard's lifetime on purpose. The constructor does not wait
            // for the guard to come free; it returns with held false, which a caller has to test
            // before solving.
            MainWindow::FlowSolveGuard g2(window, QStringLiteral("another test solve"));
            c.check(QStringLiteral("guard: a second guard is not given while the first is held"), !g2.held);
        }
    }
    // Stands outside the block, since the state can be free again only after g1 has been
    // destroyed.
    c.check(QStringLiteral("guard: released, the actions, editing and the card are enabled again"),
            !window.flowSolveRunning && page.solveEnabled() && page.editingEnabled() && cardEnabled(window));
}

void refusalChecks(Checks& c, MainWindow& window, VehicleStudio& page, const aero3d::MeshSettings& mesh,
                   const Shared& s)
{
    QString error;
    // The hook cancels from within the solve's own progress reports. It is removed straight
    // afterwards, or the solves that follow would be cancelled as well.
    setProgressHook(window, cancellingProgressHook());
    const bool cancelled = solveStudioFlowStep(window, kCancelRequest, mesh, kTunnelIterations, error, false);
    setProgressHook(window, nullptr);
    c.check(QStringLiteral("cancel: the solve stops, the flow shown stays the earlier one, the guard is free, and the "
                           "card says it was cancelled"),
            !cancelled && error == QLatin1String("cancelled.") && presentFlow(window) == s.r0
                && !window.flowSolveRunning && page.solveEnabled()
                && page.solveStatusText().contains(QStringLiteral("Cancelled")));

    // Only this one setting differs from the mesh that solved before, on the same vehicle and
    // request, so the refusal must come from the mesh step. The error is cleared so that the text
    // of the cancelled solve cannot be taken for the reason.
    aero3d::MeshSettings unbuildable = mesh;
    unbuildable.farRadiusLengths = 0.01;
    error.clear();
    const bool meshed = solveStudioFlowStep(window, tunnelRequestA(), unbuildable, kTunnelIterations, error, false);
    c.check(QStringLiteral("refusal: a mesh that cannot be made is refused with its reason; the guard is free and "
                           "Solve enabled"),
            !meshed && error.contains(QStringLiteral("mesh")) && presentFlow(window) == s.r0
                && !window.flowSolveRunning && page.solveEnabled()
                && page.solveStatusText().startsWith(QStringLiteral("Not solved")));

    // The page accepts the zero, just as the document does, and the vehicle then no longer builds.
    // The solve has to notice this itself and give the guard back.
    page.select({int(PartKind::BodySection), 0});
    const bool zeroTyped = page.editSelected(QStringLiteral("lengthM"), QStringLiteral("0"), &error);
    error.clear();
    const bool built = solveStudioFlowStep(window, tunnelRequestA(), mesh, kTunnelIterations, error, false);
    c.check(QStringLiteral("refusal: a vehicle that does not build is not solved; the guard is free and editing "
                           "enabled"),
            zeroTyped && !built && presentFlow(window) == s.r0 && !window.flowSolveRunning && page.editingEnabled());
    // Restores the tube length, without which the solves of the next group would be refused too.
    page.undo();
}

void conditionChecks(Checks& c, MainWindow& window, VehicleStudio& page, const aero3d::MeshSettings& mesh, Shared& s,
                     const std::function<void(aero3d::MeshSettings&)>& dialogSolveMesh)
{
    // Turns true only when the hook has run. Without it the check could pass although nothing was
    // changed during the solve.
    bool fired = false;
    VehicleStudio* studioPage = &page;
    setProgressHook(window, conditionChangingProgressHook(fired, studioPage, window));
    QString error;
    const bool solved = solveStudioFlowStep(window, kRequestC, mesh, kTunnelIterations, error, false);
    // Removed before the next solve and before this function returns, since the hook was given the
    // local flag above.
    setProgressHook(window, nullptr);
    // A copy of the record as it stood after this solve, so the later solve with the dialog does
    // not alter what is compared here.
    const TunnelResult rec = page.flowResult();
    s.r1 = presentFlow(window);
    // The flow holds its angle in radians and the record in degrees: 3.0 x pi / 180 =
    // 0.05235987755982988. Requiring r1 to differ from r0 rules out reading the earlier flow
    // again.
    c.check(QStringLiteral("conditions: fields changed during the solve do not change what it was solved at, labelled "
                           "with or recorded as"),
            solved && fired && s.r1 && s.r1 != s.r0 && std::fabs(s.r1->mach - 1.8) < 1e-12
                && std::fabs(s.r1->alphaRad - 0.05235987755982988) < 1e-12 && std::fabs(rec.conditions.mach - 1.8) < 1e-12
                && std::fabs(rec.conditions.alphaDeg - 3.0) < 1e-12 && rec.conditions.model == 0
                && rec.headline.startsWith(QStringLiteral("Mach 1.80, 3.0°, inviscid")));
    // Keeping a flow needs all three terms. The flow is still shown, but the hook left other
    // values in the fields, so the last term alone is enough to make this false.
    const bool keepable = page.flowResult().shown && !page.flowResult().stale && page.conditionsAsSolved();
    c.check(QStringLiteral("conditions: the card now holds other conditions, so the flow is labelled as not for them "
                           "and cannot be kept"),
            !page.conditionsAsSolved() && !keepable);
    // The history is tested for being empty first, because back() on an empty one is undefined.
    c.check(QStringLiteral("conditions: one solve, one history: it ends at the result's own iteration count"),
            !rec.history.empty() && s.r1 && rec.history.back().iteration == s.r1->iterations);
    const QString status = page.solveStatusText();
    // The solve may end either way within its iteration limit, so neither outcome is demanded.
    // What is tested is that the card's wording agrees with the flag in the result.
    const bool converged = s.r1 && s.r1->converged;
    c.check(QStringLiteral("progress: the card says how the solve ended (converged or NOT CONVERGED), with no "
                           "percentage"),
            status.contains(converged ? QStringLiteral("Converged after") : QStringLiteral("NOT CONVERGED"))
                && !status.contains(QLatin1Char('%')));

    error.clear();
    aero3d::MeshSettings dialogMesh = mesh;
    // An empty function tests false and is skipped; calling it would throw. The change is made to
    // a copy, so it reaches this one solve and not the mesh the caller holds.
    if (dialogSolveMesh)
        dialogSolveMesh(dialogMesh);
    // Repeats the previous request, this time with the dialog. The same input must take the same
    // number of iterations, while a new pointer shows that the result is not the one left from
    // before.
    const bool withDialog = solveStudioFlowStep(window, kRequestC, dialogMesh, kTunnelIterations, error, true);
    const FlowPtr r2 = presentFlow(window);
    const QString after = page.solveStatusText();
    // "ancelled" leaves out the first letter so that it matches the word with a capital or a small
    // c. The last term makes sure that no modal dialog is still open after the solve.
    const bool pass = withDialog && r2 && r2 != s.r1 && r2->ok && std::fabs(r2->mach - 1.8) < 1e-12 && s.r1
                      && r2->iterations == s.r1->iterations && !window.flowSolveRunning && page.solveEnabled()
                      && !after.contains(QStringLiteral("ancelled"))
                      && after.contains(r2->converged ? QStringLiteral("Converged after") : QStringLiteral("NOT CONVERGED"))
                      && QApplication::activeModalWidget() == nullptr;
    if (!pass)
        printLine(QStringLiteral("    with the dialog: ") + error + QStringLiteral(" | ") + after);
    c.check(QStringLiteral("with the progress dialog: a solve that ends is kept as the result, same iteration count, "
                           "and is not said to be cancelled"),
            pass);
    // The next group expects r1 to be the flow on display, so the newer result takes its place.
    if (r2)
        s.r1 = r2;
}

void viewChecks(Checks& c, MainWindow& window, VehicleStudio& page, const Shared& s)
{
    bool noVehicleTab = true;
    // The null test belongs to the loop condition: without CFD tabs the loop does not run, and no
    // vehicle page counts as found.
    for (int i = 0; window.cfdTabs && i < window.cfdTabs->count(); ++i)
        noVehicleTab = noVehicleTab && window.cfdTabs->tabText(i) != QLatin1String("Vehicle");
    c.check(QStringLiteral("navigation: the vehicle CFD card is under the studio's Advanced setup, and the CFD tab has "
                           "no vehicle page"),
            cfdCard(window) && page.isAncestorOf(cfdCard(window)) && noVehicleTab);

    // Puts the solved conditions back in the fields, which the hook had changed. The check further
    // down needs conditionsAsSolved() to hold after the view switches.
    page.setTunnelRequest(kRequestC);
    const QStringList lines0 = page.flowResult().lines;
    // The numbers are copied because r1 points at the very object on display: if a view switch
    // altered it in place, comparing pointers would not show it. Without a flow they are NaN,
    // which equals nothing.
    const double cn = s.r1 ? s.r1->cn : qQNaN(), ca = s.r1 ? s.r1->ca : qQNaN(), cm = s.r1 ? s.r1->cm : qQNaN();
    page.setMode(VehicleStudio::AdvancedSetup);
    // The modes are compared by number below, 2 for Advanced setup and 1 for Flow results, so a
    // new order of those values would have to be followed there.
    const int modeA = page.currentMode();
    page.setMode(VehicleStudio::FlowResults);
    const int modeB = page.currentMode();
    bool fieldOk = true;
    aero3d::FlowViewBar* bar = page.flowViewBar();
    // Two fields are needed for a real change of field. With fewer, this part is skipped and
    // fieldOk stays true.
    if (bar && bar->availableFields().size() >= 2) {
        const FlowfieldField second = bar->availableFields()[1];
        bar->setField(second);
        if (page.sliceControls())
            page.sliceControls()->applyPreset(1);
        // Read after the slice preset, so it also shows that the preset left the chosen field
        // alone.
        fieldOk = bar->field() == second;
        // Switched twice, each time from the state then shown, so the support display ends as it
        // began.
        bar->setSupportShown(!bar->supportShown());
        bar->setSupportShown(!bar->supportShown());
    }
    page.setMode(VehicleStudio::Design);
    page.setMode(VehicleStudio::FlowResults);
    c.check(QStringLiteral("flow results: the solve's headline is pinned above the scrolled panel"),
            !page.flowResult().headline.isEmpty() && page.tunnelHeadText().contains(page.flowResult().headline));
    c.check(QStringLiteral("view only: switching Design, Flow results and Advanced setup, the field, the slice and the "
                           "support display change no coefficient and no line of the result"),
            fieldOk && modeA == 2 && modeB == 1 && s.r1 && presentFlow(window) == s.r1 && page.flowResult().lines == lines0
                && s.r1->cn == cn && s.r1->ca == ca && s.r1->cm == cm && page.conditionsAsSolved()
                && !page.flowResult().stale);

    page.setMode(VehicleStudio::Design);
    page.select({int(PartKind::FinSet), 0});
    QString error;
    // Typed in display units: 85 mm, which is 0.085 m. The edit is not undone, because the state
    // row check needs the flow out of date and the liquid project comes next.
    const bool edited = page.editSelected(QStringLiteral("spanM"), QStringLiteral("85"), &error);
    const TunnelResult& flow = page.flowResult();
    c.check(QStringLiteral("stale: after an edit the flow shown is labelled out of date, with the reason, and its "
                           "numbers stay shown"),
            edited && flow.shown && flow.stale && !flow.staleReason.isEmpty() && flow.lines == lines0);
    c.check(QStringLiteral("state row: after an edit the vehicle flow is out of date"),
            window.testStateRowText().contains(QStringLiteral("Flow: out of date")));
}

// If several actions carry the text, the last one wins; if none does, the result is null. The text
// must match exactly, including the ampersand that marks the shortcut letter, as in "&Window".
QAction* lastActionNamed(const QList<QAction*>& actions, const QString& text)
{
    QAction* found = nullptr;
    for (QAction* action : actions)
        if (action->text() == text)
            found = action;
    return found;
}

void liquidChecks(Checks& c, MainWindow& window)
{
    ProjectData liquid;
    liquid.engineType = EngineType::Liquid;
    QList<QString> messages;
    // Loads the liquid project into the window in place of the solid one, so this group has to
    // come after those that need the rocket and its flow.
    window.testProjectAfterUiRoundTrip(liquid, EngineeringUnitSystem::Si, messages);
    const QString text = window.testStateRowText();
    // The line breaks are replaced in a copy made for printing, because replace() changes the
    // string it is called on and the check reads the original text.
    printLine(QStringLiteral("    state row (liquid): ") + QString(text).replace(QLatin1Char('\n'), QStringLiteral(" | ")));
    c.check(QStringLiteral("state row: a liquid project: an Engine chip, the flight not available for a liquid engine, "
                           "no flow chip; Solve engine"),
            text.contains(QStringLiteral("Engine: ")) && text.contains(QStringLiteral("Flight: not available for a liquid "
                                                                                      "engine"))
                && text.contains(QStringLiteral("(no flow chip)"))
                && window.testSolveButtonText().startsWith(QStringLiteral("Solve engine")));

    QAction* windowEntry = window.menuBar() ? lastActionNamed(window.menuBar()->actions(), QStringLiteral("&Window"))
                                            : nullptr;
    QMenu* menu = windowEntry ? windowEntry->menu() : nullptr;
    QAction* show = menu ? lastActionNamed(menu->actions(), QStringLiteral("Show Pressurization")) : nullptr;
    // The menu is not opened on screen, so the signal is sent by hand to run what is connected to
    // its opening. It has to come before the entry's state is read.
    if (menu)
        Q_EMIT menu->aboutToShow();
    // Read before the action is triggered, so it describes the entry as a user would find it on
    // opening the menu.
    const bool enabled = show && show->isEnabled();
    if (show)
        show->activate(QAction::Trigger);
    c.check(QStringLiteral("window menu: for a liquid project Show Pressurization is enabled and opens Systems"),
            enabled && window.testCurrentMainTab() == QLatin1String("Systems"));
}

}  // namespace

void guardAndViewChecksGroup(Checks& c, MainWindow& window, studio::VehicleStudio& page,
                             const std::function<void(aero3d::MeshSettings&)>& dialogSolveMesh)
{
    // The span edits below are typed as plain numbers, so "70" means 70 mm only while the display
    // units are SI.
    engineeringUnitSystemStorage() = EngineeringUnitSystem::Si;
    window.showVehicleStudio();
    // One mesh setting serves all the solves of this run, which is what allows their iteration
    // counts to be compared.
    const aero3d::MeshSettings mesh = tunnelMesh(page);
    Shared shared;
    // The order is fixed: this call fills r0, which the next two compare against, and
    // conditionChecks fills r1 for viewChecks. The liquid project comes last because it replaces
    // the rocket.
    guardChecks(c, window, page, mesh, shared);
    refusalChecks(c, window, page, mesh, shared);
    conditionChecks(c, window, page, mesh, shared, dialogSolveMesh);
    viewChecks(c, window, page, shared);
    liquidChecks(c, window);
}

}  // namespace thlm::studioselftest::windowgroup

namespace thlm::studioselftest {

// The folder argument stays unnamed because this group does not use it. The signature still takes
// it, as the calls to the other window groups do.
void guardAndViewChecks(Checks& c, MainWindow& window, studio::VehicleStudio& page, const QString&,
                        const std::function<void(aero3d::MeshSettings&)>& dialogSolveMesh)
{
    windowgroup::guardAndViewChecksGroup(c, window, page, dialogSolveMesh);
}

}  // namespace thlm::studioselftest
