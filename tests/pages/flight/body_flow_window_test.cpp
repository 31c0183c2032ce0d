// The Aerodynamics card's body flow on the solved example, on a small body mesh: the command's
// refusals, one Mach number shown in the panel and its charts, the sweep's CFD drag table, and
// "Fly with the CFD pressure drag" putting the table into the project and the flight flying it.
#include "tests/pages/flight/flight_window.h"

#include "ui/simple_line_chart.h"
#include "pages/flight/body_flow_plan.h"
#include "aero3d/viewer/cfd_panel.h"

#include <QCheckBox>
#include <QDoubleSpinBox>

#include <cmath>

namespace thlm::test {
namespace {

BodyMeshSettings smallBodyMesh()
{
    BodyMeshSettings s;
    s.bodyCells = 40;
    s.upstreamCells = 6;
    s.downstreamCells = 8;
    s.radialCells = 16;
    return s;
}

// The table's value at a Mach number inside it, by straight lines between its points.
double tableAt(const VehiclePressureDragTable& t, double mach)
{
    std::size_t i = 0;
    while (i + 2 < t.mach.size() && t.mach[i + 1] < mach)
        ++i;
    return t.cd[i] + (t.cd[i + 1] - t.cd[i]) * (mach - t.mach[i]) / (t.mach[i + 1] - t.mach[i]);
}

class BodyFlowWindow : public FlightWindow {
protected:
    void SetUp() override
    {
        FlightWindow::SetUp();
        pages().bodyMeshHook = smallBodyMesh;
        pages().bodyIterationHook = 6000;
    }

    void solveExample()
    {
        window->testSolveMotorCase();
        ASSERT_TRUE(window->hasResult);
        ASSERT_TRUE(window->lastResult.flight.solved);
        ASSERT_FALSE(window->resultsStale);
    }
};

TEST_F(BodyFlowWindow, WithoutASolvedFlightOrWhileAnotherSolveRunsNothingStarts)
{
    window->solveBodyFlowFromUi(false);
    EXPECT_EQ(window->testStatusText(), QStringLiteral("Solve with a vehicle built from parts before solving its aerodynamics."));
    solveExample();
    {
        MainWindow::FlowSolveGuard running(*window, QStringLiteral("a Mach and angle sweep"));
        window->solveBodyFlowFromUi(true);
        EXPECT_EQ(window->testStatusText(),
                  QStringLiteral("Not started: a Mach and angle sweep is running. Wait for it to end, or cancel it."));
    }
    EXPECT_FALSE(pages().flows.bodyFlowPicture);
    EXPECT_TRUE(pages().flows.cfdDragMach.empty());
    // A mesh that cannot be made says why in a box and keeps nothing.
    pages().bodyMeshHook = []() {
        BodyMeshSettings s = smallBodyMesh();
        s.radialCells = 2;
        return s;
    };
    window->solveBodyFlowFromUi(false);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Aerodynamics not solved: The mesh around the body could not be made: ")))
        << boxes[0].toStdString();
    EXPECT_FALSE(pages().flows.bodyFlowPicture);
}

TEST_F(BodyFlowWindow, OneMachNumberIsShownWithItsPressureChart)
{
    solveExample();
    pages().aeroMachSpin->setValue(2.0);
    window->solveBodyFlowFromUi(false);
    const VehicleFlowResults& held = pages().flows;
    ASSERT_TRUE(held.bodyFlowPicture) << window->testStatusText().toStdString();
    const BodyFlowPicture& picture = *held.bodyFlowPicture;
    EXPECT_DOUBLE_EQ(picture.mach, 2.0);
    EXPECT_TRUE(window->testStatusText().startsWith(QStringLiteral("Aerodynamics at Mach 2.00: ")))
        << window->testStatusText().toStdString();
    EXPECT_TRUE(pages().cfdPanel->hasFlow());
    EXPECT_EQ(pages().cfdPanel->flowTitle(), QStringLiteral("Body without fins, axisymmetric inviscid Euler"));
    EXPECT_EQ(pages().cfdPanel->message(), window->bodyFlowStatusText(picture));
    EXPECT_EQ(held.bodyFlowSolvedKey, window->bodyFlowKey());
    // A supersonic nose is pressed: the wall pressure ahead of the shoulder is above the free stream.
    ASSERT_FALSE(picture.result.wallCp.empty());
    EXPECT_GT(picture.result.wallCp.front(), 0.0);
    const QList<SimpleChartSeries> cp = pages().bodyPressureChart->series();
    ASSERT_EQ(cp.size(), 1);
    EXPECT_EQ(cp[0].name, QStringLiteral("Mach 2.00"));
    EXPECT_EQ(cp[0].points.size(), qsizetype(picture.result.wallCp.size()));
    // A converged Mach number enters the table; one Mach number is not enough to fly.
    EXPECT_EQ(held.cfdDragMach.size(), picture.result.converged ? 1u : 0u);
    EXPECT_FALSE(pages().aeroUseBodyDragCheck->isEnabled());
}

TEST_F(BodyFlowWindow, TheSweepsTableIsFlownAndTakenOutAgain)
{
    solveExample();
    window->solveBodyFlowFromUi(true);
    const VehicleFlowResults& held = pages().flows;
    const std::vector<double> machs = bodyFlowSweepMachs(window->lastResult.flight.max_mach);
    ASSERT_TRUE(window->testStatusText().startsWith(QStringLiteral("Aerodynamics: %1 Mach numbers solved, ").arg(machs.size())))
        << window->testStatusText().toStdString();
    ASSERT_GE(held.cfdDragMach.size(), 2u) << window->testStatusText().toStdString();
    // The transonic drag rise: the body's pressure drag above Mach 1 exceeds that at Mach 0.8.
    const auto table = sortedCfdDragTable(held.cfdDragMach, held.cfdDragCd);
    EXPECT_GT(table.back().second, table.front().second);
    const QList<SimpleChartSeries> drag = pages().bodyDragChart->series();
    ASSERT_EQ(drag.size(), 2);
    EXPECT_EQ(drag[0].name, QStringLiteral("Drag build-up (nose and transitions)"));
    EXPECT_EQ(drag[1].name, QStringLiteral("CFD, inviscid"));

    ASSERT_TRUE(pages().aeroUseBodyDragCheck->isEnabled());
    pages().aeroUseBodyDragCheck->setChecked(true);
    const VehiclePressureDragTable stored = window->project.flight.vehicle.bodyPressureDrag;
    ASSERT_EQ(stored.mach.size(), held.cfdDragMach.size());
    EXPECT_EQ(stored.bodyKey, vehicleBodyKey(window->solvedProject.flight.vehicle));
    EXPECT_TRUE(stored.source.startsWith(QStringLiteral("CFD: inviscid flow over the body at zero angle of attack")));
    EXPECT_TRUE(window->resultsStale);
    EXPECT_TRUE(window->projectModified);
    EXPECT_TRUE(window->testStatusText().startsWith(QStringLiteral("The flight will use the CFD pressure drag between Mach ")));

    // Solved again, the flight takes the body's pressure drag from the table inside its Mach range.
    solveExample();
    const VehicleMachSweep& flown = window->lastResult.flight.vehicle.mach_sweep;
    int inside = 0;
    for (std::size_t i = 0; i < flown.mach.size() && i < flown.cd_body_pressure.size(); ++i) {
        if (flown.mach[i] < stored.mach.front() || flown.mach[i] > stored.mach.back())
            continue;
        ++inside;
        EXPECT_NEAR(flown.cd_body_pressure[i], tableAt(stored, flown.mach[i]), 1e-9) << flown.mach[i];
    }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(pages().bodyDragChart->series().value(0).name, QStringLiteral("Flown (CFD table, build-up outside it)"));
    EXPECT_TRUE(pages().aeroUseBodyDragCheck->isChecked());

    pages().aeroUseBodyDragCheck->setChecked(false);
    EXPECT_TRUE(window->project.flight.vehicle.bodyPressureDrag.mach.empty());
    EXPECT_EQ(window->testStatusText(), QStringLiteral("The flight will use the drag build-up again. Solve to fly with it."));
}

TEST_F(BodyFlowWindow, ATableOfAnotherBodyIsNotMadeCurrentByA3dSolve)
{
    solveExample();
    VehicleFlowResults& held = pages().flows;
    held.cfdDragMach = {0.8, 1.2};
    held.cfdDragCd = {0.05, 0.2};
    held.bodyFlowSolvedKey = QStringLiteral("another body");
    const aero3d::MeshSettings mesh = leastMesh();
    QString error;
    {
        MainWindow::FlowSolveGuard guard(*window, QStringLiteral("a 3-D flow solve"));
        ASSERT_TRUE(window->solveBody3dAt(Body3dRequest{2.0, 2.0, 0}, &mesh, 101, false, error)) << error.toStdString();
    }
    EXPECT_EQ(held.bodyFlowSolvedKey, window->bodyFlowKey());
    EXPECT_TRUE(held.cfdDragMach.empty());
    window->setBodyFlowTableUse(true);
    EXPECT_TRUE(window->project.flight.vehicle.bodyPressureDrag.mach.empty());
}

}  // namespace
}  // namespace thlm::test
