// The two-stage example flown: separation and ignition on time, the merged result, the endings
// of a stack or sustainer that reach apogee too early, and the share of an added mass.
#include "flight/flight_solve.h"
#include "flight/stage_split.h"
#include "flight_fixtures.h"
#include "vehicle/vehicle_build.h"
#include "vehicle/vehicle_mass_state.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace thlm;
using namespace thlm::test;

namespace {

struct Flown {
    EngineSolveResult motor;
    FlightResult flight;
};

Flown fly(const ProjectData& project, const FlightVariation& variation = {})
{
    Flown f;
    f.motor = motorSolveOf(project);
    EngineSolveResult result = f.motor;
    solveFlight(project, result, variation);
    f.flight = result.flight;
    return f;
}

const ProjectData& twoStage()
{
    static const ProjectData project = exampleProject("two_stage_rocket.json");
    return project;
}

const Flown& twoStageFlown()
{
    static const Flown flown = fly(twoStage());
    return flown;
}

}  // namespace

TEST(StagedFlight, SeparatesAndIgnitesOnTime)
{
    const Flown& f = twoStageFlown();
    const FlightResult& r = f.flight;
    ASSERT_TRUE(r.solved) << r.termination_reason.toStdString() << " " << r.errors.join(' ').toStdString();
    EXPECT_EQ(r.termination_reason, QStringLiteral("landed"));
    EXPECT_TRUE(r.staged);
    const double burnout = f.motor.burn.curve.timeS.back();
    EXPECT_EQ(r.burnout_time_s, burnout);
    EXPECT_DOUBLE_EQ(r.separation_time_s, burnout + 0.5);
    EXPECT_DOUBLE_EQ(r.sustainer_ignition_time_s, r.separation_time_s + 1.0);
    EXPECT_LT(r.stop_time_s, 0.0);
    EXPECT_GT(r.separation_altitude_m, r.burnout_altitude_m);
    EXPECT_GT(r.sustainer_burnout_time_s, r.sustainer_ignition_time_s);
    EXPECT_GT(r.apogee_m, r.sustainer_burnout_altitude_m);
    EXPECT_GT(r.landing_time_s, r.apogee_time_s);

    // One clock through both stages, every column as long as the time column.
    const FlightCurve& c = r.curve;
    for (size_t k = 1; k < c.time_s.size(); ++k)
        ASSERT_GE(c.time_s[k], c.time_s[k - 1]) << k;
    for (const auto* column : {&c.altitude_m, &c.mach, &c.cg_station_m, &c.stability_margin_cal, &c.attitude_deg})
        EXPECT_EQ(column->size(), c.time_s.size());
    // The sustainer's samples start at separation and carry its own, lighter mass.
    size_t first = 0;
    while (c.time_s[first] < r.separation_time_s)
        ++first;
    EXPECT_DOUBLE_EQ(c.time_s[first], r.separation_time_s);
    EXPECT_LT(c.mass_kg[first + 1], c.mass_kg[first - 1]);
    EXPECT_DOUBLE_EQ(r.sustainer_mass_kg, c.mass_kg.back() + twoStage().flight.stage2.motor.propellantMassKg);
    // The loads of the stage with the larger bending moment, marked with its phase.
    ASSERT_TRUE(r.loads.valid);
    EXPECT_TRUE(r.loads.phase == QStringLiteral("stack") || r.loads.phase == QStringLiteral("sustainer"));

    EXPECT_TRUE(r.basis.contains(QStringLiteral(" Two stages: the stack (the whole vehicle on the booster motor, the "
                                                "sustainer's motor carried loaded as a point mass at its centre of "
                                                "gravity) is flown to the booster's burnout plus 0.5 s, where it "
                                                "separates at 1.05 m from the nose tip; from that state the sustainer "
                                                "(the nose and the first 1 body sections, the fin sets and masses "
                                                "forward of the joint, on its motor file \"TEST-S1\" with the nozzle "
                                                "exit 0 m aft of the joint) coasts 1 s, burns and flies on as above.")))
        << r.basis.toStdString();
}

TEST(StagedFlight, SustainerFliesWithoutTheStacksCfdTable)
{
    // A 3-D table solved for the whole vehicle describes the stack; the sustainer flies on its
    // build-up, with no warning that its shape has changed since the table.
    ProjectData project = twoStage();
    VehicleAeroTable& table = project.flight.vehicle.aeroTable;
    table.mach = {0.1, 2.0};
    // Wide enough for the whole flight: leaving the table's range is a jump in the forces.
    table.alphaDeg = {2.0, 4.0, 8.0, 12.0};
    table.cn = {0.31, 0.63, 1.26, 1.9, 0.35, 0.7, 1.4, 2.1};
    table.xcpM = {1.25, 1.25, 1.24, 1.23, 1.27, 1.27, 1.26, 1.25};
    table.source = QStringLiteral("test sweep");
    table.shapeKey = vehicleShapeKey(project.flight.vehicle);
    const FlightResult r = fly(project).flight;
    ASSERT_TRUE(r.solved) << r.termination_reason.toStdString();
    for (const QString& w : r.warnings)
        EXPECT_FALSE(w.contains(QStringLiteral("3-D CFD"))) << w.toStdString();
    EXPECT_TRUE(r.basis.contains(QStringLiteral("the normal force and its centre of pressure from the 3-D CFD table "
                                                "instead, below Mach 0.1 its values there: test sweep")));
}

TEST(StagedFlight, TheSpentBoosterFallsToTheGround)
{
    const FlightResult& r = twoStageFlown().flight;
    ASSERT_TRUE(r.solved);
    const BoosterFlight& b = r.booster;
    ASSERT_TRUE(b.flown);
    ASSERT_FALSE(b.curve.time_s.empty());
    EXPECT_EQ(b.curve.time_s.front(), r.separation_time_s);
    EXPECT_EQ(b.curve.altitude_m.front(), r.separation_altitude_m);
    EXPECT_GT(b.curve.altitude_m.back(), 0.0);
    EXPECT_LT(b.curve.altitude_m.back(), 1e-9);
    EXPECT_EQ(b.landing_time_s, b.curve.time_s.back());
    EXPECT_GT(b.apogee_m, r.separation_altitude_m);
    EXPECT_LT(b.apogee_m, r.apogee_m);
    // The booster tube with its four fins and the spent motor.
    EXPECT_GT(b.mass_kg, 0.25 + 0.12);
    EXPECT_NEAR(b.mass_kg, r.liftoff_mass_kg - r.sustainer_mass_kg - twoStageFlown().motor.burn.propellantMassKg,
                1e-6);
    EXPECT_EQ(b.parachute_drag_area_m2, 0.0);
    EXPECT_TRUE(r.basis.contains(QStringLiteral(" It has no parachute.")));
}

TEST(StagedFlight, AnAddedMassIsSharedByLiftOffMass)
{
    ProjectData stack, sustainer;
    QList<QString> problems;
    ASSERT_TRUE(stagedProjects(twoStage(), stack, sustainer, problems));
    const EngineSolveResult& motor = twoStageFlown().motor;
    const double stackMass = vehicleMassAt(buildVehicle(stack), motor, 0.0).massKg;
    const double sustainerMass = vehicleMassAt(buildVehicle(sustainer), motor, 0.0).massKg;
    FlightVariation heavier;
    heavier.addedMassKg = 1.0;
    const FlightResult r = fly(twoStage(), heavier).flight;
    ASSERT_TRUE(r.solved);
    const FlightResult& base = twoStageFlown().flight;
    EXPECT_NEAR(r.liftoff_mass_kg - base.liftoff_mass_kg, 1.0, 1e-12);
    EXPECT_NEAR(r.sustainer_mass_kg - base.sustainer_mass_kg, sustainerMass / stackMass, 1e-12);
}

TEST(StagedFlight, StagesThatReachApogeeTooEarly)
{
    ProjectData project = twoStage();
    project.flight.stage2.separationDelayS = 30.0;
    FlightResult r = fly(project).flight;
    EXPECT_TRUE(r.attempted);
    EXPECT_FALSE(r.solved);
    EXPECT_EQ(r.termination_reason, QStringLiteral("separation_after_apogee"));
    EXPECT_GT(r.apogee_m, 0.0);
    ASSERT_EQ(r.errors.size(), 1);
    EXPECT_TRUE(r.errors.first().startsWith(QStringLiteral("the stack reaches its apogee (")));
    EXPECT_TRUE(r.warnings.last().startsWith(QStringLiteral("SEPARATION AFTER APOGEE — the stack reaches")));
    EXPECT_TRUE(r.warnings.last().endsWith(QStringLiteral(". Nothing past the apogee was flown.")));

    project = twoStage();
    project.flight.stage2.ignitionDelayS = 30.0;
    r = fly(project).flight;
    EXPECT_FALSE(r.solved);
    EXPECT_EQ(r.termination_reason, QStringLiteral("ignition_after_apogee"));
    ASSERT_EQ(r.errors.size(), 1);
    EXPECT_TRUE(r.errors.first().startsWith(QStringLiteral("the sustainer reaches its apogee (")));
    EXPECT_TRUE(r.errors.first().endsWith(QStringLiteral(" (separation plus the ignition delay): shorten the ignition "
                                                         "delay")));
    EXPECT_EQ(r.warnings.last(), QStringLiteral("IGNITION AFTER APOGEE — ") + r.errors.first() + QStringLiteral("."));
}

TEST(StagedFlight, SeparationWithoutDelayAndRefusedSplits)
{
    ProjectData project = twoStage();
    project.flight.stage2.separationDelayS = 0.0;
    const Flown f = fly(project);
    ASSERT_TRUE(f.flight.solved);
    EXPECT_EQ(f.flight.separation_time_s, f.motor.burn.curve.timeS.back());

    project = twoStage();
    project.flight.problems = {QStringLiteral("flight.z: unknown key")};
    project.flight.stage2.sustainerBodySections = 5;  // not checked: the reading problems stop it first
    FlightResult r = fly(project).flight;
    EXPECT_EQ(r.termination_reason, QStringLiteral("invalid_input"));
    EXPECT_EQ(r.errors, QList<QString>{QStringLiteral("flight.z: unknown key")});

    project.flight.problems.clear();
    r = fly(project).flight;
    EXPECT_EQ(r.termination_reason, QStringLiteral("invalid_input"));
    EXPECT_EQ(r.errors.size(), 1);
    EXPECT_TRUE(r.errors.first().startsWith(QStringLiteral("flight.stage2.sustainerBodySections: must be from 1 to 1")));
}
