// The built vehicles of the examples flown as rigid bodies, and what the after-flight checks make
// of their curves: margins, rail-exit wind, fin flutter and the provenance text.
#include "flight/after_flight_checks.h"
#include "flight/flight_result_json.h"
#include "flight/flight_solve.h"
#include "flight_fixtures.h"
#include "vehicle/atmosphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace thlm;
using namespace thlm::test;

namespace {

struct Flown {
    EngineSolveResult motor;
    FlightResult flight;
};

Flown fly(const ProjectData& project)
{
    Flown f;
    f.motor = motorSolveOf(project);
    EngineSolveResult result = f.motor;
    solveFlight(project, result);
    f.flight = result.flight;
    return f;
}

const Flown& solidExample()
{
    static const Flown flown = fly(exampleProject("solid_rocket_knsb.json"));
    return flown;
}

}  // namespace

TEST(BuiltVehicleFlight, SolidExampleFliesAsARigidBody)
{
    const FlightResult& r = solidExample().flight;
    ASSERT_TRUE(r.solved) << r.termination_reason.toStdString() << " " << r.errors.join(' ').toStdString();
    EXPECT_EQ(r.termination_reason, QStringLiteral("landed"));
    EXPECT_TRUE(r.pitch_dynamics);
    EXPECT_GT(r.rail_exit_time_s, 0.0);
    EXPECT_GT(r.max_angle_of_attack_deg, 0.0);
    EXPECT_GT(r.main_deploy_time_s, r.apogee_time_s);
    EXPECT_GT(r.landing_time_s, r.main_deploy_time_s);
    // The winds aloft blow from the west-south-west: the vehicle drifts east under its canopies.
    EXPECT_GT(r.landing_downrange_m, r.apogee_downrange_m);

    const FlightCurve& c = r.curve;
    EXPECT_EQ(c.cg_station_m.size(), c.time_s.size());
    EXPECT_EQ(c.stability_margin_cal.size(), c.time_s.size());
    const VehicleResult& v = r.vehicle;
    ASSERT_TRUE(v.valid);
    EXPECT_LE(v.margin_min_cal, v.margin_max_cal);
    EXPECT_LE(v.margin_min_cal, v.margin_rail_exit_cal);
    EXPECT_GT(v.margin_max_cal, 1.0);
    // The motor burns from the aft end: the centre of gravity moves forward.
    EXPECT_LT(c.cg_station_m.back(), c.cg_station_m.front());

    // 4 m/s from 200° at the surface, 9 m/s from 240° at 300 m: the rail-exit wind between them.
    EXPECT_GT(v.wind_speed_m_s, 4.0);
    EXPECT_LT(v.wind_speed_m_s, 4.1);
    EXPECT_GT(v.rail_exit_angle_of_attack_deg, 0.0);
    EXPECT_LT(v.rail_exit_angle_of_attack_deg,
              std::atan2(v.wind_speed_m_s, r.rail_exit_velocity_m_s) * 180.0 / std::numbers::pi + 3.5);

    // The load case: the largest bending moment of the ascent, worked out again at 241 stations.
    ASSERT_TRUE(r.loads.valid) << r.loads.loads_status.toStdString();
    EXPECT_EQ(r.loads.station_m.size(), 241u);
    EXPECT_GE(r.loads.time_s, r.rail_exit_time_s);
    EXPECT_LE(r.loads.time_s, r.apogee_time_s);
    EXPECT_GT(r.loads.max_bending_moment_n_m, 0.0);
    EXPECT_TRUE(r.loads.phase.isEmpty());
    const QJsonObject json = flightResultToJson(r);
    for (const char* key : {"vehicle", "loads", "max_angle_of_attack_deg"})
        EXPECT_TRUE(json.contains(QLatin1String(key))) << key;
    EXPECT_TRUE(json.value("curve").toObject().contains("stability_margin_cal"));
    EXPECT_TRUE(json.value("vehicle").toObject().contains("wind_speed_m_s"));

    EXPECT_TRUE(r.basis.startsWith(QStringLiteral(
        "Flight of a rigid body in three dimensions (x east, y north, z up) from a rail 3° from the vertical leaning "
        "toward 160° in a wind of 4 m/s from 200° at the surface and 9 m/s from 240° at 300 m, 14 m/s from 290° at "
        "1200 m above the site, its east and north components linear between them and the highest held above it. On "
        "the rail the vehicle moves along it;")))
        << r.basis.toStdString();
    EXPECT_TRUE(r.basis.contains(QStringLiteral("in the plane of the axis and the air met. The moment about the centre "
                                                "of gravity")));
    EXPECT_TRUE(r.basis.contains(QStringLiteral("; from apogee the drogue (0.3 m, C_D 1.5) adds its own, and from 150 m "
                                                "above the site the main (1.2 m, C_D 1.5) as well, the drogue staying "
                                                "on.")));
    EXPECT_TRUE(r.basis.contains(QStringLiteral("Not modelled: roll, jet damping, the drag of the body at angle of "
                                                "attack, gusts,")));
    EXPECT_TRUE(r.basis.endsWith(QStringLiteral(" ") + r.vehicle.basis));
    EXPECT_TRUE(r.basis.contains(QStringLiteral("Lift-off mass 2.09619 kg: vehicle 1.13 kg, motor hardware 0.45 kg, "
                                                "propellant on board 0.516193 kg.")))
        << r.basis.toStdString();
}

TEST(BuiltVehicleFlight, StillAirLeavesTheWindMarginUnset)
{
    ProjectData project = exampleProject("solid_rocket_knsb.json");
    project.flight.windSpeedMS = 0.0;
    project.flight.windAloft.clear();
    project.flight.launchAngleDeg = 0.0;
    const FlightResult r = fly(project).flight;
    ASSERT_TRUE(r.solved);
    EXPECT_EQ(r.vehicle.wind_speed_m_s, 0.0);
    EXPECT_EQ(r.vehicle.margin_rail_exit_wind_cal, 0.0);
    EXPECT_NE(r.vehicle.margin_rail_exit_cal, 0.0);
    // Straight up in still air: nothing pushes it off the vertical.
    EXPECT_NEAR(r.apogee_downrange_m, 0.0, 1e-6);
    EXPECT_NEAR(r.max_angle_of_attack_deg, 0.0, 1e-6);
}

TEST(BuiltVehicleFlight, HybridExampleCarriesItsOxidizer)
{
    const Flown f = fly(exampleProject("hybrid_rocket_nitrous.json"));
    ASSERT_TRUE(f.motor.summary.convergence.converged);
    const FlightResult& r = f.flight;
    ASSERT_TRUE(r.solved) << r.termination_reason.toStdString();
    // A tank feed carries its whole load of oxidizer, used or not.
    EXPECT_NEAR(r.motor_mass_kg,
                1.1 + f.motor.hybrid.fuelBurn.fuelMassKg + f.motor.hybrid.feed.oxidizerLoadedKg, 1e-12);
    for (const QString& w : r.warnings)
        EXPECT_FALSE(w.startsWith(QStringLiteral("PRESSURANT NOT CARRIED"))) << w.toStdString();
    EXPECT_TRUE(r.basis.contains(QStringLiteral("Thrust is the motor's vacuum thrust curve less nozzle efficiency × "
                                                "ambient pressure × exit area at the altitude flown")));
}

TEST(BuiltVehicleFlight, FinFlutterAlongTheAscent)
{
    ProjectData project = exampleProject("solid_rocket_knsb.json");
    VehicleFinSet& fins = project.flight.vehicle.fins[0];
    fins.shearModulusPa = 0.4e9;  // a soft fin, so that the fast ascent flutters
    fins.shearModulusSource = QStringLiteral("test value");
    const FlightResult r = fly(project).flight;
    ASSERT_TRUE(r.solved);
    ASSERT_EQ(r.fin_flutter.size(), 1u);
    const FinFlutter& check = r.fin_flutter.front();
    EXPECT_EQ(check.fin_set, 0);
    const AtmosphereState site = standardAtmosphere(300.0);
    EXPECT_EQ(check.flutter_speed_site_m_s, finFlutterSpeed(fins, site.speedOfSoundMS, site.pressurePa));

    // The lowest ratio is the smallest flutter speed over airspeed from lift-off to apogee.
    ASSERT_EQ(r.flutter_speed_curve_m_s.size(), r.curve.time_s.size());
    double lowest = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < r.curve.time_s.size(); ++k) {
        if (r.curve.time_s[k] > r.apogee_time_s) {
            EXPECT_TRUE(std::isnan(r.flutter_speed_curve_m_s[k]));
            continue;
        }
        if (r.curve.airspeed_m_s[k] >= 1.0)
            lowest = std::min(lowest, r.flutter_speed_curve_m_s[k] / r.curve.airspeed_m_s[k]);
    }
    EXPECT_EQ(check.lowest_margin, lowest);
    ASSERT_LT(check.lowest_margin, 1.0);
    bool warned = false;
    for (const QString& w : r.warnings)
        warned = warned || (w.startsWith(QStringLiteral("FIN FLUTTER — fin set 1: at t = ")) &&
                            w.contains(QStringLiteral("with a shear modulus of 0.4 GPa (test value)")));
    EXPECT_TRUE(warned);

    fins.outline = {QPointF(0, 0), QPointF(0.07, 0.08), QPointF(0.13, 0)};
    const FlightResult outlined = fly(project).flight;
    EXPECT_TRUE(outlined.fin_flutter.empty());
    EXPECT_TRUE(outlined.flutter_speed_curve_m_s.empty());
    EXPECT_TRUE(outlined.warnings.contains(QStringLiteral("FIN FLUTTER NOT CHECKED — fin set 1 has an outline: not "
                                                          "checked, the relation (NACA TN 4197) is for a trapezoidal "
                                                          "fin.")));
}

TEST(BuiltVehicleFlight, FlutterSpeedByTheRelation)
{
    VehicleFinSet fins;
    fins.rootChordM = 0.13;
    fins.tipChordM = 0.06;
    fins.spanM = 0.08;
    fins.thicknessM = 0.003;
    fins.shearModulusPa = 3e9;
    const double ar = 0.08 / ((0.13 + 0.06) / 2.0);
    const double taper = 0.06 / 0.13;
    const double tau = 0.003 / 0.13;
    const double x = 24.0 * 0.25 * 1.4 / std::numbers::pi * 101325.0 * ar * ar * ar * (taper + 1.0) /
                     (2.0 * tau * tau * tau * (ar + 2.0));
    EXPECT_NEAR(finFlutterSpeed(fins, 340.0, 101325.0), 340.0 * std::sqrt(3e9 / x), 1e-9);
    // Where there is no air there is no flutter.
    EXPECT_EQ(finFlutterSpeed(fins, 274.0, 0.0), std::numeric_limits<double>::infinity());
}

TEST(BuiltVehicleFlight, AVehicleThatNeverLeavesTheRailIsNotFlown)
{
    // Ballast that leaves the motor's peak thrust just above the weight: the vehicle lifts at the
    // peak, but the thrust falls below the weight again before it has run its 2 m rail, and it
    // slides back.
    ProjectData project = exampleProject("solid_rocket_knsb.json");
    const FlightResult& nominal = fly(project).flight;
    ASSERT_GT(nominal.peak_thrust_to_weight, 1.0);
    VehicleMassItem ballast;
    ballast.name = QStringLiteral("Ballast");
    ballast.massKg = nominal.liftoff_mass_kg * (nominal.peak_thrust_to_weight / 1.02 - 1.0);
    ballast.stationM = 0.5;
    project.flight.vehicle.masses.append(ballast);
    const FlightResult& r = fly(project).flight;
    EXPECT_FALSE(r.solved);
    EXPECT_EQ(r.termination_reason, QStringLiteral("rail_not_left"));
    EXPECT_LT(r.apogee_m, project.flight.railLengthM);
    ASSERT_FALSE(r.errors.isEmpty());
    EXPECT_TRUE(r.errors.back().startsWith(QStringLiteral("The vehicle did not leave the rail: ")));
    // No margins along a flight that did not happen.
    EXPECT_TRUE(r.curve.stability_margin_cal.empty());
}

// Up to the largest sizes the checks let pass, the solid example in its own wind (4 m/s on a rail
// 3 degrees from vertical) flies or says why it did not with a sentence true of it: never a
// no-lift-off at a thrust above its weight, never an integration that did not converge. In this wind,
// ten times the bound is where the wind's drag on the vehicle at rest first outgrows the thrust.
TEST(BuiltVehicleFlight, SizesUpToTheirBoundsFlyAsTheirPhysicsSays)
{
    const struct {
        const char* name;
        void (*set)(VehicleInputs&);
    } cases[] = {
        {"body 12 m across", [](VehicleInputs& v) { v.bodyDiameterM = 12.0; }},
        {"boattail 12 m across", [](VehicleInputs& v) { v.body[0].aftDiameterM = 12.0; }},
        {"body tube of 75 km less the nose", [](VehicleInputs& v) { v.body[0].lengthM = 75000.0 - v.nose.lengthM; }},
        {"fins of 75 km span", [](VehicleInputs& v) { v.fins[0].spanM = 75000.0; }},
        {"fins 75 km thick", [](VehicleInputs& v) { v.fins[0].thicknessM = 75000.0; }},
        {"fins of 75 km tip chord", [](VehicleInputs& v) { v.fins[0].tipChordM = 75000.0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectData project = exampleProject("solid_rocket_knsb.json");
        ASSERT_GT(project.flight.windSpeedMS, 0.0);
        c.set(project.flight.vehicle);
        const FlightResult& r = fly(project).flight;
        EXPECT_TRUE(r.errors.isEmpty() || r.termination_reason == QLatin1String("rail_not_left"))
            << r.errors.join(' ').toStdString();
        EXPECT_NE(r.termination_reason, QStringLiteral("integration_not_converged"));
        EXPECT_NE(r.termination_reason, QStringLiteral("no_liftoff"));
        EXPECT_GT(r.peak_thrust_to_weight, 1.0);
    }
}
