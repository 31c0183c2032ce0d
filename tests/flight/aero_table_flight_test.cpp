// The example rocket flown on a 3-D aerodynamic table laid out as the Mach and angle sweep writes
// one (Mach 0.5 up to past the highest Mach flown, at 2, 5 and 10 degrees), filled from the
// build-up's own normal force and centre of pressure at each point, as a stand-in for a sweep that
// takes minutes to hours of 3-D solves.
#include "flight/flight_sensitivity.h"
#include "flight/flight_solve.h"
#include "flight_fixtures.h"
#include "vehicle/vehicle_build.h"
#include "vehicle/vehicle_stability.h"

#include <gtest/gtest.h>

#include <cmath>

namespace thlm {
namespace {

constexpr double kPi = 3.14159265358979323846;

// C_N(M, α) = scale · C_Nα(M, α) sin α and the build-up's centre of pressure moved by `shiftM`.
VehicleAeroTable buildUpTable(const ProjectData& project, double scale, double shiftM)
{
    const VehicleBuild build = buildVehicle(project);
    VehicleAeroTable t;
    t.mach = {0.5, 0.7, 0.85, 0.95, 1.05};
    t.alphaDeg = {2.0, 5.0, 10.0};
    for (double m : t.mach)
        for (double a : t.alphaDeg) {
            const VehicleStability s = vehicleStability(build.geometry, m, a * kPi / 180.0);
            t.cn.push_back(scale * s.cnAlpha * std::sin(a * kPi / 180.0));
            t.xcpM.push_back(s.cpM + shiftM);
        }
    t.shapeKey = vehicleShapeKey(project.flight.vehicle);
    t.source = QStringLiteral("test");
    return t;
}

EngineSolveResult flown(const ProjectData& project)
{
    EngineSolveResult result = test::motorSolveOf(project);
    solveFlight(project, result);
    return result;
}

// A table across whose edges the flight goes: the wind off the rail takes the angle of attack
// beyond 10 degrees, the thrust and mass rows fly faster or slower than the sweep's Mach numbers
// reach. Outside the table the build-up answers, and the force steps where the source changes; the
// flight and every sensitivity row must still fly (the wind row of a table twice the build-up's
// normal force "did not converge near t = 0.174563 s" while the step at 10 degrees fell inside an
// integration step).
TEST(AeroTableFlight, TheFlightAndEverySensitivityRowCrossTheTablesEdges)
{
    const ProjectData project = test::exampleProject("solid_rocket_knsb.json");
    const EngineSolveResult buildUp = flown(project);
    ASSERT_TRUE(buildUp.flight.solved);
    const struct {
        const char* what;
        double scale;
        bool viscousShort;  // ends at Mach 0.85, below the highest Mach flown, with a body drag
        bool viscousRows;   // viscous, its body drag 0.10 to 0.14 by Mach row
    } tables[] = {
        {"the build-up's own values", 1.0, false, false},
        {"twice the build-up's normal force", 2.0, false, false},
        {"viscous, short of the highest Mach", 1.5, true, false},
        {"viscous, body drag 0.10 to 0.14 by Mach row", 1.0, false, true},
    };
    for (const auto& c : tables) {
        SCOPED_TRACE(c.what);
        ProjectData p = project;
        VehicleAeroTable& t = p.flight.vehicle.aeroTable;
        t = buildUpTable(project, c.scale, 0.0);
        if (c.viscousShort) {
            t.mach.resize(3);
            t.cn.resize(9);
            t.xcpM.resize(9);
            t.caBody.assign(9, 0.3);
            t.viscous = true;
        }
        if (c.viscousRows) {
            for (double cd : {0.10, 0.11, 0.12, 0.13, 0.14})
                t.caBody.insert(t.caBody.end(), t.alphaDeg.size(), cd);
            t.viscous = true;
        }
        const EngineSolveResult r = flown(p);
        ASSERT_TRUE(r.flight.solved) << r.flight.errors.join(QLatin1Char(' ')).toStdString();
        if (c.viscousShort)
            EXPECT_GT(r.flight.max_mach, t.mach.back());
        const FlightSensitivityResult sensitivity = flightSensitivity(p, r);
        ASSERT_TRUE(sensitivity.ok) << sensitivity.error.toStdString();
        ASSERT_EQ(sensitivity.rows.size(), 5u);
        for (const FlightSensitivityRow& row : sensitivity.rows)
            EXPECT_TRUE(row.solved) << row.label.toStdString() << ": " << row.message.toStdString();
        // A table of the build-up's own values flies the build-up's flight.
        if (c.scale == 1.0 && !c.viscousShort && !c.viscousRows)
            EXPECT_NEAR(r.flight.apogee_m, buildUp.flight.apogee_m, 0.002 * buildUp.flight.apogee_m);
        // A body pressure drag of 0.3 on the reference area, well above the build-up's: a lower flight.
        if (c.viscousShort)
            EXPECT_LT(r.flight.apogee_m, 0.9 * buildUp.flight.apogee_m);
        // The wind row's flight, at the sensitivity table's wind: the angle of attack off the rail
        // is beyond the table's and comes back inside it, where the source changes at a located
        // instant.
        ProjectData windier = p;
        windier.flight.windSpeedMS += 1.0;
        for (WindAloftLayer& layer : windier.flight.windAloft)
            layer.speedMS += 1.0;
        EngineSolveResult w = test::motorSolveOf(windier);
        FlightIntegrationStats stats;
        solveFlight(windier, w, FlightVariation{}, stats);
        ASSERT_TRUE(w.flight.solved) << w.flight.errors.join(QLatin1Char(' ')).toStdString();
        EXPECT_GT(w.flight.max_angle_of_attack_deg, t.alphaDeg.back());
        EXPECT_GE(stats.sourceCrossings, 1);
        EXPECT_EQ(stats.failedSteps, 0);
    }
}

}  // namespace
}  // namespace thlm
