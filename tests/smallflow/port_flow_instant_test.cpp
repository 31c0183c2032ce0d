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
    EXPECT_DOUBLE_EQ(in.web, web);
    // The bore grows by the web; the grain length is the full length of the two 85 mm segments,
    // which is also the chamber length of the port's contour.
    EXPECT_DOUBLE_EQ(in.geometry.portRadius, 0.01 + web);
    EXPECT_NEAR(in.geometry.grainLength, 2 * 0.085, 1e-15);
    EXPECT_DOUBLE_EQ(in.settings.grainLength, in.geometry.grainLength);
    EXPECT_DOUBLE_EQ(in.settings.pressure, in.chamberPressure);
    EXPECT_DOUBLE_EQ(in.geometry.outerRadius, 0.025);
    EXPECT_DOUBLE_EQ(in.geometry.throatDiameter, 0.0095);
    const SolidPropellant& p = *s.result.solid.propellant;
    EXPECT_DOUBLE_EQ(in.settings.gasConstant, 8314.46261815324 / p.molecularWeightKgKmole);
    EXPECT_DOUBLE_EQ(in.settings.massFlow, s.result.burn.curve.massFlowKgS[size_t(s.peak)]);
    EXPECT_DOUBLE_EQ(in.chamberPressure, s.result.burn.peakChamberPressurePa);
    // The injected gas is at the delivered total temperature: flame temperature × (c* efficiency)².
    const double eta = s.project.solid.cStarEfficiency;
    EXPECT_DOUBLE_EQ(in.settings.temperature, p.flameTemperatureK * eta * eta);
    EXPECT_DOUBLE_EQ(in.settings.gamma, p.gamma);
    EXPECT_DOUBLE_EQ(in.time, s.result.burn.curve.timeS[size_t(s.peak)]);
    EXPECT_EQ(in.settings.maxIterations, 20000);
    EXPECT_DOUBLE_EQ(in.settings.tolerance, 2e-7);
    EXPECT_DOUBLE_EQ(in.settings.maxCfl, 20.0);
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

TEST(PortFlowInstant, TheOrderOfTheChecksAndTheirBoundaries)
{
    const Solved& s = example();
    using Change = std::function<void(ProjectData&, EngineSolveResult&, int&)>;
    const struct {
        const char* what;
        const char* reason;  // empty: the point is accepted
        Change change;
    } cases[] = {
        {"negative index", "No gas flows at this point of the burn curve.", [](ProjectData&, EngineSolveResult&, int& i) { i = -1; }},
        {"ignition with pressure", "This point is in the ignition or tail-off, where the 0-D model has no steady port flow.",
         [](ProjectData&, EngineSolveResult& r, int& i) {
             r.solid.grainBurn.curve.phase[size_t(i)] = 2;
             r.burn.curve.chamberPressurePa[size_t(i)] = 5e6;
         }},
        {"beyond the phase flags", "", [](ProjectData&, EngineSolveResult& r, int& i) { r.solid.grainBurn.curve.phase.resize(size_t(i)); }},
        {"no web sample", "No gas flows at this point of the burn curve.",
         [](ProjectData&, EngineSolveResult& r, int& i) { r.solid.grainBurn.curve.webM.resize(size_t(i)); }},
        {"liquid project", "Port flow is solved for a solid motor with a burn curve.",
         [](ProjectData& p, EngineSolveResult&, int&) { p.engineType = EngineType::Liquid; }},
        {"star with other diameters", "Port flow is axisymmetric and is solved for circular bores only; a star, finocyl or moon port is not.",
         [](ProjectData& p, EngineSolveResult&, int&) {
             p.solid.segments.append(p.solid.segments[0]);
             p.solid.segments.last().port = SolidPortKind::Star;
             p.solid.segments.last().outerDiameterM = 0.07;
         }},
        {"other diameters before a star", "Port flow is solved for a grain whose segments share one bore and one outer diameter and burn on the bore.",
         [](ProjectData& p, EngineSolveResult&, int&) {
             SolidGrainSegment wide = p.solid.segments[0];
             wide.outerDiameterM = 0.07;
             SolidGrainSegment star = p.solid.segments[0];
             star.port = SolidPortKind::Star;
             p.solid.segments.append(wide);
             p.solid.segments.append(star);
         }},
        {"a segment not burning on its core", "Port flow is solved for a grain whose segments share one bore and one outer diameter and burn on the bore.",
         [](ProjectData& p, EngineSolveResult&, int&) {
             p.solid.segments.append(p.solid.segments[0]);
             p.solid.segments.last().coreBurning = false;
         }},
        {"bore exactly at the case", "The bore has burnt out to the case at this point.",
         [](ProjectData& p, EngineSolveResult& r, int& i) {
             r.solid.grainBurn.curve.webM[size_t(i)] = 0.5 * (p.solid.segments[0].outerDiameterM - p.solid.segments[0].coreDiameterM);
         }},
        {"port exactly the throat", "The port is not wider than the throat at this point.",
         [](ProjectData& p, EngineSolveResult& r, int& i) {
             p.solid.throatDiameterM = 2.0 * (0.5 * p.solid.segments[0].coreDiameterM + r.solid.grainBurn.curve.webM[size_t(i)]);
         }},
    };
    for (const auto& c : cases) {
        ProjectData p = s.project;
        EngineSolveResult r = s.result;
        int point = s.peak;
        c.change(p, r, point);
        const PortFlowInstant in = portFlowInstant(p, r, point);
        EXPECT_EQ(in.point, point) << c.what;
        if (*c.reason == 0) {
            EXPECT_TRUE(in.ok) << c.what << ": " << in.message.toStdString();
        } else {
            EXPECT_FALSE(in.ok) << c.what;
            EXPECT_EQ(in.message.toStdString(), c.reason) << c.what;
        }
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
        {"The number of frames must be from 2 to 2000.", [](ProjectData&, EngineSolveResult&, BurnVideoSettings& v) { v.frames = 1; }},
        {"The number of frames must be from 2 to 2000.", [](ProjectData&, EngineSolveResult&, BurnVideoSettings& v) { v.frames = 2001; }},
        {"There is no solved burn curve. Solve the motor first.",
         [](ProjectData&, EngineSolveResult& r, BurnVideoSettings&) {
             r.burn.curve.timeS.resize(2);
             r.burn.curve.chamberPressurePa.resize(2);
         }},
        {"The burn curve has no burning points.",
         [](ProjectData&, EngineSolveResult& r, BurnVideoSettings&) {
             std::vector<int>& phase = r.solid.grainBurn.curve.phase;
             std::fill(phase.begin(), phase.end() - 1, 1);
         }},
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
