// The hybrid page capture on a real window: every picture, report and drawing of the example and
// of the motors sized for each feed, the blowdown motor left behind, and a folder that cannot be
// made.

#include "hybrid_window.h"

#include "aero3d/viewer/cfd_panel.h"
#include "pages/flight/flight_pages.h"
#include "project/solid_inputs.h"
#include "tests/pages/light_capture_flow.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace thlm::test {
namespace {

using HybridCapture = HybridWindow;

TEST_F(HybridCapture, EveryStepWritesItsFileAndTheBlowdownMotorStays)
{
    const QString out = folder.filePath(QStringLiteral("out"));
    window->flightPages->captureLaunchFlowHook = lightCaptureLaunchFlow;
    // Left on the pressure coefficient, as the solid capture before it on the same window leaves it.
    CfdPanel* panel = window->flightPages->cfdPanel;
    ASSERT_TRUE(panel && panel->fieldChooser());
    QComboBox* fields = panel->fieldChooser();
    ASSERT_GT(fields->count(), 1);
    const int first = fields->itemData(0).toInt();
    fields->setCurrentIndex(fields->count() - 1);
    EXPECT_TRUE(window->captureHybridPages(out));
    // Its body flow was pictured in the panel's first field.
    EXPECT_EQ(fields->currentData().toInt(), first) << fields->currentText().toStdString();
    const char* pictures[] = {
        "hybrid_0_home.png", "hybrid_1_engine.png", "hybrid_2_propellant.png", "hybrid_3_grain.png",
        "hybrid_4_review.png", "hybrid_5_review_full.png", "hybrid_6_flowfield.png", "hybrid_7_review_instant.png",
        "hybrid_8_engine_sized.png", "hybrid_9_grain_sized.png", "hybrid_10_review_sized.png",
        "hybrid_11_engine_blowdown.png", "hybrid_11_engine_blowdown_full.png", "hybrid_12_review_blowdown.png",
        "hybrid_12_review_blowdown_full.png", "hybrid_13_engine_gox.png", "hybrid_13_engine_gox_full.png",
        "hybrid_14_review_gox.png", "hybrid_14_review_gox_full.png", "hybrid_15_engine_pressurized.png",
        "hybrid_15_engine_pressurized_full.png", "hybrid_16_review_pressurized.png",
        "hybrid_16_review_pressurized_full.png"};
    for (const char* file : pictures)
        EXPECT_FALSE(QImage(QDir(out).filePath(QString::fromLatin1(file))).isNull()) << file;
    for (const char* file : {"hybrid_report.pdf", "hybrid_gox_report.pdf", "hybrid_pressurized_report.pdf",
                             "hybrid_blowdown_report.pdf", "hybrid_motor.dxf", "hybrid_thrust.png"})
        EXPECT_GT(QFileInfo(QDir(out).filePath(QString::fromLatin1(file))).size(), 0) << file;
    // Its Flight pages: the launch replay with the motor's launch flow, the body flow with the
    // Aerodynamics card and its panel; the 3-D flows are the solid capture's only.
    for (const char* file : {"hybrid_flight_vehicle.png", "hybrid_flight_liftoff.png", "hybrid_launch_whole.png",
                             "hybrid_launch_motor_flow.png", "hybrid_launch_section_flow.png",
                             "hybrid_launch_vehicle_flow.png", "hybrid_body_flow.png", "hybrid_flight_aero.png",
                             "hybrid_flight_loads.png", "hybrid_cfd_vehicle.png", "hybrid_flight_cfd_panel.png"})
        EXPECT_FALSE(QImage(QDir(out).filePath(QString::fromLatin1(file))).isNull()) << file;
    for (const char* file : {"hybrid_flight_cfd_panel_cp.png", "hybrid_flight_cfd_3d_mach.png", "hybrid_flight_two_stages.png"})
        EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath(QString::fromLatin1(file)))) << file;
    EXPECT_EQ(QImage(QDir(out).filePath(QStringLiteral("hybrid_1_engine.png"))).size(), QSize(1500, 1000));
    // A full page is taller than the window shows.
    EXPECT_GT(QImage(QDir(out).filePath(QStringLiteral("hybrid_5_review_full.png"))).height(), 1000);
    // The run ends on the blowdown motor with the flight's hardware mass, solved.
    EXPECT_EQ(window->project.hybrid.feed.mode, HybridFeedMode::NitrousBlowdown);
    EXPECT_DOUBLE_EQ(window->project.hybrid.hardwareMassKg, 1.5);
    EXPECT_TRUE(window->lastResult.summary.convergence.converged);
    EXPECT_EQ(window->project.projectName, QStringLiteral("Example hybrid motor"));
}

// The capture runs after the solid one on the same window: the solid motor's solve and import are
// not the hybrid example's, so the state chip, the state row and the status lines start unsolved.
TEST_F(HybridCapture, TheExampleStartsWithoutTheSolidResultBefore)
{
    ProjectData solid;
    solid.engineType = EngineType::Solid;
    solid.solid = exampleSolidMotorInputs();
    show(solid);
    window->solveCase();
    ASSERT_TRUE(window->hasResult);
    ASSERT_NE(window->solveStatePill->text(), QStringLiteral("Unsolved"));
    window->headerStatusLabel->setText(QStringLiteral("Imported star.ric at 10:00:00"));

    window->startHybridCaptureExample();
    EXPECT_FALSE(window->hasResult);
    EXPECT_EQ(window->project.engineType, EngineType::Hybrid);
    EXPECT_EQ(window->project.projectName, QStringLiteral("Example hybrid motor"));
    EXPECT_EQ(json(window->project.hybrid), json(exampleHybridMotorInputs()));
    EXPECT_EQ(window->solveStatePill->text(), QStringLiteral("Unsolved"));
    EXPECT_EQ(window->motorChip->text(), QStringLiteral("Motor: not solved"));
    EXPECT_TRUE(window->headerStatusLabel->text().isEmpty()) << qPrintable(window->headerStatusLabel->text());
    EXPECT_TRUE(window->statusLabel->text().isEmpty()) << qPrintable(window->statusLabel->text());
}

TEST_F(HybridCapture, AFolderThatCannotBeMadeEndsAtOnce)
{
    QFile blocker(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray before = json(window->project.hybrid);
    EXPECT_FALSE(window->captureHybridPages(folder.filePath(QStringLiteral("file/out"))));
    EXPECT_EQ(json(window->project.hybrid), before);
    EXPECT_FALSE(window->hasResult);
}

} // namespace
} // namespace thlm::test
