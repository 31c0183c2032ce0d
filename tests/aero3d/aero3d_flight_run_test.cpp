/*
 * Follows a flight from its curves to a series of solved flow frames. A made-up flight is cut to a
 * span, instants are picked from it by Mach number, a motor jet is attached to those that burn,
 * and the runs solve each instant or a start-up from rest on one small shared mesh. The solves are
 * kept as short as the solver admits, so the run tests look at frames, pictures, times and
 * messages rather than at the accuracy of the flow. The last test throws from the callbacks to see
 * how a run ends when memory gives out.
 */
#include "aero3d/flight_instants.h"
#include "aero3d/flight_run.h"
#include "aero3d/run_memory.h"
#include "project/solve_result.h"

#include "aero3d_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

namespace {

// Mach climbs 0 → 2 over 10 s and falls back to 0 at 20 s; apogee at 20 s.
FlightResult climbAndFall()
{
    // There are 21 samples one second apart, so values between whole seconds come from
    // interpolation. Altitude and angle of attack grow steadily to 1000 m and 2°, which makes the
    // value expected at a given time easy to work out, and the thrust is above zero in the first
    // four samples alone.
    FlightResult f;
    for (int k = 0; k <= 20; ++k) {
        const double t = k;
        f.curve.time_s.push_back(t);
        f.curve.mach.push_back(k <= 10 ? 0.2 * k : 0.2 * (20 - k));
        f.curve.altitude_m.push_back(50.0 * t);
        f.curve.angle_of_attack_deg.push_back(0.1 * t);
        f.curve.airspeed_m_s.push_back(68.0 * (k <= 10 ? k : 20 - k));
        f.curve.thrust_n.push_back(k < 4 ? 500.0 : 0.0);
    }
    f.apogee_time_s = 20.0;
    f.vehicle.cg_liftoff_m = 0.61;
    return f;
}

std::shared_ptr<const Mesh> runMesh()
{
    // Built once and shared by the run tests. The body is 0.3 + 0.5 = 0.8 m long, the length the
    // start-up test uses for its body time.
    static const auto mesh = [] {
        MeshSettings s = leastSettings();
        s.sting = true;
        return std::make_shared<const Mesh>(buildMesh(coneCylinder(0.2, 0.3, 0.5), {}, s));
    }();
    return mesh;
}

FlowSettings briefSolves()
{
    // The solver wants more than 100 iterations, so 101 is the least it accepts.
    FlowSettings s;
    s.maxIterations = 101;
    s.threads = 1;
    return s;
}

}  // namespace

TEST(Aero3dFlightInstants, SpanEndsAtApogeeOrSeparation)
{
    FlightResult f = climbAndFall();
    // An end that falls exactly on apogee cuts nothing off, so no label explains it; half a second
    // more is pulled back to 20 s.
    EXPECT_TRUE(flightSpan(f, 1.0, 20.0).endLabel.isEmpty());
    const FlightSpan past = flightSpan(f, 1.0, 20.5);
    EXPECT_EQ(past.endS, 20.0);
    EXPECT_EQ(past.startS, 1.0);
    f.apogee_time_s = 15.0;
    EXPECT_EQ(flightSpan(f, 0.0, 1e9).endLabel, QStringLiteral("apogee"));
    f.staged = true;
    f.separation_time_s = 6.0;
    // Separation at 6 s comes before apogee at 15 s and so ends the span.
    const FlightSpan staged = flightSpan(f, 0.0, 1e9);
    EXPECT_EQ(staged.endS, 6.0);
    EXPECT_EQ(staged.endLabel, QStringLiteral("separation (the mesh is of the whole stack)"));
    // A flight without curves gives a span that ends at 0 instead of reading past empty vectors.
    EXPECT_EQ(flightSpan(FlightResult{}, 0.0, 5.0).endS, 0.0);
}

TEST(Aero3dFlightInstants, MachWindowCrossingsAndAir)
{
    const FlightResult f = climbAndFall();
    // Mach 0.3 is crossed at 1.5 s going up and at 18.5 s coming down.
    const auto five = flightInstants(f, 1000.0, 5, 0.0, 1e9, 0.3);
    // The instants are spread evenly between the two crossings, (18.5 − 1.5) / 4 = 4.25 s apart,
    // which puts the third at 10 s, on the Mach 2 peak.
    ASSERT_EQ(five.size(), 5u);
    EXPECT_NEAR(five.front().timeS, 1.5, 1e-12);
    EXPECT_NEAR(five.back().timeS, 18.5, 1e-12);
    EXPECT_NEAR(five[2].timeS, 10.0, 1e-12);
    EXPECT_NEAR(five[2].mach, 2.0, 1e-12);
    EXPECT_NEAR(five[2].alphaDeg, 1.0, 1e-12);
    EXPECT_EQ(five[2].cgStationM, 0.61);  // no centre-of-gravity curve: the lift-off one
    EXPECT_FALSE(five[2].jet.on);
    // The air is the standard atmosphere at the site's altitude plus the flight's: at 1500 m,
    // 288.15 − 6.5·1.5 K.
    EXPECT_NEAR(five[2].temperatureK, 288.15 - 6.5 * (1.5 - 1.5 * 1.5 / 6356.766), 0.01);
    EXPECT_LT(five[2].pressurePa, 101325.0);

    const auto one = flightInstants(f, 0.0, 1, 0.0, 1e9, 0.3);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one.front().timeS, 10.0, 1e-12);  // the middle of the window

    EXPECT_TRUE(flightInstants(f, 0.0, 5, 0.0, 1e9, 2.5).empty());  // never that fast
    EXPECT_TRUE(flightInstants(f, 0.0, 0, 0.0, 1e9, 0.3).empty());
    // Curves of unequal length cannot be read at a common time, so one missing Mach sample leaves
    // no instants at all.
    FlightResult uneven = f;
    uneven.curve.mach.pop_back();
    EXPECT_TRUE(flightInstants(uneven, 0.0, 5, 0.0, 1e9, 0.3).empty());
}

TEST(Aero3dFlightInstants, ExitStateJetAndItsRefusals)
{
    EngineSolveResult result;
    result.summary.engineType = EngineType::Solid;
    result.geometry.exitDiameterM = 0.03;
    // A reference into the result: filling e in below changes what the next motorJet call reads.
    EngineStationState& e = result.summary.exit;
    FlowSettings::Jet jet;
    double radius = 0.0;
    QString error;
    EXPECT_FALSE(motorJet(result, 1.0, jet, radius, error));
    EXPECT_EQ(error, QStringLiteral("The motor has no burn curve."));
    // A negative time asks for the exit state in the summary instead of a point on the burn curve,
    // so the missing curve no longer matters and the empty exit state is refused in its place.
    EXPECT_FALSE(motorJet(result, -1.0, jet, radius, error));
    EXPECT_EQ(error, QStringLiteral("The nozzle's exit state is incomplete (the propellant needs a flame temperature "
                                    "and a molecular mass)."));
    e.pressurePa = 60000.0;
    e.temperatureK = 1600.0;
    e.gamma = 1.22;
    e.gasConstantJKgK = 300.0;
    // The state is now complete, and Mach 0.9 alone causes the refusal; raising it to 2.8 lets the
    // same call through.
    e.mach = 0.9;
    EXPECT_FALSE(motorJet(result, -1.0, jet, radius, error));
    EXPECT_EQ(error, QStringLiteral("The nozzle exit is not supersonic, or has no diameter."));
    e.mach = 2.8;
    ASSERT_TRUE(motorJet(result, -1.0, jet, radius, error));
    EXPECT_TRUE(jet.on);
    EXPECT_DOUBLE_EQ(radius, 0.015);
    // The exit velocity is the Mach number times the speed of sound in the exhaust, √(γRT): 2.8 ×
    // 765.2 m/s, about 2143 m/s.
    EXPECT_NEAR(jet.exitVelocityMS, 2.8 * std::sqrt(1.22 * 300.0 * 1600.0), 1e-9);

    // Instants that do not burn keep the jet off and leave no message.
    std::vector<FlightInstant> coasting(2);
    // The jet is switched on and the message filled beforehand, so the checks show that both are
    // cleared and not merely left alone.
    coasting[0].jet.on = true;
    QString message = QStringLiteral("old");
    addMotorJet(coasting, result, message);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_FALSE(coasting[0].jet.on);
    // A burning instant without a burn curve is counted.
    coasting[1].thrustN = 100.0;
    addMotorJet(coasting, result, message);
    EXPECT_EQ(message, QStringLiteral("1 burning instants without the jet: The motor has no burn curve."));
}

TEST(Aero3dRuns, PicturesKeptAndMemoryPlan)
{
    // Every third picture is kept, counting from 0, and the last one too: with eight frames index
    // 7 stays although it is no multiple of 3.
    for (int i : {0, 3, 6})
        EXPECT_TRUE(keepsPicture(i, 7, 3));
    for (int i : {1, 2, 4, 5})
        EXPECT_FALSE(keepsPicture(i, 7, 3));
    for (int i : {0, 3, 6, 7})
        EXPECT_TRUE(keepsPicture(i, 8, 3));
    EXPECT_TRUE(keepsPicture(5, 8, 1));
    EXPECT_DOUBLE_EQ(runMemoryBytes(0, 5), 256000000.0);
    // A fixed 256 MB is joined by 120 · 26 + 1750 = 4870 bytes for each of the million, 5.126 GB
    // in all.
    EXPECT_DOUBLE_EQ(runMemoryBytes(1000000, 120), 1e6 * (120 * 26 + 1750) + 256e6);
}

TEST(Aero3dRuns, FlightRunRefusalsFramesAndSummary)
{
    const FlightResult f = climbAndFall();
    // Mach 1.2 is crossed at 6 s and 14 s, so the three instants fall at 6, 10 and 14 s.
    const auto instants = flightInstants(f, 0.0, 3, 0.0, 1e9, 1.2);
    ASSERT_EQ(instants.size(), 3u);
    RunOptions options;
    options.iterationsFromBefore = 50;
    EXPECT_EQ(solveFlightRun(runMesh(), briefSolves(), instants, f, {}, options).message,
              QStringLiteral("Each instant from the one before needs more than 100 iterations (the solver's limit for "
                             "a steady solve)."));
    // Back to 0, which passes the iteration check, so that the next two calls are refused for the
    // mesh and the instants.
    options.iterationsFromBefore = 0;
    EXPECT_EQ(solveFlightRun(nullptr, briefSolves(), instants, f, {}, options).message, QStringLiteral("No mesh."));
    EXPECT_EQ(solveFlightRun(runMesh(), briefSolves(), {}, f, {}, options).message,
              QStringLiteral("No instant of the flight is fast enough to solve."));

    options.pictureEvery = 2;
    std::vector<int> seen;
    // The callback sees each frame before the run drops the pictures it does not keep, so frame 1
    // has its scene here and has lost it in the finished run.
    options.onFrame = [&](int index, const FlightFrame& frame) {
        seen.push_back(index);
        EXPECT_TRUE(frame.scene);  // every frame still holds its picture here
    };
    const FlightRun run = solveFlightRun(runMesh(), briefSolves(), instants, f, {}, options);
    ASSERT_TRUE(run.ok) << run.message.toStdString();
    ASSERT_EQ(run.frames.size(), 3u);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(run.frames[0].scene);
    EXPECT_FALSE(run.frames[1].scene);
    EXPECT_TRUE(run.frames[2].scene);
    // Only kept pictures count, here frames 0 and 2, and both take the same space.
    EXPECT_EQ(run.bytes(), 2 * run.frames[0].scene->bytes());
    EXPECT_FALSE(run.stopped);
    EXPECT_TRUE(run.message.startsWith(QStringLiteral("3 of 3 instants solved, "))) << run.message.toStdString();
    EXPECT_EQ(run.frames[1].mach, instants[1].mach);
    EXPECT_GT(run.frames[1].ca, 0.0);
    ASSERT_FALSE(run.flightTimeS.empty());
    EXPECT_GE(run.flightTimeS.back(), run.frames.back().timeS);

    // Stopped through progress during the second instant.
    const RunProgress stopSecond = [](int instant, int, int, double) { return instant < 1; };
    const FlightRun stopped = solveFlightRun(runMesh(), briefSolves(), instants, f, stopSecond, RunOptions{});
    EXPECT_TRUE(stopped.ok);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.frames.size(), 1u);
    EXPECT_TRUE(stopped.message.startsWith(QStringLiteral("Stopped: 1 of 3 instants solved, ")));
}

TEST(Aero3dRuns, StartUpRunFramesAndRefusals)
{
    FlowSettings s = briefSolves();
    EXPECT_EQ(solveStartUpRun(runMesh(), s, 0.0, 3, 2, 2, {}, RunOptions{}).message,
              QStringLiteral("The start-up needs a duration above 0, at least one frame and one step a frame."));
    RunOptions other;
    FlowResult elsewhere;
    // The flow is marked as solved but holds no cells, so it cannot match the mesh.
    elsewhere.ok = true;
    other.startFrom = std::make_shared<const FlowResult>(elsewhere);
    EXPECT_EQ(solveStartUpRun(runMesh(), s, 1.0, 3, 2, 2, {}, other).message,
              QStringLiteral("The solved flow to start from is not on this mesh."));

    const FlightRun run = solveStartUpRun(runMesh(), s, 0.5, 3, 2, 2, {}, RunOptions{});
    ASSERT_TRUE(run.ok) << run.message.toStdString();
    EXPECT_EQ(run.frames.size(), 3u);
    // Three frames of two steps each make 6 steps. One body time is 0.8 m at Mach 2, 0.8 / 680.59
    // = 1.1755 ms, so half of it split over 6 steps gives about 0.098 ms a step.
    EXPECT_EQ(run.steps, 6);
    EXPECT_NEAR(run.bodyTimeS, 0.8 / freeStreamSpeedMS(2.0, 288.15), 1e-15);
    EXPECT_NEAR(run.timeStepS, 0.5 * run.bodyTimeS / 6, 1e-18);
    EXPECT_NEAR(run.frames.back().timeS, 0.5 * run.bodyTimeS, 1e-15);
    EXPECT_TRUE(run.message.startsWith(QStringLiteral("3 frames to "))) << run.message.toStdString();
    EXPECT_TRUE(run.message.contains(QStringLiteral("(0.50 body lengths of travel from an impulsive start)")));
}

// Memory that runs out where a run's frames are taken (the live video's drawing, a frame's picture)
// or in its progress report ends the run as memory, in the solve's sentence, with the frames made
// before it; it is never told as a stop nobody asked for.
TEST(Aero3dRuns, MemoryThatRunsOutInARunIsNeverAStop)
{
    const QString memory =
        QStringLiteral("The solve needs more memory than this machine could give it; use a coarser mesh.");
    const FlowSettings s = briefSolves();
    RunOptions secondFrameRunsOut;
    // Frame 0 has been handed over by the time this throws, so the run keeps it and stays ok,
    // marked as stopped but with the memory sentence in its message.
    secondFrameRunsOut.onFrame = [](int index, const FlightFrame&) {
        if (index == 1)
            throw std::bad_alloc();
    };
    const FlightRun startUp = solveStartUpRun(runMesh(), s, 0.5, 3, 2, 2, {}, secondFrameRunsOut);
    EXPECT_TRUE(startUp.ok);
    EXPECT_TRUE(startUp.stopped);
    EXPECT_EQ(startUp.frames.size(), 1u);
    EXPECT_TRUE(startUp.message.startsWith(memory + QStringLiteral(" 1 frames to "))) << startUp.message.toStdString();
    EXPECT_FALSE(startUp.message.contains(QStringLiteral("Stopped"))) << startUp.message.toStdString();

    RunOptions firstFrameRunsOut;
    firstFrameRunsOut.onFrame = [](int, const FlightFrame&) { throw std::bad_alloc(); };
    // With no frame to keep, the run is not ok and its message says so first.
    const FlightRun none = solveStartUpRun(runMesh(), s, 0.5, 3, 2, 2, {}, firstFrameRunsOut);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.message, QStringLiteral("Not solved: ") + memory);

    // Through the flight: the progress of the second instant runs out.
    const FlightResult f = climbAndFall();
    const auto instants = flightInstants(f, 0.0, 3, 0.0, 1e9, 1.2);
    // Here the exception comes out of the progress report, during the instant at 10 s, and the
    // message must name that time as well as the one instant already solved.
    const RunProgress secondRunsOut = [](int instant, int, int, double) {
        if (instant == 1)
            throw std::bad_alloc();
        return true;
    };
    const FlightRun through = solveFlightRun(runMesh(), s, instants, f, secondRunsOut, RunOptions{});
    EXPECT_TRUE(through.ok);
    EXPECT_EQ(through.frames.size(), 1u);
    EXPECT_TRUE(through.message.startsWith(QStringLiteral("The flow at %1 s was not solved: ")
                                               .arg(QString::number(instants[1].timeS, 'f', 2)) +
                                           memory + QStringLiteral(" 1 of 3 instants solved, ")))
        << through.message.toStdString();
}
