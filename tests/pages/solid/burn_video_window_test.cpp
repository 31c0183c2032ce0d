// The burn video made from the window on the solid example, at 1280 x 800 in the application's font
// and in both unit systems, with the real exporter and encoder: every instant of the Nozzle and plume
// page's nozzle-only flow converges.

#include "export/video/flowfield_mp4.h"
#include "pages/flowfield/flowfield_pages.h"
#include "smallflow/burn_video_parts.h"
#include "tests/pages/solid/solid_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>

#include <functional>

namespace thlm {
namespace {

using test::SolidWindow;

QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Frames ffprobe counts in the file; -1 without ffprobe.
int probedFrames(const QString& path)
{
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty())
        return -1;
    QProcess p;
    p.start(ffprobe, {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries", "stream=nb_read_frames",
                      "-of", "default=noprint_wrappers=1:nokey=1", path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toInt();
}

class BurnVideoWindow : public SolidWindow {
protected:
    void SetUp() override
    {
        SolidWindow::SetUp();
        if (!flowfieldMp4EncoderAvailable())
            GTEST_SKIP() << "no MP4 encoder on this machine";
        window->resize(1280, 800);
        window->openExample(QStringLiteral(":/examples/solid_rocket_knsb.json"));
        QApplication::processEvents();
        answerFile = folder.filePath(QStringLiteral("knsb.mp4"));
        pages().dialogs.dialog = [this](QDialog& dialog) {
            for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
                box->setChecked(port);
            for (QComboBox* combo : dialog.findChildren<QComboBox*>())
                if (combo->itemText(0) == QLatin1String("As set up on the Nozzle and plume page"))
                    pageFlowChosen = combo->isEnabled() && combo->currentIndex() == 0;
            for (QLabel* label : dialog.findChildren<QLabel*>())
                if (label->objectName() == QLatin1String("muted"))
                    flowNote = label->text();
            if (inDialog)
                inDialog(dialog);
            return int(QDialog::Accepted);
        };
        // The real exporter on the dialog's settings, its pictures made small: the flows are the page's.
        pages().workers.burnVideoExporter = [this](const ProjectData& project, const EngineSolveResult& result,
                                                   const BurnVideoSettings& s, const BurnVideoProgress& progress) {
            used = s;
            BurnVideoSettings small = s;
            small.width = 640;
            small.height = 360;
            small.frameDir = folder.filePath(QStringLiteral("frames"));
            if (small.solvePort) {
                small.portAxialCells = 24;
                small.portRadialCells = 6;
                small.portMaxIterations = 1500;
            }
            made = exportBurnVideo(project, result, small, progress);
            return made;
        };
    }
    // Solves the example in `system` and makes its video from the window.
    void makeVideo(EngineeringUnitSystem system)
    {
        useUnits(system);
        solve();
        boxes.clear();
        made = BurnVideoResult();
        window->exportBurnVideoFromUi();
    }
    QStringList table() const { return linesOf(burnVideoTablePath(used.outputPath)); }

    bool port = false;
    std::function<void(QDialog&)> inDialog;
    bool pageFlowChosen = false;
    QString flowNote;
    BurnVideoSettings used;
    BurnVideoResult made;
};

// Each instant starts from the one before: a start still at the earlier chamber pressure met the
// update tolerance while the chamber filled, and failed on its mass balance.
TEST_F(BurnVideoWindow, EveryInstantOfThePagesNozzleOnlyFlowConverges)
{
    for (const EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        SCOPED_TRACE(system == EngineeringUnitSystem::Si ? "SI" : "US customary");
        inDialog = [](QDialog& dialog) {
            for (QSpinBox* spin : dialog.findChildren<QSpinBox*>())
                if (spin->toolTip().startsWith(QStringLiteral("Instants through the burn")))
                    spin->setValue(12);
        };
        makeVideo(system);
        EXPECT_TRUE(pageFlowChosen);
        EXPECT_TRUE(flowNote.contains(QStringLiteral(", nozzle only, "))) << flowNote.toStdString();
        ASSERT_TRUE(used.usePageSetup);
        EXPECT_FALSE(used.plume);
        EXPECT_FALSE(used.solvePort);
        ASSERT_TRUE(made.ok) << made.error.toStdString();
        const int n = int(made.frames.size());
        ASSERT_GE(n, 12);
        for (const BurnVideoFrame& f : made.frames)
            EXPECT_TRUE(f.nozzlePlumeConverged) << "t = " << f.timeS << " s: " << f.nozzlePlumeReason.toStdString();
        EXPECT_EQ(window->testStatusText(),
                  QStringLiteral("Burn video saved to knsb.mp4: %1 instants; nozzle and plume converged at %1.").arg(n));
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
        // The frames table says so in every row, and has nothing of the port, which was not solved.
        const QStringList lines = table();
        ASSERT_EQ(lines.size(), 4 + n);
        for (int row = 4; row < lines.size(); ++row)
            EXPECT_EQ(lines[row].split(QLatin1Char(',')).mid(5), (QStringList{"1", "0", "", "", "", "", ""}))
                << lines[row].toStdString();
        const int frames = probedFrames(made.videoPath);
        if (frames >= 0)
            EXPECT_EQ(frames, n);
    }
}

}  // namespace
}  // namespace thlm
