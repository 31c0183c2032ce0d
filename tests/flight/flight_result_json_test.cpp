// The flight result's JSON object: which keys a result writes in each state, and the null rule.
#include "flight/flight_result_json.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <cmath>
#include <limits>

using namespace thlm;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A set, so that comparisons look at which keys are present and not at their order.
QSet<QString> keysOf(const QJsonObject& o)
{
    // Kept in a variable because keys() returns a new list on each call, and the two iterators
    // must belong to the same one.
    const QStringList keys = o.keys();
    return QSet<QString>(keys.begin(), keys.end());
}

// What a reader of the written text sees.
QJsonObject throughText(const QJsonObject& o)
{
    // Written and parsed again, so that a null is checked as it stands in the text and not as it
    // is held in memory.
    return QJsonDocument::fromJson(QJsonDocument(o).toJson(QJsonDocument::Compact)).object();
}

// A minimal landed flight of three samples in which each column holds 0, 1, 2, so a value tells
// its own index. Whatever else the record can hold stays at its default, and a test switches on
// just the part it is about.
FlightResult solvedResult()
{
    FlightResult r;
    r.attempted = true;
    r.solved = true;
    r.termination_reason = QStringLiteral("landed");
    r.basis = QStringLiteral("basis");
    for (int k = 0; k < 3; ++k) {
        FlightCurve& c = r.curve;
        // These are the 14 columns that ConditionalKeysOfASolvedFlight counts in the written
        // curve. They must be equally long, as they share their samples; cg_station_m is left
        // empty on purpose of that same test.
        for (auto* column : {&c.time_s, &c.altitude_m, &c.downrange_m, &c.crossrange_m, &c.velocity_m_s,
                             &c.airspeed_m_s, &c.acceleration_m_s2, &c.mach, &c.thrust_n, &c.drag_n, &c.mass_kg,
                             &c.drag_coefficient, &c.attitude_deg, &c.angle_of_attack_deg})
            column->push_back(double(k));
    }
    return r;
}

}  // namespace

TEST(FlightResultJson, DefaultRecordWritesEightKeys)
{
    const QJsonObject o = flightResultToJson(FlightResult{});
    EXPECT_EQ(keysOf(o), (QSet<QString>{"solved", "termination_reason", "warnings", "liftoff_mass_kg", "motor_mass_kg",
                                        "average_thrust_to_weight", "peak_thrust_to_weight",
                                        "thrust_to_weight_basis"}));
    // The default of true makes a missing or non-boolean value fail, where a plain toBool() would
    // return false and hide it.
    EXPECT_FALSE(o.value("solved").toBool(true));
    EXPECT_EQ(o.value("termination_reason").toString(), QString());
    EXPECT_TRUE(o.value("warnings").toArray().isEmpty());
    EXPECT_EQ(o.value("thrust_to_weight_basis").toString(),
              QStringLiteral("motor thrust at the launch site's ambient pressure over the lift-off weight"));
}

TEST(FlightResultJson, UnsolvedFlightStopsAfterItsErrors)
{
    // Starts from a solved record so that the curve and basis are filled. Their absence from the
    // output then shows that the solved flag decides, not whether there is data.
    FlightResult r = solvedResult();
    r.solved = false;
    r.termination_reason = QStringLiteral("invalid_input");
    r.errors = {QStringLiteral("flight.windSpeedMS: must be from 0 to 30 m/s (got 31)")};
    // Loads are held back although they are marked valid, while the vehicle below is written even
    // for a flight that failed.
    r.loads.valid = true;
    r.vehicle.valid = true;
    const QJsonObject o = flightResultToJson(r);
    EXPECT_EQ(o.value("errors").toArray().first().toString(), r.errors.first());
    EXPECT_TRUE(o.value("vehicle").isObject());
    for (const char* key : {"basis", "apogee_m", "landing_time_s", "curve", "loads", "rail_exit_time_s"})
        EXPECT_FALSE(o.contains(QLatin1String(key))) << key;
}

TEST(FlightResultJson, ConditionalKeysOfASolvedFlight)
{
    FlightResult r = solvedResult();
    QJsonObject o = flightResultToJson(r);
    for (const char* key : {"basis", "liftoff_time_s", "burnout_time_s", "max_mach", "pitch_dynamics", "apogee_m",
                            "landing_velocity_m_s", "landing_downrange_m", "landing_crossrange_m", "curve"})
        EXPECT_TRUE(o.contains(QLatin1String(key))) << key;
    // With default values these parts did not happen or were not given, so their keys are left out
    // entirely instead of being written as 0 or null.
    for (const char* key : {"rail_exit_time_s", "rail_exit_velocity_m_s", "main_deploy_time_s",
                            "drogue_descent_rate_m_s", "max_angle_of_attack_deg", "separation_time_s", "booster",
                            "fin_flutter", "loads", "loads_status", "errors", "vehicle"})
        EXPECT_FALSE(o.contains(QLatin1String(key))) << key;
    const QJsonObject curve = o.value("curve").toObject();
    EXPECT_EQ(curve.size(), 14);
    EXPECT_FALSE(curve.contains("cg_station_m"));

    // Zero is a real event time, so presence must not be tested as "not zero". One time also
    // brings its companions: the rail exit velocity here, and the drogue descent rate with the
    // main's deploy time.
    r.rail_exit_time_s = 0.0;
    r.main_deploy_time_s = 0.0;
    r.pitch_dynamics = true;
    // The status is written on its own, without the loads being marked valid, so a reader can
    // learn why they are absent.
    r.loads.loads_status = QStringLiteral("At t = 1.00 s: Not given");
    r.fin_flutter.push_back(FinFlutter{2, 300.0, 1.5, 1.0, 100.0, 200.0, 300.0});
    o = flightResultToJson(r);
    for (const char* key : {"rail_exit_time_s", "rail_exit_velocity_m_s", "main_deploy_time_s",
                            "drogue_descent_rate_m_s", "max_angle_of_attack_deg", "loads_status", "fin_flutter"})
        EXPECT_TRUE(o.contains(QLatin1String(key))) << key;
    // The 2 is the first field of the FinFlutter record above, so this also pins which field is
    // written as fin_set.
    EXPECT_EQ(o.value("fin_flutter").toArray().first().toObject().value("fin_set").toInt(), 2);
}

TEST(FlightResultJson, TwoStageKeysAndTheBooster)
{
    FlightResult r = solvedResult();
    // The flag alone brings the separation and sustainer keys, even with their values at the
    // defaults; the booster needs its own flown flag.
    r.staged = true;
    QJsonObject o = flightResultToJson(r);
    for (const char* key : {"separation_time_s", "separation_altitude_m", "separation_velocity_m_s",
                            "sustainer_mass_kg", "sustainer_ignition_time_s", "sustainer_ignition_altitude_m",
                            "sustainer_burnout_time_s", "sustainer_burnout_altitude_m",
                            "sustainer_burnout_velocity_m_s"})
        EXPECT_TRUE(o.contains(QLatin1String(key))) << key;
    EXPECT_FALSE(o.contains("booster"));
    EXPECT_FALSE(o.contains("sustainer_ignition_airspeed_m_s"));

    r.booster.flown = true;
    r.booster.curve.time_s = {1.0, 2.0};
    // A booster curve follows the same null rule as the main one.
    r.booster.curve.altitude_m = {10.0, kNaN};
    r.booster.curve.downrange_m = {0.0, 0.0};
    r.booster.curve.crossrange_m = {0.0, 0.0};
    o = throughText(flightResultToJson(r));
    const QJsonObject booster = o.value("booster").toObject();
    EXPECT_FALSE(booster.contains("drogue_drag_area_m2"));
    EXPECT_FALSE(booster.contains("main_deploy_time_s"));
    EXPECT_FALSE(booster.contains("drogue_descent_rate_m_s"));
    EXPECT_TRUE(booster.value("curve").toObject().value("altitude_m").toArray().at(1).isNull());

    // A drag area above zero marks a drogue as fitted, and a deploy time of 0.0 again counts as an
    // event.
    r.booster.drogue_drag_area_m2 = 0.1;
    r.booster.main_deploy_time_s = 0.0;
    const QJsonObject withCanopies = flightResultToJson(r).value("booster").toObject();
    for (const char* key : {"drogue_drag_area_m2", "main_deploy_time_s", "drogue_descent_rate_m_s"})
        EXPECT_TRUE(withCanopies.contains(QLatin1String(key))) << key;
}

TEST(FlightResultJson, NotFiniteCurveValuesAreNull)
{
    FlightResult r = solvedResult();
    // The bad values sit at different places in two columns, so the check that mach still reads
    // 2.0 at index 2 shows that only the affected entry becomes null and the positions do not
    // shift.
    r.curve.mach[1] = kNaN;
    r.curve.drag_n[2] = std::numeric_limits<double>::infinity();
    const QJsonObject curve = flightResultToJson(r).value("curve").toObject();
    EXPECT_TRUE(curve.value("mach").toArray().at(1).isNull());
    EXPECT_TRUE(curve.value("drag_n").toArray().at(2).isNull());
    EXPECT_EQ(curve.value("mach").toArray().at(2).toDouble(), 2.0);
}

TEST(FlightResultJson, Loads)
{
    FlightResult r = solvedResult();
    r.loads.valid = true;
    r.loads.angle_of_attack_rad = 0.1;
    r.loads.phase = QStringLiteral("stack");
    r.loads.station_m = {0.0, kNaN};
    r.loads.air.append(VehicleAirLoad{QStringLiteral("Nose"), 0.1, 0.05, 3.0});
    r.loads.fin_roots.append(VehicleFinRootLoad{1, 2.0, 3.0, 0.04});
    // A small nonzero remainder is set to show that it stays in the record and is not written.
    r.loads.closure_moment_n_m = 1e-9;
    const QJsonObject loads = flightResultToJson(r).value("loads").toObject();
    // Radians are written as degrees: 0.1 * 180 / pi = 5.7296. The comparison is exact, so even a
    // change in the order of the arithmetic could show up here.
    EXPECT_EQ(loads.value("angle_of_attack_deg").toDouble(), 5.729577951308232);
    EXPECT_EQ(loads.value("phase").toString(), QStringLiteral("stack"));
    EXPECT_TRUE(loads.value("station_m").toArray().at(1).isNull());
    EXPECT_EQ(loads.value("air").toArray().first().toObject().value("name").toString(), QStringLiteral("Nose"));
    EXPECT_EQ(loads.value("fin_roots").toArray().first().toObject().value("fin_set").toInt(), 1);
    EXPECT_FALSE(loads.contains("closure_moment_n_m"));
    EXPECT_FALSE(loads.contains("closure_shear_n"));
    // Pins the number of keys, so adding or dropping one in the loads object has to be matched
    // here.
    EXPECT_EQ(loads.size(), 21);
}
