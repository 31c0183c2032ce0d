// The Flowfield Studio page's Run path on its real worker thread: a steady solve of the default
// engine against the isentropic nozzle, Stop, a second Run, teardown mid-solve, and a transient
// clip played back by physical time.
#include "tests/pages/flowfield/flowfield_page_window.h"

#include "flowfield/mesh/flowfield_field.h"
#include "flowfield/views/flowfield_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <cmath>

namespace thlm::test {
namespace {

// A/A* of the isentropic area-Mach relation.
double areaRatio(double mach, double g)
{
    return std::pow(2.0 / (g + 1.0) * (1.0 + 0.5 * (g - 1.0) * mach * mach), (g + 1.0) / (2.0 * (g - 1.0))) / mach;
}

// The supersonic Mach number of an area ratio, by bisection.
double supersonicMach(double ratio, double g)
{
    double lo = 1.0, hi = 20.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (areaRatio(mid, g) < ratio ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

double chokedMassFlow(double throatArea, double p0, double t0, double r, double g)
{
    return throatArea * p0 * std::sqrt(g / (r * t0)) * std::pow(2.0 / (g + 1.0), (g + 1.0) / (2.0 * (g - 1.0)));
}

using FlowfieldPageSolve = FlowfieldPageWindow;

TEST_F(FlowfieldPageSolve, EngineeringSolveMatchesTheIsentropicNozzle)
{
    solveDefaultEngine();
    FlowfieldPages& f = page();
    ASSERT_TRUE(f.solution.valid) << f.solution.message.toStdString();
    ASSERT_TRUE(f.runButton->isEnabled());
    window->applyFlowfieldSolverPreset(1);
    f.runButton->click();
    ASSERT_TRUE(f.solveRunning);
    EXPECT_EQ(f.runButton->text(), QStringLiteral("Stop Solver"));
    EXPECT_FALSE(f.limiterCombo->isEnabled());  // settings lock while the solve runs
    window->runFlowfieldEuler();
    EXPECT_EQ(status(), QStringLiteral("Flowfield solve is already running in the background."));
    ASSERT_TRUE(waitForSolve(240000));
    ASSERT_TRUE(f.result.valid && f.result.marched) << f.result.status.toStdString();
    EXPECT_TRUE(f.result.converged) << f.result.status.toStdString();
    EXPECT_EQ(f.runButton->text(), QStringLiteral("Run 2D solve"));
    EXPECT_EQ(f.view->currentViewMode(), FlowfieldViewMode::Field2D);
    // The converged run's status runs to many lines; at 1280 x 800 the picture still starts well
    // inside the page's view, with its status line above it.
    window->resize(1280, 800);
    window->show();
    window->showCfdPage(QStringLiteral("Nozzle and plume"));
    for (int k = 0; k < 5; ++k)
        QApplication::processEvents();
    QScrollArea* pageScroll = nullptr;
    for (QWidget* p = f.viewerCard->parentWidget(); p && !pageScroll; p = p->parentWidget())
        pageScroll = qobject_cast<QScrollArea*>(p);
    ASSERT_NE(pageScroll, nullptr);
    EXPECT_GE(f.eulerStatusLabel->text().count(QLatin1Char('\n')), 5);
    EXPECT_TRUE(f.eulerStatusLabel->isVisibleTo(window.get()));
    const int pictureTop = f.view->mapTo(pageScroll->viewport(), QPoint(0, 0)).y();
    const int statusTop = f.eulerStatusLabel->parentWidget()->mapTo(pageScroll->viewport(), QPoint(0, 0)).y();
    EXPECT_LT(statusTop, pictureTop);
    EXPECT_LE(pictureTop + 150, pageScroll->viewport()->height()) << pictureTop;

    const double g = f.solution.gamma;
    const double ratio = f.solution.stations.back().areaRatio;
    EXPECT_NEAR(g, 1.22965, 2e-4);
    EXPECT_NEAR(ratio, 45.6, 0.5);
    const double exitMach = supersonicMach(ratio, g);
    EXPECT_NEAR(exitMach, 4.5147, 0.01);
    const double mdot = chokedMassFlow(f.solution.throatAreaM2, f.solution.chamberPressurePa,
                                       f.solution.chamberTemperatureK, f.solution.gasConstantJKgK, g);
    const double exit2d = f.result.quasi1dReference.exitMach2d;
    EXPECT_GE(exit2d / exitMach, 0.90);
    EXPECT_LE(exit2d / exitMach, 1.005);
    EXPECT_GE(f.result.inletMassFlowKgS / mdot, 0.92);
    EXPECT_LE(f.result.inletMassFlowKgS / mdot, 1.005);
    // The retained history is bounded by the "Residual points" choice, first and last kept.
    EXPECT_LE(f.result.residualHistory.iterationHistory.size(), 5001u);

    // An edit after the solve marks the result stale in the picture and in the strip.
    f.radialCellsSpin->setValue(f.radialCellsSpin->value() + 2);
    EXPECT_TRUE(f.resultStale);
    EXPECT_TRUE(f.stripState->text().contains(QStringLiteral("STALE")));
}

TEST_F(FlowfieldPageSolve, StopEndsTheRunThroughFinished)
{
    solveDefaultEngine();
    FlowfieldPages& f = page();
    ASSERT_TRUE(f.solution.valid);
    window->applyFlowfieldSolverPreset(2);  // long enough to be stopped
    f.runButton->click();
    ASSERT_TRUE(f.solveRunning);
    f.runButton->click();  // the same button stops
    EXPECT_TRUE(f.stopRequested);
    EXPECT_EQ(f.runButton->text(), QStringLiteral("Stopping..."));
    EXPECT_FALSE(f.runButton->isEnabled());
    EXPECT_EQ(status(), QStringLiteral("Cancel requested for the background Flowfield solve."));
    ASSERT_TRUE(waitForSolve(60000));
    EXPECT_FALSE(f.stopRequested);
    EXPECT_TRUE(f.runButton->isEnabled());
    EXPECT_EQ(f.runButton->text(), QStringLiteral("Run 2D solve"));
    EXPECT_TRUE(f.progressDialog.isNull());
    // Run again after Stop.
    window->applyFlowfieldSolverPreset(0);
    f.runButton->click();
    ASSERT_TRUE(waitForSolve(120000));
    EXPECT_TRUE(f.result.valid && f.result.marched);
}

TEST_F(FlowfieldPageSolve, ClosingMidSolveJoinsTheThread)
{
    solveDefaultEngine();
    page().runButton->click();
    ASSERT_TRUE(page().solveRunning);
    QPointer<QThread> thread = page().thread;
    ASSERT_FALSE(thread.isNull());
    window->projectModified = false;
    window.reset();  // must cancel and join, never destroy a running QThread
    EXPECT_TRUE(thread.isNull() || !thread->isRunning());
    openWindow(QStringLiteral("again.sqlite3"));
}

// A laminar run with a wall held at 500 K: the hot gas gives its heat to the cold wall
// everywhere, and the result records the wall it was solved with. A wall of 0 K is refused.
TEST_F(FlowfieldPageSolve, FixedTemperatureWallTakesHeatFromTheGas)
{
    solveDefaultEngine();
    FlowfieldPages& f = page();
    ASSERT_TRUE(f.solution.valid);
    window->applyFlowfieldSolverPreset(f.presetCombo->findText(QStringLiteral("Preview Solve")));
    f.viscousCheck->setChecked(true);
    f.wallThermalCombo->setCurrentIndex(f.wallThermalCombo->findData(1));
    f.wallTemperatureEdit->setText(QStringLiteral("500"));
    f.runButton->click();
    ASSERT_TRUE(f.solveRunning) << status().toStdString();
    ASSERT_TRUE(waitForSolve(240000));
    const EulerSolverResult& r = f.result;
    ASSERT_TRUE(r.valid && r.marched) << r.status.toStdString();
    EXPECT_EQ(r.wallThermalUsed, 1);
    EXPECT_EQ(f.solvedSettings.wallTemperatureK, 500.0);
    ASSERT_TRUE(r.converged) << r.status.toStdString();
    ASSERT_FALSE(r.wallStations.empty());
    for (const EulerWallStation& w : r.wallStations)
        EXPECT_GT(w.qW, 0.0) << "x " << w.x;

    f.wallTemperatureEdit->setText(QStringLiteral("0"));
    window->runFlowfieldEuler();
    EXPECT_FALSE(f.solveRunning);
    EXPECT_EQ(status(), QStringLiteral("Enter a positive wall temperature (K) for the fixed-temperature wall."));
}

// The exhaust tracer of an inviscid run: a closed nozzle holds nothing but the gas its inlet
// feeds, so the fraction is 1 throughout to the tolerance of its relaxation, and never leaves
// [0, 1]; the field is then offered and shown.
TEST_F(FlowfieldPageSolve, ExhaustTracerFillsAClosedNozzle)
{
    solveDefaultEngine();
    FlowfieldPages& f = page();
    ASSERT_TRUE(f.solution.valid);
    window->applyFlowfieldSolverPreset(f.presetCombo->findText(QStringLiteral("Preview Solve")));
    f.exhaustTracerCheck->setChecked(true);
    f.runButton->click();
    ASSERT_TRUE(f.solveRunning) << status().toStdString();
    ASSERT_TRUE(waitForSolve(240000));
    const EulerSolverResult& r = f.result;
    ASSERT_TRUE(r.valid && r.marched) << r.status.toStdString();
    ASSERT_TRUE(r.passiveScalarAvailable) << r.passiveScalarStatus.toStdString();
    ASSERT_EQ(r.passiveScalarField.size(), f.mesh.cells.size());
    double lowest = 1.0;
    double inletLowest = 1.0;
    for (std::size_t c = 0; c < f.mesh.cells.size(); ++c) {
        const double phi = r.passiveScalarField[c];
        EXPECT_GE(phi, 0.0);
        EXPECT_LE(phi, 1.0);
        lowest = std::min(lowest, phi);
        if (f.mesh.cells[c].i == 0)
            inletLowest = std::min(inletLowest, phi);
    }
    EXPECT_NEAR(inletLowest, 1.0, 2e-3);
    EXPECT_GT(lowest, 0.99) << r.passiveScalarStatus.toStdString();
    const int tracer = f.fieldCombo->findData(static_cast<int>(FlowfieldField::ExhaustFraction));
    f.fieldCombo->setCurrentIndex(tracer);
    EXPECT_EQ(f.view->displayedField(), FlowfieldField::ExhaustFraction);
}

TEST_F(FlowfieldPageSolve, TransientClipPlaysByPhysicalTime)
{
    solveDefaultEngine();
    FlowfieldPages& f = page();
    ASSERT_TRUE(f.solution.valid);
    // A second-order preset (a small mesh) does not keep a transient run from starting: the
    // time-accurate march is first order, and the page says so by its choice.
    window->applyFlowfieldSolverPreset(f.presetCombo->findText(QStringLiteral("Engineering Solve")));
    ASSERT_EQ(f.accuracyCombo->currentData().toInt(), 1);
    f.transient.solveModeCombo->setCurrentIndex(1);
    EXPECT_EQ(f.accuracyCombo->currentData().toInt(), 0);
    f.transient.dtModeCombo->setCurrentIndex(f.transient.dtModeCombo->findData(1));
    f.transient.targetCflEdit->setText(QStringLiteral("0.4"));
    f.transient.stopByCombo->setCurrentIndex(f.transient.stopByCombo->findData(0));
    f.transient.stepsEdit->setText(QStringLiteral("60"));
    f.transient.saveEveryEdit->setText(QStringLiteral("5"));
    EXPECT_EQ(f.runButton->text(), QStringLiteral("Run transient"));
    f.runButton->click();
    ASSERT_TRUE(f.solveRunning) << status().toStdString();
    ASSERT_TRUE(waitForSolve(120000));
    ASSERT_TRUE(f.transientAvailable) << status().toStdString();
    const int frames = static_cast<int>(f.transientResult.frames.size());
    ASSERT_GE(frames, 2);
    EXPECT_FALSE(f.playbackBar->isHidden());
    EXPECT_EQ(f.playbackSlider->maximum(), frames - 1);
    window->showTransientFrame(frames + 5, false);  // clamped
    EXPECT_EQ(f.transientFrameIndex, frames - 1);

    // Forward play ends on the last frame and stops without Loop or Ping-pong.
    window->showTransientFrame(0, false);
    window->setTransientPlaying(true);
    EXPECT_TRUE(f.playbackTimer->isActive());
    EXPECT_EQ(f.playbackTimer->interval(), 16);
    EXPECT_EQ(f.playbackPlayButton->text(), QStringLiteral("Pause"));
    f.transientPlaybackAnchorTime = f.transientResult.frames.back().physicalTimeS;
    window->onTransientPlaybackTick();
    EXPECT_FALSE(f.transientPlaying);
    EXPECT_EQ(f.transientFrameIndex, frames - 1);
    // Ping-pong turns back at the end.
    f.playbackPingPongCheck->setChecked(true);
    window->setTransientPlaying(true);
    EXPECT_EQ(f.transientPlaybackDirection, -1);
    f.playbackPingPongCheck->setChecked(false);
    // Loop wraps backward play from frame 0 to the end.
    f.playbackLoopCheck->setChecked(true);
    window->showTransientFrame(0, false);
    f.transientPlaybackDirection = -1;
    window->anchorTransientPlaybackClock();
    f.transientPlaybackAnchorTime = f.transientResult.frames.front().physicalTimeS - 1.0;
    window->onTransientPlaybackTick();
    EXPECT_EQ(f.transientFrameIndex, frames - 1);
    EXPECT_EQ(f.transientPlaybackDirection, -1);
    window->setTransientPlaying(false);

    // A settings change drops the clip; the view lets go of its frames first.
    f.transient.solveModeCombo->setCurrentIndex(0);
    f.radialCellsSpin->setValue(f.radialCellsSpin->value() + 2);
    EXPECT_FALSE(f.transientResultLoaded);
    EXPECT_FALSE(f.view->hasTransientFrameContext());
    f.view->grab();  // drawing after the clip is gone reads no freed frame
}

}  // namespace
}  // namespace thlm::test
