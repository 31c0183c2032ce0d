// The staleness keys of the vehicle flows: which edits make which flows stale.
#include "pages/flight/vehicle_flow_keys.h"

#include "tests/pages/flight/flight_window.h"

#include "aero3d/viewer/cfd_panel.h"
#include "project/solve_result.h"

namespace thlm::test {
namespace {

// One solve's inputs and outputs, held by value, so a test can copy the pair, change one number on
// either side and compute the keys again.
struct Solved {
    ProjectData project;
    EngineSolveResult result;
};

// No solver runs here. The result's numbers are written by hand over the example project, so the
// tests below can spell out the key texts they expect.
Solved solvedExample()
{
    Solved s;
    s.project = exampleProject("solid_rocket_knsb.json");
    s.project.flight.launchAltitudeM = 1400.0;
    s.result.burn.burnTimeS = 1.8;
    s.result.burn.totalImpulseVacNS = 640.0;
    s.result.flight.apogee_m = 1977.5;
    s.result.flight.liftoff_mass_kg = 3.2;
    s.result.flight.apogee_time_s = 19.5;
    s.result.flight.max_mach = 0.62;
    s.result.flight.max_angle_of_attack_deg = 3.1;
    s.result.flight.vehicle.cg_liftoff_m = 0.81;
    // This index comes back as "jet12" in the key of the solve with the jet.
    s.result.solid.operatingPoint.flowInstantIndex = 12;
    return s;
}

struct Keys {
    QString body, sweep, body3d, body3dJet, run;
    bool operator==(const Keys&) const = default;
};

// Only the two body3d keys take motorSolves. The run key is built on the body3d key without the
// jet, so body3d has to be filled in before it.
Keys keysOf(const Solved& s, long motorSolves = 3)
{
    Keys k;
    k.body = bodyFlowKeyOf(s.project);
    k.sweep = body3dSweepKeyOf(s.project);
    k.body3d = body3dKeyOf(s.project, s.result, false, motorSolves);
    k.body3dJet = body3dKeyOf(s.project, s.result, true, motorSolves);
    k.run = flightRunKeyOf(k.body3d, s.result);
    return k;
}

// Each row makes one edit, and a flag says for each key whether its text must differ afterwards. A
// false flag is checked as strictly as a true one, so a key that goes stale needlessly fails too.
// The key with the jet is left to the next test.
TEST(VehicleFlowKeys, EachEditMakesStaleExactlyTheFlowsThatDependOnIt)
{
    const Solved base = solvedExample();
    // The edits below index fins[0] and body[0], so an example without either must stop the test
    // here.
    ASSERT_FALSE(base.project.flight.vehicle.fins.isEmpty());
    ASSERT_FALSE(base.project.flight.vehicle.body.isEmpty());
    const Keys before = keysOf(base);
    // The last two rows change the stored double but not the key's text. The altitude becomes
    // 1400.000000001, still 1400 at six digits, and the centre of gravity moves from 0.81 by about
    // 8e-15, which twelve digits do not show.
    const struct {
        const char* edit;
        std::function<void(Solved&)> change;
        bool body, sweep, body3d, run;  // stale afterwards
    } cases[] = {
        {"a fin's span", [](Solved& s) { s.project.flight.vehicle.fins[0].spanM *= 1.1; }, false, true, true, true},
        {"a body section's length",
         [](Solved& s) { s.project.flight.vehicle.body[0].lengthM += 0.05; }, true, true, true, true},
        {"the site's altitude", [](Solved& s) { s.project.flight.launchAltitudeM += 300.0; }, true, true, true, true},
        {"the lift-off centre of gravity", [](Solved& s) { s.result.flight.vehicle.cg_liftoff_m += 0.01; }, false, false,
         true, true},
        {"the apogee", [](Solved& s) { s.result.flight.apogee_m += 5.0; }, false, false, false, true},
        {"the altitude beyond six digits", [](Solved& s) { s.project.flight.launchAltitudeM += 1e-9; }, false, false,
         false, false},
        {"the centre of gravity beyond twelve digits",
         [](Solved& s) { s.result.flight.vehicle.cg_liftoff_m *= 1.0 + 1e-14; }, false, false, false, false},
    };
    for (const auto& c : cases) {
        // A fresh copy for each row keeps the edits from adding up, so every difference from the
        // base keys comes from this row alone.
        Solved edited = base;
        c.change(edited);
        const Keys after = keysOf(edited);
        EXPECT_EQ(after.body != before.body, c.body) << c.edit;
        EXPECT_EQ(after.sweep != before.sweep, c.sweep) << c.edit;
        EXPECT_EQ(after.body3d != before.body3d, c.body3d) << c.edit;
        EXPECT_EQ(after.run != before.run, c.run) << c.edit;
    }
}

TEST(VehicleFlowKeys, ResolvingTheMotorMakesOnlyTheSolveWithTheJetStale)
{
    const Solved s = solvedExample();
    // The same project and result with only the solve count moved from 3 to 4, so a difference can
    // come from nothing else.
    const Keys once = keysOf(s, 3);
    const Keys again = keysOf(s, 4);
    EXPECT_EQ(once.body3d, again.body3d);
    EXPECT_NE(once.body3dJet, again.body3dJet);
    // The other way to make the jet stale: the count stays at 3 and the flow instant moves from 12
    // to 13.
    Solved otherInstant = s;
    otherInstant.result.solid.operatingPoint.flowInstantIndex = 13;
    EXPECT_NE(keysOf(otherInstant, 3).body3dJet, once.body3dJet);
    EXPECT_TRUE(once.body3d.endsWith(QStringLiteral("|no jet")));
    EXPECT_TRUE(once.body3dJet.endsWith(QStringLiteral("|jet12, motor solve 3")));
}

TEST(VehicleFlowKeys, LaunchFlowKeyFollowsTheMotorAndTheFlight)
{
    const Solved s = solvedExample();
    // Burn time, total impulse, apogee and lift-off mass, in that order. 640.0 is written as 640,
    // without trailing zeros.
    EXPECT_EQ(launchFlowKeyOf(s.result), QStringLiteral("1.8|640|1977.5|3.2"));
    Solved heavier = s;
    heavier.result.flight.liftoff_mass_kg = 3.3;
    EXPECT_NE(launchFlowKeyOf(heavier.result), launchFlowKeyOf(s.result));
}

// Adds nothing to FlightWindow; it gives the window test below a suite name of its own.
class VehicleFlowResultsWindow : public FlightWindow {};

TEST_F(VehicleFlowResultsWindow, ClearingDropsTheHeldFlowsButKeepsTheLaunchFlow)
{
    // A reference to the page's own results, so the checks below see what the window cleared and
    // not a copy.
    VehicleFlowResults& held = pages().flows;
    // Empty objects are enough, as the checks only ask whether the pointers are still set.
    held.body3dMesh = std::make_shared<aero3d::Mesh>();
    held.body3dResult = std::make_shared<aero3d::FlowResult>();
    held.body3dSolvedKey = QStringLiteral("k");
    held.cfdDragMach = {0.6, 0.9};
    held.cfdDragCd = {0.1, 0.2};
    held.aeroSweep.points.resize(4);
    held.aeroSweepSolvedKey = QStringLiteral("s");
    held.launchFlow = std::make_shared<LaunchFlow>();
    held.launchFlowSolvedKey = QStringLiteral("l");
    // Shown first, so that the hidden state checked below must come from the clearing.
    pages().aeroTableChartsBox->show();
    window->clearVehicleFlowResults();
    EXPECT_FALSE(held.body3dMesh);
    EXPECT_FALSE(held.body3dResult);
    EXPECT_TRUE(held.body3dSolvedKey.isEmpty());
    EXPECT_TRUE(held.cfdDragMach.empty());
    EXPECT_TRUE(held.cfdDragCd.empty());
    EXPECT_TRUE(held.aeroSweep.points.empty());
    EXPECT_TRUE(held.aeroSweepSolvedKey.isEmpty());
    // The launch flow and its key must survive together, since the key tells which solve the held
    // flow belongs to.
    EXPECT_TRUE(held.launchFlow);
    EXPECT_EQ(held.launchFlowSolvedKey, QStringLiteral("l"));
    // isHidden() asks about the box itself, so the check does not depend on whether its page is
    // the one on screen.
    EXPECT_TRUE(pages().aeroTableChartsBox->isHidden());
    const QString hint = QStringLiteral("Solve at a Mach number, or run a Mach sweep.");
    EXPECT_EQ(pages().cfdPanel->message(), hint);
    // The card has one hint, whichever model is chosen, before and after the held flows are dropped.
    for (int model : {1, 2, 3, 0}) {
        pages().aeroModelCombo->setCurrentIndex(model);
        EXPECT_EQ(pages().cfdPanel->message(), hint) << model;
        window->clearVehicleFlowResults();
        EXPECT_EQ(pages().cfdPanel->message(), hint) << model;
    }
}

}  // namespace
}  // namespace thlm::test
