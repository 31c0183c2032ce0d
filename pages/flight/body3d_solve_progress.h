#pragma once

// The progress of one 3-D vehicle flow solve while it runs: its stage, the solver's last report,
// the time it has taken and whether Cancel waits for the solver's next report, shown in a busy
// progress dialog (refreshed every second, so the elapsed time runs on between reports) and handed
// as text to a sink (the studio's flow card and the status line). It lives on the GUI thread for
// the length of one solve; the worker thread reads only `cancelled` and reaches the rest through
// calls queued on `context`.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QProgressDialog;
class QWidget;

namespace thlm {

namespace aero3d {
struct FlowResult;
struct FlowSettings;
struct Mesh;
}

struct Body3dSolveProgress {
    Body3dSolveProgress();
    ~Body3dSolveProgress();
    Body3dSolveProgress(const Body3dSolveProgress&) = delete;
    Body3dSolveProgress& operator=(const Body3dSolveProgress&) = delete;

    std::atomic<bool> cancelled{false};
    std::function<void(const QString&)> sink;
    std::unique_ptr<QProgressDialog> dialog;
    QTimer timer;
    QElapsedTimer elapsed;
    QString stage;
    int iterationLimit = 0;
    int iteration = 0;
    double updateRms = 0.0;
    double tolerance = 0.0;
    bool finished = false;
    // Declared last, so that it goes first: its connections and queued reports end with it.
    QObject context;
};

// A record with its clock started; with a dialog (parent `window`, the title, application-modal, a
// busy bar and Cancel) and its one-second refresh.
std::unique_ptr<Body3dSolveProgress> openSolveProgress(QWidget* window, bool withDialog, const QString& title,
                                                       std::function<void(const QString&)> sink);
// A new first line; the dialog is shown and pending events other than user input are processed.
void setSolveStage(Body3dSolveProgress& progress, const QString& text);
// The solving stage with its iteration limit and tolerance; the iteration count starts again at 0.
void setSolveIterationLimit(Body3dSolveProgress& progress, const QString& text, int limit, double tolerance);
// One report of the solver, on the GUI thread; nothing once finished.
void reportSolveProgress(Body3dSolveProgress& progress, int iteration, double updateRms);
// The same report from the worker thread, queued to the GUI thread.
void postSolveProgress(Body3dSolveProgress& progress, int iteration, double updateRms);
// Ends the record: the timer stops, Cancel is disconnected and the dialog is closed.
void finishSolveProgress(Body3dSolveProgress& progress);
// The text of the record: the stage, the iteration line, the update RMS, the elapsed time and,
// while a cancel waits, the line saying so.
QString solveProgressText(const Body3dSolveProgress& progress);
// The text composed afresh into the dialog's label and the sink; nothing once finished.
void refreshSolveProgress(Body3dSolveProgress& progress);

// Solves on a one-shot worker with the flow stack while the GUI thread waits in an event loop: the
// solver's reports are posted to the record (and appended to `history` when given, on the worker,
// read only after it ended). Returns true when a cancel stopped the solver; a solve that ended by
// itself before the cancel reached it is not stopped. A worker that threw or could not start gives
// an invalid result saying so.
bool solveFlowWithProgress(Body3dSolveProgress& progress, const aero3d::Mesh& mesh, aero3d::FlowSettings settings,
                           std::vector<std::pair<int, double>>* history, aero3d::FlowResult& result);

}  // namespace thlm
