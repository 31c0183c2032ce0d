#pragma once

// The vehicle analysis of a flight of a built vehicle: geometry figures, masses and centres of
// gravity at lift-off and burnout, the low-speed normal-force build-up, margins and a Mach sweep.
// Held in the flight result; members carry the names of their result JSON keys.

#include <QList>
#include <QString>

#include <vector>

namespace thlm {

// A lumped mass at a station aft of the nose tip.
struct MassPoint {
    QString name;
    double massKg = 0.0;
    double stationM = 0.0;
};

// One contribution to the normal-force slope.
struct StabilityPiece {
    QString name;
    double cnAlpha = 0.0;  // per radian, on the reference area
    double cpM = 0.0;      // its centre-of-pressure station
    int finSet = -1;       // index of the fin set; -1 for a body section
    double oneFinCnAlpha = 0.0;  // fin sets: one fin's slope times the fin-body interference
};

// One entry per sampled Mach number; drag coefficients at zero angle of attack, the components
// with the motor off.
struct VehicleMachSweep {
    std::vector<double> mach;
    std::vector<double> cp_station_m;
    std::vector<double> cn_alpha_per_rad;
    std::vector<double> cd_power_off;
    std::vector<double> cd_power_on;
    std::vector<double> cd_friction;
    std::vector<double> cd_body_pressure;
    std::vector<double> cd_fin_pressure;
    std::vector<double> cd_launch_guides;
    std::vector<double> cd_base;
};

struct VehicleResult {
    bool valid = false;  // computed from a valid build; not written
    QString basis;
    double length_m = 0.0;
    double reference_diameter_m = 0.0;
    double fineness_ratio = 0.0;
    double wetted_area_body_m2 = 0.0;
    double wetted_area_fins_m2 = 0.0;
    QList<MassPoint> masses_at_liftoff;
    double structure_mass_kg = 0.0;
    double motor_hardware_mass_kg = 0.0;
    double propellant_loaded_kg = 0.0;
    double liftoff_mass_kg = 0.0;
    double burnout_mass_kg = 0.0;
    double cg_liftoff_m = 0.0;
    double cg_burnout_m = 0.0;
    QList<StabilityPiece> normal_force_at_low_speed;
    double cn_alpha_per_rad = 0.0;
    double cp_station_m = 0.0;
    double margin_liftoff_cal = 0.0;
    double margin_burnout_cal = 0.0;
    VehicleMachSweep mach_sweep;
    // Filled by the after-flight checks from the trajectory.
    double margin_rail_exit_cal = 0.0;
    double margin_min_cal = 0.0;
    double margin_min_time_s = 0.0;
    double margin_min_mach = 0.0;
    double margin_max_cal = 0.0;
    double wind_speed_m_s = 0.0;
    double rail_exit_angle_of_attack_deg = 0.0;
    double margin_rail_exit_wind_cal = 0.0;
    double nose_drag_data_end_mach = 0.0;  // 0: the nose shape has no measured drag data
    QString cd_body_pressure_label;
};

}  // namespace thlm
