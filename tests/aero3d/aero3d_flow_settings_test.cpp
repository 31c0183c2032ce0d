/*
 * Checks what the solver decides before it iterates: the gas properties, the thread and memory
 * figures, and which settings it refuses with which sentence. The refusals run through a table in
 * which each case changes fresh default settings and names the sentence expected, on a small mesh
 * with or without a nozzle exit. An unusable mesh is tried last, through both the check and the
 * solve itself.
 */
#include "aero3d/flow_result.h"
#include "aero3d/run_memory.h"
#include "aero3d/worker_group.h"

#include "aero3d_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace thlm;
using namespace thlm::aero3d;
using namespace thlm::aero3d::testing;

namespace {

// The meshes are static, so the first call builds all three and later calls only choose. Any
// exitFraction above 0 selects the mesh with an exit and takes precedence over sting; its size
// does not change the exit radius, which is fixed at half the body's.
const Mesh& leastMesh(bool sting, double exitFraction = 0.0)
{
    static const Mesh plain = buildMesh(coneCylinder(0.2, 0.3, 0.7), {}, leastSettings());
    static const Mesh withSting = [] {
        MeshSettings s = leastSettings();
        s.sting = true;
        return buildMesh(coneCylinder(0.2, 0.3, 0.7), {}, s);
    }();
    static const Mesh withExit = [] {
        MeshSettings s = leastSettings();
        s.wakeRadialCells = 6;
        s.nozzleExitRadiusM = 0.5 * 0.3 * std::tan(0.2);
        return buildMesh(coneCylinder(0.2, 0.3, 0.7), {}, s);
    }();
    if (exitFraction > 0.0)
        return withExit;
    return sting ? withSting : plain;
}

}  // namespace

TEST(Aero3dFlowSettings, AirAndTheFiguresOfTheSolver)
{
    EXPECT_NEAR(freeStreamSpeedMS(2.0, 288.15), 680.59, 0.005);
    // The pitching solve of a sweep: q = 2·q̂·V/d with q̂ = 0.002 and d = 0.1 m.
    EXPECT_NEAR(2.0 * 0.002 * freeStreamSpeedMS(2.0, 288.15) / 0.1, 27.22, 0.005);

    // The first argument is the exhaust's share by mass and the result is the pair γ, R. A share
    // of 0 must give back plain air and 1 the exhaust's own values.
    const auto air = mixtureGas(0.0, 1.2, 350.0);
    EXPECT_DOUBLE_EQ(air.first, 1.4);
    EXPECT_DOUBLE_EQ(air.second, kAirGasConstant);
    const auto exhaust = mixtureGas(1.0, 1.2, 350.0);
    EXPECT_NEAR(exhaust.first, 1.2, 1e-14);
    EXPECT_DOUBLE_EQ(exhaust.second, 350.0);
    // Half and half by mass: c_p and R average, γ follows from them.
    const auto half = mixtureGas(0.5, 1.2, 350.0);
    // The exhaust's c_p is γR/(γ − 1) = 1.2 · 350 / 0.2 = 2100. Because γ comes from the averaged
    // c_p and R, it is about 1.26 here and not the plain mean of 1.3.
    const double cp = 0.5 * kAirCp + 0.5 * 1.2 * 350.0 / 0.2;
    const double r = 0.5 * (kAirGasConstant + 350.0);
    EXPECT_NEAR(half.first, cp / (cp - r), 1e-14);

    // A request of 0 or less leaves two of the machine's cores free but still gives one thread on
    // two cores. A positive request is taken as it stands, even above the number of cores.
    EXPECT_EQ(solveThreads(0, 4), 2);
    EXPECT_EQ(solveThreads(0, 2), 1);
    EXPECT_EQ(solveThreads(-1, 16), 14);
    EXPECT_EQ(solveThreads(3, 2), 3);

    // The share is rounded up: 2333 each would leave one of the 7000 undone.
    EXPECT_EQ(phaseChunk(7000, 3), 2334u);  // 2334, 2334 and 2332

    EXPECT_DOUBLE_EQ(runMemoryBytes(0, 5), 256000000.0);
    // 120 · 26 + 1750 = 4870 bytes for each of the million, plus the fixed 256 MB.
    EXPECT_NEAR(runMemoryBytes(1000000, 120), 5.126e9, 1.0);
}

TEST(Aero3dFlowSettings, ChecksInTheirOrder)
{
    const QString conditions = QStringLiteral("Mach number, pressure and temperature must be above 0, and the angle of "
                                              "attack within 28 degrees.");
    const QString controls = QStringLiteral("Iterations must be above 100, the CFL number above 0 and at most 50, the "
                                            "tolerance between 0 and 1, and the relaxation sweeps 1 to 20.");
    const QString timed = QStringLiteral("Time-accurate: at least one step, 1 to 500 inner iterations, a frame "
                                         "interval of 1 or more, and inner tests above 0.");
    const QString noExit = QStringLiteral("The jet needs a mesh with a nozzle exit at the base.");
    const QString badJet = QStringLiteral("The jet needs an exit pressure, temperature, gamma between 1 and 2, a gas "
                                          "constant, and a supersonic exit velocity.");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The factor is the jet's exit Mach number, since it multiplies the exhaust's speed of sound
    // √(γRT).
    auto jetted = [](FlowSettings& s, double velocityFactor, double gamma) {
        s.jet.on = true;
        s.jet.exitPressurePa = 50000.0;
        s.jet.exitTemperatureK = 1500.0;
        s.jet.gamma = gamma;
        s.jet.gasConstantJKgK = 320.0;
        s.jet.exitVelocityMS = velocityFactor * std::sqrt(gamma * 320.0 * 1500.0);
    };
    struct Case {
        const char* name;
        std::function<void(FlowSettings&)> change;
        bool exitMesh;
        QString problem;  // empty: accepted
    };
    // Many cases sit on either side of a limit to pin down whether the limit itself is allowed:
    // 0.5 rad (28.6°) and CFL 50 pass, while 100 iterations and a tolerance of 1 do not. A NaN
    // time step counts as a steady solve, so it is accepted, and the limit on iterations holds for
    // time-accurate solves too.
    const Case cases[] = {
        {"defaults", [](FlowSettings&) {}, false, QString()},
        {"Mach 0", [](FlowSettings& s) { s.mach = 0.0; }, false, conditions},
        {"NaN pressure", [&](FlowSettings& s) { s.pressurePa = nan; }, false, conditions},
        {"infinite pitch rate", [](FlowSettings& s) { s.pitchRateRadS = INFINITY; }, false, conditions},
        {"alpha 0.5", [](FlowSettings& s) { s.alphaRad = -0.5; }, false, QString()},
        {"alpha above 0.5", [](FlowSettings& s) { s.alphaRad = 0.5000001; }, false, conditions},
        {"100 iterations", [](FlowSettings& s) { s.maxIterations = 100; }, false, controls},
        {"101 iterations", [](FlowSettings& s) { s.maxIterations = 101; }, false, QString()},
        {"CFL 50", [](FlowSettings& s) { s.cfl = 50.0; }, false, QString()},
        {"CFL above 50", [](FlowSettings& s) { s.cfl = 50.000001; }, false, controls},
        {"tolerance 1", [](FlowSettings& s) { s.tolerance = 1.0; }, false, controls},
        {"0 sweeps", [](FlowSettings& s) { s.sweeps = 0; }, false, controls},
        {"21 sweeps", [](FlowSettings& s) { s.sweeps = 21; }, false, controls},
        {"time step without steps", [](FlowSettings& s) { s.timeStepS = 1e-4; }, false, timed},
        {"501 inner iterations",
         [](FlowSettings& s) { s.timeStepS = 1e-4; s.steps = 3; s.innerIterations = 501; }, false, timed},
        {"inner drop 1", [](FlowSettings& s) { s.timeStepS = 1e-4; s.steps = 3; s.innerDrop = 1.0; }, false, timed},
        {"time step NaN is steady", [&](FlowSettings& s) { s.timeStepS = nan; }, false, QString()},
        {"time-accurate with 100 iterations",
         [](FlowSettings& s) { s.timeStepS = 1e-4; s.steps = 3; s.maxIterations = 100; }, false, controls},
        {"jet without an exit", [&](FlowSettings& s) { jetted(s, 1.5, 1.2); }, false, noExit},
        {"jet at the speed of sound", [&](FlowSettings& s) { jetted(s, 1.0, 1.2); }, true, QString()},
        {"jet below it", [&](FlowSettings& s) { jetted(s, 0.99, 1.2); }, true, badJet},
        {"jet gamma 2", [&](FlowSettings& s) { jetted(s, 1.5, 2.0); }, true, badJet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings start afresh for each case, so no change carries over into the next.
        FlowSettings s;
        c.change(s);
        const Mesh& mesh = leastMesh(false, c.exitMesh ? 0.5 : 0.0);
        ASSERT_TRUE(mesh.ok);
        EXPECT_EQ(flowSettingsProblem(mesh, s), c.problem);
    }

    // An unusable mesh is named first, with its own sentence.
    Mesh refused;
    refused.message = QStringLiteral("No body.");
    EXPECT_EQ(flowSettingsProblem(refused, FlowSettings{}), QStringLiteral("The mesh is not usable: No body."));
    // solveFlow gives the same sentence as the check, and its refused result still carries the
    // Mach number of the settings and γ of air.
    const FlowResult r = solveFlow(refused, FlowSettings{});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("The mesh is not usable: No body."));
    EXPECT_EQ(r.mach, 2.0);
    EXPECT_EQ(r.gamma, 1.4);
}
