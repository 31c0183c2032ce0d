// The Flowfield Studio page's documentation captures: the default engine set up, solved through
// the page's own Run path on its worker thread, shown full screen, and its result written out.
#include "app/window/main_window.h"

#include "export/flowfield_result_json.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_pages.h"
#include "platform/atomic_file.h"
#include "platform/picture_file.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace thlm {

namespace {

void note(const QString& text)
{
    std::printf("ui-capture: %s\n", qUtf8Printable(text));
    std::fflush(stdout);
}

bool grabTo(QWidget* widget, const QString& path)
{
    QApplication::processEvents();
    const bool ok = savePictureFile(widget->grab().toImage(), path);
    if (!ok)
        note(QStringLiteral("could not write %1").arg(path));
    return ok;
}

// Runs the event loop until the page's solve has ended, at most `timeoutMs`.
bool waitForFlowfieldSolve(const FlowfieldPages& f, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (f.solveRunning && clock.elapsed() < timeoutMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    QApplication::processEvents();
    return !f.solveRunning;
}

// The time-accurate clip: the "8 ms capture" preset run through the page's Run path, shown on its
// middle frame. A failure here is noted and leaves the steady captures standing.
void captureFlowfieldTransient(MainWindow& w, FlowfieldPages& f, const QString& folder)
{
    f.transient.solveModeCombo->setCurrentIndex(f.transient.solveModeCombo->findData(1));
    w.applyFlowfieldTransientPreset(3);
    // The time-accurate march is first order, as the page's refusal tells a user who asks for more.
    if (f.accuracyCombo)
        f.accuracyCombo->setCurrentIndex(std::max(0, f.accuracyCombo->findData(0)));
    w.runFlowfieldEuler();
    if (!f.solveRunning) {
        note(QStringLiteral("the transient capture run did not start: %1").arg(w.testStatusText()));
        return;
    }
    if (!waitForFlowfieldSolve(f, 300000)) {
        note(QStringLiteral("the transient capture run did not finish within 300 s: %1").arg(w.testStatusText()));
        w.stopFlowfieldSolveAndWait(30000);
        return;
    }
    if (!f.transientResultLoaded || f.transientResult.frames.empty()) {
        note(QStringLiteral("the transient capture run saved no frames: %1").arg(w.testStatusText()));
        return;
    }
    w.showTransientFrame(static_cast<int>(f.transientResult.frames.size()) / 2, true);
    // The playback bar was just shown and its caption rewritten: let the layout place them, then
    // bring the bar's last line into sight below the picture, and let the scroll settle.
    for (int k = 0; k < 3; ++k)
        QApplication::processEvents();
    for (QWidget* p = f.view->parentWidget(); p; p = p->parentWidget())
        if (auto* page = qobject_cast<QScrollArea*>(p)) {
            QWidget* bar = f.playbackBar ? f.playbackBar : f.view;
            page->ensureWidgetVisible(bar, 0, 0);
            if (f.playbackStatusLabel)
                page->ensureWidgetVisible(f.playbackStatusLabel, 0, 8);
            break;
        }
    for (int k = 0; k < 3; ++k)
        QApplication::processEvents();
    if (grabTo(&w, folder + QStringLiteral("/flowfield_4_transient.png")))
        note(QStringLiteral("transient clip: %1 frames to t = %2 s")
                 .arg(f.transientResult.frames.size())
                 .arg(f.transientResult.frames.back().physicalTimeS, 0, 'e', 3));
}

}  // namespace

bool MainWindow::captureFlowfieldPages(const QString& folder)
{
    FlowfieldPages& f = *flowfieldPage;
    QDir().mkpath(folder);
    // No modal box may wait in a driver: each is answered at once with its default.
    const auto previousHook = flowfieldMessageBoxHook;
    flowfieldMessageBoxHook = [](QMessageBox& box) {
        note(QStringLiteral("box \"%1\": %2").arg(box.windowTitle(), box.text().left(200)));
        return static_cast<int>(QMessageBox::No);
    };
    resize(1280, 800);
    show();
    project = ProjectData();
    applyDefaultProjectSettings();
    applyProjectToUi();
    solveCase();
    QApplication::processEvents();
    showCfdPage(QStringLiteral("Nozzle and plume"));
    bool ok = f.solution.valid && !f.solution.stations.empty();
    if (!ok)
        note(QStringLiteral("the default engine gave no quasi-1D flowfield: %1").arg(f.solution.message));
    const int engineering = f.presetCombo->findText(QStringLiteral("Engineering Solve"));
    f.presetCombo->setCurrentIndex(engineering);
    applyFlowfieldSolverPreset(engineering);
    f.sceneCombo->setCurrentIndex(f.sceneCombo->findData(1));
    ok = grabTo(this, folder + QStringLiteral("/flowfield_1_setup.png")) && ok;

    bool solved = false;
    if (ok) {
        runFlowfieldEuler();
        solved = f.solveRunning && waitForFlowfieldSolve(f, 300000);
        if (!solved) {
            note(QStringLiteral("the flowfield solve did not finish within 300 s"));
            stopFlowfieldSolveAndWait(30000);
        }
        solved = solved && f.result.valid && f.result.marched;
    }
    if (solved) {
        f.fieldCombo->setCurrentIndex(f.fieldCombo->findData(0));
        ok = grabTo(this, folder + QStringLiteral("/flowfield_2_solved.png")) && ok;
        openFlowfieldFullscreenViewer();
        QApplication::processEvents();
        QDialog* viewer = findChild<QDialog*>(QStringLiteral("flowfieldFullscreenViewer"));
        if (viewer) {
            viewer->resize(1280, 800);
            ok = grabTo(viewer, folder + QStringLiteral("/flowfield_3_fullscreen.png")) && ok;
            viewer->close();
            QApplication::processEvents();
        } else {
            ok = false;
        }
        QString error;
        ok = writeFileAtomically(folder + QStringLiteral("/flowfield_capture_result.json"),
                                 QJsonDocument(eulerSolverResultToJson(f.result)).toJson(), error) &&
             ok;
    }
    if (ok && solved)
        captureFlowfieldTransient(*this, f, folder);
    flowfieldMessageBoxHook = previousHook;
    return ok && solved;
}

}  // namespace thlm
