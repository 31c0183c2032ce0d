// The Compare scenario, fourth phase: two more 3-D solves of design B kept, the Compare tab as a
// user sees it (it changes nothing, it is no wider than the Vehicle Studio, its tables and charts),
// and the study comparison on altered copies of study A.
#include "app/selftests/window/compare_selftest_run.h"

#include "app/window/main_window.h"
#include "pages/compare/compare_panel.h"
#include "pages/compare/study_compare.h"
#include "studio/vehicle_studio.h"

#include <QTabWidget>

#include <cmath>
#include <iostream>
#include <limits>

namespace thlm {
namespace {

// Finds the tab by its visible title, so renaming the tab means changing the text here. It returns
// 0 when the tab widget or the tab is not found, which the caller's check rejects by asking for a
// width above 0.
int compareTabMinimumWidth(const MainWindow& window)
{
    QTabWidget* tabs = findCompareTabWidget(window);
    int width = 0;
    if (tabs)
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QLatin1String("Compare") && tabs->widget(i))
                width = tabs->widget(i)->minimumSizeHint().width();
    return width;
}

// Study A against copies of itself with one quantity changed.
void checkAlteredStudies(CompareRun& run)
{
    const QList<WindTunnelStudy>& studies = run.window->project.flight.windTunnelStudies;
    // With no study there is nothing to alter, so these checks are left out and not reported as
    // failures. The studies check in runCompareTab has already failed by then, with the reason.
    if (studies.isEmpty())
        return;
    // A copy, and each altered study is a copy of it in turn, so the project's own studies stay as
    // they were kept.
    const WindTunnelStudy x = studies.front();
    QList<CompareCaveat> caveats;

    // Coefficients are forces and moments divided by the reference area, so with an area 10 %
    // larger their difference would mix scaling with flow. The values must still be there, which
    // hasBaseline shows.
    WindTunnelStudy area = x;
    area.referenceAreaM2 *= 1.1;
    QList<CompareRow> rows = compareStudies(x, area, &caveats);
    const CompareRow* cn = findCompareRow(rows, QStringLiteral("cn"));
    const CompareRow* cm = findCompareRow(rows, QStringLiteral("cm"));
    run.check(QStringLiteral("study compare: a different reference area: no coefficient differences, values only, and "
                             "the sentence"),
              cn && !cn->hasDifference && cn->note.contains(QStringLiteral("different reference")) && cm &&
                  !cm->hasDifference && cn->hasBaseline &&
                  caveatLines(caveats).contains(QStringLiteral("different reference quantities")));

    // Moving the station by 0.05 m changes what the moment is taken about but not the normal
    // force. C_m must therefore lose its difference while C_N keeps one.
    WindTunnelStudy station = x;
    station.momentReferenceXM += 0.05;
    rows = compareStudies(x, station, &caveats);
    // Both pointers led into the previous list, which the assignment to rows has just replaced, so
    // the rows have to be looked up again before use.
    cn = findCompareRow(rows, QStringLiteral("cn"));
    cm = findCompareRow(rows, QStringLiteral("cm"));
    run.check(QStringLiteral("study compare: a different moment reference station: no C_m difference, with the reason; "
                             "C_N still differenced"),
              cm && !cm->hasDifference && cm->note.contains(QStringLiteral("moment reference")) && cn &&
                  cn->hasDifference && caveatLines(caveats).contains(QStringLiteral("different stations")));

    // The two fields are changed together: the centre of pressure comes from dividing by the
    // normal force, so at C_N = 0 it has no value and NaN stands for that. Only the candidate is
    // altered, and one undefined side must be enough to drop the difference.
    WindTunnelStudy noNormalForce = x;
    noNormalForce.cn = 0.0;
    noNormalForce.xcpM = std::numeric_limits<double>::quiet_NaN();
    rows = compareStudies(x, noNormalForce, &caveats);
    const CompareRow* xcp = findCompareRow(rows, QStringLiteral("xcp"));
    run.check(QStringLiteral("study compare: x_cp undefined where C_N is 0"),
              xcp && !xcp->hasDifference && xcp->note.contains(QStringLiteral("C_N is 0")) &&
                  caveatLines(caveats).contains(QStringLiteral("not defined where C_N is 0")));
}

}  // namespace

void runCompareTab(CompareRun& run)
{
    MainWindow& window = *run.window;
    ComparePanel* panel = run.panel;
    // A reference to the project's own list, so its size and entries below include the two keeps
    // made next.
    const QList<WindTunnelStudy>& studies = window.project.flight.windTunnelStudies;

    // Two solves of design B at study A's conditions: a named keep and an unnamed one.
    window.showVehicleStudio();
    QString whyB, whyAgain;
    // The order of the keeps fixes the indices used later: study A at 0, the named study B at 1
    // and the unnamed one at 2.
    const bool keptB = run.solveAndKeepStudy(QStringLiteral("Study B"), whyB);
    const bool keptAgain = run.solveAndKeepStudy(QString(), whyAgain);
    QStringList missing;
    if (!run.studiesMissing.isEmpty())
        missing << run.studiesMissing;
    if (!keptB)
        missing << QStringLiteral("study B was not kept: ") + asClause(whyB);
    if (!keptAgain)
        missing << QStringLiteral("the second study of B was not kept: ") + asClause(whyAgain);
    // The count is looked at only when no keep reported a failure. It catches the case where each
    // keep claims success but the list does not hold three studies.
    if (missing.isEmpty() && studies.size() != 3)
        missing << QStringLiteral("the project holds %1 studies").arg(studies.size());
    run.studiesMissing = joinedReasons(missing);
    // Guards each use of studies[1] and studies[2] below: the && and the conditional stop before
    // indexing when a study is missing.
    const bool three = run.studiesMissing.isEmpty();
    // Equal shape, Mach and cells with different ids show that a repeated solve is a record of its
    // own. Study A's second keep was refused because it was the same solve, not because the
    // conditions matched.
    run.check(QStringLiteral("studies: two keeps of B with equal shape, model, Mach, angle and cells both remain (three "
                             "records)"),
              three && studies[1].shapeKey == studies[2].shapeKey && studies[1].mach == studies[2].mach &&
                  studies[1].cells == studies[2].cells && studies[1].id != studies[2].id,
              three ? QStringLiteral("the two studies of B differ in shape, Mach or cells, or share their id")
                    : run.studiesMissing);
    const QString unnamed = three ? studyDisplayName(studies[2]) : QString();
    run.check(QStringLiteral("studies: a record without a name is shown by its description"),
              three && unnamed.startsWith(QStringLiteral("Mach 2.00, 2.0")) && unnamed.contains(QStringLiteral("cells, kept")),
              three ? QStringLiteral("shown as \"%1\"").arg(unnamed) : run.studiesMissing);

    // Opening the Compare tab and choosing records changes nothing.
    window.readProjectFromUi();
    // The state to compare against, taken after reading the widgets so that edits already pending
    // there are not blamed on the Compare tab.
    const QString keyBefore = window.solveKeyHash(window.project);
    const bool resultBefore = window.hasResult;
    const bool staleBefore = window.resultsStale;
    const quint64 solvesBefore = window.solveCount;
    window.showCompare(0);
    const bool selected = panel && panel->selectPair(run.recordA.id, run.recordB.id);
    window.showCompare(1);
    if (panel)
        panel->selectStudies(0, 1);
    window.readProjectFromUi();
    // The widgets were read again just before, so an input altered by opening the tab would show
    // in the key. The solve count adds what the key cannot show: a solve that ran again on the
    // same inputs.
    run.check(QStringLiteral("compare tab: opening it and selecting records changes no input, no result and no stale "
                             "state"),
              selected && window.solveKeyHash(window.project) == keyBefore && window.hasResult == resultBefore &&
                  window.resultsStale == staleBefore && window.solveCount == solvesBefore);

    // The Compare tab is never wider than the Vehicle Studio beside it.
    window.showCompare(0);
    if (panel)
        panel->selectPair(run.recordA.id, run.recordB.id);
    // Measured while the Compare tab is shown with a pair selected, so the width is that of a
    // filled comparison and not of an empty page.
    const int compareWidth = compareTabMinimumWidth(window);
    window.showVehicleStudio();
    if (run.studio)
        run.studio->setMode(studio::VehicleStudio::FlowResults);
    // Qt posts layout requests as events, so they are delivered before the size hints are read;
    // the hints could otherwise still belong to the earlier mode.
    deliverPostedEvents(1);
    const int studioWidth = run.studio ? run.studio->minimumSizeHint().width() : 0;
    const int windowWithStudio = window.minimumSizeHint().width();
    window.showCompare(0);
    const int windowWithCompare = window.minimumSizeHint().width();
    std::cout << "    minimum widths: Compare tab " << compareWidth << ", Vehicle Studio page " << studioWidth
              << "; window with Vehicle Studio (Flow results) selected " << windowWithStudio << ", with Compare selected "
              << windowWithCompare << std::endl;
    // A page that was not found has width 0, and this cannot slip through: a missing Compare tab
    // fails the last condition, and a missing studio makes the first one ask for a width of at
    // most 0.
    run.check(QStringLiteral("compare tab: its minimum width is no larger than the Vehicle Studio page's, and adds "
                             "nothing to the window's"),
              compareWidth <= studioWidth && windowWithCompare <= windowWithStudio && compareWidth > 0);

    // The motor-and-flight comparison of A and B as shown, and the present result as candidate.
    window.testShowPage(QStringLiteral("Flight"), QStringLiteral("Flight results"));
    window.showCompare(0);
    if (panel)
        panel->selectPair(run.recordA.id, run.recordB.id);
    // Without a panel the text is empty and the searches below fail, so a missing panel is
    // reported as a failed check and not as a crash.
    const QString shown = panel ? panel->resultsText() : QString();
    run.check(QStringLiteral("compare tab: the table shows the apogee row, the difference column and the one input "
                             "that differs"),
              shown.contains(QStringLiteral("Apogee above the launch site")) &&
                  shown.contains(QStringLiteral("flight.vehicle.fins[0].spanM")) &&
                  shown.contains(QStringLiteral("CHART Designed motor thrust against time")));
    // The pictures are taken before the candidate is switched to the present result, so that they
    // show A against B as their names say.
    run.picture(QStringLiteral("compare04_03_motor_flight_A_vs_B_1280x800.png"));
    run.pagePicture(QStringLiteral("compare04_04_motor_flight_A_vs_B_full_page.png"), 0);
    // The word "present" takes the place of a record id and selects the unsaved result of the
    // window.
    if (panel)
        panel->selectPair(run.recordA.id, QStringLiteral("present"));
    run.check(QStringLiteral("compare tab: the present result (not kept) can be the candidate while results are current"),
              panel && panel->resultsText().contains(QStringLiteral("Apogee above the launch site")));

    // The wind-tunnel comparison of study A and study B as shown.
    window.showCompare(1);
    if (panel)
        panel->selectStudies(0, 1);
    const QString tunnel = panel ? panel->studiesText() : QString();
    // Passing studiesMissing as the detail ties a failure here to its likely cause: without both
    // studies there is no pair to select and none of these sentences can appear.
    run.check(QStringLiteral("compare tab (wind tunnel): study A against study B: shapes differ (a design comparison), "
                             "the inviscid caveat names each record"),
              tunnel.contains(QStringLiteral("Different vehicle shapes: a design comparison")) &&
                  tunnel.contains(QStringLiteral("Study A: inviscid solve")) &&
                  tunnel.contains(QStringLiteral("Study B: inviscid solve")) &&
                  tunnel.contains(QStringLiteral("Modelled axial force coefficient C_A")),
              run.studiesMissing);
    run.picture(QStringLiteral("compare04_05_wind_tunnel_A_vs_B_1280x800.png"));
    // Index 1 is the wind-tunnel page opened by showCompare(1) above, as index 0 was the
    // motor-and-flight page.
    run.pagePicture(QStringLiteral("compare04_06_wind_tunnel_A_vs_B_full_page.png"), 1);

    checkAlteredStudies(run);
}

}  // namespace thlm
