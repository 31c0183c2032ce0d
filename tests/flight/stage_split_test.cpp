// The split of a two-stage project at its joint: the checks of the second stage and where each fin
// set and mass item goes.
#include "flight/stage_split.h"
#include "flight_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace thlm;
using namespace thlm::test;

namespace {

VehicleFinSet finsAt(double aftOffsetM, double rootChordM)
{
    VehicleFinSet fins;
    fins.count = 3;
    fins.rootChordM = rootChordM;
    fins.tipChordM = 0.05;
    fins.spanM = 0.06;
    fins.sweepM = 0.05;
    fins.thicknessM = 0.003;
    fins.aftOffsetM = aftOffsetM;
    fins.massKg = 0.05;
    return fins;
}

// A nose of 0.3 m and three body sections of 0.7, 0.5 and 0.5 m: 2 m long, the joint after the
// first section at 1.0 m.
ProjectData twoStageProject()
{
    ProjectData project;
    project.engineType = EngineType::Solid;
    FlightInputs& f = project.flight;
    f.vehicle.bodyDiameterM = 0.066;
    f.vehicle.nose.lengthM = 0.3;
    f.vehicle.nose.massKg = 0.1;
    for (double length : {0.7, 0.5, 0.5})
        f.vehicle.body.append(VehicleBodySection{QString(), length, 0.0, 0.2});
    f.vehicle.fins = {finsAt(1.0, 0.1), finsAt(0.0, 0.13)};
    f.vehicle.masses = {VehicleMassItem{QStringLiteral("Payload"), 0.2, 0.5, 0.1},
                        VehicleMassItem{QStringLiteral("At the joint"), 0.1, 1.0, 0.0}};
    f.vehicle.aeroTable.mach = {0.3, 0.8};
    f.vehicle.aeroTable.alphaDeg = {4.0};
    f.vehicle.aeroTable.cn = {0.1, 0.12};
    f.vehicle.aeroTable.xcpM = {1.5, 1.5};
    f.stage2.enabled = true;
    f.stage2.sustainerBodySections = 1;
    f.stage2.motor = motorFileOf({0.0, 0.05, 1.0, 1.1}, {0.0, 200.0, 150.0, 0.0}, 0.2, 0.4);
    f.stage2.motor.lengthM = 0.25;
    f.stage2.nozzleExitAftM = 0.02;
    return project;
}

struct Split {
    bool ok = false;
    ProjectData stack;
    ProjectData sustainer;
    QList<QString> problems;
    QList<int> map;
    double joint = 0.0;
};

Split split(const ProjectData& project)
{
    Split s;
    s.ok = stagedProjects(project, s.stack, s.sustainer, s.problems, &s.map, &s.joint);
    return s;
}

}  // namespace

TEST(StageSplit, StackAndSustainer)
{
    const Split s = split(twoStageProject());
    ASSERT_TRUE(s.ok) << s.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(s.joint, 1.0);
    // The forward fins end 1 m from the tail, exactly at the joint: they fly on with the sustainer.
    EXPECT_EQ(s.map, QList<int>{0});
    const VehicleInputs& upper = s.sustainer.flight.vehicle;
    EXPECT_EQ(upper.body.size(), 1);
    ASSERT_EQ(upper.fins.size(), 1);
    EXPECT_EQ(upper.fins.first().aftOffsetM, 0.0);
    ASSERT_EQ(upper.masses.size(), 1);  // the item exactly at the joint stays with the booster
    EXPECT_EQ(upper.masses.first().name, QStringLiteral("Payload"));
    EXPECT_EQ(upper.motor.nozzleExitAftM, 0.02);
    EXPECT_TRUE(upper.aeroTable.isEmpty());  // solved for the stack, not for the sustainer alone
    EXPECT_TRUE(upper.bodyPressureDrag.mach.empty());
    EXPECT_EQ(s.sustainer.flight.motorSource, FlightMotorSource::File);
    EXPECT_EQ(s.sustainer.flight.motorFile.name, QStringLiteral("T1"));
    EXPECT_EQ(s.sustainer.flight.stageLabel, QStringLiteral("Sustainer"));
    EXPECT_FALSE(s.sustainer.flight.stage2.enabled);

    EXPECT_EQ(s.stack.flight.stageLabel, QStringLiteral("Booster"));
    EXPECT_FALSE(s.stack.flight.stage2.enabled);
    EXPECT_FALSE(s.stack.flight.vehicle.aeroTable.isEmpty());
    const VehicleMassItem& loaded = s.stack.flight.vehicle.masses.last();
    EXPECT_EQ(loaded.name, QStringLiteral("Sustainer motor (loaded)"));
    EXPECT_EQ(loaded.massKg, 0.4);
    // Its forward end 0.25 m ahead of an exit 0.02 m aft of the joint, its centre half way.
    EXPECT_DOUBLE_EQ(loaded.stationM, 1.0 + 0.02 - 0.25 + 0.125);
    EXPECT_EQ(loaded.lengthM, 0.25);
}

TEST(StageSplit, FinSetsNearTheJoint)
{
    struct Case {
        const char* name;
        VehicleFinSet fins;
        bool sustainer;
        QString problem;
    };
    VehicleFinSet outlined = finsAt(0.85, 0.1);  // its trapezoid alone would lie aft of the joint
    outlined.outline = {QPointF(0, 0), QPointF(0.1, 0.05), QPointF(0.2, 0)};
    const Case cases[] = {
        {"flush with the tail", finsAt(0.0, 0.1), false, {}},
        {"trailing edge 1e-9 m aft of the joint", finsAt(1.0 - 1e-9, 0.1), true, {}},
        {"root across the joint", finsAt(0.95, 0.15), false,
         "flight.vehicle.fins[0]: the fin root (stations 0.9 to 1.05 m) crosses the stage joint at 1 m"},
        {"wholly aft of the joint", finsAt(0.5, 0.2), false, {}},
        {"an outline's last x is its root chord", outlined, false,
         "flight.vehicle.fins[0]: the fin root (stations 0.95 to 1.15 m) crosses the stage joint at 1 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectData project = twoStageProject();
        project.flight.vehicle.fins = {c.fins};
        const Split s = split(project);
        EXPECT_EQ(s.ok, c.problem.isEmpty());
        if (!c.problem.isEmpty()) {
            EXPECT_EQ(s.problems, QList<QString>{c.problem});
            continue;
        }
        EXPECT_EQ(s.sustainer.flight.vehicle.fins.size(), c.sustainer ? 1 : 0);
    }
}

TEST(StageSplit, ChecksOfTheSecondStage)
{
    struct Case {
        const char* name;
        std::function<void(FlightInputs&)> change;
        QList<QString> problems;
    };
    const Case cases[] = {
        {"no built vehicle", [](FlightInputs& f) { f.vehicle = VehicleInputs{}, f.stage2.separationDelayS = -1; },
         {"flight.stage2: a second stage needs a built vehicle (flight.vehicle)"}},
        {"all sections to the sustainer", [](FlightInputs& f) { f.stage2.sustainerBodySections = 3; },
         {"flight.stage2.sustainerBodySections: must be from 1 to 2, leaving the booster at least one body section "
          "(got 3)"}},
        {"no sustainer motor", [](FlightInputs& f) { f.stage2.motor = MotorFileData{}; },
         {"flight.stage2.motor: no sustainer motor file imported"}},
        {"the sustainer motor's own problems",
         [](FlightInputs& f) { f.stage2.motor.lengthM = 0, f.stage2.motor.thrustN.back() = 5; },
         {"flight.stage2.motor.lengthM: must be above 0 (got 0)",
          "flight.stage2.motor: the last point's thrust must be 0 (it marks the burn time)"}},
        {"NaN separation delay", [](FlightInputs& f) { f.stage2.separationDelayS = std::nan(""); },
         {"flight.stage2.separationDelayS: must be from 0 to 60 s (got nan)"}},
        {"ignition delay", [](FlightInputs& f) { f.stage2.ignitionDelayS = 61; },
         {"flight.stage2.ignitionDelayS: must be from 0 to 60 s (got 61)"}},
        {"nozzle exit", [](FlightInputs& f) { f.stage2.nozzleExitAftM = -std::numeric_limits<double>::infinity(); },
         {"flight.stage2.nozzleExitAftM: must be a finite number of metres"}},
        {"booster parachute", [](FlightInputs& f) { f.stage2.boosterParachuteDiameterM = 0.5; },
         {"flight.stage2.boosterParachuteDragCoefficient: must be more than 0 with a booster parachute (got 0)"}},
        {"booster drogue", [](FlightInputs& f) { f.stage2.boosterDrogueDiameterM = -1; },
         {"flight.stage2.boosterDrogueDiameterM: must be 0 (none) or more (got -1)"}},
        {"booster deploy height without a main", [](FlightInputs& f) { f.stage2.boosterMainDeployAltitudeM = 300; },
         {"flight.stage2.boosterMainDeployAltitudeM: a deploy height is given but the booster has no main "
          "parachute"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectData project = twoStageProject();
        c.change(project.flight);
        Split s = split(project);
        s.stack.projectName = QStringLiteral("untouched");
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(s.problems, c.problems);
        EXPECT_EQ(s.joint, 0.0);
    }
    ProjectData project = twoStageProject();
    project.flight.stage2.boosterMainDeployAltitudeM = 0.0;
    EXPECT_TRUE(split(project).ok);
}

TEST(StageSplit, EverySecondStageNumberRefusesNaNInfinitiesAndItsRange)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Input {
        const char* name;
        std::function<void(Stage2Inputs&, double)> set;
        QString message;  // %1: the value as the split writes it
        std::vector<double> outOfRange;
    };
    const Input inputs[] = {
        {"separationDelayS", [](Stage2Inputs& s, double v) { s.separationDelayS = v; },
         "flight.stage2.separationDelayS: must be from 0 to 60 s (got %1)", {-0.5, 60.5}},
        {"ignitionDelayS", [](Stage2Inputs& s, double v) { s.ignitionDelayS = v; },
         "flight.stage2.ignitionDelayS: must be from 0 to 60 s (got %1)", {-0.5, 60.5}},
        {"nozzleExitAftM", [](Stage2Inputs& s, double v) { s.nozzleExitAftM = v; },
         "flight.stage2.nozzleExitAftM: must be a finite number of metres", {}},
        {"boosterParachuteDiameterM", [](Stage2Inputs& s, double v) { s.boosterParachuteDiameterM = v; },
         "flight.stage2.boosterParachuteDiameterM: must be 0 (none) or more (got %1)", {-0.1}},
        {"boosterParachuteDragCoefficient",
         [](Stage2Inputs& s, double v) { s.boosterParachuteDiameterM = 0.5, s.boosterParachuteDragCoefficient = v; },
         "flight.stage2.boosterParachuteDragCoefficient: must be more than 0 with a booster parachute (got %1)",
         {0.0, -1.0}},
        {"boosterDrogueDiameterM", [](Stage2Inputs& s, double v) { s.boosterDrogueDiameterM = v; },
         "flight.stage2.boosterDrogueDiameterM: must be 0 (none) or more (got %1)", {-0.1}},
        {"boosterDrogueDragCoefficient",
         [](Stage2Inputs& s, double v) { s.boosterDrogueDiameterM = 0.2, s.boosterDrogueDragCoefficient = v; },
         "flight.stage2.boosterDrogueDragCoefficient: must be more than 0 with a booster drogue (got %1)",
         {0.0, -1.0}},
        {"boosterMainDeployAltitudeM", [](Stage2Inputs& s, double v) { s.boosterMainDeployAltitudeM = v; },
         "flight.stage2.boosterMainDeployAltitudeM: must be 0 (at its apogee) or more (got %1)", {-1.0}},
    };
    for (const Input& input : inputs) {
        std::vector<double> values = input.outOfRange;
        values.insert(values.end(), {kNaN, kInf, -kInf});
        for (double value : values) {
            const QString got = QString::number(value, 'g', 6);
            SCOPED_TRACE(std::string(input.name) + " = " + got.toStdString());
            ProjectData project = twoStageProject();
            input.set(project.flight.stage2, value);
            const Split s = split(project);
            EXPECT_FALSE(s.ok);
            EXPECT_EQ(s.problems, QList<QString>{input.message.contains(QLatin1String("%1")) ? input.message.arg(got)
                                                                                             : input.message});
        }
    }
}
