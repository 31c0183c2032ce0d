// The window's one 3-D solve path and the Mach and angle sweep on the solved example, on the
// least mesh settings (2,432 cells around a bare body; a few more with the fins) and the least
// iteration count the solver takes, so it stays fast.
#include "tests/pages/flight/flight_window.h"

#include "aero3d/flow_result.h"
#include "pages/flight/body3d_texts.h"
#include "project/units.h"
#include "aero3d/viewer/aero3d_view.h"
#include "aero3d/viewer/cfd_panel.h"
#include "pages/flight/aero_sweep_plan.h"
#include "pages/flight/chart_fit.h"
#include "ui/simple_line_chart.h"
#include "studio/studio_tunnel.h"
#include "studio/vehicle_studio.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTableWidget>

#include <cmath>
#include <new>

namespace thlm::test {
namespace {

// Turns every stack between the widget and its window to the page that holds it, as a user
// reaches the card through the tabs.
void bringToFront(QWidget* widget)
{
    for (QWidget* child = widget; child && child->parentWidget(); child = child->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget()))
            stack->setCurrentWidget(child);
}

class Body3dWindow : public FlightWindow {
protected:
    void solveExample()
    {
        window->testSolveMotorCase();
        ASSERT_TRUE(window->hasResult);
        ASSERT_TRUE(window->lastResult.flight.solved);
        ASSERT_FALSE(window->resultsStale);
    }
};

TEST_F(Body3dWindow, WithoutTheGuardOrASolvedFlightNothingStarts)
{
    const aero3d::MeshSettings mesh = leastMesh();
    Body3dRequest request{0.8, 2.0, 0};
    QString error;
    EXPECT_FALSE(window->solveBody3dAt(request, &mesh, 10, false, error));
    EXPECT_EQ(error, QStringLiteral("no solve was started (internal: the guard is not held)."));
    MainWindow::FlowSolveGuard guard(*window, QStringLiteral("a 3-D flow solve"));
    EXPECT_FALSE(window->solveBody3dAt(request, &mesh, 10, false, error));
    EXPECT_EQ(error, QStringLiteral("solve the motor and the flight with a vehicle built from parts first."));
    EXPECT_EQ(pages().flows.flowSolveSerial, 0);
}

TEST_F(Body3dWindow, ASolveOnTheLeastMeshIsKeptWithItsKeyAndHistoryAndShown)
{
    solveExample();
    const aero3d::MeshSettings mesh = leastMesh();
    QString error;
    {
        MainWindow::FlowSolveGuard guard(*window, QStringLiteral("a 3-D flow solve"));
        ASSERT_TRUE(window->solveBody3dAt(Body3dRequest{0.8, 2.0, 0}, &mesh, 120, false, error))
            << error.toStdString();
    }
    const VehicleFlowResults& held = pages().flows;
    ASSERT_TRUE(held.body3dResult);
    ASSERT_TRUE(held.body3dMesh);
    EXPECT_EQ(held.flowSolveSerial, 1);
    EXPECT_EQ(held.body3dSolvedKey, window->body3dKey());
    EXPECT_EQ(held.bodyFlowSolvedKey, window->bodyFlowKey());
    EXPECT_EQ(held.body3dResult->iterations, 120);
    ASSERT_FALSE(held.body3dHistory.empty());
    EXPECT_EQ(held.body3dHistory.back().first, 120);
    EXPECT_GE(held.body3dHistory.size(), 2u);  // the solver's reports, then its own count
    EXPECT_EQ(held.body3dHistoryResult, held.body3dResult);
    EXPECT_FALSE(pages().aeroForceTable->isHidden());
    EXPECT_EQ(pages().aeroForceTable->item(pages().aeroForceTable->rowCount() - 1, 0)->text(), QStringLiteral("Vehicle"));
    EXPECT_TRUE(window->body3dStatusText().startsWith(QStringLiteral("Mach 0.80, 2.0\u00b0, 3-D inviscid, with a sting")));
    // The panel shows the pitch plane and holds the whole flow for its 3-D view.
    EXPECT_TRUE(pages().cfdPanel->hasFlow());
    EXPECT_EQ(pages().cfdPanel->flowTitle(), QStringLiteral("3-D with fins, inviscid Euler"));
    EXPECT_EQ(pages().cfdPanel->message(), window->body3dStatusText());
    // The estimate now measures this computer's speed from it.
    double bytes = 0.0;
    EXPECT_TRUE(window->runEstimateText(1000000, 10, 20000.0, bytes).contains(QStringLiteral(" Time: about ")));

    // Stopped by the self-tests' hook at its first report: the held flow stays the earlier one.
    window->flightPages->flows.testKeepSolving = []() { return false; };
    const auto before = held.body3dResult;
    {
        MainWindow::FlowSolveGuard guard(*window, QStringLiteral("a 3-D flow solve"));
        EXPECT_FALSE(window->solveBody3dAt(Body3dRequest{1.2, 2.0, 0}, &mesh, 200, false, error));
    }
    EXPECT_EQ(error, QStringLiteral("cancelled."));
    EXPECT_EQ(held.body3dResult, before);
    EXPECT_EQ(window->testStatusText(), QStringLiteral("3-D flow cancelled; the flow shown, if any, is the earlier one."));
}

// Memory that runs out in the window's own progress report (a capture's picture taken there, the
// history, the report's text) ends the solve as memory that ran out, in the solve's sentence: the
// card and the studio say so and never that it was stopped or cancelled. The held flow stays the
// earlier one, and the window remembers that this solve gave up for want of memory.
TEST_F(Body3dWindow, MemoryThatRunsOutInTheProgressReportIsNeverAStop)
{
    solveExample();
    const aero3d::MeshSettings mesh = leastMesh();
    QString error;
    {
        MainWindow::FlowSolveGuard guard(*window, QStringLiteral("a 3-D flow solve"));
        ASSERT_TRUE(window->solveBody3dAt(Body3dRequest{0.8, 2.0, 0}, &mesh, 120, false, error)) << error.toStdString();
    }
    VehicleFlowResults& held = pages().flows;
    EXPECT_FALSE(held.lastBody3dOutOfMemory);
    const auto before = held.body3dResult;
    int reports = 0;
    held.testKeepSolving = [&reports]() -> bool {
        if (++reports == 2)
            throw std::bad_alloc();
        return true;
    };
    {
        MainWindow::FlowSolveGuard guard(*window, QStringLiteral("a 3-D flow solve"));
        EXPECT_FALSE(window->solveBody3dAt(Body3dRequest{1.2, 2.0, 0}, &mesh, 200, false, error));
    }
    held.testKeepSolving = nullptr;
    const QString memory = QStringLiteral("The solve needs more memory than this machine could give it; use a coarser "
                                          "mesh. The flow shown, if any, is the earlier one.");
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(error, memory);
    EXPECT_TRUE(held.lastBody3dOutOfMemory);
    EXPECT_EQ(held.body3dResult, before);
    if (studio::VehicleStudio* page = pages().studio) {
        EXPECT_EQ(page->solveStatusText(), QStringLiteral("Not solved: ") + memory);
    }
    for (const QString& said : {error, window->testStatusText()}) {
        EXPECT_FALSE(said.contains(QStringLiteral("Stopped"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("ancelled"))) << said.toStdString();
    }

    // The next solve that runs its course forgets it.
    {
        MainWindow::FlowSolveGuard guard(*window, QStringLiteral("a 3-D flow solve"));
        EXPECT_TRUE(window->solveBody3dAt(Body3dRequest{1.2, 2.0, 0}, &mesh, 120, false, error)) << error.toStdString();
    }
    EXPECT_FALSE(held.lastBody3dOutOfMemory);
}

// A solve asked for elsewhere (the studio, a capture, a self-test) leaves the card's boxes saying
// what was solved; on the least room the page gives the card, the 3-D view stays above the rows
// under it and no header of the loads table is cut.
TEST_F(Body3dWindow, TheCardShowsTheSolvedConditionsWithItsViewAndLoadsWhole)
{
    solveExample();
    pages().aeroModelCombo->setCurrentIndex(1);  // 3-D with fins, inviscid
    pages().aeroMachSpin->setValue(2.0);
    pages().aeroAngleSpin->setValue(2.0);
    const aero3d::MeshSettings mesh = leastMesh();
    QString error;
    {
        MainWindow::FlowSolveGuard guard(*window, QStringLiteral("a 3-D flow solve"));
        ASSERT_TRUE(window->solveBody3dAt(Body3dRequest{0.8, 4.0, 0}, &mesh, 101, false, error))
            << error.toStdString();
    }
    EXPECT_DOUBLE_EQ(pages().aeroMachSpin->value(), 0.8);
    EXPECT_DOUBLE_EQ(pages().aeroAngleSpin->value(), 4.0);
    EXPECT_EQ(pages().aeroModelCombo->currentIndex(), 1);
    CfdPanel& panel = *pages().cfdPanel;
    EXPECT_TRUE(panel.message().startsWith(QStringLiteral("Mach 0.80, 4.0\u00b0, 3-D inviscid")))
        << panel.message().toStdString();

    // A narrow window: the loads table's headers stay whole.
    window->resize(900, 700);
    window->show();
    bringToFront(pages().aeroCard);
    ASSERT_TRUE(pages().aeroCard->isVisible());
    panel.setShow3d(true);
    ASSERT_FALSE(panel.view3d()->isHidden());
    QApplication::processEvents();
    const QTableWidget& table = *pages().aeroForceTable;
    ASSERT_FALSE(table.isHidden());
    const QHeaderView& header = *table.horizontalHeader();
    for (int i = 0; i < table.columnCount(); ++i)
        EXPECT_GE(header.sectionSize(i), header.sectionSizeHint(i))
            << table.horizontalHeaderItem(i)->text().toStdString() << " is cut";

    // The panel at the least height a layout may give it (its own least height when one is set, else
    // its layout's), its status line wrapped: the 3-D view stays above the Palette row.
    panel.setStatus(panel.message() + QLatin1Char(' ') + panel.message());
    QApplication::processEvents();
    const int least = panel.minimumHeight() > 0 ? panel.minimumHeight() : panel.minimumSizeHint().height();
    panel.resize(panel.width(), least);
    const int viewBottom = panel.view3d()->mapTo(&panel, QPoint(0, panel.view3d()->height())).y();
    const int paletteTop = panel.paletteChooser()->mapTo(&panel, QPoint(0, 0)).y();
    EXPECT_LE(viewBottom, paletteTop) << "the 3-D view runs over the Palette row";
}

// The card's pitch rate reaches the solve and the card and the studio say at which rate it was
// solved (the damping it adds is checked against the solver's own derivative in the 3-D solver's
// tests). One solve on the least mesh the card allows.
TEST_F(Body3dWindow, TheCardsPitchRateReachesTheSolveAndTheCardNamesIt)
{
    solveExample();
    CfdPanel& panel = *pages().cfdPanel;
    leastCardMesh(panel);
    panel.pitchRateSpin()->setValue(50.0);
    {
        MainWindow::FlowSolveGuard guard(*window, QStringLiteral("a 3-D flow solve"));
        QString error;
        ASSERT_TRUE(window->solveBody3dAt(Body3dRequest{2.0, 2.0, 0}, nullptr, -1, false, error)) << error.toStdString();
    }
    const VehicleFlowResults& held = pages().flows;
    const double q = 50.0 * 3.14159265358979323846 / 180.0;
    EXPECT_DOUBLE_EQ(held.body3dResult->pitchRateRadS, q);
    EXPECT_DOUBLE_EQ(held.body3dFlowSettings.pitchRateRadS, q);  // as a kept study records it
    EXPECT_TRUE(panel.message().contains(QStringLiteral(" Pitching at 50.0\u00b0/s, nose up positive")))
        << panel.message().toStdString();
    EXPECT_TRUE(window->testStudio()->flowResult().lines.contains(QStringLiteral(
        "Pitching at 50.0\u00b0/s, nose up positive, about the centre of gravity at lift-off: C_m includes the pitch "
        "damping.")));
}

// A solve with the motor's jet: the card's summary quotes the solver's figures of it, and those are
// the flow the nozzle's ideal exit state puts through the exit the mesh makes (the polygon round
// the half model): its mass flow ρ·V·A and its momentum and pressure thrust. The motor model's
// thrust at the same instant, which the summary sets beside it, differs by its nozzle efficiency.
TEST_F(Body3dWindow, AJetSolvesSummaryQuotesTheJetsFigures)
{
    solveExample();
    pages().aeroMotorJetCheck->setChecked(true);
    aero3d::MeshSettings card;
    aero3d::FlowSettings::Jet jet;
    QString error;
    ASSERT_TRUE(window->body3dSetup(false, -1.0, card, jet, error)) << error.toStdString();
    // The least mesh opened at the nozzle exit as the card opens it, with room behind the base for
    // the jet's edge to hold together in the second-order march; below the speed of sound, where
    // that march of so coarse a mesh holds the jet's edge best.
    aero3d::MeshSettings mesh = leastMesh();
    mesh.sting = false;
    mesh.nozzleExitRadiusM = card.nozzleExitRadiusM;
    mesh.wakeRadialCells = 12;  // as many across the base as the card gives a jet at least
    mesh.radialCells = 20;
    mesh.wakeColumns = 12;
    pages().flows.testJet = jet;
    {
        MainWindow::FlowSolveGuard guard(*window, QStringLiteral("a 3-D flow solve"));
        ASSERT_TRUE(window->solveBody3dAt(Body3dRequest{0.8, 0.0, 0}, &mesh, 101, false, error)) << error.toStdString();
    }
    pages().flows.testJet = aero3d::FlowSettings::Jet{};
    const aero3d::FlowResult& r = *pages().flows.body3dResult;
    ASSERT_TRUE(r.jetOn);
    const int around = 2 * mesh.azimuthalCells;
    const double pi = 3.14159265358979323846;
    const double exitArea = 0.5 * around * mesh.nozzleExitRadiusM * mesh.nozzleExitRadiusM * std::sin(2.0 * pi / around);
    const double density = jet.exitPressurePa / (jet.gasConstantJKgK * jet.exitTemperatureK);
    const double massFlow = density * jet.exitVelocityMS * exitArea;
    EXPECT_NEAR(r.jetMassFlowKgS / massFlow, 1.0, 0.03) << r.jetMassFlowKgS << " against " << massFlow;
    const double thrust = massFlow * jet.exitVelocityMS + (jet.exitPressurePa - r.pressurePa) * exitArea;
    EXPECT_NEAR(r.jetThrustN / thrust, 1.0, 0.03) << r.jetThrustN << " against " << thrust;
    const double motorThrust = motorThrustAtFlowInstantN(window->lastResult);
    EXPECT_NEAR(r.jetThrustN / motorThrust, 1.0, 0.1) << r.jetThrustN << " against the motor's " << motorThrust;
    EXPECT_GT(r.exhaustOutflowKgS, 0.0);
    const QString summary = pages().cfdPanel->message();
    EXPECT_TRUE(summary.contains(
        QStringLiteral(" Motor jet, the nozzle's ideal exit flow (exhaust gamma %1, R %2 J/(kg\u00b7K)): %3 kg/s through "
                       "the exit and %4 of ideal thrust there at this air's pressure (the motor model gives %5 at the "
                       "site's, its nozzle efficiency included); %6 kg/s of exhaust out of the domain.")
            .arg(r.jetGamma, 0, 'f', 3)
            .arg(r.jetGasConstant, 0, 'f', 1)
            .arg(QString::number(r.jetMassFlowKgS, 'g', 4), formatForce(r.jetThrustN), formatForce(motorThrust),
                 QString::number(r.exhaustOutflowKgS, 'g', 4))))
        << summary.toStdString();
    EXPECT_DOUBLE_EQ(r.jetGamma, jet.gamma);
}

TEST_F(Body3dWindow, AVeryFineMeshOnTooLittleMemoryIsRefusedBeforeItIsMade)
{
    // The guard reads the machine's memory; a mesh of hundreds of millions of cells exceeds any.
    solveExample();
    aero3d::MeshSettings huge = leastMesh();
    huge.bodyColumns = 4000;
    huge.radialCells = 1000;
    huge.azimuthalCells = 400;
    QStringList warnings;
    window->flowWarningHook = [&warnings](const QString& title, const QString& text) { warnings << title + ": " + text; };
    QString error;
    MainWindow::FlowSolveGuard guard(*window, QStringLiteral("a 3-D flow solve"));
    EXPECT_FALSE(window->solveBody3dAt(Body3dRequest{0.8, 2.0, 0}, &huge, 10, false, error));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Not solved: This 3-D solve needs about "))) << warnings[0].toStdString();
    EXPECT_EQ(pages().flows.flowSolveSerial, 0);
}

TEST_F(Body3dWindow, TheSweepsTableIsFlownOnlyWhenEverySolutionConverged)
{
    solveExample();
    pages().aeroModelCombo->setCurrentIndex(1);
    pages().sweepMeshHook = [](bool) { return leastMesh(); };
    pages().sweepIterationHook = 101;  // the least the solver takes
    QStringList questions;
    window->flowQuestionHook = [&questions](const QString& title, const QString& text) {
        questions << title + ": " + text;
        return true;
    };
    window->solveBody3dSweepFromUi();
    ASSERT_EQ(questions.size(), 1);
    const std::vector<double> machs = aeroSweepMachs(window->lastResult.flight.max_mach);
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("Mach and angle sweep: %1 solutions of the 3-D inviscid flow")
                                            .arg(machs.size() * 4)))
        << questions[0].toStdString();
    const VehicleFlowResults& held = pages().flows;
    ASSERT_TRUE(held.aeroSweep.ok) << window->testStatusText().toStdString();
    EXPECT_EQ(held.aeroSweep.points.size(), machs.size() * 3);
    EXPECT_EQ(held.aeroSweepSolvedKey, window->body3dSweepKey());
    EXPECT_FALSE(pages().aeroTableChartsBox->isHidden());
    // Nothing converged, so the normal force's axis title grows its note: the charts grow to keep it whole.
    const SimpleLineChart& cn = *pages().aeroNormalForceChart;
    ASSERT_TRUE(cn.yAxisTitle().endsWith(QStringLiteral("not converged, left out)"))) << cn.yAxisTitle().toStdString();
    const QRectF shape(0.0, 0.0, std::max(cn.width(), 360), cn.minimumHeight());
    EXPECT_GE(cn.layoutFor(shape).plot.height(),
              QFontMetricsF(chartAxisTitleFont(cn)).horizontalAdvance(cn.yAxisTitle()));
    // 101 iterations converge nothing to 1e-6: the box unticks itself and names the solutions.
    ASSERT_TRUE(pages().aeroUse3dTableCheck->isEnabled());
    pages().aeroUse3dTableCheck->setChecked(true);
    EXPECT_FALSE(pages().aeroUse3dTableCheck->isChecked());
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.back().startsWith(QStringLiteral("Not flown: "))) << boxes.back().toStdString();
    EXPECT_TRUE(window->project.flight.vehicle.aeroTable.isEmpty());
}

TEST_F(Body3dWindow, TheStudioSolveGoesThroughTheGuard)
{
    MainWindow::FlowSolveGuard running(*window, QStringLiteral("a Mach and angle sweep"));
    if (!window->testStudio())
        GTEST_SKIP() << "the Flight tab hosts no studio here";
    window->solveStudioFlow(studio::TunnelRequest{});
    EXPECT_EQ(window->testStatusText(),
              QStringLiteral("Not started: a Mach and angle sweep is running. Wait for it to end, or cancel it."));
}

}  // namespace
}  // namespace thlm::test
