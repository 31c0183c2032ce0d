/*
 * Checks the shear and bending moment along a vehicle that flies free, with air loads balanced by
 * the inertia of its masses. Hand-made loads go straight into the balance, where the answers can
 * be worked out on paper; the KNSB vehicle goes the whole way from geometry and masses at a
 * moment, through air loads from the build-up or a CFD table, to the rows shown to the user. What
 * is left over at the tail is the common check, since nothing holds a free body there. Tests that
 * compare formatted text fix the unit system first, because it is shared by the whole program.
 */
#include "vehicle/free_body_loads.h"

#include "vehicle/aero_table.h"

#include "project/units.h"
#include "solved_examples.h"
#include "test_projects.h"

#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace thlm;

namespace {

// Holds the program-wide unit system at SI for one scope and then puts the earlier one back, also
// when an ASSERT leaves the test early.
struct SiUnits {
    SiUnits() { engineeringUnitSystemStorage() = EngineeringUnitSystem::Si; }
    ~SiUnits() { engineeringUnitSystemStorage() = saved; }
    // The initialiser runs before the constructor's body, so this keeps the system that was set
    // before SI. Assigning it in the body after the switch would save SI itself.
    EngineeringUnitSystem saved = engineeringUnitSystemStorage();
};

// The masses are those 0.5 s into the burn, whatever Mach number, angle in radians and dynamic
// pressure are asked for.
VehicleLoads loadsOf(const VehicleBuild& build, const EngineSolveResult& motor, double mach, double alpha, double q,
                     int stations = 241)
{
    return vehicleLoadsAt(build.geometry, vehicleMassAt(build, motor, 0.5), mach, alpha, q, stations);
}

}  // namespace

TEST(FreeBodyLoads, RigidRodUnderOnePointLoad)
{
    // A uniform rod of 4 kg over 2 m, pushed with 10 N at 0.4 m: a = 2.5 m/s², θ'' = 4.5 rad/s².
    VehicleLoads loads;
    // The centre of gravity is at 1 m, so the arm is 0.6 m and the moment 6 N·m. The rod's inertia
    // is 4 · 2² / 12 = 4/3 kg·m², and 6 divided by that is 4.5 rad/s².
    loads.air.append(VehicleAirLoad{QStringLiteral("push"), 0.4, 0.0, 10.0});
    loads.masses.append(VehicleMassLoad{QStringLiteral("rod"), 4.0, 0.0, 2.0});
    ASSERT_TRUE(freeBodyLoads(loads, 2.0, 3));
    EXPECT_NEAR(loads.normal_acceleration_m_s2, 2.5, 1e-14);
    EXPECT_NEAR(loads.angular_acceleration_rad_s2, 4.5, 1e-13);
    ASSERT_EQ(loads.station_m, std::vector<double>({0.0, 1.0, 2.0}));
    // Ahead of the middle the push gives 10 N and the inertia of the front half takes 2 · (2.5 +
    // 4.5 / 2) = 9.5 N, which leaves 0.5 N.
    EXPECT_NEAR(loads.shear_n[1], 0.5, 1e-12);
    // The push gives 10 · 0.6 = 6 N·m about the middle and the front half's inertia takes 2 · (2.5
    // / 2 + 4.5 / 3) = 5.5 N·m.
    EXPECT_NEAR(loads.bending_moment_n_m[1], 0.5, 1e-12);
    EXPECT_NEAR(loads.closure_shear_n, 0.0, 1e-9);
    EXPECT_NEAR(loads.closure_moment_n_m, 0.0, 1e-9);

    // A point load on a point mass at the same station: nothing is carried anywhere.
    VehicleLoads point;
    point.air.append(VehicleAirLoad{QStringLiteral("push"), 0.7, 0.0, 25.0});
    // A rod of no length has no inertia of its own, so moment and inertia about the centre of
    // gravity are both zero and their quotient is undefined. The result must still be finite.
    point.masses.append(VehicleMassLoad{QStringLiteral("lump"), 2.0, 0.7, 0.7});
    ASSERT_TRUE(freeBodyLoads(point, 1.5, 0));
    // No stations were asked for; the two ends are the least that is given.
    EXPECT_EQ(point.station_m.size(), size_t(2));
    for (size_t j = 0; j < point.station_m.size(); ++j) {
        EXPECT_NEAR(point.shear_n[j], 0.0, 1e-12);
        EXPECT_NEAR(point.bending_moment_n_m[j], 0.0, 1e-12);
    }
    EXPECT_NEAR(point.closure_shear_n, 0.0, 1e-12);

    VehicleLoads empty;
    EXPECT_FALSE(freeBodyLoads(empty, 1.0, 41));
    EXPECT_FALSE(empty.valid);
}

TEST(FreeBodyLoads, KnsbVehicleClosesAtTheTail)
{
    const SiUnits si;
    const test::SolvedExample& s = test::solvedKnsb();
    const VehicleLoads level = loadsOf(s.build, s.motor, 0.5, 0.0, 20000.0);
    ASSERT_TRUE(level.valid) << level.loads_status.toStdString();
    // At zero angle of attack the zeros are exact, so no tolerance is needed.
    EXPECT_EQ(level.normal_force_n, 0.0);
    EXPECT_EQ(level.max_bending_moment_n_m, 0.0);
    EXPECT_EQ(level.max_shear_n, 0.0);

    const VehicleLoads pitched = loadsOf(s.build, s.motor, 0.5, 0.08, 20000.0);
    ASSERT_TRUE(pitched.valid) << pitched.loads_status.toStdString();
    const double scale = std::fabs(pitched.normal_force_n);
    EXPECT_GT(scale, 10.0);
    // The leftovers at the tail are measured against the load itself, and the moment against load
    // times length, so the limits hold at any dynamic pressure.
    EXPECT_LT(std::fabs(pitched.closure_shear_n), 1e-6 * scale);
    EXPECT_LT(std::fabs(pitched.closure_moment_n_m), 1e-6 * scale * s.build.geometry.lengthM);
    EXPECT_NEAR(pitched.mass_kg, vehicleMassAt(s.build, s.motor, 0.5).massKg, 1e-12);
    EXPECT_GT(pitched.max_bending_moment_n_m, 0.0);
    EXPECT_EQ(pitched.station_m.size(), size_t(241));
    ASSERT_EQ(pitched.fin_roots.size(), 1);
    // The centroid of a trapezoid lies at span / 3 · (root + 2 · tip) / (root + tip): with 0.13
    // and 0.06 m chords and a 0.08 m span, about 0.0351 m out from the root.
    EXPECT_NEAR(pitched.fin_roots[0].spanwise_centre_m, 0.08 / 3.0 * (0.13 + 0.12) / 0.19, 1e-15);
    // Sin α beyond a right angle stays 1; the sign of α does not matter.
    EXPECT_EQ(loadsOf(s.build, s.motor, 0.5, 2.0, 1000.0).normal_force_n,
              loadsOf(s.build, s.motor, 0.5, std::numbers::pi / 2, 1000.0).normal_force_n);
    EXPECT_EQ(loadsOf(s.build, s.motor, 0.5, -0.08, 20000.0).max_bending_moment_n_m, pitched.max_bending_moment_n_m);
    // The tube's body lift is spread over the tube; the nose's acts at its profile centroid.
    bool spread = false;
    for (const VehicleAirLoad& a : pitched.air) {
        if (a.name == QStringLiteral("Body tube 1 (body lift)")) {
            spread = true;
            // Half of the 0.9 m tube: the load reaches this far to either side of its station.
            EXPECT_NEAR(a.half_length_m, 0.45, 1e-15);
        }
        if (a.name == QStringLiteral("Nose (tangent ogive) (body lift)"))
            EXPECT_EQ(a.half_length_m, 0.0);
    }
    EXPECT_TRUE(spread);

    const QList<VehicleLoadsRow> rows = vehicleLoadsRows(pitched, s.build.geometry, 0.0);
    // Four rows for the vehicle and one for each fin set.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].label, QStringLiteral("When"));
    // The angle goes in as 0.08 rad and is shown in degrees, 4.58 rounded to 4.6; 20000 Pa becomes
    // 0.0200 MPa. The time is the row function's own argument, not the 0.5 s of the masses.
    EXPECT_EQ(rows[0].value.toStdString(), "t = 0.00 s, Mach 0.50, 4.6° angle of attack, q = 0.0200 MPa");
    EXPECT_TRUE(rows[1].value.endsWith(QStringLiteral(" (build-up)")));
    EXPECT_EQ(rows[4].label, QStringLiteral("Fin root"));
    EXPECT_EQ(vehicleLoadsRows(pitched, s.build.geometry, 0.001).size(), 6);
    EXPECT_TRUE(vehicleLoadsRows(VehicleLoads{}, s.build.geometry, 0.001).isEmpty());
}

TEST(FreeBodyLoads, MassesAreRodsInsideTheVehicle)
{
    VehicleGeometry g;
    g.lengthM = 1.0;
    g.referenceAreaM2 = 0.003;
    VehicleMassState m;
    m.massPoints = {MassPoint{QStringLiteral("rod"), 2.0, 0.5}, MassPoint{QStringLiteral("tip"), 1.0, 0.05},
                    MassPoint{QStringLiteral("point"), 1.0, 0.8}, MassPoint{QStringLiteral("none"), 0.0, 0.3}};
    // A rod's length follows from its inertia as sqrt(12 · I / m). The first gives 0.6 m, so it
    // runs from 0.2 to 0.8 m; the second gives 0.2 m about station 0.05, which would begin 0.05 m
    // ahead of the nose.
    m.massPointInertiasKgM2 = {2.0 * 0.36 / 12.0, 1.0 * 0.04 / 12.0, 0.0, 0.0};
    m.massKg = 4.0;
    const VehicleLoads loads = vehicleLoadsAt(g, m, 0.5, 0.1, 1000.0, 41);
    // The entry without mass is dropped, so three of the four points remain.
    ASSERT_EQ(loads.masses.size(), 3);
    EXPECT_NEAR(loads.masses[0].from_m, 0.2, 1e-12);
    EXPECT_NEAR(loads.masses[0].to_m, 0.8, 1e-12);
    EXPECT_NEAR(loads.masses[1].from_m, 0.0, 1e-12);  // 0.1 long, shortened to stay aft of the tip
    EXPECT_NEAR(loads.masses[1].to_m, 0.1, 1e-12);
    // Without inertia of its own a mass stays a point: both ends are at its station.
    EXPECT_EQ(loads.masses[2].from_m, loads.masses[2].to_m);
}

TEST(FreeBodyLoads, NotGivenAndTheCfdTable)
{
    const test::SolvedExample& s = test::solvedKnsb();
    const VehicleMassState mass = vehicleMassAt(s.build, s.motor, 0.0);
    EXPECT_EQ(vehicleLoadsAt(VehicleGeometry{}, mass, 0.5, 0.1, 1000.0, 41).loads_status,
              QStringLiteral("No vehicle or no masses."));
    VehicleMassState mismatched = mass;
    // Mass points and inertias are parallel lists. With one inertia short the pairs cannot be
    // formed, and the loads are refused.
    mismatched.massPointInertiasKgM2.pop_back();
    EXPECT_EQ(vehicleLoadsAt(s.build.geometry, mismatched, 0.5, 0.1, 1000.0, 41).loads_status,
              QStringLiteral("No vehicle or no masses."));

    VehicleGeometry g = s.build.geometry;
    g.aeroTable.mach = {0.3, 1.5};
    g.aeroTable.alphaDeg = {2.0, 10.0};
    // One value for each pair of the two Mach numbers and two angles. The flight point asked for,
    // Mach 0.5 and 0.08 rad or about 4.6°, lies inside the grid.
    g.aeroTable.cn = {0.4, 2.0, 0.5, 2.4};
    g.aeroTable.xcpM = {0.95, 0.95, 0.97, 0.97};
    const VehicleLoads scaled = vehicleLoadsAt(g, mass, 0.5, 0.08, 20000.0, 241);
    ASSERT_TRUE(scaled.valid) << scaled.loads_status.toStdString();
    EXPECT_TRUE(scaled.from_cfd_table);
    AeroTablePoint point;
    ASSERT_TRUE(aeroTableAt(g.aeroTable, 0.5, 0.08, point));
    double force = 0.0, moment = 0.0;
    for (const VehicleAirLoad& a : scaled.air) {
        force += a.force_n;
        moment += a.force_n * a.station_m;
    }
    // The spread loads must add up to the table's force, and below their common centre must be the
    // table's centre of pressure: both totals are kept while the shares come from the build-up.
    EXPECT_NEAR(force, 20000.0 * g.referenceAreaM2 * point.cn, 1e-9);
    EXPECT_NEAR(moment / force, point.xcpM, 1e-9);
    EXPECT_TRUE(vehicleLoadsRows(scaled, g, 0.0)[1].value.endsWith(QStringLiteral(" (3-D CFD table)")));

    // A centre of pressure beyond the fins cannot be reached with loads that push the same way.
    g.aeroTable.xcpM = {1.5, 1.5, 1.5, 1.5};
    const VehicleLoads beyond = vehicleLoadsAt(g, mass, 0.5, 0.08, 20000.0, 241);
    EXPECT_FALSE(beyond.valid);
    EXPECT_TRUE(beyond.cfd_table_as_one_load);
    ASSERT_TRUE(aeroTableAt(g.aeroTable, 0.5, 0.08, point));
    EXPECT_EQ(beyond.loads_status,
              QStringLiteral("Not given: the 3-D CFD table's normal force (C_N %1, centre of pressure 1.500 m from the "
                             "nose) cannot be spread over the body and fins in the build-up's proportions, and how it "
                             "is spread along the body is not known; so are the bending moments and fin-root loads.")
                  .arg(QString::number(point.cn, 'f', 4)));
    // At zero angle the build-up has no normal force, so it offers no proportions to spread by.
    EXPECT_TRUE(vehicleLoadsAt(g, mass, 0.5, 0.0, 20000.0, 41).cfd_table_as_one_load);
}

TEST(FreeBodyLoads, FormatMoment)
{
    const SiUnits si;
    EXPECT_EQ(formatMoment(0.0), QStringLiteral("0 N·m"));
    // About four significant figures are kept: no decimals at a thousand, four below one.
    EXPECT_EQ(formatMoment(1234.6), QStringLiteral("1235 N·m"));
    EXPECT_EQ(formatMoment(0.5), QStringLiteral("0.5000 N·m"));
    EXPECT_EQ(formatMoment(std::numeric_limits<double>::infinity()), QStringLiteral("-- N·m"));
    // The guard above restores the earlier system at the end, whatever is set in between.
    engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
    EXPECT_EQ(formatMoment(1.3558179483314003), QStringLiteral("1.000 lbf·ft"));
}

TEST(FreeBodyLoads, FinRootLabelsWithTwoSets)
{
    const SiUnits si;
    ProjectData p = test::exampleProject("solid_rocket_knsb.json");
    VehicleFinSet forward = p.flight.vehicle.fins[0];
    forward.aftOffsetM = 0.3;
    p.flight.vehicle.fins.append(forward);
    const VehicleBuild b = buildVehicle(p);
    ASSERT_TRUE(b.ok);
    // An empty motor result is enough here, as the masses are only needed to balance the air
    // loads.
    const VehicleLoads loads = vehicleLoadsAt(b.geometry, vehicleMassAt(b, EngineSolveResult{}, 0.0), 0.5, 0.05, 1e4, 41);
    ASSERT_TRUE(loads.valid) << loads.loads_status.toStdString();
    const QList<VehicleLoadsRow> rows = vehicleLoadsRows(loads, b.geometry, 0.0);
    ASSERT_EQ(rows.size(), 6);
    // The set number appears only when there is more than one set; the single-set vehicle has
    // plain "Fin root".
    EXPECT_EQ(rows[4].label, QStringLiteral("Fin root, set 1"));
    EXPECT_EQ(rows[5].label, QStringLiteral("Fin root, set 2"));
}
