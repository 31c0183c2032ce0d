#pragma once

// The flight of the vehicle on a solved motor, written into the solve result by the flight
// simulation. The flight's own members carry the names of the result JSON keys they are written
// under. Times are on the flight's own clock, which starts with the motor's burn curve; positions
// are measured from the pad (downrange east, crossrange north).

#include "project/flight_inputs.h"
#include "project/vehicle_loads.h"
#include "project/vehicle_result.h"

#include <QList>
#include <QString>

#include <array>
#include <vector>

namespace thlm {

// The sampled trajectory, one value per recorded sample. The centre of gravity, centre of pressure
// and margin columns are filled for a built vehicle only and are empty otherwise.
struct FlightCurve {
    std::vector<double> time_s;
    std::vector<double> altitude_m;
    std::vector<double> downrange_m;
    std::vector<double> crossrange_m;
    std::vector<double> velocity_m_s;  // vertical, positive up
    std::vector<double> airspeed_m_s;
    std::vector<double> acceleration_m_s2;
    std::vector<double> mach;
    std::vector<double> thrust_n;
    std::vector<double> drag_n;
    std::vector<double> mass_kg;
    std::vector<double> drag_coefficient;
    std::vector<double> cg_station_m;
    std::vector<double> cp_station_m;
    std::vector<double> stability_margin_cal;
    std::vector<double> attitude_deg;
    std::vector<double> angle_of_attack_deg;
};

// One fin set's flutter check.
struct FinFlutter {
    int fin_set = 0;
    double flutter_speed_site_m_s = 0.0;
    double lowest_margin = 0.0;
    double lowest_margin_time_s = 0.0;
    double lowest_margin_altitude_m = 0.0;
    double lowest_margin_airspeed_m_s = 0.0;
    double lowest_margin_flutter_speed_m_s = 0.0;
};

struct BoosterCurve {
    std::vector<double> time_s;
    std::vector<double> altitude_m;
    std::vector<double> downrange_m;
    std::vector<double> crossrange_m;
};

// The spent booster's fall after a two-stage separation.
struct BoosterFlight {
    bool flown = false;
    double mass_kg = 0.0;
    double margin_cal = 0.0;
    double tumble_drag_area_m2 = 0.0;
    double tumble_time_s = 0.0;
    double parachute_drag_area_m2 = 0.0;
    double drogue_drag_area_m2 = 0.0;
    double main_deploy_time_s = -1.0;  // negative when its main has no deploy height
    double drogue_descent_rate_m_s = 0.0;
    double apogee_m = 0.0;
    double apogee_time_s = 0.0;
    double landing_time_s = 0.0;
    double landing_velocity_m_s = 0.0;
    double landing_downrange_m = 0.0;
    double landing_crossrange_m = 0.0;
    BoosterCurve curve;
};

// One flight of a dispersion run: the drawn variation, then what flying it gave.
struct DispersionFlight {
    double windSpeedChangeMS = 0.0;
    double windDirectionChangeDeg = 0.0;
    double thrustMultiplier = 1.0;
    double dragMultiplier = 1.0;
    double massChangeKg = 0.0;
    double railAngleChangeDeg = 0.0;
    bool solved = false;
    double apogeeM = 0.0;
    double maxVelocityMS = 0.0;
    double landingDownrangeM = 0.0;
    double landingCrossrangeM = 0.0;
};

// The statistics of the last successful dispersion run on a flight.
struct FlightDispersionResult {
    bool ok = false;
    QString error;  // refusal, stop or failure text when not ok
    // A flight or the progress ran out of memory (or a thread could not start inside them): the
    // run stopped there, and `error` says so; no flight counts as not landed for it.
    bool outOfMemory = false;
    DispersionSpreads spreads;  // the project's spreads as the run took them
    std::vector<DispersionFlight> flights;
    int solvedCount = 0;
    double apogeeMeanM = 0.0;
    double apogeeStdM = 0.0;
    double apogeeMinM = 0.0;
    double apogeeMaxM = 0.0;
    double landingMeanEastM = 0.0;
    double landingMeanNorthM = 0.0;
    double landingVarianceEastM2 = 0.0;
    double landingCovarianceM2 = 0.0;
    double landingVarianceNorthM2 = 0.0;
    double ellipseMajorM = 0.0;
    double ellipseMinorM = 0.0;
    double ellipseMajorBearingDeg = 0.0;
    double farthestLandingM = 0.0;
};

struct FlightResult {
    bool attempted = false;  // a flight was run for this result
    bool solved = false;     // the flight was flown and the numbers below are meaningful
    QString termination_reason;
    QList<QString> errors;
    QList<QString> warnings;
    QString basis;
    FlightCurve curve;
    VehicleResult vehicle;  // the analysis of a built vehicle; valid when present
    VehicleLoads loads;     // at the instant of the largest bending moment
    FlightDispersionResult dispersion;
    std::vector<FinFlutter> fin_flutter;
    std::vector<double> flutter_speed_curve_m_s;
    double liftoff_mass_kg = 0.0;
    double motor_mass_kg = 0.0;
    double average_thrust_to_weight = 0.0;
    double peak_thrust_to_weight = 0.0;
    double liftoff_time_s = 0.0;
    double rail_exit_time_s = -1.0;  // negative when it flew without a rail
    double rail_exit_velocity_m_s = 0.0;
    double burnout_time_s = 0.0;
    double burnout_altitude_m = 0.0;
    double burnout_velocity_m_s = 0.0;
    double max_velocity_m_s = 0.0;
    double max_mach = 0.0;
    double max_acceleration_m_s2 = 0.0;
    double max_dynamic_pressure_pa = 0.0;
    bool pitch_dynamics = false;
    double max_angle_of_attack_deg = 0.0;
    double apogee_m = 0.0;
    double apogee_downrange_m = 0.0;
    double apogee_crossrange_m = 0.0;
    double apogee_time_s = 0.0;
    double landing_time_s = 0.0;
    double landing_velocity_m_s = 0.0;
    double main_deploy_time_s = -1.0;  // negative when no main opening was recorded
    double drogue_descent_rate_m_s = 0.0;
    double landing_downrange_m = 0.0;
    double landing_crossrange_m = 0.0;
    bool staged = false;  // a two-stage flight: the separation and sustainer members are set
    double separation_time_s = -1.0;
    double separation_altitude_m = 0.0;
    double separation_velocity_m_s = 0.0;
    double sustainer_mass_kg = 0.0;
    double sustainer_ignition_time_s = -1.0;
    double sustainer_ignition_altitude_m = 0.0;
    double sustainer_ignition_airspeed_m_s = 0.0;
    double sustainer_burnout_time_s = -1.0;
    double sustainer_burnout_altitude_m = 0.0;
    double sustainer_burnout_velocity_m_s = 0.0;
    BoosterFlight booster;
    std::array<double, 12> stop_state{};  // the integrator state where a requested stop ended it
    double stop_time_s = -1.0;            // negative when the flight was not stopped
};

}  // namespace thlm
