#include "engine/apogee_design.h"
#include "engine/engine_solve.h"
#include "motors/solid/motor_texts.h"
#include "motors/solid/solid_sizing.h"
#include "vehicle/vehicle_layout.h"
#include "project/project_json.h"
#include "tests/support/memory_limits.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

namespace thlm {
namespace {

ProjectData example(const char* fileName)
{
    QFile file(QStringLiteral(":/examples/") + QString::fromUtf8(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return ProjectData{};
    return projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
}

// The solid example with sizing targets for a 1.5 s burn of a 50 mm grain at 3.5 MPa and no
// impulse target, so the search starts at 500 N·s.
ProjectData solidWithTargets()
{
    ProjectData project = example("solid_rocket_knsb.json");
    project.solid.sizing = {0.0, 1.5, 3.5e6, 0.05};
    return project;
}

ProjectData hybridWithTargets()
{
    ProjectData project = example("hybrid_rocket_nitrous.json");
    project.hybrid.sizing = {250.0, 6.5, 2.5e6, 0.0, 0.06};
    return project;
}

bool vehicleIsLaidOut(const ProjectData& designed)
{
    const FlightInputs& f = designed.flight;
    return !vehicleIsEmpty(f.vehicle) && f.vehicleMassKg == 0.0 && f.bodyDiameterM == 0.0 && f.dragCoefficient == 0.0;
}

TEST(ApogeeDesign, RefusalsInTheirOrder)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QString notSolid = QStringLiteral("Design for apogee works on a solid or hybrid project.");
    const QString onFile = QStringLiteral(
        "Design for apogee sizes this project's motor; the flight is on a motor file. Fly the project's motor, or "
        "choose a motor file with the impulse wanted.");
    const QString apogee = QStringLiteral("The apogee wanted must be from 50 m to 80 km above the launch site.");
    const QString payload = QStringLiteral("The payload mass must be 0 or more.");
    const QString targets = QStringLiteral(
        "Fill in the motor's sizing targets in Define > Motor first (burn time, pressure, grain diameter). The "
        "impulse is what this changes.");

    ProjectData liquid;
    liquid.engineType = EngineType::Liquid;
    ProjectData onMotorFile = solidWithTargets();
    onMotorFile.flight.motorSource = FlightMotorSource::File;
    ProjectData noBurnTime = solidWithTargets();
    noBurnTime.solid.sizing.burnTimeS = 0.0;
    ProjectData nanBurnTime = hybridWithTargets();
    nanBurnTime.hybrid.sizing.burnTimeS = nan;
    const ProjectData solid = solidWithTargets();

    struct Case {
        const char* name;
        const ProjectData& project;
        double apogeeM, payloadKg;
        const QString& message;
    };
    const Case cases[] = {
        {"liquid", liquid, 1000, 0, notSolid},
        {"liquid before a bad apogee", liquid, 10, -1, notSolid},
        {"motor file", onMotorFile, 1000, 0, onFile},
        {"apogee 49.9 m", solid, 49.9, 0, apogee},
        {"apogee 80000.1 m", solid, 80000.1, 0, apogee},
        {"apogee not a number", solid, nan, 0, apogee},
        {"apogee infinite", solid, inf, 0, apogee},
        {"payload -0.001 kg", solid, 1000, -0.001, payload},
        {"payload not a number", solid, 1000, nan, payload},
        {"payload infinite", solid, 1000, inf, payload},
        {"no burn time", noBurnTime, 1000, 0, targets},
        {"hybrid burn time not a number", nanBurnTime, 1000, 0, targets},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ApogeeDesignResult r = designForApogee(c.project, c.apogeeM, c.payloadKg);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.motorsTried, 0);
        EXPECT_EQ(r.apogeeM, 0.0);
        EXPECT_EQ(r.impulseNs, 0.0);
    }
}

TEST(ApogeeDesign, TheRangeEndsAreAcceptedAndAFirstTrialKeepsItsOwnMessage)
{
    // Without a grain diameter the sizing refuses before any solve: cheap proof that the call got
    // past every refusal to its first trial.
    ProjectData project = solidWithTargets();
    project.solid.sizing.grainOuterDiameterM = 0.0;
    ProjectData at500 = project;
    at500.solid.sizing.totalImpulseNs = 500.0;
    const QString sizing = sizeSolidMotor(at500).message;
    ASSERT_FALSE(sizing.isEmpty());
    for (const auto& [apogeeM, payloadKg] : {std::pair{50.0, 0.0}, {80000.0, -0.0}, {1000.0, 2.5}}) {
        const ApogeeDesignResult r = designForApogee(project, apogeeM, payloadKg);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, sizing);
        EXPECT_EQ(r.motorsTried, 1);
        EXPECT_EQ(r.impulseNs, 0.0);
    }
}

TEST(ApogeeDesign, AStartImpulseThatAlreadyReachesTheApogeeReturnsAtOnce)
{
    // The solid example without an impulse target starts at 500 N·s; asking for the apogee that
    // trial reaches must end the search after that one trial.
    const ProjectData project = solidWithTargets();
    ApogeeDesignState state{project, 0.3, 0};
    const ApogeeTrial trial = apogeeTrialAt(state, 500.0);
    ASSERT_TRUE(trial.ok) << trial.message.toStdString();
    EXPECT_EQ(state.trials, 1);

    const ApogeeDesignResult r = designForApogee(project, trial.apogeeM, 0.3);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.motorsTried, 1);
    EXPECT_EQ(r.impulseNs, 500.0);
    EXPECT_EQ(r.apogeeM, trial.apogeeM);
    const QString apogee = QString::number(trial.apogeeM, 'f', 0);
    EXPECT_EQ(r.message, QStringLiteral("Motor sized for 500 N·s, vehicle laid out around it: apogee %1 m (asked for "
                                        "%1 m), 1 motors tried. Motor hardware mass was kept as entered; check it for "
                                        "the new size. Vehicle masses other than the payload are placeholders.")
                             .arg(apogee));
    EXPECT_EQ(r.project.solid.sizing.totalImpulseNs, 500.0);
    EXPECT_TRUE(vehicleIsLaidOut(r.project));
    // The designed project flies to the apogee reported.
    const EngineSolveResult flown = solveEngine(r.project, nullptr, nullptr);
    ASSERT_TRUE(flown.flight.solved);
    EXPECT_EQ(flown.flight.apogee_m, r.apogeeM);
    EXPECT_NEAR(flown.burn.totalImpulseAmbientNS, 500.0, 0.05 * 500.0);
    // Its vehicle is the one laid out around the designed motor, not the example's own.
    ProjectData motorOnly = r.project;
    motorOnly.flight.vehicle = VehicleInputs{};
    const VehicleLayoutResult layout =
        layOutVehicleAroundMotor(motorOnly, solveEngine(motorOnly, nullptr, nullptr), 0.3);
    ASSERT_TRUE(layout.ok);
    EXPECT_EQ(vehicleInputsToJson(r.project.flight.vehicle), vehicleInputsToJson(layout.vehicle));
    EXPECT_NE(vehicleInputsToJson(r.project.flight.vehicle), vehicleInputsToJson(project.flight.vehicle));
}

TEST(ApogeeDesign, AHybridTrialAsksForTheImpulseOverTheBurnTime)
{
    const ProjectData project = hybridWithTargets();
    const double start = 250.0 * 6.5;
    ApogeeDesignState state{project, 0.5, 0};
    const ApogeeTrial trial = apogeeTrialAt(state, start);
    ASSERT_TRUE(trial.ok) << trial.message.toStdString();
    const ApogeeDesignResult r = designForApogee(project, trial.apogeeM, 0.5);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.motorsTried, 1);
    EXPECT_EQ(r.impulseNs, start);
    const HybridSizingTargets& sizing = r.project.hybrid.sizing;
    EXPECT_NEAR(sizing.thrustN * sizing.burnTimeS, r.impulseNs, 1e-9 * r.impulseNs);
    EXPECT_TRUE(vehicleIsLaidOut(r.project));
}

TEST(ApogeeDesign, TheSolidExampleIsDesignedForFifteenHundredMetres)
{
    const ProjectData project = solidWithTargets();
    const ApogeeDesignResult r = designForApogee(project, 1500.0, 0.3);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_LE(r.motorsTried, 65);
    EXPECT_NEAR(r.apogeeM, 1500.0, 0.002 * 1500.0);
    EXPECT_EQ(r.project.solid.sizing.totalImpulseNs, r.impulseNs);
    EXPECT_TRUE(vehicleIsLaidOut(r.project));
    const EngineSolveResult flown = solveEngine(r.project, nullptr, nullptr);
    ASSERT_TRUE(flown.flight.solved);
    EXPECT_EQ(flown.flight.apogee_m, r.apogeeM);
    // The motor delivers about the impulse it was sized for.
    EXPECT_NEAR(flown.burn.totalImpulseAmbientNS, r.impulseNs, 0.05 * r.impulseNs);
    // The project passed in is unchanged.
    EXPECT_EQ(project.solid.sizing.totalImpulseNs, 0.0);
}

TEST(ApogeeDesign, AnApogeeBeyondWhatTheTargetsCanSizeIsOutOfReach)
{
    // Up from 500 N·s by 1.6 per trial: 800, 1280, 2048 and 3276.8 N·s fly, and a 5242.88 N·s motor
    // does not fit the 50 mm grain at 3.5 MPa.
    const ProjectData project = solidWithTargets();
    const ApogeeDesignResult r = designForApogee(project, 80000.0, 0.3);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.motorsTried, 6);
    EXPECT_EQ(r.impulseNs, 0.0);

    ApogeeDesignState state{project, 0.3, 0};
    const ApogeeTrial last = apogeeTrialAt(state, 3276.8);
    ASSERT_TRUE(last.ok);
    ProjectData biggest = project;
    biggest.solid.sizing.totalImpulseNs = 5242.88;
    const SolidSizingResult refused = sizeSolidMotor(biggest);
    ASSERT_FALSE(refused.ok);
    EXPECT_EQ(r.message, QStringLiteral("80000 m is out of reach with these sizing targets: at 3276.8 N·s the vehicle "
                                        "reaches %1 m, and at 5242.88 N·s the motor does not size (%2)")
                             .arg(QString::number(last.apogeeM, 'f', 0), withoutFinalPeriod(refused.message)));
}

// Memory that runs out in a trial, in its motor's sizing or in a solve, says nothing of the impulse
// tried: the design ends with std::bad_alloc, never with a motor that did not size or solve. Rooms
// from none to more than a solve needs at first, under an address-space and a data limit (ulimit
// -v, -d), in a process of its own whose limits it lowers and whose solves have not run before.
TEST(ApogeeDesignDeathTest, MemoryThatRunsOutInATrialEndsTheDesignAsMemory)
{
    THLM_SKIP_WHERE_NO_MEMORY_LIMIT_HOLDS();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [] {
        test::allocateAsUnderALimit();
        const ProjectData project = solidWithTargets();
        (void)exampleSolidMotorInputs();  // the propellant library, which the sizing reads first
        int thrown = 0;
        for (const test::MemoryLimit& limit : test::kMemoryLimits)
            for (std::uint64_t room = 0; room <= (2u << 20); room += 64u << 10) {
                ApogeeDesignResult result;
                const bool ranOut = test::ranOutWithRoomUnderLimit(
                    limit, room, 1 << 18, [&] { result = designForApogee(project, 1500.0, 0.3); });
                if (ranOut) {
                    ++thrown;
                } else if (!result.ok) {
                    std::fprintf(stderr, "under %s with %llu bytes of room: %s\n", limit.held,
                                 static_cast<unsigned long long>(room), qPrintable(result.message));
                    std::exit(1);
                }
            }
        std::fprintf(stderr, "ended as memory %d times\n", thrown);
        std::exit(thrown > 0 ? 0 : 1);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "ended as memory");
}

}  // namespace
}  // namespace thlm
