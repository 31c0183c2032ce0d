// The solid page capture on a real window: it succeeds with the steps whose services are not built
// skipped, writes its pictures, reports and drawings, and its wheel guard catches a control that a
// wheel would change.

#include "pages/flight/flight_pages.h"
#include "pages/solid/wheel_guard.h"
#include "tests/pages/light_capture_flow.h"
#include "tests/pages/solid/solid_window.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>

namespace thlm {
namespace {

using test::SolidWindow;

QStringList logged;
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message) { logged << message; }

class SolidCapture : public SolidWindow {
protected:
    void SetUp() override
    {
        SolidWindow::SetUp();
        logged.clear();
        previousDir = QDir::currentPath();
        // The capture reads its openMotor case relative to the working folder.
        QDir::setCurrent(QStringLiteral(THLM_SOURCE_DIR));
        previousHandler = qInstallMessageHandler(keepMessage);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        QDir::setCurrent(previousDir);
        SolidWindow::TearDown();
    }
    QString previousDir;
    QtMessageHandler previousHandler = nullptr;
};

TEST_F(SolidCapture, EveryBuiltStepWritesItsFile)
{
    const QString out = folder.filePath(QStringLiteral("out"));
    window->flightPages->captureLaunchFlowHook = test::lightCaptureLaunchFlow;
    EXPECT_TRUE(window->captureSolidPages(out)) << logged.join('\n').toStdString();
    for (const char* file :
         {"solid_0_home.png", "solid_1_engine.png", "solid_1_engine_full.png", "solid_2_propellant.png", "solid_3_grain.png",
          "solid_4_review.png", "solid_5_review_full.png", "solid_6_flowfield.png", "solid_7_review_instant.png",
          "solid_8_flowfield_instant.png", "solid_9_grain_star.png", "solid_10_review_star.png",
          "solid_11_grain_cslot.png", "solid_12_review_cslot.png", "solid_13_grain_custom.png",
          "solid_14_review_custom.png", "solid_15_grain_openmotor.png", "solid_16_openmotor_notes.png",
          "solid_report.pdf", "solid_thrust.png", "solid_star_port_sections.png", "solid_motor.dxf",
          "solid_motor_star.dxf", "solid_small_home.png", "solid_small_define.png", "solid_small_cfd_port_and_nozzle.png"})
        EXPECT_TRUE(QFileInfo(QDir(out).filePath(QString::fromLatin1(file))).size() > 0) << file;
    EXPECT_EQ(QImage(QDir(out).filePath(QStringLiteral("solid_1_engine.png"))).size(), QSize(1500, 1000));
    EXPECT_TRUE(logged.contains(QStringLiteral("ui-capture: wheel over 3 value controls, none changed: yes")));
    // The port flow at peak pressure is solved and shown, with the CFD page and the burn-video dialog.
    for (const char* file : {"solid_7b_port_flow_panel.png", "solid_7d_cfd_port.png", "solid_7c_burn_video_dialog.png"})
        EXPECT_TRUE(QFileInfo(QDir(out).filePath(QString::fromLatin1(file))).size() > 0) << file;
    // The Flight pages: the laid-out vehicle and its flight, a motor file, two stages, the launch
    // replay with the motor's launch flow in it, the body flow with the Aerodynamics card, its loads
    // and panel, the 3-D flows and runs, the jet, the sweep, the dispersion, the drawings and reports.
    for (const char* file :
         {"solid_flight_vehicle.png", "solid_flight_liftoff.png", "solid_flight_burning.png", "solid_vehicle_burning.png",
          "solid_vehicle_coasting.png", "solid_flight_motor_file.png", "solid_flight_two_stages.png",
          "solid_launch_two_stages_whole.png", "solid_launch_two_stages_stack.png", "solid_launch_two_stages_sustainer.png",
          "solid_launch_whole.png", "solid_launch_vehicle.png", "solid_launch_section.png", "solid_launch_motor.png",
          "solid_launch_descent.png", "solid_launch_motor_flow.png", "solid_launch_section_flow.png",
          "solid_launch_vehicle_flow.png", "solid_body_flow.png", "solid_flight_aero.png", "solid_flight_loads.png",
          "solid_cfd_vehicle.png", "solid_cfd_vehicle_full.png", "solid_flight_cfd_panel.png",
          "solid_flight_cfd_panel_cp.png", "solid_flight_cfd_3d_mach.png", "solid_flight_cfd_3d_cp.png",
          "solid_flight_cfd_3d_view.png", "solid_flight_cfd_3d_view_mach.png", "solid_flight_cfd_3d_look.png",
          "solid_flight_video_frame_nose_up.png", "solid_flight_cfd_through_flight.png", "solid_flight_video_frame.png",
          "solid_flight_run_dialog.png", "solid_flight_cfd_start_up.png", "solid_start_up_video_frame.png",
          "solid_start_up_dialog.png", "solid_flight_cfd_jet.png", "solid_flight_cfd_jet_exhaust.png",
          "solid_flight_cfd_3d_sweep.png", "solid_flight_dispersion.png", "solid_dispersion.png",
          "solid_flight_three_numbers.png", "solid_flight_designed.png"})
        EXPECT_FALSE(QImage(QDir(out).filePath(QString::fromLatin1(file))).isNull()) << file;
    for (const char* file : {"solid_build_drawings.dxf", "solid_dispersion_report.pdf", "solid_flight_report.pdf"})
        EXPECT_GT(QFileInfo(QDir(out).filePath(QString::fromLatin1(file))).size(), 0) << file;
    // The run ends on the example motor with the flight's hardware mass, solved.
    EXPECT_DOUBLE_EQ(window->project.solid.hardwareMassKg, 0.45);
    EXPECT_TRUE(window->lastResult.summary.convergence.converged);
}

// Lets the wheel reach the controls below one widget, ahead of the window's guard (the filter
// installed last runs first), as in a window without the guard.
class WheelReaches : public QObject {
public:
    explicit WheelReaches(QWidget* root) : root_(root) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Wheel || !widget || !root_->isAncestorOf(widget))
            return false;
        static_cast<QObject*>(widget)->event(event);
        return true;
    }

private:
    QWidget* root_;
};

TEST_F(SolidCapture, TheWheelGuardCatchesAControlTheWheelChanges)
{
    // Where the wheel reaches them, a spin box, a drop-down list and a slider all take it.
    QWidget bare;
    WheelReaches reaches(&bare);
    qApp->installEventFilter(&reaches);
    auto* combo = new QComboBox(&bare);
    combo->addItems({"a", "b", "c"});
    combo->setCurrentIndex(1);
    auto* spin = new QSpinBox(&bare);
    spin->setValue(5);
    auto* slider = new QSlider(&bare);
    slider->setRange(0, 100);
    slider->setValue(50);
    bare.show();
    bool unchanged = true;
    EXPECT_EQ(sendWheelToValueControls(&bare, unchanged), 3);
    qApp->removeEventFilter(&reaches);
    EXPECT_FALSE(unchanged);
    EXPECT_TRUE(logged.contains(QStringLiteral("ui-capture: the wheel changed a spin box")));
    // The window keeps the wheel off its value controls.
    unchanged = true;
    window->showMainSection(QStringLiteral("Define"), 2);
    EXPECT_EQ(sendWheelToValueControls(window.get(), unchanged), 3);
    EXPECT_TRUE(unchanged);
}

} // namespace
} // namespace thlm
