/*
 * Copies a finished or refused flight into nested JSON, member by member, with no physics beyond
 * one angle conversion. The public function writes the outcome, masses and thrust ratios first and
 * stops there for an unsolved flight; otherwise it goes on to events, maxima, landing and the
 * nested parts built by the helpers. Optional values are left out rather than written as
 * placeholders, so a reader must test whether a key is present. Negative times, invalid flags and
 * empty lists are what mark a value as absent.
 */
#include "flight/flight_result_json.h"

#include "vehicle/vehicle_analysis.h"

#include <QJsonArray>

#include <cmath>
#include <numbers>

namespace thlm {

namespace {

// Keeps the order of the texts, which matters to a reader that shows the first error as the main
// one.
QJsonArray textArray(const QList<QString>& texts)
{
    QJsonArray array;
    for (const QString& text : texts)
        array.append(text);
    return array;
}

// Elements that are not finite written as null explicitly.
QJsonArray nullableArray(const std::vector<double>& values)
{
    // One null stands in for one bad value, so the array keeps its length and its indexes still
    // line up with the time column.
    QJsonArray array;
    for (double value : values)
        array.append(std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null));
    return array;
}

// Unlike nullableArray, this passes the values on without testing them; it serves the booster's
// four curve columns.
QJsonArray plainArray(const std::vector<double>& values)
{
    QJsonArray array;
    for (double value : values)
        array.append(value);
    return array;
}

// The keys shared with the main flight, such as apogee_m and landing_time_s, have the same
// spelling here; nesting under "booster" is what tells the two apart.
QJsonObject boosterJson(const BoosterFlight& b)
{
    QJsonObject o;
    o.insert(QStringLiteral("mass_kg"), b.mass_kg);
    o.insert(QStringLiteral("margin_cal"), b.margin_cal);
    o.insert(QStringLiteral("tumble_drag_area_m2"), b.tumble_drag_area_m2);
    o.insert(QStringLiteral("tumble_time_s"), b.tumble_time_s);
    o.insert(QStringLiteral("parachute_drag_area_m2"), b.parachute_drag_area_m2);
    // Zero drag area means there is no drogue, so the key is left out instead of reporting a
    // canopy of no size.
    if (b.drogue_drag_area_m2 > 0.0)
        o.insert(QStringLiteral("drogue_drag_area_m2"), b.drogue_drag_area_m2);
    // A deploy time below zero stands for no separate main deployment. The descent rate under the
    // drogue belongs to that event, so the two keys appear or vanish together.
    if (b.main_deploy_time_s >= 0.0) {
        o.insert(QStringLiteral("main_deploy_time_s"), b.main_deploy_time_s);
        o.insert(QStringLiteral("drogue_descent_rate_m_s"), b.drogue_descent_rate_m_s);
    }
    o.insert(QStringLiteral("apogee_m"), b.apogee_m);
    o.insert(QStringLiteral("apogee_time_s"), b.apogee_time_s);
    o.insert(QStringLiteral("landing_time_s"), b.landing_time_s);
    o.insert(QStringLiteral("landing_velocity_m_s"), b.landing_velocity_m_s);
    o.insert(QStringLiteral("landing_downrange_m"), b.landing_downrange_m);
    o.insert(QStringLiteral("landing_crossrange_m"), b.landing_crossrange_m);
    // The booster's curve holds time and position, without the speeds, forces and masses that
    // curveJson writes for the main flight. The columns are parallel: index k in each belongs to
    // the same instant.
    o.insert(QStringLiteral("curve"), QJsonObject{{QStringLiteral("time_s"), plainArray(b.curve.time_s)},
                                                  {QStringLiteral("altitude_m"), plainArray(b.curve.altitude_m)},
                                                  {QStringLiteral("downrange_m"), plainArray(b.curve.downrange_m)},
                                                  {QStringLiteral("crossrange_m"), plainArray(b.curve.crossrange_m)}});
    return o;
}

// Gives one object per fin set, in the order of the checks. The lowest margin comes with the time,
// height, airspeed and flutter speed at which it occurred, so a reader need not search the curve
// for it.
QJsonArray finFlutterJson(const std::vector<FinFlutter>& checks)
{
    QJsonArray array;
    for (const FinFlutter& f : checks) {
        QJsonObject o;
        o.insert(QStringLiteral("fin_set"), f.fin_set);
        o.insert(QStringLiteral("flutter_speed_site_m_s"), f.flutter_speed_site_m_s);
        o.insert(QStringLiteral("lowest_margin"), f.lowest_margin);
        o.insert(QStringLiteral("lowest_margin_time_s"), f.lowest_margin_time_s);
        o.insert(QStringLiteral("lowest_margin_altitude_m"), f.lowest_margin_altitude_m);
        o.insert(QStringLiteral("lowest_margin_airspeed_m_s"), f.lowest_margin_airspeed_m_s);
        o.insert(QStringLiteral("lowest_margin_flutter_speed_m_s"), f.lowest_margin_flutter_speed_m_s);
        array.append(o);
    }
    return array;
}

// Expects valid loads, which the caller tests first. The scalars describe the flight instant and
// the extremes; the arrays after them describe how the loads spread along the body.
QJsonObject loadsJson(const VehicleLoads& l)
{
    QJsonObject o;
    o.insert(QStringLiteral("time_s"), l.time_s);
    o.insert(QStringLiteral("mach"), l.mach);
    // The loads hold this angle in radians while the key promises degrees: 0.05 rad is written as
    // about 2.865.
    o.insert(QStringLiteral("angle_of_attack_deg"), l.angle_of_attack_rad * 180.0 / std::numbers::pi);
    o.insert(QStringLiteral("dynamic_pressure_pa"), l.dynamic_pressure_pa);
    o.insert(QStringLiteral("from_cfd_table"), l.from_cfd_table);
    o.insert(QStringLiteral("cfd_table_as_one_load"), l.cfd_table_as_one_load);
    o.insert(QStringLiteral("phase"), l.phase);
    o.insert(QStringLiteral("normal_force_n"), l.normal_force_n);
    o.insert(QStringLiteral("normal_acceleration_m_s2"), l.normal_acceleration_m_s2);
    o.insert(QStringLiteral("angular_acceleration_rad_s2"), l.angular_acceleration_rad_s2);
    o.insert(QStringLiteral("mass_kg"), l.mass_kg);
    o.insert(QStringLiteral("cg_m"), l.cg_m);
    o.insert(QStringLiteral("max_bending_moment_n_m"), l.max_bending_moment_n_m);
    o.insert(QStringLiteral("max_bending_station_m"), l.max_bending_station_m);
    o.insert(QStringLiteral("max_shear_n"), l.max_shear_n);
    // Station, shear and bending moment are parallel columns, so a plot pairs them by index; a
    // value that is not finite leaves a null gap without shifting its neighbours.
    o.insert(QStringLiteral("station_m"), nullableArray(l.station_m));
    o.insert(QStringLiteral("shear_n"), nullableArray(l.shear_n));
    o.insert(QStringLiteral("bending_moment_n_m"), nullableArray(l.bending_moment_n_m));
    // The air loads are listed one by one, with a station and a half length for each, so that the
    // sums above can be traced back to the parts they act on.
    QJsonArray air;
    for (const VehicleAirLoad& a : l.air)
        air.append(QJsonObject{{QStringLiteral("name"), a.name},
                               {QStringLiteral("station_m"), a.station_m},
                               {QStringLiteral("half_length_m"), a.half_length_m},
                               {QStringLiteral("force_n"), a.force_n}});
    o.insert(QStringLiteral("air"), air);
    // The masses are given as spans from one station to another, unlike the air loads, which are
    // given by a centre and a half length.
    QJsonArray masses;
    for (const VehicleMassLoad& m : l.masses)
        masses.append(QJsonObject{{QStringLiteral("name"), m.name},
                                  {QStringLiteral("mass_kg"), m.mass_kg},
                                  {QStringLiteral("from_m"), m.from_m},
                                  {QStringLiteral("to_m"), m.to_m}});
    o.insert(QStringLiteral("masses"), masses);
    // Fin roots carry their own shear and bending moment under the same key names as the body's
    // arrays, but here they are single numbers.
    QJsonArray roots;
    for (const VehicleFinRootLoad& r : l.fin_roots)
        roots.append(QJsonObject{{QStringLiteral("fin_set"), r.fin_set},
                                 {QStringLiteral("shear_n"), r.shear_n},
                                 {QStringLiteral("bending_moment_n_m"), r.bending_moment_n_m},
                                 {QStringLiteral("spanwise_centre_m"), r.spanwise_centre_m}});
    o.insert(QStringLiteral("fin_roots"), roots);
    return o;
}

// The columns of the returned object share the time column's index. Non-finite entries become
// null, so a quantity that has no value at some instant does not break the pairing.
QJsonObject curveJson(const FlightCurve& c, bool withStability)
{
    QJsonObject o;
    o.insert(QStringLiteral("time_s"), nullableArray(c.time_s));
    o.insert(QStringLiteral("altitude_m"), nullableArray(c.altitude_m));
    o.insert(QStringLiteral("downrange_m"), nullableArray(c.downrange_m));
    o.insert(QStringLiteral("crossrange_m"), nullableArray(c.crossrange_m));
    o.insert(QStringLiteral("airspeed_m_s"), nullableArray(c.airspeed_m_s));
    o.insert(QStringLiteral("velocity_m_s"), nullableArray(c.velocity_m_s));
    o.insert(QStringLiteral("acceleration_m_s2"), nullableArray(c.acceleration_m_s2));
    o.insert(QStringLiteral("mach"), nullableArray(c.mach));
    o.insert(QStringLiteral("thrust_n"), nullableArray(c.thrust_n));
    o.insert(QStringLiteral("drag_n"), nullableArray(c.drag_n));
    o.insert(QStringLiteral("mass_kg"), nullableArray(c.mass_kg));
    o.insert(QStringLiteral("drag_coefficient"), nullableArray(c.drag_coefficient));
    o.insert(QStringLiteral("attitude_deg"), nullableArray(c.attitude_deg));
    o.insert(QStringLiteral("angle_of_attack_deg"), nullableArray(c.angle_of_attack_deg));
    // The centre of gravity, centre of pressure and margin are written on the caller's word, not
    // by looking at whether the columns hold anything.
    if (withStability) {
        o.insert(QStringLiteral("cg_station_m"), nullableArray(c.cg_station_m));
        o.insert(QStringLiteral("cp_station_m"), nullableArray(c.cp_station_m));
        o.insert(QStringLiteral("stability_margin_cal"), nullableArray(c.stability_margin_cal));
    }
    return o;
}

}  // namespace

// The order of the tests matters: what is written before the test of solved is also given for a
// refused flight, so that the user sees the reasons and the masses. Keys below it can be relied on
// only in a solved flight.
QJsonObject flightResultToJson(const FlightResult& r)
{
    QJsonObject o;
    o.insert(QStringLiteral("solved"), r.solved);
    o.insert(QStringLiteral("termination_reason"), r.termination_reason);
    // Errors are left out when there are none, whereas the warnings below are written even as an
    // empty array.
    if (!r.errors.isEmpty())
        o.insert(QStringLiteral("errors"), textArray(r.errors));
    o.insert(QStringLiteral("warnings"), textArray(r.warnings));
    o.insert(QStringLiteral("liftoff_mass_kg"), r.liftoff_mass_kg);
    o.insert(QStringLiteral("motor_mass_kg"), r.motor_mass_kg);
    o.insert(QStringLiteral("average_thrust_to_weight"), r.average_thrust_to_weight);
    o.insert(QStringLiteral("peak_thrust_to_weight"), r.peak_thrust_to_weight);
    // The basis goes with the two ratios so that a reader knows which thrust and which weight were
    // divided.
    o.insert(QStringLiteral("thrust_to_weight_basis"),
             QStringLiteral("motor thrust at the launch site's ambient pressure over the lift-off weight"));
    // Comes before the early return, so a vehicle that was analysed is still reported when its
    // flight failed.
    if (r.vehicle.valid)
        o.insert(QStringLiteral("vehicle"), vehicleResultToJson(r.vehicle));
    if (!r.solved)
        return o;

    o.insert(QStringLiteral("basis"), r.basis);
    o.insert(QStringLiteral("liftoff_time_s"), r.liftoff_time_s);
    // Rail exit time and speed share one test: a negative time means that no exit was recorded,
    // and the speed would then have no meaning.
    if (r.rail_exit_time_s >= 0.0) {
        o.insert(QStringLiteral("rail_exit_time_s"), r.rail_exit_time_s);
        o.insert(QStringLiteral("rail_exit_velocity_m_s"), r.rail_exit_velocity_m_s);
    }
    o.insert(QStringLiteral("burnout_time_s"), r.burnout_time_s);
    o.insert(QStringLiteral("burnout_altitude_m"), r.burnout_altitude_m);
    o.insert(QStringLiteral("burnout_velocity_m_s"), r.burnout_velocity_m_s);
    o.insert(QStringLiteral("max_velocity_m_s"), r.max_velocity_m_s);
    o.insert(QStringLiteral("max_mach"), r.max_mach);
    o.insert(QStringLiteral("max_acceleration_m_s2"), r.max_acceleration_m_s2);
    o.insert(QStringLiteral("max_dynamic_pressure_pa"), r.max_dynamic_pressure_pa);
    o.insert(QStringLiteral("pitch_dynamics"), r.pitch_dynamics);
    // The flag itself is written in both cases, so a missing angle can be told from an angle of
    // zero.
    if (r.pitch_dynamics)
        o.insert(QStringLiteral("max_angle_of_attack_deg"), r.max_angle_of_attack_deg);
    o.insert(QStringLiteral("apogee_m"), r.apogee_m);
    o.insert(QStringLiteral("apogee_downrange_m"), r.apogee_downrange_m);
    o.insert(QStringLiteral("apogee_crossrange_m"), r.apogee_crossrange_m);
    o.insert(QStringLiteral("apogee_time_s"), r.apogee_time_s);
    o.insert(QStringLiteral("landing_time_s"), r.landing_time_s);
    o.insert(QStringLiteral("landing_velocity_m_s"), r.landing_velocity_m_s);
    // The separation and sustainer events belong to a two-stage flight; the booster's own fall is
    // nested here and needs its flown flag as well.
    if (r.staged) {
        o.insert(QStringLiteral("separation_time_s"), r.separation_time_s);
        o.insert(QStringLiteral("separation_altitude_m"), r.separation_altitude_m);
        o.insert(QStringLiteral("separation_velocity_m_s"), r.separation_velocity_m_s);
        o.insert(QStringLiteral("sustainer_mass_kg"), r.sustainer_mass_kg);
        o.insert(QStringLiteral("sustainer_ignition_time_s"), r.sustainer_ignition_time_s);
        o.insert(QStringLiteral("sustainer_ignition_altitude_m"), r.sustainer_ignition_altitude_m);
        o.insert(QStringLiteral("sustainer_burnout_time_s"), r.sustainer_burnout_time_s);
        o.insert(QStringLiteral("sustainer_burnout_altitude_m"), r.sustainer_burnout_altitude_m);
        o.insert(QStringLiteral("sustainer_burnout_velocity_m_s"), r.sustainer_burnout_velocity_m_s);
        if (r.booster.flown)
            o.insert(QStringLiteral("booster"), boosterJson(r.booster));
    }
    // The same rule as in boosterJson, applied to the main flight: a time of zero or later marks a
    // recorded deployment.
    if (r.main_deploy_time_s >= 0.0) {
        o.insert(QStringLiteral("main_deploy_time_s"), r.main_deploy_time_s);
        o.insert(QStringLiteral("drogue_descent_rate_m_s"), r.drogue_descent_rate_m_s);
    }
    o.insert(QStringLiteral("landing_downrange_m"), r.landing_downrange_m);
    o.insert(QStringLiteral("landing_crossrange_m"), r.landing_crossrange_m);
    if (!r.fin_flutter.empty())
        o.insert(QStringLiteral("fin_flutter"), finFlutterJson(r.fin_flutter));
    // The two tests exclude each other, so the result holds the loads or the reason for their
    // absence, but not both. It holds neither when the loads are invalid and no reason was given.
    if (!r.loads.valid && !r.loads.loads_status.isEmpty())
        o.insert(QStringLiteral("loads_status"), r.loads.loads_status);
    if (r.loads.valid)
        o.insert(QStringLiteral("loads"), loadsJson(r.loads));
    // A valid vehicle analysis decides whether the stability columns are written, matching the
    // "vehicle" key above.
    o.insert(QStringLiteral("curve"), curveJson(r.curve, r.vehicle.valid));
    return o;
}

}  // namespace thlm
