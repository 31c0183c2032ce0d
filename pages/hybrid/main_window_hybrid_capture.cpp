// The hybrid half of the command line's page capture: the real window driven through the hybrid
// pages on the example motor and on motors sized for each oxidizer feed, each picture, report and
// drawing saved into one folder.
#include "app/window/main_window.h"

#include "ui/page_building.h"
#include "export/reports/hybrid_report.h"
#include "export/reports/motor_report_pngs.h"
#include "flowfield/mesh/dxf_export.h"
#include "motors/hybrid/hybrid_sizing.h"
#include "pages/hybrid/hybrid_pages.h"
#include "pages/hybrid/hybrid_sizing_text.h"
#include "pages/solid/page_capture.h"

#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QStackedWidget>

namespace thlm {

namespace {

// Zeroes the tank and the injector orifice, so that a sizing starts with none of their earlier
// values. The feed mode, the discharge coefficient and the supply pressure and temperature are
// left alone; each variant below sets those itself.
void clearTank(HybridFeedInputs& f)
{
    f.tankVolumeM3 = 0.0;
    f.tankLiquidFraction = 0.0;
    f.tankTemperatureK = 0.0;
    f.injectorOrificeDiameterM = 0.0;
    f.injectorOrificeCount = 0;
}

} // namespace

void MainWindow::startHybridCaptureExample()
{
    // The result on hand is the solid capture's, run before on the same window.
    startCaptureProject([](ProjectData& p) {
        // The whole hybrid and flight inputs are replaced, so nothing entered for an earlier motor
        // can show up in the pictures.
        p.engineType = EngineType::Hybrid;
        p.projectPurpose = ProjectPurpose::MotorDesign;
        p.projectName = QStringLiteral("Example hybrid motor");
        p.hybrid = exampleHybridMotorInputs();
        p.flight = FlightInputs();
    });
}

// Runs as one fixed sequence on the live window: each step shows, solves or exports what the step
// before it left in project, solvedProject and lastResult. Moving a step therefore changes what
// later files contain. Outcomes are gathered in c, and a failed variant does not stop the ones
// after it.
bool MainWindow::captureHybridPages(const QString& folderPath)
{
    // mkpath also succeeds when the folder is already there, so a repeated capture can go into the
    // same place.
    if (!QDir().mkpath(folderPath))
        return false;
    // The capture writes no log lines; its result tells whether every step worked.
    PageCapture c{*this, true, QDir(folderPath), true};
    HybridPages& hp = *hybridPages;
    const auto stack = [this](int index) -> QStackedWidget* {
        // last() must not be called on an empty list, so this test comes first. value() needs no
        // such care: an index out of range gives null.
        if (engineTypeStacks.isEmpty())
            return nullptr;
        return index < 0 ? engineTypeStacks.last() : engineTypeStacks.value(index);
    };
    // Sizes the window's project; on success the proposal is shown and solved.
    const auto sizing = [&]() {
        // The project is replaced only after a successful sizing. On failure the message stays on
        // the page and project.hybrid keeps its inputs.
        const HybridSizingResult result = sizeHybridMotor(project);
        hp.hybridSizingLabel->setText(result.ok ? hybridSizingSummary(result) : result.message);
        if (!result.ok)
            return false;
        project.hybrid = result.inputs;
        applyHybridToUi();
        // Set a second time after the fields were refilled, so the summary is on the page whatever
        // applyHybridToUi did to the label.
        hp.hybridSizingLabel->setText(hybridSizingSummary(result));
        // The return value tells that the sizing worked, not that this solve converged. The
        // convergence of the last solve is tested at the end of the capture.
        solveHybridCase();
        return true;
    };
    const auto pdf = [&](const QString& file) {
        QString error;
        c.count(exportHybridPdfReport(c.folder.filePath(file), solvedProject, lastResult,
                                      uiAssetPath(QStringLiteral("kvr-logo-app.png")), error),
                file + QStringLiteral(": ") + error);
    };
    // The pictures of a sized variant.
    const auto variant = [&](const QString& engine, const QString& review, const QString& report) {
        c.shot(QStringLiteral("Define"), 1, engine + QStringLiteral(".png"));
        c.fullPage(stack(0), engine + QStringLiteral("_full.png"));
        c.shot(QStringLiteral("Review"), -1, review + QStringLiteral(".png"));
        c.fullPage(stack(-1), review + QStringLiteral("_full.png"));
        pdf(report);
    };

    startHybridCaptureExample();
    resize(1500, 1000);
    show();
    // Lets Qt lay out and paint the window at its new size before the first picture is taken.
    QApplication::processEvents();

    c.shot(QStringLiteral("Define"), 1, QStringLiteral("hybrid_1_engine.png"));
    c.shot(QStringLiteral("Define"), 2, QStringLiteral("hybrid_2_propellant.png"));
    c.fullPage(stack(1), QStringLiteral("hybrid_2_propellant_full.png"));
    c.shot(QStringLiteral("Define"), 3, QStringLiteral("hybrid_3_grain.png"));

    // The solve works on the project, so the fields are read back first, just as if a user had
    // gone through the pages.
    readProjectFromUi();
    solveHybridCase();
    c.shot(QStringLiteral("Review"), -1, QStringLiteral("hybrid_4_review.png"));
    c.shot(QStringLiteral("Home"), -1, QStringLiteral("hybrid_0_home.png"));
    showCfdPage(QStringLiteral("Nozzle and plume"));
    c.shot(QStringLiteral("Motor CFD"), -1, QStringLiteral("hybrid_6_flowfield.png"));
    // Moves the review page to its last instant. The two review pictures that follow both show
    // that instant, while hybrid_4_review was taken before the move.
    if (QSlider* slider = hp.review.hybridInstantSlider)
        slider->setValue(slider->maximum());
    c.shot(QStringLiteral("Review"), -1, QStringLiteral("hybrid_7_review_instant.png"));
    c.fullPage(stack(-1), QStringLiteral("hybrid_5_review_full.png"));

    pdf(QStringLiteral("hybrid_report.pdf"));
    QString error;
    QList<QString> files;
    c.count(exportHybridReportPngs(folderPath, QStringLiteral("hybrid"), solvedProject, lastResult, files, error),
            QStringLiteral("the hybrid report images: ") + error);
    const DxfExportResult dxf =
        exportGeometryDxf(c.folder.filePath(QStringLiteral("hybrid_motor.dxf")), solvedProject, lastResult, captureDxfOptions());
    c.count(dxf.ok, QStringLiteral("hybrid_motor.dxf: ") + dxf.error);

    // Sizing of the example as loaded.
    const bool firstSized = sizing();
    if (firstSized) {
        c.shot(QStringLiteral("Define"), 1, QStringLiteral("hybrid_8_engine_sized.png"));
        c.shot(QStringLiteral("Define"), 3, QStringLiteral("hybrid_9_grain_sized.png"));
        c.shot(QStringLiteral("Review"), -1, QStringLiteral("hybrid_10_review_sized.png"));
    }
    // The starting point that the variants return to: the sized example, or the example as loaded
    // if the sizing failed.
    HybridMotorInputs kept = project.hybrid;

    // Oxygen from a regulated supply, everything of the feed proposed.
    project.hybrid.oxidizer = QStringLiteral("GOX");
    // Starting from a fresh law keeps the coefficients, source and flux range of the previous law
    // from staying beside the new id.
    project.hybrid.regressionLaw = RegressionLaw();
    project.hybrid.regressionLaw.builtInId = QStringLiteral("HTPB-O2-GEORGE");
    HybridFeedInputs& gox = project.hybrid.feed;
    gox.mode = HybridFeedMode::RegulatedGas;
    // The coefficient is given for this variant; the two nitrous oxide variants below start with
    // it at 0.
    gox.injectorDischargeCoefficient = 0.8;
    clearTank(gox);
    gox.supplyPressurePa = 0.0;
    gox.supplyTemperatureK = 0.0;
    if (sizing())
        variant(QStringLiteral("hybrid_13_engine_gox"), QStringLiteral("hybrid_14_review_gox"),
                QStringLiteral("hybrid_gox_report.pdf"));
    else
        c.count(false, QStringLiteral("the regulated oxygen sizing"));
    project.hybrid = kept;
    applyHybridToUi();
    // Copied again after the apply, so the later restores use the inputs as they stand once the
    // pages have shown them.
    kept = project.hybrid;

    // Nitrous oxide from a pressurized tank at 6 MPa.
    HybridFeedInputs& pressurized = project.hybrid.feed;
    // clearTank leaves the supply values and the coefficient untouched, so they are set one by one
    // after it. Only the supply pressure is given; the other feed values start at 0.
    clearTank(pressurized);
    pressurized.injectorDischargeCoefficient = 0.0;
    pressurized.supplyTemperatureK = 0.0;
    pressurized.mode = HybridFeedMode::PressurizedLiquid;
    pressurized.supplyPressurePa = 6e6;
    if (sizing())
        variant(QStringLiteral("hybrid_15_engine_pressurized"), QStringLiteral("hybrid_16_review_pressurized"),
                QStringLiteral("hybrid_pressurized_report.pdf"));
    else
        c.count(false, QStringLiteral("the pressurized nitrous oxide sizing"));
    project.hybrid = kept;
    applyHybridToUi();

    // Nitrous oxide blowdown, then its flight.
    HybridFeedInputs& blowdown = project.hybrid.feed;
    clearTank(blowdown);
    blowdown.injectorDischargeCoefficient = 0.0;
    blowdown.supplyPressurePa = 0.0;
    blowdown.supplyTemperatureK = 0.0;
    blowdown.mode = HybridFeedMode::NitrousBlowdown;
    const bool blowdownSized = sizing();
    if (blowdownSized) {
        variant(QStringLiteral("hybrid_11_engine_blowdown"), QStringLiteral("hybrid_12_review_blowdown"),
                QStringLiteral("hybrid_blowdown_report.pdf"));
        // Set after the pictures and the report of the variant, which therefore do not include it.
        // The flight pages need it as part of the vehicle's mass.
        project.hybrid.hardwareMassKg = 1.5;
        applyHybridToUi();
        c.count(captureFlightPages(folderPath, QStringLiteral("hybrid")), QStringLiteral("the flight pages"));
    }
    // lastResult belongs to the latest solve, so convergence is tested for that one only. Failures
    // of the oxygen and pressurized variants count through c.ok.
    return c.ok && firstSized && blowdownSized && lastResult.summary.convergence.converged;
}

} // namespace thlm
