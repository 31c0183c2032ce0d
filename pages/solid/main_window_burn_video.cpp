// The burn video of a solved solid or hybrid motor: the settings dialog and the command that runs
// the exporter on a worker thread under a progress dialog with Cancel.
#include "app/window/main_window.h"
#include "ui/dialog_folders.h"

#include "export/video/flowfield_mp4.h"
#include "export/video/video_encoder.h"
#include "pages/solid/burn_video_texts.h"
#include "aero3d/viewer/cfd_panel.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/solid/one_shot_worker.h"
#include "pages/solid/solid_pages.h"
#include "ui/widget_picture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <initializer_list>
#include <memory>

namespace thlm {

namespace {

// Any type other than Hybrid reads the solid result, so the engine type has to be checked before
// this answer is relied on.
bool ignitionComputed(const EngineSolveResult& r)
{
    return r.summary.engineType == EngineType::Hybrid ? r.hybrid.transients.ignitionComputed
                                                      : r.solid.grainBurn.transients.ignitionComputed;
}

// The flow set up on the Nozzle and plume page, as the video would take it, or why it cannot.
struct PageFlow {
    // Stays false on each early return, where mesh and solver may be untouched or only partly set
    // up. Check it before reading either of them.
    bool usable = false;
    QString note;  // the summary when usable, else the reason
    FlowfieldMeshSettings mesh;
    EulerSolverSettings solver;
};

// Refuses in three cases, each with its reason in note: no valid solution with stations on the
// page, solver settings that could not be made, and a plume on the extended upstream domain. Only
// a flow that passes all three is usable, and then note holds its summary.
PageFlow pageFlowOf(MainWindow& w)
{
    PageFlow out;
    FlowfieldPages* f = w.flowfieldPage.get();
    if (!f || !f->solution.valid || f->solution.stations.empty()) {
        out.note = QStringLiteral("The Nozzle and plume page has no flow set up yet for this motor.");
        return out;
    }
    // Comes before the copy of meshSettings, so that the copy is taken after the page's controls
    // have been applied.
    w.applyFlowfieldMeshControls();
    out.mesh = f->meshSettings;
    // The settings start from the quasi-one-dimensional solution and are then handed on by
    // reference for the page's own solver settings. Swapping the two steps would overwrite the
    // page's choices.
    out.solver = eulerSettingsFromQuasi1D(f->solution);
    QString error;
    if (!w.flowfieldSteadySolverSettings(out.solver, out.mesh.includePlume, error)) {
        out.note = error;
        return out;
    }
    // All three must hold to refuse: with the plume off, the extension not allowed or an offset of
    // 0, the flow is still taken.
    if (out.mesh.includePlume && out.mesh.allowUpstreamBoundaryExtension && out.mesh.upstreamBoundaryOffsetExitDiam > 0.0) {
        out.note = QStringLiteral("The Nozzle and plume page is set up on its full external ambient domain, where steady "
                                  "solves are blocked; choose a single-block plume preset there, or the quick setup here.");
        return out;
    }
    out.usable = true;
    out.note = burnVideoPageFlowSummary(out.solver, out.mesh);
    return out;
}

} // namespace

// Works in two modes. With a picture it draws the dialog, returns false and leaves settings alone;
// without one it runs the dialog and writes settings only when it is accepted. A false return
// therefore means "no settings chosen", not that something failed.
bool MainWindow::burnVideoDialog(BurnVideoSettings& settings, QImage* picture)
{
    const bool ignition = ignitionComputed(lastResult);
    const bool solid = lastResult.summary.engineType == EngineType::Solid;
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Burn video"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(14);
    form->setVerticalSpacing(8);
    layout->addLayout(form);

    auto* instants = new QSpinBox;
    instants->setRange(12, 600);
    // A spin box clamps what it is given: 5 frames would show as 12 and come back as 12 on
    // acceptance. The other boxes limit their starting values in the same way.
    instants->setValue(settings.frames);
    instants->setToolTip(QStringLiteral("Instants through the burn, equally spaced in time; each is a steady flow solution "
                                        "started from the one before."));
    form->addRow(QStringLiteral("Instants through the burn"), instants);
    auto* ignitionInstants = new QSpinBox;
    ignitionInstants->setRange(0, 120);
    ignitionInstants->setValue(settings.ignitionInstants);
    ignitionInstants->setEnabled(ignition);
    ignitionInstants->setToolTip(QStringLiteral("Instants over the chamber filling (with ignition computed on the motor "
                                                "page), in equal steps of log pressure: the nozzle starting."));
    form->addRow(QStringLiteral("Ignition instants"), ignitionInstants);
    auto* startupRow = new QWidget;
    auto* startupLayout = new QHBoxLayout(startupRow);
    startupLayout->setContentsMargins(0, 0, 0, 0);
    auto* startupFrames = new QSpinBox;
    startupFrames->setRange(0, 600);
    startupFrames->setValue(settings.startUpFrames);
    startupFrames->setToolTip(QStringLiteral("Frames before the burn from a time-accurate solve of the nozzle and plume "
                                             "from still air, the chamber at the first instant's state from t = 0. 0: none."));
    auto* startupDuration = new QDoubleSpinBox;
    startupDuration->setRange(0.1, 50.0);
    startupDuration->setDecimals(2);
    startupDuration->setSuffix(QStringLiteral(" ms"));
    // Shown in milliseconds and stored in seconds: 0.005 s appears as 5.00 ms and is multiplied by
    // 0.001 on the way back. Two decimals round the duration to 0.01 ms.
    startupDuration->setValue(settings.startUpDurationS * 1000.0);
    startupLayout->addWidget(startupFrames);
    startupLayout->addWidget(new QLabel(QStringLiteral("frames over")));
    startupLayout->addWidget(startupDuration);
    startupLayout->addStretch(1);
    form->addRow(QStringLiteral("Start-up from still air"), startupRow);
    auto* flow = new QComboBox;
    flow->addItems({QStringLiteral("As set up on the Nozzle and plume page"),
                    QStringLiteral("Quick (the video's own mesh, inviscid)")});
    form->addRow(QStringLiteral("Nozzle and plume"), flow);
    auto* note = new QLabel;
    note->setObjectName(QStringLiteral("muted"));
    note->setWordWrap(true);
    form->addRow(note);
    // Taken once, before the dialog runs. The note and the accepted settings both use this copy,
    // so what is stored is what the note described.
    const PageFlow page = pageFlowOf(*this);
    note->setText(page.note);
    if (page.usable) {
        flow->setCurrentIndex(0);
    } else {
        // QComboBox has no call to disable a single entry, so it is done through its model, by
        // default a QStandardItemModel. Should the cast fail, the entry stays selectable, but the
        // read-back below still requires page.usable.
        if (auto* model = qobject_cast<QStandardItemModel*>(flow->model()))
            if (QStandardItem* item = model->item(0))
                item->setEnabled(false);
        flow->setCurrentIndex(1);
    }
    auto* port = new QCheckBox(QStringLiteral("Solve the port too, with the mesh and solver of the Port and nozzle page"));
    // Only a solid motor can have its port solved. For a hybrid the box starts unticked and
    // disabled, so solvePort comes back false.
    port->setChecked(settings.solvePort && solid);
    port->setEnabled(solid);
    form->addRow(QStringLiteral("Port"), port);
    // A nozzle-only page flow beside a solved port is not solved at all (the port's mesh holds the
    // nozzle): the note says so while that is the choice.
    const auto showNote = [=, text = page.note, plume = page.mesh.includePlume, usable = page.usable]() {
        // Text and flags are captured as copies, and the widgets as pointers to children of the
        // dialog. The dialog is also the context of both connections, so the lambda is not called
        // after they are gone.
        const bool portHoldsNozzle = usable && !plume && port->isChecked() && flow->currentIndex() == 0;
        note->setText(portHoldsNozzle ? text + QStringLiteral(". ") + burnVideoPortHoldsTheNozzleText() : text);
    };
    // The starting states were set before the signals were connected, so the first note has to be
    // shown by hand.
    showNote();
    connect(port, &QCheckBox::toggled, &dialog, showNote);
    connect(flow, &QComboBox::currentIndexChanged, &dialog, showNote);
    auto* palette = new QComboBox;
    for (int i = 0; i < kBurnVideoPaletteCount; ++i)
        palette->addItem(burnVideoPaletteName(i), i);
    // findData gives -1 for a palette that is not listed, and max turns that into the first entry.
    // The frame rate below does the same: 25 would select 24.
    palette->setCurrentIndex(std::max(0, palette->findData(int(settings.palette))));
    form->addRow(QStringLiteral("Palette"), palette);
    auto* size = new QComboBox;
    // Sizes the encoder does not take are left out, so this list can end up empty; the read-back
    // allows for that.
    for (const auto& [text, s] : {std::pair{"1920 \u00d7 1080", QSize(1920, 1080)},
                                  std::pair{"1080 \u00d7 1920 (upright)", QSize(1080, 1920)},
                                  std::pair{"3840 \u00d7 2160", QSize(3840, 2160)}})
        if (nativeVideoEncoderTakes(s))
            size->addItem(QString::fromUtf8(text), s);
    form->addRow(QStringLiteral("Size"), size);
    auto* rate = new QComboBox;
    for (int fps : {24, 30, 60})
        rate->addItem(QString::number(fps), fps);
    rate->setCurrentIndex(std::max(0, rate->findData(settings.fps)));
    form->addRow(QStringLiteral("Frame rate"), rate);
    auto* over = new QComboBox;
    over->addItems({QStringLiteral("Numbers, colour scale and pressure chart"), QStringLiteral("Nothing (footage for editing)")});
    over->setCurrentIndex(settings.plainFootage ? 1 : 0);
    over->setToolTip(QStringLiteral("Nothing: the field, the lines of equal mass flow and the motor only, edge to edge. "
                                    "Each frame's numbers are in the .frames.csv written beside the video either way."));
    form->addRow(QStringLiteral("Over the picture"), over);
    // A number typed outside a box's range becomes the nearest it takes, not the value it had.
    for (QAbstractSpinBox* box : std::initializer_list<QAbstractSpinBox*>{instants, ignitionInstants, startupFrames,
                                                                          startupDuration})
        box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Make video\u2026"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    if (picture) {
        // The layout gets its final size only once the dialog is shown and pending events have
        // run. Taking the picture earlier could catch widgets not yet placed.
        dialog.adjustSize();
        dialog.show();
        QCoreApplication::processEvents();
        *picture = widgetPicture(dialog);
        dialog.hide();
        return false;
    }
    if (solidPages->dialogs.dialog(dialog) != QDialog::Accepted)
        return false;
    settings.frames = instants->value();
    // A disabled box still holds a number, so its state is tested: without a computed ignition the
    // result is 0 whatever the box shows.
    settings.ignitionInstants = ignitionInstants->isEnabled() ? ignitionInstants->value() : 0;
    settings.startUpFrames = startupFrames->value();
    settings.startUpDurationS = startupDuration->value() * 0.001;
    settings.usePageSetup = page.usable && flow->currentIndex() == 0;
    // With the quick setup, pageMesh, pageSolver and plume keep the values the caller put in. With
    // the page's setup, plume must agree with the mesh copied beside it.
    if (settings.usePageSetup) {
        settings.pageMesh = page.mesh;
        settings.pageSolver = page.solver;
        settings.plume = page.mesh.includePlume;
    }
    settings.solvePort = port->isChecked();
    if (settings.solvePort && solidPages->solidPortFlowPanel) {
        const CfdPanel* panel = solidPages->solidPortFlowPanel;
        // A panel without resolution fields keeps the video's own port mesh and limit.
        if (panel->portAxialCells() > 0 && panel->portRadialCells() > 0) {
            settings.portAxialCells = panel->portAxialCells();
            settings.portRadialCells = panel->portRadialCells();
            settings.portMaxIterations = panel->maxIterations();
        }
    }
    settings.palette = static_cast<FlowfieldColormap>(palette->currentData().toInt());
    // With no size on offer, width and height stay as the caller set them instead of becoming an
    // invalid QSize.
    if (size->count() > 0) {
        const QSize chosen = size->currentData().toSize();
        settings.width = chosen.width();
        settings.height = chosen.height();
    }
    settings.fps = rate->currentData().toInt();
    settings.plainFootage = over->currentIndex() == 1;
    return true;
}

// Checks the result and the encoder before asking for anything, then takes the settings, the file
// name and the solve in turn; cancelling either dialog ends it without a message. The worker's job
// refers to locals of this method, among them result, settings and callback, so runOneShotWorker
// must not return while the job is still running.
void MainWindow::exportBurnVideoFromUi()
{
    const EngineType type = lastResult.summary.engineType;
    if (!hasResult || (type != EngineType::Solid && type != EngineType::Hybrid) ||
        !lastResult.summary.convergence.converged) {
        setStatus(QStringLiteral("Solve the motor before making a burn video."));
        return;
    }
    SolidPages& sp = *solidPages;
    QString reason;
    if (!flowfieldMp4EncoderAvailable(&reason)) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Burn video unavailable"), reason, QMessageBox::Ok, this);
        // Plain text keeps Qt from reading a message that contains angle brackets or the like as
        // rich text. The boxes further down do the same.
        box.setTextFormat(Qt::PlainText);
        sp.dialogs.messageBox(box);
        return;
    }
    // The quick setup solves as the command line's burn video does: on the record's mesh (its 40
    // radial and 300 plume cells take an eighth of the work of 120 and 400) and on the serial CPU
    // path, which on a mesh this small finishes sooner than the parallel one Auto picks without a
    // GPU, and leaves the other cores to the port solves.
    BurnVideoSettings settings;
    settings.quickBackend = int(EulerExecutionBackend::SerialCpu);
    settings.frames = 120;
    // Matches the dialog, which disables the ignition box and gives 0 when no ignition was
    // computed.
    settings.ignitionInstants = ignitionComputed(lastResult) ? 24 : 0;
    settings.fps = 24;
    if (!burnVideoDialog(settings, nullptr))
        return;
    const QString suggested = QDir(uiMoviesFolder())
                                  .filePath(burnVideoFileName(solvedProject.projectName));
    const QString chosen =
        sp.dialogs.saveFile(this, QStringLiteral("Save burn video"), suggested, QStringLiteral("MP4 video (*.mp4)"));
    if (chosen.isEmpty())
        return;
    // Made absolute at once, so that the target no longer depends on the working directory during
    // the solve.
    settings.outputPath = QFileInfo(chosen).absoluteFilePath();
    // The worker gets copies, so a change to the window's project or result during a long solve
    // cannot reach the exporter halfway.
    const ProjectData projectCopy = solvedProject;
    const EngineSolveResult resultCopy = lastResult;

    // The maximum is provisional, 240 for 120 frames, until the first progress report replaces it
    // with the exporter's own total.
    std::unique_ptr<QProgressDialog> dialog(makeWorkerProgressDialog(
        this, QStringLiteral("Burn video"), QStringLiteral("Solving the flow at each instant of the burn\u2026"),
        settings.frames * 2));
    // Holds a plain pointer to the dialog, so the dialog may be reset only after the worker has
    // finished.
    WorkerProgress progress(dialog.get());
    // Cancel ends a solve under way, not only the video at its next line.
    settings.cancelled = [&progress] { return progress.cancelled(); };
    const BurnVideoProgress callback = [&progress](int done, int total, const QString& text) {
        return progress.report(
            [done, total, text](QProgressDialog& d) {
                // The maximum is set before the value because the dialog judges a value against
                // its current range: with the old maximum of 240, step 240 of 300 would count as
                // finished.
                d.setMaximum(total);
                d.setValue(done);
                d.setLabelText(text);
            },
            done >= total);
    };
    dialog->show();
    sp.dialogs.progressShown(*dialog);
    BurnVideoResult result;
    // Copied out here, so the worker calls its own copy and does not reach into the pages' object.
    const auto exporter = sp.workers.burnVideoExporter;
    const bool started = runOneShotWorker(
        [&]() { result = exporter(projectCopy, resultCopy, settings, callback); }, sp.workers.stackBytes);
    // Closed and deleted before the outcome is shown, so no message box opens beneath or beside a
    // finished progress dialog.
    dialog->close();
    dialog.reset();
    // The job never ran, so a result is made up with an error, and the failure is reported by the
    // same lines as one from the exporter.
    if (!started) {
        result = BurnVideoResult();
        result.error = QStringLiteral("the worker thread could not be started.");
    }
    if (result.ok) {
        setStatus(burnVideoSavedText(result));
        // A notice does not undo the success: the video is saved, and the box comes in addition to
        // the status line.
        if (!result.notice.isEmpty()) {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Burn video"), result.notice, QMessageBox::Ok, this);
            box.setTextFormat(Qt::PlainText);
            sp.dialogs.messageBox(box);
        }
        return;
    }
    // A stopped run gets only the status line, with no warning box. The text is compared letter
    // for letter, so the exporter's wording and this literal have to change together.
    if (result.error != QLatin1String("Stopped.")) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Burn video not made"), result.error, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        sp.dialogs.messageBox(box);
    }
    setStatus(QStringLiteral("Burn video not made: ") + result.error);
}

} // namespace thlm
