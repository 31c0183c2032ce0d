// The studio self-test's window groups (see the header): today the kept wind-tunnel studies, on a
// reduced mesh so that they run in seconds.
#include "app/selftests/studio/studio_selftest_window_groups.h"

#include "aero3d/flow_result.h"
#include "app/window/main_window.h"
#include "pages/compare/compare_pages.h"
#include "pages/compare/compare_panel.h"
#include "pages/compare/study_compare.h"
#include "pages/flight/kept_study_window.h"
#include "studio/vehicle_studio.h"

#include <QJsonDocument>

#include <cmath>

namespace thlm::studioselftest {

using namespace studio;

namespace {

// The studio's wind tunnel on a reduced mesh, so that it runs in seconds: two solves through the
// window's one 3-D path, each shown in the studio and kept, and the two records compared.
void flowKeptAndCompared(Checks& c, MainWindow& window, studio::VehicleStudio& page)
{
    // The page's mesh settings come from a callable that may not be set, in which case the
    // defaults serve. The seven counts below then replace the resolution and leave the other
    // settings as they were.
    aero3d::MeshSettings mesh = page.meshSettings ? page.meshSettings(false) : aero3d::MeshSettings{};
    mesh.bodyColumns = 32;
    mesh.aheadColumns = 6;
    mesh.wakeColumns = 8;
    mesh.radialCells = 16;
    mesh.finSpanCells = 6;
    mesh.wakeRadialCells = 4;
    mesh.azimuthalCells = 12;
    QStringList problems;
    bool shown = true;
    // The first two numbers are the Mach number and the angle of attack in degrees. A failed solve
    // skips the rest of its pass, but its entry in problems still fails the final check.
    for (const TunnelRequest& request : {TunnelRequest{2.0, 2.0, 0}, TunnelRequest{1.5, 4.0, 0}}) {
        QString error;
        if (!window.testSolveStudioFlow(request, mesh, 300, error, false)) {
            problems << QStringLiteral("Mach %1 not solved: %2").arg(request.mach).arg(error);
            continue;
        }
        // The page is set to the conditions just solved before its flow is read. Comparing the
        // flow's own Mach number then shows that it is this pass's solve and not the one before.
        page.setTunnelRequest(request);
        const TunnelResult& flow = page.flowResult();
        shown = shown && page.showsFlow() && page.hasFlowScene() && std::fabs(flow.conditions.mach - request.mach) < 1e-12
                && !flow.history.empty();
        QString reason;
        if (!window.keepStudioStudy(&reason, QString()))
            problems << QStringLiteral("Mach %1 not kept: %2").arg(request.mach).arg(reason);
    }
    // Nothing has been solved since the last keep, so a further keep must be refused. The start of
    // the message is tested too, so that a refusal for another reason does not count.
    QString again;
    const bool keptOnce = !window.keepStudioStudy(&again, QString()) && again.startsWith(QStringLiteral("this solve is "
                                                                                                         "already kept"));
    // Brings what the pages hold into window.project; the list of studies is read from there, so
    // this has to come first.
    window.readProjectFromUi();
    const QList<WindTunnelStudy>& studies = window.project.flight.windTunnelStudies;
    bool records = studies.size() == 2;
    int rows = 0;
    if (records) {
        const WindTunnelStudy& first = studies[0];
        // Studies are expected in the order they were kept, so the first is the one at Mach 2.0
        // and 2 degrees. Its shape key is held against the solved project's vehicle, and its
        // history must end at the recorded iteration count.
        records = std::fabs(first.mach - 2.0) < 1e-12 && std::fabs(first.alphaDeg - 2.0) < 1e-9
                  && first.model == QLatin1String("inviscid") && first.cells > 1000 && first.iterations >= 1
                  && first.shapeKey == vehicleShapeKey(window.solvedProject.flight.vehicle) && !first.buildCommit.isEmpty()
                  && !first.history.iteration.empty() && first.history.iteration.back() == first.iterations;
        QList<CompareCaveat> caveats;
        rows = int(compareStudies(studies[0], studies[1], &caveats).size());
    }
    window.showCompare(1);
    const bool compared = window.comparePages && window.comparePages->panel
                          && window.comparePages->panel->selectStudies(0, 1);
    // The 19 is the full number of rows compareStudies gives for these two records, so adding or
    // removing a compared quantity means changing it here. With other than two records rows stays
    // 0 and the check fails.
    c.check(QStringLiteral("window: a 3-D flow solved and shown, kept and compared"),
            problems.isEmpty() && shown && keptOnce && records && rows == 19 && compared,
            problems.isEmpty() ? QStringLiteral("%1 records, %2 compared rows").arg(studies.size()).arg(rows)
                               : problems.join(QStringLiteral("; ")));
}

// The first kept record solved again from itself alone: its coefficients come back, and neither
// the present flow nor the record changes.
void keptSolvedAgain(Checks& c, MainWindow& window)
{
    const QList<WindTunnelStudy>& studies = window.project.flight.windTunnelStudies;
    // Reported as a failed check and not skipped, so that a group with nothing kept cannot pass
    // unnoticed.
    if (studies.isEmpty()) {
        c.check(QStringLiteral("window: a kept solve solved again from its record gives its coefficients"), false,
                QStringLiteral("nothing was kept"));
        return;
    }
    // A copy, because studies refers to the window's live list: a change made by the solve would
    // otherwise show on both sides of the comparison. The JSON bytes below serve as the
    // fingerprint of the whole record.
    const WindTunnelStudy record = studies.front();
    const QByteArray recordBytes = QJsonDocument(windTunnelStudyToJson(record)).toJson(QJsonDocument::Compact);
    const QString shownBefore = window.testBody3dMeshStatus();
    const qsizetype cellsBefore = window.testBody3dCells();
    aero3d::FlowResult again;
    QString error;
    const bool solved = solveKeptStudyAgain(window, 0, false, &again, &error);
    // The relative part governs ordinary values and the absolute part those near zero: for b = 0.5
    // the limit is about 5.01e-10, for b = 0 it is 1e-12.
    const auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-12 + 1e-9 * std::fabs(b); };
    // Read after the solve: the mesh status and cell count must be those noted before it, and the
    // record, read afresh from the project, must give the same bytes.
    const bool unchanged = window.testBody3dMeshStatus() == shownBefore && window.testBody3dCells() == cellsBefore
                           && !window.project.flight.windTunnelStudies.isEmpty()
                           && QJsonDocument(windTunnelStudyToJson(window.project.flight.windTunnelStudies.front()))
                                      .toJson(QJsonDocument::Compact)
                                  == recordBytes;
    // The iteration count must match exactly, while the coefficients have the small tolerance
    // above.
    c.check(QStringLiteral("window: a kept solve solved again from its record gives its coefficients"),
            solved && again.iterations == record.iterations && same(again.cn, record.cn) && same(again.ca, record.ca)
                && same(again.cm, record.cm) && unchanged,
            solved ? QStringLiteral("dC_N %1, dC_A %2, dC_m %3; iterations %4 (recorded %5)")
                         .arg(again.cn - record.cn)
                         .arg(again.ca - record.ca)
                         .arg(again.cm - record.cm)
                         .arg(again.iterations)
                         .arg(record.iterations)
                   : error);
}

}  // namespace

void twoStageAndTunnelChecks(Checks&, MainWindow&, studio::VehicleStudio&, const QString&) {}

void keptStudyChecks(Checks& c, MainWindow& window, studio::VehicleStudio& page, const QString&)
{
    // The order is needed: the second function solves again the first record that this one leaves
    // in the window's project.
    flowKeptAndCompared(c, window, page);
    keptSolvedAgain(c, window);
}

void guardAndViewChecks(Checks&, MainWindow&, studio::VehicleStudio&, const QString&) {}

}  // namespace thlm::studioselftest
