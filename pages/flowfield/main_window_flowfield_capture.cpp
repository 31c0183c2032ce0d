// The Flowfield Studio page's documentation captures: the default engine set up, solved through
// the page's own Run path on its worker thread, shown full screen, and its result written out.
#include "app/window/main_window.h"

#include "export/flowfield_result_json.h"
#include "flowfield/mesh/flowfield_field.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/flowfield/flowfield_pages.h"
#include "platform/atomic_file.h"
#include "platform/drawing_picture.h"
#include "platform/picture_file.h"
#include "ui/widget_picture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <new>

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
    // A picture the capture could not have, or one that lacks a layer for want of memory, is memory
    // that ran out.
    const bool ok = savePictureFile(neededPicture(widgetPicture(*widget)), path);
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

// Runs the page's own Run path and waits for it; false with a note when it gave no result of its
// own (it did not start or finish, or failed and left the field of the run before it standing).
// A run whose memory ran out ends the capture in its memory failure.
bool runAndWait(MainWindow& w, FlowfieldPages& f, const QString& what)
{
    const quint64 runs = f.installedRun.count;
    w.runFlowfieldEuler();
    if (!f.solveRunning) {
        note(QStringLiteral("the %1 did not start: %2").arg(what, w.testStatusText()));
        return false;
    }
    if (!waitForFlowfieldSolve(f, 300000)) {
        note(QStringLiteral("the %1 did not finish within 300 s: %2").arg(what, w.testStatusText()));
        w.stopFlowfieldSolveAndWait(30000);
        return false;
    }
    const QString stale = staleResultReason(w.flowfieldRunOutcome(runs), QStringLiteral("the ") + what);
    if (!stale.isEmpty())
        note(stale);
    return stale.isEmpty();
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
    if (!runAndWait(w, f, QStringLiteral("transient capture run")))
        return;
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

void settle()
{
    for (int k = 0; k < 4; ++k)
        QApplication::processEvents();
}

void scrollPageTo(FlowfieldPages& f, QWidget* target);

// Opens the named accordion sections, closes the others, and scrolls the accordion and the page to
// `target`.
void openSections(FlowfieldPages& f, const QStringList& titles, QWidget* target)
{
    for (QToolButton* button : f.accordion->findChildren<QToolButton*>())
        if (button->isCheckable() && !button->text().contains(QLatin1String("Advanced")))
            button->setChecked(titles.contains(button->text()));
    settle();
    if (auto* scroll = qobject_cast<QScrollArea*>(f.accordion->parentWidget()->parentWidget())) {
        // The opened sections' layout is settled only now; scroll so the target's line ends the view.
        f.accordion->layout()->activate();
        const int bottom = target->mapTo(f.accordion, QPoint(0, target->height())).y();
        scroll->verticalScrollBar()->setValue(bottom + 12 - scroll->viewport()->height());
    }
    settle();
    scrollPageTo(f, target);
}

void scrollPageTo(FlowfieldPages& f, QWidget* target)
{
    for (QWidget* p = f.viewerCard->parentWidget(); p; p = p->parentWidget())
        if (auto* page = qobject_cast<QScrollArea*>(p)) {
            page->ensureWidgetVisible(target, 0, 8);
            break;
        }
    settle();
}

// The setup column with its mesh grid and physics rows, the probe panel and the two exported
// pictures of the solved field: what a 1280 x 800 window shows of each.
bool captureFlowfieldLayouts(MainWindow& w, FlowfieldPages& f, const QString& folder)
{
    bool ok = true;
    openSections(f, {QStringLiteral("Mesh && Preflight")}, f.lipClearanceSpin);
    ok = grabTo(&w, folder + QStringLiteral("/flowfield_5_mesh_column.png")) && ok;
    openSections(f, {QStringLiteral("Setup")}, f.exhaustTracerCheck);
    ok = grabTo(&w, folder + QStringLiteral("/flowfield_6_physics_column.png")) && ok;
    openSections(f, {QStringLiteral("Solver presets")}, f.presetCombo);
    f.inspectionTabs->setCurrentIndex(0);
    scrollPageTo(f, f.inspectionTabs);
    ok = grabTo(&w, folder + QStringLiteral("/flowfield_7_probes.png")) && ok;
    const auto previousHook = w.exportFileDialogHook;
    QString name;
    w.exportFileDialogHook = [&folder, &name](const QString&, const QString&, const QString&) { return folder + name; };
    // The window says an export short of memory in its status line; for the capture it is memory that ran out.
    bool exportRanOut = false;
    const auto exported = [&w, &exportRanOut](void (MainWindow::*exportPicture)()) {
        (w.*exportPicture)();
        exportRanOut = exportRanOut || w.testStatusText() == pictureMemorySentence(QStringLiteral("The flowfield PNG"));
    };
    name = QStringLiteral("/flowfield_8_export_view.png");
    exported(&MainWindow::exportFlowfieldPng);
    name = QStringLiteral("/flowfield_8_export_full_domain.png");
    exported(&MainWindow::exportFlowfieldFullDomainPng);
    w.exportFileDialogHook = previousHook;
    if (exportRanOut)
        throw std::bad_alloc();
    ok = QFileInfo::exists(folder + QStringLiteral("/flowfield_8_export_view.png")) && ok;
    scrollPageTo(f, f.viewerCard);
    return ok;
}

// A laminar run into a plume with the wall held at 500 K and the exhaust tracer, its exhaust
// fraction shown; the same run on a finer mesh, each captured for the mesh-trust card, whose CSV
// and JSON are written from the card's own buttons.
bool captureFlowfieldTracerRun(MainWindow& w, FlowfieldPages& f, const QString& folder)
{
    const auto applyPreset = [&w, &f](const QString& name) {
        const int index = f.presetCombo->findText(name);
        f.presetCombo->setCurrentIndex(index);
        w.applyFlowfieldSolverPreset(index);
    };
    applyPreset(QStringLiteral("Preview Solve"));
    f.plumeDomainCheck->setChecked(true);
    f.viscousCheck->setChecked(true);
    f.wallThermalCombo->setCurrentIndex(f.wallThermalCombo->findData(1));
    f.wallTemperatureEdit->setText(QStringLiteral("500"));
    f.exhaustTracerCheck->setChecked(true);
    if (!runAndWait(w, f, QStringLiteral("tracer run")))
        return false;
    f.fieldCombo->setCurrentIndex(f.fieldCombo->findData(static_cast<int>(FlowfieldField::ExhaustFraction)));
    scrollPageTo(f, f.view);
    bool ok = grabTo(&w, folder + QStringLiteral("/flowfield_9_exhaust_fraction.png"));
    double heatIn = 0.0;
    for (const EulerWallStation& station : f.result.wallStations)
        heatIn = std::max(heatIn, station.qW);
    note(QStringLiteral("tracer run: %1; %2 wall stations, largest wall heat flux %3 W/m^2; %4")
             .arg(f.result.resultState)
             .arg(f.result.wallStations.size())
             .arg(heatIn, 0, 'g', 4)
             .arg(f.result.passiveScalarStatus));
    const auto click = [&w](const char* name) {
        if (auto* button = w.findChild<QPushButton*>(QString::fromLatin1(name)))
            button->click();
    };
    click("flowfieldMeshTrustCapture");
    f.axialCellsSpin->setValue(2 * f.axialCellsSpin->value());
    f.radialCellsSpin->setValue(2 * f.radialCellsSpin->value());
    f.plumeAxialCellsSpin->setValue(2 * f.plumeAxialCellsSpin->value());
    const bool finer = runAndWait(w, f, QStringLiteral("finer tracer run"));
    if (finer)
        click("flowfieldMeshTrustCapture");
    const auto previousHook = w.exportFileDialogHook;
    w.exportFileDialogHook = [&folder](const QString&, const QString& proposed, const QString&) {
        return folder + QStringLiteral("/flowfield_11_mesh_trust.") + QFileInfo(proposed).suffix();
    };
    click("flowfieldMeshTrustCsv");
    click("flowfieldMeshTrustJson");
    w.exportFileDialogHook = previousHook;
    if (auto* trust = w.findChild<QWidget*>(QStringLiteral("flowfieldMeshTrust")))
        scrollPageTo(f, trust);
    ok = grabTo(&w, folder + QStringLiteral("/flowfield_10_mesh_trust.png")) && ok;
    f.plumeDomainCheck->setChecked(false);
    f.viscousCheck->setChecked(false);
    f.exhaustTracerCheck->setChecked(false);
    f.fieldCombo->setCurrentIndex(f.fieldCombo->findData(static_cast<int>(FlowfieldField::Mach)));
    applyPreset(QStringLiteral("Engineering Solve"));
    scrollPageTo(f, f.viewerCard);
    return ok && finer;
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
    const auto restoreHook = qScopeGuard([this, &previousHook] { flowfieldMessageBoxHook = previousHook; });
    resize(1280, 800);
    show();
    // The motor of the capture before is no part of this one: nothing is pictured of it.
    startCaptureProject([this](ProjectData& p) {
        p = ProjectData();
        applyDefaultProjectSettings();
    });
    const quint64 solves = solveCount;
    solveCase();
    QApplication::processEvents();
    const QString stale = staleResultReason(engineSolveOutcome(solves), QStringLiteral("the default engine's solve"));
    if (!stale.isEmpty()) {
        note(stale);
        return false;
    }
    showCfdPage(QStringLiteral("Nozzle and plume"));
    bool ok = f.solution.valid && !f.solution.stations.empty();
    if (!ok)
        note(QStringLiteral("the default engine gave no quasi-1D flowfield: %1").arg(f.solution.message));
    const int engineering = f.presetCombo->findText(QStringLiteral("Engineering Solve"));
    f.presetCombo->setCurrentIndex(engineering);
    applyFlowfieldSolverPreset(engineering);
    f.sceneCombo->setCurrentIndex(f.sceneCombo->findData(1));
    ok = grabTo(this, folder + QStringLiteral("/flowfield_1_setup.png")) && ok;

    const bool solved = ok && runAndWait(*this, f, QStringLiteral("flowfield solve"));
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
    if (ok && solved) {
        ok = captureFlowfieldLayouts(*this, f, folder) && ok;
        ok = captureFlowfieldTracerRun(*this, f, folder) && ok;
        captureFlowfieldTransient(*this, f, folder);
    }
    return ok && solved;
}

}  // namespace thlm
