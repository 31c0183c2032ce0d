// Main canopy sizing: the closed form of a canopy's drag carrying the weight, and the mass it
// carries for one and for two stages.
#include "pages/flight/parachute_sizing.h"

#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"
#include "tests/support/unit_system_scope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

TEST(ParachuteSizing, DiameterCarriesTheWeightAtTheDescentRate)
{
    struct Case {
        double massKg;
        double altitudeM;
        double dragCoefficient;
        double descentMS;
        double diameterM;
    };
    // Sea level: g = 9.80665 m/s², ρ = 1.2250 kg/m³.
    const Case cases[] = {
        {10.0, 0.0, 1.5, 5.0, 2.3316},
        {0.06022, 0.0, 1.5, 5.0, 0.1809},
        {10.0, 0.0, 1.5, 16.4042 * 0.3048, 2.3316},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(parachuteDiameterM(c.massKg, c.altitudeM, c.dragCoefficient, c.descentMS), c.diameterM, 5e-5)
            << c.massKg;
    // The drag ½ ρ v² C_D π d²/4 equals the weight at 1,500 m too (ρ = 1.0581 kg/m³ in the
    // standard atmosphere, g 0.05 % below sea level).
    const double d = parachuteDiameterM(5.0, 1500.0, 0.8, 6.0);
    const double drag = 0.5 * 1.0581 * 36.0 * 0.8 * M_PI * d * d / 4.0;
    EXPECT_NEAR(drag / (5.0 * 9.80665 * (1.0 - 2.0 * 1500.0 / 6.371e6)), 1.0, 2e-4);
    for (double bad : {0.0, -1.0, std::nan("")}) {
        EXPECT_TRUE(std::isnan(parachuteDiameterM(bad, 0.0, 1.5, 5.0)));
        EXPECT_TRUE(std::isnan(parachuteDiameterM(10.0, 0.0, bad, 5.0)));
        EXPECT_TRUE(std::isnan(parachuteDiameterM(10.0, 0.0, 1.5, bad)));
    }
}

TEST(ParachuteSizing, FieldTextInBothSystems)
{
    const double d = parachuteDiameterM(10.0, 0.0, 1.5, 16.4042 * 0.3048);
    {
        UnitSystemScope units(EngineeringUnitSystem::Si);
        EXPECT_EQ(parachuteDiameterFieldText(d), QStringLiteral("2.332"));
    }
    UnitSystemScope units(EngineeringUnitSystem::UsCustomary);
    EXPECT_EQ(parachuteDiameterFieldText(d), QStringLiteral("7.649"));
}

MotorFileData motorBurning(double propellantKg)
{
    MotorFileData file;
    file.format = QStringLiteral("eng");
    file.name = QStringLiteral("T1");
    file.manufacturer = QStringLiteral("Test");
    file.diameterM = 0.029;
    file.lengthM = 0.2;
    file.propellantMassKg = propellantKg;
    file.loadedMassKg = propellantKg + 0.1;
    file.timeS = {0.0, 0.1, 1.0, 1.1};
    file.thrustN = {0.0, 100.0, 100.0, 0.0};
    return file;
}

TEST(ParachuteSizing, LoadIsTheMassAfterTheBurn)
{
    ProjectData project;
    project.engineType = EngineType::Solid;
    project.flight.motorSource = FlightMotorSource::File;
    project.flight.motorFile = motorBurning(0.3);
    EngineSolveResult result;
    EXPECT_FALSE(parachuteLoad(project, result).known) << "no flight yet";

    result.flight.solved = true;
    result.flight.liftoff_mass_kg = 2.0;
    ParachuteLoad load = parachuteLoad(project, result);
    ASSERT_TRUE(load.known);
    EXPECT_NEAR(load.massKg, 1.7, 1e-9);  // all 0.3 kg of propellant burnt
    EXPECT_FALSE(load.sustainer);

    // Two stages: the sustainer's main carries the sustainer after its own burn, not the stack.
    project.flight.stage2.enabled = true;
    project.flight.stage2.motor = motorBurning(0.12);
    result.flight.staged = true;
    result.flight.sustainer_mass_kg = 0.9;
    load = parachuteLoad(project, result);
    ASSERT_TRUE(load.known);
    EXPECT_NEAR(load.massKg, 0.78, 1e-9);
    EXPECT_TRUE(load.sustainer);
    UnitSystemScope units(EngineeringUnitSystem::Si);
    EXPECT_TRUE(parachuteSizingNote(1.0, 5.0, load).contains(QStringLiteral("the sustainer's mass after its own burn")));

    // The project's own motor: its burn history's propellant.
    ProjectData own;
    own.engineType = EngineType::Solid;
    EngineSolveResult solved;
    solved.flight.solved = true;
    solved.flight.liftoff_mass_kg = 1.0;
    EXPECT_FALSE(parachuteLoad(own, solved).known) << "no propellant curve";
    solved.burn.curve.propellantMassKg = {0.25, 0.1, 0.0};
    load = parachuteLoad(own, solved);
    ASSERT_TRUE(load.known);
    EXPECT_NEAR(load.massKg, 0.75, 1e-12);
}

}  // namespace
}  // namespace thlm
