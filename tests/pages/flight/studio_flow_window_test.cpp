// The studio's wind-tunnel solve for the self-tests and keeping its flow as a study: the guard's
// and the missing flight's refusals, a solve of the least iterations after the motor and flight are
// solved again, and the order of keeping's refusals.
#include "tests/pages/flight/flight_window.h"

#include "aero3d/flow_result.h"
#include "studio/studio_tunnel.h"
#include "studio/vehicle_studio.h"

#include <QComboBox>
#include <QDoubleSpinBox>

#include <algorithm>

namespace thlm::test {
namespace {

class StudioFlowWindow : public FlightWindow {
protected:
    void SetUp() override
    {
        FlightWindow::SetUp();
        studio = window->testStudio();
        if (!studio)
            GTEST_SKIP() << "the Flight tab hosts no studio here";
        window->syncStudioFromProject();
    }

    studio::VehicleStudio* studio = nullptr;
};

TEST_F(StudioFlowWindow, ARunningSolveRefusesItAndStartsNothing)
{
    MainWindow::FlowSolveGuard running(*window, QStringLiteral("a Mach and angle sweep"));
    QString error;
    EXPECT_FALSE(window->testSolveStudioFlow(studio::TunnelRequest{2.0, 2.0, 0}, leastMesh(), 10, error, false));
    EXPECT_EQ(error, QStringLiteral("another flow solve is running"));
    EXPECT_FALSE(window->hasResult);
    EXPECT_EQ(pages().flows.flowSolveSerial, 0);
}

TEST_F(StudioFlowWindow, TheLeastIterationsAfterTheMotorAndFlightAreSolvedAgainAndTheFlowIsKeptOnce)
{
    QString reason;
    EXPECT_FALSE(window->keepStudioStudy(&reason, QString()));
    EXPECT_EQ(reason, QStringLiteral("no flow has been solved."));

    const studio::TunnelRequest request{2.0, 2.0, 7};  // an unknown model counts as inviscid
    QString error;
    // 101 is the least iteration limit the 3-D solver takes.
    ASSERT_TRUE(window->testSolveStudioFlow(request, leastMesh(), 101, error, false)) << error.toStdString();
    EXPECT_TRUE(window->hasResult);
    EXPECT_FALSE(window->flowSolveRunning);
    const VehicleFlowResults& held = pages().flows;
    ASSERT_TRUE(held.body3dResult);
    EXPECT_LE(held.body3dResult->iterations, 101);
    EXPECT_EQ(held.body3dRequest.model, 0);
    ASSERT_FALSE(held.body3dHistory.empty());
    EXPECT_EQ(held.body3dHistory.back().first, held.body3dResult->iterations);
    EXPECT_TRUE(studio->showsFlow());

    studio->setTunnelRequest(studio::TunnelRequest{2.5, 2.0, 0});
    EXPECT_FALSE(window->keepStudioStudy(&reason, QString()));
    EXPECT_EQ(reason, QStringLiteral("the conditions set are not the ones the flow shown was solved at: solve it again."));
    studio->setTunnelRequest(studio::TunnelRequest{2.0, 2.0, 0});
    ASSERT_TRUE(window->keepStudioStudy(&reason, QStringLiteral("  first  "))) << reason.toStdString();
    ASSERT_EQ(window->project.flight.windTunnelStudies.size(), 1);
    const WindTunnelStudy& kept = window->project.flight.windTunnelStudies.front();
    EXPECT_EQ(kept.name, QStringLiteral("first"));
    EXPECT_NEAR(kept.mach, 2.0, 1e-12);
    EXPECT_NEAR(kept.alphaDeg, 2.0, 1e-9);
    EXPECT_EQ(kept.model, QStringLiteral("inviscid"));
    EXPECT_EQ(kept.cells, qint64(held.body3dMesh->cells.size()));
    EXPECT_EQ(kept.shapeKey, vehicleShapeKey(window->solvedProject.flight.vehicle));
    EXPECT_TRUE(kept.vehicleRecorded);
    EXPECT_TRUE(kept.settingsKnown);
    EXPECT_EQ(kept.history.iteration.size(), held.body3dHistory.size());
    EXPECT_FALSE(window->resultsStale);  // keeping changes no input

    EXPECT_FALSE(window->keepStudioStudy(&reason, QString()));
    EXPECT_EQ(reason, QStringLiteral("this solve is already kept as \"first\"."));
    window->markResultsStale();
    EXPECT_FALSE(window->keepStudioStudy(&reason, QString()));
    EXPECT_EQ(reason, QStringLiteral("the flow shown is out of date: solve it again."));
    EXPECT_EQ(window->project.flight.windTunnelStudies.size(), 1);
}

TEST_F(StudioFlowWindow, TheStudiosConditionsAndTheCardsFollowEachOther)
{
    QDoubleSpinBox* mach = pages().aeroMachSpin;
    QDoubleSpinBox* angle = pages().aeroAngleSpin;
    QComboBox* model = pages().aeroModelCombo;
    ASSERT_TRUE(mach && angle && model);
    ASSERT_EQ(model->currentIndex(), 0);  // the axisymmetric body flow

    mach->setValue(1.5);
    EXPECT_DOUBLE_EQ(studio->tunnelRequest().mach, 1.5);
    studio->setTunnelRequest(studio::TunnelRequest{2.5, 4.0, 1});
    EXPECT_DOUBLE_EQ(mach->value(), 2.5);
    EXPECT_DOUBLE_EQ(angle->value(), 4.0);
    EXPECT_EQ(model->currentIndex(), 0);  // kept: the body flow has no studio model
    EXPECT_EQ(studio->tunnelRequest().model, 1);

    model->setCurrentIndex(1);  // 3-D with fins, inviscid
    EXPECT_EQ(studio->tunnelRequest().model, 0);
    studio->setTunnelRequest(studio::TunnelRequest{2.5, 4.0, 2});
    EXPECT_EQ(model->currentIndex(), 3);

    // Past the card's range the card holds its end and the studio keeps its own value.
    const double beyond = mach->maximum() + 0.25;
    studio->setTunnelRequest(studio::TunnelRequest{beyond, 4.0, 2});
    EXPECT_DOUBLE_EQ(mach->value(), mach->maximum());
    EXPECT_DOUBLE_EQ(studio->tunnelRequest().mach, std::min(beyond, 5.0));
}

}  // namespace
}  // namespace thlm::test
