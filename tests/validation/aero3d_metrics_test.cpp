// The 3-D flow action and its metric family on the least mesh the solver accepts (16/4/4 columns,
// 12 rows, 4 core rows, 8 slices): closed forms of the faceted mesh, the symmetry of the half model,
// the jet through the meshed nozzle exit, the restart and transient runs, and a flight run whose
// instants must be the flight's own.
#include "validation/aero3d_metrics.h"
#include "validation/metric_dispatch.h"
#include "validation/validation_case.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>

#include <cmath>

namespace thlm {
namespace {

constexpr double kPi = 3.14159265358979323846;

const char* kLeastMesh = R"("mesh": {"bodyColumns": 16, "aheadColumns": 4, "wakeColumns": 4, "radialCells": 12,
    "finSpanCells": 6, "wakeRadialCells": 4, "azimuthalCells": 8})";
// A 10° cone of 0.3 m on a cylinder of 0.3 m.
const char* kCone = R"("cone": {"halfAngleDeg": 10, "lengthM": 0.3, "cylinderLengthM": 0.3})";

QJsonObject objectOf(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    EXPECT_TRUE(document.isObject()) << json.toStdString();
    return document.object();
}

QJsonObject aeroObject(const char* rest) { return objectOf(QByteArray("{") + kCone + "," + kLeastMesh + rest + "}"); }

bool resolve(const Aero3dCaseResult& run, const char* name, double& actual)
{
    ValidationCase source;
    ValidationCaseRun caseRun;
    caseRun.source = &source;
    caseRun.aero3d = run;
    actual = 0.0;
    return resolveValidationMetric(caseRun, QString::fromLatin1(name), actual);
}

double metric(const Aero3dCaseResult& run, const char* name)
{
    double actual = 0.0;
    EXPECT_TRUE(resolve(run, name, actual)) << name;
    return actual;
}

// The solid motor and flown vehicle of the checkout's 3-D flight-run case.
ProjectData knsbProject()
{
    ValidationCase loaded;
    QString error;
    EXPECT_TRUE(loadValidationCase(
        QDir(QStringLiteral(THLM_SOURCE_DIR "/validation_cases")).filePath(QStringLiteral("227_aero3d_flight_run_instant_mapping.json")),
        loaded, error))
        << error.toStdString();
    return loaded.project;
}

TEST(Aero3dCase, MeshMeasuresAreThoseOfTheFacetedConeCylinder)
{
    const Aero3dCaseResult run = runAero3d(aeroObject(""), ProjectData());
    ASSERT_EQ(metric(run, "aero3d.mesh.valid"), 1.0) << run.note.toStdString();
    // N_φ·(N_r·N_x + N_c·N_b) = 8·(12·24 + 4·4); with a sting no wake core: 8·12·24.
    EXPECT_EQ(metric(run, "aero3d.mesh.cells"), 2432.0);
    const Aero3dCaseResult sting = runAero3d(
        objectOf(QByteArray("{") + kCone + R"(, "mesh": {"bodyColumns": 16, "aheadColumns": 4, "wakeColumns": 4,
            "radialCells": 12, "wakeRadialCells": 4, "azimuthalCells": 8, "sting": true}})"),
        ProjectData());
    EXPECT_EQ(metric(sting, "aero3d.mesh.cells"), 2304.0);
    EXPECT_EQ(metric(sting, "aero3d.mesh.baseWallAreaM2"), 0.0);
    // The body's 8 planar facets over the half turn, and the base polygon: exact for planar faces.
    const double n = 8.0;
    const double t = std::tan(10.0 * kPi / 180.0);
    const double rb = 0.3 * t;
    const double half = kPi / (2.0 * n);
    const double wall = n * std::sin(half) * (std::sqrt(1.0 + t * t * std::cos(half) * std::cos(half)) * t * 0.09 +
                                              2.0 * rb * 0.3);
    const double base = 0.5 * n * std::sin(kPi / n) * rb * rb;
    EXPECT_NEAR(metric(run, "aero3d.mesh.baseWallAreaM2") / base, 1.0, 1e-12);
    EXPECT_NEAR(metric(run, "aero3d.mesh.bodyWallAreaM2") / (wall + base), 1.0, 1e-12);  // the base is body wall too
    EXPECT_EQ(metric(run, "aero3d.mesh.finWallAreaM2"), 0.0);
    EXPECT_EQ(metric(run, "aero3d.mesh.negativeVolumes"), 0.0);
    EXPECT_LT(metric(run, "aero3d.mesh.closureError"), 1e-12);
    EXPECT_GT(metric(run, "aero3d.mesh.volumeM3"), 0.0);
    EXPECT_EQ(metric(run, "aero3d.mesh.finPlates"), 0.0);
    // No fin plate, no flow, no run: NaN, and unknown endings NaN too.
    for (const char* name : {"aero3d.mesh.finCellWidthM@1", "aero3d.flow.valid", "aero3d.flow.CN", "aero3d.sweep.ok",
                             "aero3d.transient.valid", "aero3d.restart.takesSameCondition", "aero3d.flightRun.ok",
                             "aero3d.jet.thrustN", "aero3d.mesh.nothing", "aero3d.nothing"})
        EXPECT_TRUE(std::isnan(metric(run, name))) << name;
}

TEST(Aero3dCase, SweepIsSymmetricInTheAngleOfAttack)
{
    // The mesh is mirror-symmetric about the pitch plane's normal and the relaxation does not
    // depend on cell order: C_N is odd in α and C_A even, and C_N vanishes at α = 0.
    const Aero3dCaseResult run = runAero3d(
        aeroObject(R"(, "flow": {"mach": 2, "maxIterations": 200},
            "sweep": {"mach": [2], "alphaDeg": [-2, 0, 2], "dampingRateHat": 0.002})"),
        ProjectData());
    ASSERT_EQ(metric(run, "aero3d.sweep.ok"), 1.0) << run.note.toStdString();
    const double up = metric(run, "aero3d.sweep.CN@2,2");
    EXPECT_GT(up, 0.0);  // the normal force turns with the angle
    EXPECT_NEAR(metric(run, "aero3d.sweep.CN@2,-2") / up, -1.0, 1e-4);
    EXPECT_NEAR(metric(run, "aero3d.sweep.CA@2,-2") / metric(run, "aero3d.sweep.CA@2,2"), 1.0, 1e-4);
    EXPECT_LT(std::abs(metric(run, "aero3d.sweep.CN@2,0")), 1e-6);
    EXPECT_EQ(metric(run, "aero3d.sweep.iterations@2,0"), run.sweep.points[1].iterations);
    EXPECT_EQ(metric(run, "aero3d.sweep.converged"), metric(run, "aero3d.sweep.converged@2,0") +
                                                          metric(run, "aero3d.sweep.converged@2,2") +
                                                          metric(run, "aero3d.sweep.converged@2,-2"));
    // Pitching about the nose tip, every station meets the air at an angle that opposes the turn:
    // the moment damps it.
    EXPECT_LT(metric(run, "aero3d.sweep.cmq@2"), 0.0);
    EXPECT_TRUE(std::isfinite(metric(run, "aero3d.sweep.cnq@2")));
    EXPECT_EQ(metric(run, "aero3d.sweep.dampingConverged"), run.sweep.dampingConverged.at(0) ? 1.0 : 0.0);
    // A sweep solves no single flow; points must match both numbers, damping its Mach number.
    for (const char* name : {"aero3d.flow.valid", "aero3d.flow.CN", "aero3d.sweep.cmq@3", "aero3d.sweep.CN@2",
                             "aero3d.sweep.CN@3,0", "aero3d.sweep.lift@2,0"})
        EXPECT_TRUE(std::isnan(metric(run, name))) << name;
}

// One steady flow at 2°, the restart checks and a refined time-accurate march, solved once.
const Aero3dCaseResult& steadyRun()
{
    static const Aero3dCaseResult run = runAero3d(
        aeroObject(R"(, "flow": {"mach": 2, "alphaDeg": 2, "maxIterations": 200}, "restartChecks": true,
            "transient": {"steps": 10, "flowLengths": 1, "refineAt": 0.5, "innerIterations": 5})"),
        ProjectData());
    return run;
}

TEST(Aero3dCase, WallLoadsAddUpToThePartsAndInviscidWallsHaveNoFriction)
{
    const Aero3dCaseResult& run = steadyRun();
    ASSERT_EQ(metric(run, "aero3d.flow.valid"), 1.0) << run.note.toStdString();
    const double body = metric(run, "aero3d.flow.part.0.CN");
    EXPECT_GT(body, 0.0);
    // The pressure and shear on every body face, doubled for the half model, is the body's force.
    EXPECT_NEAR(metric(run, "aero3d.flow.cnFrom@-1") / body, 1.0, 1e-12);
    EXPECT_EQ(metric(run, "aero3d.flow.cnFrom@1"), 0.0);  // aft of the body
    // The planar base carries no normal force; body and base make the whole.
    EXPECT_EQ(metric(run, "aero3d.flow.part.1.CN"), 0.0);
    EXPECT_NEAR(metric(run, "aero3d.flow.CN"), body, 1e-12 * body);
    // At the centre of a cylinder face, and across the cone.
    double station = 0.0;
    for (const aero3d::WallSample& w : run.flow.wallSamples)
        if (w.part == aero3d::kTagBody && w.centre.x > 0.4)
            station = w.centre.x;
    ASSERT_GT(station, 0.4);
    double friction = 0.0;
    ASSERT_TRUE(resolve(run, QStringLiteral("aero3d.flow.cfAt@%1").arg(station, 0, 'g', 17).toLatin1().constData(), friction));
    EXPECT_LT(std::abs(friction), 1e-12);
    EXPECT_LT(std::abs(metric(run, "aero3d.flow.cfFrom@0")), 1e-12);
    EXPECT_LT(std::abs(metric(run, "aero3d.flow.frictionCA")), 1e-12);
    EXPECT_EQ(metric(run, "aero3d.flow.limiterHeld"), run.flow.limiterHeldFrom >= 0 ? 1.0 : 0.0);
    for (const char* name : {"aero3d.flow.part.2.CN", "aero3d.flow.part.0", "aero3d.flow.part.0.CN.x",
                             "aero3d.flow.part.0.lift", "aero3d.flow.cfAt@2", "aero3d.flow.cnFrom@x", "aero3d.flow.nothing"})
        EXPECT_TRUE(std::isnan(metric(run, name))) << name;
}

TEST(Aero3dCase, RestartTakesOnlyItsOwnConditionAndTheMarchRefines)
{
    const Aero3dCaseResult& run = steadyRun();
    EXPECT_EQ(metric(run, "aero3d.restart.refusesOtherCondition"), 1.0);
    EXPECT_EQ(metric(run, "aero3d.restart.takesSameCondition"), 1.0);
    ASSERT_EQ(metric(run, "aero3d.transient.valid"), 1.0) << run.note.toStdString();
    const double relaxed = metric(run, "aero3d.transient.relaxedFraction");
    EXPECT_GE(relaxed, 0.0);
    EXPECT_LE(relaxed, 1.0);
    EXPECT_TRUE(run.refined);
    // The step-refinement figures were recorded at the refinement time of each march.
    EXPECT_NE(run.cnSteps, 0.0);
    EXPECT_NE(run.cnTwiceSteps, 0.0);
    EXPECT_NE(run.cnFourSteps, 0.0);
    EXPECT_TRUE(std::isfinite(metric(run, "aero3d.transient.refineRatio")));
    EXPECT_NEAR(metric(run, "aero3d.transient.CNvsSteady"), run.transient.cn / run.flow.cn - 1.0, 1e-15);
    EXPECT_TRUE(std::isnan(metric(run, "aero3d.transient.nothing")));
}

TEST(Aero3dCase, OneUnrefinedMarchHasNoRefineRatio)
{
    const Aero3dCaseResult run = runAero3d(
        aeroObject(R"(, "flow": {"mach": 2, "maxIterations": 101}, "transient": {"steps": 4, "innerIterations": 3})"),
        ProjectData());
    ASSERT_EQ(metric(run, "aero3d.transient.valid"), 1.0) << run.note.toStdString();
    EXPECT_FALSE(run.refined);
    EXPECT_TRUE(std::isnan(metric(run, "aero3d.transient.refineRatio")));
    EXPECT_TRUE(std::isnan(metric(run, "aero3d.restart.refusesOtherCondition")));
}

TEST(Aero3dCase, RefusalsAreNotesAndLeaveNaN)
{
    const Aero3dCaseResult model = runAero3d(aeroObject(R"(, "flow": {"model": "euler"})"), ProjectData());
    EXPECT_EQ(model.note, QStringLiteral("Unknown flow model \"euler\" (inviscid, laminar or turbulent)."));
    EXPECT_EQ(metric(model, "aero3d.mesh.valid"), 1.0);
    EXPECT_TRUE(std::isnan(metric(model, "aero3d.flow.valid")));

    const Aero3dCaseResult nose = runAero3d(objectOf(R"({"nose": {"shape": "blunt", "fineness": 3}})"), ProjectData());
    EXPECT_EQ(nose.note, QStringLiteral("Unknown nose shape."));
    EXPECT_EQ(metric(nose, "aero3d.mesh.valid"), 0.0);
    EXPECT_TRUE(std::isnan(metric(nose, "aero3d.mesh.cells")));

    const Aero3dCaseResult vehicle = runAero3d(objectOf(R"({"mesh": {}})"), ProjectData());
    EXPECT_EQ(vehicle.note, QStringLiteral("The project's vehicle does not build."));
    EXPECT_EQ(metric(vehicle, "aero3d.mesh.valid"), 0.0);

    // A mesh the settings fold or cannot divide stops the run: every name but the validity reads NaN.
    const Aero3dCaseResult refused = runAero3d(
        objectOf(QByteArray("{") + kCone + R"(, "mesh": {"bodyColumns": 2}, "flow": {"mach": 2}})"), ProjectData());
    EXPECT_EQ(metric(refused, "aero3d.mesh.valid"), 0.0);
    EXPECT_FALSE(refused.flowRequested);
    for (const char* name : {"aero3d.mesh.cells", "aero3d.mesh.closureError", "aero3d.flow.valid"})
        EXPECT_TRUE(std::isnan(metric(refused, name))) << name;

    const Aero3dCaseResult empty = runAero3d(QJsonObject(), ProjectData());
    EXPECT_FALSE(empty.requested);
}

TEST(Aero3dCase, TheJetLeavesTheMeshedExitAsTheMotorsExitState)
{
    const Aero3dCaseResult run = runAero3d(
        objectOf(QByteArray("{") + kCone + R"(, "mesh": {"bodyColumns": 16, "aheadColumns": 4, "wakeColumns": 4,
            "radialCells": 12, "wakeRadialCells": 8, "azimuthalCells": 8, "sting": true}, "jet": {},
            "flow": {"mach": 2, "maxIterations": 150}})"),
        knsbProject());
    ASSERT_TRUE(run.jetRequested) << run.note.toStdString();
    ASSERT_EQ(metric(run, "aero3d.flow.valid"), 1.0) << run.note.toStdString();
    EXPECT_FALSE(run.mesh.sting);  // the jet takes the sting's place
    // The exit is meshed by 8 planar sectors over the half turn, mirrored: 8·sin(π/8)/π of the circle.
    EXPECT_NEAR(metric(run, "aero3d.jet.meshedAreaRatio"), 8.0 * std::sin(kPi / 8.0) / kPi, 1e-12);
    // The supersonic exit state is imposed on its faces: ρ_e·u_e and ρ_e·u_e² + p_e − p∞ per area.
    EXPECT_NEAR(metric(run, "aero3d.jet.massFlowRatio"), 1.0, 1e-9);
    EXPECT_NEAR(metric(run, "aero3d.jet.thrustRatio"), 1.0, 1e-9);
    EXPECT_GT(metric(run, "aero3d.jet.thrustN"), 0.0);
    // Continuity through the nozzle: the exit state's ρ_e·u_e over the exit area is the motor's
    // mass flow at the jet's instant.
    EXPECT_NEAR(metric(run, "aero3d.jet.massFlowVsMotor"), 0.0, 1e-3);
    EXPECT_TRUE(std::isnan(metric(run, "aero3d.jet.nothing")));
}

TEST(Aero3dCase, FlightRunInstantsAreTheFlightsOwn)
{
    // From the free stream at every instant (no iterations carried), each frame is the check
    // solve itself: the C_N mismatch is exactly 0.
    const Aero3dCaseResult run = runAero3d(
        objectOf(QByteArray("{") + kLeastMesh + R"(, "flow": {"maxIterations": 101},
            "flightRun": {"instants": 2, "fromMinMach": true, "spanS": 0.5}})"),
        knsbProject());
    ASSERT_EQ(metric(run, "aero3d.flightRun.ok"), 1.0) << run.note.toStdString();
    EXPECT_EQ(metric(run, "aero3d.flightRun.frames"), 2.0);
    EXPECT_LT(metric(run, "aero3d.flightRun.mappingError"), 1e-9);
    EXPECT_EQ(metric(run, "aero3d.flightRun.cnMismatch"), 0.0);
    EXPECT_EQ(metric(run, "aero3d.flightRun.carriedInstants"), 0.0);
    EXPECT_GE(metric(run, "aero3d.flightRun.mach@0"), 0.3);  // the run starts where the flight reaches Mach 0.3
    EXPECT_EQ(metric(run, "aero3d.flightRun.checkCn@1"), metric(run, "aero3d.flightRun.cn@1"));
    EXPECT_EQ(metric(run, "aero3d.flightRun.liftSign"), 1.0);
    for (const char* name : {"aero3d.flightRun.cn@2", "aero3d.flightRun.cn@-1", "aero3d.flightRun.freshCn@0",
                             "aero3d.flightRun.carryGain", "aero3d.flightRun.cn", "aero3d.flightRun.nothing"})
        EXPECT_TRUE(std::isnan(metric(run, name))) << name;
}

}  // namespace
}  // namespace thlm
