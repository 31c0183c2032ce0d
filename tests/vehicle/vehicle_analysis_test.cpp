/*
 * Checks the analysis that turns a built vehicle and its motor into masses, margins, a drag sweep
 * over Mach number and the text that states their basis. Each test changes a project or takes the
 * shared solved one, runs the build and the analysis, and compares figures with values worked out
 * by hand or with the lower-level drag function. The last test follows the result into JSON. Much
 * of the text is compared word for word, so a change of wording in the analysis has to be made
 * here too.
 */
#include "vehicle/vehicle_analysis.h"

#include "solved_examples.h"
#include "test_projects.h"
#include "vehicle/vehicle_drag.h"

#include "tests/support/qt_print.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace thlm;

namespace {

// Builds the vehicle anew on each call, so edits to the project between two calls take effect. The
// motor comes separately, and an empty one serves where only text and labels matter.
VehicleResult analysed(const ProjectData& p, const EngineSolveResult& motor)
{
    VehicleResult r;
    analyseVehicle(buildVehicle(p), motor, p.flight.launchAltitudeM, r);
    return r;
}

}  // namespace

TEST(VehicleAnalysis, KnsbExampleMassesMarginsAndSweep)
{
    const test::SolvedExample& s = test::solvedKnsb();
    VehicleResult r;
    // A left-over value in a result that is used again: the analysis must start from defaults, not
    // add to what it finds.
    r.margin_max_cal = 9.0;  // reset by the analysis
    analyseVehicle(s.build, s.motor, 300.0, r);
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.margin_max_cal, 0.0);
    // A 0.26 m nose and a 0.9 m tube.
    EXPECT_DOUBLE_EQ(r.length_m, 1.16);
    EXPECT_DOUBLE_EQ(r.reference_diameter_m, 0.066);
    // Structure: nose, tube, fins, payload and recovery gear as entered.
    EXPECT_NEAR(r.structure_mass_kg, 0.11 + 0.42 + 0.1 + 0.3 + 0.2, 1e-12);
    EXPECT_DOUBLE_EQ(r.motor_hardware_mass_kg, 0.45);
    EXPECT_NEAR(r.liftoff_mass_kg, r.structure_mass_kg + 0.45 + r.propellant_loaded_kg, 1e-12);
    // The looser tolerance allows for propellant left by the integration of the burn.
    EXPECT_NEAR(r.burnout_mass_kg, r.liftoff_mass_kg - r.propellant_loaded_kg, 1e-6);
    // The five items of the structure, the motor hardware and the propellant.
    EXPECT_EQ(r.masses_at_liftoff.size(), 7);
    // The margin is the distance from the centre of gravity back to the centre of pressure, in
    // body diameters; it is positive when the centre of pressure is aft.
    EXPECT_NEAR(r.margin_liftoff_cal, (r.cp_station_m - r.cg_liftoff_m) / 0.066, 1e-12);
    EXPECT_GT(r.margin_burnout_cal, r.margin_liftoff_cal);  // the propellant burns aft of the cg
    EXPECT_EQ(r.normal_force_at_low_speed.size(), 2);
    EXPECT_EQ(r.cd_body_pressure_label, QStringLiteral("Nose, transitions"));
    EXPECT_EQ(r.nose_drag_data_end_mach, 0.0);

    const VehicleMachSweep& w = r.mach_sweep;
    // Steps of 0.02 from Mach 0.02 to 3, so index i is Mach 0.02 · (i + 1) and index 24, used
    // below, is Mach 0.5.
    ASSERT_EQ(w.mach.size(), size_t(150));
    EXPECT_EQ(w.mach.front(), 0.02);
    EXPECT_EQ(w.mach.back(), 3.0);
    for (const auto* column : {&w.cp_station_m, &w.cn_alpha_per_rad, &w.cd_power_off, &w.cd_power_on, &w.cd_friction,
                               &w.cd_body_pressure, &w.cd_fin_pressure, &w.cd_launch_guides, &w.cd_base})
        EXPECT_EQ(column->size(), size_t(150));
    // While it burns the nozzle exit is taken out of the base.
    const double exitShare = s.motor.geometry.exitAreaM2 / s.build.geometry.referenceAreaM2;
    EXPECT_GT(exitShare, 0.0);
    // The base drag coefficient at Mach 0.5 is 0.12 + 0.13 · 0.5² = 0.1525. The exit's share of
    // the reference area is taken off it while the motor burns.
    EXPECT_NEAR(w.cd_power_off[24] - w.cd_power_on[24], (0.12 + 0.13 * 0.25) * exitShare, 1e-12);
    // The sweep's Reynolds number is the launch site's air over the vehicle length.
    const double re = 340.0 * 1.16 * 1.19 / 1.8e-5;
    const DragBuildUp expected = vehicleDrag(s.build.geometry, 0.5, re * 0.5, 0.0, 0.0);
    EXPECT_NEAR(w.cd_friction[24], expected.frictionCd, 0.01 * expected.frictionCd);

    EXPECT_TRUE(r.basis.startsWith(QStringLiteral("Vehicle 1.16 m long, reference diameter 0.066 m (the largest body "
                                                  "diameter: one calibre)")));
    EXPECT_TRUE(r.basis.contains(QStringLiteral("motor hardware at station %1 m;")
                                     .arg(QString::number(s.build.motorDryCgM, 'g', 6))));
    EXPECT_TRUE(r.basis.contains(QStringLiteral("with roughness 20 µm")));
    EXPECT_TRUE(r.basis.contains(QStringLiteral("(300 m, 1976 standard atmosphere). No launch lugs or rail buttons "
                                                "given. Not modelled: fin-body interference drag, drag due to angle "
                                                "of attack, roll.")));
    EXPECT_TRUE(r.basis.endsWith(QStringLiteral("roll.")));
}

TEST(VehicleAnalysis, BasisSentencesAndLabels)
{
    // Read afresh, since the solved example is shared and constant.
    ProjectData p = test::exampleProject("solid_rocket_knsb.json");
    p.flight.vehicle.fins.clear();
    p.flight.vehicle.nose.shape = NoseShape::VonKarman;
    // For lugs the first three lengths count, outside diameter, bore and length; the last two
    // belong to buttons and stay zero.
    p.flight.vehicle.launchGuides = {LaunchGuideKind::Lug, 2, 0.01, 0.008, 0.05, 0, 0};
    p.engineType = EngineType::Liquid;  // no motor to place
    const VehicleResult r = analysed(p, EngineSolveResult{});
    ASSERT_TRUE(r.valid);
    EXPECT_TRUE(r.basis.contains(QStringLiteral("between Mach 1 and Mach 0 the Mach-1 value is held")));
    EXPECT_TRUE(r.basis.contains(QStringLiteral(" Launch lugs: 2 tubes 10 mm outside, 8 mm bore, 50 mm long, ")));
    // The fineness ratio is nose length over diameter: 0.26 / 0.066 = 3.93939.
    EXPECT_TRUE(r.basis.endsWith(QStringLiteral("roll. The nose's pressure drag is from measurements at fineness "
                                                "ratio 3 (W. E. Stoney, NASA TR R-100, 1961, figure 12, read off the "
                                                "scan) scaled to this nose's fineness ratio of 3.93939 by appendix B.9 "
                                                "of Niskanen (2013); below Mach 0.9, where the data start, it is an "
                                                "interpolation to the low-speed value, and above Mach 3.55, where "
                                                "they end, the last value is held.")));
    EXPECT_EQ(r.nose_drag_data_end_mach, 3.55);
    EXPECT_TRUE(r.basis.contains(QStringLiteral("motor hardware none;")));
    EXPECT_EQ(vehicleResultToJson(r).value(QStringLiteral("nose_drag_data_end_mach")).toDouble(), 3.55);

    // For buttons the roles change: the lug lengths are zero and the last two give the 10 × 8 mm
    // of the text.
    p.flight.vehicle.launchGuides = {LaunchGuideKind::Button, 3, 0, 0, 0, 0.01, 0.008};
    EXPECT_TRUE(analysed(p, EngineSolveResult{}).basis.contains(QStringLiteral(" Rail buttons: 3, each a lug of its "
                                                                               "own frontal area (10 × 8 mm, ")));

    p.flight.vehicle.bodyPressureDrag.mach = {0.3, 1.25};
    p.flight.vehicle.bodyPressureDrag.cd = {0.1, 0.2};
    // The key ties the curve to the body it was computed for, so it is taken after the nose has
    // been changed above.
    p.flight.vehicle.bodyPressureDrag.bodyKey = vehicleBodyKey(p.flight.vehicle);
    EXPECT_EQ(analysed(p, EngineSolveResult{}).cd_body_pressure_label, QStringLiteral("Body pressure (CFD, Mach 0.30 to 1.25; outside it nose, transitions)"));
    // A reference into the project: what is set through it later is seen by the next analysis.
    VehicleAeroTable& t = p.flight.vehicle.aeroTable;
    t.mach = {0.5, 2.0};
    t.alphaDeg = {4.0};
    t.cn = {0.5, 0.4};
    t.xcpM = {0.9, 1.0};
    t.caBody = {0.3, 0.4};
    t.shapeKey = vehicleShapeKey(p.flight.vehicle);
    // The table is there and its key fits, but it is not marked viscous, so the label still names
    // the body curve alone.
    EXPECT_EQ(analysed(p, EngineSolveResult{}).cd_body_pressure_label, QStringLiteral("Body pressure (CFD, Mach 0.30 to 1.25; outside it nose, transitions)"));
    t.viscous = true;
    // Now three sources are layered. At Mach 1 the 3-D table is used although the body curve
    // covers it too, at Mach 0.4 the body curve, and at Mach 2.5 the nose and transition formulas.
    EXPECT_EQ(analysed(p, EngineSolveResult{}).cd_body_pressure_label,
              QStringLiteral("Body and fins' pressure (3-D CFD, Mach 0.50 to 2.00; outside it body CFD within Mach "
                             "0.30 to 1.25, else nose, transitions)"));
}

TEST(VehicleAnalysis, MotorFileFliesWithoutPowerOnBaseRelief)
{
    ProjectData p = test::exampleProject("solid_rocket_knsb.json");
    p.flight.motorSource = FlightMotorSource::File;
    // The second stage of another example supplies a motor file ready to use.
    p.flight.motorFile = test::exampleProject("two_stage_rocket.json").flight.stage2.motor;
    EngineSolveResult motor;
    motor.geometry.exitAreaM2 = 0.001;  // not the file's
    const VehicleResult r = analysed(p, motor);
    ASSERT_TRUE(r.valid);
    // The exit area above belongs to the solved engine and must not be used for a motor from a
    // file. With no relief of the base the two curves are equal value for value.
    EXPECT_EQ(r.mach_sweep.cd_power_on, r.mach_sweep.cd_power_off);
    EXPECT_NEAR(r.propellant_loaded_kg, 0.35, 1e-9);
    EXPECT_NEAR(r.motor_hardware_mass_kg, 0.25, 1e-12);
}

TEST(VehicleAnalysis, InvalidBuildLeavesTheDefault)
{
    ProjectData p = test::exampleProject("solid_rocket_knsb.json");
    // A body without diameter has no reference area, so the build fails and the analysis gets
    // nothing to work on.
    p.flight.vehicle.bodyDiameterM = 0.0;
    VehicleResult r;
    r.basis = QStringLiteral("old");
    analyseVehicle(buildVehicle(p), EngineSolveResult{}, 0.0, r);
    EXPECT_FALSE(r.valid);
    // The old text is gone as well: a refused analysis leaves a default result, not the previous
    // one marked invalid.
    EXPECT_TRUE(r.basis.isEmpty());
    EXPECT_TRUE(r.mach_sweep.mach.empty());
    // Pins the length of the caveat, so any change to its wording that alters the length shows up
    // here.
    EXPECT_EQ(severalFinSetsCaveat().size(), 131);
}

TEST(VehicleAnalysis, JsonKeysAndNulls)
{
    const test::SolvedExample& s = test::solvedKnsb();
    VehicleResult r;
    analyseVehicle(s.build, s.motor, 300.0, r);
    // JSON has no NaN or infinity. Both must come out as null at their own index, so that the
    // columns stay in step with the Mach numbers.
    r.mach_sweep.cd_base[3] = std::numeric_limits<double>::quiet_NaN();
    r.mach_sweep.cd_friction[4] = std::numeric_limits<double>::infinity();
    QJsonObject o = vehicleResultToJson(r);
    EXPECT_FALSE(o.contains(QStringLiteral("valid")));
    // Wind and nose-data entries are written only when they apply; here the wind speed is zero and
    // the nose shape has no measured data.
    EXPECT_FALSE(o.contains(QStringLiteral("wind_speed_m_s")));
    EXPECT_FALSE(o.contains(QStringLiteral("rail_exit_angle_of_attack_deg")));
    EXPECT_FALSE(o.contains(QStringLiteral("nose_drag_data_end_mach")));
    EXPECT_EQ(o.size(), 25);
    const QJsonObject sweep = o.value(QStringLiteral("mach_sweep")).toObject();
    // The Mach numbers, nine columns of results and the label of the body pressure column.
    EXPECT_EQ(sweep.size(), 11);
    EXPECT_TRUE(sweep.value(QStringLiteral("cd_base")).toArray().at(3).isNull());
    EXPECT_TRUE(sweep.value(QStringLiteral("cd_friction")).toArray().at(4).isNull());
    EXPECT_EQ(sweep.value(QStringLiteral("cd_body_pressure_label")).toString(), QStringLiteral("Nose, transitions"));
    const QJsonObject firstMass = o.value(QStringLiteral("masses_at_liftoff")).toArray().at(0).toObject();
    EXPECT_EQ(firstMass.value(QStringLiteral("name")).toString(), QStringLiteral("Nose"));
    EXPECT_DOUBLE_EQ(firstMass.value(QStringLiteral("mass_kg")).toDouble(), 0.11);
    const QJsonObject firstPiece = o.value(QStringLiteral("normal_force_at_low_speed")).toArray().at(0).toObject();
    // Qt keeps the keys of an object sorted, so the list is alphabetical whatever the order of
    // writing.
    EXPECT_EQ(firstPiece.keys(), QStringList({"cn_alpha_per_rad", "cp_station_m", "name"}));
    // A wind speed above zero is enough to bring the wind entries in, without another analysis.
    r.wind_speed_m_s = 4.0;
    o = vehicleResultToJson(r);
    EXPECT_TRUE(o.contains(QStringLiteral("wind_speed_m_s")));
    EXPECT_TRUE(o.contains(QStringLiteral("margin_rail_exit_wind_cal")));
}
