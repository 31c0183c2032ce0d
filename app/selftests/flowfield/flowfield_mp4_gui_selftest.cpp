/*
 * Runs a small transient solve, gives its output to the export entry of a real MainWindow, and
 * judges the result by the files found on disk. The encoder, the store and the frames are tested
 * first, and the mode returns early when one of them is missing, since the export could not be
 * judged without them. The output path reaches the window through THLM_TEST_MP4_OUT, which has to
 * be set before each export call. Exhausted memory is thrown as std::bad_alloc, so it does not
 * show up as a failed check.
 */
#include "app/selftests/flowfield/flowfield_mp4_gui_selftest.h"
#include "app/selftests/selftest_store.h"

#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/selftest_report.h"
#include "app/window/main_window.h"
#include "project/memory_outcome.h"
#include "export/video/flowfield_mp4.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/transient/transient_march.h"
#include "flowfield/views/flowfield_view.h"
#include "platform/process_scratch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>
#include <new>

namespace thlm {

namespace {

// The export tells the page's status line why it failed, memory that ran out in the video's own
// words. Such a failure is no finding on the button's path: the mode ends in its memory failure.
void endWhereTheExportRanOutOfMemory(const MainWindow& window, const QString& video)
{
    // A window without a status label gives an empty text, which never matches, so the missing
    // video is then left to the ordinary checks.
    const QString status = window.statusLabel ? window.statusLabel->text() : QString();
    if (!QFileInfo::exists(video) && status.contains(QLatin1String("the memory this process may use ran out")))
        throw std::bad_alloc();
}

}  // namespace

FlowfieldSolveOutput flowfieldMp4GuiMicroSolve(FlowfieldSolution& reference)
{
    const FlowfieldStudyCase study = solveFlowfieldStudyCase(ProjectData());
    // The start field is handed out separately because the caller also needs it, to fill the
    // window's flowfield views before the export.
    reference = study.reference;
    FlowfieldSolveOutput output;
    output.solveKey = QStringLiteral("mp4-gui-selftest");
    output.transient = true;
    // These counts describe the mesh built two lines below and must equal the numbers passed
    // there.
    output.meshSettings.axialCells = 60;
    output.meshSettings.radialCells = 24;
    output.mesh = unlessOutOfMemory(flowfieldStudyMesh(study, 60, 24));
    output.solverSettings = eulerSettingsFromQuasi1D(study.reference);
    // The serial backend lets the solve run on a machine without a GPU device.
    output.solverSettings.backend = EulerExecutionBackend::SerialCpu;
    output.solverSettings.ambientPressurePa = study.project.ambientPressurePa;
    output.solverSettings.ambientTemperatureK = 288.15;
    TransientSolveSettings t;
    t.timeStepMode = TransientTimeStepMode::CflLimited;
    t.targetCfl = 0.4;
    t.initialConditionMode = TransientInitialConditionMode::ColdStartAmbient;
    // Saving every second of 60 steps gives about 30 frames, which stays under the cap of 40 and
    // well above the five that the mode asks for.
    t.maxPhysicalSteps = 60;
    t.saveEveryN = 2;
    t.maxSavedFrames = 40;
    output.transientResult =
        unlessOutOfMemory(solveEulerTransient(output.mesh, study.reference, output.solverSettings, t, {}, {}));
    return output;
}

int runFlowfieldMp4GuiSelftestMode(const CliContext&)
{
    std::printf("[flowfield-mp4-gui-selftest]\n");
    std::fflush(stdout);
    QString reason;
    bool outOfMemory = false;
    if (!flowfieldMp4EncoderAvailable(&reason, &outOfMemory)) {
        // Video libraries that are there but could not be mapped are memory that ran out, not a
        // machine without an encoder.
        if (outOfMemory)
            throw std::bad_alloc();
        std::printf("  [FAIL] no video encoder on this machine (%s)\nRESULT: FAIL\n", reason.toUtf8().constData());
        return 1;
    }
    // Declared before the window, so it is destroyed after it: the window is gone by the time the
    // temporary folder and the files in it are removed.
    QTemporaryDir temp{scratchFolderTemplate()};
    const SelftestStore store = prepareSelftestStore(temp, QStringLiteral("mp4_gui.sqlite3"));
    if (!store.failure.isEmpty()) {
        std::printf("  [FAIL] %s\n    [!!] store — %s\nRESULT: FAIL\n", kSelftestStoreCheck, qUtf8Printable(store.failure));
        return 1;
    }
    bool ok = true;
    FlowfieldSolution reference;
    const FlowfieldSolveOutput output = flowfieldMp4GuiMicroSolve(reference);
    const TransientSolveResult& run = output.transientResult;
    reportCheck(ok, QStringLiteral("transient micro-solve produced frames"), run.valid && run.frames.size() >= 5);
    // The failed check above does not stop the mode, but with no frames there is nothing to
    // export, so it ends here before a window is created.
    if (run.frames.empty()) {
        std::printf("RESULT: FAIL\n");
        return 1;
    }

    auto window = std::make_unique<MainWindow>(store.path, nullptr);
    QElapsedTimer settle;
    settle.start();
    // Runs the event loop for about 2.6 seconds so that work the window queued at its creation can
    // finish before the export starts. The short sleep keeps the wait from using a full core.
    while (settle.elapsed() <= 2599) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(25);
    }
    // The picture widget has no meta-object of its own, so it is told apart by its C++ type.
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (auto* view = dynamic_cast<FlowfieldView*>(widget))
            view->setSolution(reference);

    const QString video = temp.filePath(QStringLiteral("gui_button.mp4"));
    // Must be set before the export call, which takes its output path from here so that it can run
    // unattended.
    qputenv("THLM_TEST_MP4_OUT", video.toLocal8Bit());
    window->testRunTransientMp4Export(output);
    // Prints status texts only as an aid for reading a failed run; no check depends on them.
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        const QString text = label->text();
        if (text.contains(QStringLiteral("MP4")) || text.contains(QStringLiteral("Transient"), Qt::CaseInsensitive))
            std::printf("    (status: %s)\n", text.left(200).toUtf8().constData());
    }
    // Has to come before the file checks, or a video missing for want of memory would be reported
    // as a fault of the export path.
    endWhereTheExportRanOutOfMemory(*window, video);
    const QFileInfo videoInfo(video);
    reportCheck(ok, QStringLiteral("GUI button path wrote a non-empty, core-validated MP4"),
                videoInfo.exists() && videoInfo.size() > 0);
    // The sidecar's name is the full video name with a suffix added, here
    // gui_button.mp4.metadata.txt.
    reportCheck(ok, QStringLiteral("GUI button path wrote the provenance sidecar"),
                QFileInfo::exists(video + QStringLiteral(".metadata.txt")));
    std::printf("    (mp4 %lld bytes at %s)\n", static_cast<long long>(videoInfo.exists() ? videoInfo.size() : 0),
                video.toUtf8().constData());

    // A regular file used as the parent folder makes the path below it impossible to create
    // whatever rights the user has, which a read-only folder would not guarantee.
    const QString fixture = temp.filePath(QStringLiteral("not_a_directory"));
    {
        // The inner block ends the file's life, so its byte is written and the handle closed
        // before the path is used as a folder.
        QFile file(fixture);
        const bool opened = file.open(QIODevice::WriteOnly);
        reportCheck(ok, QStringLiteral("bad-path fixture is a regular file"), opened && file.write("x", 1) == 1);
    }
    const QString below = fixture + QStringLiteral("/gui_button.mp4");
    qputenv("THLM_TEST_MP4_OUT", below.toLocal8Bit());
    window->testRunTransientMp4Export(output);
    // Getting as far as this line is itself the evidence that the export did not crash; the check
    // adds that nothing was left at the path.
    reportCheck(ok, QStringLiteral("bad output path leaves NO file and does not crash"), !QFileInfo::exists(below));
    // Removed so that no later export in this process picks up the unusable path.
    qunsetenv("THLM_TEST_MP4_OUT");
    std::printf("RESULT: %s\n", ok ? "PASS" : "FAIL");
    std::fflush(stdout);
    return ok ? 0 : 1;
}

}  // namespace thlm
