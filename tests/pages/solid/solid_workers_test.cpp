// The port flow and the burn video on their worker threads, driven with fake solvers and
// exporters: results shown, Cancel, a thread that cannot start, the stale marks, and the dialogs.

#include "export/video/flowfield_mp4.h"
#include "aero3d/viewer/cfd_panel.h"
#include "pages/flowfield/flowfield_pages.h"
#include "pages/solid/burn_video_texts.h"
#include "pages/solid/one_shot_worker.h"
#include "smallflow/burn_video_parts.h"
#include "tests/pages/solid/solid_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

namespace thlm {
namespace {

using test::SolidWindow;

// A port-and-nozzle mesh of one row of cells along a wall at r = 1 cm.
FlowfieldMesh fakeMesh(const PortGeometry&, int, int)
{
    FlowfieldMesh mesh;
    mesh.valid = true;
    for (int i = 0; i <= 4; ++i) {
        mesh.nodes.push_back({0.05 * i, 0.0, i, 0});
        mesh.nodes.push_back({0.05 * i, 0.01, i, 1});
    }
    for (int i = 0; i < 4; ++i) {
        mesh.cells.push_back({{2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1}, i, 0, 5e-4, 0.05 * i + 0.025, 0.005});
        mesh.boundaryEdges.push_back({2 * i + 1, 2 * i + 3, FlowfieldBoundaryLabel::Wall, i});
    }
    return mesh;
}

class SolidWorkers : public SolidWindow {
protected:
    void SetUp() override
    {
        SolidWindow::SetUp();
        pages().workers.portMesher = fakeMesh;
        solve();
    }
    CfdPanel* panel() { return pages().solidPortFlowPanel; }
    // Presses Cancel of the next worker dialog once the worker is running.
    void cancelWhenShown()
    {
        pages().dialogs.progressShown = [](QProgressDialog& dialog) {
            QTimer::singleShot(30, &dialog, [&dialog]() {
                for (QPushButton* button : dialog.findChildren<QPushButton*>())
                    if (button->text() == QLatin1String("Cancel"))
                        button->click();
            });
        };
    }
};

TEST_F(SolidWorkers, PortFlowIsShownWithItsDetailAndMarkedWhenTheInstantMoves)
{
    std::atomic<bool> onWorker{false};
    const Qt::HANDLE gui = QThread::currentThreadId();
    pages().workers.portFlowSolver = [&](const FlowfieldMesh& mesh, const PortFlowSettings& s) {
        onWorker = QThread::currentThreadId() != gui;
        for (int i = 1; i <= 50; ++i) {
            if (i == 50)
                QThread::msleep(80);  // past the dialog's 50 ms between updates: the last one is shown
            s.progress(i * 10, 1e-3 / i);
        }
        PortFlowResult r;
        r.ok = r.converged = true;
        r.cells.resize(mesh.cells.size());
        r.iterations = 500;
        r.update = 1.5e-7;
        r.headEndPressure = 5.1e6;
        r.portMaxMach = 0.4321;
        r.injectedMassFlow = s.massFlow;
        r.outletMassFlow = s.massFlow;
        return r;
    };
    // The bar follows the update's fall toward the tolerance, not the 500 iterations of a limit of
    // thousands.
    int shown = 0;
    int limit = 0;
    pages().dialogs.progressShown = [&](QProgressDialog& dialog) {
        limit = dialog.maximum();
        if (auto* bar = dialog.findChild<QProgressBar*>())
            QObject::connect(bar, &QProgressBar::valueChanged, bar, [&shown](int v) { shown = std::max(shown, v); });
    };
    const int point = pages().solidInstantSlider->value();
    window->solveSolidPortFlowFromUi();
    const double decades = std::log10(1e-3 / (1e-3 / 50)) / std::log10(1e-3 / panel()->tolerance());
    EXPECT_GT(limit, 500);
    EXPECT_GE(shown, int(0.9 * std::min(decades, 1.0) * limit)) << shown << " of " << limit;
    EXPECT_TRUE(onWorker);
    EXPECT_EQ(window->solidPortFlowInstant, point);
    EXPECT_TRUE(panel()->hasFlow());
    EXPECT_EQ(panel()->flowTitle(), QStringLiteral("Port and nozzle, axisymmetric inviscid Euler with wall injection"));
    EXPECT_TRUE(panel()->message().contains(QStringLiteral("highest Mach in the port 0.432")));
    EXPECT_TRUE(panel()->message().endsWith(QStringLiteral("4 cells; converged after 500 iterations (update RMS 1.5e-07).")));
    EXPECT_TRUE(window->testStatusText().startsWith(QStringLiteral("Port flow solved at t = ")));
    // 14 seeds along the wall, at 97 % of its radius.
    ASSERT_EQ(panel()->seeds().size(), 14u);
    EXPECT_DOUBLE_EQ(panel()->seeds().front().second, 0.97 * 0.01);

    pages().solidInstantSlider->setValue(point - 1);
    EXPECT_EQ(panel()->staleReason(), QStringLiteral("This flow is of another burn instant. Solve the port flow at this one."));
    pages().solidInstantSlider->setValue(point);
    EXPECT_FALSE(panel()->stale());
    type(pages().expansionRatioEdit, QStringLiteral("6"));
    EXPECT_EQ(panel()->staleReason(),
              QStringLiteral("An input changed after the motor was solved. Solve the motor, then the port flow."));
    // Stale results refuse a new port solve.
    window->solveSolidPortFlowFromUi();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Solve the motor before solving its port flow."));
    solve();
    EXPECT_EQ(window->solidPortFlowInstant, -1);
    EXPECT_EQ(panel()->message(), QStringLiteral("The motor was solved again. Pick an instant above, then solve the port flow."));
}

TEST_F(SolidWorkers, CancelStopsTheMarchAndTheSolverMessageIsShown)
{
    pages().workers.portFlowSolver = [](const FlowfieldMesh&, const PortFlowSettings& s) {
        PortFlowResult r;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; clock.elapsed() < 5000; ++i)
            if (!s.progress(i, 1.0)) {
                r.message = QStringLiteral("Stopped at iteration %1.").arg(i);
                return r;
            }
        r.message = QStringLiteral("never cancelled");
        return r;
    };
    cancelWhenShown();
    window->solveSolidPortFlowFromUi();
    EXPECT_TRUE(window->testStatusText().startsWith(QStringLiteral("Port flow not solved: Stopped at iteration ")))
        << window->testStatusText().toStdString();
    EXPECT_TRUE(panel()->message().startsWith(QStringLiteral("Not solved: Stopped at iteration ")));
    EXPECT_EQ(window->solidPortFlowInstant, -1);
}

TEST_F(SolidWorkers, AWorkerThreadThatCannotStartEndsTheWait)
{
    bool ran = false;
    pages().workers.portFlowSolver = [&ran](const FlowfieldMesh&, const PortFlowSettings&) {
        ran = true;
        return PortFlowResult();
    };
    pages().workers.stackBytes = 1;  // no thread can have so small a stack
    window->solveSolidPortFlowFromUi();
    EXPECT_FALSE(ran);
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Port flow not solved: the worker thread could not be started."));
}

// A long progress line wraps in the dialog's width: the dialog keeps its Cancel button on a
// 1280 px screen instead of widening to the line.
TEST(WorkerProgressDialog, ALongLineWrapsAndTheDialogKeepsItsWidth)
{
    std::unique_ptr<QProgressDialog> dialog(makeWorkerProgressDialog(nullptr, QStringLiteral("Burn video"),
                                                                     QStringLiteral("Solving\u2026"), 10));
    dialog->show();
    QApplication::processEvents();
    const int width = dialog->width();
    EXPECT_LE(width, 800);
    dialog->setLabelText(QStringLiteral("nozzle and plume t = 1.941 s  Pc 3.151 MPa  412 iterations  preliminary mass "
                                        "imbalance (convergence test met, 5-20% boundary imbalance)  12.4 s   ports "
                                        "118/120"));
    QApplication::processEvents();
    EXPECT_EQ(dialog->width(), width);
    auto* cancel = dialog->findChild<QPushButton*>();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    EXPECT_LE(cancel->geometry().right(), dialog->width());
    auto* label = dialog->findChild<QLabel*>();
    ASSERT_TRUE(label);
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));  // every wrapped line shown
}

TEST_F(SolidWorkers, RefusedInstantsAndTheServicesNotBuiltSayWhy)
{
    // The real mesher meshes the motor's port at the panel's cell counts and hands the mesh on.
    pages().workers.portMesher = portMesh;
    size_t meshed = 0;
    pages().workers.portFlowSolver = [&meshed](const FlowfieldMesh& mesh, const PortFlowSettings&) {
        meshed = mesh.valid ? mesh.cells.size() : 0;
        PortFlowResult r;
        r.message = QStringLiteral("not solved here");
        return r;
    };
    window->solveSolidPortFlowFromUi();
    EXPECT_EQ(meshed, size_t(panel()->portAxialCells() * panel()->portRadialCells()));
    EXPECT_EQ(panel()->message(), QStringLiteral("Not solved: not solved here"));
    // A star bore has no axisymmetric port flow.
    ProjectData p = window->project;
    p.solid.segments[0].port = SolidPortKind::Star;
    p.solid.segments[0].portPoints = 6;
    p.solid.segments[0].portTipDiameterM = 0.03;
    show(p);
    solve();
    window->setStatus(QStringLiteral("before"));
    window->solveSolidPortFlowFromUi();
    EXPECT_EQ(panel()->message(), QStringLiteral("Not solved: Port flow is axisymmetric and is solved for circular bores "
                                                 "only; a star, finocyl or moon port is not."));
    EXPECT_EQ(window->testStatusText(), QStringLiteral("before"));
    EXPECT_EQ(window->solidPortFlowInstant, -1);
}

class BurnVideo : public SolidWorkers {
protected:
    void SetUp() override
    {
        SolidWorkers::SetUp();
        if (!flowfieldMp4EncoderAvailable())
            GTEST_SKIP() << "no MP4 encoder on this machine";
        pages().dialogs.dialog = [this](QDialog& dialog) {
            for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
                portBox = {box->isChecked(), box->isEnabled()};
            for (QSpinBox* spin : dialog.findChildren<QSpinBox*>()) {
                if (spin->toolTip().startsWith(QStringLiteral("Instants over the chamber filling")))
                    ignitionBox = {spin->value() > 0, spin->isEnabled()};
                if (spin->toolTip().startsWith(QStringLiteral("Instants through the burn")) && instants > 0)
                    spin->setValue(instants);
            }
            for (QComboBox* combo : dialog.findChildren<QComboBox*>())
                if (combo->itemText(0) == QLatin1String("As set up on the Nozzle and plume page")) {
                    const auto* model = qobject_cast<const QStandardItemModel*>(combo->model());
                    pageFlow = {model && model->item(0)->isEnabled(), combo->currentIndex() == 0};
                    if (flowChoice >= 0)
                        combo->setCurrentIndex(flowChoice);
                }
            for (QLabel* label : dialog.findChildren<QLabel*>())
                if (label->objectName() == QLatin1String("muted"))
                    flowNote = label->text();
            return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        answerFile = folder.filePath(QStringLiteral("clip"));
    }
    bool accept = true;
    int instants = 0;     // typed into the dialog when above 0
    int flowChoice = -1;  // the "Nozzle and plume" item chosen when 0 or more
    std::pair<bool, bool> portBox{false, false};      // checked, enabled
    std::pair<bool, bool> ignitionBox{false, false};  // non-zero, enabled
    std::pair<bool, bool> pageFlow{false, false};     // first item enabled, first item current
    QString flowNote;
    BurnVideoSettings used;
};

TEST_F(BurnVideo, AMadeVideoIsReportedAndTheSettingsReachTheExporter)
{
    flowChoice = 1;  // the quick setup
    pages().workers.burnVideoExporter = [this](const ProjectData&, const EngineSolveResult&, const BurnVideoSettings& s,
                                               const BurnVideoProgress& progress) {
        used = s;
        for (int i = 0; i <= 2 * s.frames; ++i)
            progress(i, 2 * s.frames, QStringLiteral("instant"));
        BurnVideoResult r;
        r.ok = true;
        r.videoPath = s.outputPath;
        r.frames.resize(size_t(s.frames));
        r.nozzlePlumeFramesConverged = s.frames;
        r.nozzlePlumeCells = 4800;
        r.portCells = 800;
        r.portFramesConverged = s.frames - 1;
        r.notice = QStringLiteral("The video is written, but its metadata file could not be.");
        return r;
    };
    window->exportBurnVideoFromUi();
    EXPECT_EQ(asked.last(), QStringLiteral("Save burn video"));
    EXPECT_EQ(suggestedFile, QDir(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation))
                                 .filePath(QStringLiteral("Example_solid_motor_burn.mp4")));
    EXPECT_EQ(used.outputPath, answerFile);  // no extension added
    EXPECT_EQ(used.frames, 120);
    EXPECT_EQ(used.fps, 24);
    // The quick setup solves on the command line's mesh, not on one that takes eight times as long.
    const BurnVideoSettings mode;
    EXPECT_EQ(used.quickAxialCells, mode.quickAxialCells);
    EXPECT_EQ(used.quickRadialCells, mode.quickRadialCells);
    EXPECT_EQ(used.quickPlumeCells, mode.quickPlumeCells);
    EXPECT_EQ(used.quickMaxIterations, mode.quickMaxIterations);
    EXPECT_EQ(used.quickBackend, int(EulerExecutionBackend::SerialCpu));  // the command line's "--backend cpu"
    // The example computes ignition: its instants are offered and kept.
    EXPECT_EQ(ignitionBox, std::make_pair(true, true));
    EXPECT_EQ(used.ignitionInstants, 24);
    EXPECT_EQ(portBox, std::make_pair(true, true));
    EXPECT_FALSE(used.usePageSetup);
    EXPECT_EQ(window->testStatusText(),
              QStringLiteral("Burn video saved to clip: 120 instants; nozzle and plume converged at 120, port "
                             "converged at 119."));
    EXPECT_EQ(boxes, (QStringList{"Burn video: The video is written, but its metadata file could not be."}));
}

TEST_F(BurnVideo, CancelIsNoFailureBoxAndErrorsAreShown)
{
    pages().workers.burnVideoExporter = [](const ProjectData&, const EngineSolveResult&, const BurnVideoSettings&,
                                           const BurnVideoProgress& progress) {
        BurnVideoResult r;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000)
            if (!progress(1, 10, QStringLiteral("solving"))) {
                r.error = QStringLiteral("Stopped.");
                return r;
            }
        return r;
    };
    cancelWhenShown();
    window->exportBurnVideoFromUi();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Burn video not made: Stopped."));
    EXPECT_TRUE(boxes.isEmpty());
    // An exporter's refusal is shown in a box and in the status line.
    pages().workers.burnVideoExporter = [](const ProjectData&, const EngineSolveResult&, const BurnVideoSettings&,
                                           const BurnVideoProgress&) {
        BurnVideoResult r;
        r.error = QStringLiteral("The burn curve has no burning points.");
        return r;
    };
    pages().dialogs.progressShown = [](QProgressDialog&) {};
    window->exportBurnVideoFromUi();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Burn video not made: The burn curve has no burning points."));
    EXPECT_EQ(boxes, (QStringList{"Burn video not made: The burn curve has no burning points."}));
    pages().workers.stackBytes = 1;
    window->exportBurnVideoFromUi();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Burn video not made: the worker thread could not be started."));
}

// Cancel pressed while a nozzle-and-plume solve runs ends that solve: the video stops with no line
// of progress, before the first instant's solve (one that cannot converge) has ended.
TEST_F(BurnVideo, CancelEndsTheSolveUnderWay)
{
    flowChoice = 1;  // the quick setup
    BurnVideoResult made;
    QStringList lines;
    QElapsedTimer clock;
    pages().workers.burnVideoExporter = [&](const ProjectData& project, const EngineSolveResult& result,
                                            const BurnVideoSettings& s, const BurnVideoProgress& progress) {
        BurnVideoSettings small = s;
        small.frames = 2;
        small.ignitionInstants = 0;
        small.solvePort = false;
        small.width = 640;
        small.height = 360;
        small.quickAxialCells = 30;
        small.quickRadialCells = 8;
        small.quickPlumeCells = 30;
        small.quickTolerance = 1e-12;
        small.quickMaxIterations = 100000000;
        clock.start();
        made = exportBurnVideo(project, result, small, [&](int done, int total, const QString& text) {
            lines << text;
            return progress(done, total, text);
        });
        return made;
    };
    cancelWhenShown();
    window->exportBurnVideoFromUi();
    EXPECT_EQ(made.error, QStringLiteral("Stopped."));
    EXPECT_TRUE(lines.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_LT(clock.elapsed(), 60000);
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Burn video not made: Stopped."));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(BurnVideo, TheDialogIsPicturedWithoutBeingRun)
{
    BurnVideoSettings settings;
    settings.frames = 120;
    QImage picture;
    bool asked = false;
    pages().dialogs.dialog = [&asked](QDialog&) {
        asked = true;
        return int(QDialog::Accepted);
    };
    EXPECT_FALSE(window->burnVideoDialog(settings, &picture));
    EXPECT_FALSE(asked);
    EXPECT_GT(picture.width(), 200);
    EXPECT_GT(picture.height(), 200);
    EXPECT_EQ(settings.frames, 120);
}

// The Nozzle and plume page's flow, once the motor is solved, is the dialog's first choice: the
// video gets the page's mesh and solver, and its nozzle-and-plume solves run on the page's cells.
TEST_F(BurnVideo, TheVideoFromThePagesFlowUsesThePagesMeshAndSolver)
{
    FlowfieldPages& f = *window->flowfieldPage;
    ASSERT_TRUE(f.solution.valid);
    f.axialCellsSpin->setValue(30);
    f.radialCellsSpin->setValue(8);
    f.plumeDomainCheck->setChecked(false);
    BurnVideoResult made;
    pages().workers.burnVideoExporter = [&](const ProjectData& project, const EngineSolveResult& result,
                                            const BurnVideoSettings& s, const BurnVideoProgress& progress) {
        used = s;
        // The real exporter on the settings as given, made small where the mesh is not concerned.
        BurnVideoSettings small = s;
        small.frames = 2;
        small.ignitionInstants = 0;
        small.solvePort = false;
        small.width = 640;
        small.height = 360;
        small.pageSolver.maxIterations = 4000;
        made = exportBurnVideo(project, result, small, progress);
        return made;
    };
    window->exportBurnVideoFromUi();
    EXPECT_EQ(pageFlow, std::make_pair(true, true));
    const qint64 cells = 30 * 8;
    EXPECT_TRUE(flowNote.startsWith(QStringLiteral("inviscid, %1 cells, nozzle only, ").arg(cells))) << flowNote.toStdString();
    EXPECT_TRUE(used.usePageSetup);
    EXPECT_FALSE(used.plume);
    EXPECT_EQ(used.pageMesh.axialCells, 30);
    EXPECT_EQ(used.pageMesh.radialCells, 8);
    EXPECT_FALSE(used.pageMesh.includePlume);
    EXPECT_GT(used.pageSolver.gamma, 1.0);  // completed from the page's reference flow
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    EXPECT_EQ(made.nozzlePlumeCells, cells);
    EXPECT_TRUE(window->testStatusText().startsWith(QStringLiteral("Burn video saved to clip: 2 instants"))) << window->testStatusText().toStdString();
}

// With the port on, the video says what it solved: a nozzle-only page flow is not solved (the port's
// mesh holds the nozzle), the dialog's note and the status line say so; the quick setup solves the
// nozzle and plume at every instant and records its model and backend in the frames table.
TEST_F(BurnVideo, WithThePortOnTheVideoSaysWhatItSolved)
{
    FlowfieldPages& f = *window->flowfieldPage;
    ASSERT_TRUE(f.solution.valid);
    f.axialCellsSpin->setValue(30);
    f.radialCellsSpin->setValue(8);
    f.plumeDomainCheck->setChecked(false);
    BurnVideoResult made;
    pages().workers.burnVideoExporter = [&](const ProjectData& project, const EngineSolveResult& result,
                                            const BurnVideoSettings& s, const BurnVideoProgress& progress) {
        used = s;
        BurnVideoSettings small = s;
        small.frames = 2;
        small.ignitionInstants = 0;
        small.width = 640;
        small.height = 360;
        small.portAxialCells = 40;
        small.portRadialCells = 8;
        small.portMaxIterations = 3000;
        small.pageSolver.maxIterations = 3000;
        small.quickAxialCells = 30;
        small.quickRadialCells = 8;
        small.quickPlumeCells = 30;
        small.quickMaxIterations = 3000;
        made = exportBurnVideo(project, result, small, progress);
        return made;
    };
    for (const int choice : {0, 1}) {
        SCOPED_TRACE(choice == 0 ? "the page's nozzle-only flow" : "the quick setup");
        flowChoice = choice;
        boxes.clear();
        window->exportBurnVideoFromUi();
        EXPECT_EQ(portBox, std::make_pair(true, true));
        ASSERT_TRUE(made.ok) << made.error.toStdString();
        ASSERT_EQ(made.frames.size(), 2u);
        EXPECT_GT(made.portCells, 0);
        const QString status = window->testStatusText();
        QFile table(burnVideoTablePath(used.outputPath));
        ASSERT_TRUE(table.open(QIODevice::ReadOnly));
        table.readLine();
        const QString modelLine = QString::fromUtf8(table.readLine()).trimmed();
        if (choice == 0) {
            EXPECT_TRUE(used.usePageSetup);
            EXPECT_TRUE(flowNote.endsWith(burnVideoPortHoldsTheNozzleText())) << flowNote.toStdString();
            EXPECT_EQ(made.nozzlePlumeCells, 0);
            EXPECT_TRUE(status.contains(QStringLiteral("; no nozzle-and-plume solve (the port's mesh holds the nozzle), "
                                                       "port converged at %1.")
                                            .arg(made.portFramesConverged)))
                << status.toStdString();
        } else {
            EXPECT_FALSE(used.usePageSetup);
            EXPECT_FALSE(flowNote.contains(burnVideoPortHoldsTheNozzleText()));
            EXPECT_GT(made.nozzlePlumeCells, 0);
            EXPECT_EQ(made.nozzlePlumeModel, QStringLiteral("inviscid Euler"));
            EXPECT_FALSE(made.backend.isEmpty());
            EXPECT_EQ(modelLine, QStringLiteral("# nozzle_and_plume_model inviscid Euler, backend ") + made.backend);
            EXPECT_TRUE(status.contains(QStringLiteral("; nozzle and plume converged at %1, port converged at %2.")
                                            .arg(made.nozzlePlumeFramesConverged)
                                            .arg(made.portFramesConverged)))
                << status.toStdString();
            // Instants that did not converge are told by their frames and the frames table, not in a box.
            EXPECT_TRUE(made.notice.isEmpty()) << made.notice.toStdString();
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
        }
        table.close();
        QFile::remove(burnVideoTablePath(used.outputPath));
    }
}

// When the page's flow cannot be used the first item cannot be chosen, the note says why, and the
// video keeps the quick setup.
TEST_F(BurnVideo, APageFlowThatCannotBeUsedSaysWhy)
{
    pages().workers.burnVideoExporter = [&](const ProjectData&, const EngineSolveResult&, const BurnVideoSettings& s,
                                            const BurnVideoProgress&) {
        used = s;
        return BurnVideoResult();
    };
    FlowfieldPages& f = *window->flowfieldPage;
    const struct {
        const char* what;
        std::function<void()> set;
        const char* note;
    } cases[] = {
        {"a CFL cap the page refuses", [&] { f.cflCapEdit->setText(QStringLiteral("5")); },
         "Enter a CFL cap from 0.01 to 1.0, or leave it blank for Auto."},
        {"the full external ambient domain",
         [&] {
             f.cflCapEdit->clear();
             f.plumeDomainCheck->setChecked(true);
             f.moveAmbientBoundaryCheck->setChecked(true);
             f.upstreamOffsetSpin->setValue(1.5);
         },
         "The Nozzle and plume page is set up on its full external ambient domain, where steady solves are blocked; "
         "choose a single-block plume preset there, or the quick setup here."},
        {"no flow set up", [&] { f.solution = FlowfieldSolution(); },
         "The Nozzle and plume page has no flow set up yet for this motor."},
    };
    for (const auto& c : cases) {
        c.set();
        used = BurnVideoSettings();
        used.usePageSetup = true;
        window->exportBurnVideoFromUi();
        EXPECT_EQ(pageFlow, std::make_pair(false, false)) << c.what;
        EXPECT_EQ(flowNote, QString::fromUtf8(c.note)) << c.what;
        EXPECT_FALSE(used.usePageSetup) << c.what;
    }
}

TEST_F(BurnVideo, AHybridResultHasNoPortAndNoIgnitionOffered)
{
    bool ran = false;
    pages().workers.burnVideoExporter = [&](const ProjectData&, const EngineSolveResult&, const BurnVideoSettings& s,
                                            const BurnVideoProgress&) {
        ran = true;
        used = s;
        return BurnVideoResult();
    };
    window->lastResult.summary.engineType = EngineType::Hybrid;
    window->exportBurnVideoFromUi();
    EXPECT_TRUE(ran);
    EXPECT_EQ(portBox, std::make_pair(false, false));
    EXPECT_EQ(ignitionBox.second, false);
    EXPECT_EQ(used.ignitionInstants, 0);
    EXPECT_FALSE(used.solvePort);
    // Cancel in the settings dialog: nothing more is asked.
    accept = false;
    asked.clear();
    window->exportBurnVideoFromUi();
    EXPECT_TRUE(asked.isEmpty());
    // A liquid result, or none, is refused before any dialog.
    window->lastResult.summary.engineType = EngineType::Liquid;
    window->exportBurnVideoFromUi();
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Solve the motor before making a burn video."));
}

} // namespace
} // namespace thlm
