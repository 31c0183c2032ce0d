// The solid half of the command line's page capture: the real window driven through the solid
// pages on fixed example motors, each picture, report and drawing saved into one folder.
#include "app/window/main_window.h"

#include "ui/page_building.h"
#include "export/reports/motor_report_pngs.h"
#include "export/reports/solid_report.h"
#include "flowfield/mesh/dxf_export.h"
#include "motors/files/openmotor_import.h"
#include "motors/solid/port_shape.h"
#include "aero3d/viewer/cfd_panel.h"
#include "pages/solid/page_capture.h"
#include "pages/solid/solid_pages.h"
#include "pages/solid/wheel_guard.h"
#include "ui/widget_picture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// Walks the real window through a fixed script: it loads example solid motors into the project,
// solves them, and saves pictures, reports and drawings into one folder. Each grain takes the same
// path: the project is edited, pushed to the controls, pictured, read back and solved, and then
// the Review page is pictured. The steps share project, solvedProject and lastResult, so a picture
// or export shows whatever the latest solve left there, and moving a block changes what the later
// ones show. Outcomes are handed to one PageCapture, whose ok flag goes into the final return
// value, so the script can run on after a failed step.
constexpr double kPi = 3.14159265358979323846;

// Gives one segment, in metres, that burns on its bore with both end faces inhibited. The port
// fields keep their defaults, and the callers below set them for the shape they need.
SolidGrainSegment coreBurner(double outer, double core, double length)
{
    SolidGrainSegment s;
    s.outerDiameterM = outer;
    s.coreDiameterM = core;
    s.lengthM = length;
    s.count = 1;
    s.coreBurning = true;
    s.forwardEndBurning = false;
    s.aftEndBurning = false;
    return s;
}

} // namespace

// Returns false at once when the folder cannot be made. After that it runs to its end, and the
// return value joins the capture's ok flag with the convergence of the result that lastResult
// holds by then.
bool MainWindow::captureSolidPages(const QString& folderPath)
{
    // mkpath also succeeds when the folder already exists, so a repeated run writes into the same
    // place.
    if (!QDir().mkpath(folderPath))
        return false;
    PageCapture c{*this, true, QDir(folderPath)};
    SolidPages& sp = *solidPages;

    // Set-up.
    project.engineType = EngineType::Solid;
    project.projectPurpose = ProjectPurpose::MotorDesign;
    project.projectName = QStringLiteral("Example solid motor");
    project.solid = exampleSolidMotorInputs();
    // The case values go in after the example inputs are copied, because that assignment replaces
    // the whole solid struct and would wipe them.
    project.solid.motorCase.wallThicknessM = 0.0015;
    project.solid.motorCase.yieldStrengthPa = 2.4e8;
    project.solid.motorCase.ultimateStrengthPa = 2.9e8;
    project.solid.motorCase.material = QStringLiteral("test strengths");
    // The whole project is shown (the solid pages and the engine type among it), so the Home
    // page names this project.
    applyProjectToUi();
    resize(1500, 1000);
    show();
    // Lets the queued show, resize and layout events run before the first picture is taken.
    QApplication::processEvents();

    // Definition pages and the wheel guard.
    c.shot(QStringLiteral("Define"), 1, QStringLiteral("solid_1_engine.png"));
    // The list is tested first because first() and last() may not be called on an empty QList.
    c.fullPage(engineTypeStacks.isEmpty() ? nullptr : engineTypeStacks.first(), QStringLiteral("solid_1_engine_full.png"));
    c.shot(QStringLiteral("Define"), 2, QStringLiteral("solid_2_propellant.png"));
    const int tried = sendWheelToValueControls(this, c.ok);
    qInfo("ui-capture: wheel over %d value controls, none changed: %s", tried, c.ok ? "yes" : "no");
    c.shot(QStringLiteral("Define"), 3, QStringLiteral("solid_3_grain.png"));

    // Solve and results.
    readProjectFromUi();
    solveMotorForCapture();
    c.shot(QStringLiteral("Review"), -1, QStringLiteral("solid_4_review.png"));
    c.shot(QStringLiteral("Home"), -1, QStringLiteral("solid_0_home.png"));
    showCfdPage(QStringLiteral("Nozzle and plume"));
    c.shot(QStringLiteral("Motor CFD"), -1, QStringLiteral("solid_6_flowfield.png"));
    // Moves the burn instant to a fifth of the slider's range by integer division: a maximum of
    // 500 gives 100, and a maximum below 5 gives 0.
    sp.solidInstantSlider->setValue(sp.solidInstantSlider->maximum() / 5);
    c.shot(QStringLiteral("Review"), -1, QStringLiteral("solid_7_review_instant.png"));

    // Port flow, CFD page and burn video dialog.
    const std::vector<double>& pc = lastResult.burn.curve.chamberPressurePa;
    // Index of the highest chamber pressure on the burn curve. Equal peaks give the first one, so
    // pressures 1, 5, 5, 2 give index 1, and an empty curve gives 0.
    const int peak = pc.empty() ? 0 : int(std::max_element(pc.begin(), pc.end()) - pc.begin());
    const PortFlowInstant instant = portFlowInstant(solvedProject, lastResult, peak);
    bool portShown = false;
    // A motor with no usable instant is logged but not counted, while a flow that was tried has
    // its outcome counted below.
    if (!instant.ok) {
        qWarning("ui-capture: no port flow: %s", qUtf8Printable(instant.message));
    } else {
        // The mesher and the solver are called directly here, without the worker thread and
        // progress dialog of solveSolidPortFlowFromUi, so the script waits until the flow is done.
        const FlowfieldMesh mesh = sp.workers.portMesher(instant.geometry, 100, 20);
        const PortFlowResult flow = sp.workers.portFlowSolver(mesh, instant.settings);
        c.count(flow.ok, QStringLiteral("the port flow at peak pressure: ") + flow.message);
        if (flow.ok) {
            const std::vector<std::pair<double, double>> wall = CfdPanel::outerWall(mesh);
            sp.solidPortFlowPanel->setFlow(mesh, flow.cells, instant.settings.gamma, instant.settings.gasConstant,
                                           flow.converged,
                                           QStringLiteral("Port and nozzle, axisymmetric inviscid Euler with wall injection"),
                                           QStringLiteral("Capture: %1 cells, %2 after %3 iterations.")
                                               .arg(mesh.cells.size())
                                               .arg(flow.converged ? QStringLiteral("converged") : QStringLiteral("NOT CONVERGED"))
                                               .arg(flow.iterations),
                                           wall, 0.0, 0.0);
            sp.solidPortFlowPanel->setWallSeeds(wall, instant.geometry.grainLength, 14);
            QApplication::processEvents();
            c.save(sp.solidPortFlowPanel->grabWithView(), QStringLiteral("solid_7b_port_flow_panel.png"));
            portShown = true;
        }
    }
    // These pictures follow from the flow just placed in the panel, so they are left out when
    // there is none.
    if (portShown) {
        showCfdPage(QStringLiteral("Port and nozzle"));
        c.shot(QStringLiteral("Motor CFD"), -1, QStringLiteral("solid_7d_cfd_port.png"));
        BurnVideoSettings settings;
        settings.frames = 120;
        QImage picture;
        burnVideoDialog(settings, &picture);
        c.save(picture, QStringLiteral("solid_7c_burn_video_dialog.png"));
    }
    showCfdPage(QStringLiteral("Nozzle and plume"));
    c.shot(QStringLiteral("Motor CFD"), -1, QStringLiteral("solid_8_flowfield_instant.png"));
    c.fullPage(engineTypeStacks.isEmpty() ? nullptr : engineTypeStacks.last(), QStringLiteral("solid_5_review_full.png"));

    // Exports of the example motor.
    QString error;
    // These exports must come before the star grain is solved, since they read solvedProject and
    // lastResult, which the later solves replace.
    c.count(exportSolidPdfReport(c.folder.filePath(QStringLiteral("solid_report.pdf")), solvedProject, lastResult,
                                 uiAssetPath(QStringLiteral("kvr-logo-app.png")), error),
            QStringLiteral("solid_report.pdf: ") + error);
    QList<QString> files;
    c.count(exportSolidReportPngs(folderPath, QStringLiteral("solid"), solvedProject, lastResult, files, error),
            QStringLiteral("the solid report images: ") + error);
    const DxfExportResult dxf =
        exportGeometryDxf(c.folder.filePath(QStringLiteral("solid_motor.dxf")), solvedProject, lastResult, captureDxfOptions());
    c.count(dxf.ok, QStringLiteral("solid_motor.dxf: ") + dxf.error);

    // Other grains.
    const auto showGrain = [&](const SolidGrainSegment& segment) {
        project.solid.segments = {segment};
        applySolidToUi();
    };
    SolidGrainSegment star = coreBurner(0.05, 0.012, 0.17);
    star.port = SolidPortKind::Star;
    star.portPoints = 6;
    star.portTipDiameterM = 0.03;
    // This throat and expansion ratio also serve the two grains after the star, because showGrain
    // replaces the segments alone.
    project.solid.throatDiameterM = 0.0105;
    project.solid.expansionRatio = 4.0;
    showGrain(star);
    c.shot(QStringLiteral("Define"), 3, QStringLiteral("solid_9_grain_star.png"));
    readProjectFromUi();
    solveMotorForCapture();
    // Kept in a local because the next solve overwrites lastResult; it is counted further down,
    // once the example motor has been solved again.
    const bool starSolved = lastResult.summary.convergence.converged;
    c.shot(QStringLiteral("Review"), -1, QStringLiteral("solid_10_review_star.png"));
    files.clear();
    c.count(exportSolidReportPngs(folderPath, QStringLiteral("solid_star"), solvedProject, lastResult, files, error),
            QStringLiteral("the star report images: ") + error);
    const DxfExportResult starDxf = exportGeometryDxf(c.folder.filePath(QStringLiteral("solid_motor_star.dxf")),
                                                      solvedProject, lastResult, captureDxfOptions());
    c.count(starDxf.ok, QStringLiteral("solid_motor_star.dxf: ") + starDxf.error);

    // A C-slot is described as a finocyl with one point whose slot is cut through.
    SolidGrainSegment cslot = coreBurner(0.05, 0.016, 0.17);
    cslot.port = SolidPortKind::Finocyl;
    cslot.portPoints = 1;
    cslot.portTipDiameterM = 0.03;
    cslot.finWidthM = 0.006;
    cslot.slotsThrough = true;
    showGrain(cslot);
    // The port editor works on the table's current row. With no row selected its controls would be
    // disabled and show the default segment instead of this grain.
    sp.solidGrainTable->setCurrentCell(0, 0);
    c.shot(QStringLiteral("Define"), 3, QStringLiteral("solid_11_grain_cslot.png"));
    readProjectFromUi();
    solveMotorForCapture();
    c.count(lastResult.summary.convergence.converged, QStringLiteral("the C-slot motor solved"));
    c.shot(QStringLiteral("Review"), -1, QStringLiteral("solid_12_review_cslot.png"));

    SolidGrainSegment custom = coreBurner(0.05, 0.0, 0.17);
    custom.port = SolidPortKind::Custom;
    custom.portPolygonM = {QPointF(0.01, 0.001), QPointF(0.003, 0.008), QPointF(-0.006, 0.005),
                           QPointF(-0.005, -0.0055), QPointF(0.004, -0.007)};
    // The core diameter stands for a circle of the port's area, so it is worked out after the
    // polygon is filled in. These five points enclose 164.5 square millimetres, which gives 2 *
    // sqrt(164.5 / pi), about 14.5 mm.
    custom.coreDiameterM = 2.0 * std::sqrt(solidPortInitialAreaM2(custom) / kPi);
    showGrain(custom);
    sp.solidGrainTable->setCurrentCell(0, 0);
    c.shot(QStringLiteral("Define"), 3, QStringLiteral("solid_13_grain_custom.png"));
    readProjectFromUi();
    solveMotorForCapture();
    c.count(lastResult.summary.convergence.converged, QStringLiteral("the custom-port motor solved"));
    c.shot(QStringLiteral("Review"), -1, QStringLiteral("solid_14_review_custom.png"));

    // openMotor import.
    QFile caseFile(QStringLiteral("validation_cases/180_openmotor_import_star.json"));
    if (caseFile.open(QIODevice::ReadOnly)) {
        // At most 8 MiB are read. Text that does not parse gives an empty object, and so an empty
        // openMotorText, rather than an exception.
        const QJsonObject body = QJsonDocument::fromJson(caseFile.read(8 * 1024 * 1024)).object();
        OpenMotorImport import = readOpenMotorFile(body.value(QStringLiteral("openMotorText")).toString(), QStringLiteral("star.ric"));
        c.count(import.ok, QStringLiteral("the openMotor case: ") + import.error);
        if (import.ok) {
            applyOpenMotorImport(import, QStringLiteral("star.ric"));
            sp.solidGrainTable->setCurrentCell(0, 0);
            c.shot(QStringLiteral("Define"), 3, QStringLiteral("solid_15_grain_openmotor.png"));
            // The box is shown without exec(), which would wait for a click. The pointer is owned
            // here, hence the delete after the picture.
            QMessageBox* box = openMotorImportBox(import, QStringLiteral("star.ric"));
            box->show();
            QApplication::processEvents();
            c.save(widgetPicture(*box), QStringLiteral("solid_16_openmotor_notes.png"));
            box->hide();
            delete box;
        }
    }

    // Flight pages.
    project.solid = exampleSolidMotorInputs();
    applySolidToUi();
    readProjectFromUi();
    solveMotorForCapture();
    c.count(starSolved, QStringLiteral("the star motor solved"));
    // Set after the solve, then pushed to the controls so that a later read from them keeps the
    // mass.
    project.solid.hardwareMassKg = 0.45;
    applySolidToUi();
    c.count(captureFlightPages(folderPath, QStringLiteral("solid")), QStringLiteral("the flight pages"));

    // Small window.
    const QSize size = this->size();
    resize(1280, 800);
    QApplication::processEvents();
    // The layout can refuse to shrink as far as asked, so the log gives the size obtained beside
    // the layout's own minimum.
    qInfo("ui-capture: window at 1280 x 800 asked, %d x %d given; the layout's smallest is %d x %d", width(), height(),
          minimumSizeHint().width(), minimumSizeHint().height());
    // Define needs a sub-page number and the other sections take -1. The name is built from the
    // section, so Home is saved as solid_small_home.png.
    for (const QString& section : {QStringLiteral("Home"), QStringLiteral("Define"), QStringLiteral("Review"),
                                   QStringLiteral("Flight")})
        c.shot(section, section == QLatin1String("Define") ? 1 : -1,
               QStringLiteral("solid_small_") + section.toLower() + QStringLiteral(".png"));
    // replace() edits the string in place, so it works on a copy of the name. "Port and nozzle" is
    // saved as solid_small_cfd_port_and_nozzle.png.
    for (const QString& name : {QStringLiteral("Port and nozzle"), QStringLiteral("Nozzle and plume")}) {
        showCfdPage(name);
        c.shot(QStringLiteral("Motor CFD"), -1,
               QStringLiteral("solid_small_cfd_") + QString(name).replace(QLatin1Char(' '), QLatin1Char('_')).toLower() +
                   QStringLiteral(".png"));
    }
    showStudioAdvancedSetup();
    c.save(widgetPicture(*this, rect()), QStringLiteral("solid_small_studio_advanced_setup.png"));
    resize(size);
    QApplication::processEvents();
    return c.ok && lastResult.summary.convergence.converged;
}

} // namespace thlm
