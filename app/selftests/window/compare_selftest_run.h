#pragma once

// What the phases of the Compare scenario share: the window and its Compare panel, the checks, the
// records and results one phase keeps for the later ones, and the small readers of records,
// rows and caveats the checks compare by.

#include "app/selftests/window_selftest_report.h"
#include "pages/compare/compare_rows.h"
#include "project/kept_result.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/aero3d_settings.h"
#include "studio/studio_tunnel.h"
#include "platform/process_scratch.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QTabWidget;

namespace thlm {

class ComparePanel;
class MainWindow;

namespace studio {
class VehicleStudio;
}

struct CompareRun {
    QString outputDirectory;
    WindowSelftestChecks checks;
    QTemporaryDir temp{scratchFolderTemplate()};
    QString storePath;  // the window's project store in `temp`
    std::unique_ptr<MainWindow> window;
    ComparePanel* panel = nullptr;
    studio::VehicleStudio* studio = nullptr;
    QList<QString> messages;  // the read messages of every round trip; no check reads them

    ProjectData fixture;  // examples/solid_rocket_knsb.json
    QString reason;       // the refusal of the last keep or edit that gave one; a check reads it after its own call
    EngineSolveResult resultA;
    KeptResult recordA;
    QByteArray recordAText;
    double spanBeforeEdit = 0.0;
    EngineSolveResult resultB;
    KeptResult recordB;

    studio::TunnelRequest tunnel{2.0, 2.0, 0};
    bool coarseTunnel = false;  // the tests' coarser mesh in place of the reduced one
    aero3d::MeshSettings tunnelMesh;
    QString solveError;  // why the last 3-D solve of the run failed; empty when it solved
    // Why the kept wind-tunnel studies are fewer than the scenario has kept by then: study A's
    // solve or keep, then those of design B. Empty while every one was kept.
    QString studiesMissing;

    void check(const QString& label, bool pass, const QString& detail = QString())
    {
        checks.report(label, pass, detail);
    }
    // The reason cleared for the call it is handed to, so that a check reads that call's refusal
    // and never an earlier one's.
    QString* freshReason()
    {
        reason.clear();
        return &reason;
    }
    void picture(const QString& name);
    // The content of the scroll area at `index` below the Compare panel, grabbed whole.
    void pagePicture(const QString& name, int index);
    // The studio's 3-D solve of the run's request on the reduced mesh, then the same request set in
    // the studio so that a keep sees the conditions it was solved at.
    bool solveStudioFlow();
    // That solve and the keep of its flow under `name`; false with why in `why`: the solve's
    // sentence, or the keep's refusal.
    bool solveAndKeepStudy(const QString& name, QString& why);
};

// The phases in the order they run; each leaves the window as the next expects.
void runCompareFirstRecord(CompareRun& run);       // fixture, empty states, solve and keep A
void runCompareRowsAndStudyA(CompareRun& run);     // A's rows and curves, study A
void runCompareSecondRecord(CompareRun& run);      // studio edit, stale inputs, B and its differences
void runCompareTab(CompareRun& run);               // studies of B, the tab as shown, altered studies
void runCompareProjectFile(CompareRun& run);       // study caveats, JSON, file, damaged records
void runCompareLoadAndRemove(CompareRun& run);     // keys, rename, load, motor file, remove, liquid

// The Compare tab's tab widget, and whether its tab is shown.
QTabWidget* findCompareTabWidget(const MainWindow& window);
bool compareTabShown(const MainWindow& window);

// A record's compact JSON text, and the texts of a list of them, each followed by a line feed:
// two records are equal when these are equal byte for byte.
QByteArray keptRecordJson(const KeptResult& record);
QByteArray keptRecordsJson(const QList<KeptResult>& records);
QString caveatLines(const QList<CompareCaveat>& caveats);
// A reason as a clause of a longer detail: without its full stop.
QString asClause(const QString& reason);
// The reasons that are not empty, as clauses joined by "; ".
QString joinedReasons(const QStringList& reasons);
const CompareRow* findCompareRow(const QList<CompareRow>& rows, const QString& key);
const KeptRow* findKeptRow(const KeptResult& record, const QString& key);

}  // namespace thlm
