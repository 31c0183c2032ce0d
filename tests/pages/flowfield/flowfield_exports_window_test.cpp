// The page's exports on a real window: the gate's refusals, the Export menu's entries, the field
// and VTK files of a shown 2-D field, the results folder, and the transient MP4 and frame-sequence
// exports with their cancel and their re-checks when the result changes between frames.
#include "tests/pages/flowfield/flowfield_page_window.h"

#include "tests/export/reports/report_test_support.h"

#include "app/selftests/flowfield/flowfield_mp4_gui_selftest.h"
#include "export/reports/engine_report.h"
#include "flowfield/views/flowfield_view.h"
#include "pages/liquid_definition/liquid_definition_pages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSpinBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace thlm::test {
namespace {

// One small real transient run, shared: marching it is the slow part.
const FlowfieldSolveOutput& microSolve(FlowfieldSolution* reference = nullptr)
{
    static FlowfieldSolution shared;
    static const FlowfieldSolveOutput output = flowfieldMp4GuiMicroSolve(shared);
    if (reference)
        *reference = shared;
    return output;
}

// The same run's last frame as a marched steady field on its mesh.
FlowfieldSolveOutput steadyFromMicroSolve()
{
    FlowfieldSolveOutput steady = microSolve();
    steady.transient = false;
    EulerSolverResult& r = steady.result;
    r.valid = r.marched = true;
    r.converged = false;
    r.gamma = steady.transientResult.gamma;
    r.gasConstantJKgK = steady.transientResult.gasConstant;
    r.cellStates = steady.transientResult.frames.back().state;
    r.cellCount = static_cast<int>(r.cellStates.size());
    steady.transientResult = TransientSolveResult();
    return steady;
}

// The same run as if it had transported turbulence: an eddy viscosity of 1, 2 or 3 x 1e-4 Pa s by
// cell, k = 2.5 everywhere but 7.5 on the first cell of the last frame, and omega = 900 1/s.
FlowfieldSolveOutput withTurbulence()
{
    FlowfieldSolveOutput out = microSolve();
    for (TransientFrame& frame : out.transientResult.frames) {
        const std::size_t n = frame.state.size();
        frame.muT.resize(n);
        for (std::size_t c = 0; c < n; ++c)
            frame.muT[c] = 1e-4 * static_cast<double>(1 + c % 3);
        frame.k.assign(n, 2.5);
        frame.omega.assign(n, 900.0);
    }
    out.transientResult.frames.back().k[0] = 7.5;
    return out;
}

QStringList itemTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

class FlowfieldExportsWindow : public FlowfieldPageWindow {
protected:
    void SetUp() override
    {
        FlowfieldPageWindow::SetUp();
        ASSERT_TRUE(temp.isValid());
        window->exportFileDialogHook = [this](const QString& caption, const QString& proposed, const QString&) {
            captions << caption;
            proposals << proposed;
            return answer.isEmpty() ? QString() : temp.filePath(answer);
        };
        window->exportFolderDialogHook = [this](const QString& caption, const QString&) {
            captions << caption;
            return folderAnswer;
        };
    }
    void TearDown() override
    {
        qunsetenv("THLM_TEST_MP4_OUT");
        FlowfieldPageWindow::TearDown();
    }

    void install(const FlowfieldSolveOutput& output)
    {
        FlowfieldSolveOutput copy = output;
        copy.solveKey = window->lastSolveKey;
        FlowfieldSolution reference;
        microSolve(&reference);
        // The picture draws over a quasi-1D field, as the MP4 self-test gives it on a window that
        // never showed the page.
        page().view->setSolution(page().solution.valid ? page().solution : reference);
        window->finishFlowfieldSolve(copy);
    }

    QTemporaryDir temp;
    QStringList captions;
    QStringList proposals;
    QString answer;
    QString folderAnswer;
};

TEST_F(FlowfieldExportsWindow, TheGateRefusesWithoutAFlowfieldAndRawDataDuringPlayback)
{
    answer = QStringLiteral("fields.csv");
    window->exportFlowfieldFieldCsv();
    EXPECT_EQ(status(), QStringLiteral("Generate a valid flowfield before exporting."));
    EXPECT_TRUE(captions.isEmpty());

    solveDefaultEngine();
    ASSERT_TRUE(page().solution.valid);
    install(microSolve());
    ASSERT_TRUE(page().transientResultLoaded);
    window->exportFlowfieldFieldCsv();
    EXPECT_TRUE(boxes.contains(QStringLiteral("Transient export unavailable")));
    EXPECT_TRUE(status().startsWith(QStringLiteral("Transient raw field CSV export is not complete")));
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(answer)));

    // A picture of the shown frame passes the gate.
    answer = QStringLiteral("frame.png");
    window->exportFlowfieldPng();
    EXPECT_EQ(captions.last(), QStringLiteral("Export Current Flowfield View as PNG"));
    EXPECT_TRUE(proposals.last().endsWith(QStringLiteral("_flowfield_current.png")));
    EXPECT_EQ(status(), QStringLiteral("Flowfield saved to frame.png"));
    EXPECT_FALSE(QImage(temp.filePath(answer)).isNull());
}

TEST_F(FlowfieldExportsWindow, TheExportMenuListsItsEntriesInOrder)
{
    QMenu* menu = page().exportButton->menu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    EXPECT_EQ(texts, QStringList({"Save Screenshot...", "Full-Domain PNG...", "Export Field CSV...", "Export Field to VTK...",
                                  "Export Probe CSV...", "Export Residual CSV...", "Export Centerline Profile CSV...",
                                  "Export Wall Flow Profile CSV...", "Export Exit-Plane Profile CSV...",
                                  "Export Mesh CSV...", "Export Wall CSV...", "Burn Video (solid and hybrid motors)..."}));
    // Every hosted export is in this build.
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && !action->text().startsWith(QStringLiteral("Burn"))) {
            action->trigger();
            EXPECT_FALSE(status().contains(QStringLiteral("is not part of this build"))) << action->text().toStdString();
        }
}

TEST_F(FlowfieldExportsWindow, AShownTwoDimensionalFieldGoesToCsvVtkAndTheResultsFolder)
{
    solveDefaultEngine();
    install(steadyFromMicroSolve());
    FlowfieldPages& f = page();
    ASSERT_EQ(f.view->currentViewMode(), FlowfieldViewMode::Field2D);

    answer = QStringLiteral("fields.csv");
    window->exportFlowfieldFieldCsv();
    EXPECT_EQ(status(), QStringLiteral("Euler field CSV saved to fields.csv"));
    QFile csv(temp.filePath(answer));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll().count('\n'), static_cast<qsizetype>(f.mesh.cells.size()) + 1);

    answer = QStringLiteral("field.vtk");
    window->exportFlowfieldFieldVtk();
    EXPECT_TRUE(status().startsWith(QStringLiteral("VTK field saved to field.vtk")));
    EXPECT_TRUE(boxes.contains(QStringLiteral("VTK field exported (with notes)")));  // not converged

    answer = QStringLiteral("exit.csv");
    window->exportFlowfieldExitProfileCsv();
    EXPECT_EQ(status(), QStringLiteral("Exit-plane profile CSV saved to exit.csv"));

    // The inviscid result has no wall stations: refused before the dialog.
    const int dialogs = captions.size();
    window->exportFlowfieldWallCsv();
    EXPECT_TRUE(status().startsWith(QStringLiteral("No wall outputs")));
    EXPECT_EQ(captions.size(), dialogs);

    folderAnswer = temp.path();
    window->exportFlowfieldEvidenceBundle();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Results folder written: ")));
    const QDir folder(temp.filePath(QStringLiteral("flowfield_results")));
    for (const char* name : {"manifest.json", "flowfield_result.json", "flowfield_field.vtk", "README.txt"})
        EXPECT_TRUE(folder.exists(QString::fromUtf8(name))) << name;

    // The quasi-1D view is not a 2-D field: the folder and the VTK file refuse it.
    f.view->setViewMode(FlowfieldViewMode::Quasi1D);
    boxes.clear();
    window->exportFlowfieldFieldVtk();
    EXPECT_TRUE(boxes.contains(QStringLiteral("VTK export unavailable")));
    window->exportFlowfieldEvidenceBundle();
    EXPECT_TRUE(boxes.contains(QStringLiteral("Results folder")));
}

// The altitude study's "Export CSV…" is the window's export: the gate's caption and file name,
// and once the engine inputs on the pages no longer match the solve, the stale question first and
// the stale mark in the file.
TEST_F(FlowfieldExportsWindow, TheAltitudeStudyExportsThroughTheGateAndMarksAStaleStudy)
{
    solveDefaultEngine();
    FlowfieldSolveOutput steady = steadyFromMicroSolve();
    EulerExitPlaneIntegrals& exit = steady.result.exitPlaneIntegrals;
    exit.available = exit.isNozzleExit = true;
    exit.areaM2 = 0.01;
    exit.massFlowKgS = 5.0;
    exit.vacuumThrustN = 12000.0;
    exit.massAvgPressurePa = 50000.0;
    install(steady);
    const auto clickExport = [this]() {
        auto* study = window->findChild<QPushButton*>(QStringLiteral("flowfieldAmbientStudyButton"));
        ASSERT_NE(study, nullptr);
        study->click();
        QDialog* dialog = nullptr;
        for (QDialog* d : window->findChildren<QDialog*>())
            if (d->isVisible() && d->windowTitle() == QStringLiteral("Ambient / Altitude Nozzle Study"))
                dialog = d;
        ASSERT_NE(dialog, nullptr);
        auto* button = dialog->findChild<QPushButton*>(QStringLiteral("flowfieldAmbientStudyExport"));
        ASSERT_TRUE(button && button->isEnabled());
        button->click();
        dialog->close();
    };
    const auto written = [this]() {
        QFile file(temp.filePath(answer));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const auto pressInNextBox = [](const QString& text) {
        QTimer::singleShot(0, [text]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Stale Results"));
            for (QAbstractButton* b : box->buttons())
                if (b->text() == text)
                    return b->click();
            box->reject();
        });
    };

    answer = QStringLiteral("study.csv");
    clickExport();
    EXPECT_EQ(captions.last(), QStringLiteral("Export Ambient / Altitude Study as CSV"));
    EXPECT_TRUE(proposals.last().endsWith(QStringLiteral("_flowfield_altitude_study.csv"))) << proposals.last().toStdString();
    EXPECT_EQ(status(), QStringLiteral("Altitude-study CSV saved to study.csv"));
    EXPECT_TRUE(written().contains(QStringLiteral("\n# stale,false\n")));

    // An engine input changed on the page, not yet read: the gate finds the solve stale and asks.
    window->liquidDefinition->chamberPressureEdit->setText(QStringLiteral("9.5"));
    ASSERT_FALSE(window->resultsStale);
    answer = QStringLiteral("cancelled.csv");
    const int asked = captions.size();
    pressInNextBox(QStringLiteral("Cancel"));
    clickExport();
    EXPECT_TRUE(window->resultsStale);
    EXPECT_EQ(status(), QStringLiteral("Flowfield export canceled \u2014 results are stale."));
    EXPECT_EQ(captions.size(), asked);
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(answer)));

    answer = QStringLiteral("stale.csv");
    pressInNextBox(QStringLiteral("Export stale anyway"));
    window->exportFlowfieldAmbientStudyCsv();
    EXPECT_TRUE(written().contains(QStringLiteral("\n# stale,true\n"))) << written().left(400).toStdString();
}

TEST_F(FlowfieldExportsWindow, TheReportTakesACurrentSteadyResultAndTheViewersExtras)
{
    solveDefaultEngine();
    FlowfieldReportExtras extras;
    bool carry = true;
    EXPECT_EQ(window->flowfieldReportAttachments(extras, carry), nullptr);  // nothing solved on the page
    EXPECT_FALSE(carry);

    install(steadyFromMicroSolve());
    EXPECT_EQ(window->flowfieldReportAttachments(extras, carry), &page().result);
    EXPECT_TRUE(carry);
    EXPECT_FALSE(extras.viewerScreenshot.isNull());
    EXPECT_FALSE(extras.transientActive);

    page().resultStale = true;  // a stale flowfield is left out, and so are its picture and extras
    EXPECT_EQ(window->flowfieldReportAttachments(extras, carry), nullptr);
    page().resultStale = false;

    install(microSolve());  // a shown clip: no steady result, its transient details instead
    EXPECT_EQ(window->flowfieldReportAttachments(extras, carry), nullptr);
    EXPECT_TRUE(carry);
    EXPECT_TRUE(extras.transientActive);
    EXPECT_TRUE(extras.timeStorage.startsWith(QStringLiteral("displayed frame 1/"))) << extras.timeStorage.toStdString();
    EXPECT_FALSE(extras.frameZeroGuard.isEmpty());
    EXPECT_TRUE(extras.executionPath.startsWith(QStringLiteral("requested "))) << extras.executionPath.toStdString();
}

// A liquid report made while the Studio shows a clip, or a 2-D field it has since changed the
// settings of, says in front of its warnings what it left out; the current steady field goes in.
TEST_F(FlowfieldExportsWindow, TheLiquidReportSaysWhatOfTheFlowfieldItLeftOut)
{
    solveDefaultEngine();
    const QString transientNote = QStringLiteral("TRANSIENT FIELD DATA NOT INCLUDED");
    const QString staleNote = QStringLiteral("STALE FLOWFIELD");
    const auto report = [this](const QString& name) {
        answer = name;
        window->exportReport();
        EXPECT_EQ(status(), QStringLiteral("Report exported.")) << name.toStdString();
        return spacedText(pdfText(temp.filePath(name)));
    };

    install(microSolve());
    const QString clip = report(QStringLiteral("clip.pdf"));
    ASSERT_FALSE(clip.isEmpty()) << "pdftotext read nothing";
    EXPECT_TRUE(clip.contains(transientNote + QStringLiteral(" \u2014 this report includes transient provenance")))
        << clip.left(2000).toStdString();
    EXPECT_FALSE(clip.contains(staleNote));
    EXPECT_TRUE(clip.contains(QStringLiteral("A transient Flowfield Studio result was active.")));

    install(steadyFromMicroSolve());
    EXPECT_FALSE(report(QStringLiteral("current.pdf")).contains(staleNote));
    page().radialCellsSpin->setValue(page().radialCellsSpin->value() + 2);  // the field no longer fits its settings
    ASSERT_TRUE(page().resultStale);
    const QString stale = report(QStringLiteral("stale.pdf"));
    EXPECT_TRUE(stale.contains(staleNote + QStringLiteral(" \u2014 Flowfield Studio inputs changed after the last 2D solve.")));
    EXPECT_FALSE(stale.contains(transientNote));
}

// At 1280 x 800 the viewer's texts stand whole: the full-screen bar's selectors show their
// choice, the playback caption stays inside its bar, and the probe hint does not run into the count.
TEST_F(FlowfieldExportsWindow, ViewerTextsStandWholeAt1280By800)
{
    solveDefaultEngine();
    install(microSolve());
    window->resize(1280, 800);
    window->show();
    window->showCfdPage(QStringLiteral("Nozzle and plume"));
    for (int k = 0; k < 5; ++k)
        QApplication::processEvents();
    FlowfieldPages& f = page();
    const auto insideOf = [](QWidget* w, QWidget* frame) {
        const QRect r(w->mapTo(frame, QPoint(0, 0)), w->size());
        return r.left() >= 0 && r.right() <= frame->width();
    };
    ASSERT_TRUE(f.playbackBar->isVisible());
    EXPECT_TRUE(insideOf(f.playbackStatusLabel, f.playbackBar));
    EXPECT_LE(f.playbackStatusLabel->sizeHint().width(), f.playbackBar->width());
    QLabel* hint = nullptr;
    for (QLabel* label : f.inspectionTabs->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("Probe tool:")))
            hint = label;
    ASSERT_NE(hint, nullptr);
    const QRect hintRect(hint->mapTo(window.get(), QPoint(0, 0)), hint->size());
    const QRect countRect(f.probeCountLabel->mapTo(window.get(), QPoint(0, 0)), f.probeCountLabel->size());
    EXPECT_FALSE(hintRect.intersects(countRect));
    EXPECT_GE(hint->width() * hint->height(), hint->fontMetrics().horizontalAdvance(hint->text()) * hint->fontMetrics().height() * 9 / 10);

    // The full-screen bar fits a 1280-pixel screen with every selector at its whole width.
    window->openFlowfieldFullscreenViewer();
    auto* viewer = window->findChild<QDialog*>(QStringLiteral("flowfieldFullscreenViewer"));
    ASSERT_NE(viewer, nullptr);
    QWidget* bar = viewer->findChild<QWidget*>(QStringLiteral("cardBody"));
    ASSERT_NE(bar, nullptr);
    EXPECT_LE(bar->minimumSizeHint().width(), 1280 - 12);
    for (QComboBox* combo : viewer->findChildren<QComboBox*>()) {
        SCOPED_TRACE(combo->currentText().toStdString());
        EXPECT_GE(std::max(combo->minimumWidth(), combo->minimumSizeHint().width()), combo->sizeHint().width());
    }
    viewer->close();
}

TEST_F(FlowfieldExportsWindow, TheFullscreenViewerExportsItsOwnPicture)
{
    solveDefaultEngine();
    install(steadyFromMicroSolve());
    window->openFlowfieldFullscreenViewer();
    QApplication::processEvents();
    auto* viewer = window->findChild<QDialog*>(QStringLiteral("flowfieldFullscreenViewer"));
    ASSERT_NE(viewer, nullptr);
    QPushButton* exportButton = nullptr;
    for (QPushButton* button : viewer->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Export PNG\u2026"))
            exportButton = button;
    ASSERT_NE(exportButton, nullptr);
    answer = QStringLiteral("fullscreen.png");
    exportButton->click();
    EXPECT_EQ(captions.last(), QStringLiteral("Export Fullscreen View as PNG"));
    EXPECT_TRUE(proposals.last().endsWith(QStringLiteral("/flowfield_fullscreen.png")));
    EXPECT_EQ(status(), QStringLiteral("Fullscreen PNG saved."));
    const QImage picture(temp.filePath(answer));
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), 1000);
    EXPECT_GE(picture.height(), 700);
    viewer->close();
}

TEST_F(FlowfieldExportsWindow, TheMp4HookWritesWithoutDialogsAndNeverBelowAFile)
{
    const QString video = temp.filePath(QStringLiteral("clip.mp4"));
    qputenv("THLM_TEST_MP4_OUT", video.toLocal8Bit());
    install(microSolve());
    const int frames = static_cast<int>(page().transientResult.frames.size());
    ASSERT_GE(frames, 5);
    page().transientFrameIndex = 2;
    window->exportFlowfieldTransientMp4();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Transient MP4 saved to clip.mp4"))) << status().toStdString();
    EXPECT_GT(QFileInfo(video).size(), 0);
    EXPECT_TRUE(QFileInfo::exists(video + QStringLiteral(".metadata.txt")));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(page().transientFrameIndex, 2);  // the shown frame is put back

    QFile fixture(temp.filePath(QStringLiteral("plain_file")));
    ASSERT_TRUE(fixture.open(QIODevice::WriteOnly));
    fixture.write("x");
    fixture.close();
    const QString below = fixture.fileName() + QStringLiteral("/clip.mp4");
    qputenv("THLM_TEST_MP4_OUT", below.toLocal8Bit());
    window->exportFlowfieldTransientMp4();
    EXPECT_TRUE(status().startsWith(QStringLiteral("MP4 export could not be completed: "))) << status().toStdString();
    EXPECT_FALSE(QFileInfo::exists(below));

    // A folder is never written into.
    qputenv("THLM_TEST_MP4_OUT", temp.path().toLocal8Bit());
    window->exportFlowfieldTransientMp4();
    EXPECT_TRUE(status().contains(QStringLiteral("names the folder")));
}

// The Mach number range over every cell of every saved frame, from the conserved states.
std::pair<double, double> clipMachRange(const TransientSolveResult& r)
{
    double low = 1e300;
    double high = -1e300;
    for (const TransientFrame& frame : r.frames)
        for (const EulerConservedState& c : frame.state) {
            const double ux = c.rhoUx / c.rho;
            const double ur = c.rhoUr / c.rho;
            const double p = (r.gamma - 1.0) * (c.rhoE - 0.5 * c.rho * (ux * ux + ur * ur));
            const double mach = std::hypot(ux, ur) / std::sqrt(r.gamma * p / c.rho);
            low = std::min(low, mach);
            high = std::max(high, mach);
        }
    return {low, high};
}

// Every frame of the clip is drawn on one colour range, the extremes of the whole clip, and the
// page's automatic range comes back afterwards; with per-frame ranges asked for, each frame is
// scaled by itself.
TEST_F(FlowfieldExportsWindow, TheMp4HoldsOneColourRangeUnlessPerFrameRangesAreChosen)
{
    qputenv("THLM_TEST_MP4_OUT", temp.filePath(QStringLiteral("clip.mp4")).toLocal8Bit());
    install(microSolve());
    ASSERT_EQ(page().view->displayedField(), FlowfieldField::Mach);
    ASSERT_TRUE(page().view->autoRangeOn());
    // The range each frame is drawn on, read as it is about to be drawn; the last frame is not
    // drawn (Cancel), which spares the encoding.
    const int frames = static_cast<int>(page().transientResult.frames.size());
    std::vector<std::pair<double, double>> ranges;
    std::vector<bool> automatic;
    window->flowfieldExportFrameHook = [&](int index) {
        double low = 0.0;
        double high = 0.0;
        automatic.push_back(page().view->autoRangeOn());
        ranges.push_back(page().view->manualRange(low, high) ? std::make_pair(low, high) : std::make_pair(0.0, 0.0));
        return index == frames - 1;
    };
    window->exportFlowfieldTransientMp4();
    ASSERT_TRUE(status().startsWith(QStringLiteral("MP4 export canceled after %1 of").arg(frames - 1))) << status().toStdString();
    const auto [low, high] = clipMachRange(page().transientResult);
    ASSERT_LT(low, high);
    ASSERT_EQ(ranges.size(), page().transientResult.frames.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        EXPECT_FALSE(automatic[i]) << i;
        EXPECT_NEAR(ranges[i].first, low, 1e-9 * std::max(1.0, high)) << i;
        EXPECT_NEAR(ranges[i].second, high, 1e-9 * std::max(1.0, high)) << i;
    }
    EXPECT_TRUE(page().view->autoRangeOn());

    // Through the dialog, per-frame ranges chosen.
    qunsetenv("THLM_TEST_MP4_OUT");
    answer = QStringLiteral("per_frame.mp4");
    window->flowfieldMp4PacingDialogHook = [](QDialog& dialog) {
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
            if (box->text() == QLatin1String("Fixed color scale over the clip"))
                box->setChecked(false);
        return true;
    };
    ranges.clear();
    automatic.clear();
    window->exportFlowfieldTransientMp4();
    ASSERT_EQ(automatic.size(), std::size_t(frames)) << status().toStdString();
    for (bool on : automatic)
        EXPECT_TRUE(on);
}

// The pacing dialog proposes the page's own pace, so the video lasts what the page says the clip
// plays in: the default fits the clip into 8 s.
TEST_F(FlowfieldExportsWindow, TheMp4LastsWhatThePageSaysTheClipPlaysIn)
{
    install(microSolve());
    const TransientSolveResult& r = page().transientResult;
    const double span = r.frames.back().physicalTimeS - r.frames.front().physicalTimeS;
    ASSERT_GT(span, 0.0);
    ASSERT_TRUE(page().playbackStatusLabel->text().contains(QStringLiteral("plays in ~8.0 s")))
        << page().playbackStatusLabel->text().toStdString();
    bool calibrated = false;
    double scale = 0.0;
    window->flowfieldMp4PacingDialogHook = [&](QDialog& dialog) {
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
            if (box->text() == QLatin1String("Time-calibrated pacing"))
                calibrated = box->isChecked();
        for (QDoubleSpinBox* spin : dialog.findChildren<QDoubleSpinBox*>())
            scale = spin->value();
        return true;
    };
    answer = QStringLiteral("paced.mp4");
    window->exportFlowfieldTransientMp4();
    EXPECT_TRUE(calibrated);
    EXPECT_NEAR(scale, span / 8.0, 1e-9 + 1e-6 * span);
    ASSERT_TRUE(status().startsWith(QStringLiteral("Transient MP4 saved to paced.mp4 (TIME-CALIBRATED, "))) << status().toStdString();
    const double seconds = status().section(QStringLiteral("TIME-CALIBRATED, "), 1).section(QLatin1Char(' '), 0, 0).toDouble();
    EXPECT_NEAR(seconds, 8.0, 0.1) << status().toStdString();
}

TEST_F(FlowfieldExportsWindow, Mp4CancelAndClearedFramesStopTheRender)
{
    qputenv("THLM_TEST_MP4_OUT", temp.filePath(QStringLiteral("clip.mp4")).toLocal8Bit());
    install(microSolve());
    const int frames = static_cast<int>(page().transientResult.frames.size());
    window->flowfieldExportFrameHook = [](int index) { return index == 3; };
    window->exportFlowfieldTransientMp4();
    EXPECT_EQ(status(), QStringLiteral("MP4 export canceled after 3 of %1 frame(s); no video was written.").arg(frames));
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("clip.mp4"))));

    // A steady solve finishing between frames replaces the transient result with none.
    window->flowfieldExportFrameHook = [this](int index) {
        if (index == 2)
            install(steadyFromMicroSolve());
        return false;
    };
    window->exportFlowfieldTransientMp4();
    EXPECT_TRUE(status().startsWith(QStringLiteral("MP4 export aborted"))) << status().toStdString();
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("clip.mp4"))));
    EXPECT_FALSE(page().transientResultLoaded);
}

TEST_F(FlowfieldExportsWindow, FrameSequenceWritesItsRangeAndStopsWhenTheRunIsReplaced)
{
    install(microSolve());
    const int frames = static_cast<int>(page().transientResult.frames.size());
    ASSERT_GE(frames, 5);
    window->flowfieldFrameSequenceDialogHook = [](QDialog& dialog) {
        const QList<QSpinBox*> spins = dialog.findChildren<QSpinBox*>();
        spins[0]->setValue(4);  // first frame above the last: swapped
        spins[1]->setValue(2);
        spins[3]->setValue(320);
        spins[4]->setValue(240);
        return true;
    };
    folderAnswer = temp.filePath(QStringLiteral("frames"));
    QDir().mkpath(folderAnswer);
    window->exportFlowfieldTransientFrameSequence();
    EXPECT_EQ(status(), QStringLiteral("Exported 3 transient frame PNG(s) to frames.")) << status().toStdString();
    const QDir out(folderAnswer);
    EXPECT_EQ(out.entryList({QStringLiteral("flowfield_frame_*.png")}, QDir::Files),
              QStringList({"flowfield_frame_00002.png", "flowfield_frame_00003.png", "flowfield_frame_00004.png"}));
    EXPECT_TRUE(out.exists(QStringLiteral("flowfield_frame_sequence_metadata.txt")));

    // A new time-accurate run stored between frames: the loop stops and writes no manifest.
    folderAnswer = temp.filePath(QStringLiteral("frames2"));
    QDir().mkpath(folderAnswer);
    window->flowfieldExportFrameHook = [this](int index) {
        if (index == 2)
            install(microSolve());
        return false;
    };
    window->exportFlowfieldTransientFrameSequence();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Transient frame export stopped after 1 frame(s): the transient results "
                                                   "changed during the export.")))
        << status().toStdString();
    EXPECT_FALSE(QDir(folderAnswer).exists(QStringLiteral("flowfield_frame_sequence_metadata.txt")));
}

TEST_F(FlowfieldExportsWindow, FrameSequenceOffersAndScalesTheStoredTurbulenceFields)
{
    QStringList offered;
    window->flowfieldFrameSequenceDialogHook = [&offered](QDialog& dialog) {
        offered = itemTexts(dialog.findChild<QComboBox*>());
        return false;
    };
    // An inviscid run stores no turbulence: the eight flow fields.
    install(microSolve());
    window->exportFlowfieldTransientFrameSequence();
    ASSERT_EQ(offered.size(), 8);
    EXPECT_EQ(offered.first(), flowfieldFieldLabel(FlowfieldField::Mach));
    EXPECT_EQ(offered.last(), flowfieldFieldLabel(FlowfieldField::Vorticity));

    install(withTurbulence());
    window->exportFlowfieldTransientFrameSequence();
    ASSERT_EQ(offered.size(), 13);
    EXPECT_EQ(offered.mid(8), QStringList({flowfieldFieldLabel(FlowfieldField::EddyViscosity),
                                           flowfieldFieldLabel(FlowfieldField::TurbViscosityRatio),
                                           flowfieldFieldLabel(FlowfieldField::EffectiveViscosity),
                                           flowfieldFieldLabel(FlowfieldField::TurbulentKineticEnergy),
                                           flowfieldFieldLabel(FlowfieldField::SpecificDissipationRate)}));

    // k over the last two frames: one colour range from the smallest to the largest stored value.
    const int frames = static_cast<int>(page().transientResult.frames.size());
    window->flowfieldFrameSequenceDialogHook = [frames](QDialog& dialog) {
        auto* scalar = dialog.findChild<QComboBox*>();
        scalar->setCurrentIndex(scalar->findData(static_cast<int>(FlowfieldField::TurbulentKineticEnergy)));
        const QList<QSpinBox*> spins = dialog.findChildren<QSpinBox*>();
        spins[0]->setValue(frames - 1);
        spins[3]->setValue(320);
        spins[4]->setValue(240);
        return true;
    };
    folderAnswer = temp.filePath(QStringLiteral("k"));
    QDir().mkpath(folderAnswer);
    window->exportFlowfieldTransientFrameSequence();
    EXPECT_EQ(status(), QStringLiteral("Exported 2 transient frame PNG(s) to k.")) << status().toStdString();
    QFile manifest(QDir(folderAnswer).filePath(QStringLiteral("flowfield_frame_sequence_metadata.txt")));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(manifest.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("scalar=Turbulent kinetic energy k\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("color_scale=fixed\nrange=2.5,7.5\n"))) << text.toStdString();
}

TEST_F(FlowfieldExportsWindow, PlaybackDrawsTheStoredTurbulenceValues)
{
    install(withTurbulence());
    FlowfieldPages& f = page();
    const int last = static_cast<int>(f.transientResult.frames.size()) - 1;
    const auto shownRange = [&f](double& lo, double& hi) {
        f.view->grab();  // the picture takes its data range when it draws
        return f.view->currentDataRange(lo, hi);
    };
    double lo = 0.0, hi = 0.0;
    f.fieldCombo->setCurrentIndex(f.fieldCombo->findData(static_cast<int>(FlowfieldField::TurbulentKineticEnergy)));
    window->showTransientFrame(last, false);
    ASSERT_TRUE(shownRange(lo, hi));
    EXPECT_EQ(lo, 2.5);
    EXPECT_EQ(hi, 7.5);
    f.fieldCombo->setCurrentIndex(f.fieldCombo->findData(static_cast<int>(FlowfieldField::EddyViscosity)));
    ASSERT_TRUE(shownRange(lo, hi));
    EXPECT_DOUBLE_EQ(lo, 1e-4);
    EXPECT_DOUBLE_EQ(hi, 3e-4);
    // Shown again, the frame's values come from the cache.
    const int hits = f.frameScalarCache.hits;
    window->showTransientFrame(last, false);
    EXPECT_EQ(f.frameScalarCache.hits, hits + 1);
}

}  // namespace
}  // namespace thlm::test
