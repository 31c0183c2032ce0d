#pragma once

// The loads along a vehicle at one flight state, treated as a free body: the air's normal loads
// and the masses' inertial loads integrated from the nose tip into shear and bending. Held in the
// flight result at the instant of the largest bending moment; members carry the names of their
// result JSON keys.

#include <QList>
#include <QString>

#include <vector>

namespace thlm {

// A normal force spread evenly over station ± half length; a half length of 0 or less makes it a
// point load at station − half length.
struct VehicleAirLoad {
    QString name;
    double station_m = 0.0;
    double half_length_m = 0.0;
    double force_n = 0.0;
};

// A mass spread evenly from from_m to to_m; to_m not above from_m makes it a point mass at from_m.
struct VehicleMassLoad {
    QString name;
    double mass_kg = 0.0;
    double from_m = 0.0;
    double to_m = 0.0;
};

// The root of one fin of a fin set.
struct VehicleFinRootLoad {
    int fin_set = 0;
    double shear_n = 0.0;
    double bending_moment_n_m = 0.0;
    double spanwise_centre_m = 0.0;  // the arm: the planform centroid's distance from the root
};

struct VehicleLoads {
    bool valid = false;
    QString loads_status;  // why the loads are not given; empty when valid
    double time_s = 0.0;   // set by the flight
    double mach = 0.0;
    double angle_of_attack_rad = 0.0;
    double dynamic_pressure_pa = 0.0;
    bool from_cfd_table = false;
    bool cfd_table_as_one_load = false;
    QString phase;  // "stack", "sustainer" or empty
    double normal_force_n = 0.0;
    double normal_acceleration_m_s2 = 0.0;
    double angular_acceleration_rad_s2 = 0.0;
    double mass_kg = 0.0;
    double cg_m = 0.0;
    QList<VehicleAirLoad> air;
    QList<VehicleMassLoad> masses;
    std::vector<double> station_m;
    std::vector<double> shear_n;
    std::vector<double> bending_moment_n_m;
    double max_bending_moment_n_m = 0.0;
    double max_bending_station_m = 0.0;
    double max_shear_n = 0.0;
    QList<VehicleFinRootLoad> fin_roots;
    double closure_shear_n = 0.0;  // left just aft of the tail; not written
    double closure_moment_n_m = 0.0;
};

}  // namespace thlm
