// The burn video made from the window on the solid and the hybrid example, at 1280 x 800 in the
// application's font and in both unit systems, with the real exporter and encoder: every instant of the
// Nozzle and plume page's nozzle-only flow converges, an instant that converges by its own solve and
// continuations keeps that solve, the frames table holds 0 in the port's columns where no port flow
// was solved, the burnt-out bore's frame draws no grain, and a number typed below its box's range
// becomes the box's least.

#include "engine/engine_profile.h"
#include "export/video/flowfield_mp4.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "pages/flowfield/flowfield_pages.h"
#include "smallflow/burn_video_parts.h"
#include "smallflow/motor_flow_source.h"
#include "tests/pages/solid/solid_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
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

// The number after `key` in a comment line of the frames table.
double commentValue(const QString& line, const QString& key)
{
    return line.section(key + QLatin1Char(' '), 1).section(QLatin1Char(','), 0, 0).toDouble();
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
            usedProject = project;
            usedResult = result;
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
        if (window->project.engineType == EngineType::Hybrid) {
            window->readProjectFromUi();
            window->solveHybridCase();
            ASSERT_TRUE(window->hasResult);
        } else {
            solve();
        }
        boxes.clear();
        made = BurnVideoResult();
        window->exportBurnVideoFromUi();
    }
    // Every instant of the page's nozzle-only flow, as the window sets it up, converges.
    void expectEveryInstantOfThePagesFlowConverges(const QString& file)
    {
        askForInstants(12);
        for (const EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
            SCOPED_TRACE(system == EngineeringUnitSystem::Si ? "SI" : "US customary");
            makeVideo(system);
            EXPECT_TRUE(pageFlowChosen);
            EXPECT_TRUE(flowNote.contains(QStringLiteral(", nozzle only, "))) << flowNote.toStdString();
            ASSERT_TRUE(used.usePageSetup);
            EXPECT_FALSE(used.plume);
            ASSERT_TRUE(made.ok) << made.error.toStdString();
            const int n = int(made.frames.size());
            ASSERT_GE(n, 12);
            for (const BurnVideoFrame& f : made.frames)
                EXPECT_TRUE(f.nozzlePlumeConverged) << "t = " << f.timeS << " s: " << f.nozzlePlumeReason.toStdString();
            EXPECT_EQ(window->testStatusText(),
                      QStringLiteral("Burn video saved to %2: %1 instants; nozzle and plume converged at %1.").arg(n).arg(file));
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
            // The frames table says so in every row; the port was not solved, so its columns hold 0.
            const QStringList lines = table();
            ASSERT_EQ(lines.size(), 4 + n);
            for (int row = 4; row < lines.size(); ++row)
                EXPECT_EQ(lines[row].split(QLatin1Char(',')).mid(5), (QStringList{"1", "0", "0", "0", "0", "0", "0"}))
                    << lines[row].toStdString();
            const int frames = probedFrames(made.videoPath);
            if (frames >= 0)
                EXPECT_EQ(frames, n);
        }
    }
    QStringList table() const { return linesOf(burnVideoTablePath(used.outputPath)); }
    // The dialog asks for `count` instants through the burn.
    void askForInstants(int count)
    {
        inDialog = [count](QDialog& dialog) {
            for (QSpinBox* spin : dialog.findChildren<QSpinBox*>())
                if (spin->toolTip().startsWith(QStringLiteral("Instants through the burn")))
                    spin->setValue(count);
        };
    }

    // The first instant's nozzle-and-plume solve as the video's own rule makes it, on the page's mesh
    // and solver: from the quasi-one-dimensional start, continued from its own result while it is
    // valid but not converged, up to three times. (converged, iterations).
    std::pair<bool, int> firstInstantsOwnSolve() const
    {
        FlowSource source;
        if (!motorFlowSourceAt(usedProject, usedResult, made.frames.front().instant, source))
            return {false, -1};
        const EngineProfile profile = buildEngineProfile(source.contour);
        FlowfieldMeshSettings m = used.pageMesh;
        m.ambientPressurePa = usedProject.ambientPressurePa;
        m.ambientTemperatureK = 288.15;
        const FlowfieldMesh mesh = generateAxisymmetricMesh(source.contour, profile, m);
        FlowfieldVisualizationSettings view;
        view.resolution = 160;
        const FlowfieldSolution reference = generateQuasi1DFlowfield(source, profile, view);
        EulerSolverSettings s = burnVideoSteadySettings(used, source, reference, usedProject.ambientPressurePa);
        EulerSolverResult r = solveEuler(mesh, reference, s);
        int iterations = r.residualHistory.iterations;
        for (int again = 3; again > 0 && r.valid && !r.converged && r.cellStates.size() == mesh.cells.size(); --again) {
            s.initialState = r.cellStates;
            r = solveEuler(mesh, reference, s);
            iterations += r.residualHistory.iterations;
        }
        return {r.valid && r.converged, iterations};
    }

    bool port = false;
    std::function<void(QDialog&)> inDialog;
    bool pageFlowChosen = false;
    QString flowNote;
    BurnVideoSettings used;
    ProjectData usedProject;
    EngineSolveResult usedResult;
    BurnVideoResult made;
};

// Each instant starts from the one before: a start still at the earlier chamber pressure met the
// update tolerance while the chamber filled, and failed on its mass balance.
TEST_F(BurnVideoWindow, EveryInstantOfThePagesNozzleOnlyFlowConverges)
{
    expectEveryInstantOfThePagesFlowConverges(QStringLiteral("knsb.mp4"));
    EXPECT_FALSE(used.solvePort);
}

// The hybrid's chamber feeds its nozzle at a lower Mach number than the solid's: its first instant
// meets the update test with its inflow 5 % short of its outflow, and still converges. It keeps that
// solve: a tighter continuation is for an instant its own solve and continuations leave unconverged.
TEST_F(BurnVideoWindow, EveryInstantOfTheHybridsNozzleOnlyFlowConverges)
{
    window->openExample(QStringLiteral(":/examples/hybrid_rocket_nitrous.json"));
    QApplication::processEvents();
    ASSERT_EQ(window->project.engineType, EngineType::Hybrid);
    answerFile = folder.filePath(QStringLiteral("nitrous.mp4"));
    expectEveryInstantOfThePagesFlowConverges(QStringLiteral("nitrous.mp4"));
    ASSERT_TRUE(made.ok);
    const auto [converged, iterations] = firstInstantsOwnSolve();
    EXPECT_TRUE(converged);
    EXPECT_EQ(made.frames.front().nozzlePlumeIterations, iterations);
    EXPECT_TRUE(made.frames.front().nozzlePlumeConverged);
}

// The share of inked pixels (the grain's hatching) in an (x, r) box of a frame, both mirrored halves,
// on a white background with no flow drawn there.
double inkedShare(const QImage& image, const QString& mapping, double x0, double x1, double r0, double r1)
{
    const double scale = commentValue(mapping, QStringLiteral("pixels_per_m"));
    const double xMin = commentValue(mapping, QStringLiteral("x_min_m"));
    const double px0 = commentValue(mapping, QStringLiteral("origin_x_px"));
    const double axis = commentValue(mapping, QStringLiteral("axis_y_px"));
    int inked = 0, all = 0;
    for (int px = int(px0 + (x0 - xMin) * scale); px <= int(px0 + (x1 - xMin) * scale); ++px)
        for (const int sign : {-1, 1})
            for (int py = int(axis + sign * r0 * scale); sign * py <= sign * int(axis + sign * r1 * scale); py += sign) {
                const QRgb c = image.pixel(px, py);
                inked += qRed(c) < 230 || qGreen(c) < 230 || qBlue(c) < 230 ? 1 : 0;
                ++all;
            }
    return all > 0 ? double(inked) / all : 0.0;
}

// With the port solved, an instant without a port flow holds 0 in the port's columns, and the
// burnt-out bore's frame shows the grain it describes: none.
TEST_F(BurnVideoWindow, WithoutAPortFlowThePortColumnsHoldZeroAndTheBurntOutBoreHasNoGrain)
{
    port = true;
    askForInstants(12);
    for (const EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        SCOPED_TRACE(system == EngineeringUnitSystem::Si ? "SI" : "US customary");
        makeVideo(system);
        ASSERT_TRUE(made.ok) << made.error.toStdString();
        ASSERT_GT(made.portCells, 0);
        const QStringList lines = table();
        const int n = int(made.frames.size());
        ASSERT_EQ(lines.size(), 4 + n);
        const double caseRadius = commentValue(lines[2], QStringLiteral("case_radius_m"));
        const double grainLength = commentValue(lines[2], QStringLiteral("grain_length_m"));
        ASSERT_GT(caseRadius, 0.0);
        for (int i = 0; i < n; ++i) {
            const QStringList v = lines[4 + i].split(QLatin1Char(','));
            ASSERT_EQ(v.size(), 12);
            if (made.frames[size_t(i)].portSolved) {
                EXPECT_GT(v[7].toDouble(), 0.0) << lines[4 + i].toStdString();
                EXPECT_GT(v[11].toDouble(), 0.0);
                EXPECT_LT(v[11].toDouble(), caseRadius);
            } else {
                EXPECT_EQ(v.mid(6), (QStringList{"0", "0", "0", "0", "0", "0"})) << lines[4 + i].toStdString();
            }
        }
        // The last instant: the bore has reached the case, so it has no port flow.
        const BurnVideoFrame& last = made.frames.back();
        EXPECT_FALSE(last.portSolved);
        EXPECT_EQ(last.portMessage, QStringLiteral("The bore has burnt out to the case at this point."));
        // The first frame shows the grain between its bore and the case; the last shows none there.
        const double bore = lines[4].section(QLatin1Char(','), 11).toDouble();
        ASSERT_LT(bore, caseRadius);
        const double r0 = bore + 0.25 * (caseRadius - bore);
        const double r1 = caseRadius - 0.25 * (caseRadius - bore);
        const QImage first(folder.filePath(QStringLiteral("frames/frame_00001.png")));
        const QImage lastFrame(folder.filePath(QStringLiteral("frames/frame_%1.png").arg(n, 5, 10, QLatin1Char('0'))));
        ASSERT_FALSE(first.isNull());
        ASSERT_FALSE(lastFrame.isNull());
        EXPECT_GT(inkedShare(first, lines[0], 0.2 * grainLength, 0.8 * grainLength, r0, r1), 0.05);
        EXPECT_LT(inkedShare(lastFrame, lines[0], 0.2 * grainLength, 0.8 * grainLength, r0, r1), 0.005);
    }
}

// A count typed below a box's least becomes that least when the box is left (Qt refuses keys that
// would go above the most), and the video is made with it.
TEST_F(BurnVideoWindow, ANumberTypedBelowItsBoxBecomesTheLeastItTakes)
{
    const struct {
        const char* what;
        std::function<QAbstractSpinBox*(QDialog&)> box;
        const char* typed;
        double shown;
        std::function<double(const BurnVideoSettings&)> kept;
    } cases[] = {
        {"instants through the burn",
         [](QDialog& d) -> QAbstractSpinBox* {
             for (QSpinBox* spin : d.findChildren<QSpinBox*>())
                 if (spin->toolTip().startsWith(QStringLiteral("Instants through the burn")))
                     return spin;
             return nullptr;
         },
         "6", 12, [](const BurnVideoSettings& s) { return double(s.frames); }},
        {"the start-up's duration",
         [](QDialog& d) -> QAbstractSpinBox* {
             for (QDoubleSpinBox* spin : d.findChildren<QDoubleSpinBox*>())
                 if (spin->suffix() == QLatin1String(" ms"))
                     return spin;
             return nullptr;
         },
         "0.05", 0.1, [](const BurnVideoSettings& s) { return s.startUpDurationS * 1000.0; }},
    };
    pages().workers.burnVideoExporter = [this](const ProjectData&, const EngineSolveResult&, const BurnVideoSettings& s,
                                               const BurnVideoProgress&) {
        used = s;
        return BurnVideoResult();
    };
    for (const EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        useUnits(system);
        solve();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            QString shown;
            inDialog = [&](QDialog& dialog) {
                QAbstractSpinBox* box = c.box(dialog);
                ASSERT_NE(box, nullptr);
                box->findChild<QLineEdit*>()->selectAll();
                QTest::keyClicks(box, QString::fromUtf8(c.typed));
                QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(box, &leave);
                shown = box->text();
            };
            window->exportBurnVideoFromUi();
            EXPECT_DOUBLE_EQ(QLocale().toDouble(shown.section(QLatin1Char(' '), 0, 0)), c.shown) << shown.toStdString();
            EXPECT_NEAR(c.kept(used), c.shown, 1e-9);
        }
    }
}

}  // namespace
}  // namespace thlm
