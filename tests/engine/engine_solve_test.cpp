#include "engine/engine_solve.h"

#include "engine/liquid_solver.h"
#include "project/project_data.h"
#include "project/project_json.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <cmath>
#include <string>
#include <utility>

using namespace thlm;

namespace {

ProjectData readBody(const QJsonObject& body)
{
    QJsonObject full = projectToJson(ProjectData());
    for (auto it = body.begin(); it != body.end(); ++it)
        full.insert(it.key(), it.value());
    return projectFromJson(full);
}

}  // namespace

TEST(EngineSolve, UnrecognizedTypeIsRefusedAndDescribedAsRead)
{
    struct Case {
        QJsonValue value;
        QString described;
    };
    const Case cases[] = {{QJsonValue(QStringLiteral("rocket")), QStringLiteral("\"rocket\"")},
                          {QJsonValue(3), QStringLiteral("a number")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.described.toStdString());
        const ProjectData p = readBody({{QStringLiteral("engineType"), c.value}});
        ASSERT_EQ(p.engineType, EngineType::Unrecognized);
        const EngineSolveResult r = solveEngine(p, nullptr, nullptr);
        EXPECT_EQ(r.summary.engineType, EngineType::Unrecognized);
        EXPECT_EQ(r.summary.fidelity, ResultFidelity::Invalid);
        EXPECT_FALSE(r.summary.convergence.converged);
        EXPECT_EQ(r.summary.convergence.terminationReason, QStringLiteral("unknown_engine_type"));
        ASSERT_EQ(r.summary.warnings.size(), 1u);
        EXPECT_EQ(r.summary.warnings[0],
                  QStringLiteral("SOLVE ABORTED — UNRECOGNIZED ENGINE TYPE: engineType is %1; it must be exactly "
                                 "\"liquid\", \"solid\" or \"hybrid\". Nothing was solved; the liquid solver was not run "
                                 "in its place.")
                      .arg(c.described));
        EXPECT_EQ(r.performance.thrustN, 0.0);
        EXPECT_FALSE(r.flight.attempted);
    }
}

TEST(EngineSolve, LiquidModesPickTheirSolver)
{
    ProjectData p;
    p.thermoModelSelection = ThermoModelSelection::TabulatedCea;
    p.solveMode = SolveMode::TargetDriven;
    const EngineSolveResult targetDriven = solveEngine(p, nullptr, nullptr);
    EXPECT_EQ(targetDriven.summary.solveMode, SolveMode::FirstPass);
    EXPECT_EQ(targetDriven.summary.convergence.terminationReason, QStringLiteral("fixed_mode"));
    EXPECT_DOUBLE_EQ(targetDriven.performance.thrustN, Solver().solve(p, nullptr).performance.thrustN);

    p.solveMode = SolveMode::CoupledSteadyState;
    int calls = 0;
    CoupledHooks hooks;
    hooks.progress = [&](const CoupledProgress&) {
        ++calls;
        return CoupledControl::Continue;
    };
    const EngineSolveResult coupled = solveEngine(p, nullptr, &hooks);
    EXPECT_EQ(coupled.summary.solveMode, SolveMode::CoupledSteadyState);
    EXPECT_EQ(calls, coupled.summary.convergence.iterations);
    EXPECT_GT(calls, 0);

    // A liquid result is never flown, whatever the flight inputs hold.
    p.flight.motorFile.timeS = {0.0, 1.0};
    p.flight.motorFile.thrustN = {100.0, 0.0};
    EXPECT_FALSE(solveEngine(p, nullptr, nullptr).flight.attempted);
}

TEST(EngineSolve, VehicleFlightProjectCarriesItsMotorFiles)
{
    ProjectData p;
    p.engineType = EngineType::Solid;
    p.projectPurpose = ProjectPurpose::VehicleFlight;
    p.flight.motorFile.name = QStringLiteral("Booster");
    p.flight.motorFile.timeS = {0.0, 1.0};
    p.flight.motorFile.thrustN = {100.0, 0.0};
    p.flight.stage2.motor.name = QStringLiteral("Sustainer");
    p.flight.stage2.motor.thrustN = {50.0, 0.0};
    p.flight.stage2.motor.timeS = {0.0, 2.0};

    EngineSolveResult r = solveEngine(p, nullptr, nullptr);
    EXPECT_EQ(r.summary.mode, QStringLiteral("vehicle_flight"));
    EXPECT_EQ(r.summary.convergence.terminationReason, QStringLiteral("no_motor_designed"));
    EXPECT_EQ(r.motorFlown.name, QStringLiteral("Booster"));
    EXPECT_TRUE(r.sustainerMotorFlown.thrustN.empty());

    p.flight.stage2.enabled = true;
    r = solveEngine(p, nullptr, nullptr);
    EXPECT_EQ(r.sustainerMotorFlown.name, QStringLiteral("Sustainer"));
}

TEST(EngineSolve, MotorProjectsNeverFallIntoTheLiquidSolver)
{
    for (EngineType type : {EngineType::Solid, EngineType::Hybrid}) {
        ProjectData p;  // still carries the liquid reference inputs
        p.engineType = type;
        const EngineSolveResult r = solveEngine(p, nullptr, nullptr);
        EXPECT_EQ(r.summary.engineType, type);
        EXPECT_NE(r.summary.thermoBackend, QStringLiteral("chemical_equilibrium"));
        EXPECT_NE(r.performance.thrustN, 15568.0);
        EXPECT_EQ(r.geometry.contourType, QString());
    }
}

TEST(EngineSolve, ExampleMotorsSolveThroughTheEntry)
{
    ProjectData solid;
    solid.engineType = EngineType::Solid;
    solid.solid = exampleSolidMotorInputs();
    const EngineSolveResult s = solveEngine(solid, nullptr, nullptr);
    EXPECT_EQ(s.summary.convergence.terminationReason, QStringLiteral("quasi_steady_burn_complete"));
    EXPECT_GT(s.burn.totalImpulseVacNS, 0.0);

    ProjectData hybrid;
    hybrid.engineType = EngineType::Hybrid;
    hybrid.hybrid = exampleHybridMotorInputs();
    const EngineSolveResult h = solveEngine(hybrid, nullptr, nullptr);
    EXPECT_EQ(h.summary.engineType, EngineType::Hybrid);
    EXPECT_EQ(h.summary.thermoBackend, QStringLiteral("tabulated_cea"));
    EXPECT_TRUE(h.summary.convergence.converged) << h.summary.convergence.terminationReason.toStdString();
    EXPECT_GT(h.burn.totalImpulseVacNS, 0.0);
}

TEST(EngineSolve, TypeValueOutOfRangeIsRefusedByTheLiquidSolver)
{
    ProjectData p;
    p.engineType = EngineType(7);
    const EngineSolveResult r = solveEngine(p, nullptr, nullptr);
    EXPECT_EQ(r.summary.fidelity, ResultFidelity::Invalid);
    EXPECT_EQ(r.summary.convergence.terminationReason, QStringLiteral("engine_type_not_available"));
    ASSERT_EQ(r.summary.warnings.size(), 1u);
    EXPECT_EQ(r.summary.warnings[0], QStringLiteral("SOLVE ABORTED — LIQUID SOLVER CALLED ON A UNRECOGNIZED ENGINE "
                                                    "TYPE PROJECT: nothing was computed."));
}

// A cryogenic oxidizer's inlet temperature feeds no result: the chemistry takes the liquid
// oxygen card at its own 90.17 K, the feed and injector take the tabulated liquid density, and the
// cooling takes the coolant's own inlet temperature. So leaving the field at room temperature
// changes nothing beyond round-off, in one pass and in the coupled solve, with the oxidizer as
// coolant too. (Any real dependence moves these by far more: 5 K moves liquid oxygen's density by
// about 2 %.)
TEST(EngineSolve, LiquidOxygenInletTemperatureFeedsNoResult)
{
    for (const SolveMode mode : {SolveMode::FirstPass, SolveMode::CoupledSteadyState}) {
        for (const char* coolant : {"fuel", "oxidizer"}) {
            SCOPED_TRACE(std::string(coolant) + (mode == SolveMode::FirstPass ? ", first pass" : ", coupled"));
            ProjectData p;
            p.oxidizer = QStringLiteral("LOX");
            p.fuel = QStringLiteral("RP-1");
            p.mixtureRatio = 2.6;
            p.chamberPressurePa = 7.0e6;
            p.ambientPressurePa = 0.0;
            p.solveMode = mode;
            p.regenCoolingEnabled = true;
            p.regenCoolantSource = QString::fromLatin1(coolant);
            p.oxidizerInletTempK = 90.17;
            const EngineSolveResult cold = solveEngine(p, nullptr, nullptr);
            p.oxidizerInletTempK = 293.15;
            const EngineSolveResult warm = solveEngine(p, nullptr, nullptr);
            ASSERT_NE(cold.summary.fidelity, ResultFidelity::Invalid);
            ASSERT_GT(cold.performance.thrustN, 0.0);
            const std::pair<const char*, double> pairs[][2] = {
                {{"thrust", cold.performance.thrustN}, {"", warm.performance.thrustN}},
                {{"Isp vac", cold.performance.ispVacS}, {"", warm.performance.ispVacS}},
                {{"c*", cold.performance.cstarMS}, {"", warm.performance.cstarMS}},
                {{"Tc", cold.performance.chamberTemperatureK}, {"", warm.performance.chamberTemperatureK}},
                {{"mass flow", cold.performance.totalMassFlowKgS}, {"", warm.performance.totalMassFlowKgS}},
                {{"tank pressure", cold.feedSystem.requiredTankPressurePa}, {"", warm.feedSystem.requiredTankPressurePa}},
                {{"oxidizer density", cold.feedSystem.oxidizerDensityKgM3}, {"", warm.feedSystem.oxidizerDensityKgM3}},
                {{"oxidizer orifice", cold.injector.oxidizer.orificeDiameterM}, {"", warm.injector.oxidizer.orificeDiameterM}},
                {{"heat load", cold.thermal.totalHeatLoadW}, {"", warm.thermal.totalHeatLoadW}},
                {{"coolant outlet", cold.thermal.coolantOutletTempK}, {"", warm.thermal.coolantOutletTempK}},
            };
            for (const auto& pair : pairs)
                EXPECT_NEAR(pair[1].second, pair[0].second, 1e-9 * std::abs(pair[0].second)) << pair[0].first;
            EXPECT_EQ(cold.summary.oxidizerDensitySource, warm.summary.oxidizerDensitySource);
            EXPECT_EQ(cold.summary.warnings, warm.summary.warnings);
        }
    }
}

// A solid project is the vehicle on its motor file when its purpose says so, grain or no grain; a
// motor design project solves its motor, and without a grain that motor is refused, though the
// flight flies the file.
TEST(EngineSolve, TheProjectsPurposeMakesAVehicleFlight)
{
    const auto project = [](bool grain, bool vehicleFlight) {
        ProjectData p;
        p.engineType = EngineType::Solid;
        if (grain)
            p.solid = exampleSolidMotorInputs();
        if (vehicleFlight)
            p.projectPurpose = ProjectPurpose::VehicleFlight;
        p.flight.motorSource = FlightMotorSource::File;
        MotorFileData& f = p.flight.motorFile;
        f.name = QStringLiteral("C6");
        f.diameterM = 0.018;
        f.lengthM = 0.07;
        f.propellantMassKg = 0.0108;
        f.loadedMassKg = 0.0241;
        f.timeS = {0.0, 0.2, 0.5, 1.0, 1.8};
        f.thrustN = {0.0, 14.0, 5.0, 4.5, 0.0};
        p.flight.vehicleMassKg = 0.047;
        p.flight.bodyDiameterM = 0.0248;
        p.flight.dragCoefficient = 0.75;
        p.flight.railLengthM = 1.0;
        return p;
    };
    struct Case {
        const char* name;
        bool grain;
        bool vehicleFlight;
    };
    const Case cases[] = {
        {"vehicle flight", false, true},
        {"vehicle flight keeping a grain", true, true},
        {"motor design with a grain", true, false},
        {"motor design without a grain", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EngineSolveResult r = solveEngine(project(c.grain, c.vehicleFlight), nullptr, nullptr);
        EXPECT_EQ(r.summary.mode == QStringLiteral("vehicle_flight"), c.vehicleFlight);
        // The flight flies the file whatever the motor solve gave.
        EXPECT_TRUE(r.flight.solved);
        if (!c.vehicleFlight) {
            EXPECT_EQ(solveResultOk(r), c.grain);
            continue;
        }
        EXPECT_EQ(r.summary.convergence.terminationReason, QStringLiteral("no_motor_designed"));
        EXPECT_EQ(r.motorFlown.name, QStringLiteral("C6"));
        EXPECT_GT(r.flight.apogee_m, 0.0);
        for (const QString& w : r.summary.warnings)
            EXPECT_FALSE(w.contains(QStringLiteral("grain segment"))) << w.toStdString();
    }
}
