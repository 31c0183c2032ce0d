/*
 * Checks the mass model that vehicleMassAt derives from a vehicle build, an engine result and a
 * time. Each test takes a build from the solved examples or edits an example project and calls
 * buildVehicle, then asks for the state at chosen moments. expectConserved rebuilds the totals
 * independently from the returned points, while the tests themselves check where the propellant
 * sits, how the grain recedes and what happens outside the burn. Stations grow aftwards, so a
 * smaller station lies further forward.
 */
#include "vehicle/vehicle_mass_state.h"

#include "motors/solid/port_shape.h"
#include "solved_examples.h"
#include "test_projects.h"

#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace thlm;

namespace {

constexpr double kPi = std::numbers::pi;

using Solved = test::SolvedExample;
const Solved& knsb() { return test::solvedKnsb(); }
const Solved& nitrous() { return test::solvedNitrous(); }

// Mass, centre and inertia from the points alone.
void expectConserved(const VehicleMassState& m)
{
    // Asserted rather than expected, because the second loop indexes both containers with the same
    // k. A failure returns from this helper only; the calling test carries on.
    ASSERT_EQ(size_t(m.massPoints.size()), m.massPointInertiasKgM2.size());
    double mass = 0.0, moment = 0.0;
    for (const MassPoint& p : m.massPoints) {
        mass += p.massKg;
        moment += p.massKg * p.stationM;
    }
    EXPECT_NEAR(m.massKg, mass, 1e-12 * mass);
    // Divides by the summed mass, so the helper needs a state with mass in it. The empty build is
    // therefore checked directly, without this helper.
    EXPECT_NEAR(m.cgM, moment / mass, 1e-12);
    double inertia = 0.0;
    for (qsizetype k = 0; k < m.massPoints.size(); ++k) {
        const double d = m.massPoints[k].stationM - m.cgM;
        // Parallel-axis theorem: each point brings its own inertia plus its mass times the squared
        // distance to the common centre. A 2 kg point 0.3 m away adds 0.18 kg·m² to its own value.
        inertia += m.massPointInertiasKgM2[size_t(k)] + m.massPoints[k].massKg * d * d;
    }
    EXPECT_NEAR(m.pitchInertiaKgM2, inertia, 1e-12 * inertia);
}

QStringList names(const VehicleMassState& m)
{
    QStringList list;
    for (const MassPoint& p : m.massPoints)
        list << p.name;
    return list;
}

}  // namespace

TEST(VehicleMassState, SolidGrainFullAtIgnitionGoneAfterBurnout)
{
    const Solved& s = knsb();
    ASSERT_TRUE(s.build.ok);
    ASSERT_TRUE(s.motor.burn.valid);
    const VehicleMassState start = vehicleMassAt(s.build, s.motor, 0.0);
    expectConserved(start);
    // The two grain pieces stay separate in the geometry, although their propellant is lumped into
    // a single mass point at the end of the list.
    EXPECT_EQ(start.grainPieces.size(), 2);
    EXPECT_DOUBLE_EQ(start.propellantMassKg, s.motor.burn.propellantMassKg);
    ASSERT_EQ(start.massPoints.back().name, QStringLiteral("Propellant"));
    // Two touching BATES pieces: one hollow cylinder of twice the length about its middle.
    const double ro = 0.025, ri = 0.01, length = 0.17;
    const MassPoint& propellant = start.massPoints.back();
    EXPECT_NEAR(propellant.stationM, (s.build.motorForwardM + s.build.grainAftM) / 2.0, 1e-12);
    // Transverse inertia of a hollow cylinder. Here the bracket is 0.000725 / 4 + 0.0289 / 12,
    // about 0.00259 m², and the length term makes up over nine tenths of it.
    EXPECT_NEAR(start.massPointInertiasKgM2.back(),
                propellant.massKg * ((ro * ro + ri * ri) / 4.0 + length * length / 12.0), 1e-12);
    // The grain's volume at KNSB's density, 1841 kg/m³.
    const double density = s.motor.burn.propellantMassKg / (kPi * (ro * ro - ri * ri) * length);
    // The cylinder holds about 2.80e-4 m³, so 1841 kg/m³ corresponds to roughly 0.516 kg. One
    // percent of slack is left for the difference between this and the solved load.
    EXPECT_NEAR(density, 1841.0, 0.01 * density);

    // Times before ignition give the ignition state and times after the last curve sample give the
    // last state, hence the exact comparisons here and below.
    EXPECT_EQ(vehicleMassAt(s.build, s.motor, -5.0).massKg, start.massKg);
    const double end = s.motor.burn.curve.timeS.back();
    const VehicleMassState last = vehicleMassAt(s.build, s.motor, end);
    const VehicleMassState beyond = vehicleMassAt(s.build, s.motor, end + 10.0);
    EXPECT_EQ(beyond.massKg, last.massKg);
    expectConserved(last);
    EXPECT_LT(last.propellantMassKg, 1e-6 * start.propellantMassKg);
    // Only propellant may leave: the drop in total mass must equal the drop in propellant, so the
    // dry mass stays constant over the burn.
    EXPECT_NEAR(start.massKg - last.massKg, start.propellantMassKg - last.propellantMassKg, 1e-12);

    const VehicleMassState middle = vehicleMassAt(s.build, s.motor, end / 2.0);
    expectConserved(middle);
    EXPECT_LT(middle.propellantMassKg, start.propellantMassKg);
    EXPECT_GT(middle.propellantMassKg, last.propellantMassKg);
    for (const GrainPiece& p : middle.grainPieces) {
        EXPECT_GT(p.coreRadiusM, 0.01);  // the core has burnt out
        // Each piece starts 0.085 m long, half of the 0.17 m used above, so a shorter one proves
        // that its end faces burn too.
        EXPECT_LT(p.endM - p.startM, 0.085);  // and both ends back
    }
}

TEST(VehicleMassState, StructureAloneWithoutABurn)
{
    const Solved& s = knsb();
    // A default engine result carries no burn, which leaves exactly the build's own mass points
    // and no grain.
    const VehicleMassState m = vehicleMassAt(s.build, EngineSolveResult{}, 0.0);
    expectConserved(m);
    EXPECT_EQ(m.propellantMassKg, 0.0);
    EXPECT_EQ(m.massPoints.size(), s.build.massPoints.size());
    EXPECT_TRUE(m.grainPieces.isEmpty());
    EXPECT_EQ(vehicleMassAt(VehicleBuild{}, s.motor, 1.0).massKg, 0.0);
    // With no mass the centre is reported as zero instead of the NaN that 0 / 0 would give, and a
    // valid motor does not add propellant to an empty build.
    EXPECT_EQ(vehicleMassAt(VehicleBuild{}, s.motor, 1.0).cgM, 0.0);
}

TEST(VehicleMassState, NitrousSettlesAftWithItsVapourAbove)
{
    const Solved& s = nitrous();
    ASSERT_TRUE(s.build.ok) << s.build.errors.join("\n").toStdString();
    ASSERT_TRUE(s.motor.burn.valid);
    const VehicleMassState start = vehicleMassAt(s.build, s.motor, 0.0);
    expectConserved(start);
    // Dropping the first seven names must leave exactly these three, which fixes the order that
    // indexes 8 and 9 rely on below.
    EXPECT_EQ(names(start).mid(7), QStringList({"Fuel grain", "Oxidizer, liquid", "Oxidizer, vapour"}));
    const double tankLength = s.build.tankAftM - s.build.tankForwardM;
    EXPECT_GT(start.liquidHeightM, 0.0);
    EXPECT_LE(start.liquidHeightM, tankLength);
    const MassPoint& liquid = start.massPoints[8];
    const MassPoint& vapour = start.massPoints[9];
    // The liquid rests on the tank's aft end, so its centre lies half the liquid height forward of
    // it. A 0.4 m column would be centred 0.2 m ahead of tankAftM.
    EXPECT_NEAR(liquid.stationM, s.build.tankAftM - start.liquidHeightM / 2.0, 1e-12);
    EXPECT_LT(vapour.stationM, liquid.stationM);
    EXPECT_NEAR(start.propellantMassKg,
                s.motor.hybrid.fuelBurn.fuelMassKg + s.motor.hybrid.feed.oxidizerLoadedKg, 1e-9);
    for (double t : {1.0, 3.0, 6.0, 100.0}) {
        const VehicleMassState m = vehicleMassAt(s.build, s.motor, t);
        expectConserved(m);
        EXPECT_LE(m.liquidHeightM, tankLength);
        // Compared with the ignition load, not with the previous sample, so this bounds the mass
        // without requiring a steady fall.
        EXPECT_LE(m.propellantMassKg, start.propellantMassKg);
    }
}

TEST(VehicleMassState, MotorFilePropellantStaysInTheMotor)
{
    const ProjectData twoStage = test::exampleProject("two_stage_rocket.json");
    ProjectData p = test::exampleProject("solid_rocket_knsb.json");
    // The motor file is borrowed from the second stage of another example project, and the stage
    // label is set because it becomes part of the propellant's name.
    p.flight.motorSource = FlightMotorSource::File;
    p.flight.motorFile = twoStage.flight.stage2.motor;
    p.flight.stageLabel = QStringLiteral("Sustainer");
    const VehicleBuild plain = buildVehicle(p);
    ASSERT_TRUE(plain.ok);
    // The engine result is left empty on purpose: with a motor file the propellant comes from the
    // burn held in the build itself.
    const VehicleMassState start = vehicleMassAt(plain, EngineSolveResult{}, 0.0);
    expectConserved(start);
    EXPECT_EQ(start.massPoints.back().name, QStringLiteral("Sustainer propellant"));
    EXPECT_NEAR(start.massPoints.back().stationM, (plain.motorForwardM + plain.nozzleExitM) / 2.0, 1e-12);
    EXPECT_NEAR(start.propellantMassKg, 0.35, 1e-9);

    // A centre-of-gravity column that keeps the loaded motor at its middle while the empty motor
    // sits forward of it: near burnout the last grams would have to sit far aft.
    MotorFileData& file = p.flight.motorFile;
    // The mass falls from 0.6 to 0.25 kg, so the propellant is 0.35 kg, the same load as checked
    // above, while only the centres move.
    file.massKg = {0.6, 0.598, 0.45, 0.3, 0.25};
    file.cgFromForwardM = std::vector<double>(file.timeS.size(), 0.125);
    p.flight.vehicle.motor.hardwareCgFromExitM = 0.2;
    const VehicleBuild shifted = buildVehicle(p);
    ASSERT_TRUE(shifted.ok) << shifted.errors.join("\n").toStdString();
    const BurnHistory& burn = *shifted.motorFileBurn;
    const double end = burn.curve.timeS.back();
    bool sawClamp = false;
    // Samples 201 evenly spaced times including both ends, dense enough to catch the short stretch
    // near burnout where the station hits its limit.
    for (int k = 0; k <= 200; ++k) {
        const VehicleMassState m = vehicleMassAt(shifted, EngineSolveResult{}, end * k / 200.0);
        expectConserved(m);
        // Without propellant left, the last mass point cannot be relied on to be the propellant,
        // so its station is not examined.
        if (m.propellantMassKg <= 0.0)
            continue;
        const double station = m.massPoints.back().stationM;
        EXPECT_GE(station, shifted.motorForwardM);
        EXPECT_LE(station, shifted.nozzleExitM);
        // The exact comparison counts only samples held at the nozzle exit. At least one is
        // required, otherwise the limits above would pass without having been exercised.
        sawClamp = sawClamp || station == shifted.nozzleExitM;
    }
    EXPECT_TRUE(sawClamp);
    // Early on, where the file's centre is reachable, the motor sits at the file's centre.
    const VehicleMassState early = vehicleMassAt(shifted, EngineSolveResult{}, 0.0);
    const double motorMass = early.propellantMassKg + shifted.motorDryMassKg;
    // Recombines propellant and empty motor into one centre, because the file gives the centre of
    // the whole motor and the propellant station is what has to be solved from it.
    const double motorCg = (early.propellantMassKg * early.massPoints.back().stationM +
                            shifted.motorDryMassKg * shifted.motorDryCgM) / motorMass;
    EXPECT_NEAR(motorCg, shifted.motorForwardM + 0.125, 1e-12);
}

TEST(VehicleMassState, StarPortBurnsBackThroughItsTable)
{
    ProjectData p = test::exampleProject("solid_rocket_knsb.json");
    // A reference into the project, so the edits below reach buildVehicle; the same segment is
    // later used to look up the table.
    SolidGrainSegment& s = p.solid.segments[0];
    s.port = SolidPortKind::Star;
    s.portPoints = 5;
    s.portTipDiameterM = 0.03;
    s.coreDiameterM = 0.012;
    const VehicleBuild b = buildVehicle(p);
    ASSERT_TRUE(b.ok) << b.errors.join("\n").toStdString();
    ASSERT_EQ(b.grainPieces.size(), 2);
    const std::shared_ptr<const SolidPortTable> table = solidPortTable(s);
    ASSERT_TRUE(table->message.isEmpty()) << table->message.toStdString();
    EXPECT_EQ(b.grainPieces[0].portTable, table);  // the solid model's cached table itself
    // A star port is represented by the round core of equal area, radius sqrt(A / pi), so the port
    // area is kept although the shape is not.
    EXPECT_NEAR(b.grainPieces[0].coreRadiusM, std::sqrt(solidPortInitialAreaM2(s) / kPi), 1e-15);

    // A burn of one second over which 5 mm of web burn away.
    EngineSolveResult motor;
    motor.burn.valid = true;
    motor.burn.curve.timeS = {0.0, 1.0};
    motor.burn.curve.propellantMassKg = {0.4, 0.1};
    motor.burn.propellantMassKg = 0.4;
    motor.solid.grainBurn.curve.webM = {0.0, 0.005};
    const VehicleMassState later = vehicleMassAt(b, motor, 1.0);
    ASSERT_EQ(later.grainPieces.size(), 2);
    EXPECT_NEAR(later.grainPieces[0].coreRadiusM, std::sqrt(table->portAreaAt(0.005) / kPi), 1e-15);
    // Both end faces recede by the web burnt, so the piece loses twice 5 mm: 0.085 becomes 0.075
    // m.
    EXPECT_NEAR(later.grainPieces[0].endM - later.grainPieces[0].startM, 0.085 - 0.01, 1e-12);
    // The mass follows the burn's propellant curve, not the volume of the receded pieces, which is
    // why made-up masses can be used here.
    EXPECT_NEAR(later.propellantMassKg, 0.1, 1e-15);
    expectConserved(later);
}
