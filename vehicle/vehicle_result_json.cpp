/*
 * Writes a vehicle result as one JSON object, copying values without recalculating, converting or
 * rounding them. Scalars go in under fixed keys, many with the unit as a suffix, while mass
 * points, normal-force pieces and the Mach sweep become nested arrays and objects. The wind and
 * nose-drag keys are present only when their values are positive, so a reader must test for them.
 * The keys are what readers look values up by, so renaming one breaks them.
 */
#include "vehicle/vehicle_analysis.h"

#include <QJsonArray>

#include <cmath>

namespace thlm {

namespace {

// JSON has no NaN or infinity, so such a value becomes null and keeps its place: 1.2, NaN, 1.4 is
// written as 1.2, null, 1.4. Dropping it would shift the later values against the Mach column.
QJsonArray sweepArray(const std::vector<double>& values)
{
    QJsonArray array;
    for (double v : values)
        array.append(std::isfinite(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null));
    return array;
}

}  // namespace

QJsonObject vehicleResultToJson(const VehicleResult& r)
{
    QJsonObject o;
    o.insert(QStringLiteral("basis"), r.basis);
    o.insert(QStringLiteral("length_m"), r.length_m);
    o.insert(QStringLiteral("reference_diameter_m"), r.reference_diameter_m);
    o.insert(QStringLiteral("fineness_ratio"), r.fineness_ratio);
    o.insert(QStringLiteral("wetted_area_body_m2"), r.wetted_area_body_m2);
    o.insert(QStringLiteral("wetted_area_fins_m2"), r.wetted_area_fins_m2);
    // An array keeps the points in their order and lets two share a name; an object keyed by name
    // would keep only one of them.
    QJsonArray masses;
    for (const MassPoint& p : r.masses_at_liftoff)
        masses.append(QJsonObject{{QStringLiteral("name"), p.name},
                                  {QStringLiteral("mass_kg"), p.massKg},
                                  {QStringLiteral("station_m"), p.stationM}});
    o.insert(QStringLiteral("masses_at_liftoff"), masses);
    o.insert(QStringLiteral("structure_mass_kg"), r.structure_mass_kg);
    o.insert(QStringLiteral("motor_hardware_mass_kg"), r.motor_hardware_mass_kg);
    o.insert(QStringLiteral("propellant_loaded_kg"), r.propellant_loaded_kg);
    o.insert(QStringLiteral("liftoff_mass_kg"), r.liftoff_mass_kg);
    o.insert(QStringLiteral("burnout_mass_kg"), r.burnout_mass_kg);
    o.insert(QStringLiteral("cg_liftoff_m"), r.cg_liftoff_m);
    o.insert(QStringLiteral("cg_burnout_m"), r.cg_burnout_m);
    QJsonArray pieces;
    for (const StabilityPiece& p : r.normal_force_at_low_speed)
        pieces.append(QJsonObject{{QStringLiteral("name"), p.name},
                                  {QStringLiteral("cn_alpha_per_rad"), p.cnAlpha},
                                  {QStringLiteral("cp_station_m"), p.cpM}});
    o.insert(QStringLiteral("normal_force_at_low_speed"), pieces);
    o.insert(QStringLiteral("cn_alpha_per_rad"), r.cn_alpha_per_rad);
    o.insert(QStringLiteral("cp_station_m"), r.cp_station_m);
    // Margins keep their sign, so a negative one reaches the reader as it is.
    o.insert(QStringLiteral("margin_liftoff_cal"), r.margin_liftoff_cal);
    o.insert(QStringLiteral("margin_burnout_cal"), r.margin_burnout_cal);
    o.insert(QStringLiteral("margin_rail_exit_cal"), r.margin_rail_exit_cal);
    o.insert(QStringLiteral("margin_min_cal"), r.margin_min_cal);
    o.insert(QStringLiteral("margin_min_time_s"), r.margin_min_time_s);
    o.insert(QStringLiteral("margin_min_mach"), r.margin_min_mach);
    o.insert(QStringLiteral("margin_max_cal"), r.margin_max_cal);
    // With no wind these three keys are left out, so their absence means calm air and not a margin
    // of zero.
    if (r.wind_speed_m_s > 0.0) {
        o.insert(QStringLiteral("wind_speed_m_s"), r.wind_speed_m_s);
        o.insert(QStringLiteral("rail_exit_angle_of_attack_deg"), r.rail_exit_angle_of_attack_deg);
        o.insert(QStringLiteral("margin_rail_exit_wind_cal"), r.margin_rail_exit_wind_cal);
    }
    if (r.nose_drag_data_end_mach > 0.0)
        o.insert(QStringLiteral("nose_drag_data_end_mach"), r.nose_drag_data_end_mach);
    const VehicleMachSweep& s = r.mach_sweep;
    // Columns are paired with Mach by index and written at their own lengths, with no padding or
    // trimming. The body pressure label is text from the result itself, set beside the column it
    // describes.
    o.insert(QStringLiteral("mach_sweep"), QJsonObject{
                                               {QStringLiteral("mach"), sweepArray(s.mach)},
                                               {QStringLiteral("cp_station_m"), sweepArray(s.cp_station_m)},
                                               {QStringLiteral("cn_alpha_per_rad"), sweepArray(s.cn_alpha_per_rad)},
                                               {QStringLiteral("cd_power_off"), sweepArray(s.cd_power_off)},
                                               {QStringLiteral("cd_power_on"), sweepArray(s.cd_power_on)},
                                               {QStringLiteral("cd_friction"), sweepArray(s.cd_friction)},
                                               {QStringLiteral("cd_body_pressure"), sweepArray(s.cd_body_pressure)},
                                               {QStringLiteral("cd_body_pressure_label"), r.cd_body_pressure_label},
                                               {QStringLiteral("cd_fin_pressure"), sweepArray(s.cd_fin_pressure)},
                                               {QStringLiteral("cd_launch_guides"), sweepArray(s.cd_launch_guides)},
                                               {QStringLiteral("cd_base"), sweepArray(s.cd_base)},
                                           });
    return o;
}

}  // namespace thlm
