// The port-flow and body-flow actions and their metric families, on small meshes whose flows have
// closed forms: the Taylor-Culick flow in an injecting port and the Taylor-Maccoll cone.
#include "validation/flow_metrics.h"
#include "validation/metric_dispatch.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <cmath>

namespace thlm {
namespace {

constexpr double kPi = 3.14159265358979323846;

QJsonObject objectOf(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

double metric(const ValidationCaseRun& run, const char* name)
{
    double actual = 0.0;
    ValidationCaseRun copy = run;
    EXPECT_TRUE(resolveValidationMetric(copy, QString::fromLatin1(name), actual)) << name;
    return actual;
}

// A 20 mm bore 200 mm long, injecting 0.1 kg/s of a γ 1.2 gas through its wall, on an 8 mm throat:
// the port's end runs at about Mach 0.1, where the incompressible closed forms hold to O(M²).
const char* kPort = R"({"geometry": {"portRadiusM": 0.01, "portLengthM": 0.2, "caseRadiusM": 0.02,
    "throatDiameterM": 0.008, "expansionRatio": 4},
    "gas": {"gamma": 1.2, "gasConstantJKgK": 300, "temperatureK": 1600}, "massFlowKgS": 0.1,
    "axialCells": 80, "radialCells": 16})";

struct PortCase {
    ValidationCase source;
    ValidationCaseRun run;
    PortCase()
    {
        run.source = &source;
        run.portFlow = runPortFlowCase(objectOf(kPort), run.project, run.result);
    }
};

const PortCase& port()
{
    static const PortCase solved;
    return solved;
}

TEST(PortFlowCase, ReferencePressureIsTheChokedThroatsChamberPressure)
{
    // ṁ = p·A_t·√γ·(2/(γ+1))^((γ+1)/(2(γ−1)))/√(RT): 0.1 kg/s of this gas through 8 mm.
    const double choke = std::sqrt(1.2) * std::pow(2.0 / 2.2, 2.2 / 0.4);
    const double p = 0.1 * std::sqrt(300.0 * 1600.0) / (kPi * 0.008 * 0.008 / 4.0 * choke);
    EXPECT_NEAR(chokedChamberPressurePa(0.1, 0.008, 1.2, 300.0, 1600.0), p, 1e-9 * p);
    EXPECT_NEAR(port().run.portFlow.referencePressurePa, p, 1e-9 * p);
    EXPECT_EQ(chokedChamberPressurePa(0.0, 0.008, 1.2, 300.0, 1600.0), 0.0);
}

TEST(PortFlowCase, SteadyInjectedFlowFollowsTaylorCulick)
{
    const ValidationCaseRun& run = port().run;
    ASSERT_EQ(metric(run, "portflow.valid"), 1.0) << run.portFlow.note.toStdString();
    EXPECT_EQ(metric(run, "portflow.converged"), 1.0);
    // Steady: what the wall injects leaves through the nozzle.
    EXPECT_NEAR(metric(run, "portflow.massBalance"), 1.0, 0.01);
    // The head end is at rest, so its pressure is the chamber pressure the throat chokes at, less
    // the small total-pressure loss of the slow port.
    EXPECT_NEAR(metric(run, "portflow.headEndOverReference"), 1.0, 0.03);
    // Taylor-Culick: u = (π/2)·ū·cos(πη²/2), so the axis runs at π/2 times the mean, and the
    // pressure falls by ½ρ·u_axis², that is π²/8 times ρ·Δ(ū²) (a uniform core would give 1). The
    // upwind march adds its own loss at this low Mach number: a few per cent on this mesh.
    EXPECT_NEAR(metric(run, "portflow.axisVelocityRatio@0.5"), kPi / 2.0, 0.05 * kPi / 2.0);
    EXPECT_NEAR(metric(run, "portflow.pressureDropCoefficient"), kPi * kPi / 8.0, 0.05 * kPi * kPi / 8.0);
    EXPECT_LT(metric(run, "portflow.profileRms@0.5"), 0.1);
    // Along the port the flow speeds up and the pressure falls from the head end.
    EXPECT_LT(metric(run, "portflow.meanMach@0.25"), metric(run, "portflow.meanMach@0.75"));
    EXPECT_LT(metric(run, "portflow.meanPressureOverHeadEnd@0.75"), 1.0);
    EXPECT_LT(metric(run, "portflow.portMaxMach"), 0.2);
}

TEST(PortFlowCase, StationNamesNeedANumberAndUnknownEndingsReadNaN)
{
    const ValidationCaseRun& run = port().run;
    for (const char* name : {"portflow.meanMach", "portflow.meanMach@half", "portflow.nothing", "portflow.massBalance@1",
                             "portflow.valid@1"})
        EXPECT_TRUE(std::isnan(metric(run, name))) << name;
}

TEST(PortFlowCase, AMeshThatCannotBeMadeIsTheNote)
{
    const ValidationPortFlow run = runPortFlowCase(objectOf(R"({"geometry": {"portRadiusM": 0.01},
        "gas": {"gamma": 1.2, "gasConstantJKgK": 300, "temperatureK": 1600}, "massFlowKgS": 0.1})"),
                                                   ProjectData(), EngineSolveResult());
    EXPECT_TRUE(run.requested);
    EXPECT_FALSE(run.result.ok);
    EXPECT_TRUE(run.note.startsWith(QLatin1String("Mesh: "))) << run.note.toStdString();
    EXPECT_TRUE(portFlowLine(run).startsWith(QLatin1String("Port flow: "))) << portFlowLine(run).toStdString();
}

TEST(BodyFlowCase, ConeSurfacePressureIsTheTaylorMaccollValue)
{
    // A 10° cone at Mach 2: behind the attached conical shock the surface Cp is 0.1045.
    ValidationCase source;
    ValidationCaseRun run;
    run.source = &source;
    run.bodyFlow = runBodyFlowCase(objectOf(R"({"cone": {"halfAngleDeg": 10, "lengthM": 0.3, "cylinderLengthM": 0.3},
        "mesh": {"bodyCells": 60, "upstreamCells": 12, "stingCells": 16, "radialCells": 40}})"),
                                   run.project);
    ASSERT_EQ(metric(run, "bodyflow.valid"), 1.0) << run.bodyFlow.note.toStdString();
    EXPECT_EQ(metric(run, "bodyflow.converged"), 1.0);
    EXPECT_GT(metric(run, "bodyflow.iterations"), 0.0);
    // The middle of the cone, away from the tip and the shoulder (x from 0.09 m to 0.21 m).
    EXPECT_NEAR(metric(run, "bodyflow.cpMean@0.15:0.35"), 0.1045, 0.03 * 0.1045);
    // The expansion at the shoulder drops the cylinder's pressure below the free stream's.
    EXPECT_LT(metric(run, "bodyflow.cp@0.75"), 0.0);
    // Held at the ends: the first and last wall stations.
    EXPECT_EQ(metric(run, "bodyflow.cp@0"), run.bodyFlow.result.wallCp.front());
    EXPECT_EQ(metric(run, "bodyflow.cp@2"), run.bodyFlow.result.wallCp.back());
    EXPECT_GT(metric(run, "bodyflow.pressureDragCoefficient"), 0.0);
    for (const char* name : {"bodyflow.cpMean@0.5", "bodyflow.cpMean@1.5:2", "bodyflow.cp", "bodyflow.nothing"})
        EXPECT_TRUE(std::isnan(metric(run, name))) << name;
    EXPECT_TRUE(bodyFlowLine(run.bodyFlow).startsWith(QStringLiteral("Body flow: %1 cells, ").arg(60 * 40 + 28 * 40)))
        << bodyFlowLine(run.bodyFlow).toStdString();
}

TEST(BodyFlowCase, NoseBodyHasItsClusteredStations)
{
    const BodyProfile body = unitNoseBody(NoseShape::Conical, 3.0, 8.0);
    ASSERT_EQ(body.x.size(), 402u);
    EXPECT_DOUBLE_EQ(body.x[200], 0.75);  // a quarter of the nose at the middle index
    EXPECT_DOUBLE_EQ(body.radius[400], 0.5);
    EXPECT_DOUBLE_EQ(body.radius[200], 0.125);  // a cone's radius grows with x
    EXPECT_DOUBLE_EQ(body.length, 11.0);
    EXPECT_NEAR(body.referenceArea, kPi / 4.0, 1e-15);
    const BodyProfile cone = coneBody(45.0, 1.0, 2.0);
    EXPECT_NEAR(cone.radius[1], 1.0, 1e-15);
    EXPECT_NEAR(cone.referenceArea, kPi, 1e-14);
}

TEST(BodyFlowCase, AVehicleThatDoesNotBuildIsTheNote)
{
    const ValidationBodyFlow run = runBodyFlowCase(objectOf(R"({"vehicle": true})"), ProjectData());
    EXPECT_EQ(run.note, QStringLiteral("The project's vehicle does not build."));
    EXPECT_EQ(bodyFlowLine(run), QStringLiteral("Body flow: 0 cells, The project's vehicle does not build. (0.0 s)"));
}

}  // namespace
}  // namespace thlm
