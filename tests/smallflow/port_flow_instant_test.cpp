// The port-flow problem of one burn point of a solved solid motor: the refusals, in the order a
// motor meets them, and the port geometry and gas of a BATES grain against its closed forms; and
// the burn video's input refusals.

#include "motors/solid/solid_motor_solve.h"
#include "project/project_data.h"
#include "smallflow/burn_video.h"
#include "smallflow/port_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace thlm {
namespace {

struct Solved {
    ProjectData project;
    EngineSolveResult result;
    int peak = 0;
};

const Solved& example()
{
    static const Solved solved = [] {
        Solved s;
        s.project.engineType = EngineType::Solid;
        s.project.solid = exampleSolidMotorInputs();
        s.result = solveSolidMotor(s.project);
        const std::vector<double>& pc = s.result.burn.curve.chamberPressurePa;
        s.peak = int(std::max_element(pc.begin(), pc.end()) - pc.begin());
        return s;
    }();
    return solved;
}

TEST(PortFlowInstant, BatesGeometryAndGasAtPeakPressure)
{
    const Solved& s = example();
    ASSERT_TRUE(s.result.summary.convergence.converged);
    const PortFlowInstant in = portFlowInstant(s.project, s.result, s.peak);
    ASSERT_TRUE(in.ok) << in.message.toStdString();
    const double web = s.result.solid.grainBurn.curve.webM[size_t(s.peak)];
    EXPECT_DOUBLE_EQ(in.webM, web);
    // The bore grows by the web; both ends of each of the two 85 mm segments burn back by it.
    EXPECT_DOUBLE_EQ(in.geometry.portRadiusM, 0.01 + web);
    EXPECT_NEAR(in.geometry.grainLengthM, 2 * (0.085 - 2 * web), 1e-15);
    EXPECT_DOUBLE_EQ(in.geometry.caseRadiusM, 0.025);
    EXPECT_DOUBLE_EQ(in.geometry.throatRadiusM, 0.00475);
    const SolidPropellant& p = *s.result.solid.propellant;
    EXPECT_DOUBLE_EQ(in.settings.gasConstantJKgK, 8314.46261815324 / p.molecularWeightKgKmole);
    EXPECT_DOUBLE_EQ(in.settings.injectedMassFlowKgS, s.result.burn.curve.massFlowKgS[size_t(s.peak)]);
    EXPECT_DOUBLE_EQ(in.chamberPressurePa, s.result.burn.peakChamberPressurePa);
    EXPECT_EQ(in.settings.maxIterations, 20000);
    EXPECT_DOUBLE_EQ(in.settings.tolerance, 2e-7);
    EXPECT_DOUBLE_EQ(in.settings.cfl, 20.0);
}

TEST(PortFlowInstant, RefusalsSayWhyThereIsNoSteadyPortFlow)
{
    using Change = std::function<void(ProjectData&, EngineSolveResult&, int&)>;
    const struct {
        const char* reason;
        Change change;
    } cases[] = {
        {"Port flow is solved for a solid motor with a burn curve.",
         [](ProjectData&, EngineSolveResult& r, int&) { r.summary.engineType = EngineType::Liquid; }},
        {"The motor has no grain.", [](ProjectData& p, EngineSolveResult&, int&) { p.solid.segments.clear(); }},
        {"No gas flows at this point of the burn curve.", [](ProjectData&, EngineSolveResult& r, int& i) { i = int(r.burn.curve.timeS.size()); }},
        {"This point is in the ignition or tail-off, where the 0-D model has no steady port flow.",
         [](ProjectData&, EngineSolveResult& r, int& i) { r.solid.grainBurn.curve.phase[size_t(i)] = 1; }},
        {"The propellant entry gives no flame temperature, molecular mass or ratio of specific heats.",
         [](ProjectData&, EngineSolveResult& r, int&) { r.solid.propellant->flameTemperatureK = 0.0; }},
        {"Port flow is axisymmetric and is solved for circular bores only; a star, finocyl or moon port is not.",
         [](ProjectData& p, EngineSolveResult&, int&) { p.solid.segments[0].port = SolidPortKind::Moon; }},
        {"Port flow is solved for a grain whose segments share one bore and one outer diameter and burn on the bore.",
         [](ProjectData& p, EngineSolveResult&, int&) {
             p.solid.segments.append(p.solid.segments[0]);
             p.solid.segments[1].coreDiameterM = 0.025;
         }},
        {"The grain has no port.", [](ProjectData& p, EngineSolveResult&, int&) { p.solid.segments[0].coreDiameterM = 0.0; }},
        {"The bore has burnt out to the case at this point.",
         [](ProjectData&, EngineSolveResult& r, int& i) { r.solid.grainBurn.curve.webM[size_t(i)] = 0.015; }},
        {"The port is not wider than the throat at this point.",
         [](ProjectData& p, EngineSolveResult&, int&) { p.solid.throatDiameterM = 0.06; }},
    };
    for (const auto& c : cases) {
        ProjectData p = example().project;
        EngineSolveResult r = example().result;
        int point = example().peak;
        c.change(p, r, point);
        const PortFlowInstant in = portFlowInstant(p, r, point);
        EXPECT_FALSE(in.ok) << c.reason;
        EXPECT_EQ(in.message.toStdString(), c.reason);
    }
}

TEST(BurnVideoExport, InputsAreCheckedBeforeAnythingElse)
{
    const Solved& s = example();
    BurnVideoSettings good;
    good.outputPath = QStringLiteral("/tmp/clip.mp4");
    const struct {
        const char* error;
        std::function<void(ProjectData&, EngineSolveResult&, BurnVideoSettings&)> change;
    } cases[] = {
        {"A burn video is made for a solid or hybrid motor.", [](ProjectData& p, EngineSolveResult&, BurnVideoSettings&) {
             p.engineType = EngineType::Liquid;
         }},
        {"There is no solved burn curve. Solve the motor first.",
         [](ProjectData&, EngineSolveResult& r, BurnVideoSettings&) { r.burn = BurnHistory(); }},
        {"The video needs an absolute output path.",
         [](ProjectData&, EngineSolveResult&, BurnVideoSettings& v) { v.outputPath = QStringLiteral("clip.mp4"); }},
        {"The video needs an absolute output path.",
         [](ProjectData&, EngineSolveResult&, BurnVideoSettings& v) { v.outputPath.clear(); }},
        {"The number of frames must be from 2 to 2000.", [](ProjectData&, EngineSolveResult&, BurnVideoSettings& v) { v.instants = 1; }},
        {"The number of frames must be from 2 to 2000.", [](ProjectData&, EngineSolveResult&, BurnVideoSettings& v) { v.instants = 2001; }},
        {"Burn video export is not part of this build yet.", [](ProjectData&, EngineSolveResult&, BurnVideoSettings&) {}},
    };
    for (const auto& c : cases) {
        ProjectData p = s.project;
        EngineSolveResult r = s.result;
        BurnVideoSettings v = good;
        c.change(p, r, v);
        const BurnVideoResult out = exportBurnVideo(p, r, v, {});
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.error.toStdString(), c.error);
    }
}

} // namespace
} // namespace thlm
